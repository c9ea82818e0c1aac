/*
 * Keeps UI canvases sized to the screen or camera view, and converts between screen pixels and
 * rectangle planes. Enabled canvases, scalers and listeners register in one shared state, and the
 * first registration also sets up a per-frame pass. That pass must run in order: scalers write
 * scale factors, root rectangles are placed from those factors, listeners run, then queued
 * graphics are rebuilt. Nested canvases read scale and pixel snapping from their root. The
 * projection helpers treat a null camera as an overlay, where world units are screen pixels.
 */
#include "platform/engine/canvas.h"

#include "platform/engine/camera.h"
#include "platform/engine/detail/frame_hooks.h"
#include "platform/engine/event_system.h"
#include "platform/engine/reflection.h"
#include "platform/engine/application.h"
#include "platform/engine/graphic.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {

// DisallowMultiple on the canvas and the scaler keeps them to one per node, so the
// getComponent<Canvas>() lookups below have a single answer.
ENGINE_DEFINE_TYPE(Canvas, {.fullName = "engine.Canvas", .base = &Behaviour::staticType,
                            .flags = TypeFlags::DisallowMultiple,
                            .requiredComponents = {&RectTransform::staticType}})
ENGINE_DEFINE_TYPE(CanvasScaler, {.fullName = "engine.UI.CanvasScaler", .base = &Behaviour::staticType,
                                  .flags = TypeFlags::DisallowMultiple,
                                  .requiredComponents = {&Canvas::staticType}})
ENGINE_DEFINE_TYPE(GraphicRaycaster, {.fullName = "engine.UI.GraphicRaycaster", .base = &BaseRaycaster::staticType,
                                      .requiredComponents = {&Canvas::staticType}})
ENGINE_DEFINE_TYPE(CanvasGroup, {.fullName = "engine.CanvasGroup", .base = &Behaviour::staticType,
                                 .flags = TypeFlags::DisallowMultiple})

void CanvasGroup::registerMembers(MemberTable<CanvasGroup>& table) {
    // Access by name goes through setAlpha, so values written this way are clamped to 0..1 like
    // direct calls.
    table.property("alpha", &CanvasGroup::alpha, &CanvasGroup::setAlpha);
}
ENGINE_DEFINE_MEMBERS(CanvasGroup)

namespace {

// Listeners are found by id, not by position, because positions shift when an entry is removed.
struct ListenerEntry {
    Canvas::ListenerId id;
    Canvas::Listener run;
};

// The lists hold raw pointers, so onDisable must take a component out before it is freed.
struct UiState {
    std::vector<Canvas*> canvases; // enabled, in the order they were enabled
    std::vector<CanvasScaler*> scalers;
    std::vector<ListenerEntry> listeners;
    // Ids only count up from 1, so the id of a removed listener does not come to mean a later one.
    Canvas::ListenerId nextListener = 1;
    Engine::HookId passHook = 0;
};

// The state is created on first use and not destroyed at exit, so a component disabled late in
// shutdown still finds its list.
UiState& ui() {
    static auto* s_state = new UiState(); // lives for the process
    return *s_state;
}

void ensurePass() { detail::ensureUiPass(); }

// Takes a snapshot for loops whose calls may enable, disable or destroy components: the live list
// can change without upsetting the iteration, and a destroyed item reads as null.
template <class T>
std::vector<WeakRef<T>> weakCopy(const std::vector<T*>& items) {
    return {items.begin(), items.end()};
}

// How many of the unit make an inch.
float unitsPerInch(CanvasScaler::Unit unit) {
    // Points share the default branch, so an out-of-range unit value counts as 72 per inch.
    switch (unit) {
    case CanvasScaler::Unit::Centimeters: return 2.54f;
    case CanvasScaler::Unit::Millimeters: return 25.4f;
    case CanvasScaler::Unit::Inches: return 1.0f;
    case CanvasScaler::Unit::Picas: return 6.0f;
    case CanvasScaler::Unit::Points:
    default: return 72.0f;
    }
}

// Rejects NaN and infinity as well as zero and negatives; updateRootRect divides by the scale
// factor, so zero must not get through.
bool positiveFinite(float v) { return std::isfinite(v) && v > 0.0f; }

} // namespace

// Runs on every enable and listener registration; the hook id kept in the shared state ties these
// repeated calls to one hook.
void detail::ensureUiPass() {
    detail::ensureFrameHook(ui().passHook, FramePhase::LateUpdate, [] { Canvas::forceUpdateCanvases(); });
}

// Canvas.

bool Canvas::pixelPerfect() const {
    // The recursion is one step deep, because the root is its own root and returns its field.
    const Canvas* root = rootCanvas();
    return root == this ? m_pixelPerfect : root->pixelPerfect();
}

// A nested canvas may store a factor of its own, but it is not read here until the canvas becomes
// a root.
float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    return root == this ? m_scaleFactor : root->m_scaleFactor;
}

// A refused value leaves the field untouched. An accepted one does not move the rectangle; that
// waits for the next updateRootRect.
void Canvas::setScaleFactor(float factor) {
    if (!positiveFinite(factor)) {
        Log::warning(fmt::format("Canvas '{0}': the scale factor {1} is refused, it stays {2}", node().name(), factor,
                                 m_scaleFactor),
                     this);
        return;
    }
    m_scaleFactor = factor;
}

float Canvas::referencePixelsPerUnit() const {
    const Canvas* root = rootCanvas();
    return root == this ? m_referencePixelsPerUnit : root->m_referencePixelsPerUnit;
}

void Canvas::setReferencePixelsPerUnit(float value) {
    if (!positiveFinite(value)) {
        Log::warning(fmt::format("Canvas '{0}': the reference pixels per unit {1} is refused", node().name(), value),
                     this);
        return;
    }
    m_referencePixelsPerUnit = value;
}

// The search starts at the parent node and does not test whether a canvas found is enabled.
Canvas* Canvas::parentCanvas() const {
    for (Node* n = node().parent(); n != nullptr; n = n->parent())
        if (Canvas* c = n->getComponent<Canvas>())
            return c;
    return nullptr;
}

// The walk is repeated on each call and nothing is cached, so reparenting a node changes the
// answer at once.
Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (Canvas* c = parentCanvas(); c != nullptr; c = c->parentCanvas())
        root = c;
    return root;
}

Vector2 Canvas::renderingDisplaySize() const {
    if (rendersWithCamera()) {
        Rect r = worldCamera()->pixelRect();
        return r.size();
    }
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void Canvas::updateRootRect() {
    if (!isRootCanvas() || m_renderMode == RenderMode::WorldSpace)
        return;
    auto* rt = node().transform().asRectTransform();
    if (rt == nullptr)
        return;
    // For a 1920 x 1080 overlay with factor 2, the size becomes 960 x 540, the local scale 2 and
    // the position (960, 540), which covers the screen exactly.
    Vector2 screen = renderingDisplaySize();
    float s = m_scaleFactor;
    Vector2 size = screen / s;
    // Both anchors sit on the same point, so the size delta is the rectangle's full size and does
    // not depend on a parent's size.
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({0, 0});
    rt->setPivot({0.5f, 0.5f});
    rt->setSizeDelta(size);
    if (!rendersWithCamera()) {
        rt->setRotation(Quaternion::identity());
        rt->setLocalScale({s, s, s});
        rt->setPosition({screen.x * 0.5f, screen.y * 0.5f, 0.0f});
        return;
    }
    // The rectangle is centred on the camera's forward axis and turned with the camera. In
    // orthographic projection the distance moves the plane but does not change the scale.
    Camera* cam = worldCamera();
    const Transform& ct = cam->transform();
    float distance = m_planeDistance;
    // The view's height at the plane, in world units, covers the canvas's height.
    float viewHeight = cam->orthographic() ? 2.0f * cam->orthographicSize()
                                           : 2.0f * distance * std::tan(cam->fieldOfView() * 0.5f * Mathf::Deg2Rad);
    // With a 60 degree view at distance 100, the view is about 115.5 units high; a canvas 540
    // units high gets scale 0.214. Only the height is fitted, so the width matches when the
    // camera's aspect is that of its pixel rectangle. A zero height falls back to 1 to avoid
    // dividing by zero.
    float scale = size.y != 0.0f ? viewHeight / size.y : 1.0f;
    rt->setRotation(ct.rotation());
    rt->setLocalScale({scale, scale, scale});
    rt->setPosition(ct.position() + ct.forward() * distance);
}

void Canvas::forceUpdateCanvases() {
    auto& s = ui();
    // Scalers go first because the placement below divides by the factor they write; the other
    // order would lay out canvases with last frame's factor.
    for (auto& ref : weakCopy(s.scalers))
        if (CanvasScaler* scaler = ref.get(); scaler && scaler->isActiveAndEnabled())
            scaler->handle();
    for (auto& ref : weakCopy(s.canvases))
        if (Canvas* c = ref.get(); c && c->isActiveAndEnabled())
            c->updateRootRect();
    // Only ids are collected, and each is looked up again before its call. A listener removed by
    // an earlier one is skipped, and one added during this loop waits for the next pass.
    std::vector<ListenerId> ids;
    for (auto& l : s.listeners)
        ids.push_back(l.id);
    for (ListenerId id : ids) {
        auto it = std::find_if(s.listeners.begin(), s.listeners.end(), [id](auto& l) { return l.id == id; });
        if (it == s.listeners.end())
            continue;
        // The function is copied because a listener may remove itself, or add others and
        // reallocate the list, while it is running.
        Listener copy = it->run;
        try {
            copy();
        } catch (const std::exception& e) {
            Log::exception(e);
        }
    }
    // Comes last so that graphics queued by the listeners are rebuilt in the same pass.
    Graphic::rebuildQueued();
}

// An empty function is refused here with an exception, since calling it during the pass would
// throw every frame.
Canvas::ListenerId Canvas::addWillRenderCanvasesListener(Listener listener) {
    if (!listener)
        throw std::invalid_argument("a will-render-canvases listener needs a function");
    auto& s = ui();
    ListenerId id = s.nextListener++;
    s.listeners.push_back({id, std::move(listener)});
    ensurePass();
    return id;
}

// An unknown or already removed id has no effect.
void Canvas::removeWillRenderCanvasesListener(ListenerId id) {
    std::erase_if(ui().listeners, [id](const ListenerEntry& l) { return l.id == id; });
}

// The rectangle is placed immediately, so code that runs before the next late update does not see
// stale bounds.
void Canvas::onEnable() {
    ui().canvases.push_back(this);
    ensurePass();
    updateRootRect();
}

void Canvas::onDisable() { std::erase(ui().canvases, this); }

std::vector<Canvas*> Canvas::enabledCanvases() { return ui().canvases; }

void Canvas::copyTo(Component& clone, const CloneMap& remap) const {
    auto& c = static_cast<Canvas&>(clone);
    c.m_renderMode = m_renderMode;
    // The camera goes through the remap so that a camera cloned together with this canvas can
    // replace the original reference.
    c.m_worldCamera = remap.mapAs(m_worldCamera.get());
    c.m_planeDistance = m_planeDistance;
    c.m_pixelPerfect = m_pixelPerfect;
    c.m_targetDisplay = m_targetDisplay;
    c.m_sortingOrder = m_sortingOrder;
    c.m_overrideSorting = m_overrideSorting;
    c.m_sortingLayerName = m_sortingLayerName;
    c.m_scaleFactor = m_scaleFactor;
    c.m_referencePixelsPerUnit = m_referencePixelsPerUnit;
}

// CanvasScaler.

float CanvasScaler::computeScaleFactor(Vector2 screenSize, float dpi) const {
    switch (m_scaleMode) {
    case ScaleMode::ScaleWithScreenSize: {
        // For 1920 x 1080 against 800 x 600, w is 2.4 and h is 1.8. Expand takes 1.8, giving a
        // canvas of about 1067 x 600, no smaller than the reference; Shrink takes 2.4, giving 800
        // x 450, no larger than it.
        float w = screenSize.x / m_referenceResolution.x;
        float h = screenSize.y / m_referenceResolution.y;
        switch (m_screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(w, h);
        case ScreenMatchMode::Shrink:
            return std::max(w, h);
        case ScreenMatchMode::MatchWidthOrHeight:
        default:
            // Blending logarithms weighs ratios evenly: twice the width and half the height at
            // match 0.5 give exactly 1, where a plain average would give 1.25. The 2.4 and 1.8
            // above give about 2.08.
            return std::exp2(Mathf::lerp(std::log2(w), std::log2(h), m_matchWidthOrHeight));
        }
    }
    case ScaleMode::ConstantPhysicalSize: {
        // At 96 dpi with points the factor is 96 / 72, about 1.33, so one canvas unit covers one
        // point on the screen.
        float current = dpi > 0.0f ? dpi : m_fallbackScreenDPI;
        return current / unitsPerInch(m_physicalUnit);
    }
    case ScaleMode::ConstantPixelSize:
    default:
        return m_scaleFactor;
    }
}

float CanvasScaler::computeReferencePixelsPerUnit() const {
    if (m_scaleMode != ScaleMode::ConstantPhysicalSize)
        return m_referencePixelsPerUnit;
    // With the defaults this is 100 * 72 / 96 = 75. Multiplied by the scale factor, the unit
    // cancels out, so changing the unit leaves the pixels per reference unit unchanged.
    return m_referencePixelsPerUnit * unitsPerInch(m_physicalUnit) / m_defaultSpriteDPI;
}

// Does nothing on a nested canvas, whose scale comes from its root. It writes only the factors and
// leaves placing the rectangle to the canvas.
void CanvasScaler::handle() {
    Canvas* canvas = getComponent<Canvas>();
    if (canvas == nullptr || !canvas->isRootCanvas())
        return;
    if (canvas->renderMode() == RenderMode::WorldSpace) {
        applyTo(*canvas, m_dynamicPixelsPerUnit, m_referencePixelsPerUnit);
        return;
    }
    applyTo(*canvas, computeScaleFactor(canvas->renderingDisplaySize(), Screen::dpi()),
            computeReferencePixelsPerUnit());
}

void CanvasScaler::applyTo(Canvas& canvas, float factor, float pixelsPerUnit) {
    // The scaler runs every frame: a setting that gives no usable factor is reported once, not
    // every frame, and the canvas keeps its last factor.
    bool usable = positiveFinite(factor) && positiveFinite(pixelsPerUnit);
    // Both values are checked before either is written, so the canvas never takes one without the
    // other, and its own setters do not warn each frame.
    if (!usable) {
        if (!m_reportedUnusable)
            Log::warning(fmt::format("CanvasScaler on '{0}': the settings give the scale factor {1} and {2} reference "
                                     "pixels per unit; the canvas keeps its scale",
                                     node().name(), factor, pixelsPerUnit),
                         this);
        m_reportedUnusable = true;
        return;
    }
    // A usable result rearms the warning, so a later bad setting is reported again.
    m_reportedUnusable = false;
    canvas.setScaleFactor(factor);
    canvas.setReferencePixelsPerUnit(pixelsPerUnit);
}

void CanvasScaler::onEnable() {
    ui().scalers.push_back(this);
    ensurePass();
    handle();
}

void CanvasScaler::onDisable() {
    std::erase(ui().scalers, this);
    // Back to the canvas's unscaled state, as without a scaler.
    if (Canvas* canvas = getComponent<Canvas>()) {
        // These are the Canvas field defaults; values set on the canvas before the scaler took
        // over are not restored.
        canvas->setScaleFactor(1.0f);
        canvas->setReferencePixelsPerUnit(100.0f);
    }
}

// The flag for an already reported problem is not copied, so a clone with unusable settings gives
// its own warning.
void CanvasScaler::copyTo(Component& clone, const CloneMap&) const {
    auto& c = static_cast<CanvasScaler&>(clone);
    c.m_scaleMode = m_scaleMode;
    c.m_referencePixelsPerUnit = m_referencePixelsPerUnit;
    c.m_scaleFactor = m_scaleFactor;
    c.m_referenceResolution = m_referenceResolution;
    c.m_screenMatchMode = m_screenMatchMode;
    c.m_matchWidthOrHeight = m_matchWidthOrHeight;
    c.m_physicalUnit = m_physicalUnit;
    c.m_fallbackScreenDPI = m_fallbackScreenDPI;
    c.m_defaultSpriteDPI = m_defaultSpriteDPI;
    c.m_dynamicPixelsPerUnit = m_dynamicPixelsPerUnit;
}

// GraphicRaycaster.

Canvas& GraphicRaycaster::canvas() const {
    Canvas* c = getComponent<Canvas>();
    if (c == nullptr)
        throw MissingObjectError("the graphic raycaster on '" + node().name() + "' has no canvas");
    return *c;
}

// An overlay, or camera mode without a camera, gives null, so points are read as pixels. World
// space without a camera falls back to Camera::main(), which may itself be null.
Camera* GraphicRaycaster::eventCamera() const {
    Canvas& c = canvas();
    if (c.renderMode() == RenderMode::ScreenSpaceOverlay || !c.worldCamera())
        return c.renderMode() == RenderMode::WorldSpace ? Camera::main() : nullptr;
    return c.worldCamera();
}

void GraphicRaycaster::raycast(Vector2 screenPoint, std::vector<RaycastResult>& results) const {
    UiRaycast::raycast(*this, screenPoint, results);
}

void GraphicRaycaster::copyTo(Component& clone, const CloneMap&) const {
    auto& c = static_cast<GraphicRaycaster&>(clone);
    c.m_ignoreReversedGraphics = m_ignoreReversedGraphics;
    c.m_blockingObjects = m_blockingObjects;
    c.m_blockingMask = m_blockingMask;
}

// CanvasGroup.

float CanvasGroup::effectiveAlpha(const Node& node) {
    // Group alphas of 0.5 on the node and 0.4 on its parent give 0.2; if the node's group ignores
    // its parents, the result is 0.5. A disabled group neither contributes its alpha nor stops the
    // walk.
    float alpha = 1.0f;
    if (!anyExists())
        return alpha;
    for (const Node* n = &node; n != nullptr; n = n->parent()) {
        bool stop = false;
        for (CanvasGroup* g : n->getComponents<CanvasGroup>()) {
            if (!g->enabled())
                continue;
            alpha *= g->alpha();
            stop = stop || g->ignoreParentGroups();
        }
        if (stop)
            break;
    }
    return alpha;
}

void CanvasGroup::copyTo(Component& clone, const CloneMap&) const {
    auto& c = static_cast<CanvasGroup&>(clone);
    c.m_alpha = m_alpha;
    c.m_interactable = m_interactable;
    c.m_blocksRaycasts = m_blocksRaycasts;
    c.m_ignoreParentGroups = m_ignoreParentGroups;
}

// RectTransformUtility.

namespace RectTransformUtility {

Ray screenPointToRay(const Camera* camera, Vector2 screenPoint) {
    if (camera != nullptr)
        return camera->screenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
    // An overlay rectangle lies at z 0, so this ray meets it after 100 units with x and y
    // unchanged.
    return Ray({screenPoint.x, screenPoint.y, -100.0f}, Vector3::forward());
}

bool screenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector3& outWorld) {
    outWorld = Vector3::zero();
    Ray ray = screenPointToRay(camera, screenPoint);
    // The rectangle's position lies on its plane, and its rotated back direction is the normal,
    // which for an unrotated rectangle points towards the viewer. The plane is unbounded, so
    // points outside the rectangle's edges also give a hit.
    Plane plane(rect.rotation() * Vector3::back(), rect.position());
    float enter = 0.0f;
    // A ray that starts beyond the plane still meets it when the plane faces it: only parallel
    // rays and planes behind the origin miss.
    if (!plane.raycast(ray, enter))
        return false;
    outWorld = ray.getPoint(enter);
    return true;
}

bool screenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector2& outLocal) {
    outLocal = Vector2::zero();
    Vector3 world;
    if (!screenPointToWorldPointInRectangle(rect, screenPoint, camera, world))
        return false;
    // The inverse transform removes position, rotation and scale, so the result can be compared
    // directly with rect.rect().
    outLocal = rect.inverseTransformPoint(world).xy();
    return true;
}

Vector2 worldToScreenPoint(const Camera* camera, Vector3 world) {
    if (camera == nullptr)
        return world.xy();
    return camera->worldToScreenPoint(world).xy();
}

bool rectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
    Vector2 local;
    if (!screenPointToLocalPointInRectangle(rect, screenPoint, camera, local))
        return false;
    Rect r = rect.rect();
    // All four edges count as inside, so a point on an edge shared by two rectangles is in both.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

namespace {

bool snapsToPixels(const Canvas* canvas) {
    return canvas != nullptr && canvas->renderMode() != RenderMode::WorldSpace && canvas->scaleFactor() != 0.0f &&
        canvas->pixelPerfect();
}

// A local point of rect moved to the nearest whole screen pixel (unchanged when it cannot be).
Vector2 snapToPixel(Vector2 local, const RectTransform& rect, const Canvas& canvas) {
    // The camera is taken from the root canvas, because that is the one whose rectangle was fitted
    // to the view.
    const Camera* camera = canvas.rootCanvas()->rendersWithCamera() ? canvas.rootCanvas()->worldCamera() : nullptr;
    Vector3 world = rect.transformPoint({local.x, local.y, 0.0f});
    Vector2 screen = worldToScreenPoint(camera, world);
    // Rounding has to happen in screen space, since a local unit is rarely one pixel. With an
    // overlay at scale 2 and the rectangle's origin on a pixel, local 10.3 becomes screen 20.6,
    // rounds to 21 and returns as 10.5.
    screen = {std::round(screen.x), std::round(screen.y)};
    Vector2 back;
    if (!screenPointToLocalPointInRectangle(rect, screen, camera, back))
        return local;
    return back;
}

} // namespace

Rect pixelAdjustRect(const RectTransform& rect, const Canvas* canvas) {
    Rect r = rect.rect();
    if (!snapsToPixels(canvas))
        return r;
    // The corners are snapped independently, so the edges land on pixels but the width and height
    // may change slightly.
    Vector2 mn = snapToPixel(r.min(), rect, *canvas);
    Vector2 mx = snapToPixel(r.max(), rect, *canvas);
    return Rect::minMaxRect(mn.x, mn.y, mx.x, mx.y);
}

Vector2 pixelAdjustPoint(Vector2 point, const RectTransform& rect, const Canvas* canvas) {
    return snapsToPixels(canvas) ? snapToPixel(point, rect, *canvas) : point;
}

} // namespace RectTransformUtility

} // namespace engine

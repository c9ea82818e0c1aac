/*
 * Keeps the enabled cameras in one process-wide state, renders them by depth from a frame hook,
 * and converts points between world, viewport and screen. Enabling a camera lists it and ensures
 * the hook that calls renderAll; disabling takes it off the list. A render clears, runs the
 * listeners, notifies components on visible renderers and then runs the image effects, with weak
 * references guarding against objects destroyed on the way. The conversions rest on pixelRect and
 * the two matrices, and the rays are built from the conversions.
 */
#include "platform/engine/camera.h"

#include "platform/engine/detail/frame_hooks.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/render_callbacks.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

ENGINE_DEFINE_TYPE(Camera, {.fullName = "engine.Camera", .base = &Behaviour::staticType,
                            .flags = TypeFlags::DisallowMultiple})
ENGINE_DEFINE_TYPE(IImageEffect, {.fullName = "engine.IImageEffect", .flags = TypeFlags::Interface})
ENGINE_DEFINE_TYPE(IWillRenderObject, {.fullName = "engine.IWillRenderObject", .flags = TypeFlags::Interface})

bool Plane::raycast(const Ray& ray, float& enter) const {
    // Solves dot(origin + t * direction, normal) + distance = 0 for t. With normal (0, 1, 0),
    // distance 0, origin (0, 5, 0) and direction (0, -1, 0), along is -1, from is -5 and enter is
    // 5.
    float along = Vector3::dot(ray.direction, normal);
    float from = -Vector3::dot(ray.origin, normal) - distance;
    // Catches a ray parallel to the plane. The limit is a few of the smallest denormals, so a
    // nearly parallel ray still divides and may give a huge enter.
    if (std::fabs(along) < 8.0f * std::numeric_limits<float>::denorm_min()) {
        enter = 0.0f;
        return false;
    }
    enter = from / along;
    // A plane behind the origin returns false but still leaves its negative distance in enter; an
    // origin on the plane gives 0 and also false.
    return enter > 0.0f;
}

namespace {

struct Listener {
    Camera::ListenerId id;
    Camera::RenderListener run;
};

struct CameraState {
    std::vector<Camera*> cameras; // enabled, in the order they were enabled
    std::vector<Listener> listeners;
    Camera::ListenerId nextListener = 1;
    Camera* current = nullptr;
    Engine::HookId renderHook = 0;
};

CameraState& state() {
    static auto* s_state = new CameraState(); // lives for the process
    return *s_state;
}

} // namespace

// With several tagged cameras, the one enabled earliest wins; depth plays no part.
Camera* Camera::main() {
    for (Camera* c : state().cameras)
        if (c->node().compareTag(kMainCameraTag))
            return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() { return state().cameras; }

Camera* Camera::current() { return state().current; }

// A positive m_aspect overrides the shape of the pixel rectangle; zero or less means it is
// derived. An empty height gives 1 instead of a division by zero.
float Camera::aspect() const {
    if (m_aspect > 0.0f)
        return m_aspect;
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    if (m_orthographic) {
        // The size is half the visible height: size 5 with aspect 2 shows 20 units across and 10
        // up.
        float h = m_orthographicSize;
        float w = h * aspect();
        return Matrix4x4::ortho(-w, w, -h, h, m_near, m_far);
    }
    return Matrix4x4::perspective(m_fieldOfView, aspect(), m_near, m_far);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Unit scale keeps the node's own scale from stretching the view.
    Matrix4x4 pose = Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one());
    // The flip makes depth negative in front of the camera: a point 10 units ahead gets view z
    // -10. The conversions below negate it again to report a positive depth.
    return Matrix4x4::scale({1, 1, -1}) * pose.inverse();
}

Rect Camera::pixelRect() const {
    float w, h;
    if (m_targetTexture) {
        w = static_cast<float>(m_targetTexture->width());
        h = static_cast<float>(m_targetTexture->height());
    } else {
        w = static_cast<float>(Screen::width());
        h = static_cast<float>(Screen::height());
    }
    // Clamping the edges, not the size, cuts off what hangs outside the target. A viewport from x
    // 0.5 to 1.5 on a target 800 wide becomes 400 to 800.
    float x0 = std::clamp(m_viewport.xMin(), 0.0f, 1.0f), x1 = std::clamp(m_viewport.xMax(), 0.0f, 1.0f);
    float y0 = std::clamp(m_viewport.yMin(), 0.0f, 1.0f), y1 = std::clamp(m_viewport.yMax(), 0.0f, 1.0f);
    return Rect::minMaxRect(x0 * w, y0 * h, x1 * w, y1 * h);
}

int Camera::pixelWidth() const { return checkedToInt32(std::round(pixelRect().width)); }
int Camera::pixelHeight() const { return checkedToInt32(std::round(pixelRect().height)); }

bool Camera::rendersLayer(int layer) const {
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so such layers
    // are refused first.
    if (layer < 0 || layer > 31)
        return false;
    return (static_cast<uint32_t>(m_cullingMask) >> layer) & 1u;
}

Vector3 Camera::worldToViewportPoint(Vector3 world) const {
    Vector3 view = worldToCameraMatrix().multiplyPoint3x4(world);
    Vector4 clip = projectionMatrix() * Vector4(view.x, view.y, view.z, 1.0f);
    float w = clip.w;
    if (w == 0.0f)
        w = 1e-20f; // a point in the camera's plane: far off screen rather than a division by zero
    // Dividing by w gives -1 to 1 across the view, which is mapped to 0 to 1. The third value is
    // the distance ahead of the camera, negative behind it.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -view.z};
}

Vector3 Camera::viewportToScreenPoint(Vector3 viewport) const {
    Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::screenToViewportPoint(Vector3 screen) const {
    Rect r = pixelRect();
    // An axis without extent yields 0, as there is nothing to divide by.
    return {r.width != 0 ? (screen.x - r.x) / r.width : 0.0f, r.height != 0 ? (screen.y - r.y) / r.height : 0.0f,
            screen.z};
}

Vector3 Camera::worldToScreenPoint(Vector3 world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }

// Undoes the projection for a viewport point whose z is the wanted depth. In perspective the
// near-plane point is stretched along its line from the eye: with the near plane at 0.5 and depth
// 10, scale is 20. In orthographic view x and y do not depend on depth, so it is simply put in.
Vector3 Camera::viewportToCameraSpace(Vector3 viewport) const {
    float nx = viewport.x * 2.0f - 1.0f;
    float ny = viewport.y * 2.0f - 1.0f;
    Vector3 nearPoint = projectionMatrix().inverse().multiplyPoint({nx, ny, -1.0f});
    if (m_orthographic)
        return {nearPoint.x, nearPoint.y, -viewport.z};
    // Perspective: the point on the line through the eye and the near-plane point at depth z.
    float scale = nearPoint.z != 0.0f ? viewport.z / -nearPoint.z : 0.0f;
    return nearPoint * scale;
}

Vector3 Camera::viewportToWorldPoint(Vector3 viewport) const {
    return cameraToWorldMatrix().multiplyPoint3x4(viewportToCameraSpace(viewport));
}

Vector3 Camera::screenToWorldPoint(Vector3 screen) const { return viewportToWorldPoint(screenToViewportPoint(screen)); }

Ray Camera::viewportPointToRay(Vector3 viewport) const {
    // Rays start on the near plane, not at the eye. Orthographic rays all run along forward, while
    // perspective ones fan out from the camera's position.
    Vector3 origin = viewportToWorldPoint({viewport.x, viewport.y, m_near});
    if (m_orthographic)
        return Ray(origin, transform().forward());
    return Ray(origin, origin - transform().position());
}

Ray Camera::screenPointToRay(Vector3 screen) const { return viewportPointToRay(screenToViewportPoint(screen)); }

bool Camera::render() {
    if (!isActiveAndEnabled())
        return false;
    auto& s = state();
    // Kept so that a render started from inside a callback gives current back to the outer camera
    // when it ends.
    Camera* previous = s.current;
    s.current = this;
    WeakRef<Camera> self(this);
    ++m_renderCount;
    // Gathered before clearing, because having an effect decides whether a temporary frame or the
    // target itself is cleared. A component that is not a Behaviour has no enabled state to test
    // and is taken as it is.
    std::vector<WeakRef<Component>> effects;
    for (Component* c : node().getComponents(IImageEffect::staticType()))
        if (auto* b = dynamic_cast<Behaviour*>(c); b == nullptr || b->isActiveAndEnabled())
            effects.emplace_back(c);
    std::shared_ptr<RenderTexture> frame;
    // An empty viewport still gets a frame of at least 1 by 1.
    if (!effects.empty())
        frame = RenderTexture::getTemporary(std::max(1, pixelWidth()), std::max(1, pixelHeight()));
    if (m_clearFlags == CameraClearFlags::SolidColor) {
        if (frame)
            frame->clearPixels(m_backgroundColor);
        else if (m_targetTexture)
            m_targetTexture->clearPixels(m_backgroundColor);
        else
            ScreenBuffer::clear(m_backgroundColor);
    }
    // Listeners and renderers may change the lists while they are called: walk copies, skip the gone.
    std::vector<ListenerId> ids;
    for (auto& l : s.listeners)
        ids.push_back(l.id);
    for (ListenerId id : ids) {
        // Looked up again by id, so a listener removed by an earlier one is skipped. One added
        // during the loop has no id in the copy and first runs in the next render.
        auto it = std::find_if(s.listeners.begin(), s.listeners.end(), [id](auto& l) { return l.id == id; });
        if (it == s.listeners.end() || !self)
            continue;
        // Run from a copy, since a listener that removes itself would otherwise destroy the
        // function while it executes.
        RenderListener run = it->run;
        try {
            run(*this);
        } catch (const std::exception& e) {
            Log::exception(e, this);
        }
    }
    std::vector<WeakRef<Renderer>> renderers(Renderer::activeRenderers().begin(), Renderer::activeRenderers().end());
    for (auto& ref : renderers) {
        Renderer* r = ref.get();
        if (!self || r == nullptr || !r->isActiveAndEnabled() || !rendersLayer(r->node().layer()))
            continue;
        for (Component* c : r->node().getComponents(IWillRenderObject::staticType())) {
            WeakRef<Component> alive(c);
            if (!alive)
                continue;
            try {
                dynamic_cast<IWillRenderObject&>(*c).onWillRenderObject(*this);
            } catch (const std::exception& e) {
                Log::exception(e, c);
            }
        }
    }
    if (!self) { // destroyed while it rendered: nothing of it is touched again
        if (frame)
            RenderTexture::releaseTemporary(frame);
    } else if (frame) {
        // Hands the frame over; runImageEffects releases it.
        runImageEffects(effects, std::move(frame));
    }
    // Works through the shared state and touches no member, so it also holds when the camera is
    // gone.
    s.current = previous;
    return true;
}

// Chains the effects, each reading what the one before wrote. Two effects go from frame to a
// temporary and from there to m_targetTexture, which is null when the camera draws to the screen.
void Camera::runImageEffects(const std::vector<WeakRef<Component>>& effects, std::shared_ptr<RenderTexture> frame) {
    std::vector<Component*> alive;
    for (const auto& ref : effects)
        if (Component* c = ref.get())
            alive.push_back(c);
    std::shared_ptr<RenderTexture> source = std::move(frame);
    for (size_t i = 0; i < alive.size(); ++i) {
        const bool last = i + 1 == alive.size();
        std::shared_ptr<RenderTexture> destination =
            last ? m_targetTexture : RenderTexture::getTemporary(source->width(), source->height());
        try {
            dynamic_cast<IImageEffect&>(*alive[i]).onRenderImage(source, destination);
        } catch (const std::exception& e) {
            Log::exception(e, alive[i]);
        }
        // Released even when the effect threw; the chain then goes on with whatever the
        // destination holds.
        RenderTexture::releaseTemporary(source);
        // Null after the last effect, so the camera's own target is never released as a temporary.
        source = last ? nullptr : std::move(destination);
    }
    if (source) // every effect went away meanwhile
        RenderTexture::releaseTemporary(source);
}

void Camera::renderAll() {
    std::vector<WeakRef<Camera>> cameras;
    std::vector<Camera*> sorted = state().cameras;
    // The stable sort keeps equal depths in the order they were enabled: depths 1, 0, 1 render as
    // second, first, third.
    std::stable_sort(sorted.begin(), sorted.end(), [](Camera* a, Camera* b) { return a->m_depth < b->m_depth; });
    for (Camera* c : sorted)
        cameras.emplace_back(c);
    // A camera destroyed by an earlier one's render is skipped here, and one that was merely
    // disabled is turned away by render itself.
    for (auto& ref : cameras)
        if (Camera* c = ref.get())
            c->render();
}

Camera::ListenerId Camera::addRenderListener(RenderListener listener) {
    if (!listener)
        throw std::invalid_argument("a camera render listener needs a function");
    auto& s = state();
    // Ids only count up, so an old id cannot remove a later listener.
    ListenerId id = s.nextListener++;
    s.listeners.push_back({id, std::move(listener)});
    return id;
}

// An unknown or already removed id changes nothing.
void Camera::removeRenderListener(ListenerId id) {
    std::erase_if(state().listeners, [id](const Listener& l) { return l.id == id; });
}

void Camera::onEnable() {
    auto& s = state();
    s.cameras.push_back(this);
    // The hook id is shared by all cameras, because one renderAll draws the whole list.
    detail::ensureFrameHook(s.renderHook, FramePhase::Render, [] { Camera::renderAll(); });
}

void Camera::onDisable() { std::erase(state().cameras, this); }

// Copies settings only: the render count stays behind, and the clone joins the camera list through
// its own onEnable.
void Camera::copyTo(Component& clone, const CloneMap&) const {
    auto& c = static_cast<Camera&>(clone);
    c.m_orthographic = m_orthographic;
    c.m_orthographicSize = m_orthographicSize;
    c.m_fieldOfView = m_fieldOfView;
    c.m_near = m_near;
    c.m_far = m_far;
    c.m_aspect = m_aspect;
    c.m_viewport = m_viewport;
    c.m_targetTexture = m_targetTexture;
    c.m_targetDisplay = m_targetDisplay;
    c.m_depth = m_depth;
    c.m_cullingMask = m_cullingMask;
    c.m_clearFlags = m_clearFlags;
    c.m_backgroundColor = m_backgroundColor;
    c.m_sortMode = m_sortMode;
    c.m_sortAxis = m_sortAxis;
}

} // namespace engine

/*
 * Rebuilds what a UI graphic shows in two stages. A dirty call only sets a flag and puts the
 * graphic in a process-wide queue; rebuildQueued later drains that queue and writes a mesh, a
 * material and a texture to the CanvasRenderer on the same node. Mesh and material modifiers on
 * the node get their say during that rebuild. Colour fades take a separate path: a per-frame hook
 * writes the renderer's colour directly, without a rebuild. Disabling a graphic empties its
 * renderer, and enabling it marks everything dirty again.
 */
#include "platform/engine/graphic.h"

#include "platform/engine/canvas.h"
#include "platform/engine/detail/frame_hooks.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/mask.h"
#include "platform/engine/mesh.h"
#include "platform/engine/node.h"
#include "platform/engine/shader.h"
#include "platform/engine/texture.h"

#include <algorithm>

namespace engine {

// Graphic's required components are the two that rectTransform() and canvasRenderer() look up, and
// both throw when theirs is missing.
ENGINE_DEFINE_TYPE(CanvasRenderer, {.fullName = "engine.CanvasRenderer", .base = &Component::staticType,
                                    .flags = TypeFlags::DisallowMultiple})
ENGINE_DEFINE_TYPE(IMeshModifier, {.fullName = "engine.UI.IMeshModifier", .flags = TypeFlags::Interface})
ENGINE_DEFINE_TYPE(IMaterialModifier, {.fullName = "engine.UI.IMaterialModifier", .flags = TypeFlags::Interface})
ENGINE_DEFINE_TYPE(Graphic, {.fullName = "engine.UI.Graphic", .base = &Behaviour::staticType,
                             .flags = TypeFlags::Abstract | TypeFlags::DisallowMultiple,
                             .requiredComponents = {&RectTransform::staticType, &CanvasRenderer::staticType}})
ENGINE_DEFINE_TYPE(MaskableGraphic, {.fullName = "engine.UI.MaskableGraphic", .base = &Graphic::staticType,
                                     .flags = TypeFlags::Abstract})

namespace {

// Shared by all graphics. Both lists hold weak references, so a graphic destroyed while listed
// reads as null instead of dangling.
struct GraphicState {
    std::vector<WeakRef<Graphic>> queue;
    std::vector<WeakRef<Graphic>> fading;
    std::shared_ptr<Material> defaultMaterial;
    Engine::HookId fadeHook = 0;
};

GraphicState& graphics() {
    static auto* s_state = new GraphicState(); // lives for the process
    return *s_state;
}

} // namespace

// CanvasRenderer.

Mesh& CanvasRenderer::ensureMesh() {
    // A mesh can be destroyed while this pointer still holds it, so being non-null is not enough;
    // a dead one is replaced.
    if (!m_mesh || !m_mesh->isAlive())
        m_mesh = Mesh::create();
    return *m_mesh;
}

void CanvasRenderer::setMaterialCount(int count) { m_materials.resize(static_cast<size_t>(std::max(count, 0))); }

// Grows the list to fit: index 3 on a list of one gives four slots, with 1 and 2 null. Only a
// negative index throws.
void CanvasRenderer::setMaterial(std::shared_ptr<Material> material, int index) {
    if (index < 0)
        throw std::out_of_range("material index " + std::to_string(index) + " is negative");
    if (static_cast<size_t>(index) >= m_materials.size())
        m_materials.resize(static_cast<size_t>(index) + 1);
    m_materials[static_cast<size_t>(index)] = std::move(material);
}

std::shared_ptr<Material> CanvasRenderer::getMaterial(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_materials.size())
        return nullptr;
    return m_materials[static_cast<size_t>(index)];
}

// The mesh object is kept and only emptied. Colour and rectangle clipping are left as they were.
void CanvasRenderer::clear() {
    if (m_mesh)
        m_mesh->clear();
    m_materials.clear();
    m_texture.reset();
}

// Graphic.

std::shared_ptr<Material> Graphic::defaultGraphicMaterial() {
    auto& s = graphics();
    if (!s.defaultMaterial || !s.defaultMaterial->isAlive() || !s.defaultMaterial->shader()) {
        auto shader = Shader::find("UI/Default");
        // A live material without a shader is kept until the lookup succeeds, so repeated calls do
        // not create a new one each time. Once the shader is found a fresh material takes its
        // place; holders of the old pointer keep the old one.
        if (!s.defaultMaterial || !s.defaultMaterial->isAlive() || shader) {
            s.defaultMaterial = Material::create(shader);
            s.defaultMaterial->setName("Default UI Material");
        }
    }
    return s.defaultMaterial;
}

std::shared_ptr<Material> Graphic::material() const { return m_material ? m_material : defaultGraphicMaterial(); }

void Graphic::setMaterial(std::shared_ptr<Material> material) {
    if (material == m_material)
        return;
    m_material = std::move(material);
    setMaterialDirty();
}

// The modifiers form a chain, each receiving the previous one's result, so their order on the node
// matters. Disabled behaviours are skipped; a modifier that is not a behaviour always applies.
std::shared_ptr<Material> Graphic::materialForRendering() const {
    std::shared_ptr<Material> current = material();
    for (Component* c : node().getComponents(IMaterialModifier::staticType()))
        if (auto* behaviour = dynamic_cast<Behaviour*>(c); behaviour == nullptr || behaviour->isActiveAndEnabled())
            current = dynamic_cast<IMaterialModifier&>(*c).getModifiedMaterial(current);
    return current;
}

std::shared_ptr<Texture> Graphic::mainTexture() const { return Texture2D::whiteTexture(); }

RectTransform& Graphic::rectTransform() const {
    RectTransform* rt = node().transform().asRectTransform();
    if (rt == nullptr)
        throw MissingObjectError("the graphic on '" + node().name() + "' has no rectangle transform");
    return *rt;
}

CanvasRenderer& Graphic::canvasRenderer() const {
    CanvasRenderer* r = getComponent<CanvasRenderer>();
    if (r == nullptr)
        throw MissingObjectError("the graphic on '" + node().name() + "' has no canvas renderer");
    return *r;
}

Canvas* Graphic::canvas() const {
    // A disabled canvas on the way up draws nothing: the graphic belongs to the next one above.
    for (const Node* n = &node(); n != nullptr; n = n->parent())
        if (Canvas* c = n->getComponent<Canvas>(); c != nullptr && c->enabled())
            return c;
    return nullptr;
}

// m_queued stays set until rebuildQueued takes the graphic out of the queue.
void Graphic::enqueue() {
    m_queued = true;
    auto& s = graphics();
    s.queue.emplace_back(this);
    detail::ensureUiPass();
}

void Graphic::setAllDirty() {
    setLayoutDirty();
    setVerticesDirty();
    setMaterialDirty();
}

void Graphic::setVerticesDirty() {
    m_verticesDirty = true;
    queue();
    notifyDirty(DirtyKind::Vertices);
}

// Does not queue the graphic, since rebuild() has no layout step.
void Graphic::setLayoutDirty() {
    m_layoutDirty = true;
    notifyDirty(DirtyKind::Layout);
}

void Graphic::setMaterialDirty() {
    m_materialDirty = true;
    queue();
    notifyDirty(DirtyKind::Material);
}

// Ids come from one counter for all graphics and start at 1, so 0 can stand for no registration.
Graphic::DirtyCallbackId Graphic::registerDirtyCallback(DirtyKind kind, std::function<void()> callback) {
    static DirtyCallbackId nextId = 0;
    const DirtyCallbackId id = ++nextId;
    m_dirtyCallbacks.push_back(std::make_shared<DirtyCallback>(DirtyCallback{id, kind, std::move(callback)}));
    return id;
}

// The removed mark matters when this is called from inside a callback: runDirtyCallbacks may still
// hold the entry in its snapshot, and the mark stops it from running. An unknown id does nothing.
void Graphic::unregisterDirtyCallback(DirtyCallbackId id) {
    for (auto it = m_dirtyCallbacks.begin(); it != m_dirtyCallbacks.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->removed = true;
            m_dirtyCallbacks.erase(it);
            return;
        }
    }
}

// Runs from a snapshot so that callbacks may register or unregister others. One added meanwhile
// first runs at the next notification.
void Graphic::runDirtyCallbacks(DirtyKind kind) {
    if (!isActiveAndEnabled())
        return;
    std::vector<std::shared_ptr<DirtyCallback>> snapshot;
    for (const auto& entry : m_dirtyCallbacks)
        if (entry->kind == kind)
            snapshot.push_back(entry);
    for (const auto& entry : snapshot)
        if (!entry->removed && entry->callback)
            entry->callback();
}

void Graphic::rebuild() {
    // A failed update leaves its mark set: the graphic is still out of date.
    if (m_verticesDirty) {
        // Cleared before the update, not after, so that a dirty call made during the update is not
        // lost.
        m_verticesDirty = false;
        try {
            updateGeometry();
        } catch (...) {
            m_verticesDirty = true;
            throw;
        }
    }
    if (m_materialDirty) {
        m_materialDirty = false;
        try {
            updateMaterial();
        } catch (...) {
            m_materialDirty = true;
            throw;
        }
    }
}

void Graphic::rebuildQueued() {
    auto& s = graphics();
    std::vector<WeakRef<Graphic>> batch;
    // Swapping leaves an empty queue behind: graphics dirtied during this loop wait for the next
    // call and cannot invalidate the iteration.
    batch.swap(s.queue);
    for (auto& ref : batch) {
        Graphic* g = ref.get();
        if (g == nullptr)
            continue;
        // Reset before the rebuild, so the graphic can be queued again from within it. An inactive
        // one is dropped here with its flags still set; onEnable marks it dirty anew.
        g->m_queued = false;
        if (!g->isActiveAndEnabled())
            continue;
        try {
            g->rebuild();
        } catch (const std::exception& e) {
            // Caught per graphic, so one failure does not keep the rest of the batch from
            // rebuilding.
            Log::exception(e, g);
        }
    }
}

void Graphic::populateMesh(VertexHelper& vh) {
    vh.clear();
    onPopulateMesh(vh);
}

// One quad over the adjusted rectangle. For a 100 by 50 rectangle at the origin the corners are
// (0,0), (0,50), (100,50), (100,0), and the two triangles share the diagonal from vertex 0 to
// vertex 2.
void Graphic::onPopulateMesh(VertexHelper& vh) {
    Rect r = getPixelAdjustedRect();
    Color32 c = m_color.toColor32();
    vh.clear();
    vh.addVert({r.xMin(), r.yMin(), 0}, c, {0, 0, 0, 0});
    vh.addVert({r.xMin(), r.yMax(), 0}, c, {0, 1, 0, 0});
    vh.addVert({r.xMax(), r.yMax(), 0}, c, {1, 1, 0, 0});
    vh.addVert({r.xMax(), r.yMin(), 0}, c, {1, 0, 0, 0});
    vh.addTriangle(0, 1, 2);
    vh.addTriangle(2, 3, 0);
}

void Graphic::updateGeometry() {
    ++m_geometryRebuilds;
    VertexHelper vh;
    Rect r = rectTransform().rect();
    // A negative size draws nothing; modifiers still see the (empty) helper.
    if (r.width >= 0 && r.height >= 0)
        populateMesh(vh);
    // False means a modifier destroyed this graphic, so no member may be touched from here on.
    if (!applyMeshModifiers(vh))
        return;
    vh.fillMesh(canvasRenderer().ensureMesh());
}

// Modifiers run arbitrary code that may destroy components or the graphic itself, so both are held
// weakly and checked again before each step. The return value tells whether the graphic survived.
bool Graphic::applyMeshModifiers(VertexHelper& vh) {
    WeakRef<Graphic> self(this);
    std::vector<WeakRef<Component>> modifiers;
    for (Component* c : node().getComponents(IMeshModifier::staticType()))
        modifiers.emplace_back(c);
    for (auto& ref : modifiers) {
        if (!self)
            return false;
        Component* c = ref.get();
        if (c == nullptr)
            continue;
        auto& modifier = dynamic_cast<IMeshModifier&>(*c);
        auto* behaviour = dynamic_cast<Behaviour*>(c);
        // A disabled modifier still runs if it asks to, but only while its node is active in the
        // hierarchy.
        if (behaviour != nullptr && !behaviour->isActiveAndEnabled() &&
            !(modifier.modifiesWhileDisabled() && c->node().activeInHierarchy()))
            continue;
        modifier.modifyMesh(vh);
    }
    return static_cast<bool>(self);
}

void Graphic::updateMaterial() {
    CanvasRenderer& r = canvasRenderer();
    r.setMaterialCount(1);
    r.setMaterial(materialForRendering(), 0);
    r.setTexture(mainTexture());
}

Rect Graphic::getPixelAdjustedRect() const {
    return RectTransformUtility::pixelAdjustRect(rectTransform(), canvas());
}

Vector2 Graphic::pixelAdjustPoint(Vector2 point) const {
    return RectTransformUtility::pixelAdjustPoint(point, rectTransform(), canvas());
}

// Cross-fades.

void Graphic::applyFade(float t) {
    // Clamping makes a late frame land on the target. Channels not being faded keep their start
    // value: an alpha-only fade from 1 to 0 gives alpha 0.75 at t = 0.25, with the colour
    // unchanged.
    Color c = Color::lerpUnclamped(m_fade.start, m_fade.target, Mathf::clamp01(t));
    if (!m_fade.rgb) {
        c.r = m_fade.start.r;
        c.g = m_fade.start.g;
        c.b = m_fade.start.b;
    }
    if (!m_fade.alpha)
        c.a = m_fade.start.a;
    canvasRenderer().setColor(c);
}

void Graphic::crossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    if (!useRGB && !useAlpha)
        return;
    CanvasRenderer& r = canvasRenderer();
    Color current = r.color();
    // Already there: a running fade stops and nothing starts.
    if (current.r == targetColor.r && current.g == targetColor.g && current.b == targetColor.b &&
        current.a == targetColor.a) {
        m_fade.running = false;
        return;
    }
    // Starts from the renderer's present colour, so a fade that interrupts another continues from
    // where that one had got to.
    m_fade = Fade{true, current, targetColor, duration, 0.0f, ignoreTimeScale, useRGB, useAlpha};
    // Written as a negation so that a NaN duration also finishes at once. Past this point the
    // duration is positive, which the division in advanceCrossFades relies on.
    if (!(duration > 0.0f) || !isActiveAndEnabled()) {
        applyFade(1.0f);
        m_fade.running = false;
        return;
    }
    auto& s = graphics();
    // Listed once at most; a second entry would advance the same fade twice per frame.
    if (std::none_of(s.fading.begin(), s.fading.end(), [this](auto& ref) { return ref.get() == this; }))
        s.fading.emplace_back(this);
    detail::ensureFrameHook(s.fadeHook, FramePhase::Update, [] { Graphic::advanceCrossFades(); });
}

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    Color target = canvasRenderer().color();
    target.a = alpha;
    crossFadeColor(target, duration, ignoreTimeScale, true, false);
}

void Graphic::advanceCrossFades() {
    detail::walkListed(graphics().fading, [](Graphic& g) {
        Fade& f = g.m_fade;
        if (!f.running)
            return false;
        // With a duration of 0.5 and frames of 0.2, t runs 0.4, 0.8, then 1.2, which is clamped to
        // 1 before the fade stops.
        f.elapsed += f.ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
        g.applyFade(f.elapsed / f.duration);
        if (f.elapsed >= f.duration)
            f.running = false;
        return f.running;
    });
}

// Lifecycle.

void Graphic::onEnable() { setAllDirty(); }

// Uses getComponent because canvasRenderer() throws when the renderer is missing. A fade stopped
// here leaves the colour where it was.
void Graphic::onDisable() {
    m_fade.running = false;
    if (CanvasRenderer* r = getComponent<CanvasRenderer>())
        r->clear();
}

void Graphic::onRectTransformDimensionsChange() {
    setVerticesDirty();
    setLayoutDirty();
}

// Running fades and dirty callbacks stay with the original; the material is shared, not
// duplicated.
void Graphic::copyTo(Component& clone, const CloneMap&) const {
    auto& c = static_cast<Graphic&>(clone);
    c.m_color = m_color;
    c.m_material = m_material;
    c.m_raycastTarget = m_raycastTarget;
}

// MaskableGraphic.

void MaskableGraphic::setMaskable(bool value) {
    if (value == m_maskable)
        return;
    m_maskable = value;
    setMaterialDirty();
}

// Counts active masks on the graphic's own node as well as on its ancestors; two on the way up
// give 2.
int MaskableGraphic::stencilDepth() const {
    int depth = 0;
    for (const Node* n = &node(); n != nullptr; n = n->parent())
        for (Mask* m : n->getComponents<Mask>())
            if (m->isActiveAndEnabled())
                ++depth;
    return depth;
}

// The clip rectangle is read at rebuild time. The else branch is needed because the renderer would
// otherwise keep the clipping of an earlier rebuild.
void MaskableGraphic::updateMaterial() {
    Graphic::updateMaterial();
    CanvasRenderer& r = canvasRenderer();
    RectMask2D* clip = m_maskable ? RectMask2D::findFor(node()) : nullptr;
    if (clip != nullptr)
        r.enableRectClipping(clip->canvasRect());
    else
        r.disableRectClipping();
}

void MaskableGraphic::copyTo(Component& clone, const CloneMap& remap) const {
    Graphic::copyTo(clone, remap);
    static_cast<MaskableGraphic&>(clone).m_maskable = m_maskable;
}

} // namespace engine

/*
 * Stores renderer settings and tracks which renderers are active. Enabling a renderer adds it to a
 * process-wide list and disabling removes it, and activeRenderers() exposes that list to readers.
 * Property blocks are held by value, for the whole renderer or per material index. Cloning runs
 * through copyTo, where the sprite and trail versions call the Renderer version first and then add
 * their own fields.
 */
#include "platform/engine/renderer.h"

#include "platform/engine/mesh.h"
#include "platform/engine/sprite.h"

#include <algorithm>

namespace engine {

ENGINE_DEFINE_TYPE(Renderer, {.fullName = "engine.Renderer", .base = &Behaviour::staticType,
                              .flags = TypeFlags::Abstract})
ENGINE_DEFINE_TYPE(MeshFilter, {.fullName = "engine.MeshFilter", .base = &Component::staticType,
                                .flags = TypeFlags::DisallowMultiple})
ENGINE_DEFINE_TYPE(MeshRenderer, {.fullName = "engine.MeshRenderer", .base = &Renderer::staticType,
                                  .flags = TypeFlags::DisallowMultiple})
ENGINE_DEFINE_TYPE(SpriteRenderer, {.fullName = "engine.SpriteRenderer", .base = &Renderer::staticType,
                                    .flags = TypeFlags::DisallowMultiple})
ENGINE_DEFINE_TYPE(SortingGroup, {.fullName = "engine.Rendering.SortingGroup", .base = &Behaviour::staticType,
                                  .flags = TypeFlags::DisallowMultiple})
ENGINE_DEFINE_TYPE(TrailRenderer, {.fullName = "engine.TrailRenderer", .base = &Renderer::staticType,
                                   .flags = TypeFlags::DisallowMultiple})

namespace {
// Holds plain pointers and owns nothing, so a renderer must pass through onDisable before it is
// freed or the list would dangle.
std::vector<Renderer*>& registry() {
    static auto* s_renderers = new std::vector<Renderer*>(); // lives for the process
    return *s_renderers;
}
} // namespace

// Replaces only the first place and leaves later materials alone. Passing null to an empty list
// leaves one null place, not an empty list.
void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
    if (m_materials.empty())
        m_materials.push_back(std::move(material));
    else
        m_materials.front() = std::move(material);
}

void Renderer::setPropertyBlock(const MaterialPropertyBlock* block) {
    // The block is copied, so later edits to the caller's block do not reach the renderer until it
    // is set again.
    if (block)
        m_block = *block;
    else
        m_block.reset();
}

void Renderer::setPropertyBlock(const MaterialPropertyBlock* block, int materialIndex) {
    // Must precede the cast, which would turn -1 into a huge index.
    if (materialIndex < 0)
        throw std::out_of_range("material index " + std::to_string(materialIndex) + " is negative");
    size_t i = static_cast<size_t>(materialIndex);
    if (block == nullptr) {
        // Clearing a place beyond the end needs no work, so it does not grow the list.
        if (i < m_indexBlocks.size())
            m_indexBlocks[i].reset();
        return;
    }
    // Grows with empty places: setting index 2 on an empty list gives three, with 0 and 1 unset.
    // The index is not checked against the number of materials.
    if (i >= m_indexBlocks.size())
        m_indexBlocks.resize(i + 1);
    m_indexBlocks[i] = *block;
}

bool Renderer::getPropertyBlock(MaterialPropertyBlock& out) const {
    out.clear();
    if (!m_block)
        return false;
    out = *m_block;
    return true;
}

bool Renderer::getPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const {
    // Cleared before the tests, so a false result never leaves old values in out. A negative index
    // gives false here, whereas the setter throws.
    out.clear();
    if (materialIndex < 0 || static_cast<size_t>(materialIndex) >= m_indexBlocks.size() ||
        !m_indexBlocks[static_cast<size_t>(materialIndex)])
        return false;
    out = *m_indexBlocks[static_cast<size_t>(materialIndex)];
    return true;
}

bool Renderer::hasPropertyBlock() const {
    // The list's length proves nothing, because cleared places stay in it; each one has to be
    // tested.
    return m_block || std::any_of(m_indexBlocks.begin(), m_indexBlocks.end(), [](auto& b) { return b.has_value(); });
}

// This is the live list, not a copy. Enabling or disabling a renderer while looping over it can
// invalidate the loop's iterators.
const std::vector<Renderer*>& Renderer::activeRenderers() { return registry(); }

void Renderer::onEnable() { registry().push_back(this); }

// Keeps the order of the remaining renderers, and does nothing if this one is not listed.
void Renderer::onDisable() { std::erase(registry(), this); }

void Renderer::copyTo(Component& clone, const CloneMap& remap) const {
    (void)remap;
    // The cast is unchecked, so the clone must really be a Renderer. Materials are copied as
    // shared pointers: original and clone use the same Material objects, while their property
    // blocks are separate.
    auto& c = static_cast<Renderer&>(clone);
    c.m_materials = m_materials;
    c.m_block = m_block;
    c.m_indexBlocks = m_indexBlocks;
    c.m_sortingLayerName = m_sortingLayerName;
    c.m_sortingOrder = m_sortingOrder;
    c.m_rendererPriority = m_rendererPriority;
    c.m_motionVectors = m_motionVectors;
    c.m_allowOcclusionWhenDynamic = m_allowOcclusionWhenDynamic;
    // Set through the setter once the base fields are in place; a derived copyTo fills its own
    // fields after this.
    c.setEnabled(enabled());
}

// The clone shares the mesh, so a change to the Mesh object shows in both.
void MeshFilter::copyTo(Component& clone, const CloneMap&) const { static_cast<MeshFilter&>(clone).m_mesh = m_mesh; }

void SpriteRenderer::copyTo(Component& clone, const CloneMap& remap) const {
    Renderer::copyTo(clone, remap);
    auto& c = static_cast<SpriteRenderer&>(clone);
    c.m_sprite = m_sprite;
    c.m_color = m_color;
    c.m_flipX = m_flipX;
    c.m_flipY = m_flipY;
    c.m_drawMode = m_drawMode;
    c.m_size = m_size;
    c.m_tileMode = m_tileMode;
    c.m_adaptiveModeThreshold = m_adaptiveModeThreshold;
    c.m_maskInteraction = m_maskInteraction;
    c.m_spriteSortPoint = m_spriteSortPoint;
}

void SortingGroup::copyTo(Component& clone, const CloneMap&) const {
    auto& c = static_cast<SortingGroup&>(clone);
    c.m_sortingLayerName = m_sortingLayerName;
    c.m_sortingOrder = m_sortingOrder;
}

// Copies settings only. The recorded positions are left out, so the clone does not take over the
// original's trail.
void TrailRenderer::copyTo(Component& clone, const CloneMap& remap) const {
    Renderer::copyTo(clone, remap);
    auto& c = static_cast<TrailRenderer&>(clone);
    c.m_time = m_time;
    c.m_minVertexDistance = m_minVertexDistance;
    c.m_startWidth = m_startWidth;
    c.m_endWidth = m_endWidth;
    c.m_widthMultiplier = m_widthMultiplier;
    c.m_startColor = m_startColor;
    c.m_endColor = m_endColor;
    c.m_emitting = m_emitting;
    c.m_autodestruct = m_autodestruct;
}

} // namespace engine

/*
 * Cycles a trail renderer through a list of materials, one step each time the accumulated frame
 * time reaches the shift duration, wrapping at the end of the list.
 */
#include "components/material_frames_for_trail_renderer.h"

#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/renderer.h"

ENGINE_DEFINE_TYPE(MaterialFramesForTrailRenderer,
                   {.fullName = "MaterialFramesForTrailRenderer", .base = &engine::Behaviour::staticType})

void MaterialFramesForTrailRenderer::update() {
    // An empty list drops the partial time but keeps the index, and returns before the modulo
    // below could divide by zero.
    if (m_materials.empty()) {
        m_currentProgress = 0.0f;
        return;
    }
    bool stepped = false;
    m_currentProgress += m_useRealtime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    if (m_currentProgress >= m_shiftDuration) {
        // Saturating: an index at the integer's end stays there instead of overflowing.
        if (m_currentIndex < INT32_MAX)
            ++m_currentIndex;
        // Time beyond the duration is discarded, so a long frame advances one material at most.
        m_currentProgress = 0.0f;
        stepped = true;
    }
    if (m_currentIndex < 0) {
        m_currentIndex = 0;
        // Needed because 0 % count equals the reset index, so the comparison below would miss the
        // change.
        stepped = true;
    }
    const auto count = static_cast<int32_t>(m_materials.size());
    const int32_t index = m_currentIndex % count;
    // Also catches an index past the list: 5 with 3 materials becomes 2 and is applied without
    // waiting for a step.
    if (index != m_currentIndex || stepped) {
        m_currentIndex = index;
        if (auto* trail = node().getComponent<engine::TrailRenderer>())
            trail->setSharedMaterial(m_materials[static_cast<size_t>(index)]);
    }
}

void MaterialFramesForTrailRenderer::copyTo(engine::Component& clone, const engine::Component::CloneMap& remap) const {
    Behaviour::copyTo(clone, remap);
    auto& c = static_cast<MaterialFramesForTrailRenderer&>(clone);
    // The clone resumes at the same material and partial time.
    c.m_currentIndex = m_currentIndex;
    c.m_currentProgress = m_currentProgress;
    c.m_shiftDuration = m_shiftDuration;
    c.m_useRealtime = m_useRealtime;
    c.m_materials = m_materials;
}

#pragma once

// MaterialFramesForTrailRenderer: cycles the trail renderer of its node through a list of materials,
// one step each time the frame times (scaled, or unscaled with m_useRealtime) add up to
// m_shiftDuration (a surplus is dropped; at most one step per frame). It starts at index -1, so the
// first frame sets the first material. An empty list resets the progress and does nothing else; a
// node without a trail renderer keeps counting and sets nothing.

#include "platform/engine/component.h"
#include "platform/engine/material.h"

#include <cstdint>
#include <memory>
#include <vector>

class MaterialFramesForTrailRenderer : public engine::Behaviour {
    ENGINE_OBJECT(MaterialFramesForTrailRenderer)
public:
    void update() override;
    void copyTo(engine::Component& clone, const engine::Component::CloneMap& remap) const override;

    int32_t m_currentIndex = -1;
    float m_currentProgress = 0.0f;
    float m_shiftDuration = 0.25f;
    bool m_useRealtime = false;
    std::vector<std::shared_ptr<engine::Material>> m_materials;
};

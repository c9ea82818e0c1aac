#pragma once

// ShadowEffectForStroke: an outline around a UI graphic, drawn as shadow copies of the graphic's
// mesh laid in rings around it, under the graphic itself. It uses the shadow effect's colour,
// distance and alpha choice; its mesh step runs whatever its enabled state (the UI layer decides
// whether it is called).
//
// Rings: level / 8 + 1; ring i (from 0) has radius strokeSize (i + 1) / rings and c + 1 angles over
// a quarter turn, c = level (i + 1) / rings, each placed four times (turned by 0, -90, 180 and 90
// degrees): 4 x (the sum of c + 1) copies, and the graphic on top. The level used is at most
// kMaxShadowLevel, arithmetic in 64 bits; a non-finite stroke size counts as 0.

#include "platform/engine/reflection.h"
#include "platform/engine/shadow.h"

#include <cstdint>

class ShadowEffectForStroke : public engine::Shadow {
    ENGINE_OBJECT(ShadowEffectForStroke)
public:
    static constexpr uint32_t kMaxShadowLevel = 64;
    static void registerMembers(engine::MemberTable<ShadowEffectForStroke>& table);

    // Settings; a change marks the graphic's vertices dirty.
    float strokeSize() const { return m_strokeSize; }
    void setStrokeSize(float value);
    uint32_t shadowLevel() const { return m_shadowLevel; }
    void setShadowLevel(uint32_t value);

    void modifyMesh(engine::VertexHelper& vh) override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    float m_strokeSize = 3.0f;
    uint32_t m_shadowLevel = 2;
};

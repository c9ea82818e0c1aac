/*
 * Thickens a graphic's outline by stacking recoloured copies of its mesh, shifted onto concentric
 * rings around the effect distance. The mesh step works out the ring and copy counts from the
 * shadow level, fills one vertex stream and puts it back as the new mesh. Setters only mark the
 * graphic dirty when a value changes, which leads to a new mesh step.
 */
#include "components/core/shadow_effect_for_stroke.h"

#include "platform/engine/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

ENGINE_DEFINE_TYPE(ShadowEffectForStroke, {.fullName = "ShadowEffectForStroke",
                                           .base = &engine::Shadow::staticType})

void ShadowEffectForStroke::registerMembers(engine::MemberTable<ShadowEffectForStroke>& table) {
    table.field("m_strokeSize", &ShadowEffectForStroke::m_strokeSize, engine::Access::Private)
        .field("m_shadowLevel", &ShadowEffectForStroke::m_shadowLevel, engine::Access::Private)
        .property("strokeSize", &ShadowEffectForStroke::strokeSize, &ShadowEffectForStroke::setStrokeSize)
        .property("shadowLevel", &ShadowEffectForStroke::shadowLevel, &ShadowEffectForStroke::setShadowLevel);
}
ENGINE_DEFINE_MEMBERS(ShadowEffectForStroke)

void ShadowEffectForStroke::setStrokeSize(float value) {
    if (value == m_strokeSize)
        return;
    m_strokeSize = value;
    markGraphicDirty();
}

void ShadowEffectForStroke::setShadowLevel(uint32_t value) {
    if (value == m_shadowLevel)
        return;
    m_shadowLevel = value;
    markGraphicDirty();
}

void ShadowEffectForStroke::modifyMesh(engine::VertexHelper& vh) {
    const uint64_t level = std::min(m_shadowLevel, kMaxShadowLevel);
    const float stroke = std::isfinite(m_strokeSize) ? m_strokeSize : 0.0f;
    const uint64_t rings = level / 8 + 1;
    uint64_t copies = 0;
    // Must match the loops below, as it sizes the stream. Level 8 gives 2 rings with 5 and 9
    // angles, so 20 + 36 = 56 copies; level 0 still gives one ring of 4.
    for (uint64_t i = 0; i < rings; ++i)
        copies += 4 * (level * (i + 1) / rings + 1);

    std::vector<engine::UIVertex> stream;
    vh.getUIVertexStream(stream);
    const size_t n = stream.size();
    stream.reserve(n * (copies + 1));
    const engine::Color32 color = effectColor().toColor32();
    const engine::Vector2 e = effectDistance();
    for (uint64_t i = 0; i < rings; ++i) {
        const uint64_t c = level * (i + 1) / rings;
        const float radius = stroke * float(i + 1) / float(rings);
        for (uint64_t f = 0; f <= c; ++f) {
            // Angles cover a quarter turn without its end, because 90 degrees would repeat the
            // first angle of the next quarter. The four offsets are the same point turned in steps
            // of 90 degrees.
            const double angle = double(f) * (std::numbers::pi / 2) / double(c + 1);
            const float x = radius * float(std::cos(angle));
            const float y = radius * float(std::sin(angle));
            const engine::Vector2 offsets[4] = {{e.x + x, e.y + y}, {e.x + y, e.y - x}, {e.x - x, e.y - y},
                                                {e.x - y, e.y + x}};
            // Each call gets the last n vertices as its range, so earlier copies are not copied
            // again.
            for (const engine::Vector2& o : offsets)
                applyShadow(stream, color, stream.size() - n, stream.size(), o.x, o.y);
        }
    }
    vh.clear();
    vh.addUIVertexTriangleStream(stream);
}

void ShadowEffectForStroke::copyTo(engine::Component& clone, const CloneMap& remap) const {
    Shadow::copyTo(clone, remap);
    auto& c = static_cast<ShadowEffectForStroke&>(clone);
    c.m_strokeSize = m_strokeSize;
    c.m_shadowLevel = m_shadowLevel;
}

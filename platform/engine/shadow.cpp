/*
 * Builds a shadow by doubling the graphic's triangle stream: modifyMesh reads the mesh out,
 * applyShadow extends it, and the result replaces the mesh. The setters store a changed value and
 * mark the graphic dirty so that its mesh is built again.
 */
#include "platform/engine/shadow.h"

#include "platform/engine/node.h"

#include <stdexcept>
#include <string>

namespace engine {

ENGINE_DEFINE_TYPE(Shadow, {.fullName = "engine.UI.Shadow", .base = &Behaviour::staticType,
                            .interfaces = {&IMeshModifier::staticType}})

void Shadow::registerMembers(MemberTable<Shadow>& table) {
    table.property("effectColor", &Shadow::effectColor, &Shadow::setEffectColor)
        .property("effectDistance", &Shadow::effectDistance, &Shadow::setEffectDistance)
        .property("useGraphicAlpha", &Shadow::useGraphicAlpha, &Shadow::setUseGraphicAlpha);
}
ENGINE_DEFINE_MEMBERS(Shadow)

void Shadow::setEffectColor(Color color) {
    if (color == m_effectColor)
        return;
    m_effectColor = color;
    markGraphicDirty();
}

void Shadow::setEffectDistance(Vector2 distance) {
    if (distance.x == m_effectDistance.x && distance.y == m_effectDistance.y)
        return;
    m_effectDistance = distance;
    markGraphicDirty();
}

void Shadow::setUseGraphicAlpha(bool value) {
    if (value == m_useGraphicAlpha)
        return;
    m_useGraphicAlpha = value;
    markGraphicDirty();
}

void Shadow::markGraphicDirty() const {
    if (Graphic* g = graphic())
        g->setVerticesDirty();
}

void Shadow::applyShadow(std::vector<UIVertex>& verts, Color32 color, size_t start, size_t end, float x,
                         float y) const {
    if (start > end || end > verts.size())
        throw std::out_of_range("Shadow: the range " + std::to_string(start) + ".." + std::to_string(end) +
                                " is outside the " + std::to_string(verts.size()) + " vertices");
    // Room for all the copies up front, so the vector does not reallocate in the loop.
    verts.reserve(verts.size() + (end - start));
    for (size_t i = start; i < end; ++i) {
        // The copy must be taken before the original is altered. With range 0..6 of 6 vertices, 6
        // to 11 become the untouched graphic and 0 to 5 the shadow, which comes first in the
        // stream and so lies underneath.
        verts.push_back(verts[i]);
        UIVertex& v = verts[i];
        v.position.x += x;
        v.position.y += y;
        Color32 c = color;
        // Reads the vertex's alpha before its colour is overwritten below. Example: 128 * 128 /
        // 255 gives 64.
        if (m_useGraphicAlpha)
            c.a = static_cast<uint8_t>((unsigned(c.a) * unsigned(v.color.a)) / 255u);
        v.color = c;
    }
}

void Shadow::modifyMesh(VertexHelper& vh) {
    if (!isActiveAndEnabled())
        return;
    std::vector<UIVertex> stream;
    vh.getUIVertexStream(stream);
    applyShadow(stream, m_effectColor.toColor32(), 0, stream.size(), m_effectDistance.x, m_effectDistance.y);
    // The stream already holds the original vertices, so the old mesh must go before it is written
    // back.
    vh.clear();
    vh.addUIVertexTriangleStream(stream);
}

// No remap is needed: the graphic is looked up on the clone's own node.
void Shadow::copyTo(Component& clone, const CloneMap&) const {
    auto& c = static_cast<Shadow&>(clone);
    c.m_effectColor = m_effectColor;
    c.m_effectDistance = m_effectDistance;
    c.m_useGraphicAlpha = m_useGraphicAlpha;
}

} // namespace engine

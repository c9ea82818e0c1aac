/*
 * Cuts a graphic's triangle list down to one contiguous run. The setters and life-cycle hooks only
 * mark the graphic's vertices dirty; the cutting is done in modifyMesh, which turns the settings
 * into a vertex limit, flattens the mesh to a triangle stream and writes the kept run back.
 * Settings are stored as given and bounded only there, so a getter can return an out-of-range
 * value.
 */
#include "components/core/mesh_eraser_for_graphic.h"

#include "platform/engine/node.h"

#include <algorithm>
#include <cmath>
#include <vector>

ENGINE_DEFINE_TYPE(MeshEraserForGraphic, {.fullName = "MeshEraserForGraphic",
                                          .base = &engine::Behaviour::staticType,
                                          .interfaces = {&engine::IMeshModifier::staticType}})

void MeshEraserForGraphic::registerMembers(engine::MemberTable<MeshEraserForGraphic>& table) {
    // A write through a property runs the setter and so marks the vertices dirty; a field entry
    // names the bare member and bypasses the setter.
    table.field("m_displayMaxBlocks", &MeshEraserForGraphic::m_displayMaxBlocks, engine::Access::Private)
        .field("m_displayBlockStep", &MeshEraserForGraphic::m_displayBlockStep, engine::Access::Private)
        .field("m_skippedHeadCount", &MeshEraserForGraphic::m_skippedHeadCount, engine::Access::Private)
        .property("displayMaxBlocks", &MeshEraserForGraphic::displayMaxBlocks,
                  &MeshEraserForGraphic::setDisplayMaxBlocks)
        .property("displayBlockStep", &MeshEraserForGraphic::displayBlockStep,
                  &MeshEraserForGraphic::setDisplayBlockStep)
        .property("skippedHeadCount", &MeshEraserForGraphic::skippedHeadCount,
                  &MeshEraserForGraphic::setSkippedHeadCount)
        .method("setDirty", &MeshEraserForGraphic::setDirty);
}
ENGINE_DEFINE_MEMBERS(MeshEraserForGraphic)

void MeshEraserForGraphic::setDisplayMaxBlocks(float value) {
    // NaN never equals itself: writing NaN over NaN stores it again and marks dirty, which is harmless.
    if (value == m_displayMaxBlocks)
        return;
    m_displayMaxBlocks = value;
    setDirty();
}

void MeshEraserForGraphic::setDisplayBlockStep(int32_t value) {
    if (value == m_displayBlockStep)
        return;
    m_displayBlockStep = value;
    setDirty();
}

void MeshEraserForGraphic::setSkippedHeadCount(int32_t value) {
    if (value == m_skippedHeadCount)
        return;
    m_skippedHeadCount = value;
    setDirty();
}

void MeshEraserForGraphic::setDirty() {
    if (engine::Graphic* g = getComponent<engine::Graphic>())
        g->setVerticesDirty();
}

void MeshEraserForGraphic::modifyMesh(engine::VertexHelper& vh) {
    // Whole blocks, saturated into [0, 2^31): NaN and below 1 show nothing.
    const double whole = std::trunc(static_cast<double>(m_displayMaxBlocks));
    // Negated so that NaN, which fails any ordered comparison, leaves here and never reaches the
    // integer cast.
    if (!(whole >= 1.0)) {
        vh.clear();
        return;
    }
    // The range is checked before the cast because converting a double too large for the integer
    // type is undefined; infinity becomes 2^31.
    const int64_t blocks = whole >= 2147483648.0 ? INT64_C(2147483648) : static_cast<int64_t>(whole);
    // blocks * step stays below 2^62; the vertex limit saturates rather than wrap.
    const int64_t triangleLimit = blocks * std::max<int64_t>(m_displayBlockStep, 1);
    // From triangles to vertices: 2.7 blocks with a step of 4 give 2 * 4 = 8 triangles, so 24
    // vertices. A product near 2^62 times 3 would pass the 64-bit end, hence the cap before the
    // multiplication.
    const int64_t limit = std::min<int64_t>(triangleLimit, INT64_MAX / 3) * 3;
    std::vector<engine::UIVertex> stream;
    vh.getUIVertexStream(stream);
    const int64_t triangles = static_cast<int64_t>(stream.size() / 3);
    // A skip count past the end becomes the triangle count, so the loop does not run and the mesh
    // ends up empty.
    const int64_t first = std::clamp<int64_t>(m_skippedHeadCount, 0, triangles);
    std::vector<engine::UIVertex> output;
    // With 10 triangles, 3 skipped and a limit of 12 vertices, triangles 3 to 6 are kept.
    for (int64_t t = first; t < triangles && static_cast<int64_t>(output.size()) < limit; ++t)
        output.insert(output.end(), stream.begin() + 3 * t, stream.begin() + 3 * t + 3);
    // The kept vertices are already in output. Without the clear they would be added to the full
    // mesh instead of replacing it.
    vh.clear();
    vh.addUIVertexTriangleStream(output);
}

void MeshEraserForGraphic::copyTo(engine::Component& clone, const CloneMap&) const {
    auto& c = static_cast<MeshEraserForGraphic&>(clone);
    // Written directly rather than through the setters, so copying does not mark the clone's
    // graphic dirty.
    c.m_displayMaxBlocks = m_displayMaxBlocks;
    c.m_displayBlockStep = m_displayBlockStep;
    c.m_skippedHeadCount = m_skippedHeadCount;
}

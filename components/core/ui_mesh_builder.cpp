/*
 * Gathers vertices from meshes and vertex helpers into one list, with an index list per sub-mesh,
 * and writes them out as a single mesh. AddMesh passes a mesh through the shared converter into
 * m_uiVertex, AddHelper goes through the shared vertex scratch list, and FillMesh uses the
 * converter in the other direction. Stored indices count from the start of the common vertex list,
 * so each addition must offset its own. m_triangles may hold more lists than m_subMeshCount; those
 * past the count are kept empty for reuse.
 */
#include "components/core/ui_mesh_builder.h"

#include <fmt/format.h>

#include <stdexcept>

using engine::Mesh;
using engine::UIVertex;

// UIVertrexConverter.

void UIVertrexConverter::Clear() {
    positions.clear();
    colors.clear();
    uv0S.clear();
    uv1S.clear();
    uv2S.clear();
    uv3S.clear();
    normals.clear();
    tangents.clear();
}

void UIVertrexConverter::SetFrom(const Mesh& mesh) {
    Clear();
    positions = mesh.vertices();
    colors = mesh.colors32();
    uv0S = mesh.uvs(0);
    uv1S = mesh.uvs(1);
    uv2S = mesh.uvs(2);
    uv3S = mesh.uvs(3);
    normals = mesh.normals();
    tangents = mesh.tangents();
}

void UIVertrexConverter::SetFrom(const std::vector<UIVertex>& stream, std::vector<int32_t>& indciesOutput) {
    Clear();
    // The lists are bound by position, and the uv and tangent lists share one type, so a swapped
    // pair would still compile.
    engine::VertexHelper::splitUIVertexStreams(
        stream, {positions, colors, uv0S, uv1S, uv2S, uv3S, normals, tangents}, indciesOutput);
}

void UIVertrexConverter::AddTo(std::vector<UIVertex>& target) const {
    // Attribute lists may be shorter than positions, or empty: a mesh of four vertices without
    // colours gets the default colour four times. Entries past the last position are ignored.
    const auto at = [](const auto& list, size_t i, auto fallback) { return i < list.size() ? list[i] : fallback; };
    const UIVertex plain = UIVertex::simpleVert();
    target.reserve(target.size() + positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        UIVertex v = plain;
        v.position = positions[i];
        v.color = at(colors, i, plain.color);
        v.uv0 = at(uv0S, i, plain.uv0);
        v.uv1 = at(uv1S, i, plain.uv1);
        v.uv2 = at(uv2S, i, plain.uv2);
        v.uv3 = at(uv3S, i, plain.uv3);
        v.normal = at(normals, i, plain.normal);
        v.tangent = at(tangents, i, plain.tangent);
        target.push_back(v);
    }
}

void UIVertrexConverter::SetTo(Mesh& mesh) const {
    // The lists go out at their present lengths; unlike AddTo, nothing is filled in for a missing
    // attribute.
    mesh.setVertices(positions);
    mesh.setColors32(colors);
    mesh.setUVs(0, uv0S);
    mesh.setUVs(1, uv1S);
    mesh.setUVs(2, uv2S);
    mesh.setUVs(3, uv3S);
    mesh.setNormals(normals);
    mesh.setTangents(tangents);
}

// UIMeshBuilder.

UIVertrexConverter UIMeshBuilder::s_converterCache;
std::vector<UIVertex> UIMeshBuilder::s_vertexCache;
std::vector<int32_t> UIMeshBuilder::s_indexCache;

// Delegating to the default constructor first creates triangle list 0, which AddMesh then fills.
UIMeshBuilder::UIMeshBuilder(const Mesh& mesh) : UIMeshBuilder() { AddMesh(mesh, 0, 0, true); }

void UIMeshBuilder::setSubMeshCount(int32_t count) {
    if (count < 0)
        throw std::invalid_argument(fmt::format("UIMeshBuilder: a sub-mesh count of {0} is negative", count));
    // Going from 3 to 1 empties lists 1 and 2 but leaves them allocated, so a later return to 3
    // finds them empty. Lists past the old count are already empty, hence the second bound.
    for (size_t i = static_cast<size_t>(count); i < m_triangles.size() && i < static_cast<size_t>(m_subMeshCount); ++i)
        m_triangles[i].clear();
    if (m_triangles.size() < static_cast<size_t>(count))
        m_triangles.resize(static_cast<size_t>(count));
    m_subMeshCount = count;
}

void UIMeshBuilder::Clear() {
    m_uiVertex.clear();
    // List 0 needs its own clearing, because setSubMeshCount(1) empties only from index 1 on.
    // After dispose there is no list 0, and that call creates it.
    if (!m_triangles.empty())
        m_triangles[0].clear();
    setSubMeshCount(1);
}

void UIMeshBuilder::SetMesh(const Mesh& m, int32_t fromSubIndex) {
    // Checked here as well as in AddMesh, because a throw from there would come after Clear had
    // emptied the builder.
    if (fromSubIndex < 0 || fromSubIndex >= m.subMeshCount())
        throw std::out_of_range(fmt::format("UIMeshBuilder: the mesh has no sub-mesh {0}", fromSubIndex));
    Clear();
    AddMesh(m, fromSubIndex, 0, true);
}

bool UIMeshBuilder::prepareSubIndex(int32_t toSubIndex, bool autoIncreaseSubIndex) {
    if (toSubIndex < 0)
        throw std::out_of_range(fmt::format("UIMeshBuilder: sub-mesh index {0} is negative", toSubIndex));
    if (toSubIndex < m_subMeshCount)
        return true;
    if (!autoIncreaseSubIndex)
        return false;
    setSubMeshCount(toSubIndex + 1);
    return true;
}

void UIMeshBuilder::AddMesh(const Mesh& m, int32_t fromSubIndex, int32_t toSubIndex, bool autoIncreaseSubIndex) {
    if (fromSubIndex < 0 || fromSubIndex >= m.subMeshCount())
        throw std::out_of_range(fmt::format("UIMeshBuilder: the mesh has no sub-mesh {0} (it has {1})", fromSubIndex,
                                            m.subMeshCount()));
    // Both checks come before the first append, so a refused call leaves no stray vertices.
    if (!prepareSubIndex(toSubIndex, autoIncreaseSubIndex))
        return;
    // Must be read before the append. With 4 vertices present, index 2 of the mesh is stored as 6.
    // The whole vertex set of m is appended on each call, so adding two sub-meshes of one mesh
    // stores its vertices twice.
    const auto base = static_cast<int32_t>(m_uiVertex.size());
    s_converterCache.SetFrom(m);
    s_converterCache.AddTo(m_uiVertex);
    // The reference is taken after prepareSubIndex, since growing m_triangles can move the lists.
    std::vector<int32_t>& list = m_triangles[static_cast<size_t>(toSubIndex)];
    for (int32_t i : m.getTriangles(fromSubIndex))
        list.push_back(base + i);
}

void UIMeshBuilder::AddHelper(const engine::VertexHelper& vh, int32_t toSubIndex, bool autoIncreaseSubIndex) {
    if (!prepareSubIndex(toSubIndex, autoIncreaseSubIndex))
        return;
    vh.getUIVertexStream(s_vertexCache);
    const auto base = static_cast<int32_t>(m_uiVertex.size());
    m_uiVertex.insert(m_uiVertex.end(), s_vertexCache.begin(), s_vertexCache.end());
    std::vector<int32_t>& list = m_triangles[static_cast<size_t>(toSubIndex)];
    const auto end = static_cast<int32_t>(m_uiVertex.size());
    // The stream is already in triangle order, so its indices simply run on: two triangles added
    // after 4 vertices give 4 to 9.
    for (int32_t i = base; i < end; ++i)
        list.push_back(i);
}

void UIMeshBuilder::FillMesh(Mesh& m) const {
    m.clear();
    // The split also fills s_indexCache, which is not used further: the triangles come from
    // m_triangles. Although const, this method overwrites the shared converter.
    s_converterCache.SetFrom(m_uiVertex, s_indexCache);
    s_converterCache.SetTo(m);
    // Set before the loop so that each sub-mesh index exists when its triangles are written.
    m.setSubMeshCount(std::max(m_subMeshCount, 1));
    for (int32_t s = 0; s < m_subMeshCount; ++s)
        m.setTriangles(m_triangles[static_cast<size_t>(s)], s);
}

void UIMeshBuilder::dispose() {
    m_uiVertex.clear();
    m_triangles.clear();
    // Unlike Clear, this leaves no sub-mesh, so a later add needs autoIncreaseSubIndex or a new
    // count first.
    m_subMeshCount = 0;
}

const std::vector<int32_t>& UIMeshBuilder::triangles(int32_t index) const {
    // The bound is the number of lists kept, not the sub-mesh count: after lowering the count from
    // 3 to 1, index 2 returns an empty list and does not throw.
    if (index < 0 || static_cast<size_t>(index) >= m_triangles.size())
        throw std::out_of_range(fmt::format("UIMeshBuilder: no triangle list {0}", index));
    return m_triangles[static_cast<size_t>(index)];
}

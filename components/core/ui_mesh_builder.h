#pragma once

// UIVertrexConverter: the vertex attributes of a mesh as parallel lists (index k of every list is
// vertex k), converted from a mesh or a UI vertex stream and back.
// UIMeshBuilder: gathers UI vertices and one triangle list per sub-mesh from meshes and vertex
// helpers, and writes them into one mesh with several sub-meshes.
//
// The builders share one converter and two scratch lists (statics of the class): main thread only,
// and no two builders may run an operation at the same time. Bad indices are refused with
// std::out_of_range (a negative count with std::invalid_argument) before anything changes.

#include "platform/engine/mesh.h"
#include "platform/engine/vertex_helper.h"

#include <cstdint>
#include <vector>

class UIVertrexConverter {
public:
    UIVertrexConverter() = default;
    explicit UIVertrexConverter(const engine::Mesh& mesh) { SetFrom(mesh); }

    void Clear();
    void dispose() { Clear(); }
    // Clear, then the mesh's vertices, colours, uv channels 0 to 3, normals and tangents.
    void SetFrom(const engine::Mesh& mesh);
    // Clear, then the split of a UI vertex stream; indciesOutput receives 0 .. n - 1.
    void SetFrom(const std::vector<engine::UIVertex>& stream, std::vector<int32_t>& indciesOutput);
    // Appends one UI vertex per position to target; an attribute the lists lack is the default UI
    // vertex's.
    void AddTo(std::vector<engine::UIVertex>& target) const;
    // Writes the lists into the mesh as its vertices and attributes.
    void SetTo(engine::Mesh& mesh) const;

    std::vector<engine::Vector3> positions;
    std::vector<engine::Color32> colors;
    std::vector<engine::Vector4> uv0S;
    std::vector<engine::Vector4> uv1S;
    std::vector<engine::Vector4> uv2S;
    std::vector<engine::Vector4> uv3S;
    std::vector<engine::Vector3> normals;
    std::vector<engine::Vector4> tangents;
};

class UIMeshBuilder {
public:
    UIMeshBuilder() { setSubMeshCount(1); }
    // Starts with the mesh's vertices and its sub-mesh 0.
    explicit UIMeshBuilder(const engine::Mesh& mesh);

    // Sub-meshes. Lowering the count empties the surplus triangle lists (they are kept); raising it
    // adds empty ones. A negative count throws std::invalid_argument.
    int32_t subMeshCount() const { return m_subMeshCount; }
    void setSubMeshCount(int32_t count);

    // Empties the vertices and every triangle list; the count becomes 1.
    void Clear();
    // Clear, then AddMesh(m, fromSubIndex, 0, true).
    void SetMesh(const engine::Mesh& m, int32_t fromSubIndex);
    // Adding, to sub-mesh toSubIndex. An index at or past the count adds nothing at all unless
    // autoIncreaseSubIndex, which raises the count to toSubIndex + 1 first. A negative toSubIndex,
    // or a fromSubIndex outside m's sub-meshes, throws std::out_of_range and adds nothing.
    // AddMesh: every vertex of m, and the triangles of its sub-mesh fromSubIndex offset by the
    // vertices already present.
    void AddMesh(const engine::Mesh& m, int32_t fromSubIndex, int32_t toSubIndex, bool autoIncreaseSubIndex);
    // AddHelper: the helper's triangle stream, three unshared vertices per triangle.
    void AddHelper(const engine::VertexHelper& vh, int32_t toSubIndex, bool autoIncreaseSubIndex);
    // Clears m and writes the vertices and the sub-meshes into it; a count of 0 leaves m one empty
    // sub-mesh.
    void FillMesh(engine::Mesh& m) const;
    // Empties everything and drops the triangle lists.
    void dispose();

    const std::vector<engine::UIVertex>& vertices() const { return m_uiVertex; }
    // The triangle list of sub-mesh index (std::out_of_range past the lists).
    const std::vector<int32_t>& triangles(int32_t index) const;

private:
    // The sub-mesh growth rule: false when the call must add nothing.
    bool prepareSubIndex(int32_t toSubIndex, bool autoIncreaseSubIndex);

    std::vector<engine::UIVertex> m_uiVertex;
    std::vector<std::vector<int32_t>> m_triangles;
    int32_t m_subMeshCount = 0;

    static UIVertrexConverter s_converterCache;
    static std::vector<engine::UIVertex> s_vertexCache;
    static std::vector<int32_t> s_indexCache;
};

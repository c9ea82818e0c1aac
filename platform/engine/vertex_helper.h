#pragma once

// engine::UIVertex: one vertex of a UI mesh. engine::VertexHelper: the builder a UI graphic fills
// with vertices and triangles (three indices each) before the mesh is made.
//
// A triangle may name vertices added later; fillMesh checks every index against the vertices and
// throws std::invalid_argument (the mesh is left untouched then).

#include "platform/engine/math.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Mesh;

struct UIVertex {
    Vector3 position;
    Vector3 normal{0, 0, -1};
    Vector4 tangent{1, 0, 0, -1};
    Color32 color{255, 255, 255, 255};
    Vector4 uv0;
    Vector4 uv1;
    Vector4 uv2;
    Vector4 uv3;

    static constexpr UIVertex simpleVert() { return {}; }
};

class VertexHelper {
public:
    VertexHelper() = default;
    // Starts with the vertices and triangles of a mesh.
    explicit VertexHelper(const Mesh& mesh);

    void clear();
    // Room for this many vertices and indices in all, so a fill of known size grows no list.
    void reserve(int vertices, int indices);
    int currentVertCount() const { return static_cast<int>(m_vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(m_indices.size()); }

    // Vertices. Throws std::out_of_range for an index outside the vertices.
    void populateUIVertex(UIVertex& out, int index) const;
    UIVertex vertex(int index) const;
    void setUIVertex(const UIVertex& vertex, int index);
    void addVert(const UIVertex& vertex) { m_vertices.push_back(vertex); }
    void addVert(Vector3 position, Color32 color, Vector4 uv0);
    void addVert(Vector3 position, Color32 color, Vector4 uv0, Vector4 uv1, Vector3 normal, Vector4 tangent);
    const std::vector<UIVertex>& vertices() const { return m_vertices; }

    // Triangles.
    void addTriangle(int32_t idx0, int32_t idx1, int32_t idx2);
    // Four vertices as the triangles (0, 1, 2) and (2, 3, 0).
    void addUIVertexQuad(std::span<const UIVertex, 4> quad);
    // Vertices and the indices into them (offset by the vertices already present).
    void addUIVertexStream(std::span<const UIVertex> vertices, std::span<const int32_t> indices);
    // Every three entries one triangle; no vertex is shared.
    void addUIVertexTriangleStream(std::span<const UIVertex> stream);
    const std::vector<int32_t>& indices() const { return m_indices; }

    // Out: one vertex per index (the triangle stream); out is replaced.
    void getUIVertexStream(std::vector<UIVertex>& out) const;
    // Replaces the mesh's vertices (with every attribute and uv channels 0 to 3) and its triangles
    // (one sub-mesh), and recalculates its bounds.
    void fillMesh(Mesh& mesh) const;
    void dispose() { clear(); }

    // The split of a vertex stream into attribute lists, one entry per stream vertex in order, and
    // the index list 0 .. n - 1 (every list is replaced).
    struct Streams {
        std::vector<Vector3>& positions;
        std::vector<Color32>& colors;
        std::vector<Vector4>& uv0S;
        std::vector<Vector4>& uv1S;
        std::vector<Vector4>& uv2S;
        std::vector<Vector4>& uv3S;
        std::vector<Vector3>& normals;
        std::vector<Vector4>& tangents;
    };
    static void splitUIVertexStreams(std::span<const UIVertex> stream, const Streams& out,
                                     std::vector<int32_t>& indices);

private:
    std::vector<UIVertex> m_vertices;
    std::vector<int32_t> m_indices;
};

} // namespace engine

/*
 * Collects UI vertices and triangle indices in two growing lists and converts them to and from a
 * Mesh. Geometry comes in from an existing mesh or through the add methods, which append and shift
 * incoming indices past the vertices already held. It leaves as a mesh through fillMesh, or as a
 * flat list with three vertices per triangle through getUIVertexStream. Indices given to
 * addTriangle are stored unchecked, so a bad one surfaces when the geometry is read out.
 */
#include "platform/engine/vertex_helper.h"

#include "platform/engine/mesh.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace engine {

namespace {
// Accepts 0 to count - 1. The negative test comes first so that the cast to an unsigned size sees
// a non-negative index.
void checkVertex(int index, size_t count) {
    if (index < 0 || static_cast<size_t>(index) >= count)
        throw std::out_of_range("vertex " + std::to_string(index) + " is outside the helper's " +
                                std::to_string(count) + " vertices");
}
} // namespace

VertexHelper::VertexHelper(const Mesh& mesh) {
    const auto& positions = mesh.vertices();
    m_vertices.resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        UIVertex& v = m_vertices[i];
        v.position = positions[i];
        // A mesh may carry fewer colours, normals, tangents or UVs than positions. Each list is
        // checked by its own length, and vertices past its end keep the UIVertex defaults.
        if (i < mesh.colors32().size())
            v.color = mesh.colors32()[i];
        if (i < mesh.normals().size())
            v.normal = mesh.normals()[i];
        if (i < mesh.tangents().size())
            v.tangent = mesh.tangents()[i];
        // Pointers to the four UV fields let the loop pair channel c with its member: channel 2
        // fills uv2.
        Vector4* uvs[] = {&v.uv0, &v.uv1, &v.uv2, &v.uv3};
        for (int c = 0; c < 4; ++c)
            if (i < mesh.uvs(c).size())
                *uvs[c] = mesh.uvs(c)[i];
    }
    m_indices = mesh.getTriangles(0);
}

// Both lists go together, since indices left behind would refer to vertices that are gone.
void VertexHelper::clear() {
    m_vertices.clear();
    m_indices.clear();
}

void VertexHelper::populateUIVertex(UIVertex& out, int index) const {
    checkVertex(index, m_vertices.size());
    out = m_vertices[static_cast<size_t>(index)];
}

UIVertex VertexHelper::vertex(int index) const {
    UIVertex v;
    populateUIVertex(v, index);
    return v;
}

void VertexHelper::setUIVertex(const UIVertex& vertex, int index) {
    checkVertex(index, m_vertices.size());
    m_vertices[static_cast<size_t>(index)] = vertex;
}

void VertexHelper::reserve(int vertices, int indices) {
    // A negative count is raised to 0, because casting it to size_t would ask for an enormous
    // allocation.
    m_vertices.reserve(static_cast<size_t>(std::max(vertices, 0)));
    m_indices.reserve(static_cast<size_t>(std::max(indices, 0)));
}

// Fields not passed keep the UIVertex defaults. The new vertex's index is the vertex count before
// the call, which callers need for addTriangle.
void VertexHelper::addVert(Vector3 position, Color32 color, Vector4 uv0) {
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = uv0;
    m_vertices.push_back(v);
}

void VertexHelper::addVert(Vector3 position, Color32 color, Vector4 uv0, Vector4 uv1, Vector3 normal,
                           Vector4 tangent) {
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = uv0;
    v.uv1 = uv1;
    v.normal = normal;
    v.tangent = tangent;
    m_vertices.push_back(v);
}

void VertexHelper::addTriangle(int32_t idx0, int32_t idx1, int32_t idx2) {
    m_indices.push_back(idx0);
    m_indices.push_back(idx1);
    m_indices.push_back(idx2);
}

void VertexHelper::addUIVertexQuad(std::span<const UIVertex, 4> quad) {
    // Taken before the insert, so it is the index of the quad's first corner.
    auto start = static_cast<int32_t>(m_vertices.size());
    m_vertices.insert(m_vertices.end(), quad.begin(), quad.end());
    // The corners must run in order around the outline, as both triangles share the diagonal from
    // first to third. With 8 vertices already held, the triangles are 8, 9, 10 and 10, 11, 8.
    addTriangle(start, start + 1, start + 2);
    addTriangle(start + 2, start + 3, start);
}

// The indices count from the start of the given vertices: with 4 vertices already held, index 2 is
// stored as 6.
void VertexHelper::addUIVertexStream(std::span<const UIVertex> vertices, std::span<const int32_t> indices) {
    auto start = static_cast<int32_t>(m_vertices.size());
    m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
    // An index that would leave the int32 range is stored as -1, which fillMesh refuses.
    for (int32_t i : indices)
        m_indices.push_back(i >= 0 && i <= INT32_MAX - start ? start + i : -1);
}

void VertexHelper::addUIVertexTriangleStream(std::span<const UIVertex> stream) {
    auto start = static_cast<int32_t>(m_vertices.size());
    // One or two trailing vertices that do not complete a triangle are dropped: a stream of 8 adds
    // 6.
    size_t whole = stream.size() - stream.size() % 3;
    m_vertices.insert(m_vertices.end(), stream.begin(), stream.begin() + static_cast<long>(whole));
    for (size_t i = 0; i < whole; ++i)
        m_indices.push_back(start + static_cast<int32_t>(i));
}

void VertexHelper::getUIVertexStream(std::vector<UIVertex>& out) const {
    // Shared vertices are written out once per use, so a quad of 4 vertices becomes 6 entries. The
    // old content of out is discarded first, and if an index is out of range the exception leaves
    // out partly filled.
    out.clear();
    out.reserve(m_indices.size());
    for (int32_t i : m_indices) {
        checkVertex(i, m_vertices.size());
        out.push_back(m_vertices[static_cast<size_t>(i)]);
    }
}

void VertexHelper::splitUIVertexStreams(std::span<const UIVertex> stream, const Streams& out,
                                        std::vector<int32_t>& indices) {
    const size_t n = stream.size();
    // The lists are resized in separate loops because their element types differ. Resizing to n
    // also removes surplus entries from earlier use.
    for (auto* list : {&out.positions, &out.normals})
        list->resize(n);
    for (auto* list : {&out.uv0S, &out.uv1S, &out.uv2S, &out.uv3S, &out.tangents})
        list->resize(n);
    out.colors.resize(n);
    indices.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const UIVertex& v = stream[i];
        out.positions[i] = v.position;
        out.colors[i] = v.color;
        out.uv0S[i] = v.uv0;
        out.uv1S[i] = v.uv1;
        out.uv2S[i] = v.uv2;
        out.uv3S[i] = v.uv3;
        out.normals[i] = v.normal;
        out.tangents[i] = v.tangent;
        // Vertices are not merged, so the indices simply count up: a stream of 6 gives 0 to 5.
        indices[i] = static_cast<int32_t>(i);
    }
}

void VertexHelper::fillMesh(Mesh& mesh) const {
    // All indices are checked before the mesh is touched, so a bad one throws and leaves the
    // mesh's previous content in place.
    for (int32_t i : m_indices)
        if (i < 0 || static_cast<size_t>(i) >= m_vertices.size())
            throw std::invalid_argument("VertexHelper: triangle index " + std::to_string(i) + " is outside the " +
                                        std::to_string(m_vertices.size()) + " vertices");
    size_t n = m_vertices.size();
    std::vector<Vector3> positions(n), normals(n);
    std::vector<Vector4> tangents(n), uv0(n), uv1(n), uv2(n), uv3(n);
    std::vector<Color32> colors(n);
    for (size_t i = 0; i < n; ++i) {
        const UIVertex& v = m_vertices[i];
        positions[i] = v.position;
        normals[i] = v.normal;
        tangents[i] = v.tangent;
        colors[i] = v.color;
        uv0[i] = v.uv0;
        uv1[i] = v.uv1;
        uv2[i] = v.uv2;
        uv3[i] = v.uv3;
    }
    // Clearing first removes the old geometry. Each attribute list then has n entries, including
    // those whose values are just defaults.
    mesh.clear();
    mesh.setVertices(std::move(positions));
    mesh.setNormals(std::move(normals));
    mesh.setTangents(std::move(tangents));
    mesh.setColors32(std::move(colors));
    mesh.setUVs(0, std::move(uv0));
    mesh.setUVs(1, std::move(uv1));
    mesh.setUVs(2, std::move(uv2));
    mesh.setUVs(3, std::move(uv3));
    // The indices are passed without a move, as this method is const and the helper keeps its
    // geometry for another fill. They go to slot 0, the same one the constructor reads.
    mesh.setTriangles(m_indices, 0, true);
}

} // namespace engine

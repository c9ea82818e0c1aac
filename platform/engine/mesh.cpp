/*
 * Holds mesh data and guards its consistency. The attribute and triangle setters take a list,
 * check it against the current positions and only then move it in, so a rejected list leaves the
 * old one in place. Positions therefore come first, then attributes and triangles. Bounds follow
 * the positions through recalculateBounds, which setVertices always calls and setTriangles calls
 * on request.
 */
#include "platform/engine/mesh.h"

#include <stdexcept>
#include <string>

namespace engine {

ENGINE_DEFINE_TYPE(Mesh, {.fullName = "engine.Mesh", .base = &Object::staticType})

namespace {
void checkChannel(int channel) {
    if (channel < 0 || channel >= Mesh::kUvChannels)
        throw std::out_of_range("uv channel " + std::to_string(channel) + " is not 0 to 7");
}
} // namespace

std::shared_ptr<Mesh> Mesh::create() { return std::make_shared<Mesh>(); }

size_t Mesh::liveCount() { return detail::LiveCount<Mesh>::live(); }

void Mesh::destroyNow() {
    // Takes the mesh out of the live count at explicit destruction, even if shared pointers still
    // hold its memory.
    m_live.uncount();
    Object::destroyNow();
}

void Mesh::checkLength(size_t length, const char* what) const {
    // Length 0 passes for any vertex count, which lets a caller remove an attribute.
    if (length != 0 && length != m_vertices.size())
        throw std::invalid_argument(std::string("Mesh '") + name() + "': " + std::to_string(length) + " " + what +
                                    " for " + std::to_string(m_vertices.size()) + " vertices");
}

void Mesh::setVertices(std::vector<Vector3> vertices) {
    // Must be worked out before the move replaces the old list.
    bool resized = vertices.size() != m_vertices.size();
    m_vertices = std::move(vertices);
    if (resized) {
        m_normals.clear();
        m_tangents.clear();
        m_colors.clear();
        for (auto& uv : m_uvs)
            uv.clear();
        // Empties the index lists but keeps their number, since old indices could point past the
        // new positions.
        for (auto& s : m_subMeshes)
            s.clear();
    }
    // Replaces any box given through setBounds.
    recalculateBounds();
}

void Mesh::setNormals(std::vector<Vector3> normals) {
    checkLength(normals.size(), "normals");
    m_normals = std::move(normals);
}

void Mesh::setTangents(std::vector<Vector4> tangents) {
    checkLength(tangents.size(), "tangents");
    m_tangents = std::move(tangents);
}

void Mesh::setColors32(std::vector<Color32> colors) {
    checkLength(colors.size(), "colours");
    m_colors = std::move(colors);
}

void Mesh::setColors(std::span<const Color> colors) {
    std::vector<Color32> bytes;
    bytes.reserve(colors.size());
    for (Color c : colors)
        bytes.push_back(c.toColor32());
    setColors32(std::move(bytes));
}

const std::vector<Vector4>& Mesh::uvs(int channel) const {
    checkChannel(channel);
    return m_uvs[static_cast<size_t>(channel)];
}

void Mesh::setUVs(int channel, std::vector<Vector4> uvs) {
    checkChannel(channel);
    checkLength(uvs.size(), "uvs");
    m_uvs[static_cast<size_t>(channel)] = std::move(uvs);
}

// Widens to four components and hands over to the other overload, which does the checks.
void Mesh::setUVs(int channel, std::span<const Vector2> uvs) {
    std::vector<Vector4> wide;
    wide.reserve(uvs.size());
    for (Vector2 v : uvs)
        wide.emplace_back(v.x, v.y, 0.0f, 0.0f);
    setUVs(channel, std::move(wide));
}

std::vector<Vector2> Mesh::uv2D(int channel) const {
    std::vector<Vector2> out;
    for (const Vector4& v : uvs(channel))
        out.emplace_back(v.x, v.y);
    return out;
}

void Mesh::setSubMeshCount(int count) {
    if (count < 1)
        throw std::invalid_argument("Mesh '" + name() + "': a sub-mesh count of " + std::to_string(count));
    // Growing adds empty lists at the end; shrinking from 3 to 2 drops the third list with its
    // triangles.
    m_subMeshes.resize(static_cast<size_t>(count));
}

void Mesh::setTriangles(std::vector<int32_t> triangles, int subMesh, bool calculateBounds) {
    if (subMesh < 0 || subMesh >= subMeshCount())
        throw std::out_of_range("Mesh '" + name() + "': sub-mesh " + std::to_string(subMesh) + " of " +
                                std::to_string(subMeshCount()));
    if (triangles.size() % 3 != 0)
        throw std::invalid_argument("Mesh '" + name() + "': " + std::to_string(triangles.size()) +
                                    " triangle indices are not a multiple of 3");
    // With 4 vertices, indices 0 to 3 pass and 4 throws.
    for (int32_t index : triangles)
        if (index < 0 || static_cast<size_t>(index) >= m_vertices.size())
            throw std::invalid_argument("Mesh '" + name() + "': triangle index " + std::to_string(index) +
                                        " is outside the " + std::to_string(m_vertices.size()) + " vertices");
    m_subMeshes[static_cast<size_t>(subMesh)] = std::move(triangles);
    // The box covers all vertices, used by a triangle or not. Pass false to keep a box from
    // setBounds.
    if (calculateBounds)
        recalculateBounds();
}

const std::vector<int32_t>& Mesh::getTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount())
        throw std::out_of_range("Mesh '" + name() + "': sub-mesh " + std::to_string(subMesh) + " of " +
                                std::to_string(subMeshCount()));
    return m_subMeshes[static_cast<size_t>(subMesh)];
}

std::vector<int32_t> Mesh::triangles() const {
    std::vector<int32_t> all;
    // Indices need no offset when joined, as the sub-meshes share one vertex list.
    for (const auto& s : m_subMeshes)
        all.insert(all.end(), s.begin(), s.end());
    return all;
}

void Mesh::recalculateBounds() {
    if (m_vertices.empty()) {
        m_bounds = Bounds();
        return;
    }
    // Starting from a real vertex instead of zero keeps the origin from stretching the box: (1, 2,
    // 3) and (4, 0, 5) give (1, 0, 3) to (4, 2, 5).
    Vector3 mn = m_vertices.front(), mx = m_vertices.front();
    for (const Vector3& v : m_vertices) {
        mn = Vector3::min(mn, v);
        mx = Vector3::max(mx, v);
    }
    m_bounds.setMinMax(mn, mx);
}

void Mesh::clear() {
    m_vertices.clear();
    m_normals.clear();
    m_tangents.clear();
    m_colors.clear();
    for (auto& uv : m_uvs)
        uv.clear();
    // Keeps the rule of at least one sub-mesh, so setTriangles still accepts its default index.
    // The dynamic flag is left as it was.
    m_subMeshes.assign(1, {});
    m_bounds = Bounds();
}

} // namespace engine

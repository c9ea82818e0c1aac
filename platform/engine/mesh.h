#pragma once

// engine::Mesh: vertex attributes (positions, normals, tangents, colours, eight uv channels of up
// to four components) and sub-meshes of 32-bit triangle indices, with bounds.
//
// Every attribute list other than the positions is either empty or as long as the positions;
// setting one of another length throws std::invalid_argument, as does a triangle list whose length
// is not a multiple of 3 or that names a vertex past the positions. Setting positions of another
// length than before clears every other attribute and every sub-mesh's triangles.
//
// Live meshes are counted (Mesh::liveCount: made and neither destroyed nor freed) so that tests
// catch meshes that are made every frame and never released.

#include "platform/engine/detail/live_count.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class Mesh final : public Object {
    ENGINE_OBJECT(Mesh)
public:
    static constexpr int kUvChannels = 8;

    Mesh() = default;
    static std::shared_ptr<Mesh> create();
    static size_t liveCount();

    // Vertices.
    int vertexCount() const { return static_cast<int>(m_vertices.size()); }
    const std::vector<Vector3>& vertices() const { return m_vertices; }
    void setVertices(std::vector<Vector3> vertices);
    const std::vector<Vector3>& normals() const { return m_normals; }
    void setNormals(std::vector<Vector3> normals);
    const std::vector<Vector4>& tangents() const { return m_tangents; }
    void setTangents(std::vector<Vector4> tangents);
    const std::vector<Color32>& colors32() const { return m_colors; }
    void setColors32(std::vector<Color32> colors);
    void setColors(std::span<const Color> colors);
    // uv channel 0..7 (else std::out_of_range); two-component forms store z = w = 0.
    const std::vector<Vector4>& uvs(int channel) const;
    void setUVs(int channel, std::vector<Vector4> uvs);
    void setUVs(int channel, std::span<const Vector2> uvs);
    std::vector<Vector2> uv2D(int channel) const;

    // Sub-meshes. At least one sub-mesh exists; a new count keeps the first triangle lists.
    int subMeshCount() const { return static_cast<int>(m_subMeshes.size()); }
    void setSubMeshCount(int count); // below 1 throws std::invalid_argument
    // Sets the triangles of one sub-mesh (std::out_of_range for a sub-mesh past the count).
    void setTriangles(std::vector<int32_t> triangles, int subMesh = 0, bool calculateBounds = true);
    const std::vector<int32_t>& getTriangles(int subMesh) const;
    // Every sub-mesh's triangles, in sub-mesh order.
    std::vector<int32_t> triangles() const;

    // Bounds of the positions (the zero box without positions).
    const Bounds& bounds() const { return m_bounds; }
    void setBounds(const Bounds& bounds) { m_bounds = bounds; }
    void recalculateBounds();

    // Empties vertices, attributes and triangles; one empty sub-mesh stays.
    void clear();
    void markDynamic() { m_dynamic = true; }
    bool isDynamic() const { return m_dynamic; }

protected:
    void destroyNow() override;

private:
    void checkLength(size_t length, const char* what) const;

    std::vector<Vector3> m_vertices;
    std::vector<Vector3> m_normals;
    std::vector<Vector4> m_tangents;
    std::vector<Color32> m_colors;
    std::array<std::vector<Vector4>, kUvChannels> m_uvs;
    std::vector<std::vector<int32_t>> m_subMeshes{1};
    Bounds m_bounds;
    bool m_dynamic = false;
    detail::LiveCount<Mesh> m_live;
};

} // namespace engine

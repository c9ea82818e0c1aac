/*
 * Exercises the builder that collects UI vertices and triangle indices and passes them to a mesh.
 * The second test appends to one helper in several ways, so its expected counts and indices add up
 * over the calls. The last sends data to a mesh and back, then checks missing attributes and bad
 * indices.
 */
#include "platform/engine/vertex_helper.h"

#include "platform/engine/mesh.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

UIVertex at(float x, float y) {
    UIVertex v;
    v.position = {x, y, 0};
    return v;
}

TEST(VertexHelperTest, DefaultVertex) {
    UIVertex v;
    EXPECT_EQ(v.normal, (Vector3{0, 0, -1}));
    EXPECT_EQ(v.tangent, (Vector4{1, 0, 0, -1}));
    EXPECT_EQ(v.color, (Color32{255, 255, 255, 255}));
    EXPECT_EQ(v.uv3, Vector4::zero());
}

TEST(VertexHelperTest, QuadsStreamsAndTheTriangleStream) {
    VertexHelper vh;
    const std::array<UIVertex, 4> quad = {at(0, 0), at(0, 1), at(1, 1), at(1, 0)};
    vh.addUIVertexQuad(quad);
    // The four corners become two triangles that share the diagonal from 0 to 2.
    EXPECT_EQ(vh.indices(), (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
    const UIVertex stream[] = {at(5, 5), at(6, 5), at(5, 6), at(9, 9)}; // the fourth is no triangle
    vh.addUIVertexTriangleStream(stream);
    // The quad gave 4 vertices and 6 indices; the stream adds 3 of each and drops its incomplete
    // rest.
    EXPECT_EQ(vh.currentVertCount(), 7);
    EXPECT_EQ(vh.currentIndexCount(), 9);
    const UIVertex shared[] = {at(0, 0), at(1, 0)};
    const int32_t indices[] = {0, 1, 0};
    vh.addUIVertexStream(shared, indices);
    EXPECT_EQ(vh.indices().back(), 7) << "indices are offset by the vertices before";
    // The vertex put in beforehand must be gone afterwards: the output is replaced, not extended.
    // It holds one vertex per index, 6 + 3 + 3 = 12, so out[3] is the corner at index 2, (1, 1).
    std::vector<UIVertex> out{at(42, 42)};
    vh.getUIVertexStream(out);
    ASSERT_EQ(out.size(), 12u);
    EXPECT_EQ(out[3].position, (Vector3{1, 1, 0}));
    // There are 4 + 3 + 2 = 9 vertices, so 8 is the last valid index.
    EXPECT_THROW(vh.vertex(9), std::out_of_range);
}

TEST(VertexHelperTest, FillMeshWritesEveryAttributeAndRefusesBadIndices) {
    VertexHelper vh;
    UIVertex v = at(1, 2);
    v.uv1 = {1, 2, 3, 4};
    v.color = {1, 2, 3, 4};
    vh.addVert(v);
    vh.addVert(at(3, 2));
    vh.addVert(at(3, 5));
    vh.addTriangle(0, 1, 2);
    Mesh mesh;
    vh.fillMesh(mesh);
    EXPECT_EQ(mesh.vertexCount(), 3);
    EXPECT_EQ(mesh.uvs(1)[0], (Vector4{1, 2, 3, 4}));
    EXPECT_EQ(mesh.colors32()[0], (Color32{1, 2, 3, 4}));
    EXPECT_EQ(mesh.normals()[2], (Vector3{0, 0, -1}));
    EXPECT_EQ(mesh.bounds().max(), (Vector3{3, 5, 0}));
    // Building a helper from the mesh reads back what fillMesh wrote, attributes and indices
    // alike.
    VertexHelper copy(mesh);
    EXPECT_EQ(copy.vertex(0).uv1, (Vector4{1, 2, 3, 4}));
    EXPECT_EQ(copy.indices(), vh.indices());
    // A mesh with positions only gives the default attributes.
    Mesh bare;
    bare.setVertices(std::vector<Vector3>{{1, 2, 0}, {3, 2, 0}});
    VertexHelper fromBare(bare);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Expected values come from a fresh UIVertex, so this check follows the defaults if they
        // change.
        EXPECT_EQ(fromBare.vertex(i).normal, UIVertex{}.normal);
        EXPECT_EQ(fromBare.vertex(i).tangent, UIVertex{}.tangent);
        EXPECT_EQ(fromBare.vertex(i).color, UIVertex{}.color);
        EXPECT_EQ(fromBare.vertex(i).uv0, UIVertex{}.uv0);
    }

    // With three vertices, index 7 points at nothing. Adding the triangle is accepted; the check
    // comes when the mesh is filled.
    vh.addTriangle(0, 1, 7);
    EXPECT_THROW(vh.fillMesh(mesh), std::invalid_argument);
    EXPECT_EQ(mesh.vertexCount(), 3) << "the mesh is left untouched";
}

} // namespace

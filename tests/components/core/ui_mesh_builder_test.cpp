/*
 * Checks a builder that gathers vertices and per-sub-mesh triangle lists from UI helpers and
 * meshes and writes them into one mesh, and a converter that splits a vertex stream into attribute
 * lists and joins it again. Every source is appended behind the vertices already gathered, so its
 * indices must be shifted by their number. The last argument of the add calls decides whether a
 * target beyond the current count adds sub-meshes or makes the call do nothing.
 */
#include "components/core/ui_mesh_builder.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// A helper with `triangles` triangles over fresh vertices whose x counts from firstX.
VertexHelper helperWith(int triangles, float firstX = 0) {
    VertexHelper vh;
    for (int t = 0; t < triangles; ++t) {
        for (int k = 0; k < 3; ++k)
            vh.addVert({firstX + float(3 * t + k), 0, 0}, {1, 2, 3, 4}, {float(k), 0, 0, 0});
        // Corners are never shared between triangles, so helper vertices and stream vertices
        // correspond one to one.
        vh.addTriangle(3 * t, 3 * t + 1, 3 * t + 2);
    }
    return vh;
}

// A quad of 4 shared vertices in two triangles (sub-mesh 0) and one triangle in sub-mesh 1.
std::shared_ptr<Mesh> twoSubMeshes() {
    // The mesh has positions and colours only, which lets the tests see what is filled in for
    // normals, tangents and texture coordinates.
    auto m = Mesh::create();
    m->setVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    m->setColors32({{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}});
    m->setSubMeshCount(2);
    m->setTriangles({0, 1, 2, 2, 3, 0}, 0);
    m->setTriangles({1, 2, 3}, 1);
    return m;
}

// The helper takes vertices 0 to 2. The first mesh copy starts at 3, so its triangle 1, 2, 3
// becomes 4, 5, 6; the second starts at 7. All four mesh vertices are copied each time, even when
// the chosen sub-mesh uses three, hence 3 + 4 + 4 = 11.
TEST(UIMeshBuilderTest, MeshIndicesAreOffsetByTheVerticesAlreadyPresent) {
    auto m = twoSubMeshes();
    UIMeshBuilder builder;
    builder.AddHelper(helperWith(1), 0, false);
    builder.AddMesh(*m, 1, 0, false);
    builder.AddMesh(*m, 0, 1, true);
    EXPECT_EQ(builder.subMeshCount(), 2);
    ASSERT_EQ(builder.vertices().size(), 11u);
    EXPECT_EQ(builder.triangles(0), (std::vector<int32_t>{0, 1, 2, 4, 5, 6}));
    EXPECT_EQ(builder.triangles(1), (std::vector<int32_t>{7, 8, 9, 9, 10, 7}));
    EXPECT_EQ(builder.vertices()[3].color, (Color32{9, 9, 9, 9}));
    // Attributes the mesh lacks are the default UI vertex's.
    EXPECT_EQ(builder.vertices()[3].normal, UIVertex::simpleVert().normal);
}

TEST(UIMeshBuilderTest, AHelperStreamNeverSharesVertices) {
    VertexHelper quad;
    for (int k = 0; k < 4; ++k)
        quad.addVert({float(k), 0, 0}, {255, 255, 255, 255}, {});
    quad.addTriangle(0, 1, 2);
    quad.addTriangle(2, 3, 0);
    UIMeshBuilder builder;
    builder.AddHelper(quad, 0, false);
    ASSERT_EQ(builder.vertices().size(), 6u);
    EXPECT_EQ(builder.triangles(0), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    // Stream entries 3 and 5 are copies of corners 2 and 0, the ones that the two triangles share
    // in the helper.
    EXPECT_EQ(builder.vertices()[3].position.x, 2.0f);
    EXPECT_EQ(builder.vertices()[5].position.x, 0.0f);
}

TEST(UIMeshBuilderTest, GrowthPastTheCountOnlyWithAutomaticIncrease) {
    auto m = twoSubMeshes();
    UIMeshBuilder builder;
    // A builder starts with one sub-mesh, so targets 2 and 1 both lie past the count. Without
    // automatic increase such a call is skipped silently and does not throw, unlike one with a
    // negative target.
    builder.AddHelper(helperWith(1), 2, false);
    builder.AddMesh(*m, 0, 1, false);
    EXPECT_EQ(builder.subMeshCount(), 1);
    EXPECT_TRUE(builder.vertices().empty()) << "nothing at all is added past the count";

    builder.AddHelper(helperWith(1), 2, true);
    EXPECT_EQ(builder.subMeshCount(), 3);
    // Growing to reach sub-mesh 2 also creates sub-mesh 1, which stays empty.
    EXPECT_TRUE(builder.triangles(1).empty());
    EXPECT_EQ(builder.triangles(2), (std::vector<int32_t>{0, 1, 2}));
}

TEST(UIMeshBuilderTest, LoweringTheCountEmptiesTheSurplusListsAndRaisingStartsThemEmpty) {
    UIMeshBuilder builder;
    builder.AddHelper(helperWith(1), 0, true);
    builder.AddHelper(helperWith(1), 2, true);
    builder.setSubMeshCount(1);
    // Reading goes by the lists that exist and not by the count, so index 2 can still be read with
    // a count of 1.
    EXPECT_TRUE(builder.triangles(2).empty()) << "kept, but emptied";
    builder.setSubMeshCount(3);
    EXPECT_TRUE(builder.triangles(1).empty());
    EXPECT_TRUE(builder.triangles(2).empty());
    EXPECT_EQ(builder.triangles(0), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_THROW(builder.setSubMeshCount(-1), std::invalid_argument);
    EXPECT_EQ(builder.subMeshCount(), 3);
}

TEST(UIMeshBuilderTest, BadIndicesLeaveTheBuilderAsItWas) {
    auto m = twoSubMeshes();
    UIMeshBuilder builder;
    builder.AddHelper(helperWith(1), 0, false);
    struct Row {
        const char* name;
        int32_t from;
        int32_t to;
    };
    for (const Row& row : {Row{"from past the mesh", 2, 0}, Row{"negative from", -1, 0}, Row{"negative to", 0, -1}}) {
        SCOPED_TRACE(row.name);
        // Automatic increase is on, so the indices have to be checked before anything grows or is
        // appended; otherwise a failed call would leave stray vertices or sub-meshes behind.
        EXPECT_THROW(builder.AddMesh(*m, row.from, row.to, true), std::out_of_range);
        EXPECT_EQ(builder.vertices().size(), 3u);
        EXPECT_EQ(builder.subMeshCount(), 1);
        EXPECT_EQ(builder.triangles(0).size(), 3u);
    }
    EXPECT_THROW(builder.AddHelper(helperWith(1), -1, true), std::out_of_range);
    // SetMesh must refuse the index before it discards the old content, as the three vertices
    // checked next show.
    EXPECT_THROW(builder.SetMesh(*m, 5), std::out_of_range);
    EXPECT_EQ(builder.vertices().size(), 3u);
    EXPECT_THROW(builder.triangles(1), std::out_of_range) << "past the lists";
    EXPECT_THROW(builder.triangles(-1), std::out_of_range);
}

TEST(UIMeshBuilderTest, FillMeshWritesEverySubMesh) {
    auto m = twoSubMeshes();
    UIMeshBuilder builder(*m);
    builder.AddHelper(helperWith(1, 10), 1, true);
    auto out = Mesh::create();
    // The target already holds a vertex, and the expected 7 are 4 from the mesh plus 3 from the
    // helper, so filling replaces the old content.
    out->setVertices({{5, 5, 5}});
    builder.FillMesh(*out);
    ASSERT_EQ(out->vertexCount(), 7);
    EXPECT_EQ(out->subMeshCount(), 2);
    EXPECT_EQ(out->getTriangles(0), (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(out->getTriangles(1), (std::vector<int32_t>{4, 5, 6}));
    EXPECT_EQ(out->vertices()[4].x, 10.0f);
    // Vertex 5 is the helper's second corner, whose texture x is 1.
    EXPECT_EQ(out->uvs(0)[5].x, 1.0f);
    EXPECT_EQ(out->colors32()[0], (Color32{9, 9, 9, 9}));
    // Every attribute list is written, the ones the sources lacked with the default UI vertex's.
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ(out->uvs(channel).size(), 7u) << "uv channel " << channel;
    ASSERT_EQ(out->normals().size(), 7u);
    ASSERT_EQ(out->tangents().size(), 7u);
    EXPECT_EQ(out->normals()[6], UIVertex::simpleVert().normal);
    EXPECT_EQ(out->tangents()[0], UIVertex::simpleVert().tangent);

    // The vertices stay in the builder; only the triangle lists are emptied.
    builder.setSubMeshCount(0);
    builder.FillMesh(*out);
    EXPECT_EQ(out->subMeshCount(), 1);
    EXPECT_TRUE(out->getTriangles(0).empty()) << "a count of 0 leaves one empty sub-mesh";
}

TEST(UIMeshBuilderTest, ConverterRoundTripsAStream) {
    VertexHelper vh = helperWith(2);
    std::vector<UIVertex> stream;
    vh.getUIVertexStream(stream);
    UIVertrexConverter converter;
    std::vector<int32_t> indices;
    converter.SetFrom(stream, indices);
    // A stream has no shared vertices, so the indices simply count up from 0, one for each entry.
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    std::vector<UIVertex> back;
    converter.AddTo(back);
    ASSERT_EQ(back.size(), stream.size());
    // Entry 4 is the middle corner of the second triangle, where both position and texture x
    // differ from zero, so a lost or shifted list would show.
    EXPECT_EQ(back[4].position, stream[4].position);
    EXPECT_EQ(back[4].uv0, stream[4].uv0);
    converter.Clear();
    EXPECT_TRUE(converter.positions.empty() && converter.colors.empty() && converter.uv0S.empty() &&
                converter.uv1S.empty() && converter.uv2S.empty() && converter.uv3S.empty() &&
                converter.normals.empty() && converter.tangents.empty());
}

} // namespace

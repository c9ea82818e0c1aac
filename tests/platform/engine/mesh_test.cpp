/*
 * Pins down when a mesh stops counting as live and how its data is validated. Sub-mesh indices and
 * attribute arrays are checked against the vertices already set, so vertices have to come first,
 * and setting a different number of them discards what depended on the old ones.
 */
#include "platform/engine/mesh.h"

#include "platform/engine/engine.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

TEST(MeshTest, LiveMeshesAreCountedUntilDestroyedOrFreed) {
    // Other meshes may exist, so the test compares with a starting count.
    size_t before = Mesh::liveCount();
    auto kept = Mesh::create();
    {
        auto dropped = Mesh::create();
        EXPECT_EQ(Mesh::liveCount(), before + 2);
    }
    EXPECT_EQ(Mesh::liveCount(), before + 1);
    Object::destroy(kept.get());
    EXPECT_EQ(Mesh::liveCount(), before + 1) << "destroy waits for the end of the frame";
    Engine::step(0.0f);
    // The smart pointer still holds the mesh here; releasing it afterwards must not lower the
    // count twice.
    EXPECT_EQ(Mesh::liveCount(), before);
    kept.reset();
    EXPECT_EQ(Mesh::liveCount(), before);
}

TEST(MeshTest, AttributesSubMeshesAndBounds) {
    Mesh m;
    m.setVertices({{0, 0, 0}, {2, 0, 0}, {2, 4, 0}, {0, 4, -2}});
    m.setColors32({{1, 2, 3, 4}, {}, {}, {}});
    m.setSubMeshCount(2);
    m.setTriangles({0, 1, 2}, 0);
    m.setTriangles({2, 3, 0}, 1);
    EXPECT_EQ(m.triangles(), (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(m.bounds().min(), (Vector3{0, 0, -2}));
    EXPECT_EQ(m.bounds().max(), (Vector3{2, 4, 0}));
    // Four vertices allow indices 0 to 3, and the index count must be a multiple of three.
    EXPECT_THROW(m.setTriangles({0, 1, 4}, 0), std::invalid_argument);
    EXPECT_THROW(m.setTriangles({0, 1}, 0), std::invalid_argument);
    EXPECT_THROW(m.setTriangles({0, 1, 2}, 2), std::out_of_range);
    EXPECT_THROW(m.setNormals({{0, 0, 1}}), std::invalid_argument);
    EXPECT_THROW(m.setUVs(8, std::vector<Vector4>{}), std::out_of_range);
    for (int channel : {-1, 8})
        EXPECT_THROW((void)m.uvs(channel), std::out_of_range) << channel;
    m.setVertices({{0, 0, 0}});
    EXPECT_TRUE(m.colors32().empty()) << "a new vertex count drops the other attributes";
    EXPECT_TRUE(m.getTriangles(1).empty());
    m.clear();
    EXPECT_EQ(m.vertexCount(), 0);
    EXPECT_EQ(m.subMeshCount(), 1);
}

} // namespace

/*
 * Checks helpers that run a graphic's mesh generation, alter the resulting vertices and write
 * quads, bounds and indices. The fixture tests use two small components: one generates a known
 * triangle, the other marks vertices so that the order of modifiers can be read from a number.
 * FillHelper runs generation, then the modifiers if asked, and applies the matrix, while FillMesh
 * also stores the result in a mesh. The remaining tests call the vertex helpers directly, without
 * a node.
 */
#include "util/unity_extend_utility_mesh.h"

#include "util/polygon_expansion.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/texture.h"

#include <gmock/gmock.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace meshtest {

// Draws a triangle at z = 0 (x = 10, 20, 30); with failAfter >= 0 it throws after that many vertices.
class TriangleGraphic : public engine::MaskableGraphic {
    ENGINE_OBJECT(TriangleGraphic)
public:
    // A negative value never equals the loop index, so generation succeeds by default.
    int failAfter = -1;

protected:
    void onPopulateMesh(engine::VertexHelper& vh) override {
        for (int i = 0; i < 3; ++i) {
            // The check comes before the vertex is added: with failAfter = 2, two vertices are
            // left in the helper and no triangle.
            if (i == failAfter)
                throw std::runtime_error("generation failed");
            vh.addVert({10.0f * (i + 1), 0, 0}, {255, 255, 255, 255}, {});
        }
        vh.addTriangle(0, 1, 2);
    }
};

// Appends its tag to every vertex's uv1.x (uv1.x = uv1.x * 10 + tag), so the order shows.
class Tagger : public engine::Behaviour, public engine::IMeshModifier {
    ENGINE_OBJECT(Tagger)
public:
    float tag = 0;
    // Lets a modifier remove another component in the middle of a pass. It is weak, so it does not
    // keep its target alive, and it is empty unless a test sets it.
    engine::WeakRef<engine::Component> destroyOnModify;
    void modifyMesh(engine::VertexHelper& vh) override {
        for (int i = 0; i < vh.currentVertCount(); ++i) {
            engine::UIVertex v = vh.vertex(i);
            // Each pass shifts the earlier digits left: tags 1, 2 and 3 turn 0 into 1, then 12,
            // then 123.
            v.uv1.x = v.uv1.x * 10 + tag;
            vh.setUIVertex(v, i);
        }
        // Runs after the loop, so this modifier's own tag is already written when the other
        // component goes.
        engine::Object::destroyImmediate(destroyOnModify.get());
    }
};

} // namespace meshtest

// Both types sit in a named namespace because these definitions, at global scope, refer to them by
// qualified name. Tagger also lists IMeshModifier, so the engine's type data knows it as a
// modifier.
ENGINE_DEFINE_TYPE(meshtest::TriangleGraphic,
                   {.fullName = "meshtest.TriangleGraphic", .base = &engine::MaskableGraphic::staticType})
ENGINE_DEFINE_TYPE(meshtest::Tagger, {.fullName = "meshtest.Tagger", .base = &engine::Behaviour::staticType,
                                      .interfaces = {&engine::IMeshModifier::staticType}})

namespace {

using namespace engine;
using namespace UnityExtendUtility;
using meshtest::Tagger;
using meshtest::TriangleGraphic;
using ::testing::ElementsAre;

// Positions differ in x alone in the generated triangle, so the x values identify its vertices and
// their order.
std::vector<float> xs(const VertexHelper& vh) {
    std::vector<float> out;
    for (const UIVertex& v : vh.vertices())
        out.push_back(v.position.x);
    return out;
}

// Supplies one node with a triangle graphic to each test. The order of the members matters,
// because graphic is initialised from node.
class MeshTest : public ::testing::Test {
protected:
    void TearDown() override { Engine::shutdown(); }
    Node& node = Node::create("graphic");
    TriangleGraphic& graphic = *node.addComponent<TriangleGraphic>();
};

TEST_F(MeshTest, GetMeshVertexRunsTheGraphicsOwnGeneration) {
    node.addComponent<Tagger>()->tag = 1;
    VertexHelper vh;
    // This stale vertex must be gone afterwards, which shows that the helper is cleared before
    // generation.
    vh.addVert(UIVertex{});
    getMeshVertex(&graphic, vh);
    EXPECT_THAT(xs(vh), ElementsAre(10, 20, 30));
    EXPECT_EQ(vh.vertex(0).uv1.x, 0); // no modifier
    EXPECT_THAT(vh.indices(), ElementsAre(0, 1, 2));

    // A null graphic generates nothing, yet the three vertices from the previous call are still
    // cleared.
    getMeshVertex(nullptr, vh);
    EXPECT_EQ(vh.currentVertCount(), 0);
}

TEST_F(MeshTest, GetMeshVertexLogsAFailureAndKeepsWhatWasAdded) {
    // The capture must exist before the call, or the error would be logged unseen.
    LogCapture log;
    graphic.failAfter = 2;
    VertexHelper vh;
    getMeshVertex(&graphic, vh);
    EXPECT_THAT(xs(vh), ElementsAre(10, 20));
    ASSERT_EQ(log.count(LogLevel::Error), 1u);
    // The message is a fixed text followed by the text of the exception, which does not escape
    // from getMeshVertex.
    EXPECT_EQ(log.entries()[0].message, "UIExtendUtility can not find\"OnPopulateMesh\":generation failed");
    EXPECT_EQ(log.entries()[0].context.get(), &graphic);
}

// The Tagger never looks at its enabled state, so the disabled second one still adds its digit and
// the result is 123, not 13.
TEST_F(MeshTest, FillHelperAppliesModifiersInComponentOrder) {
    Tagger& first = *node.addComponent<Tagger>();
    Tagger& second = *node.addComponent<Tagger>();
    Tagger& third = *node.addComponent<Tagger>();
    first.tag = 1;
    second.tag = 2;
    second.setEnabled(false); // each modifier decides for itself whether it is active
    third.tag = 3;
    VertexHelper vh;
    FillHelper(graphic, Matrix4x4::identity(), vh, true, true);
    EXPECT_EQ(vh.vertex(0).uv1.x, 123);

    // With modifiers turned off the same helper holds freshly generated vertices, so the 123 from
    // the last call is gone.
    FillHelper(graphic, Matrix4x4::identity(), vh, false, true);
    EXPECT_EQ(vh.vertex(0).uv1.x, 0);

    // A modifier that destroys a later one: that one is skipped.
    first.destroyOnModify = &second;
    FillHelper(graphic, Matrix4x4::identity(), vh, true, true);
    // The first tag gives 1, the second component is destroyed before its turn, and the third
    // gives 1 * 10 + 3 = 13.
    EXPECT_EQ(vh.vertex(0).uv1.x, 13);
}

TEST_F(MeshTest, FillHelperMatrix) {
    struct Case {
        const char* name;
        Matrix4x4 matrix;
        std::vector<float> expected;
    };
    Matrix4x4 nearIdentity = Matrix4x4::identity();
    nearIdentity.at(0, 3) = 1e-6f; // within the engine's tolerance: counts as the identity
    Matrix4x4 scaled = Matrix4x4::identity();
    scaled.at(0, 0) = 2.0f;
    // The tiny offset alone would count as the identity, but the scale beside it means that this
    // matrix has to be applied.
    scaled.at(0, 3) = 1e-6f;
    Matrix4x4 projective = Matrix4x4::identity();
    projective.at(3, 3) = 2.0f; // w = 2 halves every position
    const Case cases[] = {
        {"identity", Matrix4x4::identity(), {10, 20, 30}},
        {"near identity", nearIdentity, {10, 20, 30}},
        {"translation", Matrix4x4::translate({5, 0, 0}), {15, 25, 35}},
        {"scale", scaled, {20, 40, 60}},
        {"divided by w", projective, {5, 10, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VertexHelper vh;
        FillHelper(graphic, c.matrix, vh, false, true);
        std::vector<float> got = xs(vh);
        // A wrong count ends the test before the loop can index past either list.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_FLOAT_EQ(got[i], c.expected[i]);
    }
}

TEST_F(MeshTest, FillMeshWritesTheHelperIntoTheMesh) {
    Mesh mesh;
    // The mesh begins with one vertex, so the count of 3 below shows replacement and not
    // appending.
    mesh.setVertices({{1, 1, 1}});
    FillMesh(graphic, Matrix4x4::translate({0, 1, 0}), mesh, false, true);
    ASSERT_EQ(mesh.vertexCount(), 3);
    // The third generated vertex is (30, 0, 0), and the matrix moves it up by 1.
    EXPECT_EQ(mesh.vertices()[2], Vector3(30, 1, 0));
    EXPECT_THAT(mesh.triangles(), ElementsAre(0, 1, 2));
}

TEST(MeshHelpers, SetUIVertexCoordinate) {
    const Rect transformRect{10, 20, 100, 50};
    const Rect uvRect{0, 0, 0.5f, 0.25f};
    Matrix4x4 shift = Matrix4x4::translate({2, 2, 0});

    UIVertex v;
    v.normal = {1, 2, 3};
    // The coordinate clamps to (1, 0), so the position is (10 + 1 * 100, 20) and the UV is (0.5,
    // 0). The normal set above must survive.
    setUIVertexCoordinate({1.5f, -1.0f}, v, transformRect, uvRect); // clamped: (xMax, yMin)
    EXPECT_EQ(v.position, Vector3(110, 20, 0));
    EXPECT_EQ(v.uv0, Vector4(0.5f, 0, 0, 0));
    EXPECT_EQ(v.normal, Vector3(1, 2, 3));

    // The matrix affects the UV alone: the position still uses (0, 0), while the UV uses (2, 2)
    // clamped to (1, 1), the far corner of uvRect.
    setUIVertexCoordinate({0, 0}, v, transformRect, uvRect, shift); // the shifted (2, 2) is clamped
    EXPECT_EQ(v.position, Vector3(10, 20, 0));
    EXPECT_EQ(v.uv0, Vector4(0.5f, 0.25f, 0, 0));
}

// Channels are clamped to 0..1 before scaling to bytes. For 0.5 the product is 127.5, which rounds
// to the even 128.
TEST(MeshHelpers, FillQuadVertexColours) {
    struct Case {
        const char* name;
        std::optional<Color> color;
        Color32 expected;
    };
    const Case cases[] = {
        {"none", std::nullopt, {255, 255, 255, 255}},
        {"orange, half rounds to even", Color{1, 0.5f, 0, 1}, {255, 128, 0, 255}},
        {"clamped", Color{2, -1, 0, 0.5f}, {255, 0, 0, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fifth entry is a sentinel for writes past the quad, and the uv3 set below shows
        // whether old contents are cleared.
        std::vector<UIVertex> quad(5);
        quad[4].position = {9, 9, 9};
        quad[0].uv3 = {1, 1, 1, 1};
        fillQuadVertex(quad, {0, 0, 2, 4}, {0, 0, 1, 1}, c.color);
        // The corners run from the min corner up the left side, across and down the right, so
        // index 2 is the max corner and takes UV (1, 1).
        const Vector3 corners[4] = {{0, 0, 0}, {0, 4, 0}, {2, 4, 0}, {2, 0, 0}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(quad[i].position, corners[i]);
            EXPECT_EQ(quad[i].color, c.expected);
            EXPECT_EQ(quad[i].normal, Vector3(0, 0, -1));
        }
        EXPECT_EQ(quad[0].uv3, Vector4::zero()); // reset to the default vertex
        EXPECT_EQ(quad[2].uv0, Vector4(1, 1, 0, 0));
        EXPECT_EQ(quad[4].position, Vector3(9, 9, 9)); // only four entries are written
    }
    // Fewer than four entries cannot hold the quad, so the call throws.
    std::vector<UIVertex> three(3);
    EXPECT_THROW(fillQuadVertex(three, {0, 0, 1, 1}, {0, 0, 1, 1}), std::invalid_argument);
}

TEST(MeshHelpers, ConvertStreamFromQuadVertex) {
    std::vector<UIVertex> quad(4);
    fillQuadVertex(quad, {0, 0, 1, 1}, {0, 0, 1, 1});
    for (int i = 0; i < 4; ++i) {
        // uv1.x carries the corner's index, which makes the order of the stream readable
        // afterwards.
        quad[i].uv1 = {float(i), 0, 0, 0};
        quad[i].uv2 = {1, 1, 1, 1};
        quad[i].uv3 = {1, 1, 1, 1};
    }
    // The ten old entries must be replaced by six, not added to.
    std::vector<UIVertex> stream(10);
    convertStreamFromQuadVertex(stream, quad);
    ASSERT_EQ(stream.size(), 6u);
    std::vector<float> order;
    for (const UIVertex& v : stream) {
        order.push_back(v.uv1.x);
        EXPECT_EQ(v.uv2, Vector4::zero());
        EXPECT_EQ(v.uv3, Vector4::zero());
    }
    // The quad becomes two triangles, 0-1-2 and 2-3-0, which share the diagonal. uv1 is carried
    // over, but uv2 and uv3 come out as zero.
    EXPECT_THAT(order, ElementsAre(0, 1, 2, 2, 3, 0));

    // The quad may be the stream's own storage.
    convertStreamFromQuadVertex(stream, std::span<const UIVertex>(stream).first(4));
    // The input now has uv1.x of 0, 1, 2, 2. Writing the output before reading all four corners
    // could overwrite values still needed, so entries 3 and 5 are checked.
    ASSERT_EQ(stream.size(), 6u);
    EXPECT_EQ(stream[5].uv1.x, 0);
    EXPECT_EQ(stream[3].uv1.x, 2);
    // A quad of three vertices is refused before the stream is touched, so it keeps its six
    // entries.
    EXPECT_THROW(convertStreamFromQuadVertex(stream, std::span<const UIVertex>(stream).first(3)), std::invalid_argument);
    EXPECT_EQ(stream.size(), 6u);
}

TEST(MeshHelpers, GetPopulateUIVertex) {
    VertexHelper vh;
    vh.addVert({1, 2, 3}, {1, 2, 3, 4}, {5, 6, 0, 0});
    UIVertex v = getPopulateUIVertex(vh, 0);
    EXPECT_EQ(v.position, Vector3(1, 2, 3));
    EXPECT_EQ(v.color, Color32(1, 2, 3, 4));
    // With one vertex the last valid index is 0, so index 1 throws instead of reading past the
    // end.
    EXPECT_THROW(getPopulateUIVertex(vh, 1), std::out_of_range);
}

TEST(MeshHelpers, CalculateBounds) {
    Bounds b;
    // A centre other than zero shows that empty input resets the bounds as well as returning
    // false.
    b.center = {7, 7, 7};
    EXPECT_FALSE(calculateBounds(std::vector<UIVertex>{}, b));
    EXPECT_EQ(b.center, Vector3::zero());
    EXPECT_EQ(b.extents, Vector3::zero());

    const std::vector<Vector3> one = {{1, 2, 3}};
    EXPECT_TRUE(calculateBounds(one, b));
    EXPECT_EQ(b.center, Vector3(1, 2, 3));
    EXPECT_EQ(b.extents, Vector3::zero());

    VertexHelper vh;
    vh.addVert({-1, 0, 0}, {}, {});
    vh.addVert({3, 4, -2}, {}, {});
    vh.addVert({1, -4, 2}, {}, {});
    EXPECT_TRUE(calculateBounds(vh, b));
    // The min is (-1, -4, -2) and the max (3, 4, 2). The centre is their midpoint, and the extents
    // are half the size, so x gives (3 + 1) / 2 = 2.
    EXPECT_EQ(b.center, Vector3(1, 0, 0));
    EXPECT_EQ(b.extents, Vector3(2, 4, 2));
}

TEST(MeshHelpers, AddTriangleWinding) {
    VertexHelper vh;
    for (int i = 0; i < 3; ++i)
        vh.addVert(UIVertex{});
    AddTriangle(vh, 0, 1, 2, false);
    // The flag swaps the last two indices, which reverses the winding and keeps the first vertex.
    AddTriangle(vh, 0, 1, 2, true);
    EXPECT_THAT(vh.indices(), ElementsAre(0, 1, 2, 0, 2, 1));
}

TEST(MeshHelpers, IsFaceToTriangle) {
    struct Case {
        const char* name;
        Vector3 forward;
        bool expected;
    };
    // (0,0,0), (0,1,0), (1,1,0): (0,1,0) x (1,0,0) = (0,0,-1).
    const Case cases[] = {
        {"forward along the normal", {0, 0, -1}, false},
        {"forward against the normal", {0, 0, 1}, true},
        {"perpendicular", {1, 0, 0}, false},
        {"not a number", {std::numeric_limits<float>::quiet_NaN(), 0, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is true for a negative dot product of forward and normal: (0, 0, 1) with (0,
        // 0, -1) gives -1. Zero is not negative, and a comparison with NaN is false.
        EXPECT_EQ(IsFaceToTriangle(c.forward, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}), c.expected);
    }
}

TEST(MeshHelpers, TextureUVRect) {
    auto texture = Texture2D::create(256, 128);
    auto sprite = Sprite::create(texture, {64, 0, 32, 16}, {0.5f, 0.5f});
    // Pixels are divided by the texture's size: x is 64 / 256, width 32 / 256 and height 16 / 128.
    // Without a sprite the whole unit rectangle is returned.
    const Rect r = TextureUVRect(sprite.get());
    EXPECT_FLOAT_EQ(r.x, 0.25f);
    EXPECT_FLOAT_EQ(r.y, 0);
    EXPECT_FLOAT_EQ(r.width, 0.125f);
    EXPECT_FLOAT_EQ(r.height, 0.125f);
    EXPECT_EQ(TextureUVRect(nullptr), Rect(0, 0, 1, 1));
}

// The border and subdivision helpers work on the engine's own UI vertex.
static_assert(UIVertexLike<UIVertex>);

TEST(MeshHelpers, SubdivisionTakesTheEnginesUIVertex) {
    std::vector<UIVertex> quad(4), stream;
    fillQuadVertex(quad, {0, 0, 2, 2}, {0, 0, 1, 1}, Color{1, 0, 0, 1});
    convertStreamFromQuadVertex(stream, quad);
    std::vector<UIVertex> split;
    // One level splits each triangle into four, so two triangles become 2 * 4 * 3 = 24 vertices.
    // The outline and the uniform colour must not change.
    EXPECT_EQ(appendSplitedTriangles(split, stream, 1), 24);
    Bounds b;
    EXPECT_TRUE(calculateBounds(split, b));
    EXPECT_EQ(b.center, Vector3(1, 1, 0));
    EXPECT_EQ(split[5].color, Color32(255, 0, 0, 255));
}

} // namespace

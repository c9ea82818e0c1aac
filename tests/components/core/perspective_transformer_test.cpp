/*
 * Checks how a transformer component turns, scales and projects a flat UI quad, and when it keeps
 * or drops the values worked out for that. A test sets a component up beside an Image, passes a
 * quad through modifyMesh and reads the resulting triangle stream by corner index. The later tests
 * follow the caches that modifyMesh fills: a follower takes view and turn from a transformer above
 * it, and the link has to go when that one changes or is destroyed. Order matters there, because a
 * cache must be built before a test can show what drops it.
 */
#include "components/core/perspective_transformer.h"

#include "platform/engine/image.h"
#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace engine;

// One quad (two triangles) over the rectangle (-w/2, -h/2, w, h).
VertexHelper quad(float w, float h) {
    // Corners run bottom left, top left, top right, bottom right, so an unsplit quad streams as
    // corners 0, 1, 2, 2, 3, 0. The tests depend on this: s[0] is (-w/2, -h/2) and s[2] is (w/2,
    // h/2).
    VertexHelper vh;
    vh.addVert({-w / 2, -h / 2, 0}, {255, 255, 255, 255}, {});
    vh.addVert({-w / 2, h / 2, 0}, {255, 255, 255, 255}, {});
    vh.addVert({w / 2, h / 2, 0}, {255, 255, 255, 255}, {});
    vh.addVert({w / 2, -h / 2, 0}, {255, 255, 255, 255}, {});
    vh.addTriangle(0, 1, 2);
    vh.addTriangle(2, 3, 0);
    return vh;
}

// The stream repeats shared corners, three vertices for each triangle, so its length divided by 3
// is the triangle count.
std::vector<UIVertex> streamOf(const VertexHelper& vh) {
    std::vector<UIVertex> out;
    vh.getUIVertexStream(out);
    return out;
}

class PerspectiveTransformerTest : public enginetest::UiTest {
protected:
    PerspectiveTransformer& transformer(const std::string& name, Node* parent, Vector2 centre, Vector2 size) {
        Image& image = imageNode(name, parent, centre, size);
        return *image.node().addComponent<PerspectiveTransformer>();
    }
};

// The field of view is not set here, so the case covers the initial value. Six vertices come back
// although the turn is steep: without perspective nothing is split.
TEST_F(PerspectiveTransformerTest, FieldOfViewZeroIsAnOrthographicTurnWithoutSubdivision) {
    auto& t = transformer("t", nullptr, {0, 0}, {200, 100});
    t.setRotation({0, 60, 0});
    t.setScale({1, 2, 1});
    VertexHelper vh = quad(200, 100);
    t.modifyMesh(vh);
    std::vector<UIVertex> s = streamOf(vh);
    ASSERT_EQ(s.size(), 6u);
    EXPECT_NEAR(s[2].position.x, 50.0f, 1e-3) << "x times cos 60";
    EXPECT_NEAR(s[2].position.y, 100.0f, 1e-3) << "y scaled by 2";
    EXPECT_EQ(s[2].position.z, 0.0f) << "flattened";

    // The shear moves x by y times deltaByY before the turn.
    t.setRotation({0, 0, 0});
    // Turn and scale return to neutral first, so that the shear alone explains the 25 units added
    // at y = 50.
    t.setScale({1, 1, 1});
    t.setParallelogramShift({0.5f});
    VertexHelper sheared = quad(200, 100);
    t.modifyMesh(sheared);
    EXPECT_NEAR(streamOf(sheared)[2].position.x, 125.0f, 1e-3) << "100 + 50 x 0.5";
    EXPECT_NEAR(streamOf(sheared)[0].position.x, -125.0f, 1e-3) << "-100 + -50 x 0.5";
}

struct SplitRow {
    const char* name;
    int32_t splitLevel;
    size_t trianglesPerTriangle;
};

// A split level n cuts each triangle edge into n + 1 parts and so makes (n + 1) squared triangles.
// Level 4 gives 25 for each of the quad's two triangles, which is 150 stream vertices.
TEST_F(PerspectiveTransformerTest, SplitLevelsFollowTheTiltAndTheBound) {
    auto& t = transformer("t", nullptr, {0, 0}, {200, 100});
    t.setSimulateFOV(60);
    t.setRotation({30, 0, 0}); // sine 0.5
    const SplitRow rows[] = {
        {"default bound 1", 1, 4},
        {"bound 4 under the wanted 5", 4, 25},
        {"bound 0", 0, 1},
        {"negative bound counts as 0", -7, 1},
        {"huge bound is held at 32", 1 << 30, 33 * 33},
    };
    for (const SplitRow& row : rows) {
        SCOPED_TRACE(row.name);
        t.setMeshSplitLevel(row.splitLevel);
        // modifyMesh rewrites the helper in place, so every row needs a new quad; a reused one
        // would already be split by the row before.
        VertexHelper vh = quad(200, 100);
        t.modifyMesh(vh);
        EXPECT_EQ(streamOf(vh).size(), 6 * row.trianglesPerTriangle);
    }
    // A slight tilt (sine below 0.01) needs no split.
    t.setMeshSplitLevel(8);
    // The sine of 0.5 degrees is about 0.0087. The bound was raised to 8 beforehand, so the
    // unsplit result comes from the small tilt and not from the bound.
    t.setRotation({0.5f, 0, 0});
    VertexHelper vh = quad(200, 100);
    t.modifyMesh(vh);
    EXPECT_EQ(streamOf(vh).size(), 6u);
    // A tilt about y counts as one about x.
    t.setMeshSplitLevel(4);
    t.setRotation({0, 30, 0});
    VertexHelper turned = quad(200, 100);
    t.modifyMesh(turned);
    EXPECT_EQ(streamOf(turned).size(), 6u * 25);
}

// Points are divided by w = 1 + k * z around the vanishing point, where k is the tangent of half
// the field of view over the rect height.
TEST_F(PerspectiveTransformerTest, PerspectiveShrinksFarPointsTowardTheVanishingPoint) {
    auto& t = transformer("t", nullptr, {0, 0}, {200, 100});
    t.setSimulateFOV(90); // k = tan 45 / 100 = 0.01
    t.setRotation({0, 90, 0});
    // Without splitting, the quad's corners keep their places in the stream, which the index
    // checks below need.
    t.setMeshSplitLevel(0);
    VertexHelper vh = quad(200, 100);
    t.modifyMesh(vh);
    std::vector<UIVertex> s = streamOf(vh);
    // Turned by 90 degrees about y: x = 100 goes to z = -100 (nearer, w = 0), clamped to 1e-4;
    // x = -100 goes to z = 100 (w = 2), so y halves.
    EXPECT_NEAR(s[0].position.y, -25.0f, 1e-3);
    // On the near side y = 50 is divided by the clamped 1e-4 and becomes 500000: huge, but finite.
    // Without the clamp it would be a division by zero.
    for (const UIVertex& v : s)
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));

    // The vanishing point raised to y = 50: the far corner goes halfway to it.
    t.setViewOffsetRatio({0, 0.5f});
    VertexHelper raised = quad(200, 100);
    t.modifyMesh(raised);
    // The ratio 0.5 of height 100 puts the vanishing point at y = 50, so the corner lands at 50 +
    // (-50 - 50) / 2 = 0.
    EXPECT_NEAR(streamOf(raised)[0].position.y, 0.0f, 1e-3);

    // A negative field of view turns k negative: the nearer side (z = -100, w = 2) halves instead.
    t.setViewOffsetRatio({0, 0});
    t.setSimulateFOV(-90);
    VertexHelper mirrored = quad(200, 100);
    t.modifyMesh(mirrored);
    EXPECT_NEAR(streamOf(mirrored)[2].position.y, 25.0f, 1e-3);
}

TEST_F(PerspectiveTransformerTest, ExtremeOrBadFieldsOfViewGiveFiniteVertices) {
    auto& t = transformer("t", nullptr, {0, 0}, {200, 100});
    t.setRotation({80, 40, 0});
    // Near 180 degrees the tangent of the half angle grows without limit, and NaN or infinity
    // would spread through every product. The test asks only for finite x and y, not for
    // particular positions.
    for (float fov : {179.9f, -179.9f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(fov);
        t.setSimulateFOV(fov);
        VertexHelper vh = quad(200, 100);
        t.modifyMesh(vh);
        for (const UIVertex& v : streamOf(vh)) {
            ASSERT_TRUE(std::isfinite(v.position.x));
            ASSERT_TRUE(std::isfinite(v.position.y));
        }
    }
}

TEST_F(PerspectiveTransformerTest, AZeroHeightCollapsesOntoTheConversionOffset) {
    auto& t = transformer("t", nullptr, {0, 0}, {200, 0});
    t.setSimulateFOV(60);
    t.setRotation({20, 0, 0});
    t.setConversionOffsetRatio({0.25f, 0});
    VertexHelper vh = quad(200, 100);
    // The rect is 200 by 0 while the quad passed in is still 100 high, so the collapse comes from
    // the rect and not from the mesh. The x value is 0.25 * 200 = 50.
    t.modifyMesh(vh);
    for (const UIVertex& v : streamOf(vh))
        EXPECT_EQ(v.position, Vector3(50, 0, 0));
}

TEST_F(PerspectiveTransformerTest, AFollowerSharesTheRootsViewAndTurn) {
    auto& root = transformer("root", nullptr, {0, 0}, {200, 100});
    root.setSimulateFOV(60);
    root.setRotation({20, 10, 0});
    root.setScale({2, 2, 1});
    root.setViewOffsetRatio({0.5f, 0});
    auto& middle = transformer("middle", &root.node(), {0, 0}, {100, 100});
    middle.setIsFollowParent(true);
    auto& follower = transformer("follower", &middle.node(), {30, 10}, {50, 40});
    follower.setIsFollowParent(true);
    EXPECT_EQ(follower.getFollowingParent(), &root) << "the root of the chain";
    VertexHelper vh = quad(50, 40);
    follower.modifyMesh(vh);
    // This refers to the follower's own cache, which the root's change below drops, so the later
    // checks fetch it again.
    const PerspectiveTransformer::RuntimeCache& cache = *follower.runtimeCache();
    EXPECT_EQ(cache.viewParam.simulateFOV, 60.0f);
    // 100 is the root's height, not the follower's 40; a follower using its own height would get a
    // different perspective strength and no longer line up with the root.
    EXPECT_EQ(cache.viewParam.rectHeight, 100.0f);
    EXPECT_EQ(cache.transformParam.rotation, Vector3(20, 10, 0));
    EXPECT_EQ(cache.transformParam.scale, Vector3(2, 2, 1));
    // The root's vanishing point (100, 0) and centre (0, 0), seen from the follower at (30, 10).
    EXPECT_EQ(cache.viewParam.viewOffset, Vector2(70, -10));
    EXPECT_EQ(cache.viewParam.conversionOffset, Vector2(-30, -10));
    // Two components are set to follow, but only the leaf has run modifyMesh by now, and the count
    // is 1.
    EXPECT_EQ(root.followerCount(), 1u);

    // The root becoming dirty passes it on and lets the follower go.
    Engine::step(0.016f);
    root.setSimulateFOV(30);
    EXPECT_EQ(follower.runtimeCache(), nullptr);
    EXPECT_EQ(root.followerCount(), 0u);
    EXPECT_TRUE(follower.getComponent<Image>()->isVerticesDirty());
    follower.modifyMesh(vh);
    EXPECT_EQ(follower.runtimeCache()->viewParam.simulateFOV, 30.0f);
    EXPECT_EQ(root.followerCount(), 1u);
}

TEST_F(PerspectiveTransformerTest, MovingWithoutChangingTheRelativeOffsetDoesNotRebuild) {
    auto& root = transformer("root", nullptr, {0, 0}, {200, 100});
    root.setSimulateFOV(60);
    auto& follower = transformer("follower", &root.node(), {30, 10}, {50, 40});
    follower.setIsFollowParent(true);
    VertexHelper vh = quad(50, 40);
    follower.modifyMesh(vh);
    ASSERT_NE(follower.followingCache(), nullptr);
    // The cached offset is the root's centre seen from the follower, (0, 0) - (30, 10) = (-30,
    // -10). Moving the root carries its child along, so the difference stays the same.
    root.transform().asRectTransform()->setAnchoredPosition({40, 40});
    EXPECT_FALSE(follower.checkDirtyForFollowingParent()) << "both moved together";
    follower.transform().asRectTransform()->setAnchoredPosition({30.00001f, 10});
    EXPECT_FALSE(follower.checkDirtyForFollowingParent()) << "moved by less than 0.0001";
    follower.transform().asRectTransform()->setAnchoredPosition({31, 10});
    EXPECT_TRUE(follower.checkDirtyForFollowingParent());
    EXPECT_EQ(follower.followingCache()->lastOffsetFollow, Vector2(-30, -10)) << "refreshed only on a rebuild";
    Engine::step(0.016f);
    ASSERT_NE(follower.followingCache(), nullptr);
    EXPECT_EQ(follower.followingCache()->lastOffsetFollow, Vector2(-31, -10)) << "the late update rebuilt it";
}

TEST_F(PerspectiveTransformerTest, ADestroyedParentIsLetGo) {
    auto& root = transformer("root", nullptr, {0, 0}, {200, 100});
    auto& middle = transformer("middle", &root.node(), {0, 0}, {100, 100});
    Node& leaf = Node::create("leaf", &middle.node());
    leaf.addComponent<RectTransform>();
    leaf.addComponent<CanvasRenderer>();
    leaf.addComponent<Image>();
    auto* follower = leaf.addComponent<PerspectiveTransformer>();
    // Only the leaf is told to follow. The middle transformer does not follow the root, so the
    // chain ends there and the leaf binds to it first.
    follower->setIsFollowParent(true);
    VertexHelper vh = quad(10, 10);
    follower->modifyMesh(vh);
    ASSERT_NE(follower->followingCache(), nullptr);
    ASSERT_EQ(follower->followingCache()->parent.get(), &middle);
    // This destroys the component and not its node, so the leaf stays in the hierarchy and can
    // still reach the root.
    Object::destroyImmediate(&middle);
    EXPECT_EQ(follower->followingCache(), nullptr) << "the dying parent let its follower go";
    EXPECT_FALSE(follower->checkDirtyForFollowingParent());
    follower->modifyMesh(vh);
    ASSERT_NE(follower->followingCache(), nullptr);
    EXPECT_EQ(follower->followingCache()->parent.get(), &root) << "rebuilt on the next transformer up";
    EXPECT_EQ(root.followerCount(), 1u);
}

TEST_F(PerspectiveTransformerTest, SettingsChangeOnlyPastTheirTolerance) {
    auto& t = transformer("t", nullptr, {0, 0}, {200, 100});
    VertexHelper vh = quad(200, 100);
    t.modifyMesh(vh);
    ASSERT_NE(t.runtimeCache(), nullptr);
    // The squared distance is 1e-12 here, below the tolerance of 1e-10, while the 0.001 further
    // down gives 1e-6 and exceeds it.
    t.setRotation({0.000001f, 0, 0});
    EXPECT_NE(t.runtimeCache(), nullptr) << "within a squared distance of 1e-10";
    t.setRotation({0.001f, 0, 0});
    EXPECT_EQ(t.runtimeCache(), nullptr);
    t.modifyMesh(vh);
    // No value has changed, yet the cache goes: the announcement drops it without comparing. The
    // modifyMesh calls in between rebuild the cache, so that each null check belongs to one cause.
    t.node().announceAnimatedProperties();
    EXPECT_EQ(t.runtimeCache(), nullptr);
    t.modifyMesh(vh);
    t.transform().asRectTransform()->setSizeDelta({10, 10});
    EXPECT_EQ(t.runtimeCache(), nullptr) << "a new size drops the cache";
}

} // namespace

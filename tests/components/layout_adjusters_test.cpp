/*
 * Each test arranges a node, runs a frame or a layout pass, and checks the numbers that a
 * component wrote. Covered are the reference resolution of a canvas, the offsets and rotation of
 * children along a layout line, the scale of a node as a camera turns, and the settings of a
 * scroll aligner. The first three keep something from an earlier pass, so the order of changes and
 * steps matters: a change is measured against what the step before it stored.
 */
#include "components/layout_adjusters.h"

#include "platform/engine/application.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/layout_element.h"
#include "platform/engine/layout_group.h"
#include "platform/engine/node.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace engine;
using Pair = CanvasAspectLimiter::MinMaxPair;
using Scale = CanvasScaler::ScaleMode;

namespace {

// Stands for a range without an upper bound.
constexpr float kInf = std::numeric_limits<float>::infinity();

class AdjusterTest : public enginetest::EngineTest {};

TEST_F(AdjusterTest, AspectLimiterTable) {
    // Expected sizes follow from the screen. 2700 x 1080 is too wide, so the width is cut to 1080
    // x 13/6 = 2340; 1000 x 1000 is too narrow, so the height is cut to 1000 x 3/4 = 750. A width
    // bound scales both sides: 1620 x 1080 becomes 1080 x 720. The mode depends on whether the
    // aspect was clipped, not on the width bound, which is why that last case keeps the constant
    // pixel size.
    struct Row {
        int width, height;
        Pair widthRange;
        Scale mode;
        Vector2 reference;
        std::optional<Pair> aspectRange = std::nullopt; // the default from 4:3 to 13:6 unless given
    } rows[] = {
        {1920, 1080, {0, kInf}, Scale::ConstantPixelSize, {1920, 1080}},               // 16:9 within the range
        {2700, 1080, {0, kInf}, Scale::ScaleWithScreenSize, {1080 * 2.1666667f, 1080}}, // 2.5:1 clipped
        {1000, 1000, {0, kInf}, Scale::ScaleWithScreenSize, {1000, 750}},               // below 4:3
        {1620, 1080, {0, 1080}, Scale::ConstantPixelSize, {1080, 720}},                 // width bound
        {1000, 1000, {2000, kInf}, Scale::ScaleWithScreenSize, {2000, 1500}},           // width minimum
        {2700, 1080, {0, kInf}, Scale::ConstantPixelSize, {2700, 1080}, Pair{1.3333334f, 2.5f}}, // 2.5:1 allowed
    };
    for (const Row& row : rows) {
        // Set before the canvas exists, so the limiter's first frame already sees this size. The
        // node is destroyed at the end of each round, which keeps earlier limiters from reacting
        // to the next resolution.
        Screen::setResolution(row.width, row.height, false);
        Node& n = Node::create("canvas");
        n.addComponent<Canvas>();
        auto* scaler = n.addComponent<CanvasScaler>();
        auto* limiter = n.addComponent<CanvasAspectLimiter>();
        limiter->setWidthRange(row.widthRange);
        if (row.aspectRange)
            limiter->setAspectRange(*row.aspectRange);
        Engine::step(0.1f);
        SCOPED_TRACE(row.width);
        EXPECT_EQ(scaler->uiScaleMode(), row.mode);
        EXPECT_EQ(scaler->screenMatchMode(), CanvasScaler::ScreenMatchMode::Shrink);
        EXPECT_FLOAT_EQ(scaler->scaleFactor(), 1.0f);
        // The clipped width comes from a single-precision ratio, so it is compared with a
        // tolerance.
        EXPECT_NEAR(scaler->referenceResolution().x, row.reference.x, 1e-2f);
        EXPECT_NEAR(scaler->referenceResolution().y, row.reference.y, 1e-2f);
        Object::destroyImmediate(&n);
    }
}

TEST_F(AdjusterTest, AspectLimiterAdjustsOnlyOnAScreenChange) {
    Node& n = Node::create("canvas");
    n.addComponent<Canvas>();
    auto* scaler = n.addComponent<CanvasScaler>();
    auto* limiter = n.addComponent<CanvasAspectLimiter>();
    Engine::step(0.1f);
    // A value the limiter would not compute for this screen, so finding it unchanged shows that
    // the frame wrote nothing.
    scaler->setReferenceResolution({1, 1});
    Engine::step(0.1f); // same screen: untouched
    EXPECT_EQ(scaler->referenceResolution(), (Vector2{1, 1}));
    // The new bound takes effect although the screen is the same. The height of 1080 is capped at
    // 540 and the width follows at 16:9, giving 960. The test sets no resolution itself and relies
    // on a screen of 1920 x 1080.
    limiter->setHeightRange({0, 540}); // drops the cache
    Engine::step(0.1f);
    EXPECT_EQ(scaler->referenceResolution(), (Vector2{960, 540}));
    ASSERT_TRUE(limiter->runtimeCache());
    EXPECT_EQ(limiter->runtimeCache()->lastWidth, 1920);
}

// A horizontal group of 100 x 20 with padding 10 left and right and three children of 20.
class ClotheslineTest : public AdjusterTest {
protected:
    void SetUp() override {
        AdjusterTest::SetUp();
        Node& root = Node::create("line");
        rect = root.addComponent<RectTransform>();
        rect->setSizeDelta({100, 20});
        group = root.addComponent<HorizontalLayoutGroup>();
        group->setPadding({10, 10, 0, 0});
        // Lets the group size the children, so the preferred width of 20 given to each of them
        // below takes effect.
        group->setChildControlWidth(true);
        line = root.addComponent<ClotheslineForLayoutGroup>();
        for (int i = 0; i < 3; ++i) {
            Node& c = Node::create("child");
            children[i] = c.addComponent<RectTransform>();
            c.setParent(&root);
            auto* e = c.addComponent<LayoutElement>();
            e->setPreferredWidth(20);
        }
    }
    // Runs the layout at once, so a test can read positions and the cache without stepping a
    // frame, which could drop the cache.
    void layout() { LayoutRebuilder::forceRebuildLayoutImmediate(*rect); }
    RectTransform* rect = nullptr;
    HorizontalLayoutGroup* group = nullptr;
    ClotheslineForLayoutGroup* line = nullptr;
    RectTransform* children[3] = {};
};

TEST_F(ClotheslineTest, EmptyCurvesLeaveTheChildren) {
    layout();
    float xs[3];
    for (int i = 0; i < 3; ++i)
        xs[i] = children[i]->localPosition().x;
    ASSERT_TRUE(line->layoutCache());
    // A width of 100 around a centred pivot runs from -50 to 50. The padding of 10 at each end
    // leaves -40 to 40, a length of 80.
    EXPECT_FLOAT_EQ(line->layoutCache()->starting, -40.0f);
    EXPECT_FLOAT_EQ(line->layoutCache()->length, 80.0f);
    Engine::step(0.1f); // the frame's own layout pass (the children were added) takes it anew
    Engine::step(0.1f);
    EXPECT_FALSE(line->layoutCache()); // dropped a frame after the last pass
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(children[i]->localPosition().x, xs[i]);
        EXPECT_FLOAT_EQ(children[i]->localPosition().y, 0.0f);
    }
}

TEST_F(ClotheslineTest, OffsetsAndRotationAlongTheLine) {
    line->offetY() = AnimationCurve::linear(0, 0, 1, 8); // y offset grows along the line
    line->offetX() = AnimationCurve::constant(0, 1, 1);
    line->rotationZ() = AnimationCurve::linear(0, 0, 1, 80);
    layout();
    const auto& cache = *line->layoutCache();
    ASSERT_EQ(cache.childrenPositions.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Progress is worked out from the cached location, which is the place before the offset;
        // the child's present x already includes the added 1. A child at 0 has progress 40 / 80 =
        // 0.5, and so y = 4 and 40 degrees.
        const float t = (cache.childrenPositions[i].location - cache.starting) / cache.length;
        EXPECT_NEAR(children[i]->localPosition().x, cache.childrenPositions[i].location + 1.0f, 1e-4f);
        EXPECT_NEAR(children[i]->localPosition().y, 8.0f * t, 1e-3f);
        EXPECT_NEAR(children[i]->localEulerAngles().z, 80.0f * t, 1e-2f);
    }
}

TEST_F(ClotheslineTest, VerticalLineRotatesInTheVerticalPass) {
    line->setAxisDirection(ClotheslineForLayoutGroup::AxisType::Vertical);
    // Progress from 0 to 1 is stretched over curve times 0 to 2, so the curves below span that
    // range.
    line->setCurveRange(2.0f);
    line->offetY() = AnimationCurve::constant(0, 2, 3);
    line->rotationZ() = AnimationCurve::constant(0, 2, 30);
    // The passes are called directly and the group does not run, so this position stays the base:
    // 5 + 3 = 8.
    children[0]->setLocalPosition({0, 5, 0});
    line->setLayoutHorizontal(); // no x curve, and a vertical line rotates in the vertical pass
    EXPECT_NEAR(children[0]->localEulerAngles().z, 0.0f, 1e-4f);
    line->setLayoutVertical();
    EXPECT_NEAR(children[0]->localPosition().y, 8.0f, 1e-4f);
    EXPECT_NEAR(children[0]->localEulerAngles().z, 30.0f, 1e-3f);
    // The vertical line takes the rect's height of 20 without padding, so it starts at -10.
    EXPECT_FLOAT_EQ(line->layoutCache()->starting, -10.0f);
    EXPECT_FLOAT_EQ(line->layoutCache()->length, 20.0f);
}

TEST_F(ClotheslineTest, IgnoredAndInactiveChildrenAreSkipped) {
    children[1]->node().getComponent<LayoutElement>()->setIgnoreLayout(true);
    children[2]->node().addComponent<LayoutElement>(); // one of two ignorers does not ignore: counts
    children[2]->node().getComponent<LayoutElement>()->setIgnoreLayout(true);
    line->offetX() = AnimationCurve::constant(0, 1, 5);
    line->setLayoutHorizontal();
    const auto& entries = line->layoutCache()->childrenPositions;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].transform.get(), children[0]);
    EXPECT_EQ(entries[1].transform.get(), children[2]);
    // Two frames let the cache expire. The pass after them collects the children anew and so
    // notices the inactive one; with the first child inactive and the second ignored, one entry
    // remains.
    Engine::step(0.1f);
    Engine::step(0.1f);
    children[0]->node().setActive(false);
    line->setLayoutHorizontal();
    EXPECT_EQ(line->layoutCache()->childrenPositions.size(), 1u);
}

TEST_F(ClotheslineTest, LengthZeroMovesNothing) {
    // Padding of 50 + 50 uses up the whole width of 100. Progress along a line of length 0 would
    // divide by zero, so the offset of 5 must not be applied.
    group->setPadding({50, 50, 0, 0});
    line->offetX() = AnimationCurve::constant(0, 1, 5);
    children[0]->setLocalPosition({3, 0, 0});
    line->setLayoutHorizontal();
    EXPECT_FLOAT_EQ(line->layoutCache()->length, 0.0f);
    EXPECT_FLOAT_EQ(children[0]->localPosition().x, 3.0f);
    // (30 - 10) / 40 = 0.5, with the start and the length as the last two arguments.
    EXPECT_FLOAT_EQ(ClotheslineForLayoutGroup::calculateLineProgress({30, 0, 0},
                                                                     ClotheslineForLayoutGroup::AxisType::Horizontal,
                                                                     10, 40),
                    0.5f);
}

// A node at (0, 0, 10) seen from a camera at the origin.
class CosineScalerTest : public AdjusterTest {
protected:
    void SetUp() override {
        AdjusterTest::SetUp();
        camera = &Node::create("camera").transform();
        target = &Node::create("target").transform();
        target->setPosition({0, 0, 10});
        scaler = target->node().addComponent<ForwardCosineScaler>();
        scaler->setConstraintSource(camera);
        // This frame records the baseline: the node lies straight ahead, the cosine is 1 and the
        // scale is 1.
        Engine::step(0.1f);
    }
    Transform* camera = nullptr;
    Transform* target = nullptr;
    ForwardCosineScaler* scaler = nullptr;
};

TEST_F(CosineScalerTest, TurningShrinksByTheCosineRatio) {
    EXPECT_EQ(scaler->constraintSource(), camera);
    // The forward turns 60 degrees away from the node, so the cosine falls from 1 to 0.5 and the
    // scale follows on each axis checked.
    camera->setLocalEulerAngles({0, 60, 0});
    Engine::step(0.1f);
    EXPECT_NEAR(target->localScale().x, 0.5f, 1e-4f);
    EXPECT_NEAR(target->localScale().z, 0.5f, 1e-4f);
}

TEST_F(CosineScalerTest, MovingAlongForwardKeepsTheScale) {
    // The distance ahead goes from 10 to 6 and then to 13, but the node stays straight ahead. A
    // scale taken from the distance would change here; one taken from the angle does not.
    camera->setPosition({0, 0, 4});
    Engine::step(0.1f);
    camera->setPosition({0, 0, -3});
    Engine::step(0.1f);
    EXPECT_NEAR(target->localScale().x, 1.0f, 1e-5f);
}

TEST_F(CosineScalerTest, DegenerateGeometryLeavesTheScaleFiniteAndNonZero) {
    target->setPosition({10, 0, 0}); // perpendicular to the forward: p0 = 0 next frame
    Engine::step(0.1f);
    // The new direction gives a usable cosine, but the one before it was 0. The ratio would divide
    // by zero, so the scale stays at 1.
    camera->setLocalEulerAngles({0, 30, 0});
    Engine::step(0.1f);
    EXPECT_FLOAT_EQ(target->localScale().x, 1.0f);
    camera->setLocalEulerAngles({0, 90, 0}); // now p1 ... and then the camera onto the node
    Engine::step(0.1f);
    // The offset now has length 0 and no direction. Two frames are run so that this state serves
    // once as the new one and once as the previous one.
    camera->setPosition(target->position());
    Engine::step(0.1f);
    Engine::step(0.1f);
    const Vector3 s = target->localScale();
    EXPECT_TRUE(std::isfinite(s.x) && s.x > 0.0f) << s.x;
    // Back to a sound geometry: the scaling goes on from there.
    camera->setPosition({0, 0, 0});
    Engine::step(0.1f);
    EXPECT_TRUE(std::isfinite(target->localScale().x) && target->localScale().x > 0.0f);
    // A forward that no longer sees the offset at all (exactly across it) keeps the scale.
    target->setPosition({10, 0, 0});
    camera->setLocalEulerAngles({0, 90, 0});
    Engine::step(0.1f);
    const float kept = target->localScale().x;
    // The forward goes from straight at the node to exactly across it. Following the cosine down
    // to 0 would leave a scale that no later ratio could bring back.
    camera->setLocalEulerAngles({0, 0, 0});
    Engine::step(0.1f);
    EXPECT_FLOAT_EQ(target->localScale().x, kept);
}

// A camera set while the scaler's node is still inactive is the baseline its first frame compares to.
TEST_F(CosineScalerTest, ACameraSetBeforeWakingIsTheBaseline) {
    Node& holder = Node::create("holder");
    holder.setActive(false);
    Transform& late = Node::create("late", &holder).transform();
    late.setPosition({0, 0, 10});
    late.node().addComponent<ForwardCosineScaler>()->setConstraintSource(camera);
    // Turned after the source was set but before the node wakes. A baseline taken on waking would
    // give a scale of 1, so the expected 0.5 shows that the earlier direction was stored.
    camera->setLocalEulerAngles({0, 60, 0});
    holder.setActive(true);
    Engine::step(0.1f);
    EXPECT_NEAR(late.localScale().x, 0.5f, 1e-4f);
}

TEST_F(CosineScalerTest, ANewCameraIsTheNewBaseline) {
    Transform* other = &Node::create("other").transform();
    other->setLocalEulerAngles({0, 60, 0});
    // The new camera is already turned by 60 degrees. Measured against the old camera's baseline
    // the scale would drop to 0.5; staying at 1 shows that the baseline was taken again.
    scaler->setConstraintSource(other);
    Engine::step(0.1f);
    EXPECT_NEAR(target->localScale().x, 1.0f, 1e-5f);
    // Without a source a frame leaves the scale as it is.
    scaler->setConstraintSource(nullptr);
    Engine::step(0.1f);
    EXPECT_NEAR(target->localScale().x, 1.0f, 1e-5f);
}

TEST_F(AdjusterTest, MagneticAlignerSettings) {
    auto* aligner = Node::create("scroll").addComponent<MagneticScrollRectAligner>();
    EXPECT_EQ(aligner->turnRatio(), (Vector2{0.5f, 0.5f}));
    EXPECT_TRUE(aligner->horizontalAlignments().empty());
    // Each component is clamped separately to the range from 0.01 to 0.99.
    aligner->resetAlignmentTurnRatio({0.0f, 2.0f});
    EXPECT_FLOAT_EQ(aligner->turnRatio().x, 0.01f);
    EXPECT_FLOAT_EQ(aligner->turnRatio().y, 0.99f);
    // 0.01 is both the lower bound and the value set before, so this check shows that NaN is not
    // stored, not which of the two was used.
    aligner->resetAlignmentTurnRatio({std::nanf(""), 0.3f});
    EXPECT_FLOAT_EQ(aligner->turnRatio().x, 0.01f);
    aligner->setHorizontalAlignments({0.1f, 0.9f});
    EXPECT_EQ(aligner->horizontalAlignments(), (std::vector<float>{0.1f, 0.9f}));
}

} // namespace

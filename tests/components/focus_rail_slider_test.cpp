/*
 * Drives a FocusRailSlider through small scenes of nodes and checks its framing geometry, its
 * choice among focus entries and the glide of its slide target. The geometry checks call the
 * calculating methods directly; the motion checks add entries, let run() step the engine and read
 * where the slide target ended up. The fixture puts the rail at the origin, so world positions can
 * be read as rail positions until a test moves the rail. Some tests write the runtime cache
 * themselves, because the last focus and the velocity carry over from one evaluation to the next.
 */
#include "components/focus_rail_slider.h"

#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/vector_finite.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace engine;
using FocusObject = FocusRailSlider::FocusObject;
using FocusExpection = FocusRailSlider::FocusExpection;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// As an entry's length this means it does not run out, which keeps timing out of the tests that
// are about framing or selection.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kDt = 1.0f / 60.0f;

// Compares component by component, so a NaN in the result fails here: EXPECT_NEAR does not hold
// for NaN.
void expectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// x and y are the minimum corner, so a view centred on the origin is written with negative halves.
void expectRect(const Rect& r, float x, float y, float w, float h, float eps = 1e-4f) {
    EXPECT_NEAR(r.x, x, eps);
    EXPECT_NEAR(r.y, y, eps);
    EXPECT_NEAR(r.width, w, eps);
    EXPECT_NEAR(r.height, h, eps);
}

// A rail at the world origin (1920 x 1080 screen: aspect 16/9) with a slide target.
class FocusRailTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The scene holds the nodes; the fixture keeps plain pointers, which stay usable while a
        // test leaves these two nodes alive.
        rail = Node::create("rail").addComponent<FocusRailSlider>();
        slide = &Node::create("slide").transform();
        rail->setSlideTarget(slide);
    }
    Transform& focusNode(const char* name, Vector3 position) {
        Transform& t = Node::create(name).transform();
        t.setPosition(position);
        return t;
    }
    // Extents are half sizes, while Bounds takes a full size, hence the doubling. Secondary
    // objects that a test builds directly with Bounds({}, size) are not doubled: 0.02 there
    // reaches 0.01 to each side.
    static FocusExpection expectation(Transform& main, Vector3 extents, std::vector<FocusObject> others = {},
                                      bool attention = false) {
        return FocusExpection::make(FocusObject::make(&main, Bounds({}, extents * 2.0f)), others, 1.0f, 0.0f,
                                    attention, 1.0f);
    }
    // At 60 frames a second, run(600) is ten seconds of unscaled time, a hundred times the half
    // period of 0.1 that the glide tests set.
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            Engine::step(kDt);
    }
    Vector3 slideRail() const { return slide->position(); } // the rail sits at the origin

public:
    // Public because the lambdas of the degenerate-input table reach these through a FocusRailTest
    // reference; from a derived test class, protected access through the base type does not
    // compile.
    FocusRailSlider* rail = nullptr;
    Transform* slide = nullptr;
};

TEST_F(FocusRailTest, ConstructionValues) {
    EXPECT_FLOAT_EQ(rail->railParameter().furthestDepth, 1.0f);
    EXPECT_FLOAT_EQ(rail->railParameter().depthViewHeight, 0.5f);
    expectRect(rail->railParameter().furthestValidRect, -0.5f, -0.5f, 1, 1);
    EXPECT_EQ(rail->halfPeriod(), (Vector3{1, 1, 1}));
    EXPECT_FLOAT_EQ(rail->forwardDamp(), 2.5f);
    EXPECT_EQ(rail->includePriorityRange(), 0);
    EXPECT_FLOAT_EQ(FocusRailSlider::calculateAspect(), 16.0f / 9.0f);
    EXPECT_EQ(rail->constraintTarget(), slide);
}

// The seen height shrinks linearly from the view height at depth 0 to nothing at the furthest
// plane, and the width is the height times the aspect. The pull max depth is where the seen area
// just fits the valid rectangle on both axes. For the defaults, 0.5 * (1 - d) * 16/9 = 1 gives d =
// -0.125 on x, which is deeper than the -1 that y asks for.
TEST_F(FocusRailTest, GeometrySteps) {
    struct Row {
        const char* name;
        float furthest, viewHeight;
        Rect valid;
        float pull;
        Vector2 rangeAtZero;
    };
    // In the last row y decides: the height 2 - d meets 1 at d = 1, while the width meets 2
    // already at 0.875, and the deeper of the two wins. The rows with a furthest depth or view
    // height of 0 or less pin the fallback values where this division has no meaning.
    const Row rows[] = {
        {"defaults", 1, 0.5f, {-0.5f, -0.5f, 1, 1}, -0.125f, {0.5f * 16 / 9, 0.5f}},
        {"furthest <= 0", -1, 0.5f, {-0.5f, -0.5f, 1, 1}, -1, {0, 0}},
        {"furthest 0", 0, 0.5f, {-0.5f, -0.5f, 1, 1}, 0, {0, 0}},
        {"view height < 0", 1, -0.5f, {-0.5f, -0.5f, 1, 1}, 0, {0, 0}},
        {"view height 0", 1, 0, {-0.5f, -0.5f, 1, 1}, 0, {0, 0}},
        {"tighter on y", 2, 2, {-1, -0.5f, 2, 1}, 1, {2.0f * 16 / 9, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        rail->setRailParameter({row.furthest, row.viewHeight, row.valid});
        EXPECT_NEAR(rail->caculatePullMaxDepth(), row.pull, 1e-5f);
        const Vector2 range = rail->caculateViewRangeAtDepth(0);
        EXPECT_NEAR(range.x, row.rangeAtZero.x, 1e-5f);
        EXPECT_NEAR(range.y, row.rangeAtZero.y, 1e-5f);
        // Such parameters see nothing at any depth, so even a point far in front, at depth -5,
        // gives an empty rectangle.
        if (row.furthest <= 0 || row.viewHeight < 0)
            expectRect(rail->seenRect({0.3f, 0.2f, -5}), 0.3f, 0.2f, 0, 0); // size 0 at its min corner p
    }
    // Beyond the furthest plane nothing is seen.
    rail->setRailParameter({1, 0.5f, {-0.5f, -0.5f, 1, 1}});
    expectRect(rail->seenRect({0.1f, 0.1f, 1}), 0.1f, 0.1f, 0, 0);
    // Half way to the plane the height is 0.5 * 0.5 = 0.25, and the rectangle is centred on the
    // point.
    expectRect(rail->seenRect({0, 0, 0.5f}), -0.125f * 16 / 9, -0.125f, 0.25f * 16 / 9, 0.25f);
}

// Depth has to be settled first because it decides the seen size, and that size decides how far
// the point must move in from the edges.
TEST_F(FocusRailTest, AdjustedViewPointClampsDepthThenOverlap) {
    rail->setRailParameter({2, 2, {-1, -0.5f, 2, 1}}); // pull max depth 1
    struct Row {
        const char* name;
        Vector3 p, expected;
    };
    const float w = 16.0f / 9.0f; // seen width at depth 1
    // First row: depth 0 is pulled to 1, where the view is 16/9 wide, so x drops from 0.9 to 1 -
    // 8/9 = 0.111. Last row: at depth 1.5 the view is 0.5 high, so its centre must stay 0.25 above
    // the lower edge at -0.5. Beyond the plane depth is clamped to 2, where the view has no size
    // and x needs no correction.
    const Row rows[] = {
        {"pulled to the max depth, moved in on x", {0.9f, 0, 0}, {1 - w / 2, 0, 1}},
        {"inside", {0, 0, 1.5f}, {0, 0, 1.5f}},
        {"beyond the plane: size 0 inside stays", {0.9f, 0.3f, 5}, {0.9f, 0.3f, 2}},
        {"sticking out below", {-0.5f, -0.4f, 1.5f}, {-0.5f, -0.5f + 0.25f, 1.5f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // adjustViewPoint changes its argument in place, so the row is copied first.
        Vector3 p = row.p;
        const Rect r = rail->adjustViewPoint(p);
        expectNear(p, row.expected);
        // The returned rectangle must belong to the corrected point, not to the one passed in.
        EXPECT_NEAR(r.center().x, p.x, 1e-5f);
        EXPECT_NEAR(r.center().y, p.y, 1e-5f);
    }
}

TEST_F(FocusRailTest, ProjectionAndValidViewPointRectangles) {
    struct Row {
        const char* name;
        Vector3 q, v;
        Vector2 expected;
    };
    // A point is carried along the ray from the view point v to the plane at depth 1: v + (q - v)
    // * (1 - v.z) / (q.z - v.z). With q.z = 0.5 the distance doubles. A depth difference below
    // 0.001, negative ones included, counts as 0.001, so the result is bounded at a factor of 1000
    // and keeps its sign.
    const Row rows[] = {
        {"half way", {1, 1, 0.5f}, {}, {2, 2}},
        {"above the 0.001 limit", {1, 1, 0.002f}, {}, {500, 500}},
        {"below the limit", {1, 1, 0.0005f}, {}, {1000, 1000}},
        {"behind the view point", {1, -1, -1}, {}, {1000, -1000}},
        {"offset view point", {1, 0, 0.5f}, {0.5f, 0, 0}, {1.5f, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Vector2 got = FocusRailSlider::projectionZPosition(row.q, row.v, 1);
        // The tolerance is wide because the results reach 1000, where float error in dividing by
        // 0.001 is larger than usual.
        EXPECT_NEAR(got.x, row.expected.x, 0.05f);
        EXPECT_NEAR(got.y, row.expected.y, 0.05f);
    }
    const Bounds box({0.2f, 0.1f, 0.8f}, {0.2f, 0.1f, 0.2f});
    // This is the area of view points from which the whole box is in view. The box's near face
    // lies at 0.8 - 0.1 = 0.7, where a view of 1 x 0.5 at the plane spans 0.7 x 0.35; taking off
    // the box's 0.2 x 0.1 leaves 0.5 x 0.25 around its centre.
    expectRect(FocusRailSlider::caculateValidViewPointRect(box, 0, 1, {1, 0.5f}), 0.2f - 0.25f, 0.1f - 0.125f, 0.5f,
               0.25f);
    // With the view point on the furthest plane, and below with a view of 0.1 * 0.2 / 0.5 = 0.04
    // for a box 0.2 wide, no room is left: the size stops at 0 instead of turning negative.
    expectRect(FocusRailSlider::caculateValidViewPointRect(box, 1, 1, {1, 0.5f}), 0.2f, 0.1f, 0, 0);
    expectRect(FocusRailSlider::caculateValidViewPointRect(box, 0.5f, 1, {0.1f, 0.1f}), 0.2f, 0.1f, 0, 0);
    // The node form takes the box into rail space first.
    Transform& node = focusNode("n", {0.1f, 0, 0});
    // Node and rail are shifted by the same 0.1, so in rail space the box is where it was and the
    // results must match the static forms.
    rail->transform().setPosition({0.1f, 0, 0});
    expectRect(rail->caculateValidViewPointRect(node, box, 0, 1, {1, 0.5f}), 0.2f - 0.25f, 0.1f - 0.125f, 0.5f, 0.25f);
    const Vector2 projected = rail->projectionZPosition(node, {1, 1, 0.5f}, {}, 1);
    EXPECT_NEAR(projected.x, 2, 1e-4f);
}

// Main object at (0.1, 0, 0.8), half size 0.05: worked by hand through the framing and the zoom.
TEST_F(FocusRailTest, ExpectedPositionOfOneMainObjectAndTheGlideThere) {
    Transform& a = focusNode("a", {0.1f, 0, 0.8f});
    EXPECT_TRUE(rail->addFocusExpection(1, expectation(a, {0.05f, 0.05f, 0}), kInf, 0));
    // At depth 0.6 the view is 0.5 * 0.4 = 0.2 high at the plane and half of that at the object,
    // exactly its height of 0.1. Its width there is 0.1778, which leaves 0.0778 of play around
    // 0.1, so x may lie from 0.0611 to 0.1389; the result is the end nearer to 0.
    expectNear(rail->caculateExpectedFocusPosition(), {0.0611111f, 0, 0.6f});
    EXPECT_EQ(rail->runtimeCache().lastFocusTransform.get(), &a);

    rail->setHalfPeriod({0.1f, 0.1f, 0.1f});
    run(600);
    expectNear(slideRail(), {0.0611111f, 0, 0.6f}, 1e-3f);
    EXPECT_EQ(rail->currentRuntimeExpections().size(), 1u); // +inf lives on
}

TEST_F(FocusRailTest, EntriesWithoutLifeExpireAtTheNextStepAndNeverMoveTheRig) {
    Transform& a = focusNode("a", {0.3f, 0.2f, 0.8f});
    // Adding does not drop these at once: all three are still counted until a step runs. NaN is
    // listed because it compares false with everything, so an expiry test has to cover it
    // explicitly.
    for (float length : {0.0f, -1.0f, kNaN})
        rail->addFocusExpection(1, expectation(a, {0.05f, 0.05f, 0}), length, 7);
    rail->addFocusExpection(1, expectation(a, {0.05f, 0.05f, 0}), 0.5f, 8);
    EXPECT_EQ(rail->currentRuntimeExpections().size(), 4u);
    run(1);
    ASSERT_EQ(rail->currentRuntimeExpections().size(), 1u);
    EXPECT_EQ(rail->currentRuntimeExpections()[0].matchTag, 8);
    // With the first step this makes 31 frames, about 0.517 seconds, just past the length of 0.5.
    run(30); // 0.5 s of scaled time since it was added
    EXPECT_TRUE(rail->currentRuntimeExpections().empty());

    // Only length-0 entries: nothing moves.
    slide->setPosition({});
    // The frames above gave the rig a velocity; left in the cache, it would carry the target away
    // from the origin and hide what is tested here.
    rail->m_runtimeCache.lastFocusVelocity = {};
    rail->addFocusExpection(1, expectation(a, {0.05f, 0.05f, 0}), 0, 1);
    run(5);
    expectNear(slideRail(), {});

    // An entry whose main node is destroyed ends too, and tags remove theirs.
    Transform& b = focusNode("b", {});
    rail->addFocusExpection(1, expectation(b, {}), kInf, 2);
    rail->addFocusExpection(1, expectation(a, {}), kInf, 3);
    rail->addFocusExpection(1, expectation(a, {}), kInf, 3);
    // The entry holds on to a transform that is now gone, so the next step has to notice this
    // before using it. Its infinite length does not keep it.
    Object::destroyImmediate(&b.node());
    run(1);
    EXPECT_EQ(rail->currentRuntimeExpections().size(), 2u);
    EXPECT_EQ(rail->removeAllFocusExpectionOfTag(3), 2);
    EXPECT_EQ(rail->removeAllFocusExpectionOfTag(3), 0);
}

TEST_F(FocusRailTest, WithoutEntriesTheRigGlidesToTheOffsetKeepingItsX) {
    // The valid rectangle is enlarged so that clamping stays out of the way. With the default one,
    // the view at depth 0 is 0.889 wide and would hold x within about 0.056 of the centre, not at
    // 0.3.
    rail->setRailParameter({1, 0.5f, {-5, -5, 10, 10}});
    rail->setHalfPeriod({0.1f, 0.1f, 0.1f});
    rail->setSlideOffset({0.1f, 0, 0});
    slide->setPosition({0.3f, 0.2f, 0.5f});
    run(600);
    // y and z arrive at the offset, while x stays at its starting 0.3 although the offset asks for
    // 0.1.
    expectNear(slideRail(), {0.3f, 0, 0}, 1e-3f);
}

TEST_F(FocusRailTest, DeadZoneStopsAtTheToleranceAndHoldsInsideIt) {
    rail->setRailParameter({1, 0.5f, {-5, -5, 10, 10}});
    rail->setHalfPeriod({0.1f, 0.1f, 0.1f});
    rail->setTolerateOffset({0, -0.1f, 0.1f}); // the size counts, not the sign
    slide->setPosition({0, 0.3f, 0.5f});
    run(600);
    // The glide ends at the edge of the zone, 0.1 from the goal on each axis, and not at its
    // middle. The tolerances were given as -0.1 and 0.1 and act alike.
    expectNear(slideRail(), {0, 0.1f, 0.1f}, 1e-3f);
    // Both distances are now below 0.1, on either side of the goal, so there must be no movement
    // at all; hence the much tighter tolerance.
    slide->setPosition({0, 0.05f, -0.08f});
    run(60);
    expectNear(slideRail(), {0, 0.05f, -0.08f}, 1e-6f);
}

TEST_F(FocusRailTest, MinimumSpeedTimesDepthFactorReachesTheGoalInBothDirections) {
    rail->setRailParameter({1, 0.5f, {-5, -5, 10, 10}});
    rail->setHalfPeriod({1000, 1000, 1000}); // nearly no smoothing pull: the minimum speed drives
    rail->setMinSpeed({0, 0.5f, 0});
    // Starting on both sides shows that the minimum speed takes its direction from the goal. At
    // 0.5 per second the distance of 0.4 takes 0.8 seconds, 48 of the 60 frames.
    for (float start : {0.4f, -0.4f}) {
        SCOPED_TRACE(start);
        slide->setPosition({0, start, 0});
        // Otherwise the second start would begin with the speed of the first run, which points the
        // wrong way.
        rail->m_runtimeCache.lastFocusVelocity = {};
        run(60); // depth factor 1 at depth 0: 0.5 per second gets there within a second
        EXPECT_NEAR(slideRail().y, 0, 0.02f);
    }
}

TEST_F(FocusRailTest, SelectionIsStickyAmongEqualTopPriorities) {
    Transform& a = focusNode("a", {-0.1f, 0, 0.8f});
    Transform& b = focusNode("b", {0, 0, 0.8f});
    Transform& c = focusNode("c", {0.1f, 0, 0.8f});
    // Evaluating also stores the chosen main node in the cache, so each call is the previous focus
    // of the next one and the order of the checks below matters.
    auto lastFocus = [&] {
        rail->caculateExpectedFocusPosition();
        return rail->runtimeCache().lastFocusTransform.get();
    };
    rail->addFocusExpection(5, expectation(b, {}), kInf, 1);
    rail->addFocusExpection(5, expectation(a, {}), kInf, 2);
    EXPECT_EQ(lastFocus(), &b); // the first added wins
    EXPECT_EQ(lastFocus(), &b);
    // Writing the cache stands in for an earlier evaluation that had chosen a, without having to
    // arrange entries for it.
    rail->m_runtimeCache.lastFocusTransform = &a;
    EXPECT_EQ(lastFocus(), &a); // a later entry whose main is the previous focus
    rail->addFocusExpection(5, expectation(c, {}, {FocusObject::make(&a, {})}), kInf, 3);
    EXPECT_EQ(lastFocus(), &a); // the pick is already the preferred node
    rail->removeAllFocusExpectionOfTag(2);
    rail->m_runtimeCache.lastFocusTransform = &a;
    // b was added before c and has the same priority, yet c wins because its entry still shows a,
    // the previous focus.
    EXPECT_EQ(lastFocus(), &c); // the preferred node among its others
    rail->addFocusExpection(4, expectation(a, {}), kInf, 4);
    EXPECT_EQ(lastFocus(), &c); // lower priorities never choose
}

TEST_F(FocusRailTest, PriorityRangeBelowTheFloorIsIgnoredWithinItOnlyFrames) {
    Transform& a = focusNode("a", {-0.1f, 0, 0.8f});
    Transform& b = focusNode("b", {0.25f, 0.1f, 0.8f});
    rail->addFocusExpection(10, expectation(a, {0.05f, 0.05f, 0}), kInf, 1);
    // The framing with a single entry serves as the reference for both ranges below.
    const Vector3 alone = rail->caculateExpectedFocusPosition();
    rail->addFocusExpection(5, expectation(b, {0.05f, 0.05f, 0}), kInf, 2);
    // The floor is the top priority minus the range: 10 - 4 = 6 leaves the entry of priority 5
    // out, and 10 - 5 = 5 just takes it in.
    rail->setIncludePriorityRange(4);
    expectNear(rail->caculateExpectedFocusPosition(), alone, 1e-6f);
    rail->setIncludePriorityRange(5);
    const Vector3 framed = rail->caculateExpectedFocusPosition();
    // An entry within the range can widen the framing but does not take over the focus.
    EXPECT_EQ(rail->runtimeCache().lastFocusTransform.get(), &a);
    EXPECT_GT(std::fabs(framed.z - alone.z) + std::fabs(framed.x - alone.x), 1e-3f);
}

TEST_F(FocusRailTest, SecondaryOutsideTheInnerRectangleNeverWidens) {
    Transform& a = focusNode("a", {0, 0, 0.8f});
    // From a view point at the origin, 0.48 at depth 0.8 lands at 0.48 / 0.8 = 0.6, past the valid
    // edge at 0.5; the near node lands at 0.25.
    Transform& far = focusNode("far", {0.48f, 0, 0.8f});  // projects past the valid rectangle
    Transform& near = focusNode("near", {0.2f, 0, 0.8f}); // projects inside
    rail->addFocusExpection(1, expectation(a, {0.05f, 0.05f, 0}), kInf, 1);
    const Vector3 alone = rail->caculateExpectedFocusPosition();
    // The entry is replaced, not joined by another, so that the secondary object is the one
    // difference from the reference.
    rail->removeAllFocusExpectionOfTag(1);
    rail->addFocusExpection(1, expectation(a, {0.05f, 0.05f, 0}, {FocusObject::make(&far, Bounds({}, {0.02f, 0.02f, 0}))},
                                           true),
                            kInf, 1);
    expectNear(rail->caculateExpectedFocusPosition(), alone, 1e-6f);
    rail->removeAllFocusExpectionOfTag(1);
    rail->addFocusExpection(
        1, expectation(a, {0.05f, 0.05f, 0}, {FocusObject::make(&near, Bounds({}, {0.02f, 0.02f, 0}))}, true), kInf, 1);
    const Vector3 widened = rail->caculateExpectedFocusPosition();
    EXPECT_LT(widened.z, alone.z - 1e-3f); // a wider framing zooms in less
}

// The others of the chosen entry are its secondary objects: with attention set the framing takes
// them in wherever they project inside the valid rectangle, centring on the extent from the main
// object's left (-0.05) to the secondary's right (0.37). The same object as the main object of a
// lower entry lies too far out to be framed. Listing it twice, or a missing other, changes nothing.
TEST_F(FocusRailTest, SecondaryObjectsAreFramedWhereOtherEntriesAreNot) {
    Transform& a = focusNode("a", {0, 0, 0.8f});
    Transform& near = focusNode("near", {0.36f, 0, 0.8f});
    // Attention is set for the reference too, so the differences below come from the secondary
    // objects and not from the flag.
    rail->addFocusExpection(1, expectation(a, {0.05f, 0.05f, 0}, {}, true), kInf, 1);
    const Vector3 alone = rail->caculateExpectedFocusPosition();
    rail->setIncludePriorityRange(5);
    rail->addFocusExpection(0, expectation(near, {0.01f, 0.01f, 0}), kInf, 2);
    expectNear(rail->caculateExpectedFocusPosition(), alone, 1e-6f);
    rail->removeAllFocusExpectionOfTag(1);
    rail->removeAllFocusExpectionOfTag(2);

    const FocusObject other = FocusObject::make(&near, Bounds({}, {0.02f, 0.02f, 0}));
    for (const auto& others : {std::vector<FocusObject>{other},
                               std::vector<FocusObject>{other, other, FocusObject::make(nullptr, {})}}) {
        SCOPED_TRACE(others.size());
        rail->addFocusExpection(1, expectation(a, {0.05f, 0.05f, 0}, others, true), kInf, 1);
        const Vector3 framed = rail->caculateExpectedFocusPosition();
        // The middle of -0.05 and 0.36 + 0.01 = 0.37. A duplicate that was counted twice in an
        // average would shift it, which the second list rules out.
        EXPECT_NEAR(framed.x, 0.16f, 1e-4f);
        EXPECT_LT(framed.z, alone.z - 1e-3f); // a wider framing zooms in less
        rail->removeAllFocusExpectionOfTag(1);
    }
}

TEST_F(FocusRailTest, SynchronizeTargetsFollowAndAreReplacedAndPruned) {
    // Moving the rail off the origin separates rail space from world space, so a target placed in
    // the wrong one ends up 10 units away.
    rail->transform().setPosition({10, 0, 0});
    slide->setPosition({10, 0, 0});
    Transform& t1 = focusNode("t1", {});
    Transform& t2 = focusNode("t2", {});
    Transform& t3 = focusNode("t3", {});
    Transform& space = focusNode("space", {0, 5, 0});
    EXPECT_FALSE(rail->setSynchronizeTarget(nullptr, {}, {}, nullptr));
    EXPECT_TRUE(rail->setSynchronizeTarget(&t1, {1, 2, 3}, {2, 2, 2}, nullptr));
    EXPECT_TRUE(rail->setSynchronizeTarget(&t2, {1, 0, 0}, {1, 1, 1}, &space));
    EXPECT_TRUE(rail->setSynchronizeTarget(&t3, {}, {1, 1, 1}, nullptr));
    // Setting a known target again replaces its record and appends it, which gives the order t2,
    // t3, t1 with no duplicate.
    EXPECT_TRUE(rail->setSynchronizeTarget(&t1, {1, 2, 3}, {2, 2, 2}, nullptr)); // moves last
    ASSERT_EQ(rail->passiveTargets().size(), 3u);
    EXPECT_EQ(rail->passiveTargets()[0].transform.get(), &t2);
    EXPECT_EQ(rail->passiveTargets()[2].transform.get(), &t1);

    slide->setPosition({10.2f, 0.1f, 0.3f});
    run(1);
    // Read after the step, because the rig itself may have moved in that frame, and converted
    // because the rail is not at the origin here.
    const Vector3 position = rail->transform().inverseTransformPoint(slide->position());
    // A target is placed at its offset plus the slide position times its scale, measured from the
    // given space, or from the rail when that is null.
    expectNear(t1.position(), Vector3{10, 0, 0} + Vector3{1, 2, 3} + position * 2.0f);
    expectNear(t2.position(), Vector3{0, 5, 0} + Vector3{1, 0, 0} + position);

    Object::destroyImmediate(&t3.node());
    // A null argument removes records whose transform is gone: here t3, whose node was just
    // destroyed.
    EXPECT_EQ(rail->removeSynchronizeTarget(nullptr), 1);
    EXPECT_EQ(rail->removeSynchronizeTarget(&t2), 1);
    EXPECT_EQ(rail->removeSynchronizeTarget(&t2), 0);
    EXPECT_EQ(rail->passiveTargets().size(), 1u);
}

TEST_F(FocusRailTest, SetSlideOffsetMovesTheTargetByTheChangeWhenAsked) {
    rail->setRailParameter({1, 0.5f, {-5, -5, 10, 10}});
    slide->setPosition({0.2f, 0.1f, 0.3f});
    rail->setSlideOffset({0.1f, 0, 0}, false);
    expectNear(slideRail(), {0.2f, 0.1f, 0.3f});
    rail->setSlideOffset({0.3f, 0.1f, 0}, true);
    // The offset changed by (0.2, 0.1, 0) and the target moved by just that. No frame runs in
    // between, so the glide cannot add to it.
    expectNear(slideRail(), {0.4f, 0.2f, 0.3f});
    EXPECT_EQ(rail->slideOffset(), (Vector3{0.3f, 0.1f, 0}));
}

// Inputs that would poison the rig: each leaves the slide target finite, and the rig moves to a
// sound goal once the input is gone.
TEST_F(FocusRailTest, DegenerateInputsLeaveTheRigFiniteAndItRecovers) {
    struct Row {
        const char* name;
        std::function<void(FocusRailTest&, Transform&)> spoil;
        std::function<void(FocusRailTest&)> mend;
    };
    const Row rows[] = {
        {"time scale 0", [](FocusRailTest&, Transform&) { Time::setTimeScale(0); },
         [](FocusRailTest&) { Time::setTimeScale(1); }},
        {"INT_MIN priority, range INT_MAX",
         [](FocusRailTest& t, Transform& a) {
             // The distance from INT_MIN to the other entry's priority of 1 is 2147483649, more
             // than an int can hold, so the floor comparison must not depend on that difference
             // fitting.
             t.rail->addFocusExpection(INT_MIN, expectation(a, {0.05f, 0.05f, 0}), kInf, 9);
             t.rail->setIncludePriorityRange(INT_MAX);
         },
         [](FocusRailTest& t) { t.rail->setIncludePriorityRange(0); }},
        {"INT_MAX priority, range -1",
         [](FocusRailTest& t, Transform& a) {
             t.rail->addFocusExpection(INT_MAX, expectation(a, {0.05f, 0.05f, 0}), kInf, 9);
             // The floor would be INT_MAX + 1, one past the int range and above the top entry
             // itself.
             t.rail->setIncludePriorityRange(-1);
         },
         [](FocusRailTest& t) {
             t.rail->removeAllFocusExpectionOfTag(9);
             t.rail->setIncludePriorityRange(0);
         }},
        {"NaN box",
         [](FocusRailTest& t, Transform& a) {
             t.rail->addFocusExpection(100, expectation(a, {kNaN, kNaN, kNaN}), kInf, 9);
         },
         [](FocusRailTest& t) { t.rail->removeAllFocusExpectionOfTag(9); }},
        {"NaN node position", [](FocusRailTest&, Transform& a) { a.setPosition({kNaN, 0, kNaN}); },
         [](FocusRailTest&) {}},
        {"view height 0",
         [](FocusRailTest& t, Transform&) { t.rail->setRailParameter({1, 0, {-0.5f, -0.5f, 1, 1}}); },
         [](FocusRailTest& t) { t.rail->setRailParameter({}); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One rail serves all rows, so parameters, range, velocity, entries and position are put
        // back here; whatever a mend leaves behind ends with its row.
        rail->setRailParameter({});
        rail->setIncludePriorityRange(0);
        rail->m_runtimeCache.lastFocusVelocity = {};
        rail->m_expectionStatus.clear();
        slide->setPosition({0.1f, 0, 0.2f});
        Transform& a = focusNode("a", {0.1f, 0, 0.8f});
        rail->addFocusExpection(1, expectation(a, {0.05f, 0.05f, 0}), kInf, 1);
        run(10); // moving, with a velocity
        row.spoil(*this, a);
        run(10);
        EXPECT_TRUE(isFinite(slideRail()));
        // The velocity is checked as well because it feeds the next frame: a NaN kept there would
        // spoil the position after the input is mended.
        EXPECT_TRUE(isFinite(rail->runtimeCache().lastFocusVelocity));
        row.mend(*this);
        Transform& b = focusNode("b", {0.1f, 0, 0.8f});
        rail->addFocusExpection(1000, expectation(b, {0.05f, 0.05f, 0}), kInf, 2);
        const Vector3 before = slideRail();
        run(5);
        EXPECT_TRUE(isFinite(slideRail()));
        // Being finite is not enough, since a rig that had simply stopped would pass; it has to be
        // under way to its goal again.
        EXPECT_GT((slideRail() - before).magnitude(), 1e-5f);
        Object::destroyImmediate(&a.node());
        Object::destroyImmediate(&b.node());
    }
}

TEST_F(FocusRailTest, TimeScaleZeroKeepsPositionAndVelocity) {
    Transform& a = focusNode("a", {0.1f, 0, 0.8f});
    rail->addFocusExpection(1, expectation(a, {0.05f, 0.05f, 0}), kInf, 1);
    run(10);
    const Vector3 velocity = rail->runtimeCache().lastFocusVelocity;
    const Vector3 position = slideRail();
    // Without a velocity to begin with, the equality below would hold for a rig that resets it to
    // zero.
    ASSERT_GT(velocity.magnitude(), 0.0f);
    Time::setTimeScale(0);
    run(10);
    // A frame without scaled time must leave the velocity exactly as it was, so that the glide
    // resumes at the same speed.
    EXPECT_EQ(rail->runtimeCache().lastFocusVelocity, velocity);
    expectNear(slideRail(), position, 1e-6f);
}

} // namespace

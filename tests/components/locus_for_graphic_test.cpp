/*
 * Exercises a component that repeats a graphic along a curve, both as copied mesh vertices and as
 * child nodes. The fixture puts it on a 10 by 10 image; helpers give it a straight path, a target
 * to map the path's end onto, and ways to read the dots and the mesh back. The dots are cached and
 * built on demand, so tests that look only at dots or vertices call for them directly after a
 * setter. Child nodes, scrolling and target following are the work of a frame, so those tests run
 * Engine::step() first. A full setDirty(true) drops the cache, and runtimeStatus() has to be
 * fetched again after it.
 */
#include "components/locus_for_graphic.h"

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/image.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using namespace engine;
using Locus = LocusForGraphic;
using Rule = LocusForGraphic::TargetTrasformRule;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The tolerance is absolute and per axis. 1e-3 suits unit directions as well as positions near
// 100, where neighbouring floats lie about 8e-6 apart.
void expectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class LocusTest : public enginetest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The size matters to the vertex check: with a width of 10, the left edge lies 5 units
        // from the dot's centre.
        m_image = &imageNode("graphic", nullptr, {0, 0}, {10, 10});
        m_locus = m_image->node().addComponent<LocusForGraphic>();
    }
    // The playing state and the time scale are global, and the scrolling test stops both. Without
    // this reset, the tests run after it would start with a halted clock.
    void TearDown() override {
        Application::setPlaying(true);
        Time::setTimeScale(1);
        UiTest::TearDown();
    }
    // A straight locus from the origin to end over progress 0 to 1, at constant speed (as node
    // templates carry it; points added one by one smooth only the new key's tangents).
    void straight(Vector3 end = {100, 0, 0}) {
        // These two calls only bring the axis curves into being with their keys; the contents are
        // replaced just below.
        m_locus->addLocusPoint(0, {0, 0, 0});
        m_locus->addLocusPoint(1, end);
        // The reference is const but the axis members are pointers, so the assignments through
        // them change the component's own curves without any setter being called.
        const auto& curves = m_locus->locusCurves();
        *curves.x = AnimationCurve::linear(0, 0, 1, end.x);
        *curves.y = AnimationCurve::linear(0, 0, 1, end.y);
        *curves.z = AnimationCurve::linear(0, 0, 1, end.z);
        // Because the curves were written without a setter, the component has to be told, or dots
        // built earlier could still be served from its cache.
        m_locus->setDirty(true);
    }
    // The dots' x positions.
    std::vector<float> dotXs() {
        std::vector<float> xs;
        // ensureDotPoints() builds missing or outdated dots itself, so this helper can be called
        // right after a setter, without running a frame.
        for (const auto& dot : m_locus->ensureDotPoints())
            xs.push_back(dot.position.x);
        return xs;
    }
    // The graphic's mesh after every modifier.
    VertexHelper mesh() {
        // Runs both mesh stages by hand, the image's own vertices first and the modifiers on top,
        // so the result needs neither a frame nor a canvas rebuild.
        VertexHelper vh;
        m_image->populateMesh(vh);
        m_image->applyMeshModifiers(vh);
        return vh;
    }
    // The target is a child of the graphic's node, so its local position is in the same space as
    // the locus points and can be compared with them directly.
    Node& target(Vector3 local) {
        Node& t = Node::create("target", &m_image->node());
        t.transform().setLocalPosition(local);
        m_locus->setTransformToTarget(&t.transform());
        return t;
    }
    Image* m_image = nullptr;
    LocusForGraphic* m_locus = nullptr;
};

TEST_F(LocusTest, EmptyLocusHasIdentityAndNoDots) {
    EXPECT_EQ(m_locus->dotDistance(), 1.0f);
    EXPECT_EQ(m_locus->dotOffset(), 0.0f);
    EXPECT_TRUE(Rule::defaulted.autoFlipByX);
    EXPECT_FALSE(Rule::defaulted.autoFlipByY);
    EXPECT_EQ(m_locus->getProgressScale(), 1.0f); // builds the cache first
    // runtimeStatus() is null while there is no cache, so this dereference depends on the
    // getProgressScale() call before it.
    EXPECT_TRUE(m_locus->runtimeStatus()->targetMatrix.isIdentity());
    EXPECT_TRUE(m_locus->ensureDotPoints().empty());
    EXPECT_EQ(mesh().currentVertCount(), 0); // no dots leave the graphic empty
}

TEST_F(LocusTest, StraightLocusDotsAlongThePath) {
    straight();
    m_locus->setDotDistance(0.25f);
    // Progress runs from 0 in steps of 0.25 and stops short of 1, so the path's end at 100 gets no
    // dot. These values are exact in binary, which is why the comparison needs no tolerance.
    EXPECT_EQ(dotXs(), (std::vector<float>{0, 25, 50, 75}));
    for (const auto& dot : m_locus->ensureDotPoints()) {
        expectNear(dot.rotate * Vector3::right(), Vector3::right());
        expectNear(dot.rotate * Vector3::forward(), Vector3::forward());
    }
    // Every source vertex copied per dot, placed on its dot.
    const VertexHelper vh = mesh();
    // Each dot takes six vertices, so index 6 is the first vertex of the second dot: its centre is
    // at 25 and its left edge at 25 - 5 = 20.
    ASSERT_EQ(vh.currentVertCount(), 4 * 6);
    UIVertex v;
    vh.populateUIVertex(v, 6);
    EXPECT_NEAR(v.position.x, 25 - 5, 1e-3f);
}

TEST_F(LocusTest, DotsFollowTheTurnOfThePath) {
    straight({0, 100, 0});
    // A period of 0.5 gives dots at progress 0 and 0.5, so the second one lies halfway up, at y
    // 50.
    m_locus->setDotDistance(0.5f);
    const auto& dots = m_locus->ensureDotPoints();
    ASSERT_EQ(dots.size(), 2u);
    expectNear(dots[1].position, {0, 50, 0});
    expectNear(dots[1].rotate * Vector3::right(), Vector3::up()); // the x axis runs along +y
    // The dot nodes take the dots' turns.
    m_locus->setDotInstanceObject(&Node::create("dot"));
    // The child nodes are made and placed during a frame; building the dots alone does not create
    // them.
    Engine::step(0.02f);
    ASSERT_EQ(m_locus->runtimeStatus()->childList.size(), 2u);
    expectNear(m_locus->runtimeStatus()->childList[1]->transform().localRotation() * Vector3::right(), Vector3::up());
}

TEST_F(LocusTest, ForcedDirectionsShareTheCurves) {
    // The third argument forces a direction. The path runs along +x while the forced direction is
    // +y, so the last check can tell which of the two turns the dot.
    m_locus->addLocusPoint(0, {0, 0, 0}, {0, 1, 0});
    m_locus->addLocusPoint(1, {100, 0, 0}, {0, 1, 0});
    m_locus->ensureDotPoints();
    const auto* cache = m_locus->runtimeStatus();
    // These compare pointers, not values: with no refinement in use the cache refers to the
    // component's own curves, so a write to those curves also shows through the cache.
    EXPECT_EQ(cache->runtimePoints.x, m_locus->locusCurves().x);
    EXPECT_EQ(cache->runtimeDirections.y, m_locus->forceDirections()->y);
    expectNear(m_locus->ensureDotPoints()[0].rotate * Vector3::right(), Vector3::up());
}

TEST_F(LocusTest, RefineRuleFillsAndRetimesByArcLength) {
    Locus::LocusCurves curves;
    curves.addKey(0, {0, 0, 0});
    curves.addKey(1, {100, 0, 0});
    const Locus::LocusCurves filled = Locus::LocusRefineRule{2, false}.refinedCurves(curves);
    EXPECT_NE(filled.x, curves.x); // a refined copy
    const auto& keys = filled.x->keys();
    // Gaps of at most 0.25 over a progress span of 1 need at least four intervals, hence five
    // keys. The small allowance below absorbs rounding in the key times.
    ASSERT_GE(keys.size(), 5u);
    for (size_t i = 1; i < keys.size(); ++i)
        EXPECT_LE(keys[i].time - keys[i - 1].time, 0.25f + 1e-6f);
    EXPECT_EQ((Locus::LocusRefineRule{0, false}.refinedCurves(curves).x), curves.x); // the source itself

    Locus::LocusCurves uneven;
    uneven.addKey(0, {0, 0, 0});
    uneven.addKey(0.1f, {100, 0, 0});
    uneven.addKey(1, {200, 0, 0});
    Locus::LocusCurves spatial; // each axis keyed with its own value
    spatial.addKey(0, {0, 0, 0});
    spatial.addKey(1, {10, 20, 30});
    expectNear(spatial.evaluate(1), {10, 20, 30});
    const std::vector<Vector3> keyed = Rule::caculateLocusList(spatial); // the points at the keys
    ASSERT_EQ(keyed.size(), 2u);
    expectNear(keyed[1], {10, 20, 30});
    // The first 100 units take 0.1 of the progress and the next 100 take 0.9. Timed by distance,
    // the middle key lies at 100 / 200 = 0.5, and its position stays as it was.
    const Locus::LocusCurves retimed = Locus::LocusRefineRule::createEquallyByDistance(uneven);
    EXPECT_EQ(retimed.caculateKeyProgresses(), (std::vector<float>{0, 0.5f, 1}));
    EXPECT_FLOAT_EQ(retimed.x->evaluate(0.5f), 100.0f);
    EXPECT_TRUE(Locus::LocusRefineRule::createEquallyByDistance(Locus::LocusCurves()).caculateKeyProgresses().empty());
}

TEST_F(LocusTest, BothTargetMethodsMapTheLocusEndOntoTheTarget) {
    Locus::LocusCurves curves;
    curves.addKey(0, {0, 0, 0});
    curves.addKey(1, {100, 0, 0});
    for (auto method : {Rule::TransformMethod::ParallelogramLinear, Rule::TransformMethod::ForwardBasedRotate}) {
        Rule rule = Rule::defaulted;
        rule.method = method;
        // (60, 80) has length 100, the same as the locus end, so here both methods have to turn
        // the path without stretching it.
        const Vector3 t{60, 80, 0};
        expectNear(rule.caculateTargetMatrix(curves, t).multiplyPoint3x4({100, 0, 0}), t);
    }
    // Through the component: the last dot's end lands on the target's local position.
    straight();
    target({100, 50, 0});
    Vector3 position, direction;
    // The target matrix is built together with the dots, so this call has to come before the point
    // is read; otherwise the point would not yet be mapped.
    m_locus->ensureDotPoints();
    m_locus->getLocusPointWithProgress(1, position, direction);
    expectNear(position, {100, 50, 0});
}

TEST_F(LocusTest, TargetOnTheLocusEndLeavesItUnmapped) {
    straight();
    // A millionth of a unit away from the end counts as on it: the matrix must be exactly the
    // identity, not merely close to it.
    target({100, 0.000001f, 0});
    m_locus->ensureDotPoints();
    EXPECT_TRUE(m_locus->runtimeStatus()->targetMatrix.isIdentity());
}

TEST_F(LocusTest, ForwardBasedRotateTakesTheLocusAsRunningAlongX) {
    Locus::LocusCurves curves;
    curves.addKey(0, {0, 0, 0});
    curves.addKey(1, {0, 100, 0});
    Rule rule = Rule::defaulted;
    rule.method = Rule::TransformMethod::ForwardBasedRotate;
    // The target is measured against the x axis and not against the locus end at (0, 100, 0). It
    // already lies on that axis at the path's length, so nothing is turned or scaled.
    const Matrix4x4 m = rule.caculateTargetMatrix(curves, {100, 0, 0});
    expectNear(m.multiplyPoint3x4({100, 0, 0}), {100, 0, 0});
    expectNear(m.multiplyPoint3x4({0, 100, 0}), {0, 100, 0}); // not turned onto the target
}

TEST_F(LocusTest, PlaneLinearAndRawLength) {
    EXPECT_EQ(Rule::caculateLinearRawLengthOnPlane({{0, 0, 0}}), 0.0f);
    // The expected 20 matches the 10 units out and the 10 units back along y; the path's full
    // length would be about 102.
    EXPECT_FLOAT_EQ(Rule::caculateLinearRawLengthOnPlane({{0, 0, 0}, {50, 10, 0}, {100, 0, 0}}), 20.0f);
    // A first point at the origin gives no direction or length to map from, and the answer is the
    // zero matrix, not an error.
    EXPECT_EQ(Rule::caculatePlaneLinear({0, 0, 0}, {1, 1, 0}, 0, {1, 0}), Matrix4x4::zero());
    EXPECT_TRUE(Rule::caculatePlaneLinear({0, 5, 0}, {1, 1, 0}, 0, {1, 0}).isIdentity()); // no x to shear by
    const Matrix4x4 m = Rule::caculatePlaneLinear({100, 0, 0}, {60, 80, 0}, 0, {100, 0});
    EXPECT_FLOAT_EQ(m.at(2, 2), 1.0f); // |t| = |L|
    expectNear(m.multiplyPoint3x4({100, 0, 0}), {60, 80, 0});
}

struct PeriodRow {
    const char* name;
    float period;
    float offset;
    size_t dots;
};

TEST_F(LocusTest, PeriodAndOffsetTable) {
    straight();
    const PeriodRow rows[] = {
        {"0", 0, 0, 0},
        {"negative", -0.25f, 0, 0},
        {"NaN", kNaN, 0, 0},
        {"+inf", kInf, 0, 0},
        {"NaN offset", 0.25f, kNaN, 0},
        {"infinite offset", 0.25f, -kInf, 0},
        {"1e-30 is cut at the dot limit", 1e-30f, 0, size_t(Locus::kMaxDots)},
    };
    {
        // One capture spans the whole table, so the count also shows that the rows giving zero
        // dots do not log a cut.
        LogCapture cuts;
        for (const PeriodRow& row : rows) {
            SCOPED_TRACE(row.name);
            m_locus->setDotDistance(row.period);
            m_locus->setDotOffset(row.offset);
            EXPECT_EQ(m_locus->ensureDotPoints().size(), row.dots);
        }
        EXPECT_EQ(cuts.count(LogLevel::Warning, "cut"), 1u) << "the cut is told";
    }
    LogCapture log;
    // The period differs from the last row's, so the dots are built again and the limit is reached
    // a second time, this time silently.
    m_locus->setDotDistance(2e-30f);
    m_locus->ensureDotPoints();
    EXPECT_EQ(log.count(LogLevel::Warning, "cut"), 0u); // one warning per component, given already
}

TEST_F(LocusTest, NegativeOffsetStartsAtNegativeProgressOnTheFirstValue) {
    straight();
    m_locus->setDotDistance(0.25f);
    // The offset is reduced by whole periods but keeps its sign: -0.3 + 0.25 = -0.05. That first
    // dot lies before the first key, where the curve holds its first value, 0.
    m_locus->setDotOffset(-0.3f);
    const std::vector<float> xs = dotXs();
    ASSERT_EQ(xs.size(), 5u); // -0.05, 0.2, 0.45, 0.7, 0.95
    EXPECT_EQ(xs[0], 0.0f);
    EXPECT_NEAR(xs[1], 20.0f, 1e-3f);
}

TEST_F(LocusTest, TargetAtTheOriginGivesNoDots) {
    straight();
    m_locus->setDotDistance(0.25f);
    target({0, 0, 0});
    EXPECT_EQ(m_locus->getProgressScale(), 1.0f); // the matrix is built with the dots
    EXPECT_TRUE(m_locus->ensureDotPoints().empty());
    // Element (2, 2) carries the ratio of target length to locus length. It is 0 here, which
    // leaves no stretch of progress to put dots on.
    EXPECT_EQ(m_locus->runtimeStatus()->targetMatrix.at(2, 2), 0.0f);
}

TEST_F(LocusTest, ScrollingInScaledAndUnscaledTime) {
    straight();
    m_locus->setDotDistance(0.25f);
    m_locus->setDotMoveSpeed(0.5f);
    Engine::step(0.1f);
    // Speed 0.5 over 0.1 seconds moves progress by 0.05, which is 5 units on a path of 100.
    EXPECT_NEAR(dotXs().at(0), 5.0f, 1e-3f);
    Time::setTimeScale(0);
    Engine::step(0.1f);
    EXPECT_NEAR(dotXs().at(0), 5.0f, 1e-3f);
    m_locus->setMoveUseRealtime(true);
    Engine::step(0.1f);
    EXPECT_NEAR(dotXs().at(0), 10.0f, 1e-3f);
    // Outside play mode the dots stand still even on the unscaled clock, which was moving them a
    // frame earlier.
    Application::setPlaying(false);
    Engine::step(0.1f);
    EXPECT_NEAR(dotXs().at(0), 10.0f, 1e-3f);
}

TEST_F(LocusTest, LongScrollingKeepsItsResolution) {
    straight();
    m_locus->setDotDistance(0.25f);
    m_locus->setDotMoveSpeed(1.0f);
    for (int i = 0; i < 2000; ++i)
        Engine::step(0.5f);
    Engine::step(0.01f);
    // Floats near 1000 are about 6e-5 apart, so this tolerance holds only if the sum is kept in
    // double precision. 1000 is a whole number of periods, which leaves 0.01, or 1 unit.
    EXPECT_NEAR(m_locus->progressOffset(), 1000.01, 1e-9);
    EXPECT_NEAR(dotXs().at(0), 1.0f, 1e-3f);
}

TEST_F(LocusTest, TargetIsFollowedEveryFrame) {
    straight();
    m_locus->setDotDistance(0.5f);
    Node& t = target({100, 50, 0});
    Engine::step(0.02f);
    Vector3 position, direction;
    m_locus->getLocusPointWithProgress(1, position, direction);
    expectNear(position, {100, 50, 0});
    // Only the target's transform changes and the locus is told nothing; the next frame has to
    // notice the move by itself.
    t.transform().setLocalPosition({100, -50, 0});
    Engine::step(0.02f);
    m_locus->getLocusPointWithProgress(1, position, direction);
    expectNear(position, {100, -50, 0});
}

TEST_F(LocusTest, ChildrenMadePlacedDeactivatedAndDestroyed) {
    straight();
    m_locus->setDotDistance(0.25f);
    Node& dot = Node::create("dot");
    m_locus->setDotInstanceObject(&dot);
    Engine::step(0.02f);
    const auto& children = m_locus->runtimeStatus()->childList;
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[2]->parent(), &m_image->node());
    EXPECT_NEAR(children[2]->transform().localPosition().x, 50.0f, 1e-3f);
    // A target at (50, 0, 0) halves the progress scale: two dots, the other children deactivated.
    target({50, 0, 0});
    Engine::step(0.02f);
    ASSERT_EQ(m_locus->ensureDotPoints().size(), 2u);
    ASSERT_EQ(m_locus->runtimeStatus()->childList.size(), 4u);
    EXPECT_TRUE(m_locus->runtimeStatus()->childList[1]->activeSelf());
    EXPECT_FALSE(m_locus->runtimeStatus()->childList[3]->activeSelf());
    // A new target rule places the dots again on the same nodes.
    const WeakRef<Node> kept = m_locus->runtimeStatus()->childList[0].get();
    Rule turned = Rule::defaulted;
    turned.method = Rule::TransformMethod::ForwardBasedRotate;
    m_locus->setTargetTransformRule(turned);
    Engine::step(0.02f);
    EXPECT_TRUE(kept);
    m_locus->setTargetTransformRule(Rule::defaulted);
    Engine::step(0.02f);
    EXPECT_EQ(m_locus->runtimeStatus()->childList[0].get(), kept.get());
    // setDirty(true) destroys them (at the end of the frame).
    const WeakRef<Node> first = m_locus->runtimeStatus()->childList[0].get();
    // The cache goes at once but the nodes live until the frame ends. The step below then builds a
    // new list with just the two nodes needed, without the two spare ones.
    m_locus->setDirty(true);
    EXPECT_EQ(m_locus->runtimeStatus(), nullptr);
    Engine::step(0.02f);
    EXPECT_FALSE(first);
    EXPECT_EQ(m_locus->runtimeStatus()->childList.size(), 2u);
}

// A dot node that holds the locus (its own node, an ancestor) would copy the copies before it: it is
// refused with one warning and the scene stays the same size; an unrelated node makes its dots.
TEST_F(LocusTest, ADotNodeHoldingTheLocusIsRefused) {
    enum class Dot { LocusNode, Parent, Unrelated };
    for (const Dot choice : {Dot::LocusNode, Dot::Parent, Dot::Unrelated}) {
        SCOPED_TRACE(static_cast<int>(choice));
        Node& holder = Node::create("holder", &canvasNode());
        holder.addComponent<RectTransform>();
        Image& image = imageNode("graphic", &holder, {0, 0}, {10, 10});
        auto* locus = image.node().addComponent<LocusForGraphic>();
        locus->addLocusPoint(0, {0, 0, 0});
        locus->addLocusPoint(1, {100, 0, 0});
        locus->setDotDistance(0.25f);
        Node& unrelated = Node::create("dot");
        locus->setDotInstanceObject(choice == Dot::LocusNode ? &image.node()
                                    : choice == Dot::Parent  ? &holder
                                                             : &unrelated);
        LogCapture log;
        Engine::step(0.02f);
        // The baseline is taken after the first frame, so the four legitimate dot nodes are
        // already in it and later growth can only come from repeated copying.
        const size_t live = detail::ObjectTable::instance().liveCount();
        for (int i = 0; i < 60; ++i)
            Engine::step(0.02f);
        if (choice == Dot::Unrelated) {
            EXPECT_EQ(locus->runtimeStatus()->childList.size(), 4u);
            EXPECT_EQ(log.count(LogLevel::Warning), 0u);
        } else {
            EXPECT_TRUE(locus->runtimeStatus()->childList.empty());
            // The refusal holds for 61 frames, yet it is logged once and not once per frame.
            EXPECT_EQ(log.count(LogLevel::Warning, "holds the locus itself"), 1u);
        }
        EXPECT_EQ(detail::ObjectTable::instance().liveCount(), live) << "the scene stays the same size";
        Object::destroyImmediate(&holder);
        Object::destroyImmediate(&unrelated);
    }
}

// A dot node destroyed from outside is made again at the next placement.
TEST_F(LocusTest, ADotNodeDestroyedFromOutsideComesBack) {
    straight();
    m_locus->setDotDistance(0.25f);
    Node& dot = Node::create("dot");
    m_locus->setDotInstanceObject(&dot);
    Engine::step(0.02f);
    Object::destroyImmediate(m_locus->runtimeStatus()->childList[1].get());
    // The shift of 0.01 adds 1 unit to each dot, which is why the remade node is expected at 26
    // and not at 25.
    m_locus->setDotOffset(0.01f); // the dots' placement is made again
    Engine::step(0.02f);
    Node* again = m_locus->runtimeStatus()->childList[1].get();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->parent(), &m_image->node());
    EXPECT_NEAR(again->transform().localPosition().x, 26.0f, 1e-3f);
}

TEST_F(LocusTest, NonFiniteLocusPointIsRefused) {
    straight();
    EXPECT_THROW(m_locus->addLocusPoint(kNaN, {1, 1, 1}), std::invalid_argument);
    EXPECT_THROW(m_locus->addLocusPoint(0.5f, {kInf, 1, 1}), std::invalid_argument);
    // The point itself is finite here and only the direction is not. Both must be checked before
    // anything is stored, since the checks below expect two keys and no forced directions.
    EXPECT_THROW(m_locus->addLocusPoint(0.5f, {1, 1, 1}, {0, kNaN, 0}), std::invalid_argument);
    EXPECT_EQ(m_locus->locusCurves().x->length(), 2);
    EXPECT_FALSE(m_locus->forceDirections().has_value());
}

TEST_F(LocusTest, MeshStepRunsWhileDisabled) {
    straight();
    m_locus->setDotDistance(0.5f);
    m_locus->setEnabled(false);
    // Two dots of six vertices each: disabling the component does not take it out of the mesh
    // modifiers.
    EXPECT_EQ(mesh().currentVertCount(), 2 * 6);
    m_locus->clearAllLocusPoint();
    EXPECT_EQ(mesh().currentVertCount(), 0);
}

} // namespace

/*
 * Checks keyframe curves from three sides: evaluating a time between and beyond the keys, editing
 * the key list, and deriving tangents from neighbouring keys. A key is written as time, value,
 * incoming tangent and outgoing tangent, and a segment uses the outgoing tangent of its left key
 * and the incoming one of its right key. The expected numbers follow from the cubic Hermite
 * weights. The later tests take times, values and tangents to the limits of float, where the
 * results must stay finite.
 */
#include "platform/engine/animation_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

struct EvalRow {
    const char* name;
    std::vector<Keyframe> keys;
    float time;
    float expected;
};

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsClampedOutsideTheKeys) {
    const float inf = std::numeric_limits<float>::infinity();
    const EvalRow rows[] = {
        {"no keys", {}, 3.0f, 0.0f},
        {"one key", {{2, 7}}, -5.0f, 7.0f},
        {"flat ease midpoint", {{0, 0}, {1, 1}}, 0.5f, 0.5f},
        // h01(0.25) = -2/64 + 3/16
        {"flat ease quarter", {{0, 0}, {1, 1}}, 0.25f, 0.15625f},
        {"linear tangents are exact", {{0, 0, 0, 1}, {1, 1, 1, 0}}, 0.25f, 0.25f},
        // s = 0.5, d = 2: h10 * d * 2 + h01 * 1 = 0.125 * 4 + 0.5
        {"out tangent scaled by the span", {{0, 0, 0, 2}, {2, 1, 0, 0}}, 1.0f, 1.0f},
        {"before the first key", {{1, 3}, {2, 5}}, 0.0f, 3.0f},
        {"after the last key", {{1, 3}, {2, 5}}, 9.0f, 5.0f},
        {"at a key", {{0, 0}, {1, 4}, {2, 0}}, 1.0f, 4.0f},
        {"stepped by an infinite tangent", {{0, 2, 0, inf}, {1, 8}}, 0.9f, 2.0f},
    };
    // In the linear row the weights at 0.25 give 0.15625 from the value, 0.140625 from the
    // outgoing tangent and -0.046875 from the incoming one, together exactly 0.25.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AnimationCurve curve(row.keys);
        EXPECT_NEAR(curve.evaluate(row.time), row.expected, 1e-6f);
    }
}

TEST(AnimationCurveTest, AddKeyKeepsOrderAndRefusesATakenTime) {
    AnimationCurve curve;
    EXPECT_EQ(curve.addKey(1.0f, 10.0f), 0);
    // The result is the index after sorting, so an earlier time takes index 0 and pushes the first
    // key to 1.
    EXPECT_EQ(curve.addKey(0.0f, 5.0f), 0);
    EXPECT_EQ(curve.addKey(2.0f, 20.0f), 2);
    EXPECT_EQ(curve.addKey(1.0f, 99.0f), -1);
    // A NaN time has no place in the order and is refused like a taken time.
    EXPECT_EQ(curve.addKey(std::numeric_limits<float>::quiet_NaN(), 1.0f), -1);
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve.key(1).value, 10.0f);
    // Each added key got smooth tangents from the neighbours it had when it came: the first
    // (alone then) flat, the one before it the slope out, the one after it the slope in.
    EXPECT_EQ(curve.key(1).outTangent, 0.0f);
    EXPECT_FLOAT_EQ(curve.key(0).outTangent, 5.0f);
    EXPECT_FLOAT_EQ(curve.key(0).inTangent, 5.0f);
    EXPECT_FLOAT_EQ(curve.key(2).inTangent, 10.0f);
    EXPECT_THROW(curve.key(3), std::out_of_range);
    // Moving the key at time 0 to time 5 leaves the times 1, 2 and 5, so its new index is 2. The
    // refused move that follows leaves its key at time 1.
    EXPECT_EQ(curve.moveKey(0, Keyframe(5.0f, 1.0f)), 2);
    EXPECT_EQ(curve.moveKey(0, Keyframe(2.0f, 1.0f)), -1) << "time 2 is taken";
    EXPECT_EQ(curve.key(0).time, 1.0f);
    EXPECT_EQ(curve.addKey(Keyframe(9.0f, 0.0f, 7.0f, 8.0f)), 3);
    EXPECT_EQ(curve.key(3).inTangent, 7.0f) << "a keyframe keeps its own tangents";
}

TEST(AnimationCurveTest, SmoothTangentsBlendsTheNeighbourSlopesByWeight) {
    // Slopes: into the middle key 2, out of it 0.5.
    struct Row {
        const char* name;
        int index;
        float weight;
        float expected;
    };
    // The slopes are (2 - 0) / 1 = 2 and (3 - 2) / 2 = 0.5. The weight runs from -1, purely
    // outgoing, to 1, purely incoming, so 0 gives (2 + 0.5) / 2 = 1.25 and 5 counts as 1.
    const Row rows[] = {
        {"mean at weight 0", 1, 0.0f, 1.25f},
        {"incoming at weight 1", 1, 1.0f, 2.0f},
        {"outgoing at weight -1", 1, -1.0f, 0.5f},
        {"weight clamped", 1, 5.0f, 2.0f},
        {"first key takes the outgoing slope", 0, 0.0f, 2.0f},
        {"last key takes the incoming slope", 2, 0.0f, 0.5f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AnimationCurve curve({{0, 0}, {1, 2}, {3, 3}});
        curve.smoothTangents(row.index, row.weight);
        EXPECT_FLOAT_EQ(curve.key(row.index).inTangent, row.expected);
        EXPECT_FLOAT_EQ(curve.key(row.index).outTangent, row.expected);
    }
    // A single key has no neighbour to take a slope from, so its tangent of 3 becomes 0.
    AnimationCurve lone({{1, 1, 3, 3}});
    lone.smoothTangents(0, 0.0f);
    EXPECT_EQ(lone.key(0).outTangent, 0.0f);
    lone.smoothTangents(4, 0.0f); // outside: nothing
}

TEST(AnimationCurveTest, SmoothedKeysShapeTheCurve) {
    AnimationCurve curve({{0, 0}, {1, 2}, {3, 3}});
    curve.smoothTangents(1, 0.0f);
    // Segment 0..1: s = 0.5, out(0) = 0, in(1) = 1.25: 0.5 * 2 + (-0.125) * 1 * 1.25
    EXPECT_NEAR(curve.evaluate(0.5f), 1.0f - 0.15625f, 1e-6f);
}

} // namespace

namespace {

TEST(AnimationCurveTest, ExtremeFiniteKeysEvaluateFiniteEverywhere) {
    const float max = std::numeric_limits<float>::max();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const struct {
        const char* name;
        std::vector<Keyframe> keys;
    } curves[] = {
        {"tangents of 3e38", {{0, 0, 3e38f, 3e38f}, {1, 1, 3e38f, 3e38f}}},
        {"tangents of 3e38 over a long span", {{0, 0, 3e38f, 3e38f}, {100, 1, 3e38f, 3e38f}}},
        {"opposite tangents at the limit", {{0, 0, 0, max}, {1, 0, -max, 0}}},
        {"values at both ends of the range", {{0, -max, max, max}, {1, max, max, max}}},
        {"times at both ends of the range", {{-max, -max, max, max}, {max, max, max, max}}},
        {"a tiny span with limit tangents", {{0, max, -max, -max}, {tiny, -max, -max, -max}}},
    };
    for (const auto& c : curves) {
        SCOPED_TRACE(c.name);
        AnimationCurve curve(c.keys);
        // Doubles, because the span from -max to max would overflow a float.
        const double t0 = c.keys.front().time, t1 = c.keys.back().time;
        for (int i = 0; i <= 100; ++i) {
            const float t = float(t0 + (t1 - t0) * i / 100.0);
            const float v = curve.evaluate(t);
            ASSERT_TRUE(std::isfinite(v)) << "at sample " << i << ": " << v;
        }
    }
    // Within the range the value is the plain Hermite sum: h10 = 1/8 and h11 = -1/8 at the middle.
    AnimationCurve steep({{0, 0, 3e38f, 3e38f}, {1, 0, -3e38f, -3e38f}});
    // The opposite tangents add up: 3e38 / 8 from the left key and another 3e38 / 8 from the
    // right.
    EXPECT_FLOAT_EQ(steep.evaluate(0.5f), 3e38f * 0.25f);
    // Past the range it holds the nearest end.
    AnimationCurve overflowing({{0, max, max, max}, {1, max, max, max}});
    // The tangent terms cancel and the two halves of max make max, but a partial sum with the
    // positive tangent term would exceed the float range.
    EXPECT_EQ(overflowing.evaluate(0.5f), max);
}

TEST(AnimationCurveTest, SlopesTooSteepForAFloatSaturate) {
    const float max = std::numeric_limits<float>::max();
    AnimationCurve curve({{0, -max}, {1e-30f, max}});
    curve.smoothTangents(0, 0.0f);
    EXPECT_EQ(curve.key(0).outTangent, max);
    // Both differences overflow a float, and infinity divided by infinity would be NaN; the true
    // slope is -2 max / 2 max = -1.
    const AnimationCurve linear = AnimationCurve::linear(-max, max, max, -max);
    EXPECT_EQ(linear.key(0).outTangent, -1.0f);
    EXPECT_TRUE(std::isfinite(AnimationCurve::linear(0, -max, 1e-30f, max).evaluate(5e-31f)));
}

} // namespace

/*
 * Checks helpers that read the ends of an animation curve, insert smoothed keys and fill the gaps
 * between keys with samples. autoFillKeys turns a rate per second into a step count for each gap,
 * and its added keys must lie on the curve as it was before the call. Refused input is checked for
 * leaving the curve unchanged, by comparing it with a copy taken beforehand.
 */
#include "util/unity_extend_utility_curves.h"

#include <gmock/gmock.h>

#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using namespace engine;
using namespace UnityExtendUtility;
using ::testing::ElementsAre;

std::vector<float> times(const AnimationCurve& curve) {
    std::vector<float> out;
    for (const Keyframe& k : curve.keys())
        out.push_back(k.time);
    return out;
}

TEST(CurveHelpers, EndsOfACurve) {
    // A curve without keys reports 0 for its last value and both of its end times instead of
    // failing.
    const AnimationCurve empty;
    EXPECT_EQ(lastValue(empty), 0);
    EXPECT_EQ(timeBegin(empty), 0);
    EXPECT_EQ(timeEnd(empty), 0);
    const AnimationCurve curve({{-1, 3}, {2, 5}, {4, 7}});
    EXPECT_EQ(lastValue(curve), 7);
    EXPECT_EQ(timeBegin(curve), -1);
    EXPECT_EQ(timeEnd(curve), 4);
}

TEST(CurveHelpers, AddKeyAndSmooth) {
    AnimationCurve curve({{0, 0}, {2, 4}});
    // The return value is the index of the new key: time 1 falls between 0 and 2, so it is 1.
    EXPECT_EQ(addKeyAndSmooth(curve, 1, 1, 0), 1);
    // Slopes 1 in and 3 out; weight 0 takes their mean.
    EXPECT_FLOAT_EQ(curve.key(1).inTangent, 2);
    EXPECT_FLOAT_EQ(curve.key(1).outTangent, 2);

    // A refused key (its time is taken) gives -1 and smooths nothing.
    const AnimationCurve before = curve;
    EXPECT_EQ(addKeyAndSmooth(curve, 1, 9, 1), -1);
    EXPECT_EQ(curve, before);
}

TEST(CurveHelpers, OutputFillKeys) {
    const AnimationCurve curve = AnimationCurve::linear(0, 0, 1, 2);
    // The existing entry shows that the helper appends to the list and does not replace it.
    std::vector<SimpleKeyFrame> output = {{9, 9}};
    outputFillKeys(curve, curve.key(0), curve.key(1), 0, output);
    outputFillKeys(curve, curve.key(0), curve.key(1), -3, output);
    EXPECT_EQ(output.size(), 1u);
    // Three keys split the gap into four steps of 0.25, and the two end keys are not written. On
    // this line the value is twice the time, so 0.25 gives 0.5.
    outputFillKeys(curve, curve.key(0), curve.key(1), 3, output);
    EXPECT_THAT(output, ElementsAre(SimpleKeyFrame{9, 9}, SimpleKeyFrame{0.25f, 0.5f}, SimpleKeyFrame{0.5f, 1},
                                    SimpleKeyFrame{0.75f, 1.5f}));
}

// A gap takes its length times the rate, rounded up, as its number of steps, and gains one key
// fewer than that. For 0.6 seconds at 4 per second, 2.4 becomes 3 steps of 0.2, which adds 2 keys.
TEST(CurveHelpers, AutoFillKeysOnALinearCurve) {
    struct Case {
        const char* name;
        float end;
        float perSecond;
        int32_t added;
        std::vector<float> times;
    };
    const Case cases[] = {
        {"four per second over one second", 1, 4, 3, {0, 0.25f, 0.5f, 0.75f, 1}},
        {"a quarter second is dense enough", 0.25f, 4, 0, {0, 0.25f}},
        {"a fraction rounds up", 0.6f, 4, 2, {0, 0.2f, 0.4f, 0.6f}},
        {"zero per second", 1, 0, 0, {0, 1}},
        {"negative per second", 1, -4, 0, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationCurve curve = AnimationCurve::linear(0, 0, c.end, 2 * c.end);
        EXPECT_EQ(autoFillKeys(curve, c.perSecond), c.added);
        const std::vector<float> got = times(curve);
        // Stops here on a wrong count, because the loop below indexes both lists together.
        ASSERT_EQ(got.size(), c.times.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i], c.times[i]);
            EXPECT_NEAR(curve.key(static_cast<int>(i)).value, 2 * got[i], 1e-5f); // on the line
        }
    }
}

TEST(CurveHelpers, AutoFillKeysSamplesTheCurveAsItWas) {
    // Three keys: each gap is filled from the original curve, not from keys added before it.
    AnimationCurve curve({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}});
    // The added keys could reshape the curve, so the expected values come from this untouched
    // copy.
    const AnimationCurve original = curve;
    EXPECT_EQ(autoFillKeys(curve, 2), 2);
    EXPECT_THAT(times(curve), ElementsAre(0, 0.5f, 1, 1.5f, 2));
    EXPECT_FLOAT_EQ(curve.key(1).value, original.evaluate(0.5f));
    EXPECT_FLOAT_EQ(curve.key(3).value, original.evaluate(1.5f));
}

TEST(CurveHelpers, AutoFillKeysRefusesCountsBeyondTheLimit) {
    for (float perSecond : {1e9f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(perSecond);
        AnimationCurve curve = AnimationCurve::linear(0, 0, 1, 1);
        const AnimationCurve before = curve;
        EXPECT_THROW(autoFillKeys(curve, perSecond), std::length_error);
        EXPECT_EQ(curve, before);
    }
    // The limit is on the total: two gaps each under it, together over it.
    AnimationCurve curve({{0, 0}, {1, 0}, {2, 0}});
    // Each one-second gap needs about half the limit plus 15 keys, so the pair passes kMaxFillKeys
    // by roughly 30. The curve must still have its three keys afterwards, so no gap may be filled
    // before the total is known.
    EXPECT_THROW(autoFillKeys(curve, float(kMaxFillKeys / 2 + 16)), std::length_error);
    EXPECT_EQ(curve.length(), 3);
}

TEST(CurveHelpers, AutoFillKeysAddsNothingForARateThatGivesNoSteps) {
    // A step count below 1 adds nothing; NaN and negative rates give no step count at or above 1.
    for (float perSecond : {-4.0f, 0.0f, -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(perSecond);
        AnimationCurve curve = AnimationCurve::linear(0, 0, 1, 1);
        EXPECT_EQ(autoFillKeys(curve, perSecond), 0);
        EXPECT_EQ(curve.length(), 2);
    }
}

} // namespace

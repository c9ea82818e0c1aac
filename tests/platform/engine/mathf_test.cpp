/*
 * Checks the numeric helpers against tables of chosen inputs: saturating conversions from double,
 * powers of two, rounding, angles and smoothing. A table test loops over its rows and opens a
 * trace with the row's name or input, so a failure says which row it came from. The checks are
 * non-fatal, so later rows still run. State passes between calls only in the last test, which
 * feeds value and velocity back into the next step.
 */
#include "platform/engine/mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

// NaN compares false with everything, so a range check made of comparisons alone would let it
// through. The conversion tables therefore give it a row of its own, which expects 0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Int32Case {
    const char* name;
    // A double holds every int32_t exactly, so the limits and the fractions just around them can
    // be written without rounding.
    double in;
    int32_t out;
};

TEST(Mathf, SaturatedFloatIsAlwaysFinite) {
    constexpr float kMax = std::numeric_limits<float>::max();
    const struct {
        const char* name;
        double in;
        float out;
    } cases[] = {
        {"not a number", kNaN, 0.0f},
        {"plus infinity", kInf, kMax},
        {"minus infinity", -kInf, -kMax},
        {"the largest float", double(kMax), kMax},
        {"just past the largest float", double(kMax) * (1 + 1e-12), kMax},
        {"far past the range", 1e300, kMax},
        {"far below the range", -1e300, -kMax},
        {"an ordinary value", 2.5, 2.5f},
        {"a value below the float precision", 1e-50, 0.0f},
        {"minus zero", -0.0, -0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An exact comparison also rules out infinity, which is not equal to kMax.
        EXPECT_EQ(saturatedFloat(c.in), c.out);
    }
}

// Casting a double whose truncated value does not fit in the integer is undefined in C++, so the
// clamp has to come before the cast. 2147483647.5 still truncates to INT32_MAX; 2147483648.0 is
// the first whole number that needs the clamp.
TEST(Mathf, CheckedToInt32) {
    const Int32Case cases[] = {
        {"not a number", kNaN, 0},
        {"plus infinity", kInf, INT32_MAX},
        {"minus infinity", -kInf, INT32_MIN},
        {"truncates toward zero", 1.9, 1},
        {"truncates negative toward zero", -1.9, -1},
        {"minus half", -0.5, 0},
        {"largest", 2147483647.0, INT32_MAX},
        {"largest with fraction", 2147483647.5, INT32_MAX},
        {"just above range", 2147483648.0, INT32_MAX},
        {"far above range", 1e20, INT32_MAX},
        {"smallest", -2147483648.0, INT32_MIN},
        {"smallest with fraction", -2147483648.9, INT32_MIN},
        {"just below range", -2147483649.0, INT32_MIN},
        {"float input", 100.9f, 100},
    };
    for (const Int32Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkedToInt32(c.in), c.out);
    }
}

struct Int64Case {
    const char* name;
    double in;
    int64_t out;
};

// INT64_MAX has no exact double: it rounds up to 2^63, which is already out of range and must
// saturate. Doubles just below 2^63 are 1024 apart, so the largest one that may be cast is
// 9223372036854774784, and it has to come through unchanged.
TEST(Mathf, CheckedToInt64) {
    const Int64Case cases[] = {
        {"not a number", kNaN, 0},
        {"plus infinity", kInf, INT64_MAX},
        {"minus infinity", -kInf, INT64_MIN},
        {"in range", -123456789012.75, -123456789012},
        {"beyond 32 bits", 4294967296.0, 4294967296},
        {"two to the 63", 9223372036854775808.0, INT64_MAX},
        {"largest below two to the 63", 9223372036854774784.0, 9223372036854774784},
        {"minus two to the 63", -9223372036854775808.0, INT64_MIN},
        {"below range", -1e19, INT64_MIN},
    };
    for (const Int64Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkedToInt64(c.in), c.out);
    }
}

struct UInt32Case {
    const char* name;
    double in;
    uint32_t out;
};

TEST(Mathf, CheckedToUInt32) {
    const UInt32Case cases[] = {
        {"not a number", kNaN, 0},
        {"plus infinity", kInf, UINT32_MAX},
        {"minus infinity", -kInf, 0},
        {"negative", -1.0, 0},
        {"minus fraction", -0.75, 0},
        {"above int32", 3000000000.5, 3000000000u},
        {"largest", 4294967295.0, UINT32_MAX},
        {"largest with fraction", 4294967295.5, UINT32_MAX},
        {"above range", 4294967296.0, UINT32_MAX},
        {"fraction", 7.99, 7},
    };
    for (const UInt32Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkedToUInt32(c.in), c.out);
    }
}

struct PowerCase {
    int32_t in;
    // The smallest power of two not below the input, or 0 when the input is 0 or negative.
    int32_t next;
    int32_t closest;
};

// The closest power is chosen by distance: 95 is 31 from 64 and 33 from 128, so it goes to 64,
// while 96 is 32 from both and goes up.
TEST(Mathf, PowersOfTwo) {
    const PowerCase cases[] = {
        {-5, 0, 1},
        {0, 0, 1},
        {1, 1, 1},
        {2, 2, 2},
        {3, 4, 4}, // 3 lies halfway between 2 and 4: the larger wins
        {5, 8, 4},
        {6, 8, 8}, // halfway
        {7, 8, 8},
        {96, 128, 128}, // halfway
        {100, 128, 128},
        {95, 128, 64},
        {1024, 1024, 1024},
        {1 << 30, 1 << 30, 1 << 30},
        // Beyond 2^30 the next power does not fit in 32 bits: both saturate at 2^30.
        {(1 << 30) + 1, 1 << 30, 1 << 30},
        {INT32_MAX, 1 << 30, 1 << 30},
    };
    for (const PowerCase& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::nextPowerOfTwo(c.in), c.next);
        EXPECT_EQ(Mathf::closestPowerOfTwo(c.in), c.closest);
    }
    EXPECT_TRUE(Mathf::isPowerOfTwo(1));
    EXPECT_TRUE(Mathf::isPowerOfTwo(1 << 30));
    EXPECT_FALSE(Mathf::isPowerOfTwo(0));
    EXPECT_FALSE(Mathf::isPowerOfTwo(6));
    // INT32_MIN has a single bit set, just as a power of two has, so a test of the bits alone
    // would accept it; the sign must count too.
    EXPECT_FALSE(Mathf::isPowerOfTwo(INT32_MIN));
}

TEST(Mathf, RoundingToIntegers) {
    // Halves go to the even neighbour: 2.5 down to 2 but 3.5 up to 4.
    const std::pair<float, int32_t> rounds[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {-2.6f, -3}, {0.49f, 0}};
    for (auto [in, out] : rounds) {
        SCOPED_TRACE(in);
        EXPECT_EQ(Mathf::roundToInt(in), out);
        EXPECT_EQ(Mathf::round(in), static_cast<float>(out));
    }
    // The integer forms follow the checked conversions: NaN gives 0 and values out of range stop
    // at the limits.
    EXPECT_EQ(Mathf::roundToInt(std::nanf("")), 0);
    EXPECT_EQ(Mathf::floorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::ceilToInt(0.1f), 1);
    EXPECT_EQ(Mathf::ceilToInt(3e9f), INT32_MAX);
    EXPECT_EQ(Mathf::floorToInt(-Mathf::Infinity), INT32_MIN);
}

TEST(Mathf, AnglesAndInterpolation) {
    // The shortest signed turn: 10 - 350 = -340, and a full turn added makes 20. The reverse, 340,
    // becomes -20.
    EXPECT_FLOAT_EQ(Mathf::deltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::deltaAngle(10, 350), -20);
    // The result lies from 0 up to the length, unlike fmod, which would keep the sign and give -1.
    EXPECT_FLOAT_EQ(Mathf::repeat(-1, 360), 359);
    EXPECT_FLOAT_EQ(Mathf::lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(Mathf::lerpUnclamped(0, 10, 1.5f), 15);
    // Equal ends would divide by zero, here 2 / 0; the answer is 0 instead.
    EXPECT_FLOAT_EQ(Mathf::inverseLerp(5, 5, 7), 0);
    EXPECT_EQ(Mathf::sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::sign(-0.0f), 1.0f);
    // NaN counts as negative because it fails a test for >= 0, which both zeros pass.
    EXPECT_EQ(Mathf::sign(std::nanf("")), -1.0f);
    EXPECT_TRUE(Mathf::approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Mathf::approximately(1.0f, 1.00001f));
}

// Expected values worked by hand from the critically damped step: omega = 2 / smoothTime,
// x = omega dt, k = 1 / (1 + x + 0.48 x^2 + 0.235 x^3); e.g. the first row has k = 1 / 1.22108,
// temp = -2, velocity 4k and result 10 - 12k.
struct SmoothDampCase {
    const char* name;
    float current, target, velocity, smoothTime, dt, maxSpeed;
    float result, velocityAfter;
};

// The speed limit bounds the distance still to go at maxSpeed * smoothTime: the second row cuts 10
// to 1, so its result is a tenth of the first row's. In the overshoot row the value stops at 10
// and the velocity is reset to 0, or it would carry on past the target.
TEST(Mathf, SmoothDamp) {
    const SmoothDampCase cases[] = {
        {"one step towards the target", 0, 10, 0, 1, 0.1f, Mathf::Infinity, 0.1726341f, 3.2757886f},
        {"speed limit caps the change", 0, 10, 0, 1, 0.1f, 1, 0.0172634f, 0.3275789f},
        {"an overshoot stops on the target", 9.99f, 10, 100, 1, 0.1f, Mathf::Infinity, 10, 0},
        {"no time keeps the value and velocity", 5, 10, 3, 1, 0, Mathf::Infinity, 5, 3},
        {"downwards", 10, 0, 0, 0.5f, 0.02f, Mathf::Infinity, 9.9705286f, -2.9542307f},
        {"smoothing time 0 counts as 0.0001", 0, 10, 0, 0, 0.1f, Mathf::Infinity, 9.9999894f, 0.2125487f},
    };
    for (const SmoothDampCase& c : cases) {
        SCOPED_TRACE(c.name);
        // smoothDamp updates the velocity through a reference, so it needs a variable apart from
        // the const row.
        float velocity = c.velocity;
        EXPECT_NEAR(Mathf::smoothDamp(c.current, c.target, velocity, c.smoothTime, c.dt, c.maxSpeed), c.result, 2e-5f);
        EXPECT_NEAR(velocity, c.velocityAfter, 2e-4f);
    }
}

// 200 steps of 1/60 s make about 3.3 s, some 22 smoothing times, enough to settle within 1e-5. The
// upper bound is strict: rounding must not carry the value past the target either.
TEST(Mathf, SmoothDampReachesTheTargetOverManySteps) {
    float value = 0.0f;
    float velocity = 0.0f;
    for (int i = 0; i < 200; ++i)
        value = Mathf::smoothDamp(value, 1.0f, velocity, 0.15f, 1.0f / 60.0f);
    EXPECT_NEAR(value, 1.0f, 1e-5f);
    EXPECT_LE(value, 1.0f);
}

} // namespace
} // namespace engine

/*
 * Fixes the results of the small maths helpers for vectors, rectangles and matrices, mostly
 * through tables of inputs and expected outputs. Many rows pin behaviour at the edges: NaN,
 * infinities, signed zeros, crossed bounds and rectangles of negative size. Vector results are
 * compared exactly and matrix mappings with a small tolerance, so even a rearranged formula that
 * rounds differently can fail a row.
 */
#include "util/miscellaneous_utility.h"

#include "tests/platform/engine/maths_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using engine::Matrix4x4;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
namespace MU = MiscellaneousUtility;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Allows no rounding error, so an expected value must be the very float the helper computes. The
// operands are streamed because EXPECT_TRUE alone would not print them.
void expectSame(Vector3 actual, Vector3 expected) {
    EXPECT_TRUE(engine::exactlyEqual(actual, expected)) << actual << " vs " << expected;
}
void expectSame(Vector2 actual, Vector2 expected) {
    EXPECT_TRUE(engine::exactlyEqual(actual, expected)) << actual << " vs " << expected;
}

TEST(MiscellaneousUtility, Signs) {
    // Both zeros count as positive. NaN gives -1, as it does wherever the positive branch depends
    // on value >= 0, which is false for NaN.
    const std::pair<float, float> cases[] = {{0.0f, 1}, {-0.0f, 1},  {-0.001f, -1}, {5, 1},
                                             {kInf, 1}, {-kInf, -1}, {kNaN, -1}};
    for (auto [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(MU::SignDefaulted(in, 1), out);
        EXPECT_EQ(MU::floatNormalize(in), out);
    }
    expectSame(MU::eachNormalize({-2, 0, kNaN}), {-1, 1, -1});
}

TEST(MiscellaneousUtility, DegreeToSigned) {
    // The result range includes -180 but not 180, so 180 and 540 both become -180. Other angles
    // shift by whole turns: -190 + 360 = 170 and 359 - 360 = -1.
    const std::pair<float, float> cases[] = {{180, -180},  {540, -180}, {-190, 170}, {359, -1},   {0, 0},
                                             {-180, -180}, {179, 179},  {720, 0},    {-540, -180}};
    for (auto [in, out] : cases) {
        SCOPED_TRACE(in);
        float r = MU::DegreeToSigned(in);
        EXPECT_FLOAT_EQ(r, out);
        EXPECT_GE(r, -180.0f);
        EXPECT_LT(r, 180.0f);
    }
    // An infinite angle has no remainder by 360, so the answer is NaN and the range checks above
    // cannot apply to it.
    EXPECT_TRUE(std::isnan(MU::DegreeToSigned(kInf)));
}

struct PowerCase {
    const char* name;
    Vector2 in;
    Vector2 next;
    Vector2 closest;
};

TEST(MiscellaneousUtility, PowersOfTwo) {
    // Components are cut to integers first: 100.9 becomes 100, which lies 28 below 128 and 36
    // above 64, so both functions give 128. 70 is nearer to 64, so only the closest power goes
    // down. Anything that cuts to 0 or less gives 0 as the next power but 1 as the closest, and
    // huge values stop at 1 << 30.
    const PowerCase cases[] = {
        {"truncates then rounds up", {100.9f, 64}, {128, 64}, {128, 64}},
        {"closest can go down", {70, 1.9f}, {128, 1}, {64, 1}},
        {"just above a power", {65, 129}, {128, 256}, {64, 128}},
        {"below one", {0.5f, -3}, {0, 0}, {1, 1}},
        {"not a number is 0", {kNaN, 2}, {0, 2}, {1, 2}},
        {"beyond the integer range saturates", {1e20f, -kInf}, {1 << 30, 0}, {1 << 30, 1}},
    };
    for (const PowerCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectSame(MU::NextPowerOfTow(c.in), c.next);
        expectSame(MU::ClosestPowerOfTwo(c.in), c.closest);
    }
}

TEST(MiscellaneousUtility, AsFlippedPivot) {
    expectSame(MU::AsFlippedPivot({0.2f, 0.7f}, true, false), {0.8f, 0.7f});
    // Written as 1 - 0.7f so that the expected value carries the same rounding as the mirrored
    // pivot.
    expectSame(MU::AsFlippedPivot({0.2f, 0.7f}, false, true), {0.2f, 1 - 0.7f});
    expectSame(MU::AsFlippedPivot({0.2f, 0.7f}, false, false), {0.2f, 0.7f});
}

TEST(MiscellaneousUtility, EachCalculateRunsXThenYThenZ) {
    std::vector<float> seen;
    Vector3 one = MU::eachCaclulate(Vector3(1, 2, 3), [&](float a) {
        seen.push_back(a);
        return a * 10;
    });
    expectSame(one, {10, 20, 30});
    EXPECT_EQ(seen, (std::vector<float>{1, 2, 3}));

    expectSame(MU::eachCaclulate({1, 2, 3}, {4, 5, 6}, [](float a, float b) { return a - b; }), {-3, -3, -3});
    // For x this is 1 + 4 * 7 = 29; each component uses only its own three inputs.
    expectSame(MU::eachCaclulate({1, 2, 3}, {4, 5, 6}, {7, 8, 9},
                                 [](float a, float b, float c) { return a + b * c; }),
               {29, 42, 57});

    // The reference form keeps what the function writes into a.
    Vector3 a{1, 2, 3};
    // The function returns twice the old value but stores the sum, so the two effects can be told
    // apart: x starts at 1, returns 2 and is left at 11.
    Vector3 r = MU::eachCaclulate(a, {10, 20, 30}, {0, 0, 0}, [](float& x, float b, float) {
        float old = x;
        x += b;
        return old * 2;
    });
    expectSame(a, {11, 22, 33});
    expectSame(r, {2, 4, 6});

    // An empty function is not treated as "leave unchanged": calling it throws.
    EXPECT_THROW(MU::eachCaclulate(Vector3(1, 2, 3), MU::FloatCalculatorOne{}), std::bad_function_call);
}

TEST(MiscellaneousUtility, EachComponentOperations) {
    expectSame(MU::eachAbsolute({-1, 0, 2.5f}), {1, 0, 2.5f});
    expectSame(MU::eachMultiply({1, -2, 3}, {4, 5, -6}), {4, -10, -18});
    // Float division by zero does not throw: it gives an infinity with the sign of the dividend,
    // and NaN for 0 / 0.
    Vector3 divided = MU::eachDivid({1, -1, 0}, {0, 0, 0});
    EXPECT_EQ(divided.x, kInf);
    EXPECT_EQ(divided.y, -kInf);
    EXPECT_TRUE(std::isnan(divided.z));
    expectSame(MU::eachDivid({1, 6, -9}, {2, 3, 3}), {0.5f, 2, -3});

    // eachClamp: min first, so min wins when the bounds are crossed; NaN stays.
    Vector3 clamped = MU::eachClamp({-5, 5, 20}, {0, 0, 0}, {10, 10, 10});
    expectSame(clamped, {0, 5, 10});
    // With min 8 and max 2, 5 and -5 are below min and become 8, while 15 passes the min check and
    // is then cut to 2.
    expectSame(MU::eachClamp({5, 15, -5}, {8, 8, 8}, {2, 2, 2}), {8, 2, 8});
    EXPECT_TRUE(std::isnan(MU::eachClamp({kNaN, 0, 0}, {0, 0, 0}, {1, 1, 1}).x));

    // With NaN every comparison is false, so the second operand is taken.
    expectSame(MU::eachMinimum({1, 5, kNaN}, {2, 3, 7}), {1, 3, 7});
    expectSame(MU::eachMaximum({1, 5, kNaN}, {2, 3, 7}), {2, 5, 7});
    // The order of the operands matters: NaN in second place is kept, where in first place it gave
    // way to 7.
    EXPECT_TRUE(std::isnan(MU::eachMinimum({0, 0, 1}, {0, 0, kNaN}).z));
}

// The one input is used in two ways: as fractions of the rectangle for lerped, and as a position
// for clamped.
struct PointCase {
    const char* name;
    Rect r;
    Vector2 in;
    Vector2 lerped;
    Vector2 clamped;
};

TEST(MiscellaneousUtility, LerpedPointAndClampInside) {
    // In the first row the fractions give 10 + 0.5 * 100 = 60 and 20 + 0.25 * 50 = 32.5. Read as a
    // position, the same input lies below the min corner and moves to (10, 20). With a negative
    // width the lerp runs down from 10 to 7.5, while clamping stops at the rectangle's x of 10.
    const PointCase cases[] = {
        {"inside", {10, 20, 100, 50}, {0.5f, 0.25f}, {60, 32.5f}, {10, 20}},
        {"fractions clamp", {10, 20, 100, 50}, {0.5f, 2}, {60, 70}, {10, 20}},
        {"below the min corner", {10, 20, 100, 50}, {-1, -1}, {10, 20}, {10, 20}},
        {"position beyond max", {10, 20, 100, 50}, {200, 30}, {110, 70}, {110, 30}},
        {"negative width lerps backwards", {10, 0, -10, 10}, {0.25f, 1}, {7.5f, 10}, {10, 1}},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectSame(MU::LerpedPoint(c.r, c.in), c.lerped);
        expectSame(MU::clampInside(c.r, c.in), c.clamped);
    }
}

TEST(MiscellaneousUtility, RectangleBuilders) {
    expectSame(MU::vector3From2({1, 2}, 3), {1, 2, 3});
    EXPECT_EQ(MU::rectAsCenter({10, 10}, {4, 6}), Rect(8, 7, 4, 6));
    // A negative size is kept as it is: the corner is 0 - (-4) / 2 = 2 and the width stays -4.
    EXPECT_EQ(MU::rectAsCenter({0, 0}, {-4, 2}), Rect(2, -1, -4, 2));
    // The rectangle is placed so that its pivot falls on the origin: x is -0.5 * 100 = -50.
    EXPECT_EQ(MU::rectAsPivot({0.5f, 0}, {100, 50}), Rect(-50, 0, 100, 50));
    EXPECT_EQ(MU::rectAsPivot({1, 1}, {100, 50}), Rect(-100, -50, 100, 50));
    EXPECT_EQ(MU::Rects::FullUV, Rect(0, 0, 1, 1));
}

struct ClipCase {
    const char* name;
    Rect o;
    Rect target;
    Rect clipped;
    Rect moved;
};

TEST(MiscellaneousUtility, ClipAndMoveToMaxOverlap) {
    // clipInside intersects the edges without checking for overlap: for the ranges 0 to 10 and 20
    // to 25 it gives x 20 and width 10 - 20 = -10. moveToMaxOverlap keeps the size and shifts as
    // little as it can: the range -15 to 5 moves by 5, not 15, because at -10 to 10 it already
    // covers the outer rectangle.
    const ClipCase cases[] = {
        {"overlapping corner", {0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, {0, 0, 10, 10}},
        {"apart gives negative width", {0, 0, 10, 10}, {20, 0, 5, 5}, {20, 0, -10, 5}, {5, 0, 5, 5}},
        {"sticks out low on x", {0, 0, 10, 10}, {-3, 2, 4, 4}, {0, 2, 1, 4}, {0, 2, 4, 4}},
        {"larger, sticks out low", {0, 0, 10, 10}, {-15, 0, 20, 4}, {0, 0, 5, 4}, {-10, 0, 20, 4}},
        {"covers along x", {0, 0, 10, 10}, {-3, 0, 20, 4}, {0, 0, 10, 4}, {-3, 0, 20, 4}},
        {"inside stays", {0, 0, 10, 10}, {2, 3, 4, 4}, {2, 3, 4, 4}, {2, 3, 4, 4}},
        {"sticks out high on y", {0, 0, 10, 10}, {2, 8, 4, 4}, {2, 8, 4, 2}, {2, 6, 4, 4}},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MU::clipInside(c.o, c.target), c.clipped);
        EXPECT_EQ(MU::moveToMaxOverlap(c.o, c.target), c.moved);
    }
}

TEST(MiscellaneousUtility, MinOffsetForMaxOverlap) {
    struct Case {
        float minus, plus, out;
    };
    // When both offsets have the same sign the one nearer to zero wins. Opposite signs, or a zero,
    // mean that no move is needed.
    const Case cases[] = {{3, 5, 3},  {5, 3, 3}, {-3, -5, -3}, {-5, -3, -3},
                          {3, -5, 0}, {0, 5, 0}, {-2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minus << ", " << c.plus);
        EXPECT_EQ(MU::minOffsetForMaxOverlap(c.minus, c.plus), c.out);
    }
}

void expectMaps(const Matrix4x4& m, Vector3 in, Vector3 out) {
    SCOPED_TRACE(testing::Message() << in);
    engine::testing::expectNear(m.multiplyPoint(in), out, 1e-6f);
}

TEST(MiscellaneousUtility, FixedMatricesAndBuilders) {
    Matrix4x4 zeroize = MU::getZeroizeMatrix();
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(zeroize.m[i], 0.0f);
    EXPECT_EQ(zeroize.at(3, 3), 1.0f);

    expectMaps(MU::Matrices::Ortho, {0, 0, 0}, {-1, -1, -1});
    // x and y map from 0..1 to -1..1, while z is also negated: z = 1 gives -2 * 1 - 1 = -3, and z
    // = -0.5 gives 0.
    expectMaps(MU::Matrices::Ortho, {1, 1, 1}, {1, 1, -3});
    expectMaps(MU::Matrices::Ortho, {0.25f, 0.5f, -0.5f}, {-0.5f, 0, 0});
    EXPECT_EQ(MU::Matrices::Ortho, Matrix4x4::ortho(0, 1, 0, 1, 0, 1));
    expectMaps(MU::Matrices::CenterOrtho, {0.5f, -0.5f, 0.25f}, {1, -1, -0.5f});
    EXPECT_EQ(MU::Matrices::CenterOrtho, Matrix4x4::ortho(-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f));

    // Scaling about (0.5, 0.5, 0.5) keeps that point.
    Matrix4x4 shift = MU::Matrices::ShiftForLerp(2, 0.5f, 1);
    expectMaps(shift, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f});
    // Each component is 0.5 + (1 - 0.5) * scale, so the scales 2, 0.5 and 1 give 1.5, 0.75 and 1.
    expectMaps(shift, {1, 1, 1}, {1.5f, 0.75f, 1});
    expectMaps(shift, {0, 0, 0}, {-0.5f, 0.25f, 0});

    // A flipped axis maps v to 1 - v, so 0.3 becomes 0.7 and the other two axes pass through.
    expectMaps(MU::Matrices::PivotFlipper(false, true, false), {0.2f, 0.3f, 0.4f}, {0.2f, 0.7f, 0.4f});
    expectMaps(MU::Matrices::PivotFlipper(true, true, true), {0, 0.25f, 1}, {1, 0.75f, 0});
    EXPECT_TRUE(MU::Matrices::PivotFlipper(false, false, false).isIdentity());
}

} // namespace

/*
 * Holds the engine's quaternion math to results worked out by hand: Euler angles to quaternion and
 * back, the order in which axis turns combine, rotated vectors, inverse, normalising and
 * comparison. wrapDegrees360 is tested beside them, since angles read back must lie in [0, 360).
 * Table rows put their name or input into SCOPED_TRACE, so a failure says which row broke. Two
 * kinds of equality are in use: Quaternion's own ==, a dot product with a tolerance, and
 * std::bit_cast, which also tells 0.0 from -0.0.
 */
#include "platform/engine/math.h"
#include "tests/platform/engine/maths_expect.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {
namespace {

using testing::expectNear;

// Degrees throughout. readBack differs from in where an angle wraps or where another triple
// describes the same rotation.
struct EulerCase {
    const char* name;
    Vector3 in;
    Vector3 readBack;
};

TEST(Quaternion, EulerReadsBackInZeroTo360) {
    // Past a quarter turn x becomes 180 - x while y and z each gain 180: {100, 0, 0} gives 80,
    // 180, 180. In the gimbal rows z reads 0 and y takes the rest: 30 - 20 = 10 at +90, 30 + 20 =
    // 50 at -90, where x itself wraps to 270.
    const EulerCase cases[] = {
        {"zero", {0, 0, 0}, {0, 0, 0}},
        {"positive", {10, 20, 30}, {10, 20, 30}},
        {"negative wraps", {-10, -20, -30}, {350, 340, 330}},
        {"above 360 wraps", {370, 725, 400}, {10, 5, 40}},
        {"y only", {0, 270, 0}, {0, 270, 0}},
        {"z only", {0, 0, 359}, {0, 0, 359}},
        {"x negative within quarter turn", {-45, 0, 0}, {315, 0, 0}},
        // x beyond a quarter turn reads back as the equal rotation with x in [-90, 90].
        {"x beyond a quarter turn", {100, 0, 0}, {80, 180, 180}},
        {"x half turn", {180, 30, 0}, {0, 210, 180}},
        // Looking straight down or up: z folds into y (y - z for +90, y + z for -90).
        {"gimbal lock at +90", {90, 30, 20}, {90, 10, 0}},
        {"gimbal lock at -90", {-90, 30, 20}, {270, 50, 0}},
    };
    for (const EulerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Quaternion q = Quaternion::euler(c.in);
        Vector3 e = q.eulerAngles();
        expectNear(e, c.readBack, 2e-2f);
        // The tolerance above would accept -0.01 where 0 is expected, so the half-open range needs
        // its own check.
        for (float angle : {e.x, e.y, e.z}) {
            EXPECT_GE(angle, 0.0f);
            EXPECT_LT(angle, 360.0f);
        }
        // The read-back angles give the same rotation back.
        EXPECT_LT(Quaternion::angle(Quaternion::euler(e), q), 2e-2f);
    }
}

// Angles of no turn (zeros of either sign) give bit for bit what the three axis turns multiplied give.
TEST(Quaternion, EulerOfNoTurnIsTheProductBitForBit) {
    // One axis turn as a quaternion: the sine of the half angle on the axis, the cosine in w. For
    // -0.0 the sine is -0.0 and the cosine 1, so the sign of a zero angle survives into the
    // product.
    auto turn = [](float degrees, int axis) {
        const float half = degrees * Mathf::Deg2Rad * 0.5f;
        Quaternion q{0, 0, 0, std::cos(half)};
        (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = std::sin(half);
        return q;
    };
    using Bits = std::array<uint32_t, 4>;
    // All eight sign combinations, because the sign of a zero component depends on the signs of
    // the factors.
    for (float x : {0.0f, -0.0f})
        for (float y : {0.0f, -0.0f})
            for (float z : {0.0f, -0.0f}) {
                SCOPED_TRACE(::testing::Message() << x << ' ' << y << ' ' << z);
                // The rightmost factor acts first, so this is z, then x, then y.
                const Quaternion product = turn(y, 1) * turn(x, 0) * turn(z, 2);
                // Comparing floats with == would treat 0.0 and -0.0 as equal; the bit patterns do
                // not.
                EXPECT_EQ(std::bit_cast<Bits>(Quaternion::euler(x, y, z)), std::bit_cast<Bits>(product));
            }
    // 0x3f800000 is 1.0f, so plain zeros give the identity with positive zeros.
    EXPECT_EQ(std::bit_cast<Bits>(Quaternion::euler(0, 0, 0)), (Bits{0, 0, 0, 0x3f800000u}));
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    Quaternion q = Quaternion::euler(90, 90, 90);
    Quaternion expected = Quaternion::angleAxis(90, Vector3::up()) *
                          Quaternion::angleAxis(90, Vector3::right()) *
                          Quaternion::angleAxis(90, Vector3::forward());
    // This == also needs the signs to agree, as q and -q do not compare equal.
    EXPECT_TRUE(q == expected);
    // By hand: z90 sends x to y; x90 sends y to z; y90 sends z to x.
    expectNear(q * Vector3::right(), Vector3::right(), 1e-5f);
    // y: z90 sends it to -x; x90 keeps -x; y90 sends -x to z.
    expectNear(q * Vector3::up(), Vector3::forward(), 1e-5f);
}

TEST(Quaternion, WrapDegrees360) {
    // 725 loses two full turns and leaves 5. For -1e-6f, adding 360 rounds to 360 itself, since
    // floats there lie about 3e-5 apart, so the result has to fold to 0.
    const std::pair<float, float> cases[] = {{0, 0}, {360, 0}, {-360, 0}, {725, 5}, {-30, 330}, {-1e-6f, 0}};
    for (auto [in, out] : cases) {
        SCOPED_TRACE(in);
        float r = wrapDegrees360(in);
        EXPECT_NEAR(r, out, 1e-4f);
        EXPECT_LT(r, 360.0f);
    }
    // Bit for bit the remainder of fmod, also where the remainder is the angle itself.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 359.99997f is the last float below 360. The reference keeps -0.0 as it is, because -0.0 < 0
    // is false, and lets NaN through, because both comparisons fail.
    for (float in : {0.0f, -0.0f, 359.99997f, -359.99997f, 360.0f, -360.0f, 1e-30f, -1e-30f, 90.5f, 1e9f, nan}) {
        SCOPED_TRACE(in);
        float reference = std::fmod(in, 360.0f);
        if (reference < 0.0f)
            reference += 360.0f;
        if (reference >= 360.0f)
            reference = 0.0f;
        EXPECT_EQ(std::bit_cast<uint32_t>(wrapDegrees360(in)), std::bit_cast<uint32_t>(reference));
    }
}

// The rotation is built inside the table, so one loop covers angleAxis, euler, lookRotation and
// fromToRotation alike.
struct RotateCase {
    const char* name;
    Quaternion rotation;
    Vector3 in;
    Vector3 out;
};

TEST(Quaternion, RotatesVectors) {
    // A 120 degree turn about (1, 1, 1) cycles the axes, x to y to z. Turning x to -x has no
    // single axis, as the cross product of opposite vectors is zero, so the row checks just where
    // x ends up.
    const RotateCase cases[] = {
        {"identity", Quaternion::identity(), {1, 2, 3}, {1, 2, 3}},
        {"y 90 sends forward to right", Quaternion::angleAxis(90, Vector3::up()), Vector3::forward(),
         Vector3::right()},
        {"x 90 sends up to forward", Quaternion::angleAxis(90, Vector3::right()), Vector3::up(),
         Vector3::forward()},
        {"z 90 sends right to up", Quaternion::angleAxis(90, Vector3::forward()), Vector3::right(),
         Vector3::up()},
        {"y 180 sends right to left", Quaternion::angleAxis(180, Vector3::up()), Vector3::right(),
         Vector3::left()},
        {"axis is normalised", Quaternion::angleAxis(90, {0, 5, 0}), {2, 0, 0}, {0, 0, -2}},
        {"zero axis is identity", Quaternion::angleAxis(90, Vector3::zero()), {1, 2, 3}, {1, 2, 3}},
        {"length kept off axis", Quaternion::angleAxis(120, {1, 1, 1}), {1, 0, 0}, {0, 1, 0}},
        {"euler y 90", Quaternion::euler(0, 90, 0), Vector3::forward(), Vector3::right()},
        {"look along x", Quaternion::lookRotation(Vector3::right()), Vector3::forward(), Vector3::right()},
        {"look along x keeps up", Quaternion::lookRotation(Vector3::right()), Vector3::up(), Vector3::up()},
        {"look with up along forward", Quaternion::lookRotation(Vector3::up(), Vector3::up()),
         Vector3::forward(), Vector3::up()},
        {"look at zero is identity", Quaternion::lookRotation(Vector3::zero()), {1, 2, 3}, {1, 2, 3}},
        {"from x to y", Quaternion::fromToRotation(Vector3::right(), Vector3::up()), {3, 0, 0}, {0, 3, 0}},
        {"from x to -x",
         Quaternion::fromToRotation(Vector3::right(), Vector3::left()),
         {1, 0, 0},
         {-1, 0, 0}},
    };
    for (const RotateCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(c.rotation * c.in, c.out, 1e-5f);
    }
}

TEST(Quaternion, InverseUndoesAndNormaliseIsSafe) {
    Quaternion q = Quaternion::euler(30, 60, 90);
    expectNear(Quaternion::inverse(q) * (q * Vector3(1, 2, 3)), {1, 2, 3}, 1e-5f);
    EXPECT_TRUE(q * Quaternion::inverse(q) == Quaternion::identity());
    // Length 2 instead of 1. Times its inverse this gives w = 4 if inverse merely negates x, y and
    // z, or w = 1 if it also divides by the squared length; normalize brings both to the identity.
    Quaternion scaled{q.x * 2, q.y * 2, q.z * 2, q.w * 2};
    EXPECT_TRUE(Quaternion::normalize(scaled * Quaternion::inverse(scaled)) == Quaternion::identity());
    // There is no length to divide by, so the rule is identity rather than NaN.
    EXPECT_TRUE(Quaternion::normalize({0, 0, 0, 0}) == Quaternion::identity());
    EXPECT_TRUE(Quaternion::normalize(scaled) == q);
    // Equal means a dot product above 1 - 1e-6: at it is not equal.
    EXPECT_FALSE(Quaternion::identity() == Quaternion(0, 0, 0, 1.0f - 1e-6f));
    // Against the identity the dot product is just w, so the next float above the limit shows that
    // the comparison is strict.
    EXPECT_TRUE(Quaternion::identity() == Quaternion(0, 0, 0, std::nextafter(1.0f - 1e-6f, 2.0f)));
    // q and -q are one rotation but not equal quaternions.
    EXPECT_FALSE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));
    // The dot product here is -1; without dropping its sign, twice the arc cosine would be 360
    // degrees.
    EXPECT_FLOAT_EQ(Quaternion::angle(q, Quaternion(-q.x, -q.y, -q.z, -q.w)), 0.0f);
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::angleAxis(90, Vector3::up())), 90.0f,
                1e-3f);
}

} // namespace
} // namespace engine

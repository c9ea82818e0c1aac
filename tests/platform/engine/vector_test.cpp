/*
 * Pins down the vector arithmetic at its edges: how close counts as equal, and what zero or tiny
 * vectors give instead of a division by zero. Since == has a tolerance, checks that need an exact
 * result use exactlyEqual.
 */
#include "platform/engine/vector.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Vector, EqualityUsesSquaredDistanceBelowTolerance) {
    // Equal when the squared distance is below 9.99999944e-11, the float just below 1e-10.
    EXPECT_EQ(kEqualSqrDistance, std::nextafter(1e-10f, 0.0f));
    // The two middle offsets straddle the limit: 9e-6 squared is 8.1e-11, just below it, and
    // 1.1e-5 squared is 1.21e-10, just above.
    const std::pair<float, bool> offsets[] = {{0.0f, true}, {9e-6f, true}, {1.1e-5f, false}, {1.0f, false}};
    for (auto [offset, equal] : offsets) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(Vector2(1, 2) == Vector2(1 + offset, 2), equal);
        EXPECT_EQ(Vector3(1, 2, 3) == Vector3(1, 2, 3 + offset), equal);
        EXPECT_EQ(Vector4(1, 2, 3, 4) == Vector4(1, 2, 3, 4 + offset), equal);
    }
    // An offset of 1e-6 is far inside the tolerance of ==, yet it changes the stored float.
    EXPECT_FALSE(exactlyEqual(Vector3(1, 2, 3), Vector3(1, 2, 3 + 1e-6f)));
}

TEST(Vector, NormalizeProjectAndAngle) {
    EXPECT_EQ(Vector3(3, 0, 4).normalized(), Vector3(0.6f, 0, 0.8f));
    // Too short to normalize, so the result is zero. Plain == would also accept the input returned
    // unchanged, as it lies within the tolerance of zero.
    EXPECT_TRUE(exactlyEqual(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero()));
    EXPECT_TRUE(exactlyEqual(Vector2(0, 1e-6f).normalized(), Vector2::zero()));
    EXPECT_EQ(Vector3::project({2, 3, 4}, {0, 5, 0}), Vector3(0, 3, 0));
    EXPECT_TRUE(exactlyEqual(Vector3::project({2, 3, 4}, Vector3::zero()), Vector3::zero()));
    EXPECT_NEAR(Vector3::angle({1, 0, 0}, {0, 0, 2}), 90.0f, 1e-4f);
    EXPECT_EQ(Vector3::angle({1, 0, 0}, Vector3::zero()), 0.0f);
    EXPECT_EQ(Vector3::cross(Vector3::right(), Vector3::up()), Vector3::forward());
    // A step of 3 covers part of the way to 10, but stops at a target only 1 away instead of
    // passing it.
    EXPECT_EQ(Vector3::moveTowards({0, 0, 0}, {10, 0, 0}, 3), Vector3(3, 0, 0));
    EXPECT_EQ(Vector3::moveTowards({0, 0, 0}, {1, 0, 0}, 3), Vector3(1, 0, 0));
}

TEST(Vector, ProjectOnPlaneAndSignedAngle) {
    EXPECT_EQ(Vector3::projectOnPlane({2, 3, 4}, {0, 5, 0}), Vector3(2, 0, 4));
    // A zero normal defines no plane, so nothing is removed from the vector.
    EXPECT_TRUE(exactlyEqual(Vector3::projectOnPlane({2, 3, 4}, Vector3::zero()), Vector3(2, 3, 4)));
    EXPECT_NEAR(Vector3::signedAngle({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 90.0f, 1e-4f);
    // Reversing the axis flips the sign of the same quarter turn.
    EXPECT_NEAR(Vector3::signedAngle({1, 0, 0}, {0, 1, 0}, {0, 0, -1}), -90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::signedAngle({1, 0, 0}, {-1, 0, 0}, {0, 0, 1}), 180.0f, 1e-4f); // no cross: positive
    EXPECT_EQ(Vector3::signedAngle(Vector3::zero(), {0, 1, 0}, {0, 0, 1}), 0.0f);
}

} // namespace
} // namespace engine

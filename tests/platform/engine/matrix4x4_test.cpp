/*
 * Checks how matrices are built, multiplied, inverted, taken apart and printed, mostly by sending
 * points with known images through them. Vectors are columns: the right factor of a product
 * applies first and the translation sits in column 3. The shared expectNear compares entry by
 * entry with an absolute tolerance, which the calls set by the size of the rounding they expect.
 * The tests build their own matrices and share no state.
 */
#include "platform/engine/math.h"
#include "tests/platform/engine/maths_expect.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace engine {
namespace {

using testing::expectNear;
using testing::expectZero;

struct TrsCase {
    const char* name;
    Vector3 t;
    Quaternion r;
    Vector3 s;
    // Rows that leave this out take the default; only the large translation needs a looser one.
    float tolerance = 1e-4f;
};

TEST(Matrix4x4, TrsTimesInverseIsIdentity) {
    const TrsCase cases[] = {
        {"identity", {0, 0, 0}, Quaternion::identity(), {1, 1, 1}},
        {"translation only", {5, -3, 2}, Quaternion::identity(), {1, 1, 1}},
        {"rotation only", {0, 0, 0}, Quaternion::euler(30, 45, 60), {1, 1, 1}},
        {"all three", {10, 20, -30}, Quaternion::euler(-15, 200, 75), {2, 0.5f, 3}},
        {"negative scale", {1, 2, 3}, Quaternion::angleAxis(33, {1, 2, 3}), {-1, 4, 0.25f}},
        // Float rounding grows with the translation over the scale (2e4 here): about 1e-7 of it.
        {"large translation", {1000, -2000, 500}, Quaternion::euler(10, 20, 30), {0.1f, 0.1f, 0.1f}, 4e-3f},
    };
    for (const TrsCase& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix4x4 m = Matrix4x4::TRS(c.t, c.r, c.s);
        expectNear(m * m.inverse(), Matrix4x4::identity(), c.tolerance);
        // Both orders are checked because they round differently, even though a true inverse works
        // on either side.
        expectNear(m.inverse() * m, Matrix4x4::identity(), c.tolerance);
        // TRS scales first, then rotates, then translates.
        Vector3 p{1, -2, 0.5f};
        // The same point is moved by hand: with scale (-1, 4, 0.25) the point (1, -2, 0.5) becomes
        // (-1, -8, 0.125) before it is rotated and shifted.
        expectNear(m.multiplyPoint3x4(p), c.t + c.r * Vector3::scale(c.s, p), 1e-3f);
        Matrix4x4 composed = Matrix4x4::translate(c.t) * Matrix4x4::rotate(c.r) * Matrix4x4::scale(c.s);
        expectNear(m, composed, 1e-5f);
    }
}

// With t * s the point is doubled to 2 and then moved to 12; with s * t it moves to 11 first and
// is then doubled to 22.
TEST(Matrix4x4, ProductAppliesRightFactorFirst) {
    Matrix4x4 t = Matrix4x4::translate({10, 0, 0});
    Matrix4x4 s = Matrix4x4::scale({2, 2, 2});
    expectNear((t * s).multiplyPoint({1, 1, 1}), {12, 2, 2}, 1e-6f);
    expectNear((s * t).multiplyPoint({1, 1, 1}), {22, 2, 2}, 1e-6f);
    // The fourth component is 1 so that the translation applies; with 0 the x would stay at 2.
    Vector4 v = (t * s) * Vector4(1, 1, 1, 1);
    EXPECT_EQ(v, Vector4(12, 2, 2, 1));
}

struct ProjectCase {
    const char* name;
    Vector3 in;
    Vector3 out;
};

TEST(Matrix4x4, OrthoProjectsKnownPoints) {
    // glOrtho(-2, 2, -1, 1, 1, 11): the box from (-2, -1, -1) to (2, 1, -11) onto the clip cube.
    Matrix4x4 m = Matrix4x4::ortho(-2, 2, -1, 1, 1, 11);
    const ProjectCase cases[] = {
        {"near bottom left", {-2, -1, -1}, {-1, -1, -1}},
        {"far top right", {2, 1, -11}, {1, 1, 1}},
        {"centre", {0, 0, -6}, {0, 0, 0}},
        {"outside", {4, -3, 9}, {2, -3, -3}},
    };
    for (const ProjectCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(m.multiplyPoint(c.in), c.out, 1e-5f);
    }
    // The unit-cube form: x' = 2x - 1, y' = 2y - 1, z' = -2z - 1.
    expectNear(Matrix4x4::ortho(0, 1, 0, 1, 0, 1).multiplyPoint({0.25f, 0.5f, 0.75f}), {-0.5f, 0, -2.5f},
               1e-6f);
}

// The expected points rely on multiplyPoint dividing by w, which is the depth here: the far corner
// has x = -6 at depth 3, where the half width is 6, so it lands on -1.
TEST(Matrix4x4, PerspectiveProjectsKnownPoints) {
    // 90 degrees vertical, aspect 2, near 1, far 3: at depth d the frustum spans x in [-2d, 2d], y in [-d,
    // d].
    Matrix4x4 m = Matrix4x4::perspective(90, 2, 1, 3);
    const ProjectCase cases[] = {
        {"near centre", {0, 0, -1}, {0, 0, -1}},
        {"far centre", {0, 0, -3}, {0, 0, 1}},
        {"near corner", {2, 1, -1}, {1, 1, -1}},
        {"far corner", {-6, 3, -3}, {-1, 1, 1}},
        // z' = (far + near) / (far - near) - 2 far near / ((far - near) d) = 2 - 3 / d.
        {"middle depth", {1, 0.5f, -2}, {0.25f, 0.25f, 0.5f}},
    };
    for (const ProjectCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(m.multiplyPoint(c.in), c.out, 1e-5f);
    }
}

// The translated point is (2, 3, 4) with w = 2. multiplyPoint divides by w, multiplyPoint3x4
// ignores the bottom row, and multiplyVector leaves out the translation as well.
TEST(Matrix4x4, PointVectorAnd3x4Differ) {
    Matrix4x4 m = Matrix4x4::translate({1, 2, 3});
    m.at(3, 0) = 1.0f; // w = x + 1
    Vector3 p{1, 1, 1};
    expectNear(m.multiplyPoint(p), {1, 1.5f, 2}, 1e-6f);
    expectNear(m.multiplyPoint3x4(p), {2, 3, 4}, 1e-6f);
    expectNear(m.multiplyVector(p), {1, 1, 1}, 1e-6f);
}

TEST(Matrix4x4, SingularInverseIsZero) {
    Matrix4x4 rankDeficient = Matrix4x4::identity();
    rankDeficient.setRow(1, {2, 0, 0, 0}); // row 1 is twice row 0
    Matrix4x4 withNaN = Matrix4x4::identity();
    // A NaN determinant is not equal to 0, so comparing with 0 alone would not catch this matrix.
    withNaN.at(0, 1) = std::numeric_limits<float>::quiet_NaN();
    const std::pair<const char*, Matrix4x4> cases[] = {
        {"zero", Matrix4x4::zero()},
        {"zero scale", Matrix4x4::TRS({1, 2, 3}, Quaternion::euler(10, 20, 30), {1, 0, 1})},
        {"flat onto a plane", Matrix4x4::scale({1, 1, 0})},
        {"dependent rows", rankDeficient},
        {"not a number", withNaN},
    };
    for (const auto& [name, m] : cases) {
        SCOPED_TRACE(name);
        expectZero(m.inverse());
    }
    EXPECT_FLOAT_EQ(Matrix4x4::scale({2, 3, 4}).determinant(), 24.0f);
    // No tolerance is needed, as the reciprocals of powers of two are exact in float.
    expectNear(Matrix4x4::scale({2, 4, 0.5f}).inverse(), Matrix4x4::scale({0.5f, 0.25f, 2}), 0);
}

TEST(Matrix4x4, IdentityTestIsExact) {
    EXPECT_TRUE(Matrix4x4::identity().isIdentity());
    EXPECT_TRUE(Matrix4x4::TRS({}, Quaternion::identity(), Vector3::one()).isIdentity());
    Matrix4x4 nearly = Matrix4x4::identity();
    // Smaller than the tolerances used for products above, yet enough to make the answer false.
    nearly.at(2, 3) = 1e-7f;
    EXPECT_FALSE(nearly.isIdentity());
    EXPECT_FALSE(Matrix4x4::zero().isIdentity());
}

TEST(Matrix4x4, RowsColumnsAndParts) {
    // The quarter turn about y leaves the diagonal at about (0, 3, 0), so the scale can't simply
    // be read from it.
    Matrix4x4 m = Matrix4x4::TRS({4, 5, 6}, Quaternion::euler(0, 90, 0), {2, 3, 4});
    EXPECT_EQ(m.getPosition(), Vector3(4, 5, 6));
    expectNear(m.lossyScale(), {2, 3, 4}, 1e-5f);
    // Compared by angle, since a quaternion and its negative stand for the same rotation.
    EXPECT_LT(Quaternion::angle(m.rotation(), Quaternion::euler(0, 90, 0)), 1e-2f);
    EXPECT_EQ(m.column(3), Vector4(4, 5, 6, 1));
    EXPECT_EQ(m.row(3), Vector4(0, 0, 0, 1));
    Matrix4x4 t = m.transpose();
    EXPECT_EQ(t.row(3), Vector4(4, 5, 6, 1));
    std::ostringstream printed; // row by row
    // Whole numbers and no rotation keep the printed text free of rounding.
    printed << Matrix4x4::TRS({4, 5, 6}, Quaternion::identity(), {2, 3, 7});
    EXPECT_EQ(printed.str(), "2\t0\t0\t4\n0\t3\t0\t5\n0\t0\t7\t6\n0\t0\t0\t1");
}

} // namespace
} // namespace engine

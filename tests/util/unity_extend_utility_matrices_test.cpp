/*
 * Checks matrices that map between rectangles, unit UV space, clip space and triangles. Most
 * expectations push named points through a matrix and compare them with values worked out by hand.
 * The triangle maps are also checked as a pair, since one must undo the other. Flat rectangles and
 * collinear points have no such map and must give the zero matrix.
 */
#include "util/unity_extend_utility_matrices.h"

#include "tests/platform/engine/maths_expect.h"

#include <gtest/gtest.h>

namespace {

using engine::Matrix4x4;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using engine::testing::expectNear;
using engine::testing::expectZero;
namespace UEU = UnityExtendUtility;

struct MapCase {
    const char* name;
    Vector3 in;
    Vector3 out;
};

// Sends each input point through the matrix and compares within the tolerance. The case name is
// put in the trace, so a failure inside the shared helper still tells which point went wrong.
void expectMaps(const Matrix4x4& m, std::initializer_list<MapCase> cases, float tolerance = 1e-5f) {
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(m.multiplyPoint(c.in), c.out, tolerance);
    }
}

TEST(UnityExtendUtilityMatrices, AsScale3D) {
    // The third scale is 1, which leaves z unchanged.
    EXPECT_TRUE(engine::exactlyEqual(UEU::asScale3D({2, -3}), {2, -3, 1}));
}

TEST(UnityExtendUtilityMatrices, RelativeCenteredScalesAboutTheOrigin) {
    // s = (100 / 10, 50 / 20) = (10, 2.5); d = (60, 45) - (5, 10) = (55, 35).
    Matrix4x4 m = UEU::relativeCenteredMatrixFromWithoutRotation({10, 20, 100, 50}, {0, 0, 10, 20});
    // The scale is applied before the move: (1, 2) becomes (10, 5), and adding (55, 35) gives (65,
    // 40). z passes through.
    expectMaps(m, {{"origin goes to d", {0, 0, 0}, {55, 35, 0}},
                   {"scaled then moved", {1, 2, 7}, {65, 40, 7}},
                   {"negative", {-1, -2, -3}, {45, 30, -3}}});

    EXPECT_TRUE(UEU::relativeRatrixFromFullUV({0, 0, 1, 1}).isIdentity());
    // The rectangle's centre is (1, 1), so the offset from (0.5, 0.5) is 0.5 and the scale is 2:
    // 0.5 * 2 + 0.5 = 1.5.
    expectMaps(UEU::relativeRatrixFromFullUV({0, 0, 2, 2}),
               {{"unit centre", {0.5f, 0.5f, 0}, {1.5f, 1.5f, 0}}});
    // (rect centre - (0.5, 0.5)) = (59.5, 44.5); scale (100, 50).
    expectMaps(UEU::relativeRatrixFromFullUV({10, 20, 100, 50}),
               {{"origin", {0, 0, 0}, {59.5f, 44.5f, 0}}, {"one", {1, 1, 0}, {159.5f, 94.5f, 0}}});
}

TEST(UnityExtendUtilityMatrices, AbsoluteMapsSourceOntoRect) {
    Matrix4x4 m = UEU::absoluteMatrixFromWithoutRotation({10, 20, 100, 50}, {-1, 2, 4, 5});
    // The source is 4 by 5, so the scale is (25, 10) from its min corner. For x = 1 that gives 10
    // + (1 + 1) * 25 = 60. Points outside the source are carried on along the same line, not
    // clamped: x = 5 gives 160.
    expectMaps(m, {{"min corner", {-1, 2, 0}, {10, 20, 0}},
                   {"max corner", {3, 7, 0}, {110, 70, 0}},
                   {"centre", {1, 4.5f, 3}, {60, 45, 3}},
                   {"outside", {5, 12, -1}, {160, 120, -1}}});

    // Negative sizes are kept as a negative scale, so the source's max corner lands at 10 - 10 =
    // 0.
    Matrix4x4 flipped = UEU::absoluteMatrixFromWithoutRotation({10, 10, -10, -10}, {0, 0, 1, 1});
    expectMaps(flipped, {{"min corner", {0, 0, 0}, {10, 10, 0}}, {"max corner", {1, 1, 0}, {0, 0, 0}}});

    // The unit square acts as the source here: x = 0.25 gives 10 + 0.25 * 100 = 35.
    expectMaps(UEU::matrixFromPositiveOrtho({10, 20, 100, 50}),
               {{"unit min", {0, 0, 0}, {10, 20, 0}},
                {"unit max", {1, 1, 0}, {110, 70, 0}},
                {"unit middle", {0.25f, 0.5f, 2}, {35, 45, 2}}});
}

TEST(UnityExtendUtilityMatrices, ProjectFromRectOntoClipSpace) {
    Matrix4x4 m = UEU::matrixForProjectFrom({10, 20, 100, 50});
    // x and y go from the rectangle to -1..1: for x = 35, 2 * (35 - 10) / 100 - 1 = -0.5. Depth
    // becomes -2 * z - 1, so 0 gives -1 and 0.5 gives -2.
    expectMaps(m, {{"min corner", {10, 20, 0}, {-1, -1, -1}},
                   {"max corner", {110, 70, 0}, {1, 1, -1}},
                   {"centre", {60, 45, 0}, {0, 0, -1}},
                   {"depth", {35, 57.5f, 0.5f}, {-0.5f, 0.5f, -2}}});

    // Negative sizes turn the map round.
    expectMaps(UEU::matrixForProjectFrom({10, 10, -10, -10}),
               {{"x, y min", {10, 10, 0}, {-1, -1, -1}}, {"x, y max", {0, 0, 0}, {1, 1, -1}}});

    // A flat rectangle cannot be mapped: the zero matrix.
    for (const Rect& flat : {Rect(0, 0, 0, 5), Rect(3, 3, 5, 0)}) {
        SCOPED_TRACE(testing::Message() << flat);
        expectZero(UEU::matrixForProjectFrom(flat));
    }
}

struct TriangleCase {
    const char* name;
    Vector2 uv00, uv01, uv11;
};

TEST(UnityExtendUtilityMatrices, UnitUVAndTriangle) {
    // These three corners are those of the unit square itself, so both directions must be the
    // identity.
    EXPECT_TRUE(UEU::MatrixUnitUVToTriangle({0, 0}, {0, 1}, {1, 1}).isIdentity());
    EXPECT_TRUE(UEU::MatrixTriangleToUnitUV({0, 0}, {0, 1}, {1, 1}).isIdentity());

    // By hand: u runs along uv01 -> uv11 and v along uv00 -> uv01. For (1, 2), (1, 5), (4, 5) the
    // linear part is (3, 0; 0, 3) and the translation (1, 2); for (0, 0), (1, 2), (3, 3) it is
    // (2, 1; 1, 2) with no translation.
    expectMaps(UEU::MatrixUnitUVToTriangle({1, 2}, {1, 5}, {4, 5}),
               {{"(0, 0)", {0, 0, 0}, {1, 2, 0}},
                {"(0.5, 0.5)", {0.5f, 0.5f, 0}, {2.5f, 3.5f, 0}},
                {"z passes", {1, 0, 9}, {4, 2, 9}}});
    // The corner (1, 0) is not passed in. It follows from the other three as uv00 + (uv11 - uv01)
    // = (0, 0) + (2, 1).
    expectMaps(UEU::MatrixUnitUVToTriangle({0, 0}, {1, 2}, {3, 3}), {{"(0, 1)", {0, 1, 0}, {1, 2, 0}},
                                                                     {"(1, 1)", {1, 1, 0}, {3, 3, 0}},
                                                                     {"(1, 0)", {1, 0, 0}, {2, 1, 0}}});
    // The inverse of (2, 1; 1, 2) is (2, -1; -1, 2) / 3.
    expectMaps(UEU::MatrixTriangleToUnitUV({0, 0}, {1, 2}, {3, 3}),
               {{"uv11", {3, 3, 0}, {1, 1, 0}},
                {"uv01", {1, 2, 0}, {0, 1, 0}},
                {"inside", {1, 1, 0}, {1 / 3.0f, 1 / 3.0f, 0}}});

    // The cases vary the linear part: a plain scale of 3, axes that are not at right angles, and
    // both axes negated.
    const TriangleCase cases[] = {
        {"offset", {1, 2}, {1, 5}, {4, 5}},
        {"sheared", {-2, 3}, {0, 7}, {5, 4}},
        {"mirrored", {0, 0}, {0, -1}, {-2, -1}},
    };
    for (const TriangleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix4x4 forward = UEU::MatrixUnitUVToTriangle(c.uv00, c.uv01, c.uv11);
        Matrix4x4 back = UEU::MatrixTriangleToUnitUV(c.uv00, c.uv01, c.uv11);
        // The inverse must send the three given corners back to (0, 0), (0, 1) and (1, 1).
        expectMaps(back, {{"uv00", Vector3(c.uv00), {0, 0, 0}},
                          {"uv01", Vector3(c.uv01), {0, 1, 0}},
                          {"uv11", Vector3(c.uv11), {1, 1, 0}}});
        // In this product forward is applied to the point first and back second, so the point must
        // return to where it began, z included.
        expectMaps(back * forward, {{"round trip", {0.3f, 0.7f, 2}, {0.3f, 0.7f, 2}}});
    }

    // Collinear points have no inverse map: the zero matrix.
    expectZero(UEU::MatrixTriangleToUnitUV({0, 0}, {1, 1}, {2, 2}));
}

} // namespace

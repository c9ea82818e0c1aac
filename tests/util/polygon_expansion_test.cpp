/*
 * Checks the geometry helpers that push a polygon corner outward by a thickness and cut triangles
 * into smaller ones. The expansion tests compare moved corners with known points or with their
 * distance to both edges. The subdivision tests start from the blending of two vertices, then go
 * on to single triangles and whole vertex streams. Since at() makes uv0 repeat the position, one
 * comparison shows that attributes and positions were interpolated alike. Vertex counts, winding,
 * total area and the refusal of oversized results are checked as well.
 */
#include "util/polygon_expansion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using engine::Color32;
using engine::Vector3;
using engine::Vector4;

// The engine's UI vertex fields, with its defaults.
struct Vertex {
    Vector3 position;
    Vector3 normal{0, 0, -1};
    Vector4 tangent{1, 0, 0, -1};
    Color32 color{255, 255, 255, 255};
    Vector4 uv0, uv1, uv2, uv3;
};

Vertex at(float x, float y, Color32 color = {255, 255, 255, 255}) {
    Vertex v;
    v.position = {x, y, 0};
    v.uv0 = {x, y, 0, 0}; // uv follows the position, so interpolation can be checked everywhere.
    v.color = color;
    return v;
}

// Compares each axis separately within 1e-5, because the results come from float square roots and
// divisions.
void expectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// The sign gives the winding: positive for counter-clockwise, negative for clockwise. For (0,0),
// (0,2), (2,0) the cross product has z = -4 and the area is -2.
float signedArea(const Vertex& a, const Vertex& b, const Vertex& c) {
    return Vector3::cross(b.position - a.position, c.position - a.position).z * 0.5f;
}

TEST(PolygonExpansion, SquareCornerTable) {
    struct Row {
        const char* name;
        float thick;
        Vector3 expected;
    };
    // The corner is the origin with edges along +x and +y. Thickness is measured from each edge
    // and not along the diagonal, so 1 gives (-1, -1), a move of about 1.414. A negative value
    // moves towards the inside point.
    const Row rows[] = {
        {"outward", 1, {-1, -1, 0}},
        {"inward", -1, {1, 1, 0}},
        {"half outward", 0.5f, {-0.5f, -0.5f, 0}},
        {"zero thickness", 0, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Vector3 output;
        UnityExtendUtility::caculatePolygonExpandBordPoint({0.5f, 0.5f, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, row.thick,
            output);
        expectNear(output, row.expected);
    }
}

TEST(PolygonExpansion, ExpandedCornerLiesThickAwayFromBothEdges) {
    // A 60-degree corner of a triangle.
    const Vector3 target{0, 0, 0}, c1{2, 0, 0}, c2{1, std::sqrt(3.0f), 0}, inside{1, 0.5f, 0};
    // The bisector makes 30 degrees with each edge, so a distance of 0.25 needs a move of 0.25 /
    // sin 30 = 0.5, to about (-0.433, -0.25).
    Vector3 output;
    UnityExtendUtility::caculatePolygonExpandBordPoint(inside, target, c1, c2, 0.25f, output);
    EXPECT_NEAR(UnityExtendUtility::caculateDistanceToAxis(output - target, c1 - target), 0.25f, 1e-5f);
    EXPECT_NEAR(UnityExtendUtility::caculateDistanceToAxis(output - target, c2 - target), 0.25f, 1e-5f);
    EXPECT_LT(Vector3::dot(output - target, inside - target), 0.0f) << "moved away from the inside";
}

TEST(PolygonExpansion, DegenerateEdgesLeaveTheCornerOrGiveTheBisector) {
    Vector3 output;
    // Collinear edges: the bisector is zero, the corner stays.
    UnityExtendUtility::caculatePolygonExpandBordPoint({0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, 1, output);
    expectNear(output, {0, 0, 0});
    // A zero axis gives NaN distance, which counts as an unscaled bisector.
    EXPECT_TRUE(std::isnan(UnityExtendUtility::caculateDistanceToAxis({1, 0, 0}, {0, 0, 0})));
    // The zero axis adds nothing, which leaves the unit direction of the other one, (0, 1, 0). The
    // requested distance of 3 has no effect here.
    expectNear(UnityExtendUtility::caculatePointSameInsideDistanceToAxises(3, {0, 0, 0}, {0, 2, 0}), {0, 1, 0});
}

TEST(Subdivision, MiddleVertexInterpolatesEveryAttribute) {
    Vertex black = at(0, 0, {0, 0, 0, 255});
    Vertex white = at(2, 4, {255, 255, 255, 255});
    black.uv3 = {0, 0, 0, 8};
    // Halfway between 0 and 255 is 127.5, which the colour channels round up to 128 and do not cut
    // to 127. Alpha is 255 at both ends and stays so.
    Vertex middle = UnityExtendUtility::caculateMiddleVertex(black, white, 0.5f);
    EXPECT_EQ(middle.color, (Color32{128, 128, 128, 255}));
    expectNear(middle.position, {1, 2, 0});
    EXPECT_FLOAT_EQ(middle.uv3.w, 4);
    Vertex beyond = UnityExtendUtility::caculateMiddleVertex(black, white, 2.0f);
    expectNear(beyond.position, {4, 8, 0}); // The rate is not clamped.
}

TEST(Subdivision, LevelZeroOneAndNegative) {
    const Vertex v0 = at(0, 0), v1 = at(0, 2), v2 = at(2, 0);
    std::vector<Vertex> out;
    // A negative level is not an error: it appends nothing and returns 0, whereas level 0 appends
    // the triangle unchanged.
    EXPECT_EQ(UnityExtendUtility::appendSplitedTriangles(out, v0, v1, v2, -1), 0);
    EXPECT_TRUE(out.empty());

    EXPECT_EQ(UnityExtendUtility::appendSplitedTriangles(out, v0, v1, v2, 0), 3);
    ASSERT_EQ(out.size(), 3u);
    expectNear(out[0].position, v0.position);
    expectNear(out[1].position, v1.position);
    expectNear(out[2].position, v2.position);

    out.clear();
    EXPECT_EQ(UnityExtendUtility::appendSplitedTriangles(out, v0, v1, v2, 1), 12);
    // Level 1 halves each edge, giving four triangles. Shared corners are repeated and not
    // indexed, and the upside-down middle triangle is listed as c, m02, m01 so that it winds like
    // the source.
    const Vector3 m01{0, 1, 0}, m02{1, 0, 0}, c{1, 1, 0};
    const std::vector<Vector3> expected = {v0.position, m01, m02, m01, v1.position, c, c, m02, m01, m02, c, v2.position};
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        expectNear(out[i].position, expected[i]);
    }
}

TEST(Subdivision, InvariantsAcrossLevels) {
    const Vertex v0 = at(0.5f, 0.25f), v1 = at(-1, 3), v2 = at(4, 1);
    // These points wind clockwise, with an area of -5.375. The checks below compare signs with
    // this value and do not assume a positive area.
    const float sourceArea = signedArea(v0, v1, v2);
    for (int level : {0, 1, 2, 3, 7}) {
        SCOPED_TRACE(level);
        std::vector<Vertex> out = {at(9, 9)}; // Appends after what is there.
        const int appended = UnityExtendUtility::appendSplitedTriangles(out, v0, v1, v2, level);
        // Each edge is cut into level + 1 parts, which gives (level + 1) squared triangles: level
        // 7 makes 64 triangles and 192 vertices.
        EXPECT_EQ(appended, 3 * (level + 1) * (level + 1));
        ASSERT_EQ(out.size(), 1u + static_cast<std::size_t>(appended));
        double sum = 0;
        // Starts at 1 to pass over the vertex that was there before. Integer division then numbers
        // the triangles from 0, as 1 / 3 = 0 and 4 / 3 = 1.
        for (std::size_t t = 1; t < out.size(); t += 3) {
            const float area = signedArea(out[t], out[t + 1], out[t + 2]);
            EXPECT_GT(area * sourceArea, 0.0f) << "triangle " << t / 3 << " keeps the winding";
            sum += area;
        }
        // With every piece wound the same way, a matching sum rules out a net loss or surplus of
        // area. The tolerance grows with the size of the source.
        EXPECT_NEAR(sum, sourceArea, 1e-4 * std::fabs(sourceArea));
        for (std::size_t i = 1; i < out.size(); ++i) {
            EXPECT_NEAR(out[i].uv0.x, out[i].position.x, 1e-5f);
            EXPECT_NEAR(out[i].uv0.y, out[i].position.y, 1e-5f);
        }
    }
}

TEST(Subdivision, StreamFormCountsAppendedVerticesAndSkipsAnIncompleteGroup) {
    std::vector<Vertex> source = {at(0, 0), at(0, 1), at(1, 0), at(5, 5), at(6, 6)};
    std::vector<Vertex> out = {at(9, 9), at(9, 9)};
    // Five vertices hold one full triangle and two left over, so 12 are appended and the output
    // grows from 2 to 14. The return value leaves out the 2 that were there.
    EXPECT_EQ(UnityExtendUtility::appendSplitedTriangles(out, source, 1), 12);
    EXPECT_EQ(out.size(), 14u);

    // The source may be the output: only what it held at the call is split.
    std::vector<Vertex> same = {at(0, 0), at(0, 1), at(1, 0)};
    // Level 2 turns 3 vertices into 27 more. The group count must be fixed before appending, or
    // the new triangles would be split in turn, and growing the vector must not disturb the
    // vertices still being read.
    EXPECT_EQ(UnityExtendUtility::appendSplitedTriangles(same, same, 2), 27);
    EXPECT_EQ(same.size(), 30u);
    expectNear(same[3].position, {0, 0, 0});
}

TEST(Subdivision, RefusesCountsBeyondThirtyTwoBits) {
    std::vector<Vertex> out;
    const Vertex v = at(0, 0);
    // Level 30000 would need 3 x 30001^2 = 2,700,180,003 vertices, above the int32 limit of
    // 2,147,483,647. With the largest level, even level + 1 no longer fits.
    EXPECT_THROW(UnityExtendUtility::appendSplitedTriangles(out, v, v, v, 30000), std::invalid_argument);
    EXPECT_THROW(UnityExtendUtility::appendSplitedTriangles(out, v, v, v, std::numeric_limits<int32_t>::max()),
        std::invalid_argument);
    std::vector<Vertex> many(3 * 800, v); // 800 x 3 x 1001^2 vertices do not fit 32 bits.
    // One triangle at this level needs 3,006,003 vertices, which fits, so the limit has to be
    // applied to the whole stream. The empty output afterwards shows that the refusal comes before
    // anything is appended.
    EXPECT_THROW(UnityExtendUtility::appendSplitedTriangles(out, many, 1000), std::invalid_argument);
    EXPECT_TRUE(out.empty());
}

} // namespace

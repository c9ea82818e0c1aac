/*
 * Checks the 2D Rect and the 3D Bounds against edges worked out by hand. A Rect is a corner plus a
 * size that may be negative, so its "min" edge can lie beyond its "max" edge, and contains and
 * overlaps take a flag to accept such rectangles. Bounds is a centre plus half sizes. The two
 * treat borders differently: touching rectangles do not overlap, while touching boxes do
 * intersect.
 */
#include "platform/engine/rect.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// xMin and yMin are the edges at the rectangle's own position, not the smaller ones.
struct EdgeCase {
    const char* name;
    Rect r;
    float xMin, yMin, xMax, yMax;
    Vector2 center;
};

TEST(Rect, EdgesFollowTheSignOfTheSize) {
    // The max edge is position plus size, whatever the sign: 10 + -4 = 6, with the centre halfway
    // at 8.
    const EdgeCase cases[] = {
        {"positive", {10, 20, 100, 50}, 10, 20, 110, 70, {60, 45}},
        {"negative width", {10, 20, -4, 6}, 10, 20, 6, 26, {8, 23}},
        {"negative both", {10, 10, -4, -6}, 10, 10, 6, 4, {8, 7}},
        {"empty", {3, 4, 0, 0}, 3, 4, 3, 4, {3, 4}},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.r.xMin(), c.xMin);
        EXPECT_EQ(c.r.yMin(), c.yMin);
        EXPECT_EQ(c.r.xMax(), c.xMax);
        EXPECT_EQ(c.r.yMax(), c.yMax);
        EXPECT_EQ(c.r.center(), c.center);
        // Building from the four edges must restore the signed size: 6 - 10 gives the width -4
        // again.
        EXPECT_EQ(Rect::minMaxRect(c.xMin, c.yMin, c.xMax, c.yMax), c.r);
    }
}

TEST(Rect, SettingAnEdgeKeepsTheOtherOne) {
    Rect r{10, 20, 100, 50};
    // The right edge stays at 110, so the width shrinks to 110 - 50 = 60.
    r.setXMin(50);
    EXPECT_EQ(r, Rect(50, 20, 60, 50));
    r.setYMin(100); // beyond yMax: the height turns negative
    EXPECT_EQ(r, Rect(50, 100, 60, -30));
    // Moving the max edge leaves the position alone: the width becomes 0 - 50 = -50.
    r.setXMax(0);
    EXPECT_EQ(r, Rect(50, 100, -50, -30));
    // Centring moves the position and keeps the size: 25 + -50 / 2 = 0 and 15 + -30 / 2 = 0.
    r.setCenter({0, 0});
    EXPECT_EQ(r, Rect(25, 15, -50, -30));
}

struct ContainsCase {
    const char* name;
    Rect r;
    Vector2 p;
    bool plain;
    bool allowInverse;
};

TEST(Rect, ContainsWithAndWithoutInverse) {
    // {10, 10, -4, -6} covers x from 6 to 10 and y from 4 to 10. Without the flag a point would
    // need x >= 10 and x < 6 at once, so nothing is inside.
    const ContainsCase cases[] = {
        {"inside", {0, 0, 10, 10}, {5, 5}, true, true},
        {"min edge is inside", {0, 0, 10, 10}, {0, 0}, true, true},
        {"max edge is outside", {0, 0, 10, 10}, {10, 5}, false, false},
        {"outside", {0, 0, 10, 10}, {-1, 5}, false, false},
        {"negative size needs inverse", {10, 10, -4, -6}, {8, 7}, false, true},
        {"negative size outside", {10, 10, -4, -6}, {11, 7}, false, false},
    };
    for (const ContainsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.r.contains(c.p), c.plain);
        EXPECT_EQ(c.r.contains(c.p, true), c.allowInverse);
    }
}

TEST(Rect, Overlaps) {
    Rect a{0, 0, 10, 10};
    EXPECT_TRUE(a.overlaps({5, 5, 10, 10}));
    // One neighbour for each of the four sides of a.
    for (Rect touching : {Rect{10, 0, 5, 5}, Rect{-5, 0, 5, 5}, Rect{0, 10, 5, 5}, Rect{0, -5, 5, 5}})
        EXPECT_FALSE(a.overlaps(touching)) << "touching edges do not overlap: " << touching.x << ", " << touching.y;
    // A width of -10 from 15 covers x from 5 to 15, which meets a once inverse sizes are allowed.
    EXPECT_FALSE(a.overlaps({15, 5, -10, 2}));
    EXPECT_TRUE(a.overlaps({15, 5, -10, 2}, true));
}

TEST(Rect, NormalizedPointsClamp) {
    Rect r{10, 20, 100, 50};
    // The 2 is clamped to 1, giving 20 + 50 = 70, and x is 10 + 0.5 * 100 = 60.
    EXPECT_EQ(Rect::normalizedToPoint(r, {0.5f, 2}), Vector2(60, 70));
    EXPECT_EQ(Rect::normalizedToPoint(r, {-1, 0}), Vector2(10, 20));
    EXPECT_EQ(Rect::pointToNormalized(r, {35, 45}), Vector2(0.25f, 0.5f));
    EXPECT_EQ(Rect::pointToNormalized(r, {0, 1000}), Vector2(0, 1));
    EXPECT_EQ(Rect::pointToNormalized({1, 1, 0, 0}, {5, 5}), Vector2(0, 0)) << "an empty rectangle gives 0";
    Rect flipped{10, 10, -10, -10};
    // A negative size runs backwards: 10 - 0.25 * 10 = 7.5.
    EXPECT_EQ(Rect::normalizedToPoint(flipped, {0.25f, 1}), Vector2(7.5f, 0));
}

TEST(Bounds, EncapsulateGrowsToCover) {
    // The arguments are centre and full size, so a size of 2 reaches 1 to each side.
    Bounds b{{0, 0, 0}, {2, 2, 2}};
    EXPECT_EQ(b.min(), Vector3(-1, -1, -1));
    EXPECT_EQ(b.max(), Vector3(1, 1, 1));

    b.encapsulate(Vector3(0.5f, 0, 0)); // already inside: unchanged
    EXPECT_EQ(b, Bounds({0, 0, 0}, {2, 2, 2}));

    // x now spans -1 to 3, so its centre is 1 and its extent 2; y spans -2 to 1, giving -0.5 and
    // 1.5.
    b.encapsulate(Vector3(3, -2, 0));
    EXPECT_EQ(b.min(), Vector3(-1, -2, -1));
    EXPECT_EQ(b.max(), Vector3(3, 1, 1));
    EXPECT_EQ(b.center, Vector3(1, -0.5f, 0));
    EXPECT_EQ(b.extents, Vector3(2, 1.5f, 1));

    // The added box reaches z = 10 + 0.5.
    b.encapsulate(Bounds({0, 0, 10}, {1, 1, 1}));
    EXPECT_EQ(b.min(), Vector3(-1, -2, -1));
    EXPECT_EQ(b.max(), Vector3(3, 1, 10.5f));

    // A default box is a point at the origin, not "nothing", so the origin stays covered as it
    // grows.
    Bounds empty;
    empty.encapsulate(Vector3(-4, 2, 0));
    EXPECT_EQ(empty.min(), Vector3(-4, 0, 0)) << "a default box starts at the origin";
    EXPECT_EQ(empty.max(), Vector3(0, 2, 0));
}

TEST(Bounds, ContainsIsInclusiveAndIntersectsTouches) {
    Bounds b{{0, 0, 0}, {2, 2, 2}};
    EXPECT_TRUE(b.contains({1, 1, 1}));
    EXPECT_FALSE(b.contains({1.01f, 0, 0}));
    // The boxes share the plane x = 1; the next one starts at 1.5 and misses.
    EXPECT_TRUE(b.intersects(Bounds({2, 0, 0}, {2, 2, 2})));
    EXPECT_FALSE(b.intersects(Bounds({2.5f, 0, 0}, {2, 2, 2})));
    // expand adds to the full size, so each extent grows by half of it, from 1 to 2.
    b.expand(2);
    EXPECT_EQ(b.extents, Vector3(2, 2, 2));
}

} // namespace
} // namespace engine

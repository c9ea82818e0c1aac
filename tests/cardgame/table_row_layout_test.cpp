// The table row's geometry and rules: slots, the insert index, the cards that move aside, the
// drop-order rule and the auto-scroll borders.

#include "cardgame/table_row_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Checks the arithmetic of a table row on plain numbers, without a scene. A slot call turns an
// index into a position around the row's centre, the insert index goes the other way from a hit to
// a gap, and further rules choose the cards that move aside, accept or refuse a drop and place the
// scroll borders. Each test is independent and shares nothing but this constant row.
const TableRowLayout kRow{.tableCardWidth = 1.0f, .tableCardSpace = 0.1f}; // 1.1 apart

TEST(TableRowLayout, SlotsCentreTheRowInAZigzag) {
    struct Case {
        int index, count;
        float x, y;
    };
    // x is (index - (count - 1) / 2) * 1.1, so index 0 of 4 stands at -1.5 * 1.1 = -1.65. Even
    // indexes sit 0.15 below the line and odd ones 0.15 above it.
    const Case cases[] = {
        {0, 1, 0.0f, -0.15f}, {0, 3, -1.1f, -0.15f}, {1, 3, 0.0f, 0.15f},
        {2, 3, 1.1f, -0.15f}, {0, 4, -1.65f, -0.15f}, {3, 4, 1.65f, 0.15f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " of " << c.count);
        const engine::Vector3 p = kRow.slot(c.index, c.count);
        EXPECT_NEAR(p.x, c.x, 1e-5f);
        EXPECT_NEAR(p.y, c.y, 1e-6f);
        EXPECT_EQ(p.z, 0.0f);
    }
}

TEST(TableRowLayout, InsertIndexIsTheGapUnderTheHit) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float hitX, rootX;
        int count, expected;
    };
    // For ordinary hits the result is the number of cards whose centre lies left of the hit. Four
    // cards stand at -1.65, -0.55, 0.55 and 1.65, so a hit at 0.8 has three to its left. The hit
    // is taken relative to the root: 2.5 with the root at 2 gives the same gap as 0.5 with the
    // root at 0.
    const Case cases[] = {
        {0.0f, 0.0f, 0, 0},      {-50.0f, 0.0f, 0, 0},   {50.0f, 0.0f, 0, 0},   // an empty row
        {-2.0f, 0.0f, 3, 0},     {-1.2f, 0.0f, 3, 0},    {-0.5f, 0.0f, 3, 1},
        {0.5f, 0.0f, 3, 2},      {1.2f, 0.0f, 3, 3},     {5.0f, 0.0f, 3, 3},    // right of the last: n
        {2.5f, 2.0f, 3, 2},      {0.0f, 0.0f, 4, 2},     {-1.0f, 0.0f, 4, 1},   // the root moves the row
        {0.8f, 0.0f, 4, 3},      {-0.3f, 0.0f, 4, 2},                            // past the next card: right
        {inf, 0.0f, 3, 0},       {-inf, 0.0f, 3, 0},     {1e30f, 0.0f, 3, 3},   // +inf: the smallest integer
        {std::nanf(""), 0.0f, 3, 3},                                              // NaN: defined
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hit " << c.hitX << " root " << c.rootX << " count " << c.count);
        EXPECT_EQ(kRow.findInsertIndex(c.hitX, c.rootX, c.count), c.expected);
    }
}

TEST(TableRowLayout, TweeningIndexesAroundTheGap) {
    struct Case {
        int insert, count, tweening;
        std::vector<int> left, right;
    };
    // The right side gets one card more than the left: with 6 around gap 10 these are 4 to 9 and
    // 10 to 16. Both sides are cut at the ends of the row, and a gap outside 0 to count moves
    // nothing. In the last case, adding the largest int to the gap would overflow before the cut.
    const Case cases[] = {
        {10, 20, 6, {4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16}},
        {0, 3, 6, {}, {0, 1, 2}},
        {3, 3, 6, {0, 1, 2}, {}},
        {-1, 3, 6, {}, {}},
        {4, 3, 6, {}, {}},
        {0, 0, 6, {}, {}},
        {1, 3, std::numeric_limits<int>::max(), {0}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.insert << " of " << c.count);
        const auto sides = TableRowLayout::tweeningIndexes(c.insert, c.count, c.tweening);
        EXPECT_EQ(sides.left, c.left);
        EXPECT_EQ(sides.right, c.right);
    }
}

TEST(TableRowLayout, NeighboursOfAGapTakeTheSlotsOfALongerRow) {
    // A gap at 1 in a row of 2: the cards take slots 0 and 2 of a row of 3, both 0.5 forward.
    const engine::Vector3 left = kRow.gapSlot(0, 1, 2), right = kRow.gapSlot(1, 1, 2);
    EXPECT_NEAR(left.x, kRow.slotX(0, 3), 1e-5f);
    EXPECT_NEAR(right.x, kRow.slotX(2, 3), 1e-5f);
    // Slots 0 and 2 are both even, so the two cards sit on the same lower line.
    EXPECT_NEAR(left.y, -0.15f, 1e-6f);
    EXPECT_NEAR(right.y, -0.15f, 1e-6f);
    EXPECT_EQ(left.z, -0.5f);
    EXPECT_EQ(right.z, -0.5f);
    // With the gap at 2 in a row of three, the direct neighbours are cards 1 and 2, so card 0
    // keeps its depth. With the gap at 0, card 0 is the only neighbour.
    EXPECT_EQ(kRow.gapSlot(0, 2, 3).z, 0.0f) << "only the direct neighbours come forward";
    EXPECT_EQ(kRow.gapSlot(2, 0, 3).z, 0.0f);
}

TEST(TableRowLayout, DropOrderRule) {
    constexpr int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
    struct Case {
        int64_t order;
        std::optional<int64_t> left, right;
        bool accepted;
    };
    // Equal orders are accepted on either side, and a missing neighbour sets no limit. The cases
    // with the extreme values would go wrong if the orders were compared by subtracting them,
    // since the difference does not fit 64 bits.
    const Case cases[] = {
        {20, 10, 20, true},   {20, 20, 30, true},        {25, 10, 20, false}, {5, 10, std::nullopt, false},
        {50, 30, std::nullopt, true}, {1, std::nullopt, 10, true}, {11, std::nullopt, 10, false},
        {7, std::nullopt, std::nullopt, true}, {lo, lo, hi, true}, {hi, lo, hi, true}, {-1, 0, hi, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        EXPECT_EQ(TableRowLayout::dropAccepted(c.order, c.left, c.right), c.accepted);
    }
}

TEST(TableRowLayout, BordersSitInsideTheEdgesOfWideScreens) {
    struct Case {
        int width;
        float left, right;
    };
    // The borders lie 175 from each edge, but never past the middle: 800 gives 175 and 625, while
    // 200 puts both at 100. Widths 350 and 351 are the point where the two borders meet and first
    // part.
    const Case cases[] = {{351, 175.0f, 176.0f}, {350, 175.0f, 175.0f}, {800, 175.0f, 625.0f}, {200, 100.0f, 100.0f}};
    for (const Case& c : cases) {
        const auto b = TableRowLayout::borders(c.width);
        EXPECT_EQ(b.left, c.left) << c.width;
        EXPECT_EQ(b.right, c.right) << c.width;
    }
}

} // namespace

// The pooled grid's numbers: cells per row, the content's height, positions and the visible range.

#include "cardgame/grid_metrics.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// With these sizes a column advances by 110 and a row by 55. The top padding is 10, the bottom 20.
GridMetrics grid(int32_t total) {
    GridMetrics g;
    g.totalCount = total;
    g.paddingLRTB = {0, 0, 10, 20};
    g.cellSize = {100, 50};
    g.spacing = {10, 5};
    return g;
}

TEST(GridMetrics, RowsAndContentHeight) {
    GridMetrics g = grid(5);
    // One spacing is added to the width because the last cell needs no gap after it: (300 + 10) /
    // 110 is 2.8, so two cells fit.
    EXPECT_EQ(g.singleCount(300), 2) << "floor(310 / 110)";
    EXPECT_EQ(g.singleCount(50), 1) << "at least one";
    EXPECT_EQ(GridMetrics::rows(5, 2), 3);
    EXPECT_EQ(GridMetrics::rows(4, 2), 2);
    // No cells per row gives no rows instead of a division by zero.
    EXPECT_EQ(GridMetrics::rows(4, 0), 0);
    EXPECT_FLOAT_EQ(g.contentHeight(2), 10 + 20 + 55 * 3 - 5);
    EXPECT_FLOAT_EQ(grid(0).contentHeight(2), 10 + 20 - 5) << "an empty grid";
    GridMetrics flat = grid(7);
    flat.cellSize.x = -10; // no positive increment: one row
    EXPECT_EQ(flat.singleCount(300), 7);
}

TEST(GridMetrics, PositionsFromTheStart) {
    const GridMetrics g = grid(5);
    const engine::Vector3 start = g.startPosition(-150);
    EXPECT_EQ(start, engine::Vector3(125, -35, 0));
    // Item 3 at two per row is column 1 of row 1: 125 + 110 and -35 - 55.
    EXPECT_EQ(g.position(3, 2, start), engine::Vector3(235, -90, 0));
    EXPECT_EQ(g.position(3, 0, start), engine::Vector3(125 + 330, -35, 0)) << "no cells per row: one row";
}

TEST(GridMetrics, VisibleRangeCoversOneRowMoreAndStaysBounded) {
    using Range = GridMetrics::Range;
    const GridMetrics g = grid(100);
    // Offset 0 still lies in the top padding, hence row -1, whose items are clipped away.
    EXPECT_EQ(g.visibleRange(0, 120, 2), (Range{0, 5, false})) << "rows -1 to 2: items 0 to 5";
    EXPECT_EQ(g.visibleRange(10 + 55 * 10, 120, 2), (Range{20, 27, false})) << "rows 10 to 13";
    // An end below the start is how an empty range is told.
    EXPECT_LT(g.visibleRange(1e9f, 120, 2).end, g.visibleRange(1e9f, 120, 2).start) << "scrolled past the end: none";
    EXPECT_EQ(grid(0).visibleRange(0, 120, 2).end, -1);

    GridMetrics tiny = grid(std::numeric_limits<int32_t>::max());
    // Rows this thin would put about 6e32 of them in view, far past an int32, so the range is cut
    // and says so.
    tiny.cellSize.y = 1e-30f;
    tiny.spacing.y = 0;
    tiny.paddingLRTB.z = 0;
    const Range cut = tiny.visibleRange(0, 600, 2);
    EXPECT_TRUE(cut.cut);
    EXPECT_EQ(cut.end - cut.start + 1, GridMetrics::kMaxCells);
    // This offset is near the largest float, and dividing it by the row height goes beyond it.
    const Range far = tiny.visibleRange(3e38f, 600, 2);
    EXPECT_LE(far.end - far.start + 1, GridMetrics::kMaxCells) << "no overflow far down";
    EXPECT_GE(far.start, 0);
}

} // namespace

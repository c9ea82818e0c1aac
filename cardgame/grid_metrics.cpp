/*
 * Converts a scroll offset into a row-by-row range of item indices, and an index into a position.
 * singleCount is worked out first and handed to the other methods, which must all get the same
 * value for one layout. Positions go down in y as rows advance, while scrolledY grows.
 */
#include "cardgame/grid_metrics.h"

#include "platform/engine/mathf.h"

#include <algorithm>
#include <cmath>

namespace {

// A floor into [-2^31, 2^31 - 1] (NaN gives 0): products of two such values fit 64 bits.
int64_t checkedFloor(double value) { return engine::checkedToInt32(std::floor(value)); }

} // namespace

// A row of n cells has n - 1 gaps, so one spacing is added before dividing: width 320, no padding,
// cell 100 and spacing 10 give 330 / 110 = 3.
int32_t GridMetrics::singleCount(float contentWidth) const {
    const engine::Vector2 inc = increment();
    if (!(inc.x > 0))
        return totalCount;
    const double across = (double{contentWidth} - paddingLRTB.x - paddingLRTB.y + spacing.x) / inc.x;
    return std::max(engine::checkedToInt32(std::floor(across)), 1);
}

// Rounds up without a sum that could overflow: 10 items at 3 per row give 3 + 1 = 4.
int32_t GridMetrics::rows(int32_t totalCount, int32_t singleCount) {
    if (singleCount <= 0)
        return 0;
    return totalCount / singleCount + (totalCount % singleCount != 0 ? 1 : 0);
}

float GridMetrics::contentHeight(int32_t singleCount) const {
    return paddingLRTB.z + paddingLRTB.w + increment().y * static_cast<float>(rows(totalCount, singleCount)) -
           spacing.y;
}

engine::Vector3 GridMetrics::startPosition(float contentXMin) const {
    return {paddingLRTB.x - 0.5f * contentXMin + cellSize.x * 0.5f, -paddingLRTB.z - cellSize.y * 0.5f, 0.0f};
}

engine::Vector3 GridMetrics::position(int32_t index, int32_t singleCount, engine::Vector3 start) const {
    int32_t column = index, row = 0;
    if (singleCount > 0) {
        column = index % singleCount;
        row = index / singleCount;
    }
    const engine::Vector2 inc = increment();
    return {start.x + inc.x * static_cast<float>(column), start.y - inc.y * static_cast<float>(row), start.z};
}

// With no padding, a row step of 110, scrolledY 250, a view of 400 and 3 per row, first is 2 and
// rowCount 4, giving items 6 to 20.
GridMetrics::Range GridMetrics::visibleRange(float scrolledY, float viewHeight, int32_t singleCount) const {
    const engine::Vector2 inc = increment();
    int64_t first = 0, rowCount = 1;
    if (inc.y > 0) {
        first = checkedFloor((double{scrolledY} - paddingLRTB.z) / inc.y);
        rowCount = checkedFloor(double{viewHeight} / inc.y) + 1;
    }
    const int64_t single = singleCount;
    const int64_t start = std::max<int64_t>(0, first * single);
    const int64_t end = std::min<int64_t>(int64_t{totalCount} - 1, (first + rowCount + 1) * single - 1);
    Range out;
    out.start = static_cast<int32_t>(std::min<int64_t>(start, INT32_MAX));
    int64_t cappedEnd = end;
    if (end - start + 1 > kMaxCells) {
        cappedEnd = start + kMaxCells - 1;
        out.cut = true;
    }
    out.end = static_cast<int32_t>(std::clamp<int64_t>(cappedEnd, -1, INT32_MAX));
    return out;
}

#pragma once

// The pooled grid's numbers, apart from the scene: cells per row, rows, the content's height, a
// cell's position and the range of items that have a cell.
//
// The range is computed in 64 bits with checked conversions, so no metric can overflow it, and is
// cut to kMaxCells items (a tiny cell height cannot ask for a million cells in one frame).

#include "platform/engine/vector.h"

#include <cstdint>

struct GridMetrics {
    static constexpr int32_t kMaxCells = 4096;

    int32_t totalCount = 0;
    engine::Vector4 paddingLRTB; // left, right, top, bottom
    engine::Vector2 cellSize;
    engine::Vector2 spacing;

    engine::Vector2 increment() const { return cellSize + spacing; }
    // floor((width - left - right + spacing x) / increment x), at least 1; totalCount when the
    // increment is not positive.
    int32_t singleCount(float contentWidth) const;
    static int32_t rows(int32_t totalCount, int32_t singleCount);
    float contentHeight(int32_t singleCount) const;
    // Item 0's place, from the content rectangle's minimum x.
    engine::Vector3 startPosition(float contentXMin) const;
    engine::Vector3 position(int32_t index, int32_t singleCount, engine::Vector3 start) const;

    struct Range {
        int32_t start = -1, end = -1; // end < start: no item
        bool cut = false;             // the range was longer than kMaxCells
        friend bool operator==(const Range&, const Range&) = default;
    };
    // The items of the rows from the first visible one, one row more than the view shows.
    Range visibleRange(float scrolledY, float viewHeight, int32_t singleCount) const;
};

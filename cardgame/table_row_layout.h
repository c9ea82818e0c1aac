#pragma once

// The table row's geometry and rules, apart from the scene.
//   slot(index, count)      a card's place in a row of count cards, centred on the row's root, in a
//                           zigzag: even slots at y -0.15, odd ones at +0.15
//   findInsertIndex         the gap a carried card at world x would open, in [0, count]
//   tweeningIndexes         the cards on either side of a gap that move aside
//   gapSlot                 where a card near an open gap moves (a row of count + 1, the gap free,
//                           the two direct neighbours 0.5 toward the camera)
//   dropAccepted            the drop-order rule, in signed 64 bits
//   borders                 the auto-scroll thresholds on a screen of a given width

#include "platform/engine/vector.h"

#include <cstdint>
#include <optional>
#include <vector>

struct TableRowLayout {
    float tableCardWidth = 1.0f;
    float tableCardSpace = 0.1f;

    float tableCardDis() const { return tableCardWidth + tableCardSpace; }

    engine::Vector3 slot(int index, int count) const;
    float slotX(int index, int count) const;

    // hitX and rootX in world units. e = (hitX - rootX) / dis + (count - 1) / 2 (integer division,
    // toward zero, added as a float), truncated to an integer (positive infinity gives the smallest
    // 32-bit integer, NaN 0, other values out of range the nearest end), then walked to the gap.
    int findInsertIndex(float hitX, float rootX, int count) const;

    struct Sides {
        std::vector<int> left, right;
    };
    // Empty for an insert index below 0 or past count; else left = max(0, i - n) .. i - 1 and
    // right = i .. min(i + n, count - 1).
    static Sides tweeningIndexes(int insertIndex, int count, int tweeningCount);

    // The place of card j next to an open gap at insertIndex in a row of count cards.
    engine::Vector3 gapSlot(int j, int insertIndex, int count) const;

    // Accepted unless the left neighbour's order is above the card's or the right neighbour's is
    // below it; a missing neighbour does not count.
    static bool dropAccepted(int64_t order, std::optional<int64_t> leftOrder, std::optional<int64_t> rightOrder);

    struct Borders {
        float left = 0, right = 0;
    };
    // 175 pixels in from each edge on a screen wider than 350, else both at the centre.
    static Borders borders(int screenWidth);
};

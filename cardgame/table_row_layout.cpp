/*
 * Computes where the cards of a row stand, which gap a carried card points at and how its
 * neighbours make room. It holds no scene state: results follow from the arguments and the two
 * card measures. slotX is the common base, and findInsertIndex compares against the same centres
 * that slot hands out, so the two must change together.
 */
#include "cardgame/table_row_layout.h"

#include "platform/engine/mathf.h"

#include <algorithm>
#include <cmath>
#include <limits>

engine::Vector3 TableRowLayout::slot(int index, int count) const {
    return {slotX(index, count), static_cast<float>(index & 1) * 0.3f - 0.15f, 0.0f};
}

float TableRowLayout::slotX(int index, int count) const {
    const float dis = tableCardDis();
    return dis * static_cast<float>(index) +
           (tableCardWidth - (dis * static_cast<float>(count) - tableCardSpace)) * 0.5f;
}

int TableRowLayout::findInsertIndex(float hitX, float rootX, int count) const {
    const int n = count;
    const float q = static_cast<float>((n - 1) / 2);
    // Only a first guess, half a slot low for even counts; the walk below settles it. With three
    // cards, the root at 0 and a hit at 0.5, e is about 1.45, so i = 1; centre 0 lies left of the
    // hit, centre 1.1 does not, and the result is 2.
    const float e = (hitX - rootX) / tableCardDis() + q;
    int i = e == std::numeric_limits<float>::infinity() ? std::numeric_limits<int32_t>::min()
                                                         : engine::checkedToInt32(e);
    if (i < 0)
        return 0;
    auto worldX = [&](int k) { return slotX(k, n) + rootX; };
    const bool walkLeft = i >= 1 && i <= n - 1 && hitX < worldX(i);
    while (i <= n - 1) {
        if (!walkLeft && hitX <= worldX(i))
            return i;
        if (walkLeft && worldX(i) < hitX)
            return i + 1;
        i += walkLeft ? -1 : 1;
        if (i < 0)
            return 0;
    }
    return n;
}

TableRowLayout::Sides TableRowLayout::tweeningIndexes(int insertIndex, int count, int tweeningCount) {
    Sides out;
    if (insertIndex < 0 || insertIndex > count)
        return out;
    // The sums are made in 64 bits so that a huge tweeningCount cannot overflow. Gap 2 of 5 cards
    // with tweeningCount 1 gives left {1} and right {2, 3}.
    const int first = static_cast<int>(std::max<int64_t>(0, int64_t{insertIndex} - tweeningCount));
    for (int j = first; j <= insertIndex - 1; ++j)
        out.left.push_back(j);
    const int last = static_cast<int>(std::min<int64_t>(int64_t{insertIndex} + tweeningCount, int64_t{count} - 1));
    for (int j = insertIndex; j <= last; ++j)
        out.right.push_back(j);
    return out;
}

engine::Vector3 TableRowLayout::gapSlot(int j, int insertIndex, int count) const {
    const float dis = tableCardDis();
    // Centred for one card more. With three cards and the gap at 1, card 0 goes to -1.65 and card
    // 1 to 0.55, leaving -0.55 free.
    const float o = (tableCardWidth - (dis * static_cast<float>(count + 1) - tableCardSpace)) * 0.5f;
    if (j < insertIndex)
        return {dis * static_cast<float>(j) + o, static_cast<float>(j & 1) * 0.3f - 0.15f,
                j == insertIndex - 1 ? -0.5f : 0.0f};
    return {dis * static_cast<float>(j + 1) + o, static_cast<float>((j + 1) & 1) * 0.3f - 0.15f,
            j == insertIndex ? -0.5f : 0.0f};
}

// Equal orders pass on both sides, so a 5 may go next to another 5.
bool TableRowLayout::dropAccepted(int64_t order, std::optional<int64_t> leftOrder, std::optional<int64_t> rightOrder) {
    if (leftOrder && order < *leftOrder)
        return false;
    if (rightOrder && *rightOrder < order)
        return false;
    return true;
}

TableRowLayout::Borders TableRowLayout::borders(int screenWidth) {
    const float w = static_cast<float>(screenWidth);
    // At 350 both formulas give 175; below that the fixed margins would cross. A width of 800
    // gives 175 and 625.
    if (screenWidth > 350)
        return {175.0f, w - 175.0f};
    return {w * 0.5f, w * 0.5f};
}

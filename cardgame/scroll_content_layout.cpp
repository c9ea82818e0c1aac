/*
 * Shows a long scrolling grid with few nodes: only items in the visible index range hold a cell,
 * taken from a pool. Scrolling and the two runtime messages lead to OnValueChanged, which compares
 * the new range with the last one, releases the cells of items that left, takes cells for those
 * that entered, and then asks the runtime to draw these. Until start has built the pool and the
 * layout, messages merely store values. A draw can re-enter or destroy this object, so indices are
 * settled before drawing and survival is checked after each draw.
 */
#include "cardgame/scroll_content_layout.h"

#include "cardgame/card_wire.h"
#include "cardgame/game_instance.h"

#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/reflection.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/survives.h"
#include "platform/engine/transform.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

ENGINE_DEFINE_TYPE(ScrollContentLayout, {.fullName = "ScrollContentLayout", .base = &engine::Behaviour::staticType})

void ScrollContentLayout::registerMembers(engine::MemberTable<ScrollContentLayout>& table) {
    table.field("cellPrefab", &ScrollContentLayout::cellPrefab)
        .field("paddingLRTB", &ScrollContentLayout::paddingLRTB)
        .field("cellSize", &ScrollContentLayout::cellSize)
        .field("spacing", &ScrollContentLayout::spacing)
        .field("scroll", &ScrollContentLayout::scroll);
}
ENGINE_DEFINE_MEMBERS(ScrollContentLayout)

namespace {
// The initialiser runs for its side effect, registering both handlers during static
// initialisation; the value itself is never read.
[[maybe_unused]] const bool kMessages = [] {
    engine::registerMessage<ScrollContentLayout>("V2U_Refresh", &ScrollContentLayout::V2U_Refresh);
    engine::registerMessage<ScrollContentLayout>("V2U_RefreshOnCountChange",
                                                 &ScrollContentLayout::V2U_RefreshOnCountChange);
    return true;
}();
} // namespace

// Released cells are parked at this height rather than switched off, and Get moves them back.
const engine::Vector3 ScrollContentLayout::invisiblePosition{0, 100000, 0};

// Built afresh on each call, so values changed by a message take effect at once.
GridMetrics ScrollContentLayout::metrics() const {
    GridMetrics m;
    m.totalCount = m_totalCount;
    m.paddingLRTB = paddingLRTB;
    m.cellSize = cellSize;
    m.spacing = spacing;
    return m;
}

engine::RectTransform* ScrollContentLayout::cellOf(int32_t index) const {
    auto it = m_cellMap.find(index);
    return it == m_cellMap.end() ? nullptr : it->second.get();
}

void ScrollContentLayout::start() {
    // The order matters: the first OnValueChanged takes cells from the pool, needs the content and
    // column count from InitLayout, and returns early unless m_started is set.
    InitData();
    InitLayout();
    engine::WeakRef<ScrollContentLayout> self(this);
    m_listener = scroll->onValueChanged().addListener([self](engine::Vector2 value) {
        if (ScrollContentLayout* layout = self.get())
            layout->OnValueChanged(value);
    });
    m_started = true;
    OnValueChanged({});
}

void ScrollContentLayout::onDestroy() {
    // The view may already be gone, and a zero m_listener means start never subscribed. The pool
    // is likewise missing if start never ran.
    if (engine::ScrollRect* view = scroll.get(); view != nullptr && m_listener != 0)
        view->onValueChanged().removeListener(m_listener);
    if (m_pool)
        m_pool->clear();
}

void ScrollContentLayout::InitData() {
    engine::WeakRef<ScrollContentLayout> self(this);
    m_pool = std::make_unique<Pool>(Pool::Settings{
        .create =
            [self]() {
                // The pool belongs to the layout and creates cells only on a call from Get, so
                // self is alive here. The content is read at that moment, so new cells go under
                // the one InitLayout last stored.
                ScrollContentLayout& layout = *self;
                engine::Node& copy = engine::Node::instantiate(*layout.cellPrefab, &layout.m_content->node());
                auto* rect = copy.getComponent<engine::RectTransform>();
                if (rect == nullptr) {
                    // Without this the unusable copy would stay behind under the content after the
                    // throw.
                    engine::Object::destroyImmediate(&copy);
                    throw std::runtime_error("the grid cell template has no rectangle");
                }
                // Equal minimum and maximum anchors keep the cell's size fixed while the content's
                // height changes with the item count.
                rect->setAnchorMin({0.5f, 1.0f});
                rect->setAnchorMax({0.5f, 1.0f});
                return engine::WeakRef<engine::RectTransform>(rect);
            },
        .onRelease =
            [](engine::WeakRef<engine::RectTransform>& cell) {
                if (engine::RectTransform* rect = cell.get())
                    rect->setLocalPosition(invisiblePosition);
            },
        .onDestroy =
            [](engine::WeakRef<engine::RectTransform>& cell) {
                if (engine::RectTransform* rect = cell.get())
                    engine::Object::destroy(&rect->node());
            },
        .collectionCheck = true,
        .defaultCapacity = 10,
        .maxSize = 30});
    m_cellMap.clear();
}

void ScrollContentLayout::InitLayout() {
    engine::ScrollRect& view = *scroll;
    m_content = view.content();
    m_viewHeight = view.viewRect().rect().height;
    // Needs m_content from above, and sets the column count that ranges and cell positions are
    // computed from.
    SetContentSize();
    SetStartPosition();
}

void ScrollContentLayout::SetContentSize() {
    engine::RectTransform& content = *m_content;
    const GridMetrics m = metrics();
    m_singleCount = m.singleCount(content.rect().width);
    content.setSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, m.contentHeight(m_singleCount));
}

void ScrollContentLayout::SetStartPosition() { m_startPosition = metrics().startPosition(m_content->rect().xMin()); }

GridMetrics::Range ScrollContentLayout::CalcStartEndIndices() const {
    // The scroll offset is read from the content itself, which is why OnValueChanged ignores its
    // argument and can be called with an empty value.
    return metrics().visibleRange(m_content->anchoredPosition().y, m_viewHeight, m_singleCount);
}

void ScrollContentLayout::OnValueChanged(engine::Vector2) {
    if (!m_started)
        return;
    const GridMetrics::Range range = CalcStartEndIndices();
    const int32_t s2 = range.start, e2 = range.end;
    if (s2 == m_startIndex && e2 == m_endIndex)
        return;
    // Reached only when the range changed, so a cut grid does not log again on every scroll event.
    if (range.cut)
        engine::Log::error(fmt::format("the grid shows {0} of items {1} to {2}: cut at {1} to {3}",
                                       GridMetrics::kMaxCells, s2, m_totalCount - 1, e2),
                           this);
    // Going from 0..11 to 4..15 releases 0 to 3, leaves the "before" part empty (4..3) and takes
    // 12 to 15, while 4 to 11 keep their cells. The min and max calls cover jumps without overlap:
    // from 0..11 to 20..31, 0 to 11 are released and 20 to 31 taken.
    const int32_t s = m_startIndex, e = m_endIndex;
    if (s < s2)
        for (int32_t i = std::max(0, s); i <= std::min(s2 - 1, e); ++i)
            Release(i);
    if (e2 < e)
        for (int32_t i = std::max(e2 + 1, s); i <= e; ++i)
            Release(i);
    // The entering items, in the order they are taken: before the range and after it.
    const int32_t beforeFrom = s2, beforeTo = s2 < s ? std::min(s - 1, e2) : s2 - 1;
    const int32_t afterFrom = std::max(s2, e + 1), afterTo = e < e2 ? e2 : afterFrom - 1;
    for (int32_t i = beforeFrom; i <= beforeTo; ++i)
        Get(i);
    for (int32_t i = afterFrom; i <= afterTo; ++i)
        Get(i);
    // A nested OnValueChanged compares against these two, so they must already describe the cells
    // now held.
    m_startIndex = s2;
    m_endIndex = e2;
    // Drawn only now that the grid is whole again: the runtime may answer inside a draw with a new
    // count or new metrics, which changes the range again. An item that lost its cell meanwhile is
    // not drawn; one that a nested change drew already may be drawn twice.
    for (int32_t i = beforeFrom; i <= beforeTo; ++i)
        if (engine::RectTransform* cell = cellOf(i))
            if (!drawCell(i, *cell))
                return;
    for (int32_t i = afterFrom; i <= afterTo; ++i)
        if (engine::RectTransform* cell = cellOf(i))
            if (!drawCell(i, *cell))
                return;
}

void ScrollContentLayout::Get(int32_t index) {
    engine::WeakRef<engine::RectTransform> cell = m_pool->get();
    // The caller passes only indices outside the old range; overwriting an entry that still had a
    // cell would lose that cell without releasing it.
    m_cellMap[index] = cell;
    cell->setLocalPosition(metrics().position(index, m_singleCount, m_startPosition));
}

void ScrollContentLayout::Release(int32_t index) {
    auto it = m_cellMap.find(index);
    if (it == m_cellMap.end())
        return;
    // Copied first, because erasing the entry destroys the reference stored in it.
    engine::WeakRef<engine::RectTransform> cell = it->second;
    m_cellMap.erase(it);
    m_pool->release(cell);
}

bool ScrollContentLayout::drawCell(int32_t index, engine::RectTransform& cell) {
    // Items are numbered from 1 for the runtime, so index 0 is sent as "1". Widening to 64 bits
    // first keeps the addition from overflowing at the largest index. On false the layout is gone,
    // and callers must return without touching a member.
    return engine::survives(
        [&] { U2VController::send(cell, cardwire::kScope, "U2V_Cards_DrawCard", std::to_string(int64_t{index} + 1)); },
        *this);
}

void ScrollContentLayout::V2U_Refresh(engine::MessageArgs layoutParams) {
    try {
        if (layoutParams == nullptr)
            throw cardwire::CardWireError("no list");
        const auto& texts = *layoutParams;
        float* const floats[] = {&paddingLRTB.x, &paddingLRTB.y, &paddingLRTB.z, &paddingLRTB.w,
                                 &cellSize.x,    &cellSize.y,    &spacing.x,     &spacing.y};
        // Text 0 is the count, 1 to 4 the padding, 5 and 6 the cell size, 7 and 8 the spacing; an
        // empty text keeps the present value. With "50" first, "120" at position 5 and the rest
        // empty, the count becomes 50 and cellSize.x 120.
        for (size_t i = 0; i < 9; ++i) {
            if (i >= texts.size())
                throw cardwire::CardWireError("too few texts");
            if (texts[i].empty())
                continue;
            if (i == 0)
                m_totalCount = cardwire::readInt32(texts[i]);
            else
                *floats[i - 1] = cardwire::readFloat(texts[i]);
        }
    } catch (const cardwire::CardWireError&) {
        // The reading ends here; what was read before stays.
    }
    // Runs even when the reading stopped early, so the values accepted up to then are applied.
    // Before start they simply wait for it.
    if (m_started) {
        InitLayout();
        OnValueChanged({});
    }
}

void ScrollContentLayout::V2U_RefreshOnCountChange(engine::MessageArgs totalCountStr) {
    int32_t count = 0;
    try {
        if (totalCountStr == nullptr || totalCountStr->empty())
            return;
        count = cardwire::readInt32(totalCountStr->front());
    } catch (const cardwire::CardWireError&) {
        // A missing or unreadable count leaves the grid as it was.
        return;
    }
    if (count == m_totalCount)
        return;
    m_totalCount = count;
    if (!m_started)
        return;
    SetContentSize();
    // Remembered because OnValueChanged draws only entering items; those that stay visible are
    // redrawn below.
    const int32_t s = m_startIndex, e = m_endIndex;
    if (!engine::survives([&] { OnValueChanged({}); }, *this))
        return;
    // Read again, since the call above may have moved the range. From 0..5 to 0..11, items 6 to 11
    // were drawn there and 0 to 5 are drawn here; without an overlap nothing is left to do.
    const int32_t s2 = m_startIndex, e2 = m_endIndex;
    if (s > e2 || e2 < 0 || e < s2)
        return;
    for (int32_t i = std::max(s, s2); i <= std::min(e, e2); ++i)
        if (engine::RectTransform* cell = cellOf(i))
            if (!drawCell(i, *cell))
                return;
}

// The item count, pool, cell map and listener stay behind: they belong to the original's cells,
// and the clone builds its own in start and gets its count by message.
void ScrollContentLayout::copyTo(engine::Component& clone, const CloneMap& remap) const {
    auto& to = static_cast<ScrollContentLayout&>(clone);
    to.cellPrefab = remap.mapAs(cellPrefab.get());
    to.paddingLRTB = paddingLRTB;
    to.cellSize = cellSize;
    to.spacing = spacing;
    to.scroll = remap.mapAs(scroll.get());
}

#pragma once

// ScrollContentLayout: a pooled virtual grid inside a vertical scroll view. Only the items of the
// visible rows plus one have a cell; cells leaving the range go back to the pool (parked at
// invisiblePosition, never deactivated), entering ones are taken from it, and the pool keeps at most
// 30 spare cells. The script runtime draws each cell ("U2V_Cards_DrawCard" with the item number)
// and sets the metrics (V2U_Refresh) and the item count (V2U_RefreshOnCountChange) by name.
// A scroll that does not change the range does no work. Cells are drawn once the range is whole,
// so an answer inside a draw (a new count, new metrics) finds a consistent grid. The range is bounded by
// GridMetrics::kMaxCells; a longer one is cut with an error line.

#include "cardgame/grid_metrics.h"

#include "platform/engine/component.h"
#include "platform/engine/message.h"
#include "platform/engine/object_pool.h"
#include "platform/engine/vector.h"

#include <cstdint>
#include <map>
#include <memory>

namespace engine {
class Node;
class RectTransform;
class ScrollRect;
template <class C>
class MemberTable;
} // namespace engine

class ScrollContentLayout final : public engine::Behaviour {
    ENGINE_OBJECT(ScrollContentLayout)
public:
    static void registerMembers(engine::MemberTable<ScrollContentLayout>& table);
    static const engine::Vector3 invisiblePosition; // (0, 100000, 0)

    // Template.
    engine::WeakRef<engine::Node> cellPrefab;
    engine::Vector4 paddingLRTB;
    engine::Vector2 cellSize{100, 100};
    engine::Vector2 spacing;
    engine::WeakRef<engine::ScrollRect> scroll;

    // Incoming: [total count, left, right, top, bottom padding, cell width, height, horizontal and
    // vertical spacing]; an empty text keeps a value, the first bad one (not a number, not finite)
    // ends the reading with the values read so far.
    void V2U_Refresh(engine::MessageArgs layoutParams);
    void V2U_RefreshOnCountChange(engine::MessageArgs totalCountStr);

    int32_t totalCount() const { return m_totalCount; }
    int32_t singleCount() const { return m_singleCount; }
    int32_t startIndex() const { return m_startIndex; }
    int32_t endIndex() const { return m_endIndex; }
    // The cell of an item in the range; null otherwise.
    engine::RectTransform* cellOf(int32_t index) const;
    int pooledCount() const { return m_pool ? m_pool->countInactive() : 0; }

    void OnValueChanged(engine::Vector2 value);

    void start() override;
    void onDestroy() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    GridMetrics metrics() const;
    void InitData();
    void InitLayout();
    void SetContentSize();
    void SetStartPosition();
    GridMetrics::Range CalcStartEndIndices() const;
    void Get(int32_t index); // takes and places the item's cell; OnValueChanged draws it
    void Release(int32_t index);
    // Asks the script runtime to draw the cell; false when its answer destroyed this layout.
    bool drawCell(int32_t index, engine::RectTransform& cell);

    using Pool = engine::ObjectPool<engine::WeakRef<engine::RectTransform>>;
    std::unique_ptr<Pool> m_pool;
    engine::WeakRef<engine::RectTransform> m_content;
    int32_t m_singleCount = 0;
    int32_t m_totalCount = 0;
    int32_t m_startIndex = -1, m_endIndex = -1;
    engine::Vector3 m_startPosition;
    float m_viewHeight = 0;
    std::map<int32_t, engine::WeakRef<engine::RectTransform>> m_cellMap;
    bool m_started = false;
    uint64_t m_listener = 0;
};

#pragma once

// DragCardReceiver: the table row, on the ManagerContainer's node. Its cards are children of a root
// node "TableCardsRoot" made when it starts; scrolling moves that root. It deals the row the
// script runtime sends (sorted by order value, one card every 0.2 seconds), opens a gap under a
// carried card and scrolls at the screen's edges, can be dragged itself with inertia, and keeps
// the control bar in step. Every call into the control bar checks that the bar exists (exit
// destroys it), so a game after an exit plays without one.
//
// The geometry and the drop-order rule are TableRowLayout's.

#include "cardgame/control_scroll_manager.h"
#include "cardgame/drag_card.h"
#include "cardgame/table_row_layout.h"

#include "platform/engine/component.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/ray.h"
#include "platform/engine/routine.h"
#include "platform/engine/vector.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {
class AudioClip;
class BoxCollider2D;
class Transform;
template <class C>
class MemberTable;
} // namespace engine

class TableCard;

class DragCardReceiver final : public engine::Behaviour,
                               public engine::ColliderPointerHandler,
                               public CardDropTarget,
                               public ControlBarFollower {
    ENGINE_OBJECT(DragCardReceiver)
public:
    static void registerMembers(engine::MemberTable<DragCardReceiver>& table);

    // Template.
    engine::Vector3 position;
    engine::Vector2 receiverRange{10, 3};
    float tableCardWidth = 1.0f, tableCardSpace = 0.1f;
    std::shared_ptr<engine::AudioClip> pluck, drop_wrong, drop_right_two, drop_right_three, deal;
    int32_t tweeningCount = 6;

    // Run time (read by tests and the other parts of the scene).
    engine::Vector3 receiverCentre() const override { return position; }
    engine::Vector2 receiverSize() const override { return receiverRange; }
    const engine::Plane& receiverPlane() const override { return m_receiverPlane; }
    engine::Transform* tableCardsRoot() const { return m_tableCardsRoot.get(); }
    std::vector<TableCard*> TableCards() const;
    bool performing() const { return m_performing; }
    int32_t lastTweeningIndex() const { return m_lastTweeningIndex; }
    float tableCardDis() const { return layout().tableCardDis(); }
    float hitPointLastCardMaxX() const { return m_hitPointLastCardMaxX; }
    float hitPointNeighborMaxX() const { return m_hitPointNeighborMaxX; }
    TableRowLayout::Borders borders() const { return m_borders; }
    float tableCardsRootMovingSpeed() const { return m_tableCardsRootMovingSpeed; }

    engine::Vector3 GetExpectedPosition(int index, int count, bool world) const;

    static engine::Routine InitialTableCards(engine::WeakRef<DragCardReceiver> self);
    // Replaces the row: the old cards go, the pairs are sorted by order value and dealt.
    void ResetTableCards(std::span<const int32_t> ids, std::span<const int64_t> orders);
    // A copy of the table-card template at index (clamped to the row), with its element on the control
    // bar. The bar's send lets the script runtime answer at once: null when that answer destroyed the
    // card or the row (a reset, an exit); the row is then not touched again.
    TableCard* AddTableCard(int32_t id, int64_t orderValue, int index);

    void OnCardEnter(engine::Vector3 hitPosition, engine::Vector2 screenPosition) override;
    void OnCardStay(engine::Vector3 hitPosition, engine::Vector2 screenPosition) override;
    void OnCardExit() override;
    // The drop-order rule at the hit, the hand told, then the result on the row.
    void OnCardDrop(DragCard& card, engine::Vector3 hitPosition) override;
    static engine::Routine ReceiveDragCard(engine::WeakRef<DragCardReceiver> self, engine::WeakRef<DragCard> card,
                                           int dropIndex, bool success);
    DragCard* receiving() const { return m_receiving.get(); }
    int FindInsertIndex(float hitPositionX) const;
    void TryBorderMove(float x);
    void DragTweeningExit();
    void ResetToExpectedPosition(int index);
    void RefreshTableCardsPosition();
    void SyncOutScrollPosition();
    void SyncInRootPosition(float controlScrollOffset, float space) override;
    void DoPositionCorrection();
    void OnResolutionChange();
    void OnStartGameFlowDone();
    void OnGameExit();
    static engine::Routine RootTween(engine::WeakRef<DragCardReceiver> self, float toX, float time);
    // Brings a row wider than the screen's reach back so that its end card sits at the border (a
    // row within reach goes back to `position`); re-enables the bar's scroll view when done.
    static engine::Routine TweenToExpectedArea(engine::WeakRef<DragCardReceiver> self);

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void lateUpdate() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    TableRowLayout layout() const { return {tableCardWidth, tableCardSpace}; }
    static engine::Routine TableCardsInitPerform(engine::WeakRef<DragCardReceiver> self, std::vector<int32_t> ids,
                                                 std::vector<int64_t> orders);
    ControlScrollManager* bar() const;
    void playOneShot(const std::shared_ptr<engine::AudioClip>& clip) const;
    void moveRootX(float dx);
    float cardWorldX(size_t index) const;

    engine::Plane m_receiverPlane;
    engine::WeakRef<engine::Transform> m_tableCardsRoot;
    engine::WeakRef<engine::BoxCollider2D> m_collider;
    bool m_selfDragging = false;
    engine::Vector3 m_lastSelfDragPosition;
    int m_screenWidth = -1;
    TableRowLayout::Borders m_borders;
    float m_hitPointNeighborMaxX = 0, m_hitPointLastCardMaxX = 0;
    float m_tableCardsRootMovingSpeed = 0;
    std::vector<engine::WeakRef<TableCard>> m_tableCardList;
    bool m_performing = false;
    engine::RoutineHandle m_performingCoroutine;
    int32_t m_lastTweeningIndex = -1;
    uint64_t m_dealNumber = 0; // moves on at every reset and exit, which ends the deal in progress
    engine::Vector3 m_PrevPosition;
    engine::Vector2 m_Velocity;
    bool m_Dragging = false;
    engine::WeakRef<DragCard> m_receiving; // the dropped card during its result
};

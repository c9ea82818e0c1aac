#pragma once

// ControlScrollManager: the card table's control bar. One small element per table card (Insert),
// a draggable handle marking the visible part of the row, page buttons, element clicks that bring
// an element under the handle, and the handle's inertia. The bar and the table row keep each
// other's scroll positions in step (SyncInPosition from the row, SyncOutTableCardsRootPosition to
// it, through the ControlBarFollower the ManagerContainer names). The numbers are ControlBarMetrics'.

#include "cardgame/control_bar_metrics.h"

#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/engine/vector.h"

#include <cstdint>

namespace engine {
class Button;
class Node;
class PointerEventData;
class RectTransform;
class ScrollRect;
template <class C>
class MemberTable;
} // namespace engine

class DragListener;

// What follows the bar's scroll position (the table row): told the bar's content offset from its
// handle and the element size whenever the bar moves itself.
class ControlBarFollower {
public:
    virtual void SyncInRootPosition(float controlScrollOffset, float space) = 0;

    virtual ~ControlBarFollower() = default;
};

class ControlScrollManager final : public engine::Behaviour {
    ENGINE_OBJECT(ControlScrollManager)
public:
    static void registerMembers(engine::MemberTable<ControlScrollManager>& table);

    // Template.
    engine::WeakRef<engine::ScrollRect> scrollRect;
    engine::WeakRef<engine::RectTransform> content;
    engine::WeakRef<DragListener> handleDragger;
    engine::WeakRef<engine::Button> leftButton, rightButton;
    engine::WeakRef<engine::Node> elementPrefab;
    float elementSize = 40;
    int32_t pageElementCount = 5;

    int32_t count() const { return m_count; }
    const ControlBarMetrics& metrics() const { return m_metrics; }
    bool scrollTweenRunning() const { return m_scrollTween.isRunning(); }

    void Insert(int index, int32_t cardId);
    void SyncInPosition(float x, float space);
    void SyncOutTableCardsRootPosition();
    void SetScrollAuto(bool enabled);
    void OnScrollAutoChange(engine::Vector2 value);
    void OnScrollDrag(engine::PointerEventData& eventData);
    void StopScrollTween();
    void OnLeftClick() { ScrollPages(-1); }
    void OnRightClick() { ScrollPages(1); }
    void ScrollPages(int pages);
    void OnElementClick(engine::Node& element);
    void OnHandleBeginDrag(engine::PointerEventData& eventData);
    void OnHandleDrag(engine::PointerEventData& eventData);
    void OnHandleEndDrag(engine::PointerEventData& eventData);
    void RefreshButtons();

    void start() override;
    void onDisable() override;
    void lateUpdate() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    static engine::Routine ControlScrollTween(engine::WeakRef<ControlScrollManager> self, float contentX, float handleX);
    engine::RectTransform& handle() const;
    void startScrollTween(float contentX, float handleX);

    engine::WeakRef<engine::RectTransform> m_controlRect, m_handleRect;
    engine::Vector3 m_handleStartPosition;
    float m_handleDragStartPosition = 0;
    ControlBarMetrics m_metrics;
    engine::RoutineHandle m_scrollTween;
    int32_t m_count = 0;
    engine::Vector3 m_PrevPosition;
    engine::Vector2 m_Velocity;
    bool m_Dragging = false;
};

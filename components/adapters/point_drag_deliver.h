#pragma once

// PointDragDeliver: starts a drag from its node, carries a temporary mount node "<DragMount>" with
// the pointer, and reports the drag's status and movement.
//
//   mode the drag began with   starts on         ends on
//   PointerDownUp              pointer down      pointer up
//   DragBeginEnd               drag begin        drag end (a plain tap neither starts nor ends)
// The end follows the mode the drag began with (m_lastActiveMode), whatever m_activeMode is now.
// Disabling or destroying the component ends an active drag.
//
// The mount is made under m_dragMountParent (the component's own node when none), with a canvas
// group that neither blocks raycasts nor is interactable, and a copy of m_autoMountInstance at its
// local origin. When the drag ends, the mount's alpha becomes 0 at once and an EventActionAdapter
// on it destroys it one frame later (at once when the mount cannot run a routine, e.g. under an
// inactive parent). A new begin while active replaces the mount without a second status event.
//
// The world pointer position for a node: the point of its UI rectangle's plane under the pointer
// seen through the press camera, else the world position of the pointer's current raycast hit;
// with neither (the pointer off every hit) the last recorded position is kept.
//
// Listeners may destroy the component's node, the mount or the dragged node, or disable the
// component: after each event the component re-reads itself through weak references and stops.

#include "platform/engine/component.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/pointer_events.h"
#include "platform/engine/vector.h"

#include <cstdint>
#include <memory>

class PointDragDeliver final : public engine::Behaviour,
                               public engine::IPointerDownHandler,
                               public engine::IPointerUpHandler,
                               public engine::IInitializePotentialDragHandler,
                               public engine::IBeginDragHandler,
                               public engine::IDragHandler,
                               public engine::IEndDragHandler {
    ENGINE_OBJECT(PointDragDeliver)
public:
    enum class ActiveMode : int32_t { PointerDownUp = 0, DragBeginEnd = 1 };
    struct DragPointStatus {
        bool activing = false;
        std::shared_ptr<engine::PointerEventData> eventData; // of the last update; may be null
        engine::Vector3 globalMousePos;
        static const DragPointStatus empty;
    };
    using StatusChangeEvent = engine::Event<bool>;
    using DragMoveEvent = engine::Event<engine::Vector3>;

    static constexpr const char* kMountName = "<DragMount>";

    // Properties.
    engine::Node* draggingMount() const { return m_dragMounter.get(); }
    const DragPointStatus& lastDragStatus() const { return m_lastDragStatus; }
    StatusChangeEvent& onStatusChanged() { return *m_onStatusChanged; }
    DragMoveEvent& onDragMoved() { return *m_onDragMoved; }
    engine::Node* dragMountParent() const { return m_dragMountParent.get(); }
    void setDragMountParent(engine::Node* value) { m_dragMountParent = value; }
    ActiveMode activeMode() const { return m_activeMode; }
    void setActiveMode(ActiveMode value) { m_activeMode = value; }
    engine::Node* autoMountInstance() const { return m_autoMountInstance.get(); }
    void setAutoMountInstance(engine::Node* value) { m_autoMountInstance = value; }
    ActiveMode lastActiveMode() const { return m_lastActiveMode; }

    // The drag steps (also for node templates and UI events).
    void TriggerBegin(engine::PointerEventData& eventData);
    void TriggerUpdate(engine::PointerEventData& eventData);
    void TriggerEnd(engine::PointerEventData& eventData);
    // Whether the status changed.
    bool TryActiveDragStatus(engine::PointerEventData& eventData);
    bool TryInactiveDragStatus();

    // Pointer handlers.
    void onPointerDown(engine::PointerEventData& eventData) override;
    void onPointerUp(engine::PointerEventData& eventData) override;
    void onInitializePotentialDrag(engine::PointerEventData&) override {}
    void onBeginDrag(engine::PointerEventData& eventData) override;
    void onDrag(engine::PointerEventData& eventData) override;
    void onEndDrag(engine::PointerEventData& eventData) override;

    void onDisable() override { TryInactiveDragStatus(); }
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    void recordLastStatus(engine::PointerEventData& eventData);
    engine::Vector3 worldPointerPosition(const engine::Node& reference, const engine::PointerEventData& eventData) const;
    void placeMount(engine::Node& mount, const engine::PointerEventData& eventData) const;
    // Hands the mount over to its delayed deletion.
    static void retireMount(engine::Node& mount);

    engine::WeakRef<engine::Node> m_dragMounter;
    DragPointStatus m_lastDragStatus;
    ActiveMode m_lastActiveMode = ActiveMode::PointerDownUp;
    engine::WeakRef<engine::Node> m_dragMountParent;
    ActiveMode m_activeMode = ActiveMode::PointerDownUp;
    engine::WeakRef<engine::Node> m_autoMountInstance;
    // Held by pointer so that a firing outlives a listener that destroys the component.
    std::shared_ptr<StatusChangeEvent> m_onStatusChanged = std::make_shared<StatusChangeEvent>();
    std::shared_ptr<DragMoveEvent> m_onDragMoved = std::make_shared<DragMoveEvent>();
};

#pragma once

// PointDragReceiver: reports drops on its node and a drag entering and leaving it.
//   drop                    event used; onDropReceive(dragged node)
//   enter while dragging    event used; onEnterReceive(true)
//   exit while dragging     onEnterReceive(false) (the event is not marked used)
// Enter and exit count only while the event system reports the pointer as dragging. With
// m_triggerDeliverOnly (the default) every event whose dragged node is missing or has no
// PointDragDeliver is ignored; without it any drag counts and the dragged node passed on may be
// null. As a raycast filter it accepts a point only inside its node's UI rectangle.

#include "components/adapters/point_drag_deliver.h"
#include "platform/engine/component.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/pointer_events.h"

#include <memory>

class PointDragReceiver final : public engine::Behaviour,
                                public engine::IDropHandler,
                                public engine::IPointerEnterHandler,
                                public engine::IPointerExitHandler,
                                public engine::ICanvasRaycastFilter {
    ENGINE_OBJECT(PointDragReceiver)
public:
    struct ReceivePointStatus {
        std::shared_ptr<engine::PointerEventData> eventData;
        bool hasEnteredDragging = false;
        engine::WeakRef<PointDragDeliver> deliver;
        static const ReceivePointStatus empty;
    };
    using DropReceiveEvent = engine::Event<engine::Node*>;
    using EnterReceiveEvent = engine::Event<bool>;

    const ReceivePointStatus& lastReceiveStatus() const { return m_lastReceiveStatus; }
    DropReceiveEvent& onDropReceive() { return *m_onDropReceive; }
    EnterReceiveEvent& onEnterReceive() { return *m_onEnterReceive; }
    bool triggerDeliverOnly() const { return m_triggerDeliverOnly; }
    void setTriggerDeliverOnly(bool value) { m_triggerDeliverOnly = value; }

    // True when the node has a UI rectangle containing the screen point for that camera.
    bool IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* camera) const;
    bool isRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* camera) const override {
        return IsRaycastLocationValid(screenPoint, camera);
    }

    void onDrop(engine::PointerEventData& eventData) override;
    void onPointerEnter(engine::PointerEventData& eventData) override;
    void onPointerExit(engine::PointerEventData& eventData) override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    // The dragged node and its deliverer; false when the event is to be ignored.
    bool dragged(const engine::PointerEventData& eventData, engine::Node*& outNode, PointDragDeliver*& outDeliver) const;

    ReceivePointStatus m_lastReceiveStatus;
    bool m_triggerDeliverOnly = true;
    std::shared_ptr<DropReceiveEvent> m_onDropReceive = std::make_shared<DropReceiveEvent>();
    std::shared_ptr<EnterReceiveEvent> m_onEnterReceive = std::make_shared<EnterReceiveEvent>();
};

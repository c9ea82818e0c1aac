/*
 * Turns pointer events on a node into drop and hover reports for whatever is being dragged. The
 * three handlers share dragged() as their filter, then store the new status and raise their event
 * last, so listeners can already read lastReceiveStatus(). The deliverer is kept there as a weak
 * reference and may be gone when read later.
 */
#include "components/adapters/point_drag_receiver.h"

#include "platform/engine/canvas.h"
#include "platform/engine/node.h"
#include "platform/engine/survives.h"
#include "platform/engine/transform.h"

ENGINE_DEFINE_TYPE(PointDragReceiver, {.fullName = "PointDragReceiver",
                                       .base = &engine::Behaviour::staticType,
                                       .interfaces = {&engine::IDropHandler::staticType,
                                                      &engine::IPointerEnterHandler::staticType,
                                                      &engine::IPointerExitHandler::staticType,
                                                      &engine::ICanvasRaycastFilter::staticType}})

const PointDragReceiver::ReceivePointStatus PointDragReceiver::ReceivePointStatus::empty{};

using engine::Node;
using engine::PointerEventData;

bool PointDragReceiver::IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* camera) const {
    engine::RectTransform* rect = transform().asRectTransform();
    // A node without a UI rectangle rejects every point.
    return rect != nullptr && engine::RectTransformUtility::rectangleContainsScreenPoint(*rect, screenPoint, camera);
}

bool PointDragReceiver::dragged(const PointerEventData& eventData, Node*& outNode, PointDragDeliver*& outDeliver) const {
    // Both outputs are written even when the result is false. With m_triggerDeliverOnly off the
    // result is true even if both are null, so callers must not dereference them unchecked.
    outNode = eventData.pointerDrag.get();
    outDeliver = outNode != nullptr ? outNode->getComponent<PointDragDeliver>() : nullptr;
    return !m_triggerDeliverOnly || outDeliver != nullptr;
}

void PointDragReceiver::onDrop(PointerEventData& eventData) {
    Node* node = nullptr;
    PointDragDeliver* deliver = nullptr;
    if (!dragged(eventData, node, deliver))
        return;
    eventData.use();
    // A drop also ends the hover, so hasEnteredDragging goes back to false here without
    // onEnterReceive(false) being raised by this handler.
    m_lastReceiveStatus = ReceivePointStatus{eventData.weak_from_this().lock(), false, deliver};
    engine::raiseEvent(m_onDropReceive, *this, node);
}

void PointDragReceiver::onPointerEnter(PointerEventData& eventData) {
    Node* node = nullptr;
    PointDragDeliver* deliver = nullptr;
    // The dragging test comes first, so a plain hover leaves the status and the event untouched.
    if (!eventData.dragging || !dragged(eventData, node, deliver))
        return;
    eventData.use();
    m_lastReceiveStatus = ReceivePointStatus{eventData.weak_from_this().lock(), true, deliver};
    engine::raiseEvent(m_onEnterReceive, *this, true);
}

void PointDragReceiver::onPointerExit(PointerEventData& eventData) {
    Node* node = nullptr;
    PointDragDeliver* deliver = nullptr;
    if (!eventData.dragging || !dragged(eventData, node, deliver))
        return;
    m_lastReceiveStatus = ReceivePointStatus{eventData.weak_from_this().lock(), false, deliver};
    engine::raiseEvent(m_onEnterReceive, *this, false);
}

void PointDragReceiver::copyTo(engine::Component& clone, const CloneMap& remap) const {
    // The last status stays behind: a clone starts with no event data and no deliverer.
    auto& c = static_cast<PointDragReceiver&>(clone);
    c.m_triggerDeliverOnly = m_triggerDeliverOnly;
    m_onDropReceive->copyStoredListenersTo(*c.m_onDropReceive, remap);
    m_onEnterReceive->copyStoredListenersTo(*c.m_onEnterReceive, remap);
}

/*
 * Drives one drag from its first pointer event to its last. The handlers filter by mode and feed
 * TriggerBegin, TriggerUpdate and TriggerEnd, which share the weak reference to the mount and
 * m_lastDragStatus. The activing flag in that status gates the begin and end events, so repeated
 * begins or ends do not raise them twice. TriggerUpdate relies on a mount made by an earlier
 * TriggerBegin and does nothing without one.
 */
#include "components/adapters/point_drag_deliver.h"

#include "components/adapters/event_action_adapter.h"
#include "platform/engine/canvas.h"
#include "platform/engine/node.h"
#include "platform/engine/survives.h"
#include "platform/engine/transform.h"

ENGINE_DEFINE_TYPE(PointDragDeliver, {.fullName = "PointDragDeliver",
                                      .base = &engine::Behaviour::staticType,
                                      .interfaces = {&engine::IPointerDownHandler::staticType,
                                                     &engine::IPointerUpHandler::staticType,
                                                     &engine::IInitializePotentialDragHandler::staticType,
                                                     &engine::IBeginDragHandler::staticType,
                                                     &engine::IDragHandler::staticType,
                                                     &engine::IEndDragHandler::staticType}})

const PointDragDeliver::DragPointStatus PointDragDeliver::DragPointStatus::empty{};

using engine::Node;
using engine::PointerEventData;
using engine::Vector3;

// Pointer handlers.

void PointDragDeliver::onPointerDown(PointerEventData& eventData) {
    if (m_activeMode == ActiveMode::PointerDownUp)
        TriggerBegin(eventData);
}

void PointDragDeliver::onBeginDrag(PointerEventData& eventData) {
    if (m_activeMode == ActiveMode::DragBeginEnd)
        TriggerBegin(eventData);
}

void PointDragDeliver::onDrag(PointerEventData& eventData) {
    TriggerUpdate(eventData);
}

void PointDragDeliver::onEndDrag(PointerEventData& eventData) {
    if (m_lastActiveMode == ActiveMode::DragBeginEnd)
        TriggerEnd(eventData);
}

void PointDragDeliver::onPointerUp(PointerEventData& eventData) {
    if (m_lastActiveMode == ActiveMode::PointerDownUp)
        TriggerEnd(eventData);
}

// The drag steps.

void PointDragDeliver::TriggerBegin(PointerEventData& eventData) {
    eventData.use();
    // The reference is cleared before the old mount is destroyed, so draggingMount() does not
    // return a node on its way out.
    if (Node* old = m_dragMounter.get()) {
        m_dragMounter.reset();
        engine::Object::destroy(old);
    }
    // Fixed before any event is raised: a listener that switches the active mode cannot break the
    // pairing of begin and end.
    m_lastActiveMode = m_activeMode;
    Node* parent = m_dragMountParent.get();
    if (parent == nullptr)
        parent = &node();
    Node& mount = Node::create(kMountName);
    mount.setParent(parent, engine::WorldPositionStays::No);
    m_dragMounter = &mount;
    placeMount(mount, eventData);
    // The mount travels under the pointer, so it must let raycasts through; otherwise it would
    // cover the drop targets below it.
    if (auto* group = mount.addComponent<engine::CanvasGroup>()) {
        group->setBlocksRaycasts(false);
        group->setInteractable(false);
    }
    if (const Node* original = m_autoMountInstance.get()) {
        Node& copy = Node::instantiate(*original, &mount, engine::WorldPositionStays::No);
        copy.setParent(&mount, engine::WorldPositionStays::No);
        copy.transform().setLocalPosition({});
    }
    // Comes last, so that listeners find the mount placed and filled.
    TryActiveDragStatus(eventData);
}

void PointDragDeliver::TriggerUpdate(PointerEventData& eventData) {
    Node* mount = m_dragMounter.get();
    if (mount == nullptr)
        return;
    // The mount follows the pointer on its parent's plane, while the reported position uses this
    // component's node. The two can differ when m_dragMountParent lies on another plane.
    placeMount(*mount, eventData);
    recordLastStatus(eventData);
    engine::raiseEvent(m_onDragMoved, *this, m_lastDragStatus.globalMousePos);
}

void PointDragDeliver::TriggerEnd(PointerEventData& eventData) {
    // Listeners of the end event still see the position of the last update. The position of the
    // end event is recorded afterwards, and only if this component outlived them.
    if (engine::survives([&] { TryInactiveDragStatus(); }, *this))
        recordLastStatus(eventData);
}

bool PointDragDeliver::TryActiveDragStatus(PointerEventData& eventData) {
    // A begin during an active drag returns before recording, so the status keeps its old position
    // until the next update.
    if (m_lastDragStatus.activing)
        return false;
    m_lastDragStatus.activing = true;
    recordLastStatus(eventData);
    engine::raiseEvent(m_onStatusChanged, *this, true);
    return true;
}

bool PointDragDeliver::TryInactiveDragStatus() {
    if (!m_lastDragStatus.activing)
        return false;
    // Cleared before the event, so a listener that disables this component comes back through
    // onDisable() and stops at the check above.
    m_lastDragStatus.activing = false;
    if (!engine::raiseEvent(m_onStatusChanged, *this, false))
        return true;
    // A listener may have started a new drag meanwhile: only the mount of this one retires.
    if (m_lastDragStatus.activing)
        return true;
    if (Node* mount = m_dragMounter.get()) {
        m_dragMounter.reset();
        retireMount(*mount);
    }
    return true;
}

void PointDragDeliver::retireMount(Node& mount) {
    // A mount already due for destruction needs no second request.
    if (mount.isDestroyRequested())
        return;
    if (auto* group = mount.getComponent<engine::CanvasGroup>())
        group->setAlpha(0.0f);
    auto* adapter = mount.activeInHierarchy() ? mount.addComponent<EventActionAdapter>() : nullptr;
    if (adapter == nullptr || !adapter->isActiveAndEnabled()) {
        engine::Object::destroy(&mount);
        return;
    }
    // The delay runs on the mount's own adapter, so it does not depend on this component staying
    // enabled, which matters when the drag ends from onDisable().
    adapter->startRoutine(EventActionAdapter::delayDelete(engine::WeakRef<engine::Object>(&mount), 1));
}

// Positions.

void PointDragDeliver::recordLastStatus(PointerEventData& eventData) {
    // Locking the weak pointer yields null for event data no shared pointer owns, where
    // shared_from_this() would throw.
    m_lastDragStatus.eventData = eventData.weak_from_this().lock();
    // The call may fall back on the old globalMousePos, so that field must not be cleared
    // beforehand.
    m_lastDragStatus.globalMousePos = worldPointerPosition(node(), eventData);
}

Vector3 PointDragDeliver::worldPointerPosition(const Node& reference, const PointerEventData& eventData) const {
    if (engine::RectTransform* rect = reference.transform().asRectTransform()) {
        Vector3 world;
        if (engine::RectTransformUtility::screenPointToWorldPointInRectangle(*rect, eventData.position,
                                                                            eventData.pressEventCamera(), world))
            return world;
    }
    if (eventData.pointerCurrentRaycast.isValid())
        return eventData.pointerCurrentRaycast.worldPosition;
    return m_lastDragStatus.globalMousePos;
}

void PointDragDeliver::placeMount(Node& mount, const PointerEventData& eventData) const {
    const Node* parent = mount.parent();
    if (parent == nullptr) {
        // A mount without a parent has no reference plane: it moves to a valid raycast hit or
        // stays where it is.
        if (eventData.pointerCurrentRaycast.isValid())
            mount.transform().setPosition(eventData.pointerCurrentRaycast.worldPosition);
        return;
    }
    mount.transform().setPosition(worldPointerPosition(*parent, eventData));
}

// The clone must be a PointDragDeliver, as the cast is unchecked. The mount and the drag status
// are not copied, so a clone does not share a running drag.
void PointDragDeliver::copyTo(engine::Component& clone, const CloneMap& remap) const {
    auto& c = static_cast<PointDragDeliver&>(clone);
    c.m_dragMountParent = remap.mapAs(m_dragMountParent.get());
    c.m_activeMode = m_activeMode;
    c.m_autoMountInstance = remap.mapAs(m_autoMountInstance.get());
    m_onStatusChanged->copyStoredListenersTo(*c.m_onStatusChanged, remap);
    m_onDragMoved->copyStoredListenersTo(*c.m_onDragMoved, remap);
}

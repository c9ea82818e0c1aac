/*
 * Runs the card game's scroll bar: a row of elements in a scroll view with a draggable handle over
 * it. Scrolling, handle drags, page moves and element clicks change the content's or the handle's
 * x, and the difference between the two is what the table row follows. SyncInPosition carries the
 * row's movement the other way. The limits live in m_metrics, which start() prepares and Insert
 * updates. Scripted moves run as one routine held in m_scrollTween, while lateUpdate lets the
 * handle glide on after a drag.
 */
#include "cardgame/control_scroll_manager.h"

#include "cardgame/card_wire.h"
#include "cardgame/drag_listener.h"
#include "cardgame/game_instance.h"
#include "cardgame/scene_registry.h"

#include "platform/engine/button.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/raw_input.h"
#include "platform/engine/reflection.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/transform.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

ENGINE_DEFINE_TYPE(ControlScrollManager, {.fullName = "ControlScrollManager", .base = &engine::Behaviour::staticType})

void ControlScrollManager::registerMembers(engine::MemberTable<ControlScrollManager>& table) {
    // These eight fields are the same ones copyTo carries over to a clone, so a new configurable
    // field belongs in both places.
    table.field("scrollRect", &ControlScrollManager::scrollRect)
        .field("content", &ControlScrollManager::content)
        .field("handleDragger", &ControlScrollManager::handleDragger)
        .field("leftButton", &ControlScrollManager::leftButton)
        .field("rightButton", &ControlScrollManager::rightButton)
        .field("elementPrefab", &ControlScrollManager::elementPrefab)
        .field("elementSize", &ControlScrollManager::elementSize)
        .field("pageElementCount", &ControlScrollManager::pageElementCount);
}
ENGINE_DEFINE_MEMBERS(ControlScrollManager)

engine::RectTransform& ControlScrollManager::handle() const {
    // start() fills m_handleRect. Callers that need the handle before then get an exception, while
    // lateUpdate checks the reference itself and returns quietly.
    engine::RectTransform* rect = m_handleRect.get();
    if (rect == nullptr)
        throw std::runtime_error("the control bar has no handle");
    return *rect;
}

void ControlScrollManager::start() {
    if (ManagerContainer* container = ManagerContainer::Instance())
        container->scrollManager = this;
    m_controlRect = node().getComponent<engine::RectTransform>();
    // The bar is made exactly one page wide, for example 500 for five elements of 100.
    m_controlRect->setSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                             elementSize * static_cast<float>(pageElementCount));
    DragListener& dragger = *handleDragger;
    m_handleRect = dragger.node().getComponent<engine::RectTransform>();
    m_metrics.elementSize = elementSize;
    m_metrics.pageElementCount = pageElementCount;
    // The handle's width is read once here, so a later change of its size does not reach the
    // limits.
    m_metrics.handleSize = handle().rect().width;
    // Zero limits pin the handle to the centre until the first Insert computes real ones.
    m_metrics.handleMaxX = m_metrics.contentMaxX = 0;
    engine::WeakRef<ControlScrollManager> self(this);
    // Wraps a method as a listener that holds the bar weakly: an event that fires after the bar is
    // gone does nothing.
    auto call = [self](auto method) {
        return [self, method](auto&&... args) {
            if (ControlScrollManager* bar = self.get())
                (bar->*method)(std::forward<decltype(args)>(args)...);
        };
    };
    engine::ScrollRect& view = *scrollRect;
    view.onValueChanged().addListener(call(&ControlScrollManager::OnScrollAutoChange));
    dragger.OnDragEvent().add(call(&ControlScrollManager::OnHandleDrag));
    dragger.OnDragBeginEvent().add(call(&ControlScrollManager::OnHandleBeginDrag));
    dragger.OnDragEndEvent().add(call(&ControlScrollManager::OnHandleEndDrag));
    // The two buttons are optional, here and in RefreshButtons. The scroll view and the handle's
    // dragger are required.
    if (engine::Button* left = leftButton.get())
        left->onClick().addListener(call(&ControlScrollManager::OnLeftClick));
    if (engine::Button* right = rightButton.get())
        right->onClick().addListener(call(&ControlScrollManager::OnRightClick));
    // The scroll view gets a drag listener of its own, so that grabbing the content can stop a
    // running tween.
    view.node().addComponent<DragListener>()->OnDragBeginEvent().add(call(&ControlScrollManager::OnScrollDrag));
}

void ControlScrollManager::onDisable() {
    // A drag interrupted by disabling may get no end event. Clearing both values keeps the handle
    // from following the pointer or gliding when the bar is enabled again.
    m_Dragging = false;
    m_Velocity = {};
}

void ControlScrollManager::Insert(int index, int32_t cardId) {
    engine::RectTransform& box = *content;
    engine::Node& element = engine::Node::instantiate(*elementPrefab, &box.node());
    element.setActive(true);
    element.setSiblingIndex(index);
    // The content must be widened before setLimits, which takes the new width from the same
    // rectangle.
    box.setSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, box.rect().width + elementSize);
    ++m_count;
    m_metrics.setLimits(m_count, box.rect().width);
    if (auto* button = element.getComponent<engine::Button>()) {
        engine::WeakRef<ControlScrollManager> self(this);
        // The listener keeps the element and not its index, because later inserts can shift it.
        // OnElementClick reads the sibling index at the time of the click.
        engine::WeakRef<engine::Node> clicked(element);
        button->onClick().addListener([self, clicked] {
            if (ControlScrollManager* bar = self.get())
                if (engine::Node* e = clicked.get())
                    bar->OnElementClick(*e);
        });
    }
    U2VController::send(element.transform(), cardwire::kNoScope, "U2V_DrawScrollElement", std::to_string(cardId));
}

void ControlScrollManager::SyncInPosition(float x, float space) {
    // Content minus handle comes out as x / space * elementSize, the same difference that
    // SyncOutTableCardsRootPosition sends, so both directions agree on one row position.
    const auto p = m_metrics.syncIn(x, space, handle().localPosition().x);
    handle().setLocalPosition({p.handleX, 0, 0});
    content->setLocalPosition({p.contentX, 0, 0});
    RefreshButtons();
}

void ControlScrollManager::SyncOutTableCardsRootPosition() {
    ManagerContainer* container = ManagerContainer::Instance();
    ControlBarFollower* row = container != nullptr ? container->barFollower() : nullptr;
    if (row == nullptr)
        throw std::runtime_error("the control bar has no table row to follow it");
    // Moving the handle right by 10 shifts the row as much as moving the content left by 10. The
    // elementSize passed along gives the unit of that distance.
    row->SyncInRootPosition(content->localPosition().x - handle().localPosition().x, elementSize);
}

void ControlScrollManager::SetScrollAuto(bool enabled) {
    // Switching the scroll view off also makes ScrollPages and OnScrollDrag do nothing, and a
    // tween already under way is stopped.
    scrollRect->setEnabled(enabled);
    if (!enabled)
        StopScrollTween();
}

void ControlScrollManager::OnScrollAutoChange(engine::Vector2) {
    SyncOutTableCardsRootPosition();
    RefreshButtons();
}

void ControlScrollManager::OnScrollDrag(engine::PointerEventData&) {
    if (scrollRect->enabled())
        StopScrollTween();
}

void ControlScrollManager::StopScrollTween() {
    stopRoutine(m_scrollTween);
    m_scrollTween = engine::RoutineHandle();
}

void ControlScrollManager::startScrollTween(float contentX, float handleX) {
    // The running tween is stopped first, as two at once would both write the content's and the
    // handle's positions.
    StopScrollTween();
    m_scrollTween = startRoutine(ControlScrollTween(this, contentX, handleX));
}

void ControlScrollManager::ScrollPages(int pages) {
    if (!scrollRect->enabled())
        return;
    // The handle's target is its present place, so a page move shifts the content alone.
    startScrollTween(m_metrics.pageTarget(content->localPosition().x, pages), handle().localPosition().x);
}

void ControlScrollManager::OnElementClick(engine::Node& element) {
    StopScrollTween();
    const auto target = m_metrics.elementTarget(element.siblingIndex(), content->rect().width,
                                                content->localPosition().x, handle().localPosition().x);
    startScrollTween(target.contentX, target.handleX);
}

// Moves content and handle in a straight line to their targets over a shared time. The parameters
// are taken by value so that they live on in the coroutine across its waits.
engine::Routine ControlScrollManager::ControlScrollTween(engine::WeakRef<ControlScrollManager> self, float contentX,
                                                         float handleX) {
    // Leftover scroll velocity would pull the content away from the tween's path.
    self->scrollRect->setVelocity({});
    const engine::Vector3 contentFrom = self->content->localPosition();
    const engine::Vector3 handleFrom = self->handle().localPosition();
    const float contentTime = std::min(std::fabs(contentX - contentFrom.x) / 1000.0f, 0.25f);
    const float time = ControlBarMetrics::tweenTime(contentX - contentFrom.x, handleX - handleFrom.x);
    // When the content is already at its target, as when a click moves the handle alone, the
    // scroll view has no movement to report. The tween then updates the row itself.
    const bool manualRefresh = contentTime <= 0;
    float t = 0;
    // With no distance to cover, time is 0 and the loop is skipped. A content move from 0 to -500
    // takes the capped 0.25 seconds, and at t = 0.1 k is 0.4 and x is -200.
    while (t < time) {
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
        const float k = std::clamp(t / time, 0.0f, 1.0f);
        self->content->setLocalPosition(
            {contentFrom.x + (contentX - contentFrom.x) * k, contentFrom.y, contentFrom.z});
        self->handle().setLocalPosition({handleFrom.x + (handleX - handleFrom.x) * k, handleFrom.y, handleFrom.z});
        if (manualRefresh)
            self->SyncOutTableCardsRootPosition();
    }
    // Reached when the tween ends by itself, so that the bar no longer holds a finished routine.
    self->m_scrollTween = engine::RoutineHandle();
}

void ControlScrollManager::OnHandleBeginDrag(engine::PointerEventData&) {
    // The handle's and the pointer's start are kept together, since OnHandleDrag works from their
    // offset. lateUpdate also takes the handle's y and z from here.
    m_handleStartPosition = handle().localPosition();
    m_handleDragStartPosition = engine::Input::mousePosition().x;
    StopScrollTween();
    m_Dragging = true;
}

void ControlScrollManager::OnHandleDrag(engine::PointerEventData&) {
    if (!m_Dragging)
        return;
    // Measuring from the start of the drag avoids accumulated error. With the handle at 20 and the
    // pointer at 300, a pointer at 350 asks for 70. A limit of 60 holds it there, and going back
    // to 330 gives 50.
    const float x = engine::Input::mousePosition().x - m_handleDragStartPosition + m_handleStartPosition.x;
    handle().setLocalPosition({std::clamp(x, -m_metrics.handleMaxX, m_metrics.handleMaxX), m_handleStartPosition.y,
                               m_handleStartPosition.z});
    SyncOutTableCardsRootPosition();
}

// m_Velocity is left as it is, which lets lateUpdate carry on the movement.
void ControlScrollManager::OnHandleEndDrag(engine::PointerEventData&) { m_Dragging = false; }

void ControlScrollManager::lateUpdate() {
    const float dt = engine::Time::unscaledDeltaTime();
    engine::ScrollRect* view = scrollRect.get();
    const bool inertia = view != nullptr && view->inertia();
    engine::RectTransform* rect = m_handleRect.get();
    if (rect == nullptr)
        return;
    // The glide runs between drags and stops counting as movement below a speed of 0.00001.
    if (dt > 0 && !m_Dragging && m_Velocity.sqrMagnitude() >= 1e-10f) {
        float x = rect->localPosition().x;
        if (inertia) {
            // Raising the rate to dt makes the slowdown independent of the frame rate: at a rate
            // of 0.25, two steps of half a second each halve the speed, the same as one full
            // second.
            const float decay = std::pow(view->decelerationRate(), dt);
            for (float* axis : {&m_Velocity.x, &m_Velocity.y}) {
                *axis *= decay;
                // Decay alone would never quite reach zero, so speeds below 1 are cut off.
                if (std::fabs(*axis) < 1)
                    *axis = 0;
            }
            x += m_Velocity.x * dt;
        }
        // At either end the handle stops dead, without bouncing back.
        if (x < -m_metrics.handleMaxX || x > m_metrics.handleMaxX) {
            x = std::clamp(x, -m_metrics.handleMaxX, m_metrics.handleMaxX);
            m_Velocity = {};
        }
        rect->setLocalPosition({x, m_handleStartPosition.y, m_handleStartPosition.z});
        SyncOutTableCardsRootPosition();
    }
    if (dt > 0 && m_Dragging && inertia) {
        const engine::Vector2 v = (rect->localPosition().xy() - m_PrevPosition.xy()) / dt;
        // The velocity closes part of its gap to the measured speed, which smooths out jerky
        // drags. A move of 10 in 0.02 seconds measures 500, and a fifth of that gap takes the
        // velocity from 0 to 100. From dt 0.1 up it takes the measured speed whole.
        m_Velocity += (v - m_Velocity) * std::clamp(dt * 10, 0.0f, 1.0f);
    }
    // Stored outside drags as well, so the first measurement of a new drag starts from the
    // previous frame and not from the end of an older drag.
    m_PrevPosition = rect->localPosition();
}

void ControlScrollManager::RefreshButtons() {
    const auto b = m_metrics.buttons(content->localPosition().x);
    if (engine::Button* left = leftButton.get())
        left->node().setActive(b.left);
    if (engine::Button* right = rightButton.get())
        right->node().setActive(b.right);
}

void ControlScrollManager::copyTo(engine::Component& clone, const CloneMap& remap) const {
    // References go through remap, and the two sizes are copied directly. Limits, element count,
    // velocity and the running tween are not carried over; the clone's own start() sets up its
    // metrics and listeners.
    auto& to = static_cast<ControlScrollManager&>(clone);
    to.scrollRect = remap.mapAs(scrollRect.get());
    to.content = remap.mapAs(content.get());
    to.handleDragger = remap.mapAs(handleDragger.get());
    to.leftButton = remap.mapAs(leftButton.get());
    to.rightButton = remap.mapAs(rightButton.get());
    to.elementPrefab = remap.mapAs(elementPrefab.get());
    to.elementSize = elementSize;
    to.pageElementCount = pageElementCount;
}

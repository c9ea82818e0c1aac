#include "platform/engine/scrollbar.h"

#include "platform/engine/canvas.h"
#include "platform/engine/detail/ui_controls.h"
#include "platform/engine/node.h"

namespace engine {

ENGINE_DEFINE_TYPE(Scrollbar, {.fullName = "engine.UI.Scrollbar", .base = &Selectable::staticType,
                               .interfaces = {&IBeginDragHandler::staticType, &IDragHandler::staticType,
                                              &IInitializePotentialDragHandler::staticType}})

void Scrollbar::registerMembers(MemberTable<Scrollbar>& table) {
    table.property("value", &Scrollbar::value, &Scrollbar::setValue);
    table.property("size", &Scrollbar::size, &Scrollbar::setSize);
    table.property("numberOfSteps", &Scrollbar::numberOfSteps, &Scrollbar::setNumberOfSteps);
    table.method("setValueWithoutNotify", &Scrollbar::setValueWithoutNotify);
}
ENGINE_DEFINE_MEMBERS(Scrollbar)

float Scrollbar::stepped(float raw) const {
    if (m_numberOfSteps <= 1)
        return raw;
    const float steps = static_cast<float>(m_numberOfSteps - 1);
    return Mathf::round(raw * steps) / steps;
}

float Scrollbar::clampValue(float value) const { return stepped(Mathf::clamp01(value)); }

void Scrollbar::set(float value, bool notify) {
    const float before = this->value();
    m_value = Mathf::clamp01(value);
    changed(before, notify);
}

void Scrollbar::changed(float before, bool notify) {
    const float now = value();
    if (now == before)
        return;
    updateVisuals();
    if (notify)
        m_onValueChanged.invoke(now);
}

void Scrollbar::setSize(float size) {
    const float s = Mathf::clamp01(size);
    if (s == m_size)
        return;
    m_size = s;
    updateVisuals();
}

void Scrollbar::setNumberOfSteps(int steps) {
    if (steps == m_numberOfSteps)
        return;
    const float before = value();
    m_numberOfSteps = steps;
    changed(before, true);
    updateVisuals();
}

void Scrollbar::setDirection(Direction direction) {
    if (direction == m_direction)
        return;
    m_direction = direction;
    updateVisuals();
}

void Scrollbar::setHandleRect(RectTransform* rect) {
    if (m_handleRect.get() == rect)
        return;
    m_handleRect = rect;
    updateVisuals();
}

void Scrollbar::updateVisuals() {
    RectTransform* handle = m_handleRect.get();
    if (handle == nullptr || detail::parentRectOf(m_handleRect.get()) == nullptr)
        return;
    const int a = detail::directionAxis(m_direction);
    // Only the slide axis: across it the handle keeps its own anchors, and so its size.
    Vector2 anchorMin = handle->anchorMin();
    Vector2 anchorMax = handle->anchorMax();
    const float movement = value() * (1.0f - m_size);
    if (detail::directionReversed(m_direction)) {
        anchorMin[a] = 1.0f - movement - m_size;
        anchorMax[a] = 1.0f - movement;
    } else {
        anchorMin[a] = movement;
        anchorMax[a] = movement + m_size;
    }
    handle->setAnchorMin(anchorMin);
    handle->setAnchorMax(anchorMax);
}

void Scrollbar::onBeginDrag(PointerEventData& eventData) {
    RectTransform* handle = m_handleRect.get();
    if (!mayAct(eventData) || handle == nullptr || detail::parentRectOf(m_handleRect.get()) == nullptr)
        return;
    m_dragOffset = Vector2::zero();
    const Vector2 pressed = eventData.pointerPressRaycast.screenPosition;
    if (RectTransformUtility::rectangleContainsScreenPoint(*handle, pressed, eventData.enterEventCamera())) {
        Vector2 local;
        if (RectTransformUtility::screenPointToLocalPointInRectangle(*handle, pressed, eventData.pressEventCamera(),
                                                                     local))
            m_dragOffset = local - handle->rect().center();
    }
}

void Scrollbar::onDrag(PointerEventData& eventData) {
    RectTransform* handle = m_handleRect.get();
    RectTransform* container = detail::parentRectOf(m_handleRect.get());
    if (!mayAct(eventData) || handle == nullptr || container == nullptr)
        return;
    Vector2 local;
    if (!RectTransformUtility::screenPointToLocalPointInRectangle(*container, eventData.position,
                                                                  eventData.pressEventCamera(), local))
        return;
    const Vector2 handleCenter = local - m_dragOffset - container->rect().position();
    const Vector2 handleCorner = handleCenter - (handle->rect().size() - handle->sizeDelta()) * 0.5f;
    const int a = detail::directionAxis(m_direction);
    const float remaining = container->rect().size()[a] * (1.0f - m_size);
    if (remaining <= 0.0f)
        return;
    const float v = Mathf::clamp01(handleCorner[a] / remaining);
    setValue(detail::directionReversed(m_direction) ? 1.0f - v : v);
}

void Scrollbar::onInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Scrollbar::onEnable() {
    Selectable::onEnable();
    set(m_value, false);
    updateVisuals();
}

void Scrollbar::copyTo(Component& clone, const CloneMap& remap) const {
    Selectable::copyTo(clone, remap);
    auto& c = static_cast<Scrollbar&>(clone);
    c.m_value = m_value;
    c.m_size = m_size;
    c.m_numberOfSteps = m_numberOfSteps;
    c.m_direction = m_direction;
    c.m_handleRect = remap.mapAs(m_handleRect.get());
    m_onValueChanged.copyStoredListenersTo(c.m_onValueChanged, remap);
}

} // namespace engine

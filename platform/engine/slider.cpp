/*
 * Keeps a value inside its bounds and ties it to pointer input and to the fill and handle. Each
 * change of value at run time goes through set(), which applies the value rule, stores, updates
 * the visuals and then notifies. A press or drag becomes a fraction of the clickable rectangle in
 * updateDrag and reaches set() through setNormalizedValue. m_dragOffset carries the grab point
 * from the press to the drags that follow.
 */
#include "platform/engine/slider.h"

#include "platform/engine/canvas.h"
#include "platform/engine/detail/ui_controls.h"
#include "platform/engine/image.h"
#include "platform/engine/node.h"

namespace engine {

ENGINE_DEFINE_TYPE(Slider, {.fullName = "engine.UI.Slider", .base = &Selectable::staticType,
                            .interfaces = {&IDragHandler::staticType, &IInitializePotentialDragHandler::staticType}})

void Slider::registerMembers(MemberTable<Slider>& table) {
    table.property("minValue", &Slider::minValue, &Slider::setMinValue);
    table.property("maxValue", &Slider::maxValue, &Slider::setMaxValue);
    table.property("wholeNumbers", &Slider::wholeNumbers, &Slider::setWholeNumbers);
    table.property("value", &Slider::value, &Slider::setValue);
    table.property("normalizedValue", &Slider::normalizedValue, &Slider::setNormalizedValue);
    table.method("setValueWithoutNotify", &Slider::setValueWithoutNotify);
}
ENGINE_DEFINE_MEMBERS(Slider)

using detail::parentRectOf;

float Slider::clampValue(float value) const {
    // The minimum is tested first, so crossed bounds answer the minimum.
    float v = value < m_minValue ? m_minValue : (value > m_maxValue ? m_maxValue : value);
    // Rounds after clamping. Between 0 and 10, 12.3 is first cut to 10, 7.6 becomes 8 and 2.5
    // becomes 2.
    if (m_wholeNumbers)
        v = Mathf::round(v);
    return v;
}

void Slider::set(float value, bool notify) {
    const float v = clampValue(value);
    // Compares the clamped value, so asking for 5 when the value already sits at a maximum of 1
    // fires nothing.
    if (v == m_value)
        return;
    // Stored and shown before the event, so a listener that reads value() gets the new one.
    m_value = v;
    updateVisuals();
    if (notify)
        m_onValueChanged.invoke(v);
}

void Slider::setMinValue(float value) {
    if (m_minValue == value)
        return;
    // The bound must be stored first, since set() clamps against it. Raising the minimum from 0 to
    // 3 with a value of 1 moves the value to 3 and fires.
    m_minValue = value;
    set(m_value, true);
    updateVisuals();
}

void Slider::setMaxValue(float value) {
    if (m_maxValue == value)
        return;
    m_maxValue = value;
    set(m_value, true);
    // Needed even when the value stays the same, because set() then returns early. With a value of
    // 5, moving the maximum from 10 to 20 shifts the normalized value from 0.5 to 0.25.
    updateVisuals();
}

void Slider::setWholeNumbers(bool value) {
    if (m_wholeNumbers == value)
        return;
    m_wholeNumbers = value;
    set(m_value, true);
    updateVisuals();
}

float Slider::normalizedValue() const {
    // Equal bounds leave no span to divide by.
    if (Mathf::approximately(m_minValue, m_maxValue))
        return 0.0f;
    return Mathf::inverseLerp(m_minValue, m_maxValue, m_value);
}

// Example: 0.25 between 10 and 20 is 12.5, which whole numbers then round to 12.
void Slider::setNormalizedValue(float value) { setValue(Mathf::lerp(m_minValue, m_maxValue, value)); }

void Slider::setDirection(Direction direction) {
    if (m_direction == direction)
        return;
    m_direction = direction;
    updateVisuals();
}

void Slider::setFillRect(RectTransform* rect) {
    if (m_fillRect.get() == rect)
        return;
    m_fillRect = rect;
    updateVisuals();
}

void Slider::setHandleRect(RectTransform* rect) {
    if (m_handleRect.get() == rect)
        return;
    m_handleRect = rect;
    updateVisuals();
}

void Slider::updateVisuals() {
    const float n = normalizedValue();
    const int a = detail::directionAxis(m_direction);
    // Anchors are fractions of the parent, so a rectangle without one is skipped.
    if (RectTransform* fill = m_fillRect.get(); fill && parentRectOf(fill)) {
        Image* image = fill->node().getComponent<Image>();
        if (image && image->imageType() == Image::ImageType::Filled) {
            image->setFillAmount(n);
        } else {
            // Starts from the full parent and moves one edge along the axis. With n = 0.3 the fill
            // ends at 0.3, or starts at 0.7 when reversed.
            Vector2 anchorMin = Vector2::zero();
            Vector2 anchorMax = Vector2::one();
            if (detail::directionReversed(m_direction))
                anchorMin[a] = 1.0f - n;
            else
                anchorMax[a] = n;
            fill->setAnchorMin(anchorMin);
            fill->setAnchorMax(anchorMax);
        }
    }
    if (RectTransform* handle = m_handleRect.get(); handle && parentRectOf(handle)) {
        // Only the slide axis: across it the handle keeps its own anchors, and so its size.
        Vector2 anchorMin = handle->anchorMin();
        Vector2 anchorMax = handle->anchorMax();
        anchorMin[a] = anchorMax[a] = detail::directionReversed(m_direction) ? 1.0f - n : n;
        handle->setAnchorMin(anchorMin);
        handle->setAnchorMax(anchorMax);
    }
}

void Slider::updateDrag(const PointerEventData& eventData, const Camera* camera) {
    RectTransform* clickRect = parentRectOf(m_handleRect.get());
    if (clickRect == nullptr)
        clickRect = parentRectOf(m_fillRect.get());
    const int a = detail::directionAxis(m_direction);
    // An empty rectangle has no length to divide by below, so the value stays put.
    if (clickRect == nullptr || clickRect->rect().size()[a] <= 0.0f)
        return;
    Vector2 local;
    if (!RectTransformUtility::screenPointToLocalPointInRectangle(*clickRect, eventData.position, camera, local))
        return;
    // Makes the point relative to the rectangle's minimum corner instead of its pivot. Example:
    // width 200, corner at -100, point at 20 and no offset give 120 / 200 = 0.6, or 0.4 when
    // reversed.
    local = local - clickRect->rect().position();
    const float v = Mathf::clamp01((local - m_dragOffset)[a] / clickRect->rect().size()[a]);
    setNormalizedValue(detail::directionReversed(m_direction) ? 1.0f - v : v);
}

void Slider::onPointerDown(PointerEventData& eventData) {
    if (!mayAct(eventData))
        return;
    Selectable::onPointerDown(eventData);
    // Cleared on each press, so an offset from an earlier grab cannot shift this one.
    m_dragOffset = Vector2::zero();
    RectTransform* handle = m_handleRect.get();
    if (handle && parentRectOf(handle) &&
        RectTransformUtility::rectangleContainsScreenPoint(*handle, eventData.pointerPressRaycast.screenPosition,
                                                           eventData.enterEventCamera())) {
        Vector2 local;
        if (RectTransformUtility::screenPointToLocalPointInRectangle(
                *handle, eventData.pointerPressRaycast.screenPosition, eventData.pressEventCamera(), local))
            m_dragOffset = local;
    } else {
        updateDrag(eventData, eventData.pressEventCamera());
    }
}

void Slider::onDrag(PointerEventData& eventData) {
    // Tested on every drag event, since the control may stop being interactable while it is being
    // dragged.
    if (!mayAct(eventData))
        return;
    updateDrag(eventData, eventData.pressEventCamera());
}

void Slider::onInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Slider::onEnable() {
    // The base shows the state first. The stored value is then put through the rule silently, and
    // the visuals are updated separately because set() skips them when the value was already
    // valid.
    Selectable::onEnable();
    set(m_value, false);
    updateVisuals();
}

void Slider::copyTo(Component& clone, const CloneMap& remap) const {
    Selectable::copyTo(clone, remap);
    auto& c = static_cast<Slider&>(clone);
    c.m_minValue = m_minValue;
    c.m_maxValue = m_maxValue;
    c.m_wholeNumbers = m_wholeNumbers;
    // Written directly rather than through set(), so cloning fires no event; the clone's visuals
    // follow in its onEnable.
    c.m_value = m_value;
    c.m_direction = m_direction;
    c.m_fillRect = remap.mapAs(m_fillRect.get());
    c.m_handleRect = remap.mapAs(m_handleRect.get());
    m_onValueChanged.copyStoredListenersTo(c.m_onValueChanged, remap);
}

} // namespace engine

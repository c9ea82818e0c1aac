#pragma once

// engine::Slider: a value between a minimum and a maximum, shown by a fill rectangle and a handle
// rectangle and set by pressing or dragging in the handle's (else the fill's) parent rectangle.
//
// Value rule: every value is clamped into [minValue, maxValue] (the minimum wins when the bounds
// are crossed) and, with whole numbers, rounded to the nearest integer (halves to even). The
// value-changed event fires only when the stored value changes; changing the bounds or the
// whole-numbers flag re-applies the rule to the current value (firing on a change).
// normalizedValue is the value's place between the bounds (0 when they are equal).
//
// Visuals follow the value along the direction's axis: the fill rectangle's anchors span
// [0, n] of its parent (or [1 - n, 1] when reversed), or a filled image's fill amount is n; the
// handle's anchors along that axis sit at n (1 - n reversed); across it they stay as set.

#include "platform/engine/reflection.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/selectable.h"

namespace engine {

class RectTransform;

class Slider final : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    ENGINE_OBJECT(Slider)
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    class SliderEvent : public Event<float> {};

    // Members found by name (reflection.h).
    static void registerMembers(MemberTable<Slider>& table);

    // Range.
    float minValue() const { return m_minValue; }
    void setMinValue(float value);
    float maxValue() const { return m_maxValue; }
    void setMaxValue(float value);
    bool wholeNumbers() const { return m_wholeNumbers; }
    void setWholeNumbers(bool value);

    // Value.
    float value() const { return m_value; }
    void setValue(float value) { set(value, true); }
    void setValueWithoutNotify(float value) { set(value, false); }
    float normalizedValue() const;
    void setNormalizedValue(float value);
    SliderEvent& onValueChanged() { return m_onValueChanged; }
    // The rule applied to a candidate value.
    float clampValue(float value) const;

    // Look.
    Direction direction() const { return m_direction; }
    void setDirection(Direction direction); // unknown numbers: vertical, not reversed
    RectTransform* fillRect() const { return m_fillRect.get(); }
    void setFillRect(RectTransform* rect); // a change updates the visuals
    RectTransform* handleRect() const { return m_handleRect.get(); }
    void setHandleRect(RectTransform* rect);

    void onPointerDown(PointerEventData& eventData) override;
    void onDrag(PointerEventData& eventData) override;
    void onInitializePotentialDrag(PointerEventData& eventData) override;
    void onEnable() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    void set(float value, bool notify);
    void updateVisuals();
    void updateDrag(const PointerEventData& eventData, const Camera* camera);

    float m_minValue = 0.0f;
    float m_maxValue = 1.0f;
    bool m_wholeNumbers = false;
    float m_value = 0.0f;
    Direction m_direction = Direction::LeftToRight;
    WeakRef<RectTransform> m_fillRect;
    WeakRef<RectTransform> m_handleRect;
    Vector2 m_dragOffset;
    SliderEvent m_onValueChanged;
};

} // namespace engine

#pragma once

// engine::Scrollbar: a value in [0, 1] shown by a handle of a given size (a fraction of its parent
// rectangle) and set by dragging the handle.
//
// Value rule: the scrollbar keeps the value it was given, clamped into [0, 1]; with more than one
// step, reading it gives the nearest of the numberOfSteps evenly spaced values (halves to even), so
// going back to 0 or 1 steps gives the kept value again. The value-changed event and the handle
// follow the value as read: the event fires only when that value changes, including through a
// change of the number of steps. size is clamped into [0, 1].
//
// The handle's anchors span [v (1 - size), v (1 - size) + size] of its parent along the direction's
// axis (mirrored for right-to-left and top-to-bottom); across it they stay as set.

#include "platform/engine/reflection.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/selectable.h"

namespace engine {

class RectTransform;

class Scrollbar final : public Selectable,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IInitializePotentialDragHandler {
    ENGINE_OBJECT(Scrollbar)
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    class ScrollEvent : public Event<float> {};

    // Members found by name (reflection.h).
    static void registerMembers(MemberTable<Scrollbar>& table);

    // Value.
    float value() const { return stepped(m_value); }
    void setValue(float value) { set(value, true); }
    void setValueWithoutNotify(float value) { set(value, false); }
    ScrollEvent& onValueChanged() { return m_onValueChanged; }
    // The value that reading gives after setting a candidate value.
    float clampValue(float value) const;

    // Settings.
    float size() const { return m_size; }
    void setSize(float size);
    int numberOfSteps() const { return m_numberOfSteps; }
    void setNumberOfSteps(int steps);
    Direction direction() const { return m_direction; }
    void setDirection(Direction direction); // unknown numbers: vertical, not reversed
    RectTransform* handleRect() const { return m_handleRect.get(); }
    void setHandleRect(RectTransform* rect); // a change updates the visuals

    void onBeginDrag(PointerEventData& eventData) override;
    void onDrag(PointerEventData& eventData) override;
    void onInitializePotentialDrag(PointerEventData& eventData) override;
    void onEnable() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    float stepped(float raw) const;
    void set(float value, bool notify);
    void changed(float before, bool notify);
    void updateVisuals();

    float m_value = 0.0f; // as given, clamped into [0, 1]; steps apply when it is read
    float m_size = 0.2f;
    int m_numberOfSteps = 0;
    Direction m_direction = Direction::LeftToRight;
    WeakRef<RectTransform> m_handleRect;
    Vector2 m_dragOffset;
    ScrollEvent m_onValueChanged;
};

} // namespace engine

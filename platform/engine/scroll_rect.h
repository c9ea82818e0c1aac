#pragma once

// engine::ScrollRect: a scroll view. Its content rectangle moves inside its viewport (the
// viewport node's rectangle, else the scroll view's own) by dragging, the wheel, its scrollbars or
// the normalised position.
//
// Normalised position, per axis: with the content's bounds C and the viewport's bounds V (both in
// the viewport's space; a content smaller than the viewport counts as the viewport's size, grown
// about the content's pivot), (V.min - C.min) / (C.size - V.size); when the content is not larger
// than the viewport it is 1 when V.min > C.min, else 0. Setting it moves the content so that the
// position holds (by more than 0.01 units, else nothing moves), stops the motion on that axis, and
// fires the position-changed event at once with the new position. Any other move of the content
// (drag, wheel, inertia, elastic return, a move made in code) fires the event in the late update of
// that frame, once.
//
// Motion, in the late update (unscaled frame time): unrestricted content moves freely; elastic
// content beyond the viewport's bounds springs back (smoothing time = elasticity) and drags with a
// rubber-band resistance; clamped content stops at the bounds. With inertia the release velocity
// decays by decelerationRate per second and stops below 1 unit per second.
//
// Scrollbars: each bar's size is the visible fraction and its value the normalised position; moving
// a bar sets the position. Visibility: permanent, or auto-hide (the bar's node is active only while
// the content is larger than the viewport on its axis), or auto-hide and expand the viewport: the
// scroll view then also drives the viewport (a separate node) in its late update: stretched over
// the scroll view, less the bar's thickness and spacing on the side of each bar that is shown; and
// a shown bar of the other axis is shortened by the same amount, so the two do not overlap.

#include "platform/engine/reflection.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/math.h"
#include "platform/engine/pointer_events.h"

namespace engine {

class RectTransform;
class Scrollbar;

class ScrollRect final : public Behaviour,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
    ENGINE_OBJECT(ScrollRect)
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    enum class ScrollbarVisibility { Permanent = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };
    class ScrollRectEvent : public Event<Vector2> {};

    // Members found by name (reflection.h).
    static void registerMembers(MemberTable<ScrollRect>& table);

    // Parts.
    RectTransform* content() const { return m_content.get(); }
    void setContent(RectTransform* content);
    RectTransform* viewport() const { return m_viewport.get(); }
    void setViewport(RectTransform* viewport);
    // The viewport, else the scroll view's own rectangle.
    RectTransform& viewRect() const;

    // Movement.
    bool horizontal() const { return m_horizontal; }
    void setHorizontal(bool value) { m_horizontal = value; }
    bool vertical() const { return m_vertical; }
    void setVertical(bool value) { m_vertical = value; }
    MovementType movementType() const { return m_movementType; }
    void setMovementType(MovementType type) { m_movementType = type; }
    float elasticity() const { return m_elasticity; }
    void setElasticity(float value) { m_elasticity = value; }
    bool inertia() const { return m_inertia; }
    void setInertia(bool value) { m_inertia = value; }
    float decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(float value) { m_decelerationRate = value; }
    float scrollSensitivity() const { return m_scrollSensitivity; }
    void setScrollSensitivity(float value) { m_scrollSensitivity = value; }
    Vector2 velocity() const { return m_velocity; }
    void setVelocity(Vector2 velocity) { m_velocity = velocity; }
    void stopMovement() { m_velocity = Vector2::zero(); }

    // Scrollbars.
    Scrollbar* horizontalScrollbar() const { return m_horizontalBar.get(); }
    void setHorizontalScrollbar(Scrollbar* bar);
    Scrollbar* verticalScrollbar() const { return m_verticalBar.get(); }
    void setVerticalScrollbar(Scrollbar* bar);
    ScrollbarVisibility horizontalScrollbarVisibility() const { return m_horizontalVisibility; }
    void setHorizontalScrollbarVisibility(ScrollbarVisibility v) { m_horizontalVisibility = v; }
    ScrollbarVisibility verticalScrollbarVisibility() const { return m_verticalVisibility; }
    void setVerticalScrollbarVisibility(ScrollbarVisibility v) { m_verticalVisibility = v; }
    float horizontalScrollbarSpacing() const { return m_horizontalSpacing; }
    void setHorizontalScrollbarSpacing(float spacing) { m_horizontalSpacing = spacing; }
    float verticalScrollbarSpacing() const { return m_verticalSpacing; }
    void setVerticalScrollbarSpacing(float spacing) { m_verticalSpacing = spacing; }

    // Position (see the header comment).
    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void setNormalizedPosition(Vector2 position);
    float horizontalNormalizedPosition() const { return normalizedOnAxis(0); }
    void setHorizontalNormalizedPosition(float value) { setNormalizedOnAxis(value, 0); }
    float verticalNormalizedPosition() const { return normalizedOnAxis(1); }
    void setVerticalNormalizedPosition(float value) { setNormalizedOnAxis(value, 1); }
    ScrollRectEvent& onValueChanged() { return m_onValueChanged; }

    // Pointer handlers.
    void onInitializePotentialDrag(PointerEventData& eventData) override;
    void onBeginDrag(PointerEventData& eventData) override;
    void onDrag(PointerEventData& eventData) override;
    void onEndDrag(PointerEventData& eventData) override;
    void onScroll(PointerEventData& eventData) override;
    bool isDragging() const { return m_dragging; }

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    struct Box {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
        friend bool operator==(const Box&, const Box&) = default;
    };
    Box viewBounds() const;
    Box contentBounds() const;
    float normalizedOnAxis(int axis) const;
    bool setNormalizedOnAxis(float value, int axis, bool notify = true);
    Vector2 calculateOffset(Vector2 delta) const;
    void setContentAnchoredPosition(Vector2 position);
    // f(axis, bar, content size, view size) for each axis that has a bar (0 horizontal, 1 vertical),
    // with the sizes on that axis of the bounds read once before the first.
    template <class F>
    void forEachBar(F&& f) const;
    void updateScrollbars(Vector2 offset);
    void updateScrollbarVisibility();
    void layoutExpandedViewport();
    void rememberState();
    void reportIfMoved();
    void bindBar(WeakRef<Scrollbar>& slot, Scrollbar* bar, int axis);

    WeakRef<RectTransform> m_content;
    WeakRef<RectTransform> m_viewport;
    bool m_horizontal = true;
    bool m_vertical = true;
    MovementType m_movementType = MovementType::Elastic;
    float m_elasticity = 0.1f;
    bool m_inertia = true;
    float m_decelerationRate = 0.135f;
    float m_scrollSensitivity = 1.0f;
    WeakRef<Scrollbar> m_horizontalBar;
    WeakRef<Scrollbar> m_verticalBar;
    EventBase::ListenerId m_horizontalListener = 0;
    EventBase::ListenerId m_verticalListener = 0;
    ScrollbarVisibility m_horizontalVisibility = ScrollbarVisibility::Permanent;
    ScrollbarVisibility m_verticalVisibility = ScrollbarVisibility::Permanent;
    float m_horizontalSpacing = 0.0f;
    float m_verticalSpacing = 0.0f;

    Vector2 m_velocity;
    bool m_dragging = false;
    bool m_scrolling = false;
    bool m_updatingBars = false;
    Vector2 m_pointerStartLocal;
    Vector2 m_contentStartPosition;
    // What was last reported.
    Vector2 m_prevPosition;
    Box m_prevContent;
    Box m_prevView;
    ScrollRectEvent m_onValueChanged;
};

} // namespace engine

#include "platform/engine/scroll_rect.h"

#include "platform/engine/canvas.h"
#include "platform/engine/detail/ui_controls.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/scrollbar.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_DEFINE_TYPE(ScrollRect, {.fullName = "engine.UI.ScrollRect", .base = &Behaviour::staticType,
                                .interfaces = {&IInitializePotentialDragHandler::staticType,
                                               &IBeginDragHandler::staticType, &IDragHandler::staticType,
                                               &IEndDragHandler::staticType, &IScrollHandler::staticType}})

void ScrollRect::registerMembers(MemberTable<ScrollRect>& table) {
    table.property("normalizedPosition", &ScrollRect::normalizedPosition, &ScrollRect::setNormalizedPosition);
    table.property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition, &ScrollRect::setHorizontalNormalizedPosition);
    table.property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition, &ScrollRect::setVerticalNormalizedPosition);
    table.property("horizontal", &ScrollRect::horizontal, &ScrollRect::setHorizontal);
    table.property("vertical", &ScrollRect::vertical, &ScrollRect::setVertical);
    table.property("elasticity", &ScrollRect::elasticity, &ScrollRect::setElasticity);
    table.property("inertia", &ScrollRect::inertia, &ScrollRect::setInertia);
    table.property("decelerationRate", &ScrollRect::decelerationRate, &ScrollRect::setDecelerationRate);
    table.property("scrollSensitivity", &ScrollRect::scrollSensitivity, &ScrollRect::setScrollSensitivity);
    table.property("velocity", &ScrollRect::velocity, &ScrollRect::setVelocity);
    table.method("stopMovement", &ScrollRect::stopMovement);
}
ENGINE_DEFINE_MEMBERS(ScrollRect)

namespace {

float rubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f)
        return 0.0f;
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * Mathf::sign(overStretching);
}

} // namespace

RectTransform& ScrollRect::viewRect() const {
    if (RectTransform* v = m_viewport.get())
        return *v;
    RectTransform* own = transform().asRectTransform();
    if (own == nullptr)
        throw MissingObjectError("the scroll view " + name() + " has no rectangle");
    return *own;
}

void ScrollRect::setContent(RectTransform* content) {
    m_content = content;
    rememberState();
}

void ScrollRect::setViewport(RectTransform* viewport) {
    m_viewport = viewport;
    rememberState();
}

void ScrollRect::bindBar(WeakRef<Scrollbar>& slot, Scrollbar* bar, int axis) {
    EventBase::ListenerId& listener = axis == 0 ? m_horizontalListener : m_verticalListener;
    if (Scrollbar* old = slot.get(); old && listener != 0)
        old->onValueChanged().removeListener(listener);
    listener = 0;
    slot = bar;
    if (bar == nullptr)
        return;
    WeakRef<ScrollRect> self = this;
    listener = bar->onValueChanged().addListener([self, axis](float value) {
        ScrollRect* s = self.get();
        if (s == nullptr || s->m_updatingBars)
            return;
        s->setNormalizedOnAxis(value, axis);
    });
    Vector2 offset;
    updateScrollbars(offset);
}

void ScrollRect::setHorizontalScrollbar(Scrollbar* bar) { bindBar(m_horizontalBar, bar, 0); }
void ScrollRect::setVerticalScrollbar(Scrollbar* bar) { bindBar(m_verticalBar, bar, 1); }

ScrollRect::Box ScrollRect::viewBounds() const {
    const Rect r = viewRect().rect();
    return {r.min(), r.max()};
}

ScrollRect::Box ScrollRect::contentBounds() const {
    RectTransform* content = m_content.get();
    if (content == nullptr)
        return {};
    const RectTransform& view = viewRect();
    const Matrix4x4 toView = view.worldToLocalMatrix() * content->localToWorldMatrix();
    Vector2 mn{Mathf::Infinity, Mathf::Infinity};
    Vector2 mx{-Mathf::Infinity, -Mathf::Infinity};
    for (const Vector3& corner : content->localCorners()) {
        const Vector3 p = toView.multiplyPoint3x4(corner);
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    // A content smaller than the view counts as the view's size, grown about its pivot.
    const Box v = viewBounds();
    const Vector2 pivot = content->pivot();
    for (int a = 0; a < 2; ++a) {
        const float excess = v.size()[a] - (mx[a] - mn[a]);
        if (excess > 0.0f) {
            const float centre = (mn[a] + mx[a]) * 0.5f - excess * (pivot[a] - 0.5f);
            mn[a] = centre - v.size()[a] * 0.5f;
            mx[a] = centre + v.size()[a] * 0.5f;
        }
    }
    return {mn, mx};
}

float ScrollRect::normalizedOnAxis(int axis) const {
    if (m_content.get() == nullptr)
        return 0.0f;
    const Box c = contentBounds();
    const Box v = viewBounds();
    const float hidden = c.size()[axis] - v.size()[axis];
    if (hidden <= 0.0f || Mathf::approximately(c.size()[axis], v.size()[axis]))
        return v.min[axis] > c.min[axis] ? 1.0f : 0.0f;
    return (v.min[axis] - c.min[axis]) / hidden;
}

bool ScrollRect::setNormalizedOnAxis(float value, int axis, bool notify) {
    RectTransform* content = m_content.get();
    if (content == nullptr)
        return false;
    const Box c = contentBounds();
    const Box v = viewBounds();
    const float hidden = c.size()[axis] - v.size()[axis];
    const float targetMin = v.min[axis] - value * hidden;
    const float move = targetMin - c.min[axis];
    if (!(std::fabs(move) > 0.01f))
        return false;
    Vector2 position = content->anchoredPosition();
    position[axis] += move;
    content->setAnchoredPosition(position);
    m_velocity[axis] = 0.0f;
    if (notify)
        reportIfMoved();
    return true;
}

void ScrollRect::setNormalizedPosition(Vector2 position) {
    const bool x = setNormalizedOnAxis(position.x, 0, false);
    const bool y = setNormalizedOnAxis(position.y, 1, false);
    if (x || y)
        reportIfMoved();
}

Vector2 ScrollRect::calculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (m_movementType == MovementType::Unrestricted || m_content.get() == nullptr)
        return offset;
    const Box c = contentBounds();
    const Box v = viewBounds();
    if (m_horizontal) {
        const float minOffset = v.min.x - (c.min.x + delta.x);
        const float maxOffset = v.max.x - (c.max.x + delta.x);
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (m_vertical) {
        const float minOffset = v.min.y - (c.min.y + delta.y);
        const float maxOffset = v.max.y - (c.max.y + delta.y);
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::setContentAnchoredPosition(Vector2 position) {
    RectTransform* content = m_content.get();
    if (content == nullptr)
        return;
    const Vector2 current = content->anchoredPosition();
    if (!m_horizontal)
        position.x = current.x;
    if (!m_vertical)
        position.y = current.y;
    if (position.x != current.x || position.y != current.y)
        content->setAnchoredPosition(position);
}

template <class F>
void ScrollRect::forEachBar(F&& f) const {
    const Box c = contentBounds();
    const Box v = viewBounds();
    for (int a = 0; a < 2; ++a)
        if (Scrollbar* bar = (a == 0 ? m_horizontalBar : m_verticalBar).get())
            f(a, *bar, c.size()[a], v.size()[a]);
}

void ScrollRect::updateScrollbars(Vector2 offset) {
    if (m_content.get() == nullptr)
        return;
    detail::FlagScope guard(m_updatingBars);
    forEachBar([&](int a, Scrollbar& bar, float content, float view) {
        bar.setSize(content > 0.0f ? Mathf::clamp01((view - std::fabs(offset[a])) / content) : 1.0f);
        bar.setValue(normalizedOnAxis(a));
    });
}

void ScrollRect::updateScrollbarVisibility() {
    forEachBar([this](int a, Scrollbar& bar, float content, float view) {
        const ScrollbarVisibility visibility = a == 0 ? m_horizontalVisibility : m_verticalVisibility;
        const bool show = visibility == ScrollbarVisibility::Permanent || content > view + 0.01f;
        if (bar.node().activeSelf() != show)
            bar.node().setActive(show);
    });
}

void ScrollRect::layoutExpandedViewport() {
    using V = ScrollbarVisibility;
    Scrollbar* hBar = m_horizontalBar.get();
    Scrollbar* vBar = m_verticalBar.get();
    const bool hExpand = hBar && m_horizontalVisibility == V::AutoHideAndExpandViewport;
    const bool vExpand = vBar && m_verticalVisibility == V::AutoHideAndExpandViewport;
    RectTransform* view = m_viewport.get();
    if ((!hExpand && !vExpand) || view == nullptr || view == transform().asRectTransform())
        return;
    auto thickness = [](Scrollbar* bar, int axis) {
        RectTransform* rect = bar->transform().asRectTransform();
        return rect ? rect->rect().size()[axis] : 0.0f;
    };
    view->setAnchorMin(Vector2::zero());
    view->setAnchorMax(Vector2::one());
    view->setAnchoredPosition(Vector2::zero());
    Vector2 shrink;
    view->setSizeDelta(shrink);
    auto needed = [this](int axis) { return contentBounds().size()[axis] > viewBounds().size()[axis] + 0.01f; };
    // The vertical bar narrows the view, which may make the horizontal one needed, and back.
    for (int pass = 0; pass < 2; ++pass) {
        if (vExpand && needed(1))
            shrink.x = -(thickness(vBar, 0) + m_verticalSpacing);
        view->setSizeDelta(shrink);
        if (hExpand && needed(0))
            shrink.y = -(thickness(hBar, 1) + m_horizontalSpacing);
        view->setSizeDelta(shrink);
    }
    // A shown bar does not run under the other axis's bar.
    if (RectTransform* h = hBar ? hBar->transform().asRectTransform() : nullptr; h && vExpand)
        h->setSizeDelta({shrink.x, h->sizeDelta().y});
    if (RectTransform* v = vBar ? vBar->transform().asRectTransform() : nullptr; v && hExpand)
        v->setSizeDelta({v->sizeDelta().x, shrink.y});
}

void ScrollRect::rememberState() {
    RectTransform* content = m_content.get();
    m_prevPosition = content ? content->anchoredPosition() : Vector2::zero();
    m_prevContent = contentBounds();
    m_prevView = content ? viewBounds() : Box{};
}

void ScrollRect::reportIfMoved() {
    RectTransform* content = m_content.get();
    if (content == nullptr)
        return;
    const Vector2 position = content->anchoredPosition();
    const Box c = contentBounds();
    const Box v = viewBounds();
    if (position.x == m_prevPosition.x && position.y == m_prevPosition.y && c == m_prevContent && v == m_prevView)
        return;
    updateScrollbars(calculateOffset(Vector2::zero()));
    rememberState();
    m_onValueChanged.invoke(normalizedPosition());
}

void ScrollRect::lateUpdate() {
    RectTransform* content = m_content.get();
    if (content == nullptr)
        return;
    layoutExpandedViewport();
    const float dt = Time::unscaledDeltaTime();
    Vector2 offset = calculateOffset(Vector2::zero());
    if (!m_dragging && dt > 0.0f && (offset.sqrMagnitude() > 0.0f || m_velocity.sqrMagnitude() > 0.0f)) {
        Vector2 position = content->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (m_movementType == MovementType::Elastic && offset[a] != 0.0f) {
                float speed = m_velocity[a];
                const float smoothTime = m_scrolling ? m_elasticity * 3.0f : m_elasticity;
                position[a] = Mathf::smoothDamp(position[a], position[a] + offset[a], speed, smoothTime, dt);
                if (std::fabs(speed) < 1.0f)
                    speed = 0.0f;
                m_velocity[a] = speed;
            } else if (m_inertia) {
                m_velocity[a] *= std::pow(m_decelerationRate, dt);
                if (std::fabs(m_velocity[a]) < 1.0f)
                    m_velocity[a] = 0.0f;
                position[a] += m_velocity[a] * dt;
            } else {
                m_velocity[a] = 0.0f;
            }
        }
        if (m_movementType == MovementType::Clamped) {
            offset = calculateOffset(position - content->anchoredPosition());
            position = position + offset;
        }
        setContentAnchoredPosition(position);
    }
    if (m_dragging && m_inertia && dt > 0.0f) {
        const Vector2 newVelocity = (content->anchoredPosition() - m_prevPosition) / dt;
        m_velocity = m_velocity + (newVelocity - m_velocity) * Mathf::clamp01(dt * 10.0f);
    }
    reportIfMoved();
    updateScrollbarVisibility();
    m_scrolling = false;
}

void ScrollRect::onInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left)
        m_velocity = Vector2::zero();
}

void ScrollRect::onBeginDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !isActiveAndEnabled() || m_content.get() == nullptr)
        return;
    m_pointerStartLocal = Vector2::zero();
    RectTransformUtility::screenPointToLocalPointInRectangle(viewRect(), eventData.position,
                                                             eventData.pressEventCamera(), m_pointerStartLocal);
    m_contentStartPosition = m_content->anchoredPosition();
    m_dragging = true;
}

void ScrollRect::onEndDrag(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left)
        m_dragging = false;
}

void ScrollRect::onDrag(PointerEventData& eventData) {
    RectTransform* content = m_content.get();
    if (!m_dragging || eventData.button != InputButton::Left || !isActiveAndEnabled() || content == nullptr)
        return;
    Vector2 local;
    if (!RectTransformUtility::screenPointToLocalPointInRectangle(viewRect(), eventData.position,
                                                                  eventData.pressEventCamera(), local))
        return;
    Vector2 position = m_contentStartPosition + (local - m_pointerStartLocal);
    const Vector2 offset = calculateOffset(position - content->anchoredPosition());
    position = position + offset;
    if (m_movementType == MovementType::Elastic) {
        const Box v = viewBounds();
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0.0f)
                position[a] -= rubberDelta(offset[a], v.size()[a]);
    }
    setContentAnchoredPosition(position);
}

void ScrollRect::onScroll(PointerEventData& eventData) {
    RectTransform* content = m_content.get();
    if (!isActiveAndEnabled() || content == nullptr)
        return;
    Vector2 delta = eventData.scrollDelta;
    // The wheel's up moves the content down, as a page scrolls.
    delta.y *= -1.0f;
    if (m_vertical && !m_horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (m_horizontal && !m_vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }
    if (eventData.isScrolling())
        m_scrolling = true;
    Vector2 position = content->anchoredPosition() + delta * m_scrollSensitivity;
    if (m_movementType == MovementType::Clamped)
        position = position + calculateOffset(position - content->anchoredPosition());
    setContentAnchoredPosition(position);
}

void ScrollRect::onEnable() { rememberState(); }

void ScrollRect::onDisable() {
    m_dragging = false;
    m_scrolling = false;
    m_velocity = Vector2::zero();
}

void ScrollRect::copyTo(Component& clone, const CloneMap& remap) const {
    auto& c = static_cast<ScrollRect&>(clone);
    c.m_content = remap.mapAs(m_content.get());
    c.m_viewport = remap.mapAs(m_viewport.get());
    c.m_horizontal = m_horizontal;
    c.m_vertical = m_vertical;
    c.m_movementType = m_movementType;
    c.m_elasticity = m_elasticity;
    c.m_inertia = m_inertia;
    c.m_decelerationRate = m_decelerationRate;
    c.m_scrollSensitivity = m_scrollSensitivity;
    c.m_horizontalVisibility = m_horizontalVisibility;
    c.m_verticalVisibility = m_verticalVisibility;
    c.m_horizontalSpacing = m_horizontalSpacing;
    c.m_verticalSpacing = m_verticalSpacing;
    c.bindBar(c.m_horizontalBar, remap.mapAs(m_horizontalBar.get()), 0);
    c.bindBar(c.m_verticalBar, remap.mapAs(m_verticalBar.get()), 1);
    m_onValueChanged.copyStoredListenersTo(c.m_onValueChanged, remap);
}

} // namespace engine

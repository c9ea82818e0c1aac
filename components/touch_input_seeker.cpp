/*
 * Polls pointer and touch input each frame and turns it into press, move and pinch-zoom events,
 * while moving a list of synchronized transforms to the pointer. The optional last press position
 * is the shared state: it has a value while a press is held, and it gates following, the change
 * test and the release event. Per-frame input and the public move calls both end in moveTo, which
 * places the transforms before it raises the move event. A listener may disable this component, so
 * the steps after an event go on only while it is still active.
 */
#include "components/touch_input_seeker.h"

#include "platform/engine/application.h"
#include "platform/engine/node.h"
#include "platform/engine/raw_input.h"
#include "platform/engine/survives.h"
#include "util/unity_extend_utility_screen.h"

ENGINE_DEFINE_TYPE(TouchInputSeeker, {.fullName = "TouchInputSeeker", .base = &engine::Behaviour::staticType})

using engine::Vector2;
using engine::Vector3;

void TouchInputSeeker::registerMembers(engine::MemberTable<TouchInputSeeker>& table) {
    table.field("m_ignorePressOnly", &TouchInputSeeker::m_ignorePressOnly)
        .property("ignorePressOnly", &TouchInputSeeker::ignorePressOnly, &TouchInputSeeker::setIgnorePressOnly)
        .method("moveToWorldPoint", &TouchInputSeeker::moveToWorldPoint)
        .method("moveToLocalZero", &TouchInputSeeker::moveToLocalZero)
        .method("moveToScreenCenter", &TouchInputSeeker::moveToScreenCenter);
}
ENGINE_DEFINE_MEMBERS(TouchInputSeeker)

namespace {

// Compared with a squared distance, so it stands for 0.00001 pixel: a one-pixel move gives 1 and
// passes.
constexpr float kChangeThreshold = 1e-10f; // squared pixels

Vector2 pointer() {
    const Vector3 p = engine::Input::mousePosition();
    return {p.x, p.y};
}

bool ended(const engine::Touch& touch) {
    return touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled;
}

} // namespace

void TouchInputSeeker::update() {
    const int touchCount = engine::Input::touchCount();
    const bool pressedNow = engine::Input::getMouseButtonDown(0);
    const bool releasedNow = engine::Input::getMouseButtonUp(0);
    if (touchCount == 0 && !m_lastPressMousePostion && !pressedNow)
        return;

    bool released = false;
    bool pressFrame = false;
    if (m_lastPressMousePostion) {
        // Clearing the press here skips the move below, so the release frame doesn't follow the
        // pointer; the release event waits until after the zoom step.
        if (releasedNow) {
            m_lastPressMousePostion.reset();
            released = true;
        }
    } else {
        if (pressedNow)
            m_lastPressMousePostion = pointer();
        // Press and release can fall in one frame: both touch events are then raised, with no move
        // between them.
        if (m_lastPressMousePostion && releasedNow) {
            m_lastPressMousePostion.reset();
            released = true;
        }
        if (pressedNow) {
            pressFrame = true;
            if (!engine::raiseEvent(m_onTouch, *this, true) || !isActiveAndEnabled())
                return;
        }
    }

    // The press frame must force the move, because the stored position was just set from the same
    // pointer and the change test would drop it. With m_ignorePressOnly the transforms still jump
    // there, but no move event is raised.
    if (m_lastPressMousePostion && !moveTo(pointer(), pressFrame, !(pressFrame && m_ignorePressOnly)))
        return;

    if (touchCount >= 2) {
        const engine::Touch first = engine::Input::getTouch(0);
        const engine::Touch second = engine::Input::getTouch(1);
        const bool moved = first.phase == engine::TouchPhase::Moved || second.phase == engine::TouchPhase::Moved;
        if (!ended(first) && !ended(second) && moved) {
            // Positive when the fingers spread: x positions 100 and 300 with deltas -10 and 10
            // give 200 now, 180 before, so 20 is raised.
            const float now = Vector2::distance(first.position, second.position);
            const float before = Vector2::distance(first.position - first.deltaPosition,
                                                   second.position - second.deltaPosition);
            if (!engine::raiseEvent(m_onZoom, *this, now - before) || !isActiveAndEnabled())
                return;
        }
    }

    if (released)
        engine::raiseEvent(m_onTouch, *this, false);
}

// Returns false only when the caller must stop after the event; a skipped or silent move returns
// true.
bool TouchInputSeeker::moveTo(Vector2 screenPoint, bool forced, bool raise) {
    if (m_lastPressMousePostion) {
        if ((screenPoint - *m_lastPressMousePostion).sqrMagnitude() < kChangeThreshold && !forced)
            return true;
        m_lastPressMousePostion = screenPoint;
    }
    for (const auto& ref : m_synchronizedTransforms) {
        engine::Transform* node = ref.get();
        if (node == nullptr)
            continue;
        // Converted per node, against that node's own parent, whereas the event's point below is
        // converted against this component's transform.
        node->setPosition(UnityExtendUtility::ScreenPointToWorldPoint(screenPoint, node->parent(), nullptr));
    }
    if (!raise)
        return true;
    const Vector3 world = UnityExtendUtility::ScreenPointToWorldPoint(screenPoint, &transform(), nullptr);
    return engine::raiseEvent(m_onMainMove, *this, world) && isActiveAndEnabled();
}

void TouchInputSeeker::moveToWorldPoint(Vector3 worldPoint) {
    moveTo(UnityExtendUtility::WorldToScreenPosition(worldPoint, &transform(), nullptr), true, true);
}

void TouchInputSeeker::moveToLocalZero() {
    // Without a parent the target is the world origin.
    const engine::Transform* parent = transform().parent();
    moveToWorldPoint(parent != nullptr ? parent->position() : Vector3{});
}

void TouchInputSeeker::moveToScreenCenter() {
    moveTo({static_cast<float>(engine::Screen::width() / 2), static_cast<float>(engine::Screen::height() / 2)}, true,
           true);
}

void TouchInputSeeker::onDisable() {
    if (!m_lastPressMousePostion)
        return;
    // Reset before raising, so a listener sees no held press and the release isn't raised again
    // from here.
    m_lastPressMousePostion.reset();
    engine::raiseEvent(m_onTouch, *this, false);
}

void TouchInputSeeker::copyTo(engine::Component& clone, const CloneMap& remap) const {
    auto& c = static_cast<TouchInputSeeker&>(clone);
    c.m_ignorePressOnly = m_ignorePressOnly;
    // Emptied first so the clone ends with one entry per source entry, in order; a held press is
    // not carried over.
    c.m_synchronizedTransforms.clear();
    for (const auto& ref : m_synchronizedTransforms)
        c.m_synchronizedTransforms.emplace_back(remap.mapAs(ref.get()));
    m_onTouch->copyStoredListenersTo(*c.m_onTouch, remap);
    m_onZoom->copyStoredListenersTo(*c.m_onZoom, remap);
    m_onMainMove->copyStoredListenersTo(*c.m_onMainMove, remap);
}

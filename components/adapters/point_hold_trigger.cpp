/*
 * Times a press with a per-frame routine. A press sets the flag and the due time that the routine
 * polls, and stopHold() clears both, which is how a running routine learns that it must end.
 */
#include "components/adapters/point_hold_trigger.h"

#include "platform/engine/engine.h"
#include "platform/engine/survives.h"

ENGINE_DEFINE_TYPE(PointHoldTrigger, {.fullName = "PointHoldTrigger",
                                      .base = &engine::Behaviour::staticType,
                                      .interfaces = {&engine::IPointerDownHandler::staticType,
                                                     &engine::IPointerUpHandler::staticType}})

const PointHoldTrigger::PointHoldStatus PointHoldTrigger::PointHoldStatus::empty{};

namespace {
float unscaledNow() { return static_cast<float>(engine::Time::unscaledTime()); }
} // namespace

void PointHoldTrigger::onPointerDown(engine::PointerEventData& eventData) {
    m_isPressing = true;
    m_lastHoldStatus.eventData = eventData.weak_from_this().lock();
    // Pressed at 10.0 with a length of 1.2, the first hold is due at 11.2.
    m_nextHoldTriggerTime = unscaledNow() + holdTimeLength;
    // A listener may have destroyed or disabled the trigger (which stopped the hold).
    if (!engine::raiseEvent(m_onCounting, *this, true) || !m_isPressing || !node().activeInHierarchy())
        return;
    startRoutine(holdRoutine(engine::WeakRef<PointHoldTrigger>(this)));
}

engine::Routine PointHoldTrigger::holdRoutine(engine::WeakRef<PointHoldTrigger> self) {
    for (;;) {
        // Looked up again after every wait, since the trigger may be destroyed between frames.
        PointHoldTrigger* trigger = self.get();
        if (trigger == nullptr || !trigger->m_isPressing)
            co_return;
        const engine::PointerEventData* data = trigger->m_lastHoldStatus.eventData.get();
        if (data != nullptr && data->delta.x != 0.0f && data->delta.y != 0.0f) {
            trigger->stopHold();
            co_return;
        }
        const float next = trigger->m_nextHoldTriggerTime;
        if (next != 0.0f && next <= unscaledNow()) {
            // Set before the event, so a stop or new press made by a listener is not overwritten.
            // Counting from the due time avoids drift: due at 11.2 and seen at 11.23, a period of
            // 0.5 gives 11.7. After a long frame, missed holds follow one per frame.
            trigger->m_nextHoldTriggerTime = trigger->loopPeriod > 0.0f ? next + trigger->loopPeriod : 0.0f;
            engine::raiseEvent(trigger->m_onHold, *trigger);
        }
        co_await engine::NextFrame{};
    }
}

void PointHoldTrigger::stopHold() {
    // The old flag is kept and the state cleared before the event, so a pointer up followed by a
    // disable reports only once.
    const bool wasPressing = m_isPressing;
    m_isPressing = false;
    m_nextHoldTriggerTime = 0.0f;
    if (!wasPressing)
        return;
    engine::raiseEvent(m_onCounting, *this, false);
}

void PointHoldTrigger::copyTo(engine::Component& clone, const CloneMap& remap) const {
    auto& c = static_cast<PointHoldTrigger&>(clone);
    c.holdTimeLength = holdTimeLength;
    c.loopPeriod = loopPeriod;
    m_onCounting->copyStoredListenersTo(*c.m_onCounting, remap);
    m_onHold->copyStoredListenersTo(*c.m_onHold, remap);
}

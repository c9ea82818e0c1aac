#pragma once

// PointHoldTrigger: reports a press kept for holdTimeLength seconds of unscaled time, and then
// every loopPeriod seconds while held when loopPeriod > 0.
//   pointer down   pressing; the trigger time = now + holdTimeLength; onCounting(true); a routine
//                  on the component checks once per frame, from the frame it starts:
//                    not pressing                          ends
//                    the pointer moved on x and on y       stop, ends (one axis alone does not)
//                    trigger time set and reached          next trigger time, onHold
//   stop           (pointer up, disable, destroy, movement) onCounting(false) when it was pressing
// At most one onHold per frame, so a tiny loopPeriod fires once a frame. A negative hold length
// fires in the first check; a NaN one never fires. Listeners may destroy or disable the trigger:
// the routine then ends and onCounting(false) is raised once.

#include "platform/engine/component.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/pointer_events.h"
#include "platform/engine/routine.h"

#include <memory>

class PointHoldTrigger final : public engine::Behaviour,
                               public engine::IPointerDownHandler,
                               public engine::IPointerUpHandler {
    ENGINE_OBJECT(PointHoldTrigger)
public:
    struct PointHoldStatus {
        std::shared_ptr<engine::PointerEventData> eventData;
        engine::Vector2 beginPosition;
        static const PointHoldStatus empty;
    };
    using StatusChangeEvent = engine::Event<bool>;
    using HoldEvent = engine::Event<>;

    bool isPressing() const { return m_isPressing; }
    StatusChangeEvent& onCounting() { return *m_onCounting; }
    HoldEvent& onHold() { return *m_onHold; }
    const PointHoldStatus& lastHoldStatus() const { return m_lastHoldStatus; }
    float nextHoldTriggerTime() const { return m_nextHoldTriggerTime; }

    void onPointerDown(engine::PointerEventData& eventData) override;
    void onPointerUp(engine::PointerEventData&) override { stopHold(); }
    void onDisable() override { stopHold(); }
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

    float holdTimeLength = 1.2f; // unscaled seconds
    float loopPeriod = 0.0f;     // seconds; 0: no repetition

private:
    static engine::Routine holdRoutine(engine::WeakRef<PointHoldTrigger> self);
    void stopHold();

    PointHoldStatus m_lastHoldStatus;
    bool m_isPressing = false;
    float m_nextHoldTriggerTime = 0.0f; // unscaled seconds; 0: none
    std::shared_ptr<StatusChangeEvent> m_onCounting = std::make_shared<StatusChangeEvent>();
    std::shared_ptr<HoldEvent> m_onHold = std::make_shared<HoldEvent>();
};

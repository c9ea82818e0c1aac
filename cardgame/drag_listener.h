#pragma once

// DragListener: the UI layer's begin-drag, drag and end-drag events of its node as three
// subscribable events carrying the pointer event data. Subscribers run in the order added, over a
// snapshot (one added or removed by a subscriber counts from the next event).

#include "platform/engine/component.h"
#include "platform/engine/pointer_events.h"

#include <cstdint>
#include <functional>
#include <vector>

class DragListener final : public engine::Behaviour,
                           public engine::IBeginDragHandler,
                           public engine::IDragHandler,
                           public engine::IEndDragHandler {
    ENGINE_OBJECT(DragListener)
public:
    class DragEvent {
    public:
        using Handler = std::function<void(engine::PointerEventData&)>;
        uint64_t add(Handler handler);
        void remove(uint64_t id);
        void invoke(engine::PointerEventData& eventData) const;

    private:
        std::vector<std::pair<uint64_t, Handler>> m_handlers;
        uint64_t m_next = 1;
    };

    DragEvent& OnDragEvent() { return onDragEvent; }
    DragEvent& OnDragBeginEvent() { return onDragBegin; }
    DragEvent& OnDragEndEvent() { return onDragEnd; }

    void onBeginDrag(engine::PointerEventData& eventData) override { onDragBegin.invoke(eventData); }
    void onDrag(engine::PointerEventData& eventData) override { onDragEvent.invoke(eventData); }
    void onEndDrag(engine::PointerEventData& eventData) override { onDragEnd.invoke(eventData); }

private:
    DragEvent onDragEvent, onDragBegin, onDragEnd;
};

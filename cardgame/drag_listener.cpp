/*
 * Keeps drag subscribers in a list of id and handler pairs and calls them in turn.
 */
#include "cardgame/drag_listener.h"

#include <algorithm>

ENGINE_DEFINE_TYPE(DragListener,
                   {.fullName = "DragListener", .base = &engine::Behaviour::staticType,
                    .interfaces = {&engine::IBeginDragHandler::staticType, &engine::IDragHandler::staticType,
                                   &engine::IEndDragHandler::staticType}})

uint64_t DragListener::DragEvent::add(Handler handler) {
    // An empty handler still uses up an id but is not stored, so removing it later does nothing.
    const uint64_t id = m_next++;
    if (handler)
        m_handlers.emplace_back(id, std::move(handler));
    return id;
}

void DragListener::DragEvent::remove(uint64_t id) {
    std::erase_if(m_handlers, [id](const auto& entry) { return entry.first == id; });
}

void DragListener::DragEvent::invoke(engine::PointerEventData& eventData) const {
    // Handlers may add or remove entries, which would invalidate iterators into the live list.
    const auto snapshot = m_handlers;
    for (const auto& entry : snapshot)
        entry.second(eventData);
}

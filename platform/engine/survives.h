#pragma once

// engine::survives: the one step after every call out (a listener, or the native module answering a
// message inside the send) that the caller goes on from; engine::raiseEvent, the same step for a
// component raising one of its own events.

#include "platform/engine/object.h"

#include <memory>
#include <utility>

namespace engine {

// Runs call, which may reach code that destroys any of objects, and tells whether every one of them
// is still alive after it:
//     if (!engine::survives([&] { changed->invoke(value); }, *this))
//         return; // destroyed meanwhile: touch nothing of this
template <class Call, class... Objects>
[[nodiscard]] bool survives(Call&& call, const Objects&... objects) {
    static_assert(sizeof...(Objects) > 0, "survives watches at least one object");
    const WeakRef<const Object> alive[] = {WeakRef<const Object>(&objects)...};
    std::forward<Call>(call)();
    for (const WeakRef<const Object>& ref : alive)
        if (ref.get() == nullptr)
            return false;
    return true;
}

// Raises the event that a component's member points at, holding it while it fires: a listener may
// destroy owner, and the member with it. The listeners run as Event::invoke runs them (one that
// throws is logged and the others are still called). Tells whether owner is still alive after it:
//     if (!engine::raiseEvent(m_onChanged, *this, value) || !isActiveAndEnabled())
//         return;
template <class E, class... Args>
bool raiseEvent(const std::shared_ptr<E>& event, const Object& owner, Args&&... args) {
    const std::shared_ptr<E> held = event;
    return survives([&] { held->invoke(std::forward<Args>(args)...); }, owner);
}

} // namespace engine

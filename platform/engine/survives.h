#pragma once

// engine::survives: the one step after every call out (a listener, or the native module answering a
// message inside the send) that the caller goes on from.

#include "platform/engine/object.h"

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

} // namespace engine

#pragma once

// Internal to platform/engine: frame hooks that subsystems register on first use and again after
// Engine::shutdown (which removes every hook). No compatibility promise.

#include "platform/engine/engine.h"
#include "platform/engine/object.h"

#include <functional>
#include <vector>

namespace engine::detail {

// Registers run in phase unless the hook held in id is still registered.
inline void ensureFrameHook(Engine::HookId& id, FramePhase phase, const std::function<void()>& run) {
    if (id != 0 && Engine::hasHook(id))
        return;
    id = Engine::addHook(phase, run);
}

// The UI pass of each frame (canvas.h), registered once.
void ensureUiPass();

// Walks a per-frame list of objects that asked to be walked: each live one is visited once and
// stays listed for the next frame when visit answers true. Objects listed while the walk runs are
// appended to list and walked from the next frame.
template <class T, class Visit>
void walkListed(std::vector<WeakRef<T>>& list, Visit&& visit) {
    if (list.empty())
        return;
    std::vector<WeakRef<T>> batch;
    batch.swap(list);
    for (auto& ref : batch)
        if (T* target = ref.get(); target != nullptr && visit(*target))
            list.push_back(ref);
}

} // namespace engine::detail

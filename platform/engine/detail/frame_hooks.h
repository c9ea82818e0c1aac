#pragma once

// Internal to platform/engine: frame hooks that subsystems register on first use and again after
// Engine::shutdown (which removes every hook). No compatibility promise.

#include "platform/engine/engine.h"

#include <functional>

namespace engine::detail {

// Registers run in phase unless the hook held in id is still registered.
inline void ensureFrameHook(Engine::HookId& id, FramePhase phase, const std::function<void()>& run) {
    if (id != 0 && Engine::hasHook(id))
        return;
    id = Engine::addHook(phase, run);
}

// The UI pass of each frame (canvas.h), registered once.
void ensureUiPass();

} // namespace engine::detail

#include "platform/engine/event_system.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// Enabled event systems, in the order they were enabled.
std::vector<WeakRef<EventSystem>>& enabledSystems() {
    static std::vector<WeakRef<EventSystem>> s_systems;
    return s_systems;
}
} // namespace

EventSystem* EventSystem::current() {
    auto& systems = enabledSystems();
    std::erase_if(systems, [](const WeakRef<EventSystem>& s) { return !s; });
    return systems.empty() ? nullptr : systems.front().get();
}

void EventSystem::onEnable() { enabledSystems().emplace_back(this); }

void EventSystem::onDisable() {
    std::erase_if(enabledSystems(), [this](const WeakRef<EventSystem>& s) { return !s || s.get() == this; });
}

} // namespace engine

ENGINE_DEFINE_TYPE(engine::EventSystem, {.fullName = "engine.EventSystem",
                                         .base = &engine::Behaviour::staticType,
                                         .flags = engine::TypeFlags::DisallowMultiple})
ENGINE_DEFINE_TYPE(engine::StandaloneInputModule, {.fullName = "engine.StandaloneInputModule",
                                                   .base = &engine::Behaviour::staticType,
                                                   .flags = engine::TypeFlags::DisallowMultiple})

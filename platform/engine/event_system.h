#pragma once

// engine::EventSystem: the scene's input event system (the current one is the first enabled one),
// and engine::StandaloneInputModule, the pointer input module that drives it.
//
// FIXME: the pointer event dispatch (raycasts, press, drag and drop) joins these with the UI layer;
// for now they only mark the scene as having an input event system.

#include "platform/engine/component.h"

namespace engine {

class EventSystem : public Behaviour {
    ENGINE_OBJECT(EventSystem)
public:
    // The first live, enabled event system in the loaded scenes, or null.
    static EventSystem* current();

    void onEnable() override;
    void onDisable() override;
};

class StandaloneInputModule : public Behaviour {
    ENGINE_OBJECT(StandaloneInputModule)
public:
    // Keeps the module active even without a pointer device.
    bool forceModuleActive() const { return m_forceModuleActive; }
    void setForceModuleActive(bool on) { m_forceModuleActive = on; }

private:
    bool m_forceModuleActive = false;
};

} // namespace engine

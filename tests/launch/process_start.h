#pragma once

// The host's process as it starts: the engine and the launcher reset, the default family table,
// and the shaders the launcher checks for.

#include "assets/extended_component_settings.h"
#include "launch/launcher.h"
#include "platform/engine/engine.h"
#include "platform/engine/shader.h"

#include <string>

namespace nh::test {

inline void resetToProcessStart() {
    engine::Engine::sendApplicationQuit();
    Launcher::resetProcessForTesting();
    Launcher::setFamilyRegistrations({});
    for (auto name : ExtendedComponentSettings::kMinRequiredShaders)
        engine::Shader::add(std::string(name));
    for (auto name : ExtendedComponentSettings::kPotentialRequiredShaders)
        engine::Shader::add(std::string(name));
}

} // namespace nh::test

#pragma once

// The host's process as it starts: the engine and the launcher reset, the default family table,
// and the shaders the launcher checks for.

#include "assets/extended_component_settings.h"
#include "launch/launch_main.h"
#include "launch/launcher.h"
#include "platform/engine/engine.h"
#include "platform/engine/shader.h"
#include "platform/java/java_object.h"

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

// After a test of a launched host: the application quits, the launcher and the default table are
// reset, and the module source and the activity are forgotten.
inline void endLaunchedHost() {
    engine::Engine::sendApplicationQuit();
    Launcher::resetProcessForTesting();
    Launcher::setFamilyRegistrations({});
    NativeLauncherUtilities::setModuleSource(nullptr);
    java::JavaPlayer::setCurrentActivity(nullptr);
}

} // namespace nh::test

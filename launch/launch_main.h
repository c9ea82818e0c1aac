#pragma once

// Main: the launch component placed in the first scene. When it wakes it checks that member
// lookup by name works, applies the display settings the scene gives it, builds the initial
// configuration and runs the launcher (NativeLauncherUtilities::initialLauncher), which creates
// the host configuration, the account bridge and the model factory and starts the host
// (Launcher::InitialGameSystem). Everything here runs once, on the main thread; from then on the
// per-frame work belongs to the main entry node.
//
// NativeLauncherUtilities also holds the emergency callback handed to the native module and the
// table of shaders the component library requires.

#include "assets/extended_component_settings.h"
#include "host/instance_main_config.h"
#include "host/native_module.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/engine/routine.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class Main : public engine::Behaviour {
    ENGINE_OBJECT(Main)
public:
    // Settings (set in the scene).
    NativeImplement::RuntimeContextMode contextMode = NativeImplement::RuntimeContextMode::PourAsync;
    std::string bundleEntryPrefix = "Assets/ArtResources/";
    int32_t targetFrameRate = -1;
    bool shouldIncreaseVSyncCount = true;
    bool screenNeverSleep = false;
    std::string redirectConfigPath = "config/";
    std::string redirectScriptPath = "VelkScripts/";
    std::string coreLaunchConfig;

    // The text property the reflection self-check looks for.
    const std::string& propertyChecker() const { return bundleEntryPrefix; }

    // Looks up "propertyChecker" on this component's own type, public or not (so a class derived
    // from Main does not see it: it is private to Main); false, with a fatal overlay line, when it
    // is missing or not of text type.
    bool checkReflection();
    // The vertical-sync routine: at the end of every frame, sets the vertical-sync count from the
    // lowest refresh rate seen and the target frame rate. Never ends by itself.
    static engine::Routine UpdateFrameRates(int32_t minVSyncCount);
    void forceTerminateLauncher();

    // The members that by-name lookups need.
    static void registerMembers(engine::MemberTable<Main>& table);

    // Lifecycle.
    void awake() override;
};

namespace NativeLauncherUtilities {

// The launcher routine: the required-shader check, the overlay, then, inside one failure guard, the
// host configuration, the account bridge, the model factory, the emergency callback and
// Launcher::InitialGameSystem.
void initialLauncher(const InstanceMainConfig::InitialConfig& initialConfig);

// The emergency callback: a fatal overlay line and an engine warning "Interface Inner [{0}]{1}:{2}".
// Called from another thread than the launcher's, the report is passed to the main thread.
void EmergencyInterface(int32_t type, NhStrZeroTrmt title, NhStrZeroTrmt detail);

// A platform message box through the stored account kit; nothing without one.
void showMessageBox(const std::string& title, const std::string& content);

// The shaders required by the component library with what was found for each; nothing when the
// table could not be built when the launcher was first used.
const std::optional<ExtendedComponentSettings::RequiredShaders>& requiredShaders();

// Where the native module comes from (by default the library "libgame"); the runner and tests
// set another source. Returns the previous one; null restores the default.
using ModuleSource = std::function<NativeModule()>;
ModuleSource setModuleSource(ModuleSource source);

} // namespace NativeLauncherUtilities

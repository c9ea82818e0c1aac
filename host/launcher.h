#pragma once

// Launcher: the static launcher state of the whole host and the operations that force-stop and
// report fatally. Start-up itself (Launcher::InitialGameSystem and the table of entry-point
// families) is the composition root's, in launch/launcher.h; it stores the running interfaces here
// and marks the launcher initialised. The interface runtime (host/main_entry.h) asks
// checkInitialedForStart before the native module's initial call and marks the launcher
// uninitialised when the interface ends.

#include "host/external_kits.h"
#include "host/launch_config.h"
#include "host/third_party_model.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace LauncherInterface {
class MainConfig;
}

namespace Launcher {

// The three interfaces start-up stores, in this order.
struct NativeLaunchInterfaces {
    std::shared_ptr<LauncherInterface::MainConfig> mainConfig;
    std::shared_ptr<LauncherInterface::ExternalKits> externalKits;
    std::shared_ptr<LauncherInterface::ThirdPartyModel> thirdPartyModel;
};

struct LaunchConfigStatus {
    bool isInitialed = false;
    NativeLaunchInterfaces runningInterfaces;
};

// State.
const LaunchConfigStatus& launchStatus();
const NativeLaunchInterfaces& runningInterfaces();
// The stored host configuration; null before start-up.
LauncherInterface::MainConfig* mainConfig();
bool traceExpectionLog();
void setTraceExpectionLog(bool on);
// Read by the asset pipeline.
bool bundleUnloadRelative();
void setBundleUnloadRelative(bool on);
const std::string& bundleEntryNameForcePrefix();
void setBundleEntryNameForcePrefix(std::string prefix);
// The private data root handed to the settings entry points.
std::string privateDataPath();

// Start-up's record: the interfaces it runs with, and the launcher marked initialised once the
// manager nodes exist.
void storeRunningInterfaces(NativeLaunchInterfaces interfaces);
void markInitialed();
// Asked before the native module's initial call: false with the reason when it must not start;
// true with a text is a warning.
bool checkInitialedForStart(std::optional<std::string>& errorDesc);
bool checkLaunchConfig(const NativeLaunchInterfaces& config, std::optional<std::string>& errorDesc);
void closeLauncherStatus();
// Forced stop: terminates the running interface (the native terminate gets recycled true then),
// or, without a main entry component, calls the configuration's terminate with recycled.
void TerminateGameSystemForce(bool recycled);
// A red fatal line "[ASSERT]{0}:{1}", then the configuration's fatal message when one is stored
// (a critical message to the native module while calls are open); a fatal message made while
// that message is being passed on is shown only. catcher is not used.
void ShowFatalMessage(std::string_view title, std::string_view content, std::string_view catcher = {});

// Work of higher layers that must end before the native module stops, so that nothing calls it
// afterwards (start-up installs the URL requests' abort): run on every route that calls the
// native terminate function, before the call. Null: nothing.
using NativeStopHook = void (*)();
void setNativeStopHook(NativeStopHook hook);
void runNativeStopHook();

// For tests: forgets every stored interface and flag (the process-start state).
void resetForTesting();

} // namespace Launcher

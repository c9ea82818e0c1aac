#pragma once

// Launcher: the static launcher state of the whole host and the operations that start, force-stop
// and report fatally. Start-up (host/launch_main.h) runs InitialGameSystem once, on the main
// thread; the interface runtime (host/main_entry.h) asks checkInitialedForStart before the native
// module's initial call and marks the launcher uninitialised when the interface ends.
//
// The entry-point families are registered from one table, in the fixed order below; each row
// creates the implementation object it needs (shared rows create it once, before the first of
// them) and registers its family. A failure part-way leaves the rows before it registered.

#include "host/external_kits.h"
#include "host/launch_config.h"
#include "host/third_party_model.h"

#include <memory>
#include <optional>
#include <span>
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

// Starts the host: the overlay, the boundary's host configuration, the event system, the manager
// nodes, the entry-point families, the asset fetchers and the main entry node. Throws
// std::logic_error "Launcher Already Initialed" while initialised and "MainConfig Not Exist"
// without a configuration.
void InitialGameSystem(std::shared_ptr<LauncherInterface::MainConfig> mainConfig,
                       std::shared_ptr<LauncherInterface::ExternalKits> externalKits,
                       std::shared_ptr<LauncherInterface::ThirdPartyModel> thirdPartyModel);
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

// The registration table.
struct FamilyRegistration;
class ImplementationObjects;
struct FamilyRegistration {
    std::string_view family;
    void (*registerFamily)(ImplementationObjects& objects);
};
// The table in use (the 27 families in their fixed order, as far as they exist).
std::span<const FamilyRegistration> familyRegistrations();
// Replaces the table for tests and returns the previous one; an empty span restores the default.
std::span<const FamilyRegistration> setFamilyRegistrations(std::span<const FamilyRegistration> table);

// For tests: forgets every stored interface and flag (the process-start state).
void resetForTesting();

} // namespace Launcher

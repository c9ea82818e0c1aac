/*
 * Holds the process-wide launcher state and the ways to stop the host or report a fatal error from
 * anywhere in it. Start-up stores the interfaces with storeRunningInterfaces and then calls
 * markInitialed; until both are done checkInitialedForStart refuses to start the native module.
 * Ending the interface clears only the initialised flag, so the stored configuration stays
 * reachable through mainConfig. The state is plain statics without a lock.
 */
#include "host/launcher.h"

#include "host/base_config.h"
#include "host/gui_log.h"
#include "host/main_config.h"
#include "host/main_entry.h"
#include "platform/engine/application.h"

#include <fmt/format.h>

namespace Launcher {

namespace {

LaunchConfigStatus s_launchStatus;
bool s_bundleUnloadRelative = false;
std::string s_bundleEntryNameForcePrefix;
NativeStopHook s_nativeStopHook = nullptr;

constexpr engine::Color kRed = engine::Color::red();

} // namespace

const LaunchConfigStatus& launchStatus() { return s_launchStatus; }
const NativeLaunchInterfaces& runningInterfaces() { return s_launchStatus.runningInterfaces; }
LauncherInterface::MainConfig* mainConfig() { return s_launchStatus.runningInterfaces.mainConfig.get(); }

bool traceExpectionLog() { return LauncherInterface::MainConfig::traceSwitch(); }
void setTraceExpectionLog(bool on) { LauncherInterface::MainConfig::setTraceSwitch(on); }
bool bundleUnloadRelative() { return s_bundleUnloadRelative; }
void setBundleUnloadRelative(bool on) { s_bundleUnloadRelative = on; }
const std::string& bundleEntryNameForcePrefix() { return s_bundleEntryNameForcePrefix; }
void setBundleEntryNameForcePrefix(std::string prefix) { s_bundleEntryNameForcePrefix = std::move(prefix); }

// The data path is adapted to where the host runs; without a stored configuration it is returned
// as it is.
std::string privateDataPath() {
    const std::string& dataPath = engine::Application::dataPath();
    LauncherInterface::MainConfig* config = mainConfig();
    if (config != nullptr && config->isEnbaleEditorMode()) {
        constexpr std::string_view kAssets = "/Assets";
        // "/work/Game/Assets" gives "/work/Game", while a path that is just "/Assets" stays whole,
        // because the strict size test keeps the result from becoming empty.
        if (dataPath.size() > kAssets.size() && std::string_view(dataPath).ends_with(kAssets))
            return dataPath.substr(0, dataPath.size() - kAssets.size());
        return dataPath;
    }
    if (config != nullptr && config->resourcePattern() == NativeResourcePattern::Android)
        return fmt::format("jar:file://{0}!/assets", dataPath);
    return dataPath;
}

void storeRunningInterfaces(NativeLaunchInterfaces interfaces) {
    s_launchStatus.runningInterfaces = std::move(interfaces);
}

void markInitialed() { s_launchStatus.isInitialed = true; }

bool checkInitialedForStart(std::optional<std::string>& errorDesc) {
    if (!s_launchStatus.isInitialed) {
        errorDesc = "Interface Initial Failed Or Launch Config Not Set!";
        return false;
    }
    return checkLaunchConfig(s_launchStatus.runningInterfaces, errorDesc);
}

bool checkLaunchConfig(const NativeLaunchInterfaces& config, std::optional<std::string>& errorDesc) {
    // Cleared first, so a text left by the caller is not taken for a warning when the result is
    // true.
    errorDesc.reset();
    if (!config.mainConfig) {
        errorDesc = "Native Main Function Method Not Defined";
        return false;
    }
    // Only the main configuration is required. The text holds one warning, so with both other
    // interfaces absent it names the third party model.
    if (!config.externalKits)
        errorDesc = "External Kits Not Set";
    if (!config.thirdPartyModel)
        errorDesc = "Third party model not set";
    return true;
}

void closeLauncherStatus() { s_launchStatus.isInitialed = false; }

void setNativeStopHook(NativeStopHook hook) { s_nativeStopHook = hook; }

void runNativeStopHook() {
    if (s_nativeStopHook != nullptr)
        s_nativeStopHook();
}

void TerminateGameSystemForce(bool recycled) {
    // False means there was no main entry component. When there is one, its active runtime runs
    // the stop hook itself, so the hook is run here only on the other route.
    if (!NativeImplement::MainEntry::TerminateInterface()) {
        runNativeStopHook();
        if (LauncherInterface::MainConfig* config = mainConfig())
            config->CallInterfaceTerminate(recycled);
    }
    s_launchStatus.isInitialed = false;
}

void ShowFatalMessage(std::string_view title, std::string_view content, std::string_view) {
    GUIFatal::create(fmt::format("[ASSERT]{0}:{1}", title, content), kRed);
    // The native module may answer the critical message with another fatal message; that one is
    // shown but not passed on, or the two sides would call each other without end.
    static thread_local bool t_passingOn = false;
    // Read after the line is on the overlay, so the message is visible even when there is no
    // configuration to pass it to.
    NativeInterface::MainFunctions* config = NativeInterface::BaseConfig::mainFunctions();
    if (config == nullptr || t_passingOn)
        return;
    t_passingOn = true;
    try {
        config->onFatalMessage(title, content);
    } catch (...) {
        // Without this reset one failure would keep the flag set, and this thread would never pass
        // on a fatal message again.
        t_passingOn = false;
        throw;
    }
    t_passingOn = false;
}

void resetForTesting() {
    s_launchStatus = {};
    s_bundleUnloadRelative = false;
    s_bundleEntryNameForcePrefix.clear();
    setTraceExpectionLog(false);
    s_nativeStopHook = nullptr;
}

} // namespace Launcher

#pragma once

// The host configuration: the one object through which the host reaches the native module. It
// registers the host's entry points, looks up the module's callbacks, calls the module's initial,
// update and terminate functions, hands out per-update buffers and routes fatal reports.
//
// While the call gate is closed, registration, clearing and the three calls still go through but
// first write an engine warning naming the operation ("NativeFunctionPut {0}",
// "NativeFunctionClean", "CallInterfaceInitial", "CallInterfaceInvokeOnce",
// "CallInterfaceTerminate"); only the callback lookup ("NativeFunctionFetch {0}") answers null.

#include "host/base_config.h"
#include "host/failure_report.h"
#include "host/launch_config.h"
#include "host/native_abi.h"
#include "platform/engine/color.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <typeindex>

namespace LauncherInterface {

// Where an injected update routine would run in the engine's frame.
enum class RoutinePhase : int32_t { PreUpdate = 0, PreLateUpdate = 1 };

class MainConfig : public NativeInterface::MainFunctions {
public:
    MainConfig() : MainFunctions(true) {}

    // Per-update buffers (CoTaskBuffCache::malloc) and the trace switch.
    void* createCoTaskBuffer(int32_t length) final;
    bool traceExpectionLog() override { return s_traceExpectionLog; }
    // The process-wide trace switch of failure reports (off by default; the launcher sets it).
    static bool traceSwitch() { return s_traceExpectionLog; }
    static void setTraceSwitch(bool on) { s_traceExpectionLog = on; }

    // Adds an error line with that text and colour to the overlay; nothing in the host calls it.
    virtual void displayMessage(std::string_view content, engine::Color color);
    // Debug parameters of a failure; does nothing.
    virtual void onDebugParameters(std::string_view catcher, std::span<const InterfaceRegisterUtility::ArgumentText> args);
    // Injects an update routine into the engine's frame; true when it was taken.
    virtual bool registerRoutine(RoutinePhase phase, std::type_index ownerType, std::function<void()> action) = 0;

    // Start-up parameters.
    virtual Launcher::NativeResourcePattern resourcePattern() = 0;
    virtual Launcher::ResourcePathDirection resourceDirection() = 0;
    virtual Launcher::LaunchMode launchMode() = 0;
    virtual bool isEnbaleEditorMode() = 0;

    // The native module.
    virtual void NativeFunctionClean() = 0;
    virtual bool CallInterfaceInitial(NativeImplement::RuntimeContextMode modeType, const char* strModeParam) = 0;
    virtual bool CallInterfaceInvokeOnce(bool mainUpdate, float deltaTimeToSec, int32_t& nativeUpdatedCount) = 0;
    virtual bool CallInterfaceTerminate(bool recycled) = 0;

private:
    static inline bool s_traceExpectionLog = false;
};

} // namespace LauncherInterface

#pragma once

// The application's host configuration over one bound native module (host/native_module.h).
//
// Its terminate runs the native terminate function at most once for each successful initial call:
// a terminate while the module is not running (never started, refused its start, or already
// stopped) calls nothing and answers false.

#include "host/launch_config.h"
#include "host/main_config.h"
#include "host/native_module.h"


class InstanceMainConfig final : public LauncherInterface::MainConfig {
public:
    struct InitialConfig {
        Launcher::ResourcePathDirection resourceDirection = Launcher::ResourcePathDirection::Defaulted();
        Launcher::LaunchMode launchMode = Launcher::LaunchMode::Defaulted();
    };

    using _CallBack_Emergency = NhEmergencyCallback;

    // The native module's library, and how its exports are called.
    static constexpr const char* ImportName = NativeModule::ImportName;
    static constexpr NativeInterface::CallingConvention MarshalMode = NativeInterface::CallingConvention::Cdecl;

    InstanceMainConfig(const InitialConfig& initialConfig, NativeModule module);

    // Start-up parameters.
    Launcher::NativeResourcePattern resourcePattern() override { return Launcher::NativeResourcePattern::Android; }
    Launcher::ResourcePathDirection resourceDirection() override { return m_resourceDirection; }
    Launcher::LaunchMode launchMode() override { return m_launchMode; }
    bool isEnbaleEditorMode() override { return false; }
    NativeInterface::CallingConvention interfaceConversion() override { return MarshalMode; }
    // The host never injects routines into the engine's frame loop: the native update runs from
    // the main entry node's per-frame callback.
    bool registerRoutine(LauncherInterface::RoutinePhase, std::type_index, std::function<void()>) override { return false; }

    // Registration and lookup.
    void NativeFunctionPut(const char* functionName, NhFunction registerTarget) override;
    NhFunction NativeFunctionFetch(const char* functionName) override;
    void NativeFunctionClean() override;
    void NativeEmergencySet(_CallBack_Emergency registerTarget);

    // The native module's calls.
    bool CallInterfaceInitial(NativeImplement::RuntimeContextMode modeType, const char* strModeParam) override;
    bool CallInterfaceInvokeOnce(bool mainUpdate, float deltaTimeToSec, int32_t& nativeUpdatedCount) override;
    bool CallInterfaceTerminate(bool recycled) override;
    // Whether a successful initial call has not been followed by a terminate yet.
    bool moduleRunning() const { return m_moduleRunning; }

    // Fatal reports: a critical message to the native module while calls are open, the engine
    // warning "onFatalMessage {0} : {1}" while they are closed.
    void onFatalMessage(std::string_view title, std::string_view content) override;

    NativeModule& module() { return m_module; }

private:
    Launcher::ResourcePathDirection m_resourceDirection;
    Launcher::LaunchMode m_launchMode;
    NativeModule m_module;
    bool m_moduleRunning = false;
};

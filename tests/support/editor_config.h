/*
 * Stubs the configuration interface with fixed answers and keeps no state, so calls can come in
 * any order without affecting one another.
 */
#pragma once

// A host configuration that reports editor mode, and nothing else.

#include "host/main_config.h"

namespace nh::test {

class EditorConfig final : public LauncherInterface::MainConfig {
public:
    // The routine is dropped without being stored or run.
    bool registerRoutine(LauncherInterface::RoutinePhase, std::type_index, std::function<void()>) override { return false; }
    Launcher::NativeResourcePattern resourcePattern() override { return {}; }
    Launcher::ResourcePathDirection resourceDirection() override { return {}; }
    Launcher::LaunchMode launchMode() override { return {}; }
    bool isEnbaleEditorMode() override { return true; }
    void NativeFunctionClean() override {}
    bool CallInterfaceInitial(NativeImplement::RuntimeContextMode, const char*) override { return false; }
    // The count is left untouched, so a caller that reads it must have set it beforehand.
    bool CallInterfaceInvokeOnce(bool, float, int32_t&) override { return false; }
    bool CallInterfaceTerminate(bool) override { return false; }
    void NativeFunctionPut(const char*, NhFunction) override {}
    // Null even for a name just passed to NativeFunctionPut, which discards the function.
    NhFunction NativeFunctionFetch(const char*) override { return nullptr; }
    NativeInterface::CallingConvention interfaceConversion() override { return NativeInterface::CallingConvention::Cdecl; }
    void onFatalMessage(std::string_view, std::string_view) override {}
};

} // namespace nh::test

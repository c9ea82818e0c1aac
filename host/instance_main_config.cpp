/*
 * Passes registration, lookup and life-cycle calls on to the one native module it owns, and warns
 * when a gated call arrives while the gate is closed. For most calls the warning is all that
 * happens and the module is still called; only lookup and fatal reports stop there. A running
 * flag, set by a successful start and cleared by terminate, pairs the two.
 */
#include "host/instance_main_config.h"

#include "host/critical_message.h"
#include "host/interface_status.h"
#include "platform/engine/log.h"

#include <fmt/format.h>

namespace {

bool gateClosed() { return !InterfaceRegister::InterfaceStatus::methodActive(); }

} // namespace

InstanceMainConfig::InstanceMainConfig(const InitialConfig& initialConfig, NativeModule module)
    : m_resourceDirection(initialConfig.resourceDirection), m_launchMode(initialConfig.launchMode),
      m_module(std::move(module)) {}

void InstanceMainConfig::NativeFunctionPut(const char* functionName, NhFunction registerTarget) {
    if (gateClosed())
        engine::Log::warning(fmt::format("NativeFunctionPut {0}", functionName));
    m_module.RegisterInterfaceFunction(functionName, registerTarget);
}

// Unlike registration, a lookup behind a closed gate never reaches the module, so callers must be
// ready for null.
NhFunction InstanceMainConfig::NativeFunctionFetch(const char* functionName) {
    if (gateClosed()) {
        engine::Log::warning(fmt::format("NativeFunctionFetch {0}", functionName));
        return nullptr;
    }
    return m_module.ObtainNativeFunction(functionName);
}

void InstanceMainConfig::NativeFunctionClean() {
    if (gateClosed())
        engine::Log::warning("NativeFunctionClean");
    m_module.RegisterInterfaceClear();
}

// Has no gate check, so it passes the callback on silently in either state.
void InstanceMainConfig::NativeEmergencySet(_CallBack_Emergency registerTarget) {
    m_module.RegisterInterfaceEmergency(registerTarget);
}

bool InstanceMainConfig::CallInterfaceInitial(NativeImplement::RuntimeContextMode modeType, const char* strModeParam) {
    if (gateClosed())
        engine::Log::warning("CallInterfaceInitial");
    // An empty text crosses as a null pointer.
    const NhStrZeroTrmt param{strModeParam != nullptr && strModeParam[0] != '\0' ? strModeParam : nullptr};
    const bool started = m_module.UnityInterfaceInitial(static_cast<int32_t>(modeType), param);
    // A refused start leaves the flag alone, so an earlier successful start still counts as
    // running.
    if (started)
        m_moduleRunning = true;
    return started;
}

// Does not look at the running flag; calling it only between start and terminate is up to the
// caller.
bool InstanceMainConfig::CallInterfaceInvokeOnce(bool mainUpdate, float deltaTimeToSec, int32_t& nativeUpdatedCount) {
    if (gateClosed())
        engine::Log::warning("CallInterfaceInvokeOnce");
    return m_module.UnityInterfaceInvokeOnce(mainUpdate, deltaTimeToSec, &nativeUpdatedCount);
}

bool InstanceMainConfig::CallInterfaceTerminate(bool recycled) {
    if (gateClosed())
        engine::Log::warning("CallInterfaceTerminate");
    if (!m_moduleRunning)
        return false;
    // Cleared before the native call, so a terminate that answers false is not repeated and a
    // nested one returns at once.
    m_moduleRunning = false;
    return m_module.UnityInterfaceTerminate(recycled);
}

void InstanceMainConfig::onFatalMessage(std::string_view title, std::string_view content) {
    if (gateClosed()) {
        engine::Log::warning(fmt::format("onFatalMessage {0} : {1}", title, content));
        return;
    }
    NativeInterface::SystemsInvoke::OnCriticalMessage(title, content);
}

#include "host/base_config.h"

#include <stdexcept>

namespace NativeInterface::BaseConfig {
namespace {

// Constant-initialized, so it outlives every object whose destructor may still ask for it.
constinit std::shared_ptr<MainFunctions> s_mainfunctions;

std::shared_ptr<MainFunctions>& stored() { return s_mainfunctions; }

[[noreturn, gnu::cold, gnu::noinline]] void throwNoConfiguration() {
    throw std::logic_error("NativeInterface::BaseConfig: no host configuration is registered");
}

MainFunctions& required() {
    MainFunctions* functions = s_mainfunctions.get();
    if (functions == nullptr) [[unlikely]]
        throwNoConfiguration();
    return *functions;
}

} // namespace

void RegisterMainFunctions(std::shared_ptr<MainFunctions> mainFunctions) { stored() = std::move(mainFunctions); }
MainFunctions* mainFunctions() { return stored().get(); }

bool isCdecl() { return required().interfaceConversion() == CallingConvention::Cdecl; }
bool traceExpectionLog() { return required().traceExpectionLog(); }
void NativeFunctionPut(const char* functionName, NhFunction registerTarget) {
    required().NativeFunctionPut(functionName, registerTarget);
}
NhFunction NativeFunctionFetch(const char* functionName) { return required().NativeFunctionFetch(functionName); }
void* MallocCoTaskBuffer(int32_t length) { return required().createCoTaskBuffer(length); }
void OnFatalMessage(std::string_view content) { required().onFatalMessage("Fatal", content); }

} // namespace NativeInterface::BaseConfig

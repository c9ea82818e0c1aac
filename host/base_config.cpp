#include "host/base_config.h"

#include <stdexcept>

namespace NativeInterface::BaseConfig {
namespace {

std::shared_ptr<MainFunctions>& stored() {
    static std::shared_ptr<MainFunctions> s_mainfunctions;
    return s_mainfunctions;
}

MainFunctions& required() {
    MainFunctions* functions = stored().get();
    if (functions == nullptr)
        throw std::logic_error("NativeInterface::BaseConfig: no host configuration is registered");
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

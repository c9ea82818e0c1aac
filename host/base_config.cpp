/*
 * Holds the one host configuration that the boundary code shares and forwards calls to it.
 * Registration stores the pointer and then tells the frame cache list whether host buffers are
 * made there. The forwarding functions go through one check, which throws while nothing is stored,
 * so registration has to come first.
 */
#include "host/base_config.h"

#include <stdexcept>

namespace NativeInterface::BaseConfig {

// Constant-initialized, so it outlives every object whose destructor may still ask for it.
constinit std::shared_ptr<MainFunctions> detail::s_mainFunctions;

void detail::throwNoConfiguration() {
    throw std::logic_error("NativeInterface::BaseConfig: no host configuration is registered");
}

namespace {

using detail::throwNoConfiguration;

std::shared_ptr<MainFunctions>& stored() { return detail::s_mainFunctions; }

// The reference is borrowed from the stored shared pointer, which registering another
// configuration replaces, so it is used at once and not kept.
MainFunctions& required() {
    MainFunctions* functions = detail::s_mainFunctions.get();
    if (functions == nullptr) [[unlikely]]
        throwNoConfiguration();
    return *functions;
}

} // namespace

void RegisterMainFunctions(std::shared_ptr<MainFunctions> mainFunctions) {
    stored() = std::move(mainFunctions);
    // Must follow the store, since it reads the new pointer. Registering null passes false.
    NativeImplement::FrameCacheList::setHostBuffersHere(stored() != nullptr && stored()->madeInFrameCaches());
}
MainFunctions* mainFunctions() { return stored().get(); }

bool isCdecl() { return required().interfaceConversion() == CallingConvention::Cdecl; }
bool traceExpectionLog() { return required().traceExpectionLog(); }
void NativeFunctionPut(const char* functionName, NhFunction registerTarget) {
    required().NativeFunctionPut(functionName, registerTarget);
}
NhFunction NativeFunctionFetch(const char* functionName) { return required().NativeFunctionFetch(functionName); }
void OnFatalMessage(std::string_view content) { required().onFatalMessage("Fatal", content); }

} // namespace NativeInterface::BaseConfig

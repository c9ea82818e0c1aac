#include "host/native_module.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include <stdexcept>

namespace {

constexpr const char* kExportNames[] = {
    "RegisterInterfaceFunction", "ObtainNativeFunction",     "RegisterInterfaceClear", "RegisterInterfaceEmergency",
    "UnityInterfaceInitial",     "UnityInterfaceInvokeOnce", "UnityInterfaceTerminate",
};

std::string libraryFileName(std::string path) {
    if (path.find('/') == std::string::npos && path.find(".so") == std::string::npos)
        path += ".so";
    return path;
}

} // namespace

NativeModule NativeModule::fromLibrary(std::string path) {
    NativeModule module;
    module.m_libraryPath = libraryFileName(std::move(path));
    return module;
}

NativeModule NativeModule::fromExports(const NhModuleExports& exports) {
    NativeModule module;
    module.m_exports = {
        reinterpret_cast<NhFunction>(exports.RegisterInterfaceFunction),
        reinterpret_cast<NhFunction>(exports.ObtainNativeFunction),
        reinterpret_cast<NhFunction>(exports.RegisterInterfaceClear),
        reinterpret_cast<NhFunction>(exports.RegisterInterfaceEmergency),
        reinterpret_cast<NhFunction>(exports.UnityInterfaceInitial),
        reinterpret_cast<NhFunction>(exports.UnityInterfaceInvokeOnce),
        reinterpret_cast<NhFunction>(exports.UnityInterfaceTerminate),
    };
    return module;
}

template <class Fn>
Fn NativeModule::resolve(Export which) {
    NhFunction& slot = m_exports[which];
    if (slot == nullptr) {
        if (m_libraryPath.empty())
            throw std::runtime_error(fmt::format("Native module export {0} not given", kExportNames[which]));
        if (m_library == nullptr) {
            m_library = dlopen(m_libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (m_library == nullptr)
                throw std::runtime_error(
                    fmt::format("Native module {0} can not be loaded: {1}", m_libraryPath, dlerror()));
        }
        void* address = dlsym(m_library, kExportNames[which]);
        if (address == nullptr)
            throw std::runtime_error(
                fmt::format("Native module {0} has no export {1}", m_libraryPath, kExportNames[which]));
        slot = reinterpret_cast<NhFunction>(address);
    }
    return reinterpret_cast<Fn>(slot);
}

void NativeModule::RegisterInterfaceFunction(const char* funcname, NhFunction functionImpl) {
    resolve<NhRegisterInterfaceFunctionFn>(kRegister)(funcname, functionImpl);
}

NhFunction NativeModule::ObtainNativeFunction(const char* funcname) {
    return resolve<NhObtainNativeFunctionFn>(kObtain)(funcname);
}

bool NativeModule::RegisterInterfaceClear() { return resolve<NhRegisterInterfaceClearFn>(kClear)() != 0; }

void NativeModule::RegisterInterfaceEmergency(NhEmergencyCallback functionImpl) {
    resolve<NhRegisterInterfaceEmergencyFn>(kEmergency)(functionImpl);
}

bool NativeModule::UnityInterfaceInitial(int32_t modeType, NhStrZeroTrmt strModeParam) {
    return resolve<NhUnityInterfaceInitialFn>(kInitial)(modeType, strModeParam) != 0;
}

bool NativeModule::UnityInterfaceInvokeOnce(bool mainUpdate, float deltaTimeToSec, int32_t* nativeUpdatedCount) {
    return resolve<NhUnityInterfaceInvokeOnceFn>(kInvokeOnce)(mainUpdate ? NH_TRUE : NH_FALSE, deltaTimeToSec,
                                                              nativeUpdatedCount) != 0;
}

bool NativeModule::UnityInterfaceTerminate(bool recycled) {
    return resolve<NhUnityInterfaceTerminateFn>(kTerminate)(recycled ? NH_TRUE : NH_FALSE) != 0;
}

/*
 * Calls the native module through function pointers, taken either from a library opened with
 * dlopen or from a table supplied up front. Each export method puts a RunWatch::ModuleCall on the
 * stack before it asks resolve for its pointer, so the record also spans any loading and lookup
 * done on the way. resolve fills an empty slot of m_exports through load and dlsym, and later
 * calls reuse the slot. An empty m_libraryPath marks the table form, for which nothing is ever
 * loaded.
 */
#include "host/native_module.h"

#include "host/run_watch.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include <stdexcept>

namespace {

// Indexed by NativeModule::Export, as are kExportSites and m_exports, so the order of all three
// must follow the enum. These are also the exact symbol names given to dlsym.
constexpr const char* kExportNames[] = {
    "RegisterInterfaceFunction", "ObtainNativeFunction",     "RegisterInterfaceClear", "RegisterInterfaceEmergency",
    "UnityInterfaceInitial",     "UnityInterfaceInvokeOnce", "UnityInterfaceTerminate",
};

// What each export is, for the reports of what was running.
constexpr RunWatch::Site kExportSites[] = {
    {"the module's registration", {}, "RegisterInterfaceFunction"},
    {"the module's callback lookup", {}, "ObtainNativeFunction"},
    {"the module's clean-up", {}, "RegisterInterfaceClear"},
    {"the module's emergency set-up", {}, "RegisterInterfaceEmergency"},
    {"the module's initial call", {}, "UnityInterfaceInitial"},
    {"the module's update", {}, "UnityInterfaceInvokeOnce"},
    {"the module's terminate", {}, "UnityInterfaceTerminate"},
};

constexpr RunWatch::Site kLoadSite{"the module's loading", {}, "dlopen"};

std::string libraryFileName(std::string path) {
    // The search matches ".so" anywhere, so "libgame" becomes "libgame.so", while "libgame.so.1"
    // and "./game" stay as they are.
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
    // Filled by position in Export order. A null pointer is accepted here and is reported by
    // resolve only when that export is called.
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

std::optional<std::string> NativeModule::load() {
    // A table has nothing to open, and an open library is kept, so repeated calls are harmless.
    // After a failed dlopen the handle is still null, which lets the next call try again.
    if (m_libraryPath.empty() || m_library != nullptr)
        return std::nullopt;
    // When resolve does the loading, this record is made inside the one of the export being
    // called.
    const RunWatch::ModuleCall call(kLoadSite);
    // RTLD_NOW makes missing function symbols fail here, with a reason, instead of in the middle
    // of a later call. RTLD_LOCAL keeps the module's symbols from resolving references in
    // libraries loaded afterwards.
    m_library = dlopen(m_libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_library == nullptr) {
        // dlerror clears its message when read and may return null, so it is read once and checked
        // before the string is built.
        const char* reason = dlerror();
        return std::string(reason != nullptr ? reason : "unknown reason");
    }
    return std::nullopt;
}

template <class Fn>
Fn NativeModule::resolve(Export which) {
    // A reference, so the address stored below stays in m_exports for later calls. The slot is
    // written only after a successful lookup.
    NhFunction& slot = m_exports[which];
    if (slot == nullptr) {
        if (m_libraryPath.empty())
            throw std::runtime_error(fmt::format("Native module export {0} not given", kExportNames[which]));
        if (std::optional<std::string> reason = load())
            throw std::runtime_error(fmt::format("Native module {0} can not be loaded: {1}", m_libraryPath, *reason));
        void* address = dlsym(m_library, kExportNames[which]);
        if (address == nullptr)
            throw std::runtime_error(
                fmt::format("Native module {0} has no export {1}", m_libraryPath, kExportNames[which]));
        slot = reinterpret_cast<NhFunction>(address);
    }
    // The cast is unchecked: Fn must be the signature that belongs to this export, since the slots
    // share one generic pointer type.
    return reinterpret_cast<Fn>(slot);
}

void NativeModule::RegisterInterfaceFunction(const char* funcname, NhFunction functionImpl) {
    const RunWatch::ModuleCall call(kExportSites[kRegister]);
    resolve<NhRegisterInterfaceFunctionFn>(kRegister)(funcname, functionImpl);
}

NhFunction NativeModule::ObtainNativeFunction(const char* funcname) {
    const RunWatch::ModuleCall call(kExportSites[kObtain]);
    return resolve<NhObtainNativeFunctionFn>(kObtain)(funcname);
}

bool NativeModule::RegisterInterfaceClear() {
    const RunWatch::ModuleCall call(kExportSites[kClear]);
    return resolve<NhRegisterInterfaceClearFn>(kClear)() != 0;
}

void NativeModule::RegisterInterfaceEmergency(NhEmergencyCallback functionImpl) {
    const RunWatch::ModuleCall call(kExportSites[kEmergency]);
    resolve<NhRegisterInterfaceEmergencyFn>(kEmergency)(functionImpl);
}

bool NativeModule::UnityInterfaceInitial(int32_t modeType, NhStrZeroTrmt strModeParam) {
    const RunWatch::ModuleCall call(kExportSites[kInitial]);
    return resolve<NhUnityInterfaceInitialFn>(kInitial)(modeType, strModeParam) != 0;
}

bool NativeModule::UnityInterfaceInvokeOnce(bool mainUpdate, float deltaTimeToSec, int32_t* nativeUpdatedCount) {
    const RunWatch::ModuleCall call(kExportSites[kInvokeOnce]);
    return resolve<NhUnityInterfaceInvokeOnceFn>(kInvokeOnce)(mainUpdate ? NH_TRUE : NH_FALSE, deltaTimeToSec,
                                                              nativeUpdatedCount) != 0;
}

bool NativeModule::UnityInterfaceTerminate(bool recycled) {
    const RunWatch::ModuleCall call(kExportSites[kTerminate]);
    return resolve<NhUnityInterfaceTerminateFn>(kTerminate)(recycled ? NH_TRUE : NH_FALSE) != 0;
}

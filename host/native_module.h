#pragma once

// The binding of the native module's seven exports.
//
// A module comes from a shared library, found and resolved export by export the first time each
// export is called (the resolved address then serves for the life of the object; the library is
// never closed), or from an in-process table of the seven function pointers. A library or export
// that cannot be found fails the call with std::runtime_error naming it; the next call tries again.
// Booleans cross as one byte: a returned one is true when its low byte is not 0.

#include "host/native_abi.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class NativeModule {
public:
    // The default import name; a name without a '/' is looked up by the dynamic loader, with
    // ".so" added when it has no ".so" of its own.
    static constexpr const char* ImportName = "libgame";

    static NativeModule fromLibrary(std::string path = ImportName);
    static NativeModule fromExports(const NhModuleExports& exports);

    // The file the dynamic loader is asked for; empty for an in-process table.
    const std::string& libraryPath() const { return m_libraryPath; }
    // Opens the library now, when it is not open yet: the loader's reason when it cannot be
    // loaded, nothing when it is open (or is an in-process table). Copies made afterwards share
    // the open library.
    std::optional<std::string> load();

    // The seven exports; each passes its arguments through unchanged.
    void RegisterInterfaceFunction(const char* funcname, NhFunction functionImpl);
    NhFunction ObtainNativeFunction(const char* funcname);
    bool RegisterInterfaceClear();
    void RegisterInterfaceEmergency(NhEmergencyCallback functionImpl);
    bool UnityInterfaceInitial(int32_t modeType, NhStrZeroTrmt strModeParam);
    bool UnityInterfaceInvokeOnce(bool mainUpdate, float deltaTimeToSec, int32_t* nativeUpdatedCount);
    bool UnityInterfaceTerminate(bool recycled);

private:
    enum Export { kRegister, kObtain, kClear, kEmergency, kInitial, kInvokeOnce, kTerminate, kExportCount };

    NativeModule() = default;
    template <class Fn>
    Fn resolve(Export which);

    std::string m_libraryPath;
    void* m_library = nullptr;
    std::array<NhFunction, kExportCount> m_exports{};
};

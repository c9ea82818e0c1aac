#pragma once

// The exports of a module that a benchmark binds the host to: registrations dropped, every other
// call answered true, callbacks looked up with obtain (none when null).

#include "host/native_abi.h"

namespace nh::bench {

inline NhModuleExports moduleExports(NhFunction (*obtain)(const char*) = nullptr) {
    NhModuleExports exports{};
    exports.RegisterInterfaceFunction = [](const char*, NhFunction) {};
    exports.ObtainNativeFunction = obtain != nullptr ? obtain : [](const char*) -> NhFunction { return nullptr; };
    exports.RegisterInterfaceClear = []() -> NhBool { return NH_TRUE; };
    exports.RegisterInterfaceEmergency = [](NhEmergencyCallback) {};
    exports.UnityInterfaceInitial = [](int32_t, NhStrZeroTrmt) -> NhBool { return NH_TRUE; };
    exports.UnityInterfaceInvokeOnce = [](NhBool, float, int32_t*) -> NhBool { return NH_TRUE; };
    exports.UnityInterfaceTerminate = [](NhBool) -> NhBool { return NH_TRUE; };
    return exports;
}

} // namespace nh::bench

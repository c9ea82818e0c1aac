#pragma once

// The native callbacks for the application's focus and pause changes, which the main entry
// component forwards while its interface runs.

#include "host/native_callbacks.h"

namespace NativeInterface::SystemsInvoke {

// Each passes the flag to its callback; a failure (calls closed, callback missing or failing) is
// reported as a failed callback and nothing is returned.
inline void OnApplicationFocus(bool focusStatus) {
    InterfaceRegister::OnApplicationFocusCallback::invoke(InterfaceRegister::NativeBool(focusStatus));
}
inline void OnApplicationPause(bool pauseStatus) {
    InterfaceRegister::OnApplicationPauseCallback::invoke(InterfaceRegister::NativeBool(pauseStatus));
}

} // namespace NativeInterface::SystemsInvoke

#pragma once

// The native callback for critical messages, through which the host configuration sends fatal
// reports to the native module while calls are open.

#include "host/entry_point.h"

#include <string_view>

namespace InterfaceRegister {

// The callback the native module exports as "NativeInterface.SystemsInvoke.OnCriticalMessage":
// two zero-terminated UTF-8 texts, valid only during the call; no result.
using OnCriticalMessageCallback = NativeCallback<"SystemsInvoke", "OnCriticalMessage", void(StrZeroTrmt, StrZeroTrmt)>;

} // namespace InterfaceRegister

namespace NativeInterface::SystemsInvoke {

// Passes title and content to the native module by the callback pattern; a failure (calls closed,
// callback missing) is reported as a failed callback.
void OnCriticalMessage(std::string_view title, std::string_view content);

} // namespace NativeInterface::SystemsInvoke

#pragma once

// The native callback for critical messages, through which the host configuration sends fatal
// reports to the native module while calls are open.

#include "host/native_callbacks.h"

#include <string_view>

namespace NativeInterface::SystemsInvoke {

// Passes title and content to the native module by the callback pattern; a failure (calls closed,
// callback missing) is reported as a failed callback.
void OnCriticalMessage(std::string_view title, std::string_view content);

} // namespace NativeInterface::SystemsInvoke

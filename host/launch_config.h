#pragma once

// The start-up parameters that the host configuration keeps and hands to the native module.

#include <cstdint>
#include <optional>
#include <string>

namespace NativeImplement {

// How the native module is started (passed to its initial function as an int32).
enum class RuntimeContextMode : int32_t { RegularSingle = 0, PourAsync = 1, WithoutService = 2, PourStartFreezedAsync = 3 };

} // namespace NativeImplement

namespace Launcher {

// How resources are packaged.
enum class NativeResourcePattern : int32_t { Standalone = 0, Android = 1, IOS = 2 };

// The resource roots handed to the native module on request.
struct ResourcePathDirection {
    std::string assetRoot;
    std::string configRoot;
    std::string scriptRoot;
    std::optional<std::string> coreLaunchConfig; // Null by default.

    static ResourcePathDirection Defaulted() { return {"", "config/", "VelkScripts/", std::nullopt}; }
};

struct LaunchMode {
    NativeImplement::RuntimeContextMode contextMode = NativeImplement::RuntimeContextMode::PourAsync;

    static LaunchMode Defaulted() { return {}; }
};

} // namespace Launcher

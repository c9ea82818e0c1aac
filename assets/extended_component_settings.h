#pragma once

// ExtendedComponentSettings: the component library's static settings, as far as start-up uses
// them: the shaders the library requires and their check, and the library's build configuration.
//
// FIXME: the asset fetcher interfaces, the default asset loader strategy, the next-frame action
// queue and the mask shader functions join this class with the component library's assets.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Shader;
}

namespace ExtendedComponentSettings {

enum class LibraryBuildConfiguration : int32_t { Release = 0, Debug = 1 };

// The minimum list, then the potential list, in the order the check reports them.
inline constexpr std::array<std::string_view, 2> kMinRequiredShaders = {
    "Custom/UI/Monochrome",
    "Custom/UI/SoftMask(LocalTransform)/Default",
};
inline constexpr std::array<std::string_view, 15> kPotentialRequiredShaders = {
    "Custom/Sprites/Default",
    "Custom/Sprites/GrabBlend",
    "Custom/Sprites/Fix",
    "Custom/UI/Default",
    "Custom/UI/ColorDislocation",
    "Custom/UI/Multiply",
    "Custom/UI/GrabBlend",
    "Custom/UI/TestStrokeShadow",
    "Custom/UI/White",
    "Custom/UI/SoftMask(LocalTransform)/GrabBlend",
    "Custom/UI/SoftMask(LocalTransform)/Monochrome",
    "Custom/UI/SoftMask(LocalTransform)/Multiply",
    "Custom/UI/SoftMask(UV)",
    "Custom/Unlit/Transparent Cutout Shadow",
    "Hidden/Custom/BlurEffectConeTap",
};

// Each required name (all 17: the flag does not narrow the table) with the shader found by that
// name, or null.
using RequiredShaders = std::vector<std::pair<std::string, std::shared_ptr<engine::Shader>>>;
RequiredShaders checkRequiredShaders(bool includePotential);

// True with nothing when every required shader is found; else false with one text
// "Shader \"{0}\" not found!" per missing name, in list order.
bool checkResourceIntegrity(std::optional<std::vector<std::string>>& errorDescList, bool includePotential);

// Release in this system.
constexpr LibraryBuildConfiguration getBuildConfiguration() { return LibraryBuildConfiguration::Release; }

} // namespace ExtendedComponentSettings

#pragma once

// The run-time options of a rigged model (physics switch, eye blink and its rules), with the
// defaults every model asset carries. The model asset names them Live2dDataAsset::RuntimeConfig
// and Live2dDataAsset::AutoEyeblinkConfig; the customised control applies them.

#include "platform/rigmesh/blend.h"

#include <optional>
#include <string>
#include <vector>

namespace l2dfixed {

struct Live2dAutoEyeblinkConfig {
    enum class AnimationActiveMode : int32_t { ForAny = 0, OnlyForLooped = 1, ForNone = 2 };

    float mean = 2.5f;             // seconds between blinks
    float maximumDeviation = 2.0f; // largest random deviation from the mean
    float timeScale = 10.0f;       // radians per second of the blink curve
    AnimationActiveMode activeForAnimation = AnimationActiveMode::OnlyForLooped;
    std::optional<std::vector<std::string>> whiteListForAnimation;
    std::optional<std::vector<std::string>> blackListForAnimation;

    static Live2dAutoEyeblinkConfig defaulted() { return {}; }
};

struct Live2dRuntimeConfig {
    bool enablePhysics = true;
    rigmesh::BlendMode eyeblinkBlendMode = rigmesh::BlendMode::Multiply;
    bool enableAutoEyeblink = true;
    Live2dAutoEyeblinkConfig autoEyeblinkConfig;

    static Live2dRuntimeConfig defaulted() { return {}; }
};

} // namespace l2dfixed

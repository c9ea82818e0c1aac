#pragma once

// l2dfixed::AutoEyeBlinkInputer: an automatic eye blink. It waits (mean +- a uniform random
// deviation, from the engine's random source), then drives its parameter group with |sin| of an
// angle that runs from -pi/2 at the time scale: the eyes close, reopen, and the blink ends once the
// curve passes pi/2 again. Its weight eases towards the target at 1 per unit duration.
//
// l2dfixed::Live2dCustomizedControl: applies a model's run-time options (default pose, physics
// switch, the eye blink and its rules) and runs the eye blink every frame with a weight chosen from
// what plays: 0 for a black-listed animation, 1 for a white-listed one, else by the active mode
// over the newest entry of each layer.
//
// l2dfixed::Live2dCubismUserDataControl: holds nothing (the user-data file has no effect).
//
// Main thread only.

#include "models/rigged/live2d_runtime_config.h"
#include "platform/rigmesh/blend.h"

#include <memory>
#include <set>
#include <string>

namespace rigmesh {
struct UserDataFile;
}

namespace l2dfixed {

class Live2dCubismDrawableControl;
class Live2dCubismModel;
class Live2dCubismParamGroupControl;

class AutoEyeBlinkInputer {
public:
    enum class Phase : int32_t { Idling = 0, ClosingEyes = 1, OpeningEyes = 2 };

    AutoEyeBlinkInputer(std::shared_ptr<Live2dCubismParamGroupControl> targetGroup, rigmesh::BlendMode mode)
        : m_targetGroup(std::move(targetGroup)), m_mode(mode) {}

    // Stores the rule; an idling blink draws its wait anew.
    void setRule(float mean, float maximumDeviation, float timeScale);
    void resetForIdle();
    void setWeight(float weight, float unitDuration) {
        m_weight = weight;
        m_unitWeightUpdateDuration = unitDuration;
    }
    void update(float dt);

    Phase phase() const { return m_phase; }
    float leftTime() const { return m_leftTime; }
    float weight() const { return m_weight; }
    float currentWeight() const { return m_currentWeight; }
    rigmesh::BlendMode mode() const { return m_mode; }
    float lastRawValue() const { return m_lastRawValue; }

private:
    float drawWait() const;

    std::shared_ptr<Live2dCubismParamGroupControl> m_targetGroup;
    rigmesh::BlendMode m_mode;
    float m_mean = 0.0f;
    float m_maximumDeviation = 0.0f;
    float m_timeScale = 0.0f;
    float m_weight = 1.0f;
    float m_unitWeightUpdateDuration = 0.5f;
    float m_leftTime = 0.0f;
    float m_lastRawValue = 1.0f;
    Phase m_phase = Phase::Idling;
    float m_currentWeight = 0.0f;
};

class Live2dCustomizedControl {
public:
    using AnimationActiveMode = Live2dAutoEyeblinkConfig::AnimationActiveMode;

    explicit Live2dCustomizedControl(std::shared_ptr<Live2dCubismModel> model) : m_model(std::move(model)) {}

    void resetFromConfig(const Live2dRuntimeConfig& config);
    // The eye blink's step (nothing without one).
    void update(float dt);
    void updateEyeblinkWeight();

    const std::shared_ptr<AutoEyeBlinkInputer>& eyeblinkInputer() const { return m_eyeblinkInputer; }
    AnimationActiveMode eyeblinkActiveMode() const { return m_eyeblinkActiveMode; }

private:
    std::shared_ptr<Live2dCubismModel> m_model;
    std::shared_ptr<AutoEyeBlinkInputer> m_eyeblinkInputer;
    AnimationActiveMode m_eyeblinkActiveMode = AnimationActiveMode::OnlyForLooped;
    std::set<std::string, std::less<>> m_eyeblinkWhiteList;
    std::set<std::string, std::less<>> m_eyeblinkBackList;
};

class Live2dCubismUserDataControl {
public:
    static std::shared_ptr<Live2dCubismUserDataControl> create(const std::shared_ptr<Live2dCubismDrawableControl>&,
                                                               const std::shared_ptr<const rigmesh::UserDataFile>&) {
        return nullptr;
    }
};

} // namespace l2dfixed

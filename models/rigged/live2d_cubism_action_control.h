#pragma once

// l2dfixed::Live2dCubismActionControl: the motion player of a rigged model. Animation definitions
// (a motion of a group, or an expression) play on layers 0 to 19; a new play on a layer gives the
// entries already there an end time (now + their fade-out) and appends its own entry. Every update
// evaluates each layer's entries oldest first, blending each channel into the parameter and the part
// its id names, then removes the entries whose end time has passed and calls their callbacks.
//
// Additive and multiply channels offset the value that the override channels and the previous frames
// left: at the start of each update the control takes back the change its own additive and multiply
// evaluations made in the previous update, so an expression's +v or x v applies once, not once more
// every frame. Override channels converge from frame to frame.
//
// Per-channel fade-outs ease over the time left before the entry's end (no fade-out for an entry
// without end), like the whole animation's fade-out.
//
// l2dfixed::Live2dCubismMotionControl: the older player of the same shape over the runtime's
// fade-motion data (always override); nothing in the system creates it.
//
// Main thread only. A steady update allocates nothing.

#include "models/rigged/cubism_data_asset.h"
#include "models/rigged/live2d_cubism_animator.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace l2dfixed {

class Live2dCubismActionControl;
class Live2dCubismMotionControl;
class Live2dCubismCoreParameter;
class Live2dCubismCorePart;

class Live2dCubismAnimationUnified {
public:
    using OnTerminated = std::function<void(int32_t layerIndex)>;
    struct Playing {
        float startTime = 0.0f;
        float endTime = -1.0f; // -1: without end
        float fadeInStartTime = 0.0f;
        float speed = 1.0f;
        std::shared_ptr<const CubismDataAsset::AnimationDefine> animation;
        OnTerminated onTerminated;
    };
    std::shared_ptr<const CubismDataAsset::AnimationDefine> m_motionData;
};

class Live2dCubismAnimationLayer {
public:
    using Playing = Live2dCubismAnimationUnified::Playing;

    Live2dCubismAnimationLayer(Live2dCubismActionControl* owner, int32_t layerIndex, float weight)
        : m_owner(owner), m_layerIndex(layerIndex), m_weight(weight) {}

    void PlayAnimation(std::shared_ptr<const CubismDataAsset::AnimationDefine> clip, bool isLoop, float speed,
                       Live2dCubismAnimationUnified::OnTerminated onTerminated);
    // Every entry with an animation ends at now + its fade-out time (at least 0).
    void setFadeForLastMotion();
    void StopAnimation(size_t index);
    std::vector<Playing>& getPlayingActions() { return m_playing; }
    const std::vector<Playing>& getPlayingActions() const { return m_playing; }
    int32_t GetLayerIndex() const { return m_layerIndex; }
    float GetLayerWeight() const { return m_weight; }
    bool IsDefaultState() const { return m_layerIndex == 0; }
    bool GetStateTransitionFinished() const { return true; }
    void SetStateTransitionFinished(bool) {}
    bool hasOwner() const { return m_owner != nullptr; }
    static Playing createAction(std::shared_ptr<const CubismDataAsset::AnimationDefine> clip, bool isLoop, float speed,
                                Live2dCubismAnimationUnified::OnTerminated onTerminated);

private:
    Live2dCubismActionControl* m_owner;
    int32_t m_layerIndex;
    std::vector<Playing> m_playing;
    float m_weight;
};

class Live2dCubismActionControl : public std::enable_shared_from_this<Live2dCubismActionControl> {
public:
    static constexpr int32_t kLayerCount = 20;
    // Without owner, index -1, weight 1: plays on it do nothing.
    static const std::shared_ptr<Live2dCubismAnimationLayer> dummyLayer;

    static std::shared_ptr<Live2dCubismActionControl> create(std::shared_ptr<CubismDataAsset> dataAsset,
                                                             Live2dCubismAnimator::UpdateMethod& updater);
    explicit Live2dCubismActionControl(std::shared_ptr<CubismDataAsset> dataAsset);
    // Takes back the last update's additive and multiply changes (a dropped animator leaves the
    // values as the override channels and the previous frames made them).
    ~Live2dCubismActionControl();
    Live2dCubismActionControl(const Live2dCubismActionControl&) = delete;
    Live2dCubismActionControl& operator=(const Live2dCubismActionControl&) = delete;

    void update(Live2dCubismParameterControl& parameters, Live2dCubismPartControl& parts);
    void playAnimation(int32_t layerIndex, std::string_view animationName, bool isLoop, float speed,
                       Live2dCubismAnimationUnified::OnTerminated onTerminated);
    void playAction(int32_t layerIndex, std::shared_ptr<const CubismDataAsset::AnimationDefine> clip, bool isLoop,
                    float speed, Live2dCubismAnimationUnified::OnTerminated onTerminated);
    // For each non-empty layer in index order: its index and its newest entry.
    void activeAnimationReadonlyForEach(
        const std::function<void(int32_t layerIndex, const Live2dCubismAnimationUnified::Playing&)>& action) const;
    // createdLayer, or the dummy layer outside 0 to 19.
    const std::shared_ptr<Live2dCubismAnimationLayer>& ensuredLayer(int32_t layerIndex);
    // Null outside 0 to 19; creates the layers up to the index.
    std::shared_ptr<Live2dCubismAnimationLayer> createdLayer(int32_t layerIndex);
    const std::vector<std::shared_ptr<Live2dCubismAnimationLayer>>& layers() const { return m_layers; }

    void UpdateFade(Live2dCubismParameterControl& parameters, Live2dCubismPartControl& parts,
                    Live2dCubismAnimationLayer& animationLayer);
    // Removes the first entry whose end time has passed and calls its callback; false when none.
    bool tryStopExpiredAnimation(Live2dCubismAnimationLayer& animationLayer);

    static float evaluate(const engine::AnimationCurve& curve, rigmesh::BlendMode blendMode, float elapsedTime,
                          float endTime, float fadeInTime, float fadeOutTime, float parameterFadeInTime,
                          float parameterFadeOutTime, float motionWeight, float loopTime, float currentValue);
    static float evaluateParameterWeight(float elapsedTime, float endTime, float fadeInTime, float fadeOutTime,
                                         float parameterFadeInTime, float parameterFadeOutTime, float motionWeight);

private:
    // The change in double: a change between two far floats may not fit a float.
    struct ParameterOffset {
        std::shared_ptr<Live2dCubismCoreParameter> parameter;
        double change = 0.0;
    };
    struct PartOffset {
        std::shared_ptr<Live2dCubismCorePart> part;
        double change = 0.0;
    };
    void updateFade(Live2dCubismParameterControl& parameters, Live2dCubismPartControl& parts,
                    const Live2dCubismAnimationUnified::Playing& entry, float baseWeight, float now);
    void takeBackOffsets();

    std::shared_ptr<CubismDataAsset> m_dataAsset;
    std::vector<std::shared_ptr<Live2dCubismAnimationLayer>> m_layers;
    // What the additive and multiply channels changed in the last update.
    std::vector<ParameterOffset> m_parameterOffsets;
    std::vector<PartOffset> m_partOffsets;
};

// The older player over the runtime's fade-motion data.
class Live2dCubismAnimationMotion {
public:
    std::shared_ptr<const CubismDataAsset::MotionDefine> m_motionData;
};

class Live2dCubismMotionLayer {
public:
    struct PlayingMotion {
        float startTime = 0.0f;
        float endTime = -1.0f;
        float fadeInStartTime = 0.0f;
        float speed = 1.0f;
        std::shared_ptr<const rigmesh::FadeMotionData> motion;
    };

    Live2dCubismMotionLayer(Live2dCubismMotionControl* owner, int32_t layerIndex, float weight)
        : m_owner(owner), m_layerIndex(layerIndex), m_weight(weight) {}

    void PlayMotion(const std::shared_ptr<const CubismDataAsset::MotionDefine>& clip, bool isLoop, float speed);
    void setFadeForLastMotion();
    std::vector<PlayingMotion>& GetPlayingMotions() { return m_playingMotions; }
    bool IsDefaultState() const { return m_layerIndex == 0; }
    int32_t GetLayerIndex() const { return m_layerIndex; }
    float GetLayerWeight() const { return m_weight; }
    bool GetStateTransitionFinished() const { return true; }
    void SetStateTransitionFinished(bool) {}
    void StopAnimation(size_t index);
    bool hasOwner() const { return m_owner != nullptr; }

private:
    Live2dCubismMotionControl* m_owner;
    int32_t m_layerIndex;
    std::vector<PlayingMotion> m_playingMotions;
    float m_weight;
};

class Live2dCubismMotionControl : public std::enable_shared_from_this<Live2dCubismMotionControl> {
public:
    static const std::shared_ptr<Live2dCubismMotionLayer> dummyLayer;

    static std::shared_ptr<Live2dCubismMotionControl> create(std::shared_ptr<CubismDataAsset> dataAsset,
                                                             Live2dCubismAnimator::UpdateMethod& updater);
    explicit Live2dCubismMotionControl(std::shared_ptr<CubismDataAsset> dataAsset) : m_dataAsset(std::move(dataAsset)) {}

    void update(Live2dCubismParameterControl& parameters, Live2dCubismPartControl& parts);
    void playMotion(int32_t layerIndex, const std::shared_ptr<const CubismDataAsset::MotionDefine>& clip, bool isLoop,
                    float speed);
    // The element at motionIndex of the named group, when there is one.
    void playMotion(int32_t layerIndex, std::string_view motionName, int32_t motionIndex, bool isLoop, float speed);
    const std::shared_ptr<Live2dCubismMotionLayer>& ensuredLayer(int32_t layerIndex);
    const std::vector<std::shared_ptr<Live2dCubismMotionLayer>>& layers() const { return m_layers; }

private:
    void updateLayer(Live2dCubismParameterControl& parameters, Live2dCubismMotionLayer& layer);

    std::shared_ptr<CubismDataAsset> m_dataAsset;
    std::vector<std::shared_ptr<Live2dCubismMotionLayer>> m_layers;
};

} // namespace l2dfixed

#pragma once

// Animator state behaviours that turn state changes into model animation, found through the
// IModelController on the animator's node (a node without a host, or a host of another back end,
// does nothing):
//
// Live2dAnimation   entering the state plays targetMotion on layer trackIndex of a rigged model.
// SpineAnimation    drives track trackIndex of a skeletal model: flags set on entering and leaving,
//                   redirections to other states under conditions, a conditional (optionally
//                   random) sequence of animations set then queued, repeated while the state lasts
//                   when loopMainSequence is set (once the track's entry has played through and
//                   nothing is queued after it), and "LastAction(<layer name>)" set to the entered
//                   state's short-name hash.
//
// A negative trackIndex plays nothing (the skeletal runtime has no such track). Random draws come
// from the engine's shared random source, both ends included. Main thread only.

#include "platform/engine/animator.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace skeletal {
class Animation;
class TrackEntry;
} // namespace skeletal

namespace spinefixed {

class ModelSpineImplement;

class Live2dAnimation final : public engine::StateMachineBehaviour {
    ENGINE_OBJECT(Live2dAnimation)
public:
    struct Live2dMotionCourse {
        std::string motionName;
        bool loop = false;
    };

    int32_t trackIndex = -1;
    Live2dMotionCourse targetMotion;

    void onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
};

class SpineAnimation final : public engine::StateMachineBehaviour {
    ENGINE_OBJECT(SpineAnimation)
public:
    static constexpr float kEmptyMixOfCourse = 0.02f;
    static constexpr float kEmptyMixWhenNothingPlayed = 0.1f;

    struct ParameterCondition {
        std::string parameterName;
        bool conditionOnOff = false;
    };
    struct TrackEntryCondition {
        std::string animationName;
        bool isInState = false;
    };
    struct RandomResultCondition {
        int32_t min = 0;
        int32_t max = 0;
    };
    struct RedirectionPair {
        std::vector<ParameterCondition> conditions;
        std::vector<TrackEntryCondition> lastState;
        std::string targetStateName;
        bool breakEnterAction = false;
    };
    struct UpdateParamPair {
        std::string parameterName;
        bool setOnOff = false;
    };
    struct SpineAnimationCourse {
        std::vector<ParameterCondition> conditions;
        std::vector<TrackEntryCondition> lastState;
        std::vector<RandomResultCondition> randomState;
        std::string animationName;
        std::vector<std::string> spareNames;
        float speedScale = 1.0f;
        bool loop = false;
        float keepLengthOffset = 0.0f;
    };
    struct RandomSeedRule {
        int32_t randomMin = 0;
        int32_t randomMax = 0;
        bool randomOnEnter = true;
    };

    std::vector<UpdateParamPair> enterFlags;
    std::vector<RedirectionPair> redirections;
    int32_t trackIndex = -1;
    bool isResetAction = true;
    RandomSeedRule randomRule;
    bool loopMainSequence = false;
    std::vector<SpineAnimationCourse> mainActionSequence;
    std::vector<UpdateParamPair> leaveFlags;

    void onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void onStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;

    // Runs the sequence with the random result r on the implement's model; the number of courses
    // played.
    int runMainSequence(engine::Animator& animator, ModelSpineImplement& implement, int32_t r);
    // randomMin, or an even draw from randomMin to randomMax when randomMin < randomMax.
    int32_t drawRandom() const;
    // The skeleton data's animation named mainName, else the first spare name that names one;
    // null for an empty mainName or no match.
    static std::shared_ptr<const skeletal::Animation> ensureAnimation(ModelSpineImplement& implement,
                                                                      const std::string& mainName,
                                                                      std::span<const std::string> spareNames);
    static bool holds(const engine::Animator& animator, std::span<const ParameterCondition> conditions);
    static bool holds(std::span<skeletal::TrackEntry* const> tracks, int32_t index,
                      std::span<const TrackEntryCondition> conditions);
    static bool holds(int32_t r, std::span<const RandomResultCondition> conditions);

    // The layer name noted on the last state entry.
    const std::string& layerName() const { return m_layerName; }

private:
    std::string m_layerName;
};

} // namespace spinefixed

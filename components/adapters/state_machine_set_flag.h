#pragma once

// StateMachineSetFlag: a state behaviour that sets animator parameters when its state is entered
// or left. Applying runs the booleans, then the integers, then the triggers, each in array order,
// for the rules of the occasion. On entering, after the rules, the animator node's
// EventActionAdapter (when it has one and callEventActionAdapterOnAnimatorEnter is set) raises its
// event. The animator's own refusals (an unknown parameter, another kind) are its warnings.
//
// AnimatorStateReseter: when it wakes with resetOnAwake and a state name, sets the node's animator
// speed to m_speedScale and plays m_stateName on layer m_stateLayer from m_stateOffset seconds.

#include "platform/engine/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

#include <cstdint>
#include <string>
#include <vector>

class StateMachineSetFlag final : public engine::StateMachineBehaviour {
    ENGINE_OBJECT(StateMachineSetFlag)
public:
    enum class ActiveOccasion : int32_t { StateEnter = 0, StateExit = 1 };

    struct BooleanFlagRule {
        ActiveOccasion occasion = ActiveOccasion::StateEnter;
        std::string booleanName;
        bool isToggle = false; // the value to set
    };
    struct IntegerFlagRule {
        ActiveOccasion occasion = ActiveOccasion::StateEnter;
        std::string integerName;
        int32_t value = 0;
    };
    struct TriggerFlagRule {
        ActiveOccasion occasion = ActiveOccasion::StateEnter;
        std::string triggerName;
        bool isSet = false; // set the trigger, or reset it
    };

    StateMachineSetFlag() = default;

    void onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;

    std::vector<BooleanFlagRule> booleanFlags;
    std::vector<IntegerFlagRule> integerFlags;
    std::vector<TriggerFlagRule> triggerFlags;
    bool callEventActionAdapterOnAnimatorEnter = false;

private:
    void apply(engine::Animator& animator, ActiveOccasion occasion) const;
};

class AnimatorStateReseter final : public engine::Behaviour {
    ENGINE_OBJECT(AnimatorStateReseter)
public:
    static void registerMembers(engine::MemberTable<AnimatorStateReseter>& table);

    void awake() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

    bool resetOnAwake = true;
    std::string m_stateName;
    int32_t m_stateLayer = 0;
    float m_stateOffset = 0.0f; // seconds
    float m_speedScale = 1.0f;
};

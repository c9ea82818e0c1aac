/*
 * Drives an animator from two sides: rules that write parameters as a state is entered or left,
 * and a component that starts a chosen state on waking. Both state callbacks go through apply(),
 * which picks the rules by occasion, so one behaviour can hold rules for both.
 */
#include "components/adapters/state_machine_set_flag.h"

#include "components/adapters/event_action_adapter.h"
#include "platform/engine/node.h"

ENGINE_DEFINE_TYPE(StateMachineSetFlag, {.fullName = "StateMachineSetFlag",
                                         .base = &engine::StateMachineBehaviour::staticType})
ENGINE_DEFINE_TYPE(AnimatorStateReseter, {.fullName = "AnimatorStateReseter", .base = &engine::Behaviour::staticType})

void StateMachineSetFlag::apply(engine::Animator& animator, ActiveOccasion occasion) const {
    // Rules for the same name overwrite each other in array order: true followed by false leaves
    // the parameter false.
    for (const BooleanFlagRule& rule : booleanFlags)
        if (rule.occasion == occasion)
            animator.setBool(rule.booleanName, rule.isToggle);
    for (const IntegerFlagRule& rule : integerFlags)
        if (rule.occasion == occasion)
            animator.setInteger(rule.integerName, rule.value);
    for (const TriggerFlagRule& rule : triggerFlags) {
        if (rule.occasion != occasion)
            continue;
        // Resetting withdraws a trigger that was set but not yet consumed by a transition.
        if (rule.isSet)
            animator.setTrigger(rule.triggerName);
        else
            animator.resetTrigger(rule.triggerName);
    }
}

void StateMachineSetFlag::onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    apply(animator, ActiveOccasion::StateEnter);
    if (!callEventActionAdapterOnAnimatorEnter)
        return;
    // Looked up on each entry, after the rules, so listeners see the parameters already written.
    if (auto* adapter = animator.getComponent<EventActionAdapter>())
        adapter->callReigsteredEvent();
}

void StateMachineSetFlag::onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    // Leaving a state applies rules only; the adapter is not called.
    apply(animator, ActiveOccasion::StateExit);
}

void AnimatorStateReseter::registerMembers(engine::MemberTable<AnimatorStateReseter>& table) {
    // The string keys are separate from the C++ names, so renaming a field does not rename its
    // key.
    table.field("resetOnAwake", &AnimatorStateReseter::resetOnAwake)
        .field("m_stateName", &AnimatorStateReseter::m_stateName)
        .field("m_stateLayer", &AnimatorStateReseter::m_stateLayer)
        .field("m_stateOffset", &AnimatorStateReseter::m_stateOffset)
        .field("m_speedScale", &AnimatorStateReseter::m_speedScale);
}
ENGINE_DEFINE_MEMBERS(AnimatorStateReseter)

void AnimatorStateReseter::awake() {
    // With no state name the speed is left alone too, not just the playback.
    if (!resetOnAwake || m_stateName.empty())
        return;
    auto* animator = getComponent<engine::Animator>();
    if (animator == nullptr)
        return;
    // The speed belongs to the animator rather than to the one state, so it stays in force for
    // states played later.
    animator->setSpeed(m_speedScale);
    animator->playInFixedTime(m_stateName, m_stateLayer, m_stateOffset);
}

void AnimatorStateReseter::copyTo(engine::Component& clone, const CloneMap&) const {
    // All fields are plain values, so the remap is not needed.
    auto& c = static_cast<AnimatorStateReseter&>(clone);
    c.resetOnAwake = resetOnAwake;
    c.m_stateName = m_stateName;
    c.m_stateLayer = m_stateLayer;
    c.m_stateOffset = m_stateOffset;
    c.m_speedScale = m_speedScale;
}

#pragma once

// Senders of custom events (objects/custom_pending.h).
//
// CustomWidgetCall: a component whose event is set in node templates (scope filter, code,
// content). Controls and animation events of a template call its operations by name (a button's
// click on sendDefinedEvent, say); with sendOnAwake it sends its event when it wakes. The card
// game sends its messages through the static sendForSpecifiedComponent.
//
// StateMachineCustomCall: an animator state behaviour that sends its event when the animator
// enters its state (occasion StateEnter) or leaves it (StateExit), with the animator as source.
//
// Nothing is sent while no hook is installed. Main thread only.

#include "platform/engine/animator.h"
#include "platform/engine/component.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Node;
template <class C>
class MemberTable;
} // namespace engine

class CustomWidgetCall final : public engine::Behaviour {
    ENGINE_OBJECT(CustomWidgetCall)
public:
    static void registerMembers(engine::MemberTable<CustomWidgetCall>& table);

    // Settings (node templates).
    bool sendOnAwake = false;
    std::string extraScopes; // the scope filter
    std::string eventCode;
    std::string content;

    // The component's own event.
    void sendDefinedEvent();
    // The same with spcifiedContent in place of content.
    void sendDefinedEventWithContent(std::optional<std::string> spcifiedContent);
    // The own event with go (its transform) as the source; nothing for a missing node.
    void sendForSpecifiedObject(engine::Node* go);
    // Sends (component, filter, code, content) when a hook is installed; nothing for a missing
    // component.
    static void sendForSpecifiedComponent(engine::Component* component, std::optional<std::string_view> extraScopes,
                                          std::string_view eventCode, std::optional<std::string_view> content);

    void awake() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    // By-name callers pass boxed texts.
    static void sendForSpecifiedComponentByName(engine::Component* component, std::optional<std::string> extraScopes,
                                                std::optional<std::string> eventCode,
                                                std::optional<std::string> content);
};

namespace StateMachineSetFlag {
enum class ActiveOccasion : int32_t { StateEnter = 0, StateExit = 1 };
} // namespace StateMachineSetFlag

class StateMachineCustomCall final : public engine::StateMachineBehaviour {
    ENGINE_OBJECT(StateMachineCustomCall)
public:
    StateMachineSetFlag::ActiveOccasion occasion = StateMachineSetFlag::ActiveOccasion::StateEnter;
    std::string extraScopes;
    std::string eventCode;
    std::string content;

    // Sends the event with the animator as source when a hook is installed.
    void sendDefinedEvent(engine::Animator& animator);

    void onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
};

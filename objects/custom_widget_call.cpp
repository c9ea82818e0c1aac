/*
 * Sends custom events on behalf of components and animator states. The instance methods of
 * CustomWidgetCall supply its stored settings and pass through the static
 * sendForSpecifiedComponent, which checks the hook and the source before
 * callCustomEventByStringFilter splits the scopes. StateMachineCustomCall calls that function
 * directly, with the animator as source.
 */
#include "objects/custom_widget_call.h"

#include "objects/custom_pending.h"
#include "platform/engine/node.h"
#include "platform/engine/reflection.h"
#include "platform/engine/transform.h"

// CustomWidgetCall.

ENGINE_DEFINE_TYPE(CustomWidgetCall, {.fullName = "CustomWidgetCall", .base = &engine::Behaviour::staticType})

void CustomWidgetCall::registerMembers(engine::MemberTable<CustomWidgetCall>& table) {
    // The table name sendForSpecifiedComponent leads to the ByName variant, whose optional strings
    // suit callers that look methods up; C++ callers reach the string_view one.
    table.field("sendOnAwake", &CustomWidgetCall::sendOnAwake)
        .field("extraScopes", &CustomWidgetCall::extraScopes)
        .field("eventCode", &CustomWidgetCall::eventCode)
        .field("content", &CustomWidgetCall::content)
        .method("sendDefinedEvent", &CustomWidgetCall::sendDefinedEvent)
        .method("sendDefinedEventWithContent", &CustomWidgetCall::sendDefinedEventWithContent)
        .method("sendForSpecifiedObject", &CustomWidgetCall::sendForSpecifiedObject)
        .method("sendForSpecifiedComponent", &CustomWidgetCall::sendForSpecifiedComponentByName);
}
ENGINE_DEFINE_MEMBERS(CustomWidgetCall)

void CustomWidgetCall::sendDefinedEvent() { sendForSpecifiedComponent(this, extraScopes, eventCode, content); }

// A missing text is sent as missing and does not fall back to the content setting.
void CustomWidgetCall::sendDefinedEventWithContent(std::optional<std::string> spcifiedContent) {
    sendForSpecifiedComponent(this, extraScopes, eventCode,
                              spcifiedContent ? std::optional<std::string_view>(*spcifiedContent) : std::nullopt);
}

// The hook takes a component and a node is not one, so the transform stands for it;
// CustomEventCall gets back to the node through it.
void CustomWidgetCall::sendForSpecifiedObject(engine::Node* go) {
    if (engine::Object::isMissing(go))
        return;
    sendForSpecifiedComponent(&go->transform(), extraScopes, eventCode, content);
}

// The scope member is a plain string, so the instance methods pass a present filter even when it
// is empty. Empty extraScopes with code "x" therefore becomes "<VelkInvoke>{``}x", while nullopt
// gives "<VelkInvoke>x".
void CustomWidgetCall::sendForSpecifiedComponent(engine::Component* component,
                                                 std::optional<std::string_view> extraScopes,
                                                 std::string_view eventCode, std::optional<std::string_view> content) {
    if (CustomPendingCollection::customEventCall() == nullptr || engine::Object::isMissing(component))
        return;
    CustomPendingCollection::callCustomEventByStringFilter(*component, extraScopes, eventCode, content);
}

// A missing filter or content stays missing, but a missing code becomes an empty text. The
// temporary made by value_or lives until the call has returned, so the view of it holds that long.
void CustomWidgetCall::sendForSpecifiedComponentByName(engine::Component* component,
                                                       std::optional<std::string> extraScopes,
                                                       std::optional<std::string> eventCode,
                                                       std::optional<std::string> content) {
    auto view = [](const std::optional<std::string>& text) {
        return text ? std::optional<std::string_view>(*text) : std::nullopt;
    };
    sendForSpecifiedComponent(component, view(extraScopes), eventCode.value_or(std::string()), view(content));
}

void CustomWidgetCall::awake() {
    if (sendOnAwake)
        sendDefinedEvent();
}

// The clone must be a CustomWidgetCall, as the cast is unchecked. The settings hold no object
// references, so the clone map is not needed; a new setting has to be added here to reach clones.
void CustomWidgetCall::copyTo(engine::Component& clone, const CloneMap&) const {
    auto& to = static_cast<CustomWidgetCall&>(clone);
    to.sendOnAwake = sendOnAwake;
    to.extraScopes = extraScopes;
    to.eventCode = eventCode;
    to.content = content;
}

// StateMachineCustomCall.

ENGINE_DEFINE_TYPE(StateMachineCustomCall,
                   {.fullName = "StateMachineCustomCall", .base = &engine::StateMachineBehaviour::staticType})

void StateMachineCustomCall::sendDefinedEvent(engine::Animator& animator) {
    if (CustomPendingCollection::customEventCall() == nullptr)
        return;
    CustomPendingCollection::callCustomEventByStringFilter(animator, extraScopes, eventCode, content);
}

// The occasion is a single value, so one behaviour sends on entering or on leaving. Sending on
// both takes two behaviours.
void StateMachineCustomCall::onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (occasion == StateMachineSetFlag::ActiveOccasion::StateEnter)
        sendDefinedEvent(animator);
}

void StateMachineCustomCall::onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (occasion == StateMachineSetFlag::ActiveOccasion::StateExit)
        sendDefinedEvent(animator);
}

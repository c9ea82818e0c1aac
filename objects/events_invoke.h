#pragma once

// Widget events to the native module: the listener of a node and widget event type (found or
// made), the handlers bound to it, and the one callback by which a firing reaches the module,
// "NativeInterface.EventsInvoke.OnWidgetEvent" (handle, event type, changed text, changed value,
// message code, context pointer).
//
// A widget listener's context arguments are exactly two: the node that carries it and the boxed
// Config::WidgetEventType. They identify it: a node has at most one listener per event type, and
// two types that share one engine event (a scroll view's two axes) are told apart by them.
//
// Sending (CallWidgetEvent):
//   terminate mode before the call  not sent; information "Ignore Widget Event\"{0}\" While
//                                   Terminate Mode!" (the message code), the source as context
//   otherwise                       the source's root gets a handle, then the callback is called
//                                   with the source's own handle
//   terminate mode after the call   information "Incomplete Widget Event\"{0}\" By Enter Terminate
//                                   Mode!" (the source as context while it lives)
//   gate closed, not exported       the failed callback "OnWidgetEvent" is reported with no
//                                   arguments; the event is lost
// The call is synchronous: the native module may call any entry point, destroy the source or
// enter terminate mode before it returns. Texts cross as zero-terminated UTF-8 copies made for the
// call; an empty text crosses as null. Main thread only.

#include "host/native_callbacks.h"
#include "objects/nv_event_listener.h"
#include "objects/widget_event_type.h"
#include "platform/engine/reflection.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Node;
}

namespace InterfaceRegister {
// The invoker of the widget-event callback: gate, lookup by name on every call, the C call.
using ImpEvents = OnWidgetEventCallback;
} // namespace InterfaceRegister

namespace NativeInterface::EventsInvoke {

// Calls the native module's widget-event callback; false on any failure (reported as the failed
// callback "OnWidgetEvent"). Null and empty texts cross as null.
bool OnWidgetEvent(std::optional<std::string_view> handleCode, int32_t widgetEventType,
                   std::optional<std::string_view> changedString, double changedValue,
                   std::optional<std::string_view> messageCode, intptr_t contextPtr);

} // namespace NativeInterface::EventsInvoke

namespace NativeImplement::EventsInvoke {

using ContextArguments = NvEventListener::ContextArguments;
using NullableText = NvEventListener::NullableText;

// A callable (target, value) naming the operation that a push handler calls.
template <class T1, class T2>
using NativePushAction = std::function<void(T1 target, T2 value)>;

// Sending (see the header comment). A missing source sends nothing.
void CallWidgetEvent(engine::Node* source, int32_t eventType, NullableText changedString, double changedValue,
                     NullableText messageCode, intptr_t contextPtr);

// Context arguments.
// The two context arguments of the listener of o for eventType.
ContextArguments widgetContextArguments(engine::Node& o, Config::WidgetEventType eventType);
// True, with both set, only for exactly two elements: a present node and a boxed
// Config::WidgetEventType; else false with outMaster null and outEventType -1.
bool parseArguments(const ContextArguments& contextArguments, engine::Node*& outMaster, int32_t& outEventType);

// Listeners.
// The node's existing listener for the event type: bound to the very event that the event table
// gives for the type, with context arguments naming o and eventType. Null when none (or when the
// node has no event for the type).
NvEventListener* searchMatchListener(engine::Node& o, Config::WidgetEventType eventType);
// The existing listener, or a new one added to o and bound to the type's event; null when o has
// no event for the type (nothing is added then).
NvEventListener* instanceMatchListener(engine::Node& o, Config::WidgetEventType eventType);

// Native message handlers.

// Sends the widget event of its listener's firing with the code and context pointer it carries.
class WidgetNativeMessageEvent final : public NvEventListener::HandlerTarget {
public:
    WidgetNativeMessageEvent(std::string messageStr, intptr_t contextPtr)
        : m_messageStr(std::move(messageStr)), m_contextPtr(contextPtr) {}
    const std::string& messageStr() const { return m_messageStr; }
    intptr_t contextPtr() const { return m_contextPtr; }
    // Nothing when the context arguments do not name a present node and an event type.
    void callByNvListener(NullableText nullableString, double value, ContextArguments contextArguments) override;

private:
    std::string m_messageStr;
    intptr_t m_contextPtr = 0;
};

// False for a missing listener; otherwise appends a new handler carrying the two values (so the
// same code appended twice is sent twice) and answers true.
bool appendNativeWidgetMessage(NvEventListener* listener, std::string_view messageStr, intptr_t contextPtr);

// Value push handlers: a static-style call (util/unity_reflection_utility.h) of a reflected
// operation with a target object and the event's value.
class WidgetDoubleBindingPushEvent final : public NvEventListener::HandlerTarget {
public:
    using ParamConverter = std::function<engine::BoxedValue(double value, const ContextArguments& contextArguments)>;

    // Valid when the operation's static-style argument types are (object, double), or (object,
    // object) with a converter. In editor mode a mismatch writes the error
    // "(WidgetDoubleBindingPushEvent)param not match, function:{0}" once, here.
    WidgetDoubleBindingPushEvent(const engine::MemberInfo* methodInfo, ParamConverter paramConverter);

    engine::Object* target() const { return m_target.get(); }
    // No change for the current target; a present target is refused when there is no target type
    // or its class is not the target type or derived from it; null clears.
    void setTarget(engine::Object* o);
    // The operation's first argument type when valid; none otherwise.
    const engine::Type* targetType() const;
    const engine::MemberInfo* methodInfo() const { return m_methodInfo; }
    const ParamConverter& paramConverter() const { return m_paramConverter; }
    bool validMethod() const { return m_validMethod; }
    // Made for this operation without a converter (converters have no identity: a handler with
    // one never matches).
    bool matchDefine(const engine::MemberInfo* methodInfo, const ParamConverter& converter) const;

    // Calls the operation with (target, value); nothing when invalid, or without a target for an
    // instance operation. What the operation throws passes through.
    void callByNvListener(NullableText nullableString, double value, ContextArguments contextArguments) override;

private:
    engine::WeakRef<engine::Object> m_target;
    bool m_validMethod = false;
    const engine::MemberInfo* m_methodInfo = nullptr;
    ParamConverter m_paramConverter;
};

// The first push handler of the listener made for methodInfo (without converter), or a new one
// appended to it; null for a missing listener.
std::shared_ptr<WidgetDoubleBindingPushEvent> instanceBindingPushEvent(NvEventListener* listener,
                                                                       const engine::MemberInfo* methodInfo);
// The listener's push handlers made for methodInfo without converter, in handler order; empty for
// a missing listener.
std::vector<std::shared_ptr<WidgetDoubleBindingPushEvent>> matchDoubleBindingPushEvent(
    NvEventListener* listener, const engine::MemberInfo* methodInfo);

} // namespace NativeImplement::EventsInvoke

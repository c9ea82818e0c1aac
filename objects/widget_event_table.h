#pragma once

// The widget event table: for each Config::WidgetEventType number, the control component on a
// node that produces it, that component's engine event and the listener bind operation that turns
// its firings into widget events; and the operations by which widget creators and the message
// modify operations attach a native message code and context pointer to a widget's event.
//
//   number                        component (first of the class or derived)  event           bind
//   1  ButtonClick                button                 click (none)               listenTriggered
//   2  ToggleValueChange          toggle                 value changed (flag)       listenChanged
//   3  ScrollValueChange          slider, else scrollbar value changed (float)      listenChanged
//   4  ScrollRectXChange          scroll view            position changed (2D)      listenChangedX
//   5  ScrollRectYChange          scroll view            the same event as 4        listenChangedY
//   6  InputFieldTextChange       input field            text changed (text)        listenChanged
//   7  InputFieldEndEdit          input field            end of edit (text)         listenEndInput
//   18 SignalReceiverFirstReaction timeline receiver     its reaction at index 0    listenTriggered
// Numbers 8 to 17, 19 and 20 name components of the component library; each gets its line in the
// table when its component exists, and until then answers as a number outside the table: no event
// on any node. A node without the row's component has no event for the number either.
//
// Main thread only.

#include "objects/nv_event_listener.h"
#include "objects/widget_event_type.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace engine {
class Node;
}

namespace NativeWidgetMethod {

// A node's event for a widget event type: the engine event and the component that holds it.
struct WidgetEvent {
    engine::EventBase* event = nullptr;
    NvEventListener::EventOwner owner;
    explicit operator bool() const { return event != nullptr; }
};

// Binds a listener to a row's event with the row's bind operation, after checking that the event
// is of the class the row expects (std::invalid_argument otherwise). One per number, for the life
// of the process.
using ListenerBindFunction = void (*)(NvEventListener& self, const WidgetEvent& eventBase,
                                      NvEventListener::ContextArguments arguments);

// The node's event for the type and the row's bind function; none (and outBindFunction null) for
// a number outside the table, a node without the row's component, or, for 18, a receiver without
// a reaction at index 0. The same event object comes back every time for the same component.
WidgetEvent fitWidgetEventHandler(engine::Node& o, Config::WidgetEventType eventType,
                                  ListenerBindFunction& outBindFunction);

// Finds or makes the node's listener for the type and removes its handlers. False when the node
// has no event for the type (no listener is made).
bool adjustWidgetEventHandlerClear(engine::Node& o, Config::WidgetEventType eventType);
// Finds or makes the listener; false when the node has no event for the type. A null messageStr
// only ensures the listener; any other code (the empty one too) is appended as a new native
// message handler with contextPtr. True otherwise.
bool adjustWidgetEventHandlerAppend(engine::Node& o, Config::WidgetEventType eventType,
                                    std::optional<std::string_view> messageStr, intptr_t contextPtr);

// One event of a message operation with the code and context pointer the native module gave.
struct WidgetEventBinding {
    Config::WidgetEventType eventType;
    std::optional<std::string_view> messageStr;
    intptr_t contextPtr = 0;
};
// The append-or-reset rule of the message operations: unless appendOrReset, every type's handlers
// are cleared first, in order; then every binding is appended in order (each one, whatever the
// earlier ones answered). True only when every append answered true.
bool adjustWidgetEventHandlers(engine::Node& o, bool appendOrReset, std::span<const WidgetEventBinding> bindings);

} // namespace NativeWidgetMethod

/*
 * Maps a widget event number to a row with two halves: a finder that looks up a component on a
 * node and returns its event with the owner, and a bind function that checks the event's class and
 * hands it to one of the NvEventListener listen calls. fitWidgetEventHandler picks the row, runs
 * the finder and gives back the event with its bind function. The adjust functions ask
 * EventsInvoke for the node's listener of a type, then clear its handlers or append a message. The
 * table is constant, so no state is kept here between calls.
 */
#include "objects/widget_event_table.h"

#include "components/adapters/point_drag_deliver.h"
#include "components/adapters/point_drag_receiver.h"
#include "components/adapters/point_hold_trigger.h"
#include "components/axis_input_seeker.h"
#include "components/digital_format.h"
#include "components/touch_input_seeker.h"
#include "objects/events_invoke.h"
#include "platform/engine/button.h"
#include "platform/engine/graphic.h" // toggle.h uses it
#include "platform/engine/input_field.h"
#include "platform/engine/node.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/scrollbar.h"
#include "platform/engine/slider.h"
#include "platform/engine/timeline.h"
#include "platform/engine/toggle.h"

#include <fmt/format.h>

#include <stdexcept>

namespace NativeWidgetMethod {
namespace {

using Config::WidgetEventType;
using ContextArguments = NvEventListener::ContextArguments;
using Owner = NvEventListener::EventOwner;

// The two functions of a row must agree: find decides which event comes out, and bind has to name
// that event's class, or expect throws when the listener is bound. A new number needs both in one
// line of kRows.
struct Row {
    WidgetEventType type;
    WidgetEvent (*find)(engine::Node& node);
    ListenerBindFunction bind;
};

// The event of the node's first C, through its getter.
template <class C, auto Getter>
WidgetEvent eventOf(engine::Node& node) {
    C* component = node.getComponent<C>();
    if (component == nullptr)
        return {};
    // The getter has to return a reference, because the address taken here is used after this
    // call. The component goes along as the owner of the event.
    return {&(component->*Getter)(), Owner(*component)};
}

// The event as Base, when it is one of the classes the row expects.
template <class Base, class... Expected>
Base& expect(const WidgetEvent& e) {
    // The fold tries the Expected classes in order and skips the casts after the first hit. For a
    // ScrollEvent in the ScrollValueChange row, the cast to SliderEvent gives null, the cast to
    // ScrollEvent succeeds, and the result is returned as Event<float>. Being a Base is not
    // enough: the event must be one of the named classes.
    Base* typed = nullptr;
    ((typed == nullptr ? (typed = dynamic_cast<Expected*>(e.event)) : typed), ...);
    // A null event also ends here, since dynamic_cast of null gives null. The message tests
    // e.event first because typeid of a dereferenced null pointer would throw std::bad_typeid
    // instead.
    if (typed == nullptr)
        throw std::invalid_argument(fmt::format("a widget event listener is bound to an event of another class ({0})",
                                                e.event ? typeid(*e.event).name() : "null"));
    return *typed;
}

// Tells whether the receiver still has this event among its reactions. The static_cast needs owner
// to be a SignalReceiver, which holds because firstReaction pairs this function with nothing else.
bool receiverHolds(const engine::Component& owner, const engine::EventBase& event) {
    const auto& receiver = static_cast<const engine::SignalReceiver&>(owner);
    // Every index is searched, not just 0, so a reaction that has moved within the list still
    // counts as held. The comparison is by address and reads nothing from the event.
    for (int i = 0; i < receiver.count(); ++i)
        if (receiver.getReactionAtIndex(i) == &event)
            return true;
    return false;
}

WidgetEvent sliderOrScrollbar(engine::Node& node) {
    // A node that carries both components answers with the slider's event; the scrollbar is looked
    // up when there is no slider.
    if (WidgetEvent e = eventOf<engine::Slider, &engine::Slider::onValueChanged>(node))
        return e;
    return eventOf<engine::Scrollbar, &engine::Scrollbar::onValueChanged>(node);
}

WidgetEvent firstReaction(engine::Node& node) {
    engine::SignalReceiver* receiver = node.getComponent<engine::SignalReceiver>();
    if (receiver == nullptr)
        return {};
    // A receiver without reactions gives null here, and the node is then treated like one without
    // a receiver.
    engine::SignalReceiver::Reaction* reaction = receiver->getReactionAtIndex(0);
    if (reaction == nullptr)
        return {};
    // The reaction is an entry in the receiver's list, not a fixed member as in eventOf, so a
    // living receiver does not prove that it still holds the event. The owner therefore gets
    // receiverHolds as its check.
    return {reaction, Owner(*receiver, &receiverHolds)};
}

// One line per number.
const Row kRows[] = {
    {WidgetEventType::ButtonClick, &eventOf<engine::Button, &engine::Button::onClick>,
     [](NvEventListener& self, const WidgetEvent& e, ContextArguments arguments) {
         // Each bind takes arguments by value and moves it on, as it has no further use for it.
         self.listenTriggered(expect<engine::Event<>, engine::Button::ButtonClickedEvent>(e), e.owner,
                              std::move(arguments));
     }},
    {WidgetEventType::ToggleValueChange, &eventOf<engine::Toggle, &engine::Toggle::onValueChanged>,
     [](NvEventListener& self, const WidgetEvent& e, ContextArguments arguments) {
         self.listenChanged(expect<engine::Event<bool>, engine::Toggle::ToggleEvent>(e), e.owner,
                            std::move(arguments));
     }},
    {WidgetEventType::ScrollValueChange, &sliderOrScrollbar,
     [](NvEventListener& self, const WidgetEvent& e, ContextArguments arguments) {
         // Both classes are listed because sliderOrScrollbar can return either one; they share the
         // Event<float> base that listenChanged is given.
         self.listenChanged(
             expect<engine::Event<float>, engine::Slider::SliderEvent, engine::Scrollbar::ScrollEvent>(e), e.owner,
             std::move(arguments));
     }},
    {WidgetEventType::ScrollRectXChange, &eventOf<engine::ScrollRect, &engine::ScrollRect::onValueChanged>,
     [](NvEventListener& self, const WidgetEvent& e, ContextArguments arguments) {
         // This row and the next find the same event and expect the same class. They differ in the
         // listen call alone, which decides the axis.
         self.listenChangedX(expect<engine::Event<engine::Vector2>, engine::ScrollRect::ScrollRectEvent>(e), e.owner,
                             std::move(arguments));
     }},
    {WidgetEventType::ScrollRectYChange, &eventOf<engine::ScrollRect, &engine::ScrollRect::onValueChanged>,
     [](NvEventListener& self, const WidgetEvent& e, ContextArguments arguments) {
         self.listenChangedY(expect<engine::Event<engine::Vector2>, engine::ScrollRect::ScrollRectEvent>(e), e.owner,
                             std::move(arguments));
     }},
    {WidgetEventType::InputFieldTextChange, &eventOf<engine::InputField, &engine::InputField::onValueChanged>,
     [](NvEventListener& self, const WidgetEvent& e, ContextArguments arguments) {
         self.listenChanged(expect<engine::Event<std::string>, engine::InputField::OnChangeEvent>(e), e.owner,
                            std::move(arguments));
     }},
    {WidgetEventType::InputFieldEndEdit, &eventOf<engine::InputField, &engine::InputField::onEndEdit>,
     [](NvEventListener& self, const WidgetEvent& e, ContextArguments arguments) {
         // The payload is text, as for InputFieldTextChange, but the end of an edit goes to a
         // listen call of its own.
         self.listenEndInput(expect<engine::Event<std::string>, engine::InputField::SubmitEvent>(e), e.owner,
                             std::move(arguments));
     }},
    {WidgetEventType::DigitalFormaterValueChange,
     &eventOf<DigitalCountableFormater, &DigitalCountableFormater::onDisplayChanged>,
     [](NvEventListener& self, const WidgetEvent& e, ContextArguments arguments) {
         self.listenChanged(expect<engine::Event<float>, DigitalCountableFormater::DigitalDisplayEvent>(e), e.owner,
                            std::move(arguments));
     }},
    {WidgetEventType::DigitalFormaterBoundReached,
     &eventOf<DigitalCountableFormater, &DigitalCountableFormater::onBoundReached>,
     [](NvEventListener& self, const WidgetEvent& e, ContextArguments arguments) {
         // listenTriggered is used in this table for events with different payloads: none, bool,
         // float and double.
         self.listenTriggered(expect<engine::Event<double>, DigitalCountableFormater::DigitalBoundedEvent>(e),
                              e.owner, std::move(arguments));
     }},
    {WidgetEventType::DragDeliverActiveStatus, &eventOf<PointDragDeliver, &PointDragDeliver::onStatusChanged>,
     [](NvEventListener& self, const WidgetEvent& e, ContextArguments arguments) {
         self.listenTriggered(expect<engine::Event<bool>, PointDragDeliver::StatusChangeEvent>(e), e.owner,
                              std::move(arguments));
     }},
    {WidgetEventType::DragDeliverDragMoved, &eventOf<PointDragDeliver, &PointDragDeliver::onDragMoved>,
     [](NvEventListener& self, const WidgetEvent& e, ContextArguments arguments) {
         self.listenAnyInput(expect<engine::Event<engine::Vector3>, PointDragDeliver::DragMoveEvent>(e), e.owner,
                             std::move(arguments));
     }},
    {WidgetEventType::DragReceiverBeDroppedIn, &eventOf<PointDragReceiver, &PointDragReceiver::onDropReceive>,
     [](NvEventListener& self, const WidgetEvent& e, ContextArguments arguments) {
         // The payload is a node pointer, which no other row has, hence the separate listen call.
         self.listenSouceObject(expect<engine::Event<engine::Node*>, PointDragReceiver::DropReceiveEvent>(e),
                                e.owner, std::move(arguments));
     }},
    {WidgetEventType::DragReceiverBeEnterd, &eventOf<PointDragReceiver, &PointDragReceiver::onEnterReceive>,
     [](NvEventListener& self, const WidgetEvent& e, ContextArguments arguments) {
         self.listenTriggered(expect<engine::Event<bool>, PointDragReceiver::EnterReceiveEvent>(e), e.owner,
                              std::move(arguments));
     }},
    {WidgetEventType::HoldKeptTrigger, &eventOf<PointHoldTrigger, &PointHoldTrigger::onHold>,
     [](NvEventListener& self, const WidgetEvent& e, ContextArguments arguments) {
         self.listenTriggered(expect<engine::Event<>, PointHoldTrigger::HoldEvent>(e), e.owner, std::move(arguments));
     }},
    {WidgetEventType::HoldKeptCounting, &eventOf<PointHoldTrigger, &PointHoldTrigger::onCounting>,
     [](NvEventListener& self, const WidgetEvent& e, ContextArguments arguments) {
         self.listenTriggered(expect<engine::Event<bool>, PointHoldTrigger::StatusChangeEvent>(e), e.owner,
                              std::move(arguments));
     }},
    {WidgetEventType::TouchSeekStatus, &eventOf<TouchInputSeeker, &TouchInputSeeker::onTouch>,
     [](NvEventListener& self, const WidgetEvent& e, ContextArguments arguments) {
         self.listenTriggered(expect<engine::Event<bool>, TouchInputSeeker::TouchEvent>(e), e.owner,
                              std::move(arguments));
     }},
    {WidgetEventType::TouchSeekZoom, &eventOf<TouchInputSeeker, &TouchInputSeeker::onZoom>,
     [](NvEventListener& self, const WidgetEvent& e, ContextArguments arguments) {
         // The zoom payload is a float, yet it goes to listenTriggered, unlike the float rows for
         // sliders and digital displays. AxisSeekValue is bound the same way.
         self.listenTriggered(expect<engine::Event<float>, TouchInputSeeker::ZoomEvent>(e), e.owner,
                              std::move(arguments));
     }},
    {WidgetEventType::SignalReceiverFirstReaction, &firstReaction,
     [](NvEventListener& self, const WidgetEvent& e, ContextArguments arguments) {
         self.listenTriggered(expect<engine::Event<>, engine::SignalReceiver::Reaction>(e), e.owner,
                              std::move(arguments));
     }},
    {WidgetEventType::AxisSeekStatus, &eventOf<AxisInputSeeker, &AxisInputSeeker::onOperating>,
     [](NvEventListener& self, const WidgetEvent& e, ContextArguments arguments) {
         self.listenTriggered(expect<engine::Event<bool>, AxisInputSeeker::OperateEvent>(e), e.owner,
                              std::move(arguments));
     }},
    {WidgetEventType::AxisSeekValue, &eventOf<AxisInputSeeker, &AxisInputSeeker::onChanged>,
     [](NvEventListener& self, const WidgetEvent& e, ContextArguments arguments) {
         self.listenTriggered(expect<engine::Event<float>, AxisInputSeeker::ValueEvent>(e), e.owner,
                              std::move(arguments));
     }},
};

// A linear search is enough for a table this small, and as no type appears twice, the first match
// is the sole one. The pointer refers to static storage and stays valid. A number without a row
// gives null.
const Row* rowOf(WidgetEventType eventType) {
    for (const Row& row : kRows)
        if (row.type == eventType)
            return &row;
    return nullptr;
}

} // namespace

WidgetEvent fitWidgetEventHandler(engine::Node& o, WidgetEventType eventType, ListenerBindFunction& outBindFunction) {
    // Set before the first return, so a caller never keeps a bind function from an earlier lookup.
    outBindFunction = nullptr;
    const Row* row = rowOf(eventType);
    if (row == nullptr)
        return {};
    WidgetEvent event = row->find(o);
    // The bind function is handed out only together with an event, so a non-null outBindFunction
    // means there is something to bind.
    if (event)
        outBindFunction = row->bind;
    return event;
}

bool adjustWidgetEventHandlerClear(engine::Node& o, WidgetEventType eventType) {
    NvEventListener* listener = NativeImplement::EventsInvoke::instanceMatchListener(o, eventType);
    if (listener == nullptr)
        return false;
    listener->clearAllNativeHandlers();
    return true;
}

bool adjustWidgetEventHandlerAppend(engine::Node& o, WidgetEventType eventType,
                                    std::optional<std::string_view> messageStr, intptr_t contextPtr) {
    NvEventListener* listener = NativeImplement::EventsInvoke::instanceMatchListener(o, eventType);
    if (listener == nullptr)
        return false;
    // This tests for an absent message, not an empty one: an empty string still goes on to the
    // append below. It comes after the listener lookup, so a node without the event answers false
    // even when no message is given.
    if (!messageStr)
        return true;
    return NativeImplement::EventsInvoke::appendNativeWidgetMessage(listener, *messageStr, contextPtr);
}

bool adjustWidgetEventHandlers(engine::Node& o, bool appendOrReset, std::span<const WidgetEventBinding> bindings) {
    // Clearing is a pass of its own because a type may appear twice. With bindings A and B both
    // for ButtonClick, clearing just before each append would remove A again when B's turn came;
    // this way both remain.
    if (!appendOrReset)
        for (const WidgetEventBinding& binding : bindings)
            adjustWidgetEventHandlerClear(o, binding.eventType);
    bool all = true;
    // The append call stands left of &&, so it runs even when all is already false. With the
    // operands swapped, the first failure would skip every later binding.
    for (const WidgetEventBinding& binding : bindings)
        all = adjustWidgetEventHandlerAppend(o, binding.eventType, binding.messageStr, binding.contextPtr) && all;
    return all;
}

} // namespace NativeWidgetMethod

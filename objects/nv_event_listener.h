#pragma once

// NvEventListener: the component through which a widget reports one of its events. It sits on the
// widget's node, binds itself once to one engine event of one control component (a button's click,
// a slider's value change, ...), turns every firing into a uniform call (a text or null, a double
// value and the listener's context arguments) and passes that call to each of its handlers.
//
// Relays:
//   direct  every firing goes to the handlers; the value is recorded after them.
//   change  a firing whose value equals the recorded one (exact comparison of doubles) goes
//           nowhere; NaN never equals, so it always goes. The first firing after binding always
//           goes.
// Both walk a snapshot of the handler list, and every handler gets its own copy of the context
// arguments: handlers appended or cleared by a handler take effect from the next firing.
//
// Traps:
//   - A handler may destroy the listener or its node at once (the native module does, inside the
//     widget-event callback). The relay then goes on through its snapshot with its own copies, and
//     records the value only while the listener is still alive.
//   - The callable registered on the control's event holds the listener weakly; the registration
//     is undone when the listener is destroyed, also when it never woke. An event is used only
//     while the component that holds it is alive (EventOwner), so a control destroyed first leaves
//     nothing to undo.
//   - Binding happens once: later bind calls change nothing.
// Main thread only; no locks.

#include "platform/engine/boxed_value.h"
#include "platform/engine/component.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/math.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {
class Node;
}

class NvEventListener final : public engine::Behaviour {
    ENGINE_OBJECT(NvEventListener)
public:
    // The context arguments given at binding; for widget listeners the node and the boxed
    // Config::WidgetEventType (objects/events_invoke.h). A value: every copy is its own, and
    // copies share their elements until one of them is changed, so handing each handler its own
    // copy costs no allocation.
    class ContextArguments {
    public:
        using Items = std::vector<engine::BoxedValue>;
        ContextArguments() = default;
        ContextArguments(Items items) : m_items(std::make_shared<const Items>(std::move(items))) {}
        ContextArguments(std::initializer_list<engine::BoxedValue> items) : ContextArguments(Items(items)) {}

        size_t size() const { return m_items ? m_items->size() : 0; }
        bool empty() const { return size() == 0; }
        const engine::BoxedValue& operator[](size_t index) const { return (*m_items)[index]; }
        const engine::BoxedValue& at(size_t index) const; // std::out_of_range
        const Items& items() const;
        // The elements of this copy for writing (made its own first).
        Items& edit();
        friend bool operator==(const ContextArguments& a, const ContextArguments& b) { return a.items() == b.items(); }

    private:
        std::shared_ptr<const Items> m_items;
    };
    // The text a relay passes: null (nullopt) or a view valid for the handler call only.
    using NullableText = std::optional<std::string_view>;

    // What a handler calls: one operation of a target object.
    class HandlerTarget {
    public:
        virtual ~HandlerTarget() = default;
        virtual void callByNvListener(NullableText nullableString, double value, ContextArguments contextArguments) = 0;
    };

    // A handler: the operation callByNvListener of a target, which the handler keeps alive. Two
    // handlers are equal when they are the same operation on the same target object.
    class NativeEventHandler {
    public:
        explicit NativeEventHandler(std::shared_ptr<HandlerTarget> target);
        const std::shared_ptr<HandlerTarget>& target() const { return m_target; }
        void operator()(NullableText nullableString, double value, ContextArguments contextArguments) const {
            m_target->callByNvListener(nullableString, value, std::move(contextArguments));
        }
        friend bool operator==(const NativeEventHandler& a, const NativeEventHandler& b) {
            return a.m_target == b.m_target;
        }

    private:
        std::shared_ptr<HandlerTarget> m_target;
    };

    // The component that holds an event: the event is used only while it is alive and, where a
    // component can drop an event before it goes (a timeline receiver's reactions), while
    // stillHeld says it keeps it.
    struct EventOwner {
        using StillHeld = bool (*)(const engine::Component& owner, const engine::EventBase& event);
        EventOwner() = default;
        EventOwner(const engine::Component& component, StillHeld stillHeld = nullptr)
            : component(const_cast<engine::Component*>(&component)), stillHeld(stillHeld) {}
        engine::WeakRef<engine::Component> component;
        StillHeld stillHeld = nullptr;
    };

    // The one registration of a listener on its event. Discarded while registered, it unregisters
    // itself.
    class ExpectListenStatus {
    public:
        using UnregisterFunction = void (*)(engine::EventBase& event, engine::EventBase::ListenerId registered);

        ExpectListenStatus(engine::EventBase& listening, EventOwner owner, engine::Callable caller,
                           engine::EventBase::ListenerId registered, UnregisterFunction unregisterFunction);
        ~ExpectListenStatus() { Unregister(); }
        ExpectListenStatus(const ExpectListenStatus&) = delete;
        ExpectListenStatus& operator=(const ExpectListenStatus&) = delete;

        // The event while its owner keeps it; null once unregistered or gone.
        engine::EventBase* listening() const;
        // The callable registered on the event (empty once unregistered).
        const engine::Callable& caller() const { return m_delegate; }
        // Removes the callable from the event when the record still holds one whose owner keeps
        // it, then forgets the event, the callable and the unregister function.
        void Unregister();

    private:
        engine::EventBase* m_listening = nullptr;
        EventOwner m_owner;
        engine::Callable m_delegate;
        engine::EventBase::ListenerId m_registered = 0;
        UnregisterFunction m_unregisterFunction = nullptr;
    };

    ~NvEventListener() override;

    // Binding. Each registers a callable that invokes one relay operation (see the table in the
    // .cpp); only the first bind of a listener takes effect.
    void listenTriggered(engine::Event<>& target, EventOwner owner, ContextArguments contextArguments);
    void listenTriggered(engine::Event<bool>& target, EventOwner owner, ContextArguments contextArguments);
    void listenTriggered(engine::Event<float>& target, EventOwner owner, ContextArguments contextArguments);
    void listenTriggered(engine::Event<double>& target, EventOwner owner, ContextArguments contextArguments);
    void listenChanged(engine::Event<bool>& target, EventOwner owner, ContextArguments contextArguments);
    void listenChanged(engine::Event<float>& target, EventOwner owner, ContextArguments contextArguments);
    void listenChanged(engine::Event<std::string>& target, EventOwner owner, ContextArguments contextArguments);
    void listenChangedX(engine::Event<engine::Vector2>& target, EventOwner owner, ContextArguments contextArguments);
    void listenChangedY(engine::Event<engine::Vector2>& target, EventOwner owner, ContextArguments contextArguments);
    void listenEndInput(engine::Event<std::string>& target, EventOwner owner, ContextArguments contextArguments);
    void listenSouceObject(engine::Event<engine::Node*>& target, EventOwner owner, ContextArguments contextArguments);
    template <class T>
    void listenAnyInput(engine::Event<T>& target, EventOwner owner, ContextArguments contextArguments) {
        bindRelay<&NvEventListener::onEventAnyVoid<T>>(target, owner, std::move(contextArguments));
    }

    // Registers action (which must be bound to this listener) as a runtime listener of target,
    // held weakly, and keeps the registration and the context arguments; clears the recorded
    // value. Nothing changes when action is bound to another object or the listener is bound.
    template <class... A>
    void registerAction(engine::Event<A...>& target, EventOwner owner, engine::Delegate<void(A...)> action,
                        ContextArguments contextArguments);

    // Handlers.
    // Appends the handler unless an equal one is in the list.
    void appendNativeHandler(NativeEventHandler targetHandler);
    void clearAllNativeHandlers();
    // A copy of the list.
    std::vector<NativeEventHandler> eventHandlers() const;
    // The targets of the handlers that are a T (or derived from T), in list order.
    template <class T>
    std::vector<std::shared_ptr<T>> listNativeHandlers() const;

    // The bound event (null when unbound or its owner is gone); outMethodInfo gets the registered
    // callable (empty when unbound) and outContextArguments a copy of the context arguments.
    engine::EventBase* getListeningTarget(engine::Callable& outMethodInfo, ContextArguments& outContextArguments) const;
    // The value of the last relayed firing; none until one is relayed after binding.
    std::optional<double> lastTriggerValue() const { return m_lastTriggerValue; }

    // Relays (see the header comment).
    void broadcastDirectEvent(NullableText nullableString, float floatParam);
    void broadcastCommonDoubleChangeEvent(double value);

private:
    using HandlerList = std::vector<NativeEventHandler>;
    // registerAction for one of the listener's own relay operations, called without a delegate
    // of its own in between (the registered callable holds only the listener's weak reference).
    template <auto Relay, class... A>
    void bindRelay(engine::Event<A...>& target, EventOwner owner, ContextArguments contextArguments);
    template <class... A>
    void keepRegistration(engine::Event<A...>& target, EventOwner owner, engine::Delegate<void(A...)> registered,
                          ContextArguments contextArguments);
    template <class... A>
    static void unregisterFrom(engine::EventBase& event, engine::EventBase::ListenerId registered) {
        static_cast<engine::Event<A...>&>(event).removeListener(registered);
    }
    // Copy-on-write: a relay keeps the list it started with.
    HandlerList& writableHandlers();
    void relay(NullableText nullableString, double value);

    // Relay operations.
    void onEventVoid();
    void onEventBooleanTriggered(bool value);
    void onEventFloatTriggered(float value);
    void onEventDoubleTriggered(double value);
    void onEventBooleanChanged(bool value);
    void onEventFloatChanged(float value);
    void onEventTextChanged(std::string text);
    void onEventVectorChangedX(engine::Vector2 value);
    void onEventVectorChangedY(engine::Vector2 value);
    void onEventEndTextEdit(std::string text);
    void onSourceGameObject(engine::Node* node);
    template <class T>
    void onEventAnyVoid(T) {
        broadcastDirectEvent(std::nullopt, 0.0f);
    }

    std::shared_ptr<HandlerList> m_eventHandlers = std::make_shared<HandlerList>();
    std::optional<double> m_lastTriggerValue;
    std::optional<ExpectListenStatus> m_expectListening;
    ContextArguments m_listeningContexts;
};

// Templates.

template <class... A>
void NvEventListener::registerAction(engine::Event<A...>& target, EventOwner owner,
                                     engine::Delegate<void(A...)> action, ContextArguments contextArguments) {
    if (!action || action.target() != this || m_expectListening.has_value())
        return;
    // The event keeps its callable until it is unregistered; the callable does nothing once the
    // listener is gone (a firing's snapshot may still hold it).
    keepRegistration(target, owner,
                     engine::Delegate<void(A...)>([self = engine::WeakRef<NvEventListener>(this), action](A... args) {
                         if (self.get() != nullptr)
                             action(args...);
                     }),
                     std::move(contextArguments));
}

template <auto Relay, class... A>
void NvEventListener::bindRelay(engine::Event<A...>& target, EventOwner owner, ContextArguments contextArguments) {
    if (m_expectListening.has_value())
        return;
    keepRegistration(target, owner,
                     engine::Delegate<void(A...)>([self = engine::WeakRef<NvEventListener>(this)](A... args) {
                         if (NvEventListener* listener = self.get())
                             (listener->*Relay)(args...);
                     }),
                     std::move(contextArguments));
}

template <class... A>
void NvEventListener::keepRegistration(engine::Event<A...>& target, EventOwner owner,
                                       engine::Delegate<void(A...)> registered, ContextArguments contextArguments) {
    const engine::EventBase::ListenerId id = target.addListener(registered);
    m_expectListening.emplace(target, owner, engine::Callable(std::move(registered)), id,
                              &NvEventListener::unregisterFrom<A...>);
    m_listeningContexts = std::move(contextArguments);
    m_lastTriggerValue.reset();
}

template <class T>
std::vector<std::shared_ptr<T>> NvEventListener::listNativeHandlers() const {
    std::vector<std::shared_ptr<T>> out;
    for (const NativeEventHandler& handler : *m_eventHandlers)
        if (auto target = std::dynamic_pointer_cast<T>(handler.target()))
            out.push_back(std::move(target));
    return out;
}

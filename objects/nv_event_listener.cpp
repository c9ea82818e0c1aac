/*
 * Connects an engine event to a list of handlers. A listen operation hands bindRelay the relay
 * that fits the event; when the event fires, the relay reduces its argument to an optional text
 * and a number and picks the direct broadcast or the one that drops a repeated value. Both walk
 * the handlers through relay and then record the number in the shared m_lastTriggerValue. A
 * handler may change the list or destroy the listener during the walk, so relay holds what it
 * needs itself, and the number is recorded only if the listener survived.
 */
#include "objects/nv_event_listener.h"

#include "objects/nv_object_index.h"
#include "platform/engine/node.h"
#include "platform/engine/survives.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

// Bind operations and what their relays pass:
//
//   bind operation             event's argument  relay   text passed         value passed
//   listenTriggered            none              direct  null                0
//   listenTriggered            flag              direct  null                1 or 0
//   listenTriggered            float             direct  null                the value
//   listenTriggered            double            direct  null                rounded to a float
//   listenChanged              flag              change  null                1 or 0
//   listenChanged              float             change  null                the value
//   listenChanged              text              direct  the new text        0
//   listenChangedX / Y         2D vector         change  null                x / y
//   listenEndInput             text              direct  the final text      0
//   listenSouceObject          node              direct  the node's handle   0
//   listenAnyInput             any               direct  null                0

namespace {

// A double rounded to the nearest float, written out where the cast would leave the float range:
// beyond the largest float plus half a unit in its last place a value becomes an infinity of its
// sign, below that the largest float. NaN stays NaN.
float roundToFloat(double value) {
    constexpr double kLargest = static_cast<double>(std::numeric_limits<float>::max());
    // Half a unit is 2^103 because neighbouring floats at the top of the range lie 2^104 apart.
    // The exact midpoint counts as overflow, as in round-half-to-even.
    constexpr double kOverflow = 3.4028235677973366e38; // the largest float + 2^103
    const double magnitude = std::fabs(value);
    // The negated test also sends NaN to the plain cast. Above the limit, 3.4028235e38 still gives
    // the largest float, while -3.41e38 gives minus infinity.
    if (!(magnitude > kLargest))
        return static_cast<float>(value);
    const float sign = std::signbit(value) ? -1.0f : 1.0f;
    return magnitude >= kOverflow ? sign * std::numeric_limits<float>::infinity()
                                  : sign * std::numeric_limits<float>::max();
}

} // namespace

// ContextArguments.

const engine::BoxedValue& NvEventListener::ContextArguments::at(size_t index) const {
    if (index >= size())
        throw std::out_of_range("context argument " + std::to_string(index) + " of " + std::to_string(size()));
    return (*m_items)[index];
}

// Without a list the answer is one static empty list, so callers get a valid reference and need no
// null test.
const NvEventListener::ContextArguments::Items& NvEventListener::ContextArguments::items() const {
    static const Items s_none;
    return m_items ? *m_items : s_none;
}

// Copies the list even when nobody else holds it: copies of these arguments share one list, and a
// change made here must not show in them. References taken earlier from items() or at() belong to
// the old list and may dangle afterwards.
NvEventListener::ContextArguments::Items& NvEventListener::ContextArguments::edit() {
    auto own = std::make_shared<Items>(items());
    Items& out = *own;
    m_items = std::move(own);
    return out;
}

// NativeEventHandler.

NvEventListener::NativeEventHandler::NativeEventHandler(std::shared_ptr<HandlerTarget> target)
    : m_target(std::move(target)) {
    // Tests the member because the parameter has already been moved from.
    if (m_target == nullptr)
        throw std::invalid_argument("an event handler without a target");
}

// ExpectListenStatus.

NvEventListener::ExpectListenStatus::ExpectListenStatus(engine::EventBase& listening, EventOwner owner,
                                                        engine::Callable caller,
                                                        engine::EventBase::ListenerId registered,
                                                        UnregisterFunction unregisterFunction)
    : m_listening(&listening), m_owner(owner), m_delegate(std::move(caller)), m_registered(registered),
      m_unregisterFunction(unregisterFunction) {}

// The event is held by a plain pointer that cannot tell whether its event still exists, so the
// owner component is asked first. Where stillHeld is given, the living owner must also confirm
// that it still holds this very event; without it a living owner is enough.
engine::EventBase* NvEventListener::ExpectListenStatus::listening() const {
    if (m_listening == nullptr)
        return nullptr;
    const engine::Component* owner = m_owner.component.get();
    if (owner == nullptr)
        return nullptr;
    if (m_owner.stillHeld != nullptr && !m_owner.stillHeld(*owner, *m_listening))
        return nullptr;
    return m_listening;
}

// Leaves the event alone when listening() no longer vouches for it, but drops the binding's own
// data in either case. A second call finds m_listening null and does nothing.
void NvEventListener::ExpectListenStatus::Unregister() {
    if (engine::EventBase* event = listening(); event != nullptr && m_unregisterFunction != nullptr)
        m_unregisterFunction(*event, m_registered);
    m_listening = nullptr;
    m_delegate = engine::Callable();
    m_unregisterFunction = nullptr;
}

// NvEventListener.

ENGINE_DEFINE_TYPE(NvEventListener, {.fullName = "NvEventListener", .base = &engine::Behaviour::staticType})

NvEventListener::~NvEventListener() {
    // Whether or not the listener ever woke: the event must not keep calling it.
    if (m_expectListening)
        m_expectListening->Unregister();
}

void NvEventListener::listenTriggered(engine::Event<>& target, EventOwner owner, ContextArguments contextArguments) {
    bindRelay<&NvEventListener::onEventVoid>(target, owner, std::move(contextArguments));
}
void NvEventListener::listenTriggered(engine::Event<bool>& target, EventOwner owner,
                                      ContextArguments contextArguments) {
    bindRelay<&NvEventListener::onEventBooleanTriggered>(target, owner, std::move(contextArguments));
}
void NvEventListener::listenTriggered(engine::Event<float>& target, EventOwner owner,
                                      ContextArguments contextArguments) {
    bindRelay<&NvEventListener::onEventFloatTriggered>(target, owner, std::move(contextArguments));
}
void NvEventListener::listenTriggered(engine::Event<double>& target, EventOwner owner,
                                      ContextArguments contextArguments) {
    bindRelay<&NvEventListener::onEventDoubleTriggered>(target, owner, std::move(contextArguments));
}
void NvEventListener::listenChanged(engine::Event<bool>& target, EventOwner owner, ContextArguments contextArguments) {
    bindRelay<&NvEventListener::onEventBooleanChanged>(target, owner, std::move(contextArguments));
}
void NvEventListener::listenChanged(engine::Event<float>& target, EventOwner owner,
                                    ContextArguments contextArguments) {
    bindRelay<&NvEventListener::onEventFloatChanged>(target, owner, std::move(contextArguments));
}
void NvEventListener::listenChanged(engine::Event<std::string>& target, EventOwner owner,
                                    ContextArguments contextArguments) {
    bindRelay<&NvEventListener::onEventTextChanged>(target, owner, std::move(contextArguments));
}
// X and Y listen to the same kind of event but compare only their own component: a move from (0.2,
// 0.5) to (0.2, 0.9) is dropped by the X relay and passed on by the Y relay.
void NvEventListener::listenChangedX(engine::Event<engine::Vector2>& target, EventOwner owner,
                                     ContextArguments contextArguments) {
    bindRelay<&NvEventListener::onEventVectorChangedX>(target, owner, std::move(contextArguments));
}
void NvEventListener::listenChangedY(engine::Event<engine::Vector2>& target, EventOwner owner,
                                     ContextArguments contextArguments) {
    bindRelay<&NvEventListener::onEventVectorChangedY>(target, owner, std::move(contextArguments));
}
void NvEventListener::listenEndInput(engine::Event<std::string>& target, EventOwner owner,
                                     ContextArguments contextArguments) {
    bindRelay<&NvEventListener::onEventEndTextEdit>(target, owner, std::move(contextArguments));
}
void NvEventListener::listenSouceObject(engine::Event<engine::Node*>& target, EventOwner owner,
                                        ContextArguments contextArguments) {
    bindRelay<&NvEventListener::onSourceGameObject>(target, owner, std::move(contextArguments));
}

// Handlers.

NvEventListener::HandlerList& NvEventListener::writableHandlers() {
    // Copy on write: a running relay shares the list through its snapshot, so the change goes to a
    // fresh list and the walk's iterators stay valid.
    if (m_eventHandlers.use_count() > 1)
        m_eventHandlers = std::make_shared<HandlerList>(*m_eventHandlers);
    return *m_eventHandlers;
}

// An equal handler is added once and keeps its first place in the calling order. The search comes
// before writableHandlers(), so a duplicate costs no copy of the list.
void NvEventListener::appendNativeHandler(NativeEventHandler targetHandler) {
    for (const NativeEventHandler& handler : *m_eventHandlers)
        if (handler == targetHandler)
            return;
    writableHandlers().push_back(std::move(targetHandler));
}

void NvEventListener::clearAllNativeHandlers() {
    if (m_eventHandlers->empty())
        return;
    // A running walk keeps the old list and still calls the handlers left in it; the clearing
    // takes effect from the next event.
    if (m_eventHandlers.use_count() > 1)
        m_eventHandlers = std::make_shared<HandlerList>();
    else
        m_eventHandlers->clear();
}

std::vector<NvEventListener::NativeEventHandler> NvEventListener::eventHandlers() const { return *m_eventHandlers; }

// Both out-values are written in every case, the context arguments even when nothing is bound. The
// callable is read without asking whether the event is still there, so a null result can come with
// a callable that is set.
engine::EventBase* NvEventListener::getListeningTarget(engine::Callable& outMethodInfo,
                                                       ContextArguments& outContextArguments) const {
    outContextArguments = m_listeningContexts;
    if (!m_expectListening.has_value()) {
        outMethodInfo = engine::Callable();
        return nullptr;
    }
    outMethodInfo = m_expectListening->caller();
    return m_expectListening->listening();
}

// Relays.

void NvEventListener::relay(NullableText nullableString, double value) {
    // Everything the walk needs is its own: a handler may destroy this listener at once.
    const std::shared_ptr<const HandlerList> snapshot = m_eventHandlers;
    // With no handlers the broadcasts still record their number, so a handler added later hears of
    // a change only when the value next differs.
    if (snapshot->empty())
        return;
    const ContextArguments contexts = m_listeningContexts;
    for (const NativeEventHandler& handler : *snapshot)
        handler(nullableString, value, contexts); // each handler gets a copy of its own
}

void NvEventListener::broadcastDirectEvent(NullableText nullableString, float floatParam) {
    // No comparison here: repeated triggers all reach the handlers. The member is written last and
    // only if the listener outlived them, since a write to a destroyed listener would hit freed
    // memory.
    if (engine::survives([&] { relay(nullableString, static_cast<double>(floatParam)); }, *this))
        m_lastTriggerValue = static_cast<double>(floatParam);
}

void NvEventListener::broadcastCommonDoubleChangeEvent(double value) {
    // The first value passes because nothing is recorded yet; 0.5, 0.5, 0.7 then reaches the
    // handlers as 0.5 and 0.7. NaN equals nothing, itself included, so it passes each time, while
    // 0 and -0 count as the same value.
    if (m_lastTriggerValue.has_value() && *m_lastTriggerValue == value)
        return;
    if (engine::survives([&] { relay(std::nullopt, value); }, *this))
        m_lastTriggerValue = value;
}

// Relay operations.

void NvEventListener::onEventVoid() { broadcastDirectEvent(std::nullopt, 0.0f); }
void NvEventListener::onEventBooleanTriggered(bool value) { broadcastDirectEvent(std::nullopt, value ? 1.0f : 0.0f); }
void NvEventListener::onEventFloatTriggered(float value) { broadcastDirectEvent(std::nullopt, value); }
// Handlers receive a double again, but with float precision: 0.1 arrives as about 0.100000001.
void NvEventListener::onEventDoubleTriggered(double value) { broadcastDirectEvent(std::nullopt, roundToFloat(value)); }
void NvEventListener::onEventBooleanChanged(bool value) { broadcastCommonDoubleChangeEvent(value ? 1.0 : 0.0); }
void NvEventListener::onEventFloatChanged(float value) { broadcastCommonDoubleChangeEvent(static_cast<double>(value)); }
// The same text twice is passed on twice, as the direct path compares nothing. The parameter is
// this call's own string, so the view into it stays valid until the last handler returns.
void NvEventListener::onEventTextChanged(std::string text) { broadcastDirectEvent(std::string_view(text), 0.0f); }
void NvEventListener::onEventVectorChangedX(engine::Vector2 value) {
    broadcastCommonDoubleChangeEvent(static_cast<double>(value.x));
}
void NvEventListener::onEventVectorChangedY(engine::Vector2 value) {
    broadcastCommonDoubleChangeEvent(static_cast<double>(value.y));
}
void NvEventListener::onEventEndTextEdit(std::string text) { broadcastDirectEvent(std::string_view(text), 0.0f); }
void NvEventListener::onSourceGameObject(engine::Node* node) {
    const std::optional<std::string_view> handle = NvObjectIndex::ensureHandleCode(node);
    // The view points into the handle table, which a handler may change: pass a copy.
    const std::optional<std::string> copy = handle ? std::optional<std::string>(*handle) : std::nullopt;
    // The text is only a view, so the copy has to live until the broadcast ends. Without a handle
    // the text is null, not empty.
    broadcastDirectEvent(copy ? NullableText(*copy) : std::nullopt, 0.0f);
}

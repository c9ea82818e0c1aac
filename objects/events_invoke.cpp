/*
 * Carries widget events from nodes to the native module and connects controls to that path.
 * CallWidgetEvent finds the node's handle, and OnWidgetEvent passes the texts on as
 * zero-terminated copies. On the control side, instanceMatchListener finds or adds a listener
 * bound with a pair of node and event type. Native handlers attached to a listener then either
 * send a widget event for that node or push the value into a reflected method.
 * widgetContextArguments writes the pair and parseArguments reads it, so the two must change
 * together.
 */
#include "objects/events_invoke.h"

#include "host/gui_manager.h"
#include "host/launcher.h"
#include "host/main_config.h"
#include "objects/nv_object_index.h"
#include "objects/widget_event_table.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "util/unity_extend_utility_nodes.h"
#include "util/unity_reflection_utility.h"

#include <fmt/format.h>

#include <cstring>

namespace NativeInterface::EventsInvoke {
namespace {

// The zero-terminated copy a text crosses as; null for a null or empty text. Short texts (handles,
// message codes) are copied on the stack.
class CallText {
public:
    // One byte of m_short is kept for the terminator: 63 characters still fit, 64 go to m_long.
    // m_short can stay uninitialised because m_ptr refers to it only after it has been filled.
    explicit CallText(std::optional<std::string_view> text) {
        if (!text || text->empty())
            return;
        if (text->size() < sizeof(m_short)) {
            std::memcpy(m_short, text->data(), text->size());
            m_short[text->size()] = '\0';
            m_ptr = m_short;
        } else {
            m_long.assign(text->data(), text->size());
            m_ptr = m_long.c_str();
        }
    }
    // m_ptr may point into the object's own m_short, so a plain member copy would refer to the
    // buffer of the source object.
    CallText(const CallText&) = delete;
    CallText& operator=(const CallText&) = delete;
    InterfaceRegister::StrZeroTrmt ptr() const { return {m_ptr}; }

private:
    const char* m_ptr = nullptr;
    char m_short[64];
    std::string m_long;
};

} // namespace

// The three copies live until this function returns, so the pointers hold for the duration of
// invoke and no longer.
bool OnWidgetEvent(std::optional<std::string_view> handleCode, int32_t widgetEventType,
                   std::optional<std::string_view> changedString, double changedValue,
                   std::optional<std::string_view> messageCode, intptr_t contextPtr) {
    const CallText handle(handleCode);
    const CallText changed(changedString);
    const CallText code(messageCode);
    return bool(InterfaceRegister::ImpEvents::invoke(handle.ptr(), widgetEventType, changed.ptr(), changedValue,
                                                     code.ptr(), contextPtr));
}

} // namespace NativeInterface::EventsInvoke

namespace NativeImplement::EventsInvoke {

using Config::WidgetEventType;

// Sending.

namespace {

// The node's handle, issued when it has none. A handle the node's index already holds is in the
// handle table under that node (the table refuses a live key to any other node), so it is read
// without a table write.
std::optional<std::string_view> handleOf(engine::Node& node) {
    if (const NvObjectIndex* index = node.getComponent<NvObjectIndex>(); index != nullptr && index->handleCode())
        return std::string_view(*index->handleCode());
    return NvObjectIndex::ensureHandleCode(&node);
}

} // namespace

// A missing source is dropped silently, while an event in terminate mode is dropped with a log
// entry. Both tests come before handles are looked up, so a dropped event issues none.
void CallWidgetEvent(engine::Node* source, int32_t eventType, NullableText changedString, double changedValue,
                     NullableText messageCode, intptr_t contextPtr) {
    if (engine::Object::isMissing(source))
        return;
    if (GUIManager::terminateMode()) {
        engine::Log::info(fmt::format("Ignore Widget Event\"{0}\" While Terminate Mode!", messageCode.value_or("")),
                          source);
        return;
    }
    engine::Node& root = UnityExtendUtility::GetTransformRoot(*source);
    // Called for the root even when its result is replaced below, so that the root has a handle
    // before an event of one of its descendants goes out. If the source is the root, this one
    // lookup serves both purposes.
    std::optional<std::string_view> handle = handleOf(root);
    if (&root != source)
        handle = handleOf(*source);
    // The source may be destroyed during the call. (The handle's view into the handle table is
    // copied for the call before the module runs.)
    const engine::WeakRef<engine::Node> context(source);
    NativeInterface::EventsInvoke::OnWidgetEvent(handle, eventType, changedString, changedValue, messageCode,
                                                 contextPtr);
    // Asked again because the mode can change while the module runs. The log uses the weak
    // reference, since source may no longer be valid here.
    if (GUIManager::terminateMode())
        engine::Log::info(
            fmt::format("Incomplete Widget Event\"{0}\" By Enter Terminate Mode!", messageCode.value_or("")),
            context.get());
}

// Context arguments.

ContextArguments widgetContextArguments(engine::Node& o, WidgetEventType eventType) {
    return {engine::BoxedValue(static_cast<const engine::Object*>(&o)), engine::BoxedValue(eventType)};
}

// The outputs are reset first, so a failure leaves null and -1. The second value must be a boxed
// WidgetEventType; a plain integer of the same value is refused.
bool parseArguments(const ContextArguments& contextArguments, engine::Node*& outMaster, int32_t& outEventType) {
    outMaster = nullptr;
    outEventType = -1;
    if (contextArguments.size() != 2)
        return false;
    const engine::BoxedValue& master = contextArguments[0];
    const engine::BoxedValue& eventType = contextArguments[1];
    // Nodes have no derived classes: the class is compared, not searched.
    if (master.type() != &engine::Node::staticType() || eventType.type() != &engine::typeOf<WidgetEventType>())
        return false;
    auto* node = static_cast<engine::Node*>(master.object());
    if (node == nullptr)
        return false;
    outMaster = node;
    outEventType = static_cast<int32_t>(eventType.enumValue());
    return true;
}

// Listeners.

namespace {

// Also hands back the event and its bind function when no listener matches, which lets
// instanceMatchListener bind a new one without a second lookup.
NvEventListener* searchMatchListener(engine::Node& o, WidgetEventType eventType, NativeWidgetMethod::WidgetEvent& outEvent,
                                     NativeWidgetMethod::ListenerBindFunction& outBindFunction) {
    outEvent = NativeWidgetMethod::fitWidgetEventHandler(o, eventType, outBindFunction);
    if (!outEvent)
        return nullptr;
    engine::Callable registered;
    ContextArguments arguments;
    // The same event alone is not enough: a listener whose arguments name another node or another
    // event type is passed over.
    for (NvEventListener* listener : o.getComponents<NvEventListener>()) {
        if (listener->getListeningTarget(registered, arguments) != outEvent.event)
            continue;
        engine::Node* master = nullptr;
        int32_t type = -1;
        if (parseArguments(arguments, master, type) && type == static_cast<int32_t>(eventType) && master == &o)
            return listener;
    }
    return nullptr;
}

} // namespace

// A pure lookup: it adds no component, and null can mean either that the node has no fitting event
// or that no listener is bound to it.
NvEventListener* searchMatchListener(engine::Node& o, WidgetEventType eventType) {
    NativeWidgetMethod::WidgetEvent event;
    NativeWidgetMethod::ListenerBindFunction bind = nullptr;
    return searchMatchListener(o, eventType, event, bind);
}

// Repeated calls for the same node and type are meant to share one listener. The result is null
// when there is no bind function or the component cannot be added.
NvEventListener* instanceMatchListener(engine::Node& o, WidgetEventType eventType) {
    NativeWidgetMethod::WidgetEvent event;
    NativeWidgetMethod::ListenerBindFunction bind = nullptr;
    if (NvEventListener* listener = searchMatchListener(o, eventType, event, bind))
        return listener;
    if (bind == nullptr)
        return nullptr;
    NvEventListener* listener = o.addComponent<NvEventListener>();
    if (listener == nullptr)
        return nullptr;
    // Binds the very pair that the search tests for, which is how a later call recognises this
    // listener.
    bind(*listener, event, widgetContextArguments(o, eventType));
    return listener;
}

// Native message handlers.

void WidgetNativeMessageEvent::callByNvListener(NullableText nullableString, double value,
                                                ContextArguments contextArguments) {
    // Node and event type come from the listener's arguments; the handler itself holds just the
    // message and the context pointer. If the arguments do not parse, nothing is sent.
    engine::Node* master = nullptr;
    int32_t eventType = -1;
    if (!parseArguments(contextArguments, master, eventType))
        return;
    CallWidgetEvent(master, eventType, nullableString, value, std::string_view(m_messageStr), m_contextPtr);
}

// No equal handler is looked for, unlike in instanceBindingPushEvent, so a second call with the
// same message appends a second handler.
bool appendNativeWidgetMessage(NvEventListener* listener, std::string_view messageStr, intptr_t contextPtr) {
    if (engine::Object::isMissing(listener))
        return false;
    listener->appendNativeHandler(NvEventListener::NativeEventHandler(
        std::make_shared<WidgetNativeMessageEvent>(std::string(messageStr), contextPtr)));
    return true;
}

// Value push handlers.

namespace {

// Without a config the answer is false, so a mismatch found that early is not logged.
bool editorMode() {
    LauncherInterface::MainConfig* config = Launcher::mainConfig();
    return config != nullptr && config->isEnbaleEditorMode();
}

// The method must take the target and then the value: (Object, double) without a converter,
// (Object, Object) with one, because a converter returns a boxed value of its own choosing.
bool matchesArguments(const engine::MemberInfo* methodInfo, bool withConverter) {
    if (methodInfo == nullptr)
        return false;
    const std::vector<const engine::Type*> arguments = UnityReflectionUtility::staticArgumentTypes(methodInfo);
    const engine::Type* defines[] = {&engine::Object::staticType(),
                                     withConverter ? &engine::Object::staticType() : &engine::typeOf<double>()};
    return UnityReflectionUtility::staticArgumentMatch(defines, arguments);
}

} // namespace

// The signature check reads paramConverter, so m_validMethod must be initialised before
// m_paramConverter takes it over; the order of declaration in the class decides that. A handler
// with an unfit method is still created but stays inert: it accepts no target and calls nothing.
WidgetDoubleBindingPushEvent::WidgetDoubleBindingPushEvent(const engine::MemberInfo* methodInfo,
                                                           ParamConverter paramConverter)
    : m_validMethod(matchesArguments(methodInfo, static_cast<bool>(paramConverter))), m_methodInfo(methodInfo),
      m_paramConverter(std::move(paramConverter)) {
    if (!m_validMethod && editorMode())
        engine::Log::error(fmt::format("(WidgetDoubleBindingPushEvent)param not match, function:{0}",
                                       methodInfo != nullptr ? methodInfo->toString() : std::string("null")));
}

// A valid method has matched two argument types, so there is a first one to return; it is the
// class a target must have.
const engine::Type* WidgetDoubleBindingPushEvent::targetType() const {
    if (!m_validMethod)
        return nullptr;
    return UnityReflectionUtility::staticArgumentTypes(m_methodInfo).front();
}

// Null or a dead object clears the target, whereas an object of the wrong class leaves the
// previous target in place. With an unfit method targetType is null, so no live object is
// accepted.
void WidgetDoubleBindingPushEvent::setTarget(engine::Object* o) {
    if (o == m_target.get())
        return;
    if (o != nullptr && !o->isAlive())
        o = nullptr;
    if (o != nullptr) {
        const engine::Type* type = targetType();
        if (type == nullptr || !UnityReflectionUtility::hasKindOfType(type, &o->type()))
            return;
    }
    m_target.reset(o);
}

// Converters are not compared with each other: if either side has one, the answer is false.
// Sharing through instanceBindingPushEvent is thus limited to handlers that pass the plain double.
bool WidgetDoubleBindingPushEvent::matchDefine(const engine::MemberInfo* methodInfo,
                                               const ParamConverter& converter) const {
    return methodInfo == m_methodInfo && !converter && !m_paramConverter;
}

void WidgetDoubleBindingPushEvent::callByNvListener(NullableText, double value, ContextArguments contextArguments) {
    if (!m_validMethod)
        return;
    // The target may be unset or gone by now. An instance method is then skipped, while a static
    // one is still called with null in first place.
    engine::Object* target = m_target.get();
    if (target == nullptr && !m_methodInfo->isStatic())
        return;
    // The order follows the signature checked in the constructor. A value of 0.5 arrives as
    // (target, 0.5), or as (target, converter result) when there is a converter.
    const engine::BoxedValue inputs[] = {
        engine::BoxedValue(static_cast<const engine::Object*>(target)),
        m_paramConverter ? m_paramConverter(value, contextArguments) : engine::BoxedValue(value)};
    UnityReflectionUtility::staticArgumentCall(m_methodInfo, inputs);
}

// Callers asking for the same method on one listener receive the same handler, so a setTarget by
// one of them applies to all. The listener is given the handler as well as the caller. A null
// result means a missing listener, not an unfit method.
std::shared_ptr<WidgetDoubleBindingPushEvent> instanceBindingPushEvent(NvEventListener* listener,
                                                                       const engine::MemberInfo* methodInfo) {
    if (engine::Object::isMissing(listener))
        return nullptr;
    std::vector<std::shared_ptr<WidgetDoubleBindingPushEvent>> found = matchDoubleBindingPushEvent(listener, methodInfo);
    if (!found.empty())
        return found.front();
    auto handler = std::make_shared<WidgetDoubleBindingPushEvent>(methodInfo, nullptr);
    listener->appendNativeHandler(NvEventListener::NativeEventHandler(handler));
    return handler;
}

std::vector<std::shared_ptr<WidgetDoubleBindingPushEvent>> matchDoubleBindingPushEvent(
    NvEventListener* listener, const engine::MemberInfo* methodInfo) {
    if (engine::Object::isMissing(listener))
        return {};
    std::vector<std::shared_ptr<WidgetDoubleBindingPushEvent>> found =
        listener->listNativeHandlers<WidgetDoubleBindingPushEvent>();
    // Filters the local list, not the listener's own, and keeps the order, so front() in
    // instanceBindingPushEvent is the earliest match in that list.
    std::erase_if(found, [&](const auto& handler) { return !handler->matchDefine(methodInfo, nullptr); });
    return found;
}

} // namespace NativeImplement::EventsInvoke

#pragma once

// The message bindings of the object operations: the native module's message codes and context
// pointers attached to a node's widget events under the append-or-reset rule
// (NativeWidgetMethod::adjustWidgetEventHandlers: unless appendOrReset, every type's handlers are
// cleared first; then every binding is appended in order; true only when every append answered
// true). Main thread only.

#include "host/interface_register.h"
#include "host/interface_register_utility.h"
#include "objects/widget_event_table.h"
#include "platform/engine/node.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace NativeImplement::ObjectsInvoke {

// The rule over the operation's event types, in order; codes[i] and contexts[i] go to types[i].
template <size_t N>
bool bindMessages(engine::Node& node, bool appendOrReset, const std::array<Config::WidgetEventType, N>& types,
                  const std::array<InterfaceRegister::StrZeroTrmt, N>& codes,
                  const std::array<intptr_t, N>& contexts) {
    std::array<InterfaceRegisterUtility::NativeText, N> texts;
    std::array<NativeWidgetMethod::WidgetEventBinding, N> bindings;
    for (size_t i = 0; i < N; ++i) {
        texts[i] = InterfaceRegisterUtility::ToText(codes[i]);
        bindings[i] = {types[i], texts[i], contexts[i]};
    }
    return NativeWidgetMethod::adjustWidgetEventHandlers(node, appendOrReset, bindings);
}

inline bool bindMessage(engine::Node& node, bool appendOrReset, Config::WidgetEventType type,
                        InterfaceRegister::StrZeroTrmt code, intptr_t context) {
    return bindMessages<1>(node, appendOrReset, {type}, {code}, {context});
}

// The two bindings of the operations that bind a pair of events.
inline bool bindPair(engine::Node& node, bool appendOrReset, Config::WidgetEventType firstType,
                     InterfaceRegister::StrZeroTrmt firstCode, intptr_t firstContext,
                     Config::WidgetEventType secondType, InterfaceRegister::StrZeroTrmt secondCode,
                     intptr_t secondContext) {
    return bindMessages<2>(node, appendOrReset, {firstType, secondType}, {firstCode, secondCode},
                           {firstContext, secondContext});
}

} // namespace NativeImplement::ObjectsInvoke

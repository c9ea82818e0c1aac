#pragma once

// Custom events: named events that scene components (node templates, animator states, the card
// game) send to the native module's script runtime. A custom event has a code, a content text and
// optional target scopes, and travels as a widget event of type 0 whose message code is
//
//   "<VelkInvoke>" [ "{`" scope ("," scope)* "`}" ] code
//
// (the bracketed part only when there is at least one scope, even an empty one) and whose changed
// text is the content; value and context pointer are 0.
//
// Senders reach the widget event path through one installable hook, which the launcher fills as
// the last step of start-up (CustomPendingStuffer::initialCustomPending); until then custom events
// are dropped without a trace. A failing callback is reported by the widget event path; the
// sender learns nothing. Main thread only.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {
class Component;
}

struct CustomPendingCollection {
    // The target scopes: none (nullopt) or a list, possibly of empty texts. Views valid for the
    // call only.
    using TargetScopes = std::optional<std::span<const std::string_view>>;
    using CustomEventCall = void (*)(engine::Component& source, TargetScopes targetScopes, std::string_view code,
                                     std::optional<std::string_view> content);

    static CustomEventCall customEventCall() { return s_customEventCall; }
    static void setCustomEventCall(CustomEventCall call) { s_customEventCall = call; }

    // Splits scopeFilters at every "," and ";" (empty pieces kept: "a,,b" gives a, "" and b; ""
    // gives one empty scope; a missing filter none) and calls the installed hook with the scopes.
    // Nothing without a hook.
    static void callCustomEventByStringFilter(engine::Component& source, std::optional<std::string_view> scopeFilters,
                                              std::string_view code, std::optional<std::string_view> content);

private:
    static inline CustomEventCall s_customEventCall = nullptr;
};

namespace CustomPendingStuffer {

// Installs CustomEventCall as the hook; the launcher calls it once, last in its start-up.
void initialCustomPending();
// Sends the custom event as the widget event (source's node, 0, content, 0, message code, 0).
void CustomEventCall(engine::Component& source, CustomPendingCollection::TargetScopes targetScopes,
                     std::string_view code, std::optional<std::string_view> content);

} // namespace CustomPendingStuffer

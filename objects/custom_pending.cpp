/*
 * Turns a custom event into a widget event. callCustomEventByStringFilter cuts the filter into
 * scopes and hands them to the installed hook; CustomEventCall, once initialCustomPending has
 * installed it, packs scopes and code into one message code and sends it.
 */
#include "objects/custom_pending.h"

#include "objects/events_invoke.h"
#include "objects/widget_event_type.h"
#include "platform/engine/component.h"

#include <string>

void CustomPendingCollection::callCustomEventByStringFilter(engine::Component& source,
                                                            std::optional<std::string_view> scopeFilters,
                                                            std::string_view code,
                                                            std::optional<std::string_view> content) {
    const CustomEventCall call = s_customEventCall;
    if (call == nullptr)
        return;
    if (!scopeFilters) {
        call(source, std::nullopt, code, content);
        return;
    }
    std::vector<std::string_view> scopes;
    // The pieces are views into this text, not copies, so it must stay in place until the hook
    // returns.
    const std::string_view filter = *scopeFilters;
    size_t begin = 0;
    // Runs one past the last character so that the final piece is stored too: "a;b" yields "a" at
    // i = 1 and "b" at i = 3. The end test comes first, which keeps filter[i] in range.
    for (size_t i = 0; i <= filter.size(); ++i) {
        if (i == filter.size() || filter[i] == ',' || filter[i] == ';') {
            scopes.push_back(filter.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    call(source, std::span<const std::string_view>(scopes), code, content);
}

namespace CustomPendingStuffer {

void initialCustomPending() { CustomPendingCollection::setCustomEventCall(&CustomEventCall); }

void CustomEventCall(engine::Component& source, CustomPendingCollection::TargetScopes targetScopes,
                     std::string_view code, std::optional<std::string_view> content) {
    std::string messageCode = "<VelkInvoke>";
    // Scopes "a" and "b" with code "open" give "<VelkInvoke>{`a,b`}open".
    if (targetScopes && !targetScopes->empty()) {
        messageCode += "{`";
        for (size_t i = 0; i < targetScopes->size(); ++i) {
            if (i > 0)
                messageCode += ',';
            messageCode += (*targetScopes)[i];
        }
        messageCode += "`}";
    }
    messageCode += code;
    NativeImplement::EventsInvoke::CallWidgetEvent(&source.node(), Config::kCustomWidgetEventType, content, 0.0,
                                                   std::string_view(messageCode), 0);
}

} // namespace CustomPendingStuffer

#pragma once

// NativeGameObjectDebugger: a diagnostic component without state, for nodes of templates or
// scenes. Nothing in the host calls it; the native module reaches its two methods by method name
// (messages "LogString" and "EnsureNativeHandle"), or an event binding in a template does.

#include "platform/engine/component.h"
#include "platform/engine/message.h"

#include <string_view>

class NativeGameObjectDebugger final : public engine::Behaviour {
    ENGINE_OBJECT(NativeGameObjectDebugger)
public:
    // Writes "Debugger Log:" followed by the text to the engine log as information.
    void LogString(std::string_view str);
    // Gives this component's node a handle (NvObjectIndex::ensureHandleCode).
    void EnsureNativeHandle();

private:
    // The message form of LogString: the first text of the list, none for no list.
    void logStringMessage(engine::MessageArgs args);
    friend struct NativeGameObjectDebuggerMessages;
};

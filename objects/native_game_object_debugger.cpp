/*
 * Logs a text and gives the component's node a handle, both also reachable by message name once a
 * static object has registered them during static initialization.
 */
#include "objects/native_game_object_debugger.h"

#include "objects/nv_object_index.h"
#include "platform/engine/log.h"

#include <string>

void NativeGameObjectDebugger::LogString(std::string_view str) {
    engine::Log::info("Debugger Log:" + std::string(str), this);
}

void NativeGameObjectDebugger::EnsureNativeHandle() { NvObjectIndex::ensureHandleCode(&node()); }

void NativeGameObjectDebugger::logStringMessage(engine::MessageArgs args) {
    // A null or empty list logs the bare prefix.
    LogString(args != nullptr && !args->empty() ? std::string_view(args->front()) : std::string_view());
}

ENGINE_DEFINE_TYPE(NativeGameObjectDebugger,
                   {.fullName = "NativeGameObjectDebugger", .base = &engine::Behaviour::staticType})

struct NativeGameObjectDebuggerMessages {
    // Kept outside the unnamed namespace so that it is the very struct the class befriends;
    // otherwise it could not name the private logStringMessage.
    NativeGameObjectDebuggerMessages() {
        engine::registerMessage<NativeGameObjectDebugger>("LogString", &NativeGameObjectDebugger::logStringMessage);
        engine::registerMessage<NativeGameObjectDebugger>("EnsureNativeHandle",
                                                          &NativeGameObjectDebugger::EnsureNativeHandle);
    }
};
namespace {
const NativeGameObjectDebuggerMessages s_messages;
}

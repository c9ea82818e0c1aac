/*
 * Carries an event from any component to the single bound callable. send goes from the weakly held
 * instance to its controller, and Call runs the callable; a missing link raises an error naming
 * the event code, so start-up has to finish before the first event.
 */
#include "cardgame/game_instance.h"

#include "platform/engine/node.h"
#include "platform/engine/transform.h"

#include <fmt/format.h>

#include <stdexcept>

ENGINE_DEFINE_TYPE(U2VController, {.fullName = "U2VController", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(GameInstance, {.fullName = "GameInstance", .base = &engine::Behaviour::staticType})

namespace {
// A function-local static is built on first use, so the order in which source files initialise
// their globals does not matter.
engine::WeakRef<GameInstance>& instanceRef() {
    static engine::WeakRef<GameInstance> s_instance;
    return s_instance;
}
} // namespace

GameInstance* GameInstance::Instance() { return instanceRef().get(); }
void GameInstance::setInstance(GameInstance* instance) { instanceRef() = engine::WeakRef<GameInstance>(instance); }

void U2VController::Call(engine::Transform& transform, std::string_view extraScopes, std::string_view eventCode,
                         std::string_view content) {
    if (!velkCall)
        throw std::logic_error(fmt::format("velkCall is not set: \"{0}\" is not sent", eventCode));
    velkCall(transform, extraScopes, eventCode, content);
}

void U2VController::send(const engine::Component& source, std::string_view scope, std::string_view eventCode,
                         std::string_view content) {
    GameInstance* instance = GameInstance::Instance();
    // The controller is held weakly too, so it can be null while the instance still lives.
    U2VController* controller = instance != nullptr ? instance->u2vController() : nullptr;
    if (controller == nullptr)
        throw std::logic_error(fmt::format("no game instance: \"{0}\" is not sent", eventCode));
    controller->Call(source.node().transform(), scope, eventCode, content);
}

#pragma once

// The card game's instance for the card benchmarks: a "Game" node with the game instance, made the
// current one, and a controller whose calls to the native side do nothing.

#include "cardgame/game_instance.h"
#include "platform/engine/node.h"

#include <string_view>

namespace nh::bench {

inline GameInstance& makeQuietGame() {
    engine::Node& host = engine::Node::create("Game");
    auto* instance = host.addComponent<GameInstance>();
    GameInstance::setInstance(instance);
    auto* controller = host.addComponent<U2VController>();
    controller->velkCall = [](engine::Transform&, std::string_view, std::string_view, std::string_view) {};
    instance->setU2vController(controller);
    return *instance;
}

} // namespace nh::bench

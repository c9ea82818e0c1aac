#pragma once

// GameInitializer: the card-table and pack scenes' start-up component, the only card-game class
// that knows the host. When it wakes it adds a GameInstance (made the instance) and a
// U2VController to its node, and binds the controller's velkCall to the host's public static
// custom-event sender, found by its registered name "sendForSpecifiedComponent": only a method whose
// parameters take (a transform, three texts) is bound; otherwise velkCall stays unset.

#include "platform/engine/component.h"

class GameInitializer final : public engine::Behaviour {
    ENGINE_OBJECT(GameInitializer)
public:
    void awake() override;
};

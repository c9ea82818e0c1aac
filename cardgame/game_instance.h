#pragma once

// The card game's link to the script runtime.
//   GameInstance     the scene's single instance (held weakly: a destroyed one reads as absent)
//                    with its outgoing controller
//   U2VController    the outgoing callable velkCall: (source transform, scope text, event code,
//                    content); start-up binds it to the host's custom-event sender
//   GameInitializer  (gameplay_initializer.h) makes both when it wakes
//
// Every sender of the card game goes through U2VController::send, which fails with
// std::logic_error when there is no instance or velkCall is unset.

#include "platform/engine/component.h"

#include <functional>
#include <string_view>

namespace engine {
class Transform;
template <class C>
class MemberTable;
} // namespace engine

class U2VController final : public engine::Behaviour {
    ENGINE_OBJECT(U2VController)
public:
    using CallVelk = std::function<void(engine::Transform& transform, std::string_view extraScopes,
                                        std::string_view eventCode, std::string_view content)>;
    CallVelk velkCall;

    // velkCall with the same arguments; std::logic_error when it is unset.
    void Call(engine::Transform& transform, std::string_view extraScopes, std::string_view eventCode,
              std::string_view content);

    // The event through the scene's controller: source's node, a scope text (cardwire::kNoScope or
    // kScope), the code and the content.
    static void send(const engine::Component& source, std::string_view scope, std::string_view eventCode,
                     std::string_view content = {});
};

class GameInstance final : public engine::Behaviour {
    ENGINE_OBJECT(GameInstance)
public:
    // The single instance; null when none was made or it is gone.
    static GameInstance* Instance();
    static void setInstance(GameInstance* instance);

    U2VController* u2vController() const { return m_u2vController.get(); }
    void setU2vController(U2VController* controller) { m_u2vController = controller; }

private:
    engine::WeakRef<U2VController> m_u2vController;
};

#pragma once

// The card game's flow and its incoming messages.
//   V2UController        the script runtime's methods by name (V2U_StartGame ... V2U_ExitGame),
//                        each reading its list of texts (card_wire.h) before any manager call
//   PlayManager          the start flow (create the scene, deal the row, deal the first hand, fade
//                        the control bar in, make the table cards clickable) and the exit, which
//                        stops it wherever it is
//   SceneAnimationRunner a decoration that drifts its node with the pointer

#include "platform/engine/component.h"
#include "platform/engine/message.h"
#include "platform/engine/routine.h"
#include "platform/engine/vector.h"

namespace engine {
template <class C>
class MemberTable;
} // namespace engine

class V2UController final : public engine::Behaviour {
    ENGINE_OBJECT(V2UController)
public:
    void V2U_StartGame();
    void V2U_SetPlayerHandCards(engine::MessageArgs texts);
    void V2U_SetTableCards(engine::MessageArgs texts);
    void V2U_AddHandCards(engine::MessageArgs texts);
    void V2U_InitialCardsConfirm();
    void V2U_SwitchPlayer(engine::MessageArgs texts);
    void V2U_PlayerContinue();
    void V2U_GetCurrentTableCards();
    void V2U_GetCurrentHandCards();
    void V2U_EndGame() {}
    void V2U_ExitGame();
};

class PlayManager final : public engine::Behaviour {
    ENGINE_OBJECT(PlayManager)
public:
    void StartGame();
    void ExitGame();
    void EndGame() {}
    static engine::Routine InitialCardsFlow(engine::WeakRef<PlayManager> self);
    static engine::Routine CreateScene(engine::WeakRef<PlayManager> self);
    static engine::Routine ScrollCanvasFadeIn(engine::WeakRef<PlayManager> self);

    void start() override;
};

class SceneAnimationRunner final : public engine::Behaviour {
    ENGINE_OBJECT(SceneAnimationRunner)
public:
    static void registerMembers(engine::MemberTable<SceneAnimationRunner>& table);
    engine::Vector3 positionFollowMouseFactor; // template
    engine::Vector3 originPosition;
    engine::Vector3 maxSpeed;

    void SetSpeed();
    // One drift step of dt seconds.
    void step(float dt);

    void start() override;
    void update() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;
};

/*
 * Turns named messages into calls on the table row, the hand and the play manager, and runs a game
 * from its opening to its exit. V2UController decodes the message texts and passes the result on;
 * its two queries send the current cards back through U2VController. StartGame runs the opening as
 * one routine on PlayManager, whose steps wait for each other, and ExitGame stops that routine
 * before it resets the managers. SceneAnimationRunner is separate: it moves its node after the
 * pointer at a limited speed.
 */
#include "cardgame/game_flow.h"

#include "cardgame/card_wire.h"
#include "cardgame/control_scroll_manager.h"
#include "cardgame/drag_card_receiver.h"
#include "cardgame/game_instance.h"
#include "cardgame/hand_cards.h"
#include "cardgame/scene_registry.h"
#include "cardgame/table_card.h"

#include "platform/engine/application.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/raw_input.h"
#include "platform/engine/reflection.h"
#include "platform/engine/survives.h"
#include "platform/engine/transform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

ENGINE_DEFINE_TYPE(V2UController, {.fullName = "V2UController", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(PlayManager, {.fullName = "PlayManager", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(SceneAnimationRunner, {.fullName = "SceneAnimationRunner", .base = &engine::Behaviour::staticType})

void SceneAnimationRunner::registerMembers(engine::MemberTable<SceneAnimationRunner>& table) {
    table.field("positionFollowMouseFactor", &SceneAnimationRunner::positionFollowMouseFactor)
        .method("SetSpeed", &SceneAnimationRunner::SetSpeed);
}
ENGINE_DEFINE_MEMBERS(SceneAnimationRunner)

namespace {

// The lambda runs during static initialisation, so the handlers are registered before any object
// here exists; the constant itself is never read. The strings are the names that senders must use.
[[maybe_unused]] const bool kMessages = [] {
    using V = V2UController;
    engine::registerMessage<V>("V2U_StartGame", &V::V2U_StartGame);
    engine::registerMessage<V>("V2U_SetPlayerHandCards", &V::V2U_SetPlayerHandCards);
    engine::registerMessage<V>("V2U_SetTableCards", &V::V2U_SetTableCards);
    engine::registerMessage<V>("V2U_AddHandCards", &V::V2U_AddHandCards);
    engine::registerMessage<V>("V2U_InitialCardsConfirm", &V::V2U_InitialCardsConfirm);
    engine::registerMessage<V>("V2U_SwitchPlayer", &V::V2U_SwitchPlayer);
    engine::registerMessage<V>("V2U_PlayerContinue", &V::V2U_PlayerContinue);
    engine::registerMessage<V>("V2U_GetCurrentTableCards", &V::V2U_GetCurrentTableCards);
    engine::registerMessage<V>("V2U_GetCurrentHandCards", &V::V2U_GetCurrentHandCards);
    engine::registerMessage<V>("V2U_EndGame", &V::V2U_EndGame);
    engine::registerMessage<V>("V2U_ExitGame", &V::V2U_ExitGame);
    return true;
}();

ManagerContainer& container() {
    ManagerContainer* c = ManagerContainer::Instance();
    if (c == nullptr)
        throw std::runtime_error("the scene has no ManagerContainer");
    return *c;
}
// Looks the object up on every call instead of caching it and throws with the given name when it
// is gone, so callers can use the reference without a null check.
template <class T>
T& manager(const engine::WeakRef<T>& ref, const char* what) {
    T* m = ref.get();
    if (m == nullptr)
        throw std::runtime_error(std::string("the scene has no ") + what);
    return *m;
}
HandCardManager& hands() { return manager(container()._handCardManager, "hand manager"); }
DragCardReceiver& row() { return manager(container()._dragCardReceiver, "table row"); }
PlayManager& play() { return manager(container()._playManager, "play manager"); }

} // namespace

// V2UController.

void V2UController::V2U_StartGame() { play().StartGame(); }

void V2UController::V2U_SetPlayerHandCards(engine::MessageArgs texts) {
    const cardwire::PlayerCards p = cardwire::readPlayerCards(texts);
    hands().SetPlayerHandCards(p.playerIndex, p.cards.ids, p.cards.orders);
}

void V2UController::V2U_SetTableCards(engine::MessageArgs texts) {
    const cardwire::CardPairs pairs = cardwire::readCardPairs(texts);
    row().ResetTableCards(pairs.ids, pairs.orders);
}

void V2UController::V2U_AddHandCards(engine::MessageArgs texts) {
    const cardwire::CardPairs pairs = cardwire::readCardPairs(texts);
    hands().AddHandCards(pairs.ids, pairs.orders);
}

void V2UController::V2U_InitialCardsConfirm() { hands().initialConfirmed = true; }

void V2UController::V2U_SwitchPlayer(engine::MessageArgs texts) {
    // Checked before front(), which is undefined on an empty list.
    if (texts == nullptr || texts->empty())
        throw cardwire::CardWireError("the switch names no player");
    hands().SwitchPlayer(cardwire::readPlayerIndex(texts->front()));
}

void V2UController::V2U_PlayerContinue() { hands().handCardOperatable = true; }

void V2UController::V2U_GetCurrentTableCards() {
    std::vector<int32_t> ids;
    // Null entries are skipped, so the archive can hold fewer ids than the row has slots, with the
    // remaining ids in row order.
    for (TableCard* card : row().TableCards())
        if (card != nullptr)
            ids.push_back(card->fundId);
    U2VController::send(*this, cardwire::kNoScope, "U2V_Archive_TableCards", cardwire::tableArchive(ids));
}

void V2UController::V2U_GetCurrentHandCards() {
    std::vector<std::vector<int32_t>> players;
    for (const auto& list : hands().AllPlayerCardsData()) {
        // Each player gets a list even when the hand is empty, so a list's index still matches the
        // player's place in the data.
        auto& ids = players.emplace_back();
        for (const auto& data : list)
            ids.push_back(data->fundId);
    }
    U2VController::send(*this, cardwire::kNoScope, "U2V_Archive_HandCards", cardwire::handArchive(players));
}

void V2UController::V2U_ExitGame() { play().ExitGame(); }

// PlayManager.

namespace {
engine::Node& controlScrollRoot(const PlayManager& pm) {
    return GroperHierarchy::PartOf(pm.node(), "ControlScrollRoot").node();
}
} // namespace

void PlayManager::start() {
    if (auto* canvas = controlScrollRoot(*this).getComponent<engine::Canvas>())
        canvas->setWorldCamera(engine::Camera::main());
}

void PlayManager::StartGame() {
    // ExitGame disables both managers, so a later game has to enable them again before its flow
    // uses them.
    row().setEnabled(true);
    hands().setEnabled(true);
    startRoutine(InitialCardsFlow(this));
}

void PlayManager::ExitGame() {
    // The opening flow may be waiting between steps; stopped first, it cannot go on to deal or
    // fade in on managers that have been reset.
    stopAllRoutines();
    // Both managers are looked up before either is reset, so a missing one throws without leaving
    // only the other reset.
    DragCardReceiver& r = row();
    HandCardManager& h = hands();
    r.OnGameExit();
    h.OnGameExit();
    r.setEnabled(false);
    h.setEnabled(false);
    // Puts the group back to the state ScrollCanvasFadeIn starts from: invisible and letting
    // pointer rays through.
    if (auto* group = controlScrollRoot(*this).getComponent<engine::CanvasGroup>()) {
        group->setAlpha(0);
        group->setBlocksRaycasts(false);
    }
    if (ControlScrollManager* bar = container().scrollManager.get())
        engine::Object::destroyImmediate(&bar->node());
}

// Each co_await finishes before the next step starts: the scene is announced, the row is dealt,
// then the hand, then the bar fades in, and only then is the row told that the opening is over.
engine::Routine PlayManager::InitialCardsFlow(engine::WeakRef<PlayManager> self) {
    co_await CreateScene(self);
    co_await DragCardReceiver::InitialTableCards(&row());
    co_await HandCardManager::InitialHandCards(&hands());
    co_await ScrollCanvasFadeIn(self);
    row().OnStartGameFlowDone();
}

engine::Routine PlayManager::CreateScene(engine::WeakRef<PlayManager> self) {
    // The send can be answered at once, and the answer may destroy this object, so its survival is
    // checked before the routine goes on.
    if (!engine::survives([&] { U2VController::send(*self, cardwire::kNoScope, "U2V_CreateScene"); }, *self))
        co_return;
    co_await engine::WaitForSeconds{1.0f};
}

engine::Routine PlayManager::ScrollCanvasFadeIn(engine::WeakRef<PlayManager> self) {
    engine::WeakRef<engine::CanvasGroup> group(controlScrollRoot(*self).getComponent<engine::CanvasGroup>());
    // Without a canvas group there is nothing to fade, and the flow moves straight on to its last
    // step.
    if (!group)
        co_return;
    float alpha = group->alpha();
    while (alpha < 1) {
        co_await engine::NextFrame{};
        // At 2 per second, a fade from 0 takes about half a second.
        alpha += 2 * engine::Time::deltaTime();
        group->setAlpha(alpha);
    }
    // Set only after the loop, so the bar takes no pointer input while it is still fading in; a
    // group already at full alpha gets here without waiting a frame.
    group->setBlocksRaycasts(true);
}

// SceneAnimationRunner.

void SceneAnimationRunner::SetSpeed() {
    // The limit grows with the follow factor: 0.5 allows 50 units per second. The absolute value
    // keeps the limit positive when a negative factor makes the node move against the pointer.
    // Call this again after changing the factor, since step reads only the stored limit.
    maxSpeed = {std::fabs(positionFollowMouseFactor.x) * 100, std::fabs(positionFollowMouseFactor.y) * 100,
                std::fabs(positionFollowMouseFactor.z) * 100};
}

void SceneAnimationRunner::start() {
    // Targets are offsets from this fixed point; measured from the current position, they would
    // add up frame after frame.
    originPosition = transform().localPosition();
    SetSpeed();
}

void SceneAnimationRunner::update() { step(engine::Time::deltaTime()); }

void SceneAnimationRunner::step(float dt) {
    const engine::Vector3 pointer = engine::Input::mousePosition();
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // A pointer outside the window counts as being on its edge, which bounds the x and y offsets.
    const float x = std::clamp(pointer.x, 0.0f, w), y = std::clamp(pointer.y, 0.0f, h);
    const engine::Vector3 f = positionFollowMouseFactor;
    // The screen centre gives no x or y offset. On a screen 1920 wide with a factor of 0.5, the
    // right edge gives (1920 - 960) / 100 * 0.5 = 4.8.
    const engine::Vector3 target = originPosition + engine::Vector3{(x - w * 0.5f) / 100 * f.x,
                                                                    (y - h * 0.5f) / 100 * f.y, pointer.z / 100 * f.z};
    engine::Vector3 current = transform().localPosition();
    // Moves one axis towards its target by at most limit * dt and lands on it exactly when it is
    // nearer. With a limit of 50 and dt of 0.02 the most is 1: a gap of 4.8 shrinks to 3.8, while
    // a gap of 0.3 closes.
    auto axis = [dt](float& c, float t, float limit) {
        const float d = t - c;
        const float most = limit * dt;
        if (std::fabs(d) > most)
            c += d >= 0 ? most : -most;
        else
            c += d;
    };
    axis(current.x, target.x, maxSpeed.x);
    axis(current.y, target.y, maxSpeed.y);
    axis(current.z, target.z, maxSpeed.z);
    transform().setLocalPosition(current);
}

void SceneAnimationRunner::copyTo(engine::Component& clone, const CloneMap&) const {
    // Only the factor is copied; the clone's own start() works out its origin and speed limit.
    static_cast<SceneAnimationRunner&>(clone).positionFollowMouseFactor = positionFollowMouseFactor;
}

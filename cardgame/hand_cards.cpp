/*
 * Shows one player's hand at a time with a single set of card nodes, refilled from per-player data
 * when the player changes. HandCard turns pointer events into hovering and dragging;
 * HandCardManager deals, switches and lays out cards in routines. SetPlayerHandCards must fill a
 * player's list before SwitchPlayer can choose it, and AddHandCards needs a current player.
 * Handling a sent event can destroy cards or end the game before the send returns, so the
 * manager's send and draw report whether the caller may go on.
 */
#include "cardgame/hand_cards.h"

#include "cardgame/card_tween.h"
#include "cardgame/card_wire.h"
#include "cardgame/game_instance.h"
#include "cardgame/scene_registry.h"

#include "platform/engine/audio.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/quaternion.h"
#include "platform/engine/raw_input.h"
#include "platform/engine/reflection.h"
#include "platform/engine/renderer.h"
#include "platform/engine/survives.h"
#include "platform/engine/transform.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

ENGINE_DEFINE_TYPE(HandCard, {.fullName = "HandCard", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(HandCardManager, {.fullName = "HandCardManager", .base = &engine::Behaviour::staticType})

void HandCardManager::registerMembers(engine::MemberTable<HandCardManager>& table) {
    table.field("cardSize", &HandCardManager::cardSize)
        .field("spaceWidth", &HandCardManager::spaceWidth)
        .field("arcs", &HandCardManager::arcs);
}
ENGINE_DEFINE_MEMBERS(HandCardManager)

bool HandCard::isDragging = false;

namespace {

// Throws instead of giving null, so callers can use the reference directly. The container is
// looked up at each call, so no pointer to it outlives a scene.
ManagerContainer& container() {
    ManagerContainer* c = ManagerContainer::Instance();
    if (c == nullptr)
        throw std::runtime_error("the scene has no ManagerContainer");
    return *c;
}

HandCardManager& hands() {
    HandCardManager* m = container()._handCardManager.get();
    if (m == nullptr)
        throw std::runtime_error("the scene has no hand manager");
    return *m;
}

engine::Camera& mainCamera() {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr)
        throw std::runtime_error("the scene has no main camera");
    return *camera;
}

// The event's source is the main camera's transform, not a card, as the blur concerns the whole
// view.
void sendFromCamera(const char* code) { U2VController::send(mainCamera().node().transform(), cardwire::kNoScope, code); }

void playOneShot(const std::shared_ptr<engine::AudioClip>& clip) {
    engine::AudioSource* source = container().AudioSourceInstance();
    if (source == nullptr)
        throw std::runtime_error("the scene has no audio source");
    source->playOneShot(clip);
}

} // namespace

// HandCard.

void HandCard::start() {
    m_renderRoot = &GroperHierarchy::PartOf(node(), "RenderRoot");
    m_uiCanvas = GroperHierarchy::PartOf(node(), "UIRoot").node().getComponent<engine::Canvas>();
    // SetSortingOrder may have run before start, when there was no canvas yet and only the field
    // was kept. Applying the field again brings that order to the canvas.
    SetSortingOrder(sortingOrder);
}

// Before start has run the root is not cached yet, so it is looked up by name at each call.
engine::Transform* HandCard::renderRoot() const {
    if (engine::Transform* root = m_renderRoot.get())
        return root;
    return &GroperHierarchy::PartOf(node(), "RenderRoot");
}

// False means the card was destroyed while its event was handled; the caller must not touch it any
// more.
bool HandCard::Draw() {
    return engine::survives(
        [&] { U2VController::send(*this, cardwire::kNoScope, "U2V_DrawHandCard", std::to_string(ID())); }, *this);
}

// Only the render root is switched off. The card's own node stays active, so this component keeps
// running and can finish a drag while hidden.
void HandCard::SetVisibility(bool active) { renderRoot()->node().setActive(active); }

void HandCard::SetSortingOrder(int32_t order) {
    sortingOrder = order;
    if (engine::Canvas* canvas = m_uiCanvas.get())
        canvas->setSortingOrder(order);
}

// Stops the tween in progress, so two never pull on the same transform. The new one starts from
// wherever the card is now, because DoTween reads its start values from the transform.
void HandCard::TweenTo(engine::Vector3 position, float zRotation, float t) {
    stopRoutine(m_moveCoroutine);
    m_moveCoroutine = engine::RoutineHandle();
    m_moveCoroutine = startRoutine(DoTween(this, position, zRotation, t));
}

engine::Routine HandCard::DoTween(engine::WeakRef<HandCard> self, engine::Vector3 position, float zRotation,
                                  float time) {
    engine::Transform& t = self->transform();
    const engine::Vector3 start = t.eulerAngles();
    // Angles from 180 up are brought below zero so that a tilted card turns the short way: 350
    // becomes -10, and a turn to 5 covers 15 degrees instead of 345.
    float z = start.z >= 180.0f ? start.z - 360.0f : start.z;
    // A time near zero skips the tracks, yet still waits one frame before the card jumps to its
    // target.
    if (time <= 0.001f) {
        co_await engine::NextFrame{};
        t.setLocalPosition(position);
        t.setEulerAngles({start.x, start.y, zRotation});
        self->m_moveCoroutine = engine::RoutineHandle();
        co_return;
    }
    CardTweenTrack move = CardTweenTrack::make(t.localPosition(), position, time);
    CardTweenAxis turn = CardTweenAxis::make(z, zRotation, time);
    // Position and turn stop independently; the loop goes on until both have finished.
    while (move.moving || turn.moving) {
        co_await engine::NextFrame{};
        const float dt = engine::Time::deltaTime();
        stepLocalPosition(move, t, dt);
        if (turn.moving) {
            turn.step(z, dt);
            t.setEulerAngles({start.x, start.y, z});
        }
    }
    self->m_moveCoroutine = engine::RoutineHandle();
}

engine::Routine HandCard::HoverTween(engine::WeakRef<HandCard> self, bool hover) {
    engine::Transform& body = *self->renderRoot();
    const engine::Vector3 from = body.localPosition();
    const engine::Vector3 target{from.x, hover ? 0.5f : 0.0f, from.z};
    if (from.y == target.y)
        co_return;
    // The speed is a quarter second per unit, so a full lift of 0.5 takes 0.125 s, and a lift
    // interrupted at 0.2 needs only 0.05 s to come back down.
    const float time = std::fabs(target.y - from.y) * 0.25f;
    float elapsed = 0;
    while (elapsed < time) {
        co_await engine::NextFrame{};
        elapsed += engine::Time::deltaTime();
        body.setLocalPosition(MathHelper::SmoothLerp(from, target, elapsed / time));
    }
}

void HandCard::ShowHoverOver() {
    // Pointer enter and pointer down can both ask for the hover; the second finds the info node
    // and returns, so the blur event is not sent twice.
    if (m_hoverInfoCardGo)
        return;
    engine::Node& info = engine::Node::create("InfoCard");
    // Stored before the send, so that onDestroy can still find and remove the node if the card is
    // destroyed while the event is handled.
    m_hoverInfoCardGo = info;
    if (!engine::survives([&] { U2VController::send(info.transform(), cardwire::kNoScope, "U2V_DrawFloatInfoCard",
                                                   std::to_string(ID())); },
                          *this))
        return;
    stopRoutine(m_hoverCoroutine);
    m_hoverCoroutine = startRoutine(HoverTween(this, true));
    sendFromCamera("U2V_Camera_EnableBlur");
}

// May be called when nothing is hovering: without an info node it returns before sending the blur
// event.
void HandCard::CloseHoverOver() {
    engine::Node* info = m_hoverInfoCardGo.get();
    if (info == nullptr)
        return;
    engine::Object::destroy(info);
    // Cleared by hand, so the next hover can begin without depending on when destroy takes effect.
    m_hoverInfoCardGo = nullptr;
    stopRoutine(m_hoverCoroutine);
    m_hoverCoroutine = startRoutine(HoverTween(this, false));
    sendFromCamera("U2V_Camera_DisableBlur");
}

void HandCard::OnBeginDrag() {
    HandCardManager& manager = hands();
    // With the hand locked no copy is made, though the caller has already set isDragging, which
    // stays set until the pointer goes up.
    if (!manager.handCardOperatable)
        return;
    SetVisibility(false);
    // Locks the hand for the length of the drag. The cancel callback below opens it again, as does
    // a SwitchPlayer call for the player who is already current.
    manager.handCardOperatable = false;
    manager.setDraggingHandCard(this);
    ResourceReference* resources = container().Resources();
    engine::Node* prefab = resources != nullptr ? resources->dragCardRoot.get() : nullptr;
    if (prefab == nullptr)
        throw std::runtime_error("the scene has no dragged-card template");
    engine::Node& copy = engine::Node::instantiate(*prefab);
    auto* card = copy.getComponent<DragCard>();
    if (card == nullptr) {
        // The copy is already in the scene, so it is removed before the throw; otherwise a stray
        // node would remain.
        engine::Object::destroyImmediate(&copy);
        throw std::runtime_error("the dragged-card template has no DragCard");
    }
    m_dragCard = card;
    card->fundId = cardData ? cardData->fundId : 0;
    card->order = cardData ? cardData->orderId : 0;
    // Captures nothing and looks the manager up when it runs, so it holds no pointer to this card,
    // which may be gone by the time of the drop.
    card->onDropCancelled = [] {
        if (HandCardManager* manager = container()._handCardManager.get()) {
            manager->OnDraggingCardDroppedCancel();
            manager->handCardOperatable = true;
        }
    };
    if (auto* canvas = GroperHierarchy::PartOf(copy, "UIRoot").node().getComponent<engine::Canvas>())
        canvas->setSortingOrder(1000);
}

void HandCard::OnDrag() {
    DragCard* card = m_dragCard.get();
    if (card == nullptr)
        return;
    const engine::Ray ray = mainCamera().screenPointToRay(engine::Input::mousePosition());
    float d = 0;
    // The copy is placed 1.5 units nearer to the camera than the point where the ray meets the
    // desk: a hit at distance 10 puts it at 8.5. When the ray misses, it stays where it was.
    if (container().DeskPlane().raycast(ray, d) && d > 0)
        card->transform().setPosition(ray.getPoint(d - 1.5f));
}

void HandCard::OnEndDrag() {
    DragCard* card = m_dragCard.get();
    if (card == nullptr)
        return;
    // Done before OnDrop so that nothing of this card is touched afterwards, which matters if the
    // drop leads to removeDragged, where the card is destroyed.
    SetVisibility(true);
    card->OnDrop();
}

void HandCard::onPointerDown() {
    if (!inHand)
        return;
    m_dragStartPosition = engine::Input::mousePosition();
    ShowHoverOver();
}

void HandCard::onPointerEnter() {
    // A held button means the pointer slid onto the card in the middle of a press, so no hover
    // opens.
    if (!isDragging && inHand && !engine::Input::getMouseButton(0))
        ShowHoverOver();
}

void HandCard::onPointerExit() {
    if (!isDragging && inHand)
        CloseHoverOver();
}

void HandCard::onPointerDrag() {
    if (!inHand)
        return;
    if (!isDragging) {
        // Small movements still count as a press. An offset of (15, 20) is exactly 25 long and
        // starts the drag, since only shorter distances return here.
        if (engine::Vector3::distance(engine::Input::mousePosition(), m_dragStartPosition) < 25.0f)
            return;
        CloseHoverOver();
        isDragging = true;
        OnBeginDrag();
    }
    // Also runs in the event that started the drag, so the new copy goes under the pointer at
    // once.
    OnDrag();
}

void HandCard::onPointerUp() {
    if (!inHand)
        return;
    if (!isDragging) {
        CloseHoverOver();
        return;
    }
    // The flag is shared by all cards, so it is cleared before the drop, which may destroy this
    // card or throw.
    isDragging = false;
    OnEndDrag();
}

// The info node is created on its own, not as a child of the card, so it would otherwise stay
// behind.
void HandCard::onDestroy() {
    if (engine::Node* info = m_hoverInfoCardGo.get())
        engine::Object::destroy(info);
}

// A copy takes only the order; its card data, hand state and hover start afresh.
void HandCard::copyTo(engine::Component& clone, const CloneMap&) const {
    static_cast<HandCard&>(clone).sortingOrder = sortingOrder;
}

// HandCardManager.

std::vector<HandCard*> HandCardManager::displayed() const {
    // The pointers hold only until a card is destroyed. Dead entries are skipped, so an index in
    // this result can differ from the one in m_HandCardList.
    std::vector<HandCard*> out;
    for (const auto& ref : m_HandCardList)
        if (HandCard* card = ref.get())
            out.push_back(card);
    return out;
}

// Also false when the manager survives but OnGameExit ran while the event was handled: the counter
// has then moved on, and the calling routine must stop.
bool HandCardManager::send(const char* code) {
    const uint64_t exits = m_exits;
    return engine::survives([&] { U2VController::send(*this, cardwire::kNoScope, code); }, *this) && m_exits == exits;
}

bool HandCardManager::draw(HandCard& card) {
    const uint64_t exits = m_exits;
    return engine::survives([&] { (void)card.Draw(); }, *this, card) && m_exits == exits;
}

// Null means that the card or the manager was destroyed, or the game ended, during the draw; the
// caller has to stop. A missing template throws instead.
HandCard* HandCardManager::CreateHandCard(std::shared_ptr<CardData> data) {
    ResourceReference* resources = container().Resources();
    engine::Node* prefab = resources != nullptr ? resources->handCardRoot.get() : nullptr;
    if (prefab == nullptr)
        throw std::runtime_error("the scene has no hand-card template");
    engine::Node& copy = engine::Node::instantiate(*prefab);
    auto* card = copy.getComponent<HandCard>();
    if (card == nullptr) {
        engine::Object::destroyImmediate(&copy);
        throw std::runtime_error("the hand-card template has no HandCard");
    }
    copy.addComponent<engine::BoxCollider2D>()->setSize(cardSize);
    card->cardData = std::move(data);
    // Callers list the card only after this returns, so an exit during the draw cannot find it in
    // m_HandCardList. The weak reference tells whether it still exists and has to be removed here.
    engine::WeakRef<HandCard> made(card);
    if (!draw(*card)) {
        if (HandCard* left = made.get())
            engine::Object::destroyImmediate(&left->node());
        return nullptr;
    }
    return card;
}

void HandCardManager::SetPlayerHandCards(int32_t player, std::span<const int32_t> ids,
                                         std::span<const int64_t> values) {
    // The loop below grows the lists up to this index, so the upper bound also limits how many
    // hands a message can create.
    if (player < 0 || player >= cardwire::kMaxPlayers)
        throw std::out_of_range(fmt::format("player index {0} is not in 0 to {1}", player, cardwire::kMaxPlayers - 1));
    // Fills any gap: with no hands yet, player 2 creates hands 0, 1 and 2, all marked as not
    // dealt.
    while (static_cast<int32_t>(m_MutiHandCardDataList.size()) <= player) {
        m_MutiHandCardDataList.emplace_back();
        m_MutiEverDealed.push_back(false);
    }
    auto& list = m_MutiHandCardDataList[static_cast<size_t>(player)];
    // Appends to the hand instead of replacing it, and stops at the shorter span: three ids with
    // two values add two cards.
    for (size_t i = 0; i < ids.size() && i < values.size(); ++i)
        list.push_back(std::make_shared<CardData>(CardData{ids[i], values[i]}));
}

void HandCardManager::AddHandCards(std::span<const int32_t> ids, std::span<const int64_t> values) {
    if (m_CurrentPlayer < 0 || m_CurrentPlayer >= static_cast<int32_t>(m_MutiHandCardDataList.size()))
        throw std::logic_error("cards are added while no player is current");
    std::vector<std::shared_ptr<CardData>> added;
    auto& list = m_MutiHandCardDataList[static_cast<size_t>(m_CurrentPlayer)];
    for (size_t i = 0; i < ids.size() && i < values.size(); ++i) {
        added.push_back(std::make_shared<CardData>(CardData{ids[i], values[i]}));
        // The hand and the deal share the same CardData object, which lets removeDragged find the
        // entry later by its pointer.
        list.push_back(added.back());
    }
    startRoutine(HandCardsDealPerform(this, std::move(added)));
}

void HandCardManager::SwitchPlayer(int32_t player) {
    const bool switching = m_switching.isRunning();
    // Asking for the current player while no switch runs only unlocks the hand; no card moves.
    if (!switching && player == m_CurrentPlayer) {
        handCardOperatable = true;
        return;
    }
    if (player < 0 || player >= static_cast<int32_t>(m_MutiHandCardDataList.size()))
        throw std::out_of_range(fmt::format("player index {0} has no hand", player));
    // A switch asked for while one runs waits for it, so the running one's cards settle in their
    // own hand first.
    if (!switching)
        m_switchQueue.clear();
    // Queued before the routine starts, because SwitchPlayersInTurn ends as soon as it sees an
    // empty queue.
    m_switchQueue.push_back(player);
    if (!switching)
        m_switching = startRoutine(SwitchPlayersInTurn(this));
}

engine::Routine HandCardManager::SwitchPlayersInTurn(engine::WeakRef<HandCardManager> self) {
    const uint64_t exits = self->m_exits;
    while (self && !self->m_switchQueue.empty()) {
        const int32_t player = self->m_switchQueue.front();
        // Compared when the entry's turn comes, not when it was asked for, as an earlier entry may
        // have changed the current player.
        if (player == self->m_CurrentPlayer)
            self->handCardOperatable = true; // as a switch to the current player does
        else
            co_await SwitchPlayerPerform(self, player);
        // An exit has cleared the queue, so popping now would act on an empty queue or drop an
        // entry of the next game.
        if (!self || self->m_exits != exits)
            co_return;
        self->m_switchQueue.pop_front();
    }
}

engine::Routine HandCardManager::InitialHandCards(engine::WeakRef<HandCardManager> self) {
    if (!self->send("U2V_ResetHandCards"))
        co_return;
    // SwitchPlayerIn sets the current player before its first card flies, so this wait ends when
    // the first deal begins, not when it is over.
    co_await engine::WaitUntil{[self] { return !self || self->m_CurrentPlayer >= 0; }};
}

void HandCardManager::removeDragged() {
    HandCard* card = m_draggingHandCard.get();
    if (card != nullptr) {
        // Sweeps out references to cards already destroyed as well.
        std::erase_if(m_HandCardList, [card](const engine::WeakRef<HandCard>& r) { return r.get() == card || !r; });
        // Compares pointers, not ids, so another card with equal data stays in the hand. It has to
        // come before the destroy below, since it reads the card's data.
        if (m_CurrentPlayer >= 0 && m_CurrentPlayer < static_cast<int32_t>(m_MutiHandCardDataList.size()))
            std::erase(m_MutiHandCardDataList[static_cast<size_t>(m_CurrentPlayer)], card->cardData);
        engine::Object::destroyImmediate(&card->node());
    }
    m_draggingHandCard = nullptr;
    layOut();
}

// Only the copy was moved, and the card kept its place in both lists, so showing it again is
// enough and no new layout is needed.
void HandCardManager::OnDraggingCardDroppedCancel() {
    if (HandCard* card = m_draggingHandCard.get())
        card->SetVisibility(true);
    m_draggingHandCard = nullptr;
}

void HandCardManager::layOut() {
    RefreshBackCardsPosition();
    RefreshFrontCardsPosition();
}

void HandCardManager::RefreshBackCardsPosition() {
    const std::vector<HandCard*> cards = displayed();
    // Places are computed for the whole hand here and in RefreshFrontCardsPosition, so the two
    // parts agree. With backMax 5 and 8 cards, this method moves the first 5 and the other the
    // last 3.
    const std::vector<HandPlacement> places = arcs.placements(static_cast<int>(cards.size()));
    const size_t backs = std::min(cards.size(), static_cast<size_t>(std::max(0, arcs.backMax)));
    for (size_t i = 0; i < backs; ++i) {
        cards[i]->TweenTo(places[i].position, places[i].zRotation, 0.3f);
        cards[i]->SetSortingOrder(places[i].sortingOrder);
    }
}

void HandCardManager::RefreshFrontCardsPosition() {
    const std::vector<HandCard*> cards = displayed();
    const size_t backs = static_cast<size_t>(std::max(0, arcs.backMax));
    if (cards.size() <= backs) {
        HideSeparator();
        return;
    }
    ShowSeparator();
    const std::vector<HandPlacement> places = arcs.placements(static_cast<int>(cards.size()));
    for (size_t i = backs; i < cards.size(); ++i) {
        cards[i]->TweenTo(places[i].position, places[i].zRotation, 0.3f);
        cards[i]->SetSortingOrder(places[i].sortingOrder);
    }
}

void HandCardManager::ShowSeparator() {
    if (!m_backFrontSeparator) {
        engine::Node& n = engine::Node::create("HandCardsSeparator");
        n.transform().setPosition({0, -5.2f, 0});
        auto* renderer = n.addComponent<engine::SpriteRenderer>();
        renderer->setSprite(separatorSprite);
        // Created fully transparent, so that the tween started below has something to fade in.
        renderer->setColor({1, 1, 1, 0});
        renderer->setSortingOrder(arcs.backMax + 1);
        m_backFrontSeparator = renderer;
    }
    restartSeparatorTween(true);
}

void HandCardManager::HideSeparator() {
    engine::SpriteRenderer* renderer = m_backFrontSeparator.get();
    // The renderer is disabled at the end of a fade-out, so this also skips a separator that is
    // already hidden.
    if (renderer == nullptr || !renderer->enabled())
        return;
    restartSeparatorTween(false);
}

void HandCardManager::restartSeparatorTween(bool active) {
    // The next tween reads the current alpha, so reversing a fade halfway causes no jump.
    stopRoutine(m_separatorTween);
    m_separatorTween = startRoutine(TweenSeparatorActive(this, active));
}

engine::Routine HandCardManager::TweenSeparatorActive(engine::WeakRef<HandCardManager> self, bool active) {
    engine::WeakRef<engine::SpriteRenderer> ref = self->m_backFrontSeparator;
    if (!ref)
        co_return;
    engine::Color c = ref->color();
    if (active) {
        ref->setEnabled(true);
        while (c.a < 1) {
            co_await engine::NextFrame{};
            // Alpha changes by 4 per second, so a full fade takes a quarter second; the clamp
            // makes it land exactly on the value that ends the loop.
            c.a = std::clamp(c.a + 4 * engine::Time::deltaTime(), 0.0f, 1.0f);
            ref->setColor(c);
        }
    } else {
        while (c.a > 0) {
            co_await engine::NextFrame{};
            c.a = std::clamp(c.a - 4 * engine::Time::deltaTime(), 0.0f, 1.0f);
            ref->setColor(c);
        }
        ref->setEnabled(false);
    }
}

engine::Routine HandCardManager::HandCardsDealFlyInPerform(engine::WeakRef<HandCardManager> self,
                                                           std::vector<std::shared_ptr<CardData>> cards,
                                                           bool isSwitch) {
    // A switch reuses the previous hand's nodes: going from 5 cards to 3 destroys two and redraws
    // three, from 3 to 5 redraws three and creates two. Without isSwitch, cards are added after
    // those already there.
    const size_t p = self->m_HandCardList.size(), c = cards.size();
    if (isSwitch && c < p) {
        for (size_t i = c; i < p; ++i)
            if (HandCard* card = self->m_HandCardList[i].get())
                engine::Object::destroyImmediate(&card->node());
        self->m_HandCardList.resize(c);
    }
    const std::vector<engine::Vector3> row =
        HandLayout::flyInRow(static_cast<int>(c), self->cardSize.x, self->spaceWidth);
    for (size_t i = 0; i < c; ++i) {
        HandCard* card = nullptr;
        if (isSwitch && i < p && i < self->m_HandCardList.size() && self->m_HandCardList[i]) {
            card = self->m_HandCardList[i].get();
            card->cardData = cards[i];
            if (!self->draw(*card))
                co_return;
        } else {
            card = self->CreateHandCard(cards[i]);
            if (card == nullptr)
                co_return;
            self->m_HandCardList.emplace_back(card);
        }
        // Each card starts away from the row, turned by 45 degrees. Its flight lasts 0.6 s but the
        // next card follows after 0.3 s, so two are in the air at once.
        card->transform().setPosition({20, -10, 0});
        card->transform().setEulerAngles({0, 0, 45});
        card->TweenTo(row[i], 0.0f, 0.6f);
        card->SetSortingOrder(1);
        co_await engine::WaitForSeconds{0.3f};
        playOneShot(self->deal);
    }
    // Lets the last card finish its 0.6 s flight, half of which passed in the loop. Five cards
    // take 5 x 0.3 + 0.3 = 1.8 s.
    co_await engine::WaitForSeconds{0.3f};
}

engine::Routine HandCardManager::HandCardsDealPerform(engine::WeakRef<HandCardManager> self,
                                                      std::vector<std::shared_ptr<CardData>> cards) {
    const uint64_t exits = self->m_exits;
    co_await HandCardsDealFlyInPerform(self, std::move(cards), false);
    // The fly-in returns early when a draw fails, so an exit has to be told apart from a finished
    // deal.
    if (!self || self->m_exits != exits)
        co_return;
    co_await engine::WaitForSeconds{0.5f};
    self->layOut();
    // Matches the 0.3 s tweens that layOut starts. Cards ignore the pointer until they are marked
    // in hand, so none can be hovered while it moves.
    co_await engine::WaitForSeconds{0.3f};
    self->markAllInHand();
    (void)self->send("U2V_HandCardsDealPerformDoneWithinRound");
}

void HandCardManager::markAllInHand() {
    for (HandCard* card : displayed())
        card->inHand = true;
}

engine::Routine HandCardManager::SwitchPlayerPerform(engine::WeakRef<HandCardManager> self, int32_t player) {
    const uint64_t exits = self->m_exits;
    self->handCardOperatable = false;
    co_await CurrentPlayerOut(self);
    co_await SwitchPlayerIn(self, player);
    if (!self || self->m_exits != exits)
        co_return;
    // Holds back the next queued switch until the hand is open, which SwitchPlayerIn does as its
    // last step.
    co_await engine::WaitUntil{[self] { return !self || self->handCardOperatable; }};
}

engine::Routine HandCardManager::CurrentPlayerOut(engine::WeakRef<HandCardManager> self) {
    const std::vector<HandCard*> cards = self->displayed();
    if (cards.empty())
        co_return;
    // The cards are sunk below the view, not destroyed, because SwitchPlayerIn reuses their nodes.
    // Clearing inHand makes them ignore the pointer meanwhile.
    for (HandCard* card : cards) {
        card->inHand = false;
        card->TweenTo({0, -12, 0}, 0.0f, 0.2f);
    }
    co_await engine::WaitForSeconds{0.2f};
}

engine::Routine HandCardManager::SwitchPlayerIn(engine::WeakRef<HandCardManager> self, int32_t player) {
    const size_t index = static_cast<size_t>(player);
    const uint64_t exits = self->m_exits;
    auto goesOn = [&] { return self && self->m_exits == exits; };
    // No current player means the game's first deal, which waits for a confirmation. The other
    // branches serve a hand dealt before, which rises without a fly-in, and a later player's first
    // deal, where a fixed pause replaces the confirmation.
    if (self->m_CurrentPlayer < 0) {
        // Reset before the deal, so a confirmation left from an earlier game does not count, while
        // one that comes during the flight does.
        self->initialConfirmed = false;
        self->m_CurrentPlayer = player;
        self->m_MutiEverDealed[index] = true;
        co_await HandCardsDealFlyInPerform(self, self->m_MutiHandCardDataList[index], true);
        // The chain stops at the first failure, so the second event is not sent if handling the
        // first ended the game.
        if (!goesOn() || !self->send("U2V_PlayerCardsFlyIn") || !self->send("U2V_ShowInitialHandCardsInfo"))
            co_return;
        co_await engine::WaitUntil{[self] { return !self || self->initialConfirmed; }};
        if (!self)
            co_return;
        self->layOut();
        co_await engine::WaitForSeconds{0.3f};
        if (!self->send("U2V_PlayerCardsInHands"))
            co_return;
    } else if (self->m_MutiEverDealed[index]) {
        self->m_CurrentPlayer = player;
        // A copy: an answer to a draw may add players' data.
        const std::vector<std::shared_ptr<CardData>> data = self->m_MutiHandCardDataList[index];
        const size_t m = data.size();
        auto& list = self->m_HandCardList;
        // Surplus nodes of the previous player go first, so the loop below has at most one slot
        // for each card of the new hand.
        for (size_t i = m; i < list.size(); ++i)
            if (HandCard* card = list[i].get())
                engine::Object::destroyImmediate(&card->node());
        if (list.size() > m)
            list.resize(m);
        for (size_t i = 0; i < m; ++i) {
            if (i < list.size() && list[i]) {
                list[i]->cardData = data[i];
                if (!self->draw(*list[i]))
                    co_return;
            } else {
                HandCard* card = self->CreateHandCard(data[i]);
                if (card == nullptr)
                    co_return;
                // New cards start where CurrentPlayerOut sent the reused ones, so the whole hand
                // rises together.
                card->transform().setLocalPosition({0, -12, 0});
                // A slot whose card was destroyed is filled in place, which keeps the nodes in the
                // order of the data.
                if (i < list.size())
                    list[i] = card;
                else
                    list.emplace_back(card);
            }
        }
        self->layOut();
        co_await engine::WaitForSeconds{0.3f};
    } else {
        self->m_CurrentPlayer = player;
        self->m_MutiEverDealed[index] = true;
        co_await HandCardsDealFlyInPerform(self, self->m_MutiHandCardDataList[index], true);
        if (!goesOn() || !self->send("U2V_PlayerCardsFlyIn"))
            co_return;
        co_await engine::WaitForSeconds{0.5f};
        self->layOut();
        co_await engine::WaitForSeconds{0.3f};
        if (!self->send("U2V_PlayerCardsInHands"))
            co_return;
    }
    self->markAllInHand();
    // Unlocked last, after the layout has had its time, so no drag can start from a card still on
    // its way.
    self->handCardOperatable = true;
}

void HandCardManager::OnGameExit() {
    ++m_exits; // work running now (this may be inside its own send) ends at its next step
    stopAllRoutines();
    m_switchQueue.clear();
    // Makes the next SwitchPlayer take the first-deal path again.
    m_CurrentPlayer = -1;
    handCardOperatable = false;
    for (HandCard* card : displayed()) {
        // The dragged copy is a separate node that only its card refers to, so it is removed
        // before the card.
        if (DragCard* dragged = card->dragCard())
            engine::Object::destroyImmediate(&dragged->node());
        engine::Object::destroyImmediate(&card->node());
    }
    m_HandCardList.clear();
    m_MutiHandCardDataList.clear();
    m_MutiEverDealed.clear();
    m_draggingHandCard = nullptr;
    // A card destroyed in the middle of a drag gets no pointer-up, and a flag left set would keep
    // the next game's cards from hovering.
    HandCard::isDragging = false;
    if (engine::SpriteRenderer* sep = m_backFrontSeparator.get())
        engine::Object::destroyImmediate(&sep->node());
    m_backFrontSeparator = nullptr;
    // Cards destroyed while hovering remove their info node but send no blur event, so the blur is
    // switched off here.
    sendFromCamera("U2V_Camera_DisableBlur");
}

// Copies the settings only; hands, current player and running work stay with the original.
void HandCardManager::copyTo(engine::Component& clone, const CloneMap&) const {
    auto& to = static_cast<HandCardManager&>(clone);
    to.cardSize = cardSize;
    to.spaceWidth = spaceWidth;
    to.arcs = arcs;
    to.separatorSprite = separatorSprite;
    to.deal = deal;
}

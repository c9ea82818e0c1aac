/*
 * Runs the opening of a card pack as a timeline that stops twice for the player. The entry pauses
 * until the box is tapped, which sends a request; the successful answer fills the slots with cards
 * and lets the timeline go on. It pauses again while the cards are turned, and each turned card
 * notifies the pack, which reports once all are open. The exit then resumes the timeline, and its
 * end destroys the cards. Cards reach their pack through a shared weak reference, and the deck's
 * id list is kept apart from this flow.
 */
#include "cardgame/pack_opening.h"

#include "cardgame/card_wire.h"
#include "cardgame/game_instance.h"
#include "cardgame/scene_utilities.h"

#include "platform/engine/audio.h"
#include "platform/engine/camera.h"
#include "platform/engine/node.h"
#include "platform/engine/reflection.h"
#include "platform/engine/survives.h"
#include "platform/engine/timeline.h"
#include "platform/engine/transform.h"

#include <fmt/format.h>

#include <stdexcept>
#include <string>
#include <utility>

ENGINE_DEFINE_TYPE(GachPack, {.fullName = "GachPack", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(GachaCard, {.fullName = "GachaCard", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(DeckManager, {.fullName = "DeckManager", .base = &engine::Behaviour::staticType})

// The operations the pack's timeline signals and a card's timeline call by name.
void GachPack::registerMembers(engine::MemberTable<GachPack>& table) {
    table.field("cardPrefab", &GachPack::cardPrefab)
        .field("cardBoxInteractListener", &GachPack::cardBoxInteractListener)
        .method("Replay", &GachPack::Replay)
        .method("CardPackEnter", &GachPack::CardPackEnter)
        .method("TLPackEntered", &GachPack::TLPackEntered)
        .method("ExecuteFailed", &GachPack::ExecuteFailed)
        .method("TLOpenPerformed", &GachPack::TLOpenPerformed)
        .method("CardOpened", &GachPack::CardOpened)
        .method("CardsExit", &GachPack::CardsExit)
        .method("OpenFlowDone", &GachPack::OpenFlowDone)
        .method("PlayOpenPackSound", &GachPack::PlayOpenPackSound)
        .method("PlayPourOutCardsSound", &GachPack::PlayPourOutCardsSound);
}
ENGINE_DEFINE_MEMBERS(GachPack)

void GachaCard::registerMembers(engine::MemberTable<GachaCard>& table) {
    table.field("fundId", &GachaCard::fundId)
        .field("cardOrder", &GachaCard::cardOrder)
        .method("Open", &GachaCard::Open)
        .method("OpenDone", &GachaCard::OpenDone);
}
ENGINE_DEFINE_MEMBERS(GachaCard)

namespace {

// The script runtime's messages by name.
[[maybe_unused]] const bool kMessages = [] {
    engine::registerMessage<GachPack>("ExecuteSuccess", &GachPack::ExecuteSuccess);
    engine::registerMessage<GachPack>("ExecuteFailed", &GachPack::ExecuteFailed);
    engine::registerMessage<GachPack>("Replay", &GachPack::Replay);
    engine::registerMessage<GachPack>("CardPackEnter", &GachPack::CardPackEnter);
    engine::registerMessage<GachPack>("TLPackEntered", &GachPack::TLPackEntered);
    engine::registerMessage<GachPack>("TLOpenPerformed", &GachPack::TLOpenPerformed);
    engine::registerMessage<GachPack>("CardOpened", &GachPack::CardOpened);
    engine::registerMessage<GachPack>("CardsExit", &GachPack::CardsExit);
    engine::registerMessage<GachPack>("OpenFlowDone", &GachPack::OpenFlowDone);
    engine::registerMessage<GachPack>("PlayOpenPackSound", &GachPack::PlayOpenPackSound);
    engine::registerMessage<GachPack>("PlayPourOutCardsSound", &GachPack::PlayPourOutCardsSound);
    engine::registerMessage<GachaCard>("Open", &GachaCard::Open);
    engine::registerMessage<GachaCard>("OpenDone", &GachaCard::OpenDone);
    engine::registerMessage<DeckManager>("SetOriginalCards", &DeckManager::SetOriginalCards);
    return true;
}();

engine::WeakRef<GachPack>& openedPack() {
    static engine::WeakRef<GachPack> s_pack;
    return s_pack;
}

engine::WeakRef<DeckManager>& deckRef() {
    static engine::WeakRef<DeckManager> s_deck;
    return s_deck;
}

engine::Node& mainCameraNode() {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr)
        throw std::runtime_error("the scene has no main camera");
    return camera->node();
}

} // namespace

// GachPack.

void GachPack::awake() {
    // Replaces whichever pack was set before, so cards of an earlier pack would notify this one
    // from now on.
    GachaCard::setCardOpened(this);
    m_director = node().getComponent<engine::PlayableDirector>();
    if (MouseInteractListener* box = cardBoxInteractListener.get()) {
        // The listener holds the pack weakly, so a tap on a box that outlives its pack does
        // nothing.
        engine::WeakRef<GachPack> self(this);
        box->AddListener(
            [self](engine::Node& go) {
                if (GachPack* pack = self.get())
                    pack->CardBoxMouseUp(go);
            },
            MouseInteractListener::MouseEventType::Up);
    }
    m_state = State::Init;
    m_audioSource = node().getComponent<engine::AudioSource>();
}

void GachPack::Replay() {
    engine::PlayableDirector& director = *m_director;
    director.setTime(0.0);
    director.play();
}

void GachPack::CardPackEnter() {
    m_state = State::Enter;
    Replay();
}

void GachPack::TLPackEntered() {
    // In the Drop state the timeline may pass this point again after a replay from the start;
    // ignoring it there lets the run go on without a pause or a second request.
    if (m_state != State::Enter)
        return;
    m_director->pause();
    m_canOpen = true;
}

void GachPack::CardBoxMouseUp(engine::Node&) {
    if (!m_canOpen)
        return;
    // Cleared before the send, so a second tap sends nothing, and an ExecuteFailed that arrives
    // inside the send can set it back to true without being overwritten.
    m_canOpen = false;
    U2VController::send(*this, cardwire::kScope, "U2V_Gacha_Execute");
}

void GachPack::ExecuteSuccess(engine::MessageArgs cards_funds) {
    // The old state is kept because it decides at the end whether the timeline is resumed or
    // started over.
    const State previous = m_state;
    m_state = State::Drop;
    // Null arguments count as an answer with no cards.
    const size_t n = cards_funds != nullptr ? cards_funds->size() : 0;
    if (n > cardRoots.size())
        throw std::runtime_error("open cards quantity not match");
    destroyCards(); // a second answer before the flow's end replaces the first one's cards
    engine::Node& prefab = *cardPrefab;
    for (size_t i = 0; i < n; ++i) {
        const int32_t id = cardwire::readInt32((*cards_funds)[i]);
        engine::Transform& slot = *cardRoots[i];
        engine::Node& copy = engine::Node::instantiate(prefab, &slot.node());
        auto* card = copy.getComponent<GachaCard>();
        if (card == nullptr) {
            // The copy already hangs under its slot, so it is removed before the throw; otherwise
            // a node without a card would stay there.
            engine::Object::destroyImmediate(&copy);
            throw std::runtime_error(fmt::format("the pack card template '{0}' has no GachaCard", prefab.name()));
        }
        // The card's start sends this id to have its face drawn, so it must be in place before
        // start runs.
        card->fundId = id;
        m_cards.emplace_back(card);
    }
    // From Enter the timeline stands paused at the end of the entry and goes on from there. From
    // any other state there is no such pause to leave, so it plays from time 0.
    if (previous == State::Enter)
        m_director->resume();
    else
        Replay();
}

// The timeline is still paused, so it is enough to let the box be tapped again for a new request.
void GachPack::ExecuteFailed() { m_canOpen = true; }

void GachPack::TLOpenPerformed() {
    // Cards accept the turning tap from here on; references whose card is gone are skipped.
    for (const auto& ref : m_cards)
        if (GachaCard* card = ref.get())
            card->canOpen = true;
    m_director->pause();
}

// Called after each card turns. With three cards the first two notices stop at a card still
// closed, and the third sends the message. A card that is gone counts as not opened and holds the
// message back.
void GachPack::CardOpened() {
    for (const auto& ref : m_cards) {
        GachaCard* card = ref.get();
        if (card == nullptr || !card->opened)
            return;
    }
    U2VController::send(*this, cardwire::kScope, "U2V_Gacha_CardsAllOpened");
}

// Ends the pause that TLOpenPerformed began.
void GachPack::CardsExit() { m_director->resume(); }

void GachPack::OpenFlowDone() {
    // Destroyed before the send: if the answer brings new cards while the send is still running,
    // they are not removed with the old ones.
    destroyCards();
    U2VController::send(*this, cardwire::kScope, "U2V_Gacha_FlowDone");
}

void GachPack::PlayOpenPackSound() { m_audioSource->playOneShot(open_gachapack); }
void GachPack::PlayPourOutCardsSound() { m_audioSource->playOneShot(pour_out_cards); }

void GachPack::destroyCards() {
    std::vector<engine::WeakRef<GachaCard>> old;
    // The list is emptied first because destroying a pressed card sends a message from its
    // onDestroy; whatever that leads to may change m_cards without disturbing this loop.
    old.swap(m_cards);
    for (const auto& ref : old)
        if (GachaCard* card = ref.get())
            engine::Object::destroyImmediate(&card->node());
}

// References into the template go through remap, while the sound clips are shared. The cards, the
// state and the components found in awake are left out, as they belong to a running pack.
void GachPack::copyTo(engine::Component& clone, const CloneMap& remap) const {
    auto& to = static_cast<GachPack&>(clone);
    to.cardRoots.clear();
    for (const auto& root : cardRoots)
        to.cardRoots.emplace_back(remap.mapAs(root.get()));
    to.cardPrefab = remap.mapAs(cardPrefab.get());
    to.cardBoxInteractListener = remap.mapAs(cardBoxInteractListener.get());
    to.open_gachapack = open_gachapack;
    to.pour_out_cards = pour_out_cards;
}

// GachaCard.

GachPack* GachaCard::cardOpenedPack() { return openedPack().get(); }
void GachaCard::setCardOpened(GachPack* pack) { openedPack() = engine::WeakRef<GachPack>(pack); }

void GachaCard::start() { U2VController::send(*this, cardwire::kNoScope, "U2V_Gacha_DrawCard", std::to_string(fundId)); }

void GachaCard::onPointerDown() {
    // A closed card does nothing on press; it is turned at release.
    if (!opened)
        return;
    engine::Node& info = engine::Node::create("InfoCard");
    // Stored before the send, so that onDestroy can still find and remove the info node if the
    // card is destroyed during it.
    m_infoRoot = info;
    // The answer may destroy this card, after which its members must not be touched, so the blur
    // is not requested either.
    if (!engine::survives(
            [&] { U2VController::send(info.transform(), cardwire::kNoScope, "U2V_DrawFloatInfoCard", std::to_string(fundId)); },
            *this))
        return;
    m_blurShown = true; // before the send: a card destroyed inside it still ends the blur
    U2VController::send(mainCameraNode().transform(), cardwire::kNoScope, "U2V_Camera_EnableBlur");
}

void GachaCard::onPointerUp() {
    if (opened) {
        if (engine::Node* info = m_infoRoot.get())
            engine::Object::destroy(info);
        m_infoRoot = nullptr;
        // Cleared before the send, so a card destroyed inside it does not ask for the end of the
        // blur a second time from onDestroy.
        m_blurShown = false;
        U2VController::send(mainCameraNode().transform(), cardwire::kNoScope, "U2V_Camera_DisableBlur");
        return;
    }
    if (canOpen)
        Open();
}

void GachaCard::onDestroy() {
    if (engine::Node* info = m_infoRoot.get())
        engine::Object::destroy(info);
    m_infoRoot = nullptr;
    // Without a blur of its own pending, the card sends nothing, which leaves a blur requested
    // elsewhere alone.
    if (!std::exchange(m_blurShown, false))
        return;
    if (engine::Camera* camera = engine::Camera::main()) // none while the whole scene goes
        U2VController::send(camera->node().transform(), cardwire::kNoScope, "U2V_Camera_DisableBlur");
}

void GachaCard::Open() {
    auto* director = node().getComponent<engine::PlayableDirector>();
    if (director == nullptr)
        throw std::runtime_error(fmt::format("the pack card '{0}' has no timeline", node().name()));
    director->play();
    // Further taps are ignored while the turn plays; opened becomes true only when the timeline
    // calls OpenDone.
    canOpen = false;
}

void GachaCard::OpenDone() {
    // Set before the notice, because CardOpened checks every card including this one. Without a
    // living pack the card still counts as turned.
    opened = true;
    if (GachPack* pack = cardOpenedPack())
        pack->CardOpened();
}

// canOpen and opened are not copied, so a clone keeps its own values for them and does not inherit
// a turned state.
void GachaCard::copyTo(engine::Component& clone, const CloneMap&) const {
    auto& to = static_cast<GachaCard&>(clone);
    to.fundId = fundId;
    to.cardOrder = cardOrder;
}

// DeckManager.

DeckManager* DeckManager::Instance() { return deckRef().get(); }

// The reference is weak, so once a manager is destroyed the next one may take its place. Waking
// the same manager again is accepted and empties its list.
void DeckManager::awake() {
    DeckManager* existing = deckRef().get();
    if (existing != nullptr && existing != this)
        throw std::logic_error("More than one DeckManager");
    deckRef() = engine::WeakRef<DeckManager>(this);
    sortedCardIdList.clear();
}

void DeckManager::SetOriginalCards(engine::MessageArgs context) {
    // Ids are appended in the order they are read and nothing is cleared here, so a second message
    // extends the list, duplicates included.
    cardwire::readEachId(context, [this](int32_t id) { sortedCardIdList.push_back(id); });
}

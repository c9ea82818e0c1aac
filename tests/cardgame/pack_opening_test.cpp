// The pack-opening scene played through its timelines and the pointer: enter, taps on the box,
// the script runtime's answers, every card turned, the info card and the flow's end; and the same
// opening, then a second one, with the host launched and a scripted script runtime answering through
// the entry points.

#include "cardgame/pack_opening.h"
#include "cardgame/scene_utilities.h"
#include "tests/cardgame/card_scene_fixture.h"
#include "tests/cardgame/card_script_runtime.h"

#include "platform/engine/audio.h"
#include "platform/engine/message.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/timeline.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using cardtest::Heard;
using engine::Node;
using engine::Vector3;

// Reactions that call a component's method by name when the director passes a marker.
void mark(engine::TimelineAsset& timeline, engine::SignalReceiver& receiver, engine::Object& target, double time,
          const char* method) {
    // A fresh signal asset is what joins the marker to its reaction. The marker names the asset,
    // the receiver looks up the same asset, and since each call creates its own, two marks on one
    // receiver cannot set off each other's method.
    auto signal = engine::SignalAsset::create(method);
    timeline.addSignalMarker(time, signal);
    receiver.addReaction(signal).addStoredListener(target, method);
}

// The pack is driven in two ways: by messages to its node, as the script runtime sends them, and
// by the markers on its own timeline. Both call methods by name, so renaming one in GachPack or
// GachaCard breaks these tests at run time, not when they are compiled.
class PackOpeningTest : public cardtest::CardSceneTest {
protected:
    // The plain tests pass no binding. The launched fixture below passes the one from its test
    // parameter.
    explicit PackOpeningTest(std::optional<Binding> launched = std::nullopt) : CardSceneTest(launched) {}
    void SetUp() override {
        CardSceneTest::SetUp();
        // The card template: a box collider, a 0.3-second turn whose end calls OpenDone.
        Node& cardTemplate = Node::createTemplate("PackCard");
        cardTemplate.addComponent<engine::BoxCollider2D>();
        auto* card = cardTemplate.addComponent<GachaCard>();
        // The marker sits at the very end of the 0.3-second turn, so a card counts as opened once
        // its timeline has run out. The tests run 20 frames after a tap to get past it.
        auto turn = engine::TimelineAsset::create("turn", 0.3);
        cardTemplate.addComponent<engine::PlayableDirector>()->setPlayableAsset(turn);
        mark(*turn, *cardTemplate.addComponent<engine::SignalReceiver>(), *card, 0.3, "OpenDone");

        // The pack: a box at the origin, three slots at y = 2, and its 3-second timeline.
        packNode = &Node::create("Pack");
        // The pack stays inactive while its parts are added and its fields filled, and is
        // activated at the end with slots, prefab, listener and timeline all in place.
        packNode->setActive(false);
        Node& box = Node::create("Box", packNode);
        box.addComponent<engine::BoxCollider2D>();
        auto* listener = box.addComponent<MouseInteractListener>();
        pack = packNode->addComponent<GachPack>();
        for (int i = 0; i < 3; ++i) {
            Node& slot = Node::create("Slot" + std::to_string(i), packNode);
            // The slots lie at x = -3, 0 and 3, two units above the box, so a tap at the origin is
            // meant for the box and a tap at y = 2 for a card.
            slot.transform().setPosition({slotX(i), 2, 0});
            pack->cardRoots.emplace_back(slot.transform());
        }
        pack->cardPrefab = cardTemplate;
        pack->cardBoxInteractListener = listener;
        // The names of the two clips are what oneShots() returns, so they must stay distinct.
        pack->open_gachapack = engine::AudioClip::create("open", 1);
        pack->pour_out_cards = engine::AudioClip::create("pour", 1);
        source = packNode->addComponent<engine::AudioSource>();
        auto timeline = engine::TimelineAsset::create("open", 3.0);
        auto* director = packNode->addComponent<engine::PlayableDirector>();
        director->setPlayableAsset(timeline);
        auto* receiver = packNode->addComponent<engine::SignalReceiver>();
        // The markers carry the flow in order of time: the entry pauses at 0.5, the two sounds
        // follow at 1.0 and 1.2, the cards are ready to be turned at 1.5 where the timeline pauses
        // again, and at 3.0 the flow ends and the cards go. The frame counts in the tests are
        // chosen to get past these times.
        mark(*timeline, *receiver, *pack, 0.5, "TLPackEntered");
        mark(*timeline, *receiver, *pack, 1.0, "PlayOpenPackSound");
        mark(*timeline, *receiver, *pack, 1.2, "PlayPourOutCardsSound");
        mark(*timeline, *receiver, *pack, 1.5, "TLOpenPerformed");
        mark(*timeline, *receiver, *pack, 3.0, "OpenFlowDone");
        packNode->setActive(true);
        frames(1);
    }
    static float slotX(int i) { return -3.0f + 3.0f * static_cast<float>(i); }
    void message(const char* method, std::vector<std::string> texts = {}) {
        // The receiving method gets a pointer to the local list, which lives until sendMessage
        // returns.
        engine::sendMessage(*packNode, method, &texts);
    }
    // The source's call log is read and not emptied, so the sounds of several openings add up.
    // After two openings the list is open, pour, open, pour.
    std::vector<std::string> oneShots() {
        std::vector<std::string> out;
        for (const auto& call : source->callLog())
            if (call.kind == engine::AudioCall::Kind::PlayOneShot)
                out.push_back(call.clip->name());
        return out;
    }

    Node* packNode = nullptr;
    GachPack* pack = nullptr;
    engine::AudioSource* source = nullptr;
};

// The tests read heard() in steps: each call returns what was sent since the one before, so every
// expectation covers just the stretch of play above it.
TEST_F(PackOpeningTest, AWholeOpening) {
    message("CardPackEnter");
    frames(30); // past the entry at 0.5 s: paused there
    EXPECT_TRUE(pack->canOpen());
    EXPECT_EQ(packNode->getComponent<engine::PlayableDirector>()->state(), engine::PlayState::Paused);
    // The second tap comes before any answer to the first, while the request is still out, and
    // must not send another.
    tap({0, 0, 0});
    tap({0, 0, 0});
    EXPECT_EQ(heard(), (std::vector<Heard>{{"<VelkInvoke>{`scope`}U2V_Gacha_Execute", ""}})) << "one execute only";
    // A failure answer lets the box be tapped again. The third tap then sends one new execute, the
    // single event heard since the last read.
    message("ExecuteFailed");
    tap({0, 0, 0});
    EXPECT_EQ(heard().size(), 1u) << "the box opens again after a failure";

    // Four ids for three slots are refused as a whole: no card is placed and the mismatch is
    // logged. The three ids that follow are accepted, so a refusal does not block a later answer.
    message("ExecuteSuccess", {"11", "12", "13", "14"});
    EXPECT_TRUE(pack->cards().empty());
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back(), "open cards quantity not match");
    message("ExecuteSuccess", {"11", "12", "13"});
    ASSERT_EQ(pack->cards().size(), 3u);
    frames(80); // replayed (the refused answer left the state at Drop): the pour with its sounds, to 1.5 s
    EXPECT_EQ(oneShots(), (std::vector<std::string>{"open", "pour"}));
    // Each card sends its own draw with its id as the content, in slot order. The scope between
    // the backticks is empty here, unlike in the pack's own events.
    EXPECT_EQ(heard(), (std::vector<Heard>{{"<VelkInvoke>{``}U2V_Gacha_DrawCard", "11"},
                                           {"<VelkInvoke>{``}U2V_Gacha_DrawCard", "12"},
                                           {"<VelkInvoke>{``}U2V_Gacha_DrawCard", "13"}}));

    // A press on a closed card shows nothing; releasing turns it.
    pointerAt({slotX(0), 2, 0}, false);
    // The card is still closed, so the press must send nothing and start no info card. The release
    // below starts the turn, and the 20 frames carry it past OpenDone at 0.3 seconds.
    pointerAt({slotX(0), 2, 0}, true);
    EXPECT_TRUE(heard().empty());
    pointerAt({slotX(0), 2, 0}, false);
    frames(20);
    EXPECT_TRUE(pack->cards()[0].get()->opened);
    tap({slotX(1), 2, 0});
    frames(20);
    EXPECT_TRUE(heard().empty()) << "two of three opened";
    // Only the third turned card completes the set, and the pack then reports it once.
    tap({slotX(2), 2, 0});
    frames(20);
    EXPECT_EQ(heard(), (std::vector<Heard>{{"<VelkInvoke>{`scope`}U2V_Gacha_CardsAllOpened", ""}}));

    // An opened card shows its info card while pressed.
    pointerAt({slotX(1), 2, 0}, false);
    pointerAt({slotX(1), 2, 0}, true);
    GachaCard& pressed = *pack->cards()[1].get();
    ASSERT_NE(pressed.infoRoot(), nullptr);
    // The weak reference outlives the node it points at, so it can show that the release destroyed
    // the info card and did not merely hide it.
    engine::WeakRef<Node> info(*pressed.infoRoot());
    pointerAt({slotX(1), 2, 0}, false);
    EXPECT_FALSE(info);
    // One press and release gives three sends in this order: the info card's draw with the pressed
    // card's id, the blur on, the blur off.
    EXPECT_EQ(heard(), (std::vector<Heard>{{"<VelkInvoke>{``}U2V_DrawFloatInfoCard", "12"},
                                           {"<VelkInvoke>{``}U2V_Camera_EnableBlur", ""},
                                           {"<VelkInvoke>{``}U2V_Camera_DisableBlur", ""}}));

    // cards() is empty after the exit, so the card's own destruction has to be followed through a
    // weak reference taken beforehand.
    engine::WeakRef<GachaCard> first = pack->cards()[0];
    // The exit lets the paused timeline run on from 1.5 to its end at 3.0, where the OpenFlowDone
    // marker removes the cards and sends the end of the flow. The 80 frames cover that second and
    // a half.
    message("CardsExit");
    frames(80);
    EXPECT_FALSE(first);
    EXPECT_TRUE(pack->cards().empty());
    EXPECT_EQ(heard(), (std::vector<Heard>{{"<VelkInvoke>{`scope`}U2V_Gacha_FlowDone", ""}}));
}

TEST_F(PackOpeningTest, AnAnswerBeforeTheEntryReplaysAndASecondOneReplacesTheCards) {
    // The pack has not been told to enter yet. The answer places its card at once and plays the
    // timeline from time 0 instead of resuming it at a pause.
    message("ExecuteSuccess", {"5"});
    auto* director = packNode->getComponent<engine::PlayableDirector>();
    EXPECT_EQ(director->state(), engine::PlayState::Playing) << "from the start";
    EXPECT_EQ(director->time(), 0.0);
    engine::WeakRef<GachaCard> old = pack->cards()[0];
    // The old card is gone as soon as the message returns, with no frame in between. Of the three
    // texts, 6 and 7 become cards and "x" stops the placing, yet the cards already placed stay and
    // the state still moves to Drop.
    message("ExecuteSuccess", {"6", "7", "x"});
    EXPECT_FALSE(old) << "the earlier cards go";
    ASSERT_EQ(pack->cards().size(), 2u) << "a bad text ends the placing there";
    EXPECT_EQ(pack->cards()[1].get()->fundId, 7);
    EXPECT_EQ(pack->state(), GachPack::State::Drop);

    Node& other = Node::create("OtherPack");
    other.addComponent<GachPack>();
    EXPECT_EQ(GachaCard::cardOpenedPack(), other.getComponent<GachPack>()) << "the pack that woke last";
    // The shared pointer to the opened pack is cleared and does not fall back to the first pack,
    // though that one still lives. A card must therefore cope with a null pack, and OpenDone still
    // marks it opened.
    engine::Object::destroyImmediate(&other);
    EXPECT_EQ(GachaCard::cardOpenedPack(), nullptr);
    pack->cards()[0].get()->OpenDone(); // with its pack gone: nothing
    EXPECT_TRUE(pack->cards()[0].get()->opened);
}

// A card destroyed while it is pressed open, by the flow's end or by a new draw, takes its info card
// with it and ends the blur it asked for, once.
TEST_F(PackOpeningTest, APressedCardThatGoesTakesItsInfoCardAndEndsTheBlur) {
    // Both passes run on the same pack, so the second starts from whatever the first leaves
    // behind. The lines at the end of the loop tidy up for it.
    for (const bool byNewDraw : {false, true}) {
        SCOPED_TRACE(byNewDraw ? "a new draw" : "the flow's end");
        message("ExecuteSuccess", {"11"});
        frames(80); // to the cards' turn at 1.5 s
        tap({slotX(0), 2, 0});
        frames(20);
        ASSERT_TRUE(pack->cards()[0].get()->opened);
        pointerAt({slotX(0), 2, 0}, false);
        pointerAt({slotX(0), 2, 0}, true);
        ASSERT_NE(pack->cards()[0].get()->infoRoot(), nullptr);
        engine::WeakRef<Node> info(*pack->cards()[0].get()->infoRoot());
        // This discards the sends of the press itself, so the count below sees only what the
        // card's destruction causes.
        heard();
        if (byNewDraw)
            message("ExecuteSuccess", {"12"});
        else
            message("OpenFlowDone");
        frames(1);
        EXPECT_FALSE(info);
        const std::vector<Heard> after = heard();
        // The events are counted instead of compared as a list because other sends fall in the
        // same stretch, such as the flow's end or the new card's draw.
        EXPECT_EQ(std::count(after.begin(), after.end(), Heard{"<VelkInvoke>{``}U2V_Camera_DisableBlur", ""}), 1)
            << "the blur ends once";
        // The button is let go over a card that no longer exists, which also leaves the pointer
        // released for the next pass. Ending the flow again then clears the card of the new draw.
        pointerAt({slotX(0), 2, 0}, false);
        message("OpenFlowDone");
        heard();
    }
}

TEST_F(PackOpeningTest, TheDeckKeepsItsIdsAndASecondDeckIsRefused) {
    Node& deckNode = Node::create("Deck");
    auto* deck = deckNode.addComponent<DeckManager>();
    std::vector<std::string> ids{"3", "1", "2"};
    engine::sendMessage(deckNode, "SetOriginalCards", &ids);
    ids = {"9", "bad", "8"};
    // A second list is added to the first and does not replace it. The reading stops at "bad", so
    // 9 is kept, 8 is never reached, and the deck holds 3, 1, 2, 9.
    engine::sendMessage(deckNode, "SetOriginalCards", &ids);
    EXPECT_EQ(deck->GetCardIdList(), (std::vector<int32_t>{3, 1, 2, 9}));
    Node::create("Deck2").addComponent<DeckManager>();
    EXPECT_EQ(DeckManager::Instance(), deck);
    EXPECT_EQ(logged.back(), "More than one DeckManager");
    // Once the first deck is gone there is no instance: the refused second deck does not move up
    // into its place.
    engine::Object::destroyImmediate(&deckNode);
    EXPECT_EQ(DeckManager::Instance(), nullptr);
}

// An event as the runtime read it: scope, name, content and the source node's path.
struct Read {
    // An absent scope and an empty one differ: the cards' draws carry an empty text, which does
    // not equal an event with no scope at all.
    std::optional<std::string> scope;
    std::string name, content, source;
    friend bool operator==(const Read&, const Read&) = default;
    // GoogleTest prints a mismatch through this operator, so a failed comparison shows events in
    // readable form.
    friend std::ostream& operator<<(std::ostream& os, const Read& r) {
        return os << "{" << r.scope.value_or("(none)") << "} " << r.name << "(" << r.content << ") from " << r.source;
    }
};

// The pack and its assembly are inherited from the plain fixture. Here the events are read as the
// script runtime received them, with the path of the node that sent them.
class PackOpeningLaunchedTest : public PackOpeningTest,
                                public ::testing::WithParamInterface<cardtest::LaunchedCase> {
protected:
    PackOpeningLaunchedTest() : PackOpeningTest(std::get<0>(GetParam())) {}
    void SetUp() override {
        PackOpeningTest::SetUp();
        // The runtime needs the game, so it is created after the base set-up, which is why it is
        // held in an optional.
        runtime.emplace(game(), std::get<1>(GetParam()));
    }
    // Like heard(), this returns the events since the last read.
    std::vector<Read> read() {
        std::vector<Read> out;
        for (const cardtest::ScriptEvent& e : runtime->heard())
            out.push_back({e.scope, e.name, e.content, e.sourcePath});
        return out;
    }
    static Read fromPack(const char* name) { return {"scope", name, "", "Pack"}; }
    // The path names the slot as well as the card, so the comparison also proves that each id went
    // to its own slot. "(Clone)" marks an instance of the template.
    static Read drawn(int slot, const char* id) {
        return {"", "U2V_Gacha_DrawCard", id, "Pack/Slot" + std::to_string(slot) + "/PackCard(Clone)"};
    }
    // The template is named "PackCard" without the suffix, so it is not counted, and zero means
    // that no instance is left.
    static size_t packCardsInTheScene() {
        size_t n = 0;
        for (const Node* node : Node::allLoaded())
            n += node->name() == "PackCard(Clone)" ? 1 : 0;
        return n;
    }

    std::optional<cardtest::ScriptRuntime> runtime;
};

TEST_P(PackOpeningLaunchedTest, TwoOpeningsScriptedThroughTheHost) {
    int executes = 0;
    // The answer depends on the count of requests: the first gets none here, the second gets three
    // cards and the third, in the second opening, gets one.
    runtime->answers["U2V_Gacha_Execute"] = [&](const cardtest::ScriptEvent&) {
        ++executes;
        if (executes == 2)
            cardtest::sendThroughHost("Pack", "ExecuteSuccess", {"11", "12", "13"});
        else if (executes == 3)
            cardtest::sendThroughHost("Pack", "ExecuteSuccess", {"21"});
        // The first: the runtime's request is still out.
    };
    runtime->answers["U2V_Gacha_CardsAllOpened"] = [](const cardtest::ScriptEvent&) {
        cardtest::sendThroughHost("Pack", "CardsExit");
    };
    bool again = true;
    runtime->answers["U2V_Gacha_FlowDone"] = [&](const cardtest::ScriptEvent&) {
        // The flag is true once, so a single flow's end is answered with a new entry and the
        // openings cannot follow each other without end.
        if (std::exchange(again, false))
            cardtest::sendThroughHost("Pack", "CardPackEnter");
    };

    cardtest::sendThroughHost("Pack", "CardPackEnter");
    frames(30);
    tap({0, 0, 0});
    tap({0, 0, 0});
    EXPECT_EQ(read(), (std::vector<Read>{fromPack("U2V_Gacha_Execute")})) << "a double tap executes once";
    cardtest::sendThroughHost("Pack", "ExecuteFailed"); // the request failed
    // The failure has freed the box, so this tap sends the second execute, whose answer brings the
    // three cards. The timeline goes on from the entry pause at 0.5 to the pause at 1.5.
    tap({0, 0, 0});
    frames(80);
    EXPECT_EQ(read(), (std::vector<Read>{fromPack("U2V_Gacha_Execute"), drawn(0, "11"), drawn(1, "12"), drawn(2, "13")}));
    EXPECT_EQ(oneShots(), (std::vector<std::string>{"open", "pour"}));

    for (int slot = 0; slot < 3; ++slot) {
        tap({slotX(slot), 2, 0});
        frames(20);
    }
    EXPECT_EQ(read(), (std::vector<Read>{fromPack("U2V_Gacha_CardsAllOpened")}));
    // The runtime let the cards go; the player still presses the second one on its way out.
    pointerAt({slotX(1), 2, 0}, false);
    pointerAt({slotX(1), 2, 0}, true);
    pointerAt({slotX(1), 2, 0}, false);
    EXPECT_EQ(read(), (std::vector<Read>{{"", "U2V_DrawFloatInfoCard", "12", "InfoCard"},
                                         {"", "U2V_Camera_EnableBlur", "", "Main Camera"},
                                         {"", "U2V_Camera_DisableBlur", "", "Main Camera"}}));
    engine::WeakRef<GachaCard> first = pack->cards()[0];
    // The exit is already under way. These frames reach the flow's end, whose answer sends the
    // pack into its second entry.
    frames(80);
    EXPECT_FALSE(first);
    EXPECT_EQ(read(), (std::vector<Read>{fromPack("U2V_Gacha_FlowDone")}));
    EXPECT_EQ(packCardsInTheScene(), 0u);
    EXPECT_EQ(Node::find("InfoCard"), nullptr);

    // The runtime's answer to the flow's end entered the pack again: a second opening of one card.
    frames(30);
    EXPECT_TRUE(pack->canOpen());
    // The third execute is answered with a single card, so one clone is in the scene at the end,
    // and the sound log holds both openings.
    tap({0, 0, 0});
    frames(80);
    EXPECT_EQ(read(), (std::vector<Read>{fromPack("U2V_Gacha_Execute"), drawn(0, "21")}));
    EXPECT_EQ(oneShots(), (std::vector<std::string>{"open", "pour", "open", "pour"}));
    ASSERT_EQ(pack->cards().size(), 1u);
    EXPECT_EQ(packCardsInTheScene(), 1u);
    EXPECT_FALSE(runtime->waiting());
    EXPECT_TRUE(logged.empty()) << (logged.empty() ? "" : logged.front());
}

// The new draw arrives in the middle of the call that reports the last turn, so the pack must
// replace the cards while one of them is still on the call stack.
TEST_P(PackOpeningLaunchedTest, ANewDrawAnsweredToTheLastTurnReplacesTheCards) {
    runtime->answers["U2V_Gacha_Execute"] = [](const cardtest::ScriptEvent&) {
        cardtest::sendThroughHost("Pack", "ExecuteSuccess", {"11", "12", "13"});
    };
    int allOpened = 0;
    runtime->answers["U2V_Gacha_CardsAllOpened"] = [&](const cardtest::ScriptEvent&) {
        if (++allOpened == 1) // inside: while the last card's own timeline is calling it
            cardtest::sendThroughHost("Pack", "ExecuteSuccess", {"31", "32"});
        else
            cardtest::sendThroughHost("Pack", "CardsExit");
    };
    cardtest::sendThroughHost("Pack", "CardPackEnter");
    frames(30);
    tap({0, 0, 0});
    frames(80);
    // The weak references are copied out because the pack's own list will hold the new cards by
    // the time they are checked.
    std::vector<engine::WeakRef<GachaCard>> firstCards(pack->cards().begin(), pack->cards().end());
    ASSERT_EQ(firstCards.size(), 3u);
    for (int slot = 0; slot < 3; ++slot) {
        tap({slotX(slot), 2, 0});
        frames(20);
    }
    frames(1);
    for (const auto& card : firstCards)
        EXPECT_FALSE(card);
    ASSERT_EQ(pack->cards().size(), 2u);
    frames(80); // replayed from the start (the pack was past its entry): the pour again, then paused
    EXPECT_EQ(read(), (std::vector<Read>{fromPack("U2V_Gacha_Execute"), drawn(0, "11"), drawn(1, "12"),
                                         drawn(2, "13"), fromPack("U2V_Gacha_CardsAllOpened"), drawn(0, "31"),
                                         drawn(1, "32")}));
    EXPECT_EQ(oneShots(), (std::vector<std::string>{"open", "pour", "open", "pour"}));
    // The new hand has two cards, so two taps complete it. The second report is answered with the
    // exit, and the flow's end then gets no answer.
    for (int slot = 0; slot < 2; ++slot) {
        tap({slotX(slot), 2, 0});
        frames(20);
    }
    frames(80);
    EXPECT_EQ(read(), (std::vector<Read>{fromPack("U2V_Gacha_CardsAllOpened"), fromPack("U2V_Gacha_FlowDone")}));
    EXPECT_EQ(packCardsInTheScene(), 0u);
    EXPECT_TRUE(logged.empty()) << (logged.empty() ? "" : logged.front());
}

INSTANTIATE_TEST_SUITE_P(Launched, PackOpeningLaunchedTest, cardtest::kLaunchedCases, cardtest::launchedCaseName);

} // namespace

// The pack-opening scene played through its timelines and the pointer: enter, taps on the box,
// the script runtime's answers, every card turned, the info card and the flow's end.

#include "cardgame/pack_opening.h"
#include "cardgame/scene_utilities.h"
#include "tests/cardgame/card_scene_fixture.h"

#include "platform/engine/audio.h"
#include "platform/engine/message.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/timeline.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using cardtest::Heard;
using engine::Node;
using engine::Vector3;

// Reactions that call a component's method by name when the director passes a marker.
void mark(engine::TimelineAsset& timeline, engine::SignalReceiver& receiver, engine::Object& target, double time,
          const char* method) {
    auto signal = engine::SignalAsset::create(method);
    timeline.addSignalMarker(time, signal);
    receiver.addReaction(signal).addStoredListener(target, method);
}

class PackOpeningTest : public cardtest::CardSceneTest {
protected:
    void SetUp() override {
        CardSceneTest::SetUp();
        // The card template: a box collider, a 0.3-second turn whose end calls OpenDone.
        Node& cardTemplate = Node::createTemplate("PackCard");
        cardTemplate.addComponent<engine::BoxCollider2D>();
        auto* card = cardTemplate.addComponent<GachaCard>();
        auto turn = engine::TimelineAsset::create("turn", 0.3);
        cardTemplate.addComponent<engine::PlayableDirector>()->setPlayableAsset(turn);
        mark(*turn, *cardTemplate.addComponent<engine::SignalReceiver>(), *card, 0.3, "OpenDone");

        // The pack: a box at the origin, three slots at y = 2, and its 3-second timeline.
        packNode = &Node::create("Pack");
        packNode->setActive(false);
        Node& box = Node::create("Box", packNode);
        box.addComponent<engine::BoxCollider2D>();
        auto* listener = box.addComponent<MouseInteractListener>();
        pack = packNode->addComponent<GachPack>();
        for (int i = 0; i < 3; ++i) {
            Node& slot = Node::create("Slot" + std::to_string(i), packNode);
            slot.transform().setPosition({slotX(i), 2, 0});
            pack->cardRoots.emplace_back(slot.transform());
        }
        pack->cardPrefab = cardTemplate;
        pack->cardBoxInteractListener = listener;
        pack->open_gachapack = engine::AudioClip::create("open", 1);
        pack->pour_out_cards = engine::AudioClip::create("pour", 1);
        source = packNode->addComponent<engine::AudioSource>();
        auto timeline = engine::TimelineAsset::create("open", 3.0);
        auto* director = packNode->addComponent<engine::PlayableDirector>();
        director->setPlayableAsset(timeline);
        auto* receiver = packNode->addComponent<engine::SignalReceiver>();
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
        engine::sendMessage(*packNode, method, &texts);
    }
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

TEST_F(PackOpeningTest, AWholeOpening) {
    message("CardPackEnter");
    frames(30); // past the entry at 0.5 s: paused there
    EXPECT_TRUE(pack->canOpen());
    tap({0, 0, 0});
    tap({0, 0, 0});
    EXPECT_EQ(heard(), (std::vector<Heard>{{"<VelkInvoke>{`scope`}U2V_Gacha_Execute", ""}})) << "one execute only";
    message("ExecuteFailed");
    tap({0, 0, 0});
    EXPECT_EQ(heard().size(), 1u) << "the box opens again after a failure";

    message("ExecuteSuccess", {"11", "12", "13", "14"});
    EXPECT_TRUE(pack->cards().empty());
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back(), "open cards quantity not match");
    message("ExecuteSuccess", {"11", "12", "13"});
    ASSERT_EQ(pack->cards().size(), 3u);
    frames(80); // replayed (the refused answer left the state at Drop): the pour with its sounds, to 1.5 s
    EXPECT_EQ(oneShots(), (std::vector<std::string>{"open", "pour"}));
    EXPECT_EQ(heard(), (std::vector<Heard>{{"<VelkInvoke>{``}U2V_Gacha_DrawCard", "11"},
                                           {"<VelkInvoke>{``}U2V_Gacha_DrawCard", "12"},
                                           {"<VelkInvoke>{``}U2V_Gacha_DrawCard", "13"}}));

    // A press on a closed card shows nothing; releasing turns it.
    pointerAt({slotX(0), 2, 0}, false);
    pointerAt({slotX(0), 2, 0}, true);
    EXPECT_TRUE(heard().empty());
    pointerAt({slotX(0), 2, 0}, false);
    frames(20);
    EXPECT_TRUE(pack->cards()[0].get()->opened);
    tap({slotX(1), 2, 0});
    frames(20);
    EXPECT_TRUE(heard().empty()) << "two of three opened";
    tap({slotX(2), 2, 0});
    frames(20);
    EXPECT_EQ(heard(), (std::vector<Heard>{{"<VelkInvoke>{`scope`}U2V_Gacha_CardsAllOpened", ""}}));

    // An opened card shows its info card while pressed.
    pointerAt({slotX(1), 2, 0}, false);
    pointerAt({slotX(1), 2, 0}, true);
    GachaCard& pressed = *pack->cards()[1].get();
    ASSERT_NE(pressed.infoRoot(), nullptr);
    engine::WeakRef<Node> info(*pressed.infoRoot());
    pointerAt({slotX(1), 2, 0}, false);
    EXPECT_FALSE(info);
    EXPECT_EQ(heard(), (std::vector<Heard>{{"<VelkInvoke>{``}U2V_DrawFloatInfoCard", "12"},
                                           {"<VelkInvoke>{``}U2V_Camera_EnableBlur", ""},
                                           {"<VelkInvoke>{``}U2V_Camera_DisableBlur", ""}}));

    engine::WeakRef<GachaCard> first = pack->cards()[0];
    message("CardsExit");
    frames(80);
    EXPECT_FALSE(first);
    EXPECT_TRUE(pack->cards().empty());
    EXPECT_EQ(heard(), (std::vector<Heard>{{"<VelkInvoke>{`scope`}U2V_Gacha_FlowDone", ""}}));
}

TEST_F(PackOpeningTest, AnAnswerBeforeTheEntryReplaysAndASecondOneReplacesTheCards) {
    message("ExecuteSuccess", {"5"});
    auto* director = packNode->getComponent<engine::PlayableDirector>();
    EXPECT_EQ(director->state(), engine::PlayState::Playing) << "from the start";
    EXPECT_EQ(director->time(), 0.0);
    engine::WeakRef<GachaCard> old = pack->cards()[0];
    message("ExecuteSuccess", {"6", "7", "x"});
    EXPECT_FALSE(old) << "the earlier cards go";
    ASSERT_EQ(pack->cards().size(), 2u) << "a bad text ends the placing there";
    EXPECT_EQ(pack->cards()[1].get()->fundId, 7);
    EXPECT_EQ(pack->state(), GachPack::State::Drop);

    Node& other = Node::create("OtherPack");
    other.addComponent<GachPack>();
    EXPECT_EQ(GachaCard::cardOpenedPack(), other.getComponent<GachPack>()) << "the pack that woke last";
    engine::Object::destroyImmediate(&other);
    EXPECT_EQ(GachaCard::cardOpenedPack(), nullptr);
    pack->cards()[0].get()->OpenDone(); // with its pack gone: nothing
    EXPECT_TRUE(pack->cards()[0].get()->opened);
}

TEST_F(PackOpeningTest, TheDeckKeepsItsIdsAndASecondDeckIsRefused) {
    Node& deckNode = Node::create("Deck");
    auto* deck = deckNode.addComponent<DeckManager>();
    std::vector<std::string> ids{"3", "1", "2"};
    engine::sendMessage(deckNode, "SetOriginalCards", &ids);
    ids = {"9", "bad", "8"};
    engine::sendMessage(deckNode, "SetOriginalCards", &ids);
    EXPECT_EQ(deck->GetCardIdList(), (std::vector<int32_t>{3, 1, 2, 9}));
    Node::create("Deck2").addComponent<DeckManager>();
    EXPECT_EQ(DeckManager::Instance(), deck);
    EXPECT_EQ(logged.back(), "More than one DeckManager");
    engine::Object::destroyImmediate(&deckNode);
    EXPECT_EQ(DeckManager::Instance(), nullptr);
}

} // namespace

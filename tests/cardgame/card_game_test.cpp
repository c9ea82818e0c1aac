// The whole card game in a table scene built in code, driven like the script runtime drives it:
// messages by method name, answers to the scene's events on the next update (and once inside the
// event), carrying cards with the pointer through the main camera and the collider callbacks; and the
// same game with the host launched, through "NativeInterface.ObjectsInvoke.ModifyNodeSendMessage" and
// the module's "NativeInterface.EventsInvoke.OnWidgetEvent", answered inside the callback and in the
// module's next update.

#include "cardgame/control_scroll_manager.h"
#include "cardgame/drag_card.h"
#include "cardgame/drag_card_receiver.h"
#include "cardgame/drag_card_rotator.h"
#include "cardgame/drag_listener.h"
#include "cardgame/game_flow.h"
#include "cardgame/hand_cards.h"
#include "cardgame/scene_registry.h"
#include "cardgame/table_card.h"
#include "tests/cardgame/card_scene_fixture.h"

#include "platform/engine/audio.h"
#include "platform/engine/button.h"
#include "platform/engine/canvas.h"
#include "platform/engine/image.h"
#include "platform/engine/message.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/sprite.h"
#include "platform/engine/text.h"
#include "platform/engine/texture.h"

#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using cardtest::Heard;
using engine::Node;
using engine::RectTransform;
using engine::Vector3;
using Texts = std::vector<std::string>;

Node& uiPart(const char* name, Node& parent) {
    Node& n = Node::createTemplate(name, &parent);
    n.addComponent<RectTransform>();
    return n;
}

class CardGameTest : public cardtest::CardSceneTest {
protected:
    explicit CardGameTest(std::optional<Binding> launched = std::nullopt)
        : CardSceneTest(launched), m_launched(launched.has_value()) {}
    void SetUp() override {
        CardSceneTest::SetUp();
        HandCard::isDragging = false;
        Node& scene = Node::create("CardTable");
        scene.setActive(false);
        container = scene.addComponent<ManagerContainer>();
        row = scene.addComponent<DragCardReceiver>();
        row->receiverRange = {16, 3};
        for (auto* clip : {&row->deal, &row->pluck, &row->drop_wrong, &row->drop_right_two, &row->drop_right_three})
            *clip = engine::AudioClip::create("clip", 1);
        row->setEnabled(false);
        hands = scene.addComponent<HandCardManager>();
        hands->arcs.backMax = 8;
        hands->arcs.back = {.maxSpaceDegree = 10, .maxExpandDegree = 40, .center = {0, -12, 0}, .radius = 8};
        hands->arcs.front = {.maxSpaceDegree = 10, .maxExpandDegree = 40, .center = {0, -13, -0.5f}, .radius = 8};
        hands->deal = engine::AudioClip::create("deal", 1);
        hands->setEnabled(false);
        play = scene.addComponent<PlayManager>();
        controller = scene.addComponent<V2UController>();
        auto* resources = scene.addComponent<ResourceReference>();
        resources->tableCardRoot = tableCardTemplate();
        resources->handCardRoot = handCardTemplate();
        resources->dragCardRoot = dragCardTemplate();
        container->_audioSource = scene.addComponent<engine::AudioSource>();
        container->_dragCardReceiver = row;
        container->_handCardManager = hands;
        container->_playManager = play;

        Node& barRoot = Node::create("ControlScrollRoot", &scene);
        barRoot.addComponent<RectTransform>();
        barRoot.addComponent<engine::Canvas>();
        barRoot.addComponent<engine::CanvasGroup>()->setAlpha(0);
        Node& barNode = Node::create("Bar", &barRoot); // exit destroys it, the root stays
        barNode.addComponent<RectTransform>();
        auto* bar = barNode.addComponent<ControlScrollManager>();
        Node& view = Node::create("Scroll", &barNode);
        view.addComponent<RectTransform>()->setSizeDelta({200, 40});
        auto* scroll = view.addComponent<engine::ScrollRect>();
        Node& content = Node::create("Content", &view);
        auto* contentRect = content.addComponent<RectTransform>();
        contentRect->setSizeDelta({0, 40});
        scroll->setContent(contentRect);
        Node& handle = Node::create("Handle", &barNode);
        handle.addComponent<RectTransform>()->setSizeDelta({60, 40});
        Node& element = Node::createTemplate("Element");
        element.addComponent<RectTransform>()->setSizeDelta({40, 40});
        element.addComponent<engine::Button>();
        bar->scrollRect = scroll;
        bar->content = contentRect;
        bar->handleDragger = handle.addComponent<DragListener>();
        bar->elementPrefab = element;
        scene.addComponent<GroperHierarchy>()->AddTarget("ControlScrollRoot", &barRoot.transform());

        Node& overlay = Node::create("Overlay");
        overlay.addComponent<RectTransform>();
        overlay.addComponent<engine::Canvas>();
        Node& health = Node::create("HealthBar", &overlay);
        auto* healthRect = health.addComponent<RectTransform>();
        healthRect->setSizeDelta({200, 20});
        healthRect->setPosition({100, 580, 0});
        health.addComponent<engine::Image>()->setSprite(
            engine::Sprite::create(engine::Texture2D::create(20, 20), engine::Rect(0, 0, 20, 20), {0.5f, 0.5f}));
        health.addComponent<HealthBar>();

        scene.setActive(true);
        frames(1);
        // The script runtime: answers queued by the scene's events, sent on the next update.
        game().onWidgetEvent = [this](nh::test::FakeGame&, const nh::test::FakeGame::WidgetEvent& e) {
            const std::string code = e.code.value_or("");
            const std::string name = code.substr(code.find('}') + 1);
            auto it = answers.find(name);
            if (it == answers.end())
                return;
            if (answeredInside.count(name) != 0)
                it->second();
            else
                pending.push_back(it->second);
        };
        if (m_launched)
            game().onUpdate = [this](nh::test::FakeGame&, bool, float, int32_t& count) {
                deliverPending();
                count = 1;
                return true;
            };
    }

    static Node& tableCardTemplate() {
        Node& card = Node::createTemplate("TableCard");
        Node& uiRoot = uiPart("UIRoot", card);
        uiRoot.addComponent<engine::Canvas>();
        Node& face = uiPart("Face", uiRoot);
        face.addComponent<TableCardUIController>();
        uiPart("Desc", face).addComponent<engine::Text>();
        uiPart("YearRoot", face).addComponent<engine::CanvasGroup>();
        auto* groper = card.addComponent<GroperHierarchy>();
        groper->AddTarget("UIRoot", &uiRoot.transform());
        groper->AddTarget("Desc", &face.child(0).transform());
        groper->AddTarget("YearRoot", &face.child(1).transform());
        card.addComponent<TableCard>();
        return card;
    }
    static Node& handCardTemplate() {
        Node& card = Node::createTemplate("HandCard");
        Node& body = Node::createTemplate("Body", &card);
        Node& uiRoot = uiPart("UIRoot", body);
        uiRoot.addComponent<engine::Canvas>();
        auto* groper = card.addComponent<GroperHierarchy>();
        groper->AddTarget("RenderRoot", &body.transform());
        groper->AddTarget("UIRoot", &uiRoot.transform());
        card.addComponent<HandCard>();
        return card;
    }
    static Node& dragCardTemplate() {
        Node& card = Node::createTemplate("DragCard");
        Node& uiRoot = uiPart("UIRoot", card);
        uiRoot.addComponent<engine::Canvas>();
        uiPart("Face", uiRoot).addComponent<DragCardUIController>();
        card.addComponent<GroperHierarchy>()->AddTarget("UIRoot", &uiRoot.transform());
        card.addComponent<DragCard>();
        card.addComponent<DragCardRotator>();
        return card;
    }

    // Launched: through the node message entry point, to the scene by its name.
    void message(const char* method, Texts texts = {}) {
        if (!m_launched) {
            engine::sendMessage(controller->node(), method, &texts);
            return;
        }
        cardtest::sendThroughHost("CardTable", method, texts);
    }
    void deliverPending() {
        while (!pending.empty()) {
            auto answer = pending.front();
            pending.pop_front();
            answer();
        }
    }
    // Frames with the queued answers delivered at the start of each (launched: in the module's update).
    void run(float seconds) {
        for (float t = 0; t < seconds; t += 0.02f) {
            if (!m_launched)
                deliverPending();
            engine::Engine::step(0.02f);
        }
    }
    std::vector<int32_t> rowIds() const {
        std::vector<int32_t> out;
        for (TableCard* c : row->TableCards())
            out.push_back(c->fundId);
        return out;
    }
    HandCard& handCard(int32_t id) const {
        for (HandCard* c : hands->displayed())
            if (c->ID() == id)
                return *c;
        throw std::runtime_error("no hand card " + std::to_string(id));
    }
    // Carries a hand card to a world point of the desk and releases it there.
    void carry(int32_t id, Vector3 to) {
        const Vector3 from = handCard(id).transform().position();
        pointerAt(from, false);
        pointerAt(from, true);
        const Vector3 screen = camera->worldToScreenPoint(from);
        engine::Input::setMousePosition({screen.x, screen.y + 40});
        frames(1);
        for (int i = 1; i <= 10; ++i)
            pointerAt(from + (to - from) * (static_cast<float>(i) / 10.0f), true);
        pointerAt(to, false);
    }

    std::map<std::string, std::function<void()>> answers;
    std::set<std::string> answeredInside; // answered inside the event callback, the rest on the next update
    std::deque<std::function<void()>> pending;
    ManagerContainer* container = nullptr;
    DragCardReceiver* row = nullptr;
    HandCardManager* hands = nullptr;
    PlayManager* play = nullptr;
    V2UController* controller = nullptr;

    void playWholeGame();

private:
    bool m_launched;
};

class CardGameLaunchedTest : public CardGameTest,
                             public ::testing::WithParamInterface<nh::test::ServicesHost::Binding> {
protected:
    CardGameLaunchedTest() : CardGameTest(GetParam()) {}
};

TEST_F(CardGameTest, AWholeGame) { playWholeGame(); }

TEST_P(CardGameLaunchedTest, AWholeGameThroughTheEntryPoints) {
    answeredInside = {"U2V_ShowInitialHandCardsInfo"};
    playWholeGame();
    EXPECT_TRUE(pending.empty());
}

INSTANTIATE_TEST_SUITE_P(Bindings, CardGameLaunchedTest,
                         ::testing::Values(nh::test::ServicesHost::Binding::InProcess,
                                           nh::test::ServicesHost::Binding::Library));

void CardGameTest::playWholeGame() {
    cardtest::answerTheOpening(answers, [this](const char* method, const Texts& texts) { message(method, texts); });

    message("V2U_StartGame");
    EXPECT_EQ(codes(), (std::vector<std::string>{"U2V_CreateScene"})) << "inside the start call";
    run(8);
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{7, 12, 30}));
    EXPECT_EQ(codes(), cardtest::kOpeningToCardsInHand);
    EXPECT_TRUE(hands->handCardOperatable);

    // Card 5 (order 100) dropped between 7 (70) and 12 (120): accepted.
    carry(5, row->GetExpectedPosition(1, 3, true) + Vector3{-0.55f, 0, 0});
    run(3);
    auto drop = codes();
    EXPECT_NE(std::find(drop.begin(), drop.end(), "U2V_HandCardPlaySuccess 5"), drop.end());
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{7, 5, 12, 30}));
    EXPECT_FALSE(hands->handCardOperatable) << "locked until the runtime continues";

    message("V2U_PlayerContinue");
    // Card 6 (order 250) dropped before 7: refused.
    carry(6, row->GetExpectedPosition(0, 4, true) + Vector3{-0.6f, 0, 0});
    run(3);
    drop = codes();
    EXPECT_NE(std::find(drop.begin(), drop.end(), "U2V_HandCardPlayFail 6"), drop.end());
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{7, 5, 12, 30}));
    EXPECT_TRUE(hands->displayed().empty());

    message("V2U_GetCurrentTableCards");
    message("V2U_GetCurrentHandCards");
    EXPECT_EQ(codes(), (std::vector<std::string>{"U2V_Archive_TableCards 7, 5, 12, 30", "U2V_Archive_HandCards |8"}));

    // The other player, then more cards within the round.
    message("V2U_SwitchPlayer", {"2"});
    run(3);
    EXPECT_EQ(hands->currentPlayer(), 1);
    message("V2U_AddHandCards", {"9", "10", "500", "600"});
    run(3);
    const auto within = codes();
    ASSERT_FALSE(within.empty());
    EXPECT_EQ(within.back(), "U2V_HandCardsDealPerformDoneWithinRound");
    EXPECT_EQ(hands->displayed().size(), 3u);

    message("V2U_ExitGame");
    EXPECT_TRUE(row->TableCards().empty());
    EXPECT_EQ(container->scrollManager.get(), nullptr);
    codes();
    // Start, exit, start: a second game without a control bar.
    message("V2U_StartGame");
    run(8);
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{7, 12, 30}));
    const auto second = codes();
    EXPECT_EQ(second.back(), "U2V_PlayerCardsInHands");
    message("V2U_ExitGame");
    message("V2U_StartGame");
    run(8);
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{7, 12, 30}));
    EXPECT_TRUE(logged.empty()) << (logged.empty() ? "" : logged.front());
}

TEST_F(CardGameTest, BadInputsChangeNothing) {
    message("V2U_SetTableCards", {"3", "4", "30", "40"});
    row->setEnabled(true);
    frames(1);
    message("V2U_SetTableCards", {"3", "4", "30", "40"});
    run(2);
    ASSERT_EQ(rowIds(), (std::vector<int32_t>{3, 4}));
    logged.clear();
    engine::sendMessage(controller->node(), "V2U_SetTableCards", nullptr);
    EXPECT_EQ(logged.size(), 1u) << "a null list is a logged failure";
    message("V2U_SetTableCards", {"3", "x", "30", "40"});
    EXPECT_EQ(logged.size(), 2u);
    run(1);
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{3, 4})) << "no manager call";
    message("V2U_SetTableCards", {});
    run(1);
    EXPECT_TRUE(rowIds().empty()) << "an empty list empties the row";

    logged.clear();
    for (const char* player : {"0", "-1", "65", "2147483648"})
        message("V2U_SetPlayerHandCards", {player, "5", "100"});
    message("V2U_SwitchPlayer", {"1"}); // no hand data yet
    message("V2U_AddHandCards", {"5", "100"}); // no current player
    EXPECT_EQ(logged.size(), 6u);
    EXPECT_TRUE(hands->AllPlayerCardsData().empty());
    EXPECT_EQ(hands->currentPlayer(), -1);
    EXPECT_FALSE(hands->handCardOperatable);
    EXPECT_TRUE(hands->displayed().empty());
}

TEST_F(CardGameTest, AnExitDuringADragOrADropLeavesNoCardBehind) {
    answers["U2V_ResetTableCards"] = [this] { message("V2U_SetTableCards", {"12", "7", "120", "70"}); };
    answers["U2V_ResetHandCards"] = [this] {
        message("V2U_SetPlayerHandCards", {"1", "5", "6", "100", "250"});
        message("V2U_SwitchPlayer", {"1"});
    };
    answers["U2V_ShowInitialHandCardsInfo"] = [this] { message("V2U_InitialCardsConfirm"); };
    message("V2U_StartGame");
    run(8);
    ASSERT_TRUE(hands->handCardOperatable);

    // Exit while a card is carried.
    const Vector3 from = handCard(5).transform().position();
    pointerAt(from, false);
    pointerAt(from, true);
    const Vector3 screen = camera->worldToScreenPoint(from);
    engine::Input::setMousePosition({screen.x, screen.y + 40});
    frames(2);
    ASSERT_TRUE(HandCard::isDragging);
    engine::WeakRef<DragCard> carried(handCard(5).dragCard());
    ASSERT_TRUE(carried);
    message("V2U_ExitGame");
    EXPECT_FALSE(carried) << "the carried card goes with the game";
    EXPECT_FALSE(HandCard::isDragging);
    pointerAt(from, false);

    // Start again, then exit while a drop plays its result.
    message("V2U_StartGame");
    run(8);
    ASSERT_TRUE(hands->handCardOperatable);
    carry(5, row->GetExpectedPosition(1, 2, true) + Vector3{-0.55f, 0, 0});
    ASSERT_NE(row->receiving(), nullptr);
    engine::WeakRef<DragCard> dropped(row->receiving());
    message("V2U_ExitGame");
    EXPECT_FALSE(dropped);
    run(3);
    for (const std::string& code : codes())
        EXPECT_EQ(code.find("U2V_HandCardPlay"), std::string::npos) << code;
    EXPECT_TRUE(logged.empty()) << (logged.empty() ? "" : logged.front());
}

TEST_F(CardGameTest, AResetDuringADropStillEndsTheDrop) {
    answers["U2V_ResetTableCards"] = [this] { message("V2U_SetTableCards", {"12", "7", "120", "70"}); };
    answers["U2V_ResetHandCards"] = [this] {
        message("V2U_SetPlayerHandCards", {"1", "5", "200"});
        message("V2U_SwitchPlayer", {"1"});
    };
    answers["U2V_ShowInitialHandCardsInfo"] = [this] { message("V2U_InitialCardsConfirm"); };
    message("V2U_StartGame");
    run(8);
    carry(5, row->GetExpectedPosition(2, 2, true) + Vector3{-0.55f, 0, 0}); // after 12: accepted
    ASSERT_NE(row->receiving(), nullptr);
    codes();
    message("V2U_SetTableCards", {}); // the row emptied during the drop's animation
    run(3);
    const auto heardCodes = codes();
    EXPECT_NE(std::find(heardCodes.begin(), heardCodes.end(), "U2V_HandCardPlaySuccess 5"), heardCodes.end());
    EXPECT_EQ(row->receiving(), nullptr);
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{5})) << "inserted within the present count";
    EXPECT_TRUE(logged.empty()) << (logged.empty() ? "" : logged.front());
}

TEST_F(CardGameTest, APressShowsTheInfoCardAndOnlyTwentyFivePixelsStartADrag) {
    answers["U2V_ResetTableCards"] = [this] { message("V2U_SetTableCards", {"12", "120"}); };
    answers["U2V_ResetHandCards"] = [this] {
        message("V2U_SetPlayerHandCards", {"1", "5", "100"});
        message("V2U_SwitchPlayer", {"1"});
    };
    answers["U2V_ShowInitialHandCardsInfo"] = [this] { message("V2U_InitialCardsConfirm"); };
    message("V2U_StartGame");
    run(8);
    codes();
    HandCard& card = handCard(5);
    const Vector3 at = card.transform().position();
    pointerAt(at, false);
    pointerAt(at, true);
    EXPECT_EQ(codes(), (std::vector<std::string>{"U2V_DrawFloatInfoCard 5", "U2V_Camera_EnableBlur"}));
    const Vector3 screen = camera->worldToScreenPoint(at);
    engine::Input::setMousePosition({screen.x + 24, screen.y});
    frames(1);
    EXPECT_FALSE(HandCard::isDragging);
    EXPECT_NE(card.hoverInfoCard(), nullptr) << "24 pixels keep the info card";
    engine::Input::setMousePosition({screen.x + 25, screen.y});
    frames(1);
    EXPECT_TRUE(HandCard::isDragging);
    EXPECT_EQ(card.hoverInfoCard(), nullptr);
    EXPECT_NE(card.dragCard(), nullptr);
    EXPECT_EQ(codes(), (std::vector<std::string>{"U2V_Camera_DisableBlur"}));
    // Released below the row: back to the hand, unlocked at once, nothing sent but the card's draw.
    engine::Input::setMouseButton(0, false);
    frames(1);
    EXPECT_FALSE(HandCard::isDragging);
    EXPECT_TRUE(hands->handCardOperatable);
    EXPECT_EQ(hands->displayed().size(), 1u);
    EXPECT_EQ(codes(), (std::vector<std::string>{"U2V_DrawDraggingCard 5"}));
}

TEST_F(CardGameTest, TheDecorationDriftsTowardsThePointerAtItsSpeed) {
    Node& deco = Node::create("Deco");
    auto* runner = deco.addComponent<SceneAnimationRunner>();
    runner->positionFollowMouseFactor = {1, 2, 0};
    engine::Input::setMousePosition({400, 300}); // the centre: no drift
    frames(1);
    EXPECT_EQ(runner->maxSpeed, Vector3(100, 200, 0));
    engine::Input::setMousePosition({5000, -300}); // outside: as if on the nearest edges (800, 0)
    runner->step(0.0f);
    EXPECT_EQ(deco.transform().localPosition(), Vector3(0, 0, 0)) << "no frame time, no move";
    runner->step(0.01f);
    EXPECT_EQ(deco.transform().localPosition(), Vector3(1, -2, 0)) << "limited to the speed";
    for (int i = 0; i < 100; ++i)
        runner->step(0.01f);
    EXPECT_EQ(deco.transform().localPosition(), Vector3(4, -6, 0)) << "(800 - 400) / 100 x 1, (0 - 300) / 100 x 2";
}

} // namespace

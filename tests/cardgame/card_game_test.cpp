// The whole card game in a table scene built in code, driven like the script runtime drives it:
// messages by method name, answers to the scene's events on the next update (and once inside the
// event), carrying cards with the pointer through the main camera and the collider callbacks; and the
// same game with the host launched, through "NativeInterface.ObjectsInvoke.ModifyNodeSendMessage" and
// the module's "NativeInterface.EventsInvoke.OnWidgetEvent", answered inside the callback and in the
// module's next update.

#include "tests/support/cardgame/card_table_fixture.h"

#include "platform/engine/message.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::Vector3;
using Texts = std::vector<std::string>;

class CardGameTest : public cardtest::CardTableTest {
protected:
    using CardTableTest::CardTableTest;
    void playWholeGame();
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

// The carried card's look follows the receiving area; the neighbours show the result while it plays
// (both beside an accepted card, the one beside a refused card); the refused card flies off
// shrinking toward the health bar; after the exit the bar's canvas neither shows nor takes the
// pointer.
TEST_F(CardGameTest, TheCarriedCardAndItsNeighboursShowTheDropAndTheExitHidesTheBar) {
    using Look = DragCardUIController::State;
    using TableLook = TableCardUIController::State;
    const auto lookOf = [](DragCard& card) {
        return GroperHierarchy::PartOf(card.node(), "UIRoot").child(0).node().getComponent<DragCardUIController>()->state();
    };
    const auto tableLook = [this](size_t i) {
        return row->TableCards().at(i)->cardUI()->node().getComponent<TableCardUIController>()->state();
    };
    cardtest::answerTheOpening(answers, [this](const char* method, const Texts& texts) { message(method, texts); });
    message("V2U_StartGame");
    run(8);
    ASSERT_TRUE(hands->handCardOperatable);
    auto* barGroup = Node::find("ControlScrollRoot")->getComponent<engine::CanvasGroup>();
    EXPECT_TRUE(barGroup->blocksRaycasts()) << "faded in";
    EXPECT_EQ(Node::find("ControlScrollRoot")->getComponent<engine::Canvas>()->worldCamera(), camera);
    for (TableCard* card : row->TableCards())
        EXPECT_EQ(GroperHierarchy::PartOf(card->node(), "UIRoot").node().getComponent<engine::Canvas>()->worldCamera(),
                  camera)
            << "the table cards take pointer events once the start flow is done";

    // Card 5 lifted out of the hand, carried over the gap between 7 and 12, below the row and back.
    HandCard& five = handCard(5);
    const Vector3 from = five.transform().position();
    const Vector3 gap = row->GetExpectedPosition(1, 3, true) + Vector3{-0.55f, 0, 0};
    pointerAt(from, false);
    pointerAt(from, true);
    pointerAt(from + Vector3{0, 0.6f, 0}, true); // past 25 pixels: the drag begins
    DragCard* dragged = five.dragCard();
    ASSERT_NE(dragged, nullptr);
    pointerAt(gap, true);
    pointerAt(gap, true);
    EXPECT_TRUE(dragged->inArea());
    EXPECT_EQ(lookOf(*dragged), Look::Active);
    pointerAt(gap + Vector3{0, -2.5f, 0}, true); // below the area, 3 high
    EXPECT_FALSE(dragged->inArea());
    EXPECT_EQ(lookOf(*dragged), Look::Normal);
    pointerAt(gap, true);
    pointerAt(gap, false);
    codes();
    frames(15); // the result shows after 0.2 s
    EXPECT_EQ(lookOf(*dragged), Look::DropOK);
    EXPECT_EQ(tableLook(0), TableLook::DropOk);
    EXPECT_EQ(tableLook(1), TableLook::DropOk);
    run(2);
    ASSERT_EQ(rowIds(), (std::vector<int32_t>{7, 5, 12, 30}));
    const auto result = heard();
    EXPECT_NE(std::find(result.begin(), result.end(), cardtest::Heard{"<VelkInvoke>{`scope`}U2V_HandCardPlaySuccess", "5"}),
              result.end())
        << "in the scope \"scope\"";
    EXPECT_EQ(tableLook(0), TableLook::Normal);
    EXPECT_EQ(tableLook(2), TableLook::Normal);

    // Card 6 (order 250) refused before 7: 7 shows the error, the card flies off after its display.
    message("V2U_PlayerContinue");
    carry(6, row->GetExpectedPosition(0, 4, true) + Vector3{-0.6f, 0, 0});
    frames(15);
    DragCard* refused = row->receiving();
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(lookOf(*refused), Look::DropError);
    EXPECT_EQ(tableLook(0), TableLook::DropError);
    EXPECT_EQ(tableLook(1), TableLook::Normal);
    frames(42); // 1.14 s: the 1 s display after the 0.2 s, still in place
    const Vector3 shown = refused->transform().position();
    EXPECT_EQ(refused->transform().localScale().x, 1.0f);
    frames(8); // about half the 0.2 s flight
    EXPECT_GT(Vector3::distance(refused->transform().position(), shown), 0.5f);
    EXPECT_GT(refused->transform().localScale().x, 0.1f);
    EXPECT_LT(refused->transform().localScale().x, 0.9f);
    run(1);
    EXPECT_EQ(row->receiving(), nullptr);
    EXPECT_EQ(tableLook(0), TableLook::Normal);

    message("V2U_ExitGame");
    EXPECT_EQ(barGroup->alpha(), 0.0f);
    EXPECT_FALSE(barGroup->blocksRaycasts());
    EXPECT_FALSE(row->enabled());
    EXPECT_FALSE(hands->enabled());
}

// Card 6 (order 250) accepted between 12 and 30, the row's last gap: both show the result.
TEST_F(CardGameTest, ADropInTheLastGapHasBothNeighbours) {
    cardtest::answerTheOpening(answers, [this](const char* method, const Texts& texts) { message(method, texts); });
    message("V2U_StartGame");
    run(8);
    carry(6, row->GetExpectedPosition(2, 3, true) + Vector3{-0.55f, 0, 0});
    frames(15);
    ASSERT_NE(row->receiving(), nullptr);
    for (size_t i : {size_t{1}, size_t{2}})
        EXPECT_EQ(row->TableCards()[i]->cardUI()->node().getComponent<TableCardUIController>()->state(),
                  TableCardUIController::State::DropOk)
            << i;
    run(2);
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{7, 12, 6, 30}));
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
    pointerAt(at, false); // hovered with the button up
    EXPECT_NE(card.hoverInfoCard(), nullptr);
    pointerAt(at + Vector3{0, -3, 0}, false); // off the card
    EXPECT_EQ(card.hoverInfoCard(), nullptr);
    EXPECT_EQ(codes(), (std::vector<std::string>{"U2V_DrawFloatInfoCard 5", "U2V_Camera_EnableBlur",
                                                 "U2V_Camera_DisableBlur"}));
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

// The script runtime answering a card's own send with a reset of the table, inside the send and on
// the next update, with the host launched: the deal's bar element and table card, and the accepted
// drop's sends. The old cards are never touched once freed (the sanitizer build reads freed memory
// as a failure) and the table ends with the reset's cards. Likewise an exit answered to the hands'
// sends: the deal's and the switches' card draws, the fly-in, the pressed card's info card.

#include "tests/support/cardgame/card_table_fixture.h"

#include "platform/engine/scene.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::Vector3;
using Texts = std::vector<std::string>;

struct ResetCase {
    const char* name;
    const char* answeredEvent;   // the event whose nth hearing is answered with the reset
    int hearing;                 // 1-based
    bool duringDrop;             // card 5 is dropped between 7 and 12 first
    std::vector<int32_t> after;  // the row at the end
};

const ResetCase kCases[] = {
    {"DealsBarElement", "U2V_DrawScrollElement", 1, false, {40, 41}},
    {"DealsTableCard", "U2V_DrawTableCard", 2, false, {40, 41}},
    {"DropsBarElement", "U2V_DrawScrollElement", 4, true, {40, 41}},
    {"DropsTableCard", "U2V_DrawTableCard", 4, true, {40, 41}},
    // Reset before the dropped card joins the row: it joins the new row within its count.
    {"DropsCardInfo", "U2V_ShowCardDictInfo", 1, true, {40, 5, 41}},
};

using Param = std::tuple<ResetCase, bool>; // answered inside the event

class ResetInsideSendTest : public cardtest::CardTableTest, public ::testing::WithParamInterface<Param> {
protected:
    ResetInsideSendTest() : CardTableTest(nh::test::ServicesHost::Binding::InProcess) {}
};

TEST_P(ResetInsideSendTest, TheTableHoldsTheNewCardsAndNoFreedCardIsTouched) {
    const auto& [c, inside] = GetParam();
    answers["U2V_ResetTableCards"] = [this] { message("V2U_SetTableCards", {"7", "12", "30", "70", "120", "300"}); };
    answers["U2V_ResetHandCards"] = [this] {
        message("V2U_SetPlayerHandCards", {"1", "5", "100"});
        message("V2U_SwitchPlayer", {"1"});
    };
    answers["U2V_ShowInitialHandCardsInfo"] = [this] { message("V2U_InitialCardsConfirm"); };
    int heardTimes = 0;
    answers[c.answeredEvent] = [this, &heardTimes, hearing = c.hearing] {
        if (++heardTimes == hearing)
            message("V2U_SetTableCards", {"41", "40", "410", "400"});
    };
    if (inside)
        answeredInside.insert(c.answeredEvent);

    message("V2U_StartGame");
    run(8);
    if (c.duringDrop) {
        ASSERT_EQ(rowIds(), (std::vector<int32_t>{7, 12, 30}));
        ASSERT_TRUE(hands->handCardOperatable);
        carry(5, row->GetExpectedPosition(1, 3, true) + Vector3{-0.55f, 0, 0});
        run(3);
        const auto heardCodes = codes();
        EXPECT_NE(std::find(heardCodes.begin(), heardCodes.end(), "U2V_HandCardPlaySuccess 5"), heardCodes.end())
            << "the drop still ends";
        EXPECT_EQ(row->receiving(), nullptr);
    }
    run(2);
    EXPECT_EQ(heardTimes >= c.hearing, true) << "the reset was answered";
    EXPECT_EQ(rowIds(), c.after);
    EXPECT_FALSE(row->performing());
    EXPECT_TRUE(logged.empty()) << (logged.empty() ? "" : logged.front());
}

INSTANTIATE_TEST_SUITE_P(Resets, ResetInsideSendTest, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_AnsweredInside" : "_AnsweredNextUpdate");
                         });

enum class Before { Nothing, SwitchToTwo, SwitchToTwoAndBack, PressFive };

struct ExitCase {
    const char* name;
    const char* answeredEvent; // the event whose nth hearing is answered with the exit
    int hearing;               // 1-based
    Before before;             // what the player does after the opening
};

// Player 1 holds 5 and 6 (drawn at hearings 1 and 2), player 2 holds 8 (drawn at 3 by the switch,
// which draws over the first displayed card); the switch back draws 5 again (hearing 4).
const ExitCase kExitCases[] = {
    {"OpeningDealsACard", "U2V_DrawHandCard", 1, Before::Nothing},
    {"OpeningFliesIn", "U2V_PlayerCardsFlyIn", 1, Before::Nothing},
    {"SwitchDrawsOverAShownCard", "U2V_DrawHandCard", 3, Before::SwitchToTwo},
    {"SwitchBackDrawsADealtHand", "U2V_DrawHandCard", 4, Before::SwitchToTwoAndBack},
    {"PressedCardShowsItsInfoCard", "U2V_DrawFloatInfoCard", 1, Before::PressFive},
};

using ExitParam = std::tuple<ExitCase, bool>; // answered inside the event

class ExitInsideHandSendTest : public cardtest::CardTableTest, public ::testing::WithParamInterface<ExitParam> {
protected:
    ExitInsideHandSendTest() : CardTableTest(nh::test::ServicesHost::Binding::InProcess) {}

    static size_t handCardsInScene() {
        size_t n = 0;
        for (engine::Node* root : engine::SceneManager::activeScene().roots())
            n += root->getComponentsInChildren<HandCard>(engine::IncludeInactive::Yes).size();
        return n;
    }
};

TEST_P(ExitInsideHandSendTest, NoHandCardIsLeftOrTouchedOnceFreedAndTheHandsStopThere) {
    const auto& [c, inside] = GetParam();
    answers["U2V_ResetTableCards"] = [this] { message("V2U_SetTableCards", {"7", "70"}); };
    answers["U2V_ResetHandCards"] = [this] {
        message("V2U_SetPlayerHandCards", {"1", "5", "6", "100", "250"});
        message("V2U_SetPlayerHandCards", {"2", "8", "150"});
        message("V2U_SwitchPlayer", {"1"});
    };
    answers["U2V_ShowInitialHandCardsInfo"] = [this] { message("V2U_InitialCardsConfirm"); };
    int heardTimes = 0;
    size_t exitedAt = 0; // the module's hearings before the exit
    answers[c.answeredEvent] = [this, &heardTimes, &exitedAt, hearing = c.hearing] {
        if (++heardTimes != hearing)
            return;
        exitedAt = game().widgetEvents().size();
        message("V2U_ExitGame");
    };
    if (inside)
        answeredInside.insert(c.answeredEvent);

    message("V2U_StartGame");
    run(8);
    if (c.before == Before::SwitchToTwo || c.before == Before::SwitchToTwoAndBack) {
        message("V2U_SwitchPlayer", {"2"});
        run(3);
    }
    if (c.before == Before::SwitchToTwoAndBack) {
        message("V2U_SwitchPlayer", {"1"});
        run(3);
    }
    if (c.before == Before::PressFive) {
        const Vector3 at = handCard(5).transform().position();
        pointerAt(at, false);
        pointerAt(at, true);
        pointerAt(at, false);
    }
    run(2);

    ASSERT_EQ(heardTimes >= c.hearing, true) << "the exit was answered";
    EXPECT_TRUE(hands->displayed().empty());
    EXPECT_EQ(handCardsInScene(), 0u);
    EXPECT_EQ(Node::find("InfoCard"), nullptr);
    const auto& events = game().widgetEvents();
    for (size_t i = exitedAt; i < events.size(); ++i) {
        const std::string code = events[i].code.value_or("");
        for (const char* handWork : {"U2V_DrawHandCard", "U2V_PlayerCardsFlyIn", "U2V_ShowInitialHandCardsInfo",
                                     "U2V_PlayerCardsInHands", "U2V_Camera_EnableBlur"})
            EXPECT_EQ(code.find(handWork), std::string::npos) << code << " after the exit";
    }
    EXPECT_TRUE(logged.empty()) << (logged.empty() ? "" : logged.front());
}

INSTANTIATE_TEST_SUITE_P(Exits, ExitInsideHandSendTest,
                         ::testing::Combine(::testing::ValuesIn(kExitCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<ExitParam>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_AnsweredInside" : "_AnsweredNextUpdate");
                         });

} // namespace

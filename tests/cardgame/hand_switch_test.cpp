// Player switches that overlap: a switch asked for while another one runs, in the same frame or
// while the first hand still flies in, on the card table driven by messages.

#include "tests/support/cardgame/card_table_fixture.h"

#include "platform/engine/renderer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Ids = std::vector<int32_t>;

class HandSwitchTest : public cardtest::CardTableTest {
protected:
    // Three players, player 1 current and confirmed: 1 holds 5 and 6, 2 holds 21, 22 and 23, 3 holds 31.
    void SetUp() override {
        CardTableTest::SetUp();
        answers["U2V_ResetTableCards"] = [this] { message("V2U_SetTableCards", {"30", "12", "7", "300", "120", "70"}); };
        answers["U2V_ResetHandCards"] = [this] {
            message("V2U_SetPlayerHandCards", {"1", "5", "6", "100", "250"});
            message("V2U_SetPlayerHandCards", {"2", "21", "22", "23", "210", "220", "230"});
            message("V2U_SetPlayerHandCards", {"3", "31", "310"});
            message("V2U_SwitchPlayer", {"1"});
        };
        answers["U2V_ShowInitialHandCardsInfo"] = [this] { message("V2U_InitialCardsConfirm"); };
        message("V2U_StartGame");
        run(8);
        ASSERT_TRUE(hands->handCardOperatable);
        ASSERT_EQ(shown(), (Ids{5, 6}));
        codes();
    }

    Ids shown() const {
        Ids out;
        for (HandCard* card : hands->displayed())
            out.push_back(card->ID());
        return out;
    }
    Ids held(size_t player) const {
        Ids out;
        for (const auto& data : hands->AllPlayerCardsData().at(player))
            out.push_back(data->fundId);
        return out;
    }
    size_t heldInAll() const {
        size_t n = 0;
        for (const auto& hand : hands->AllPlayerCardsData())
            n += hand.size();
        return n;
    }
    // The current hand shows exactly the current player's cards, every card of it in hand.
    void expectTheHandOf(int32_t player, const Ids& ids) {
        EXPECT_EQ(hands->currentPlayer(), player - 1);
        EXPECT_EQ(held(static_cast<size_t>(player - 1)), ids);
        EXPECT_EQ(shown(), ids);
        for (HandCard* card : hands->displayed())
            EXPECT_TRUE(card->inHand) << card->ID();
        EXPECT_TRUE(hands->handCardOperatable);
    }
    size_t count(const std::vector<std::string>& heard, const std::string& code) {
        return static_cast<size_t>(std::count(heard.begin(), heard.end(), code));
    }
};

TEST_F(HandSwitchTest, ASecondSwitchWaitsForTheFirstAndEachHandHoldsItsOwnCards) {
    // In the same frame, and while the first switch's cards fly in.
    for (float apart : {0.0f, 0.5f}) {
        SCOPED_TRACE(apart);
        message("V2U_SwitchPlayer", {"1"});
        run(3);
        ASSERT_EQ(shown(), (Ids{5, 6}));
        message("V2U_SwitchPlayer", {"2"});
        run(apart);
        message("V2U_SwitchPlayer", {"3"});
        run(8);
        expectTheHandOf(3, {31});
        EXPECT_EQ(held(1), (Ids{21, 22, 23}));
        EXPECT_EQ(heldInAll(), 6u);
        message("V2U_SwitchPlayer", {"2"});
        run(3);
        expectTheHandOf(2, {21, 22, 23});
        EXPECT_EQ(heldInAll(), 6u);
    }
    EXPECT_TRUE(logged.empty()) << (logged.empty() ? "" : logged.front());
}

TEST_F(HandSwitchTest, ACardPlayedAfterOverlappingSwitchesLeavesOnlyItsOwnHand) {
    message("V2U_SwitchPlayer", {"2"});
    run(0.5f);
    message("V2U_SwitchPlayer", {"3"});
    run(8);
    ASSERT_EQ(shown(), (Ids{31}));
    carry(31, row->GetExpectedPosition(3, 4, true) + Vector3{-0.55f, 0, 0});
    run(3);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(held(2).empty());
    EXPECT_EQ(held(0), (Ids{5, 6}));
    EXPECT_EQ(held(1), (Ids{21, 22, 23}));
    EXPECT_EQ(heldInAll(), 5u);
    message("V2U_SwitchPlayer", {"2"});
    run(3);
    expectTheHandOf(2, {21, 22, 23});
}

TEST_F(HandSwitchTest, SwitchingBackAndForthFliesEachHandInOnce) {
    for (const char* player : {"2", "1", "2", "1"})
        message("V2U_SwitchPlayer", {player});
    run(10);
    const std::vector<std::string> heard = codes();
    EXPECT_EQ(count(heard, "U2V_PlayerCardsFlyIn"), 1u) << "player 2's first hand; player 1's flew in at the start";
    EXPECT_EQ(count(heard, "U2V_PlayerCardsInHands"), 1u);
    expectTheHandOf(1, {5, 6});
    EXPECT_EQ(heldInAll(), 6u);
    message("V2U_SwitchPlayer", {"2"});
    run(3);
    EXPECT_EQ(count(codes(), "U2V_PlayerCardsFlyIn"), 0u);
    expectTheHandOf(2, {21, 22, 23});
}

// With room for two cards on the back arc, a switch to the three-card hand lays its cards on both
// arcs with the separator fading in between them; the switch back to the two-card hand fades it out.
TEST_F(HandSwitchTest, AHandPastTheBackArcGoesOnBothArcsWithTheSeparatorBetween) {
    const auto expectPlaced = [this](size_t count) {
        const std::vector<HandPlacement> places = hands->arcs.placements(static_cast<int>(count));
        const std::vector<HandCard*> cards = hands->displayed();
        ASSERT_EQ(cards.size(), count);
        for (size_t i = 0; i < count; ++i) {
            EXPECT_LT(engine::Vector3::distance(cards[i]->transform().position(), places[i].position), 1e-4f) << i;
            EXPECT_EQ(cards[i]->sortingOrder, places[i].sortingOrder) << i;
        }
    };
    expectPlaced(2); // the opening's hand, laid out once confirmed
    hands->arcs.backMax = 2;
    message("V2U_SwitchPlayer", {"2"});
    run(3);
    expectTheHandOf(2, {21, 22, 23});
    expectPlaced(3);
    engine::SpriteRenderer* separator = hands->separator();
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->transform().position(), engine::Vector3(0, -5.2f, 0));
    EXPECT_EQ(separator->sortingOrder(), 3) << "backMax + 1";
    EXPECT_TRUE(separator->enabled());
    EXPECT_EQ(separator->color().a, 1.0f);

    message("V2U_SwitchPlayer", {"1"});
    run(3);
    expectTheHandOf(1, {5, 6});
    expectPlaced(2);
    EXPECT_EQ(hands->separator(), separator);
    EXPECT_FALSE(separator->enabled()) << "a hand of backMax cards has no front arc";
    EXPECT_EQ(separator->color().a, 0.0f);
}

} // namespace

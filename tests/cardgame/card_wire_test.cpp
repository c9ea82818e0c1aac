// The texts of the card game's messages: numbers, the incoming list shapes and the archives.

#include "cardgame/card_wire.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace cardwire;
using Texts = std::vector<std::string>;

// Each text goes through both readers, so the rows around the limits show where they part:
// 2147483648 is one past the 32-bit maximum, so readInt32 refuses it while readInt64 returns it. A
// refusal is a thrown CardWireError, never a clamped or default number.
TEST(CardWire, NumbersAreDecimalWithOneSignAndSurroundingBlanks) {
    struct Case {
        const char* text;
        std::optional<int64_t> as32; // nullopt: refused
        std::optional<int64_t> as64;
    };
    // Blanks may stand only around the number. One between digits, as in "1 2", or a letter after
    // them, as in "12a", refuses the whole text rather than ending the number early.
    const Case cases[] = {
        {"12", 12, 12},
        {" \t-7\n", -7, -7},
        {"+5", 5, 5},
        {"-0", 0, 0},
        {"2147483647", 2147483647, 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min(), -2147483648LL},
        {"2147483648", std::nullopt, 2147483648LL},
        {"9223372036854775807", std::nullopt, std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::nullopt, std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {"99999999999999999999999", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"  ", std::nullopt, std::nullopt},
        {"12a", std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt},
        {"+-3", std::nullopt, std::nullopt},
        {"--3", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"1e3", std::nullopt, std::nullopt},
        {"1,5", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The rows share the same expectations, so a failure names its text through this trace.
        SCOPED_TRACE(c.text);
        if (c.as32)
            EXPECT_EQ(readInt32(c.text), *c.as32);
        else
            EXPECT_THROW(readInt32(c.text), CardWireError);
        if (c.as64)
            EXPECT_EQ(readInt64(c.text), *c.as64);
        else
            EXPECT_THROW(readInt64(c.text), CardWireError);
    }
}

TEST(CardWire, MetricsAreFiniteDecimals) {
    EXPECT_EQ(readFloat(" 1.5 "), 1.5f);
    EXPECT_EQ(readFloat("-2"), -2.0f);
    // Unlike the integers, a metric may start at the decimal point and may carry an exponent.
    EXPECT_EQ(readFloat("+.5"), 0.5f);
    EXPECT_EQ(readFloat("1e3"), 1000.0f);
    // "1e39" is a well-formed decimal but lies past the largest float, about 3.4e38, so it is
    // refused like the spelled-out infinities.
    for (const char* bad : {"", "nan", "inf", "-inf", "1e39", "1,5", "1.5x", "--1", "x"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(readFloat(bad), CardWireError);
    }
}

TEST(CardWire, PlayersLieInOneToTheLimit) {
    // The text counts players from one and the index from zero, so "1" gives 0 and "64" gives 63.
    EXPECT_EQ(readPlayerIndex("1"), 0);
    EXPECT_EQ(readPlayerIndex("64"), 63);
    for (const char* bad : {"0", "-1", "65", "2147483648", "x"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(readPlayerIndex(bad), CardWireError);
    }
}

TEST(CardWire, ListShapes) {
    // The first text is the player. The rest splits in half, ids before orders: 11 and 12 are the
    // ids, 500 and 700 their orders in the same sequence.
    const Texts hand{"2", "11", "12", "500", "700"};
    PlayerCards p = readPlayerCards(&hand);
    EXPECT_EQ(p.playerIndex, 1);
    EXPECT_EQ(p.cards.ids, (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(p.cards.orders, (std::vector<int64_t>{500, 700}));
    const Texts onlyPlayer{"1"};
    p = readPlayerCards(&onlyPlayer);
    EXPECT_EQ(p.playerIndex, 0);
    EXPECT_TRUE(p.cards.ids.empty());
    // A player list needs at least its player, so an empty one throws. An empty list of pairs,
    // below, just yields no pairs; null throws for both.
    const Texts empty;
    EXPECT_THROW(readPlayerCards(&empty), CardWireError);
    EXPECT_THROW(readPlayerCards(nullptr), CardWireError);
    const Texts badPlayer{"0", "11", "500"};
    EXPECT_THROW(readPlayerCards(&badPlayer), CardWireError);

    // Half of five, rounded down, is two: texts 0 and 1 are ids, 2 and 3 their orders.
    const Texts row{"3", "4", "30", "40", "99"}; // the fifth is ignored
    CardPairs pairs = readCardPairs(&row);
    EXPECT_EQ(pairs.ids, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(pairs.orders, (std::vector<int64_t>{30, 40}));
    EXPECT_TRUE(readCardPairs(&empty).ids.empty());
    EXPECT_THROW(readCardPairs(nullptr), CardWireError);
    const Texts badOrder{"3", "4", "30", "4x"};
    EXPECT_THROW(readCardPairs(&badOrder), CardWireError);
    // Orders keep the full 64-bit range although ids are 32-bit.
    const Texts hugeOrder{"3", "9223372036854775807"};
    EXPECT_EQ(readCardPairs(&hugeOrder).orders.front(), std::numeric_limits<int64_t>::max());

    std::vector<int32_t> taken;
    // Each id is handed over as soon as it is read, before the later texts are checked, so 5 and 6
    // arrive, "x" throws and 7 is never reached.
    const Texts ids{"5", "6", "x", "7"};
    EXPECT_THROW(readEachId(&ids, [&](int32_t id) { taken.push_back(id); }), CardWireError);
    EXPECT_EQ(taken, (std::vector<int32_t>{5, 6})) << "the ids before the bad text are kept";
}

TEST(CardWire, Archives) {
    EXPECT_EQ(tableArchive(std::vector<int32_t>{12, 7, 30}), "12, 7, 30");
    EXPECT_EQ(tableArchive(std::vector<int32_t>{}), "");
    EXPECT_EQ(handArchive({{3, 4}, {5}}), "3,4|5");
    // An empty group keeps its place between the bars, so the groups after it do not shift.
    EXPECT_EQ(handArchive({{3, 4}, {}, {5}}), "3,4||5");
    EXPECT_EQ(handArchive({}), "");
    // One empty group and no group at all both give an empty text, so the archive cannot tell them
    // apart.
    EXPECT_EQ(handArchive({{}}), "");
}

} // namespace

/*
 * Pins down the random generator: equal seeds give equal sequences, integer ranges reach exactly
 * the ends they promise, and float ranges take in both ends. Seeds are fixed, so the statistical
 * checks give the same result on each run. Two generators with one seed serve as twins, one
 * drawing ranges and the other raw values, to show how a range is built from a draw.
 */
#include "platform/engine/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <vector>

using engine::Random;

namespace {

// Takes the generator by reference and advances it, so a second call continues the sequence
// instead of repeating it.
std::vector<uint32_t> draws(Random& random, int count) {
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(random.nextUInt32());
    return out;
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    Random a(42);
    Random b(42);
    Random c(43);
    const auto first = draws(a, 16);
    EXPECT_EQ(first, draws(b, 16));
    EXPECT_NE(first, draws(c, 16));
    a.initState(42);
    EXPECT_EQ(first, draws(a, 16)) << "initState restarts the sequence";

    // The shared generator is process-wide state, so it is seeded right before it is read.
    Random::shared().initState(7);
    const auto shared = draws(Random::shared(), 4);
    Random seven(7);
    EXPECT_EQ(shared, draws(seven, 4));
}

TEST(RandomTest, IntegerRangesHitTheirEnds) {
    Random random(1);
    std::set<int32_t> exclusive;
    std::set<int32_t> inclusive;
    // With at most six possible values, 400 draws leave practically no chance of missing one.
    for (int i = 0; i < 400; ++i) {
        exclusive.insert(random.range(-2, 3));
        inclusive.insert(random.rangeInclusive(-2, 3));
    }
    EXPECT_EQ(exclusive, (std::set<int32_t>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(inclusive, (std::set<int32_t>{-2, -1, 0, 1, 2, 3}));
}

TEST(RandomTest, DegenerateRangesGiveTheirMinimum) {
    Random random(5);
    EXPECT_EQ(random.range(3, 3), 3);
    // Reversed bounds do not swap or throw: the first argument comes back.
    EXPECT_EQ(random.range(5, 2), 5);
    EXPECT_EQ(random.rangeInclusive(3, 3), 3);
    EXPECT_EQ(random.rangeInclusive(5, 2), 5);
    EXPECT_EQ(random.range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, TheFull32BitRange) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    Random random(9);
    // Twin of random. The two stay in step as long as a full-range call uses exactly one raw draw.
    Random raw(9);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 64; ++i) {
        const int32_t v = random.rangeInclusive(kMin, kMax);
        // Summed in 64 bits because the draw can reach 4294967295, too large for int32_t; added to
        // the minimum it lands on 2147483647.
        EXPECT_EQ(int64_t{v}, int64_t{kMin} + raw.nextUInt32()) << "the whole range is the minimum plus the raw draw";
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
    // The ends of the range, one value wide and two values wide.
    EXPECT_EQ(random.rangeInclusive(kMax, kMax), kMax);
    EXPECT_EQ(random.range(kMin, kMin + 1), kMin);
    std::set<int32_t> top;
    std::set<int32_t> bottom;
    for (int i = 0; i < 64; ++i) {
        top.insert(random.rangeInclusive(kMax - 1, kMax));
        bottom.insert(random.range(kMin, kMin + 2));
        // This range spans 2^32 - 1 values, a width that does not fit int32_t.
        const int32_t wide = random.range(kMin, kMax);
        EXPECT_LT(wide, kMax);
    }
    EXPECT_EQ(top, (std::set<int32_t>{kMax - 1, kMax}));
    EXPECT_EQ(bottom, (std::set<int32_t>{kMin, kMin + 1}));
}

TEST(RandomTest, FloatRangesIncludeBothEnds) {
    EXPECT_EQ(Random::unitInclusive(0), 0.0f);
    EXPECT_EQ(Random::unitInclusive(0xFFFFFFFFu), 1.0f);
    // 0x80000000 without its low 8 bits is 8388608, and 16777215 is 2^24 - 1. A float holds 24-bit
    // integers exactly, and dividing by the largest one lets the top draw reach 1.0.
    EXPECT_EQ(Random::unitInclusive(0x80000000u), 8388608.0f / 16777215.0f);
    Random random(3);
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        const float v = random.range(-1.0f, 1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LT(lowest, -0.99f);
    EXPECT_GT(highest, 0.99f);
}

} // namespace

// The hand's arcs, the fly-in row and the smooth interpolation.

#include "cardgame/hand_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The back arc takes the first eight cards and the front arc the rest, on a lower centre with a
// smaller z.
HandLayout layout() {
    HandLayout l;
    l.backMax = 8;
    l.back = {.maxSpaceDegree = 10, .maxExpandDegree = 40, .center = {0, -20, 0}, .radius = 15};
    l.front = {.maxSpaceDegree = 12, .maxExpandDegree = 30, .center = {0, -22, -0.5f}, .radius = 15};
    return l;
}

TEST(HandLayout, BackArcFansFromLeftToRightWithinItsSpread) {
    const HandLayout l = layout();
    const auto one = l.placements(1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0].position.x, 0.0f, 1e-5f);
    // The card sits one radius above the centre: -20 + 15.
    EXPECT_NEAR(one[0].position.y, -5.0f, 1e-5f) << "straight above the centre";
    EXPECT_EQ(one[0].zRotation, 0.0f);
    EXPECT_EQ(one[0].sortingOrder, 1);

    const auto three = l.placements(3);
    std::vector<float> turns;
    for (const auto& p : three)
        turns.push_back(p.zRotation);
    // Two gaps of 10 degrees spread over 20, halved around the middle. A positive turn belongs to
    // the left side.
    EXPECT_EQ(turns, (std::vector<float>{10, 0, -10}));
    EXPECT_LT(three[0].position.x, 0.0f) << "the first card on the left";
    // Each card lies 0.01 lower in z than the one before, so index 2 is at -0.02.
    EXPECT_NEAR(three[2].position.z, -0.02f, 1e-6f);

    const auto eight = l.placements(8);
    // Seven gaps of 10 would need 70 degrees; the limit of 40 narrows the gaps instead.
    EXPECT_EQ(eight.front().zRotation, 20.0f) << "40 degrees at most, not 70";
    EXPECT_EQ(eight.back().zRotation, -20.0f);
    EXPECT_EQ(eight.back().sortingOrder, 8);
}

TEST(HandLayout, CardsPastTheBackArcGoToTheFrontAboveTheSeparator) {
    const HandLayout l = layout();
    const auto ten = l.placements(10);
    ASSERT_EQ(ten.size(), 10u);
    // The two front cards have a single gap of 12 degrees, so they turn 6 to either side.
    EXPECT_EQ(ten[8].zRotation, 6.0f);
    EXPECT_EQ(ten[9].zRotation, -6.0f);
    EXPECT_EQ(ten[8].sortingOrder, 10) << "backMax + 2: the separator is backMax + 1";
    // The z step goes on counting from the back arc: the tenth card has index 9, hence 0.09 beyond
    // the front centre's -0.5.
    EXPECT_NEAR(ten[9].position.z, -0.5f - 0.09f, 1e-6f);
    EXPECT_NEAR(ten[8].position.y, -22.0f + 15.0f * std::cos(6.0f * 3.14159265f / 180.0f), 1e-4f);

    HandLayout odd = l;
    odd.backMax = -3; // a bad template value: every card on the front arc
    EXPECT_EQ(odd.placements(2).size(), 2u);
    EXPECT_TRUE(l.placements(0).empty());
}

TEST(HandLayout, FlyInRowIsCentred) {
    const auto row = HandLayout::flyInRow(4, 2.0f, 0.5f);
    ASSERT_EQ(row.size(), 4u);
    // Neighbouring centres are 2 + 0.5 apart, so four cards span 7.5 and start at minus half of
    // that.
    const float xs[] = {-3.75f, -1.25f, 1.25f, 3.75f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(row[i].x, xs[i]);
        EXPECT_EQ(row[i].z, -1.0f);
    }
    EXPECT_TRUE(HandLayout::flyInRow(0, 2.0f, 0.5f).empty());
}

TEST(MathHelper, SmoothLerpEasesInAndOutAndClamps) {
    EXPECT_EQ(MathHelper::SmoothLerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_EQ(MathHelper::SmoothLerp(0.0f, 10.0f, 0.5f), 5.0f);
    // The curve is 3t² - 2t³: at 0.25 it gives 0.1875 - 0.03125 = 0.15625 of the way.
    EXPECT_NEAR(MathHelper::SmoothLerp(0.0f, 10.0f, 0.25f), 1.5625f, 1e-5f);
    EXPECT_EQ(MathHelper::SmoothLerp(0.0f, 10.0f, 2.0f), 10.0f);
    // The same curve on a vector: 0.75 gives 1.6875 - 0.84375 = 0.84375.
    const engine::Vector3 v = MathHelper::SmoothLerp({0, 0, 0}, {0, 0.5f, 0}, 0.75f);
    EXPECT_NEAR(v.y, 0.5f * 0.84375f, 1e-6f);
}

} // namespace

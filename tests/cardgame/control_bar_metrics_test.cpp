// The control bar's numbers: limits, the sync with the row, buttons, pages, element clicks and
// the scroll tween's time.

#include "cardgame/control_bar_metrics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

ControlBarMetrics bar(int count) {
    ControlBarMetrics m{.elementSize = 40, .pageElementCount = 5, .handleSize = 60};
    m.setLimits(count, 40.0f * static_cast<float>(count));
    return m;
}

TEST(ControlBarMetrics, LimitsFollowTheElements) {
    const ControlBarMetrics three = bar(3);
    EXPECT_EQ(three.handleMaxX, 30.0f) << "visible 120";
    EXPECT_EQ(three.contentMaxX, 0.0f);
    const ControlBarMetrics twelve = bar(12);
    EXPECT_EQ(twelve.handleMaxX, 70.0f) << "visible 200";
    EXPECT_EQ(twelve.contentMaxX, 140.0f) << "(480 - 200) / 2";
}

TEST(ControlBarMetrics, PagesAndButtons) {
    const ControlBarMetrics m = bar(12);
    EXPECT_EQ(m.pageTarget(140, 1), -60.0f);
    EXPECT_EQ(m.pageTarget(-60, 1), -140.0f) << "clamped";
    EXPECT_EQ(m.pageTarget(-140, -1), 60.0f);
    struct Case {
        float contentX;
        bool left, right;
    };
    const Case cases[] = {{140, false, true},         {0, true, true},          {-140, true, false},
                          {500, false, true},         {-500, true, false},      {140 - 0.01f, false, true},
                          {0.01f - 140, true, false}, {139.0f, true, true},     {-139.0f, true, true},
                          {std::nanf(""), false, false}}; // NaN clamps to NaN: neither way
    for (const Case& c : cases) {
        const auto b = m.buttons(c.contentX);
        EXPECT_EQ(b.left, c.left) << c.contentX;
        EXPECT_EQ(b.right, c.right) << c.contentX;
    }
    const auto none = bar(3).buttons(0);
    EXPECT_FALSE(none.left || none.right) << "a bar that cannot scroll";
}

TEST(ControlBarMetrics, SyncWithTheRowBothWays) {
    const ControlBarMetrics m = bar(12);
    // The row moved one card distance (1.1) left: the bar follows by one element.
    const auto p = m.syncIn(-1.1f, 1.1f, 0);
    EXPECT_NEAR(p.contentX, -40.0f, 1e-4f);
    EXPECT_NEAR(p.handleX, 0.0f, 1e-4f);
    EXPECT_NEAR(m.rowRootX(p.contentX, p.handleX, 1.1f), -1.1f, 1e-5f);
    // Far past the content's limit the handle takes what it can, up to its own limit.
    const auto far = m.syncIn(-11.0f, 1.1f, 0);
    EXPECT_NEAR(far.handleX, 70.0f, 1e-3f);
    EXPECT_NEAR(far.contentX, -330.0f, 1e-3f);
}

TEST(ControlBarMetrics, AClickedElementComesUnderTheHandle) {
    const ControlBarMetrics m = bar(12);
    // Element 0's centre is at 20 - 240 + 140 = -80 with the content at 140: the content cannot
    // move further right, so the handle goes to the element (clamped to -70).
    const auto first = m.elementTarget(0, 480, 140, 0);
    EXPECT_EQ(first.contentX, 140.0f);
    EXPECT_EQ(first.handleX, -70.0f);
    // Element 6 (centre 20 + 240 - 240 + 140 = 160): the content moves it to the handle at 0.
    const auto middle = m.elementTarget(6, 480, 140, 0);
    EXPECT_EQ(middle.contentX, -20.0f);
    EXPECT_EQ(middle.handleX, 0.0f);
}

TEST(ControlBarMetrics, ScrollTweenTime) {
    EXPECT_EQ(ControlBarMetrics::tweenTime(1000, 0), 0.25f);
    EXPECT_EQ(ControlBarMetrics::tweenTime(-5000, 10), 0.25f);
    EXPECT_FLOAT_EQ(ControlBarMetrics::tweenTime(100, 0), 0.1f);
    EXPECT_FLOAT_EQ(ControlBarMetrics::tweenTime(0, -50), 0.05f);
    EXPECT_EQ(ControlBarMetrics::tweenTime(0, 0), 0.0f);
}

} // namespace

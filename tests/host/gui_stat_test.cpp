/*
 * Checks the arithmetic behind the statistics panel, smoothing a measured rate and tracking its
 * peak, with plain numbers and no engine frame. The label drawing is tested inside a hand-made GUI
 * pass, since its commands are recorded between beginPass and endPass.
 */
#include "host/gui_stat.h"

#include "platform/engine/imgui.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::Gui;

TEST(GUIStat, RateMergingFollowsFallsFasterThanRises) {
    struct Case {
        const char* name;
        int64_t count;
        float dt;
        float last;
        float expected; // worked by hand from the smoothing rule
    };
    // The raw rate is count / dt, so 6 / 0.1 = 60, and a last value of -1 means there is no
    // earlier reading. Falling from 60 to 30 covers 12.143 of the 30 (about 40 %), rising covers
    // 3.537 (about 12 %). A count of 0 skips the smoothing and gives 0 at once.
    const Case cases[] = {
        {"first value is taken as is", 6, 0.1f, -1.0f, 60.0f},
        {"steady rate stays", 6, 0.1f, 60.0f, 60.0f},
        {"falling from 60 to 30", 3, 0.1f, 60.0f, 47.857f},
        {"rising from 30 to 60", 6, 0.1f, 30.0f, 33.537f},
        {"no updates at all", 0, 0.1f, 50.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(GUIStat::merageFrameRate(c.count, c.dt, c.last), c.expected, 2e-3f);
    }
}

TEST(GUIStat, PeakRisesBoundedAndDecaysSlowly) {
    struct Case {
        const char* name;
        float peak;
        float current;
        float blunt;
        float expected;
    };
    // A larger blunt factor slows the rise and speeds the decay: from 100 towards 50 the peak
    // loses 0.4167 with 10 but 0.0005 with 0.01. In the last row the 5 % is taken from the gap:
    // 100 - 0.05 x (100 - 10) = 95.5.
    const Case cases[] = {
        {"frame-rate peak rises by at most 50.5 x (P + 1)", 0.0f, 60.0f, 0.01f, 50.5f},
        {"native peak rises by about 1.099 x (P + 1)", 10.0f, 100.0f, 10.0f, 12.0889f},
        {"frame-rate peak above the rate barely moves", 100.0f, 50.0f, 0.01f, 99.9995f},
        {"native peak above the rate decays", 100.0f, 50.0f, 10.0f, 99.5833f},
        {"a rate at the peak keeps it", 60.0f, 60.0f, 0.01f, 60.0f},
        // Without a blunt factor only the first decay step applies.
        {"no blunt factor: a peak within reach of the rate holds", 13.0f, 4.0f, 0.0f, 13.0f},
        {"no blunt factor: a peak far above the rate loses 5 %", 100.0f, 10.0f, 0.0f, 95.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(GUIStat::meragePeekRate(c.peak, c.current, c.blunt), c.expected, 1e-3f);
    }
}

TEST(GUIStat, ShadowContrastsWithTheLabelColour) {
    struct Case {
        const char* name;
        Color color;
        float shade;
    };
    const Case cases[] = {
        {"yellow gets black", {1, 1, 0, 1}, 0.0f},
        {"blue gets white", {0, 0, 1, 1}, 1.0f},
        {"white gets black", Color::white(), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui::beginPass({800, 600});
        Gui::runCallback([&] { GUIStat::drawGUILable({10, 20, 300, 20}, "text", c.color); });
        const engine::GuiDrawList& list = Gui::endPass();
        ASSERT_EQ(list.commands.size(), 2u);
        // The shadow comes first, half a unit right and down, so that the text is drawn over it.
        EXPECT_EQ(list.commands[0].rect, engine::Rect(10.5f, 20.5f, 300, 20));
        EXPECT_EQ(list.commands[0].color, Color(c.shade, c.shade, c.shade, 1));
        EXPECT_EQ(list.commands[1].rect, engine::Rect(10, 20, 300, 20));
        EXPECT_EQ(list.commands[1].color, c.color);
    }
}

} // namespace

/*
 * Checks how a scrollbar clamps and steps its value, when it notifies, and where it puts its
 * handle. The bar keeps the clamped value as given and applies the steps on reading, so a change
 * of steps can alter the value read and fire the event by itself. The handle's anchors along the
 * slide axis follow from the value read and the bar's size.
 */
#include "platform/engine/scrollbar.h"

#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

using namespace engine;

// Gives the tests a bar with a handle; those about the value alone make a bare bar themselves.
class ScrollbarTest : public enginetest::UiTest {
protected:
    // A 100 x 20 left-to-right bar of handle size 0.2 whose handle sits in an area of its size.
    std::pair<Scrollbar*, RectTransform&> barWithHandle() {
        Scrollbar* bar = rectNode("Bar", {0, 0}, {100, 20}).node().addComponent<Scrollbar>();
        RectTransform& area = rectNode("Area", &bar->node(), {0, 0}, {100, 20});
        // The handle has no size of its own: its extent along the bar comes from the distance
        // between its anchors.
        RectTransform& handle = rectNode("Handle", &area.node(), {0, 0}, {0, 0});
        bar->setHandleRect(&handle);
        bar->setSize(0.2f);
        return {bar, handle};
    }
};

TEST_F(ScrollbarTest, ValueIsClampedAndSteppedAndFiresOnlyOnChange) {
    struct Case {
        const char* name;
        int steps;
        float input;
        float expected;
    };
    // With n steps of two or more the value is round(v * (n - 1)) / (n - 1). For five steps 0.37 *
    // 4 = 1.48 goes to 1, which is 0.25, and 0.4 * 4 = 1.6 goes to 2, which is 0.5. For three
    // steps 0.25 * 2 = 0.5 lies halfway and goes to the even 0.
    const Case cases[] = {
        {"continuous", 0, 0.37f, 0.37f}, {"below", 0, -1, 0},          {"above", 0, 2, 1},
        {"one step is continuous", 1, 0.37f, 0.37f},
        {"five steps", 5, 0.37f, 0.25f}, {"five steps up", 5, 0.4f, 0.5f}, {"two steps", 2, 0.49f, 0},
        {"steps clamp first", 3, 1.7f, 1}, {"halves to even", 3, 0.25f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scrollbar* bar = rectNode("Bar", {0, 0}, {100, 20}).node().addComponent<Scrollbar>();
        std::vector<float> values;
        bar->onValueChanged().addListener([&](float v) { values.push_back(v); });
        bar->setNumberOfSteps(c.steps);
        // Starts at the other end from the expected result, so the first setValue is a real change
        // and must fire.
        bar->setValueWithoutNotify(c.expected == 1.0f ? 0.0f : 1.0f);
        values.clear();
        bar->setValue(c.input);
        // The repeat must add no second event to the single one expected.
        bar->setValue(c.input);
        EXPECT_FLOAT_EQ(bar->value(), c.expected);
        EXPECT_EQ(values, (std::vector<float>{c.expected}));
        Object::destroyImmediate(&bar->node());
    }
}

TEST_F(ScrollbarTest, StepsReapplyAndTheHandleFollows) {
    auto [bar, handle] = barWithHandle();
    bar->setValue(0.3f);
    // A size of 0.2 leaves 0.8 to slide in: 0.3 * 0.8 = 0.24, and the far anchor lies 0.2 further.
    EXPECT_NEAR(handle.anchorMin().x, 0.24f, 1e-6);
    EXPECT_NEAR(handle.anchorMax().x, 0.44f, 1e-6);
    // Across the slide axis the handle keeps its anchors (the centre here) and its height 0.
    EXPECT_EQ(handle.anchorMin().y, 0.5f);
    EXPECT_EQ(handle.anchorMax().y, 0.5f);
    EXPECT_EQ(handle.rect().height, 0.0f);
    std::vector<float> values;
    bar->onValueChanged().addListener([&](float v) { values.push_back(v); });
    // 0.3 * 2 = 0.6 rounds to 1 of 2, so the value read jumps to 0.5 and fires although nobody set
    // a value.
    bar->setNumberOfSteps(3);
    EXPECT_EQ(values, (std::vector<float>{0.5f}));
    bar->setDirection(Scrollbar::Direction::RightToLeft);
    // Measured from the right: 1 - 0.5 * 0.8 - 0.2 = 0.4.
    EXPECT_NEAR(handle.anchorMin().x, 0.4f, 1e-6);
    EXPECT_NEAR(handle.anchorMax().x, 0.6f, 1e-6);
    bar->setSize(3);
    EXPECT_FLOAT_EQ(bar->size(), 1.0f);
}

TEST_F(ScrollbarTest, StepsApplyWhenReadSoTheGivenValueComesBack) {
    auto [bar, handle] = barWithHandle();
    std::vector<float> values;
    bar->onValueChanged().addListener([&](float v) { values.push_back(v); });
    // One row of a script run on a single bar: the value and step count carry over from row to
    // row, so their order matters.
    struct Step {
        const char* name;
        int steps;      // -1: leave the number of steps
        float value;    // NaN: set no value
        float expected; // the value as read
        std::vector<float> fired;
    };
    const float none = std::numeric_limits<float>::quiet_NaN();
    // 0.7 with three steps reads 0.5 like the 0.6 before it, so nothing fires, yet 0.7 is kept and
    // shows again once the bar is continuous. 1.4 is clamped as it is stored, so going continuous
    // later shows 1.
    const Step script[] = {
        {"three steps", 3, none, 0, {}},
        {"stepped on read", -1, 0.6f, 0.5f, {0.5f}},
        {"same step fires nothing", -1, 0.7f, 0.5f, {}},
        {"continuous again gives the last given value", 0, none, 0.7f, {0.7f}},
        {"one step is continuous", 1, none, 0.7f, {}},
        {"two steps", 2, none, 1, {1}},
        {"clamped when given", -1, 1.4f, 1, {}},
        {"continuous shows the clamped value", 0, none, 1, {}},
    };
    for (const Step& s : script) {
        SCOPED_TRACE(s.name);
        values.clear();
        if (s.steps >= 0)
            bar->setNumberOfSteps(s.steps);
        if (!std::isnan(s.value))
            bar->setValue(s.value);
        EXPECT_FLOAT_EQ(bar->value(), s.expected);
        EXPECT_EQ(values, s.fired);
        // The handle uses the stepped value, not the stored one: at 0.5 it starts at 0.4.
        EXPECT_NEAR(handle.anchorMin().x, s.expected * 0.8f, 1e-6);
        EXPECT_NEAR(handle.anchorMax().x, s.expected * 0.8f + 0.2f, 1e-6);
    }
}

} // namespace

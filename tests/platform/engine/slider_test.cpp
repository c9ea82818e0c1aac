/*
 * Checks a slider's value rule, its events and the anchors it writes to its fill and handle. A
 * value given is clamped to the bounds and then, for whole numbers, rounded; changing a bound or
 * the rounding applies the rule to the present value again and may fire. The visuals take the
 * normalised value along the slide direction, and pointer input runs the other way, from a place
 * on the handle's area to a value.
 */
#include "platform/engine/slider.h"

#include "platform/engine/ui_input_driver.h"
#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class SliderTest : public enginetest::UiTest {
protected:
    // The slider reports into the fixture's list. A test clears that list after its setup, since
    // setting bounds may already fire.
    Slider& makeSlider() {
        Slider* s = rectNode("Slider", {0, 0}, {200, 20}).node().addComponent<Slider>();
        s->onValueChanged().addListener([this](float v) { values.push_back(v); });
        return *s;
    }
    std::vector<float> values;
};

TEST_F(SliderTest, ValueIsClampedAndRoundedAndFiresOnlyOnChange) {
    struct Case {
        const char* name;
        float min, max;
        bool whole;
        float input;
        float expected;
    };
    // Halves go to the even number, so 2.5 becomes 2. Clamping before rounding keeps 12.7 at 10
    // instead of 13. With crossed bounds the lower one wins: 3 is below the minimum of 5 and
    // becomes 5.
    const Case cases[] = {
        {"inside", 0, 1, false, 0.25f, 0.25f},
        {"below", 0, 1, false, -3, 0},
        {"above", 0, 1, false, 7, 1},
        {"whole rounds", 0, 10, true, 3.4f, 3},
        {"whole rounds up", 0, 10, true, 3.6f, 4},
        {"whole halves to even", 0, 10, true, 2.5f, 2},
        {"whole clamps first", 0, 10, true, 12.7f, 10},
        {"negative range", -5, -1, false, 0, -1},
        {"crossed bounds answer the minimum", 5, 1, false, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Slider& s = makeSlider();
        s.setMinValue(c.min);
        s.setMaxValue(c.max);
        s.setWholeNumbers(c.whole);
        // Starts from a value inside the bounds; for the crossed bounds that is already the
        // expected 5.
        s.setValueWithoutNotify(c.min == 0 ? 0.5f : c.min);
        values.clear();
        s.setValue(c.input);
        EXPECT_FLOAT_EQ(s.value(), c.expected);
        const float before = s.value();
        s.setValue(c.input); // the same again: no event
        EXPECT_FLOAT_EQ(s.value(), before);
        // At most one, not exactly one: the crossed row starts at its result and has nothing to
        // report.
        EXPECT_LE(values.size(), 1u);
        Object::destroyImmediate(&s.node());
    }
}

TEST_F(SliderTest, BoundsReapplyTheRule) {
    Slider& s = makeSlider();
    s.setMaxValue(10);
    s.setValue(8);
    values.clear();
    // 8 no longer fits below 5, so the bound itself pulls the value down and fires.
    s.setMaxValue(5);
    EXPECT_EQ(values, (std::vector<float>{5}));
    s.setValue(2.6f);
    values.clear();
    s.setWholeNumbers(true);
    EXPECT_EQ(values, (std::vector<float>{3}));
    // The value 3 in the range 0 to 5.
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.6f);
    s.setNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(s.value(), 2.0f); // 2.5 rounds to even
}

TEST_F(SliderTest, FillAndHandleFollowTheValue) {
    Slider& s = makeSlider();
    RectTransform& fillArea = rectNode("FillArea", &s.node(), {0, 0}, {200, 20});
    RectTransform& fill = rectNode("Fill", &fillArea.node(), {0, 0}, {0, 0});
    RectTransform& handleArea = rectNode("HandleArea", &s.node(), {0, 0}, {200, 20});
    RectTransform& handle = rectNode("Handle", &handleArea.node(), {0, 0}, {10, 10});
    s.setFillRect(&fill);
    s.setHandleRect(&handle);
    s.setValue(0.25f);
    // The fill stretches from the start of its area to the value, and over the full width across.
    EXPECT_EQ(fill.anchorMin(), Vector2(0, 0));
    EXPECT_EQ(fill.anchorMax(), Vector2(0.25f, 1));
    // Across the slide axis the handle keeps its anchors (the centre here), so its size stays.
    EXPECT_EQ(handle.anchorMin(), Vector2(0.25f, 0.5f));
    EXPECT_EQ(handle.anchorMax(), Vector2(0.25f, 0.5f));
    EXPECT_EQ(handle.rect().size(), Vector2(10, 10));
    s.setDirection(Slider::Direction::TopToBottom);
    // From the top, a quarter filled covers 0.75 to 1 vertically, and the fill now spans the whole
    // horizontal axis.
    EXPECT_EQ(fill.anchorMin(), Vector2(0, 0.75f));
    EXPECT_EQ(fill.anchorMax(), Vector2(1, 1));
    // y is 1 - 0.25. x keeps the 0.25 written while the slider was horizontal, because the axis
    // across is left alone.
    EXPECT_EQ(handle.anchorMin(), Vector2(0.25f, 0.75f));

    // A handle whose parent has no rectangle is left where it is.
    Node& plain = Node::create("PlainArea", &s.node());
    RectTransform& loose = rectNode("LooseHandle", &plain, {0, 0}, {10, 10});
    s.setHandleRect(&loose);
    s.setValue(0.5f);
    EXPECT_EQ(loose.anchorMin(), Vector2(0.5f, 0.5f));
    // At 0.5 a handle that did follow would have the same anchors. 0.1 would put it at y = 0.9, so
    // this step tells the two apart.
    s.setValue(0.1f);
    EXPECT_EQ(loose.anchorMin(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(loose.anchorMax(), Vector2(0.5f, 0.5f));
}

TEST_F(SliderTest, PressAndDragSetTheValueAlongTheArea) {
    addEventSystem();
    // An image this time, so the pointer has a graphic to hit.
    Image& bg = imageNode("Slider", nullptr, {0, 0}, {200, 20});
    Slider* s = bg.node().addComponent<Slider>();
    RectTransform& area = rectNode("HandleArea", &s->node(), {0, 0}, {200, 20});
    RectTransform& handle = rectNode("Handle", &area.node(), {0, 0}, {0, 0});
    s->setHandleRect(&handle);
    UiInputDriver driver;
    // The area runs from -100 to 100, so -50 lies 50 of 200 along.
    driver.tap(screen({-50, 0})); // a quarter along
    EXPECT_NEAR(s->value(), 0.25f, 1e-4);
    driver.drag({screen({-50, 0}), screen({100, 0})}, 2); // to the far end
    EXPECT_NEAR(s->value(), 1.0f, 1e-4);
}

} // namespace

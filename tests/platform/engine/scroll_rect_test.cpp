/*
 * Checks how a scroll rect turns the content's anchored position into normalised positions and
 * back, and who hears of it. The fixture builds scroll node, viewport and content, and collects
 * what onValueChanged sends. Positions are set in code, through scrollbars, by reflection or by
 * simulated pointer input, then read from the content or the reports. Changes that bypass the
 * scroll rect's own setters take effect in the frame's update, so those tests step the engine
 * first.
 */
#include "platform/engine/scroll_rect.h"

#include "platform/engine/reflection.h"
#include "platform/engine/scrollbar.h"
#include "platform/engine/ui_input_driver.h"
#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// A 100 x 100 viewport at the canvas centre holding a content that hangs from its upper-left corner.
class ScrollRectTest : public enginetest::UiTest {
protected:
    // Replaces the fixture's pointers with a new hierarchy, so a test may call it again after
    // destroying the old scroll node. The listener is added last, so reports start after the
    // setup.
    void build(Vector2 contentSize) {
        Image& bg = imageNode("Scroll", nullptr, {0, 0}, {100, 100});
        scroll = bg.node().addComponent<ScrollRect>();
        viewport = &rectNode("Viewport", &bg.node(), {0, 0}, {100, 100});
        content = &rectNode("Content", &viewport->node(), {0, 0}, contentSize);
        // With anchors and pivot all at the upper-left corner, anchored (0, 0) aligns the corners
        // of content and viewport; scrolling right makes x negative and scrolling down makes y
        // positive.
        content->setAnchorMin({0, 1});
        content->setAnchorMax({0, 1});
        content->setPivot({0, 1});
        scroll->setViewport(viewport);
        scroll->setContent(content);
        scroll->onValueChanged().addListener([this](Vector2 p) { reports.push_back(p); });
    }
    ScrollRect* scroll = nullptr;
    RectTransform* viewport = nullptr;
    RectTransform* content = nullptr;
    std::vector<Vector2> reports;
};

TEST_F(ScrollRectTest, NormalisedPositionAgainstKnownSizes) {
    struct Case {
        const char* name;
        Vector2 contentSize;
        Vector2 anchored;
        Vector2 expected;
    };
    // The range is content size minus viewport size: 200 across and 300 up for 300 x 400. So
    // (-100, 225) gives 100 / 200 = 0.5 and 1 - 225 / 300 = 0.25. The result isn't clamped: x =
    // -300 gives 1.5. A content that fits has no positive range to divide by and answers 0 on both
    // axes.
    const Case cases[] = {
        {"upper left of a large content", {300, 400}, {0, 0}, {0, 1}},
        {"half across, a quarter up", {300, 400}, {-100, 225}, {0.5f, 0.25f}},
        {"lower right", {300, 400}, {-200, 300}, {1, 0}},
        {"beyond the end", {300, 400}, {-300, 0}, {1.5f, 1}},
        {"smaller than the viewport", {80, 60}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.contentSize);
        content->setAnchoredPosition(c.anchored);
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.expected.x, 1e-5);
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.expected.y, 1e-5);
        Object::destroyImmediate(&scroll->node());
    }
}

TEST_F(ScrollRectTest, SettingThePositionMovesTheContentAndReportsAtOnce) {
    build({300, 400});
    scroll->setNormalizedPosition({0.5f, 0.25f});
    EXPECT_NEAR(content->anchoredPosition().x, -100, 1e-3);
    EXPECT_NEAR(content->anchoredPosition().y, 225, 1e-3);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(reports[0].x, 0.5f, 1e-5);
    EXPECT_NEAR(reports[0].y, 0.25f, 1e-5);
    scroll->setVerticalNormalizedPosition(0.25f); // no move: no report
    Engine::step(0.016f);                          // nor in the frame after
    EXPECT_EQ(reports.size(), 1u);
    // A move made in code is reported in the frame's late update, once.
    content->setAnchoredPosition({-200, 225});
    // The assignment went to the content itself, so nothing is reported until a frame runs. The
    // second step shows that the report isn't repeated.
    EXPECT_EQ(reports.size(), 1u);
    Engine::step(0.016f);
    Engine::step(0.016f);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NEAR(reports[1].x, 1.0f, 1e-5);
}

TEST_F(ScrollRectTest, ScrollbarsFollowAndDrive) {
    build({300, 400});
    Scrollbar* bar = rectNode("Bar", {0, -60}, {100, 10}).node().addComponent<Scrollbar>();
    scroll->setHorizontalScrollbar(bar);
    // The handle's share is the visible part of the content, 100 of 300.
    EXPECT_NEAR(bar->size(), 100.0f / 300.0f, 1e-5);
    scroll->setHorizontalNormalizedPosition(0.75f);
    EXPECT_NEAR(bar->value(), 0.75f, 1e-5);
    // The link also works backwards: 0.25 of the 200 hidden units puts the content at x = -50.
    bar->setValue(0.25f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f, 1e-5);
    EXPECT_NEAR(content->anchoredPosition().x, -50, 1e-3);
}

TEST_F(ScrollRectTest, AutoHideShowsABarOnlyWhenTheContentIsLarger) {
    build({80, 400});
    Scrollbar* h = rectNode("H", {0, -60}, {100, 10}).node().addComponent<Scrollbar>();
    Scrollbar* v = rectNode("V", {60, 0}, {10, 100}).node().addComponent<Scrollbar>();
    scroll->setHorizontalScrollbar(h);
    scroll->setVerticalScrollbar(v);
    scroll->setHorizontalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHide);
    scroll->setVerticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHide);
    // Visibility is settled during a frame. The 80 wide content fits in 100 and hides its bar,
    // while the 400 high one overflows.
    Engine::step(0.016f);
    EXPECT_FALSE(h->node().activeSelf());
    EXPECT_TRUE(v->node().activeSelf());
}

TEST_F(ScrollRectTest, ExpandViewportGivesTheViewTheRoomOfAHiddenBar) {
    build({80, 400});
    // The bar is a child of the scroll node here, beside the viewport whose room it takes.
    Scrollbar* v = rectNode("V", &scroll->node(), {45, 0}, {10, 100}).node().addComponent<Scrollbar>();
    scroll->setVerticalScrollbar(v);
    scroll->setVerticalScrollbarSpacing(2);
    scroll->setVerticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    Engine::step(0.016f);
    // The content is taller than the view: the bar shows and the view is 12 narrower.
    EXPECT_TRUE(v->node().activeSelf());
    // 100 less the bar's width of 10 and the spacing of 2. The height stays whole because no
    // horizontal bar is set.
    EXPECT_FLOAT_EQ(viewport->rect().width, 88);
    EXPECT_FLOAT_EQ(viewport->rect().height, 100);
    // 60 now fits in the height of 100, so the bar goes and both its width and the spacing return
    // to the view.
    content->setSizeDelta({80, 60});
    Engine::step(0.016f);
    EXPECT_FALSE(v->node().activeSelf());
    EXPECT_FLOAT_EQ(viewport->rect().width, 100);
}

TEST_F(ScrollRectTest, DragMovesTheContentAndClampedStopsAtTheBounds) {
    addEventSystem();
    build({300, 400});
    scroll->setMovementType(ScrollRect::MovementType::Clamped);
    // Without inertia the content stays where the drag leaves it, so the exact offsets below hold.
    scroll->setInertia(false);
    UiInputDriver driver;
    // The drag begins after 10 pixels, so 30 of the 40 move the content.
    driver.drag({screen({0, 0}), screen({0, 40})}, 4);
    EXPECT_NEAR(content->anchoredPosition().y, 30, 1e-3);
    EXPECT_NEAR(content->anchoredPosition().x, 0, 1e-3);
    // Dragging right would show space left of the content: clamped.
    driver.drag({screen({0, 0}), screen({40, 0})}, 4);
    EXPECT_NEAR(content->anchoredPosition().x, 0, 1e-3);
    ASSERT_FALSE(reports.empty());
    // The sideways drag left y at 30, so the latest report still carries the vertical position
    // 0.9.
    EXPECT_NEAR(reports.back().y, 1.0f - 30.0f / 300.0f, 1e-5);
}

TEST_F(ScrollRectTest, ElasticContentSpringsBackAndInertiaDecays) {
    build({300, 400});
    content->setAnchoredPosition({40, 0}); // 40 beyond the left edge
    // Two seconds in frames of a sixtieth, enough for the elastic pull to bring the content within
    // half a unit of the edge.
    for (int i = 0; i < 120; ++i)
        Engine::step(1.0f / 60.0f);
    EXPECT_NEAR(content->anchoredPosition().x, 0, 0.5);
    // Takes the elastic pull away, so the velocity alone moves the content in the next step.
    scroll->setMovementType(ScrollRect::MovementType::Unrestricted);
    scroll->setVelocity({-100, 0});
    // The velocity decays before it is applied: -100 * 0.135 = -13.5 over one second. Moving first
    // would give -100.
    Engine::step(1.0f);
    // One second at 100 units per second, decayed by 0.135.
    EXPECT_NEAR(content->anchoredPosition().x, -13.5f, 0.5f);
}

TEST_F(ScrollRectTest, WheelScrollsTheVerticalAxis) {
    addEventSystem();
    build({300, 400});
    scroll->setHorizontal(false);
    scroll->setMovementType(ScrollRect::MovementType::Clamped);
    scroll->setScrollSensitivity(10);
    UiInputDriver driver;
    // Three notches down at sensitivity 10 raise the content by 30.
    driver.scroll(screen({0, 0}), {0, -3}); // wheel down: content up
    EXPECT_NEAR(content->anchoredPosition().y, 30, 1e-3);
    // 30 * 10 would take y from 30 to -270, above the upper bound, so it stops at 0.
    driver.scroll(screen({0, 0}), {0, 30}); // far up: clamped at the top
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3);
}

TEST_F(ScrollRectTest, PositionsAreFoundByName) {
    build({300, 400});
    const BindingFlags flags = BindingFlags::Instance | BindingFlags::Public;
    const MemberInfo* vertical = findProperty(ScrollRect::staticType(), "verticalNormalizedPosition", flags);
    ASSERT_NE(vertical, nullptr);
    // The scroll rect is boxed as a pointer, so the write reaches this very object. It runs the
    // same path as the setter: 0.75 * 300 = 225, and one report.
    vertical->setValue(BoxedValue(scroll), BoxedValue(0.25f));
    EXPECT_NEAR(content->anchoredPosition().y, 225, 1e-3);
    EXPECT_NEAR(vertical->getValue(BoxedValue(scroll)).as<float>(), 0.25f, 1e-5);
    ASSERT_EQ(reports.size(), 1u);
}

} // namespace

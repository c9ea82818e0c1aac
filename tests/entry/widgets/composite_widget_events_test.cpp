// The events of the composite widgets, driven as a player would, through the fake native module
// in-process and as the real module library.

#include "tests/entry/widgets/composite_widget_fixture.h"

#include "objects/widget_create.h"
#include "platform/engine/engine.h"
#include "platform/engine/image.h"
#include "platform/engine/input_field.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/text.h"
#include "platform/engine/slider.h"
#include "platform/engine/toggle.h"

#include <string>
#include <vector>

namespace {

using namespace nh::test;
using Config::NodeGropePattern;
using engine::Node;
using engine::Vector2;
using Event = FakeGame::WidgetEvent;

// Each case runs once per boundary binding: GetParam() goes through the fixture's constructor to
// the harness, so what a test expects has to hold for every binding in the list.
class CompositeWidgetEventsTest : public CompositeWidgetFixture,
                                  public ::testing::WithParamInterface<BoundaryHarness::Binding> {
protected:
    CompositeWidgetEventsTest() : CompositeWidgetFixture(GetParam()) {}

    // The events of one handle, in order.
    std::vector<Event> eventsOf(const std::string& handle) const {
        // The const_cast is there because game() is not const. The loop only reads the recorded
        // events and copies the matching ones, so the result stays valid when more events arrive
        // later.
        std::vector<Event> out;
        for (const Event& e : const_cast<CompositeWidgetEventsTest*>(this)->game().widgetEvents())
            if (e.handle == handle)
                out.push_back(e);
        return out;
    }
};

TEST_P(CompositeWidgetEventsTest, ATapOnTheToggleReportsItsNewStateAndHidesTheUncheckMarkAtOnce) {
    ToggleArgs a;
    a.transition = 1;
    a.background = sprite("bg", 40, 40);
    a.checked = sprite("on", 30, 30);
    a.uncheck = sprite("off", 30, 30);
    a.code = "T";
    a.context = 11;
    const std::string handle = toggle(a);
    ASSERT_FALSE(handle.empty());
    driver.frames(2);
    // Building the widget and running two frames must report nothing. The exact comparison after
    // the tap relies on this, because it checks the whole recorded list and not just the newest
    // event.
    EXPECT_TRUE(game().widgetEvents().empty());
    auto* uncheck = component<engine::Image>(handle, NodeGropePattern::UnheckMark);
    EXPECT_EQ(uncheck->canvasRenderer().color().a, 1.0f);

    driver.tap(screen({0, 0}));
    // The members are handle, type, optional text, value, code and context. The toggle starts off,
    // so the tap turns it on and the value is 1.0, while "T" and 11 come back as they were given.
    EXPECT_EQ(game().widgetEvents(), (std::vector<Event>{{handle, 2, std::nullopt, 1.0, "T", 11}}));
    EXPECT_TRUE(component<engine::Toggle>(handle)->isOn());
    EXPECT_EQ(uncheck->canvasRenderer().color().a, 0.0f);
}

// The widget, its background and its slide area are all 200 wide, so at the canvas centre the
// track runs from x = -100 to x = 100. The drags below start and end on exactly those points.
SliderArgs dragSlider(const char* name, const char* code, intptr_t context, const char* handleSprite) {
    SliderArgs a;
    a.name = name;
    a.size = {200, 20};
    a.backgroundSize = {200, 20};
    a.slideSize = {200, 20};
    a.handle = handleSprite;
    a.code = code;
    a.context = context;
    return a;
}

TEST_P(CompositeWidgetEventsTest, DraggingTheSliderHandleReportsEveryChangedValue) {
    const std::string handle = slider(dragSlider("volume", "S", 12, sprite("knob", 20, 30)));
    ASSERT_FALSE(handle.empty());
    driver.drag({screen({-100, 0}), screen({100, 0})}, 4);
    const std::vector<Event> events = game().widgetEvents();
    ASSERT_GE(events.size(), 2u);
    // Starts at the slider's own initial value, 0, so the first event has to be above it too. An
    // event that repeats the previous value fails the strict comparison in the loop.
    float last = 0.0f;
    for (const Event& e : events) {
        EXPECT_EQ(e.handle, handle);
        EXPECT_EQ(e.type, 3);
        EXPECT_EQ(e.code, "S");
        EXPECT_EQ(e.context, 12);
        EXPECT_GT(e.value, last); // one event per changed value
        last = float(e.value);
    }
    EXPECT_EQ(last, 1.0f);
    EXPECT_EQ(component<engine::Slider>(handle)->value(), 1.0f);
}

TEST_P(CompositeWidgetEventsTest, ASliderReplacedFromItsOwnValueCallbackSendsNothingMoreDuringTheDrag) {
    const std::string first = slider(dragSlider("volume", "S", 1, sprite("knob", 20, 30)));
    ASSERT_FALSE(first.empty());
    // A weak reference lets the test see that the old node is really gone, which a plain pointer
    // could not show.
    const engine::WeakRef<Node> oldRef = locate(first, NodeGropePattern::Self);
    std::string second;
    game().onWidgetEvent = [&](FakeGame&, const Event& e) {
        // The guard on second lets the replacement happen once, on the first event of the first
        // slider. Events of the new slider carry another handle and are ignored.
        if (second.empty() && e.handle == first) {
            // The plain handle "knob" is enough here, because the first slider's sprite() call
            // registered it and the fixture keeps that sprite alive.
            SliderArgs again = dragSlider("volume", "N", 2, "knob");
            again.mode = int32_t(Config::WidgetReconcileMode::Overwrite);
            second = slider(again);
        }
    };
    driver.drag({screen({-100, 0}), screen({100, 0})}, 6);
    // The callback captures locals of this test by reference, so it is removed before they go out
    // of scope.
    game().onWidgetEvent = nullptr;
    ASSERT_FALSE(second.empty());
    // The single event is the one that triggered the replacement. The rest of the six-step drag
    // adds none under the old handle.
    EXPECT_EQ(eventsOf(first).size(), 1u);
    EXPECT_EQ(oldRef.get(), nullptr);
    EXPECT_EQ(NativeUIManager::findObject("volume"), locate(second, NodeGropePattern::Self));
    driver.frames(2);
}

TEST_P(CompositeWidgetEventsTest, DraggingTheScrollContentReportsBothAxesOncePerChangedFrame) {
    ScrollArgs a;
    a.hHeight = 12;
    a.vWidth = 12;
    a.hHandle = sprite("hknob", 16, 8);
    a.vHandle = sprite("vknob", 8, 16);
    a.xCode = "X";
    a.xContext = 4;
    a.yCode = "Y";
    a.yContext = 5;
    a.sprite = sprite("panel", 8, 8); // the root image catches the drag
    const std::string handle = scrollView(a);
    ASSERT_FALSE(handle.empty());
    driver.frames(2);
    EXPECT_TRUE(game().widgetEvents().empty()); // the initial position is not reported

    // The pointer travels 60 left and 60 up. The 300 x 800 content is larger than the 200 x 200
    // view both ways, so both axes can move.
    driver.drag({screen({20, -20}), screen({-40, 40})}, 4);
    const std::vector<Event> events = game().widgetEvents();
    ASSERT_GE(events.size(), 2u);
    ASSERT_EQ(events.size() % 2, 0u);
    const Vector2 position = component<engine::ScrollRect>(handle)->normalizedPosition();
    // Events come in pairs, X before Y, hence the step of two and the earlier check for an even
    // count. The last pair must match the position the view ends on.
    for (size_t i = 0; i < events.size(); i += 2) {
        EXPECT_EQ(events[i].type, 4);
        EXPECT_EQ(events[i].code, "X");
        EXPECT_EQ(events[i].context, 4);
        EXPECT_EQ(events[i + 1].type, 5);
        EXPECT_EQ(events[i + 1].code, "Y");
        EXPECT_EQ(events[i + 1].context, 5);
    }
    EXPECT_FLOAT_EQ(float(events[events.size() - 2].value), position.x);
    EXPECT_FLOAT_EQ(float(events.back().value), position.y);
    EXPECT_GT(position.x, 0.0f); // the content moved left and up
    EXPECT_LT(position.y, 1.0f);
}

TEST_P(CompositeWidgetEventsTest, TypingReportsTheGrowingTextAndEndingTheEditTheFinalText) {
    FieldArgs a;
    a.text = "hi";
    a.placeHolder = "";
    a.textCode = "C";
    a.textContext = 6;
    a.endCode = "E";
    a.endContext = 7;
    const std::string handle = inputField(a);
    ASSERT_FALSE(handle.empty());
    driver.frames(2);
    EXPECT_TRUE(game().widgetEvents().empty());
    auto* field = component<engine::InputField>(handle);
    driver.typeText(*field, "abc");
    driver.endEdit(*field);
    // Each typed character gives one event with the whole text so far, starting from "hi". The end
    // event comes last and carries its own code and context.
    const std::vector<Event> want = {{handle, 6, "hia", 0, "C", 6},
                                     {handle, 6, "hiab", 0, "C", 6},
                                     {handle, 6, "hiabc", 0, "C", 6},
                                     {handle, 7, "hiabc", 0, "E", 7}};
    EXPECT_EQ(game().widgetEvents(), want);
    EXPECT_EQ(component<engine::Text>(handle, NodeGropePattern::MainText)->text(), "hiabc");
}

// A TEST_P suite has no cases of its own. This line creates one set per binding and names each set
// through bindingName.
INSTANTIATE_TEST_SUITE_P(Bindings, CompositeWidgetEventsTest, nh::test::kBoundaryBindings,
                         nh::test::bindingName);

} // namespace

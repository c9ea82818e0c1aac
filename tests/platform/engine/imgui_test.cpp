/*
 * Runs GUI code in passes and checks the draw list that each pass leaves: rectangles, clipping,
 * colours, presses and the outcome of errors. A pass starts with a screen size, runs one or more
 * callbacks and ends by handing out its list. The pass, the waiting presses and the last list are
 * static state of Gui, so a test that opens a pass also has to end it. The last test lets
 * Engine::step run the pass over real behaviours.
 */
#include "platform/engine/imgui.h"

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace imguitest {

// A behaviour whose GUI callback runs the function it is given.
class Painter : public engine::Behaviour {
    ENGINE_OBJECT(Painter)
public:
    std::function<void()> paint;
    // An empty function draws nothing, so a painter can exist before its paint is assigned;
    // calling an empty std::function would throw.
    void onGUI() override {
        if (paint)
            paint();
    }
};

} // namespace imguitest

ENGINE_DEFINE_TYPE(imguitest::Painter,
                   {.fullName = "imguitest.Painter", .base = &engine::Behaviour::staticType})

namespace engine {
namespace {

// Sizes used below (default skin, font size 12: 6 pixels a character, 15 a line):
// label: padding 2 each side, stretches in width; box: padding 4; button: padding 6/6/3/3, stretches.

const GuiDrawList& runPass(const std::function<void()>& gui, Vector2 screen = {800, 600}) {
    Gui::beginPass(screen);
    Gui::runCallback(gui);
    // Passes on a reference, not a copy. The tests finish reading one list before they run the
    // next pass.
    return Gui::endPass();
}

void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

// Insists on exactly one match and throws otherwise, with the whole list in the message, so a
// missing or doubled control can't be read by mistake. The result refers into the list and is
// valid only as long as its commands are.
const GuiDrawCommand& only(const GuiDrawList& list, GuiDrawKind kind, const char* text) {
    std::vector<int> found = list.find(kind, text);
    if (found.size() != 1)
        throw std::runtime_error(std::string("expected one command for ") + text + "\n" + list.toText());
    return list.commands[static_cast<size_t>(found[0])];
}

TEST(Gui, VerticalAreaStacksControlsAtTheirSizes) {
    const GuiDrawList& list = runPass([] {
        GuiLayout::beginArea({10, 10, 200, 300});
        GuiLayout::label("abc");
        GuiLayout::box("ok");
        GuiLayout::button("go", {GuiLayout::width(50)});
        GuiLayout::label("", {GuiLayout::width(30), GuiLayout::height(40)});
        GuiLayout::button("wide");
        GuiLayout::endArea();
    });
    SCOPED_TRACE(list.toText());
    ASSERT_EQ(list.commands.size(), 6u);
    // Controls follow without gaps, so each y is the previous y plus the previous height: 10 + 19
    // = 29, + 23 = 52, + 21 = 73, + 40 = 113.
    expectRect(list.commands[0].rect, {10, 10, 200, 300});
    expectRect(list.commands[1].rect, {10, 10, 200, 19});       // label stretches over the width
    expectRect(list.commands[2].rect, {10, 29, 2 * 6 + 8, 23}); // box keeps its size
    expectRect(list.commands[3].rect, {10, 52, 50, 21});        // fixed width stops the stretch
    expectRect(list.commands[4].rect, {10, 73, 30, 40});
    expectRect(list.commands[5].rect, {10, 113, 200, 21}); // a button stretches over the width
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(list.commands[static_cast<size_t>(i)].parent, 0);
        EXPECT_EQ(list.commands[static_cast<size_t>(i)].depth, 1);
    }
}

TEST(Gui, HorizontalGroupGivesLeftoverWidthToWhatStretches) {
    const GuiDrawList& list = runPass([] {
        GuiLayout::beginArea({10, 10, 200, 300});
        GuiLayout::beginHorizontal();
        GuiLayout::label("a", {GuiLayout::width(50)});
        // Takes all the width left over, 200 - 50 - 20 = 130, and so pushes the box to the right
        // edge at 10 + 50 + 130 = 190.
        GuiLayout::flexibleSpace();
        GuiLayout::box("ok");
        GuiLayout::endHorizontal();
        GuiLayout::beginHorizontal();
        GuiLayout::label("a", {GuiLayout::width(50)});
        GuiLayout::space(20);
        GuiLayout::box("ok", {GuiLayout::expandWidth(true)});
        GuiLayout::label("b", {GuiLayout::expandWidth(true)});
        GuiLayout::endHorizontal();
        GuiLayout::endArea();
    });
    SCOPED_TRACE(list.toText());
    std::vector<int> groups = list.ofKind(GuiDrawKind::Horizontal);
    ASSERT_EQ(groups.size(), 2u);
    // The group is as high as its tallest child, the box with 15 + 8 = 23. The label beside it
    // keeps its own 19.
    expectRect(list.commands[static_cast<size_t>(groups[0])].rect, {10, 10, 200, 23});
    std::vector<int> first = list.childrenOf(groups[0]);
    ASSERT_EQ(first.size(), 2u); // space draws nothing
    expectRect(list.commands[static_cast<size_t>(first[0])].rect, {10, 10, 50, 19});
    expectRect(list.commands[static_cast<size_t>(first[1])].rect, {190, 10, 20, 23});

    // 200 - 50 - 20 - 20 - 10 = 100 left, shared by the box and the label.
    std::vector<int> second = list.childrenOf(groups[1]);
    ASSERT_EQ(second.size(), 3u);
    // Begins after the label and the space, 10 + 50 + 20 = 80, and one group height down, 10 + 23
    // = 33. Each stretching control gets its natural width plus half of the 100.
    expectRect(list.commands[static_cast<size_t>(second[1])].rect, {80, 33, 20 + 50, 23});
    expectRect(list.commands[static_cast<size_t>(second[2])].rect, {150, 33, 10 + 50, 19});
}

TEST(Gui, WrappedLabelTakesTheHeightOfItsLines) {
    GuiStyle wrap = GuiSkin::makeDefault().label;
    wrap.wordWrap = true;
    const GuiDrawList& list = runPass([&] {
        GuiLayout::beginArea({0, 0, 40, 300});
        GuiLayout::label("aaa bbb ccc", wrap);
        GuiLayout::label("after");
        GuiLayout::endArea();
    });
    SCOPED_TRACE(list.toText());
    // The padding leaves 40 - 4 = 36 pixels, six characters, so each word takes a line: 3 x 15 + 4
    // = 49. The next label has to start below all three.
    expectRect(only(list, GuiDrawKind::Label, "aaa bbb ccc").rect, {0, 0, 40, 49});
    EXPECT_FLOAT_EQ(only(list, GuiDrawKind::Label, "after").rect.y, 49);
}

TEST(Gui, ScrollViewMovesItsContentAndClipsToTheView) {
    Vector2 returned;
    const GuiDrawList& list = runPass([&] {
        GuiLayout::beginArea({100, 50, 300, 400});
        // The position passed in comes back unchanged here. Callers hand in the scroll position on
        // each pass and keep what is returned.
        returned = GuiLayout::beginScrollView({0, 5}, {GuiLayout::width(100), GuiLayout::height(50)});
        for (const char* text : {"l0", "l1", "l2", "l3", "l4"})
            GuiLayout::label(text);
        GuiLayout::endScrollView();
        GuiLayout::endArea();
    });
    SCOPED_TRACE(list.toText());
    EXPECT_EQ(returned, Vector2(0, 5));
    const GuiDrawCommand& view =
        list.commands[static_cast<size_t>(list.ofKind(GuiDrawKind::ScrollView).at(0))];
    expectRect(view.rect, {100, 50, 100, 50});
    EXPECT_EQ(view.contentSize, Vector2(100, 5 * 19));
    const GuiDrawCommand& first = only(list, GuiDrawKind::Label, "l0");
    // Scrolling by 5 moves the content up, 50 - 5 = 45, while the clip rectangle stays with the
    // view.
    expectRect(first.rect, {100, 45, 100, 19});
    expectRect(first.clip, {100, 50, 100, 50});
    // At y = 121 this label lies wholly below the view, which ends at 100, and is still in the
    // list: clipping is recorded, not used to drop commands.
    EXPECT_FLOAT_EQ(only(list, GuiDrawKind::Label, "l4").rect.y, 45 + 4 * 19);
}

TEST(Gui, RectanglesAreRelativeToTheInnermostArea) {
    const GuiDrawList& list = runPass([] {
        Gui::label({1, 2, 30, 40}, "screen");
        GuiLayout::beginArea({100, 100, 200, 200});
        Gui::label({5, 5, 10, 10}, "in area");
        GuiLayout::beginArea({20, 30, 50, 50});
        GuiLayout::label("nested");
        GuiLayout::endArea();
        GuiLayout::endArea();
    });
    SCOPED_TRACE(list.toText());
    expectRect(only(list, GuiDrawKind::Label, "screen").rect, {1, 2, 30, 40});
    expectRect(only(list, GuiDrawKind::Label, "in area").rect, {105, 105, 10, 10});
    // Nested origins add up: 100 + 20 across and 100 + 30 down. The clip is the inner area, not
    // the outer one.
    expectRect(only(list, GuiDrawKind::Label, "nested").rect, {120, 130, 50, 19});
    expectRect(only(list, GuiDrawKind::Label, "nested").clip, {120, 130, 50, 50});
}

TEST(Gui, EachCallbackLaysOutFromTheTopLeftOfTheScreen) {
    Gui::beginPass({800, 600});
    Gui::runCallback([] { GuiLayout::label("first"); });
    Gui::runCallback([] {
        GuiLayout::beginVertical();
        GuiLayout::label("second");
        GuiLayout::endVertical();
    });
    const GuiDrawList& list = Gui::endPass();
    SCOPED_TRACE(list.toText());
    expectRect(only(list, GuiDrawKind::Label, "first").rect, {0, 0, 800, 19});
    // Starts at y = 0 again, not at 19 below the first label, because the layout position isn't
    // carried from one callback to the next.
    expectRect(only(list, GuiDrawKind::Label, "second").rect, {0, 0, 800, 19});
    expectRect(only(list, GuiDrawKind::Label, "second").clip, {0, 0, 800, 600});
}

TEST(Gui, CommandsRecordTheGuiColourAndStyle) {
    GuiStyle big = GuiSkin::makeDefault().box;
    big.fontSize = 24;
    const GuiDrawList& list = runPass([&] {
        Gui::setColor(Color::red());
        GuiLayout::label("red");
        Gui::setColor(Color::white());
        GuiLayout::box("big", big);
    });
    EXPECT_EQ(only(list, GuiDrawKind::Label, "red").color, Color::red());
    EXPECT_EQ(only(list, GuiDrawKind::Box, "big").color, Color::white());
    EXPECT_EQ(only(list, GuiDrawKind::Box, "big").fontSize(), 24);

    // The next callback starts white again.
    const GuiDrawList& next = runPass([] {
        Gui::setColor(Color::green());
        Gui::runCallback([] {});
    });
    // Setting a colour and running an empty callback add no commands of their own.
    EXPECT_TRUE(next.commands.empty());
    // The previous pass ended with green set, so reading white here shows that the colour doesn't
    // leak into a later pass.
    runPass([] { EXPECT_EQ(Gui::color(), Color::white()); });
}

TEST(Gui, PressIsSeenByTheNextPassOnce) {
    // Made outside a pass, so it waits for the next one.
    Gui::press("OK");
    bool toggleValue = false;
    std::vector<bool> clicks;
    auto gui = [&] {
        clicks.push_back(GuiLayout::button("OK"));
        clicks.push_back(Gui::button({0, 0, 10, 10}, "OK")); // the first one took the press
        toggleValue = GuiLayout::toggle(toggleValue, "T");
    };
    runPass(gui);
    EXPECT_EQ(clicks, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Gui::lastDrawList().commands[0].pressed);
    EXPECT_FALSE(toggleValue);

    clicks.clear();
    runPass([&] {
        gui();
        // The toggle right after this line must not see the press yet, or the result of a pass
        // would depend on where in it the press was made.
        Gui::press("T"); // made during this pass: waits for the next
        toggleValue = GuiLayout::toggle(toggleValue, "T");
    });
    EXPECT_EQ(clicks, (std::vector<bool>{false, false}));
    EXPECT_FALSE(toggleValue);

    // The waiting press now reaches the toggle inside gui and flips the value from false to true.
    // The toggle is command 2, after the two buttons.
    const GuiDrawList& third = runPass(gui);
    EXPECT_TRUE(toggleValue);
    EXPECT_TRUE(third.commands[2].value);
    EXPECT_TRUE(third.unmatchedPresses.empty());
}

TEST(Gui, PressThatNoControlTakesIsListedAndDropped) {
    Gui::press("Nowhere");
    // A label doesn't take presses, even when its text matches.
    EXPECT_EQ(runPass([] { GuiLayout::label("Nowhere"); }).unmatchedPresses,
              std::vector<std::string>{"Nowhere"});
    // Starts as true, so the false below proves that the button ran and reported no click. The
    // press was dropped at the end of the earlier pass.
    bool clicked = true;
    runPass([&] { clicked = GuiLayout::button("Nowhere"); });
    EXPECT_FALSE(clicked);
}

TEST(Gui, MisuseThrowsAndChangesNothing) {
    // The first two calls are wrong because no pass is open.
    EXPECT_THROW(GuiLayout::label("outside"), GuiError);
    EXPECT_THROW(Gui::endPass(), GuiError);
    Gui::beginPass({100, 100});
    EXPECT_THROW(Gui::beginPass({100, 100}), GuiError);
    EXPECT_THROW(GuiLayout::endVertical(), GuiError);
    GuiLayout::beginVertical();
    // An end call of the wrong kind throws and leaves the vertical group open, which is why the
    // matching endVertical below still succeeds.
    EXPECT_THROW(GuiLayout::endArea(), GuiError);
    EXPECT_THROW(GuiLayout::endScrollView(), GuiError);
    GuiLayout::endVertical();
    const GuiDrawList& list = Gui::endPass();
    // Only the vertical group was recorded. The rejected calls left neither a command nor an entry
    // in problems.
    EXPECT_EQ(list.commands.size(), 1u);
    EXPECT_TRUE(list.problems.empty());
}

TEST(Gui, RunCallbackClosesWhatTheCallbackLeftOpen) {
    Gui::beginPass({100, 100});
    // Returns normally with the area still open; runCallback closes it and notes a problem instead
    // of throwing.
    Gui::runCallback([] { GuiLayout::beginArea({0, 0, 50, 50}); });
    // When the callback throws, the open group is closed first and the exception still reaches the
    // caller. The pass itself stays open for the next callback.
    EXPECT_THROW(Gui::runCallback([] {
                     GuiLayout::beginVertical();
                     throw std::runtime_error("boom");
                 }),
                 std::runtime_error);
    Gui::runCallback([] { GuiLayout::label("top"); });
    const GuiDrawList& list = Gui::endPass();
    SCOPED_TRACE(list.toText());
    EXPECT_EQ(list.problems.size(), 2u);
    // Parent -1 shows that nothing from the two earlier callbacks still encloses this label.
    EXPECT_EQ(only(list, GuiDrawKind::Label, "top").parent, -1);
}

TEST(Gui, DrawListPrintsAsText) {
    const GuiDrawList& list = runPass([] {
        GuiLayout::beginArea({10, 20, 100, 50});
        Gui::setColor(Color::red());
        GuiLayout::label("hi");
        GuiLayout::endArea();
    });
    // The pass number depends on how many passes ran before, so it is taken from the list itself.
    // The indent grows by two spaces with each depth, and rectangles print as x, y, width, height.
    EXPECT_EQ(list.toText(), "pass " + std::to_string(list.passNumber) +
                                 " screen 800x600\n"
                                 "  area [10 20 100 50]\n"
                                 "    label [10 20 100 19] \"hi\" color(1, 0, 0, 1) size 12\n");
}

TEST(Gui, EachFrameRunsOneGuiPassOverTheBehavioursGuiCallbacks) {
    LogCapture log;
    // The engine passes this resolution to the GUI pass as its screen size.
    Screen::setResolution(640, 480, false);
    auto& first = *Node::create("first").addComponent<imguitest::Painter>();
    auto& second = *Node::create("second").addComponent<imguitest::Painter>();
    int clicks = 0;
    // Fails with a group open, so one callback covers both the logging of the exception and the
    // closing of the group.
    first.paint = [] {
        GuiLayout::beginVertical();
        throw std::runtime_error("paint failed");
    };
    second.paint = [&] {
        if (GuiLayout::button("Click"))
            ++clicks;
    };

    Engine::step(0.02f);
    const GuiDrawList& list = Gui::lastDrawList();
    SCOPED_TRACE(list.toText());
    EXPECT_EQ(list.screenSize, Vector2(640, 480));
    // The failing callback is logged, its open group closed, and the next callback still draws.
    EXPECT_EQ(log.count(LogLevel::Exception, "paint failed"), 1u);
    EXPECT_EQ(only(list, GuiDrawKind::Button, "Click").parent, -1);
    // The step has to end its pass even though a callback threw; otherwise the next step could not
    // begin one.
    EXPECT_FALSE(Gui::inPass());

    // One press followed by two frames: the first frame uses it up, so the count stays at 1.
    Gui::press("Click");
    Engine::step(0.02f);
    Engine::step(0.02f);
    EXPECT_EQ(clicks, 1);
    // This test has no fixture to end the engine, and the second painter refers to the local click
    // counter, so the engine is shut down while that counter still exists.
    Engine::shutdown();
}

} // namespace
} // namespace engine

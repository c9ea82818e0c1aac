/*
 * Checks the log lines of the overlay: their order, ranks and lifetime, and where a frame draws
 * them. Lines go into a shared list when created and stay there until detached or expired. Drawing
 * needs GUIManager::InitialInstance() first; frame() then returns the recorded commands, in which
 * the first area is the right-hand pane and the second the centred box.
 */
#include "host/gui_log.h"

#include "gui_overlay_fixture.h"

#include <chrono>

namespace {

using engine::Color;
using engine::GuiDrawKind;
using engine::GuiDrawList;
using engine::Rect;
using namespace std::chrono_literals;

using GUILogTest = GUIOverlayTest;

// Ranks build on each other: the fatal line also counts as an error, while the warning does not.
TEST_F(GUILogTest, LinesAreListedNewestFirstWithTheirRank) {
    GUILog::create("A", Color::white());
    GUIWarning::create("B", Color::yellow());
    GUIFatal::create("C", Color::red());
    std::vector<GUILog::Ptr> lines = GUILog::getAllItems();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->text(), "C");
    EXPECT_EQ(lines[1]->text(), "B");
    EXPECT_EQ(lines[2]->text(), "A");
    EXPECT_TRUE(lines[0]->isKindOf(GUILogRank::Error));
    EXPECT_FALSE(lines[1]->isKindOf(GUILogRank::Error));
    EXPECT_EQ(lines[1]->color(), Color::yellow());
    // The local vector still holds the detached line, so the count below comes from the shared
    // list, which has lost it.
    lines[1]->Detach();
    EXPECT_EQ(GUILog::getAllItems().size(), 2u);
}

TEST_F(GUILogTest, LifeLimitIsFifteenSecondsOfTheLocalClock) {
    GUILog::LocalTime now{std::chrono::hours(24 * 365)};
    // A fixed clock makes the limit exact and spares the test any waiting.
    GUILog::setLocalClock([&] { return now; });
    auto line = GUIError::create("e", Color::red());
    EXPECT_EQ(line->lifeLimit(), now + 15s);
    // The return value is the number of lines removed: none one second before the limit, one at
    // the limit itself.
    EXPECT_EQ(GUILog::detachExpired(now + 14s), 0u);
    EXPECT_EQ(GUILog::detachExpired(now + 15s), 1u); // a limit equal to now has passed
}

// Each rank in the panes: every line in the right-hand pane, fatal lines also in the centred box.
TEST_F(GUILogTest, PanesShowEveryRankOnTheRightAndFatalLinesInTheBox) {
    GUIManager::InitialInstance();
    GUILog::create("plain", Color::white());
    GUIWarning::create("[WARN]warning", Color::yellow());
    GUIError::create("[ERR]error", Color::blue());
    GUIFatal::create("[ASSERT]fatal", Color::red());

    const GuiDrawList& list = frame();
    SCOPED_TRACE(list.toText());
    std::vector<int> areas = list.ofKind(GuiDrawKind::Area);
    ASSERT_EQ(areas.size(), 2u);

    // The right half of a 1080 x 1920 screen, scrolling, newest first, each line in its colour.
    const engine::GuiDrawCommand& pane = list.commands[static_cast<size_t>(areas[0])];
    // Half of 1080 is 540, which is both the left edge and the width.
    EXPECT_EQ(pane.rect, Rect(540, 0, 540, 1920));
    std::vector<int> inPane = descendants(list, areas[0]);
    ASSERT_GE(inPane.size(), 2u);
    EXPECT_EQ(list.commands[static_cast<size_t>(inPane[0])].kind, GuiDrawKind::ScrollView);
    EXPECT_EQ(list.commands[static_cast<size_t>(inPane[0])].rect, Rect(540, 0, 540, 1920));
    EXPECT_EQ(labelTexts(list, inPane),
              (std::vector<std::string>{"[ASSERT]fatal", "[ERR]error", "[WARN]warning", "plain"}));
    const engine::GuiDrawCommand& warning =
        list.commands[static_cast<size_t>(list.find(GuiDrawKind::Label, "[WARN]warning")[0])];
    EXPECT_EQ(warning.color, Color::yellow());
    EXPECT_EQ(warning.rect.x, 540);

    // The centred box: 80% of the width, from 15% of the height, the fatal line at font size 24.
    const engine::GuiDrawCommand& box = list.commands[static_cast<size_t>(areas[1])];
    // The width is 1080 * 0.8 = 864, the left edge (1080 - 864) / 2 = 108 and the top 1920 * 0.15
    // = 288. The height stays at the full 1920, so the box reaches below the screen.
    EXPECT_EQ(box.rect, Rect(108, 288, 864, 1920));
    std::vector<int> inBox = descendants(list, areas[1]);
    EXPECT_EQ(labelTexts(list, inBox), std::vector<std::string>{"[ASSERT]fatal"});
    // The label is drawn last inside the box, after its containers, so back() is the fatal line.
    const engine::GuiDrawCommand& fatal = list.commands[static_cast<size_t>(inBox.back())];
    EXPECT_EQ(fatal.fontSize(), 24);
    EXPECT_TRUE(fatal.style.wordWrap);
    EXPECT_EQ(fatal.color, Color::red());
    // Two labels: one in the pane and one in the box.
    EXPECT_EQ(list.find(GuiDrawKind::Label, "[ASSERT]fatal").size(), 2u);
}

// The right-hand pane halves the width by integer division; the box works in floats.
TEST_F(GUILogTest, OddScreenSizesPlaceThePaneByWholePixelsAndTheBoxExactly) {
    engine::Screen::setResolution(1081, 1921, false);
    GUIManager::InitialInstance();
    GUIFatal::create("odd", Color::red());
    const GuiDrawList& list = frame();
    SCOPED_TRACE(list.toText());
    std::vector<int> areas = list.ofKind(GuiDrawKind::Area);
    ASSERT_EQ(areas.size(), 2u);
    // 1081 / 2 is 540 in integers, so the pane covers 540 to 1080.
    EXPECT_EQ(list.commands[static_cast<size_t>(areas[0])].rect, Rect(540, 0, 540, 1921));
    const Rect box = list.commands[static_cast<size_t>(areas[1])].rect;
    // About 108.1, with a width of 864.8. These are compared as floats because the products are
    // not exact.
    EXPECT_FLOAT_EQ(box.x, (1081.0f - 1081.0f * 0.8f) * 0.5f);
    EXPECT_FLOAT_EQ(box.y, 1921.0f * 0.15f);
    EXPECT_FLOAT_EQ(box.width, 1081.0f * 0.8f);
    EXPECT_FLOAT_EQ(box.height, 1921.0f);
}

// The box area is still drawn when there is no fatal line, which is why two areas are expected and
// only the labels are missing from the second.
TEST_F(GUILogTest, ErrorWithoutFatalLeavesTheBoxEmpty) {
    GUIManager::InitialInstance();
    GUIError::create("[ERR]only", Color::red());
    const GuiDrawList& list = frame();
    SCOPED_TRACE(list.toText());
    std::vector<int> areas = list.ofKind(GuiDrawKind::Area);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(list.find(GuiDrawKind::Label, "[ERR]only").size(), 1u);
    EXPECT_TRUE(labelTexts(list, descendants(list, areas[1])).empty());
}

TEST_F(GUILogTest, LongFatalLinesWrapInTheBox) {
    GUIManager::InitialInstance();
    // 864 - 8 padding = 856 pixels at 12 a character: 71 characters a line.
    GUIFatal::create(std::string(100, 'x'), Color::red());
    const GuiDrawList& list = frame();
    const engine::GuiDrawCommand& inBox =
        list.commands[static_cast<size_t>(descendants(list, list.ofKind(GuiDrawKind::Area)[1]).back())];
    EXPECT_FLOAT_EQ(inBox.rect.width, 864);
    // 100 letters at 71 a line make two lines, 71 and 29. At 30 pixels each plus 8 of padding the
    // height is 68.
    EXPECT_FLOAT_EQ(inBox.rect.height, 2 * 30 + 8);
}

} // namespace

/*
 * Drives the on-screen overlay through whole engine frames and checks the draw commands they
 * record: which node owns the overlay, what is drawn in which order, when log lines expire and how
 * the Exit Game button ends the process. Cases change static state such as log lines, flags and
 * screen size, then step a frame and inspect the list it returns, so a change shows after the next
 * frame. The fixture resets that state before a case and shuts the engine down after it.
 */
#include "host/gui_manager.h"

#include "gui_overlay_fixture.h"
#include "platform/engine/node.h"
#include "platform/engine/scene.h"

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using engine::Color;
using engine::GuiDrawKind;
using engine::GuiDrawList;
using engine::Node;
using engine::Rect;
using engine::SceneManager;

using GUIManagerTest = GUIOverlayTest;

// Skips roots already marked for destruction, because a replaced overlay node stays in the
// persistent scene until the frame ends and would be counted next to its successor.
std::vector<Node*> persistentRootsNamed(std::string_view name) {
    std::vector<Node*> out;
    for (Node* root : SceneManager::persistentScene().roots())
        if (root->name() == name && !root->isDestroyRequested())
            out.push_back(root);
    return out;
}

TEST_F(GUIManagerTest, InitialInstanceCreatesOnePersistentRoot) {
    EXPECT_EQ(GUIManager::statCollector(), nullptr);
    EXPECT_TRUE(GUIManager::InitialInstance());
    EXPECT_FALSE(GUIManager::InitialInstance());
    std::vector<Node*> roots = persistentRootsNamed("GUIManager");
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->hideFlags(), engine::HideFlags::DontSave);
    EXPECT_EQ(roots[0]->getComponent<GUIManager>(), GUIManager::instance());
    EXPECT_NE(GUIManager::statCollector(), nullptr);

    // Destroying the node at once also takes the stat collector away, and the next call can build
    // a new overlay, so no stale instance blocks it.
    engine::Object::destroyImmediate(roots[0]);
    EXPECT_EQ(GUIManager::statCollector(), nullptr);
    EXPECT_TRUE(GUIManager::InitialInstance());
}

TEST_F(GUIManagerTest, AnOlderOverlayNodeIsDestroyedAndNeverDraws) {
    Node& older = Node::create("GUIManager");
    SceneManager::dontDestroyOnLoad(older);
    older.addComponent<GUIManager>();
    GUILog::create("line", Color::white());
    EXPECT_TRUE(frame().commands.empty()); // not the instance: draws nothing

    engine::WeakRef<Node> weakOlder(older);
    GUIManager::InitialInstance();
    EXPECT_TRUE(weakOlder); // until the end of the frame
    const GuiDrawList& list = frame();
    EXPECT_FALSE(weakOlder);
    EXPECT_EQ(list.find(GuiDrawKind::Label, "line").size(), 1u); // drawn once, by the new instance
    EXPECT_EQ(persistentRootsNamed("GUIManager").size(), 1u);
}

TEST_F(GUIManagerTest, NothingIsDrawnWithoutItemsLinesStatisticsOrTerminateMode) {
    GUIManager::InitialInstance();
    EXPECT_TRUE(frame().commands.empty());
}

// What a process starts with, seen in a new process of its own (the tests' resets would hide it).
TEST(GUIManagerStart, AProcessStartsWithoutStatisticsOrTerminateMode) {
    // The threadsafe style starts the test binary anew for the child, so flags set by earlier
    // cases are not inherited. The old style is put back below because the flag is shared by the
    // whole run.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code carries both flags as bits, 1 for statistics and 2 for terminate mode, so 0
    // proves that both are off.
    EXPECT_EXIT(std::_Exit((GUIManager::showStat() ? 1 : 0) + (GUIManager::terminateMode() ? 2 : 0)),
                ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(GUIManagerTest, LayoutItemsAreDrawnUnderTheLogPanesAndTheStatisticsFirst) {
    GUIManager::InitialInstance();
    auto area = GUIItemArea::create("area", GUIItemArea::LayoutDirection::Vertical, {0, 0, 100, 100}, false);
    GUIItemLable::create("l", "item", Color::green(), std::nullopt, 0)->SetParent(area, false);
    GUILog::create("line", Color::white());
    GUIManager::setShowStat(true);

    const GuiDrawList& list = frame();
    SCOPED_TRACE(list.toText());
    ASSERT_GE(list.commands.size(), 10u);
    // Each of the panel's five lines is two labels, the shadow before the text, so index 0 is the
    // shadow of the first line.
    EXPECT_EQ(list.commands[0].text.rfind("Resolution(1080x1920): 0.5625", 0), 0u);
    int item = list.find(GuiDrawKind::Label, "item").at(0);
    int line = list.find(GuiDrawKind::Label, "line").at(0);
    EXPECT_EQ(list.commands[10].kind, GuiDrawKind::Area); // after the panel's ten labels
    EXPECT_EQ(list.commands[static_cast<size_t>(item)].parent, 11);
    EXPECT_LT(item, line);
}

TEST_F(GUIManagerTest, LinesExpireAfterFifteenSecondsOfEngineTime) {
    GUIManager::InitialInstance();
    GUILog::create("first", Color::white());
    // The first line is 10 s old when the second is created, 14 s after the next frame and 15 s
    // after the third, where it goes: reaching the limit exactly is enough. The second is then 5 s
    // old and goes 10 s later.
    frame(10.0f);
    GUIWarning::create("second", Color::yellow());
    frame(4.0f);
    EXPECT_EQ(GUILog::getAllItems().size(), 2u);
    const GuiDrawList& list = frame(1.0f); // 15 s after the first line
    EXPECT_EQ(GUILog::getAllItems().size(), 1u);
    EXPECT_TRUE(list.find(GuiDrawKind::Label, "first").empty());
    EXPECT_EQ(list.find(GuiDrawKind::Label, "second").size(), 1u);
    frame(10.0f);
    EXPECT_TRUE(GUILog::getAllItems().empty());
}

TEST_F(GUIManagerTest, TerminateModeKeepsLinesUntilItEnds) {
    GUIManager::InitialInstance();
    GUIManager::setTerminateMode(true);
    GUIFatal::create("kept", Color::red());
    // The two frames add up to 40 s, far past the 15 s limit. Once the mode is off, one short
    // frame removes the line.
    frame(20.0f);
    const GuiDrawList& list = frame(20.0f);
    EXPECT_EQ(GUILog::getAllItems().size(), 1u);
    // Both panes are closed before the button: it stands at the top level.
    const std::vector<int> buttons = list.find(GuiDrawKind::Button, "Exit Game");
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(list.commands[static_cast<size_t>(buttons[0])].parent, -1);
    GUIManager::setTerminateMode(false);
    frame();
    EXPECT_TRUE(GUILog::getAllItems().empty());
}

TEST_F(GUIManagerTest, ExitGameButtonSitsAtTheBottomLeftAndQuitsWithMinusOne) {
    struct Case {
        const char* name;
        engine::Vector2 screen;
        Rect button;
    };
    // In whole numbers, the height is screen height / 60 + 15, the width is screen width / 20 +
    // 50, and y is screen height minus button height. Portrait: 1920 / 60 + 15 = 47, 1080 / 20 +
    // 50 = 104, 1920 - 47 = 1873.
    const Case cases[] = {
        {"portrait", {1080, 1920}, {20, 1873, 104, 47}},
        {"landscape", {1920, 1080}, {20, 1047, 146, 33}},
        // 1919 / 60 and 1081 / 20 drop their remainders: b = 31 + 15.
        {"odd sizes", {1081, 1919}, {20, 1873, 104, 46}},
    };
    GUIManager::InitialInstance();
    GUIManager::setTerminateMode(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Screen::setResolution(c.screen.x, c.screen.y, false);
        const GuiDrawList& list = frame();
        std::vector<int> buttons = list.find(GuiDrawKind::Button, "Exit Game");
        ASSERT_EQ(buttons.size(), 1u);
        EXPECT_EQ(list.commands[static_cast<size_t>(buttons[0])].rect, c.button);
    }
    EXPECT_TRUE(quitCodes.empty());
    // The press waits for the next frame to draw the button, so the code is recorded during that
    // frame and not here.
    engine::Gui::press("Exit Game");
    frame();
    EXPECT_EQ(quitCodes, std::vector<int>{-1});
    EXPECT_TRUE(engine::Application::isQuitRequested());
    EXPECT_EQ(engine::Application::exitCode(), -1);

    GUIManager::setTerminateMode(false);
    EXPECT_TRUE(frame().find(GuiDrawKind::Button, "Exit Game").empty());
}

TEST_F(GUIManagerTest, ExitGameEndsTheProcessWithMinusOne) {
    GUIManager::InitialInstance();
    GUIManager::setTerminateMode(true);
    frame();
    // Without the recording hook the process really ends. Its -1 arrives as 255 because the exit
    // status keeps the low 8 bits.
    GUIEngine::setProcessExit(nullptr);
    // Pressed in the child only: the press would wait in this process for the next case's frame.
    EXPECT_EXIT(
        {
            engine::Gui::press("Exit Game");
            frame();
        },
        testing::ExitedWithCode(255), "");
}

// Frames of 1/16 s: the rates refresh every second frame (0.125 s).
TEST_F(GUIManagerTest, StatisticsFollowSteppedFramesAndNativeUpdates) {
    engine::Screen::setResolution(1080, 1920, false, 50);
    engine::QualitySettings::setVSyncCount(2);
    GUIManager::InitialInstance();
    GUIManager::setShowStat(true);
    GUIStat& stat = GUIManager::instance()->stat();
    // Native updates are counted before the frame so that its refresh includes them. The lambda
    // returns the list by value, so `first` stays unchanged while later steps draw.
    auto step = [](int nativeUpdates) {
        GUIManager::statCollector()->countNativeUpdated(nativeUpdates);
        return frame(0.0625f);
    };
    // One frame gives 0.0625 s, so the rate keeps its start value of -1. The second brings 0.125
    // s: 2 / 0.125 = 16 frames and 6 / 0.125 = 48 native updates per second.
    step(3);
    EXPECT_EQ(stat.fps(), -1.0f); // no refresh before 0.1 s
    const GuiDrawList& first = step(3);
    EXPECT_FLOAT_EQ(stat.fps(), 16.0f);
    EXPECT_FLOAT_EQ(stat.nativeUPS(), 48.0f);
    EXPECT_FLOAT_EQ(stat.peekFPS(), 16.0f);
    SCOPED_TRACE(first.toText());
    // Update runs before the GUI pass, so the panel shows this frame's refresh.
    std::vector<std::string> texts;
    for (const engine::GuiDrawCommand& c : first.commands)
        texts.push_back(c.text);
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[1], "Resolution(1080x1920): 0.5625");
    EXPECT_EQ(texts[3], "Native Update Per Sec: 48");
    EXPECT_EQ(texts[5], "FPS: 16");
    EXPECT_EQ(texts[7], "Screen: 50");
    EXPECT_EQ(texts[9], "vSync: 2");
    EXPECT_EQ(first.commands[9].rect, Rect(0, 80, 300, 20));
    EXPECT_EQ(first.commands[5].color, Color::white());

    // A refresh interval without native updates drops the rate at once; its peak decays slowly.
    float peak = stat.peekNativeUPS();
    step(0);
    step(0);
    EXPECT_LT(stat.nativeUPS(), 1e-3f);
    EXPECT_LT(stat.peekNativeUPS(), peak);
    EXPECT_GT(stat.peekNativeUPS(), peak * 0.98f);
    EXPECT_FLOAT_EQ(stat.fps(), 16.0f);
    const GuiDrawList& later = frame(0.0f);
    EXPECT_EQ(later.commands[3].text.rfind("Native Update Per Sec: ", 0), 0u);
    EXPECT_EQ(later.commands[3].color, Color(1, 0.5f, 0, 1)); // orange below 75% of the peak
}

} // namespace

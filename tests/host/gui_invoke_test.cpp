#include "host/gui_invoke.h"

#include "gui_overlay_fixture.h"
#include "host/base_config.h"
#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using NativeImplement::GUIInvoke::interceptedString;
using NativeImplement::GUIInvoke::normalizeForLog;

std::string repeat(const std::string& unit, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += unit;
    return out;
}

TEST(GUIInvokeShortening, KeepsTheFirstLinesWithinTheLimits) {
    struct Case {
        const char* name;
        std::string source;
        std::string expected;
    };
    const std::string line40 = repeat("x", 40);
    const Case cases[] = {
        {"short text stays", "abc", "abc"},
        {"100 characters stay", repeat("a", 100), repeat("a", 100)},
        {"one long line is cut at 100", repeat("a", 150), repeat("a", 100) + " ......"},
        {"four short lines keep three", "aaaaa\nbbbbb\nccccc\nddddd", "aaaaa\nbbbbb\nccccc\n......"},
        {"a first line past 30 keeps one", line40 + "\nsecond", line40 + "\n......"},
        {"two short lines stay", repeat("a", 10) + "\n" + repeat("b", 10),
         repeat("a", 10) + "\n" + repeat("b", 10)},
        {"a second line ending past 30 is dropped", "first\n" + repeat("b", 30), "first\n......"},
        {"a long first line with more lines", repeat("a", 120) + "\nnext", repeat("a", 100) + " ......"},
        {"trailing line break", "one\n", "one\n"},
        {"empty", "", ""},
        // Counts are in UTF-16 units: an e with acute accent is one unit (two UTF-8 bytes).
        {"accented letters count once", repeat("\xC3\xA9", 101), repeat("\xC3\xA9", 100) + " ......"},
        // A character outside the basic plane is two units; a cut through it leaves U+FFFD.
        {"cut through a surrogate pair", repeat("a", 99) + "\xF0\x9F\x98\x80" + "tail",
         repeat("a", 99) + "\xEF\xBF\xBD ......"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(normalizeForLog(c.source, true), c.expected);
    }
}

TEST(GUIInvokeShortening, OnlyWhenAskedAndNeverOfANullText) {
    std::string longText = repeat("a", 300);
    EXPECT_EQ(normalizeForLog(longText, false), longText);
    EXPECT_EQ(normalizeForLog(std::nullopt, false), std::nullopt);
    EXPECT_THROW(normalizeForLog(std::nullopt, true), std::invalid_argument);
    EXPECT_EQ(interceptedString("a\nb\nc", "~", 30, 100, 0), "a\n~");
}

} // namespace

namespace {

using engine::Color;
using engine::GuiDrawKind;
using engine::GuiDrawList;
using engine::LogLevel;
using InterfaceRegister::NativeBool;
using InterfaceRegister::StrZeroTrmt;

constexpr uint32_t kYellow = 0xFFFF00FF;
constexpr uint32_t kGreen = 0x00FF00FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;

StrZeroTrmt text(const char* s) {
    return StrZeroTrmt{s};
}

// Records what the host configuration is asked to pass on.
class RecordingConfig : public NativeInterface::MainFunctions {
public:
    std::vector<std::string> fatalMessages;
    void NativeFunctionPut(const char*, NhFunction) override {}
    NhFunction NativeFunctionFetch(const char*) override { return nullptr; }
    void* createCoTaskBuffer(int32_t) override { return nullptr; }
    NativeInterface::CallingConvention interfaceConversion() override {
        return NativeInterface::CallingConvention::Cdecl;
    }
    bool traceExpectionLog() override { return false; }
    void onFatalMessage(std::string_view title, std::string_view content) override {
        fatalMessages.push_back(std::string(title) + "|" + std::string(content));
    }
};

class InterfaceGUITest : public GUIOverlayTest {
protected:
    void SetUp() override {
        GUIOverlayTest::SetUp();
        GUIManager::InitialInstance();
    }

    static std::vector<std::string> lineTexts() {
        std::vector<std::string> out;
        for (const GUILog::Ptr& line : GUILog::getAllItems())
            out.push_back(line->text());
        return out;
    }

    NativeImplement::GUIInvoke::InterfaceGUI gui;
    engine::LogCapture log;
};

TEST_F(InterfaceGUITest, DebugLogAddsALinePerLevelAndLogsTheFullContent) {
    const std::string longText(150, 'a');
    const std::string cut = std::string(100, 'a') + " ......";
    const std::string errorCut = "[ERR]" + cut;
    struct Case {
        const char* name;
        const char* content;
        int32_t level;
        bool shorten;
        const char* line; // null: no line
        GUILogRank rank;
        int logLevel; // -1: nothing logged, else engine::LogLevel
    };
    const Case cases[] = {
        {"trace is never shortened", longText.c_str(), 0, true, longText.c_str(), GUILogRank::Log, -1},
        {"info shortened on request", longText.c_str(), 1, true, cut.c_str(), GUILogRank::Log,
         int(LogLevel::Info)},
        {"info whole without the request", longText.c_str(), 1, false, longText.c_str(), GUILogRank::Log,
         int(LogLevel::Info)},
        {"warning", "careful", 2, true, "[WARN]careful", GUILogRank::Warning, int(LogLevel::Warning)},
        {"error", longText.c_str(), 3, true, errorCut.c_str(), GUILogRank::Error, int(LogLevel::Error)},
        {"fatal", "broken", 4, false, "[ASSERT]broken", GUILogRank::Fatal, int(LogLevel::Error)},
        {"null trace gives an empty line", nullptr, 0, true, "", GUILogRank::Log, -1},
        {"null info gives an empty line", nullptr, 1, false, "", GUILogRank::Log, int(LogLevel::Info)},
        {"null warning keeps the prefix", nullptr, 2, false, "[WARN]", GUILogRank::Warning,
         int(LogLevel::Warning)},
        {"empty fatal shortened", "", 4, true, "[ASSERT]", GUILogRank::Fatal, int(LogLevel::Error)},
        {"level 7 does nothing", "x", 7, false, nullptr, GUILogRank::Log, -1},
        {"level -1 does nothing", "x", -1, false, nullptr, GUILogRank::Log, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        log.clear();
        gui.DebugLog(text(c.content), c.level, kYellow, NativeBool(c.shorten));
        std::vector<GUILog::Ptr> lines = GUILog::getAllItems();
        if (c.line == nullptr) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0]->text(), c.line);
            EXPECT_EQ(lines[0]->rank(), c.rank);
            EXPECT_EQ(lines[0]->color(), Color(1, 1, 0, 1));
        }
        if (c.logLevel < 0) {
            EXPECT_TRUE(log.entries().empty());
        } else {
            ASSERT_EQ(log.entries().size(), 1u);
            EXPECT_EQ(int(log.entries()[0].level), c.logLevel);
            EXPECT_EQ(log.entries()[0].message, c.content ? c.content : "");
        }
    }
}

TEST_F(InterfaceGUITest, DebugLogRefusesToShortenANullContent) {
    EXPECT_THROW(gui.DebugLog(StrZeroTrmt::Zero, 2, kWhite, NativeBool(true)), std::invalid_argument);
    EXPECT_TRUE(GUILog::getAllItems().empty());
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(InterfaceGUITest, ShowFatalMessageAddsTheRedLineAndPassesItOn) {
    gui.ShowFatalMessage(text("Title"), text("what went wrong"));
    EXPECT_EQ(lineTexts(), std::vector<std::string>{"[ASSERT]Title:what went wrong"});
    EXPECT_EQ(GUILog::getAllItems()[0]->rank(), GUILogRank::Fatal);
    EXPECT_EQ(GUILog::getAllItems()[0]->color(), Color::red());
    EXPECT_EQ(log.count(LogLevel::Error, "what went wrong"), 1u);

    auto config = std::make_shared<RecordingConfig>();
    NativeInterface::BaseConfig::RegisterMainFunctions(config);
    gui.ShowFatalMessage(StrZeroTrmt::Zero, text(""));
    EXPECT_EQ(lineTexts().front(), "[ASSERT]:");
    EXPECT_EQ(config->fatalMessages, std::vector<std::string>{"|"});
    NativeInterface::BaseConfig::RegisterMainFunctions(nullptr);
}

TEST_F(InterfaceGUITest, EnableDisplayStatSwitchesThePanel) {
    gui.EnableDisplayStat(NativeBool::fromByte(2));
    EXPECT_TRUE(GUIManager::showStat());
    EXPECT_EQ(frame().find(GuiDrawKind::Label, "vSync: 0").size(), 2u); // shadow and text
    gui.EnableDisplayStat(NativeBool(false));
    EXPECT_FALSE(GUIManager::showStat());
}

TEST_F(InterfaceGUITest, LabelsInAVerticalScrollingArea) {
    EXPECT_TRUE(gui.CreateVerticalLayout(text("panel"), 10, 10, 200, 300));
    EXPECT_TRUE(
        gui.LableText(text("panel"), text("l"), NativeBool(false), text("hello"), kGreen, text("Arial"), 40));
    EXPECT_TRUE(gui.Blank(text("panel"), text("gap"), NativeBool(false), 30, 12));

    const GuiDrawList& list = frame();
    SCOPED_TRACE(list.toText());
    ASSERT_EQ(list.commands.size(), 5u);
    EXPECT_EQ(list.commands[0].kind, GuiDrawKind::Area);
    EXPECT_EQ(list.commands[0].rect, engine::Rect(10, 10, 200, 300));
    EXPECT_EQ(list.commands[1].kind, GuiDrawKind::ScrollView);
    EXPECT_EQ(list.commands[2].kind, GuiDrawKind::Vertical);
    EXPECT_EQ(list.commands[3].text, "hello");
    EXPECT_EQ(list.commands[3].color, Color::green());
    EXPECT_EQ(list.commands[3].fontSize(), 12);
    EXPECT_EQ(list.commands[4].rect.size(), engine::Vector2(30, 12));
}

TEST_F(InterfaceGUITest, ReplacingALabelKeepsItsPlace) {
    gui.CreateHorizontalLayout(text("row"), 0, 0, 500, 40);
    gui.LableText(text("row"), text("a"), NativeBool(false), text("first"), kWhite, StrZeroTrmt::Zero, 0);
    gui.LableText(text("row"), text("b"), NativeBool(false), text("second"), kWhite, StrZeroTrmt::Zero, 0);
    gui.LableText(text("row"), text("a"), NativeBool(true), text("replaced"), kWhite, StrZeroTrmt::Zero, 0);
    gui.LableText(text("row"), text("b"), NativeBool(false), text("added"), kWhite, StrZeroTrmt::Zero, 0);
    const GuiDrawList& list = frame();
    SCOPED_TRACE(list.toText());
    EXPECT_EQ(list.commands[2].kind, GuiDrawKind::Horizontal);
    EXPECT_EQ(labelTexts(list, descendants(list, 2)),
              (std::vector<std::string>{"replaced", "second", "added"}));
}

TEST_F(InterfaceGUITest, RemoveAndClearFindTheFirstAreaOfTheName) {
    EXPECT_FALSE(gui.RemoveGUILayout(text("missing")));
    EXPECT_FALSE(gui.ClearLayoutContent(text("missing")));
    gui.CreateVerticalLayout(text("twice"), 0, 0, 100, 100);
    gui.CreateVerticalLayout(text("twice"), 200, 0, 100, 100);
    gui.LableText(text("twice"), text("l"), NativeBool(false), text("in the first"), kWhite,
                  StrZeroTrmt::Zero, 0);
    EXPECT_EQ(frame().find(GuiDrawKind::Label, "in the first").size(), 1u);

    EXPECT_TRUE(gui.ClearLayoutContent(text("twice")));
    EXPECT_TRUE(frame().commands.empty()); // areas without children draw nothing
    EXPECT_EQ(GUIItem::getRootItems().size(), 2u);
    EXPECT_TRUE(gui.RemoveGUILayout(text("twice")));
    gui.LableText(text("twice"), text("l"), NativeBool(false), text("in the second"), kWhite,
                  StrZeroTrmt::Zero, 0);
    const GuiDrawList& list = frame();
    ASSERT_EQ(list.ofKind(GuiDrawKind::Area).size(), 1u);
    EXPECT_EQ(list.commands[static_cast<size_t>(list.ofKind(GuiDrawKind::Area)[0])].rect.x, 200);
}

TEST_F(InterfaceGUITest, ItemsNeedAnExistingParentArea) {
    EXPECT_FALSE(gui.Blank(text("none"), text("b"), NativeBool(false), 1, 1));
    EXPECT_FALSE(
        gui.LableText(text("none"), text("l"), NativeBool(false), text("x"), kWhite, StrZeroTrmt::Zero, 0));
    EXPECT_TRUE(GUIItem::getRootItems().empty());

    // A null name finds only an area named null; the empty name is another name.
    gui.CreateVerticalLayout(StrZeroTrmt::Zero, 0, 0, 10, 10);
    EXPECT_FALSE(gui.Blank(text(""), text("b"), NativeBool(false), 1, 1));
    EXPECT_TRUE(gui.Blank(StrZeroTrmt::Zero, StrZeroTrmt::Zero, NativeBool(false), 1, 1));
    EXPECT_EQ(GUIItem::getRootItems().size(), 1u);
}

TEST_F(InterfaceGUITest, BoxButtonAndToggleAnswerTrueAndMakeNothing) {
    gui.CreateVerticalLayout(text("panel"), 0, 0, 10, 10);
    EXPECT_TRUE(
        gui.BoxText(text("panel"), text("b"), NativeBool(false), text("x"), kWhite, StrZeroTrmt::Zero, 0));
    EXPECT_TRUE(gui.ButtonText(text("panel"), text("b"), NativeBool(false), text("x"), kWhite,
                               StrZeroTrmt::Zero, 0, 7, text("signal")));
    EXPECT_TRUE(gui.ToggleText(StrZeroTrmt::Zero, StrZeroTrmt::Zero, NativeBool(true), StrZeroTrmt::Zero, 0,
                               StrZeroTrmt::Zero, -1, 0, StrZeroTrmt::Zero));
    EXPECT_EQ(GUIItem::getRootItems().size(), 1u);
    EXPECT_EQ(GUIItem::getRootItems()[0]->GetChildCount(), 0);
}

} // namespace

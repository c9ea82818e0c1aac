/*
 * Checks the text shortening on its own, then the GUI calls of the native interface as a game
 * would make them. The first part runs a table of texts through normalizeForLog. The second part
 * registers the interface with a fake native module and calls functions by their registered names.
 * A call then changes the shared lists of log lines and GUI items, and the tests read the effect
 * back from those lists, a drawn frame, the engine log and the recorded critical messages. Those
 * lists and the recorder's globals are shared state, so SetUp must clear the recorder and register
 * the interface before a call is made.
 */
#include "host/gui_invoke.h"

#include "gui_overlay_fixture.h"
#include "platform/engine/log.h"
#include "tests/support/boundary/boundary_harness.h"

#include <climits>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using NativeImplement::GUIInvoke::interceptedString;
using NativeImplement::GUIInvoke::normalizeForLog;

// Repeats a whole unit rather than a byte, so 101 copies of a two-byte letter give 202 bytes but
// 101 characters. A count of zero or less gives an empty string.
std::string repeat(const std::string& unit, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += unit;
    return out;
}

// The expected texts tell two kinds of cut apart. A cut inside a line ends in a space and dots,
// while dropping later lines ends in a line break and dots.
TEST(GUIInvokeShortening, KeepsTheFirstLinesWithinTheLimits) {
    struct Case {
        const char* name;
        std::string source;
        std::string expected;
    };
    const std::string line40 = repeat("x", 40);
    // With 120 letters and a second line, the first line itself is cut, so the result is 100
    // letters and " ......". With exactly 100 letters the first line is whole and just the second
    // is dropped, which gives "\n......". Four lines of five letters come to 23 characters, below
    // 30, so there the number of lines forces the cut. "first", a break and 30 letters make 36
    // characters, so the second line goes although it is short enough by itself.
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
        {"a first line of exactly 100 with more lines", repeat("a", 100) + "\nnext", repeat("a", 100) + "\n......"},
        {"trailing line break", "one\n", "one\n"},
        {"empty", "", ""},
        // Counts are in UTF-16 units: an e with acute accent is one unit (two UTF-8 bytes).
        {"accented letters count once", repeat("\xC3\xA9", 101), repeat("\xC3\xA9", 100) + " ......"},
        // Three- and four-byte characters come back whole (a Hangul syllable, a face).
        {"three-byte letters count once", repeat("\xEA\xB0\x80", 101), repeat("\xEA\xB0\x80", 100) + " ......"},
        {"a character outside the basic plane ending at 100 is kept", repeat("a", 98) + "\xF0\x9F\x98\x80" + "tail",
         repeat("a", 98) + "\xF0\x9F\x98\x80 ......"},
        // A character outside the basic plane is two units; a cut through it leaves U+FFFD.
        {"cut through a surrogate pair", repeat("a", 99) + "\xF0\x9F\x98\x80" + "tail",
         repeat("a", 99) + "\xEF\xBF\xBD ......"},
        // The first character of each encoded length comes back as it was from a cut text.
        {"U+0080 stays two bytes", repeat("\xC2\x80", 101), repeat("\xC2\x80", 100) + " ......"},
        {"U+0800 stays three bytes", repeat("\xE0\xA0\x80", 101), repeat("\xE0\xA0\x80", 100) + " ......"},
        {"U+10000 stays four bytes", repeat("\xF0\x90\x80\x80", 51), repeat("\xF0\x90\x80\x80", 50) + " ......"},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since the check below is the same line for the whole
        // table.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(normalizeForLog(c.source, true), c.expected);
    }
}

// Without the request a text of 300 letters comes back unchanged and a null stays null. With the
// request a null throws, and the DebugLog test with a null content relies on that exception.
TEST(GUIInvokeShortening, OnlyWhenAskedAndNeverOfANullText) {
    std::string longText = repeat("a", 300);
    EXPECT_EQ(normalizeForLog(longText, false), longText);
    EXPECT_EQ(normalizeForLog(std::nullopt, false), std::nullopt);
    EXPECT_THROW(normalizeForLog(std::nullopt, true), std::invalid_argument);
    // The text has five characters, far below 30 and 100, so the final argument of 0 is what
    // limits the result to the first line. The caller's own suffix follows the line break.
    EXPECT_EQ(interceptedString("a\nb\nc", "~", 30, 100, 0), "a\n~");
}

} // namespace

namespace {

using engine::Color;
using engine::GuiDrawKind;
using engine::GuiDrawList;
using engine::LogLevel;
using nh::test::BoundaryHarness;
using nh::test::FakeGame;

// Colours are packed with red in the highest byte and alpha in the lowest. The bytes FF, FF, 00,
// FF are therefore expected as Color(1, 1, 0, 1).
constexpr uint32_t kYellow = 0xFFFF00FF;
constexpr uint32_t kGreen = 0x00FF00FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;
// Closes the host's failure report. It starts with a line break, so the expected text must have
// none before it.
constexpr const char* kDashes = "\n---------------------------------------------------";
// A null pointer is a different input from text(""): as an area name the two do not match each
// other.
constexpr NhStrZeroTrmt kNull{nullptr};

// A null pointer may be passed in and stays a null text. The DebugLog table depends on this for
// its rows without content.
NhStrZeroTrmt text(const char* s) {
    return NhStrZeroTrmt{s};
}

using DebugLogFn = void(NhStrZeroTrmt, int32_t, uint32_t, NhBool);
using ShowFatalFn = void(NhStrZeroTrmt, NhStrZeroTrmt);
using LayoutFn = NhBool(NhStrZeroTrmt, float, float, float, float);
using ByNameFn = NhBool(NhStrZeroTrmt);
using BlankFn = NhBool(NhStrZeroTrmt, NhStrZeroTrmt, NhBool, float, float);
using TextFn = NhBool(NhStrZeroTrmt, NhStrZeroTrmt, NhBool, NhStrZeroTrmt, uint32_t, NhStrZeroTrmt, int32_t);
using SignalFn = NhBool(NhStrZeroTrmt, NhStrZeroTrmt, NhBool, NhStrZeroTrmt, uint32_t, NhStrZeroTrmt, int32_t,
                        uint32_t, NhStrZeroTrmt);

// Global because the recorder is registered as a plain function and cannot reach the fixture. It
// outlives a test, so SetUp empties it.
std::vector<std::string> g_criticalMessages;
// What the native module does when it is sent a critical message; null: nothing more.
void (*g_onCriticalMessage)() = nullptr;

void recordCriticalMessage(NhStrZeroTrmt title, NhStrZeroTrmt content) {
    // A null pointer is written as "(null)", which keeps it apart from an empty text in the
    // recorded "title|content" form.
    g_criticalMessages.push_back(std::string(title.ptr ? title.ptr : "(null)") + "|" +
                                 (content.ptr ? content.ptr : "(null)"));
    // Runs after the message is stored, so anything recorded from inside the hook would come later
    // in the list.
    if (g_onCriticalMessage)
        g_onCriticalMessage();
}

// The overlay family registered with the fake native module, which records the critical
// messages it is sent; every call goes through the registered name.
class GUIEntryPoints : public GUIOverlayTest {
protected:
    // The base fixture is set up first, before the manager is created and the interface
    // registered. The harness already exists here, because a fixture's members are constructed
    // before SetUp runs.
    void SetUp() override {
        GUIOverlayTest::SetUp();
        GUIManager::InitialInstance();
        // Both globals keep their values from test to test. A hook left behind would make a later
        // test send extra fatal messages.
        g_criticalMessages.clear();
        g_onCriticalMessage = nullptr;
        InterfaceRegister::ExpGUI::RegisterInterfaceInvoke(
            std::make_shared<NativeImplement::GUIInvoke::InterfaceGUI>());
        // Puts the recorder behind the callback name, so a critical message sent by the host ends
        // up in g_criticalMessages.
        harness.game().exportCallback("NativeInterface.SystemsInvoke.OnCriticalMessage",
                                      &recordCriticalMessage);
    }

    // Callers spell out just the signature, and the argument types are deduced from what they
    // pass. That is why the tests write 10.0f, 7u and NhBool{0} instead of bare integers. The
    // common name prefix is added here.
    template <class Sig, class... Args>
    auto call(const char* function, Args... args) {
        return harness.game().call<Sig>(std::string("NativeInterface.GUIInvoke.") + function, args...);
    }

    // Keeps the order of the line list, newest first, so front() is the line added last.
    static std::vector<std::string> lineTexts() {
        std::vector<std::string> out;
        for (const GUILog::Ptr& line : GUILog::getAllItems())
            out.push_back(line->text());
        return out;
    }

    // Engine log entries other than the host's failure reports.
    std::vector<engine::LogEntry> logged() {
        std::vector<engine::LogEntry> out;
        // Searching backwards from position 0 can match at the very start only, so an entry that
        // merely contains these words further on is kept.
        for (const engine::LogEntry& entry : harness.log().entries())
            if (entry.message.rfind("Interface Callback", 0) != 0)
                out.push_back(entry);
        return out;
    }

    BoundaryHarness harness;
};

// Comparing whole vectors checks the order as well as the names, and also catches a missing or
// extra entry. The spelling "LableText" is the registered name that callers use, so it has to stay
// the same on both sides.
TEST_F(GUIEntryPoints, RegisteredInSlotOrderUnderTheirNames) {
    std::vector<std::string> expected;
    for (const char* name : {"DebugLog", "ShowFatalMessage", "EnableDisplayStat", "CreateHorizontalLayout",
                             "CreateVerticalLayout", "RemoveGUILayout", "ClearLayoutContent", "Blank",
                             "LableText", "BoxText", "ButtonText", "ToggleText"})
        expected.push_back(std::string("NativeInterface.GUIInvoke.") + name);
    EXPECT_EQ(harness.game().registeredNames(), expected);
}

// The line on screen and the engine log entry are checked separately because they differ. With 150
// letters and shortening on, the line holds 100 letters and the dots, while the log entry keeps
// all 150.
TEST_F(GUIEntryPoints, DebugLogAddsALinePerLevelAndLogsTheFullContent) {
    const std::string longText(150, 'a');
    const std::string cut = std::string(100, 'a') + " ......";
    const std::string errorCut = "[ERR]" + cut;
    struct Case {
        const char* name;
        const char* content;
        int32_t level;
        // A raw byte rather than a bool, so that a row can pass 2 and check that values other than
        // 0 and 1 are accepted.
        uint8_t shorten;
        const char* line; // null: no line
        // Rows that expect no line still fill this in, but it is not compared for them.
        GUILogRank rank;
        int logLevel; // -1: nothing logged, else engine::LogLevel
    };
    // The rows hold bare pointers into longText, cut and errorCut, so those strings must outlive
    // the table and stay unchanged. Level 0 gives a line but no log entry, and level 4 is logged
    // as an error because its rank has no log level of its own in this table.
    const Case cases[] = {
        {"trace is never shortened", longText.c_str(), 0, 1, longText.c_str(), GUILogRank::Log, -1},
        {"info shortened on request", longText.c_str(), 1, 1, cut.c_str(), GUILogRank::Log,
         int(LogLevel::Info)},
        {"info whole without the request", longText.c_str(), 1, 0, longText.c_str(), GUILogRank::Log,
         int(LogLevel::Info)},
        {"warning, flag byte 2", "careful", 2, 2, "[WARN]careful", GUILogRank::Warning,
         int(LogLevel::Warning)},
        {"error", longText.c_str(), 3, 1, errorCut.c_str(), GUILogRank::Error, int(LogLevel::Error)},
        {"fatal", "broken", 4, 0, "[ASSERT]broken", GUILogRank::Fatal, int(LogLevel::Error)},
        {"null trace gives an empty line", nullptr, 0, 1, "", GUILogRank::Log, -1},
        {"null info gives an empty line", nullptr, 1, 0, "", GUILogRank::Log, int(LogLevel::Info)},
        {"null warning keeps the prefix", nullptr, 2, 0, "[WARN]", GUILogRank::Warning,
         int(LogLevel::Warning)},
        {"empty fatal shortened", "", 4, 1, "[ASSERT]", GUILogRank::Fatal, int(LogLevel::Error)},
        {"level 5 does nothing", "x", 5, 0, nullptr, GUILogRank::Log, -1},
        {"level 7 does nothing", "x", 7, 0, nullptr, GUILogRank::Log, -1},
        {"level -1 does nothing", "x", -1, 0, nullptr, GUILogRank::Log, -1},
        {"level INT_MIN does nothing", "x", INT_MIN, 1, nullptr, GUILogRank::Log, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows share one line list and one log. Without emptying both, the checks for exactly one
        // line and one entry would also count what earlier rows left.
        for (const GUILog::Ptr& line : GUILog::getAllItems())
            line->Detach();
        harness.log().clear();
        call<DebugLogFn>("DebugLog", text(c.content), c.level, kYellow, NhBool{c.shorten});
        std::vector<GUILog::Ptr> lines = GUILog::getAllItems();
        if (c.line == nullptr) {
            EXPECT_TRUE(lines.empty());
        } else {
            // An ASSERT, because the next checks read lines[0]. A failure here ends the whole
            // test, not just the row.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0]->text(), c.line);
            EXPECT_EQ(lines[0]->rank(), c.rank);
            EXPECT_EQ(lines[0]->color(), Color(1, 1, 0, 1));
        }
        std::vector<engine::LogEntry> entries = logged();
        if (c.logLevel < 0) {
            EXPECT_TRUE(entries.empty());
        } else {
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(int(entries[0].level), c.logLevel);
            // A null content is logged as an empty message, so the entry exists even when there
            // was no text.
            EXPECT_EQ(entries[0].message, c.content ? c.content : "");
        }
        // Not even the fatal level sends a critical message from DebugLog; ShowFatalMessage is the
        // call that does.
        EXPECT_TRUE(g_criticalMessages.empty());
    }
}

// Shortening a null content throws inside the call. The exception does not reach the caller: it
// turns into a report, and no line is added. The same null at level 0 passes in the table above,
// because trace texts skip the shortening.
TEST_F(GUIEntryPoints, DebugLogCannotShortenANullContent) {
    call<DebugLogFn>("DebugLog", kNull, 2, 4294967295u, NhBool{1});
    EXPECT_TRUE(GUILog::getAllItems().empty());
    // The report lists the arguments as the host prints them: the null content as nothing, the
    // colour as an unsigned number and the flag byte 1 as True.
    const std::string report =
        std::string(
            "Interface Callback [DebugLog(,2,4294967295,True)](std::invalid_argument)the log text to shorten "
            "is null") +
        kDashes;
    EXPECT_EQ(harness.warnings(), std::vector<std::string>{report});
    // The same report goes out twice, as an engine warning and as a critical message with the
    // title "Fatal".
    EXPECT_EQ(g_criticalMessages, std::vector<std::string>{"Fatal|" + report});
}

// The three outputs carry different parts: the line joins title and content, the engine log gets
// the content alone, and the critical message gets both as separate texts.
TEST_F(GUIEntryPoints, ShowFatalMessageAddsTheRedLineAndPassesItOn) {
    call<ShowFatalFn>("ShowFatalMessage", text("Title"), text("what went wrong"));
    EXPECT_EQ(lineTexts(), std::vector<std::string>{"[ASSERT]Title:what went wrong"});
    EXPECT_EQ(GUILog::getAllItems()[0]->rank(), GUILogRank::Fatal);
    EXPECT_EQ(GUILog::getAllItems()[0]->color(), Color::red());
    EXPECT_EQ(harness.log().count(LogLevel::Error, "what went wrong"), 1u);
    EXPECT_EQ(g_criticalMessages, std::vector<std::string>{"Title|what went wrong"});

    // Null and empty texts show as nothing; the host sends empty texts as null pointers.
    call<ShowFatalFn>("ShowFatalMessage", kNull, text(""));
    // With title and content both empty, the prefix and the colon are what remains.
    EXPECT_EQ(lineTexts().front(), "[ASSERT]:");
    EXPECT_EQ(g_criticalMessages.size(), 2u);

    // With the calls closed the message goes to the engine log instead.
    InterfaceRegister::InterfaceStatus::setMethodActive(false);
    call<ShowFatalFn>("ShowFatalMessage", text("T"), text("C"));
    // Still two, so the closed call was not passed on; the warning checked next shows where it
    // went.
    EXPECT_EQ(g_criticalMessages.size(), 2u);
    EXPECT_EQ(harness.warnings().back(), "onFatalMessage T : C");
    // This switch is not part of the fixture, so it is turned on again for the tests that follow.
    // The checks above are EXPECTs, which carry on after a failure, so this line is still reached.
    InterfaceRegister::InterfaceStatus::setMethodActive(true);
}

// The native module answers the critical message with another fatal message: it is shown, and the
// exchange ends there instead of calling back and forth without end.
TEST_F(GUIEntryPoints, AFatalMessageFromInsideTheCriticalMessageDoesNotLoop) {
    // The lambda captures nothing, because it has to convert to a plain function pointer. It
    // therefore reaches the game through FakeGame::instance() instead of the fixture's call().
    g_onCriticalMessage = [] {
        FakeGame::instance().call<ShowFatalFn>("NativeInterface.GUIInvoke.ShowFatalMessage", text("Again"),
                                               text("from the callback"));
    };
    call<ShowFatalFn>("ShowFatalMessage", text("First"), text("fatal"));
    // The inner message would appear here as "Again|from the callback" if it had been passed on.
    EXPECT_EQ(g_criticalMessages, std::vector<std::string>{"First|fatal"});
    EXPECT_EQ(lineTexts(),
              (std::vector<std::string>{"[ASSERT]Again:from the callback", "[ASSERT]First:fatal"}));

    // The guard ends with the call: the next fatal message is passed on again.
    g_onCriticalMessage = nullptr;
    // The hook is cleared first, so this checks the guard alone, without a second nested message.
    call<ShowFatalFn>("ShowFatalMessage", text("Later"), text("x"));
    EXPECT_EQ(g_criticalMessages.back(), "Later|x");
}

TEST_F(GUIEntryPoints, EnableDisplayStatSwitchesThePanel) {
    // Any byte other than 0 is meant to switch the panel on, and 2 stands for those values here.
    call<void(NhBool)>("EnableDisplayStat", NhBool{2});
    EXPECT_TRUE(GUIManager::showStat());
    EXPECT_EQ(frame().find(GuiDrawKind::Label, "vSync: 1").size(), 2u); // shadow and text
    call<void(NhBool)>("EnableDisplayStat", NhBool{0});
    EXPECT_FALSE(GUIManager::showStat());
    // There are no items or lines in this test, so with the panel off the frame is empty.
    EXPECT_TRUE(frame().commands.empty());
}

// One missing dimension is enough: the area is 200 wide but 0 high, and the frame is left out.
TEST_F(GUIEntryPoints, AnAreaWithoutHeightOrWidthIsNotFramed) {
    EXPECT_EQ(call<LayoutFn>("CreateVerticalLayout", text("flat"), 10.0f, 10.0f, 200.0f, 0.0f), 1);
    // The label is needed because an area without children draws nothing at all, not even its
    // group.
    EXPECT_EQ(call<TextFn>("LableText", text("flat"), text("l"), NhBool{0}, text("hello"), kGreen, text("Arial"), 40),
              1);
    const GuiDrawList& list = frame();
    SCOPED_TRACE(list.toText());
    EXPECT_TRUE(list.ofKind(GuiDrawKind::Area).empty());
    EXPECT_EQ(list.ofKind(GuiDrawKind::Vertical).size(), 1u);
}

TEST_F(GUIEntryPoints, LabelsInAVerticalScrollingArea) {
    EXPECT_EQ(call<LayoutFn>("CreateVerticalLayout", text("panel"), 10.0f, 10.0f, 200.0f, 300.0f), 1);
    EXPECT_EQ(call<TextFn>("LableText", text("panel"), text("l"), NhBool{0}, text("hello"), kGreen,
                           text("Arial"), 40),
              1);
    EXPECT_EQ(call<BlankFn>("Blank", text("panel"), text("gap"), NhBool{0}, 30.0f, 12.0f), 1);

    const GuiDrawList& list = frame();
    SCOPED_TRACE(list.toText());
    // Stops the test before the fixed indexes below are used. The order follows the nesting: area,
    // scroll view, vertical group, then the label and the blank inside it.
    ASSERT_EQ(list.commands.size(), 5u);
    EXPECT_EQ(list.commands[0].kind, GuiDrawKind::Area);
    EXPECT_EQ(list.commands[0].rect, engine::Rect(10, 10, 200, 300));
    EXPECT_EQ(list.commands[1].kind, GuiDrawKind::ScrollView);
    EXPECT_EQ(list.commands[2].kind, GuiDrawKind::Vertical);
    EXPECT_EQ(list.commands[3].text, "hello");
    EXPECT_EQ(list.commands[3].color, Color::green());
    EXPECT_EQ(list.commands[3].fontSize(), 12); // font name and size do not shape labels
    EXPECT_EQ(list.commands[4].rect.size(), engine::Vector2(30, 12));
}

// The NhBool after the item name asks for replacement. "a" and "b" give first, second; "a" with 1
// gives replaced, second; "b" with 0 is appended even though a "b" already exists.
TEST_F(GUIEntryPoints, ReplacingALabelKeepsItsPlace) {
    call<LayoutFn>("CreateHorizontalLayout", text("row"), 0.0f, 0.0f, 500.0f, 40.0f);
    call<TextFn>("LableText", text("row"), text("a"), NhBool{0}, text("first"), kWhite, kNull, 0);
    call<TextFn>("LableText", text("row"), text("b"), NhBool{0}, text("second"), kWhite, kNull, 0);
    call<TextFn>("LableText", text("row"), text("a"), NhBool{1}, text("replaced"), kWhite, kNull, 0);
    call<TextFn>("LableText", text("row"), text("b"), NhBool{0}, text("added"), kWhite, kNull, 0);
    // A null text still makes a label, which is drawn as an empty string and takes the last place.
    call<TextFn>("LableText", text("row"), text("c"), NhBool{0}, kNull, kWhite, kNull, 0);
    const GuiDrawList& list = frame();
    SCOPED_TRACE(list.toText());
    EXPECT_EQ(list.commands[2].kind, GuiDrawKind::Horizontal);
    // Collects labels from below the horizontal group, so the check covers just what lies in the
    // row.
    EXPECT_EQ(labelTexts(list, descendants(list, 2)),
              (std::vector<std::string>{"replaced", "second", "added", ""}));
}

// Area names need not be unique. The two areas differ in x, 0 and 200, which is how the last check
// tells which one is left.
TEST_F(GUIEntryPoints, RemoveAndClearFindTheFirstAreaOfTheName) {
    EXPECT_EQ(call<ByNameFn>("RemoveGUILayout", text("missing")), 0);
    EXPECT_EQ(call<ByNameFn>("ClearLayoutContent", text("missing")), 0);
    // A null name is looked up like any other and answers 0 when no such area exists.
    EXPECT_EQ(call<ByNameFn>("RemoveGUILayout", kNull), 0);
    call<LayoutFn>("CreateVerticalLayout", text("twice"), 0.0f, 0.0f, 100.0f, 100.0f);
    call<LayoutFn>("CreateVerticalLayout", text("twice"), 200.0f, 0.0f, 100.0f, 100.0f);
    call<TextFn>("LableText", text("twice"), text("l"), NhBool{0}, text("in the first"), kWhite, kNull, 0);
    EXPECT_EQ(frame().find(GuiDrawKind::Label, "in the first").size(), 1u);

    EXPECT_EQ(call<ByNameFn>("ClearLayoutContent", text("twice")), 1);
    EXPECT_TRUE(frame().commands.empty()); // areas without children draw nothing
    // Clearing removes the children but keeps the area, so both are still in the root list.
    EXPECT_EQ(GUIItem::getRootItems().size(), 2u);
    EXPECT_EQ(call<ByNameFn>("RemoveGUILayout", text("twice")), 1);
    // The first area is gone, so the same name now leads to the second.
    call<TextFn>("LableText", text("twice"), text("l"), NhBool{0}, text("in the second"), kWhite, kNull, 0);
    const GuiDrawList& list = frame();
    ASSERT_EQ(list.ofKind(GuiDrawKind::Area).size(), 1u);
    // The one area drawn is the one at x 200, which proves that removal took the first.
    EXPECT_EQ(list.commands[static_cast<size_t>(list.ofKind(GuiDrawKind::Area)[0])].rect.x, 200);
}

TEST_F(GUIEntryPoints, ItemsNeedAnExistingParentArea) {
    EXPECT_EQ(call<BlankFn>("Blank", text("none"), text("b"), NhBool{0}, 1.0f, 1.0f), 0);
    EXPECT_EQ(call<TextFn>("LableText", text("none"), text("l"), NhBool{0}, text("x"), kWhite, kNull, 0), 0);
    // A refused item leaves nothing behind, neither in the root list nor as a new parent area.
    EXPECT_TRUE(GUIItem::getRootItems().empty());

    // A null name finds only an area named null; the empty name is another name.
    call<LayoutFn>("CreateVerticalLayout", kNull, 0.0f, 0.0f, 10.0f, 10.0f);
    EXPECT_EQ(call<BlankFn>("Blank", text(""), text("b"), NhBool{0}, 1.0f, 1.0f), 0);
    // Parent and item name are both null: the parent is found by its null name, and the blank
    // itself may be unnamed.
    EXPECT_EQ(call<BlankFn>("Blank", kNull, kNull, NhBool{0}, 1.0f, 1.0f), 1);
    // The new blank hangs below the area, so the root list has not grown.
    EXPECT_EQ(GUIItem::getRootItems().size(), 1u);
    EXPECT_TRUE(harness.warnings().empty());
}

// Callers are told 1 although no item is created, so a return of 1 from these three is no sign
// that something will be drawn.
TEST_F(GUIEntryPoints, BoxButtonAndToggleAnswerTrueAndMakeNothing) {
    call<LayoutFn>("CreateVerticalLayout", text("panel"), 0.0f, 0.0f, 10.0f, 10.0f);
    EXPECT_EQ(call<TextFn>("BoxText", text("panel"), text("b"), NhBool{0}, text("x"), kWhite, kNull, 0), 1);
    EXPECT_EQ(call<SignalFn>("ButtonText", text("panel"), text("b"), NhBool{0}, text(""), kWhite, text(""), 0,
                             7u, text("signal")),
              1);
    // The parent is null and no area has a null name, yet the answer is still 1, unlike LableText
    // and Blank.
    EXPECT_EQ(call<SignalFn>("ToggleText", kNull, kNull, NhBool{1}, kNull, 0u, kNull, -1, 0u, kNull), 1);
    EXPECT_EQ(GUIItem::getRootItems().size(), 1u);
    EXPECT_EQ(GUIItem::getRootItems()[0]->GetChildCount(), 0);
}

} // namespace

#include "host/gui_invoke.h"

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

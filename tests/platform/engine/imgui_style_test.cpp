/*
 * Checks text measuring against fixed numbers: the size of unwrapped text, the number of lines
 * after wrapping, and the height that combines the two. Each expected size is a count of
 * characters or lines times a fixed metric, plus the padding.
 */
#include "platform/engine/imgui_style.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Default skin label: padding 2 on every side, font size 12 (advance 6, line height 15).
TEST(GuiStyle, CalcSizeFollowsTheDocumentedMetrics) {
    struct Case {
        const char* name;
        // 0 selects the default size of 12.
        int fontSize;
        const char* text;
        Vector2 size;
    };
    // The accented row has five bytes but three code points, so it is as wide as "abc". At size 24
    // the advance and line height double while the padding stays 4.
    const Case cases[] = {
        {"three letters", 0, "abc", {3 * 6 + 4, 15 + 4}},
        {"empty text keeps one line", 0, "", {4, 19}},
        {"widest of two lines", 0, "ab\nabcd", {4 * 6 + 4, 2 * 15 + 4}},
        {"trailing line break adds a line", 0, "ab\n", {2 * 6 + 4, 2 * 15 + 4}},
        {"code points, not bytes", 0, "\xC3\xA9t\xC3\xA9", {3 * 6 + 4, 19}},
        {"font size 24", 24, "ab", {2 * 12 + 4, 30 + 4}},
    };
    GuiStyle style = GuiSkin::makeDefault().label;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        style.fontSize = c.fontSize;
        Vector2 size = style.calcSize(c.text);
        EXPECT_FLOAT_EQ(size.x, c.size.x);
        EXPECT_FLOAT_EQ(size.y, c.size.y);
    }
}

TEST(GuiStyle, WordWrapBreaksAtSpacesAndInsideLongWords) {
    struct Case {
        const char* name;
        const char* text;
        float width; // text width available, font size 12 (6 pixels a character)
        int lines;
    };
    // 30 pixels hold five characters, so eleven letters need lines of 5, 5 and 1.
    const Case cases[] = {
        {"fits", "aa bb", 30, 1},
        {"breaks before the word that passes", "aa bb cc", 30, 2},
        {"a word longer than the line", "abcdefghijk", 30, 3},
        {"line breaks are kept", "aa\nbb", 300, 2},
        {"narrower than one character still shows one per line", "abc", 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gui_text::wrappedLineCount(c.text, 12, c.width), c.lines);
    }
}

TEST(GuiStyle, CalcHeightWrapsOnlyWhenTheStyleDoes) {
    GuiStyle style = GuiSkin::makeDefault().label; // padding 2 each side
    // Without wrapping the text stays on one line, although its 11 x 6 = 66 pixels exceed the
    // width.
    EXPECT_FLOAT_EQ(style.calcHeight("aaa bbb ccc", 40), 19);
    style.wordWrap = true;
    // "aaa bbb" needs seven characters, so each word gets its own line.
    EXPECT_FLOAT_EQ(style.calcHeight("aaa bbb ccc", 40), 3 * 15 + 4); // 36 pixels: six characters a line
}

} // namespace
} // namespace engine

/*
 * Turns strings into pixel sizes by plain arithmetic on character and line counts, then adds style
 * padding to get control sizes. Text is cut at line breaks first; widths come from the longest
 * line, and heights from the number of lines, which word wrap can raise. GuiStyle resolves its
 * font size before calling the gui_text helpers, because these take the number as given and know
 * nothing of the 0 default. Nothing here keeps state between calls.
 */
#include "platform/engine/imgui_style.h"

#include <algorithm>
#include <cmath>

namespace engine {

const char* guiAlignmentName(GuiAlignment alignment) {
    switch (alignment) {
    case GuiAlignment::UpperLeft:
        return "UpperLeft";
    case GuiAlignment::UpperCenter:
        return "UpperCenter";
    case GuiAlignment::UpperRight:
        return "UpperRight";
    case GuiAlignment::MiddleLeft:
        return "MiddleLeft";
    case GuiAlignment::MiddleCenter:
        return "MiddleCenter";
    case GuiAlignment::MiddleRight:
        return "MiddleRight";
    case GuiAlignment::LowerLeft:
        return "LowerLeft";
    case GuiAlignment::LowerCenter:
        return "LowerCenter";
    case GuiAlignment::LowerRight:
        return "LowerRight";
    }
    return "?";
}

namespace gui_text {

int codePointCount(std::string_view text) {
    int count = 0;
    // Continuation bytes have the form 10xxxxxx, so skipping them counts each sequence once: "é"
    // is two bytes but one character.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

float advance(int fontSize) {
    return 0.5f * static_cast<float>(fontSize);
}
float lineHeight(int fontSize) {
    return 1.25f * static_cast<float>(fontSize);
}

namespace {

// Calls f once per '\n' plus once for the rest, so empty text gives one empty line and "a\n" gives
// two lines.
template <typename F>
void forEachLine(std::string_view text, F&& f) {
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        f(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return;
        start = end + 1;
    }
}

// Lines of one '\n'-free line wrapped to maxChars characters per line.
int wrapLine(std::string_view line, long long maxChars) {
    int lines = 1;
    long long used = 0; // characters on the current line
    bool lineStarted = false;
    size_t start = 0;
    while (start <= line.size()) {
        size_t end = line.find(' ', start);
        std::string_view word =
            line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        long long length = codePointCount(word);
        if (!lineStarted) {
            lineStarted = true;
            used = length;
        } else if (used + 1 + length <= maxChars) {
            used += 1 + length;
        } else {
            ++lines;
            used = length;
        }
        // A word longer than a line breaks between characters.
        while (used > maxChars) {
            ++lines;
            used -= maxChars;
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

} // namespace

int wrappedLineCount(std::string_view text, int fontSize, float maxWidth) {
    float step = advance(fontSize);
    // Stays 1 when not even one character fits, which keeps wrapLine's precondition. The 1e15 cap
    // keeps a huge or infinite width within what long long can hold.
    long long maxChars = 1;
    if (step > 0.0f && maxWidth / step >= 1.0f)
        maxChars = static_cast<long long>(std::min(std::floor(maxWidth / step), 1e15f));
    int lines = 0;
    forEachLine(text, [&](std::string_view line) { lines += wrapLine(line, maxChars); });
    return lines;
}

} // namespace gui_text

int GuiStyle::resolvedFontSize() const {
    return fontSize > 0 ? fontSize : GuiSkin::kDefaultFontSize;
}

Vector2 GuiStyle::textSize(std::string_view text) const {
    int size = resolvedFontSize();
    int widest = 0;
    int lines = 0;
    gui_text::forEachLine(text, [&](std::string_view line) {
        widest = std::max(widest, gui_text::codePointCount(line));
        ++lines;
    });
    return {static_cast<float>(widest) * gui_text::advance(size),
            static_cast<float>(lines) * gui_text::lineHeight(size)};
}

Vector2 GuiStyle::calcSize(std::string_view text) const {
    Vector2 t = textSize(text);
    return {t.x + padding.horizontal(), t.y + padding.vertical()};
}

float GuiStyle::calcHeight(std::string_view text, float width) const {
    if (!wordWrap)
        return calcSize(text).y;
    int size = resolvedFontSize();
    // Wrapping sees only the width inside the padding: at font size 12, a width of 34 with padding
    // 2 and 2 leaves 30 pixels, or 5 characters.
    int lines = gui_text::wrappedLineCount(text, size, width - padding.horizontal());
    return static_cast<float>(lines) * gui_text::lineHeight(size) + padding.vertical();
}

GuiSkin GuiSkin::makeDefault() {
    GuiSkin skin;
    skin.label.name = "label";
    // Padding values go left, right, top, bottom, so the button's {6, 6, 3, 3} makes a one-line
    // button 15 + 6 = 21 pixels high.
    skin.label.padding = {2, 2, 2, 2};
    skin.label.stretchWidth = true;

    skin.box.name = "box";
    skin.box.padding = {4, 4, 4, 4};
    skin.box.alignment = GuiAlignment::UpperCenter;

    skin.button.name = "button";
    skin.button.padding = {6, 6, 3, 3};
    skin.button.alignment = GuiAlignment::MiddleCenter;
    skin.button.stretchWidth = true;

    skin.toggle.name = "toggle";
    skin.toggle.padding = {16, 2, 2, 2};

    skin.scrollView.name = "scrollView";
    skin.scrollView.stretchWidth = true;
    skin.scrollView.stretchHeight = true;
    return skin;
}

} // namespace engine

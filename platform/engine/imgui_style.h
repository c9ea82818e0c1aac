#pragma once

// Styles and text metrics of the immediate-mode GUI (imgui.h).
//
// Text metrics are simple and fixed, so that layouts can be worked out by hand:
// - a font size of 0 in a style means the skin's default size, GuiSkin::kDefaultFontSize (12);
// - every character (one Unicode code point of the UTF-8 text) advances 0.5 x font size pixels;
// - every line is 1.25 x font size pixels high; an empty text still takes one line;
// - lines end at '\n'; with word wrap on, a line also breaks before the word that would pass the
//   available width (at spaces), and a single word wider than the width breaks between characters.
// A control's size is its text size plus the style's padding.

#include "platform/engine/color.h"
#include "platform/engine/vector.h"

#include <string>
#include <string_view>

namespace engine {

// Where a text sits in its rectangle. Recorded in the draw list; it does not move the rectangle.
enum class GuiAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

const char* guiAlignmentName(GuiAlignment alignment);

// Space inside a control's rectangle around its text, in pixels.
struct GuiPadding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    constexpr float horizontal() const { return left + right; }
    constexpr float vertical() const { return top + bottom; }
};

struct GuiStyle {
    std::string name;
    int fontSize = 0; // 0: the skin's default font size.
    GuiAlignment alignment = GuiAlignment::UpperLeft;
    bool wordWrap = false;
    GuiPadding padding;
    Color textColor = Color::white();
    // Whether a control of this style takes all the space its layout group offers along an axis.
    bool stretchWidth = false;
    bool stretchHeight = false;

    // Font size with 0 resolved to the skin's default.
    int resolvedFontSize() const;
    // Width and height of the text alone, unwrapped.
    Vector2 textSize(std::string_view text) const;
    // Size of a control showing the text unwrapped, padding included.
    Vector2 calcSize(std::string_view text) const;
    // Height of a control of the given width (padding included) showing the text, wrapped when the
    // style wraps.
    float calcHeight(std::string_view text, float width) const;
};

// The styles of the controls. The defaults (pixels):
// | style      | padding l r t b | alignment    | stretch width |
// | label      | 2 2 2 2         | UpperLeft    | yes           |
// | box        | 4 4 4 4         | UpperCenter  | no            |
// | button     | 6 6 3 3         | MiddleCenter | yes           |
// | toggle     | 16 2 2 2        | UpperLeft    | no            |
// | scrollView | 0 0 0 0         | UpperLeft    | yes (and stretch height) |
// Every style uses the default font size and white text, and none wraps.
struct GuiSkin {
    static constexpr int kDefaultFontSize = 12;

    GuiStyle label;
    GuiStyle box;
    GuiStyle button;
    GuiStyle toggle;
    GuiStyle scrollView;

    static GuiSkin makeDefault();
};

namespace gui_text {

// Number of Unicode code points in UTF-8 text (bytes that do not continue a sequence).
int codePointCount(std::string_view text);
float advance(int fontSize);
float lineHeight(int fontSize);
// Number of lines the text takes within maxWidth pixels (word wrap on), at least 1.
int wrappedLineCount(std::string_view text, int fontSize, float maxWidth);

} // namespace gui_text

} // namespace engine

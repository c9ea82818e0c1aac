#pragma once

// engine::TextGenerator: lays a text out with the engine's text metrics (text.h) and gives its
// glyph quads, character entries and line entries, as the UI text draws them.
//
// Space. The layout lies in the rectangle of generationExtents whose origin is at pivot (so the
// rectangle is (-pivot.x w, -pivot.y h, w, h)), and every position, advance and height is then
// multiplied by scaleFactor.
//
// Metrics. Every character (a UTF-8 code point) advances 0.5 x the font size and a line is font
// size x line spacing high. With rich text on, the tags <b> <i> <size=..> <color=..> <material=..>
// and their closing forms are characters of no advance; "<color=" takes "#RRGGBB", "#RRGGBBAA" (or
// the short "#RGB", "#RGBA", each digit doubled) or
// one of the names aqua, black, blue, brown, cyan, darkblue, fuchsia, green, grey, gray,
// lightblue, lime, magenta, maroon, navy, olive, orange, purple, red, silver, teal, white, yellow,
// and colours the vertices of the characters up to its "</color>" (colour tags nest); a value it
// cannot read keeps the colour. Lines break after '\n'; with horizontal wrapping also at spaces (the
// spaces stay at the end of the line they follow; a word longer than a line breaks between
// characters). With vertical truncation the lines that do not fit the height are left out. Best fit
// takes the largest size from the minimum to the maximum at which the lines fit the extents (the
// minimum when none does).
//
// Output. One quad per character of the laid-out lines, corners top-left, top-right, bottom-right,
// bottom-left, a glyph being advance wide and a line high; tags, spaces and line breaks are
// zero-size quads at the pen position. One character entry per such character (the pen position
// at the line's top, and the advance: 0 for tags and line breaks). Only when every line is laid
// out, one closing entry and one closing zero-size quad at the pen position after the last
// character. Line entries: first character index, height and top y.
//
// extents: with updateBounds the box of the drawn quads (zero-size quads left out; the zero
// rectangle for none), else the generation rectangle (scaled). With generateOutOfBounds no line is
// left out by vertical truncation. alignByGeometry and fontStyle are carried; with these metrics
// they change nothing.

#include "platform/engine/color.h"
#include "platform/engine/font.h"
#include "platform/engine/math.h"
#include "platform/engine/vertex_helper.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

enum class TextAnchor { UpperLeft = 0, UpperCenter = 1, UpperRight = 2, MiddleLeft = 3, MiddleCenter = 4,
                        MiddleRight = 5, LowerLeft = 6, LowerCenter = 7, LowerRight = 8 };
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

// The byte length of the UTF-8 code point that starts at text[i] (1 for an invalid byte).
size_t utf8CodePointLength(std::string_view text, size_t i);
// Whether the text between '<' and '>' is one of the rich-text tags above.
bool isRichTextTag(std::string_view inner);

struct TextGenerationSettings {
    std::shared_ptr<Font> font;
    Color color = Color::white();
    int fontSize = 14;
    float lineSpacing = 1.0f;
    bool richText = true;
    float scaleFactor = 1.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    bool alignByGeometry = false;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    bool updateBounds = false;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    Vector2 generationExtents;
    Vector2 pivot{0.5f, 0.5f};
    bool generateOutOfBounds = false;
};

struct UICharInfo {
    Vector2 cursorPos;
    float charWidth = 0;
};

struct UILineInfo {
    int startCharIdx = 0;
    float height = 0;
    float topY = 0;
};

class TextGenerator {
public:
    // Lays text out (replacing the previous layout); true (the metrics never fail).
    bool populate(std::string_view text, const TextGenerationSettings& settings);

    const std::vector<UIVertex>& verts() const { return m_verts; }
    const std::vector<UICharInfo>& characters() const { return m_characters; }
    const std::vector<UILineInfo>& lines() const { return m_lines; }
    int vertexCount() const { return static_cast<int>(m_verts.size()); }
    int characterCount() const { return static_cast<int>(m_characters.size()); }
    int lineCount() const { return static_cast<int>(m_lines.size()); }
    // Characters of the laid-out lines (tags included, the closing entry not).
    int characterCountVisible() const { return m_visible; }
    int fontSizeUsedForBestFit() const { return m_fontSizeUsed; }
    Rect rectExtents() const { return m_extents; }

    // The characters (code points) of text, and whether each is part of a rich-text tag.
    static std::vector<std::string_view> splitCharacters(std::string_view text);

private:
    std::vector<UIVertex> m_verts;
    std::vector<UICharInfo> m_characters;
    std::vector<UILineInfo> m_lines;
    int m_visible = 0;
    int m_fontSizeUsed = 0;
    Rect m_extents;
};

} // namespace engine

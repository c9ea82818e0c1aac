#pragma once

// engine::Text: a UI text graphic.
//
// Metrics. No glyphs are rendered; text is laid out with fixed, documented metrics so that layout
// is deterministic: every character (a UTF-8 code point; a byte that is not valid UTF-8 counts as
// one) advances 0.5 x the font size, a line is font size x line spacing high. With rich text on,
// the tags <b> <i> <size=..> <color=..> <material=..> and their closing forms take no space. Lines
// break at '\n'; with horizontal wrapping they also break at spaces (a word longer than a line
// breaks between characters) so that each fits the rectangle's width. Vertical truncation drops the
// lines that do not fit the rectangle's height. Best fit chooses the largest size from the minimum
// to the maximum at which the text fits the rectangle (the minimum when none does).
//
// The mesh is the layout of engine::TextGenerator (text_generator.h) for the rectangle's size at
// the text's pixels per unit, scaled back by its inverse and, on a pixel-perfect canvas, moved so
// that the first vertex sits on a whole pixel: a quad per character (zero-size for spaces, tags
// and line breaks) and, when every line fits, a closing zero-size quad. The last layout is kept as
// the cached generator.

#include "platform/engine/font.h"
#include "platform/engine/graphic.h"
#include "platform/engine/layout_element.h"
#include "platform/engine/text_generator.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Text final : public MaskableGraphic, public ILayoutElement {
    ENGINE_OBJECT(Text)
public:
    // Content and font. Every setter marks the vertices and the layout dirty when the value changes.
    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const std::shared_ptr<Font>& font() const { return m_font; }
    void setFont(std::shared_ptr<Font> font);
    FontStyle fontStyle() const { return m_fontStyle; }
    void setFontStyle(FontStyle style);
    int fontSize() const { return m_fontSize; }
    void setFontSize(int size);
    float lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(float spacing);
    bool supportRichText() const { return m_richText; }
    void setSupportRichText(bool value);

    // Arrangement.
    TextAnchor alignment() const { return m_alignment; }
    void setAlignment(TextAnchor anchor); // unknown anchors: column n % 3 and row n / 3, outside 0-2 drawn right and lower
    bool alignByGeometry() const { return m_alignByGeometry; }
    void setAlignByGeometry(bool value);
    HorizontalWrapMode horizontalOverflow() const { return m_horizontalOverflow; }
    void setHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow() const { return m_verticalOverflow; }
    void setVerticalOverflow(VerticalWrapMode mode);
    bool resizeTextForBestFit() const { return m_bestFit; }
    void setResizeTextForBestFit(bool value);
    int resizeTextMinSize() const { return m_bestFitMin; }
    void setResizeTextMinSize(int size);
    int resizeTextMaxSize() const { return m_bestFitMax; }
    void setResizeTextMaxSize(int size);

    // Metrics (see the header comment).
    // The size the layout uses: the best-fit size when best fit is on, else the font size.
    int fontSizeUsedForBestFit() const;
    // The lines as laid out in the rectangle at a size (wrapping and truncation applied).
    std::vector<std::string> layoutLines(int fontSize) const;
    // The text as it is drawn: rich-text tags removed when rich text is on.
    std::string visibleText() const;

    // Generation. The text's settings for a layout in extents (its font, size, colour, spacing,
    // rich text, style, alignment, best fit, overflows, its rectangle's pivot; scale factor
    // pixelsPerUnit(); out-of-bounds generation and bounds updates off).
    TextGenerationSettings getGenerationSettings(Vector2 extents) const;
    // Its canvas's scale factor, 1 without a canvas (or for a scale that is not a positive number).
    float pixelsPerUnit() const;
    // The layout of the last mesh generation.
    const TextGenerator& cachedTextGenerator() const { return m_generator; }

    // Layout: preferred width is the widest line without wrapping; preferred height is the height of
    // the lines wrapped at the rectangle's width. Both at the font size.
    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return 0; }

    void copyTo(Component& clone, const CloneMap& remap) const override;

protected:
    void onPopulateMesh(VertexHelper& vh) override;

private:
    std::vector<std::string> wrapLines(int fontSize, bool wrap) const;

    std::string m_text;
    TextGenerator m_generator;
    std::shared_ptr<Font> m_font;
    FontStyle m_fontStyle = FontStyle::Normal;
    int m_fontSize = 14;
    float m_lineSpacing = 1.0f;
    bool m_richText = true;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    bool m_alignByGeometry = false;
    HorizontalWrapMode m_horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_verticalOverflow = VerticalWrapMode::Truncate;
    bool m_bestFit = false;
    int m_bestFitMin = 10;
    int m_bestFitMax = 40;
};

// The number of characters (code points) in UTF-8 text; invalid bytes count one each.
size_t utf8Length(std::string_view text);

} // namespace engine

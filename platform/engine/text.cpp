/*
 * Measures UI text with fixed character widths and builds its mesh. Two paths read the same
 * properties: the metric methods strip the tags and break the text into strings, while
 * onPopulateMesh hands the raw text and getGenerationSettings to the generator, which does its own
 * wrapping and best fit. Both have to follow the same rules, or the reported sizes stop matching
 * what is drawn. The setters go through setVertexProperty, and a later mesh build picks the values
 * up.
 */
#include "platform/engine/text.h"

#include "platform/engine/canvas.h"
#include "platform/engine/node.h"

#include <array>

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_DEFINE_TYPE(Font, {.fullName = "engine.Font", .base = &Object::staticType})
ENGINE_DEFINE_TYPE(Text, {.fullName = "engine.UI.Text", .base = &MaskableGraphic::staticType,
                          .interfaces = {&ILayoutElement::staticType}})

namespace {

// Has to equal the constant of the same name in text_generator.cpp; otherwise preferred sizes and
// drawn quads would disagree.
constexpr float kAdvance = 0.5f; // of the font size, per character

std::vector<std::string> splitCodePoints(std::string_view text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        size_t n = utf8CodePointLength(text, i);
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// A '<' that does not open a recognised tag stays as text: "<b>Hi</b> <x>" becomes "Hi <x>". Going
// byte by byte works because '<' and '>' never occur inside a multi-byte UTF-8 character.
std::string stripTags(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos && isRichTextTag(text.substr(i + 1, close - i - 1))) {
                i = close;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// "a\n" gives "a" and an empty string, so a trailing break opens a line of its own; empty text
// gives no paragraph at all.
std::vector<std::string> paragraphs(const std::string& text) {
    std::vector<std::string> out;
    if (text.empty())
        return out;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        out.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    return out;
}

} // namespace

size_t utf8Length(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i += utf8CodePointLength(text, i))
        ++count;
    return count;
}

Font::Font(std::string name, int fontSize, bool dynamic) : m_fontSize(fontSize), m_dynamic(dynamic) {
    setName(std::move(name));
}

std::shared_ptr<Font> Font::createDynamicFontFromOSFont(std::string name, int size) {
    // The name is copied here and moved only in the next statement; the other way round the font
    // would be built from a moved-from name.
    auto font = std::make_shared<Font>(name, size, true);
    font->setFontNames({std::move(name)});
    return font;
}

void Text::setText(std::string text) { setVertexProperty(m_text, std::move(text), Layout::Yes); }
void Text::setFont(std::shared_ptr<Font> font) { setVertexProperty(m_font, std::move(font), Layout::Yes); }
void Text::setFontStyle(FontStyle style) { setVertexProperty(m_fontStyle, style, Layout::Yes); }
void Text::setFontSize(int size) { setVertexProperty(m_fontSize, size, Layout::Yes); }
void Text::setLineSpacing(float spacing) { setVertexProperty(m_lineSpacing, spacing, Layout::Yes); }
void Text::setSupportRichText(bool value) { setVertexProperty(m_richText, value, Layout::Yes); }
void Text::setAlignment(TextAnchor anchor) { setVertexProperty(m_alignment, anchor, Layout::Yes); }
void Text::setAlignByGeometry(bool value) { setVertexProperty(m_alignByGeometry, value, Layout::Yes); }
void Text::setHorizontalOverflow(HorizontalWrapMode mode) { setVertexProperty(m_horizontalOverflow, mode, Layout::Yes); }
void Text::setVerticalOverflow(VerticalWrapMode mode) { setVertexProperty(m_verticalOverflow, mode, Layout::Yes); }
void Text::setResizeTextForBestFit(bool value) { setVertexProperty(m_bestFit, value, Layout::Yes); }
void Text::setResizeTextMinSize(int size) { setVertexProperty(m_bestFitMin, size, Layout::Yes); }
void Text::setResizeTextMaxSize(int size) { setVertexProperty(m_bestFitMax, size, Layout::Yes); }

std::string Text::visibleText() const { return m_richText ? stripTags(m_text) : m_text; }

// Fills each line greedily, word by word. At size 14 a character takes 7, so a width of 35 holds
// 5: "ab cd efg" becomes "ab cd" and "efg", with the space at the break dropped.
std::vector<std::string> Text::wrapLines(int fontSize, bool wrap) const {
    std::vector<std::string> lines = paragraphs(visibleText());
    if (!wrap)
        return lines;
    float advance = kAdvance * static_cast<float>(std::max(fontSize, 1));
    float width = rectTransform().rect().width;
    // Clamped before the conversion: a huge or non-finite width is "no limit" in practice.
    float fitting = std::floor(std::max(width, 0.0f) / advance + 1e-4f);
    // At least one character is allowed per line, however narrow the rectangle; the 1e-4 above
    // keeps an exact fit from rounding down to one character fewer.
    size_t maxChars = static_cast<size_t>(std::clamp(std::isnan(fitting) ? 1.0f : fitting, 1.0f, 1e9f));
    std::vector<std::string> out;
    for (const std::string& paragraph : lines) {
        std::vector<std::string> chars = splitCodePoints(paragraph);
        std::string line;
        size_t lineChars = 0;
        size_t i = 0;
        auto flush = [&] {
            out.push_back(line);
            line.clear();
            lineChars = 0;
        };
        // The loop below never runs for an empty paragraph, so its blank line is added here and
        // keeps its height.
        if (chars.empty())
            out.emplace_back();
        while (i < chars.size()) {
            // The next word and the spaces before it.
            size_t wordStart = i;
            while (wordStart < chars.size() && chars[wordStart] == " ")
                ++wordStart;
            size_t wordEnd = wordStart;
            while (wordEnd < chars.size() && chars[wordEnd] != " ")
                ++wordEnd;
            size_t spaces = wordStart - i, word = wordEnd - wordStart;
            if (lineChars + spaces + word <= maxChars) {
                for (size_t k = i; k < wordEnd; ++k)
                    line += chars[k];
                lineChars += spaces + word;
            } else if (word <= maxChars) {
                if (lineChars > 0)
                    flush();
                for (size_t k = wordStart; k < wordEnd; ++k)
                    line += chars[k];
                lineChars = word;
            } else {
                // A word longer than a line breaks between characters.
                if (lineChars > 0)
                    flush();
                // Flushing before adding avoids an empty line after an exact fill. With 5 per line
                // "abcdefgh" gives "abcde" and leaves "fgh" open, so a short next word can still
                // join it.
                for (size_t k = wordStart; k < wordEnd; ++k) {
                    if (lineChars == maxChars)
                        flush();
                    line += chars[k];
                    ++lineChars;
                }
            }
            i = wordEnd;
            if (i == chars.size() && (lineChars > 0 || !line.empty()))
                flush();
        }
    }
    return out;
}

std::vector<std::string> Text::layoutLines(int fontSize) const {
    std::vector<std::string> lines = wrapLines(fontSize, m_horizontalOverflow == HorizontalWrapMode::Wrap);
    if (m_verticalOverflow == VerticalWrapMode::Truncate) {
        float lineHeight = static_cast<float>(fontSize) * m_lineSpacing;
        float height = rectTransform().rect().height;
        // A height of 50 with lines of 14 keeps floor(3.57) = 3 lines. A line height of zero or
        // less sets no practical limit, and a NaN height keeps no line.
        float fitting = lineHeight > 0 ? std::floor(height / lineHeight + 1e-4f) : 1e9f;
        size_t fit = static_cast<size_t>(std::clamp(std::isnan(fitting) ? 0.0f : fitting, 0.0f, 1e9f));
        if (lines.size() > fit)
            lines.resize(fit);
    }
    return lines;
}

int Text::fontSizeUsedForBestFit() const {
    if (!m_bestFit)
        return m_fontSize;
    Rect r = rectTransform().rect();
    bool wrap = m_horizontalOverflow == HorizontalWrapMode::Wrap;
    // With wrapping, the width test matters when even a single character is too wide: width 4 at
    // size 10 still puts one character of 5 on each line.
    auto fits = [&](int size) {
        std::vector<std::string> lines = wrapLines(size, wrap);
        float height = static_cast<float>(lines.size()) * static_cast<float>(size) * m_lineSpacing;
        float widest = 0;
        for (const auto& l : lines)
            widest = std::max(widest, static_cast<float>(utf8Length(l)) * kAdvance * static_cast<float>(size));
        return height <= r.height + 1e-3f && widest <= r.width + 1e-3f;
    };
    // A larger size never fits better, so the largest fitting size is found by halving the range.
    int lo = std::max(m_bestFitMin, 1), hi = m_bestFitMax;
    // Returned unchanged when no size fits or the maximum lies below the minimum. With 10 to 40
    // the first size tried is 25, then 33 if it fits or 17 if not.
    int best = m_bestFitMin;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        if (fits(mid)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

// "ab\ncdef" at size 14 gives 4 x 0.5 x 14 = 28; the rectangle plays no part, so a layout can ask
// before it sets a width.
float Text::preferredWidth() const {
    float widest = 0;
    for (const auto& l : paragraphs(visibleText()))
        widest = std::max(widest, static_cast<float>(utf8Length(l)));
    return widest * kAdvance * static_cast<float>(m_fontSize);
}

// With wrapping on, the result depends on the rectangle's current width, so the width has to be
// set before this is read.
float Text::preferredHeight() const {
    auto lines = wrapLines(m_fontSize, m_horizontalOverflow == HorizontalWrapMode::Wrap);
    return static_cast<float>(lines.size()) * static_cast<float>(m_fontSize) * m_lineSpacing;
}

TextGenerationSettings Text::getGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.font = m_font;
    s.color = color();
    s.fontSize = m_fontSize;
    s.lineSpacing = m_lineSpacing;
    s.richText = m_richText;
    s.scaleFactor = pixelsPerUnit();
    s.fontStyle = m_fontStyle;
    s.textAnchor = m_alignment;
    s.alignByGeometry = m_alignByGeometry;
    s.resizeTextForBestFit = m_bestFit;
    s.resizeTextMinSize = m_bestFitMin;
    s.resizeTextMaxSize = m_bestFitMax;
    s.updateBounds = false;
    s.verticalOverflow = m_verticalOverflow;
    s.horizontalOverflow = m_horizontalOverflow;
    s.generationExtents = extents;
    s.pivot = rectTransform().pivot();
    s.generateOutOfBounds = false;
    return s;
}

float Text::pixelsPerUnit() const {
    const Canvas* c = canvas();
    if (c == nullptr)
        return 1.0f;
    const float scale = c->scaleFactor();
    // onPopulateMesh divides by this result, so zero must not get through.
    return std::isfinite(scale) && scale > 0 ? scale : 1.0f;
}

void Text::onPopulateMesh(VertexHelper& vh) {
    // Cleared first, so that the early return leaves an empty mesh, as when the rectangle is too
    // low for one line under truncation.
    vh.clear();
    const Rect r = rectTransform().rect();
    // The raw text goes in, tags included: the generator gives them zero-size quads and needs the
    // colour tags.
    m_generator.populate(m_text, getGenerationSettings(r.size()));
    const std::vector<UIVertex>& verts = m_generator.verts();
    if (verts.empty())
        return;
    const float unitsPerPixel = 1.0f / pixelsPerUnit();
    const Vector2 first{verts[0].position.x * unitsPerPixel, verts[0].position.y * unitsPerPixel};
    // One offset, taken from the first vertex, moves the whole text, so distances between
    // characters stay as laid out; shifts below about 1e-5 are ignored.
    const Vector2 adjusted = pixelAdjustPoint(first);
    const Vector2 offset{adjusted.x - first.x, adjusted.y - first.y};
    const bool shift = offset.x * offset.x + offset.y * offset.y >= 1e-10f;
    std::array<UIVertex, 4> quad;
    for (size_t i = 0; i < verts.size(); ++i) {
        UIVertex v = verts[i];
        v.position.x = v.position.x * unitsPerPixel + (shift ? offset.x : 0.0f);
        v.position.y = v.position.y * unitsPerPixel + (shift ? offset.y : 0.0f);
        v.position.z *= unitsPerPixel;
        quad[i % 4] = v;
        if (i % 4 == 3)
            vh.addUIVertexQuad(quad);
    }
}

void Text::copyTo(Component& clone, const CloneMap& remap) const {
    MaskableGraphic::copyTo(clone, remap);
    // m_generator is left out: the clone's own is filled when the clone builds its mesh.
    auto& c = static_cast<Text&>(clone);
    c.m_text = m_text;
    c.m_font = m_font;
    c.m_fontStyle = m_fontStyle;
    c.m_fontSize = m_fontSize;
    c.m_lineSpacing = m_lineSpacing;
    c.m_richText = m_richText;
    c.m_alignment = m_alignment;
    c.m_alignByGeometry = m_alignByGeometry;
    c.m_horizontalOverflow = m_horizontalOverflow;
    c.m_verticalOverflow = m_verticalOverflow;
    c.m_bestFit = m_bestFit;
    c.m_bestFitMin = m_bestFitMin;
    c.m_bestFitMax = m_bestFitMax;
}

} // namespace engine

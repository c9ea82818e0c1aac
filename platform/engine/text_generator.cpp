/*
 * Turns text and settings into vertices, character records and line records, using fixed metrics
 * instead of glyphs. populate first has analyse split the text into characters and mark the tags,
 * then wrapLines group them into lines, and finally places one quad per character. Best fit runs
 * wrapLines again for each size it tries, on the same analysis. Positions are worked out in
 * unscaled units around the pivot and multiplied by the scale factor when they are stored.
 * utf8CodePointLength and isRichTextTag also serve engine::Text, so both sides count characters
 * and tags by the same functions.
 */
#include "platform/engine/text_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace engine {

namespace {

constexpr float kAdvance = 0.5f; // of the font size, per character

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "#f80" gives 255, 136, 0 with alpha left at 255. Names match in lower case only, and anything
// else gives std::nullopt.
std::optional<Color32> parseColor(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        const size_t digits = value.size() - 1;
        if (digits != 3 && digits != 4 && digits != 6 && digits != 8)
            return std::nullopt;
        const size_t per = digits <= 4 ? 1 : 2; // #RGB(A): each digit doubled
        std::array<uint8_t, 4> bytes{0, 0, 0, 255};
        for (size_t b = 0; b < digits / per; ++b) {
            const int hi = hexDigit(value[1 + per * b]);
            const int lo = per == 1 ? hi : hexDigit(value[2 + per * b]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            bytes[b] = static_cast<uint8_t>(hi * 16 + lo);
        }
        return Color32{bytes[0], bytes[1], bytes[2], bytes[3]};
    }
    static const std::pair<std::string_view, uint32_t> kNames[] = {
        {"aqua", 0x00ffffff},      {"black", 0x000000ff},   {"blue", 0x0000ffff},    {"brown", 0xa52a2aff},
        {"cyan", 0x00ffffff},      {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},
        {"grey", 0x808080ff},      {"gray", 0x808080ff},    {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
        {"magenta", 0xff00ffff},   {"maroon", 0x800000ff},  {"navy", 0x000080ff},    {"olive", 0x808000ff},
        {"orange", 0xffa500ff},    {"purple", 0x800080ff},  {"red", 0xff0000ff},     {"silver", 0xc0c0c0ff},
        {"teal", 0x008080ff},      {"white", 0xffffffff},   {"yellow", 0xffff00ff}};
    for (const auto& [name, rgba] : kNames)
        if (value == name)
            return Color32::fromPacked(rgba);
    return std::nullopt;
}

// The characters with what the layout needs of each.
struct Glyphs {
    // The four vectors run in parallel, one entry per character; chars are views into the text
    // given to analyse, which has to outlive them.
    std::vector<std::string_view> chars;
    std::vector<uint8_t> units;    // advance in character advances: 0 for tags and line breaks
    std::vector<uint8_t> tag;      // part of a rich-text tag
    // At a tag's first character: +1 pushes colour (std::nullopt: keeps the current one), -1 pops.
    std::vector<std::pair<int, std::optional<Color32>>> colorAction;
};

Glyphs analyse(std::string_view text, bool richText) {
    Glyphs g;
    g.chars = TextGenerator::splitCharacters(text);
    const size_t n = g.chars.size();
    g.units.assign(n, 1);
    g.tag.assign(n, 0);
    g.colorAction.assign(n, {0, std::nullopt});
    for (size_t i = 0; i < n; ++i)
        if (g.chars[i] == "\n")
            g.units[i] = 0;
    if (!richText)
        return g;
    for (size_t i = 0; i < n; ++i) {
        if (g.chars[i] != "<")
            continue;
        std::string inner;
        size_t close = i + 1;
        // Another '<' ends the search, so in "<<b>" the first stays text and the second opens the
        // tag. The length limit keeps a text full of unclosed '<' from being scanned to its end
        // each time.
        while (close < n && g.chars[close] != ">" && g.chars[close] != "<" && inner.size() < 256)
            inner += g.chars[close++];
        if (close >= n || g.chars[close] != ">" || !isRichTextTag(inner))
            continue;
        // Tag characters stay in the arrays at zero width instead of being removed, so indexes
        // still match the characters of the source text.
        for (size_t k = i; k <= close; ++k) {
            g.tag[k] = 1;
            g.units[k] = 0;
        }
        // Only colour tags change the drawing; the others just lose their width. An unreadable
        // colour still pushes an entry, so its closing tag does not pop an outer colour.
        if (inner == "/color")
            g.colorAction[i] = {-1, std::nullopt};
        else if (inner.rfind("color=", 0) == 0)
            g.colorAction[i] = {1, parseColor(std::string_view(inner).substr(6))};
        i = close;
    }
    return g;
}

struct Line {
    size_t start = 0;
    size_t end = 0;   // one past the last character (the line break included)
    int64_t units = 0; // advances counted for alignment
};

bool isSpace(const Glyphs& g, size_t i) { return !g.tag[i] && g.chars[i] == " "; }

// Each line starts where the one before ended, so every character belongs to exactly one line. At
// size 14 and width 35 a line holds 5: "ab cd efg" gives characters 0 to 5 with 5 units and 6 to 8
// with 3; the space at the break is kept but not counted.
std::vector<Line> wrapLines(const Glyphs& g, int fontSize, bool wrap, float width) {
    std::vector<Line> out;
    const size_t n = g.chars.size();
    const float advance = kAdvance * static_cast<float>(std::max(fontSize, 1));
    // Clamped before the conversion: a huge or non-finite width is "no limit" in practice.
    const float fitting = std::floor(std::max(width, 0.0f) / advance + 1e-4f);
    const int64_t maxUnits = static_cast<int64_t>(std::clamp(std::isnan(fitting) ? 1.0f : fitting, 1.0f, 1e9f));
    size_t ps = 0;
    while (true) {
        size_t contentEnd = ps;
        while (contentEnd < n && g.chars[contentEnd] != "\n")
            ++contentEnd;
        // The line break belongs to the line it ends. "a\n" gives a line of two characters and
        // then an empty one, and empty text still gives one empty line.
        const size_t pe = contentEnd < n ? contentEnd + 1 : n;
        Line line{ps, ps, 0};
        if (!wrap) {
            for (size_t k = ps; k < contentEnd; ++k)
                line.units += g.units[k];
        } else {
            size_t i = ps;
            while (i < contentEnd) {
                const size_t spacesStart = i;
                while (i < contentEnd && isSpace(g, i))
                    ++i;
                const int64_t spaces = static_cast<int64_t>(i - spacesStart);
                const size_t wordStart = i;
                int64_t word = 0;
                while (i < contentEnd && !isSpace(g, i))
                    word += g.units[i++];
                if (line.units + spaces + word <= maxUnits) {
                    line.units += spaces + word;
                    continue;
                }
                if (word <= maxUnits) {
                    // The spaces before the word stay with the line being closed, uncounted, so
                    // that right and centre alignment ignore them.
                    line.end = wordStart;
                    out.push_back(line);
                    line = {wordStart, wordStart, word};
                    continue;
                }
                // A word longer than a line breaks between characters.
                if (line.units > 0) {
                    line.end = wordStart;
                    out.push_back(line);
                    line = {wordStart, wordStart, 0};
                } else {
                    line.units += spaces;
                }
                for (size_t k = wordStart; k < i; ++k) {
                    // A character without width does not start a line here: a closing tag after a
                    // full line stays on it.
                    if (g.units[k] > 0 && line.units >= maxUnits) {
                        line.end = k;
                        out.push_back(line);
                        line = {k, k, 0};
                    }
                    line.units += g.units[k];
                }
            }
        }
        line.end = pe;
        out.push_back(line);
        if (contentEnd >= n)
            break;
        ps = pe;
    }
    return out;
}

} // namespace

// Expects i < text.size(). The top bits of the first byte give the length; a stray continuation
// byte, a sequence cut off by the end or a bad follower gives 1. The result is at least 1, so
// loops stepping by it always advance.
size_t utf8CodePointLength(std::string_view text, size_t i) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > text.size())
        return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2)
            return 1;
    return n;
}

// Exact, lower-case match. An opening tag with a value needs at least one character after the '=',
// but the value is not checked: "color=zzz" is a tag, "size=" is not.
bool isRichTextTag(std::string_view inner) {
    if (inner == "b" || inner == "i" || inner == "/b" || inner == "/i" || inner == "/size" || inner == "/color" ||
        inner == "/material")
        return true;
    for (std::string_view key : {"size=", "color=", "material="})
        if (inner.size() > key.size() && inner.substr(0, key.size()) == key)
            return true;
    return false;
}

std::vector<std::string_view> TextGenerator::splitCharacters(std::string_view text) {
    std::vector<std::string_view> out;
    for (size_t i = 0; i < text.size();) {
        size_t n = utf8CodePointLength(text, i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// The object can be reused: earlier results are cleared first. Every call recomputes, with no
// comparison to the last text or settings.
bool TextGenerator::populate(std::string_view text, const TextGenerationSettings& s) {
    m_verts.clear();
    m_characters.clear();
    m_lines.clear();
    const Glyphs g = analyse(text, s.richText);
    const float w = s.generationExtents.x, h = s.generationExtents.y;
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;

    int size = s.fontSize;
    if (s.resizeTextForBestFit) {
        // Widths are counted in units, so a candidate size only moves the line breaks; the
        // analysis need not be repeated.
        auto fits = [&](int candidate) {
            const std::vector<Line> lines = wrapLines(g, candidate, wrap, w);
            int64_t widest = 0;
            for (const Line& l : lines)
                widest = std::max(widest, l.units);
            const float height = static_cast<float>(lines.size()) * static_cast<float>(candidate) * s.lineSpacing;
            return height <= h + 1e-3f && static_cast<float>(widest) * kAdvance * static_cast<float>(candidate) <= w + 1e-3f;
        };
        // A larger size never fits better, so the largest fitting size is found by halving the range.
        int lo = std::max(s.resizeTextMinSize, 1), hi = s.resizeTextMaxSize;
        // The minimum stands when nothing fits or the maximum is below it, the same rule as in
        // Text::fontSizeUsedForBestFit.
        size = s.resizeTextMinSize;
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            if (fits(mid)) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    m_fontSizeUsed = size;

    std::vector<Line> lines = wrapLines(g, size, wrap, w);
    const float metricSize = static_cast<float>(std::max(size, 0));
    const float advance = kAdvance * metricSize;
    const float lineHeight = metricSize * s.lineSpacing;
    bool whole = true;
    if (s.verticalOverflow == VerticalWrapMode::Truncate && !s.generateOutOfBounds) {
        const float fitting = lineHeight > 0 ? std::floor(h / lineHeight + 1e-4f) : 1e9f;
        const size_t fit = static_cast<size_t>(std::clamp(std::isnan(fitting) ? 0.0f : fitting, 0.0f, 1e9f));
        if (lines.size() > fit) {
            lines.resize(fit);
            whole = false;
        }
    }

    // Places the pivot at the origin: 100 x 40 with pivot (0.5, 0.5) runs from (-50, -20) to (50,
    // 20).
    const Rect r(-s.pivot.x * w, -s.pivot.y * h, w, h);
    const int column = static_cast<int>(s.textAnchor) % 3;
    const int row = static_cast<int>(s.textAnchor) / 3;
    const float total = static_cast<float>(lines.size()) * lineHeight;
    // y grows upwards and total counts only the kept lines. In that rectangle two lines of 14
    // start at 20, 14 or 8 for the upper, middle or lower row.
    const float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + total * 0.5f : r.yMin() + total;
    const float k = s.scaleFactor;

    // A stack whose bottom entry, the text's own colour, is never popped, so back() stays valid
    // and a surplus closing tag does nothing.
    std::vector<Color32> colors{s.color.toColor32()};
    auto zeroQuad = [&](Vector2 at, Color32 c) {
        for (int v = 0; v < 4; ++v) {
            UIVertex vert;
            vert.position = {at.x * k, at.y * k, 0};
            vert.color = c;
            m_verts.push_back(vert);
        }
    };
    Vector2 pen;
    size_t laidOut = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        const float lineWidth = static_cast<float>(line.units) * advance;
        float x = column == 0 ? r.xMin() : column == 1 ? r.center().x - lineWidth * 0.5f : r.xMax() - lineWidth;
        const float yTop = top - static_cast<float>(li) * lineHeight;
        const float yBottom = yTop - lineHeight;
        m_lines.push_back({static_cast<int>(line.start), lineHeight * k, yTop * k});
        for (size_t c = line.start; c < line.end; ++c) {
            const auto& [action, value] = g.colorAction[c];
            if (action > 0)
                colors.push_back(value ? *value : colors.back());
            else if (action < 0 && colors.size() > 1)
                colors.pop_back();
            const Color32 colour = colors.back();
            const float width = static_cast<float>(g.units[c]) * advance;
            m_characters.push_back({{x * k, yTop * k}, width * k});
            // Spaces, tabs, tags and breaks get a quad of zero size, so the four vertices of entry
            // n in m_characters always start at 4 * n.
            if (g.units[c] > 0 && g.chars[c] != " " && g.chars[c] != "\t") {
                const Vector3 corners[4] = {{x, yTop, 0}, {x + width, yTop, 0}, {x + width, yBottom, 0}, {x, yBottom, 0}};
                const Vector4 uvs[4] = {{0, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}};
                for (int v = 0; v < 4; ++v) {
                    UIVertex vert;
                    vert.position = {corners[v].x * k, corners[v].y * k, 0};
                    vert.color = colour;
                    vert.uv0 = uvs[v];
                    m_verts.push_back(vert);
                }
            } else {
                zeroQuad({x, yTop}, colour);
            }
            x += width;
        }
        laidOut += line.end - line.start;
        pen = {x, yTop};
    }
    m_visible = static_cast<int>(laidOut);
    if (whole) {
        // wrapLines returns at least one line, so pen holds the end of the last one here. Empty
        // text yields just this entry and its quad.
        m_characters.push_back({{pen.x * k, pen.y * k}, 0});
        zeroQuad(pen, colors.back());
    }

    if (s.updateBounds) {
        bool any = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (size_t q = 0; q + 3 < m_verts.size(); q += 4) {
            // Vertices 0 and 2 are opposite corners; min and max below keep the order right even
            // with a negative scale factor.
            const Vector3 a = m_verts[q].position, c = m_verts[q + 2].position;
            // Zero-size quads mark positions only; counting them would stretch the bounds to
            // spaces and line ends.
            if (a.x == c.x && a.y == c.y)
                continue;
            const float qx0 = std::min(a.x, c.x), qx1 = std::max(a.x, c.x);
            const float qy0 = std::min(a.y, c.y), qy1 = std::max(a.y, c.y);
            if (!any) {
                x0 = qx0, x1 = qx1, y0 = qy0, y1 = qy1;
                any = true;
            } else {
                x0 = std::min(x0, qx0), x1 = std::max(x1, qx1), y0 = std::min(y0, qy0), y1 = std::max(y1, qy1);
            }
        }
        m_extents = any ? Rect::minMaxRect(x0, y0, x1, y1) : Rect();
    } else {
        m_extents = Rect(r.x * k, r.y * k, r.width * k, r.height * k);
    }
    return true;
}

} // namespace engine

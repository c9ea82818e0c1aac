/*
 * Adds underline quads to a text's mesh without touching the glyphs already there. modifyMesh
 * splits the text's last layout into coloured runs, then for each rule lays out the underline
 * text, measures it with the same run and box functions, and tiles it across the boxes of the
 * matching runs. The helpers are static and pass their results on as values, so the rules are the
 * state to keep. Changes to the rules show at the next rebuild, which setDirty requests.
 */
#include "components/mesh_underliner_for_text.h"

#include "platform/engine/node.h"
#include "platform/engine/vertex_helper.h"

#include <algorithm>
#include <cmath>
#include <span>

ENGINE_DEFINE_TYPE(MeshUnderlinerForText,
                   {.fullName = "MeshUnderlinerForText", .base = &engine::Behaviour::staticType,
                    .interfaces = {&engine::IMeshModifier::staticType}})

void MeshUnderlinerForText::registerMembers(engine::MemberTable<MeshUnderlinerForText>& table) {
    table.method("setDirty", &MeshUnderlinerForText::setDirty);
}
ENGINE_DEFINE_MEMBERS(MeshUnderlinerForText)

namespace {

double squaredDistance(engine::Color a, engine::Color b) {
    const double r = double(a.r) - b.r, g = double(a.g) - b.g, bl = double(a.b) - b.b, al = double(a.a) - b.a;
    return r * r + g * g + bl * bl + al * al;
}

// One step of an 8-bit channel is 1/255, whose square is about 1.5e-5, so colours a single step
// apart already count as different.
bool sameColor(engine::Color a, engine::Color b) { return squaredDistance(a, b) < 1e-10; }

engine::Color fromBytes(engine::Color32 c) {
    return {float(c.r / 255.0), float(c.g / 255.0), float(c.b / 255.0), float(c.a / 255.0)};
}

} // namespace

void MeshUnderlinerForText::setDirty() {
    if (engine::Graphic* g = getComponent<engine::Graphic>())
        g->setVerticesDirty();
}

void MeshUnderlinerForText::setShowGraphic(bool) { setDirty(); }

// Scans the layout entries as a small state machine: entries with a width open or extend a run,
// and a zero-width "<" followed later by a zero-width ">" closes it. For "a<b>c" with one closing
// entry (count 6), "a" opens a run at 0, the ">" at 3 pushes {0, 1}, "c" opens a run at 4, and the
// end pushes {4, 1}. A zero-width character outside a tag, such as a line break, doesn't end a
// run.
std::vector<MeshUnderlinerForText::TextBlock>
MeshUnderlinerForText::calculateTextBlock(const engine::TextGenerator& textGenerator, std::string_view text) {
    const std::vector<engine::UICharInfo>& chars = textGenerator.characters();
    const std::vector<engine::UIVertex>& verts = textGenerator.verts();
    const std::vector<std::string_view> letters = engine::TextGenerator::splitCharacters(text);
    const engine::Color white{1, 1, 1, 1};
    std::vector<TextBlock> out;
    int start = 0, end = 0;
    engine::Color color = white;
    bool inBlock = false, betweenTags = false, openingSeen = false;
    const int count = int(chars.size());
    for (int i = 0; i + 1 < count; ++i) {
        if (chars[size_t(i)].charWidth > 0) {
            if (!inBlock) {
                inBlock = true;
                start = i;
                color = white;
            }
            // Entry i owns the four vertices from 4 * i. While the colour is still white the next
            // glyph may replace it, so a run that is white throughout stays white.
            if (sameColor(color, white) && size_t(4 * i) < verts.size())
                color = fromBytes(verts[size_t(4 * i)].color);
            end = i + 1;
            betweenTags = false;
            openingSeen = false;
            continue;
        }
        // Once a tag has closed the run, further zero-width entries are skipped until a visible
        // glyph, so adjoining tags produce no empty runs.
        if (betweenTags && !inBlock)
            continue;
        betweenTags = true;
        const std::string_view letter = size_t(i) < letters.size() ? letters[size_t(i)] : std::string_view{};
        if (openingSeen) {
            openingSeen = false;
            if (letter == ">") {
                if (inBlock)
                    out.push_back({start, end - start, color});
                inBlock = false;
            } else {
                openingSeen = true;
                betweenTags = false;
            }
        } else {
            betweenTags = false;
            if (letter == "<")
                openingSeen = true;
        }
    }
    // The last run has no tag to close it. It reaches up to the final entry, which the loop
    // doesn't visit, and so includes trailing zero-width characters.
    if (!betweenTags && inBlock)
        out.push_back({start, count - 1 - start, color});
    return out;
}

std::vector<engine::Rect> MeshUnderlinerForText::calculateBoundsWithTextBlock(const std::vector<TextBlock>& blocks,
                                                                              const UnderlineRule& rule,
                                                                              const engine::TextGenerator& generator) {
    std::vector<engine::Rect> boxes;
    for (const TextBlock& block : blocks)
        if (sameColor(block.color, rule.textColor))
            addSubUnderlineBoundBox(block, generator.verts(), generator.lines(), boxes);
    return boxes;
}

std::vector<MeshUnderlinerForText::TextBlock>
MeshUnderlinerForText::splitTextBlock(const TextBlock& block, const std::vector<engine::UILineInfo>& lineInfoArray) {
    std::vector<TextBlock> out;
    if (lineInfoArray.empty())
        return out;
    // Works in 64 bits so that start + length can't overflow. With lines starting at 0, 10 and 20,
    // a block {5, 18} ends at 23 and splits into {5, 5}, {10, 10} and {20, 3}; the last line has
    // no successor and is handled after the loop.
    const int64_t start = block.startIndex, length = block.length, end = start + length;
    for (size_t i = 0; i + 1 < lineInfoArray.size(); ++i) {
        const int64_t si = lineInfoArray[i].startCharIdx, next = lineInfoArray[i + 1].startCharIdx;
        if (start >= si && start < next)
            out.push_back({int32_t(start), int32_t(std::min(length, next - start)), block.color});
        else if (start < si && si < end)
            out.push_back({int32_t(si), int32_t(std::min(end - si, next - si)), block.color});
    }
    const int64_t last = lineInfoArray.back().startCharIdx;
    if (last < end) {
        const int64_t from = std::max(last, start);
        out.push_back({int32_t(from), int32_t(end - from), block.color});
    }
    return out;
}

int MeshUnderlinerForText::getLineInfoIndexWithCharIndex(const std::vector<engine::UILineInfo>& lineInfoArray,
                                                         int charIndex) {
    // Later matches overwrite earlier ones, which relies on line starts in ascending order: starts
    // 0, 10, 20 and character 12 give 1.
    int found = -1;
    for (size_t i = 0; i < lineInfoArray.size(); ++i)
        if (lineInfoArray[i].startCharIdx <= charIndex)
            found = int(i);
    return found;
}

void MeshUnderlinerForText::addSubUnderlineBoundBox(const TextBlock& block,
                                                    const std::vector<engine::UIVertex>& vertexArray,
                                                    const std::vector<engine::UILineInfo>& lineInfoArray,
                                                    std::vector<engine::Rect>& refBoundBox) {
    for (const TextBlock& piece : splitTextBlock(block, lineInfoArray)) {
        if (piece.length <= 0 || piece.startIndex < 0)
            continue;
        const int line = getLineInfoIndexWithCharIndex(lineInfoArray, piece.startIndex);
        const int64_t leftVertex = 4 * int64_t(piece.startIndex);
        // The second vertex of the last glyph's quad, on its right side: a piece {10, 10} spans
        // vertices 40 to 77. A length of at least 1 keeps the left index below this one, so one
        // bounds check covers both.
        const int64_t rightVertex = 4 * (int64_t(piece.startIndex) + piece.length) - 3;
        if (line < 0 || rightVertex >= int64_t(vertexArray.size()))
            continue;
        const float left = vertexArray[size_t(leftVertex)].position.x;
        const float right = vertexArray[size_t(rightVertex)].position.x;
        const engine::UILineInfo& info = lineInfoArray[size_t(line)];
        refBoundBox.push_back(engine::Rect::minMaxRect(left, info.topY - info.height, right, info.topY));
    }
}

void MeshUnderlinerForText::makeUnderlineVertex(const std::vector<engine::Rect>& boundsArray,
                                                const engine::Rect& underlineBounds,
                                                const std::vector<engine::UIVertex>& underlineVertexArray,
                                                std::vector<engine::UIVertex>& refVertexList) {
    for (const engine::Rect& box : boundsArray) {
        const std::vector<engine::UIVertex> tiles = tileUnderlineWithBoundBox(box, underlineBounds, underlineVertexArray);
        refVertexList.insert(refVertexList.end(), tiles.begin(), tiles.end());
    }
}

std::vector<engine::UIVertex>
MeshUnderlinerForText::tileUnderlineWithBoundBox(const engine::Rect& boundBox, const engine::Rect& underlineBounds,
                                                 const std::vector<engine::UIVertex>& underlineVertexs) {
    std::vector<engine::UIVertex> out;
    const int n = int(underlineVertexs.size());
    // Needs two quads at least: the last one supplies the advance through its left x and is never
    // tiled itself, the ones before it are the pattern.
    if (n <= 7)
        return out;
    const float width = boundBox.width;
    const float step = underlineVertexs[size_t(n - 4)].position.x;
    const float e = underlineVertexs[0].position.x;
    if (!(step > 0) || !std::isfinite(step))
        return out; // an underline that never advances covers nothing
    // How many tiles cover the box, and the width they cover.
    int a = 1;
    float b = underlineBounds.width - step;
    int c = 0;
    float d = 0;
    // Runs at least once, so a narrow box still gets a tile. With a glyph from 0 to 10, step 10,
    // bounds width 10 and a box 25 wide, d goes 10, 20, 30 and three tiles result. The cap also
    // ends the loop when the step is too small to change b any more.
    do {
        d = underlineVertexs[size_t(a)].position.x + b;
        ++c;
        if (a + 4 < n - 4) {
            a += 4;
        } else {
            a = 1;
            b += step;
        }
    } while (d < width && c < kMaxTilesPerBox);
    out.reserve(size_t(c) * 4);
    int g = 0, f = 0;
    for (int tile = 0; tile < c; ++tile) {
        for (int v = 0; v < 4; ++v) {
            engine::UIVertex vert = underlineVertexs[size_t(g + v)];
            // Half the difference between box and covered width centres the row: 25 against 30
            // starts it 2.5 before the box and ends it 2.5 after. Subtracting e puts the first
            // glyph's left side at that start.
            vert.position.x = float(f) * step + (width - d) / 2 + (boundBox.x - e) + vert.position.x;
            vert.position.y = vert.position.y - underlineBounds.yMin() + boundBox.yMin();
            vert.position.z = 0;
            out.push_back(vert);
        }
        if (g + 4 < n - 4) {
            g += 4;
        } else {
            g = 0;
            ++f;
        }
    }
    return out;
}

void MeshUnderlinerForText::modifyMesh(engine::VertexHelper& vh) {
    const engine::Text* text = getComponent<engine::Text>();
    if (text == nullptr)
        return;
    const engine::TextGenerator& own = text->cachedTextGenerator();
    const std::vector<TextBlock> blocks = calculateTextBlock(own, text->text());
    std::vector<engine::UIVertex> list;
    for (const UnderlineRule& rule : underlineRules) {
        engine::TextGenerationSettings s = text->getGenerationSettings({0, 0});
        s.color = rule.textColor;
        // Takes the size the text's layout settled on and turns best fit off, so the underline
        // matches shrunken text. Rich text is off so that tag characters in the underline are
        // drawn as they are, and overflow keeps the zero extents from wrapping it.
        s.fontSize = own.fontSizeUsedForBestFit();
        s.richText = false;
        s.resizeTextForBestFit = false;
        s.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
        s.generateOutOfBounds = true;
        engine::TextGenerator underline;
        underline.populate(rule.underlineCharacter, s);
        const std::vector<engine::Rect> underlineBounds = calculateBoundsWithTextBlock(
            calculateTextBlock(underline, rule.underlineCharacter), rule, underline);
        // No box means the underline text has no glyphs or its 8-bit colour doesn't match the
        // rule; the rule is then skipped, since the first box is needed below.
        if (underlineBounds.empty())
            continue;
        makeUnderlineVertex(calculateBoundsWithTextBlock(blocks, rule, own), underlineBounds[0], underline.verts(), list);
    }
    if (list.size() < 4)
        return;
    for (size_t i = 0; i + 3 < list.size(); i += 4)
        vh.addUIVertexQuad(std::span<const engine::UIVertex, 4>(list.data() + i, 4));
}

void MeshUnderlinerForText::copyTo(engine::Component& clone, const CloneMap&) const {
    static_cast<MeshUnderlinerForText&>(clone).underlineRules = underlineRules;
}

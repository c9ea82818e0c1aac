#include "components/mesh_content_shifter_for_text.h"
#include "components/mesh_underliner_for_text.h"

#include "platform/engine/font.h"
#include "platform/engine/image.h"
#include "platform/engine/mesh.h"
#include "platform/engine/text.h"
#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using Block = MeshUnderlinerForText::TextBlock;

class TextEffectsTest : public enginetest::UiTest {
protected:
    // A text of font size 10 (characters 5 wide, lines 10 high) in a rectangle centred on the canvas.
    Text& makeText(const std::string& content, Vector2 size, Vector2 centre = {0, 0}) {
        RectTransform& rect = rectNode("text", centre, size);
        rect.node().addComponent<CanvasRenderer>();
        Text* t = rect.node().addComponent<Text>();
        t->setFont(Font::createDynamicFontFromOSFont("Arial", 14));
        t->setFontSize(10);
        t->setText(content);
        return *t;
    }
    // Marks the vertices dirty first, so that rebuild generates a mesh even when nothing on the
    // text has changed, for instance after an effect was just attached or its rules were assigned.
    // The result is a separate VertexHelper built from the renderer's mesh, so a mesh taken before
    // a change can be compared with one taken after it.
    static VertexHelper meshOf(Text& t) {
        t.setVerticesDirty();
        t.rebuild();
        return VertexHelper(*t.canvasRenderer().mesh());
    }
    // The x ranges of the drawn glyphs (quads of non-zero size), in order.
    static std::vector<std::pair<float, float>> glyphs(const VertexHelper& vh) {
        // Vertices 0 and 1 of a quad are its left and right top corners, so equal x values mean a
        // quad without width, as spaces and tag characters give. Skipping those leaves just what
        // can be seen.
        std::vector<std::pair<float, float>> out;
        for (int q = 0; q + 3 < vh.currentVertCount(); q += 4)
            if (vh.vertex(q).position.x != vh.vertex(q + 1).position.x)
                out.push_back({vh.vertex(q).position.x, vh.vertex(q + 1).position.x});
        return out;
    }
    using Glyphs = std::vector<std::pair<float, float>>;
    static std::vector<Vector3> positions(const VertexHelper& vh) {
        std::vector<Vector3> out;
        for (const UIVertex& v : vh.vertices())
            out.push_back(v.position);
        return out;
    }
};

// Content shifter.

TEST_F(TextEffectsTest, ShifterLeavesFittingAndEmptyTextsAlone) {
    // Both rows hold the same short text; the second has a rectangle of height 0, where the
    // shifter must also keep the mesh as it was.
    for (auto [content, size] : {std::pair{"abc", Vector2{100, 20}}, std::pair{"abc", Vector2{100, 0}}}) {
        Text& t = makeText(content, size);
        const VertexHelper before = meshOf(t);
        t.node().addComponent<MeshContentShifterForText>();
        const VertexHelper after = meshOf(t);
        EXPECT_EQ(positions(after), positions(before)) << content << " in height " << size.y;
        // Removes the row's text at once, so the next row starts without it.
        Object::destroyImmediate(&t.node());
    }
    // This text is too long for its 50 by 10 rectangle and would normally be cut, but without a
    // font there is nothing to measure the tail with, so the mesh must stay the same.
    Text& noFont = makeText("abcdefghij klm", {50, 10});
    noFont.setFont(nullptr);
    const VertexHelper before = meshOf(noFont);
    noFont.node().addComponent<MeshContentShifterForText>();
    EXPECT_EQ(positions(meshOf(noFont)), positions(before));
    auto* shifter = noFont.node().getComponent<MeshContentShifterForText>();
    // With the font back the shifter could cut again, so the empty tail is now the one reason for
    // the mesh to equal that of an untouched text.
    noFont.setFont(Font::createDynamicFontFromOSFont("Arial", 14));
    shifter->setTruncateTail("");
    Text& plain = makeText("abcdefghij klm", {50, 10});
    EXPECT_EQ(positions(meshOf(noFont)), positions(meshOf(plain))) << "an empty tail changes nothing";
}

TEST_F(TextEffectsTest, ShifterCutsTheEndAndShowsTheTail) {
    // A width of 50 holds ten glyphs and a height of 10 holds one line. In the first row "abc "
    // takes four places and the dots three, which fits, so the dots start at -25 + 4 * 5 = -5. In
    // the second the line is full, so h, i and j give way to three dots. In the third a width of
    // 20 leaves four places: one character and the dots.
    struct Row {
        const char* name;
        const char* text;
        Vector2 size;
        HorizontalWrapMode overflow;
        int quads;
        Glyphs drawn;
    } rows[] = {
        {"the tail fits after the last glyph: nothing removed", "abc defghijklm", {50, 10}, HorizontalWrapMode::Wrap, 8,
         {{-25, -20}, {-20, -15}, {-15, -10}, {-5, 0}, {0, 5}, {5, 10}}},
        {"three characters make room for the tail", "abcdefghij klm", {50, 10}, HorizontalWrapMode::Wrap, 11,
         {{-25, -20}, {-20, -15}, {-15, -10}, {-10, -5}, {-5, 0}, {0, 5}, {5, 10}, {10, 15}, {15, 20}, {20, 25}}},
        {"tags before and after the cut: nothing follows the tail", "ab<b>c</b>\nxyz", {20, 10},
         HorizontalWrapMode::Overflow, 5, {{-10, -5}, {-5, 0}, {0, 5}, {5, 10}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Text& t = makeText(r.text, r.size);
        t.setHorizontalOverflow(r.overflow);
        t.node().addComponent<MeshContentShifterForText>();
        const VertexHelper vh = meshOf(t);
        // The vertex count includes quads without width, which glyphs() drops, so it catches
        // leftover quads that the drawn ranges cannot show. In the first row eight quads yield six
        // drawn glyphs.
        EXPECT_EQ(vh.currentVertCount(), 4 * r.quads);
        EXPECT_EQ(glyphs(vh), r.drawn);
        Object::destroyImmediate(&t.node());
    }
}

// A new tail is stored and drawn at once; the same tail again marks nothing. The cut is found in
// canvas pixels: on a canvas scaled by 2 it falls at the same characters.
TEST_F(TextEffectsTest, ShifterTailSetterAndScaledCanvas) {
    Text& t = makeText("abcdefghij klm", {50, 10});
    auto* shifter = t.node().addComponent<MeshContentShifterForText>();
    const Glyphs dots = glyphs(meshOf(t));
    // Leaves the text clean, so that the dirty flag checked below can come only from the setter.
    t.rebuild();
    shifter->setTruncateTail("~");
    EXPECT_EQ(shifter->truncateTail(), "~");
    EXPECT_TRUE(t.isVerticesDirty());
    const Glyphs tilde = glyphs(meshOf(t));
    // A tail of one glyph needs one place where the dots needed three, so nine characters stay,
    // from -25 to 20, and the tail fills 20 to 25.
    ASSERT_EQ(tilde.size(), 10u) << "nine characters and the tail";
    EXPECT_EQ(tilde.back(), (std::pair<float, float>{20, 25}));
    // The flag has to be clear again here, or the check after setting the same tail would see the
    // earlier change.
    t.rebuild();
    shifter->setTruncateTail("~");
    EXPECT_FALSE(t.isVerticesDirty());

    // The tail must be the three dots again before the scale changes, because the result is
    // compared with the ranges recorded at scale 1.
    shifter->setTruncateTail("...");
    canvas().setScaleFactor(2);
    EXPECT_EQ(glyphs(meshOf(t)), dots);
}

// On a node without a text (an image here) the shifter leaves the mesh alone.
TEST_F(TextEffectsTest, ShifterWithoutTextChangesNothing) {
    // A plain image is a single quad, hence four vertices both with and without the shifter.
    Image& image = imageNode("image", nullptr, {0, 0}, {10, 10});
    image.node().addComponent<MeshContentShifterForText>();
    image.setVerticesDirty();
    image.rebuild();
    EXPECT_EQ(VertexHelper(*image.canvasRenderer().mesh()).currentVertCount(), 4);
}

TEST_F(TextEffectsTest, ShifterOutputAndCount) {
    Text& t = makeText("abcdefghij klm", {50, 10});
    auto* shifter = t.node().addComponent<MeshContentShifterForText>();
    meshOf(t);
    std::vector<UIVertex> verts;
    // Starts at a value no vertex count can have, so a call that fails to write the count is
    // noticed.
    int count = -1;
    shifter->PopulateWithTail(t, verts, count);
    // "abcdefg... hij klm": the first line holds "abcdefg... " and all of it is drawn.
    EXPECT_EQ(count, 44);
    EXPECT_EQ(verts.size(), 44u);
    // Quad 7 follows the seven kept characters: -25 + 7 * 5 = 10.
    EXPECT_EQ(verts[4 * 7].position.x, 10.0f) << "the first dot follows the g";
}

TEST_F(TextEffectsTest, ShifterWithBestFitMeasuresTheTailAtTheMinimumSize) {
    Text& plain = makeText("abcdefghij klm", {50, 10});
    plain.node().addComponent<MeshContentShifterForText>();
    const Glyphs expected = glyphs(meshOf(plain));
    // Best fit may choose any size from 10 to 30, but the text is too long even at 10. The minimum
    // equals the fixed size of the plain text, so both must be cut at the same character and give
    // the same ranges.
    Text& t = makeText("abcdefghij klm", {50, 10});
    t.setResizeTextForBestFit(true);
    t.setResizeTextMinSize(10);
    t.setResizeTextMaxSize(30);
    t.node().addComponent<MeshContentShifterForText>();
    EXPECT_EQ(glyphs(meshOf(t)), expected);
}

// The centre is deliberately off the pixel grid. The left edge lies at -25 + 0.3 = -24.7 in world
// space and snaps to -25, which is -25.3 in the text's own coordinates.
TEST_F(TextEffectsTest, ShifterResultIsPixelSnapped) {
    canvas().setPixelPerfect(true);
    Text& t = makeText("abcdefghij klm", {50, 10}, {0.3f, 0.25f});
    t.node().addComponent<MeshContentShifterForText>();
    const VertexHelper vh = meshOf(t);
    ASSERT_GT(vh.currentVertCount(), 0);
    const Vector3 world = t.transform().transformPoint(vh.vertex(0).position);
    EXPECT_NEAR(world.x, std::round(world.x), 1e-3f);
    EXPECT_NEAR(world.y, std::round(world.y), 1e-3f);
    EXPECT_NEAR(vh.vertex(0).position.x, -25.3f, 1e-3f);
}

// Underliner.

TEST_F(TextEffectsTest, TextBlocks) {
    // Each block is a start index, a length and a colour, with indices counted in the raw text
    // including its tags. In the second row "ab" and the 15 characters of the opening tag put "cd"
    // at 17, and its two characters plus the 8 of the closing tag put "ef" at 27. Tags also
    // separate runs of equal colour, as the third row shows.
    struct Row {
        const char* text;
        std::vector<Block> blocks;
    } rows[] = {
        {"abc", {{0, 3, {1, 1, 1, 1}}}},
        {"ab<color=#000000>cd</color>ef", {{0, 2, {1, 1, 1, 1}}, {17, 2, {0, 0, 0, 1}}, {27, 2, {1, 1, 1, 1}}}},
        {"ab<b><i>cd</i></b>ef", {{0, 2, {1, 1, 1, 1}}, {8, 2, {1, 1, 1, 1}}, {18, 2, {1, 1, 1, 1}}}},
        {"<b></b>", {}},
        {"ab\n", {{0, 3, {1, 1, 1, 1}}}}, // a run ending in an invisible character runs to the end
        {"", {}},
    };
    for (const Row& r : rows) {
        Text& t = makeText(r.text, {400, 20});
        // The blocks are computed from the text's cached generator, so the text has to be
        // generated before the call.
        meshOf(t);
        EXPECT_EQ(MeshUnderlinerForText::calculateTextBlock(t.cachedTextGenerator(), t.text()), r.blocks) << r.text;
        Object::destroyImmediate(&t.node());
    }
}

TEST_F(TextEffectsTest, SplitTextBlockAtLineStarts) {
    // The lines start at characters 0, 5 and 9. A block from 3 with length 8 covers 3 to 10 and is
    // cut at 5 and 9, giving lengths 2, 4 and 2. A block beginning after the last line start has
    // nothing left to cut it and stays whole.
    const std::vector<UILineInfo> lines = {{0, 10, 0}, {5, 10, -10}, {9, 10, -20}};
    const Color c{0, 0, 0, 1};
    struct Row {
        Block block;
        std::vector<Block> pieces;
    } rows[] = {
        {{0, 3, c}, {{0, 3, c}}},
        {{3, 8, c}, {{3, 2, c}, {5, 4, c}, {9, 2, c}}},
        {{6, 2, c}, {{6, 2, c}}},
        {{10, 4, c}, {{10, 4, c}}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(MeshUnderlinerForText::splitTextBlock(r.block, lines), r.pieces) << r.block.startIndex;
    EXPECT_EQ(MeshUnderlinerForText::getLineInfoIndexWithCharIndex(lines, 7), 1);
    EXPECT_EQ(MeshUnderlinerForText::getLineInfoIndexWithCharIndex({{3, 10, 0}}, 1), -1);
}

// The underline quads a text gets: the mesh after the text's own quads.
std::vector<UIVertex> underlineQuads(const VertexHelper& vh, int textVertices) {
    // Relies on the underliner appending its quads behind the text's own; textVertices must be
    // counted before the underliner is attached and may not exceed the size of the mesh.
    return {vh.vertices().begin() + textVertices, vh.vertices().end()};
}

TEST_F(TextEffectsTest, DefaultRuleUnderlinesOnlyBlackRuns) {
    Text& t = makeText("ab<color=#000000>cd</color>ef", {400, 20});
    // Counted while the text has no underliner, to mark where the tiles will begin.
    const int own = meshOf(t).currentVertCount();
    const auto* underliner = t.node().addComponent<MeshUnderlinerForText>();
    ASSERT_EQ(underliner->underlineRules.size(), 1u);
    EXPECT_EQ(underliner->underlineRules[0].textColor, Color(0, 0, 0, 1));
    EXPECT_EQ(underliner->underlineRules[0].underlineCharacter, "_");
    const VertexHelper vh = meshOf(t);
    const std::vector<UIVertex> tiles = underlineQuads(vh, own);
    ASSERT_EQ(tiles.size(), 8u) << "two tiles of '_' under \"cd\"";
    // "cd" spans x -190 .. -180 on the first line (top 10, bottom 0).
    EXPECT_EQ(tiles[0].position.x, -190);
    // A tile is as wide as the '_' glyph, 5, so the second one starts where the first ends and the
    // pair covers "cd" exactly.
    EXPECT_EQ(tiles[1].position.x, -185);
    EXPECT_EQ(tiles[4].position.x, -185);
    EXPECT_EQ(tiles[5].position.x, -180);
    EXPECT_EQ(tiles[0].position.y, 10);
    EXPECT_EQ(tiles[2].position.y, 0);
    EXPECT_EQ(tiles[0].color, (Color32{0, 0, 0, 255}));
}

TEST_F(TextEffectsTest, RuleColoursMustBeWholeBytes) {
    Text& t = makeText("abc", {400, 20});
    t.setColor({0.5f, 0.5f, 0.5f, 1});
    auto* u = t.node().addComponent<MeshUnderlinerForText>();
    // The rule holds the very colour given to the text and still must not match: the text's colour
    // goes through bytes, and 0.5 * 255 = 127.5 is not a whole one. The rule below with 128 / 255
    // matches.
    u->underlineRules = {MeshUnderlinerForText::UnderlineRule::make({0.5f, 0.5f, 0.5f, 1}, "_")};
    EXPECT_EQ(meshOf(t).currentVertCount(), 16) << "0.5 is no multiple of 1/255: nothing underlined";
    u->underlineRules = {MeshUnderlinerForText::UnderlineRule::make({128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}, "_")};
    // The text's own mesh has 16 vertices; three characters add three tiles of four vertices.
    EXPECT_EQ(meshOf(t).currentVertCount(), 16 + 12);
}

TEST_F(TextEffectsTest, LongerUnderlinesCycleGlyphByGlyph) {
    Text& t = makeText("<color=#000000>abcd</color>", {400, 20});
    const int own = meshOf(t).currentVertCount();
    auto* u = t.node().addComponent<MeshUnderlinerForText>();
    // The underline is two glyphs, 10 wide, while "abcd" is 20 wide, so the pair runs twice and
    // each glyph counts as a tile of its own.
    u->underlineRules = {MeshUnderlinerForText::UnderlineRule::make({0, 0, 0, 1}, "_-")};
    const std::vector<UIVertex> tiles = underlineQuads(meshOf(t), own);
    ASSERT_EQ(tiles.size(), 16u) << "four tiles: _ - _ -";
    for (int tile = 0; tile < 4; ++tile)
        EXPECT_EQ(tiles[size_t(4 * tile)].position.x, -200 + 5 * tile) << tile;
}

TEST_F(TextEffectsTest, BlocksOverSeveralLinesGetABoxPerLine) {
    Text& t = makeText("abcd efgh", {20, 20});
    // Black is the colour of the default rule, so the whole text is underlined without any tags.
    t.setColor({0, 0, 0, 1});
    const int own = meshOf(t).currentVertCount();
    t.node().addComponent<MeshUnderlinerForText>();
    const std::vector<UIVertex> tiles = underlineQuads(meshOf(t), own);
    // The width of 20 breaks the text after "abcd ". The space at the break gets no tile, so each
    // line has four tiles, or 16 vertices, and index 16 is the first corner of the second line.
    ASSERT_EQ(tiles.size(), 32u) << "four tiles on each of two lines";
    EXPECT_EQ(tiles[0].position.y, 10);
    EXPECT_EQ(tiles[16].position.y, 0);
    EXPECT_EQ(tiles[16].position.x, -10);
}

TEST_F(TextEffectsTest, TilingStopsForUnderlinesThatDoNotAdvance) {
    // The first four vertices are the underline glyph, 5 wide and 10 high. The next four stand for
    // the glyph after it, and their x tells how far one tile advances.
    std::vector<UIVertex> underline(8);
    for (int v = 0; v < 4; ++v)
        underline[size_t(v)].position = {v == 1 || v == 2 ? 5.0f : 0.0f, v < 2 ? 0.0f : -10.0f, 0};
    const Rect ub(0, -10, 5, 10);
    const Rect box(0, 0, 100, 10);
    // A step of zero or less would not move towards the end of the box. NaN needs its own case
    // because every ordered comparison with it is false, so it can slip past a plain check for
    // small steps.
    for (float step : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        for (int v = 4; v < 8; ++v)
            underline[size_t(v)].position = {step, 0, 0};
        EXPECT_TRUE(MeshUnderlinerForText::tileUnderlineWithBoundBox(box, ub, underline).empty()) << step;
    }
    for (int v = 4; v < 8; ++v)
        underline[size_t(v)].position = {5, 0, 0};
    // A box 100 wide with a step of 5 takes 20 tiles. The box of 1e9 would take 200 million, so
    // there the limit per box decides the size.
    EXPECT_EQ(MeshUnderlinerForText::tileUnderlineWithBoundBox(box, ub, underline).size(), 4u * 20);
    EXPECT_EQ(MeshUnderlinerForText::tileUnderlineWithBoundBox(Rect(0, 0, 1e9f, 10), ub, underline).size(),
              4u * MeshUnderlinerForText::kMaxTilesPerBox);
    // Without the second quad there is no advance to read, and the result is empty.
    EXPECT_TRUE(MeshUnderlinerForText::tileUnderlineWithBoundBox(box, ub, {underline.begin(), underline.begin() + 4})
                    .empty());
}

} // namespace

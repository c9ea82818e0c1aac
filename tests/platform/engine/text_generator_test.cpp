/*
 * Checks the layout of text into characters, lines and glyph quads, first on a bare generator and
 * then through a Text component on a canvas. Each populate call takes a string and settings and
 * replaces the previous result, so one generator can serve several texts. The expected numbers
 * rest on a glyph advance of half the font size and a line height equal to it. At the end, the
 * component scales the settings by its canvas and brings the generated positions back to local
 * units.
 */
#include "platform/engine/text_generator.h"

#include "platform/engine/canvas.h"
#include "platform/engine/mesh.h"
#include "platform/engine/node.h"
#include "platform/engine/text.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The centred pivot puts the origin in the middle: extents of 100 x 100 run from -50 to 50 on both
// axes. What isn't set here keeps its default, and the tests rely on upper-left anchoring,
// wrapping, truncation and rich text.
TextGenerationSettings settings(Vector2 extents, int fontSize = 10) {
    TextGenerationSettings s;
    s.fontSize = fontSize;
    s.generationExtents = extents;
    s.pivot = {0.5f, 0.5f};
    return s;
}

Vector2 xy(const UIVertex& v) { return {v.position.x, v.position.y}; }

TEST(TextGeneratorTest, CharactersTagsAndLinesOfAColouredText) {
    TextGenerator g;
    // Three characters up to the line break, twelve in the opening tag, the "c" at index 15 and
    // eight in the closing tag.
    const std::string text = "ab\n<color=#f00>c</color>"; // 24 characters
    ASSERT_TRUE(g.populate(text, settings({100, 100})));
    EXPECT_EQ(g.characterCountVisible(), 24);
    ASSERT_EQ(g.characterCount(), 25) << "the whole text is laid out: a closing entry";
    // Every entry owns four vertices, even those that draw nothing, so the quad of character i
    // starts at 4 * i.
    ASSERT_EQ(g.vertexCount(), 4 * 25);
    ASSERT_EQ(g.lineCount(), 2);
    EXPECT_EQ(g.lines()[0].startCharIdx, 0);
    // The line starts at the tag's first character, not at the visible "c".
    EXPECT_EQ(g.lines()[1].startCharIdx, 3);
    EXPECT_FLOAT_EQ(g.lines()[0].topY, 50);
    EXPECT_FLOAT_EQ(g.lines()[1].topY, 40);
    EXPECT_FLOAT_EQ(g.lines()[1].height, 10);

    // Tag characters keep their entries but have no advance. Indices 3 and 14 are the ends of the
    // opening tag, and both wait at the line's start where 15 is drawn; 24 is the closing entry
    // behind the last glyph.
    struct Entry {
        int index;
        Vector2 cursor;
        float advance;
    } entries[] = {{0, {-50, 50}, 5}, {1, {-45, 50}, 5}, {2, {-40, 50}, 0}, {3, {-50, 40}, 0},
                   {14, {-50, 40}, 0}, {15, {-50, 40}, 5}, {16, {-45, 40}, 0}, {24, {-45, 40}, 0}};
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(g.characters()[size_t(e.index)].cursorPos, e.cursor);
        EXPECT_FLOAT_EQ(g.characters()[size_t(e.index)].charWidth, e.advance);
    }
    // Glyph corners: top-left, top-right, bottom-right, bottom-left.
    EXPECT_EQ(xy(g.verts()[4]), (Vector2{-45, 50}));
    EXPECT_EQ(xy(g.verts()[5]), (Vector2{-40, 50}));
    EXPECT_EQ(xy(g.verts()[6]), (Vector2{-40, 40}));
    EXPECT_EQ(xy(g.verts()[7]), (Vector2{-45, 40}));
    for (int v = 60; v < 64; ++v)
        EXPECT_EQ(g.verts()[size_t(v)].color, (Color32{255, 0, 0, 255})) << "the red glyph";
    // Bottom-right of the "c": 5 right of -50 and 10 below the line's top at 40.
    EXPECT_EQ(xy(g.verts()[62]), (Vector2{-45, 30}));
    EXPECT_EQ(g.verts()[0].color, (Color32{255, 255, 255, 255}));
    // Top-left and bottom-right coincide when a quad is empty.
    for (int q : {2, 3, 14, 24}) // line break, tags and the closing quad have no size
        EXPECT_EQ(xy(g.verts()[size_t(4 * q)]), xy(g.verts()[size_t(4 * q + 2)])) << q;
    EXPECT_EQ(g.rectExtents(), Rect(-50, -50, 100, 100));
}

TEST(TextGeneratorTest, ColourTagForms) {
    // Eight digits carry alpha (80 is 128) and six mean opaque. A malformed colour leaves the text
    // white. Tags nest: closing the inner blue brings back the red around it.
    struct Row {
        const char* text;
        Color32 colour;
    } rows[] = {{"<color=#00ff0080>x</color>", {0, 255, 0, 128}},
                {"<color=#0000ff>x</color>", {0, 0, 255, 255}},
                {"<color=orange>x</color>", {255, 165, 0, 255}},
                {"<color=#12>x</color>", {255, 255, 255, 255}},
                {"<color=red><color=blue></color>x</color>", {255, 0, 0, 255}}};
    for (const Row& r : rows) {
        TextGenerator g;
        g.populate(r.text, settings({200, 20}));
        int visible = 0;
        for (int c = 0; c < g.characterCount(); ++c)
            if (g.characters()[size_t(c)].charWidth > 0) {
                EXPECT_EQ(g.verts()[size_t(4 * c)].color, r.colour) << r.text;
                ++visible;
            }
        // One visible character means that the tags were consumed, the malformed one included.
        EXPECT_EQ(visible, 1) << r.text;
    }
    TextGenerator plain;
    TextGenerationSettings s = settings({200, 20});
    s.richText = false;
    plain.populate("<b>x</b>", s);
    EXPECT_EQ(plain.characters()[0].charWidth, 5) << "without rich text a tag is text";
}

TEST(TextGeneratorTest, WrappingAndTruncationLeaveOutTheClosingEntry) {
    TextGenerator g;
    // 20 wide at size 10: four characters a line.
    g.populate("ab cd efghij", settings({20, 20}));
    ASSERT_EQ(g.lineCount(), 2) << "ab |cd |efgh|ij: only two lines fit";
    // Lines break after a space where possible, so the second starts at "c". At 10 high, two lines
    // fill the height of 20.
    EXPECT_EQ(g.lines()[1].startCharIdx, 3);
    EXPECT_EQ(g.characterCountVisible(), 6);
    EXPECT_EQ(g.characterCount(), 6) << "no closing entry";
    // Four for each of the six characters, with none for a closing entry because the text was cut.
    EXPECT_EQ(g.vertexCount(), 24);

    TextGenerationSettings s = settings({20, 20});
    s.verticalOverflow = VerticalWrapMode::Overflow;
    g.populate("ab cd efghij", s);
    ASSERT_EQ(g.lineCount(), 4);
    EXPECT_EQ(g.lines()[2].startCharIdx, 6);
    EXPECT_EQ(g.lines()[3].startCharIdx, 10);
    // Nothing is cut now: twelve characters and the closing entry. The word "efghij" is longer
    // than a line and is split after four letters.
    EXPECT_EQ(g.characterCount(), 13);
    // The top is at 10, and three lines above take it down to 10 - 30 = -20.
    EXPECT_EQ(g.characters()[10].cursorPos, (Vector2{-10, -20})) << "upper anchor: lines run on below";

    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    // Makes rectExtents report the drawn glyphs instead of the given rectangle: five advances of 5
    // by one line of 10.
    s.updateBounds = true;
    g.populate("ab cd", s);
    EXPECT_EQ(g.lineCount(), 1);
    EXPECT_EQ(g.rectExtents(), Rect(-10, 0, 25, 10)) << "the bounds of the drawn glyphs";
}

TEST(TextGeneratorTest, BestFitTakesTheLargestFittingSize) {
    TextGenerator g;
    TextGenerationSettings s = settings({60, 40});
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 4;
    s.resizeTextMaxSize = 40;
    g.populate("abcdef", s);
    // Width limits the size even though horizontal overflow is allowed: six glyphs at 20 take 6 *
    // 10 = 60, while 21 would need 63. By height alone 40 would fit.
    EXPECT_EQ(g.fontSizeUsedForBestFit(), 20);
    EXPECT_FLOAT_EQ(g.characters()[1].charWidth, 10);
    // 25 needs a width of 75 and doesn't fit, but the minimum is a floor that holds regardless.
    s.resizeTextMinSize = 25;
    g.populate("abcdef", s);
    EXPECT_EQ(g.fontSizeUsedForBestFit(), 25);
    s.resizeTextForBestFit = false;
    g.populate("abcdef", s);
    // Without best fit the plain font size is reported.
    EXPECT_EQ(g.fontSizeUsedForBestFit(), 10);
}

TEST(TextGeneratorTest, AnchorsPivotsAndScale) {
    // The text measures 10 x 10 at scale 1. The pivot places the rectangle, then the anchor places
    // the text in it: pivot (1, 1) spans -100 to 0 and -40 to 0, so a lower-right text has its
    // top-left at (-10, -30). Scale 2 doubles the glyphs to 20 x 20, which centred begins at (-10,
    // 10).
    struct Row {
        TextAnchor anchor;
        Vector2 pivot;
        float scale;
        Vector2 topLeft;
    } rows[] = {
        {TextAnchor::UpperLeft, {0.5f, 0.5f}, 1, {-50, 20}},   {TextAnchor::MiddleCenter, {0.5f, 0.5f}, 1, {-5, 5}},
        {TextAnchor::LowerRight, {0.5f, 0.5f}, 1, {40, -10}},  {TextAnchor::UpperLeft, {0, 0}, 1, {0, 40}},
        {TextAnchor::LowerRight, {1, 1}, 1, {-10, -30}},       {TextAnchor::MiddleCenter, {0.5f, 0.5f}, 2, {-10, 10}},
    };
    for (const Row& r : rows) {
        TextGenerator g;
        TextGenerationSettings s = settings({100, 40});
        s.textAnchor = r.anchor;
        s.pivot = r.pivot;
        s.scaleFactor = r.scale;
        g.populate("ab", s);
        EXPECT_EQ(xy(g.verts()[0]), r.topLeft) << int(r.anchor) << " scale " << r.scale;
        EXPECT_FLOAT_EQ(g.characters()[0].charWidth, 5 * r.scale);
        EXPECT_FLOAT_EQ(g.lines()[0].height, 10 * r.scale);
    }
}

TEST(TextGeneratorTest, EmptyAndDegenerateTexts) {
    TextGenerator g;
    g.populate("", settings({100, 100}));
    EXPECT_EQ(g.characterCountVisible(), 0);
    // An empty text still has one line and its closing entry, so there is a cursor position to
    // read.
    EXPECT_EQ(g.characterCount(), 1);
    EXPECT_EQ(g.lineCount(), 1);
    g.populate("ab\n", settings({100, 100}));
    EXPECT_EQ(g.lineCount(), 2);
    // A trailing line break opens an empty line that starts past the last character.
    EXPECT_EQ(g.lines()[1].startCharIdx, 3);
    g.populate("abc", settings({0, 0}));
    // With no room at all not even the first line fits, and the closing entry goes too.
    EXPECT_EQ(g.lineCount(), 0);
    EXPECT_EQ(g.characterCount(), 0);
    // Font size 0 with huge extents must still give an entry for each character and the closing
    // one.
    TextGenerationSettings s = settings({1e30f, 1e30f}, 0);
    g.populate("a b", s);
    EXPECT_EQ(g.characterCount(), 4);
}

// For the tests that need nodes and a canvas; those above use the generator alone.
class TextGenerationTest : public enginetest::EngineTest {};

TEST_F(TextGenerationTest, TextDrawsThroughItsGeneratorAtItsCanvasScale) {
    Node& canvasNode = Node::create("Canvas");
    canvasNode.addComponent<RectTransform>();
    Canvas* canvas = canvasNode.addComponent<Canvas>();
    Node& n = Node::create("text", &canvasNode);
    n.addComponent<RectTransform>()->setSizeDelta({100, 20});
    n.addComponent<CanvasRenderer>();
    Text* t = n.addComponent<Text>();
    t->setFontSize(10);
    t->setText("ab");
    canvas->setScaleFactor(2);
    EXPECT_FLOAT_EQ(t->pixelsPerUnit(), 2);
    const TextGenerationSettings s = t->getGenerationSettings({100, 20});
    EXPECT_FLOAT_EQ(s.scaleFactor, 2);
    EXPECT_EQ(s.generationExtents, (Vector2{100, 20}));
    EXPECT_EQ(s.pivot, (Vector2{0.5f, 0.5f}));
    t->rebuild();
    // The generator works in scaled units: the corner (-50, 10) of the 100 x 20 rectangle times 2.
    EXPECT_EQ(t->cachedTextGenerator().verts()[0].position, (Vector3{-100, 20, 0}));
    const Mesh& m = *t->canvasRenderer().mesh();
    ASSERT_EQ(m.vertexCount(), 12);
    // The component divides by the scale again, so the mesh is in the node's local units.
    EXPECT_EQ(m.vertices()[0], (Vector3{-50, 10, 0}));

    Node& bare = Node::create("bare");
    bare.addComponent<RectTransform>();
    // With no canvas above it, the text falls back to a scale of 1.
    EXPECT_FLOAT_EQ(bare.addComponent<Text>()->pixelsPerUnit(), 1);
}

TEST_F(TextGenerationTest, PixelAdjustedPointSnapsOnlyOnPixelPerfectCanvases) {
    Node& canvasNode = Node::create("Canvas");
    canvasNode.addComponent<RectTransform>();
    Canvas* canvas = canvasNode.addComponent<Canvas>();
    Node& n = Node::create("text", &canvasNode);
    n.addComponent<RectTransform>()->setSizeDelta({100, 20});
    Text* t = n.addComponent<Text>();
    Canvas::forceUpdateCanvases();
    // Both coordinates have a fraction, so snapping has something to change.
    const Vector2 p{-49.7f, 10.2f};
    EXPECT_EQ(t->pixelAdjustPoint(p), p);
    canvas->setPixelPerfect(true);
    const Vector2 snapped = t->pixelAdjustPoint(p);
    // The snapped point is local, while whole pixels are judged in world space, so it is
    // transformed before the comparison with its rounded self.
    const Vector3 world = n.transform().transformPoint({snapped.x, snapped.y, 0});
    EXPECT_NEAR(world.x, std::round(world.x), 1e-3f);
    EXPECT_NEAR(world.y, std::round(world.y), 1e-3f);
    EXPECT_NE(snapped, p);
}

} // namespace

/*
 * Checks how a text component measures, lays out, fits and meshes its content, and that cloning
 * keeps its settings. Expected numbers rest on simple metrics: at font size s a character advances
 * s / 2 and a line is s high, so they can be worked out by hand. A fixture helper builds a node
 * with a sized rectangle and a text component, and each test then changes settings and queries the
 * result. Preferred sizes and line layout follow the setters directly, while the mesh is read
 * after a rebuild().
 */
#include "platform/engine/text.h"

#include "platform/engine/mesh.h"
#include "platform/engine/node.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class TextTest : public enginetest::EngineTest {
protected:
    Text& makeText(const char* content, Vector2 size, int fontSize = 20) {
        Node& n = Node::create("text");
        Text* t = n.addComponent<Text>();
        n.transform().asRectTransform()->setSizeDelta(size);
        t->setFontSize(fontSize);
        t->setText(content);
        return *t;
    }
};

TEST_F(TextTest, PreferredSizesFollowTheDocumentedMetrics) {
    struct Row {
        const char* name;
        const char* content;
        bool richText;
        HorizontalWrapMode wrap;
        float width, height;
    };
    // Font size 20: a character advances 10, a line is 20 high; the rectangle is 100 wide.
    const Row rows[] = {
        {"empty", "", true, HorizontalWrapMode::Wrap, 0, 0},
        {"one line", "hello", true, HorizontalWrapMode::Wrap, 50, 20},
        {"two lines", "hi\nthere", true, HorizontalWrapMode::Wrap, 50, 40},
        {"tags take no space", "<b>bold</b> <color=#ff0000>red</color>", true, HorizontalWrapMode::Wrap, 80, 20},
        {"tags shown without rich text", "<b>x</b>", false, HorizontalWrapMode::Wrap, 80, 20},
        {"code points, not bytes", "\xC3\xA9t\xC3\xA9", true, HorizontalWrapMode::Wrap, 30, 20},
        {"wrapped at words", "aaaa bbbb cccc", true, HorizontalWrapMode::Wrap, 140, 40},
        {"no wrap on overflow", "aaaa bbbb cccc", true, HorizontalWrapMode::Overflow, 140, 20},
        {"a long word breaks", "abcdefghijklmnopqrstuvwxy", true, HorizontalWrapMode::Wrap, 250, 60},
    };
    // The preferred width ignores wrapping but the height counts wrapped lines: 14 characters ask
    // for 140, yet break into two lines at width 100, giving 40. The 25-letter word takes 10 + 10
    // + 5 letters, three lines, so 60. That exceeds the rectangle's height of 30, which does not
    // limit the result.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Text& t = makeText(row.content, {100, 30});
        t.setSupportRichText(row.richText);
        t.setHorizontalOverflow(row.wrap);
        EXPECT_FLOAT_EQ(t.preferredWidth(), row.width);
        EXPECT_FLOAT_EQ(t.preferredHeight(), row.height);
    }
}

TEST_F(TextTest, BestFitTakesTheLargestSizeThatFits) {
    Text& t = makeText("abcdef", {60, 40});
    // Without wrapping the text stays on one line, so the width decides: size 21 would need 63 of
    // the 60 available, though the height has room for 40.
    t.setHorizontalOverflow(HorizontalWrapMode::Overflow);
    t.setResizeTextForBestFit(true);
    t.setResizeTextMinSize(4);
    t.setResizeTextMaxSize(40);
    EXPECT_EQ(t.fontSizeUsedForBestFit(), 20); // 6 characters x 0.5 x 20 = 60
    t.setResizeTextMaxSize(20);
    EXPECT_EQ(t.fontSizeUsedForBestFit(), 20) << "the maximum when it fits";
    t.setResizeTextMaxSize(40);
    // Size 25 already needs 6 x 12.5 = 75, so no size from 25 to 40 fits.
    t.setResizeTextMinSize(25);
    EXPECT_EQ(t.fontSizeUsedForBestFit(), 25) << "the minimum when nothing fits";
    t.setResizeTextMinSize(1);
    t.setResizeTextMaxSize(INT32_MAX);
    EXPECT_EQ(t.fontSizeUsedForBestFit(), 20) << "a huge range is searched, not walked";
    t.setResizeTextForBestFit(false);
    EXPECT_EQ(t.fontSizeUsedForBestFit(), 20);
}

TEST_F(TextTest, ACloneKeepsTheTextAndTheGraphicSettings) {
    // Size 14 differs from the helper's default of 20, so the clone's size must come from the
    // original.
    Text& t = makeText("hello", {100, 30}, 14);
    t.setColor({1, 0, 0, 1});
    t.setRaycastTarget(false);
    Text* clone = Node::instantiate(t.node()).getComponent<Text>();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->text(), "hello");
    EXPECT_EQ(clone->fontSize(), 14);
    EXPECT_EQ(clone->color(), (Color{1, 0, 0, 1}));
    EXPECT_FALSE(clone->raycastTarget());
}

TEST_F(TextTest, MeshHasAQuadPerCharacterOfTheLinesTruncatedToTheRectangle) {
    Text& t = makeText("ab c\nde\nfg", {100, 45});
    t.rebuild();
    // Two lines fit: "ab c\n" and "de\n"; the space and line breaks are zero-size quads, and no
    // closing quad follows a truncated text.
    EXPECT_EQ(t.canvasRenderer().mesh()->vertexCount(), 4 * 8);
    // Now the height cuts nothing: 5 + 3 + 2 characters plus the closing quad make 11.
    t.setVerticalOverflow(VerticalWrapMode::Overflow);
    t.rebuild();
    EXPECT_EQ(t.canvasRenderer().mesh()->vertexCount(), 4 * 11) << "every character and the closing quad";
    // Upper-left alignment: the first quad starts (top-left corner) at the rectangle's top-left (-50, 22.5).
    const Mesh& m = *t.canvasRenderer().mesh();
    EXPECT_EQ(m.vertices()[0], (Vector3{-50, 22.5f, 0}));
    // Vertex 2 is the corner diagonally opposite vertex 0: one advance of 10 to the right and one
    // line of 20 down.
    EXPECT_EQ(m.vertices()[2], (Vector3{-40, 2.5f, 0}));
}

TEST_F(TextTest, HugeOrDegenerateRectanglesLayOutWithoutFault) {
    Text& t = makeText("a b c", {1e30f, 1e30f});
    EXPECT_EQ(t.layoutLines(20).size(), 1u);
    t.rectTransform().setSizeDelta({0, 0});
    EXPECT_EQ(t.layoutLines(20).size(), 0u) << "nothing fits a zero height";
    t.setVerticalOverflow(VerticalWrapMode::Overflow);
    // Five characters give three lines, so the two spaces take no line of their own.
    EXPECT_EQ(t.layoutLines(20).size(), 3u) << "one character a line at zero width";
}

TEST_F(TextTest, SettingsMarkVerticesAndLayoutDirtyOnlyWhenChanged) {
    Text& t = makeText("x", {100, 30});
    t.rebuild();
    // The layout flag is cleared separately so that the last check can only pass through the
    // change to 21. Size 20 is what makeText already set, so setting it again is no change.
    t.clearLayoutDirty();
    t.setFontSize(20);
    EXPECT_FALSE(t.isVerticesDirty());
    t.setFontSize(21);
    EXPECT_TRUE(t.isVerticesDirty());
    EXPECT_TRUE(t.isLayoutDirty());
}

TEST(FontTest, OperatingSystemFontsExistByName) {
    auto font = Font::createDynamicFontFromOSFont("Arial", 12);
    EXPECT_EQ(font->name(), "Arial");
    EXPECT_TRUE(font->dynamic());
    EXPECT_EQ(font->fontSize(), 12);
    EXPECT_EQ(font->fontNames(), (std::vector<std::string>{"Arial"}));
}

} // namespace

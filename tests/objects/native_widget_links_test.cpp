/*
 * Tests the table that links a numbered pattern to one float value of a component on a node. For a
 * given node a pattern's creator makes a linker, whose fetcher reads the value and whose putter
 * writes it; fetchLinkableValue, putLinkableValue and modifyLinkableValue wrap those steps. A node
 * without the right component gives a null value or false, whereas a linker whose component has
 * since been destroyed throws. One table of rows drives the common checks, and the later tests
 * cover odd patterns, wrong types, neighbouring values and a failed build of the table.
 */
#include "objects/native_widget_links.h"

#include "components/core/mesh_eraser_for_graphic.h"
#include "components/digital_format.h"
#include "components/raw_sprite_renderer.h"
#include "host/gui_log.h"
#include "models/model_graphic.h"
#include "models/model_renderer.h"
#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/button.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/image.h"
#include "platform/engine/layout_element.h"
#include "platform/engine/log.h"
#include "platform/engine/renderer.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/slider.h"
#include "platform/engine/timeline.h"
#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace {

namespace NWM = NativeWidgetMethod;
using Config::NodeValueLinkPattern;
using engine::Color;
using engine::Node;
using engine::Vector2;
using P = NodeValueLinkPattern;

// Keeps "no such value on this node" apart from a value that reads 0: the first gives nullopt, the
// second 0.
std::optional<float> readFloat(Node* node, P pattern) {
    const engine::BoxedValue value = NWM::fetchLinkableValue(node, pattern);
    if (value.isNull())
        return std::nullopt;
    return value.as<float>();
}

class NativeWidgetLinksTest : public enginetest::UiTest {
protected:
    void TearDown() override {
        // The log's items are shared between tests, and the last test expects exactly one of them.
        GUILog::resetForTesting();
        UiTest::TearDown();
    }
    // A UI node of 100 x 50 on the canvas.
    Node& uiNode(const char* name = "ui") { return rectNode(name, {0, 0}, {100, 50}).node(); }
};

// One row per pattern: what the node carries, the value read, the value put, the value read after
// the put, and the value after adding 0.25 with modifyLinkableValue.
struct LinkRow {
    P pattern;
    std::function<void(Node&)> setup; // null: the pattern has no creator
    float read;
    float put;
    // Equals put except where writes are ignored: the modeler row puts 0.25 and still reads 1.
    float afterPut;
    // Counted from afterPut, not from read: the width row goes 100, then 80, then 80.25. The
    // values put are exact in binary, so adding 0.25 causes no rounding and the rows can be
    // compared with plain equality.
    float afterModify;
};

std::vector<LinkRow> linkRows() {
    auto rect = [](Vector2 anchorMin, Vector2 anchorMax) {
        // Captures by value, because the anchors are parameters that are gone by the time the
        // row's setup runs.
        return [=](Node& n) {
            auto* r = n.transform().asRectTransform();
            r->setAnchorMin(anchorMin);
            r->setAnchorMax(anchorMax);
        };
    };
    auto scroll = [](Node& n) {
        auto* scrollRect = n.addComponent<engine::ScrollRect>();
        Node& content = Node::create("content", &n);
        auto* contentRect = content.addComponent<engine::RectTransform>();
        contentRect->setSizeDelta({300, 300});
        scrollRect->setContent(contentRect);
        scrollRect->setViewport(n.transform().asRectTransform());
        // Set last, since a normalised position only has meaning once there is room to scroll.
        // Here that is 300 - 100 = 200 across and 300 - 50 = 250 down, which needs both the
        // content and the viewport.
        scrollRect->setNormalizedPosition({0.5f, 0.5f});
    };
    // Four different numbers, so that a pattern wired to the wrong layout property reads a wrong
    // value.
    auto layout = [](Node& n) {
        auto* e = n.addComponent<engine::LayoutElement>();
        e->setMinWidth(1);
        e->setMinHeight(2);
        e->setPreferredWidth(3);
        e->setPreferredHeight(4);
    };
    // The four channels differ for the same reason: a pattern that read another channel would be
    // caught.
    auto image = [](Node& n) {
        n.addComponent<engine::CanvasRenderer>();
        n.addComponent<engine::Image>()->setColor(Color(1, 0.5f, 0.25f, 0.8f));
    };
    auto sprite = [](Node& n) {
        auto* s = n.addComponent<engine::SpriteRenderer>();
        s->setColor(Color(1, 1, 1, 0.5f));
        s->setSize({2, 3});
    };
    // The offsets differ between x and y, so swapped axes would show. The raw image below uses
    // them the other way round.
    auto rawSprite = [](Node& n) { n.addComponent<RawSpriteRenderer>()->setUvRect({0.5f, 0.25f, 0.5f, 0.5f}); };
    auto rawImage = [](Node& n) { n.addComponent<engine::RawImage>()->setUVRect({0.25f, 0.5f, 1, 1}); };
    // The width and height rows need no preparation, as the node is already 100 x 50, but their
    // setup must be an empty function because a null one skips the row. Left and bottom read the x
    // and y of the minimum anchor, right and top those of the maximum: with anchors (0, 0) and (1,
    // 0.5), right reads 1 and top 0.5.
    return {
        {P::Float_Rect_Width, [](Node&) {}, 100, 80, 80, 80.25f},
        {P::Float_Rect_Height, [](Node&) {}, 50, 30, 30, 30.25f},
        {P::Float_Rect_AnchorOffsetLeft, rect({0, 0.5f}, {1, 1}), 0, 0.25f, 0.25f, 0.5f},
        {P::Float_Rect_AnchorOffsetBottom, rect({0, 0.5f}, {1, 1}), 0.5f, 0.25f, 0.25f, 0.5f},
        {P::Float_Rect_AnchorOffsetRight, rect({0, 0}, {1, 0.5f}), 1, 0.5f, 0.5f, 0.75f},
        {P::Float_Rect_AnchorOffsetTop, rect({0, 0}, {1, 0.5f}), 0.5f, 0.75f, 0.75f, 1},
        {P::Float_Image_FilledAmount, image, 1, 0.5f, 0.5f, 0.75f},
        {P::Float_Scrollable_CurrentValue, [](Node& n) { n.addComponent<engine::Slider>()->setValue(0.25f); }, 0.25f,
         0.5f, 0.5f, 0.75f},
        {P::Float_ScrollRect_CurrentHorizontalValue, scroll, 0.5f, 0.25f, 0.25f, 0.5f},
        {P::Float_ScrollRect_CurrentVerticalValue, scroll, 0.5f, 0.75f, 0.75f, 1},
        {P::Float_LayoutElement_MinWidth, layout, 1, 5, 5, 5.25f},
        {P::Float_LayoutElement_MinHeight, layout, 2, 5, 5, 5.25f},
        {P::Float_LayoutElement_PreferWidth, layout, 3, 5, 5, 5.25f},
        {P::Float_LayoutElement_PreferHeight, layout, 4, 5, 5, 5.25f},
        {P::Float_CanvasGroup_Alpha, [](Node& n) { n.addComponent<engine::CanvasGroup>()->setAlpha(0.5f); }, 0.5f,
         0.25f, 0.25f, 0.5f},
        {P::Float_SpriteRenderer_Alpha, sprite, 0.5f, 0.25f, 0.25f, 0.5f},
        // A scene host's parameter source reads white and ignores writes.
        {P::Float_Modeler_Alpha, [](Node& n) { n.addComponent<ModelRenderer>(); }, 1, 0.25f, 1, 1},
        {P::Float_Graphic_Alpha, image, 0.8f, 0.5f, 0.5f, 0.75f},
        {P::Float_Graphic_Red, image, 1, 0.5f, 0.5f, 0.75f},
        {P::Float_Graphic_Green, image, 0.5f, 0.25f, 0.25f, 0.5f},
        {P::Float_Graphic_Blue, image, 0.25f, 0.5f, 0.5f, 0.75f},
        {P::Float_MeshEarser_DisplayMaxBlocks, [](Node& n) { n.addComponent<MeshEraserForGraphic>(); }, 0, 5, 5, 5.25f},
        {P::Float_SpriteRenderer_ModeWidth, sprite, 2, 4, 4, 4.25f},
        {P::Float_SpriteRenderer_ModeHeight, sprite, 3, 4, 4, 4.25f},
        {P::Float_RawSpriteRenderer_HorizontalUVOffset, rawSprite, 0.5f, 0.25f, 0.25f, 0.5f},
        {P::Float_RawSpriteRenderer_VerticalUVOffset, rawSprite, 0.25f, 0.5f, 0.5f, 0.75f},
        {P::Float_RawImage_HorizontalUVOffset, rawImage, 0.25f, 0.5f, 0.5f, 0.75f},
        {P::Float_RawImage_VerticalUVOffset, rawImage, 0.5f, 0.25f, 0.25f, 0.5f},
        {P::Float_Animator_Speed, [](Node& n) { n.addComponent<engine::Animator>(); }, 1, 2, 2, 2.25f},
        {P::Float_DigitalFormater_ValueAsFloat, [](Node& n) { n.addComponent<DigitalCountableFormater>()->setValue(1.5); },
         1.5f, 2.5f, 2.5f, 2.75f},
        {P::Float_PlayableDirector_TimeAsFloat,
         [](Node& n) { n.addComponent<engine::PlayableDirector>()->setTime(1.5); }, 1.5f, 2.5f, 2.5f, 2.75f},
        {P::Float_AudioSource_Volume, [](Node& n) { n.addComponent<engine::AudioSource>()->setVolume(0.5f); }, 0.5f,
         0.25f, 0.25f, 0.5f},
    };
}

TEST_F(NativeWidgetLinksTest, EveryPatternReadsPutsAndModifiesItsValueAndNothingWithoutItsComponent) {
    const std::vector<LinkRow> rows = linkRows();
    // The patterns run from 0 to 31, one row each. A new pattern needs a row here and a new count.
    ASSERT_EQ(rows.size(), 32u);
    const std::function<float(float)> addQuarter = [](float v) { return v + 0.25f; };
    for (const LinkRow& row : rows) {
        SCOPED_TRACE(int(row.pattern));
        // Absent: a plain node without any of the components (and a UI node for the others).
        Node& bare = Node::create("bare");
        Node& plainUi = uiNode("plain");
        // Patterns 0 to 5 read the rect itself, which the plain UI node has, so for them it is no
        // example of absence and is left out. The bare node has no rect and serves for all rows.
        for (Node* absent : {&bare, row.setup && int(row.pattern) <= 5 ? nullptr : &plainUi}) {
            if (absent == nullptr)
                continue;
            EXPECT_EQ(readFloat(absent, row.pattern), std::nullopt);
            EXPECT_FALSE(NWM::putLinkableValue(absent, row.pattern, engine::BoxedValue(1.0f)));
            EXPECT_FALSE(NWM::modifyLinkableValue<float>(absent, row.pattern, addQuarter));
        }
        if (!row.setup)
            continue;
        // A new node for each row, so that a component left by an earlier row cannot answer for
        // this one.
        Node& node = uiNode();
        row.setup(node);
        EXPECT_EQ(readFloat(&node, row.pattern), row.read);
        EXPECT_TRUE(NWM::putLinkableValue(&node, row.pattern, engine::BoxedValue(row.put)));
        EXPECT_EQ(readFloat(&node, row.pattern), row.afterPut);
        // Modifying reads the current value, passes it to the function and writes back the result,
        // so it depends on both halves of the link.
        EXPECT_TRUE(NWM::modifyLinkableValue<float>(&node, row.pattern, addQuarter));
        EXPECT_EQ(readFloat(&node, row.pattern), row.afterModify);
    }
}

TEST_F(NativeWidgetLinksTest, ModelerAlphaOfAUiHostIsItsGraphicsAlpha) {
    Node& node = uiNode();
    node.addComponent<engine::CanvasRenderer>();
    auto* graphic = node.addComponent<ModelGraphic>();
    graphic->setColor(Color(0.25f, 0.5f, 0.75f, 0.5f));
    EXPECT_EQ(readFloat(&node, P::Float_Modeler_Alpha), 0.5f);
    EXPECT_TRUE(NWM::putLinkableValue(&node, P::Float_Modeler_Alpha, engine::BoxedValue(0.2f)));
    // Only the alpha moves from 0.5 to 0.2. Unlike the scene host in the table, a UI host does
    // accept the write.
    EXPECT_EQ(graphic->color(), Color(0.25f, 0.5f, 0.75f, 0.2f));
    // A host destroyed after its linker was made: the read raises to the caller.
    auto linker = NWM::valueLinkCreator(P::Float_Modeler_Alpha)(node);
    ASSERT_NE(linker, nullptr);
    engine::Object::destroyImmediate(graphic);
    EXPECT_THROW(linker->relatedFetcher()->seekValue(), engine::MissingObjectError);
}

TEST_F(NativeWidgetLinksTest, PatternsOutsideTheTableAndNullNodesGiveNoneAndFalse) {
    Node& node = uiNode();
    // Present so that the later failures cannot be put down to a missing component: the alpha of
    // this group could be read as a float.
    node.addComponent<engine::CanvasGroup>();
    // Both edges and both extremes. The table has an entry for -1, as the failed lookup test below
    // shows, yet it links no value; 32 is the first number past the last row.
    for (int32_t number : {-1, 32, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(number);
        const auto pattern = P(number);
        EXPECT_TRUE(NWM::fetchLinkableValue(&node, pattern).isNull());
        EXPECT_FALSE(NWM::putLinkableValue(&node, pattern, engine::BoxedValue(1.0f)));
        EXPECT_FALSE(NWM::modifyLinkableValue<float>(&node, pattern, [](float v) { return v; }));
    }
    // A null node is answered like a missing component, without an exception.
    EXPECT_TRUE(NWM::fetchLinkableValue(nullptr, P::Float_CanvasGroup_Alpha).isNull());
    EXPECT_FALSE(NWM::putLinkableValue(nullptr, P::Float_CanvasGroup_Alpha, engine::BoxedValue(1.0f)));
    // A value read that is not a T does not fit: nothing is written.
    EXPECT_FALSE(NWM::modifyLinkableValue<int32_t>(&node, P::Float_CanvasGroup_Alpha, [](int32_t v) { return v; }));
    // A put of a value of another type is skipped by the putter and still answers true.
    EXPECT_TRUE(NWM::putLinkableValue(&node, P::Float_Rect_Width, engine::BoxedValue(int32_t(7))));
    EXPECT_EQ(readFloat(&node, P::Float_Rect_Width), 100.0f);
}

TEST_F(NativeWidgetLinksTest, WritesKeepTheOtherCoordinatesChannelsAndAnchors) {
    Node& node = uiNode();
    auto* rect = node.transform().asRectTransform();
    rect->setAnchorMin({0, 0.5f});
    rect->setAnchorMax({1, 0.5f});
    rect->setSizeDelta({-20, 50});
    // With anchors from 0 to 1 the width is the parent's 800 plus the size delta of -20.
    ASSERT_EQ(readFloat(&node, P::Float_Rect_Width), 780.0f); // stretched over the 800-wide canvas
    // The anchors must stay, so the new width has to come from the size delta: 80 - 800 = -720.
    // Storing 80 as the delta would give a width of 880.
    EXPECT_TRUE(NWM::putLinkableValue(&node, P::Float_Rect_Width, engine::BoxedValue(80.0f)));
    EXPECT_EQ(rect->rect().width, 80.0f);
    EXPECT_EQ(rect->anchorMin(), Vector2(0, 0.5f));
    EXPECT_EQ(rect->anchorMax(), Vector2(1, 0.5f));
    EXPECT_TRUE(NWM::putLinkableValue(&node, P::Float_Rect_AnchorOffsetLeft, engine::BoxedValue(0.25f)));
    // The left offset is only the x of the minimum anchor, and the y of 0.5 has to survive the
    // write.
    EXPECT_EQ(rect->anchorMin(), Vector2(0.25f, 0.5f));

    node.addComponent<engine::CanvasRenderer>();
    auto* image = node.addComponent<engine::Image>();
    image->setColor(Color(1, 1, 1, 0.8f));
    EXPECT_TRUE(NWM::putLinkableValue(&node, P::Float_Graphic_Red, engine::BoxedValue(0.5f)));
    // A channel is written by replacing one part of the whole colour, so the other three must be
    // carried over.
    EXPECT_EQ(image->color(), Color(0.5f, 1, 1, 0.8f));

    // A non-finite value is stored as given.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The result of the function is not checked or clamped on its way to the component, so a
    // caller that needs a finite value must see to that itself.
    EXPECT_TRUE(NWM::modifyLinkableValue<float>(&node, P::Float_Graphic_Alpha, [nan](float) { return nan; }));
    EXPECT_TRUE(std::isnan(image->color().a));
    // Still the red put above: the NaN in the alpha has not spread to the other channels.
    EXPECT_EQ(image->color().r, 0.5f);
}

TEST_F(NativeWidgetLinksTest, ScrollableValueOfAButtonReadsZeroAndAPutDoesNothingButAnswersTrue) {
    Node& node = uiNode();
    node.addComponent<engine::Button>();
    // A button is accepted by this pattern although it has no value to offer. It reads 0, not
    // "absent" as a node without any such component would.
    EXPECT_EQ(readFloat(&node, P::Float_Scrollable_CurrentValue), 0.0f);
    EXPECT_TRUE(NWM::putLinkableValue(&node, P::Float_Scrollable_CurrentValue, engine::BoxedValue(true)));
    // True means that a linker was found for the node, not that anything was written. The read
    // below shows that the 0.5 went nowhere.
    EXPECT_TRUE(NWM::putLinkableValue(&node, P::Float_Scrollable_CurrentValue, engine::BoxedValue(0.5f)));
    EXPECT_EQ(readFloat(&node, P::Float_Scrollable_CurrentValue), 0.0f);
}

TEST_F(NativeWidgetLinksTest, EachCreatorCallMakesNewLinkersThatFailOnceTheirComponentIsDestroyed) {
    Node& node = uiNode();
    auto* group = node.addComponent<engine::CanvasGroup>();
    group->setAlpha(0.5f);
    // The creator comes from the table and keeps no node, so it can be called again for any node.
    const NWM::ValueLinkCreator& creator = NWM::valueLinkCreator(P::Float_CanvasGroup_Alpha);
    ASSERT_TRUE(creator);
    auto first = creator(node);
    auto second = creator(node);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    second->relatedPutter()->putValue(engine::BoxedValue(0.75f));
    // The linkers are separate objects, but both refer to the one component and hold no copy of
    // its value. What the second puts, the first reads.
    EXPECT_EQ(first->relatedFetcher()->seekValue().as<float>(), 0.75f);

    // Taken before the image exists. This works because the creator looks for the component when
    // it is called, not when it is fetched from the table.
    auto function = NWM::valueLinkCreator(P::Float_Graphic_Alpha);
    node.addComponent<engine::CanvasRenderer>();
    node.addComponent<engine::Image>();
    auto graphicLink = function(node);
    ASSERT_NE(graphicLink, nullptr);
    // The related type is the type of the value, not that of the component which holds it.
    EXPECT_EQ(graphicLink->getRelatedType(), &engine::typeOf<float>());

    engine::Object::destroyImmediate(group);
    engine::Object::destroyImmediate(node.getComponent<engine::Image>());
    // Both halves of an old linker throw once the component is gone, so code that keeps linkers
    // must be ready for MissingObjectError.
    EXPECT_THROW(first->relatedFetcher()->seekValue(), engine::MissingObjectError);
    EXPECT_THROW(first->relatedPutter()->putValue(engine::BoxedValue(0.1f)), engine::MissingObjectError);
    EXPECT_THROW(graphicLink->relatedFetcher()->seekValue(), engine::MissingObjectError);
    EXPECT_THROW(graphicLink->relatedPutter()->putValue(engine::BoxedValue(0.1f)), engine::MissingObjectError);
    // Asking anew after the destruction is no error: the creator finds no group on the node and
    // returns null.
    EXPECT_EQ(creator(node), nullptr);
}

TEST_F(NativeWidgetLinksTest, AFailedPropertyLookupStopsTheTableAndShowsOneRedLine) {
    engine::LogCapture log;
    // The lookup fails for the vertical scroll position (row 9): rows before it stay.
    const NWM::ValueLinkDict dict = NWM::buildValueLinkDict([](const engine::Type& type, std::string_view name) {
        return name == "verticalNormalizedPosition" ? nullptr : NWM::lookupInstanceProperty(type, name);
    });
    for (int number = -1; number <= 8; ++number)
        EXPECT_TRUE(dict.contains(P(number))) << number;
    // The build stops at the first failure and does not merely skip that row. Rows 10 to 31 are
    // missing too, although their own lookups would have worked, so the order of the table decides
    // what survives a failure.
    for (int number = 9; number <= 31; ++number)
        EXPECT_FALSE(dict.contains(P(number))) << number;
    // One line for the one failed lookup, not one for each of the 23 missing rows.
    ASSERT_EQ(GUILog::getAllItems().size(), 1u);
    const auto line = GUILog::getAllItems().front();
    EXPECT_TRUE(line->isKindOf(GUILogRank::Fatal));
    EXPECT_EQ(line->color(), Color(1, 0, 0, 1));
    EXPECT_NE(line->text().find("Property [verticalNormalizedPosition] of 'ScrollRect': Not Found!:"),
              std::string::npos)
        << line->text();
    // The failure also reaches the engine's log, there as a warning although the line on screen
    // has the fatal rank.
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "Not Found!"), 1u);

    // A property of another type than asked.
    try {
        // The property exists but holds a Vector2, so asking for a float fails in the constructor,
        // before any scroll rect is read. The text calls the float type "Single".
        NWM::LinkerProperty<engine::ScrollRect, float>("normalizedPosition");
        // Without this line the test would also pass if the constructor did not throw.
        ADD_FAILURE() << "no failure raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Property Type [Vector2] of 'ScrollRect': Is Not Single!");
    }
}

} // namespace

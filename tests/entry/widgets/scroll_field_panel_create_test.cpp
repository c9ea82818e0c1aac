// Scroll views, input fields and layout panels: their parts, geometry and settings; and what every
// composite widget does with bad input.

#include "tests/entry/widgets/composite_widget_fixture.h"

#include "objects/native_widget_method.h"
#include "platform/engine/engine.h"
#include "platform/engine/image.h"
#include "platform/engine/input_field.h"
#include "platform/engine/layout_group.h"
#include "platform/engine/mask.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/scrollbar.h"
#include "platform/engine/slider.h"
#include "platform/engine/text.h"
#include "platform/engine/toggle.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace nh::test;
using Config::NodeGropePattern;
using engine::Node;
using engine::Object;
using engine::Vector2;

// Adds no state to CompositeWidgetFixture. The class gives these tests a suite of their own and is
// the base AllWidgetKindsTest extends.
class ScrollFieldPanelCreateTest : public CompositeWidgetFixture {};

// No thickness argument is set in either half, so the first view falls back to its background
// sprites: 100 x 12 gives a horizontal bar 12 high, and 10 x 100 gives a vertical bar 10 wide.
// Width and height swap roles between the two bars, which is why the sprites are not square.
TEST_F(ScrollFieldPanelCreateTest, ScrollViewBarsTakeTheirThicknessFromTheArgumentOrTheBackgroundSprite) {
    ScrollArgs a;
    a.hBackground = sprite("hbg", 100, 12);
    a.hHandle = sprite("hknob", 16, 8);
    a.vBackground = sprite("vbg", 10, 100);
    a.vHandle = sprite("vknob", 6, 20);
    const std::string handle = scrollView(a);
    ASSERT_FALSE(handle.empty());
    Node* root = locate(handle, NodeGropePattern::Self);
    // The whole list is compared, so an extra part, a missing part or a different sibling order
    // fails here.
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"<viewport>", "<BarHorizontal>", "<BarVertical>", "<Mount>"}));
    auto* scroll = root->getComponent<engine::ScrollRect>();

    Node* hBar = locate(handle, NodeGropePattern::HorizontalBar);
    EXPECT_EQ(hBar->name(), "<BarHorizontal>");
    EXPECT_EQ(hBar->transform().asRectTransform()->pivot(), Vector2(0, 0));
    // The lists read anchorMin, anchorMax, offsetMin, offsetMax. Anchors (0, 0) to (1, 0) stretch
    // the bar along the bottom edge, and the upper offset of 12 alone makes its height.
    expectPlacement(hBar, {{0, 0}, {1, 0}, {0, 0}, {0, 12}});
    Node* hArea = locate(handle, NodeGropePattern::HorizontalArea);
    EXPECT_EQ(hArea->parent(), hBar);
    // The area is inset by half the handle's width along the bar (16 / 2 = 8) and half the bar's
    // thickness across it (12 / 2 = 6), which leaves it 12 - 6 - 6 = 0 high.
    expectPlacement(hArea, {{0, 0}, {1, 1}, {8, 6}, {-8, -6}});
    Node* hKnob = locate(handle, NodeGropePattern::HorizontalHandle);
    EXPECT_EQ(hKnob->parent(), hArea);
    // Half the 16 x 8 sprite on each side. The handle sticks out 8 past the area at both ends,
    // which is exactly the inset of the area, so it can reach the ends of the bar without leaving
    // it.
    EXPECT_EQ(hKnob->transform().asRectTransform()->offsetMin(), Vector2(-8, -4));
    EXPECT_EQ(hKnob->transform().asRectTransform()->offsetMax(), Vector2(8, 4));
    // The area adds no height of its own, so the handle's 8 comes from its offsets alone: 4 -
    // (-4).
    EXPECT_EQ(hKnob->transform().asRectTransform()->rect().height, 8.0f);

    Node* vBar = locate(handle, NodeGropePattern::VerticalBar);
    EXPECT_EQ(vBar->name(), "<BarVertical>");
    EXPECT_EQ(vBar->transform().asRectTransform()->pivot(), Vector2(1, 1));
    // Mirrors the horizontal case on the right edge: the bar is anchored at x = 1 and grows 10 to
    // the left, so its width sits in the lower offset and is negative.
    expectPlacement(vBar, {{1, 0}, {1, 1}, {-10, 0}, {0, 0}});
    Node* vArea = locate(handle, NodeGropePattern::VerticalArea);
    EXPECT_EQ(vArea->parent(), vBar);
    // The same inset rule with the axes swapped: half the bar's width across (10 / 2 = 5) and half
    // the handle's height along (20 / 2 = 10).
    expectPlacement(vArea, {{0, 0}, {1, 1}, {5, 10}, {-5, -10}});
    Node* vKnob = locate(handle, NodeGropePattern::VerticalHandle);
    EXPECT_EQ(vKnob->parent(), vArea);
    EXPECT_EQ(vKnob->transform().asRectTransform()->offsetMin(), Vector2(-3, -10));
    EXPECT_EQ(vKnob->transform().asRectTransform()->rect().width, 6.0f);

    auto* hScrollbar = hBar->getComponent<engine::Scrollbar>();
    auto* vScrollbar = vBar->getComponent<engine::Scrollbar>();
    // The scroll view must refer to the very components found on the bar nodes; otherwise the bars
    // would be there without being linked to the scrolling.
    EXPECT_EQ(scroll->horizontalScrollbar(), hScrollbar);
    EXPECT_EQ(scroll->verticalScrollbar(), vScrollbar);
    EXPECT_EQ(hScrollbar->direction(), engine::Scrollbar::Direction::LeftToRight);
    EXPECT_EQ(vScrollbar->direction(), engine::Scrollbar::Direction::BottomToTop);
    EXPECT_EQ(hScrollbar->handleRect(), hKnob->transform().asRectTransform());
    // The target graphic is the handle's image, while the track's image on the bar node is only
    // checked for its sliced type.
    EXPECT_EQ(hScrollbar->targetGraphic(), hKnob->getComponent<engine::Image>());
    EXPECT_EQ(hBar->getComponent<engine::Image>()->imageType(), engine::Image::ImageType::Sliced);

    // With no thickness and only a handle sprite, the bar is built 0 high; the other is left out.
    ScrollArgs thin;
    // The first view is still alive, so the second gets a name of its own.
    thin.name = "thin";
    // The name resolves because the sprite was registered under it above. A handle sprite that
    // resolves is enough to get a bar, whereas the unknown name in the next test is not.
    thin.hHandle = "hknob";
    const std::string thinHandle = scrollView(thin);
    ASSERT_FALSE(thinHandle.empty());
    Node* thinRoot = locate(thinHandle, NodeGropePattern::Self);
    EXPECT_EQ(childNames(thinRoot), (std::vector<std::string>{"<viewport>", "<BarHorizontal>", "<Mount>"}));
    expectPlacement(locate(thinHandle, NodeGropePattern::HorizontalBar), {{0, 0}, {1, 0}, {0, 0}, {0, 0}});
    // For a part that was not built, locate gives back the widget's root instead of null.
    // Comparing with the root is therefore how these tests state that a part is absent.
    EXPECT_EQ(locate(thinHandle, NodeGropePattern::VerticalArea), thinRoot);
    EXPECT_EQ(thinRoot->getComponent<engine::ScrollRect>()->verticalScrollbar(), nullptr);
}

// Runs once with and once without a mask, since the mask changes only what the viewport node
// carries, not the tree or the content's geometry.
TEST_F(ScrollFieldPanelCreateTest, ScrollViewWithoutBarsHasViewportContentAndMountOnly) {
    for (bool mask : {true, false}) {
        ScrollArgs a;
        a.mask = mask;
        // A name that resolves to no sprite counts as no handle, so it must not bring a bar into
        // being.
        a.hHandle = "unknown";
        const std::string handle = scrollView(a);
        ASSERT_FALSE(handle.empty());
        Node* root = locate(handle, NodeGropePattern::Self);
        EXPECT_EQ(childNames(root), (std::vector<std::string>{"<viewport>", "<Mount>"}));
        // All six patterns fall back to the root, so none of them finds a part of its own in a
        // view without bars.
        for (int pattern = 13; pattern <= 18; ++pattern)
            EXPECT_EQ(locate(handle, NodeGropePattern(pattern)), root) << pattern;
        auto* scroll = root->getComponent<engine::ScrollRect>();
        EXPECT_EQ(scroll->horizontalScrollbar(), nullptr);
        EXPECT_EQ(scroll->verticalScrollbar(), nullptr);

        Node* viewport = locate(handle, NodeGropePattern::Viewport);
        EXPECT_EQ(scroll->viewport(), viewport->transform().asRectTransform());
        EXPECT_EQ(viewport->transform().asRectTransform()->pivot(), Vector2(0, 1));
        // With full stretch and zero offsets the viewport covers the whole view; no room is kept
        // for bars.
        expectPlacement(viewport, {{0, 0}, {1, 1}, {0, 0}, {0, 0}});
        if (mask) {
            auto* image = viewport->getComponent<engine::Image>();
            // Asserted rather than expected because the next lines go through the pointer.
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->sprite(), nullptr);
            EXPECT_EQ(image->color(), engine::Color(1, 1, 1, 1));
            ASSERT_NE(viewport->getComponent<engine::Mask>(), nullptr);
            // The image is opaque white but must not be seen itself, so the mask is told not to
            // show its graphic.
            EXPECT_FALSE(viewport->getComponent<engine::Mask>()->showMaskGraphic());
        } else {
            EXPECT_EQ(viewport->componentCount(), 1); // its rectangle only
        }

        // 300 x 800 from the viewport's upper-left corner; the initial position (0, 1) shows its
        // upper-left corner there.
        Node* content = locate(handle, NodeGropePattern::Content);
        EXPECT_EQ(content->parent(), viewport);
        auto* contentRect = content->transform().asRectTransform();
        EXPECT_EQ(scroll->content(), contentRect);
        EXPECT_EQ(contentRect->pivot(), Vector2(0, 1));
        // Both anchors sit on the viewport's upper-left corner, so the content's size does not
        // follow the viewport's and rect().size() is exactly the requested content size.
        EXPECT_EQ(contentRect->anchorMin(), Vector2(0, 1));
        EXPECT_EQ(contentRect->anchorMax(), Vector2(0, 1));
        EXPECT_EQ(contentRect->rect().size(), Vector2(300, 800));
        EXPECT_NEAR(contentRect->anchoredPosition().x, 0.0f, 1e-3);
        EXPECT_NEAR(contentRect->anchoredPosition().y, 0.0f, 1e-3);
        // Both rounds use the same default name, so the view is removed at once rather than left
        // for the next round to meet.
        Object::destroyImmediate(root);
    }
}

// Covers the difference between a null and an empty placeholder: null builds no placeholder node,
// while an empty string builds one that shows nothing.
TEST_F(ScrollFieldPanelCreateTest, InputFieldTextsAndPlaceholder) {
    struct Case {
        const char* placeHolder;
        // Expected children of the root in sibling order. The placeholder, when there is one,
        // comes before the text.
        std::vector<std::string> parts;
    };
    const Case cases[] = {{nullptr, {"<Text>", "<Mount>"}}, {"", {"<PlaceHolder>", "<Text>", "<Mount>"}},
                          {"Name", {"<PlaceHolder>", "<Text>", "<Mount>"}}};
    for (const Case& c : cases) {
        FieldArgs a;
        a.placeHolder = c.placeHolder;
        a.text = "hi";
        // Packed as red, green, blue, alpha from the highest byte down, so 0x336699FF is expected
        // as Color32(0x33, 0x66, 0x99, 0xFF).
        a.color = 0x336699FFu;
        a.keyboard = 4;
        a.validation = 1;
        a.readOnly = true;
        const std::string handle = inputField(a);
        ASSERT_FALSE(handle.empty());
        Node* root = locate(handle, NodeGropePattern::Self);
        EXPECT_EQ(childNames(root), c.parts);
        auto* field = root->getComponent<engine::InputField>();
        auto* image = root->getComponent<engine::Image>();
        EXPECT_EQ(image->color(), engine::Color32(0x33, 0x66, 0x99, 0xFF).toColor());
        EXPECT_EQ(field->targetGraphic(), image);
        EXPECT_EQ(field->transition(), engine::Selectable::Transition::ColorTint);
        // Keyboard 4 together with validation 1 is expected to show up as this content type.
        EXPECT_EQ(field->contentType(), engine::InputField::ContentType::IntegerNumber);
        EXPECT_TRUE(field->readOnly());

        auto* display = component<engine::Text>(handle, NodeGropePattern::MainText);
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(field->textComponent(), display);
        // The string is held twice, by the field and by the text component that displays it. Both
        // must have it right after creation, before any frame has run.
        EXPECT_EQ(field->text(), "hi");
        EXPECT_EQ(display->text(), "hi");
        EXPECT_EQ(display->fontSize(), 14);
        EXPECT_EQ(display->color(), engine::Color(0, 0, 0, 1));
        EXPECT_EQ(display->alignment(), engine::TextAnchor(3));
        EXPECT_EQ(display->verticalOverflow(), engine::VerticalWrapMode::Truncate);
        EXPECT_FALSE(display->supportRichText());
        ASSERT_NE(display->font(), nullptr);
        // The test names no font, yet the text must still have one to draw with.
        EXPECT_EQ(display->font()->name(), "Arial");
        // Stretched over the field with a margin of 10 at the sides and 6 above and below. The
        // placeholder below gets the same rectangle, so the two texts line up.
        expectPlacement(&display->node(), {{0, 0}, {1, 1}, {10, 6}, {-10, -6}});

        Node* placeHolder = locate(handle, NodeGropePattern::PlaceHolder);
        if (c.placeHolder == nullptr) {
            // Absence shows in two ways: locate falls back to the root, and the field's own
            // reference stays null.
            EXPECT_EQ(placeHolder, root);
            EXPECT_EQ(field->placeholder(), nullptr);
        } else {
            auto* text = placeHolder->getComponent<engine::Text>();
            EXPECT_EQ(field->placeholder(), text);
            EXPECT_EQ(text->text(), c.placeHolder);
            EXPECT_EQ(text->fontSize(), 12);
            EXPECT_EQ(text->alignment(), engine::TextAnchor(4));
            expectPlacement(placeHolder, {{0, 0}, {1, 1}, {10, 6}, {-10, -6}});
        }
        Object::destroyImmediate(root);
    }
    // A frame runs before the check so that an event put off until the next frame would show as
    // well. Filling in the initial text must not be reported as an edit.
    engine::Engine::step(0.016f);
    EXPECT_TRUE(game().widgetEvents().empty());
}

// Paddings arrive as floats and are stored as integers. A plain C++ cast of NaN, an infinity or a
// value beyond int32 is undefined, so the conversion must define those results: NaN gives 0 and
// the rest stop at the nearest limit.
TEST_F(ScrollFieldPanelCreateTest, PanelPaddingsAreTruncatedThroughTheCheckedConversion) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float left, bottom, right, top;
        engine::RectOffset want; // left, right, top, bottom
    };
    // Inputs are listed left, bottom, right, top, but the expected offsets left, right, top,
    // bottom. In the first row right -1.5 becomes -1, so rounding goes towards zero and not down.
    // In the second, right -inf gives kMin, while bottom inf and top 3e9, above 2147483647, both
    // give kMax.
    const Case cases[] = {{4.9f, 0.2f, -1.5f, 10.0f, {4, -1, 10, 0}},
                          {nan, inf, -inf, 3e9f, {0, kMin, kMax, kMax}}};
    for (const Case& c : cases) {
        for (bool grid : {false, true}) {
            PanelArgs a;
            a.left = c.left;
            a.bottom = c.bottom;
            a.right = c.right;
            a.top = c.top;
            const std::string handle = grid ? gridPanel(a) : axisPanel(a);
            ASSERT_FALSE(handle.empty());
            // Both panel kinds are read through their common LayoutGroup base, so one expectation
            // serves the two.
            auto* group = component<engine::LayoutGroup>(handle);
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->padding(), c.want) << "grid " << grid;
            Object::destroyImmediate(locate(handle, NodeGropePattern::Self));
        }
    }
}

TEST_F(ScrollFieldPanelCreateTest, PanelsTakeTheirKindImageAndSettings) {
    // Only 0 makes a horizontal group. 7 is neither of the two regular values and must fall to
    // vertical, just like 1.
    for (int32_t axis : {0, 1, 7}) {
        PanelArgs a;
        a.axis = axis;
        a.spacing = 3;
        a.expandWidth = true;
        a.childAlignment = 4;
        // The unknown sprite leaves the image without a sprite but does not cost it its colour:
        // 0x00FF0080 is still stored as (0, 255, 0, 128).
        a.sprite = "unknown";
        a.color = 0x00FF0080u;
        const std::string handle = axisPanel(a);
        ASSERT_FALSE(handle.empty());
        Node* panel = locate(handle, NodeGropePattern::Self);
        EXPECT_EQ(panel->getComponent<engine::HorizontalLayoutGroup>() != nullptr, axis == 0) << axis;
        EXPECT_EQ(panel->getComponent<engine::VerticalLayoutGroup>() != nullptr, axis != 0) << axis;
        auto* group = panel->getComponent<engine::HorizontalOrVerticalLayoutGroup>();
        EXPECT_EQ(group->spacing(), 3.0f);
        EXPECT_EQ(group->childAlignment(), engine::TextAnchor(4));
        auto* image = panel->getComponent<engine::Image>();
        EXPECT_EQ(image->sprite(), nullptr);
        EXPECT_EQ(image->color(), engine::Color32(0, 255, 0, 128).toColor());
        EXPECT_EQ(panel->childCount(), 0);
        // A panel has no separate mount node: the mount pattern leads to the panel itself. Widgets
        // mounted there become direct children of the node that carries the layout group, so the
        // group can arrange them.
        EXPECT_EQ(locate(handle, NodeGropePattern::MountTrunk), panel);
        Object::destroyImmediate(panel);
    }
    PanelArgs g;
    g.cellSize = {30, 20};
    g.startCorner = 3;
    g.constraint = 1;
    g.constraintCount = 4;
    const std::string handle = gridPanel(g);
    auto* grid = component<engine::GridLayoutGroup>(handle);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->cellSize(), Vector2(30, 20));
    EXPECT_EQ(grid->startCorner(), engine::GridLayoutGroup::Corner(3));
    EXPECT_EQ(grid->constraintCount(), 4);
}

// Each padding of 2e9 fits in int32, whose limit is 2147483647, but left plus right is 4e9 and
// does not. Adding the two as integers would overflow, so the layout has to sum them in a wider or
// floating type.
TEST_F(ScrollFieldPanelCreateTest, HugePaddingsLayOutWithoutOverflow) {
    for (bool grid : {false, true}) {
        PanelArgs a;
        a.left = a.right = a.top = a.bottom = 2e9f;
        const std::string handle = grid ? gridPanel(a) : axisPanel(a);
        ASSERT_FALSE(handle.empty());
        Node* panel = locate(handle, NodeGropePattern::Self);
        // Children give the group something to arrange, so the paddings enter real position and
        // size calculations.
        for (int i = 0; i < 3; ++i)
            Node::create("child", panel).addComponent<engine::RectTransform>();
        auto* group = panel->getComponent<engine::LayoutGroup>();
        // Runs the layout at once; the step after it takes the same panel through an ordinary
        // frame. Both paths have to cope with the sums.
        EXPECT_TRUE(NativeWidgetMethod::adjustForLayoutGroupRefreshNow(group, true, true));
        engine::Engine::step(0.016f);
        Object::destroyImmediate(panel);
    }
}

// Lets a rule that holds for every composite widget be stated once and run over all kinds. The
// tests of the base class are not repeated here, only its helpers are inherited.
class AllWidgetKindsTest : public ScrollFieldPanelCreateTest {
public:
    // Pairs a label for failure messages with a function that builds that kind from default
    // arguments, changing only the name. The functions capture this, so they must not outlive the
    // fixture. A new widget kind needs a row here to be covered.
    std::vector<std::pair<const char*, std::function<std::string(const char*)>>> makers() {
        // Takes the arguments by value and returns the changed copy, so one generic lambda serves
        // every argument struct that has a name member. The makers copy this lambda, since it is
        // gone once the function returns.
        auto named = [](auto args, const char* name) {
            args.name = name;
            return args;
        };
        return {
            {"toggle", [=, this](const char* n) { return toggle(named(ToggleArgs{}, n)); }},
            {"slider", [=, this](const char* n) { return slider(named(SliderArgs{}, n)); }},
            {"scrollbar", [=, this](const char* n) { return scrollbar(named(ScrollbarArgs{}, n)); }},
            {"scroll view", [=, this](const char* n) { return scrollView(named(ScrollArgs{}, n)); }},
            {"input field", [=, this](const char* n) { return inputField(named(FieldArgs{}, n)); }},
            {"axis panel", [=, this](const char* n) { return axisPanel(named(PanelArgs{}, n)); }},
            {"grid panel", [=, this](const char* n) { return gridPanel(named(PanelArgs{}, n)); }},
        };
    }
};

// Each of the seven kinds meets each of the three bad names. The name has to be refused before any
// node is made, or the node count at the end would differ.
TEST_F(AllWidgetKindsTest, BadNamesAreRefusedWithTheirTextsAndBuildNothing) {
    const std::pair<const char*, const char*> names[] = {
        {nullptr, "Invalid Widget Name:(null)"},
        {"", "Created Widget Name Can Not Be Empty"},
        {"<part", "Created Widget Name Can Not Be Start With '<'"},
    };
    const size_t before = Node::allLoaded().size();
    for (auto& [kind, make] : makers()) {
        for (auto [name, error] : names) {
            SCOPED_TRACE(kind);
            // Cleared before each attempt, so an error left by the previous kind cannot satisfy
            // the check when this kind reports nothing.
            NativeAssetManager::setLastError(std::nullopt);
            EXPECT_EQ(make(name), "");
            EXPECT_EQ(lastError(), error);
        }
    }
    EXPECT_EQ(Node::allLoaded().size(), before);
}

// Odd enum numbers, a negative limit and non-finite sizes are kept as given, not corrected or
// refused. The second half then sends input and frames through these widgets to show that the
// stored values do no harm later.
TEST_F(AllWidgetKindsTest, OutOfRangeNumbersAndNonFiniteSizesAreStoredAndFramesStayClean) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Filled in creation order and read by index below: 0 toggle, 1 slider, 2 scrollbar, 3 and 4
    // scroll views, 5 input field. Creating another widget in between shifts these indices.
    std::vector<std::string> handles;
    // The movement checks are kept for later, so that they run only after every handle is known
    // not to be empty.
    std::vector<std::function<void()>> checks;

    ToggleArgs t;
    t.transition = 9;
    t.checked = sprite("on", 30, 30);
    handles.push_back(toggle(t));
    SliderArgs s;
    s.name = "s";
    s.direction = 7;
    s.size = {inf, 20};
    s.handle = sprite("knob", 20, 30);
    handles.push_back(slider(s));
    ScrollbarArgs b;
    b.name = "b";
    b.direction = 7;
    handles.push_back(scrollbar(b));
    // One value below the enum's range and the largest an int16 can hold. Both views share the
    // name v, so each check finds its own through the handle.
    for (int16_t movement : {int16_t(-1), int16_t(32767)}) {
        ScrollArgs v;
        v.name = "v";
        v.movement = movement;
        v.contentSize = {nan, 800};
        v.hHeight = 10;
        v.vWidth = 10;
        handles.push_back(scrollView(v));
        // The handle is copied into the check: later push_back calls can move the strings, and a
        // reference into the vector would then dangle.
        checks.push_back([this, h = handles.back(), movement] {
            EXPECT_EQ(int(component<engine::ScrollRect>(h)->movementType()), movement);
        });
    }
    FieldArgs f;
    f.name = "f";
    f.keyboard = 40;
    f.limit = -5;
    f.alignment = 12;
    f.text = "abc";
    handles.push_back(inputField(f));
    for (const std::string& h : handles)
        ASSERT_FALSE(h.empty());

    EXPECT_EQ(int(component<engine::Toggle>(handles[0])->toggleTransition()), 9);
    EXPECT_EQ(int(component<engine::Slider>(handles[1])->direction()), 7);
    EXPECT_TRUE(std::isinf(locate(handles[1], NodeGropePattern::Self)->transform().asRectTransform()->sizeDelta().x));
    EXPECT_EQ(int(component<engine::Scrollbar>(handles[2])->direction()), 7);
    for (auto& check : checks)
        check();
    // The NaN width of the content size comes back in the upper x offset, so the bad value reached
    // the rectangle instead of being replaced.
    EXPECT_TRUE(std::isnan(locate(handles[3], NodeGropePattern::Content)->transform().asRectTransform()->offsetMax().x));
    auto* field = component<engine::InputField>(handles[5]);
    EXPECT_EQ(int(field->keyboardType()), 40);
    EXPECT_EQ(field->characterLimit(), -5);
    EXPECT_EQ(component<engine::Text>(handles[5], NodeGropePattern::MainText)->alignment(), engine::TextAnchor(12));

    // From here nothing is asserted; the input only has to run to the end. The tap and drag take
    // hit testing and scrolling past infinite and NaN rectangles, and the typing meets a character
    // limit of -5.
    driver.tap(screen({0, 0}));
    driver.drag({screen({-50, 0}), screen({50, 40})}, 3);
    driver.typeText(*field, "xy");
    driver.endEdit(*field);
    driver.frames(3);
}

} // namespace

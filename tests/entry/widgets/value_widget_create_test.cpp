// Toggles, sliders and scrollbars: their parts, geometry and initial state.

#include "tests/entry/widgets/composite_widget_fixture.h"

#include "platform/engine/engine.h"
#include "platform/engine/image.h"
#include "platform/engine/scrollbar.h"
#include "platform/engine/slider.h"
#include "platform/engine/toggle.h"

#include <string>
#include <vector>

namespace {

using namespace nh::test;
using Config::NodeGropePattern;
using engine::Node;
using engine::Object;
using engine::Vector2;
using Transition = engine::Selectable::Transition;

// Expected tints: white for an image that has its sprite, fully clear for a background built
// without one, which would otherwise show as a plain white box.
const engine::Color kWhite(1, 1, 1, 1);
const engine::Color kClear(0, 0, 0, 0);

class ValueWidgetCreateTest : public CompositeWidgetFixture {};

// Marks are stretched over the background, so their place is given by offsets: (40 - 30) / 2 = 5
// on each side when the background is centred.
TEST_F(ValueWidgetCreateTest, ToggleMarksSitInsideTheBackgroundByTheOffsetRule) {
    struct Case {
        Vector2 backgroundOffset;
        Vector2 markOffsetMin, markOffsetMax;
    };
    // The upper offset takes off the background's size only, not its offset.
    const Case cases[] = {{{0, 0}, {5, 5}, {-5, -5}}, {{3, 4}, {2, 1}, {-5, -5}}};
    for (const Case& c : cases) {
        ToggleArgs a;
        a.backgroundOffset = {c.backgroundOffset.x, c.backgroundOffset.y};
        a.background = sprite("bg", 40, 40);
        a.checked = sprite("on", 30, 30);
        a.uncheck = sprite("off", 30, 30);
        const std::string handle = toggle(a);
        ASSERT_FALSE(handle.empty());
        Node* root = locate(handle, NodeGropePattern::Self);
        Node* background = locate(handle, NodeGropePattern::Background);
        EXPECT_EQ(childNames(root), (std::vector<std::string>{"<Background>", "<Mount>"}));
        // The uncheck mark comes first among the siblings although the arguments list the checked
        // sprite first. Anything that goes by child index depends on this order.
        EXPECT_EQ(childNames(background), (std::vector<std::string>{"<UncheckMark>", "<CheckMark>"}));
        auto* backgroundRect = background->transform().asRectTransform();
        // The background is anchored at the middle of the root, so its offset is directly its
        // local position.
        EXPECT_EQ(backgroundRect->localPosition(), engine::Vector3(c.backgroundOffset.x, c.backgroundOffset.y, 0));
        expectPlacement(background, {{0.5f, 0.5f}, {0.5f, 0.5f}, c.backgroundOffset - Vector2(20, 20),
                                     c.backgroundOffset + Vector2(20, 20), Vector2(40, 40)});
        // A stretched rectangle is its parent's size less the lower offset plus the upper one. The
        // second case gives 40 - 2 - 5 = 33 by 40 - 1 - 5 = 34, so a shifted background makes the
        // marks larger than their 30 x 30 sprites.
        const Vector2 markSize = Vector2(40, 40) - c.markOffsetMin + c.markOffsetMax;
        for (NodeGropePattern mark : {NodeGropePattern::CheckMark, NodeGropePattern::UnheckMark})
            expectPlacement(locate(handle, mark), {{0, 0}, {1, 1}, c.markOffsetMin, c.markOffsetMax, markSize});

        auto* t = root->getComponent<engine::Toggle>();
        auto* backgroundImage = background->getComponent<engine::Image>();
        EXPECT_EQ(t->transition(), Transition::ColorTint);
        // The colour tint acts on the background's image, not on the root or the marks.
        EXPECT_EQ(t->targetGraphic(), backgroundImage);
        EXPECT_EQ(backgroundImage->color(), kWhite);
        EXPECT_EQ(backgroundImage->imageType(), engine::Image::ImageType::Sliced);
        auto* checkImage = component<engine::Image>(handle, NodeGropePattern::CheckMark);
        // The toggle's own graphic is the check mark. The uncheck mark has to show the opposite
        // state, which the initial state test below covers.
        EXPECT_EQ(t->graphic(), checkImage);
        EXPECT_EQ(checkImage->imageType(), engine::Image::ImageType::Simple);
        Object::destroyImmediate(root);
    }
}

// A mark is built only when its sprite is found. An unknown name and a null pointer are both used
// here, and both must leave the mark out.
TEST_F(ValueWidgetCreateTest, ToggleMarksExistOnlyForResolvedSprites) {
    struct Case {
        bool checked, uncheck;
        std::vector<std::string> marks;
    };
    // The case with both marks is covered by the test above, so these rows show that one mark does
    // not depend on the other.
    const Case cases[] = {{false, false, {}}, {true, false, {"<CheckMark>"}}, {false, true, {"<UncheckMark>"}}};
    for (const Case& c : cases) {
        ToggleArgs a;
        a.checked = c.checked ? sprite("on", 30, 30) : "unknown";
        a.uncheck = c.uncheck ? sprite("off", 30, 30) : nullptr;
        const std::string handle = toggle(a);
        ASSERT_FALSE(handle.empty());
        Node* root = locate(handle, NodeGropePattern::Self);
        Node* background = locate(handle, NodeGropePattern::Background);
        EXPECT_EQ(childNames(background), c.marks);
        // Without a sprite the background is fully transparent.
        EXPECT_EQ(background->getComponent<engine::Image>()->color(), kClear);
        // With a single mark it is the background's first child, whichever mark it is. For one
        // that was not built, locate answers with the root.
        EXPECT_EQ(locate(handle, NodeGropePattern::CheckMark), c.checked ? &background->child(0) : root);
        EXPECT_EQ(locate(handle, NodeGropePattern::UnheckMark), c.uncheck ? &background->child(0) : root);
        Object::destroyImmediate(root);
    }
}

// The marks are read straight after creation with no frame in between, so a fade that had only
// been started would still show the wrong alpha.
TEST_F(ValueWidgetCreateTest, ToggleShowsItsInitialStateAtOnceAndReportsNothing) {
    for (bool on : {true, false}) {
        ToggleArgs a;
        a.on = on;
        a.transition = 1; // a fade would take 0.1 s; the initial state shows at once
        a.checked = sprite("on", 30, 30);
        a.uncheck = sprite("off", 30, 30);
        // With a code set, a change of state has something to report, which makes the empty event
        // list at the end meaningful.
        a.code = "T";
        const std::string handle = toggle(a);
        ASSERT_FALSE(handle.empty());
        EXPECT_EQ(component<engine::Toggle>(handle)->isOn(), on);
        auto* check = component<engine::Image>(handle, NodeGropePattern::CheckMark);
        auto* uncheck = component<engine::Image>(handle, NodeGropePattern::UnheckMark);
        // The alpha is read from the canvas renderer because showing and hiding a mark works
        // there. The two marks always carry opposite values.
        EXPECT_EQ(check->canvasRenderer().color().a, on ? 1.0f : 0.0f);
        EXPECT_EQ(uncheck->canvasRenderer().color().a, on ? 0.0f : 1.0f);
        Object::destroyImmediate(locate(handle, NodeGropePattern::Self));
    }
    // One frame passes before the check, so a report delayed to the next update would be caught
    // too.
    engine::Engine::step(0.016f);
    EXPECT_TRUE(game().widgetEvents().empty());
}

// The numbers agree with each other: a root of 200 x 20 less offsets of 10 and 5 on both sides
// leaves the 180 x 10 slide area.
TEST_F(ValueWidgetCreateTest, SliderAreasHandleAndFill) {
    struct Case {
        bool handleSprite;
        Vector2 handleSize;
    };
    for (const Case& c : {Case{true, {20, 30}}, Case{false, {0, 0}}}) {
        SliderArgs a;
        a.size = {200, 20};
        a.minValue = 0;
        a.maxValue = 10;
        a.value = 5;
        a.slideSize = {180, 10};
        a.fillOffset = {10, 5};
        a.handleOffset = {10, 5};
        a.fill = sprite("fill", 8, 8);
        // A null handle sprite still builds the handle node, but with size zero and no image.
        a.handle = c.handleSprite ? sprite("knob", 20, 30) : nullptr;
        const std::string handle = slider(a);
        ASSERT_FALSE(handle.empty());
        Node* root = locate(handle, NodeGropePattern::Self);
        EXPECT_EQ(childNames(root), (std::vector<std::string>{"<Background>", "<FillArea>", "<HandleArea>", "<Mount>"}));
        auto* s = root->getComponent<engine::Slider>();
        EXPECT_EQ(s->value(), 5.0f);
        for (NodeGropePattern area : {NodeGropePattern::FillArea, NodeGropePattern::HandleArea})
            expectPlacement(locate(handle, area), {{0, 0}, {1, 1}, {10, 5}, {-10, -5}, Vector2(180, 10)});
        Node* fill = locate(handle, NodeGropePattern::MountFill);
        EXPECT_EQ(fill->name(), "<FillMount>");
        EXPECT_EQ(fill->parent(), locate(handle, NodeGropePattern::FillArea));
        EXPECT_EQ(s->fillRect(), fill->transform().asRectTransform());
        // Value 5 in the range 0 to 10 is halfway, so the fill's upper x anchor is 0.5 and its
        // width 180 * 0.5 = 90. The value moves the anchor; both offsets stay zero.
        expectPlacement(fill, {{0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, Vector2(90, 10)});
        EXPECT_EQ(fill->getComponent<engine::Image>()->color(), kWhite);

        // The handle keeps its sprite's size, centred across the area, at the value along it.
        Node* knob = locate(handle, NodeGropePattern::MountHandle);
        EXPECT_EQ(knob->name(), "<HandleMount>");
        EXPECT_EQ(knob->parent(), locate(handle, NodeGropePattern::HandleArea));
        EXPECT_EQ(s->handleRect(), knob->transform().asRectTransform());
        // The x anchors come from the value and the y anchors from centring; both are 0.5 here. As
        // the anchors meet in one point, the offsets of half the sprite on each side are the whole
        // size.
        expectPlacement(knob, {{0.5f, 0.5f}, {0.5f, 0.5f}, c.handleSize * -0.5f, c.handleSize * 0.5f, c.handleSize});
        auto* knobImage = knob->getComponent<engine::Image>();
        EXPECT_EQ(knobImage != nullptr, c.handleSprite);
        // With no image there is nothing to tint, so the transition has to be None and the target
        // graphic null.
        EXPECT_EQ(s->transition(), c.handleSprite ? Transition::ColorTint : Transition::None);
        EXPECT_EQ(s->targetGraphic(), knobImage);
        // Without a background sprite the background is still there, fully transparent.
        EXPECT_EQ(component<engine::Image>(handle, NodeGropePattern::Background)->color(), kClear);
        Object::destroyImmediate(root);
    }
}

TEST_F(ValueWidgetCreateTest, ScrollbarHandleTakesItsSpriteSize) {
    for (bool withSprite : {true, false}) {
        ScrollbarArgs a;
        // A size of 0 means the handle covers no share of the track, so both x anchors fall on the
        // value 0.5. The thumb's extent then comes from its sprite alone: 20 x 30, or nothing
        // without one.
        a.handleSize = 0;
        a.value = 0.5f;
        a.sprite = sprite("track", 8, 8);
        a.imageType = 1;
        a.slideOffset = {10, 5};
        a.slideSize = {180, 10};
        a.handle = withSprite ? sprite("thumb", 20, 30) : nullptr;
        const std::string handle = scrollbar(a);
        ASSERT_FALSE(handle.empty());
        Node* root = locate(handle, NodeGropePattern::Self);
        // Unlike the slider, the scrollbar has no background node: the track's image sits on the
        // root itself, which is why the root's image is checked below.
        EXPECT_EQ(childNames(root), (std::vector<std::string>{"<HandleArea>", "<Mount>"}));
        auto* bar = root->getComponent<engine::Scrollbar>();
        auto* rootImage = root->getComponent<engine::Image>();
        EXPECT_EQ(rootImage->color(), kWhite);
        EXPECT_EQ(rootImage->imageType(), engine::Image::ImageType::Sliced);
        EXPECT_EQ(bar->value(), 0.5f);
        expectPlacement(locate(handle, NodeGropePattern::HandleArea), {{0, 0}, {1, 1}, {10, 5}, {-10, -5}, Vector2(180, 10)});
        const Vector2 size = withSprite ? Vector2(20, 30) : Vector2(0, 0);
        Node* thumb = locate(handle, NodeGropePattern::MountHandle);
        expectPlacement(thumb, {{0.5f, 0.5f}, {0.5f, 0.5f}, size * -0.5f, size * 0.5f, size});
        auto* thumbImage = thumb->getComponent<engine::Image>();
        // Asserted, so the guarded check after it is skipped only in the round that expects no
        // image.
        ASSERT_EQ(thumbImage != nullptr, withSprite);
        if (thumbImage)
            EXPECT_EQ(thumbImage->imageType(), engine::Image::ImageType::Sliced);
        EXPECT_EQ(bar->transition(), withSprite ? Transition::ColorTint : Transition::None);
        EXPECT_EQ(bar->targetGraphic(), thumbImage);
        Object::destroyImmediate(root);
    }
}

} // namespace

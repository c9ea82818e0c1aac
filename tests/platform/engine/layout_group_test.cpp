/*
 * Checks where layout groups put their children, and how size fitters and layout elements supply
 * the sizes, against rectangles worked out by hand. Tests build a small tree of rectangles, set up
 * a group or fitter, and then run layout in one of two ways: an immediate rebuild of one panel, or
 * an engine step that lays out whatever has changed. Results are read back as world corners and
 * compared in coordinates centred on the canvas. Setters alone move nothing, so a layout pass has
 * to come between a change and the check.
 */
#include "platform/engine/layout_group.h"

#include "platform/engine/content_size_fitter.h"
#include "platform/engine/reflection.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

struct Box {
    Vector2 min, max;
};

// A child's rectangle in canvas-local units, as (lower-left, upper-right).
Box placed(const RectTransform& rect) {
    // Corner 0 is the lower left and corner 2 the upper right. Subtracting 400 and 300 moves the
    // origin to the canvas centre, so a 200 by 300 panel placed at {0, 0} reads as -100..100 by
    // -150..150.
    const auto corners = rect.worldCorners();
    return {{corners[0].x - 400.0f, corners[0].y - 300.0f}, {corners[2].x - 400.0f, corners[2].y - 300.0f}};
}

void expectBox(const RectTransform& rect, Box expected) {
    // Names the node in a failure message, since one test checks several boxes.
    SCOPED_TRACE(rect.node().name());
    const Box b = placed(rect);
    EXPECT_NEAR(b.min.x, expected.min.x, 1e-3);
    EXPECT_NEAR(b.min.y, expected.min.y, 1e-3);
    EXPECT_NEAR(b.max.x, expected.max.x, 1e-3);
    EXPECT_NEAR(b.max.y, expected.max.y, 1e-3);
}

class LayoutGroupTest : public enginetest::UiTest {
protected:
    // Starts the node at 10 by 10, a size no test expects, so a child the group failed to lay out
    // shows up. Minimum and flexible sizes stay unset.
    RectTransform& child(RectTransform& parent, const std::string& name, Vector2 preferred) {
        RectTransform& r = rectNode(name, &parent.node(), {0, 0}, {10, 10});
        LayoutElement* e = r.node().addComponent<LayoutElement>();
        e->setPreferredWidth(preferred.x);
        e->setPreferredHeight(preferred.y);
        return r;
    }
};

TEST_F(LayoutGroupTest, VerticalGroupPlacesChildrenAtHandComputedRectangles) {
    RectTransform& panel = rectNode("Panel", {0, 0}, {200, 300});
    auto* group = panel.node().addComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom. The inner width is therefore 200 - 10 - 10 = 180, and
    // the rows start at y = 150 - 20 = 130.
    group->setPadding({10, 10, 20, 0});
    group->setSpacing(5);
    group->setChildForceExpandWidth(false);
    group->setChildForceExpandHeight(false);
    RectTransform& a = child(panel, "A", {100, 50});
    RectTransform& b = child(panel, "B", {150, 60});
    RectTransform& c = child(panel, "C", {300, 70}); // wider than the inner width: takes the inner width
    LayoutRebuilder::forceRebuildLayoutImmediate(panel);
    // The panel spans x -100..100, y -150..150; rows start 20 below the top, 5 apart.
    expectBox(a, {{-90, 80}, {10, 130}});
    // A ends at 130 - 50 = 80. After the spacing of 5, B runs from 75 down to 15, and C from 10
    // down to -60.
    expectBox(b, {{-90, 15}, {60, 75}});
    expectBox(c, {{-90, -60}, {90, 10}});
    EXPECT_FLOAT_EQ(group->preferredHeight(), 20 + 50 + 5 + 60 + 5 + 70);
    // The widest child plus the side padding, 300 + 10 + 10. The panel's own width of 200 does not
    // limit what the group asks for.
    EXPECT_FLOAT_EQ(group->preferredWidth(), 320);

    // Force-expand shares the 90 spare units between the three rows.
    group->setChildForceExpandHeight(true);
    LayoutRebuilder::forceRebuildLayoutImmediate(panel);
    // The rows need 210 of the 300 units, so each gains 30. A becomes 80 high, B 90 and C 100,
    // which brings C down exactly to the panel's bottom edge at -150.
    expectBox(a, {{-90, 50}, {10, 130}});
    expectBox(c, {{-90, -150}, {90, -50}});
}

TEST_F(LayoutGroupTest, TwoColumnGridOfFiveChildren) {
    struct Case {
        const char* name;
        GridLayoutGroup::Corner corner;
        TextAnchor alignment;
        Box first, last; // children 0 and 4
    };
    // Five cells in two columns make three rows, a block of 210 by 190 in a panel of 300 by 400.
    // Centring shifts it by (300 - 210) / 2 = 45 and (400 - 190) / 2 = 105, so the first cell
    // starts at x = -105 and its top is at y = 95. The start corner only changes the filling order
    // inside the block: from the lower right, child 0 takes the bottom right cell and child 4 the
    // top right one.
    const Case cases[] = {
        {"upper left", GridLayoutGroup::Corner::UpperLeft, TextAnchor::UpperLeft,
         {{-150, 150}, {-50, 200}}, {{-150, 10}, {-50, 60}}},
        {"centred block", GridLayoutGroup::Corner::UpperLeft, TextAnchor::MiddleCenter,
         {{-105, 45}, {-5, 95}}, {{-105, -95}, {-5, -45}}},
        {"from the lower right", GridLayoutGroup::Corner::LowerRight, TextAnchor::UpperLeft,
         {{-40, 10}, {60, 60}}, {{-40, 150}, {60, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform& panel = rectNode("Grid", {0, 0}, {300, 400});
        auto* grid = panel.node().addComponent<GridLayoutGroup>();
        grid->setCellSize({100, 50});
        grid->setSpacing({10, 20});
        grid->setConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
        grid->setConstraintCount(2);
        grid->setStartCorner(c.corner);
        grid->setChildAlignment(c.alignment);
        std::vector<RectTransform*> children;
        for (int i = 0; i < 5; ++i)
            children.push_back(&rectNode("Cell" + std::to_string(i), &panel.node(), {0, 0}, {1, 1}));
        LayoutRebuilder::forceRebuildLayoutImmediate(panel);
        expectBox(*children[0], c.first);
        expectBox(*children[4], c.last);
        // The boxes of the middle children are written out for this one combination only. Child 2
        // opens the second row, 50 + 20 = 70 below the first.
        if (c.corner == GridLayoutGroup::Corner::UpperLeft && c.alignment == TextAnchor::UpperLeft) {
            expectBox(*children[1], {{-40, 150}, {60, 200}});
            expectBox(*children[2], {{-150, 80}, {-50, 130}});
            expectBox(*children[3], {{-40, 80}, {60, 130}});
            EXPECT_FLOAT_EQ(grid->minHeight(), 3 * 50 + 2 * 20);
        }
        // Removes the panel and its cells before the next row builds its own.
        Object::destroyImmediate(&panel.node());
    }
}

TEST_F(LayoutGroupTest, TheFramePassLaysOutOnceAndFollowsNewChildren) {
    RectTransform& panel = rectNode("Panel", {0, 0}, {200, 300});
    auto* group = panel.node().addComponent<VerticalLayoutGroup>();
    group->setChildForceExpandHeight(false);
    RectTransform& a = child(panel, "A", {50, 40});
    Engine::step(0.016f);
    // Expanding in width is left on, so A fills all 200 units although it prefers 50. Its height
    // stays at the preferred 40 because expanding in height is off.
    expectBox(a, {{-100, 110}, {100, 150}});
    RectTransform& b = child(panel, "B", {50, 40});
    Engine::step(0.016f);
    expectBox(b, {{-100, 70}, {100, 110}});
    // Ignored children are left where they are put (here on the upper-left anchor the group gave).
    b.node().getComponent<LayoutElement>()->setIgnoreLayout(true);
    // The child keeps the 200 by 40 size from the last layout. Its centre now sits on the panel's
    // upper-left corner at (-100, 150), which gives x from -200 to 0 and y from 130 to 170.
    b.setAnchoredPosition({0, 0});
    Engine::step(0.016f);
    expectBox(b, {{-200, 130}, {0, 170}});
    // A changed layout element is laid out again in the next frame.
    a.node().getComponent<LayoutElement>()->setPreferredHeight(60);
    Engine::step(0.016f);
    expectBox(a, {{-100, 90}, {100, 150}});
}

TEST_F(LayoutGroupTest, WithoutControlOfTheirSizeChildrenKeepItAndOnlyMove) {
    RectTransform& panel = rectNode("Panel", {0, 0}, {200, 300});
    auto* group = panel.node().addComponent<VerticalLayoutGroup>();
    group->setChildControlWidth(false);
    group->setChildControlHeight(false);
    group->setChildForceExpandWidth(false);
    group->setChildForceExpandHeight(false);
    group->setChildAlignment(TextAnchor::UpperCenter);
    group->setPadding({10, 30, 0, 0});
    // Plain rectangles without layout elements, so the group has to take their own sizes.
    RectTransform& a = rectNode("A", &panel.node(), {0, 0}, {40, 30});
    RectTransform& b = rectNode("B", &panel.node(), {0, 0}, {60, 20});
    LayoutRebuilder::forceRebuildLayoutImmediate(panel);
    // A column from the top edge; across, each child is centred in what the padding leaves
    // (x from -90 to 70).
    expectBox(a, {{-30, 120}, {10, 150}});
    expectBox(b, {{-40, 100}, {20, 120}});
}

TEST_F(LayoutGroupTest, ContentSizeFitterTakesThePreferredOrMinimumSize) {
    RectTransform& panel = rectNode("Panel", {0, 0}, {200, 10});
    auto* group = panel.node().addComponent<VerticalLayoutGroup>();
    group->setSpacing(4);
    child(panel, "A", {50, 40});
    RectTransform& b = child(panel, "B", {80, 30});
    // A has no minimum and counts as 0, so the minimum height is just the spacing and this value,
    // 4 + 10 = 14.
    b.node().getComponent<LayoutElement>()->setMinHeight(10);
    auto* fitter = panel.node().addComponent<ContentSizeFitter>();
    fitter->setVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    Engine::step(0.016f);
    // 40 + 4 + 30. The width stays at 200 because the horizontal fit has not been set yet.
    EXPECT_FLOAT_EQ(panel.rect().height, 74);
    EXPECT_FLOAT_EQ(panel.rect().width, 200);
    fitter->setVerticalFit(ContentSizeFitter::FitMode::MinSize);
    fitter->setHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    Engine::step(0.016f);
    EXPECT_FLOAT_EQ(panel.rect().height, 14);
    // Children are stacked, so the width is the larger preference, 80, and not the sum.
    EXPECT_FLOAT_EQ(panel.rect().width, 80);
}

TEST_F(LayoutGroupTest, AFitterLaysOutWhenChangedOrWhenItsGraphicsLayoutChanges) {
    // The picture's preferred width is the width given here, which lets a test change the layout
    // by swapping sprites.
    const auto sprite = [](float width) {
        return Sprite::create(Texture2D::create(256, 64), {0, 0, width, 32}, {0.5f, 0.5f}, 100, 0,
                              SpriteMeshType::Tight, {});
    };
    Image& image = imageNode("Picture", nullptr, {0, 0}, {10, 10});
    image.setSprite(sprite(64));
    auto* fitter = image.node().addComponent<ContentSizeFitter>();
    RectTransform& rect = image.rectTransform();
    Engine::step(0.016f);
    EXPECT_FLOAT_EQ(rect.rect().width, 10) << "unconstrained";
    fitter->setHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    Engine::step(0.016f);
    EXPECT_FLOAT_EQ(rect.rect().width, 64);
    // Nothing on the fitter changes here, so the new sprite alone has to trigger the layout.
    image.setSprite(sprite(128));
    Engine::step(0.016f);
    EXPECT_FLOAT_EQ(rect.rect().width, 128) << "the graphic's layout changed";
}

TEST_F(LayoutGroupTest, LayoutSizesComeFromTheHighestPriorityElements) {
    Image& image = imageNode("Image", nullptr, {0, 0}, {10, 10});
    RectTransform& rect = image.rectTransform();
    EXPECT_EQ(LayoutUtility::firstLayoutElement(image.node()), static_cast<ILayoutElement*>(&image));
    EXPECT_FLOAT_EQ(LayoutUtility::getPreferredWidth(rect), 0); // no sprite
    auto* element = image.node().addComponent<LayoutElement>();
    // The lookup still returns the image, which was added first, even though the new element's
    // sizes take precedence over it below.
    EXPECT_EQ(LayoutUtility::firstLayoutElement(image.node()), static_cast<ILayoutElement*>(&image));
    element->setPreferredWidth(70);
    element->setMinWidth(90);
    EXPECT_FLOAT_EQ(LayoutUtility::getPreferredWidth(rect), 90); // never below the minimum
    EXPECT_FLOAT_EQ(LayoutUtility::getFlexibleWidth(rect), 0);
    // A disabled element drops out of the lookup, so the minimum falls from 90 back to the image's
    // 0.
    element->setEnabled(false);
    EXPECT_FLOAT_EQ(LayoutUtility::getMinWidth(rect), 0);
    EXPECT_EQ(LayoutUtility::firstLayoutElement(rectNode("Bare", {0, 0}, {1, 1}).node()), nullptr);
}

TEST_F(LayoutGroupTest, LayoutElementSizesAreFoundByName) {
    auto* element = rectNode("E", {0, 0}, {1, 1}).node().addComponent<LayoutElement>();
    const BindingFlags flags = BindingFlags::Instance | BindingFlags::Public;
    for (const char* name : {"minWidth", "minHeight", "preferredWidth", "preferredHeight"}) {
        SCOPED_TRACE(name);
        const MemberInfo* p = findProperty(LayoutElement::staticType(), name, flags);
        ASSERT_NE(p, nullptr);
        // An unset size reads as -1. The boxed value holds a pointer to the element, so the write
        // below reaches the element itself.
        EXPECT_FLOAT_EQ(p->getValue(BoxedValue(element)).as<float>(), -1);
        p->setValue(BoxedValue(element), BoxedValue(12.5f));
    }
    EXPECT_FLOAT_EQ(element->minWidth(), 12.5f);
    EXPECT_FLOAT_EQ(element->preferredHeight(), 12.5f);
}

} // namespace

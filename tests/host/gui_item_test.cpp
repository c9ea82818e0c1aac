/*
 * Builds small trees of GUI items and checks how they are found, moved, replaced, discarded and
 * drawn. A created item starts in the shared root list, which keeps it alive; SetParent moves it
 * below an area, and Detach takes it out of its list. Drawing walks the root items inside one GUI
 * pass and records commands, which the drawing tests compare by index. The root list is shared by
 * the tests, so the fixture empties it before each one.
 */
#include "host/gui_item.h"

#include "platform/engine/imgui.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::Color;
using engine::Gui;
using engine::GuiDrawKind;
using engine::GuiDrawList;
using engine::Rect;
using Direction = GUIItemArea::LayoutDirection;

class GUIItemTest : public testing::Test {
protected:
    // Items left over from an earlier test would show up in the name lists and command counts.
    // Detaching the roots is enough, since their children go with them.
    void SetUp() override {
        for (const GUIItem::Ptr& item : GUIItem::getRootItems())
            item->Detach();
    }

    // The result may be used as a temporary, as in label("A")->SetParent(...), because the tree
    // holds the new label from then on.
    static std::shared_ptr<GUIItemLable> label(const char* name, const char* text = "t") {
        return GUIItemLable::create(name, text, Color::white(), std::nullopt, 0);
    }

    // Items may draw only inside the callback of an open pass, so the order is begin, run, end.
    // The roots are drawn in list order.
    static const GuiDrawList& drawRoots() {
        Gui::beginPass({800, 600});
        Gui::runCallback([] {
            for (const GUIItem::Ptr& item : GUIItem::getRootItems())
                item->DrawOnGUI();
        });
        return Gui::endPass();
    }

    static std::vector<std::string> names(const std::vector<GUIItem::Ptr>& items) {
        std::vector<std::string> out;
        // A null name is shown as "<null>", so it cannot be mistaken for an empty one.
        for (const GUIItem::Ptr& item : items)
            out.push_back(item->name().value_or("<null>"));
        return out;
    }
};

// A parent comes before its children, and children before the next root. The nested "A" is
// therefore found at the place of "B", between the two root areas.
TEST_F(GUIItemTest, FindReturnsEveryAreaOfTheNameInTreeOrder) {
    auto first = GUIItemArea::create("A", Direction::Vertical, {0, 0, 10, 10}, false);
    auto other = GUIItemArea::create("B", Direction::Vertical, {0, 0, 10, 10}, false);
    auto nested = GUIItemArea::create("A", Direction::Horizontal, {0, 0, 10, 10}, false);
    nested->SetParent(other, false);
    auto second = GUIItemArea::create("A", Direction::Vertical, {0, 0, 10, 10}, false);
    label("A")->SetParent(first, false); // a label named A is not an area

    auto found = GUIItem::Find<GUIItemArea>("A");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], first);
    EXPECT_EQ(found[1], nested);
    EXPECT_EQ(found[2], second);
    // Asking for the base type also finds the label, which makes four. The search below for "a"
    // shows that case matters.
    EXPECT_EQ(GUIItem::Find<GUIItem>("A").size(), 4u);
    EXPECT_TRUE(GUIItem::Find<GUIItemArea>("a").empty());
}

// Null and empty are two different names, so each search finds one area and not the other.
TEST_F(GUIItemTest, NullNamesFindOnlyNullNames) {
    auto unnamed = GUIItemArea::create(std::nullopt, Direction::Vertical, {}, false);
    auto empty = GUIItemArea::create("", Direction::Vertical, {}, false);
    EXPECT_EQ(GUIItem::Find<GUIItemArea>(std::nullopt), std::vector<std::shared_ptr<GUIItemArea>>{unnamed});
    EXPECT_EQ(GUIItem::Find<GUIItemArea>(""), std::vector<std::shared_ptr<GUIItemArea>>{empty});
}

TEST_F(GUIItemTest, ReplacingTheSameNameTakesTheOldPlace) {
    auto area = GUIItemArea::create("area", Direction::Vertical, {0, 0, 100, 100}, false);
    label("A")->SetParent(area, false);
    label("B")->SetParent(area, false);
    // Weak, so that the test can see the old label being destroyed without keeping it alive
    // itself.
    std::weak_ptr<GUIItem> old = area->ListChildren()[0];

    auto replacement = label("A", "new");
    // With true, the first "A" gives up index 0 to the new label. With false, as in the later
    // call, a second "A" is appended instead.
    replacement->SetParent(area, true);
    EXPECT_EQ(names(area->ListChildren()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(area->ListChildren()[0], replacement);
    EXPECT_TRUE(old.expired());

    label("A", "third")->SetParent(area, false);
    EXPECT_EQ(names(area->ListChildren()), (std::vector<std::string>{"A", "B", "A"}));
    // The labels began as roots, so this also shows that SetParent takes an item out of its former
    // list.
    EXPECT_EQ(names(GUIItem::getRootItems()), std::vector<std::string>{"area"});
}

// The three moves cover a grandchild, a direct child and the item itself as the new parent. One of
// them asks for replacement, which must not remove anything either when the move is refused.
TEST_F(GUIItemTest, MovesThatWouldMakeACycleChangeNothing) {
    auto outer = GUIItemArea::create("outer", Direction::Vertical, {}, false);
    auto inner = GUIItemArea::create("inner", Direction::Vertical, {}, false);
    auto leaf = label("leaf");
    inner->SetParent(outer, false);
    leaf->SetParent(inner, false);

    outer->SetParent(leaf, false);
    outer->SetParent(inner, true);
    outer->SetParent(outer, false);
    EXPECT_EQ(outer->parent(), nullptr);
    // Flattens the tree with parents before children, so a change at any level would alter this
    // list.
    EXPECT_EQ(names(GUIItem::expendAll(GUIItem::getRootItems())),
              (std::vector<std::string>{"outer", "inner", "leaf"}));
}

TEST_F(GUIItemTest, MovingToNoParentAppendsToTheRootList) {
    auto area = GUIItemArea::create("area", Direction::Vertical, {}, false);
    auto child = label("child");
    child->SetParent(area, false);
    GUIItemArea::create("later", Direction::Vertical, {}, false);
    EXPECT_EQ(names(GUIItem::getRootItems()), (std::vector<std::string>{"area", "later"}));

    // The child was created before "later" but ends up after it: going back to the roots appends
    // and does not restore the earlier place.
    child->SetParent(nullptr, false);
    EXPECT_EQ(names(GUIItem::getRootItems()), (std::vector<std::string>{"area", "later", "child"}));
    EXPECT_EQ(area->GetChildCount(), 0);
}

TEST_F(GUIItemTest, DetachedItemsAreDiscardedWithTheirChildren) {
    auto area = GUIItemArea::create("area", Direction::Vertical, {}, false);
    // No strong pointer is kept here. The lock on the next line works because the root list owns
    // the new label.
    std::weak_ptr<GUIItem> child = label("child");
    child.lock()->SetParent(area, false);
    auto kept = label("kept");
    kept->SetParent(area, false);

    std::weak_ptr<GUIItem> weakArea = area;
    area->Detach();
    // Drops the last strong pointer to the area. Until then the area would stay alive although it
    // is in no list.
    area.reset();
    EXPECT_TRUE(weakArea.expired());
    EXPECT_TRUE(child.expired());
    EXPECT_EQ(kept->parent(), nullptr); // still held here, but in no list
    EXPECT_TRUE(GUIItem::getRootItems().empty());

    auto other = GUIItemArea::create("other", Direction::Vertical, {}, false);
    label("x")->SetParent(other, false);
    label("y")->SetParent(other, false);
    other->RemoveAllChildren();
    EXPECT_EQ(other->GetChildCount(), 0);
    EXPECT_EQ(GUIItem::getRootItems().size(), 1u);
}

TEST_F(GUIItemTest, ScrollingVerticalAreaDrawsItsLabelsInTheirColours) {
    auto area = GUIItemArea::create("panel", Direction::Vertical, {10, 10, 200, 300}, true);
    auto green = GUIItemLable::create("g", "green text", Color::green(), "Arial", 30);
    green->SetParent(area, false);
    GUIItemBlank::create("gap", 40, 25)->SetParent(area, false);

    const GuiDrawList& list = drawRoots();
    SCOPED_TRACE(list.toText());
    ASSERT_EQ(list.commands.size(), 5u);
    EXPECT_EQ(list.commands[0].kind, GuiDrawKind::Area);
    EXPECT_EQ(list.commands[0].rect, Rect(10, 10, 200, 300));
    EXPECT_EQ(list.commands[1].kind, GuiDrawKind::ScrollView);
    // The scroll view carries the same screen rectangle as the area, not one relative to it.
    EXPECT_EQ(list.commands[1].rect, Rect(10, 10, 200, 300));
    EXPECT_EQ(list.commands[2].kind, GuiDrawKind::Vertical);
    const engine::GuiDrawCommand& text = list.commands[3];
    EXPECT_EQ(text.text, "green text");
    EXPECT_EQ(text.color, Color::green());
    // The label was created with size 30, but the size of the skin's label style is what gets
    // drawn.
    EXPECT_EQ(text.fontSize(), Gui::skin().label.resolvedFontSize()); // font and size are not kept
    const engine::GuiDrawCommand& gap = list.commands[4];
    // A blank is recorded as a command with no text, and its size is the given width and height.
    EXPECT_EQ(gap.text, "");
    EXPECT_EQ(gap.rect.size(), engine::Vector2(40, 25));
}

TEST_F(GUIItemTest, ZeroSizedAreaDrawsABareGroupAtTheTopLeft) {
    for (Direction direction : {Direction::Horizontal, Direction::Vertical}) {
        SCOPED_TRACE(static_cast<int>(direction));
        // Drops the area of the previous direction. Otherwise the second round would draw both
        // areas, four commands instead of two.
        SetUp();
        // The position 50, 50 and the scroll flag are given on purpose: without a size neither has
        // an effect, and a group and its label at 0, 0 are what is left.
        auto area = GUIItemArea::create("flow", direction, {50, 50, 0, 0}, true);
        label("l", "top left")->SetParent(area, false);
        const GuiDrawList& list = drawRoots();
        ASSERT_EQ(list.commands.size(), 2u);
        EXPECT_EQ(list.commands[0].kind,
                  direction == Direction::Vertical ? GuiDrawKind::Vertical : GuiDrawKind::Horizontal);
        EXPECT_EQ(list.commands[1].rect.position(), engine::Vector2(0, 0));
    }
}

// Size and scrolling are both set, so the missing children are the reason that nothing is drawn.
TEST_F(GUIItemTest, AreaWithoutChildrenDrawsNothing) {
    GUIItemArea::create("empty", Direction::Vertical, {10, 10, 100, 100}, true);
    EXPECT_TRUE(drawRoots().commands.empty());
}

} // namespace

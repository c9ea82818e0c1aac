/*
 * Fills a draw list by hand and checks its queries by kind, by text, by parent and by enclosing
 * container. Commands lie in one flat vector and refer to their parent by index, with -1 for none,
 * so the order of insertion decides every expected number.
 */
#include "platform/engine/imgui_draw_list.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace engine;
using Indices = std::vector<int>;

TEST(GuiDrawList, QueriesByKindParentAndEnclosingContainer) {
    // 0 area > 1 scroll view > 2 vertical group > 3 label "a"; 4 label "b" at the top.
    GuiDrawList list;
    // Only the first entry spells out std::tuple; the braces of the others convert to that type.
    for (auto [kind, parent, text] : {std::tuple{GuiDrawKind::Area, -1, ""}, {GuiDrawKind::ScrollView, 0, ""},
                                      {GuiDrawKind::Vertical, 1, ""}, {GuiDrawKind::Label, 2, "a"},
                                      {GuiDrawKind::Label, -1, "b"}})
        list.commands.push_back(GuiDrawCommand{.kind = kind, .parent = parent, .text = text});
    list.commands.shrink_to_fit(); // a read past the end is one past the storage
    EXPECT_EQ(list.ofKind(GuiDrawKind::Label), (Indices{3, 4}));
    EXPECT_EQ(list.ofKind(GuiDrawKind::Button), Indices{});
    EXPECT_EQ(list.find(GuiDrawKind::Label, "b"), Indices{4});
    EXPECT_EQ(list.childrenOf(-1), (Indices{0, 4}));
    // Direct children only: label 3 sits deeper, inside group 2, and is not listed.
    EXPECT_EQ(list.childrenOf(1), Indices{2});
    // Found by following parents from 3 to 2 to 1.
    EXPECT_EQ(list.enclosing(3, GuiDrawKind::ScrollView), 1);
    EXPECT_EQ(list.enclosing(3, GuiDrawKind::Area), 0);
    EXPECT_EQ(list.enclosing(1, GuiDrawKind::ScrollView), -1) << "a command does not enclose itself";
    EXPECT_EQ(list.enclosing(4, GuiDrawKind::Area), -1);
    // 5 is the first index past the end.
    for (int outside : {-1, 5, INT_MAX, INT_MIN})
        EXPECT_EQ(list.enclosing(outside, GuiDrawKind::Area), -1) << outside;
}

} // namespace

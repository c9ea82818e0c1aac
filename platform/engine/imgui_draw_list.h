#pragma once

// The record of one GUI pass (imgui.h): every container and control in call order, with its final
// rectangle after layout. Nothing is drawn; tests and tools read this list.

#include "platform/engine/color.h"
#include "platform/engine/imgui_style.h"
#include "platform/engine/rect.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class GuiDrawKind {
    Area,       // a layout area at a screen rectangle
    ScrollView, // a scroll view; its children are the scrolled content
    Horizontal, // a horizontal layout group
    Vertical,   // a vertical layout group
    Label,
    Box,
    Button,
    Toggle,
};

const char* guiDrawKindName(GuiDrawKind kind);

struct GuiDrawCommand {
    GuiDrawKind kind = GuiDrawKind::Label;
    // Screen pixels from the top left, after layout and scrolling.
    Rect rect;
    // The visible part of the screen for this command: the intersection of the enclosing areas and
    // scroll views (the screen when there is none). The rectangle may lie partly or wholly outside.
    Rect clip;
    // Index of the enclosing container command in the list, or -1 at the top.
    int parent = -1;
    int depth = 0;
    std::string text;
    // The GUI colour when the command was issued.
    Color color = Color::white();
    // The style the control was drawn with (groups and areas: the style they were begun with).
    GuiStyle style;
    // Buttons: pressed in this pass. Toggles: the value the call returned (after a press).
    bool pressed = false;
    bool value = false;
    // Scroll views: the scroll position used, and the size of the scrolled content.
    Vector2 scrollPosition;
    Vector2 contentSize;

    int fontSize() const { return style.resolvedFontSize(); }
};

struct GuiDrawList {
    int passNumber = 0; // 1 for the first pass
    Vector2 screenSize;
    std::vector<GuiDrawCommand> commands;
    // Presses (by text) that this pass offered and no button or toggle took.
    std::vector<std::string> unmatchedPresses;
    // Misuse found in this pass, such as a callback that left containers open.
    std::vector<std::string> problems;

    // Indices of the commands of a kind (any kind when none is given) whose text matches, in order.
    std::vector<int> find(GuiDrawKind kind, std::string_view text) const;
    std::vector<int> ofKind(GuiDrawKind kind) const;
    // Indices of the direct children of command `parent` (-1: the top level).
    std::vector<int> childrenOf(int parent) const;
    // The nearest enclosing command of the given kind, or -1.
    int enclosing(int index, GuiDrawKind kind) const;

    // One line per command, indented by depth, for the runner and for failing tests:
    //   label [540 0 540 16] "text" color(1, 0, 0, 1) size 12
    std::string toText() const;
};

} // namespace engine

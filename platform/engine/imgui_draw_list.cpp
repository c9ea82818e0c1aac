/*
 * Answers queries over a recorded GUI pass and prints it as text. The commands sit in one flat
 * vector in call order, and the nesting exists only as parent indices, so the searches scan the
 * whole vector while the ancestor lookup climbs the parent links. Results are indices into that
 * vector, so they hold only while it keeps its order.
 */
#include "platform/engine/imgui_draw_list.h"

#include <fmt/format.h>

namespace engine {

const char* guiDrawKindName(GuiDrawKind kind) {
    switch (kind) {
    case GuiDrawKind::Area:
        return "area";
    case GuiDrawKind::ScrollView:
        return "scrollView";
    case GuiDrawKind::Horizontal:
        return "horizontal";
    case GuiDrawKind::Vertical:
        return "vertical";
    case GuiDrawKind::Label:
        return "label";
    case GuiDrawKind::Box:
        return "box";
    case GuiDrawKind::Button:
        return "button";
    case GuiDrawKind::Toggle:
        return "toggle";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new kind lacks a name.
    return "?";
}

std::vector<int> GuiDrawList::find(GuiDrawKind kind, std::string_view text) const {
    std::vector<int> out;
    for (size_t i = 0; i < commands.size(); ++i)
        if (commands[i].kind == kind && commands[i].text == text)
            out.push_back(static_cast<int>(i));
    return out;
}

std::vector<int> GuiDrawList::ofKind(GuiDrawKind kind) const {
    std::vector<int> out;
    for (size_t i = 0; i < commands.size(); ++i)
        if (commands[i].kind == kind)
            out.push_back(static_cast<int>(i));
    return out;
}

std::vector<int> GuiDrawList::childrenOf(int parent) const {
    std::vector<int> out;
    for (size_t i = 0; i < commands.size(); ++i)
        if (commands[i].parent == parent)
            out.push_back(static_cast<int>(i));
    return out;
}

// The climb starts at the parent, so a command never counts as enclosing itself. Every
// non-negative parent must be a valid index, since only the starting index is range-checked.
int GuiDrawList::enclosing(int index, GuiDrawKind kind) const {
    if (index < 0 || static_cast<size_t>(index) >= commands.size())
        return -1;
    for (int p = commands[static_cast<size_t>(index)].parent; p >= 0;
         p = commands[static_cast<size_t>(p)].parent)
        if (commands[static_cast<size_t>(p)].kind == kind)
            return p;
    return -1;
}

std::string GuiDrawList::toText() const {
    // The g format keeps six significant digits and drops trailing zeros: 540.0 prints as 540,
    // 1234.567 as 1234.57.
    std::string out = fmt::format("pass {} screen {:g}x{:g}\n", passNumber, screenSize.x, screenSize.y);
    for (const GuiDrawCommand& c : commands) {
        // Depth 0 indents by two spaces and depth 2 by six, leaving column zero to the pass
        // header.
        out.append(static_cast<size_t>(c.depth) * 2 + 2, ' ');
        out += fmt::format("{} [{:g} {:g} {:g} {:g}]", guiDrawKindName(c.kind), c.rect.x, c.rect.y,
                           c.rect.width, c.rect.height);
        switch (c.kind) {
        case GuiDrawKind::ScrollView:
            out += fmt::format(" scroll ({:g}, {:g}) content {:g}x{:g}", c.scrollPosition.x,
                               c.scrollPosition.y, c.contentSize.x, c.contentSize.y);
            break;
        case GuiDrawKind::Label:
        case GuiDrawKind::Box:
        case GuiDrawKind::Button:
        case GuiDrawKind::Toggle:
            out += fmt::format(" \"{}\" color({:g}, {:g}, {:g}, {:g}) size {}", c.text, c.color.r, c.color.g,
                               c.color.b, c.color.a, c.fontSize());
            if (c.kind == GuiDrawKind::Toggle)
                out += c.value ? " on" : " off";
            if (c.pressed)
                out += " pressed";
            break;
        // Areas and groups end after their rectangle; their text and colour are not printed.
        default:
            break;
        }
        out += '\n';
    }
    for (const std::string& text : unmatchedPresses)
        out += fmt::format("  unmatched press \"{}\"\n", text);
    for (const std::string& text : problems)
        out += fmt::format("  problem: {}\n", text);
    return out;
}

} // namespace engine

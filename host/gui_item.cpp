/*
 * Keeps the item tree's links in step and draws it depth-first through the engine's immediate-mode
 * layout. The functions here hold an item in at most one list, the root list or one parent's
 * children, with m_parent as a raw pointer back to the parent. A new item starts among the roots,
 * SetParent moves it and Detach takes it out. Each derived DrawOnGUI makes its own layout calls
 * and reaches its children through the base version.
 */
#include "host/gui_item.h"

#include "platform/engine/imgui.h"

#include <algorithm>

using engine::Gui;
using engine::GuiLayout;

std::vector<GUIItem::Ptr> GUIItem::s_rootItems;

namespace {

// Compares addresses, not names, and does nothing when the item is missing, which is the case for
// a detached item.
void eraseItem(std::vector<GUIItem::Ptr>& list, const GUIItem* item) {
    auto it = std::find_if(list.begin(), list.end(), [&](const GUIItem::Ptr& p) { return p.get() == item; });
    if (it != list.end())
        list.erase(it);
}

} // namespace

GUIItem::~GUIItem() {
    // m_parent is a raw pointer, so a child that someone still holds would otherwise point at a
    // destroyed parent.
    for (const Ptr& child : m_children)
        child->m_parent = nullptr;
}

void GUIItem::SetParent(const Ptr& o, bool isReplaceSameName) {
    // Root and detached items both have a null m_parent, so a null o returns here for either: a
    // root keeps its position and a detached item stays out.
    if (o.get() == this || o.get() == m_parent)
        return;
    // Finding this item above o means o is a descendant; the move would close a loop that drawing
    // never leaves.
    for (const GUIItem* p = o ? o->m_parent : nullptr; p; p = p->m_parent)
        if (p == this)
            return;
    Ptr self = shared_from_this();
    if (m_parent) {
        eraseItem(m_parent->m_children, this);
        if (!o)
            s_rootItems.push_back(self);
    } else {
        // o is non-null here, as null on null returned above.
        eraseItem(s_rootItems, this);
    }
    m_parent = o.get();
    if (!o)
        return;
    // Two null names compare equal, so a nameless item replaces the first nameless child.
    if (isReplaceSameName) {
        auto& siblings = o->m_children;
        auto same =
            std::find_if(siblings.begin(), siblings.end(), [&](const Ptr& c) { return c->m_name == m_name; });
        if (same != siblings.end()) {
            // Detach erases from siblings and invalidates the iterator, so the index is kept. With
            // the match at index 1 of three, two children remain and the item goes in between
            // them.
            auto position = same - siblings.begin();
            (*same)->Detach();
            siblings.insert(siblings.begin() + position, self);
            return;
        }
    }
    o->m_children.push_back(self);
}

void GUIItem::Detach() {
    Ptr self = shared_from_this(); // the list may hold the last reference
    // m_parent selects the list to search, so it is cleared only after the erase.
    eraseItem(childrenOfParent(m_parent), this);
    m_parent = nullptr;
}

void GUIItem::RemoveAllChildren() {
    // Each Detach shortens m_children by one, which ends the loop; the children keep their own
    // subtrees.
    while (!m_children.empty())
        m_children.front()->Detach();
}

void GUIItem::DrawOnGUI() {
    // The copy keeps the loop valid and the children alive if drawing one changes m_children.
    std::vector<Ptr> snapshot = m_children;
    for (const Ptr& child : snapshot)
        child->DrawOnGUI();
}

void GUIItem::expendInto(const std::vector<Ptr>& source, std::vector<Ptr>& out) {
    for (const Ptr& item : source) {
        out.push_back(item);
        expendInto(item->m_children, out);
    }
}

std::vector<GUIItem::Ptr> GUIItem::expendAll(const std::vector<Ptr>& source) {
    std::vector<Ptr> out;
    expendInto(source, out);
    return out;
}

// GUIItemArea.

std::shared_ptr<GUIItemArea> GUIItemArea::create(Name name, LayoutDirection layout, engine::Rect rect,
                                                 bool useScroll) {
    return construct<GUIItemArea>(std::move(name), layout, rect, useScroll);
}

void GUIItemArea::DrawOnGUI() {
    if (GetChildCount() == 0)
        return;
    if (!m_scroll)
        m_scrollPostion = engine::Vector2::zero();
    // A zero width or height makes the product 0: a 200 by 0 area opens no frame, and its scroll
    // flag has no effect.
    bool framed = m_region.width * m_region.height != 0.0f;
    if (framed) {
        GuiLayout::beginArea(m_region);
        if (m_scroll)
            m_scrollPostion = GuiLayout::beginScrollView(
                m_scrollPostion, {GuiLayout::width(m_region.width), GuiLayout::height(m_region.height)});
    }
    bool vertical = m_direction == LayoutDirection::Vertical;
    if (vertical)
        GuiLayout::beginVertical();
    else
        GuiLayout::beginHorizontal();
    GUIItem::DrawOnGUI();
    if (vertical)
        GuiLayout::endVertical();
    else
        GuiLayout::endHorizontal();
    // Groups close in the reverse of the order they were opened, under the same conditions.
    if (framed) {
        if (m_scroll)
            GuiLayout::endScrollView();
        GuiLayout::endArea();
    }
}

// GUIItemBlank.

std::shared_ptr<GUIItemBlank> GUIItemBlank::create(Name name, float width, float height) {
    return construct<GUIItemBlank>(std::move(name), width, height);
}

void GUIItemBlank::DrawOnGUI() {
    GuiLayout::label("", {GuiLayout::width(m_size.x), GuiLayout::height(m_size.y)});
    GUIItem::DrawOnGUI();
}

// GUIItemLable.

std::shared_ptr<GUIItemLable> GUIItemLable::create(Name name, std::optional<std::string> text,
                                                   engine::Color color,
                                                   const std::optional<std::string>& font, int size) {
    return construct<GUIItemLable>(std::move(name), std::move(text), color);
}

void GUIItemLable::DrawOnGUI() {
    engine::Color saved = Gui::color();
    Gui::setColor(m_color);
    GuiLayout::label(m_text ? *m_text : std::string());
    // The GUI colour is shared state, restored before the children draw so that they don't inherit
    // this label's tint.
    Gui::setColor(saved);
    GUIItem::DrawOnGUI();
}

#pragma once

// The overlay's item tree: named layout areas at screen rectangles, holding fixed-size spacers and
// coloured labels, which the native module builds through its GUI entry points. Items are plain
// objects, not scene nodes; the overlay draws the root items in every GUI pass with the engine's
// immediate-mode layout.
//
// Ownership: the root list and each item's children list hold their items (shared). An item that
// is in no list is no longer drawn and is discarded once nobody holds it; discarding an item
// detaches its remaining children too. Creating an item puts it at the end of the root list.
// Names may be null (the native module's null text) and need not be unique; they compare exactly.
//
// Main thread only; the lists have no lock.

#include "platform/engine/color.h"
#include "platform/engine/rect.h"
#include "platform/engine/vector.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class GUIItem : public std::enable_shared_from_this<GUIItem> {
public:
    using Ptr = std::shared_ptr<GUIItem>;
    using Name = std::optional<std::string>;

    GUIItem(const GUIItem&) = delete;
    GUIItem& operator=(const GUIItem&) = delete;
    virtual ~GUIItem();

    const Name& name() const { return m_name; }
    // The parent item, or null for a root item or a detached one.
    GUIItem* parent() const { return m_parent; }

    // Tree.
    // Moves the item under o (null: to the end of the root list). Nothing changes when o is the
    // item, already its parent, or one of its descendants. With isReplaceSameName, the first child
    // of o with the same name is detached and the item takes its place; else it goes last.
    void SetParent(const Ptr& o, bool isReplaceSameName);
    // Takes the item out of its parent's children (or the root list); it is not drawn any more and
    // does not return to the root list.
    void Detach();
    void RemoveAllChildren();
    std::vector<Ptr> ListChildren() const { return m_children; }
    int GetChildCount() const { return static_cast<int>(m_children.size()); }

    // Drawing: the derived items draw themselves, then their children in order.
    virtual void DrawOnGUI();

    // The whole tree.
    static std::vector<Ptr> getRootItems() { return s_rootItems; }
    // For tests: no root items.
    static void resetForTesting() { s_rootItems.clear(); }
    // o's children list, or the root list for null.
    static std::vector<Ptr>& childrenOfParent(GUIItem* o) { return o ? o->m_children : s_rootItems; }
    // Every item of source, each followed directly by its descendants (depth-first, parents first).
    static std::vector<Ptr> expendAll(const std::vector<Ptr>& source);
    // Every item of the tree of class T (or derived) named name, in the order of expendAll.
    template <class T>
    static std::vector<std::shared_ptr<T>> Find(const Name& name);

protected:
    explicit GUIItem(Name name) : m_name(std::move(name)) {}

    // Makes an item and appends it to the root list.
    template <class T, class... Args>
    static std::shared_ptr<T> construct(Args&&... args) {
        std::shared_ptr<T> item(new T(std::forward<Args>(args)...));
        s_rootItems.push_back(item);
        return item;
    }

private:
    static void expendInto(const std::vector<Ptr>& source, std::vector<Ptr>& out);

    Name m_name;
    GUIItem* m_parent = nullptr;
    std::vector<Ptr> m_children;

    static std::vector<Ptr> s_rootItems;
};

template <class T>
std::vector<std::shared_ptr<T>> GUIItem::Find(const Name& name) {
    std::vector<std::shared_ptr<T>> out;
    for (const Ptr& item : expendAll(s_rootItems))
        if (item->m_name == name)
            if (auto typed = std::dynamic_pointer_cast<T>(item))
                out.push_back(std::move(typed));
    return out;
}

// A layout area: its children in a horizontal or vertical group, at a screen rectangle, scrolling
// or not. An area whose width or height is 0 is drawn as a bare group in the surrounding flow.
class GUIItemArea : public GUIItem {
public:
    enum class LayoutDirection : int32_t { Horizontal = 0, Vertical = 1 };

    static std::shared_ptr<GUIItemArea> create(Name name, LayoutDirection layout, engine::Rect rect,
                                               bool useScroll);

    LayoutDirection direction() const { return m_direction; }
    const engine::Rect& region() const { return m_region; }
    bool scroll() const { return m_scroll; }
    engine::Vector2 scrollPostion() const { return m_scrollPostion; }

    void DrawOnGUI() override;

private:
    friend class GUIItem;
    GUIItemArea(Name name, LayoutDirection layout, engine::Rect rect, bool useScroll)
        : GUIItem(std::move(name)), m_scroll(useScroll), m_direction(layout), m_region(rect) {}

    bool m_scroll = false;
    LayoutDirection m_direction = LayoutDirection::Horizontal;
    engine::Rect m_region;
    engine::Vector2 m_scrollPostion; // kept between drawings
};

// A spacer of a fixed size.
class GUIItemBlank : public GUIItem {
public:
    static std::shared_ptr<GUIItemBlank> create(Name name, float width, float height);

    engine::Vector2 size() const { return m_size; }

    void DrawOnGUI() override;

private:
    friend class GUIItem;
    GUIItemBlank(Name name, float width, float height) : GUIItem(std::move(name)), m_size(width, height) {}

    engine::Vector2 m_size;
};

// A text label in a colour, drawn in the overlay's default label style.
class GUIItemLable : public GUIItem {
public:
    // The font and size are accepted and not kept.
    static std::shared_ptr<GUIItemLable> create(Name name, std::optional<std::string> text,
                                                engine::Color color, const std::optional<std::string>& font,
                                                int size);

    const std::optional<std::string>& text() const { return m_text; }
    engine::Color color() const { return m_color; }

    void DrawOnGUI() override;

private:
    friend class GUIItem;
    GUIItemLable(Name name, std::optional<std::string> text, engine::Color color)
        : GUIItem(std::move(name)), m_text(std::move(text)), m_color(color) {}

    std::optional<std::string> m_text;
    engine::Color m_color = engine::Color::white();
};

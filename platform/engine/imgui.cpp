/*
 * Records immediate-mode GUI calls as draw commands, lays them out when the pass ends and answers
 * presses by control text. Each control appends a command, tied either to a rectangle given by the
 * caller or to an entry in the open layout group. endPass runs resolve(), which settles widths,
 * then heights, and writes rectangles and clips into the commands. The Gui and GuiLayout functions
 * forward to one shared GuiState. Controls and containers need a running pass and proper nesting,
 * or GuiError is thrown; presses, colour and skin can be set at any time.
 */
#include "platform/engine/imgui.h"

#include "platform/engine/detail/engine_state.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Index the two-element arrays of Entry, so one measure and one place routine serve both axes.
constexpr int kX = 0;
constexpr int kY = 1;

// One element of a layout group: a control, a nested group, a scroll view or space. Sizes are
// worked out per axis: first the width of everything, then the heights (which may depend on the
// widths through word wrap).
struct Entry {
    enum class Kind { Control, Group, ScrollView, Space, FlexibleSpace };
    Kind kind = Kind::Control;
    bool vertical = true;   // groups: the direction of their children
    bool inVertical = true; // the direction of the group holding this entry
    int command = -1;       // its draw command, or -1
    int content = -1;       // scroll views: the content group
    std::vector<int> children;
    float spacePixels = 0.0f;
    GuiPadding padding; // groups: the padding of their style

    // A separate flag, because 0 is a valid fixed size.
    bool hasFixed[2] = {false, false};
    float fixed[2] = {0.0f, 0.0f};
    int expand[2] = {-1, -1}; // -1: not given; else 0 or 1

    // measure() fills the minimum, preferred and stretch values; place() then fills position and
    // size, in screen coordinates.
    float minSize[2] = {0.0f, 0.0f};
    float prefSize[2] = {0.0f, 0.0f};
    bool stretch[2] = {false, false};
    float pos[2] = {0.0f, 0.0f};
    float size[2] = {0.0f, 0.0f};
    Vector2 scroll;
};

// A coordinate frame for rectangles given by the caller: the screen, an area, or a scroll view's
// content. Resolved after layout.
struct Frame {
    enum class Kind { Screen, Area, ScrollContent };
    Kind kind = Kind::Screen;
    int parent = -1;
    // Kept as given until resolve, since the parent's origin may depend on layout.
    Rect areaRect;  // areas: the rectangle given, relative to the parent frame
    int entry = -1; // areas: the root group; scroll content: the scroll view entry
    int command = -1;
    // Set once origin and clip are worked out, so that frame() computes them a single time per
    // pass.
    bool resolved = false;
    // Where the frame's local (0, 0) lies on the screen; the clip is in screen coordinates too.
    Vector2 origin;
    Rect clip;
};

// A top-level group that is laid out on its own, in the rectangle of its area or over the whole
// screen.
struct Root {
    int entry = -1;
    int frame = 0;
};

enum class ContainerKind { Area, ScrollView, Horizontal, Vertical };

const char* containerName(ContainerKind kind) {
    switch (kind) {
    case ContainerKind::Area:
        return "area";
    case ContainerKind::ScrollView:
        return "scroll view";
    case ContainerKind::Horizontal:
        return "horizontal group";
    case ContainerKind::Vertical:
        return "vertical group";
    }
    return "?";
}

// An element of the stack of open containers; the top one decides where new commands and entries
// go.
struct Open {
    ContainerKind kind;
    int group;   // the layout group that receives children
    int command; // the container's draw command
    // Horizontal and vertical groups open no frame of their own and carry on the surrounding one.
    int frame;   // the frame inside the container
};

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin());
    float y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax());
    float y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that do not meet give size 0 instead of a negative one: 0 to 10 against 20 to 30
    // starts at 20 with width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Holds the pass being recorded, the last finished draw list, the skin and the queued presses.
// Commands, entries and frames refer to each other by index, because their vectors grow during the
// pass and pointers into them would go stale.
class GuiState {
public:
    // Pass.
    void beginPass(Vector2 screenSize) {
        if (m_inPass)
            throw GuiError("beginPass called while a GUI pass is running");
        m_inPass = true;
        m_building = GuiDrawList{};
        m_building.passNumber = ++m_passCount;
        m_building.screenSize = screenSize;
        m_entries.clear();
        m_frames.clear();
        m_roots.clear();
        m_absolute.clear();
        m_commandFrames.clear();
        m_open.clear();
        m_color = Color::white();
        // Only presses queued before this point count for this pass; one queued while it runs
        // waits for the next.
        m_activePresses = std::move(m_pendingPresses);
        m_pendingPresses.clear();
        // The screen is frame 0 and is created resolved, which ends the recursion in frame(). It
        // has to exist before the first root refers to it.
        Frame screen;
        screen.resolved = true;
        screen.clip = {0, 0, screenSize.x, screenSize.y};
        m_frames.push_back(screen);
        m_screenRoot = newRoot(0);
    }

    const GuiDrawList& endPass() {
        requirePass("endPass");
        // Containers left open are reported but do not stop the pass; their entries are already in
        // the tree and are laid out normally.
        if (!m_open.empty()) {
            m_building.problems.push_back(
                fmt::format("{} container(s) still open at the end of the pass", m_open.size()));
            m_open.clear();
        }
        resolve();
        // Presses that no control took are handed out with the list and are not carried over to
        // the next pass.
        m_building.unmatchedPresses = std::move(m_activePresses);
        m_activePresses.clear();
        m_last = std::move(m_building);
        m_building = GuiDrawList{};
        m_inPass = false;
        // The reference is to m_last, whose contents the next endPass replaces.
        return m_last;
    }

    bool inPass() const { return m_inPass; }
    const GuiDrawList& lastDrawList() const { return m_last; }

    // Gives the callback a fresh root over the whole screen, so its top-level controls start at
    // the top again instead of below those of earlier callbacks. Containers already open around
    // the call stay open and still receive its controls.
    void runCallback(const std::function<void()>& callback) {
        requirePass("runCallback");
        size_t depth = m_open.size();
        int savedRoot = m_screenRoot;
        m_screenRoot = newRoot(0);
        m_color = Color::white();
        // Closes only what the callback opened above the earlier depth and puts the previous root
        // back.
        auto close = [&] {
            if (m_open.size() > depth) {
                m_building.problems.push_back(
                    fmt::format("a GUI callback left {} container(s) open", m_open.size() - depth));
                m_open.resize(depth);
            }
            m_screenRoot = savedRoot;
        };
        try {
            callback();
        } catch (...) {
            // The cleanup also runs on an exception, so the pass can go on if the caller catches
            // it.
            close();
            throw;
        }
        close();
    }

    // Input.
    void press(std::string_view text) { m_pendingPresses.emplace_back(text); }

    // State.
    Color color() const { return m_color; }
    void setColor(Color c) { m_color = c; }
    GuiSkin& skin() { return m_skin; }

    // Controls at rectangles.
    int absoluteControl(GuiDrawKind kind, const Rect& rect, std::string_view text, const GuiStyle& style) {
        requirePass(guiDrawKindName(kind));
        int command = newCommand(kind, text, style);
        // The rectangle is relative to the current frame; a scroll view's content has no known
        // origin before layout, so the addition waits for resolve().
        m_absolute.push_back({command, rect});
        return command;
    }

    // Layout controls.
    int layoutControl(GuiDrawKind kind, std::string_view text, const GuiStyle& style,
                      GuiLayoutOptions options) {
        requirePass(guiDrawKindName(kind));
        int command = newCommand(kind, text, style);
        int e = newEntry(Entry::Kind::Control, options);
        // The entry points to its command, through which measure() finds text and style and
        // writeRects() delivers the result.
        m_entries[e].command = command;
        return command;
    }

    void space(float pixels, bool flexible) {
        requirePass(flexible ? "flexibleSpace" : "space");
        // Space has no draw command; it only takes up room in its group.
        int e = newEntry(flexible ? Entry::Kind::FlexibleSpace : Entry::Kind::Space, {});
        m_entries[e].spacePixels = pixels;
    }

    // Input for buttons and toggles: whether a press waits for this text; consumes it.
    bool takePress(int command) {
        GuiDrawCommand& c = m_building.commands[static_cast<size_t>(command)];
        // The whole text must match, and only the first match is removed: with two "OK" buttons
        // and one press, the one drawn first takes it and the other stays unpressed.
        auto it = std::find(m_activePresses.begin(), m_activePresses.end(), c.text);
        if (it == m_activePresses.end())
            return false;
        m_activePresses.erase(it);
        c.pressed = true;
        return true;
    }

    // The reference holds only until the next command is added, which may move the vector.
    GuiDrawCommand& command(int index) { return m_building.commands[static_cast<size_t>(index)]; }

    // Containers.
    void beginArea(const Rect& rect) {
        requirePass("beginArea");
        int command = newCommand(GuiDrawKind::Area, {}, GuiStyle{});
        Frame frame;
        frame.kind = Frame::Kind::Area;
        // Parent frame and command are taken before the area is pushed onto the stack, so both
        // belong to the container around it.
        frame.parent = currentFrame();
        frame.areaRect = rect;
        frame.command = command;
        int f = static_cast<int>(m_frames.size());
        m_frames.push_back(frame);
        // An area is a root of its own and takes no room in the group it was opened in. The frame
        // is stored first because the root needs its index; the root's index is then written back.
        int root = newRoot(f);
        m_frames[static_cast<size_t>(f)].entry = root;
        m_open.push_back({ContainerKind::Area, root, command, f});
    }

    void beginGroup(bool vertical, const GuiStyle& style, GuiLayoutOptions options) {
        requirePass(vertical ? "beginVertical" : "beginHorizontal");
        int command = newCommand(vertical ? GuiDrawKind::Vertical : GuiDrawKind::Horizontal, {}, style);
        int e = newEntry(Entry::Kind::Group, options);
        // This reference is usable because no entry is added before the function ends.
        Entry& entry = m_entries[static_cast<size_t>(e)];
        entry.vertical = vertical;
        entry.command = command;
        // Padding is the only part of a group's style that affects its layout; its stretching
        // comes from its children.
        entry.padding = style.padding;
        m_open.push_back(
            {vertical ? ContainerKind::Vertical : ContainerKind::Horizontal, e, command, currentFrame()});
    }

    Vector2 beginScrollView(Vector2 position, GuiLayoutOptions options) {
        requirePass("beginScrollView");
        int command = newCommand(GuiDrawKind::ScrollView, {}, m_skin.scrollView);
        m_building.commands[static_cast<size_t>(command)].scrollPosition = position;
        int view = newEntry(Entry::Kind::ScrollView, options);
        // The content group is an entry outside any children list, reached only through the view's
        // content index. Controls inside the view go to this group, which is vertical by default.
        int content = static_cast<int>(m_entries.size());
        m_entries.emplace_back();
        m_entries[static_cast<size_t>(content)].kind = Entry::Kind::Group;
        // Written through indices, since adding the content entry may have moved the view's entry.
        m_entries[static_cast<size_t>(view)].command = command;
        m_entries[static_cast<size_t>(view)].content = content;
        m_entries[static_cast<size_t>(view)].scroll = position;
        Frame frame;
        frame.kind = Frame::Kind::ScrollContent;
        frame.parent = currentFrame();
        frame.entry = view;
        frame.command = command;
        int f = static_cast<int>(m_frames.size());
        m_frames.push_back(frame);
        m_open.push_back({ContainerKind::ScrollView, content, command, f});
        return position;
    }

    void end(ContainerKind kind, const char* what) {
        requirePass(what);
        // Both checks throw before the pop, so a wrong end call leaves the stack as it was.
        if (m_open.empty())
            throw GuiError(fmt::format("{} without an open {}", what, containerName(kind)));
        if (m_open.back().kind != kind)
            throw GuiError(fmt::format("{} while a {} is open", what, containerName(m_open.back().kind)));
        m_open.pop_back();
    }

private:
    struct Absolute {
        int command;
        Rect rect;
    };

    void requirePass(const char* what) const {
        if (!m_inPass)
            throw GuiError(fmt::format("{} called outside a GUI pass", what));
    }

    // Outside all containers this is frame 0, the screen.
    int currentFrame() const { return m_open.empty() ? 0 : m_open.back().frame; }
    int currentGroup() const { return m_open.empty() ? m_screenRoot : m_open.back().group; }

    // The new group is in no children list; only m_roots leads resolve() to it.
    int newRoot(int frame) {
        int e = static_cast<int>(m_entries.size());
        m_entries.emplace_back();
        m_entries.back().kind = Entry::Kind::Group;
        m_roots.push_back({e, frame});
        return e;
    }

    int newCommand(GuiDrawKind kind, std::string_view text, const GuiStyle& style) {
        GuiDrawCommand c;
        c.kind = kind;
        c.text = std::string(text);
        // Style and colour are copied, so later changes to the skin or the colour do not reach
        // commands already recorded.
        c.style = style;
        c.color = m_color;
        // The parent is the command of the innermost open container, or -1 at the top level.
        c.parent = m_open.empty() ? -1 : m_open.back().command;
        c.depth = static_cast<int>(m_open.size());
        m_building.commands.push_back(std::move(c));
        // Runs parallel to the commands, one frame for each; resolve() looks up the clip by the
        // same index.
        m_commandFrames.push_back(currentFrame());
        return static_cast<int>(m_building.commands.size()) - 1;
    }

    int newEntry(Entry::Kind kind, GuiLayoutOptions options) {
        int group = currentGroup();
        int e = static_cast<int>(m_entries.size());
        m_entries.emplace_back();
        Entry& entry = m_entries.back();
        entry.kind = kind;
        entry.inVertical = m_entries[static_cast<size_t>(group)].vertical;
        // When an option is given twice, the later one wins.
        for (const GuiLayoutOption& o : options) {
            switch (o.kind) {
            case GuiLayoutOption::Kind::Width:
                entry.hasFixed[kX] = true, entry.fixed[kX] = o.value;
                break;
            case GuiLayoutOption::Kind::Height:
                entry.hasFixed[kY] = true, entry.fixed[kY] = o.value;
                break;
            case GuiLayoutOption::Kind::ExpandWidth:
                entry.expand[kX] = o.value != 0.0f;
                break;
            case GuiLayoutOption::Kind::ExpandHeight:
                entry.expand[kY] = o.value != 0.0f;
                break;
            }
        }
        m_entries[static_cast<size_t>(group)].children.push_back(e);
        return e;
    }

    // Layout.

    static int along(const Entry& group) { return group.vertical ? kY : kX; }

    // Works out minimum, preferred size and stretching of an entry for one axis, children before
    // their group. For the height, place() must already have run for the width.
    void measure(int index, int axis) {
        Entry& e = m_entries[static_cast<size_t>(index)];
        bool styleStretch = false;
        float minSize = 0.0f;
        float pref = 0.0f;
        switch (e.kind) {
        case Entry::Kind::Control: {
            const GuiStyle& style = m_building.commands[static_cast<size_t>(e.command)].style;
            const std::string& text = m_building.commands[static_cast<size_t>(e.command)].text;
            if (axis == kX) {
                pref = style.calcSize(text).x;
                // Wrapped text may be squeezed down to its padding; other text keeps its full
                // width as the minimum.
                minSize = style.wordWrap ? style.padding.horizontal() : pref;
            } else {
                // The height follows from the width actually given, as narrower wrapped text needs
                // more lines.
                pref = minSize = style.calcHeight(text, e.size[kX]);
            }
            styleStretch = axis == kX ? style.stretchWidth : style.stretchHeight;
            break;
        }
        case Entry::Kind::Space:
            // Space counts only in the direction of its group: 10 pixels in a vertical group add
            // 10 to the height and 0 to the width.
            pref = minSize = (e.inVertical == (axis == kY)) ? e.spacePixels : 0.0f;
            break;
        case Entry::Kind::FlexibleSpace:
            styleStretch = e.inVertical == (axis == kY);
            break;
        case Entry::Kind::Group: {
            bool alongAxis = along(e) == axis;
            for (int child : e.children) {
                measure(child, axis);
                const Entry& c = m_entries[static_cast<size_t>(child)];
                // Along the group's direction sizes add up, across it the largest counts: widths
                // 40 and 60 make 100 in a row and 60 in a column, before padding.
                if (alongAxis) {
                    minSize += c.minSize[axis];
                    pref += c.prefSize[axis];
                } else {
                    minSize = std::max(minSize, c.minSize[axis]);
                    pref = std::max(pref, c.prefSize[axis]);
                }
                // One stretching child is enough to make its group stretch on that axis.
                styleStretch = styleStretch || c.stretch[axis];
            }
            float pad = axis == kX ? e.padding.horizontal() : e.padding.vertical();
            minSize += pad;
            pref += pad;
            break;
        }
        case Entry::Kind::ScrollView: {
            measure(e.content, axis);
            const Entry& content = m_entries[static_cast<size_t>(e.content)];
            // Without a fixed size a view is measured as large as its content, so it takes a fixed
            // size to leave something to scroll.
            pref = minSize = content.prefSize[axis];
            styleStretch = axis == kX ? m_skin.scrollView.stretchWidth : m_skin.scrollView.stretchHeight;
            break;
        }
        }
        // A fixed size overrides the measured one and the style's stretching, but an explicit
        // expand option still decides below: width 80 with expand on starts at 80 and may grow.
        if (e.hasFixed[axis]) {
            minSize = pref = e.fixed[axis];
            styleStretch = false;
        }
        e.minSize[axis] = minSize;
        // Preferred is kept at or above the minimum, so the shrinkable amount summed in place()
        // cannot become negative.
        e.prefSize[axis] = std::max(pref, minSize);
        e.stretch[axis] = e.expand[axis] >= 0 ? e.expand[axis] == 1 : styleStretch;
    }

    // Gives an entry its position and size on one axis and hands the room on to its children.
    // Needs the results of measure() for that axis.
    void place(int index, int axis, float position, float size) {
        Entry& e = m_entries[static_cast<size_t>(index)];
        e.pos[axis] = position;
        e.size[axis] = size;
        if (e.kind == Entry::Kind::ScrollView) {
            Entry& content = m_entries[static_cast<size_t>(e.content)];
            // The content fills the view at least and keeps its own minimum when that is larger.
            float contentSize = std::max(size, content.minSize[axis]);
            // Scrolling moves the content the opposite way: a view at 100 scrolled by 30 places
            // its content at 70.
            place(e.content, axis, position - e.scroll[axis], contentSize);
            return;
        }
        if (e.kind != Entry::Kind::Group)
            return;
        float pad0 = axis == kX ? e.padding.left : e.padding.top;
        float pad = axis == kX ? e.padding.horizontal() : e.padding.vertical();
        float inner = size - pad;
        float start = position + pad0;
        // Across the group's direction the children all start at the same edge. Stretching ones
        // fill the inner size, others keep their preferred size up to it, and none goes below its
        // minimum: preferred 150 and minimum 40 in 100 gives 100.
        if (along(e) != axis) {
            for (int child : e.children) {
                const Entry& c = m_entries[static_cast<size_t>(child)];
                float s = c.stretch[axis] ? std::max(inner, c.minSize[axis])
                                          : std::max(c.minSize[axis], std::min(c.prefSize[axis], inner));
                place(child, axis, start, s);
            }
            return;
        }
        float total = 0.0f;
        float shrinkable = 0.0f;
        int stretchers = 0;
        for (int child : e.children) {
            const Entry& c = m_entries[static_cast<size_t>(child)];
            total += c.prefSize[axis];
            shrinkable += c.prefSize[axis] - c.minSize[axis];
            stretchers += c.stretch[axis] ? 1 : 0;
        }
        float extra = 0.0f;
        float shrink = 0.0f;
        if (total <= inner) {
            // Spare room is split evenly: in 200, two children of 50 of which one stretches end up
            // at 50 and 150.
            extra = stretchers > 0 ? (inner - total) / static_cast<float>(stretchers) : 0.0f;
        } else if (shrinkable > 0.0f) {
            // Missing room is taken in proportion to what each child can give. In 140, a rigid
            // child of 100 and one of preferred 60, minimum 20, lack 20 of 40 shrinkable, so
            // shrink is 0.5 and the second gets 40. The cap at 1 keeps the minimums, even if the
            // children then overflow.
            shrink = std::min(1.0f, (total - inner) / shrinkable);
        }
        float at = start;
        for (int child : e.children) {
            const Entry& c = m_entries[static_cast<size_t>(child)];
            float s = c.prefSize[axis] - (c.prefSize[axis] - c.minSize[axis]) * shrink;
            if (c.stretch[axis])
                s += extra;
            place(child, axis, at, s);
            at += s;
        }
    }

    // Origin and clip of a frame; a frame's parent is always resolved first.
    const Frame& frame(int index) {
        Frame& f = m_frames[static_cast<size_t>(index)];
        if (f.resolved)
            return f;
        // Recursion ends at the screen frame. No frames are added during resolve(), so the
        // references stay valid.
        const Frame& parent = frame(f.parent);
        if (f.kind == Frame::Kind::Area) {
            Rect rect(parent.origin.x + f.areaRect.x, parent.origin.y + f.areaRect.y, f.areaRect.width,
                      f.areaRect.height);
            f.origin = rect.position();
            // Clips only narrow on the way down: a child frame cannot show anything outside its
            // parent's clip.
            f.clip = intersect(rect, parent.clip);
        } else {
            const Entry& view = m_entries[static_cast<size_t>(f.entry)];
            const Entry& content = m_entries[static_cast<size_t>(view.content)];
            // The content's position already has the scroll offset taken off, so caller-given
            // rectangles inside the view scroll along with its laid-out controls.
            f.origin = {content.pos[kX], content.pos[kY]};
            f.clip = intersect(Rect(view.pos[kX], view.pos[kY], view.size[kX], view.size[kY]), parent.clip);
        }
        f.resolved = true;
        return f;
    }

    void writeRects(int index) {
        const Entry& e = m_entries[static_cast<size_t>(index)];
        // Roots, scroll contents and spaces have no command, but their children are still visited.
        if (e.command >= 0) {
            GuiDrawCommand& c = m_building.commands[static_cast<size_t>(e.command)];
            c.rect = {e.pos[kX], e.pos[kY], e.size[kX], e.size[kY]};
            if (e.kind == Entry::Kind::ScrollView) {
                const Entry& content = m_entries[static_cast<size_t>(e.content)];
                c.contentSize = {content.size[kX], content.size[kY]};
            }
        }
        for (int child : e.children)
            writeRects(child);
        if (e.content >= 0)
            writeRects(e.content);
    }

    void resolve() {
        // Roots run in the order they were made. An area inside a scroll view is made after the
        // root holding that view, so the view is placed by the time the area's frame needs its
        // position.
        for (const Root& root : m_roots) {
            const Frame& f = frame(root.frame);
            Rect rect = f.kind == Frame::Kind::Area
                            ? Rect(f.origin.x, f.origin.y, f.areaRect.width, f.areaRect.height)
                            : Rect(0, 0, m_building.screenSize.x, m_building.screenSize.y);
            if (f.kind == Frame::Kind::Area)
                m_building.commands[static_cast<size_t>(f.command)].rect = rect;
            // Widths must be placed before heights are measured, as wrapped text reads its final
            // width.
            measure(root.entry, kX);
            place(root.entry, kX, rect.x, rect.width);
            measure(root.entry, kY);
            place(root.entry, kY, rect.y, rect.height);
            writeRects(root.entry);
        }
        // Only now are all scroll views placed, so every frame these rectangles refer to can be
        // resolved.
        for (const Absolute& a : m_absolute) {
            const Frame& f = frame(m_commandFrames[static_cast<size_t>(a.command)]);
            m_building.commands[static_cast<size_t>(a.command)].rect =
                Rect(f.origin.x + a.rect.x, f.origin.y + a.rect.y, a.rect.width, a.rect.height);
        }
        for (size_t i = 0; i < m_building.commands.size(); ++i)
            m_building.commands[i].clip = frame(m_commandFrames[i]).clip;
    }

    bool m_inPass = false;
    int m_passCount = 0;
    GuiDrawList m_building;
    // Stays readable while a new pass is being recorded.
    GuiDrawList m_last;
    std::vector<Entry> m_entries;
    std::vector<Frame> m_frames;
    std::vector<Root> m_roots;
    std::vector<Absolute> m_absolute;
    std::vector<int> m_commandFrames;
    std::vector<Open> m_open;
    // The group that receives layout controls while no container is open; runCallback swaps it for
    // a while.
    int m_screenRoot = -1;
    Color m_color = Color::white();
    GuiSkin m_skin = GuiSkin::makeDefault();
    std::vector<std::string> m_pendingPresses;
    std::vector<std::string> m_activePresses;
};

// Created on first use, so no static initialisation order has to be kept.
GuiState& state() {
    static GuiState s;
    return s;
}

// Made anew in place (the state is not assignable).
void resetGuiState() {
    GuiState& s = state();
    std::destroy_at(&s);
    std::construct_at(&s);
}


// A press flips the value: true comes back as false. The command records the value after the
// press, so the list shows the new state in the same pass.
bool toggleResult(GuiState& s, int command, bool value) {
    bool result = s.takePress(command) ? !value : value;
    s.command(command).value = result;
    return result;
}

} // namespace

// Gui.

void Gui::beginPass(Vector2 screenSize) {
    state().beginPass(screenSize);
}
// Layout happens here, so no command has its final rectangle or clip before this call.
const GuiDrawList& Gui::endPass() {
    return state().endPass();
}
bool Gui::inPass() {
    return state().inPass();
}
void Gui::runCallback(const std::function<void()>& callback) {
    state().runCallback(callback);
}
const GuiDrawList& Gui::lastDrawList() {
    return state().lastDrawList();
}
void Gui::press(std::string_view text) {
    state().press(text);
}
Color Gui::color() {
    return state().color();
}
void Gui::setColor(Color color) {
    state().setColor(color);
}
GuiSkin& Gui::skin() {
    return state().skin();
}

void Gui::label(const Rect& rect, std::string_view text) {
    // The overloads without a style read the skin at the time of the call.
    label(rect, text, skin().label);
}
void Gui::label(const Rect& rect, std::string_view text, const GuiStyle& style) {
    state().absoluteControl(GuiDrawKind::Label, rect, text, style);
}
void Gui::box(const Rect& rect, std::string_view text) {
    box(rect, text, skin().box);
}
void Gui::box(const Rect& rect, std::string_view text, const GuiStyle& style) {
    state().absoluteControl(GuiDrawKind::Box, rect, text, style);
}
bool Gui::button(const Rect& rect, std::string_view text) {
    return button(rect, text, skin().button);
}
bool Gui::button(const Rect& rect, std::string_view text, const GuiStyle& style) {
    GuiState& s = state();
    // The control is recorded first, as takePress() compares with the recorded text and marks that
    // command as pressed.
    return s.takePress(s.absoluteControl(GuiDrawKind::Button, rect, text, style));
}
bool Gui::toggle(const Rect& rect, bool value, std::string_view text) {
    return toggle(rect, value, text, skin().toggle);
}
bool Gui::toggle(const Rect& rect, bool value, std::string_view text, const GuiStyle& style) {
    GuiState& s = state();
    // The caller has to store the result and pass it in again; no toggle state is kept between
    // passes.
    return toggleResult(s, s.absoluteControl(GuiDrawKind::Toggle, rect, text, style), value);
}

// GuiLayout.

void GuiLayout::beginArea(const Rect& rect) {
    state().beginArea(rect);
}
void GuiLayout::endArea() {
    state().end(ContainerKind::Area, "endArea");
}
void GuiLayout::beginHorizontal(GuiLayoutOptions options) {
    // A default style is used instead of one from the skin.
    state().beginGroup(false, GuiStyle{}, options);
}
void GuiLayout::beginHorizontal(const GuiStyle& style, GuiLayoutOptions options) {
    state().beginGroup(false, style, options);
}
void GuiLayout::endHorizontal() {
    state().end(ContainerKind::Horizontal, "endHorizontal");
}
void GuiLayout::beginVertical(GuiLayoutOptions options) {
    state().beginGroup(true, GuiStyle{}, options);
}
void GuiLayout::beginVertical(const GuiStyle& style, GuiLayoutOptions options) {
    state().beginGroup(true, style, options);
}
void GuiLayout::endVertical() {
    state().end(ContainerKind::Vertical, "endVertical");
}
Vector2 GuiLayout::beginScrollView(Vector2 scrollPosition, GuiLayoutOptions options) {
    // Returns the position it was given; no input changes it here.
    return state().beginScrollView(scrollPosition, options);
}
void GuiLayout::endScrollView() {
    state().end(ContainerKind::ScrollView, "endScrollView");
}

void GuiLayout::label(std::string_view text, GuiLayoutOptions options) {
    label(text, Gui::skin().label, options);
}
void GuiLayout::label(std::string_view text, const GuiStyle& style, GuiLayoutOptions options) {
    state().layoutControl(GuiDrawKind::Label, text, style, options);
}
void GuiLayout::box(std::string_view text, GuiLayoutOptions options) {
    box(text, Gui::skin().box, options);
}
void GuiLayout::box(std::string_view text, const GuiStyle& style, GuiLayoutOptions options) {
    state().layoutControl(GuiDrawKind::Box, text, style, options);
}
bool GuiLayout::button(std::string_view text, GuiLayoutOptions options) {
    return button(text, Gui::skin().button, options);
}
bool GuiLayout::button(std::string_view text, const GuiStyle& style, GuiLayoutOptions options) {
    GuiState& s = state();
    // As with Gui::button, the press is known at once although the button's rectangle is worked
    // out only when the pass ends.
    return s.takePress(s.layoutControl(GuiDrawKind::Button, text, style, options));
}
bool GuiLayout::toggle(bool value, std::string_view text, GuiLayoutOptions options) {
    return toggle(value, text, Gui::skin().toggle, options);
}
bool GuiLayout::toggle(bool value, std::string_view text, const GuiStyle& style, GuiLayoutOptions options) {
    GuiState& s = state();
    return toggleResult(s, s.layoutControl(GuiDrawKind::Toggle, text, style, options), value);
}
void GuiLayout::space(float pixels) {
    state().space(pixels, false);
}
void GuiLayout::flexibleSpace() {
    state().space(0.0f, true);
}

void detail::resetGui() { resetGuiState(); }

} // namespace engine

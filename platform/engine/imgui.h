#pragma once

// The engine's immediate-mode GUI: controls are called anew in every GUI pass, from components'
// GUI callbacks, and nothing is kept between passes except what the caller keeps (a scroll
// position, a toggle value) and the presses waiting for the next pass.
//
// Index:
//   Gui         the pass driver, input (presses by text), the GUI colour and skin, and controls at
//               fixed rectangles (label, box, button, toggle)
//   GuiLayout   automatic layout: areas, horizontal and vertical groups, scroll views, labels,
//               boxes, buttons, toggles, fixed and flexible space, with size options
//
// A pass:
//   Gui::beginPass(screenSize);
//   Gui::runCallback([&] { ... component GUI code ... });  // once per callback
//   const GuiDrawList& list = Gui::endPass();               // layout is resolved here
// Each call records one command of the draw list (imgui_draw_list.h); rectangles are final only
// after endPass, when the layout groups are sized.
//
// Coordinates are screen pixels from the top left. Rectangles given to Gui::* controls and to
// GuiLayout::beginArea are relative to the innermost open area or scroll-view content (the screen
// when there is none). Outside any area, GuiLayout calls flow in a vertical group over the whole
// screen, from the top left.
//
// Layout (kept simple; see imgui_style.h for the sizes of texts): a vertical group stacks its
// children and gives each its preferred width (the widest line of its text plus padding, or the
// width option), or the whole group width when the child stretches; a horizontal group places its
// children side by side at their preferred widths, gives leftover width in equal shares to the
// children that stretch (flexible space always stretches) and, when short of width, shrinks the
// children that may shrink (word-wrapped texts) towards their minimum. Heights follow the same
// rules on the other axis, after widths are known (so wrapped text gets its height). A group
// stretches along an axis when one of its children does. There are no margins and no spacing.
// A scroll view takes its width and height options (else the size of its content); its content is
// a vertical group at least as large as the view, moved by minus the scroll position.
//
// Input: Gui::press(text) clicks the first button or toggle with exactly that text in the NEXT pass
// (a press made during a pass waits for the following one). The button returns true, the toggle
// returns the negated value, once. A press that no control takes is listed in that pass's
// unmatchedPresses and dropped. Scroll positions are returned as given (no scrolling input).
//
// Misuse (a call outside a pass, an end without its begin, an end of another container kind)
// throws GuiError and changes nothing. A callback that returns or throws with containers still
// open has them closed by runCallback, which notes it in the draw list's problems.
//
// Main thread only; the state is process-wide.

#include "platform/engine/color.h"
#include "platform/engine/imgui_draw_list.h"
#include "platform/engine/imgui_style.h"
#include "platform/engine/rect.h"
#include "platform/engine/vector.h"

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class GuiError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A size option of a layout control or group.
struct GuiLayoutOption {
    enum class Kind { Width, Height, ExpandWidth, ExpandHeight };
    Kind kind = Kind::Width;
    float value = 0.0f; // pixels, or 1/0 for the expand options
};

using GuiLayoutOptions = std::initializer_list<GuiLayoutOption>;

struct Gui {
    // Pass driver. The frame driver runs one pass per frame over the screen (engine.h).
    static void beginPass(Vector2 screenSize);
    // Resolves the layout, closes what is still open (noted in problems) and returns the pass's
    // draw list, valid until the next endPass.
    static const GuiDrawList& endPass();
    static bool inPass();
    // Runs one GUI callback inside the current pass with the GUI colour reset to white; closes the
    // containers it leaves open, also when it throws (the exception is passed on).
    static void runCallback(const std::function<void()>& callback);
    // The draw list of the last completed pass (empty before the first).
    static const GuiDrawList& lastDrawList();

    // Input.
    static void press(std::string_view text);

    // State. The GUI colour tints every control issued while it is set.
    static Color color();
    static void setColor(Color color);
    static GuiSkin& skin();

    // Controls at rectangles (relative to the innermost area or scroll-view content).
    static void label(const Rect& rect, std::string_view text);
    static void label(const Rect& rect, std::string_view text, const GuiStyle& style);
    static void box(const Rect& rect, std::string_view text);
    static void box(const Rect& rect, std::string_view text, const GuiStyle& style);
    static bool button(const Rect& rect, std::string_view text);
    static bool button(const Rect& rect, std::string_view text, const GuiStyle& style);
    static bool toggle(const Rect& rect, bool value, std::string_view text);
    static bool toggle(const Rect& rect, bool value, std::string_view text, const GuiStyle& style);
};

struct GuiLayout {
    // Size options.
    static GuiLayoutOption width(float pixels) { return {GuiLayoutOption::Kind::Width, pixels}; }
    static GuiLayoutOption height(float pixels) { return {GuiLayoutOption::Kind::Height, pixels}; }
    static GuiLayoutOption expandWidth(bool expand) {
        return {GuiLayoutOption::Kind::ExpandWidth, expand ? 1.0f : 0.0f};
    }
    static GuiLayoutOption expandHeight(bool expand) {
        return {GuiLayoutOption::Kind::ExpandHeight, expand ? 1.0f : 0.0f};
    }

    // Containers.
    static void beginArea(const Rect& rect);
    static void endArea();
    static void beginHorizontal(GuiLayoutOptions options = {});
    static void beginHorizontal(const GuiStyle& style, GuiLayoutOptions options = {});
    static void endHorizontal();
    static void beginVertical(GuiLayoutOptions options = {});
    static void beginVertical(const GuiStyle& style, GuiLayoutOptions options = {});
    static void endVertical();
    // Returns the scroll position to keep for the next pass.
    static Vector2 beginScrollView(Vector2 scrollPosition, GuiLayoutOptions options = {});
    static void endScrollView();

    // Controls.
    static void label(std::string_view text, GuiLayoutOptions options = {});
    static void label(std::string_view text, const GuiStyle& style, GuiLayoutOptions options = {});
    static void box(std::string_view text, GuiLayoutOptions options = {});
    static void box(std::string_view text, const GuiStyle& style, GuiLayoutOptions options = {});
    static bool button(std::string_view text, GuiLayoutOptions options = {});
    static bool button(std::string_view text, const GuiStyle& style, GuiLayoutOptions options = {});
    static bool toggle(bool value, std::string_view text, GuiLayoutOptions options = {});
    static bool toggle(bool value, std::string_view text, const GuiStyle& style,
                       GuiLayoutOptions options = {});
    // Fixed space along the group's direction, and space that takes what is left.
    static void space(float pixels);
    static void flexibleSpace();
};

} // namespace engine

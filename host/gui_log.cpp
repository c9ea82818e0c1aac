/*
 * Holds the live log lines of all ranks in one list, gives each a life limit from a replaceable
 * clock, and draws the two panes. Creates append to s_allItems, getAllItems returns a reversed
 * copy for display, and detachExpired removes lines against the time its caller passes. Panes
 * don't filter: drawArea draws whatever lines it is handed.
 */
#include "host/gui_log.h"

#include "host/gui_engine.h"
#include "platform/engine/imgui.h"

#include <algorithm>
#include <cmath>
#include <utility>

using engine::Gui;
using engine::GuiLayout;

std::vector<GUILog::Ptr> GUILog::s_allItems;

namespace {

// Empty until setLocalClock stores a function; localNow then falls back to the engine's time.
GUILog::LocalClock& localClock() {
    static GUILog::LocalClock s_clock;
    return s_clock;
}

// The default clock: the local start of the epoch plus the engine's real time since start-up.
GUILog::LocalTime engineLocalTime() {
    double seconds = GUIEngine::realtimeSinceStartup();
    // Rounds to whole microseconds: 1.5 seconds becomes 1,500,000.
    auto micros = std::chrono::microseconds(static_cast<int64_t>(std::llround(seconds * 1e6)));
    return GUILog::LocalTime(micros);
}

void drawLines(const std::vector<GUILog::Ptr>& items, const engine::GuiStyle& style) {
    engine::Color saved = Gui::color();
    for (const GUILog::Ptr& line : items) {
        Gui::setColor(line->color());
        GuiLayout::label(line->text(), style);
    }
    Gui::setColor(saved);
}

} // namespace

// The limit is fixed at construction, so replacing the clock later doesn't move it. A line made at
// 100 s gets a limit of 115 s.
GUILog::GUILog() : m_lifeLimit(localNow() + kLifeTime) {}

GUILog::Ptr GUILog::create(std::string text, engine::Color color) {
    return add<GUILog>(std::move(text), color);
}

std::shared_ptr<GUIWarning> GUIWarning::create(std::string text, engine::Color color) {
    return add<GUIWarning>(std::move(text), color);
}

std::shared_ptr<GUIError> GUIError::create(std::string text, engine::Color color) {
    return add<GUIError>(std::move(text), color);
}

std::shared_ptr<GUIFatal> GUIFatal::create(std::string text, engine::Color color) {
    return add<GUIFatal>(std::move(text), color);
}

void GUILog::Detach() {
    // Erasing may drop the last reference and destroy this line, so no member is touched
    // afterwards. A second call finds nothing.
    auto it =
        std::find_if(s_allItems.begin(), s_allItems.end(), [&](const Ptr& p) { return p.get() == this; });
    if (it != s_allItems.end())
        s_allItems.erase(it);
}

std::vector<GUILog::Ptr> GUILog::getAllItems() {
    return {s_allItems.rbegin(), s_allItems.rend()};
}

size_t GUILog::detachExpired(LocalTime now) {
    // Checks the whole list, because setLifeLimit can put limits out of order. A line with limit
    // 115 s goes at exactly 115 s.
    return std::erase_if(s_allItems, [&](const Ptr& line) { return line->m_lifeLimit <= now; });
}

GUILog::LocalTime GUILog::localNow() {
    return localClock() ? localClock()() : engineLocalTime();
}

GUILog::LocalClock GUILog::setLocalClock(LocalClock next) {
    // The returned clock may be empty, meaning the default; passing it back restores the earlier
    // state.
    return std::exchange(localClock(), std::move(next));
}

void GUILog::resetForTesting() {
    s_allItems.clear();
    localClock() = nullptr;
}

void DefaultLogDisplayer::drawArea(const std::vector<GUILog::Ptr>& items) {
    // Integer division: a screen 1921 wide gives a pane 960 wide starting at x = 960.
    int half = GUIEngine::screenWidth() / 2;
    float width = static_cast<float>(half);
    float height = static_cast<float>(GUIEngine::screenHeight());
    GuiLayout::beginArea({width, 0, width, height});
    // The scroll view returns its new position, which must be passed in again at the next drawing
    // for scrolling to last.
    m_lastScrollPosition = GuiLayout::beginScrollView(m_lastScrollPosition,
                                                      {GuiLayout::width(width), GuiLayout::height(height)});
    GuiLayout::beginVertical();
    drawLines(items, Gui::skin().label);
    GuiLayout::endVertical();
    GuiLayout::endScrollView();
    GuiLayout::endArea();
}

void FatalLogDisplayer::drawArea(const std::vector<GUILog::Ptr>& items) {
    float w = static_cast<float>(GUIEngine::screenWidth());
    float h = static_cast<float>(GUIEngine::screenHeight());
    // The side margins share the remaining 20%: on a 1000 by 800 screen, x is 100, y is 120 and
    // the width 800.
    GuiLayout::beginArea({(w - w * 0.8f) * 0.5f, h * 0.15f, w * 0.8f, h});
    engine::GuiStyle group;
    group.alignment = engine::GuiAlignment::MiddleCenter;
    group.wordWrap = true;
    GuiLayout::beginVertical(group, {GuiLayout::expandWidth(true)});
    // Starts from the skin's box style; the size and wrap set below are for this pane's lines.
    engine::GuiStyle line = Gui::skin().box;
    line.fontSize = 24;
    line.wordWrap = true;
    drawLines(items, line);
    GuiLayout::endVertical();
    GuiLayout::endArea();
}

// A frame that scrolls the card game's pooled grid by one row, with 10,000 items against 100:
// only the visible rows have cells, so the size of the grid must not show.

#include "bench/support/quiet_game.h"
#include "bench/support/ratio_main.h"
#include "cardgame/game_instance.h"
#include "cardgame/scroll_content_layout.h"
#include "platform/engine/engine.h"
#include "platform/engine/message.h"
#include "platform/engine/node.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/transform.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::RectTransform;

// Builds the scene anew and returns the content rect, whose anchored y is the scroll position the
// caller drives; the pointer is good only until the engine shuts down.
RectTransform* build(int items) {
    nh::bench::makeQuietGame();

    Node& cell = Node::createTemplate("Cell");
    cell.addComponent<RectTransform>()->setSizeDelta({100, 50});
    Node& viewNode = Node::create("Scroll");
    viewNode.addComponent<RectTransform>()->setSizeDelta({300, 400});
    auto* view = viewNode.addComponent<engine::ScrollRect>();
    // With no clamping at the edges and no inertia, the content stays exactly where the benchmark
    // puts it between frames.
    view->setMovementType(engine::ScrollRect::MovementType::Unrestricted);
    view->setInertia(false);
    Node& contentNode = Node::create("Content", &viewNode);
    auto* content = contentNode.addComponent<RectTransform>();
    // Anchored and pivoted at the top edge, so a positive y lifts the content and brings lower
    // rows into view.
    content->setAnchorMin({0, 1});
    content->setAnchorMax({1, 1});
    content->setPivot({0.5f, 1});
    content->setSizeDelta({0, 0});
    view->setContent(content);
    Node& grid = Node::create("Grid");
    auto* layout = grid.addComponent<ScrollContentLayout>();
    layout->cellPrefab = cell;
    layout->scroll = view;
    // The cell height 50 plus the last entry, 5, gives the 55-unit row step used for scrolling.
    std::vector<std::string> metrics{std::to_string(items), "0", "0", "0", "0", "100", "50", "10", "5"};
    engine::sendMessage(grid, "V2U_Refresh", &metrics);
    engine::Engine::step(0.016f);
    // Warm the pool: down and back up.
    for (int row : {1, 2, 0})
        content->setAnchoredPosition({0, 55.0f * static_cast<float>(row)}), engine::Engine::step(0.016f);
    return content;
}

void scrollFrames(benchmark::State& state, int items) {
    RectTransform* content = build(items);
    int row = 0;
    for (auto _ : state) {
        // Warming ended at row 0, so the first timed frame goes to y = 55, the next back to 0, and
        // no iteration repeats a position.
        row = row == 0 ? 1 : 0;
        content->setAnchoredPosition({0, 55.0f * static_cast<float>(row)});
        engine::Engine::step(0.016f);
    }
    // The library may call this function several times per argument, and each call builds its own
    // scene.
    engine::Engine::shutdown();
}

void BM_ScrollItemGrid(benchmark::State& state) { scrollFrames(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_ScrollItemGrid)->Arg(10000)->Arg(100);

} // namespace

int main(int argc, char** argv) {
    // The names must match the registered function plus its argument, as in "/10000".
    return nh::bench::runWithRatios(argc, argv, {{"BM_ScrollItemGrid/10000", "BM_ScrollItemGrid/100", 1.5}});
}

// The content shifter's mesh step on a 200-character text that overflows its two lines (three
// layouts and the output), against one plain layout of the same text (the limit is 5).

#include "bench/support/ratio_main.h"
#include "components/mesh_content_shifter_for_text.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/font.h"
#include "platform/engine/node.h"
#include "platform/engine/text.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string twoHundredCharacters() {
    std::string s;
    while (s.size() < 200)
        s += "word <b>bold</b> ";
    s.resize(200);
    return s;
}

engine::Text& build() {
    engine::Node& canvas = engine::Node::create("Canvas");
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>();
    engine::Node& n = engine::Node::create("text", &canvas);
    n.addComponent<engine::RectTransform>()->setSizeDelta({200, 20});
    n.addComponent<engine::CanvasRenderer>();
    auto* text = n.addComponent<engine::Text>();
    text->setFont(engine::Font::createDynamicFontFromOSFont("Arial", 14));
    text->setFontSize(10);
    text->setText(twoHundredCharacters());
    n.addComponent<MeshContentShifterForText>();
    text->rebuild();
    return *text;
}

void BM_ShifterStep(benchmark::State& state) {
    engine::Text& text = build();
    auto* shifter = text.node().getComponent<MeshContentShifterForText>();
    engine::VertexHelper vh;
    shifter->modifyMesh(vh);
    if (vh.currentVertCount() == 0)
        state.SkipWithError("the text should be cut");
    for (auto _ : state) {
        shifter->modifyMesh(vh);
        benchmark::DoNotOptimize(vh.currentVertCount());
    }
    engine::Engine::shutdown();
}
BENCHMARK(BM_ShifterStep);

void BM_PlainLayout(benchmark::State& state) {
    engine::Text& text = build();
    const engine::TextGenerationSettings settings = text.getGenerationSettings(text.rectTransform().rect().size());
    engine::TextGenerator generator;
    for (auto _ : state) {
        generator.populate(text.text(), settings);
        benchmark::DoNotOptimize(generator.vertexCount());
    }
    engine::Engine::shutdown();
}
BENCHMARK(BM_PlainLayout);

} // namespace

int main(int argc, char** argv) {
    return nh::bench::runWithRatios(argc, argv, {{"BM_ShifterStep", "BM_PlainLayout", 5.0}});
}

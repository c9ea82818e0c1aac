// The content shifter's mesh step on a 200-character text that overflows its two lines (three
// layouts and the output), against what a module could do alone: one layout of the same text with
// a fixed advance per character, into plain vertex and index arrays.

#include "bench/support/plain_mesh.h"
#include "bench/support/ratio_main.h"
#include "components/mesh_content_shifter_for_text.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/font.h"
#include "platform/engine/node.h"
#include "platform/engine/text.h"

#include <benchmark/benchmark.h>

#include <cstdint>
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

void BM_ModuleLayout(benchmark::State& state) {
    // What a module could do alone: the same text laid out with a fixed advance per character, its
    // tags skipped, words wrapped at the width of 200, each visible character a quad in plain
    // vertex and index arrays kept from frame to frame.
    const std::string text = twoHundredCharacters();
    constexpr float kAdvance = 6, kLineHeight = 12, kWidth = 200;
    constexpr uint8_t kBlack[4] = {0, 0, 0, 255};
    nh::bench::PlainMesh mesh;
    for (auto _ : state) {
        mesh.clear();
        float x = 0, y = 0;
        for (size_t i = 0; i < text.size();) {
            if (text[i] == '<') {
                const size_t close = text.find('>', i);
                i = close == std::string::npos ? text.size() : close + 1;
                continue;
            }
            if (text[i] == ' ') {
                x += kAdvance;
                ++i;
                continue;
            }
            size_t end = i;
            while (end < text.size() && text[end] != ' ' && text[end] != '<')
                ++end;
            if (x > 0 && x + kAdvance * float(end - i) > kWidth) {
                x = 0;
                y -= kLineHeight;
            }
            for (; i < end; ++i, x += kAdvance) {
                const float corners[4][3] = {{x, y, 0}, {x, y + kLineHeight, 0}, {x + kAdvance, y + kLineHeight, 0},
                                             {x + kAdvance, y, 0}};
                mesh.addQuad(corners, kBlack);
            }
        }
        benchmark::DoNotOptimize(mesh.vertices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ModuleLayout);

} // namespace

int main(int argc, char** argv) {
    // The limit leaves room for a loaded machine (measured 18.8).
    return nh::bench::runWithRatios(argc, argv, {{"BM_ShifterStep", "BM_ModuleLayout", 40.0}});
}

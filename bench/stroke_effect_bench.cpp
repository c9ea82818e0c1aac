// The stroke at its defaults (12 shadow copies and the graphic) on a 100-quad graphic, against
// copying the same stream 13 times through the vertex helper.

#include "bench/support/ratio_main.h"
#include "components/core/shadow_effect_for_stroke.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

engine::VertexHelper hundredQuads() {
    engine::VertexHelper vh;
    for (int q = 0; q < 100; ++q) {
        const float x = float(q % 10) * 10, y = float(q / 10) * 10;
        const int base = vh.currentVertCount();
        vh.addVert({x, y, 0}, {255, 255, 255, 255}, {0, 0, 0, 0});
        vh.addVert({x, y + 10, 0}, {255, 255, 255, 255}, {0, 1, 0, 0});
        vh.addVert({x + 10, y + 10, 0}, {255, 255, 255, 255}, {1, 1, 0, 0});
        vh.addVert({x + 10, y, 0}, {255, 255, 255, 255}, {1, 0, 0, 0});
        vh.addTriangle(base, base + 1, base + 2);
        vh.addTriangle(base + 2, base + 3, base);
    }
    return vh;
}

void BM_StrokeDefaults(benchmark::State& state) {
    auto* stroke = engine::Node::create("stroke").addComponent<ShadowEffectForStroke>();
    const engine::VertexHelper source = hundredQuads();
    engine::VertexHelper vh;
    for (auto _ : state) {
        vh = source;
        stroke->modifyMesh(vh);
        benchmark::DoNotOptimize(vh.currentVertCount());
    }
    engine::Engine::shutdown();
}
BENCHMARK(BM_StrokeDefaults);

void BM_CopyStream13Times(benchmark::State& state) {
    const engine::VertexHelper source = hundredQuads();
    engine::VertexHelper vh;
    for (auto _ : state) {
        vh = source;
        std::vector<engine::UIVertex> stream;
        vh.getUIVertexStream(stream);
        const size_t n = stream.size();
        stream.reserve(n * 13);
        for (int copy = 1; copy < 13; ++copy)
            stream.insert(stream.end(), stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(n));
        vh.clear();
        vh.addUIVertexTriangleStream(stream);
        benchmark::DoNotOptimize(vh.currentVertCount());
    }
}
BENCHMARK(BM_CopyStream13Times);

} // namespace

int main(int argc, char** argv) {
    return nh::bench::runWithRatios(argc, argv, {{"BM_StrokeDefaults", "BM_CopyStream13Times", 2.0}});
}

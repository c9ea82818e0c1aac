// The stroke at its defaults (12 shadow copies and the graphic) on a 100-quad graphic, against
// what a module could write alone: the same quads written 13 times, moved and coloured, into plain
// vertex and index arrays kept from frame to frame.

#include "bench/support/plain_mesh.h"
#include "bench/support/ratio_main.h"
#include "components/core/shadow_effect_for_stroke.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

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

void BM_PlainThirteenCopies(benchmark::State& state) {
    // The same 100 quads written 13 times into plain vertex and index arrays: 12 shadow copies, each
    // moved by its own offset around the quad and coloured, then the graphic itself.
    constexpr uint8_t kShadow[4] = {0, 0, 0, 128};
    constexpr uint8_t kWhite[4] = {255, 255, 255, 255};
    nh::bench::PlainMesh mesh;
    for (auto _ : state) {
        mesh.clear();
        for (int copy = 0; copy < 13; ++copy) {
            const float angle = float(copy) * (6.2831853f / 12);
            const float dx = copy < 12 ? std::cos(angle) : 0, dy = copy < 12 ? std::sin(angle) : 0;
            for (int q = 0; q < 100; ++q) {
                const float x = float(q % 10) * 10 + dx, y = float(q / 10) * 10 + dy;
                const float corners[4][3] = {{x, y, 0}, {x, y + 10, 0}, {x + 10, y + 10, 0}, {x + 10, y, 0}};
                mesh.addQuad(corners, copy < 12 ? kShadow : kWhite);
            }
        }
        benchmark::DoNotOptimize(mesh.vertices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainThirteenCopies);

} // namespace

int main(int argc, char** argv) {
    // The limit leaves room for a loaded machine (measured 3.9).
    return nh::bench::runWithRatios(argc, argv, {{"BM_StrokeDefaults", "BM_PlainThirteenCopies", 9.0}});
}

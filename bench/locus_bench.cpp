// The rebuild of a one-quad image under a scrolling locus of 1,000 dots (the dots computed anew from
// the curves, the quad copied onto each), against what a module could write alone: the dots of a
// parabola through the same points, each one's quad turned along the path into plain vertex and
// index arrays kept from frame to frame.

#include "bench/support/plain_mesh.h"
#include "bench/support/ratio_main.h"
#include "components/locus_for_graphic.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/image.h"
#include "platform/engine/node.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kDots = 1000;

void BM_ScrollingLocusRebuild(benchmark::State& state) {
    engine::Node& canvas = engine::Node::create("canvas");
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>();
    engine::Node& n = engine::Node::create("graphic", &canvas);
    n.addComponent<engine::RectTransform>()->setSizeDelta({10, 10});
    n.addComponent<engine::CanvasRenderer>();
    auto* image = n.addComponent<engine::Image>();
    auto* locus = n.addComponent<LocusForGraphic>();
    locus->addLocusPoint(0, {0, 0, 0});
    locus->addLocusPoint(0.5f, {500, 200, 0});
    locus->addLocusPoint(1, {1000, 0, 0});
    locus->setDotDistance(1.0f / kDots);
    engine::VertexHelper vh;
    float offset = 0;
    for (auto _ : state) {
        // A scroll step drops the dots; the graphic's rebuild fills its quad and runs the locus.
        offset += 1e-5f;
        locus->setDotOffset(offset);
        image->populateMesh(vh);
        image->applyMeshModifiers(vh);
        benchmark::DoNotOptimize(vh.currentVertCount());
    }
    if (vh.currentVertCount() < 6 * (kDots - 1))
        state.SkipWithError(("the locus drew " + std::to_string(vh.currentVertCount()) + " vertices, not about 6,000").c_str());
    engine::Engine::shutdown();
}
BENCHMARK(BM_ScrollingLocusRebuild);

void BM_PlainDotQuads(benchmark::State& state) {
    // The path through the same three points as a parabola a module would write, each dot's quad
    // (10 x 10) turned along the path's direction and written as four plain vertices and two
    // triangles.
    constexpr uint8_t kWhite[4] = {255, 255, 255, 255};
    nh::bench::PlainMesh mesh;
    float offset = 0;
    for (auto _ : state) {
        offset += 1e-5f;
        mesh.clear();
        for (int d = 0; d < kDots; ++d) {
            const float t = std::fmod(offset + float(d) / kDots, 1.0f);
            const float x = 1000 * t, y = 800 * t * (1 - t);
            const float dx = 1000, dy = 800 * (1 - 2 * t);
            const float length = std::sqrt(dx * dx + dy * dy);
            const float c = dx / length, s = dy / length;
            float corners[4][3];
            const float local[4][2] = {{-5, -5}, {-5, 5}, {5, 5}, {5, -5}};
            for (int k = 0; k < 4; ++k) {
                corners[k][0] = x + c * local[k][0] - s * local[k][1];
                corners[k][1] = y + s * local[k][0] + c * local[k][1];
                corners[k][2] = 0;
            }
            mesh.addQuad(corners, kWhite);
        }
        benchmark::DoNotOptimize(mesh.vertices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainDotQuads);

} // namespace

int main(int argc, char** argv) {
    // The limit leaves room for a loaded machine (measured 5.6).
    return nh::bench::runWithRatios(argc, argv, {{"BM_ScrollingLocusRebuild", "BM_PlainDotQuads", 12.0}});
}

// The rebuild of a one-quad image under a scrolling locus of 1,000 dots (the dots computed anew from
// the curves, the quad copied onto each), against filling the same 6,000 transformed vertices into
// a vertex helper directly.

#include "bench/support/ratio_main.h"
#include "components/locus_for_graphic.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/image.h"
#include "platform/engine/mesh.h"
#include "platform/engine/node.h"

#include <benchmark/benchmark.h>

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

void BM_FillTransformedVertices(benchmark::State& state) {
    std::vector<engine::UIVertex> quad(6);
    const engine::Vector3 corners[6] = {{-5, -5, 0}, {-5, 5, 0}, {5, 5, 0}, {5, 5, 0}, {5, -5, 0}, {-5, -5, 0}};
    for (int i = 0; i < 6; ++i)
        quad[size_t(i)].position = corners[i];
    std::vector<engine::Matrix4x4> dots;
    for (int d = 0; d < kDots; ++d)
        dots.push_back(engine::Matrix4x4::TRS({float(d), 0, 0}, engine::Quaternion::euler(0, 0, float(d % 90)),
                                              engine::Vector3::one()));
    engine::VertexHelper vh;
    std::vector<engine::UIVertex> out;
    for (auto _ : state) {
        vh.clear();
        out.clear();
        out.reserve(quad.size() * dots.size());
        for (const auto& m : dots)
            for (const auto& v : quad) {
                engine::UIVertex copy = v;
                copy.position = m.multiplyPoint3x4(v.position);
                out.push_back(copy);
            }
        vh.addUIVertexTriangleStream(out);
        benchmark::DoNotOptimize(vh.currentVertCount());
    }
}
BENCHMARK(BM_FillTransformedVertices);

} // namespace

int main(int argc, char** argv) {
    return nh::bench::runWithRatios(argc, argv, {{"BM_ScrollingLocusRebuild", "BM_FillTransformedVertices", 3.0}});
}

// A UI particle graphic's rebuild with 10,000 live billboard particles, against the same rebuild
// work without the particles: a new vertex helper filled with the same 40,000 precomputed vertices
// and 60,000 indices, then written into a mesh (the limit is 2). Before timing, a rebuild at the
// 1,000th frame is checked to allocate no more than one at the 2nd (the shared allocation counter):
// the particle array is kept.

#include "tests/support/allocations/allocation_counter.h"
#include "bench/support/ratio_main.h"
#include "components/particle_in_graphic.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/mesh.h"
#include "platform/engine/node.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kParticles = 10000;

ParticleInGraphic& build() {
    engine::Node& canvas = engine::Node::create("Canvas");
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>();
    engine::Node& n = engine::Node::create("particles", &canvas);
    n.addComponent<engine::RectTransform>();
    n.addComponent<engine::CanvasRenderer>();
    auto* system = n.addComponent<engine::ParticleSystem>();
    system->main().maxParticles = kParticles;
    std::vector<engine::Particle> particles(kParticles);
    for (int i = 0; i < kParticles; ++i) {
        particles[size_t(i)].position = {float(i % 100), float(i / 100), 0};
        particles[size_t(i)].rotation3D = {0, 0, float(i % 360)};
    }
    system->setParticles(std::move(particles));
    return *n.addComponent<ParticleInGraphic>();
}

void rebuild(ParticleInGraphic& g) {
    g.setVerticesDirty();
    g.rebuild();
}

void BM_ParticleRebuild(benchmark::State& state) {
    ParticleInGraphic& g = build();
    for (auto _ : state)
        rebuild(g);
    engine::Engine::shutdown();
}
BENCHMARK(BM_ParticleRebuild)->Unit(benchmark::kMicrosecond);

void BM_DirectFill(benchmark::State& state) {
    ParticleInGraphic& g = build();
    engine::VertexHelper source;
    g.populateMesh(source);
    std::vector<engine::UIVertex> vertices;
    for (int i = 0; i < source.currentVertCount(); ++i)
        vertices.push_back(source.vertex(i));
    engine::Mesh mesh;
    for (auto _ : state) {
        engine::VertexHelper vh;
        for (const engine::UIVertex& v : vertices)
            vh.addVert(v);
        for (int q = 0; q < kParticles; ++q) {
            vh.addTriangle(4 * q, 4 * q + 1, 4 * q + 2);
            vh.addTriangle(4 * q + 2, 4 * q + 3, 4 * q);
        }
        vh.fillMesh(mesh);
        benchmark::DoNotOptimize(mesh.vertexCount());
    }
    engine::Engine::shutdown();
}
BENCHMARK(BM_DirectFill)->Unit(benchmark::kMicrosecond);

long allocationsOfOneRebuild(ParticleInGraphic& g) {
    nh::test::startCountingAllocations();
    rebuild(g);
    return nh::test::stopCountingAllocations();
}

} // namespace

int main(int argc, char** argv) {
    ParticleInGraphic& g = build();
    rebuild(g);
    const long second = allocationsOfOneRebuild(g);
    for (int frame = 3; frame < 1000; ++frame)
        rebuild(g);
    const long thousandth = allocationsOfOneRebuild(g);
    engine::Engine::shutdown();
    std::printf("allocations of one rebuild: %ld at frame 2, %ld at frame 1,000\n", second, thousandth);
    if (thousandth > second) {
        std::printf("FAILED: a rebuild allocates more as frames go by\n");
        return 1;
    }
    return nh::bench::runWithRatios(argc, argv, {{"BM_ParticleRebuild", "BM_DirectFill", 2.0}});
}

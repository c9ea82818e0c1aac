// A UI particle graphic's rebuild with 10,000 live billboard particles, against what a module could
// write alone: the same particles as plain records, each billboard turned from its Euler angles into
// four plain vertices and two triangles in arrays kept from frame to frame. Before timing, a rebuild
// at the 1,000th frame is checked to allocate no more than one at the 2nd (the shared allocation
// counter): the particle array is kept.

#include "tests/support/allocations/allocation_counter.h"
#include "bench/support/plain_mesh.h"
#include "bench/support/ratio_main.h"
#include "components/particle_in_graphic.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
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

void BM_PlainBillboards(benchmark::State& state) {
    // The same particles as plain records; each frame turns every one's billboard from its Euler
    // angles and writes the four corners and two triangles.
    struct PlainParticle {
        float position[3];
        float rotation[3];
        float size[3];
        uint8_t color[4];
    };
    std::vector<PlainParticle> particles(kParticles);
    for (int i = 0; i < kParticles; ++i)
        particles[size_t(i)] = {{float(i % 100), float(i / 100), 0}, {0, 0, float(i % 360)}, {1, 1, 1}, {255, 255, 255, 255}};
    nh::bench::PlainMesh mesh;
    for (auto _ : state) {
        mesh.clear();
        for (const PlainParticle& p : particles) {
            const nh::bench::PlainRotation rotation = nh::bench::PlainRotation::fromDegrees(p.rotation);
            float ax[3], ay[3];
            rotation.turn({p.size[0] * 0.5f, 0, 0}, ax);
            rotation.turn({0, p.size[1] * 0.5f, 0}, ay);
            float corners[4][3];
            for (int k = 0; k < 3; ++k) {
                corners[0][k] = p.position[k] - ax[k] - ay[k];
                corners[1][k] = p.position[k] - ax[k] + ay[k];
                corners[2][k] = p.position[k] + ax[k] + ay[k];
                corners[3][k] = p.position[k] + ax[k] - ay[k];
            }
            mesh.addQuad(corners, p.color);
        }
        benchmark::DoNotOptimize(mesh.vertices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainBillboards)->Unit(benchmark::kMicrosecond);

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
    // The limit leaves room for a loaded machine (measured 4.4).
    return nh::bench::runWithRatios(argc, argv, {{"BM_ParticleRebuild", "BM_PlainBillboards", 10.0}});
}

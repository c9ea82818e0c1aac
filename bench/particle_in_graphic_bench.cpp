// A UI particle graphic's rebuild with 10,000 live billboard particles, against the same rebuild
// work without the particles: a new vertex helper filled with the same 40,000 precomputed vertices
// and 60,000 indices, then written into a mesh (the limit is 2). Before timing, a rebuild at the
// 1,000th frame is checked to allocate no more than one at the 2nd (a replaced global operator new
// counts): the particle array is kept.

#include "bench/support/ratio_main.h"
#include "components/particle_in_graphic.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/mesh.h"
#include "platform/engine/node.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* countedAllocation(std::size_t size) noexcept {
    if (g_counting)
        ++g_allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* countedAllocationOrThrow(std::size_t size) {
    if (void* p = countedAllocation(size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) { return countedAllocationOrThrow(size); }
void* operator new[](std::size_t size) { return countedAllocationOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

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
    g_allocations = 0;
    g_counting = true;
    rebuild(g);
    g_counting = false;
    return g_allocations;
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

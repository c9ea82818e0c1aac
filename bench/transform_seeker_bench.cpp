// A frame with 1,000 transform seekers on still nodes (world position and rotation, under a moved
// parent), against reading those 1,000 nodes' world positions and rotations directly: a still node
// costs its seeker the reads, its scale and the comparisons, and the frame's walk.

#include "bench/support/ratio_main.h"
#include "components/transform_seeker.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kSeekers = 1000;

std::vector<engine::Transform*> build() {
    std::vector<engine::Transform*> nodes;
    engine::Node& root = engine::Node::create("root");
    root.transform().setPosition({1, 2, 3});
    for (int i = 0; i < kSeekers; ++i) {
        engine::Node& n = engine::Node::create("seeker", &root);
        n.transform().setLocalPosition({static_cast<float>(i), 1, 2});
        auto* seeker = n.addComponent<TransformSeeker>();
        seeker->setPositionIsGlobal(true);
        seeker->setRotationIsGlobal(true);
        nodes.push_back(&n.transform());
    }
    engine::Engine::step(0.016f); // starts
    engine::Engine::step(0.016f); // first reports
    return nodes;
}

void BM_FrameOfStillSeekers(benchmark::State& state) {
    build();
    for (auto _ : state)
        engine::Engine::step(0.016f);
    engine::Engine::shutdown();
}
BENCHMARK(BM_FrameOfStillSeekers);

void BM_ReadPositionsAndRotations(benchmark::State& state) {
    const std::vector<engine::Transform*> nodes = build();
    for (auto _ : state) {
        for (const engine::Transform* t : nodes) {
            benchmark::DoNotOptimize(t->position());
            benchmark::DoNotOptimize(t->rotation());
        }
    }
    engine::Engine::shutdown();
}
BENCHMARK(BM_ReadPositionsAndRotations);

} // namespace

int main(int argc, char** argv) {
    return nh::bench::runWithRatios(argc, argv, {{"BM_FrameOfStillSeekers", "BM_ReadPositionsAndRotations", 3.0}});
}

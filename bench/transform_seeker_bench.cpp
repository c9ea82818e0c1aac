// A frame with 1,000 transform seekers on still nodes (world position and rotation, under a moved
// parent), against what a module could do alone: the same world positions and rotations as plain
// records, each compared with the values seen last. A still node costs its seeker the engine's
// reads, its scale and the comparisons, and the frame's walk.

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

void BM_PlainStillChecks(benchmark::State& state) {
    // What a module could do alone: the same nodes' world positions and rotations as plain records,
    // each compared with the values it saw last.
    struct PlainPose {
        float position[3];
        float rotation[4];
    };
    std::vector<PlainPose> poses, last;
    for (const engine::Transform* t : build()) {
        const engine::Vector3 p = t->position();
        const engine::Quaternion q = t->rotation();
        poses.push_back({{p.x, p.y, p.z}, {q.x, q.y, q.z, q.w}});
    }
    engine::Engine::shutdown();
    last = poses;
    for (auto _ : state) {
        int moved = 0;
        for (size_t i = 0; i < poses.size(); ++i) {
            const PlainPose& now = poses[i];
            PlainPose& seen = last[i];
            bool same = true;
            for (int k = 0; k < 3; ++k)
                same = same && now.position[k] == seen.position[k];
            for (int k = 0; k < 4; ++k)
                same = same && now.rotation[k] == seen.rotation[k];
            if (!same) {
                seen = now;
                ++moved;
            }
        }
        benchmark::DoNotOptimize(moved);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainStillChecks);

} // namespace

int main(int argc, char** argv) {
    // The limit leaves room for a loaded machine (measured 20.5).
    return nh::bench::runWithRatios(argc, argv, {{"BM_FrameOfStillSeekers", "BM_PlainStillChecks", 45.0}});
}

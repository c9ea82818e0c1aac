// A focus-rail frame with 20 live entries of 4 objects each (80 focus nodes under a turned and
// scaled rail), against the 100 world-to-rail point conversions such a frame needs. Before timing,
// frames after the first are checked to allocate nothing; any allocation fails the run.

#include "tests/support/allocations/allocation_counter.h"
#include "bench/support/engine_frames.h"
#include "bench/support/ratio_main.h"
#include "components/focus_rail_slider.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <limits>
#include <vector>

namespace {

using engine::Bounds;
using engine::Vector3;
using FocusObject = FocusRailSlider::FocusObject;

struct Scene {
    FocusRailSlider* rail = nullptr;
    std::vector<engine::Transform*> nodes;
};

Scene build() {
    Scene scene;
    engine::Node& railNode = engine::Node::create("rail");
    railNode.transform().setPosition({1, 2, 3});
    railNode.transform().setLocalEulerAngles({0, 10, 5});
    railNode.transform().setLocalScale({2, 2, 2});
    scene.rail = railNode.addComponent<FocusRailSlider>();
    scene.rail->setSlideTarget(&engine::Node::create("slide").transform());
    for (int e = 0; e < 20; ++e) {
        std::vector<FocusObject> objects;
        for (int i = 0; i < 4; ++i) {
            engine::Transform& t = engine::Node::create("focus").transform();
            t.setPosition(railNode.transform().transformPoint(
                {-0.3f + 0.03f * static_cast<float>(e), -0.2f + 0.1f * static_cast<float>(i), 0.8f}));
            scene.nodes.push_back(&t);
            objects.push_back(FocusObject::make(&t, Bounds({}, {0.02f, 0.02f, 0})));
        }
        const FocusObject main = objects.front();
        objects.erase(objects.begin());
        scene.rail->addFocusExpection(
            e % 3, FocusRailSlider::FocusExpection::make(main, objects, 1.0f, 0.0f, e % 2 == 0, 1.0f),
            std::numeric_limits<float>::infinity(), e);
    }
    scene.rail->setIncludePriorityRange(1);
    engine::Engine::step(0.016f);
    return scene;
}

void BM_FocusRailFrame(benchmark::State& state) {
    Scene scene = build();
    for (auto _ : state)
        scene.rail->update();
    engine::Engine::shutdown();
}
BENCHMARK(BM_FocusRailFrame);

void BM_HundredWorldToRailPoints(benchmark::State& state) {
    Scene scene = build();
    const engine::Transform& rail = scene.rail->transform();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            benchmark::DoNotOptimize(rail.inverseTransformPoint(scene.nodes[static_cast<size_t>(i) % scene.nodes.size()]->position()));
    }
    engine::Engine::shutdown();
}
BENCHMARK(BM_HundredWorldToRailPoints);

} // namespace

int main(int argc, char** argv) {
    const long allocations = nh::bench::allocationsOfTenFrames([] { build(); });
    std::printf("allocations in ten focus-rail frames after the first: %ld\n", allocations);
    if (allocations != 0) {
        std::printf("FAILED: focus-rail frames allocate\n");
        return 1;
    }
    return nh::bench::runWithRatios(argc, argv, {{"BM_FocusRailFrame", "BM_HundredWorldToRailPoints", 5.0}});
}

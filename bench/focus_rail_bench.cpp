// A focus-rail frame with 20 live entries of 4 objects each (80 focus nodes under a turned and
// scaled rail), against what a module could do alone: the 100 world-to-rail point conversions such
// a frame needs, on plain points through a plain matrix. Before timing, frames after the first are
// checked to allocate nothing; any allocation fails the run.

#include "tests/support/allocations/allocation_counter.h"
#include "bench/support/engine_frames.h"
#include "bench/support/ratio_main.h"
#include "components/focus_rail_slider.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <array>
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

void BM_HundredPlainRailPoints(benchmark::State& state) {
    // What a module could do alone: the rail's world-to-rail matrix kept as plain floats and the
    // focus nodes' world positions as plain points, 100 of them turned into rail space.
    Scene scene = build();
    const engine::Matrix4x4 toRail = scene.rail->transform().worldToLocalMatrix();
    float m[3][4];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            m[row][column] = toRail.at(row, column);
    std::vector<std::array<float, 3>> points;
    for (const engine::Transform* node : scene.nodes) {
        const engine::Vector3 p = node->position();
        points.push_back({p.x, p.y, p.z});
    }
    engine::Engine::shutdown();
    for (auto _ : state) {
        for (size_t i = 0; i < 100; ++i) {
            const std::array<float, 3>& p = points[i % points.size()];
            float out[3];
            for (int row = 0; row < 3; ++row)
                out[row] = m[row][0] * p[0] + m[row][1] * p[1] + m[row][2] * p[2] + m[row][3];
            benchmark::DoNotOptimize(out);
        }
    }
}
BENCHMARK(BM_HundredPlainRailPoints);

} // namespace

int main(int argc, char** argv) {
    const long allocations = nh::bench::allocationsOfTenFrames([] { build(); });
    std::printf("allocations in ten focus-rail frames after the first: %ld\n", allocations);
    if (allocations != 0) {
        std::printf("FAILED: focus-rail frames allocate\n");
        return 1;
    }
    // The limit leaves room for a loaded machine (measured 17.8).
    return nh::bench::runWithRatios(argc, argv, {{"BM_FocusRailFrame", "BM_HundredPlainRailPoints", 40.0}});
}

// 50 soft masks in a frame where nothing changed (each parent's late-frame step, with two masked
// graphics below it), against 50 inverses of a 4 x 4 matrix. Before timing, the run checks that
// such a frame allocates nothing and renders nothing; either failing fails the run.

#include "tests/support/allocations/allocation_counter.h"
#include "bench/support/ratio_main.h"
#include "assets/mask_shader_settings.h"
#include "components/respective_mask.h"
#include "platform/engine/application.h"
#include "platform/engine/canvas.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/engine.h"
#include "platform/engine/image.h"
#include "platform/engine/node.h"
#include "platform/engine/shader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

engine::Image& image(const std::string& name, engine::Node& parent, engine::Vector2 centre, engine::Vector2 size) {
    engine::Node& node = engine::Node::create(name, &parent);
    auto* rect = node.addComponent<engine::RectTransform>();
    rect->setAnchoredPosition(centre);
    rect->setSizeDelta(size);
    node.addComponent<engine::CanvasRenderer>();
    return *node.addComponent<engine::Image>();
}

std::vector<RespectiveMaskParent*> build() {
    engine::Screen::setResolution(800, 600, false);
    engine::Shader::add(std::string(ExtendedComponentSettings::kMonochromeShaderName));
    engine::Shader::add(std::string(ExtendedComponentSettings::kDefaultSoftMaskShaderName));
    engine::Node& canvasNode = engine::Node::create("Canvas");
    canvasNode.addComponent<engine::RectTransform>();
    canvasNode.addComponent<engine::Canvas>();
    std::vector<RespectiveMaskParent*> parents;
    for (int i = 0; i < 50; ++i) {
        const engine::Vector2 centre{static_cast<float>(i % 10) * 70.0f - 315.0f, static_cast<float>(i / 10) * 110.0f - 220.0f};
        engine::Image& source = image("mask", canvasNode, centre, {60, 100});
        auto* parent = source.node().addComponent<RespectiveMaskParent>();
        parent->setSourceImage(&source);
        for (int e = 0; e < 2; ++e)
            image("masked", source.node(), {0, e * 20.0f - 10.0f}, {40, 15}).node().addComponent<RespectiveMaskElement>();
        parents.push_back(parent);
    }
    for (int i = 0; i < 3; ++i)
        engine::Engine::step(0.016f);
    return parents;
}

void frame(const std::vector<RespectiveMaskParent*>& parents) {
    for (RespectiveMaskParent* parent : parents)
        parent->lateUpdate();
}

void BM_FiftySoftMasksUnchanged(benchmark::State& state) {
    std::vector<RespectiveMaskParent*> parents = build();
    for (auto _ : state)
        frame(parents);
    engine::Engine::shutdown();
}
BENCHMARK(BM_FiftySoftMasksUnchanged);

void BM_FiftyMatrixInverses(benchmark::State& state) {
    std::vector<engine::Matrix4x4> matrices;
    for (int i = 0; i < 50; ++i)
        matrices.push_back(engine::Matrix4x4::TRS({i * 3.0f, -i * 2.0f, 0}, engine::Quaternion::euler(0, 0, i * 7.0f),
                                                  {1.0f + i * 0.01f, 1.0f, 1.0f}));
    for (auto _ : state)
        for (const engine::Matrix4x4& m : matrices) {
            engine::Matrix4x4 inverse = m.inverse();
            benchmark::DoNotOptimize(inverse);
        }
}
BENCHMARK(BM_FiftyMatrixInverses);

} // namespace

int main(int argc, char** argv) {
    {
        std::vector<RespectiveMaskParent*> parents = build();
        engine::Graphics::clearExecutedLog();
        nh::test::startCountingAllocations();
        for (int i = 0; i < 10; ++i)
            frame(parents);
        const long allocations = nh::test::stopCountingAllocations();
        const size_t drawn = engine::Graphics::executedLog().size();
        engine::Engine::shutdown();
        std::printf("allocations in ten unchanged soft-mask frames: %ld, draws: %zu\n", allocations, drawn);
        if (allocations != 0 || drawn != 0) {
            std::printf("FAILED: unchanged soft-mask frames allocate or draw\n");
            return 1;
        }
    }
    return nh::bench::runWithRatios(argc, argv, {{"BM_FiftySoftMasksUnchanged", "BM_FiftyMatrixInverses", 3.0}});
}

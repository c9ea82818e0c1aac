// 50 soft masks in a frame where nothing changed (each parent's late-frame step, with two masked
// graphics below it), against what a module could do alone: 50 inverses of a turn, scale and move
// kept as plain floats. Before timing, the run checks that such a frame allocates nothing and
// renders nothing; either failing fails the run.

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

#include <cmath>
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

// A turn, scale and move as a module could keep it: 3 x 4 plain floats, row by row.
struct PlainAffine {
    float m[3][4];

    PlainAffine inverse() const {
        const float a = m[0][0], b = m[0][1], c = m[0][2], d = m[1][0], e = m[1][1], f = m[1][2], g = m[2][0],
                    h = m[2][1], k = m[2][2];
        const float c00 = e * k - f * h, c01 = c * h - b * k, c02 = b * f - c * e;
        const float c10 = f * g - d * k, c11 = a * k - c * g, c12 = c * d - a * f;
        const float c20 = d * h - e * g, c21 = b * g - a * h, c22 = a * e - b * d;
        const float r = 1.0f / (a * c00 + b * c10 + c * c20);
        PlainAffine out{{{c00 * r, c01 * r, c02 * r, 0}, {c10 * r, c11 * r, c12 * r, 0}, {c20 * r, c21 * r, c22 * r, 0}}};
        for (int row = 0; row < 3; ++row)
            out.m[row][3] = -(out.m[row][0] * m[0][3] + out.m[row][1] * m[1][3] + out.m[row][2] * m[2][3]);
        return out;
    }
};

void BM_FiftyPlainInverses(benchmark::State& state) {
    // The same 50 turns, scales and moves as plain floats, each inverted as a module would.
    std::vector<PlainAffine> matrices;
    for (int i = 0; i < 50; ++i) {
        const float angle = float(i) * 7.0f * 3.14159265f / 180.0f, sx = 1.0f + float(i) * 0.01f;
        matrices.push_back({{{std::cos(angle) * sx, -std::sin(angle), 0, float(i) * 3.0f},
                             {std::sin(angle) * sx, std::cos(angle), 0, -float(i) * 2.0f},
                             {0, 0, 1, 0}}});
    }
    for (auto _ : state)
        for (const PlainAffine& m : matrices) {
            PlainAffine inverse = m.inverse();
            benchmark::DoNotOptimize(inverse);
        }
}
BENCHMARK(BM_FiftyPlainInverses);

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
    // The limit leaves room for a loaded machine (measured 10.5).
    return nh::bench::runWithRatios(argc, argv, {{"BM_FiftySoftMasksUnchanged", "BM_FiftyPlainInverses", 25.0}});
}

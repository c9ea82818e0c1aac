// 100 renderer material modifiers of 4 rules each, always dirty, for one frame, against what a
// module could do alone: the same 400 values written into plain property records. Before timing,
// the run checks that no property block is made after the first frame and that a frame in which
// nothing is dirty allocates nothing; either failing fails the run.

#include "tests/support/allocations/allocation_counter.h"
#include "bench/support/ratio_main.h"
#include "components/material_modifiers.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/renderer.h"
#include "platform/engine/shader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Rule = MaterialModifyRule;
const char* const kNames[4] = {"_A", "_B", "_C", "_D"};

struct Scene {
    std::vector<MaterialModiferForRenderer*> modifiers;
    std::vector<engine::MeshRenderer*> renderers;
};

Scene build(bool alwaysDirty) {
    Scene scene;
    auto shader = std::make_shared<engine::Shader>("S", 1, true);
    auto material = engine::Material::create(shader);
    for (int i = 0; i < 100; ++i) {
        engine::Node& node = engine::Node::create("r");
        auto* renderer = node.addComponent<engine::MeshRenderer>();
        renderer->setSharedMaterials({material});
        auto* modifier = node.addComponent<MaterialModiferForRenderer>();
        for (int r = 0; r < 4; ++r)
            modifier->m_modifyRule.appendModifyRule(Rule::ModifyRule(
                kNames[r], Rule::FilterSpecification{0, nullptr},
                Rule::ValueSpecification{Rule::ValueSpecifyMode::ValueRowColumn, r}));
        modifier->m_alwaysValueDirty = alwaysDirty;
        scene.modifiers.push_back(modifier);
        scene.renderers.push_back(renderer);
    }
    engine::Engine::step(0.016f);
    return scene;
}

void frame(const Scene& scene) {
    for (MaterialModiferForRenderer* m : scene.modifiers)
        m->update();
}

void BM_HundredModifiersAlwaysDirty(benchmark::State& state) {
    Scene scene = build(true);
    for (auto _ : state)
        frame(scene);
    engine::Engine::shutdown();
}
BENCHMARK(BM_HundredModifiersAlwaysDirty);

void BM_FourHundredPlainWrites(benchmark::State& state) {
    // What a module could do alone: per renderer a plain record of the 4 properties (their names
    // resolved once to slots) and a changed mark, the same 400 values written.
    struct PlainProperties {
        float values[4];
        bool changed;
    };
    std::vector<PlainProperties> renderers(100);
    for (auto _ : state) {
        for (PlainProperties& renderer : renderers) {
            for (int r = 0; r < 4; ++r)
                renderer.values[r] = r == 0 ? 1.0f : 0.0f;
            renderer.changed = true;
        }
        benchmark::DoNotOptimize(renderers.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FourHundredPlainWrites);

} // namespace

int main(int argc, char** argv) {
    {
        Scene always = build(true);
        const size_t pooled = MaterialModiferForRenderer::pooledBlockCount();
        for (int i = 0; i < 10; ++i)
            frame(always);
        if (MaterialModiferForRenderer::pooledBlockCount() != pooled) {
            std::printf("FAILED: property blocks made after the first frame\n");
            return 1;
        }
        engine::Engine::shutdown();
    }
    Scene clean = build(false);
    nh::test::startCountingAllocations();
    for (int i = 0; i < 10; ++i)
        frame(clean);
    const long allocations = nh::test::stopCountingAllocations();
    engine::Engine::shutdown();
    std::printf("allocations in ten clean modifier frames: %ld\n", allocations);
    if (allocations != 0) {
        std::printf("FAILED: clean modifier frames allocate\n");
        return 1;
    }
    // The limit leaves room for a loaded machine (measured 590).
    return nh::bench::runWithRatios(argc, argv,
                                    {{"BM_HundredModifiersAlwaysDirty", "BM_FourHundredPlainWrites", 1500.0}});
}

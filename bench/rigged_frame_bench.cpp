// A steady late frame of a rigged model implement: 100 drawables of 100 vertices and 50 parameters
// (each drawable deformed by three of them), with a looped clip moving every parameter, so that
// only the vertices change from frame to frame. BM_RiggedFrame runs the implement's whole late frame
// (options check, animation, parameter save and restore, core update, mesh refresh);
// BM_CoreAndCopy sets the same parameter values in the core, updates it and turns the resulting
// vertices by the same matrix into plain points a module keeps. The engine's clock step is outside
// the timing.

#include "bench/support/plain_points.h"
#include "bench/support/ratio_main.h"
#include "models/rigged/live2d_cubism_action_control.h"
#include "models/rigged/live2d_cubism_animator.h"
#include "models/rigged/live2d_cubism_controler.h"
#include "models/rigged/live2d_cubism_model.h"
#include "models/rigged/model_live2d_implement.h"
#include "platform/engine/engine.h"
#include "platform/engine/mesh.h"
#include "platform/rigmesh/core_model.h"
#include "tests/support/rigged/swept_rig_model.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kDrawables = 100;
constexpr int kVertices = 100;
constexpr int kParameters = 50;
constexpr float kDt = 1.0f / 60.0f;

class Source final : public RuntimeModelImplement::ModelParameterSource {
public:
    void setFlipX(bool) override {}
    bool flipX() const override { return false; }
    void setFlipY(bool) override {}
    bool flipY() const override { return false; }
};

const ModelAssetMeshBased::CommonContract kContract{200.0f, 100.0f, {0.5f, 0.5f}, 1.0f};

struct Fixture {
    nh::test::RigMeshModelSpec spec = nh::test::sweptRigModelSpec(kDrawables, kVertices, kParameters);
    std::shared_ptr<l2dfixed::Live2dDataAsset> asset =
        l2dfixed::Live2dDataAsset::create(nh::test::sweptRigAsset(spec), kContract, nullptr);
    std::shared_ptr<RuntimeModelImplement> implement = asset->createRendererImplement(std::make_shared<Source>());
    l2dfixed::ModelLive2DImplement& rigged() { return static_cast<l2dfixed::ModelLive2DImplement&>(*implement); }
};

void BM_RiggedFrame(benchmark::State& state) {
    Fixture f;
    f.rigged().live2DModel()->controler()->animationControl()->actions()->playAction(0, nh::test::sweepClip(f.spec), true,
                                                                                     1.0f, nullptr);
    for (int i = 0; i < 4; ++i) { // both mesh pages built once, fully
        engine::Engine::step(kDt);
        f.implement->lateUpdateModel();
    }
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine::step(kDt);
        state.ResumeTiming();
        f.implement->lateUpdateModel();
        benchmark::DoNotOptimize(f.implement->meshImplement()->updatedMesh());
    }
}
BENCHMARK(BM_RiggedFrame);

void BM_CoreAndCopy(benchmark::State& state) {
    Fixture f;
    std::shared_ptr<l2dfixed::Live2dCubismModel> model = f.rigged().live2DModel();
    const engine::Matrix4x4 matrix = model->controler()->rendererMatrix();
    rigmesh::CoreModel& core = *model->unmanagedModel();
    std::vector<nh::bench::PlainPoint> points;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine::step(kDt);
        state.ResumeTiming();
        const double t = engine::Time::time();
        const rigmesh::ParameterArrays parameters = core.parameters();
        for (int p = 0; p < parameters.count; ++p)
            parameters.values[static_cast<size_t>(p)] = nh::test::sweepValue(f.spec.parameters[static_cast<size_t>(p)], t);
        core.update();
        const rigmesh::DrawableArrays drawables = core.drawables();
        nh::bench::copyPositionsThrough(drawables, matrix, points);
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CoreAndCopy);

} // namespace

int main(int argc, char** argv) {
    return nh::bench::runWithRatios(argc, argv, {{"BM_RiggedFrame", "BM_CoreAndCopy", 3.0}});
}

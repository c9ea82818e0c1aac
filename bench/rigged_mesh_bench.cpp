// The per-frame mesh refresh of a rigged model whose vertices move: 100 drawables of 100 vertices,
// where only the positions change from frame to frame. BM_RiggedRefresh reads the changed drawables
// after the core update (updateDrawables) and rebuilds the front page (updateMesh);
// BM_CopyPositions turns the same 10,000 positions by the same matrix into plain points a module
// keeps. The core update itself is outside the timing in both.

#include "bench/support/plain_points.h"
#include "bench/support/ratio_main.h"
#include "models/rigged/live2d_cubism_controler.h"
#include "models/rigged/live2d_cubism_model.h"
#include "platform/engine/mesh.h"
#include "platform/rigmesh/core_model.h"
#include "tests/support/rigged/rigged_asset_builder.h"
#include "tests/support/rigmesh_model_writer.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kDrawables = 100;
constexpr int kVertices = 100;

nh::test::RigMeshModelSpec movingModel() {
    nh::test::RigMeshModelSpec spec;
    spec.parameters = {{"ParamX", -1.0f, 1.0f, 0.0f}};
    spec.parts = {{"Part", 1.0f}};
    for (int d = 0; d < kDrawables; ++d) {
        nh::test::RigMeshModelSpec::Drawable drawable;
        drawable.id = "D" + std::to_string(d);
        drawable.textureIndex = d % 2;
        drawable.renderOrder = d;
        nh::test::RigMeshModelSpec::Deformer deformer;
        for (int v = 0; v < kVertices; ++v) {
            drawable.positions.push_back(static_cast<float>(v));
            drawable.positions.push_back(static_cast<float>(d));
            drawable.uvs.push_back(0.0f);
            drawable.uvs.push_back(0.0f);
            deformer.deltas.push_back(1.0f);
            deformer.deltas.push_back(0.5f);
        }
        for (int v = 1; v + 1 < kVertices; ++v)
            drawable.indices.insert(drawable.indices.end(), {0, static_cast<uint16_t>(v), static_cast<uint16_t>(v + 1)});
        drawable.deformers.push_back(std::move(deformer));
        spec.drawables.push_back(std::move(drawable));
    }
    return spec;
}

std::shared_ptr<l2dfixed::Live2dCubismModel> loadMovingModel() {
    auto asset = nh::test::RiggedAssetBuilder()
                     .modelJsonPath("m.json")
                     .addText("m.json", R"({"FileReferences": {"Moc": "m.moc", "Textures": ["a.png", "b.png"]}})")
                     .addBinary("m.moc", nh::test::writeRigMeshModel(movingModel()))
                     .addTexture("a.png")
                     .addTexture("b.png")
                     .build();
    return l2dfixed::Live2dCubismModel::loadModel(asset, engine::Matrix4x4::scale({0.01f, 0.01f, 0.01f}), true);
}

// Moves the vertices and evaluates the core, outside the timing.
void moveCore(l2dfixed::Live2dCubismModel& model, int frame) {
    model.setParamFloat("ParamX", (frame % 2 == 0) ? 0.5f : -0.5f);
    model.writeToModel();
    model.unmanagedModel()->update();
}

void BM_RiggedRefresh(benchmark::State& state) {
    auto model = loadMovingModel();
    auto control = model->controler()->rendererControl();
    for (int i = 0; i < 4; ++i) { // every page built once, fully
        model->update(nullptr, nullptr);
        control->updateMesh();
    }
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        moveCore(*model, ++frame);
        state.ResumeTiming();
        control->updateDrawables(model->unmanagedModel().get());
        benchmark::DoNotOptimize(control->updateMesh());
    }
}
BENCHMARK(BM_RiggedRefresh);

void BM_CopyPositions(benchmark::State& state) {
    auto model = loadMovingModel();
    const engine::Matrix4x4 matrix = model->controler()->rendererMatrix();
    std::vector<nh::bench::PlainPoint> points;
    const rigmesh::DrawableArrays drawables = model->unmanagedModel()->drawables();
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        moveCore(*model, ++frame);
        state.ResumeTiming();
        nh::bench::copyPositionsThrough(drawables, matrix, points);
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyPositions);

} // namespace

int main(int argc, char** argv) {
    return nh::bench::runWithRatios(argc, argv, {{"BM_RiggedRefresh", "BM_CopyPositions", 3.0}});
}

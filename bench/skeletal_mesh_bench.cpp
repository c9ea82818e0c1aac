// A steady skeletal mesh: 100 slots, each a region attachment on its own bone, with every bone
// turning (the geometry's layout never changes). BM_SkeletalUpdateMesh builds the model's next
// mesh (instruction, geometry check, vertices into the mesh of the pair); BM_PlainBoneTransform
// transforms the same attachment corners by their bones' world matrices into a vector. The
// skeleton's pose step is outside the timing of both.

#include "bench/support/ratio_main.h"
#include "models/skeletal/spine_native_model.h"
#include "platform/engine/mesh.h"
#include "platform/skeletal/animation_state.h"
#include "platform/skeletal/attachment.h"
#include "platform/skeletal/skeleton.h"
#include "tests/models/skeletal/spine_fixture.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kSlots = 100;
constexpr float kDt = 1.0f / 60.0f;

std::shared_ptr<spinefixed::SpineNativeModel> turningModel() {
    auto asset = skeletal::test::makeAsset(spinetest::turningSkeletonJson(kSlots));
    auto model = spinefixed::SpineNativeModel::loadModel(asset, "", {}, 1.0f);
    model->animationState()->setAnimation(0, "turn", true);
    return model;
}

void BM_SkeletalUpdateMesh(benchmark::State& state) {
    auto model = turningModel();
    std::shared_ptr<engine::Mesh> mesh;
    const spinefixed::SpineNativeModel::MaterialArray* materials = nullptr;
    for (int i = 0; i < 4; ++i) {
        model->update(kDt);
        model->UpdateMesh(mesh, materials, false);
    }
    for (auto _ : state) {
        state.PauseTiming();
        model->update(kDt);
        state.ResumeTiming();
        model->UpdateMesh(mesh, materials, false);
        benchmark::DoNotOptimize(mesh->vertexCount());
    }
}
BENCHMARK(BM_SkeletalUpdateMesh);

void BM_PlainBoneTransform(benchmark::State& state) {
    auto model = turningModel();
    skeletal::Skeleton& skeleton = *model->Skeleton();
    std::vector<engine::Vector3> positions;
    for (auto _ : state) {
        state.PauseTiming();
        model->update(kDt);
        state.ResumeTiming();
        positions.clear();
        for (const skeletal::Slot& slot : skeleton.drawOrder()) {
            const auto* region = dynamic_cast<const skeletal::RegionAttachment*>(slot.attachment().get());
            if (region == nullptr)
                continue;
            const skeletal::Bone& bone = slot.bone();
            for (engine::Vector2 corner : region->offsets())
                positions.push_back({bone.a() * corner.x + bone.b() * corner.y + bone.worldX(),
                                     bone.c() * corner.x + bone.d() * corner.y + bone.worldY(), 0.0f});
        }
        benchmark::DoNotOptimize(positions.data());
    }
}
BENCHMARK(BM_PlainBoneTransform);

} // namespace

int main(int argc, char** argv) {
    return nh::bench::runWithRatios(argc, argv, {{"BM_SkeletalUpdateMesh", "BM_PlainBoneTransform", 4.0}});
}

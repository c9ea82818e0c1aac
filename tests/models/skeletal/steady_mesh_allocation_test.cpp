// Steady skeletal frames, counted with a replaced global operator new (for this whole test
// program): building the mesh of a turning skeleton allocates no more for more slots.

#include "models/skeletal/model_spine_implement.h"
#include "platform/skeletal/animation_state.h"
#include "tests/models/skeletal/spine_fixture.h"
#include "tests/support/allocations/allocation_counter.h"

#include <gtest/gtest.h>

namespace {

long steadyMeshAllocations(int slots) {
    auto asset = spinetest::makeTurningAsset(slots);
    auto implement = asset->createRendererImplement(std::make_shared<spinetest::PlainSource>());
    auto& spine = static_cast<spinefixed::ModelSpineImplement&>(*implement);
    if (spine.spineModel() == nullptr)
        return -1;
    spine.spineModel()->animationState()->setAnimation(0, "turn", true);
    for (int i = 0; i < 4; ++i) { // both meshes of the pair built once
        implement->updateModel(1.0f / 60.0f, nullptr);
        implement->lateUpdateModel();
    }
    long allocations = 0;
    for (int i = 0; i < 6; ++i) {
        implement->updateModel(1.0f / 60.0f, nullptr);
        nh::test::startCountingAllocations();
        implement->lateUpdateModel();
        allocations += nh::test::stopCountingAllocations();
    }
    return allocations;
}

TEST(SteadyMeshAllocationTest, ASteadyMeshAllocatesTheSameForTenAndAHundredSlots) {
    const long ten = steadyMeshAllocations(10);
    ASSERT_GE(ten, 0);
    EXPECT_EQ(ten, steadyMeshAllocations(100));
}

} // namespace

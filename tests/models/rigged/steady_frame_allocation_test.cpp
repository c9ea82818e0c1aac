// Steady frames, counted with a replaced global operator new (for this whole test program): a
// physics evaluation and an action update allocate nothing, and a rigged implement's late frame
// allocates no more for more drawables.

#include "models/rigged/live2d_cubism_action_control.h"
#include "models/rigged/live2d_cubism_animator.h"
#include "models/rigged/live2d_cubism_controler.h"
#include "models/rigged/live2d_cubism_model.h"
#include "models/rigged/live2d_cubism_physics.h"
#include "models/rigged/model_live2d_implement.h"
#include "platform/engine/engine.h"
#include "tests/models/rigged/rig_fixture.h"
#include "tests/support/allocations/allocation_counter.h"
#include "tests/support/rigged/swept_rig_model.h"

#include <gtest/gtest.h>

namespace {

using l2dfixed::CubismDataAsset;
using rigmesh::BlendMode;

// One setting with three vertices, whose output reads the last of them (VertexIndex 2). Its second
// input names Absent, which the test's spec does not define, so each evaluation also passes an
// input with no parameter behind it.
constexpr const char* kPhysics = R"({"Version": 3, "Meta": {"PhysicsSettingCount": 1},
  "PhysicsSettings": [{"Id": "S",
    "Input": [{"Source": {"Id": "In"}, "Weight": 100, "Type": "X", "Reflect": true},
              {"Source": {"Id": "Absent"}, "Weight": 50, "Type": "Angle", "Reflect": false}],
    "Output": [{"Destination": {"Id": "Out"}, "VertexIndex": 2, "Scale": 1, "Weight": 100, "Type": "Angle"}],
    "Vertices": [{"Radius": 0, "Mobility": 1, "Delay": 1, "Acceleration": 1},
                 {"Radius": 3, "Mobility": 0.9, "Delay": 0.9, "Acceleration": 1},
                 {"Radius": 2, "Mobility": 0.9, "Delay": 0.8, "Acceleration": 1.5}],
    "Normalization": {"Position": {"Minimum": -1, "Default": 0, "Maximum": 1},
                      "Angle": {"Minimum": -10, "Default": 0, "Maximum": 10}}}]})";

TEST(SteadyFrameAllocationTest, PhysicsAndActionsAllocateNothingOnceRunning) {
    nh::test::RigFolder f;
    f.spec.parameters = {{"In", -10, 10, 0}, {"Out", -10, 10, 0}, {"Add", -10, 10, 0}};
    f.spec.parts = {{"P", 1}};
    f.extraFileReferences = R"(, "Physics": "rig.physics.json")";
    f.texts["chara/rig.physics.json"] = kPhysics;
    auto model = f.load();
    ASSERT_NE(model, nullptr);
    auto physics = model->controler()->physicsControl();
    ASSERT_NE(physics->rig(), nullptr);
    auto actions = model->controler()->animationControl()->actions();

    // One channel for each of three blend modes: In sweeps from -10 at time 0 to 10 at time 2, Add
    // gets a constant 0.5 on top, and the part P is multiplied by 0.5. The sweep ends at 2
    // seconds, the same as actionLength.
    auto clip = std::make_shared<CubismDataAsset::AnimationDefine>();
    clip->fadeInTime = 0.5f;
    clip->channels = {{"In", BlendMode::Override, engine::AnimationCurve::linear(0, -10, 2, 10), -1, -1},
                      {"Add", BlendMode::Additive, engine::AnimationCurve::constant(0, 1, 0.5f), -1, 0.3f},
                      {"P", BlendMode::Multiply, engine::AnimationCurve::constant(0, 1, 0.5f), -1, -1}};
    clip->actionLength = 2.0f;
    actions->playAction(0, clip, true, 1.0f, nullptr);
    // The same clip on a second layer gives the update two layers to go through.
    actions->playAction(1, clip, true, 1.0f, nullptr);

    auto& parameters = *model->parameters();
    auto& parts = *model->parts();
    // Buffers made on first use must exist before counting starts, so three frames run uncounted.
    for (int i = 0; i < 3; ++i) {
        nh::test::advance(1.0f / 60.0f);
        actions->update(parameters, parts);
        physics->update();
    }
    nh::test::startCountingAllocations();
    // The engine is not stepped in here, so its own work stays out of the count. Evaluate takes
    // its time step as an argument and needs no clock.
    for (int i = 0; i < 30; ++i) {
        actions->update(parameters, parts);
        physics->update();
        physics->rig()->Evaluate(1.0f / 60.0f);
    }
    // Counting ends before the check, because the counter sees the whole program and the test
    // framework may allocate.
    const long allocations = nh::test::stopCountingAllocations();
    EXPECT_EQ(allocations, 0);
}

// A rigged implement's steady late frame with a looped clip moving every parameter: the
// allocations do not grow with the drawables, and a frame in which nothing moves allocates none.

class StillSource final : public RuntimeModelImplement::ModelParameterSource {
public:
    void setFlipX(bool) override {}
    bool flipX() const override { return false; }
    void setFlipY(bool) override {}
    bool flipY() const override { return false; }
};

// Returns the sum over six late frames. The model first runs four frames at the normal time scale,
// then goes over to the asked one; with 0 the clock stands still, and the clip with it.
long lateFrameAllocations(int drawables, float timeScale) {
    const nh::test::RigMeshModelSpec spec = nh::test::sweptRigModelSpec(drawables, 20, 10);
    auto asset = l2dfixed::Live2dDataAsset::create(nh::test::sweptRigAsset(spec), {200, 100, {0.5f, 0.5f}, 1}, nullptr);
    auto implement = std::dynamic_pointer_cast<l2dfixed::ModelLive2DImplement>(
        asset->createRendererImplement(std::make_shared<StillSource>()));
    implement->live2DModel()->controler()->animationControl()->actions()->playAction(0, nh::test::sweepClip(spec), true,
                                                                                     1.0f, nullptr);
    for (int i = 0; i < 4; ++i) {
        nh::test::advance(1.0f / 60.0f);
        implement->lateUpdateModel();
    }
    engine::Time::setTimeScale(timeScale);
    for (int i = 0; i < 2; ++i) { // both pages settle at this scale
        nh::test::advance(1.0f / 60.0f);
        implement->lateUpdateModel();
    }
    long allocations = 0;
    for (int i = 0; i < 6; ++i) {
        // The clock step stays outside the counted span, so the late update alone is measured.
        nh::test::advance(1.0f / 60.0f);
        nh::test::startCountingAllocations();
        implement->lateUpdateModel();
        allocations += nh::test::stopCountingAllocations();
    }
    // The time scale is global to the engine: left at 0 it would freeze the next call and later
    // tests too.
    engine::Time::setTimeScale(1.0f);
    return allocations;
}

TEST(SteadyFrameAllocationTest, RiggedLateFrameAllocatesTheSameForAnyDrawableCountAndNothingWhenStill) {
    // A moving frame may allocate, so two counts are compared with each other: ten times the
    // drawables must cost the same.
    EXPECT_EQ(lateFrameAllocations(10, 1.0f), lateFrameAllocations(100, 1.0f));
    EXPECT_EQ(lateFrameAllocations(10, 0.0f), 0);
    EXPECT_EQ(lateFrameAllocations(100, 0.0f), 0);
}

} // namespace

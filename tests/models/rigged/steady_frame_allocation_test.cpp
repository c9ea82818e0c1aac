// A steady physics evaluation and a steady action update allocate nothing: counted with a replaced
// global operator new (for this whole test program).

#include "models/rigged/live2d_cubism_action_control.h"
#include "models/rigged/live2d_cubism_animator.h"
#include "models/rigged/live2d_cubism_controler.h"
#include "models/rigged/live2d_cubism_model.h"
#include "models/rigged/live2d_cubism_physics.h"
#include "tests/models/rigged/rig_fixture.h"
#include "tests/support/allocations/allocation_counter.h"

#include <gtest/gtest.h>

namespace {

using l2dfixed::CubismDataAsset;
using rigmesh::BlendMode;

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

    auto clip = std::make_shared<CubismDataAsset::AnimationDefine>();
    clip->fadeInTime = 0.5f;
    clip->channels = {{"In", BlendMode::Override, engine::AnimationCurve::linear(0, -10, 2, 10), -1, -1},
                      {"Add", BlendMode::Additive, engine::AnimationCurve::constant(0, 1, 0.5f), -1, 0.3f},
                      {"P", BlendMode::Multiply, engine::AnimationCurve::constant(0, 1, 0.5f), -1, -1}};
    clip->actionLength = 2.0f;
    actions->playAction(0, clip, true, 1.0f, nullptr);
    actions->playAction(1, clip, true, 1.0f, nullptr);

    auto& parameters = *model->parameters();
    auto& parts = *model->parts();
    for (int i = 0; i < 3; ++i) {
        nh::test::advance(1.0f / 60.0f);
        actions->update(parameters, parts);
        physics->update();
    }
    nh::test::startCountingAllocations();
    for (int i = 0; i < 30; ++i) {
        actions->update(parameters, parts);
        physics->update();
        physics->rig()->Evaluate(1.0f / 60.0f);
    }
    const long allocations = nh::test::stopCountingAllocations();
    EXPECT_EQ(allocations, 0);
}

} // namespace

/*
 * Plays a one-second motion through a Live2dCubismMotionControl and moves the clock by hand to see
 * its effect. The control's create fills in the updater, and calling the updater applies the
 * playing motions to the model's parameters. The test therefore alternates advancing time with
 * updater calls, then releases control and model so that the live count of core models can return
 * to zero.
 */
#include "models/rigged/live2d_cubism_action_control.h"

#include "models/rigged/live2d_cubism_animator.h"
#include "models/rigged/live2d_cubism_controler.h"
#include "models/rigged/live2d_cubism_model.h"
#include "platform/rigmesh/core_model.h"
#include "tests/models/rigged/rig_fixture.h"

#include <gtest/gtest.h>

namespace {

using l2dfixed::Live2dCubismAnimator;
using l2dfixed::Live2dCubismMotionControl;

TEST(MotionControlTest, PlaysAGroupElementAsOverrideAndRemovesItAfterItsEnd) {
    nh::test::RigFolder f;
    f.spec.parameters = {{"ParamA", -10, 10, 0}};
    f.spec.parts = {{"P", 1}};
    f.extraFileReferences = R"(, "Motions": {"Idle": [{"File": "m.motion.json", "FadeInTime": 0, "FadeOutTime": 0}]})";
    f.texts["m.motion.json"] = R"({"Curves": [{"Id": "ParamA", "Keys": [[0, 4], [1, 4]]}, {"Id": "Nobody", "Keys": [[0, 1]]}]})";
    auto model = f.load();
    ASSERT_NE(model, nullptr);
    Live2dCubismAnimator::UpdateMethod updater;
    auto motions = Live2dCubismMotionControl::create(model->dataAsset(), updater);
    ASSERT_NE(updater, nullptr);

    motions->playMotion(0, "Idle", 1, false, 1.0f); // no such element
    motions->playMotion(0, "Missing", 0, false, 1.0f);
    motions->playMotion(20, "Idle", 0, false, 1.0f);
    EXPECT_TRUE(motions->layers().empty());
    motions->playMotion(1, "Idle", 0, false, 1.0f);
    ASSERT_EQ(motions->layers().size(), 2u);
    // A reference, so the emptiness check further down sees the live list; it must not be used
    // once motions is reset.
    auto& entries = motions->layers()[1]->GetPlayingMotions();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NEAR(entries[0].endTime - entries[0].startTime, 1.0f, 1e-4f);

    // Starts from 1 so that reading 4 proves an override; adding would give 5.
    model->parameters()->findParameter("ParamA")->setValue(1.0f);
    nh::test::advance(0.5f);
    (*updater)(*model->parameters(), *model->parts());
    EXPECT_FLOAT_EQ(model->parameters()->findParameter("ParamA")->value(), 4.0f);
    // 0.5 + 0.6 = 1.1 s lie past the 1 s end, so this update drops the entry.
    nh::test::advance(0.6f);
    (*updater)(*model->parameters(), *model->parts());
    EXPECT_TRUE(entries.empty());
    motions.reset();
    (*updater)(*model->parameters(), *model->parts()); // the control is gone: nothing
    model.reset();
    EXPECT_EQ(rigmesh::CoreModel::liveCount(), 0);
}

} // namespace

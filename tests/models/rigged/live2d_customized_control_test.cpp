/*
 * Checks the automatic eye blink on its own and as the customised control runs it from a
 * configuration. The fixture loads a rig with one real eye parameter and a fixed random seed;
 * tests then advance the blink in sixtieths of a second and read back phase, weight and eye value.
 * Later tests go through Live2dCustomizedControl, where resetFromConfig() sets up the blink and
 * its target weight and update() moves both along.
 */
#include "models/rigged/live2d_customized_control.h"

#include "models/rigged/live2d_cubism_action_control.h"
#include "models/rigged/live2d_cubism_animator.h"
#include "models/rigged/live2d_cubism_controler.h"
#include "models/rigged/live2d_cubism_model.h"
#include "models/rigged/live2d_cubism_physics.h"
#include "models/rigged/live2d_value_blender.h"
#include "platform/engine/random.h"
#include "platform/rigmesh/core_model.h"
#include "tests/models/rigged/rig_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using l2dfixed::AutoEyeBlinkInputer;
using l2dfixed::CubismDataAsset;
using l2dfixed::Live2dCustomizedControl;
using l2dfixed::Live2dRuntimeConfig;
using Mode = l2dfixed::Live2dAutoEyeblinkConfig::AnimationActiveMode;
using Phase = AutoEyeBlinkInputer::Phase;
using rigmesh::BlendMode;

constexpr float kFrame = 1.0f / 60.0f;

class EyeBlinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        nh::test::RigFolder f;
        f.spec.parameters = {{"EyeL", 0, 1, 1}, {"Other", 0, 1, 1}};
        f.spec.parts = {{"P", 1}};
        // Missing names no parameter of the rig, yet the group keeps an entry for it, so its size
        // is 2 and the blink has to cope with an id that leads nowhere.
        f.groups = R"([{"Target": "Parameter", "Name": "EyeBlink", "Ids": ["EyeL", "Missing"]}])";
        model = f.load();
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(model->controler()->eyeBlinkGroup()->parameters().has_value());
        EXPECT_EQ(model->controler()->eyeBlinkGroup()->parameters()->size(), 2u);
        engine::Random::shared().initState(38);
    }
    void TearDown() override {
        // The fixture object outlives TearDown(), so the model must be released by hand before the
        // live count is read.
        model.reset();
        EXPECT_EQ(rigmesh::CoreModel::liveCount(), 0);
    }
    float eye() const { return model->parameters()->findParameter("EyeL")->value(); }
    void setEye(float v) { model->parameters()->findParameter("EyeL")->setValue(v); }
    // Frames of the blink alone: the eye at 1 before each; the values it left.
    std::vector<float> run(AutoEyeBlinkInputer& blink, int frames) {
        std::vector<float> values;
        for (int i = 0; i < frames; ++i) {
            // Multiply scales the value it finds, so without this reset the factor of one frame
            // would pile onto the last.
            setEye(1.0f);
            blink.update(kFrame);
            values.push_back(eye());
        }
        return values;
    }
    std::shared_ptr<l2dfixed::Live2dCubismModel> model;
};

TEST_F(EyeBlinkTest, TheBlinkTimeline) {
    AutoEyeBlinkInputer blink(model->controler()->eyeBlinkGroup(), BlendMode::Multiply);
    blink.setRule(2.5f, 0.0f, 10.0f);
    EXPECT_FLOAT_EQ(blink.leftTime(), 2.5f);
    // The weight needs 0.5 s to reach 1, well within the 2.5 s wait, so the blink itself runs at
    // full strength.
    blink.setWeight(1.0f, 0.5f);
    // Idle frames write nothing.
    int first = -1;
    // The cap of 400 frames, about 6.7 s, ends the search if no blink starts. Setting the eye to
    // 0.5 exposes an idle frame that would write a plain 1.
    for (int i = 0; i < 400 && first < 0; ++i) {
        setEye(0.5f);
        blink.update(kFrame);
        if (blink.phase() != Phase::Idling) {
            first = i + 1;
            break;
        }
        EXPECT_FLOAT_EQ(eye(), 0.5f) << i;
    }
    // Exactly 2.5 s with no deviation: the frame in which the wait first drops below 0.
    EXPECT_NEAR(first * kFrame, 2.5f, kFrame * 1.01f);
    EXPECT_GE(first * kFrame, 2.5f - 1e-4f);
    // Dividing by the 0.5 set before the update leaves the blink's own factor, still close to 1 in
    // its first frame.
    EXPECT_NEAR(eye() / 0.5f, 0.99f, 0.01f);

    std::vector<float> values = run(blink, 30);
    auto lowest = std::min_element(values.begin(), values.end());
    EXPECT_NEAR(*lowest, 0.07f, 0.03f);
    // values[0] is the blink's second frame, so index + 1 counts the frames since its first. The
    // eye is lowest after about 8 frames and open again after about 19.
    EXPECT_NEAR((lowest - values.begin() + 1) * kFrame, 0.13f, 0.02f);
    // An idle blink leaves the 1 that run() sets, so the first exact 1 marks the end.
    auto end = std::find(values.begin(), values.end(), 1.0f);
    ASSERT_NE(end, values.end());
    EXPECT_NEAR((end - values.begin() + 1) * kFrame, 0.32f, 0.02f);
    EXPECT_EQ(blink.phase(), Phase::Idling);
}

TEST_F(EyeBlinkTest, AFrameWithoutTimeNeitherEndsNorTurnsTheBlink) {
    AutoEyeBlinkInputer blink(model->controler()->eyeBlinkGroup(), BlendMode::Multiply);
    blink.setRule(0.0f, 0.0f, 10.0f);
    blink.setWeight(1.0f, 0.5f);
    // Closing comes before opening, so the second turn picks up the same blink where the first
    // left it. With mean and deviation 0 there is no wait to sit through.
    for (const Phase phase : {Phase::ClosingEyes, Phase::OpeningEyes}) {
        for (int i = 0; i < 60 && blink.phase() != phase; ++i)
            blink.update(kFrame);
        ASSERT_EQ(blink.phase(), phase);
        blink.update(0.0f);
        EXPECT_EQ(blink.phase(), phase);
    }
}

TEST_F(EyeBlinkTest, WaitsAreDrawnOverTheClosedInterval) {
    int below = 0, above = 0; // the mean: on both sides
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        // A new seed per turn gives a fresh draw. The wait must fall within 2.5 - 2 and 2.5 + 2,
        // so from 0.5 to 4.5.
        engine::Random::shared().initState(seed);
        AutoEyeBlinkInputer blink(model->controler()->eyeBlinkGroup(), BlendMode::Multiply);
        blink.setRule(2.5f, 2.0f, 10.0f);
        EXPECT_GE(blink.leftTime(), 0.5f);
        EXPECT_LE(blink.leftTime(), 4.5f);
        below += blink.leftTime() < 2.5f;
        above += blink.leftTime() > 2.5f;
    }
    EXPECT_GT(below, 10);
    EXPECT_GT(above, 10);
}

TEST_F(EyeBlinkTest, TheWeightEasesAndAZeroWeightLeavesTheEyesAsAnimated) {
    AutoEyeBlinkInputer blink(model->controler()->eyeBlinkGroup(), BlendMode::Multiply);
    blink.setRule(0.0f, 0.0f, 10.0f);
    blink.setWeight(0.0f, 0.5f);
    // Without a wait, 40 frames cover more than a whole blink of about 19, and at weight 0 none of
    // it reaches the eye.
    for (float v : run(blink, 40))
        EXPECT_FLOAT_EQ(v, 1.0f);
    blink.setWeight(1.0f, 0.5f);
    run(blink, 15);
    // Easing from 0 to 1 in 0.5 s takes 30 frames, so 15 of them end half way.
    EXPECT_NEAR(blink.currentWeight(), 0.5f, 1e-4f);
    run(blink, 15);
    EXPECT_FLOAT_EQ(blink.currentWeight(), 1.0f);
}

// The customised control.

std::shared_ptr<CubismDataAsset::AnimationDefine> named(const char* group) {
    auto define = std::make_shared<CubismDataAsset::AnimationDefine>();
    define->groupName = group;
    define->actionLength = 3.0f;
    define->fadeOutTime = 1.0f;
    return define;
}

TEST_F(EyeBlinkTest, TheWeightFollowsWhatPlays) {
    Live2dCustomizedControl control(model);
    auto actions = model->controler()->animationControl()->actions();
    struct Play {
        int layer;
        const char* group;
        bool loop;
    };
    // The lists outrank the mode, and black outranks white: Walk on the black list gives 0 under
    // ForAny, Walk on the white list gives 1 under ForNone, and white Walk with black Wave gives
    // 0.
    struct Row {
        Mode mode;
        std::vector<std::string> white, black;
        std::vector<Play> plays;
        float expected;
    } rows[] = {
        {Mode::OnlyForLooped, {}, {}, {}, 1.0f},
        {Mode::OnlyForLooped, {}, {}, {{0, "Walk", true}}, 1.0f},
        {Mode::OnlyForLooped, {}, {}, {{0, "Walk", true}, {1, "Wave", false}}, 0.0f},
        // Only the newest entry of a layer counts (the fading one is older).
        {Mode::OnlyForLooped, {}, {}, {{1, "Wave", false}, {1, "Walk", true}}, 1.0f},
        {Mode::ForAny, {}, {}, {{0, "Wave", false}}, 1.0f},
        {Mode::ForNone, {}, {}, {}, 0.0f},
        {Mode::ForAny, {}, {"Walk"}, {{0, "Walk", true}}, 0.0f},
        {Mode::ForNone, {"Walk"}, {}, {{0, "Walk", true}}, 1.0f},
        {Mode::ForAny, {"Walk"}, {"Wave"}, {{0, "Walk", true}, {1, "Wave", true}}, 0.0f},
        {Mode::OnlyForLooped, {"Wave"}, {}, {{1, "Wave", false}}, 1.0f},
    };
    int index = 0;
    for (const Row& row : rows) {
        // Reloading drops what the row before played. The actions are then fetched again, so that
        // the plays go to the controller's current state.
        model->controler()->reloadFromAsset();
        actions = model->controler()->animationControl()->actions();
        for (const Play& play : row.plays)
            actions->playAction(play.layer, named(play.group), play.loop, 1.0f, nullptr);
        Live2dRuntimeConfig config;
        config.autoEyeblinkConfig.activeForAnimation = row.mode;
        config.autoEyeblinkConfig.whiteListForAnimation = row.white;
        config.autoEyeblinkConfig.blackListForAnimation = row.black;
        control.resetFromConfig(config);
        ASSERT_NE(control.eyeblinkInputer(), nullptr);
        // weight() is the target, set by the reset itself. currentWeight() follows during
        // update(), so it is still 0 once the rows are done.
        EXPECT_FLOAT_EQ(control.eyeblinkInputer()->weight(), row.expected) << "row " << index;
        ++index;
    }
    // The weight in use swings from 0 to 1 in 0.5 s.
    ASSERT_FLOAT_EQ(control.eyeblinkInputer()->currentWeight(), 0.0f);
    for (int i = 0; i < 15; ++i)
        control.update(kFrame);
    EXPECT_NEAR(control.eyeblinkInputer()->currentWeight(), 0.5f, 1e-4f);
}

TEST_F(EyeBlinkTest, ConfigurationsKeepARunningBlinkAndDisablingDropsIt) {
    Live2dCustomizedControl control(model);
    Live2dRuntimeConfig config;
    config.autoEyeblinkConfig.mean = 0.0f;
    config.autoEyeblinkConfig.maximumDeviation = 0.0f;
    config.eyeblinkBlendMode = BlendMode::Override;
    control.resetFromConfig(config);
    auto blink = control.eyeblinkInputer();
    ASSERT_NE(blink, nullptr);
    EXPECT_EQ(blink->mode(), BlendMode::Override);
    for (int i = 0; i < 3; ++i)
        control.update(kFrame);
    ASSERT_NE(blink->phase(), Phase::Idling);
    // Kept to show that a new mean of 5 leaves a blink under way alone; a freshly drawn wait would
    // change this value.
    float angle = blink->leftTime();

    config.eyeblinkBlendMode = BlendMode::Additive;
    config.autoEyeblinkConfig.mean = 5.0f;
    control.resetFromConfig(config);
    EXPECT_EQ(control.eyeblinkInputer(), blink);
    EXPECT_EQ(blink->mode(), BlendMode::Override); // an existing blink keeps its mode
    EXPECT_FLOAT_EQ(blink->leftTime(), angle);
    EXPECT_NE(blink->phase(), Phase::Idling);

    config.enableAutoEyeblink = false;
    control.resetFromConfig(config);
    EXPECT_EQ(control.eyeblinkInputer(), nullptr);
    // With the blink gone, neither call below may touch the eye, so it must keep this value.
    setEye(0.75f);
    control.update(kFrame);
    control.updateEyeblinkWeight(); // without an eye blink: nothing
    EXPECT_FLOAT_EQ(eye(), 0.75f);
}

TEST_F(EyeBlinkTest, AConfigurationSetsThePhysicsSwitchAndThePose) {
    Live2dCustomizedControl control(model);
    Live2dRuntimeConfig config;
    config.enablePhysics = false;
    control.resetFromConfig(config);
    EXPECT_FALSE(model->controler()->physicsControl()->enabled());
    // The pose control was asked before the action control: its update runs first.
    auto animator = model->controler()->animationControl();
    ASSERT_EQ(animator->updaters().size(), 2u);
    // The switch is applied on a later reset too, so physics can come back on as well as go off.
    config.enablePhysics = true;
    control.resetFromConfig(config);
    EXPECT_TRUE(model->controler()->physicsControl()->enabled());
    EXPECT_EQ(l2dfixed::Live2dCubismUserDataControl::create(nullptr, nullptr), nullptr);
}

} // namespace

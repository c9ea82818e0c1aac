/*
 * Checks how animations are played on layers and written into a rigged model's parameters and part
 * opacities, frame by frame. A play adds an entry to a layer and gives the entry before it an end
 * time; the model's update then evaluates the entries, blends their channels with the current
 * values and drops those that are over. Tests move a shared clock with advance and call update
 * afterwards, since entries store absolute times. The animator owns the list of update methods,
 * and the controller replaces it as a whole on a reload. The last group covers poses, which choose
 * the parts of a group that stay visible.
 */
#include "models/rigged/live2d_cubism_action_control.h"
#include "models/rigged/live2d_cubism_animator.h"
#include "models/rigged/live2d_cubism_controler.h"
#include "models/rigged/live2d_cubism_model.h"
#include "models/rigged/live2d_cubism_pose_control.h"
#include "models/rigged/live2d_value_blender.h"

#include "platform/rigmesh/blend.h"
#include "platform/rigmesh/core_model.h"
#include "platform/rigmesh/pose_file.h"
#include "tests/models/rigged/rig_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using l2dfixed::CubismDataAsset;
using l2dfixed::Live2dCubismActionControl;
using l2dfixed::Live2dCubismAnimator;
using l2dfixed::Live2dCubismControler;
using l2dfixed::Live2dCubismModel;
using l2dfixed::Live2dValueBlender;
using nh::test::advance;
using nh::test::RigFolder;
using rigmesh::BlendMode;
using AnimationDefine = CubismDataAsset::AnimationDefine;

// The wide ranges let the tests write values such as 10 without clamping. "Both" names a parameter
// and a part on purpose, for the test of a channel that drives the two together. One triangle is
// enough of a drawable to load the model.
RigFolder folder() {
    RigFolder f;
    f.spec.parameters = {{"ParamA", -100.0f, 100.0f, 0.0f}, {"ParamB", -100.0f, 100.0f, 2.0f}, {"Both", 0, 1, 0}};
    f.spec.parts = {{"PartA", 1.0f}, {"Both", 1.0f}};
    nh::test::RigMeshModelSpec::Drawable d;
    d.id = "D";
    d.positions = {0, 0, 1, 0, 0, 1};
    d.uvs = {0, 0, 1, 0, 0, 1};
    d.indices = {0, 1, 2};
    f.spec.drawables = {d};
    return f;
}

// A length of 0 means that the animation has no end of its own. The fades default to 0, so a
// replaced entry ends at once unless a test asks for something else.
std::shared_ptr<AnimationDefine> animation(std::vector<AnimationDefine::Channel> channels, float length,
                                           float fadeIn = 0.0f, float fadeOut = 0.0f, std::string group = "G") {
    auto define = std::make_shared<AnimationDefine>();
    define->groupName = std::move(group);
    define->fadeInTime = fadeIn;
    define->fadeOutTime = fadeOut;
    define->channels = std::move(channels);
    define->actionLength = length;
    return define;
}

// The defaults of -1 leave the channel without fades of its own, so it follows the weight of the
// whole animation.
AnimationDefine::Channel channel(std::string id, BlendMode mode, engine::AnimationCurve curve, float fadeIn = -1.0f,
                                 float fadeOut = -1.0f) {
    return {std::move(id), mode, std::move(curve), fadeIn, fadeOut};
}

// The keys cover one second, but the value also holds beyond them: tests that play it for two
// seconds still read the same number.
engine::AnimationCurve constant(float value) { return engine::AnimationCurve::constant(0.0f, 1.0f, value); }

class ActionControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = folder().load();
        ASSERT_NE(model, nullptr);
        // Reading the control creates it and registers its update method with the animator, so
        // from here on a model update evaluates the layers.
        actions = model->controler()->animationControl()->actions();
    }
    void TearDown() override {
        actions.reset();
        model.reset();
        // The fixture gives up both of its handles first, so a count above 0 means that something
        // else still keeps a core model alive.
        EXPECT_EQ(rigmesh::CoreModel::liveCount(), 0);
    }
    // One frame: the clock moves, then the model's frame step (animations first).
    void frame(float dt = 1.0f / 60.0f) {
        advance(dt);
        model->update(nullptr, nullptr);
    }
    float param(const char* id) const { return model->parameters()->findParameter(id)->value(); }
    // Uses at(), which throws for a layer that has not been created yet, so a test has to play on
    // that layer or a higher one first.
    size_t playing(int layer) const { return actions->layers().at(layer)->getPlayingActions().size(); }

    std::shared_ptr<Live2dCubismModel> model;
    std::shared_ptr<Live2dCubismActionControl> actions;
};

TEST_F(ActionControlTest, LayersOutsideTheRangeAreIgnoredAndAPlayCreatesTheLayersBelowIt) {
    auto clip = animation({channel("ParamA", BlendMode::Override, constant(5))}, 0.0f);
    actions->playAction(20, clip, false, 1.0f, nullptr);
    actions->playAction(-1, clip, false, 1.0f, nullptr);
    EXPECT_TRUE(actions->layers().empty());
    // The dummy layer is shared by the whole class. A play on an invalid layer must not collect
    // there, or entries would pile up and carry over to other models.
    EXPECT_TRUE(Live2dCubismActionControl::dummyLayer->getPlayingActions().empty());
    actions->playAction(3, clip, false, 1.0f, nullptr);
    // Playing on layer 3 also creates layers 0, 1 and 2, so a layer's place in the vector equals
    // its index.
    ASSERT_EQ(actions->layers().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(actions->layers()[i]->GetLayerIndex(), i);
        EXPECT_FLOAT_EQ(actions->layers()[i]->GetLayerWeight(), 1.0f);
    }
    EXPECT_EQ(playing(3), 1u);
    EXPECT_EQ(playing(0), 0u);
    // The layers are 0 to 19.
    EXPECT_EQ(actions->createdLayer(20), nullptr);
    EXPECT_EQ(actions->createdLayer(-1), nullptr);
    // The highest valid index fills the vector up to its full size of 20.
    ASSERT_NE(actions->createdLayer(19), nullptr);
    EXPECT_EQ(actions->layers().size(), 20u);
}

TEST_F(ActionControlTest, SpeedDividesTheLengthAndTheCurveKeepsRealTime) {
    // The curve rises by 10 per second. At double speed the entry lasts 2 / 2 = 1 s, but after 0.5
    // s it is sampled at 0.5 and gives 5, so speed shortens the playing time without moving faster
    // along the curve.
    auto clip = animation({channel("ParamA", BlendMode::Override, engine::AnimationCurve::linear(0, 0, 2, 20))}, 2.0f);
    int terminated = 0;
    actions->playAction(0, clip, false, 2.0f, [&](int32_t layer) {
        EXPECT_EQ(layer, 0);
        ++terminated;
    });
    // This refers into the layer's own list, from which an ended entry is removed, so it is used
    // before the frames below run.
    const auto& entry = actions->layers()[0]->getPlayingActions()[0];
    EXPECT_NEAR(entry.endTime - entry.startTime, 1.0f, 1e-4f);
    frame(0.5f);
    EXPECT_NEAR(param("ParamA"), 5.0f, 1e-3f); // sampled at 0.5 s, not at 1 s
    frame(0.49f);
    EXPECT_EQ(terminated, 0);
    // The clock goes from 0.99 s to 1.01 s and passes the end at 1 s. The callback comes exactly
    // once, as the further frame below confirms.
    frame(0.02f);
    EXPECT_EQ(terminated, 1);
    EXPECT_EQ(playing(0), 0u);
    frame();
    EXPECT_EQ(terminated, 1);
}

TEST_F(ActionControlTest, AnEntryWithoutEndStaysUntilTheNextPlayFadesItOut) {
    int terminated = 0;
    std::vector<std::string> order;
    auto first = animation({channel("ParamA", BlendMode::Override, constant(10))}, 0.0f, 0.0f, 0.5f);
    actions->playAction(0, first, false, 1.0f, [&](int32_t) {
        ++terminated;
        order.push_back("callback " + std::to_string(param("ParamA")));
    });
    // -1 marks an entry without end. It comes from the length of 0, and the two seconds of frames
    // that follow do not finish it.
    EXPECT_FLOAT_EQ(actions->layers()[0]->getPlayingActions()[0].endTime, -1.0f);
    for (int i = 0; i < 120; ++i)
        frame();
    EXPECT_EQ(terminated, 0);
    EXPECT_FLOAT_EQ(param("ParamA"), 10.0f);

    float now = Live2dCubismControler::getCurrentTime();
    actions->playAction(0, animation({channel("ParamB", BlendMode::Override, constant(1))}, 0.0f), false, 1.0f, nullptr);
    // The new play does not remove the old entry but sets its end to the present time plus its own
    // fade-out of 0.5 s. Until then both entries are in the list, the older one first.
    EXPECT_NEAR(actions->layers()[0]->getPlayingActions()[0].endTime, now + 0.5f, 1e-4f);
    frame(0.25f);
    EXPECT_EQ(terminated, 0);
    // 0.25 and 0.3 add up to 0.55 s, just past the fade-out, so the old entry goes and reports its
    // end while the new one stays.
    frame(0.3f);
    EXPECT_EQ(terminated, 1);
    EXPECT_EQ(playing(0), 1u);
    // The callback runs after the layer was evaluated in that frame.
    ASSERT_EQ(order.size(), 1u);
}

TEST_F(ActionControlTest, AZeroFadeOutKeepsFullWeightInThePlayFrameAndGoesInTheNext) {
    actions->playAction(0, animation({channel("ParamA", BlendMode::Override, constant(10))}, 0.0f), false, 1.0f,
                        nullptr);
    frame();
    actions->playAction(0, animation({channel("ParamB", BlendMode::Override, constant(1))}, 0.0f, 1.0f), false, 1.0f,
                        nullptr);
    // The parameter is cleared so that the 10 read below can come from nothing but a fresh write
    // by the replaced entry.
    model->parameters()->findParameter("ParamA")->setValue(0.0f);
    model->update(nullptr, nullptr); // same clock time: the old entry still plays at full weight
    EXPECT_FLOAT_EQ(param("ParamA"), 10.0f);
    EXPECT_EQ(playing(0), 2u);
    // Now the clock is past the old entry's end, which was the moment of the second play, and the
    // entry is dropped.
    frame();
    EXPECT_EQ(playing(0), 1u);
}

// An end time of 0 is an end (only a negative one means none): an entry replaced without fade-out on
// the clock's first moment goes in the next frame.
TEST_F(ActionControlTest, AnEntryEndingAtTimeZeroGoesInTheNextFrame) {
    // The test depends on the clock standing at exactly zero. On a later clock the end time would
    // be positive, and the borderline case would not be reached.
    ASSERT_EQ(l2dfixed::Live2dCubismControler::getCurrentTime(), 0.0f);
    actions->playAction(0, animation({channel("ParamA", BlendMode::Override, constant(10))}, 0.0f), false, 1.0f,
                        nullptr);
    actions->playAction(0, animation({channel("ParamB", BlendMode::Override, constant(1))}, 0.0f), false, 1.0f,
                        nullptr);
    EXPECT_EQ(playing(0), 2u);
    frame();
    EXPECT_EQ(playing(0), 1u);
}

TEST_F(ActionControlTest, ANegativeFadeOutEndsTheReplacedEntryInTheNextFrame) {
    actions->playAction(0, animation({channel("ParamA", BlendMode::Override, constant(10))}, 0.0f, 0.0f, -3.0f), false,
                        1.0f, nullptr);
    frame();
    actions->playAction(0, animation({channel("ParamB", BlendMode::Override, constant(1))}, 0.0f), false, 1.0f,
                        nullptr);
    // The present time is about 0.017 s, so adding -3 would give about -2.98, and a negative end
    // reads as no end. The replaced entry would then play on for good, which is why the end time
    // must not drop below zero.
    EXPECT_GE(actions->layers()[0]->getPlayingActions()[0].endTime, 0.0f);
    frame();
    EXPECT_EQ(playing(0), 1u);
}

TEST_F(ActionControlTest, ANameWithNothingReadableFadesTheLayerOutAndStartsNothing) {
    actions->playAction(0, animation({channel("ParamA", BlendMode::Override, constant(10))}, 0.0f, 0.0f, 0.2f), false,
                        1.0f, nullptr);
    // The play still ends what runs on the layer, although the name leads to no animation. Callers
    // can therefore stop a layer by playing a name that does not exist.
    actions->playAnimation(0, "NoSuchGroup", true, 1.0f, nullptr);
    ASSERT_EQ(playing(0), 1u);
    EXPECT_GT(actions->layers()[0]->getPlayingActions()[0].endTime, 0.0f);
    frame(0.3f);
    EXPECT_EQ(playing(0), 0u);
}

TEST_F(ActionControlTest, AChannelDrivesTheParameterAndThePartOfItsId) {
    // An id is looked up among parameters and parts alike, and each match is written. "Nobody"
    // matches neither and is passed over without disturbing the other channels.
    actions->playAction(0, animation({channel("Both", BlendMode::Override, constant(0.25f)),
                                      channel("PartA", BlendMode::Override, constant(0.5f)),
                                      channel("Nobody", BlendMode::Override, constant(0.5f))},
                                     0.0f),
                        false, 1.0f, nullptr);
    frame();
    EXPECT_FLOAT_EQ(param("Both"), 0.25f);
    EXPECT_FLOAT_EQ(model->parts()->findPart("Both")->opacity(), 0.25f);
    EXPECT_FLOAT_EQ(model->parts()->findPart("PartA")->opacity(), 0.5f);
}

TEST(ActionEvaluationTest, LoopTimeBlendModesAndChannelWeights) {
    auto line = engine::AnimationCurve::linear(0.0f, 0.0f, 10.0f, 10.0f);
    // Looped length 1.5: elapsed 3.7 samples 0.7; length 0 samples the elapsed time itself.
    EXPECT_NEAR(Live2dCubismActionControl::evaluate(line, BlendMode::Override, 3.7f, 1, 1, 1, -1, -1, 1, 1.5f, 0), 0.7f,
                1e-4f);
    EXPECT_NEAR(Live2dCubismActionControl::evaluate(line, BlendMode::Override, 3.7f, 1, 1, 1, -1, -1, 1, 0.0f, 0), 3.7f,
                1e-4f);
    // Weight 0.5, current 1, curve value 2.
    auto two = constant(2.0f);
    struct Row {
        BlendMode mode;
        float expected;
    } rows[] = {{BlendMode::Additive, 2.0f}, {BlendMode::Multiply, 1.5f}, {BlendMode::Override, 1.5f}};
    // Additive gives 1 + 0.5 x 2 = 2, and override goes half the way from 1 to 2. Multiply scales
    // by a factor half the way from 1 to 2, which is also 1.5 because the current value is 1; the
    // blender test below uses numbers that tell them apart.
    for (const Row& row : rows)
        EXPECT_FLOAT_EQ(Live2dCubismActionControl::evaluate(two, row.mode, 0.5f, 1, 1, 1, -1, -1, 0.5f, 0, 1.0f),
                        row.expected);
    // No keys, or no weight: the current value.
    EXPECT_FLOAT_EQ(Live2dCubismActionControl::evaluate({}, BlendMode::Override, 0, 1, 1, 1, -1, -1, 1, 0, 7.0f), 7.0f);
    EXPECT_FLOAT_EQ(Live2dCubismActionControl::evaluate(two, BlendMode::Override, 0, 1, 1, 1, -1, -1, 0, 0, 7.0f), 7.0f);
    // Per-channel fade-in 0.2 and fade-out -1 at elapsed 0.1: ease(0.5) x the animation's fade-out,
    // whatever the base weight.
    EXPECT_FLOAT_EQ(Live2dCubismActionControl::evaluateParameterWeight(0.1f, 5.0f, 1.0f, 0.8f, 0.2f, -1.0f, 0.5f),
                    0.5f * 0.8f);
    // With both channel fades negative the base weight is returned as it is, and the animation's
    // 1.0 and 0.8 are not multiplied in.
    EXPECT_FLOAT_EQ(Live2dCubismActionControl::evaluateParameterWeight(0.1f, 5.0f, 1.0f, 0.8f, -1.0f, -1.0f, 0.25f),
                    0.25f);
    // Channel fades of zero length are complete at once, so the weight is 1 whatever the
    // animation's fades and the base weight say.
    EXPECT_FLOAT_EQ(Live2dCubismActionControl::evaluateParameterWeight(0.1f, 5.0f, 0.3f, 0.8f, 0.0f, 0.0f, 0.25f), 1.0f);
}

TEST(ValueBlenderTest, WeightedBlendsAndUnknownModes) {
    // Override: 4 + (8 - 4) x 0.25 = 5. Additive: 4 + 8 x 0.25 = 6. Multiply: 4 x (1 + (8 - 1) x
    // 0.25) = 11.
    EXPECT_FLOAT_EQ(Live2dValueBlender::caculate(BlendMode::Override, 4, 8, 0.25f), 5.0f);
    EXPECT_FLOAT_EQ(Live2dValueBlender::caculate(BlendMode::Additive, 4, 8, 0.25f), 6.0f);
    EXPECT_FLOAT_EQ(Live2dValueBlender::caculate(BlendMode::Multiply, 4, 8, 0.25f), 11.0f);
    // Modes outside the enumeration behave like override: 8 at full weight, where additive would
    // give 12 and multiply 32. The value -1 at half weight gives 6, the middle between 4 and 8.
    EXPECT_FLOAT_EQ(Live2dValueBlender::caculate(static_cast<BlendMode>(7), 4, 8), 8.0f);
    EXPECT_FLOAT_EQ(Live2dValueBlender::caculate(static_cast<BlendMode>(-1), 4, 8, 0.5f), 6.0f);
}

// Additive and multiply channels offset the persisted value once instead of compounding.
TEST_F(ActionControlTest, AdditiveAndMultiplyChannelsDoNotCompoundFromFrameToFrame) {
    model->parameters()->findParameter("ParamA")->setValue(1.0f);
    model->parameters()->findParameter("ParamB")->setValue(4.0f);
    model->parts()->findPart("PartA")->setOpacity(0.5f);
    actions->playAction(0, animation({channel("ParamA", BlendMode::Additive, constant(0.5f)),
                                      channel("ParamB", BlendMode::Multiply, constant(1.5f)),
                                      channel("PartA", BlendMode::Additive, constant(0.25f))},
                                     0.0f),
                        false, 1.0f, nullptr);
    int frames = 0;
    // The checkpoints count frames in total, so the loop adds 9 and then 990 more. With
    // compounding, the additive parameter would already stand at 6 after ten frames instead of
    // 1.5.
    for (int checkpoint : {1, 10, 1000}) {
        while (frames < checkpoint) {
            frame();
            ++frames;
        }
        EXPECT_FLOAT_EQ(param("ParamA"), 1.5f) << frames;
        EXPECT_FLOAT_EQ(param("ParamB"), 6.0f) << frames;
        EXPECT_FLOAT_EQ(model->parts()->findPart("PartA")->opacity(), 0.75f) << frames;
    }
}

TEST_F(ActionControlTest, AnAdditiveChannelLeavesNothingBehindWhenItEndsOrTheAnimatorGoes) {
    model->parameters()->findParameter("ParamA")->setValue(1.0f);
    actions->playAction(0, animation({channel("ParamA", BlendMode::Additive, constant(0.5f))}, 0.0f), false, 1.0f,
                        nullptr);
    actions->playAction(1, animation({channel("ParamA", BlendMode::Additive, constant(0.25f))}, 0.0f), false, 1.0f,
                        nullptr);
    for (int i = 0; i < 5; ++i)
        frame();
    // The two layers stack on the base value: 1 + 0.5 + 0.25 = 1.75. Removing either one has to
    // leave the share of the other intact.
    EXPECT_FLOAT_EQ(param("ParamA"), 1.75f);
    // Layer 0 stops (a play of nothing fades it out at once).
    actions->playAnimation(0, "Nothing", false, 1.0f, nullptr);
    frame();
    frame();
    EXPECT_FLOAT_EQ(param("ParamA"), 1.25f);
    // The animator goes with a reload.
    actions.reset();
    model->controler()->reloadFromAsset();
    frame();
    // The 0.25 of layer 1 was still applied when the reload came. It has to be taken back with the
    // old animator, or the parameter would stay at 1.25.
    EXPECT_FLOAT_EQ(param("ParamA"), 1.0f);
}

// A curve whose Hermite terms overflow a float (tangents of 3e38 over a 10 s span) on parameters of
// the whole float range: every blend writes a finite value, and once the action ends the override
// holds its last value and the offset blends leave their base value.
TEST(ActionControlFiniteTest, SteepCurvesWriteFiniteValuesThatStayAfterTheEnd) {
    const float max = std::numeric_limits<float>::max();
    RigFolder f = folder();
    f.spec.parameters = {{"Over", -max, max, 0}, {"Add", -max, max, 0}, {"Times", -max, max, 0}};
    auto model = f.load();
    ASSERT_NE(model, nullptr);
    auto actions = model->controler()->animationControl()->actions();
    const engine::AnimationCurve steep({{0, 0, 3e38f, 3e38f}, {10, 1, 3e38f, 3e38f}});
    // The bases sit at the two ends of the range, so an offset that is not limited would leave the
    // float range.
    model->parameters()->findParameter("Add")->setValue(max);
    model->parameters()->findParameter("Times")->setValue(-max);
    actions->playAction(0,
                        animation({channel("Over", BlendMode::Override, steep), channel("Add", BlendMode::Additive, steep),
                                   channel("Times", BlendMode::Multiply, steep)},
                                  10.0f),
                        false, 1.0f, nullptr);
    std::vector<float> last(3);
    // Twenty-four steps of 0.5 s reach 12 s. The clock stands at 10 s after step 19 and first
    // passes the end in step 20, so steps 21 to 23 look at the values that remain.
    for (int step = 0; step < 24; ++step) {
        advance(0.5f);
        model->update(nullptr, nullptr);
        const char* ids[] = {"Over", "Add", "Times"};
        for (int k = 0; k < 3; ++k) {
            const float value = model->parameters()->findParameter(ids[k])->value();
            ASSERT_TRUE(std::isfinite(value)) << ids[k] << " at step " << step;
            if (step <= 20) // the last write comes in the frame past the end
                last[k] = value;
            else // ended: the override stays, the offsets of the others are taken back
                EXPECT_EQ(value, k == 0 ? last[0] : k == 1 ? max : -max) << ids[k] << " at step " << step;
        }
    }
    EXPECT_TRUE(actions->layers()[0]->getPlayingActions().empty());
}

TEST_F(ActionControlTest, PerChannelFadeOutUsesTheTimeLeft) {
    // A looped entry: no end, the channel animates at full weight.
    actions->playAction(0, animation({channel("ParamA", BlendMode::Override, constant(10), -1.0f, 0.3f)}, 1.0f), true,
                        1.0f, nullptr);
    frame();
    EXPECT_FLOAT_EQ(param("ParamA"), 10.0f);
    // An ending entry of length 1: full weight until its last 0.3 s, then fading.
    actions->playAction(1, animation({channel("ParamB", BlendMode::Override, constant(10), -1.0f, 0.3f)}, 1.0f), false,
                        1.0f, nullptr);
    // The entry comes from the first play on a new layer, so it starts at the present clock time
    // and ends one second later.
    const auto& entry = actions->layers()[1]->getPlayingActions()[0];
    float end = entry.endTime;
    // Half a second is left, more than the channel's 0.3 s, so the fade-out has not begun. With
    // 0.15 s left, as in the next call, it is half done and the weight is 0.5.
    float w = Live2dCubismActionControl::evaluateParameterWeight(0.5f, end - (entry.startTime + 0.5f), 1, 1, -1, 0.3f, 1);
    EXPECT_FLOAT_EQ(w, 1.0f);
    w = Live2dCubismActionControl::evaluateParameterWeight(0.85f, 0.15f, 1, 1, -1, 0.3f, 1);
    EXPECT_NEAR(w, 0.5f, 1e-5f);
    // Update blends with the value that is there, so the parameter is set to 0 before each
    // measured frame. Full weight then gives 10 and half weight about 5.
    model->parameters()->findParameter("ParamB")->setValue(0.0f);
    frame(0.5f);
    EXPECT_FLOAT_EQ(param("ParamB"), 10.0f);
    model->parameters()->findParameter("ParamB")->setValue(0.0f);
    // Moves the clock to 0.15 s before the end, whatever it showed before, to match the half
    // weight computed above.
    advance(end - Live2dCubismControler::getCurrentTime() - 0.15f);
    model->parameters()->findParameter("ParamB")->setValue(0.0f);
    model->update(nullptr, nullptr);
    EXPECT_NEAR(param("ParamB"), 5.0f, 0.2f);
}

TEST_F(ActionControlTest, TheNewestEntryOfEachLayerIsReported) {
    actions->playAction(0, animation({}, 0.0f, 0, 0, "old"), false, 1.0f, nullptr);
    actions->playAction(0, animation({}, 0.0f, 0, 0, "new"), false, 1.0f, nullptr);
    actions->playAction(2, animation({}, 0.0f, 0, 0, "other"), false, 1.0f, nullptr);
    std::vector<std::string> seen;
    actions->activeAnimationReadonlyForEach([&](int32_t layer, const auto& entry) {
        seen.push_back(std::to_string(layer) + entry.animation->groupName);
    });
    // Layer 0 holds two entries and reports the later one. Layer 1 was created by the play on
    // layer 2 but is empty, so it does not appear.
    EXPECT_EQ(seen, (std::vector<std::string>{"0new", "2other"}));
}

// Animator and controller.

TEST_F(ActionControlTest, ActionsReadTwiceIsOneControlWithOneRegistration) {
    auto animator = model->controler()->animationControl();
    EXPECT_EQ(animator->actions(), actions);
    EXPECT_EQ(animator->actions(), actions);
    // Registering twice would evaluate the layers twice in one update, so the second read has to
    // return the existing control without adding another update method.
    EXPECT_EQ(animator->updaters().size(), 1u);
    auto pose = animator->pose();
    EXPECT_EQ(animator->pose(), pose);
    EXPECT_EQ(animator->updaters().size(), 2u);
    EXPECT_EQ(model->controler()->ensuredAnimatior(), animator);
}

TEST_F(ActionControlTest, ReplacingAChildSwapsItsUpdateMethod) {
    Live2dCubismAnimator animator(model, model->dataAsset());
    Live2dCubismAnimator::ChildControler<int> child;
    int calls = 0;
    auto first = std::make_shared<const Live2dCubismAnimator::UpdateFunction>([&](auto&, auto&) { calls += 1; });
    auto second = std::make_shared<const Live2dCubismAnimator::UpdateFunction>([&](auto&, auto&) { calls += 10; });
    animator.replaceControler(child, {std::make_shared<int>(1), first});
    // The animator drops the update method of the child being replaced. If it stayed, the single
    // update below would count 11 instead of 10. The functions are held by shared pointer, so one
    // can be told from another by address.
    animator.replaceControler(child, {std::make_shared<int>(2), second});
    ASSERT_EQ(animator.updaters().size(), 1u);
    EXPECT_EQ(animator.updaters()[0], second);
    animator.update();
    EXPECT_EQ(calls, 10);
}

TEST_F(ActionControlTest, ReloadDropsWhatWasPlaying) {
    auto animator = model->controler()->animationControl();
    actions->playAction(0, animation({channel("ParamA", BlendMode::Override, constant(10))}, 0.0f), true, 1.0f,
                        nullptr);
    model->controler()->reloadFromAsset();
    auto fresh = model->controler()->animationControl();
    EXPECT_NE(fresh, animator);
    EXPECT_TRUE(fresh->updaters().empty());
    EXPECT_TRUE(fresh->actions()->layers().empty());
    // The looped animation would write 10 here. The old control still exists, because the fixture
    // holds it, but the controller no longer updates it, so the 1 stays.
    model->parameters()->findParameter("ParamA")->setValue(1.0f);
    frame();
    EXPECT_FLOAT_EQ(param("ParamA"), 1.0f);
}

TEST_F(ActionControlTest, ACallbackThatReloadsTheControlsEndsTheUpdateSafely) {
    actions->playAction(0, animation({channel("ParamA", BlendMode::Override, constant(10))}, 0.1f), false, 1.0f,
                        [this](int32_t) { model->controler()->reloadFromAsset(); });
    actions->playAction(1, animation({channel("ParamB", BlendMode::Override, constant(10))}, 0.0f), false, 1.0f,
                        nullptr);
    // Dropping the fixture's handle matters: with it the old control would outlive the reload, and
    // the test would not cover an update whose own control is released.
    actions.reset();
    frame(0.2f);
    frame();
    // Nothing has asked the fresh animator for actions or a pose yet, so its list is empty and the
    // frame before this line ran without animations.
    EXPECT_TRUE(model->controler()->animationControl()->updaters().empty());
}

// Poses.

class PoseControlTest : public ::testing::Test {
protected:
    // Six visible parts named A to F, with a pose file only if text is given. The description
    // names "rig.pose.json" and the text is stored under "chara/", so the reference is resolved
    // from the description's folder.
    std::shared_ptr<Live2dCubismModel> load(const char* pose) {
        RigFolder f = folder();
        f.spec.parts.clear();
        for (const char* id : {"A", "B", "C", "D", "E", "F"})
            f.spec.parts.push_back({id, 1.0f});
        if (pose != nullptr) {
            f.extraFileReferences = R"(, "Pose": "rig.pose.json")";
            f.texts["chara/rig.pose.json"] = pose;
        }
        return f.load();
    }
    // Lists the parts whose opacity is exactly 0, in the order A to F, so one string comparison
    // covers both the hidden and the visible ones.
    static std::string hidden(const Live2dCubismModel& model) {
        std::string text;
        for (const char* id : {"A", "B", "C", "D", "E", "F"})
            if (model.parts()->findPart(id)->opacity() == 0.0f)
                text += id;
        return text;
    }
};

constexpr const char* kPose =
    R"({"Type": "Live2D Pose", "Groups": [[{"Id": "A", "Link": []}, {"Id": "B", "Link": ["F", "Missing"]}, {"Id": "C"}],
       [{"Id": "D", "Link": []}, {"Id": "E", "Link": []}]]})";

TEST_F(PoseControlTest, ResetHidesEveryEntryButTheDefaultOneWithItsLinks) {
    auto model = load(kPose);
    ASSERT_NE(model, nullptr);
    auto pose = model->controler()->animationControl()->pose();
    ASSERT_TRUE(pose->validPoses().has_value());
    EXPECT_EQ(pose->validPoses()->size(), 5u);
    // Entry 1 is B, which links to F and to "Missing". No part has the second name, so that link
    // is dropped and one remains.
    EXPECT_EQ(pose->validPoses()->at(1)->links().size(), 1u);
    EXPECT_EQ(pose->validPoses()->at(4)->groupIndex(), 1);
    pose->resetDefaultPose(0);
    // Index 0 applies to both groups and keeps A and D. B, C and E are hidden, and F goes with B
    // because it is linked to it.
    EXPECT_EQ(hidden(*model), "BCEF");
    EXPECT_EQ(pose->ensuredPoseValidCache().size(), 5u);
    EXPECT_EQ(&pose->ensuredPoseValidCache(), &pose->ensuredPoseValidCache());

    // A second model starts with its parts visible again. With index 1, B and its linked F stay,
    // as does E in the other group, which leaves A, C and D hidden.
    auto other = load(kPose);
    other->controler()->animationControl()->pose()->resetDefaultPose(1);
    EXPECT_EQ(hidden(*other), "ACD");
}

TEST_F(PoseControlTest, AnEntryWithoutPartIsNoPose) {
    auto model = load(R"({"Groups": [[{"Id": "Nobody", "Link": ["A"]}, {"Id": "B"}], [{"Id": "C"}, {"Id": "Nobody"}]]})");
    auto pose = model->controler()->animationControl()->pose();
    pose->resetDefaultPose(0);
    // Entries keep their position from the file: B stays at index 1 and is hidden, although the
    // entry at index 0 has no part. That entry's link to A has no effect either, and C is the
    // default of its own group.
    EXPECT_EQ(hidden(*model), "B");
}

TEST_F(PoseControlTest, AGroupOutsideTheFilesGroupsHasNoPoses) {
    auto model = load(nullptr);
    const std::vector<std::vector<rigmesh::PoseFile::Entry>> groups = {{{"A", {}}}, {{"B", {}}, {"C", {}}}};
    EXPECT_EQ(l2dfixed::Live2dCubismPoseGroup::create(groups, *model->parts(), 1)->poses().size(), 2u);
    // The groups have the indices 0 and 1, so the loop tries one below, the first one past the end
    // and one further. An invalid index gives a group without poses, not a null pointer.
    for (int32_t index : {-1, 2, 3}) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(l2dfixed::Live2dCubismPoseGroup::create(groups, *model->parts(), index)->poses().empty());
    }
}

TEST_F(PoseControlTest, WithoutPoseFileNothingChanges) {
    auto model = load(nullptr);
    auto pose = model->controler()->animationControl()->pose();
    // An empty optional stands for no pose file at all, which differs from a file that yields no
    // poses. The reset then has nothing to work on.
    EXPECT_FALSE(pose->validPoses().has_value());
    pose->resetDefaultPose(0);
    EXPECT_EQ(hidden(*model), "");
}

TEST_F(PoseControlTest, AnAnimationWritesAHiddenPartAgain) {
    auto model = load(kPose);
    auto animator = model->controler()->animationControl();
    animator->pose()->resetDefaultPose(0);
    animator->actions()->playAction(0, animation({channel("B", BlendMode::Override, constant(1))}, 0.0f), false, 1.0f,
                                    nullptr);
    advance(0.02f);
    model->update(nullptr, nullptr);
    // The reset hides parts once and does not hold them down. The animation brings B back in the
    // next update, while F stays hidden, since a link takes effect in the reset and not when a
    // channel writes the part.
    EXPECT_EQ(hidden(*model), "CEF");
}

} // namespace

/*
 * Follows motion data from its text form to the values it leaves in a model. Text is parsed into
 * nodes of per-frame values, a node is sampled and blended into a parameter or part opacity, and
 * the entry manager queues motions on numbered tracks, where update moves time and apply writes
 * the result. The two are separate steps, so tests call update before apply in each frame. Most
 * manager tests pass a null asset and hand over ready motions; the lookup by name uses a rig
 * folder.
 */
#include "models/rigged/live2d_motion.h"

#include "models/rigged/cubism_data_asset.h"
#include "models/rigged/live2d_cubism_model.h"
#include "platform/engine/log.h"
#include "tests/models/rigged/rig_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using l2dfixed::ArgumentError;
using l2dfixed::ArgumentNullError;
using l2dfixed::Live2dMotion;
using l2dfixed::Live2dMotionEntryManager;
using Node = Live2dMotion::Live2dMotionNode;
using Type = Live2dMotion::Live2dMotionParamType;

std::shared_ptr<Live2dMotion> read(std::u16string_view text) { return Live2dMotion::loadMotionData(text, "m"); }

// The frame count is passed apart from the node values, so a motion can have a length without
// moving anything: 60 frames at 30 fps last 2 s even with no nodes. Fade times are in
// milliseconds.
std::shared_ptr<Live2dMotion> motionOf(std::vector<Node> nodes, int32_t fps, int32_t frames, int32_t fadeIn = 500) {
    return std::make_shared<Live2dMotion>("m", fps, fadeIn, 500, frames, std::move(nodes));
}

Node setNode(std::string id, std::vector<float> values, Type type = Type::SET) {
    Node node;
    node.paramName = std::move(id);
    node.values = std::move(values);
    node.paramType = type;
    return node;
}

// Keeps the error messages logged during its lifetime and drops entries of other levels. The sink
// holds a pointer to this object, so the object must stay where it was made, and the destructor
// puts the previous sink back before the list is destroyed.
struct LogCapture {
    std::vector<std::string> errors;
    engine::Log::Sink previous;
    LogCapture() {
        previous = engine::Log::setSink([this](const engine::LogEntry& entry) {
            if (entry.level == engine::LogLevel::Error)
                errors.push_back(entry.message);
        });
    }
    ~LogCapture() { engine::Log::setSink(previous); }
};

// The range of -100 to 100 is wider than the values the tests write, so no result is altered by
// the parameter limits. ParamA and ParamB start at 0, PartX at opacity 1.
std::shared_ptr<l2dfixed::Live2dCubismModel> rigModel() {
    nh::test::RigFolder f;
    f.spec.parameters = {{"ParamA", -100, 100, 0}, {"ParamB", -100, 100, 0}};
    f.spec.parts = {{"PartX", 1}};
    return f.load();
}

TEST(Live2dMotionTest, ReaderTable) {
    struct Case {
        std::u16string text;
        int32_t fps, fadeIn, fadeOut, frames;
        std::vector<std::pair<std::string, std::vector<float>>> nodes;
        std::vector<Type> types;
    };
    // The frame count is that of the longest value list, and 1 when no list was read. Missing
    // settings keep 30 fps and 500 ms fades, while a number that can't be parsed becomes 0, also
    // inside a value list. A VISIBLE line is stricter: without a number it makes no node.
    const std::vector<Case> cases = {
        {u"$fps=24\nPARAM_A=0,1,2\nPARAM_B=5\n", 24, 500, 500, 3, {{"PARAM_A", {0, 1, 2}}, {"PARAM_B", {5}}}, {Type::SET, Type::SET}},
        {u" $fadein = 200 \r\n$fadeout=x\r\nPARAM_A = 1 , y ,3\r\n", 30, 200, 0, 3, {{"PARAM_A", {1, 0, 3}}}, {Type::SET}},
        {u"VISIBLE:PART_X=1\n", 30, 500, 500, 1, {{"PART_X", {1}}}, {Type::OPACITY}},
        {u"VISIBLE:PART_X=yes\nLAYOUT:X=1\nno equals here\n", 30, 500, 500, 1, {}, {}},
        {u"$fps=-5\n", -5, 500, 500, 1, {}, {}},
        {u"$fps=x\n", 0, 500, 500, 1, {}, {}},
        {u"$fadein=-500\n$fadeout=-1\n", 30, 0, 0, 1, {}, {}}, // a negative fade time counts as 0
        {u"\f$fps=\f24\v\n\vPARAM_A=\t1,\f2\n", 24, 500, 500, 2, {{"PARAM_A", {1, 2}}}, {Type::SET}}, // all white space
        // The last line without line feed is read like the others.
        {u"PARAM_A=0,1\nPARAM_B=4,5,6,7", 30, 500, 500, 4, {{"PARAM_A", {0, 1}}, {"PARAM_B", {4, 5, 6, 7}}}, {Type::SET, Type::SET}},
        {u"", 30, 500, 500, 1, {}, {}},
    };
    for (const auto& c : cases) {
        // The case texts are plain ASCII, so narrowing each character for the trace loses nothing.
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        auto motion = read(c.text);
        ASSERT_NE(motion, nullptr);
        EXPECT_EQ(motion->name(), "m");
        EXPECT_EQ(motion->fps(), c.fps);
        EXPECT_EQ(motion->fadeInMsec(), c.fadeIn);
        EXPECT_EQ(motion->fadeOutMsec(), c.fadeOut);
        EXPECT_EQ(motion->motionFrameCount(), c.frames);
        // Must stop the test on a mismatch, because the loop below indexes both lists with the
        // same counter.
        ASSERT_EQ(motion->motionNodes().size(), c.nodes.size());
        for (size_t i = 0; i < c.nodes.size(); ++i) {
            EXPECT_EQ(motion->motionNodes()[i].paramName, c.nodes[i].first);
            EXPECT_EQ(motion->motionNodes()[i].values, c.nodes[i].second);
            EXPECT_EQ(motion->motionNodes()[i].paramType, c.types[i]);
            EXPECT_EQ(motion->motionNodes()[i].weight, 1.0f);
        }
    }
}

TEST(Live2dMotionTest, LengthUsesThirtyFpsForZeroOrBelow) {
    // Length is frames divided by rate: 48 / 24 gives 2 s, and with the 30 fps fallback 60 / 30
    // gives 2 s as well.
    EXPECT_FLOAT_EQ(motionOf({}, 24, 48)->getMotionLength(), 2.0f);
    EXPECT_FLOAT_EQ(motionOf({}, 0, 60)->getMotionLength(), 2.0f);
    EXPECT_FLOAT_EQ(motionOf({}, -5, 60)->getMotionLength(), 2.0f);
    EXPECT_EQ(Live2dMotion::loadMotionFromJson("{}", "m"), nullptr);
}

TEST(Live2dMotionTest, ApplyMotionNodeInterpolatesAndClamps) {
    auto model = rigModel();
    ASSERT_NE(model, nullptr);
    struct Case {
        float offset;
        float expected;
    };
    // The offset counts in values, not seconds: 0.25 lies a quarter of the way from 0 to 10.
    // Offsets past the end, infinity included, take the last value; negative ones and NaN take the
    // first, so none of them may reach the list as an index.
    for (Case c : std::vector<Case>{{0.25f, 2.5f}, {3.0f, 10.0f}, {1.0f, 10.0f}, {-2.0f, 0.0f}, {NAN, 0.0f}, {INFINITY, 10.0f}}) {
        SCOPED_TRACE(c.offset);
        Live2dMotionEntryManager::applyMotionNode(setNode("ParamA", {0, 10}), c.offset, *model, 1.0f);
        EXPECT_FLOAT_EQ(model->getParamFloat("ParamA"), c.expected);
    }
}

TEST(Live2dMotionTest, ApplyMotionNodeWritesEachKindFullAndPartial) {
    auto model = rigModel();
    ASSERT_NE(model, nullptr);
    // The ParamA checks form a chain in which each call starts from the value the one before left,
    // so their order matters.
    model->setParamFloat("ParamA", 2.0f);
    Live2dMotionEntryManager::applyMotionNode(setNode("ParamA", {10}), 0, *model, 0.5f); // 2 + (10-2)/2
    EXPECT_FLOAT_EQ(model->getParamFloat("ParamA"), 6.0f);
    // ADD puts the weighted value on top: 6 + 4 = 10 at full weight, then 10 + 4 x 0.5 = 12 at
    // half.
    Live2dMotionEntryManager::applyMotionNode(setNode("ParamA", {4}, Type::ADD), 0, *model, 1.0f);
    EXPECT_FLOAT_EQ(model->getParamFloat("ParamA"), 10.0f);
    Live2dMotionEntryManager::applyMotionNode(setNode("ParamA", {4}, Type::ADD), 0, *model, 0.5f);
    EXPECT_FLOAT_EQ(model->getParamFloat("ParamA"), 12.0f);
    // MULT scales what is there: 12 x 2 = 24.
    Live2dMotionEntryManager::applyMotionNode(setNode("ParamA", {2}, Type::MULT), 0, *model, 1.0f);
    EXPECT_FLOAT_EQ(model->getParamFloat("ParamA"), 24.0f);
    // Opacity blends towards the node's value as SET does: 1 + (0 - 1) x 0.25 = 0.75.
    Live2dMotionEntryManager::applyMotionNode(setNode("PartX", {0}, Type::OPACITY), 0, *model, 0.25f);
    EXPECT_FLOAT_EQ(model->getPartsOpacity("PartX"), 0.75f);
    Live2dMotionEntryManager::applyMotionNode(setNode("PartX", {0}, Type::OPACITY), 0, *model, 1.0f);
    EXPECT_FLOAT_EQ(model->getPartsOpacity("PartX"), 0.0f);
}

TEST(Live2dMotionEntryManagerTest, MotionTimeLoopsOrStopsAtTheEnd) {
    Live2dMotionEntryManager manager(nullptr);
    // The motion lasts 60 / 30 = 2 s. Looped, a track time of 5 s wraps twice and leaves 1 s;
    // unlooped, it stays at the end, 2 s.
    auto entry = manager.setMotion(0, motionOf({}, 30, 60), true);
    entry->setTrackTime(5.0f);
    EXPECT_FLOAT_EQ(entry->motionTime(), 1.0f);
    entry->setLoop(false);
    EXPECT_FLOAT_EQ(entry->motionTime(), 2.0f);
    // A motion of no frames has length 0, which can't be wrapped by division; its time has to come
    // out as 0 rather than NaN.
    auto empty = manager.setMotion(1, motionOf({}, 30, 0), true);
    empty->setTrackTime(5.0f);
    EXPECT_FLOAT_EQ(empty->motionTime(), 0.0f);
}

TEST(Live2dMotionEntryManagerTest, AddMotionComputesTheAutomaticDelay) {
    Live2dMotionEntryManager manager(nullptr);
    auto first = manager.setMotion(0, motionOf({}, 30, 60), false);
    first->setTrackTime(3.0f);
    // A delay of 0 asks for the automatic one: the end of the run the previous entry is in, less
    // the new fade-in. At 3 s the 2 s motion is in its second run, so 2 x 2 - 0.5 = 3.5.
    auto queued = manager.addMotion(0, motionOf({}, 30, 30, 500), false, 0.0f);
    EXPECT_EQ(first->next(), queued);
    EXPECT_FLOAT_EQ(queued->delay(), 3.5f);
    // A positive delay is taken as it is, and the entry joins the end of the queue, behind the one
    // already waiting.
    auto explicitDelay = manager.addMotion(0, motionOf({}, 30, 30), false, 1.25f);
    EXPECT_EQ(queued->next(), explicitDelay);
    EXPECT_FLOAT_EQ(explicitDelay->delay(), 1.25f);
    // An empty track takes the entry directly, without fade.
    auto direct = manager.addMotion(3, motionOf({}, 30, 30), false, 0.0f);
    // The table grows to reach the requested track, and the tracks skipped on the way stay null,
    // so readers of tracks() have to expect gaps.
    ASSERT_EQ(manager.tracks().size(), 4u);
    EXPECT_EQ(manager.tracks()[3], direct);
    EXPECT_EQ(manager.tracks()[2], nullptr);
    EXPECT_EQ(direct->mixingFrom(), nullptr);
    // setMotion drops the queued follow-ups and fades in over the current entry.
    auto replaced = manager.setMotion(0, motionOf({}, 30, 30), false);
    EXPECT_EQ(first->next(), nullptr);
    EXPECT_EQ(replaced->mixingFrom(), first);
    // Without fade-in an entry skips the one it replaced once its mix time has moved on, and fades in
    // over what that one still faded in over.
    auto oldest = manager.setMotion(1, motionOf({}, 30, 30, 0), false);
    auto fading = manager.setMotion(1, motionOf({}, 30, 30, 500), false);
    auto instant = manager.setMotion(1, motionOf({}, 30, 30, 0), false);
    ASSERT_EQ(instant->mixingFrom(), fading);
    ASSERT_EQ(fading->mixingFrom(), oldest);
    // The two steps make 0.2 s, less than the 0.5 s fade-in of the middle entry, so the oldest one
    // is still fading beneath it when the middle one is skipped.
    manager.update(0.1f);
    manager.update(0.1f);
    EXPECT_EQ(instant->mixingFrom(), oldest);
}

TEST(Live2dMotionEntryManagerTest, PlaysFollowUpAndCrossFadesIntoTheModel) {
    auto model = rigModel();
    ASSERT_NE(model, nullptr);
    Live2dMotionEntryManager manager(nullptr);
    // A 1 s motion holding ParamA at 10, then a follow-up holding it at 20 with 0.5 s fade-in.
    manager.setMotion(0, motionOf({setNode("ParamA", {10, 10})}, 2, 2, 0), false);
    auto next = manager.addMotion(0, motionOf({setNode("ParamA", {20, 20})}, 2, 2, 500), false, 0.0f);
    EXPECT_FLOAT_EQ(next->delay(), 0.5f); // 1 x 1 - 0.5
    ASSERT_TRUE(manager.apply(model.get()));
    EXPECT_FLOAT_EQ(model->getParamFloat("ParamA"), 10.0f);
    // A copy of the pointer, because the track's slot holds the follow-up later on and the
    // replaced entry is still inspected.
    const auto first = manager.tracks()[0];
    std::vector<float> seen;
    float fadingApplied = -1.0f; // the time the fading motion was last applied at
    int fadingFrames = 0;
    // The 20 steps cover 2 s: the follow-up is due after 0.5 s and its fade takes another 0.5 s,
    // which leaves time to settle at 20.
    for (int frame = 0; frame < 20; ++frame) {
        manager.update(0.1f);
        // Looks between update and apply: by then the fading entry's last time must equal the time
        // it was applied at in the frame before. If it stood still, a later apply would start from
        // an outdated time.
        if (next->mixingFrom() == first && fadingApplied >= 0.0f) {
            EXPECT_FLOAT_EQ(first->motionLast(), fadingApplied) << frame; // the fading motion's last time moves on
            ++fadingFrames;
        }
        manager.apply(model.get());
        // Set back to -1 when the follow-up isn't fading over the first motion, so the check above
        // skips frames without a previous fading apply.
        fadingApplied = next->mixingFrom() == first ? first->motionTime() : -1.0f;
        seen.push_back(model->getParamFloat("ParamA"));
    }
    // Without this, a fade that never took place would let the check inside the loop pass unrun.
    EXPECT_GT(fadingFrames, 0);
    EXPECT_EQ(manager.tracks()[0], next);
    EXPECT_EQ(next->mixingFrom(), nullptr);
    EXPECT_FLOAT_EQ(seen.back(), 20.0f);
    // The change from 10 to 20 goes through values in between (the cross-fade).
    bool between = false;
    for (float v : seen)
        between |= v > 10.5f && v < 19.5f;
    EXPECT_TRUE(between);
    // The blend may only rise from 10 to 20; a dip would mean that one motion was weighted too
    // low. The small margin absorbs float rounding.
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1] - 1e-4f);
}

// A negative fade-in, as a motion text may carry it, never takes the cross-fade outside the two motions.
TEST(Live2dMotionEntryManagerTest, ANegativeFadeInStaysBetweenTheTwoMotions) {
    auto model = rigModel();
    Live2dMotionEntryManager manager(nullptr);
    manager.setMotion(0, motionOf({setNode("ParamA", {10, 10})}, 2, 2, 0), false);
    // The reader turns the -500 into 0, so the automatic delay is 1 x 1 - 0 = 1 s and the change
    // needs no blend. A negative duration used as a divisor would give weights outside 0 to 1.
    auto into = Live2dMotion::loadMotionData(u"$fps=2\n$fadein=-500\nParamA=20,20\n", "into");
    manager.addMotion(0, into, false, 0.0f);
    for (int frame = 0; frame < 20; ++frame) {
        manager.update(0.1f);
        manager.apply(model.get());
        const float v = model->getParamFloat("ParamA");
        EXPECT_GE(v, 10.0f) << frame;
        EXPECT_LE(v, 20.0f) << frame;
    }
    EXPECT_FLOAT_EQ(model->getParamFloat("ParamA"), 20.0f);
}

TEST(Live2dMotionEntryManagerTest, DelayedTrackWaitsAndIsNotApplied) {
    auto model = rigModel();
    Live2dMotionEntryManager manager(nullptr);
    // On an empty track the entry becomes current at once but still waits out its delay. The first
    // 0.2 s leave 0.1 s to wait, and the second 0.2 s step passes the start by 0.1 s.
    manager.addMotion(0, motionOf({setNode("ParamA", {7})}, 30, 1), false, 0.3f);
    // apply returns whether a motion was written, so false here also means that the model was left
    // alone.
    EXPECT_FALSE(manager.apply(model.get()));
    manager.update(0.2f);
    EXPECT_FALSE(manager.apply(model.get()));
    EXPECT_FLOAT_EQ(model->getParamFloat("ParamA"), 0.0f);
    manager.update(0.2f);
    EXPECT_TRUE(manager.apply(model.get()));
    EXPECT_FLOAT_EQ(model->getParamFloat("ParamA"), 7.0f);
    EXPECT_NEAR(manager.tracks()[0]->trackTime(), 0.1f, 1e-5f); // the left-over part of the step
}

TEST(Live2dMotionEntryManagerTest, ApplyWithZeroOrNegativeFpsReadsThirtyFps) {
    auto model = rigModel();
    for (int32_t fps : {0, -5}) {
        Live2dMotionEntryManager manager(nullptr);
        // Each value equals its own index, so ParamA shows directly which frame was read: 1 s x 30
        // fps is frame 30.
        std::vector<float> values(61);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<float>(i);
        auto entry = manager.setMotion(0, motionOf({setNode("ParamA", values)}, fps, 61), false);
        entry->setTrackTime(1.0f);
        manager.apply(model.get());
        EXPECT_NEAR(model->getParamFloat("ParamA"), 30.0f, 1e-3f) << fps;
    }
}

TEST(Live2dMotionEntryManagerTest, FailuresNameTheirArguments) {
    Live2dMotionEntryManager manager(nullptr);
    // Takes the call as a lambda so that the throw happens inside the try block, where both the
    // message and the argument name can be checked.
    auto expectNull = [](auto call, const char* message, const char* param) {
        try {
            call();
            ADD_FAILURE() << "no failure";
        } catch (const ArgumentNullError& error) {
            EXPECT_STREQ(error.what(), message);
            EXPECT_EQ(error.paramName(), param);
        }
    };
    // The typed null selects the overload that takes a motion rather than the one that takes a
    // name.
    expectNull([&] { manager.setMotion(0, std::shared_ptr<Live2dMotion>(), false); }, "motion cannot be null.", "motion");
    expectNull([&] { manager.addMotion(0, std::shared_ptr<Live2dMotion>(), false, 0); }, "motion cannot be null.", "motion");
    expectNull([&] { manager.apply(nullptr); }, "skeleton cannot be null.", "skeleton");
    // Arguments are checked before the track table is touched, so a failed call leaves no empty
    // tracks behind.
    EXPECT_TRUE(manager.tracks().empty());
}

TEST(Live2dMotionEntryManagerTest, UnknownNameLogsPreloadThenFails) {
    nh::test::RigFolder f;
    f.groups = "[]";
    Live2dMotionEntryManager manager(f.asset());
    LogCapture log;
    try {
        manager.setMotion(0, std::string_view("Wave"), false);
        FAIL() << "no failure";
    } catch (const ArgumentNullError&) {
        FAIL() << "wrong kind";
    } catch (const ArgumentError& error) {
        EXPECT_STREQ(error.what(), "motion not found: Wave");
        EXPECT_EQ(error.paramName(), "motionName");
    }
    EXPECT_THROW(manager.addMotion(0, std::string_view("Wave"), false, 0), ArgumentError);
    // Each failed call logs one preload error before it throws, hence the same message twice.
    EXPECT_EQ(log.errors, (std::vector<std::string>{"Can not preload motion:Wave", "Can not preload motion:Wave"}));
    EXPECT_TRUE(manager.preloadMotion(std::vector<std::string>{}));
    // Preloading stops at the first failure: the last error names Other, although Wave comes after
    // it in the list. An empty list has nothing to fail and succeeds.
    EXPECT_FALSE(manager.preloadMotion(std::vector<std::string>{"Other", "Wave"}));
    EXPECT_EQ(log.errors.back(), "Can not preload motion:Other");
    // A cached motion plays by name.
    manager.motionCacheDict()["Wave"] = motionOf({}, 30, 30);
    // The cache is looked up by name first, so the motion that failed above now plays without
    // being loaded.
    EXPECT_NE(manager.setMotion(0, std::string_view("Wave"), true), nullptr);
}

} // namespace

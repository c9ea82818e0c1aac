/*
 * Simulated engine frames drive three seeker components, and what they raise is compared, in
 * order, with expected strings. Each fixture puts one seeker on a new node and adds listeners that
 * append a line of text to a shared vector. A test then sets input or moves a node, steps the
 * engine, and takes the vector's content for comparison. As the whole list is compared, an extra,
 * missing or reordered event fails just like a wrong value. The closing test copies a node
 * carrying all three seekers and checks that settings and listeners come along.
 */
#include "components/axis_input_seeker.h"
#include "components/touch_input_seeker.h"
#include "components/transform_seeker.h"

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/raw_input.h"
#include "platform/engine/reflection.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Frame length in seconds. The procrastination test counts frames by it: 0.5 s is five steps, so
// another value here changes its expectations.
constexpr float kDt = 0.1f;

// %g keeps six significant digits and drops trailing zeros, so 0.5f becomes "0.5", 10.0f becomes
// "10" and 1.001f becomes "1.001" in spite of float error. The expected strings are written in
// that form.
std::string format(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

class SeekerTest : public enginetest::EngineTest {
protected:
    // Input is set through static calls rather than through an object of the test, so a button or
    // axis left held would otherwise carry over into the next test.
    void TearDown() override {
        Input::reset();
        EngineTest::TearDown();
    }
    // Swapping empties the record, so each call returns just what was raised since the previous
    // one. Tests also call it and drop the result to discard events of their preparation.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
    // Filled by listeners that capture the fixture, in the order the events are raised.
    std::vector<std::string> events;
};

// Axis seeker.

class AxisSeekerTest : public SeekerTest {
protected:
    void SetUp() override {
        SeekerTest::SetUp();
        seeker = Node::create("axis").addComponent<AxisInputSeeker>();
        seeker->onOperating().addListener([this](bool on) { events.push_back(on ? "operating" : "idle"); });
        seeker->onChanged().addListener([this](float v) { events.push_back("changed " + format(v)); });
    }
    AxisInputSeeker* seeker = nullptr;
};

TEST_F(AxisSeekerTest, LeavingAndReturningToZero) {
    // The rows below drive the Cancel axis alone, so they depend on this default. The size is
    // asserted because the next line indexes the list.
    ASSERT_EQ(seeker->inputSources().size(), 1u);
    EXPECT_EQ(seeker->inputSources()[0].name, "Cancel");
    struct Row {
        float cancel;
        std::vector<std::string> expected;
    };
    // The rows run in sequence on one seeker, so each expectation depends on the value before it.
    // Going from 0 to 0.5 raises operating ahead of the value; going from 0.7 to 0 raises the
    // value first and idle last. A repeated 0.5 is silent, and a negative sum counts as operating
    // too.
    const Row rows[] = {
        {0, {}},
        {0.5f, {"operating", "changed 0.5"}},
        {0.5f, {}},
        {0.7f, {"changed 0.7"}},
        {0, {"changed 0", "idle"}},
        {-1, {"operating", "changed -1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cancel);
        Input::setAxis("Cancel", row.cancel);
        Engine::step(kDt);
        EXPECT_EQ(take(), row.expected);
    }
}

TEST_F(AxisSeekerTest, WeightedSumAndAnUnknownAxisLoggedWhileTheFrameGoesOn) {
    // The sum is 0.5 x 2 + 0.25 x -1 = 0.75.
    seeker->inputSources() = {{"Horizontal", 2}, {"Vertical", -1}};
    Input::setAxis("Horizontal", 0.5f);
    Input::setAxis("Vertical", 0.25f);
    Engine::step(kDt);
    EXPECT_EQ(take(), (std::vector<std::string>{"operating", "changed 0.75"}));

    // Created after the first step, so its value of 0.5 can come only from the frame in which the
    // first seeker fails.
    auto* other = Node::create("other").addComponent<AxisInputSeeker>();
    other->inputSources() = {{"Horizontal", 1}};
    // The frame with the unknown name raises no event and leaves the last value at 0.75, which is
    // also what the two valid sources still add up to.
    seeker->inputSources().push_back({"No Such Axis", 1});
    LogCapture log;
    Engine::step(kDt);
    EXPECT_EQ(log.count(LogLevel::Exception), 1u);
    EXPECT_EQ(other->lastValue(), 0.5f); // the other seeker's update still ran
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(seeker->lastValue(), 0.75f);
}

TEST_F(AxisSeekerTest, EnableAndDisable) {
    Input::setAxis("Cancel", 0.5f);
    Engine::step(kDt);
    take();
    // No frame runs before the check: disabling itself reports the return to 0 and then idle. The
    // second call finds nothing left to report.
    seeker->setEnabled(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"changed 0", "idle"}));
    seeker->setEnabled(false);
    EXPECT_TRUE(take().empty());
    // Enabling is silent although the axis still holds 0.5; the value is picked up by the next
    // frame as a fresh departure from 0.
    seeker->setEnabled(true);
    EXPECT_TRUE(take().empty());
    Engine::step(kDt);
    EXPECT_EQ(take(), (std::vector<std::string>{"operating", "changed 0.5"}));
}

TEST_F(AxisSeekerTest, AListenerThatDestroysOrDisablesTheSeekerEndsTheReport) {
    // Operating is raised ahead of the value, so disabling here has to hold back "changed 0.5". No
    // idle follows either. The seeker stays disabled, which keeps it out of the second half of the
    // test.
    seeker->onOperating().addListener([this](bool on) {
        if (on)
            seeker->setEnabled(false);
    });
    Input::setAxis("Cancel", 0.5f);
    Engine::step(kDt);
    EXPECT_EQ(take(), (std::vector<std::string>{"operating"}));

    auto* doomed = Node::create("doomed").addComponent<AxisInputSeeker>();
    // The value event of this node is not recorded, so the expected list holds its two operating
    // states alone. The captured pointer must not be used once the node is destroyed.
    doomed->onChanged().addListener([&](float) { Object::destroyImmediate(&doomed->node()); });
    doomed->onOperating().addListener([this](bool on) { events.push_back(on ? "doomed on" : "doomed off"); });
    Engine::step(kDt);
    // Destruction disables the seeker, which reports its return to 0 once; the update then stops.
    EXPECT_EQ(take(), (std::vector<std::string>{"doomed on", "doomed off"}));
}

// Touch seeker. An orthographic main camera 10 units high at z = -10: 108 pixels per unit, the
// screen centre (960, 540) over the world origin.

class TouchSeekerTest : public SeekerTest {
protected:
    void SetUp() override {
        SeekerTest::SetUp();
        Node& cameraNode = Node::create("camera");
        cameraNode.setTag(Camera::kMainCameraTag);
        cameraNode.transform().setPosition({0, 0, -10});
        auto* camera = cameraNode.addComponent<Camera>();
        // The orthographic size is half the visible height, so 5 gives the 10 units that the pixel
        // arithmetic of these tests rests on.
        camera->setOrthographic(true);
        camera->setOrthographicSize(5);
        seeker = Node::create("touch").addComponent<TouchInputSeeker>();
        follower = &Node::create("follower").transform();
        seeker->m_synchronizedTransforms.emplace_back(follower);
        seeker->onTouch().addListener([this](bool on) { events.push_back(on ? "touch" : "release"); });
        seeker->onZoom().addListener([this](float d) { events.push_back("zoom " + format(d)); });
        // Rounding to two decimals absorbs the small error of the conversion from pixels to world
        // units, which could otherwise show up in the text as 0.999999 instead of 1.
        seeker->onMainMove().addListener([this](Vector3 p) {
            events.push_back("move " + format(std::round(p.x * 100) / 100) + "," + format(std::round(p.y * 100) / 100));
        });
    }
    // Applies the input before stepping, so everything set in one lambda falls into the same
    // frame. An empty function stands for a frame without new input; it is tested first because
    // calling an empty std::function throws.
    static void frame(std::function<void()> input = {}) {
        if (input)
            input();
        Engine::step(kDt);
    }
    TouchInputSeeker* seeker = nullptr;
    Transform* follower = nullptr;
};

TEST_F(TouchSeekerTest, PressMoveAndRelease) {
    frame();
    EXPECT_TRUE(take().empty());
    frame([] {
        // 1068 - 960 = 108 pixels right of the centre, which is 1 unit. The press frame reports
        // the touch and then the position.
        Input::setMousePosition({1068, 540});
        Input::setMouseButton(0, true);
    });
    EXPECT_EQ(take(), (std::vector<std::string>{"touch", "move 1,0"}));
    EXPECT_NEAR(follower->position().x, 1, 1e-4f);
    frame(); // still: nothing
    EXPECT_TRUE(take().empty());
    // 648 - 540 = 108 pixels up, so y becomes 1 while x stays.
    frame([] { Input::setMousePosition({1068, 648}); });
    EXPECT_EQ(take(), (std::vector<std::string>{"move 1,1"}));
    // The release frame reports no further move, and the stored press position is cleared with it.
    frame([] { Input::setMouseButton(0, false); });
    EXPECT_EQ(take(), (std::vector<std::string>{"release"}));
    EXPECT_FALSE(seeker->lastPressMousePostion());
}

TEST_F(TouchSeekerTest, PressAndReleaseInOneFrameAndIgnorePressOnly) {
    // Press and release both land in one frame: both are reported in order, but no move comes
    // between them.
    frame([] {
        Input::setMouseButton(0, true);
        Input::setMouseButton(0, false);
    });
    EXPECT_EQ(take(), (std::vector<std::string>{"touch", "release"}));
    EXPECT_FALSE(seeker->lastPressMousePostion());

    // With this setting the press frame raises no move event, yet the transforms in the
    // synchronized list still follow: (1176 - 960) / 108 = 2.
    seeker->setIgnorePressOnly(true);
    frame([] {
        Input::setMousePosition({1176, 540});
        Input::setMouseButton(0, true);
    });
    EXPECT_EQ(take(), (std::vector<std::string>{"touch"}));
    EXPECT_NEAR(follower->position().x, 2, 1e-4f); // the synchronized node moved all the same
}

TEST_F(TouchSeekerTest, PinchFromThisFramesDeltas) {
    frame([] {
        // The zoom value is the change in distance between the two fingers, in pixels. They start
        // 100 apart, and a frame in which they only begin has no change to report. No mouse button
        // is set here, so no touch or move is expected either.
        Input::beginTouch(1, {100, 100});
        Input::beginTouch(2, {200, 100});
    });
    EXPECT_TRUE(take().empty()); // began, not moved
    // The distance grows from 100 to 150, hence 50.
    frame([] { Input::moveTouch(2, {250, 100}); });
    EXPECT_EQ(take(), (std::vector<std::string>{"zoom 50"}));
    frame();
    EXPECT_TRUE(take().empty()); // stationary
    frame([] { Input::moveTouch(1, {50, 100}); }); // the first finger alone: 150 to 200
    EXPECT_EQ(take(), (std::vector<std::string>{"zoom 50"}));
    // The first finger is sent to the place where it already is while the second one ends, so no
    // pair is left to measure.
    frame([] {
        Input::moveTouch(1, {50, 100});
        Input::endTouch(2);
    });
    EXPECT_TRUE(take().empty()); // one has ended
}

TEST_F(TouchSeekerTest, APressHeldStillLetsThePinchThrough) {
    frame([] {
        Input::setMousePosition({960, 540});
        Input::setMouseButton(0, true);
    });
    take();
    // Nothing is taken after this frame, so the check below covers it as well: fingers that begin
    // during a held press must raise neither a zoom nor a move.
    frame([] {
        Input::beginTouch(1, {100, 100});
        Input::beginTouch(2, {200, 100});
    });
    frame([] { Input::moveTouch(2, {250, 100}); });
    EXPECT_EQ(take(), (std::vector<std::string>{"zoom 50"}));
    frame([] { Input::setMouseButton(0, false); });
    EXPECT_EQ(take(), (std::vector<std::string>{"release"}));
}

// A listener that disables the seeker ends the frame's report: the release noted in the same frame
// as the pinch is not raised after it.
TEST_F(TouchSeekerTest, AListenerThatDisablesTheSeekerEndsTheFrame) {
    seeker->onZoom().addListener([this](float) { seeker->setEnabled(false); });
    frame([] { Input::setMouseButton(0, true); });
    frame([] {
        Input::beginTouch(1, {100, 100});
        Input::beginTouch(2, {200, 100});
    });
    take();
    // Both inputs have to share one frame. The zoom goes out first and its listener disables the
    // seeker, so the release still waiting in that frame is dropped.
    frame([] {
        Input::moveTouch(2, {250, 100});
        Input::setMouseButton(0, false);
    });
    EXPECT_EQ(take(), (std::vector<std::string>{"zoom 50"}));
}

TEST_F(TouchSeekerTest, DisablingDuringAPressReleasesAndEnablingClearsQuietly) {
    frame([] { Input::setMouseButton(0, true); });
    take();
    // The release comes from disabling, not from a frame, and the button is still down in the
    // input state.
    seeker->setEnabled(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"release"}));
    EXPECT_FALSE(seeker->lastPressMousePostion());
    seeker->setEnabled(true);
    EXPECT_TRUE(take().empty());
    // A press starts when the button goes down, not because it is held, so the seeker waits for
    // the next one.
    frame(); // held, but no press in progress now: nothing
    EXPECT_TRUE(take().empty());
}

TEST_F(TouchSeekerTest, ForcedMovesWithoutAPress) {
    // Forced moves are raised at once, without a frame and without touch or release around them.
    // The screen centre lies over the world origin, hence 0,0.
    seeker->moveToScreenCenter();
    EXPECT_EQ(take(), (std::vector<std::string>{"move 0,0"}));
    seeker->moveToWorldPoint({2, -1, 0});
    EXPECT_EQ(take(), (std::vector<std::string>{"move 2,-1"}));
    EXPECT_NEAR(follower->position().x, 2, 1e-4f);
    Transform& parent = Node::create("parent").transform();
    // Local zero is taken in the space of the seeker's parent, so the reported world point is the
    // parent's own position.
    parent.setPosition({-1, 1, 0});
    seeker->transform().setParent(&parent);
    seeker->moveToLocalZero();
    EXPECT_EQ(take(), (std::vector<std::string>{"move -1,1"}));
    EXPECT_FALSE(seeker->lastPressMousePostion());
}

// Transform seeker.

class TransformSeekerTest : public SeekerTest {
protected:
    void SetUp() override {
        SeekerTest::SetUp();
        Node& parent = Node::create("parent");
        // The offset makes local and world position differ, 0 against 10, so a test can tell which
        // of them is reported.
        parent.transform().setPosition({10, 0, 0});
        Node& n = Node::create("n", &parent);
        seeker = n.addComponent<TransformSeeker>();
        seeker->onPositionChanged().addListener(
            [this](Vector3 p) { events.push_back("position " + format(p.x)); });
        seeker->onRotationChanged().addListener([this](Quaternion) { events.push_back("rotation"); });
        seeker->onScaleChanged().addListener([this](Vector3 s) { events.push_back("scale " + format(s.x)); });
    }
    Transform& node() { return seeker->transform(); }
    TransformSeeker* seeker = nullptr;
};

// Frame by frame: the first run reports all three, then only changes above the thresholds. A move
// of 1e-6 stays below; a turn of 0.1 degree keeps the rotation (dot 0.9999996), while one of
// 1 degree (dot 0.99996) and a move of 0.001 (squared 1e-6) are changes.
TEST_F(TransformSeekerTest, FirstRunReportsAllThenOnlyChanges) {
    // The steps build on each other: each change applies to the transform the earlier steps left,
    // and one frame runs after it. Within a frame the order is position, rotation, scale, whatever
    // the order of the setters.
    struct Step {
        std::function<void(Transform&)> change;
        std::vector<std::string> heard;
    } steps[] = {
        {[](Transform&) {}, {"position 0", "rotation", "scale 1"}},
        {[](Transform&) {}, {}},
        {[](Transform& t) {
             t.setLocalPosition({1, 0, 0});
             t.setLocalScale({2, 2, 2});
         },
         {"position 1", "scale 2"}},
        {[](Transform& t) {
             t.setLocalEulerAngles({0, 0, 30});
             t.setLocalPosition({1 + 1e-6f, 0, 0});
         },
         {"rotation"}},
        {[](Transform& t) { t.setLocalEulerAngles({0, 0, 30.1f}); }, {}},
        {[](Transform& t) {
             t.setLocalEulerAngles({0, 0, 31.1f});
             t.setLocalPosition({1.001f, 0, 0});
         },
         {"position 1.001", "rotation"}},
        {[](Transform& t) { t.setLocalScale({3, 3, 3}); }, {"scale 3"}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i].change(node());
        Engine::step(kDt);
        EXPECT_EQ(take(), steps[i].heard);
    }
}

TEST_F(TransformSeekerTest, WorldLocalSwitchReportsWithoutMovement) {
    Engine::step(kDt);
    take();
    // The node stays where it is, but its position now reads 10 instead of 0.
    seeker->setPositionIsGlobal(true);
    Engine::step(kDt);
    EXPECT_EQ(take(), (std::vector<std::string>{"position 10"}));
    // The parent is not rotated, so local and world rotation are equal here. The report therefore
    // comes from the switch itself, not from a difference in value, and the position is not
    // reported again.
    seeker->setRotationIsGlobal(true);
    Engine::step(kDt);
    EXPECT_EQ(take(), (std::vector<std::string>{"rotation"}));
}

TEST_F(TransformSeekerTest, ProcrastinationWeighsDistanceByElapsedTime) {
    seeker->setPositionProcrastination(0.5f);
    seeker->setRotationProcrastination(10.0f);
    Engine::step(kDt);
    take();
    // 1 unit after 0.1 s: 0.1 < 0.5, kept back; the cache keeps its time, so the same offset
    // reports once 0.5 s have passed since the last report.
    node().setLocalPosition({1, 0, 0});
    // The weight is distance x elapsed time: 1 x 0.1 up to 1 x 0.4 stay below 0.5, and the fifth
    // frame reaches it.
    for (int i = 0; i < 4; ++i) {
        Engine::step(kDt);
        EXPECT_TRUE(take().empty()) << i;
    }
    Engine::step(kDt);
    EXPECT_EQ(take(), (std::vector<std::string>{"position 1"}));
    // 90 degrees: 90 x 0.1 = 9 < 10, then 90 x 0.2 = 18 reports.
    node().setLocalEulerAngles({0, 0, 90});
    Engine::step(kDt);
    EXPECT_TRUE(take().empty());
    Engine::step(kDt);
    EXPECT_EQ(take(), (std::vector<std::string>{"rotation"}));
    // An unchanged value renews the cache time: a later small move waits again.
    Engine::step(kDt);
    Engine::step(kDt);
    // By the next frame five frames, or 0.5 s, have passed since the last position report. Without
    // the renewal 1 x 0.5 would reach the threshold; with it the time counts from the previous
    // frame, and 1 x 0.1 stays below.
    node().setLocalPosition({2, 0, 0});
    Engine::step(kDt);
    EXPECT_TRUE(take().empty());
}

TEST_F(TransformSeekerTest, AListenerThatDisablesTheSeekerEndsTheReport) {
    // A first run would report all three values. Disabling after the position has to hold back
    // rotation and scale, and it raises nothing of its own.
    seeker->onPositionChanged().addListener([this](Vector3) { seeker->setEnabled(false); });
    Engine::step(kDt);
    EXPECT_EQ(take(), (std::vector<std::string>{"position 0"}));
}

TEST_F(TransformSeekerTest, LatePhaseEnableClearsAndAListenerMayDestroyTheNode) {
    seeker->setUpdatePhase(TransformSeeker::UpdatePhase::LateUpdate);
    Engine::step(kDt);
    EXPECT_EQ(take().size(), 3u);
    // Switching off and on drops the cache, so the next frame counts as a first run and reports
    // all three values for a node that has not moved.
    seeker->setEnabled(false);
    seeker->setEnabled(true);
    EXPECT_FALSE(seeker->lastCache());
    Engine::step(kDt);
    EXPECT_EQ(take().size(), 3u);

    // The reset that follows is needed to trigger this listener, since an unmoved node would raise
    // nothing. After the step the seeker is gone and its pointer must not be used.
    seeker->onPositionChanged().addListener([this](Vector3) { Object::destroyImmediate(&seeker->node()); });
    seeker->setEnabled(false);
    seeker->setEnabled(true);
    Engine::step(kDt);
    EXPECT_EQ(take(), (std::vector<std::string>{"position 0"}));
}

// Node templates: a copied seeker keeps its settings and the stored listeners of every event, each
// pointing at the copy; the axis seeker's last sum is a field found by name.
TEST_F(SeekerTest, CopiesKeepSettingsAndStoredListeners) {
    Node& root = Node::create("root");
    Node& follower = Node::create("follower", &root);
    auto* axis = root.addComponent<AxisInputSeeker>();
    axis->inputSources() = {{"Horizontal", 2}};
    auto* touch = root.addComponent<TouchInputSeeker>();
    touch->setIgnorePressOnly(true);
    // The follower is a child of the copied root, so the copy's entry has to point to the copied
    // child and not to this one.
    touch->m_synchronizedTransforms.emplace_back(&follower.transform());
    auto* moves = root.addComponent<TransformSeeker>();
    moves->setUpdatePhase(TransformSeeker::UpdatePhase::LateUpdate);
    moves->setPositionProcrastination(0.5f);
    moves->setRotationIsGlobal(true);
    // This local list hides the fixture's record of the same name. It holds every event of the
    // three seekers, so an event added to one of them belongs here and in the list of copies
    // below.
    const std::vector<EventBase*> events = {&axis->onOperating(),        &axis->onChanged(),
                                            &touch->onTouch(),           &touch->onZoom(),
                                            &touch->onMainMove(),        &moves->onPositionChanged(),
                                            &moves->onRotationChanged(), &moves->onScaleChanged()};
    for (EventBase* event : events)
        event->addStoredListener(*touch, "moveToScreenCenter");

    Node& copy = Node::instantiate(root);
    auto* axisCopy = copy.getComponent<AxisInputSeeker>();
    auto* touchCopy = copy.getComponent<TouchInputSeeker>();
    auto* movesCopy = copy.getComponent<TransformSeeker>();
    ASSERT_EQ(axisCopy->inputSources().size(), 1u);
    EXPECT_EQ(axisCopy->inputSources()[0].name, "Horizontal");
    EXPECT_EQ(axisCopy->inputSources()[0].weight, 2);
    EXPECT_TRUE(touchCopy->ignorePressOnly());
    ASSERT_EQ(touchCopy->m_synchronizedTransforms.size(), 1u);
    EXPECT_EQ(touchCopy->m_synchronizedTransforms[0].get(), &copy.transform().child(0));
    EXPECT_EQ(movesCopy->updatePhase(), TransformSeeker::UpdatePhase::LateUpdate);
    EXPECT_EQ(movesCopy->positionProcrastination(), 0.5f);
    EXPECT_TRUE(movesCopy->rotationIsGlobal());
    const std::vector<const EventBase*> copied = {&axisCopy->onOperating(),        &axisCopy->onChanged(),
                                                  &touchCopy->onTouch(),           &touchCopy->onZoom(),
                                                  &touchCopy->onMainMove(),        &movesCopy->onPositionChanged(),
                                                  &movesCopy->onRotationChanged(), &movesCopy->onScaleChanged()};
    for (size_t i = 0; i < copied.size(); ++i) {
        SCOPED_TRACE(i);
        // Asserted before the listener is indexed. The stored target was the original touch seeker
        // inside the copied tree, so the copy has to name its own.
        ASSERT_EQ(copied[i]->storedListenerCount(), 1);
        EXPECT_EQ(copied[i]->storedListener(0).target.get(), touchCopy);
    }

    // The name is resolved at run time: a changed field name still compiles and shows up as a null
    // result here.
    const MemberInfo* last = findField(AxisInputSeeker::staticType(), "m_lastValue", BindingFlags::AllInstance);
    ASSERT_NE(last, nullptr);
    last->setValue(box(axis), box(0.25f));
    EXPECT_EQ(axis->lastValue(), 0.25f);
}

} // namespace

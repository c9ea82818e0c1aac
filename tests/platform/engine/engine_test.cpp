/*
 * Steps the engine by hand and checks what one frame does and in which order. Most tests put
 * recorder components on nodes, call Engine::step with a chosen delta, and compare the shared call
 * list with an exact expected sequence. takeCalls hands over what was recorded and empties the
 * list, so a call to it before a step also discards the setup noise. The remaining tests look at
 * the clock, weak references, or captured log entries, since a failure inside a callback shows up
 * as a log entry and not as an exception from step.
 */
#include "platform/engine/engine.h"

#include "tests/platform/engine/recorder.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

ENGINE_DEFINE_TYPE(enginetest::Recorder, {.fullName = "enginetest.Recorder", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(enginetest::Idle, {.fullName = "enginetest.Idle", .base = &engine::Behaviour::staticType})

namespace {

using namespace engine;
using enginetest::EngineTest;
using enginetest::Recorder;
using ::testing::ElementsAre;

using FrameTest = EngineTest;

TEST_F(FrameTest, CallbackOrderAcrossFramesAndDestruction) {
    Node& a = Node::create("a");
    a.addComponent<Recorder>();
    // Both calls come from addComponent itself, before any step; start waits for the first frame.
    EXPECT_THAT(takeCalls(), ElementsAre("a:awake", "a:onEnable"));

    Engine::addHook(FramePhase::Render, [] { enginetest::calls().push_back("hook:render"); });
    Engine::addHook(FramePhase::EndOfFrame, [] { enginetest::calls().push_back("hook:endOfFrame"); });
    Engine::step(0.1f);
    EXPECT_THAT(takeCalls(), ElementsAre("a:start", "a:update", "a:lateUpdate", "hook:render", "a:onGUI",
                                         "hook:endOfFrame"));
    // The second frame differs from the first only in the missing start.
    Engine::step(0.1f);
    EXPECT_THAT(takeCalls(), ElementsAre("a:update", "a:lateUpdate", "hook:render", "a:onGUI", "hook:endOfFrame"));

    Object::destroy(&a);
    Engine::step(0.1f);
    // Still found during the frame: it gets its callbacks, then goes at the end.
    EXPECT_THAT(takeCalls(), ElementsAre("a:update", "a:lateUpdate", "hook:render", "a:onGUI", "hook:endOfFrame",
                                         "a:onDisable", "a:onDestroy"));
}

TEST_F(FrameTest, StartRunsBeforeFirstUpdateAndOnlyOnce) {
    Node& a = Node::create("a");
    auto* first = a.addComponent<Recorder>();
    // A behaviour added during update starts next frame, before its own first update.
    first->onUpdate = [](Recorder& r) {
        // The count already reads 1 inside the first step, so b is created in that frame alone and
        // not again in the second.
        if (Time::frameCount() == 1) {
            Node& b = Node::create("b");
            b.addComponent<Recorder>();
        }
        (void)r;
    };
    takeCalls();
    Engine::step(0.1f);
    // b wakes in the middle of a's update, between a:update and a:lateUpdate. Because it has not
    // started, it gets no lateUpdate or onGUI in this frame either.
    EXPECT_THAT(takeCalls(), ElementsAre("a:start", "a:update", "b:awake", "b:onEnable", "a:lateUpdate", "a:onGUI"));
    Engine::step(0.1f);
    // Pending starts run before the update phase, so b:start comes ahead of a:update although a is
    // the older node.
    EXPECT_THAT(takeCalls(), ElementsAre("b:start", "a:update", "b:update", "a:lateUpdate", "b:lateUpdate", "a:onGUI",
                                         "b:onGUI"));
    // Disable and re-enable: no second start.
    first->setEnabled(false);
    first->setEnabled(true);
    Engine::step(0.1f);
    auto calls = takeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "a:start"), 0);
}

TEST_F(FrameTest, DisabledBeforeStartStartsWhenEnabledAgain) {
    Node& a = Node::create("a");
    auto* r = a.addComponent<Recorder>();
    r->setEnabled(false);
    Engine::step(0.1f);
    // Drops the calls from setup and from the frame spent disabled, so the list below begins with
    // the re-enable.
    takeCalls();
    r->setEnabled(true);
    Engine::step(0.1f);
    // onEnable comes straight from setEnabled, while the start that was held back runs at the
    // beginning of the next step.
    EXPECT_THAT(takeCalls(), ElementsAre("a:onEnable", "a:start", "a:update", "a:lateUpdate", "a:onGUI"));
}

TEST_F(FrameTest, ThrowingCallbackIsLoggedWithContextAndFrameGoesOn) {
    LogCapture log;
    Node& a = Node::create("a");
    Node& b = Node::create("b");
    auto* thrower = a.addComponent<Recorder>();
    thrower->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    b.addComponent<Recorder>();
    takeCalls();
    Engine::step(0.1f);
    // The throw costs a nothing but the rest of that one callback: b still updates, and a itself
    // still gets lateUpdate and onGUI.
    EXPECT_THAT(takeCalls(), ElementsAre("a:start", "b:start", "a:update", "b:update", "a:lateUpdate", "b:lateUpdate",
                                         "a:onGUI", "b:onGUI"));
    // This has to be an ASSERT, because front() below needs a non-empty list. Reading the first
    // entry also means that nothing else may be logged before the exception.
    ASSERT_EQ(log.count(LogLevel::Exception, "boom"), 1u);
    const LogEntry& entry = log.entries().front();
    EXPECT_EQ(entry.context.get(), thrower);
    EXPECT_EQ(entry.contextId, thrower->instanceId());
    EXPECT_EQ(entry.exceptionType, "std::runtime_error");
}

TEST_F(FrameTest, DeferredAndImmediateDestruction) {
    struct Row {
        const char* name;
        bool immediate;
        bool foundDuringFrame;
    };
    for (const Row& row : {Row{"deferred", false, true}, Row{"immediate", true, false}}) {
        SCOPED_TRACE(row.name);
        Node& n = Node::create("victim");
        // Weak references are taken before the destruction because n itself must not be used once
        // the node is gone.
        WeakRef<Node> ref(n);
        WeakRef<Recorder> comp(n.addComponent<Recorder>());
        if (row.immediate)
            Object::destroyImmediate(&n);
        else
            Object::destroy(&n);
        EXPECT_EQ(Node::find("victim") != nullptr, row.foundDuringFrame);
        EXPECT_EQ(static_cast<bool>(ref), row.foundDuringFrame);
        // Only the deferred row may dereference here; on an expired reference the access throws
        // MissingObjectError, as the last check of the loop shows.
        if (row.foundDuringFrame) {
            EXPECT_TRUE(ref->isDestroyRequested());
        }
        Engine::step(0.1f);
        EXPECT_FALSE(ref);
        EXPECT_FALSE(comp);
        EXPECT_EQ(Node::find("victim"), nullptr);
        EXPECT_THROW((void)ref->name(), MissingObjectError);
    }
}

TEST_F(FrameTest, DestroyTwiceInOneFrameDestroysOnce) {
    Node& n = Node::create("n");
    n.addComponent<Recorder>();
    takeCalls();
    Object::destroy(&n);
    Object::destroy(&n);
    // A step of zero length is valid and still runs the end of the frame, where the requested
    // destruction is carried out.
    Engine::step(0.0f);
    auto calls = takeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "n:onDestroy"), 1);
    Object::destroy(nullptr); // null is accepted
    Object::destroyImmediate(nullptr);
}

TEST_F(FrameTest, DestroySelfInsideUpdate) {
    Node& a = Node::create("a");
    auto* r = a.addComponent<Recorder>();
    // The node goes away while its own update is running. Its onDisable and onDestroy therefore
    // land inside the update phase, b's update still follows, and a is left out of lateUpdate and
    // onGUI.
    r->onUpdate = [](Recorder& self) { Object::destroyImmediate(&self.node()); };
    Node::create("b").addComponent<Recorder>();
    takeCalls();
    Engine::step(0.1f);
    EXPECT_THAT(takeCalls(), ElementsAre("a:start", "b:start", "a:update", "a:onDisable", "a:onDestroy", "b:update",
                                         "b:lateUpdate", "b:onGUI"));
}

TEST_F(FrameTest, TimeFollowsTheStepOnly) {
    Engine::step(0.5f);
    Time::setTimeScale(0.0f);
    Engine::step(0.25f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.25f);
    Time::setTimeScale(2.0f);
    Engine::step(0.25f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f);
    // Scaled time adds 0.5 * 1 + 0.25 * 0 + 0.25 * 2 = 1.0, and unscaled time adds 0.5 + 0.25 +
    // 0.25 = 1.0. The steps are exact binary fractions, so no rounding error builds up.
    EXPECT_DOUBLE_EQ(Time::time(), 1.0);
    EXPECT_DOUBLE_EQ(Time::unscaledTime(), 1.0);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 1.0);
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_THROW(Time::setTimeScale(-1.0f), std::invalid_argument);
    EXPECT_THROW(Engine::step(-0.1f), std::invalid_argument);
    EXPECT_THROW(Engine::step(std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
    // The frame with time scale 0 was counted, but the two refused steps were not: bad deltas are
    // rejected before the counter moves.
    EXPECT_EQ(Time::frameCount(), 3);
}

TEST_F(FrameTest, StepInsideAFrameIsRefused) {
    LogCapture log;
    Engine::addHook(FramePhase::Update, [] { Engine::step(0.1f); });
    Engine::step(0.1f);
    // The inner step throws, and the outer frame logs that like any other failing hook and runs to
    // its end, which is why inFrame is false afterwards.
    EXPECT_EQ(log.count(LogLevel::Exception, "inside a frame"), 1u);
    EXPECT_FALSE(Engine::inFrame());
}

TEST_F(FrameTest, HooksCanBeRemovedAndFailuresAreLogged) {
    LogCapture log;
    int runs = 0;
    Engine::HookId id = Engine::addHook(FramePhase::LateUpdate, [&] { ++runs; });
    Engine::addHook(FramePhase::LateUpdate, [] { throw std::runtime_error("hook failed"); });
    Engine::step(0.1f);
    Engine::removeHook(id);
    Engine::step(0.1f);
    EXPECT_EQ(runs, 1);
    // The failing hook stays registered and throws in both frames, giving two entries, while the
    // counter ran only in the frame before its removal.
    EXPECT_EQ(log.count(LogLevel::Exception, "hook failed"), 2u);
}

TEST_F(FrameTest, ApplicationEventsReachActiveAndEnabledBehaviours) {
    Node& a = Node::create("a");
    Node& b = Node::create("b");
    a.addComponent<Recorder>();
    b.addComponent<Recorder>();
    // Here the node is inactive while its component stays enabled, and that is enough to keep the
    // events away from b.
    b.setActive(false);
    takeCalls();
    // These three calls deliver their events directly; no step is needed before the recorded list
    // is read.
    Engine::sendApplicationFocus(false);
    Engine::sendApplicationPause(true);
    Engine::sendApplicationQuit();
    EXPECT_THAT(takeCalls(), ElementsAre("a:unfocus", "a:pause", "a:quit"));
}

} // namespace

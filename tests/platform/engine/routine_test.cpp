/*
 * Checks coroutines that a behaviour runs frame by frame. Starting a routine runs its body at once
 * up to the first wait, and each engine step then resumes the routines whose wait is over. The
 * tests read this order from marks that carry the frame number, from recorded calls or from plain
 * counters. A routine depends on its owner: destroying the owner or deactivating its node ends it,
 * and an exception ends it with a log entry.
 */
#include "platform/engine/routine.h"

#include "tests/platform/engine/recorder.h"

#include <gmock/gmock.h>

namespace {

using namespace engine;
using enginetest::EngineTest;
using enginetest::Idle;
using ::testing::ElementsAre;

using RoutineTest = EngineTest;

std::vector<std::string> g_trace;

// The frame number makes a trace entry such as "end@5" state both what ran and when.
void mark(const std::string& what) {
    g_trace.push_back(what + "@" + std::to_string(Time::frameCount()));
}

Routine waitsNextFrame() {
    mark("begin");
    co_await NextFrame{};
    mark("end");
}
Routine waitsSeconds() {
    mark("begin");
    co_await WaitForSeconds{0.25f}; // scaled: time scale 0.5 makes it five frames of 0.1 s
    mark("end");
}
Routine waitsRealtime() {
    mark("begin");
    // Not slowed by the time scale: frames of 0.1 s add up to 0.1, 0.2 and 0.3, so 0.25 is passed
    // in the third.
    co_await WaitForSecondsRealtime{0.25f};
    mark("end");
}
Routine waitsEndOfFrame() {
    mark("begin");
    // Begun before the first step, this wait ends in frame 1, as NextFrame does; the order of the
    // two within a frame is checked in PhasesWithinAFrame.
    co_await EndOfFrame{};
    mark("end");
}
Routine waitsCondition() {
    mark("begin");
    co_await WaitUntil{[] { return Time::frameCount() >= 4; }};
    mark("end");
}
Routine waitsWhile() {
    mark("begin");
    co_await WaitWhile{[] { return Time::frameCount() < 2; }};
    mark("end");
}
Routine inner() {
    mark("inner");
    co_await NextFrame{};
    mark("inner done");
}
Routine waitsNested() {
    mark("begin");
    // The inner routine starts inside this wait, in the same frame, and the outer one goes on in
    // the very frame in which the inner one ends: "inner done@1" and then "end@1".
    co_await inner();
    mark("end");
}

TEST_F(RoutineTest, EveryWaitKind) {
    struct Row {
        const char* name;
        Routine (*make)();
        std::vector<std::string> trace;
    };
    const Row rows[] = {
        {"next frame", waitsNextFrame, {"begin@0", "end@1"}},
        {"scaled seconds", waitsSeconds, {"begin@0", "end@5"}},
        {"realtime seconds", waitsRealtime, {"begin@0", "end@3"}},
        {"end of frame", waitsEndOfFrame, {"begin@0", "end@1"}},
        {"until", waitsCondition, {"begin@0", "end@4"}},
        {"while", waitsWhile, {"begin@0", "end@2"}},
        {"nested", waitsNested, {"begin@0", "inner@0", "inner done@1", "end@1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_trace.clear();
        // Every row expects its marks to start at frame 0, so the engine is shut down between
        // rows. The time scale is set after that, for each row anew.
        Engine::shutdown();
        Time::setTimeScale(0.5f);
        Node& n = Node::create("n");
        auto* owner = n.addComponent<Idle>();
        RoutineHandle h = owner->startRoutine(row.make());
        // Synchronous up to the first wait: everything of frame 0 has run.
        std::vector<std::string> atStart;
        for (const std::string& t : row.trace)
            if (t.ends_with("@0"))
                atStart.push_back(t);
        EXPECT_EQ(g_trace, atStart);
        // Eight steps outlast the slowest row, which ends in frame 5.
        for (int i = 0; i < 8; ++i)
            Engine::step(0.1f);
        EXPECT_EQ(g_trace, row.trace);
        EXPECT_FALSE(h.isRunning());
    }
}

TEST_F(RoutineTest, PhasesWithinAFrame) {
    Node& n = Node::create("n");
    auto* r = n.addComponent<enginetest::Recorder>();
    r->onLateUpdate = [](enginetest::Recorder&) { enginetest::calls().push_back("lateUpdate"); };
    auto routine = []() -> Routine {
        co_await NextFrame{};
        enginetest::calls().push_back("routine");
        co_await EndOfFrame{};
        enginetest::calls().push_back("endOfFrame routine");
        co_await EndOfFrame{}; // waited for in that phase: the next frame's
        enginetest::calls().push_back("next endOfFrame routine");
    };
    r->startRoutine(routine());
    // Drops what the set-up recorded, so that the next list holds the calls of a single step.
    takeCalls();
    Engine::step(0.1f);
    // A routine waiting for the next frame resumes between update and lateUpdate, and one waiting
    // for the end of the frame after onGUI.
    EXPECT_THAT(takeCalls(), ElementsAre("n:start", "n:update", "routine", "n:lateUpdate", "lateUpdate", "n:onGUI",
                                         "endOfFrame routine"));
    Engine::step(0.1f);
    // "n:start" is missing because it belongs to the first frame only.
    EXPECT_THAT(takeCalls(), ElementsAre("n:update", "n:lateUpdate", "lateUpdate", "n:onGUI", "next endOfFrame routine"));
}

TEST_F(RoutineTest, WaitForAnotherStartedRoutine) {
    Node& n = Node::create("n");
    auto* owner = n.addComponent<Idle>();
    g_trace.clear();
    RoutineHandle first = owner->startRoutine([]() -> Routine {
        co_await WaitUntil{[] { return Time::frameCount() >= 2; }};
        mark("first");
    }());
    // The handle is passed as an argument, not captured: the lambda object dies with this
    // statement, while arguments are copied into the coroutine and stay valid across its waits.
    owner->startRoutine([](RoutineHandle other) -> Routine {
        co_await other;
        mark("second");
    }(first));
    for (int i = 0; i < 4; ++i)
        Engine::step(0.1f);
    EXPECT_THAT(g_trace, ElementsAre("first@2", "second@2")); // later in the same pass
}

TEST_F(RoutineTest, StopOneAndAllAndStopIsHarmlessAfterTheEnd) {
    Node& n = Node::create("n");
    auto* owner = n.addComponent<Idle>();
    int ticks = 0;
    // The body reaches ticks through this lambda object, so the lambda must stay alive while
    // either routine can still run.
    auto ticking = [&ticks]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    RoutineHandle a = owner->startRoutine(ticking());
    RoutineHandle b = owner->startRoutine(ticking());
    EXPECT_EQ(ticks, 2);
    owner->stopRoutine(a);
    EXPECT_FALSE(a.isRunning());
    EXPECT_TRUE(b.isRunning());
    Engine::step(0.1f);
    // Both routines ticked once at their start, and only b is left to tick in this step: 2 + 1.
    EXPECT_EQ(ticks, 3);
    owner->stopAllRoutines();
    Engine::step(0.1f);
    EXPECT_EQ(ticks, 3);
    // Three handles with nothing to stop: a routine stopped earlier, an empty handle, and a
    // routine that ended inside startRoutine because it never waits.
    owner->stopRoutine(a);
    owner->stopRoutine(RoutineHandle());
    RoutineHandle ended = owner->startRoutine([]() -> Routine { co_return; }());
    EXPECT_FALSE(ended.isRunning());
    owner->stopRoutine(ended);
}

TEST_F(RoutineTest, OwnerInactiveOrDestroyedStopsRoutines) {
    struct Row {
        const char* name;
        std::function<void(Node&, Behaviour&)> act;
        // Counts the tick at the start as well: 1 means stopped at once, 2 that one more frame
        // ran, and 4 that all three steps ran. Object::destroy gives 2 because the node lives on
        // until the end of the first frame.
        int ticksAfter;
    };
    const Row rows[] = {
        {"node deactivated", [](Node& n, Behaviour&) { n.setActive(false); }, 1},
        {"owner destroyed", [](Node&, Behaviour& b) { Object::destroyImmediate(&b); }, 1},
        {"node destroyed at end of frame", [](Node& n, Behaviour&) { Object::destroy(&n); }, 2},
        {"owner only disabled", [](Node&, Behaviour& b) { b.setEnabled(false); }, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Node& n = Node::create("n");
        auto* owner = n.addComponent<Idle>();
        int ticks = 0;
        RoutineHandle h = owner->startRoutine([](int& t) -> Routine {
            for (;;) {
                ++t;
                co_await NextFrame{};
            }
        }(ticks));
        row.act(n, *owner);
        for (int i = 0; i < 3; ++i)
            Engine::step(0.1f);
        EXPECT_EQ(ticks, row.ticksAfter);
        // Only the row with 4 ticks was never stopped, so that number also tells whether the
        // routine should still be running.
        EXPECT_EQ(h.isRunning(), row.ticksAfter == 4);
        // The routine of the last row still refers to ticks, a local of this pass, so it must not
        // be resumed after the pass ends.
        Engine::shutdown();
    }
}

TEST_F(RoutineTest, RefusedOnInactiveNode) {
    LogCapture log;
    Node& n = Node::create("n");
    auto* owner = n.addComponent<Idle>();
    n.setActive(false);
    bool ran = false;
    RoutineHandle h = owner->startRoutine([](bool& r) -> Routine {
        r = true;
        co_return;
    }(ran));
    // Calling the lambda only creates the routine; its body waits for startRoutine. A refused
    // start therefore leaves ran false and returns an empty handle.
    EXPECT_FALSE(h);
    EXPECT_FALSE(ran);
    EXPECT_EQ(log.count(LogLevel::Error, "inactive"), 1u);
}

TEST_F(RoutineTest, FailureEndsTheRoutineAndIsLoggedWithTheOwner) {
    LogCapture log;
    Node& n = Node::create("n");
    auto* owner = n.addComponent<Idle>();
    auto failing = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("routine failed");
    };
    // The nested routine is taken by value, so it lives in the outer one's frame until it is moved
    // into the wait.
    auto outer = [](Routine nested, bool& after) -> Routine {
        co_await std::move(nested);
        after = true;
    };
    bool after = false;
    RoutineHandle h = owner->startRoutine(outer(failing(), after));
    Engine::step(0.1f);
    EXPECT_FALSE(h.isRunning());
    EXPECT_FALSE(after); // the nested failure went through the outer routine
    // The exception passes through two routines but is logged once, with the behaviour that
    // started the outer one as its context.
    ASSERT_EQ(log.count(LogLevel::Exception, "routine failed"), 1u);
    EXPECT_EQ(log.entries().back().context.get(), owner);
    // A failure before the first wait is logged too.
    owner->startRoutine([]() -> Routine {
        // The co_return below is never reached, but it makes the lambda a coroutine. Without it
        // the throw would happen in the call itself, before startRoutine could catch it.
        throw std::runtime_error("at once");
        co_return;
    }());
    EXPECT_EQ(log.count(LogLevel::Exception, "at once"), 1u);
}

TEST_F(RoutineTest, RoutineStoppingItself) {
    Node& n = Node::create("n");
    auto* owner = n.addComponent<Idle>();
    int steps = 0;
    // Declared before the start because the routine takes it by reference. The first part of the
    // body runs before the assignment, so the handle may be read only after the first wait.
    RoutineHandle self;
    self = owner->startRoutine([](int& s, RoutineHandle& me, Behaviour& b) -> Routine {
        for (;;) {
            ++s;
            co_await NextFrame{};
            b.stopRoutine(me);
        }
    }(steps, self, *owner));
    Engine::step(0.1f);
    Engine::step(0.1f);
    // One step at the start and one in frame 1: there the stop does not cut the body short, so the
    // loop counts once more and suspends at the next wait, from which it is not resumed.
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(self.isRunning());
}

} // namespace

// Temporaries of a co_await expression (a condition capturing heap data, a text argument of a
// nested routine) are destroyed once; the sanitizer build catches a compiler that does otherwise.
Routine countsText(std::string text, int* out) {
    // The text is a by-value parameter, so it must survive in the coroutine across this wait and
    // still have its full length afterwards.
    co_await NextFrame{};
    *out += static_cast<int>(text.size());
}
TEST_F(RoutineTest, TemporariesOfAWaitAreDestroyedOnce) {
    Node& n = Node::create("n");
    auto* owner = n.addComponent<Idle>();
    int total = 0;
    owner->startRoutine([](int* out) -> Routine {
        // 64 characters exceed the small-string buffers of the common standard libraries, so each
        // captured copy owns heap memory that a second destruction would free twice.
        std::string heap(64, 'x');
        co_await WaitUntil{[heap] { return Time::frameCount() >= 2 && heap.size() == 64; }};
        co_await WaitWhile{[heap] { return Time::frameCount() < 3 || heap.empty(); }};
        co_await countsText(std::string(100, 'y'), out);
    }(&total));
    // The waits end in frames 2, 3 and 4, so six steps are enough to reach the addition of 100.
    for (int i = 0; i < 6; ++i)
        Engine::step(0.1f);
    EXPECT_EQ(total, 100);
}

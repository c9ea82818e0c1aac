/*
 * Checks how startContextedCoroutine drives a routine on a host component and how
 * updateDisposedCoroutine drains work on the calling thread. A context is asked before each step
 * and told once when the course ends, be it by completion, refusal, failure or loss of the host.
 * Engine::step advances the frames; the drain runs queued actions and reports courses that were
 * dropped with their host. Routines and contexts write into one trace, so the tests can compare
 * order as well as counts. The routine host and the engine are static state, which the fixture
 * sets up and takes down around each test.
 */
#include "host/native_coroutine.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

class RoutineHost : public engine::Behaviour {
    ENGINE_OBJECT(RoutineHost)
};

struct RecordingContext : NativeCoroutine::Context {
    // Points at the fixture's trace, which has to outlive every course that still holds this
    // context.
    std::vector<std::string>* trace;
    int finished = 0;
    int checks = 0;
    int allowChecks = 1 << 30; // answers true this many times
    explicit RecordingContext(std::vector<std::string>& t) : trace(&t) {}
    bool checkContinue(NativeCoroutine::LocalTime) override {
        ++checks;
        trace->push_back("check");
        // The counter is raised first, so a limit of 2 passes checks 1 and 2 and refuses the
        // third, and a limit of 0 refuses the very first.
        return checks <= allowChecks;
    }
    void onFinished() override {
        ++finished;
        trace->push_back("finished");
    }
};

class NativeCoroutineTest : public ::testing::Test {
protected:
    // Starts from an empty engine, whatever ran before, and names the host only once the component
    // exists.
    void SetUp() override {
        engine::Engine::shutdown();
        m_node = &engine::Node::create("NativeIOManager");
        m_host = m_node->addComponent<RoutineHost>();
        NativeCoroutine::setRoutineHost(m_host);
    }
    // The order matters. The host is unset before the engine destroys it, and the drain comes last
    // because shutdown may drop courses whose contexts still have to report into m_trace while it
    // is alive.
    void TearDown() override {
        NativeCoroutine::setRoutineHost(nullptr);
        engine::Engine::shutdown();
        NativeCoroutine::updateDisposedCoroutine();
    }
    std::shared_ptr<RecordingContext> context() { return std::make_shared<RecordingContext>(m_trace); }

    std::vector<std::string> m_trace;
    engine::Node* m_node = nullptr;
    RoutineHost* m_host = nullptr;
};

// Ends without suspending. Its body does not run when it is called but when the course takes its
// first step, which is why "check" comes before "step" in the traces.
NativeCoroutine::Routine oneStep(std::vector<std::string>& trace) {
    trace.push_back("step");
    co_return;
}

NativeCoroutine::Routine inner(std::vector<std::string>& trace) {
    trace.push_back("inner 1");
    co_yield engine::NextFrame{};
    trace.push_back("inner 2");
}

NativeCoroutine::Routine outer(std::vector<std::string>& trace) {
    trace.push_back("outer 1");
    // Yielding a routine makes the course run it to its end before this one goes on.
    co_yield inner(trace);
    trace.push_back("outer 2");
    co_yield engine::NextFrame{};
    trace.push_back("outer 3");
}

// The co_yield makes this a coroutine whichever way atOnce is set, so the exception comes from a
// step and not from the call that creates the routine.
NativeCoroutine::Routine failing(std::vector<std::string>& trace, bool atOnce) {
    if (!atOnce) {
        trace.push_back("before");
        co_yield engine::NextFrame{};
    }
    throw std::runtime_error("routine failed");
}

TEST_F(NativeCoroutineTest, RoutineEndingInItsFirstStepGivesNullAndOneFinish) {
    auto ctx = context();
    // The start call already ran the routine to its end, so there is nothing left to hand out a
    // handle for.
    EXPECT_EQ(NativeCoroutine::startContextedCoroutine(oneStep(m_trace), ctx), nullptr);
    EXPECT_EQ(m_trace, (std::vector<std::string>{"check", "step", "finished"}));
    // Another frame and a drain follow to show that the finish is not reported a second time.
    engine::Engine::step(0.1f);
    NativeCoroutine::updateDisposedCoroutine();
    EXPECT_EQ(ctx->finished, 1);
}

TEST_F(NativeCoroutineTest, RefusedBeforeTheFirstStepNeverRuns) {
    auto ctx = context();
    ctx->allowChecks = 0;
    EXPECT_EQ(NativeCoroutine::startContextedCoroutine(oneStep(m_trace), ctx), nullptr);
    NativeCoroutine::updateDisposedCoroutine();
    // The finish is reported even though the body never ran, so a context can rely on it for its
    // cleanup.
    EXPECT_EQ(m_trace, (std::vector<std::string>{"check", "finished"}));
}

TEST_F(NativeCoroutineTest, NestedRoutinesRunInsideOneCourseWithACheckBeforeEveryStep) {
    auto ctx = context();
    auto handle = NativeCoroutine::startContextedCoroutine(outer(m_trace), ctx);
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(handle->isFinished());
    // The routine needs three frames after the start; the last two show that a finished course
    // does nothing more.
    for (int i = 0; i < 5; ++i) {
        m_trace.push_back("frame");
        engine::Engine::step(0.1f);
    }
    NativeCoroutine::updateDisposedCoroutine();
    EXPECT_TRUE(handle->isFinished());
    EXPECT_EQ(ctx->finished, 1);
    // The nested routine starts one frame after it was yielded, then runs its steps in the course.
    EXPECT_EQ(m_trace, (std::vector<std::string>{"check", "outer 1", "frame", "check", "inner 1", "frame", "check",
                                                 "inner 2", "outer 2", "frame", "check", "outer 3", "finished",
                                                 "frame", "frame"}));
}

TEST_F(NativeCoroutineTest, ContextStopsTheRoutineBetweenSteps) {
    auto ctx = context();
    // Check 1 lets "outer 1" run and check 2 "inner 1"; the third, before "inner 2", refuses and
    // ends the whole course, the outer routine included.
    ctx->allowChecks = 2;
    ASSERT_NE(NativeCoroutine::startContextedCoroutine(outer(m_trace), ctx), nullptr);
    for (int i = 0; i < 4; ++i)
        engine::Engine::step(0.1f);
    EXPECT_EQ(m_trace, (std::vector<std::string>{"check", "outer 1", "check", "inner 1", "check", "finished"}));
}

TEST_F(NativeCoroutineTest, WithoutAContextEveryStepRuns) {
    auto handle = NativeCoroutine::startContextedCoroutine(outer(m_trace), nullptr);
    ASSERT_NE(handle, nullptr);
    for (int i = 0; i < 4; ++i)
        engine::Engine::step(0.1f);
    EXPECT_TRUE(handle->isFinished());
    EXPECT_EQ(m_trace, (std::vector<std::string>{"outer 1", "inner 1", "inner 2", "outer 2", "outer 3"}));
}

TEST_F(NativeCoroutineTest, WithoutARoutineHostTheContextIsToldAtOnce) {
    NativeCoroutine::setRoutineHost(nullptr);
    auto ctx = context();
    EXPECT_EQ(NativeCoroutine::startContextedCoroutine(oneStep(m_trace), ctx), nullptr);
    // There is no check here, and the finish arrives within the start call, without a frame or a
    // drain.
    EXPECT_EQ(m_trace, (std::vector<std::string>{"finished"}));
}

TEST_F(NativeCoroutineTest, DroppedCourseIsReportedFinishedOnceAtTheNextDrain) {
    auto ctx = context();
    auto handle = NativeCoroutine::startContextedCoroutine(outer(m_trace), ctx);
    ASSERT_NE(handle, nullptr);
    // Destroying the node takes the host component and its running course with it. The context
    // hears nothing at that moment, only at the next drain.
    engine::Object::destroyImmediate(m_node);
    EXPECT_EQ(ctx->finished, 0);
    NativeCoroutine::updateDisposedCoroutine();
    EXPECT_EQ(ctx->finished, 1);
    EXPECT_TRUE(handle->isFinished());
    engine::Engine::step(0.1f);
    NativeCoroutine::updateDisposedCoroutine();
    EXPECT_EQ(ctx->finished, 1);
    // A destroyed host runs nothing more.
    auto late = context();
    // The host was never unset here, so the start has to notice that the component is destroyed
    // and treat it like a missing host.
    EXPECT_EQ(NativeCoroutine::startContextedCoroutine(oneStep(m_trace), late), nullptr);
    EXPECT_EQ(late->finished, 1);
}

TEST_F(NativeCoroutineTest, FailureInTheFirstStepReachesTheCaller) {
    auto ctx = context();
    // The first step runs inside the start call, so its exception passes straight to the caller
    // instead of to the engine's log.
    EXPECT_THROW(NativeCoroutine::startContextedCoroutine(failing(m_trace, true), ctx), std::runtime_error);
    NativeCoroutine::updateDisposedCoroutine();
    EXPECT_EQ(ctx->finished, 1);
}

TEST_F(NativeCoroutineTest, FailureInALaterStepIsLoggedByTheEngineAndFinishesOnce) {
    engine::LogCapture log;
    auto ctx = context();
    ASSERT_NE(NativeCoroutine::startContextedCoroutine(failing(m_trace, false), ctx), nullptr);
    // The first frame resumes the routine, which then throws; the second shows that the failed
    // course is not run again.
    engine::Engine::step(0.1f);
    engine::Engine::step(0.1f);
    NativeCoroutine::updateDisposedCoroutine();
    EXPECT_EQ(ctx->finished, 1);
    EXPECT_TRUE(log.contains("routine failed"));
}

// A plain engine routine, started on the host directly and without a context, so it adds no checks
// to the trace.
engine::Routine twoFrames(std::vector<std::string>& trace) {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    trace.push_back("dependence done");
}

TEST_F(NativeCoroutineTest, DependenceIsWaitedForBeforeTheFirstStep) {
    engine::RoutineHandle dependence = m_host->startRoutine(twoFrames(m_trace));
    auto ctx = context();
    // A handle comes back although the routine has only one step, because that step is still
    // waiting.
    ASSERT_NE(NativeCoroutine::startContextedCoroutine(oneStep(m_trace), ctx, dependence), nullptr);
    // Even the context's check is put off until the dependence is done.
    EXPECT_TRUE(m_trace.empty());
    for (int i = 0; i < 4; ++i)
        engine::Engine::step(0.1f);
    EXPECT_EQ(m_trace, (std::vector<std::string>{"dependence done", "check", "step", "finished"}));
}

// The main-thread queue.

TEST_F(NativeCoroutineTest, QueuedActionsRunInLockOrderAndNewOnesWaitForTheNextDrain) {
    std::mutex orderLock;
    std::vector<int> queuedOrder;
    std::vector<int> ranOrder;
    auto producer = [&](int base) {
        for (int i = 0; i < 200; ++i) {
            // Queue under our own lock too, so that the queue's order is known.
            std::lock_guard guard(orderLock);
            queuedOrder.push_back(base + i);
            NativeCoroutine::asyncOrderInstantDelegate([&ranOrder, v = base + i] { ranOrder.push_back(v); });
        }
    };
    // The bases keep the values apart: one thread queues 0 to 199, the other 1000 to 1199.
    std::thread a(producer, 0), b(producer, 1000);
    a.join();
    b.join();
    // Queues -1 from inside a running action. The first drain must leave it waiting, so the order
    // after that drain still equals the 400 queued values.
    NativeCoroutine::asyncOrderInstantDelegate(
        [&] { NativeCoroutine::asyncOrderInstantDelegate([&] { ranOrder.push_back(-1); }); });
    NativeCoroutine::updateDisposedCoroutine();
    EXPECT_EQ(ranOrder, queuedOrder);
    NativeCoroutine::updateDisposedCoroutine();
    ASSERT_FALSE(ranOrder.empty());
    EXPECT_EQ(ranOrder.back(), -1);
}

TEST_F(NativeCoroutineTest, FailingActionIsReportedAndTheRestOfItsBatchStillRuns) {
    engine::LogCapture log;
    std::vector<int> ran;
    auto ctx = context();
    ASSERT_NE(NativeCoroutine::startContextedCoroutine(outer(m_trace), ctx), nullptr);
    engine::Object::destroyImmediate(m_node); // a dropped course waits for the drain
    NativeCoroutine::asyncOrderInstantDelegate([&] { ran.push_back(1); });
    NativeCoroutine::asyncOrderInstantDelegate([] { throw std::runtime_error("action failed"); });
    NativeCoroutine::asyncOrderInstantDelegate([&] { ran.push_back(3); });
    // Throws something that is not a std::exception, which the drain has to catch as well.
    NativeCoroutine::asyncOrderInstantDelegate([] { throw 7; });
    NativeCoroutine::asyncOrderInstantDelegate([&] { ran.push_back(5); });
    EXPECT_NO_THROW(NativeCoroutine::updateDisposedCoroutine());
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 5}));
    // One log entry for each of the two throwing actions.
    EXPECT_EQ(log.count(engine::LogLevel::Exception), 2u);
    EXPECT_TRUE(log.contains("action failed"));
    // The failing actions did not keep the same drain from reporting the dropped course.
    EXPECT_EQ(ctx->finished, 1);
}

TEST_F(NativeCoroutineTest, ConcurrentQueueingWhileDrainingLosesNothing) {
    std::atomic<int> ran{0};
    constexpr int kActions = 5000;
    std::thread producer([&] {
        for (int i = 0; i < kActions; ++i)
            NativeCoroutine::asyncOrderInstantDelegate([&] { ++ran; });
    });
    // Drains while the producer is still adding, and goes on until all 5000 actions have run.
    while (ran.load() < kActions) {
        NativeCoroutine::updateDisposedCoroutine();
        std::this_thread::yield();
    }
    producer.join();
    // A further drain after the join shows that no action is left over or run twice.
    NativeCoroutine::updateDisposedCoroutine();
    EXPECT_EQ(ran.load(), kActions);
}

} // namespace

// Stands outside the unnamed namespace but can still name RoutineHost, as both are in the same
// source file.
ENGINE_DEFINE_TYPE(RoutineHost, {.fullName = "Tests.RoutineHost", .base = &engine::Behaviour::staticType})

#pragma once

// NativeCoroutine: resumable routines run under a context, and the main-thread action queue.
//
// Routines. A NativeCoroutine::Routine is a step-wise task (a C++20 coroutine) that yields what it
// waits for between its steps: one of the engine's waits, or a nested Routine, which then runs
// inside the same course (the course waits for whatever the innermost running routine yields).
// startContextedCoroutine runs it on the routine host, the input/output manager's component,
// under a context that is asked before every step whether the routine may go on, and told exactly
// once that it ended: when it finished, was refused, was dropped by the engine (its host node
// destroyed; reported at the next drain) or could not start (no routine host).
//
// Main-thread queue. asyncOrderInstantDelegate may be called from any thread; the actions run on
// the main thread, in the order in which they got the queue's lock, at the next drain
// (updateDisposedCoroutine, which the input/output manager runs in its per-frame and its
// late-frame callbacks). An action that queues another one does not see it run in the same drain.
// A failing action is logged and the drain goes on with the rest of its batch: nothing queued is
// lost.
//
// Everything except asyncOrderInstantDelegate runs on the main thread.

#include "platform/engine/routine.h"

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace engine {
class AsyncOperation;
class Behaviour;
} // namespace engine

class NativeCoroutine : public std::enable_shared_from_this<NativeCoroutine> {
public:
    using Ptr = std::shared_ptr<NativeCoroutine>;
    using LocalTime = std::chrono::local_time<std::chrono::microseconds>;

    // The owner of a routine.
    class Context {
    public:
        virtual ~Context() = default;
        // Asked before every step once the steps have begun (start: the local time they began);
        // false ends the routine before its next step.
        virtual bool checkContinue(LocalTime start) = 0;
        // The routine has ended; called exactly once.
        virtual void onFinished() = 0;
    };

    // What a routine waits for after a step: the engine's waits (NextFrame is also what a routine
    // that yields nothing in particular waits for), or an engine request (async_operation.h), after
    // which the routine resumes in the frame the request completes (at once when it is done or
    // null).
    using Wait = std::variant<engine::NextFrame, engine::EndOfFrame, engine::WaitForSeconds,
                              engine::WaitForSecondsRealtime, engine::RoutineHandle,
                              std::shared_ptr<engine::AsyncOperation>>;

    class Routine;

    // Starts routine on the routine host after dependence (an engine routine, or empty) has
    // ended. Returns null when the routine ended in its first step or never ran (no routine host);
    // in both cases the context has already been told. A failure thrown in the first step
    // propagates to the caller (the context is then told at the next drain).
    static Ptr startContextedCoroutine(Routine routine, std::shared_ptr<Context> context,
                                       engine::RoutineHandle dependence = {});

    engine::RoutineHandle coroutine() const { return m_unityCoroutine; }
    Context* context() const { return m_context.get(); }
    bool isFinished() const { return m_finished; }
    // Marks the routine ended and tells the context.
    void feedbackFinished();
    // The context's checkContinue, or true without a context.
    bool feedbackCheckContinue(LocalTime start);

    // The component whose node runs the routines (the input/output manager sets itself); null or
    // destroyed: no routine runs.
    static void setRoutineHost(engine::Behaviour* host);
    static engine::Behaviour* routineHost();

    // Main-thread queue.
    // Any thread: appends the action under the queue's lock.
    static void asyncOrderInstantDelegate(std::function<void()> action);
    // Main thread: runs every action queued so far, then reports finished every routine that the
    // engine dropped before it ended.
    static void updateDisposedCoroutine();

    // The local time at which a routine's steps begin; tests replace it (null: the system clock's
    // local time).
    using LocalClock = std::function<LocalTime()>;
    static LocalClock setLocalClock(LocalClock clock);
    // For tests: no routine host, the default clock, and the main-thread queue and the detached
    // routines dropped without running.
    static void resetForTesting();

    explicit NativeCoroutine(std::shared_ptr<Context> context) : m_context(std::move(context)) {}

private:
    struct RuntimeStatus;
    static engine::Routine dependencedCorouineCourse(std::unique_ptr<RuntimeStatus> runtimeStatus, Routine routine,
                                                     engine::RoutineHandle dependence);
    static void putFinishedByDetach(Ptr handle);
    static LocalTime localNow();

    engine::RoutineHandle m_unityCoroutine;
    std::shared_ptr<Context> m_context;
    bool m_finished = false;
};

// A step-wise routine: co_yield a NativeCoroutine::Wait (or one of its alternatives) or a nested
// Routine between steps; co_return ends it. A failure thrown by a step ends it and reaches the
// code that advanced it.
class NativeCoroutine::Routine {
public:
    struct promise_type {
        // What the routine yielded last: a wait, or a nested routine that is to run first.
        std::variant<std::monostate, Wait, std::unique_ptr<Routine>> current;
        std::exception_ptr failure;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
        template <class W>
            requires std::is_constructible_v<Wait, W>
        std::suspend_always yield_value(W wait) {
            current = Wait(std::move(wait));
            return {};
        }
        std::suspend_always yield_value(Routine nested) {
            current = std::make_unique<Routine>(std::move(nested));
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (m_handle)
                m_handle.destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (m_handle)
            m_handle.destroy();
    }

    bool done() const { return !m_handle || m_handle.done(); }

    // One step with nested routines first: false when the routine has ended; else true, with
    // outWait the wait of the innermost routine that ran (empty: wait one frame, a nested routine
    // starts on the next advance). Rethrows a failure of the step.
    bool advance(std::optional<Wait>& outWait);

private:
    explicit Routine(Handle handle) : m_handle(handle) {}
    bool resumeSelf();
    Handle m_handle;
};

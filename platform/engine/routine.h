#pragma once

// engine::Routine: a resumable routine, written as a C++20 coroutine and started on a behaviour:
//
//     engine::Routine blink(Lamp& lamp) {
//         for (;;) {
//             lamp.toggle();
//             co_await engine::WaitForSeconds{0.5f};
//         }
//     }
//     RoutineHandle h = lamp.startRoutine(blink(lamp));
//
// Starting runs the routine synchronously up to its first wait. What a routine can wait for:
//   NextFrame{}                 the routine phase of the next frame
//   WaitForSeconds{s}           game time (scaled) advanced by s; at least the next frame
//   WaitForSecondsRealtime{s}   unscaled time advanced by s; at least the next frame
//   EndOfFrame{}                the end-of-frame phase of this frame (the next one, when waited
//                               for during that phase)
//   WaitUntil{f} / WaitWhile{f} f() true / false, tested in each later frame's routine phase
//   another Routine             runs it nested, at once, and goes on when it ends (its failure
//                               is rethrown here)
//   a RoutineHandle             a routine started elsewhere has ended (at once when it has)
//   a request (shared_ptr of an AsyncOperation, async_operation.h)
//                               the request is done: the routine resumes in the routine phase of
//                               the frame it completes (at once when it is done or null)
// A routine belongs to its behaviour: it is stopped when the behaviour is destroyed or its node
// becomes inactive (disabling the behaviour alone does not stop it), and it cannot be started on
// an inactive node. A failure thrown by a routine ends it and is logged with the behaviour as
// context. Stopping a routine that has ended, or an empty handle, does nothing. Main thread only.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class Behaviour;
class AsyncOperation;

namespace detail {
struct RoutineState;
bool isRequestDone(const AsyncOperation& request);
}

struct NextFrame {};
struct EndOfFrame {};
struct WaitForSeconds {
    float seconds = 0;
};
struct WaitForSecondsRealtime {
    float seconds = 0;
};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

// Names a started routine; empty when the start was refused. Cheap to copy.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : m_id(id) {}
    bool isRunning() const;
    explicit operator bool() const { return m_id != 0; }
    uint64_t id() const { return m_id; }
    friend bool operator==(RoutineHandle a, RoutineHandle b) { return a.m_id == b.m_id; }

private:
    uint64_t m_id = 0;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // The coroutine, for the engine's scheduler.
    Handle coroutineHandle() const noexcept { return m_handle; }

    struct promise_type {
        detail::RoutineState* state = nullptr;
        Handle continuation; // the routine that awaits this one, when nested
        std::exception_ptr failure;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept;
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }

        auto await_transform(NextFrame) noexcept;
        auto await_transform(EndOfFrame) noexcept;
        auto await_transform(WaitForSeconds wait) noexcept;
        auto await_transform(WaitForSecondsRealtime wait) noexcept;
        auto await_transform(WaitUntil wait);
        auto await_transform(WaitWhile wait);
        auto await_transform(Routine&& nested) noexcept;
        auto await_transform(RoutineHandle other) noexcept;
        template <class R>
            requires std::is_base_of_v<AsyncOperation, R>
        auto await_transform(std::shared_ptr<R> request);
    };

private:
    friend struct detail::RoutineState;
    friend class Behaviour;
    explicit Routine(Handle handle) : m_handle(handle) {}
    Handle m_handle;
};

namespace detail {

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, SecondsRealtime, Condition, Other };

// Records what the innermost running routine waits for.
void setWait(RoutineState& state, WaitKind kind, double seconds = 0, std::function<bool()> condition = {},
             uint64_t other = 0);
void setLeaf(RoutineState& state, Routine::Handle leaf);
void markFinished(RoutineState& state);

struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> condition;
    uint64_t other = 0;
    explicit WaitAwaiter(WaitKind k, double s = 0, std::function<bool()> c = {}) : kind(k), seconds(s), condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        setWait(*h.promise().state, kind, seconds, std::move(condition), other);
    }
    void await_resume() const noexcept {}
};

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Routine::Handle h) noexcept {
        auto& p = h.promise();
        if (p.continuation) {
            setLeaf(*p.state, p.continuation);
            return p.continuation;
        }
        if (p.state != nullptr)
            markFinished(*p.state);
        return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
};

} // namespace detail

inline auto Routine::promise_type::final_suspend() noexcept { return detail::FinalAwaiter{}; }
inline auto Routine::promise_type::await_transform(NextFrame) noexcept {
    return detail::WaitAwaiter{detail::WaitKind::NextFrame};
}
inline auto Routine::promise_type::await_transform(EndOfFrame) noexcept {
    return detail::WaitAwaiter{detail::WaitKind::EndOfFrame};
}
inline auto Routine::promise_type::await_transform(WaitForSeconds wait) noexcept {
    return detail::WaitAwaiter{detail::WaitKind::Seconds, wait.seconds};
}
inline auto Routine::promise_type::await_transform(WaitForSecondsRealtime wait) noexcept {
    return detail::WaitAwaiter{detail::WaitKind::SecondsRealtime, wait.seconds};
}
inline auto Routine::promise_type::await_transform(WaitUntil wait) {
    return detail::WaitAwaiter{detail::WaitKind::Condition, 0, std::move(wait.condition)};
}
inline auto Routine::promise_type::await_transform(WaitWhile wait) {
    auto condition = [c = std::move(wait.condition)] { return !c(); };
    return detail::WaitAwaiter{detail::WaitKind::Condition, 0, std::move(condition)};
}

// A nested routine: the awaiter keeps it alive in the awaiting frame for as long as it runs.
inline auto Routine::promise_type::await_transform(Routine&& nested) noexcept {
    struct Awaiter {
        Routine routine;
        bool await_ready() const noexcept { return !routine.m_handle || routine.m_handle.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            auto& p = routine.m_handle.promise();
            p.state = parent.promise().state;
            p.continuation = parent;
            detail::setLeaf(*p.state, routine.m_handle);
            return routine.m_handle;
        }
        void await_resume() const {
            if (routine.m_handle && routine.m_handle.promise().failure)
                std::rethrow_exception(routine.m_handle.promise().failure);
        }
    };
    return Awaiter{std::move(nested)};
}

inline auto Routine::promise_type::await_transform(RoutineHandle other) noexcept {
    struct Awaiter {
        RoutineHandle other;
        bool await_ready() const { return !other.isRunning(); }
        void await_suspend(Handle h) { detail::setWait(*h.promise().state, detail::WaitKind::Other, 0, {}, other.id()); }
        void await_resume() const noexcept {}
    };
    return Awaiter{other};
}

template <class R>
    requires std::is_base_of_v<AsyncOperation, R>
auto Routine::promise_type::await_transform(std::shared_ptr<R> request) {
    std::shared_ptr<const AsyncOperation> held = std::move(request);
    struct Awaiter {
        detail::WaitAwaiter wait;
        bool ready;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(Handle h) { wait.await_suspend(h); }
        void await_resume() const noexcept {}
    };
    const bool ready = held == nullptr || detail::isRequestDone(*held);
    return Awaiter{detail::WaitAwaiter{detail::WaitKind::Condition, 0, [held] { return detail::isRequestDone(*held); }},
                   ready};
}

} // namespace engine

#include "host/native_coroutine.h"

#include "platform/engine/async_operation.h"
#include "platform/engine/component.h"
#include "platform/engine/log.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

namespace {

// The process-wide queues. Never destroyed, so that routines dropped during the process's own
// teardown still find them.
struct Queues {
    std::mutex lock;
    std::vector<std::function<void()>> orderedDelegates; // guarded by lock
    // Set under lock whenever orderedDelegates changes; read without it by the drain's quick test.
    std::atomic<bool> hasDelegates{false};
    std::deque<NativeCoroutine::Ptr> finishedByDetach; // guarded by lock
};

Queues& queues() {
    static Queues* s_queues = new Queues;
    return *s_queues;
}

engine::WeakRef<engine::Behaviour> s_routineHost;
NativeCoroutine::LocalClock s_localClock;

} // namespace

// The running state of one routine, owned by its course: destroyed with it, also when the engine
// drops the course before it ends.
struct NativeCoroutine::RuntimeStatus {
    std::optional<LocalTime> startTime;
    Ptr feedback;
    std::exception_ptr* firstStepFailure = nullptr; // set while startContextedCoroutine runs the first step

    RuntimeStatus(const RuntimeStatus&) = delete;
    RuntimeStatus& operator=(const RuntimeStatus&) = delete;
    explicit RuntimeStatus(Ptr handle) : feedback(std::move(handle)) {}
    ~RuntimeStatus() {
        if (feedback)
            putFinishedByDetach(std::move(feedback));
    }

    bool checkContinue() {
        if (!feedback || !startTime)
            return true;
        return feedback->feedbackCheckContinue(*startTime);
    }
    void finish() {
        if (Ptr handle = std::move(feedback))
            handle->feedbackFinished();
    }
};

// Routine stepping.

bool NativeCoroutine::Routine::resumeSelf() {
    if (done())
        return false;
    m_handle.promise().current = std::monostate{};
    m_handle.resume();
    if (m_handle.promise().failure)
        std::rethrow_exception(std::exchange(m_handle.promise().failure, nullptr));
    return !m_handle.done();
}

bool NativeCoroutine::Routine::advance(std::optional<Wait>& outWait) {
    outWait.reset();
    if (done())
        return false;
    auto& current = m_handle.promise().current;
    if (auto* nested = std::get_if<std::unique_ptr<Routine>>(&current)) {
        std::optional<Wait> innerWait;
        if ((*nested)->advance(innerWait)) {
            outWait = std::move(innerWait);
            return true;
        }
    }
    if (!resumeSelf())
        return false;
    if (auto* wait = std::get_if<Wait>(&m_handle.promise().current))
        outWait = *wait;
    return true;
}

// The course.

engine::Routine NativeCoroutine::dependencedCorouineCourse(std::unique_ptr<RuntimeStatus> runtimeStatus,
                                                           Routine routine, engine::RoutineHandle dependence) {
    RuntimeStatus& status = *runtimeStatus;
    if (dependence)
        co_await dependence;
    status.startTime = localNow();
    bool goOn = status.checkContinue();
    while (goOn) {
        std::optional<Wait> wait;
        bool stepped;
        if (status.firstStepFailure != nullptr) {
            // The step that startContextedCoroutine runs itself: its failure goes to the caller.
            try {
                stepped = routine.advance(wait);
            } catch (...) {
                *status.firstStepFailure = std::current_exception();
                co_return; // the running state is dropped: reported finished at the next drain
            }
        } else {
            stepped = routine.advance(wait);
        }
        if (!stepped)
            break;
        status.firstStepFailure = nullptr;
        if (!wait || std::holds_alternative<engine::NextFrame>(*wait))
            co_await engine::NextFrame{};
        else if (std::holds_alternative<engine::EndOfFrame>(*wait))
            co_await engine::EndOfFrame{};
        else if (auto* seconds = std::get_if<engine::WaitForSeconds>(&*wait))
            co_await *seconds;
        else if (auto* realtime = std::get_if<engine::WaitForSecondsRealtime>(&*wait))
            co_await *realtime;
        else if (auto* request = std::get_if<std::shared_ptr<engine::AsyncOperation>>(&*wait))
            co_await *request;
        else
            co_await std::get<engine::RoutineHandle>(*wait);
        goOn = status.checkContinue();
    }
    status.finish();
}

NativeCoroutine::Ptr NativeCoroutine::startContextedCoroutine(Routine routine, std::shared_ptr<Context> context,
                                                              engine::RoutineHandle dependence) {
    auto handle = std::make_shared<NativeCoroutine>(std::move(context));
    engine::Behaviour* host = routineHost();
    if (host == nullptr) {
        handle->feedbackFinished();
        return nullptr;
    }
    auto status = std::make_unique<RuntimeStatus>(handle);
    std::exception_ptr firstStepFailure;
    status->firstStepFailure = &firstStepFailure;
    RuntimeStatus* statusView = status.get();
    // Starting runs the course up to its first wait: that is the first advance, made here.
    engine::RoutineHandle running =
        host->startRoutine(dependencedCorouineCourse(std::move(status), std::move(routine), dependence));
    if (firstStepFailure)
        std::rethrow_exception(firstStepFailure);
    if (!running.isRunning())
        return nullptr;
    statusView->firstStepFailure = nullptr;
    handle->m_unityCoroutine = running;
    return handle;
}

// Handles.

void NativeCoroutine::feedbackFinished() {
    m_finished = true;
    if (m_context)
        m_context->onFinished();
}

bool NativeCoroutine::feedbackCheckContinue(LocalTime start) {
    return m_context ? m_context->checkContinue(start) : true;
}

void NativeCoroutine::setRoutineHost(engine::Behaviour* host) { s_routineHost.reset(host); }

engine::Behaviour* NativeCoroutine::routineHost() { return s_routineHost.get(); }

NativeCoroutine::LocalClock NativeCoroutine::setLocalClock(LocalClock clock) {
    return std::exchange(s_localClock, std::move(clock));
}

void NativeCoroutine::resetForTesting() {
    s_routineHost.reset();
    s_localClock = nullptr;
    std::vector<std::function<void()>> delegates;
    std::deque<Ptr> detached;
    {
        Queues& q = queues();
        std::lock_guard guard(q.lock);
        delegates.swap(q.orderedDelegates);
        detached.swap(q.finishedByDetach);
        q.hasDelegates.store(false, std::memory_order_release);
    }
    // Destroyed outside the lock: a routine's destruction may queue again.
}

NativeCoroutine::LocalTime NativeCoroutine::localNow() {
    if (s_localClock)
        return s_localClock();
    const auto now = std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now());
    return std::chrono::local_time<std::chrono::microseconds>(now.time_since_epoch());
}

// Main-thread queue.

void NativeCoroutine::asyncOrderInstantDelegate(std::function<void()> action) {
    Queues& q = queues();
    std::lock_guard guard(q.lock);
    q.orderedDelegates.push_back(std::move(action));
    q.hasDelegates.store(true, std::memory_order_release);
}

void NativeCoroutine::putFinishedByDetach(Ptr handle) {
    Queues& q = queues();
    std::lock_guard guard(q.lock);
    q.finishedByDetach.push_back(std::move(handle));
}

void NativeCoroutine::updateDisposedCoroutine() {
    Queues& q = queues();
    if (q.hasDelegates.load(std::memory_order_acquire)) {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard guard(q.lock);
            batch.swap(q.orderedDelegates);
            q.hasDelegates.store(false, std::memory_order_release);
        }
        // Outside the lock: an action may queue more (they run at the next drain). A failing action
        // is reported and the rest of the batch still runs.
        for (auto& action : batch) {
            try {
                if (action)
                    action();
            } catch (const std::exception& e) {
                engine::Log::exception(e);
            } catch (...) {
                engine::Log::unknownException();
            }
        }
    }
    for (;;) {
        Ptr handle;
        {
            std::lock_guard guard(q.lock);
            if (q.finishedByDetach.empty())
                break;
            handle = std::move(q.finishedByDetach.front());
            q.finishedByDetach.pop_front();
        }
        handle->feedbackFinished();
    }
}

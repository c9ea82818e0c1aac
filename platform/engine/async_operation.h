#pragma once

// engine::AsyncOperation: the base of the engine's asynchronous requests (bundle creation, bundle
// entries, built-in resources).
//
// A request starts when it is made and completes a fixed number of frames later
// (framesToComplete, 2 by default): pending requests advance once per frame in Engine::step, after
// the update phase and before the routines, so a routine waiting on a request resumes in the frame
// it completes. Until then isDone() is false and progress() is below 1; on completion the work runs
// (the bundle is checked and made, the entry loaded), isDone() turns true and progress() reads 1.
// Routines wait on a request with `co_await request` (routine.h).
//
// Fault injection for tests (setFault): every request started while a fault is set throws when it
// starts (RequestFault::ThrowOnStart, RequestStartError), finishes without a result (FinishEmpty),
// never finishes (NeverFinish) or is not made at all: the starting call answers null (NoRequest).
// Engine::shutdown clears the fault, the frame count and every pending request.

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace engine {

enum class RequestFault { None, ThrowOnStart, FinishEmpty, NeverFinish, NoRequest };

class RequestStartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    bool isDone() const { return m_done; }
    // 0 at the start, growing below 1 while pending, 1 when done.
    float progress() const;

    // Settings.
    static int framesToComplete();
    // At least 1 (smaller values are taken as 1).
    static void setFramesToComplete(int frames);
    static RequestFault fault();
    static void setFault(RequestFault fault);
    // Requests not done yet.
    static size_t pendingCount();

    // Starts a request made with make_shared (for the request classes): applies the fault
    // (ThrowOnStart throws, NoRequest gives null) and lists it among the pending requests.
    template <class R>
    static std::shared_ptr<R> start(std::shared_ptr<R> request) {
        if (!beginStart(*request))
            return nullptr;
        track(request);
        return request;
    }

protected:
    AsyncOperation() = default;
    // The work of completion; `empty` is true for a request injected to finish without a result.
    virtual void complete(bool empty) = 0;

private:
    friend struct AsyncOperations;
    static bool beginStart(AsyncOperation& request);
    static void track(std::shared_ptr<AsyncOperation> request);

    int m_framesTotal = 2;
    int m_framesElapsed = 0;
    RequestFault m_fault = RequestFault::None;
    bool m_done = false;
};

namespace detail {
// Engine::step: advances every pending request by one frame and completes those that are due.
void advanceRequests();
// Engine::shutdown: drops pending requests and restores the settings.
void resetRequests();
bool isRequestDone(const AsyncOperation& request);
} // namespace detail

} // namespace engine

/*
 * Keeps one process-wide list of started requests together with the settings that new requests
 * take. start() passes a request through beginStart, which applies the fault and fixes its frame
 * count, and then through track, which lists it. Each advanceRequests call takes the list, moves
 * the requests one frame on, completes those that are due and puts the rest back. A request counts
 * as done only after its complete() has returned or thrown.
 */
#include "platform/engine/async_operation.h"

#include "platform/engine/log.h"

#include <algorithm>
#include <vector>

namespace engine {

struct AsyncOperations {
    int framesToComplete = 2;
    RequestFault fault = RequestFault::None;
    std::vector<std::shared_ptr<AsyncOperation>> pending;

    static AsyncOperations& get() {
        static auto* s = new AsyncOperations(); // lives for the process
        return *s;
    }
    // An exception from complete() is logged and goes no further, so one failing request cannot
    // keep the others from advancing. m_done is set either way, so a waiter is never left hanging
    // by a failure.
    static void finish(AsyncOperation& request) {
        const bool empty = request.m_fault == RequestFault::FinishEmpty;
        try {
            request.complete(empty);
        } catch (const std::exception& e) {
            Log::exception(e);
        } catch (...) {
            Log::unknownException();
        }
        request.m_done = true;
    }
    // Answers true once the request has finished and can leave the list. With a total of 2, the
    // first call counts to 1 and answers false, the second reaches 2 and finishes.
    static bool advance(AsyncOperation& request) {
        if (request.m_fault == RequestFault::NeverFinish)
            return false;
        if (++request.m_framesElapsed < request.m_framesTotal)
            return false;
        finish(request);
        return true;
    }
};

float AsyncOperation::progress() const {
    if (m_done)
        return 1.0f;
    // The elapsed count already equals the total while complete() runs, so it is capped at total -
    // 1 to stay below 0.9 until done. With a total of 2, one elapsed frame reads 0.45.
    const int elapsed = std::min(m_framesElapsed, m_framesTotal - 1);
    return 0.9f * static_cast<float>(elapsed) / static_cast<float>(m_framesTotal);
}

int AsyncOperation::framesToComplete() { return AsyncOperations::get().framesToComplete; }
void AsyncOperation::setFramesToComplete(int frames) { AsyncOperations::get().framesToComplete = std::max(frames, 1); }
RequestFault AsyncOperation::fault() { return AsyncOperations::get().fault; }
void AsyncOperation::setFault(RequestFault fault) { AsyncOperations::get().fault = fault; }
size_t AsyncOperation::pendingCount() { return AsyncOperations::get().pending.size(); }

bool AsyncOperation::beginStart(AsyncOperation& request) {
    auto& s = AsyncOperations::get();
    switch (s.fault) {
    case RequestFault::ThrowOnStart:
        throw RequestStartError("the asynchronous request failed to start");
    case RequestFault::NoRequest:
        return false;
    default:
        break;
    }
    // Fault and frame count are copied into the request, so later changes to the settings leave
    // requests already started alone.
    request.m_fault = s.fault;
    request.m_framesTotal = s.framesToComplete;
    return true;
}

void AsyncOperation::track(std::shared_ptr<AsyncOperation> request) {
    AsyncOperations::get().pending.push_back(std::move(request));
}

namespace detail {

void advanceRequests() {
    auto& s = AsyncOperations::get();
    if (s.pending.empty())
        return;
    // A copy: completing one request may start others, which advance from the next frame.
    std::vector<std::shared_ptr<AsyncOperation>> due;
    due.swap(s.pending);
    std::vector<std::shared_ptr<AsyncOperation>> still;
    for (auto& request : due)
        if (!AsyncOperations::advance(*request))
            still.push_back(std::move(request));
    // Requests started during the loop go behind the older ones, which keeps the list in starting
    // order.
    still.insert(still.end(), std::make_move_iterator(s.pending.begin()), std::make_move_iterator(s.pending.end()));
    s.pending = std::move(still);
}

void resetRequests() {
    auto& s = AsyncOperations::get();
    // The requests are released when this local goes out of scope, after the list is empty and the
    // settings are restored. They are dropped without complete() being called, so isDone() stays
    // false for anyone still holding one.
    std::vector<std::shared_ptr<AsyncOperation>> pending;
    pending.swap(s.pending);
    s.framesToComplete = 2;
    s.fault = RequestFault::None;
}

bool isRequestDone(const AsyncOperation& request) { return request.isDone(); }

} // namespace detail

} // namespace engine

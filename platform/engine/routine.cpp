/*
 * Runs coroutines on behalf of behaviours. Starting one registers a RoutineState and resumes it at
 * once up to its first wait; the awaiter records that wait through setWait, and later passes
 * resume the routines whose wait is over, in start order. Stopping and finishing only set flags,
 * and sweep frees the flagged states with their coroutine frames once no pass is walking the list.
 * Passes, handles and behaviours share one Scheduler.
 */
#include "platform/engine/routine.h"

#include "platform/engine/detail/engine_state.h"
#include "platform/engine/node.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

namespace detail {

struct RoutineState {
    uint64_t id = 0;
    WeakRef<Behaviour> owner;
    // Owns the outermost frame. A nested routine lives in the awaiter inside its parent's frame,
    // so destroying this one frees the whole chain.
    Routine top;
    // The innermost routine, which is the one to resume; not owned. It equals top until a nested
    // routine is awaited.
    Routine::Handle leaf;
    WaitKind wait = WaitKind::None;
    int64_t waitFrame = 0;  // frame count when the wait began
    uint64_t waitPass = 0;  // scheduler pass when the wait began
    double resumeAt = 0;    // for the seconds waits
    std::function<bool()> condition;
    uint64_t other = 0;
    bool finished = false;
    bool stopped = false;
    // Set while the coroutine is on the call stack: sweep must not free its frame then, and
    // runPass must not resume it again.
    bool running = false;

    explicit RoutineState(Routine routine) : top(std::move(routine)) {}
};

namespace {

struct Scheduler {
    // Held by pointer because byId and the promises keep raw addresses, which must survive growth
    // of the vector.
    std::vector<std::unique_ptr<RoutineState>> routines; // in start order
    std::unordered_map<uint64_t, RoutineState*> byId;
    uint64_t nextId = 1;
    uint64_t pass = 1;
    int walking = 0;
};

Scheduler& scheduler() {
    static Scheduler* s_scheduler = new Scheduler(); // lives for the process
    return *s_scheduler;
}

bool isLive(const RoutineState& s) { return !s.finished && !s.stopped; }

// Resumes the innermost routine; logs a failure; stops and frees nothing (see sweep).
void resume(RoutineState& s) {
    // Cleared before the resume, since the coroutine records its next wait during it; clearing
    // afterwards would lose that wait.
    s.wait = WaitKind::None;
    s.condition = nullptr;
    s.running = true;
    s.leaf.resume();
    s.running = false;
    // A nested failure is rethrown in the awaiting routine, so only one that nobody caught reaches
    // the outermost promise and is logged here.
    if (s.finished && s.top.coroutineHandle() && s.top.coroutineHandle().promise().failure) {
        Behaviour* owner = s.owner.get();
        try {
            std::rethrow_exception(s.top.coroutineHandle().promise().failure);
        } catch (const std::exception& e) {
            Log::exception(e, owner);
        } catch (...) {
            Log::unknownException(owner);
        }
    }
}

// Frees ended and stopped routines that are not running, when no walk is under way.
void sweep() {
    auto& sch = scheduler();
    if (sch.walking > 0)
        return;
    auto& list = sch.routines;
    // Keeps the survivors in start order and, unlike remove_if, leaves the dead ones intact in the
    // tail for the steps below.
    auto keep = std::stable_partition(list.begin(), list.end(),
                                      [](const std::unique_ptr<RoutineState>& s) { return isLive(*s) || s->running; });
    for (auto it = keep; it != list.end(); ++it) {
        sch.byId.erase((*it)->id);
        if (Behaviour* owner = (*it)->owner.get())
            --Lifecycle::routineCount(*owner);
    }
    // Destroying a frame runs the destructors of its locals, which may start or stop routines:
    // take the dead ones out of the list first.
    std::vector<std::unique_ptr<RoutineState>> dead(std::make_move_iterator(keep), std::make_move_iterator(list.end()));
    list.erase(keep, list.end());
    dead.clear();
}

bool ownerCanRun(const RoutineState& s) {
    Behaviour* owner = s.owner.get();
    return owner != nullptr && !Lifecycle::destroying(*owner) && owner->node().activeInHierarchy();
}

bool ready(RoutineState& s, bool endOfFrame, uint64_t pass) {
    const int64_t frame = Time::frameCount();
    switch (s.wait) {
    // A wait recorded in regular pass 7 is met by end-of-frame pass 8, as 7 < 8. One recorded
    // during pass 8 is not met by that pass and needs a later one.
    case WaitKind::EndOfFrame: return endOfFrame && s.waitPass < pass;
    case WaitKind::None: return false;
    default: break;
    }
    // The remaining waits are tested only in the regular pass of a later frame: zero seconds
    // waited from frame 10 end in frame 11 at the earliest.
    if (endOfFrame || frame <= s.waitFrame)
        return false;
    switch (s.wait) {
    case WaitKind::NextFrame: return true;
    case WaitKind::Seconds: return Time::time() >= s.resumeAt;
    case WaitKind::SecondsRealtime: return Time::realtimeSinceStartup() >= s.resumeAt;
    case WaitKind::Condition: {
        // A condition that throws is logged and stops its routine. An empty std::function ends up
        // here too, because calling it throws std::bad_function_call.
        bool done = false;
        Behaviour* owner = s.owner.get();
        try {
            done = s.condition();
        } catch (const std::exception& e) {
            Log::exception(e, owner);
            s.stopped = true;
        } catch (...) {
            Log::unknownException(owner);
            s.stopped = true;
        }
        // The condition may itself have stopped this routine, which then must not be resumed.
        return done && !s.stopped;
    }
    case WaitKind::Other: return !RoutineHandle(s.other).isRunning();
    default: return false;
    }
}

void runPass(bool endOfFrame) {
    auto& sch = scheduler();
    const uint64_t pass = ++sch.pass;
    ++sch.walking;
    // Routines started during the pass land beyond n and have already run to their first wait. The
    // raised walking count keeps sweep from shrinking the list, so the indexes below n stay valid.
    const size_t n = sch.routines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState& s = *sch.routines[i];
        if (!isLive(s) || s.running)
            continue;
        // An inactive owner ends the routine for good; activating the node again does not bring it
        // back.
        if (!ownerCanRun(s)) {
            s.stopped = true;
            continue;
        }
        if (ready(s, endOfFrame, pass))
            resume(s);
    }
    --sch.walking;
    sweep();
}

} // namespace

void setWait(RoutineState& state, WaitKind kind, double seconds, std::function<bool()> condition, uint64_t other) {
    state.wait = kind;
    state.waitFrame = Time::frameCount();
    state.waitPass = scheduler().pass;
    state.condition = std::move(condition);
    state.other = other;
    // The deadline is fixed when the wait begins: 0.5 seconds waited from time 2.0 give 2.5.
    if (kind == WaitKind::Seconds)
        state.resumeAt = Time::time() + seconds;
    else if (kind == WaitKind::SecondsRealtime)
        state.resumeAt = Time::realtimeSinceStartup() + seconds;
}

void setLeaf(RoutineState& state, Routine::Handle leaf) { state.leaf = leaf; }
void markFinished(RoutineState& state) { state.finished = true; }

void runRoutines() { runPass(false); }
void runEndOfFrameRoutines() { runPass(true); }

void stopRoutinesOf(const Behaviour& owner) {
    // The count includes stopped routines not yet swept; zero spares a walk over the whole list.
    if (Lifecycle::routineCount(const_cast<Behaviour&>(owner)) == 0)
        return;
    for (auto& s : scheduler().routines)
        if (s->owner.get() == &owner)
            s->stopped = true;
    sweep();
}

void stopAllRoutines() {
    for (auto& s : scheduler().routines)
        s->stopped = true;
    sweep();
}

} // namespace detail

// Routine.

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_handle)
            m_handle.destroy();
        m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle)
        m_handle.destroy();
}

// Ids start at 1 and are not reused, so an empty handle or a swept routine is not found and counts
// as ended. One that is flagged but still listed also reads as not running.
bool RoutineHandle::isRunning() const {
    auto& byId = detail::scheduler().byId;
    auto it = byId.find(m_id);
    return it != byId.end() && detail::isLive(*it->second);
}

// Behaviour's routine calls.

RoutineHandle Behaviour::startRoutine(Routine routine) {
    if (!routine.coroutineHandle())
        throw std::invalid_argument("an empty routine is started");
    // On refusal the caller gets an empty handle, and the routine parameter destroys the frame
    // without having run its body.
    if (!isAlive() || !node().activeInHierarchy() || detail::Lifecycle::destroying(*this)) {
        Log::error(fmt::format("a routine can not be started on '{0}': the node is inactive or destroyed", name()), this);
        return {};
    }
    auto& sch = detail::scheduler();
    auto owned = std::make_unique<detail::RoutineState>(std::move(routine));
    detail::RoutineState& s = *owned;
    s.id = sch.nextId++;
    s.owner.reset(this);
    s.leaf = s.top.coroutineHandle();
    // Must be set before the first resume, since the awaiters reach the state through the promise.
    s.top.coroutineHandle().promise().state = &s;
    sch.byId.emplace(s.id, &s);
    sch.routines.push_back(std::move(owned));
    ++detail::Lifecycle::routineCount(*this);
    // Taken before the resume and sweep, as a routine that ends without waiting is freed by the
    // sweep and s would dangle.
    const RoutineHandle handle(s.id);
    detail::resume(s);
    detail::sweep();
    return handle;
}

void Behaviour::stopRoutine(RoutineHandle handle) {
    auto& byId = detail::scheduler().byId;
    auto it = byId.find(handle.id());
    if (it == byId.end() || it->second->owner.get() != this)
        return;
    // A routine that stops itself still runs on to its next suspension, because only the flag is
    // set and sweep passes over running ones.
    it->second->stopped = true;
    detail::sweep();
}

void Behaviour::stopAllRoutines() { detail::stopRoutinesOf(*this); }

} // namespace engine

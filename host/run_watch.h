#pragma once

// What a runner needs to watch a module's run: what is running now on the boundary (for crash and
// hang reports), since when the outermost call into the module has run (for a watchdog), and how
// many failures of each kind the run has seen (for exit codes).
//
// The boundary marks itself: every entry point, every native callback and every export of the
// module holds a Running scope for its call. The marks are relaxed atomics, so a signal handler on
// the crashing thread and a watchdog thread may read them; they assume that the boundary is
// crossed on one thread at a time (the main thread), as the frame loop does. A call made on another
// thread at the same time may show in a report in place of the main thread's.
//
// A ModuleCall (a call into the module) is also timed while it is the outermost one: a call that
// runs longer than the slow-call limit is logged as a warning once per call (by its name).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace RunWatch {

// A place on the boundary. The registered name is prefix + group + "." + name, or name alone when
// group is empty (the module's exports).
struct Site {
    std::string_view what;  // "entry point", "callback", "the module's update", ...
    std::string_view group; // "GUIInvoke", ...; empty for the module's exports
    std::string_view name;  // "DebugLog", "UnityInterfaceInvokeOnce", ...

    static constexpr std::string_view kPrefix = "NativeInterface.";
};

namespace detail {
inline std::atomic<const Site*> s_running{nullptr};
} // namespace detail

// The innermost site running now; null outside the boundary.
inline const Site* running() noexcept { return detail::s_running.load(std::memory_order_relaxed); }

// Marks a site as running for the scope's life (nested scopes restore the outer one).
class Running {
public:
    explicit Running(const Site& site) noexcept : m_previous(running()) {
        detail::s_running.store(&site, std::memory_order_relaxed);
    }
    ~Running() { detail::s_running.store(m_previous, std::memory_order_relaxed); }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    const Site* m_previous;
};

// A call into the module: running, and timed while it is the outermost one.
class ModuleCall {
public:
    explicit ModuleCall(const Site& site) noexcept;
    ~ModuleCall();
    ModuleCall(const ModuleCall&) = delete;
    ModuleCall& operator=(const ModuleCall&) = delete;

private:
    Running m_running;
    bool m_outermost;
};

// The outermost call into the module that runs now and its start on the steady clock; null and 0
// when none runs.
const Site* outerCall() noexcept;
std::chrono::steady_clock::duration::rep outerCallStart() noexcept;
// Calls slower than this are logged once per call name; zero (the default) logs none.
void setSlowCallLimit(std::chrono::nanoseconds limit);

// The failures of the run.
enum class Event {
    EntryFailure,     // an entry point reported a failure
    CriticalMessage,  // a critical message was sent to the module
    Emergency,        // the module called the emergency callback
    InterfaceFailure, // the interface ended with a failure: an update answered false or failed,
                      // an initial call or a terminate failed, the module disconnected as an error
    StartFailure,     // the host could not start the module, or the module refused to start
};
inline constexpr int kEventCount = 5;
// Counts an event; the detail of the first of each kind is kept (a one-line text). Any thread.
void note(Event event, std::string_view detail = {}) noexcept;
uint64_t count(Event event) noexcept;
// The detail of the first event of the kind; empty when none was noted.
std::string firstDetail(Event event);

// For tests: no counts or details, no slow-call limit and nothing logged yet.
void resetForTesting();

} // namespace RunWatch

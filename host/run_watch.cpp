/*
 * Keeps the state of the run in process-wide atomics: the outermost call into the module with its
 * start tick, and a counter for each kind of failure. A ModuleCall fills the outer-call pair when
 * it is built and clears it when it ends, which is also where a slow call is logged. Text that
 * cannot be atomic, the first details and the names already logged, sits behind two separate
 * mutexes.
 */
#include "host/run_watch.h"

#include "platform/engine/log.h"

#include <fmt/format.h>

#include <array>
#include <mutex>
#include <set>
#include <string>

namespace RunWatch {
namespace {

using Clock = std::chrono::steady_clock;

std::atomic<const Site*> s_outerCall{nullptr};
std::atomic<Clock::duration::rep> s_outerStart{0};
std::atomic<Clock::duration::rep> s_slowLimit{0};
std::array<std::atomic<uint64_t>, kEventCount> s_counts{};

std::mutex s_detailsMutex;
// Built on first use, so a note made during another file's static initialisation still finds the
// array constructed. Callers hold s_detailsMutex.
std::array<std::string, kEventCount>& firstDetails() {
    static std::array<std::string, kEventCount> s_details;
    return s_details;
}

std::mutex s_loggedMutex;
std::set<std::string>& loggedSlowCalls() {
    static std::set<std::string> s_logged;
    return s_logged;
}

std::string siteName(const Site& site) {
    return site.group.empty() ? std::string(site.name) : fmt::format("{0}{1}.{2}", Site::kPrefix, site.group, site.name);
}

void logSlowCall(const Site& site, Clock::duration took) {
    const std::string name = siteName(site);
    {
        std::lock_guard lock(s_loggedMutex);
        // The name goes in before the warning is written, and the lock is released before logging
        // starts.
        if (!loggedSlowCalls().insert(name).second)
            return;
    }
    engine::Log::warning(fmt::format("Slow call into the module: {0} {1} ran {2:.3f} s (slow calls are logged once each)",
                                     site.what, name, std::chrono::duration<double>(took).count()));
}

} // namespace

ModuleCall::ModuleCall(const Site& site) noexcept
    : m_running(site), m_outermost(s_outerCall.load(std::memory_order_relaxed) == nullptr) {
    if (!m_outermost)
        return;
    s_outerStart.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    s_outerCall.store(&site, std::memory_order_relaxed);
}

ModuleCall::~ModuleCall() {
    if (!m_outermost)
        return;
    const Site* site = s_outerCall.exchange(nullptr, std::memory_order_relaxed);
    // With a start of 1000 ticks and an end of 4500, took is 3500: a limit of 3000 logs it, a
    // limit of 3500 does not.
    const Clock::duration took =
        Clock::now().time_since_epoch() - Clock::duration(s_outerStart.exchange(0, std::memory_order_relaxed));
    const Clock::duration::rep limit = s_slowLimit.load(std::memory_order_relaxed);
    if (limit > 0 && took.count() > limit && site != nullptr) {
        try {
            logSlowCall(*site, took);
        } catch (...) {
            // A report never fails the call.
        }
    }
}

const Site* outerCall() noexcept { return s_outerCall.load(std::memory_order_relaxed); }

Clock::duration::rep outerCallStart() noexcept { return s_outerStart.load(std::memory_order_relaxed); }

void setSlowCallLimit(std::chrono::nanoseconds limit) {
    // The cast truncates, so a positive limit shorter than one clock tick becomes 0 and turns the
    // logging off.
    s_slowLimit.store(std::chrono::duration_cast<Clock::duration>(limit).count(), std::memory_order_relaxed);
}

void note(Event event, std::string_view detail) noexcept {
    const auto index = static_cast<size_t>(event);
    // fetch_add gives the count before the increment, so only the first event goes on. If that one
    // has no detail, later details are not kept either.
    if (s_counts[index].fetch_add(1, std::memory_order_relaxed) != 0 || detail.empty())
        return;
    try {
        std::lock_guard lock(s_detailsMutex);
        firstDetails()[index] = std::string(detail.substr(0, detail.find('\n')));
    } catch (...) {
        // The count is what matters.
    }
}

std::string firstDetail(Event event) {
    std::lock_guard lock(s_detailsMutex);
    return firstDetails()[static_cast<size_t>(event)];
}

uint64_t count(Event event) noexcept { return s_counts[static_cast<size_t>(event)].load(std::memory_order_relaxed); }

void resetForTesting() {
    for (auto& count : s_counts)
        count.store(0);
    {
        std::lock_guard lock(s_detailsMutex);
        firstDetails().fill(std::string());
    }
    s_slowLimit.store(0);
    std::lock_guard lock(s_loggedMutex);
    loggedSlowCalls().clear();
}

} // namespace RunWatch

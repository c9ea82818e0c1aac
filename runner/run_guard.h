#pragma once

// The runner's guards over a module's run: a crash report on a fatal signal and a watchdog over
// calls into the module. Both report the runner's frame and what was running on the boundary
// (host/run_watch.h), then end the process at once (_exit): the crash with 128 plus the signal,
// the watchdog with 124.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace RunGuard {

// The frame being stepped (from 1; 0 before the first), which the reports name.
inline std::atomic<int64_t> g_frame{0};

// Installs the handlers of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (on an alternate stack, so
// that a stack overflow is reported too). They replace the sanitizers' handlers of these signals,
// so that a crash is reported and ends the same way in every build; a sanitizer's own findings
// still end the run with its report.
void installCrashReport();

// Starts the watchdog thread: a call into the module that runs longer than timeout ends the run
// with a report and exit code 124. Calls slower than a tenth of timeout are logged by the host,
// once per call. A zero timeout watches nothing.
void startWatchdog(std::chrono::nanoseconds timeout);

} // namespace RunGuard

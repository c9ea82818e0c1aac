/*
 * Ends a run that cannot end by itself and reports where it was. A handler for fatal signals
 * prints the signal, the frame, the running call and the stack; a background thread polls the age
 * of the outermost call into the module and ends the process when it is over the limit. Both read
 * the frame counter and RunWatch, flush the log on stdout before writing to stderr, and leave by
 * _exit, so no destructors or exit handlers run in a process whose state may be broken.
 */
#include "runner/run_guard.h"

#include "host/run_watch.h"
#include "platform/engine/log.h"

#include <execinfo.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace RunGuard {
namespace {

// SIGABRT brings in failed assertions and uncaught exceptions, which end in abort. A signal added
// here also needs a name in signalName.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Generous: the stack is named on it, and the sanitizers' frames are large.
constexpr size_t kAlternateStackSize = 4 << 20;
// A report that cannot name its stack in this time (a lock held by the crashed code, say) ends
// with what it printed.
constexpr unsigned kReportSeconds = 20;
constexpr int kMaxFrames = 64;

// 0 until a fatal signal arrives. The first one claims it, so there is one report and its signal
// gives the exit code.
std::atomic<int> s_reportedSignal{0};

// Output that is safe in a signal handler.
void writeText(std::string_view text) {
    // write may take only part of the text, so the rest is sent in turn. An interrupted call is
    // repeated; on another error the output is dropped, as there is nowhere left to report it.
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text.remove_prefix(static_cast<size_t>(written));
    }
}

// Formats by hand because printf may lock or allocate, which a handler must not risk. Digits fill
// the buffer from its end: -42 stores 2, 4, then the sign. Negating as unsigned also works for the
// smallest 64-bit value, and 24 characters hold its 20.
void writeNumber(int64_t value) {
    char digits[24];
    size_t at = sizeof digits;
    const bool negative = value < 0;
    uint64_t rest = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        digits[--at] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative)
        digits[--at] = '-';
    writeText({digits + at, sizeof digits - at});
}

void writeSite(const RunWatch::Site& site) {
    writeText(site.what);
    writeText(" ");
    if (!site.group.empty()) {
        writeText(RunWatch::Site::kPrefix);
        writeText(site.group);
        writeText(".");
    }
    writeText(site.name);
}

// "running: X", and ", within Y" when the outermost call into the module is another one.
void writeRunning() {
    const RunWatch::Site* inner = RunWatch::running();
    const RunWatch::Site* outer = RunWatch::outerCall();
    writeText("nativehost: running: ");
    if (inner == nullptr) {
        writeText("the host (no call across the boundary)\n");
        return;
    }
    writeSite(*inner);
    if (outer != nullptr && outer != inner) {
        writeText(", within ");
        writeSite(*outer);
    }
    writeText("\n");
}

std::string_view signalName(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV (segmentation fault)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGFPE: return "SIGFPE (arithmetic fault)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGABRT: return "SIGABRT (abort)";
    }
    return "fatal signal";
}

[[noreturn]] void endWithSignal(int signal) {
    writeText("nativehost: exit code ");
    writeNumber(128 + signal);
    writeText("\n");
    ::_exit(128 + signal);
}

void onReportTimeout(int) {
    writeText("nativehost: the stack could not be named in time\n");
    // The handler's own argument would be SIGALRM, so the exit code comes from the stored signal.
    endWithSignal(s_reportedSignal.load());
}

void* faultingAddress(void* context) {
#if defined(__x86_64__)
    return reinterpret_cast<void*>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<void*>(static_cast<ucontext_t*>(context)->uc_mcontext.pc);
#else
    (void)context;
    return nullptr;
#endif
}

void writeStack(void* context) {
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    // The unwinder passes through this handler and the signal's return frame first: the stack of
    // the crashed code starts at the faulting instruction.
    void* const pc = faultingAddress(context);
    // If the faulting address is at index 3, printing starts there as #0. If it is not found, or
    // the platform gives none, first stays 0 and the handler's own frames are printed as well.
    int first = 0;
    for (int i = 0; i < count; ++i) {
        if (frames[i] == pc) {
            first = i;
            break;
        }
    }
    writeText("nativehost: stack:\n");
    engine::StackSymbolizer symbolizer;
    for (int i = first; i < count; ++i) {
        writeText("  #");
        writeNumber(i - first);
        writeText(" ");
        // The flag is false only for the faulting instruction itself; the other entries are return
        // addresses, which point behind their call.
        writeText(symbolizer.frameText(frames[i], i != first || frames[i] != pc));
        writeText("\n");
    }
}

void onFatalSignal(int signal, siginfo_t*, void* context) {
    int expected = 0;
    // On failure the exchange puts the stored signal into expected, so the process ends with the
    // code of the first one.
    if (!s_reportedSignal.compare_exchange_strong(expected, signal)) {
        // A fault while reporting: end with the first signal.
        writeText("\nnativehost: another fatal signal while reporting\n");
        endWithSignal(expected);
    }
    // The alarm is set before the flush and the naming of the stack, since both can wait for a
    // lock that the crashed code holds.
    struct sigaction timeout {};
    timeout.sa_handler = onReportTimeout;
    ::sigaction(SIGALRM, &timeout, nullptr);
    ::alarm(kReportSeconds);
    std::fflush(stdout); // the log printed so far comes first
    writeText("nativehost: fatal signal ");
    writeText(signalName(signal));
    writeText(" in frame ");
    writeNumber(g_frame.load(std::memory_order_relaxed));
    writeText("\n");
    writeRunning();
    writeStack(context);
    endWithSignal(signal);
}

} // namespace

void installCrashReport() {
    // The unwinder loads its library on first use; that must not happen first in a handler.
    void* warm[1];
    ::backtrace(warm, 1);

    // A stack overflow leaves no room for a handler on the normal stack. If the mapping fails, the
    // handlers are still installed and run on the normal one.
    void* memory = ::mmap(nullptr, kAlternateStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory != MAP_FAILED) {
        stack_t alternate{};
        alternate.ss_sp = memory;
        alternate.ss_size = kAlternateStackSize;
        ::sigaltstack(&alternate, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Nothing extra is blocked during a report, so SIGALRM can still end one that hangs.
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);
}

void startWatchdog(std::chrono::nanoseconds timeout) {
    if (timeout <= std::chrono::nanoseconds::zero())
        return;
    RunWatch::setSlowCallLimit(timeout / 10);
    std::thread([timeout] {
        using Clock = std::chrono::steady_clock;
        // A limit of 30 s is polled every 100 ms, one of 1 s every 50 ms; a hung call is thus
        // noticed about one step after the limit.
        const auto step = std::min<std::chrono::nanoseconds>(timeout / 20, std::chrono::milliseconds(100));
        for (;;) {
            std::this_thread::sleep_for(step);
            const Clock::duration::rep start = RunWatch::outerCallStart();
            if (start == 0)
                continue;
            const Clock::duration ran = Clock::now().time_since_epoch() - Clock::duration(start);
            const RunWatch::Site* outer = RunWatch::outerCall();
            // The start is read again because the call may have ended and another begun since the
            // first read; only an unchanged start shows that the time and the site belong to the
            // same call.
            if (ran <= timeout || outer == nullptr || RunWatch::outerCallStart() != start)
                continue;
            std::fflush(stdout);
            std::fprintf(stderr, "nativehost: watchdog: in frame %lld, ", static_cast<long long>(g_frame.load()));
            writeSite(*outer);
            std::fprintf(stderr, " has run for %.1f s, longer than the update timeout of %g s\n",
                         std::chrono::duration<double>(ran).count(), std::chrono::duration<double>(timeout).count());
            writeRunning();
            writeText("nativehost: exit code 124\n");
            ::_exit(124);
        }
    }).detach();
}

} // namespace RunGuard

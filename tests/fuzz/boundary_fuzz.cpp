// The boundary fuzzer's entry points for libFuzzer (boundary_fuzz) and for the plain replay driver
// (boundary_fuzz_replay): one input per call on a fresh host (tests/fuzz/fuzz_host.h). At exit the
// run's call count is printed, which the fixed-seed test checks.

#include "tests/fuzz/fuzz_host.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
// Not in a process that ran no input (the parent of libFuzzer's fork mode, whose workers print
// their own).
void printStats() {
    if (nh::fuzz::stats().inputs == 0)
        return;
    std::fprintf(stderr, "%s\n", nh::fuzz::statsLine().c_str());
    std::fflush(stderr);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::atexit(printStats);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nh::fuzz::runInput(data, size);
    return 0;
}

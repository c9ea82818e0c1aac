// A trivial entry point called through its registered pointer, against a bare call through a
// function pointer doing the same work.

#include "bench/support/ratio_main.h"
#include "tests/support/boundary/boundary_harness.h"
#include "tests/support/boundary/probe_family.h"

#include <benchmark/benchmark.h>

namespace {

using AddFn = int32_t (*)(int32_t, int32_t);

// Kept out of line so the baseline pays for a real call and return, as the entry point does.
__attribute__((noinline)) int32_t bareAdd(int32_t a, int32_t b) { return a + b; }

// Shared by both benchmarks, so they differ only in the pointer's target. Each result feeds the
// next call, which makes the 1000 calls a dependent chain.
void run(benchmark::State& state, AddFn add) {
    int32_t sum = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < 1000; ++i)
            sum = add(sum, i);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_EntryPoint(benchmark::State& state) {
    nh::test::BoundaryHarness harness;
    nh::test::registerProbeFamily();
    AddFn add = harness.game().entry<int32_t(int32_t, int32_t)>("NativeInterface.ProbeInvoke.Add");
    // Hides the pointer's value from the compiler, so the call in the loop stays indirect. The
    // lookup by name is already done and is not timed.
    benchmark::DoNotOptimize(add);
    run(state, add);
}
// The argument is never read; it only adds the "/0" that main's ratio names must match.
BENCHMARK(BM_EntryPoint)->Arg(0);

void BM_BareCall(benchmark::State& state) {
    AddFn add = &bareAdd;
    benchmark::DoNotOptimize(add);
    run(state, add);
}
BENCHMARK(BM_BareCall)->Arg(0);

} // namespace

int main(int argc, char** argv) {
    return nh::bench::runWithRatios(argc, argv, {{"BM_EntryPoint/0", "BM_BareCall/0", 3.0}});
}

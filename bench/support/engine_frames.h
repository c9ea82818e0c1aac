#pragma once

// Frames of a scene for the benchmarks that run the engine's whole frame.

#include "platform/engine/engine.h"
#include "tests/support/allocations/allocation_counter.h"

#include <benchmark/benchmark.h>

namespace nh::bench {

// Steps once to start what the benchmark made, then one frame of 16 ms per iteration; shuts the
// engine down after.
inline void runSteadyFrames(benchmark::State& state) {
    engine::Engine::step(0.016f);
    for (auto _ : state)
        engine::Engine::step(0.016f);
    engine::Engine::shutdown();
}

// The allocations of ten frames of what build makes (counted by the shared allocation counter);
// shuts the engine down after.
template <class Build>
long allocationsOfTenFrames(Build&& build) {
    build();
    nh::test::startCountingAllocations();
    for (int i = 0; i < 10; ++i)
        engine::Engine::step(0.016f);
    const long allocations = nh::test::stopCountingAllocations();
    engine::Engine::shutdown();
    return allocations;
}

} // namespace nh::bench

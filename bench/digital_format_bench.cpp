// A counting formatter whose value runs at a speed, rendering one "{0:F2}" section into its UI
// text every frame, against what a module could do alone: the same number written with two
// decimals by std::to_chars into a buffer it keeps. Before timing, the frame callbacks of 1,000
// formatters and 1,000 canvas aspect limiters in a steady state (values, displays and the screen
// unchanged) are checked to allocate nothing; any allocation fails the run. (The callbacks are
// called directly: the engine's own canvas and text passes are not what is measured here.)

#include "tests/support/allocations/allocation_counter.h"
#include "bench/support/ratio_main.h"
#include "components/digital_format.h"
#include "components/layout_adjusters.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/text.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

namespace {

DigitalCountableFormater& makeFormater() {
    engine::Node& n = engine::Node::create("digits");
    n.addComponent<engine::Text>();
    auto* formater = n.addComponent<DigitalCountableFormater>();
    formater->resetFormat(std::vector<DigitalFormatRule::Entry>{
        {std::string("{0:F2}"), DigitalFormatRule::ValueCastRule::preserve, DigitalFormatRule::DisplayFilter::always}});
    return *formater;
}

void BM_RunningFormaterFrame(benchmark::State& state) {
    DigitalCountableFormater& formater = makeFormater();
    formater.setSpeedPerSec(1.0);
    engine::Engine::step(0.016f);
    for (auto _ : state)
        formater.update(); // the frame's speed step and display update (the last step's 0.016 s)
    engine::Engine::shutdown();
}
BENCHMARK(BM_RunningFormaterFrame);

void BM_PlainTwoDecimals(benchmark::State& state) {
    double value = 12345.678;
    char text[32];
    for (auto _ : state) {
        value += 0.016;
        const char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2).ptr;
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainTwoDecimals);

} // namespace

int main(int argc, char** argv) {
    std::vector<engine::Behaviour*> steady;
    for (int i = 0; i < 1000; ++i) {
        DigitalCountableFormater& formater = makeFormater();
        formater.resetValue(i, true);
        steady.push_back(&formater);
        engine::Node& canvas = engine::Node::create("canvas");
        canvas.addComponent<engine::Canvas>();
        canvas.addComponent<engine::CanvasScaler>();
        steady.push_back(canvas.addComponent<CanvasAspectLimiter>());
    }
    engine::Engine::step(0.016f);
    engine::Engine::step(0.016f);
    nh::test::startCountingAllocations();
    for (int i = 0; i < 10; ++i)
        for (engine::Behaviour* b : steady)
            b->update();
    const long allocations = nh::test::stopCountingAllocations();
    engine::Engine::shutdown();
    std::printf("allocations in ten steady frames of 1,000 formatters and 1,000 aspect limiters: %ld\n", allocations);
    if (allocations != 0) {
        std::printf("FAILED: steady frames allocate\n");
        return 1;
    }
    // The limit leaves room for a loaded machine (measured 6.6).
    return nh::bench::runWithRatios(argc, argv, {{"BM_RunningFormaterFrame", "BM_PlainTwoDecimals", 15.0}});
}

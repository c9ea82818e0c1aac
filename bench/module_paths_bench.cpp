// The module's hot paths measured from the module's side: a C module (bench/module/bench_module.c)
// loaded by the host's loader calls the registered entry points through their C types, and beside
// each does the same work on data of its own (an open-addressing table of the same handle texts,
// plain node records): a trivial entry point against a bare indirect call; ModifyNodePosition,
// FetchNodeTransform and ModifyGraphicColor by handle over 10,000 nodes against a probe and 3
// floats written, 9 read or 4 bytes written; CreateEmptyObject against a node record allocated and
// entered; CreateImageButton under a root canvas against as many records made and entered as the
// button has nodes and components. The checks take host and baseline in alternating passes. The
// program's code and the host's lie in a shared library, as the runner's do, so the module calls
// the host from as near as a module run by the runner does.

#include "bench/support/open_host.h"
#include "bench/support/ratio_main.h"
#include "entry/widgets/interface_object_create.h"
#include "entry/widgets/interface_object_fetch.h"
#include "entry/widgets/interface_object_modify.h"
#include "host/native_module.h"
#include "platform/engine/camera.h"
#include "platform/engine/node.h"
#include "tests/support/boundary/probe_family.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using namespace InterfaceRegister;
using RunFn = int64_t (*)(int32_t);

constexpr int32_t kNodes = 10000;

struct ModuleHost {
    nh::bench::OpenHost open{NativeModule::fromLibrary(NH_BENCH_MODULE)};
    // The same library, for the module's runs.
    NativeModule module = NativeModule::fromLibrary(NH_BENCH_MODULE);

    ModuleHost() {
        namespace OI = NativeImplement::ObjectsInvoke;
        auto fetch = std::make_shared<OI::InterfaceObjectFetch>();
        auto modify = std::make_shared<OI::InterfaceObjectModify>();
        auto create = std::make_shared<OI::InterfaceObjectCreate>();
        ExpCommonObjectDetail::RegisterInterfaceInvoke(fetch);
        ExpCommonObjectModify::RegisterInterfaceInvoke(modify);
        ExpCommonObjectCreate::RegisterInterfaceInvoke(create);
        ExpCanvasObjectModify::RegisterInterfaceInvoke(modify);
        ExpCanvasObjectCreate::RegisterInterfaceInvoke(create);
        nh::test::registerProbeFamily();
        engine::Node& camera = engine::Node::create("Main Camera"); // a root canvas needs one
        camera.setTag("MainCamera");
        camera.addComponent<engine::Camera>();
        if (run("bench.setup", kNodes) != kNodes) {
            std::fprintf(stderr, "the benchmark module could not set up its nodes\n");
            std::exit(1);
        }
    }

    int64_t run(const char* name, int32_t argument) {
        auto fn = reinterpret_cast<RunFn>(module.ObtainNativeFunction(name));
        return fn != nullptr ? fn(argument) : -1;
    }
};
ModuleHost& host() {
    static ModuleHost s_host;
    return s_host;
}

// How a side's passes of one repetition make its figure.
enum class Passes {
    // The fastest pass, each after an untimed pass that brings its data into the cache: a pass of
    // the same work every time, which a busy machine can only slow.
    Fastest,
    // The mean pass: creations, whose scene and tables grow from pass to pass, a table doubling in
    // some passes; that cost counts, spread over the passes as it would be over a module's run.
    Mean,
};

// Host and lean baseline in turns: each iteration makes one host pass and one lean pass, so both
// see the same load of a shared machine, and the counters "host" and "lean" give each side's
// figure in seconds per pass.
void BM_Turns(benchmark::State& state, const char* name, Passes passes) {
    using Clock = std::chrono::steady_clock;
    ModuleHost& h = host();
    auto fn = reinterpret_cast<RunFn>(h.module.ObtainNativeFunction(name));
    std::vector<double> seconds[2]; // [lean, host]
    for (auto _ : state) {
        for (const int32_t throughHost : {1, 0}) {
            if (passes == Passes::Fastest && fn(throughHost) < 0) {
                state.SkipWithError("the host failed a call");
                return;
            }
            const Clock::time_point start = Clock::now();
            const int64_t answer = fn(throughHost);
            const Clock::time_point end = Clock::now();
            if (answer < 0) {
                state.SkipWithError("the host failed a call");
                return;
            }
            benchmark::DoNotOptimize(answer);
            seconds[throughHost].push_back(std::chrono::duration<double>(end - start).count());
        }
    }
    for (const int32_t throughHost : {1, 0}) {
        const std::vector<double>& passSeconds = seconds[throughHost];
        state.counters[throughHost ? "host" : "lean"] =
            passes == Passes::Fastest ? *std::min_element(passSeconds.begin(), passSeconds.end())
                                      : std::accumulate(passSeconds.begin(), passSeconds.end(), 0.0) /
                                            static_cast<double>(passSeconds.size());
    }
}
BENCHMARK_CAPTURE(BM_Turns, trivial, "bench.trivial", Passes::Fastest);
BENCHMARK_CAPTURE(BM_Turns, move, "bench.move", Passes::Fastest);
BENCHMARK_CAPTURE(BM_Turns, fetch, "bench.fetch", Passes::Fastest);
BENCHMARK_CAPTURE(BM_Turns, color, "bench.color", Passes::Fastest);
BENCHMARK_CAPTURE(BM_Turns, create, "bench.create", Passes::Mean)->Iterations(10);
BENCHMARK_CAPTURE(BM_Turns, button, "bench.button", Passes::Mean)->Iterations(5);

// One side alone, after the turns (whose creations stay in the scene): for the time per pass of
// that side and for instruction counts under a profiler (e.g. --benchmark_filter=BM_Path/move_host).
void BM_Path(benchmark::State& state, const char* name, int32_t throughHost) {
    ModuleHost& h = host();
    auto fn = reinterpret_cast<RunFn>(h.module.ObtainNativeFunction(name));
    for (auto _ : state) {
        const int64_t answer = fn(throughHost);
        if (answer < 0) {
            state.SkipWithError("the host failed a call");
            return;
        }
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK_CAPTURE(BM_Path, trivial_host, "bench.trivial", 1);
BENCHMARK_CAPTURE(BM_Path, trivial_lean, "bench.trivial", 0);
BENCHMARK_CAPTURE(BM_Path, move_host, "bench.move", 1);
BENCHMARK_CAPTURE(BM_Path, move_lean, "bench.move", 0);
BENCHMARK_CAPTURE(BM_Path, fetch_host, "bench.fetch", 1);
BENCHMARK_CAPTURE(BM_Path, fetch_lean, "bench.fetch", 0);
BENCHMARK_CAPTURE(BM_Path, color_host, "bench.color", 1);
BENCHMARK_CAPTURE(BM_Path, color_lean, "bench.color", 0);
// Creations stay in the scene: a fixed number of passes of 1000.
BENCHMARK_CAPTURE(BM_Path, create_host, "bench.create", 1)->Iterations(10);
BENCHMARK_CAPTURE(BM_Path, create_lean, "bench.create", 0)->Iterations(10);
BENCHMARK_CAPTURE(BM_Path, button_host, "bench.button", 1)->Iterations(5);
BENCHMARK_CAPTURE(BM_Path, button_lean, "bench.button", 0)->Iterations(5);

} // namespace

// The limits are the goals: 1.3 for the trivial entry point, 2 for the by-handle paths, 5 for a
// creation, and for a button 1.6 times its 14 lean records, about 6 us here (a lean record took
// 0.27-0.4 us in these runs; a button 4.6-5.4 us). Quiet-machine ratios: trivial 1.0, move 1.2-1.3,
// fetch 1.25-1.3, colour 1.3-1.4, creation 2.7-3.2, button 1.15-1.3.
extern "C" int nhProgramMain(int argc, char** argv) {
    return nh::bench::runWithRatios(
        argc, argv,
        {{"BM_Turns/trivial/host", "BM_Turns/trivial/lean", 1.3},
         {"BM_Turns/move/host", "BM_Turns/move/lean", 2},
         {"BM_Turns/fetch/host", "BM_Turns/fetch/lean", 2},
         {"BM_Turns/color/host", "BM_Turns/color/lean", 2},
         {"BM_Turns/create/iterations:10/host", "BM_Turns/create/iterations:10/lean", 5},
         {"BM_Turns/button/iterations:5/host", "BM_Turns/button/iterations:5/lean", 1.6}},
        nh::bench::Repetition::Fastest);
}

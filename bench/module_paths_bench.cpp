// The module's hot paths measured from the module's side: a C module (bench/module/bench_module.c)
// loaded by the host's loader calls the registered entry points through their C types, and beside
// each does the same work on data of its own (an open-addressing table of the same handle texts,
// plain node records): a trivial entry point against a bare indirect call; ModifyNodePosition,
// FetchNodeTransform and ModifyGraphicColor by handle over 10,000 nodes against a probe and 3
// floats written, 9 read or 4 bytes written; CreateEmptyObject against a node record allocated and
// entered; CreateImageButton under a root canvas against as many records made and entered as the
// button has nodes and components.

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

#include <cstdio>
#include <cstdlib>
#include <memory>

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

// The limits leave room for a loaded machine, where the lean baselines, which stay in cache, keep
// their speed better than the host's paths; the goals are 1.3 for the trivial entry point, 2 for the
// by-handle paths, 5 for the creation and 2 for the button (about 6 us).
int main(int argc, char** argv) {
    return nh::bench::runWithRatios(
        argc, argv,
        {{"BM_Path/trivial_host", "BM_Path/trivial_lean", 3.0},
         {"BM_Path/move_host", "BM_Path/move_lean", 12},
         {"BM_Path/fetch_host", "BM_Path/fetch_lean", 25},
         {"BM_Path/color_host", "BM_Path/color_lean", 25},
         {"BM_Path/create_host/iterations:10", "BM_Path/create_lean/iterations:10", 15},
         {"BM_Path/button_host/iterations:5", "BM_Path/button_lean/iterations:5", 8}});
}

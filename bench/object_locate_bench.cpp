// Locating a node by handle (10,000 indexed nodes) and by a repeated name (the cache's last hit),
// with keys as the native module passes them, against a bare std::unordered_map from handle text
// to node holding the same keys.

#include "bench/support/indexed_nodes.h"
#include "bench/support/ratio_main.h"
#include "objects/native_ui_manager.h"
#include "objects/nv_object_index.h"
#include "objects/objects_invoke.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kNodes = 10000;

struct Scene : nh::bench::IndexedNodes {
    // The base constructor runs first, so the nodes are created before the manager is initialised.
    Scene() : IndexedNodes(kNodes) { NativeUIManager::InitialInstance(); }
};
// Built on the first call, which each benchmark makes ahead of its timed loop, so the set-up is
// not measured and all three share one set of nodes.
Scene& scene() {
    static Scene s_scene;
    return s_scene;
}

using NativeImplement::ObjectsInvoke::throwOrPrepareObjectLocate;

// One iteration locates every key once, so its time covers 10,000 calls, not one.
void BM_LocateByHandle(benchmark::State& state) {
    const Scene& s = scene();
    for (auto _ : state)
        for (const std::string& key : s.keys)
            benchmark::DoNotOptimize(&throwOrPrepareObjectLocate(InterfaceRegister::StrZeroTrmt{key.c_str()},
                                                                 Config::NodeStringMatchMode::HandleCode,
                                                                 Config::NodeGropePattern::Self));
}
BENCHMARK(BM_LocateByHandle);

// Passing c_str() makes the lookup start from zero-terminated text, as the locator does. The
// result is dereferenced with no end check, so every key must be in the map.
void BM_MapByHandle(benchmark::State& state) {
    const Scene& s = scene();
    for (auto _ : state)
        for (const std::string& key : s.keys)
            benchmark::DoNotOptimize(s.map.find(key.c_str())->second);
}
BENCHMARK(BM_MapByHandle);

void BM_LocateByRepeatedName(benchmark::State& state) {
    const Scene& s = scene();
    const InterfaceRegister::StrZeroTrmt name{"node5000"};
    // This untimed call makes the name the last hit, so the first timed pass does not include the
    // initial search.
    throwOrPrepareObjectLocate(name, Config::NodeStringMatchMode::WidgetName, Config::NodeGropePattern::Self);
    // The keys only set the count: 10,000 calls per iteration, matching BM_MapByHandle so the two
    // times can be divided.
    for (auto _ : state)
        for (size_t i = 0; i < s.keys.size(); ++i)
            benchmark::DoNotOptimize(&throwOrPrepareObjectLocate(name, Config::NodeStringMatchMode::WidgetName,
                                                                 Config::NodeGropePattern::Self));
}
BENCHMARK(BM_LocateByRepeatedName);

} // namespace

int main(int argc, char** argv) {
    return nh::bench::runWithRatios(argc, argv,
                                    {{"BM_LocateByHandle", "BM_MapByHandle", 3.0},
                                     {"BM_LocateByRepeatedName", "BM_MapByHandle", 3.0}});
}

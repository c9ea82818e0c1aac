// The bundle maintenance tick of an idle frame with 1,000 loaded, explicitly retained bundles whose
// timed retains have expired, against the same tick with no bundle at all: an idle tick must not
// walk the loaded bundles.

#include "assets/bundle_maintain.h"
#include "bench/support/ratio_main.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_format.h"
#include "platform/engine/engine.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> bundleBytes() {
    engine::BundleBuilder builder;
    builder.entry("Assets/tex");
    builder.object("engine.Texture2D", "tex", {{"format", "raw"}, {"width", 1}, {"height", 1}}, {std::vector<uint8_t>(4, 1)});
    return builder.build();
}

void prepare(int bundles) {
    BundleMaintain::resetStaticState();
    engine::AssetBundle::unloadAllAssetBundles(true);
    engine::Engine::shutdown();
    static const std::vector<uint8_t> s_bytes = bundleBytes();
    BundleMaintain::BundleMethod method;
    method.loader = [](const std::string&) { return std::optional<std::vector<uint8_t>>(s_bytes); };
    method.dependence = [](const std::string&) { return std::optional<std::vector<std::string>>(std::vector<std::string>()); };
    for (int i = 0; i < bundles; ++i) {
        const std::string identify = "bundle" + std::to_string(i);
        BundleMaintain::directLoadBundle(identify, method);
        BundleMaintain::forceRetain(identify, true);
    }
    // The timed retains expire and the load pressure drains.
    engine::Engine::step(20.0f);
    BundleMaintain::tickAllUpdating();
    engine::Engine::step(0.016f);
}

void BM_IdleTickWithRetainedBundles(benchmark::State& state) {
    prepare(1000);
    if (BundleMaintain::caculateLoadedCount() != 1000 || BundleMaintain::caculateTimedRetainCount() != 0)
        state.SkipWithError("the bundles did not load");
    for (auto _ : state)
        BundleMaintain::tickAllUpdating();
    prepare(0);
}
BENCHMARK(BM_IdleTickWithRetainedBundles);

void BM_IdleTickEmpty(benchmark::State& state) {
    prepare(0);
    for (auto _ : state)
        BundleMaintain::tickAllUpdating();
}
BENCHMARK(BM_IdleTickEmpty);

} // namespace

int main(int argc, char** argv) {
    return nh::bench::runWithRatios(argc, argv, {{"BM_IdleTickWithRetainedBundles", "BM_IdleTickEmpty", 1.5}});
}

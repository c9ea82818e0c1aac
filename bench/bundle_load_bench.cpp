// Making a bundle from 8 MiB of bytes that hold one raw 1024 x 2048 RGBA texture and loading that
// entry, against copying the same 8 MiB into a new pixel array.
//
// Both sides start each round from memory, not from the caches (as bytes handed over by the native
// module would): a pass over a buffer larger than the caches runs, untimed, before every round.
// Both sides allocate fresh blocks of several MiB each time. The C library would serve the
// baseline's one block from memory it keeps while returning the subject's larger total to the
// system after every round, so the ratio would measure the kernel's page faults rather than the
// work; main lets the allocator keep such blocks for both.

#include "bench/support/ratio_main.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_format.h"
#include "platform/engine/color.h"
#include "platform/engine/texture.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <malloc.h>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 2048;
constexpr size_t kBytes = size_t{kWidth} * kHeight * 4;

const std::vector<uint8_t>& bundleBytes() {
    static const std::vector<uint8_t> s_bytes = [] {
        std::vector<uint8_t> pixels(kBytes);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(i * 31);
        engine::BundleBuilder b;
        b.entry("Assets/big");
        b.object("engine.Texture2D", "big", {{"format", "raw"}, {"width", kWidth}, {"height", kHeight}}, {pixels});
        return b.build();
    }();
    return s_bytes;
}

// Pushes the bundle bytes and earlier results out of the caches.
void evictCaches(benchmark::State& state) {
    static std::vector<uint8_t> s_other(size_t{96} << 20);
    state.PauseTiming();
    for (size_t i = 0; i < s_other.size(); i += 64)
        s_other[i] = static_cast<uint8_t>(s_other[i] + 1);
    benchmark::DoNotOptimize(s_other.data());
    state.ResumeTiming();
}

void BM_BundleLoadRawTexture(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = bundleBytes();
    for (auto _ : state) {
        evictCaches(state);
        auto bundle = engine::AssetBundle::loadFromMemory(bytes);
        auto texture = bundle->loadAsset<engine::Texture2D>("Assets/big");
        benchmark::DoNotOptimize(texture.get());
        bundle->unload(true);
    }
}
BENCHMARK(BM_BundleLoadRawTexture)->Unit(benchmark::kMillisecond);

void BM_CopyIntoPixelArray(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = bundleBytes();
    const uint8_t* pixels = bytes.data() + (bytes.size() - kBytes);
    for (auto _ : state) {
        evictCaches(state);
        std::vector<engine::Color32> copy(kBytes / 4);
        std::memcpy(copy.data(), pixels, kBytes);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyIntoPixelArray)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return nh::bench::runWithRatios(argc, argv, {{"BM_BundleLoadRawTexture", "BM_CopyIntoPixelArray", 3.0}});
}

// Host text buffers made during one update and released at the serial advance, against plain
// malloc and free of the same sizes.

#include "bench/support/ratio_main.h"
#include "host/frame_cache.h"
#include "host/instance_main_config.h"
#include "host/interface_register_utility.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Short texts of 1 to 24 bytes.
const std::vector<std::string>& texts() {
    static const std::vector<std::string> s_texts = [] {
        std::vector<std::string> out;
        for (int i = 0; i < 64; ++i)
            out.push_back(std::string(1 + (i * 7) % 24, char('a' + i % 26)));
        return out;
    }();
    return s_texts;
}

void BM_HostTextBuffers(benchmark::State& state) {
    // The host configuration over a module with no exports: only its buffers are used.
    NativeInterface::BaseConfig::RegisterMainFunctions(
        std::make_shared<InstanceMainConfig>(InstanceMainConfig::InitialConfig{}, NativeModule::fromExports({})));
    NativeImplement::FrameCacheList list;
    NativeImplement::FrameCacheList::setRunning(&list);
    const auto count = static_cast<size_t>(state.range(0));
    int64_t serial = 1;
    for (auto _ : state) {
        list.setUpdateSerial(serial);
        for (size_t i = 0; i < count; ++i)
            benchmark::DoNotOptimize(InterfaceRegisterUtility::mallocBuff(texts()[i % 64]));
        list.tryDetachCache(++serial);
    }
    NativeImplement::FrameCacheList::setRunning(nullptr);
    NativeInterface::BaseConfig::RegisterMainFunctions(nullptr);
}
BENCHMARK(BM_HostTextBuffers)->Arg(100000);

void BM_MallocFree(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    std::vector<void*> blocks(count);
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) {
            blocks[i] = std::malloc(texts()[i % 64].size() + 1);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (void* block : blocks)
            std::free(block);
    }
}
BENCHMARK(BM_MallocFree)->Arg(100000);

} // namespace

// The limit is the goal (measured 0.21-0.35).
int main(int argc, char** argv) {
    return nh::bench::runWithRatios(argc, argv, {{"BM_HostTextBuffers/100000", "BM_MallocFree/100000", 0.5}});
}

// The host's MD5 hex digest of a 64 MiB buffer, against OpenSSL's one-shot MD5 of the same bytes.

#include "bench/support/ratio_main.h"
#include "host/interface_utility.h"

#include <benchmark/benchmark.h>
#include <openssl/md5.h>

#include <cstdint>
#include <vector>

namespace {

// Filled once, on the first call, and shared, so both benchmarks hash identical bytes. Each takes
// its reference before its timing loop, which keeps the fill out of the measurement.
const std::vector<uint8_t>& buffer() {
    static const std::vector<uint8_t> s_buffer = [] {
        std::vector<uint8_t> bytes(size_t{64} << 20);
        // Xorshift state: the fixed seed repeats the same bytes every run, and it must not be
        // zero, since zero would stay zero through all three shifts.
        uint32_t x = 0x9E3779B9u;
        for (uint8_t& b : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = uint8_t(x);
        }
        return bytes;
    }();
    return s_buffer;
}

void BM_HostMD5Hex(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = buffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(InterfaceUtility::MD5Buffer(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_HostMD5Hex)->Unit(benchmark::kMillisecond);

void BM_OpenSslMD5(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = buffer();
    // Raw digest bytes only; the hex text is extra work that counts against the host's side.
    unsigned char digest[MD5_DIGEST_LENGTH];
    for (auto _ : state) {
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-declarations"
        MD5(bytes.data(), bytes.size(), digest);
#pragma clang diagnostic pop
        benchmark::DoNotOptimize(digest);
        // Makes the compiler treat the digest's memory as read, so its writes are kept on each
        // pass.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_OpenSslMD5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Neither benchmark has an argument, so the names carry no suffix. At 1.2, a 100 ms OpenSSL
    // pass allows the host 120 ms.
    return nh::bench::runWithRatios(argc, argv, {{"BM_HostMD5Hex", "BM_OpenSslMD5", 1.2}});
}

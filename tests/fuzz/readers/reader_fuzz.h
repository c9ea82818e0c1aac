#pragma once

// What every reader fuzzer (tests/fuzz/readers) shares: the report of a finding, the checks of
// accepted results (finite numbers), the count of live engine objects, a quiet log, a temporary
// folder for the process, and the seeds each harness writes.
//
// Each harness is one source file defining LLVMFuzzerTestOneInput and readerSeeds(). It is built
// twice: as the libFuzzer program <name> in the sanitizer tree, and everywhere as <name>_replay
// (reader_main.cpp), which replays kept inputs and writes the seeds.

#include "platform/engine/vector.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nh::fuzz {

// Prints "reader_fuzz finding: WHAT" and aborts, so libFuzzer keeps the input.
[[noreturn]] void readerFinding(const std::string& what);

// Findings unless every number is finite; what names the numbers.
void checkFinite(float value, std::string_view what);
void checkFinite(std::span<const float> values, std::string_view what);
void checkFinite(std::span<const engine::Vector3> values, std::string_view what);

// Engine objects alive now (made and neither destroyed nor freed).
size_t liveEngineObjects();

// A temporary folder made once for the process and removed at exit.
const std::filesystem::path& processScratch();

// Drops the engine log (failure reports are expected) for the process.
void quietLog();

// One seed input, named for its file.
struct Seed {
    std::string name;
    std::vector<uint8_t> bytes;
};
// Defined by each harness.
std::vector<Seed> readerSeeds();

// The bytes of a text.
inline std::vector<uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

} // namespace nh::fuzz

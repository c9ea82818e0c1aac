// The boundary fuzzer's reset, over a few hundred fixed inputs run one after another in one
// process: after each, everything the process holds between inputs is back where it started.

#include "tests/fuzz/fuzz_host.h"
#include "tests/fuzz/seed_encoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// The seeds of the build and 300 inputs of fixed pseudo-random bytes (64 to 1,563 bytes each).
std::vector<std::vector<uint8_t>> fixedInputs() {
    std::vector<std::vector<uint8_t>> inputs;
    for (auto& [name, bytes] : nh::fuzz::buildSeeds(nh::fuzz::registeredEntriesOfBuild()))
        inputs.push_back(std::move(bytes));
    std::mt19937 bytes(62); // the same sequence everywhere
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> input(64 + bytes() % 1500);
        for (uint8_t& b : input)
            b = static_cast<uint8_t>(bytes());
        inputs.push_back(std::move(input));
    }
    return inputs;
}

TEST(BoundaryFuzzReset, EveryInputLeavesTheProcessAsItFoundIt) {
    const auto inputs = fixedInputs();
    ASSERT_GT(inputs.size(), 300u);
    // The first input makes what lives for the process (the engine's built-ins, the shaders).
    nh::fuzz::runInput(inputs[0].data(), inputs[0].size());
    const nh::fuzz::ProcessState start = nh::fuzz::processState();
    EXPECT_EQ(start.registeredEntries, 0u);
    EXPECT_EQ(start.executedDraws, 0u);
    for (size_t i = 0; i < inputs.size(); ++i) {
        nh::fuzz::runInput(inputs[i].data(), inputs[i].size());
        ASSERT_EQ(nh::fuzz::describe(nh::fuzz::processState()), nh::fuzz::describe(start)) << "after input " << i;
    }
}

} // namespace

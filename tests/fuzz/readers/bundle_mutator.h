#pragma once

// The bundle fuzzer's structure-aware mutator: it unpacks both bundles of an input (bundle_pair.h),
// changes one thing (the plan, a manifest's entries, classes, references inside and outside,
// dependences, payload ranges, or payload bytes, or the raw bytes), and packs the input again, so
// that most inputs pass the container's checks and reach the class readers and the loaders.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace nh::fuzz {

// libFuzzer's own byte mutator (LLVMFuzzerMutate): changes data[0, size) in place within maxSize
// and returns the new size.
using RawMutator = std::function<size_t(uint8_t* data, size_t size, size_t maxSize)>;

// The mutated input, at most maxSize bytes.
std::vector<uint8_t> mutateBundlePair(std::span<const uint8_t> input, size_t maxSize, uint32_t seed,
                                      const RawMutator& raw);

} // namespace nh::fuzz

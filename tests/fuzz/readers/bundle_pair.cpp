/*
 * Splits a fuzz input into a plan byte and two bundles and joins them again; input of any length,
 * even none, reads as some pair.
 */
#include "tests/fuzz/readers/bundle_pair.h"

#include <algorithm>

namespace nh::fuzz {

BundlePair readBundlePair(std::span<const uint8_t> input) {
    BundlePair pair;
    if (input.empty())
        return pair;
    pair.plan = input[0];
    input = input.subspan(1);
    uint32_t length = 0;
    // Missing length bytes count as zero: a lone 05 reads as 5.
    for (size_t i = 0; i < 4 && i < input.size(); ++i)
        length |= uint32_t(input[i]) << (8 * i);
    input = input.subspan(std::min<size_t>(4, input.size()));
    const size_t mainLength = std::min<size_t>(length, input.size());
    pair.main.assign(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(mainLength));
    pair.dependence.assign(input.begin() + static_cast<std::ptrdiff_t>(mainLength), input.end());
    return pair;
}

std::vector<uint8_t> writeBundlePair(const BundlePair& pair) {
    std::vector<uint8_t> out;
    out.reserve(5 + pair.main.size() + pair.dependence.size());
    out.push_back(pair.plan);
    // The length written is the real one, so a declared 100 before only 10 bytes comes back as 10.
    const uint32_t length = static_cast<uint32_t>(pair.main.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(length >> (8 * i)));
    out.insert(out.end(), pair.main.begin(), pair.main.end());
    out.insert(out.end(), pair.dependence.begin(), pair.dependence.end());
    return out;
}

} // namespace nh::fuzz

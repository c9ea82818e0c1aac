#pragma once

// engine::Random: the engine's seedable pseudo-random generator (xorshift128). The same seed gives
// the same sequence on every platform. Random::shared() is the process-wide generator that engine
// code and components draw from; seed it with initState for a repeatable run. Objects of their own
// serve code that must not disturb the shared sequence.
//
// Ranges:
//   range(min, max)           integer, min included, max excluded; min when max <= min
//   rangeInclusive(min, max)  integer, both ends included, evenly drawn (no modulo bias), safe at
//                             the ends of the 32-bit range; min when max < min
//   range(minF, maxF)         float, both ends included: min + (max - min) × value()
//   value()                   float in [0, 1], both ends included (24 bits of the draw)
// Main thread only, like the rest of the engine.

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint32_t seed = 0) { initState(seed); }

    // The process-wide generator.
    static Random& shared();

    // Restarts the sequence from a seed.
    void initState(uint32_t seed);

    // The next 32 raw bits.
    uint32_t nextUInt32();

    int32_t range(int32_t min, int32_t maxExclusive);
    int32_t rangeInclusive(int32_t min, int32_t max);
    float range(float min, float max);
    float value() { return unitInclusive(nextUInt32()); }

    // The float that value() makes of 32 raw bits: 0 for 0, exactly 1 for 0xFFFFFFFF.
    static float unitInclusive(uint32_t bits) { return static_cast<float>(bits >> 8) / 16777215.0f; }

private:
    // An even draw from [0, span) for 1 <= span <= 2^32.
    uint64_t below(uint64_t span);

    uint32_t m_state[4] = {};
};

} // namespace engine

/*
 * Draws repeatable pseudo-random numbers from four words of state. Each raw draw shifts the words
 * along by one, and the ranged calls scale raw draws, so the order and number of calls decide
 * later results.
 */
#include "platform/engine/random.h"

namespace engine {

Random& Random::shared() {
    static Random generator;
    return generator;
}

void Random::initState(uint32_t seed) {
    m_state[0] = seed;
    // The added 1 keeps seed 0 from leaving all four words zero, a state the shifts and xors could
    // never leave.
    for (int i = 1; i < 4; ++i)
        m_state[i] = m_state[i - 1] * 1812433253u + 1u;
}

uint32_t Random::nextUInt32() {
    uint32_t t = m_state[0] ^ (m_state[0] << 11);
    m_state[0] = m_state[1];
    m_state[1] = m_state[2];
    m_state[2] = m_state[3];
    m_state[3] = m_state[3] ^ (m_state[3] >> 19) ^ t ^ (t >> 8);
    return m_state[3];
}

uint64_t Random::below(uint64_t span) {
    if (span >= (uint64_t{1} << 32))
        return nextUInt32();
    // Multiply and keep the high half; redraw the few low halves that would favour some results.
    const uint32_t threshold = static_cast<uint32_t>((uint64_t{1} << 32) % span);
    // For span 6 the threshold is 4, so low halves 0 to 3 are redrawn and one call may use several
    // raw draws.
    for (;;) {
        const uint64_t product = uint64_t{nextUInt32()} * span;
        if (static_cast<uint32_t>(product) >= threshold)
            return product >> 32;
    }
}

int32_t Random::range(int32_t min, int32_t maxExclusive) {
    if (maxExclusive <= min)
        return min;
    const uint64_t span = static_cast<uint64_t>(int64_t{maxExclusive} - int64_t{min});
    return static_cast<int32_t>(int64_t{min} + static_cast<int64_t>(below(span)));
}

int32_t Random::rangeInclusive(int32_t min, int32_t max) {
    if (max < min)
        return min;
    // 64-bit arithmetic holds the full range, whose span is 2^32.
    const uint64_t span = static_cast<uint64_t>(int64_t{max} - int64_t{min}) + 1;
    return static_cast<int32_t>(int64_t{min} + static_cast<int64_t>(below(span)));
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

} // namespace engine

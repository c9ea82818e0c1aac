#include "platform/engine/mathf.h"

namespace engine::Mathf {

int32_t nextPowerOfTwo(int32_t value) {
    if (value <= 0)
        return 0;
    uint32_t v = static_cast<uint32_t>(value) - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    // 2^31 does not fit: saturate at the largest power of two that does.
    if (v >= 0x7fffffffu)
        return 0x40000000;
    return static_cast<int32_t>(v + 1);
}

int32_t closestPowerOfTwo(int32_t value) {
    if (value <= 1)
        return 1;
    int32_t upper = nextPowerOfTwo(value);
    if (upper == value)
        return value;
    int32_t lower = upper >> 1;
    if (upper < value) // saturated: value above 2^30
        return upper;
    return (value - lower) < (upper - value) ? lower : upper;
}

} // namespace engine::Mathf

/*
 * Supplies the out-of-line power-of-two and easing helpers. closestPowerOfTwo builds on
 * nextPowerOfTwo and inherits its saturation at 2^30, while smoothDamp keeps its state in the
 * caller's velocity.
 */
#include "platform/engine/mathf.h"

#include <algorithm>

namespace engine::Mathf {

int32_t nextPowerOfTwo(int32_t value) {
    if (value <= 0)
        return 0;
    // Subtracting 1 first lets an exact power map to itself; the shifts then fill the bits below
    // the highest one. For 5: 4 becomes 7, and adding 1 gives 8.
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

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) without calling exp.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    const float change = std::clamp(current - target, -maxChange, maxChange);
    const float limitedTarget = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * k;
    float result = limitedTarget + (change + temp) * k;
    // Equal answers mean the step reached or crossed the target: moving up and now above it, or
    // moving down and no longer above it.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = 0.0f;
    }
    return result;
}

} // namespace engine::Mathf

#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

// Checked float-to-integer conversions. Truncate toward zero; NaN gives 0, and a value beyond the
// integer's range (infinities included) gives the nearest end of the range. Never undefined.
constexpr int32_t checkedToInt32(double value) {
    if (value != value)
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

constexpr int64_t checkedToInt64(double value) {
    if (value != value)
        return 0;
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

constexpr uint32_t checkedToUInt32(double value) {
    if (value != value || value <= 0.0)
        return 0;
    if (value >= 4294967295.0)
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

// A double as a float that is always finite: NaN gives 0, and a value beyond the float range
// (infinities included) gives the nearest end of the range. Sums and products of accepted data are
// taken in double and brought back through this, so they never overflow to an infinity.
constexpr float saturatedFloat(double value) {
    if (value != value)
        return 0.0f;
    if (value >= static_cast<double>(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::max();
    if (value <= -static_cast<double>(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::lowest();
    return static_cast<float>(value);
}

namespace Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest positive float (a denormal), as the engine names it.
inline constexpr float Epsilon = 1.401298e-45f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

constexpr float clamp(float value, float min, float max) {
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}
constexpr int clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
constexpr float clamp01(float value) { return clamp(value, 0.0f, 1.0f); }
constexpr float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
constexpr float inverseLerp(float a, float b, float value) { return a != b ? clamp01((value - a) / (b - a)) : 0.0f; }
constexpr float sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

// Equal within a relative tolerance of 1e-6 (or eight times the smallest float near zero).
inline bool approximately(float a, float b) {
    float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(1e-6f * scale, Epsilon * 8.0f);
}

inline float repeat(float t, float length) { return clamp(t - std::floor(t / length) * length, 0.0f, length); }
inline float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
inline float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + sign(target - current) * maxDelta;
}
inline float deltaAngle(float current, float target) {
    float delta = repeat(target - current, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    return delta;
}
inline float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// One step of the critically damped approach of current towards target, in deltaTime seconds:
// smoothTime (at least 0.0001) is about the time it takes to get there; velocity is carried from
// step to step by the caller; the change is limited to maxSpeed × smoothTime. The result never
// passes the target: a step that would stops on it with velocity 0. A deltaTime of 0 keeps current.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);

// Rounding to integers: half to even, as the engine's rounding; out of range is checked.
inline float round(float f) { return std::nearbyint(f); }
inline int32_t roundToInt(float f) { return checkedToInt32(std::nearbyint(f)); }
inline int32_t floorToInt(float f) { return checkedToInt32(std::floor(f)); }
inline int32_t ceilToInt(float f) { return checkedToInt32(std::ceil(f)); }

// Powers of two of 32-bit integers. Values below 1 give 0 for nextPowerOfTwo and 1 for
// closestPowerOfTwo; a tie between two powers goes to the larger one.
int32_t nextPowerOfTwo(int32_t value);
int32_t closestPowerOfTwo(int32_t value);
constexpr bool isPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

} // namespace Mathf
} // namespace engine

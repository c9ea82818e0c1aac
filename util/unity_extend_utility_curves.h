#pragma once

// UnityExtendUtility: reading animation curves and making them denser, for loci drawn along
// curves.

#include "platform/engine/animation_curve.h"

#include <cstdint>
#include <vector>

namespace UnityExtendUtility {

// A sample taken before it is added to a curve.
struct SimpleKeyFrame {
    float time = 0.0f;
    float value = 0.0f;
    friend bool operator==(const SimpleKeyFrame&, const SimpleKeyFrame&) = default;
};

// The value of the last key, the time of the first and the time of the last; 0 without keys.
float lastValue(const engine::AnimationCurve& curve);
float timeBegin(const engine::AnimationCurve& curve);
float timeEnd(const engine::AnimationCurve& curve);

// Adds the key (time, value) and smooths the tangents of the new key with weight; returns its
// index. A key the curve refuses (its time is taken, or not finite) gives -1 and nothing is
// smoothed.
int32_t addKeyAndSmooth(engine::AnimationCurve& curve, float time, float value, float weight);

// For i = 1 to stepCount: t = (endFrame.time - beginFrame.time) / (stepCount + 1) * i +
// beginFrame.time and (t, the curve at t) is appended to output. Nothing for stepCount <= 0.
void outputFillKeys(const engine::AnimationCurve& curve, const engine::Keyframe& beginFrame,
                    const engine::Keyframe& endFrame, int32_t stepCount, std::vector<SimpleKeyFrame>& output);

// Makes sure that between any two neighbouring keys there are at least ensureCountPerSec keys per
// second: ceil(gap * ensureCountPerSec) - 1 samples are taken evenly inside each gap (all on the
// curve as it was), then added by addKeyAndSmooth with weight 0. Returns the number of samples.
// A gap whose step count is not at least 1 (a rate of 0, negative or NaN) adds nothing; more than
// kMaxFillKeys samples in all (an infinite rate among them) throws std::length_error before the
// curve is changed.
int32_t autoFillKeys(engine::AnimationCurve& curve, float ensureCountPerSec);

// The most samples autoFillKeys adds in one call (each costs a sorted insertion into the curve).
inline constexpr int64_t kMaxFillKeys = int64_t(1) << 24;

} // namespace UnityExtendUtility

/*
 * Reads the end points of an animation curve and fills the gaps between its keys. autoFillKeys
 * works in three passes: it counts the samples for each gap, takes them through outputFillKeys
 * while the curve is still unchanged, and then inserts them through addKeyAndSmooth.
 */
#include "util/unity_extend_utility_curves.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace UnityExtendUtility {

float lastValue(const engine::AnimationCurve& curve) {
    return curve.keys().empty() ? 0.0f : curve.keys().back().value;
}

float timeBegin(const engine::AnimationCurve& curve) {
    return curve.keys().empty() ? 0.0f : curve.keys().front().time;
}

float timeEnd(const engine::AnimationCurve& curve) {
    return curve.keys().empty() ? 0.0f : curve.keys().back().time;
}

int32_t addKeyAndSmooth(engine::AnimationCurve& curve, float time, float value, float weight) {
    const int32_t index = curve.addKey(time, value);
    if (index >= 0)
        curve.smoothTangents(index, weight);
    return index;
}

void outputFillKeys(const engine::AnimationCurve& curve, const engine::Keyframe& beginFrame,
                    const engine::Keyframe& endFrame, int32_t stepCount, std::vector<SimpleKeyFrame>& output) {
    if (stepCount <= 0)
        return;
    // stepCount inner points cut the gap into stepCount + 1 equal parts, so neither end key is
    // sampled again.
    const float step = (endFrame.time - beginFrame.time) / (static_cast<float>(stepCount) + 1.0f);
    for (int32_t i = 1; i <= stepCount; ++i) {
        const float t = step * static_cast<float>(i) + beginFrame.time;
        output.push_back({t, curve.evaluate(t)});
    }
}

int32_t autoFillKeys(engine::AnimationCurve& curve, float ensureCountPerSec) {
    const std::vector<engine::Keyframe> keys = curve.keys();
    // Count first, so that a count beyond what can be held is refused before anything changes.
    std::vector<int32_t> steps(keys.empty() ? 0 : keys.size() - 1, 0);
    int64_t total = 0;
    for (size_t k = 1; k < keys.size(); ++k) {
        // A gap of 1 second at rate 4 gives ceil(4) - 1 = 3 samples, at 0.25, 0.5 and 0.75 seconds
        // into the gap.
        const float stepCount = std::ceil((keys[k].time - keys[k - 1].time) * ensureCountPerSec) - 1.0f;
        // The negated test also skips a NaN count, which `stepCount < 1.0f` would let through.
        if (!(stepCount >= 1.0f))
            continue;
        // The float comparison must come first: casting an infinite or too large float to int64_t
        // is undefined.
        if (stepCount > static_cast<float>(kMaxFillKeys) || total + static_cast<int64_t>(stepCount) > kMaxFillKeys)
            throw std::length_error("autoFillKeys: " + std::to_string(ensureCountPerSec) +
                                    " keys per second make too many keys between " + std::to_string(keys[k - 1].time) +
                                    " and " + std::to_string(keys[k].time));
        steps[k - 1] = static_cast<int32_t>(stepCount);
        total += steps[k - 1];
    }
    std::vector<SimpleKeyFrame> samples;
    samples.reserve(static_cast<size_t>(total));
    // Sampling ends before the first insertion, because new keys with their own tangents could
    // alter what evaluate returns for later samples.
    for (size_t k = 1; k < keys.size(); ++k)
        outputFillKeys(curve, keys[k - 1], keys[k], steps[k - 1], samples);
    for (const SimpleKeyFrame& sample : samples)
        addKeyAndSmooth(curve, sample.time, sample.value, 0.0f);
    // A sample whose key the curve refused still counts here.
    return static_cast<int32_t>(samples.size());
}

} // namespace UnityExtendUtility

/*
 * Stores keyframes sorted by time and evaluates them as a piecewise cubic curve. New keys enter
 * through addKey(const Keyframe&), which finds the place by binary search and refuses a time that
 * is taken or not finite. evaluate depends on this: it searches the same order and divides by the
 * time between neighbours. Slopes and results are worked out in double and narrowed at the end.
 */
#include "platform/engine/animation_curve.h"

#include "platform/engine/mathf.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

void checkIndex(int index, size_t size) {
    if (index < 0 || static_cast<size_t>(index) >= size)
        throw std::out_of_range("key index " + std::to_string(index) + " is outside the curve's " +
                                std::to_string(size) + " keys");
}

} // namespace

// Widens before subtracting, since the difference of two large floats can overflow a float. The
// times must differ: linear tests for that first, and neighbours in m_keys never share a time.
double AnimationCurve::slope(const Keyframe& from, const Keyframe& to) {
    return (double(to.value) - double(from.value)) / (double(to.time) - double(from.time));
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { setKeys(std::move(keys)); }

AnimationCurve AnimationCurve::linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd)
        return AnimationCurve({Keyframe(timeStart, valueStart)});
    // For linear(0, 0, 2, 10) the tangent is 5, and evaluate(1) gives 1.25 + 5 - 1.25 = 5, a point
    // on the straight line.
    const float tangent = saturatedFloat(slope(Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)));
    return AnimationCurve({Keyframe(timeStart, valueStart, 0, tangent), Keyframe(timeEnd, valueEnd, tangent, 0)});
}

AnimationCurve AnimationCurve::constant(float timeStart, float timeEnd, float value) {
    return linear(timeStart, value, timeEnd, value);
}

void AnimationCurve::setKeys(std::vector<Keyframe> keys) {
    m_keys.clear();
    for (const Keyframe& k : keys)
        addKey(k);
}

const Keyframe& AnimationCurve::key(int index) const {
    checkIndex(index, m_keys.size());
    return m_keys[static_cast<size_t>(index)];
}

int AnimationCurve::addKey(float time, float value) {
    const int index = addKey(Keyframe(time, value));
    if (index >= 0)
        smoothTangents(index, 0.0f);
    return index;
}

int AnimationCurve::addKey(const Keyframe& key) {
    // A NaN time would break the ordering that lower_bound relies on.
    if (!std::isfinite(key.time))
        return -1;
    auto at = std::lower_bound(m_keys.begin(), m_keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    // lower_bound stops at the first key that is not earlier, so one comparison finds a duplicate.
    if (at != m_keys.end() && at->time == key.time)
        return -1;
    at = m_keys.insert(at, key);
    return static_cast<int>(at - m_keys.begin());
}

int AnimationCurve::moveKey(int index, const Keyframe& key) {
    checkIndex(index, m_keys.size());
    Keyframe old = m_keys[static_cast<size_t>(index)];
    // The old key leaves before addKey runs, or a move that keeps its time would be refused as a
    // duplicate of itself.
    m_keys.erase(m_keys.begin() + index);
    int placed = addKey(key);
    if (placed < 0)
        m_keys.insert(m_keys.begin() + index, old);
    return placed;
}

void AnimationCurve::removeKey(int index) {
    checkIndex(index, m_keys.size());
    m_keys.erase(m_keys.begin() + index);
}

void AnimationCurve::smoothTangents(int index, float weight) {
    if (index < 0 || static_cast<size_t>(index) >= m_keys.size())
        return;
    // std::clamp would let a NaN weight through into the tangents.
    float w = std::clamp(std::isnan(weight) ? 0.0f : weight, -1.0f, 1.0f);
    size_t i = static_cast<size_t>(index);
    Keyframe& k = m_keys[i];
    bool hasPrev = i > 0;
    bool hasNext = i + 1 < m_keys.size();
    const double incoming = hasPrev ? slope(m_keys[i - 1], k) : 0.0;
    const double outgoing = hasNext ? slope(k, m_keys[i + 1]) : 0.0;
    double tangent;
    // With slopes 2 and 4, w = 0 gives 3, w = 1 gives 2 and w = -1 gives 4.
    if (hasPrev && hasNext)
        tangent = (1.0 + w) * 0.5 * incoming + (1.0 - w) * 0.5 * outgoing;
    else if (hasNext)
        tangent = outgoing;
    else
        tangent = incoming;
    k.inTangent = saturatedFloat(tangent);
    k.outTangent = k.inTangent;
}

float AnimationCurve::evaluate(float time) const {
    if (m_keys.empty())
        return 0.0f;
    // NaN fails both range tests below and would leave upper_bound at end(), which must not be
    // dereferenced.
    if (std::isnan(time))
        return m_keys.front().value;
    if (time <= m_keys.front().time)
        return m_keys.front().value;
    if (time >= m_keys.back().time)
        return m_keys.back().value;
    // The time now lies strictly inside the curve, so next has a key before it and is not end().
    // At an inner key's exact time, the segment starting there is used with s = 0.
    auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent))
        return a.value;
    // In double: with float keys no term can overflow, and the result is brought back to the
    // nearest finite float.
    const double d = double(b.time) - double(a.time);
    const double s = (double(time) - double(a.time)) / d;
    const double s2 = s * s;
    const double s3 = s2 * s;
    const double h00 = 2 * s3 - 3 * s2 + 1;
    const double h10 = s3 - 2 * s2 + s;
    const double h01 = -2 * s3 + 3 * s2;
    const double h11 = s3 - s2;
    return saturatedFloat(h00 * a.value + h10 * d * a.outTangent + h01 * b.value + h11 * d * b.inTangent);
}

} // namespace engine

#pragma once

// engine::AnimationCurve: a curve of keys (time, value, in and out tangents) evaluated with cubic
// Hermite segments between neighbouring keys.
//
// Evaluation. Before the first key the curve holds the first value, after the last key the last
// value (clamped, no wrapping). Between keys k and k + 1, with d = time(k + 1) - time(k) and
// s = (t - time(k)) / d:
//     value = h00(s) value(k) + h10(s) d outTangent(k) + h01(s) value(k + 1) + h11(s) d inTangent(k + 1)
// with the Hermite basis h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s, h01 = -2s^3 + 3s^2,
// h11 = s^3 - s^2. An infinite out tangent of k or in tangent of k + 1 makes the segment a step that
// holds value(k). A curve without keys evaluates to 0; a curve of one key to that key's value.
// The sum is taken in double and brought back to the nearest finite float, so a curve of finite keys
// never evaluates to inf or NaN, however steep its tangents.
//
// Keys are kept sorted by time; two keys never share a time.

#include <cstdint>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float in, float out)
        : time(time_), value(value_), inTangent(in), outTangent(out) {}
};

constexpr bool operator==(const Keyframe& a, const Keyframe& b) {
    return a.time == b.time && a.value == b.value && a.inTangent == b.inTangent && a.outTangent == b.outTangent;
}

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; a key whose time is already taken is dropped (the first one stays).
    explicit AnimationCurve(std::vector<Keyframe> keys);
    static AnimationCurve linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve constant(float timeStart, float timeEnd, float value);

    // Keys.
    const std::vector<Keyframe>& keys() const { return m_keys; }
    void setKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(m_keys.size()); }
    const Keyframe& key(int index) const; // throws std::out_of_range
    // Adds a key and returns its index, or -1 when a key exists at that time already (nothing
    // changes then). A time that is not finite is refused the same way. The (time, value) form
    // gives the new key smooth tangents (smoothTangents(index, 0)); the keyframe form keeps the
    // key's own tangents.
    int addKey(float time, float value);
    int addKey(const Keyframe& key);
    // Replaces the key at index and returns the key's new index (the list stays sorted); -1 when the
    // new time is taken by another key (nothing changes then). Throws std::out_of_range.
    int moveKey(int index, const Keyframe& key);
    void removeKey(int index); // throws std::out_of_range
    void clear() { m_keys.clear(); }

    // Sets both tangents of the key at index from the slopes to its neighbours: with weight w
    // (clamped to [-1, 1]), tangent = (1 + w) / 2 * incoming slope + (1 - w) / 2 * outgoing slope;
    // w = 0 is their mean. The first key takes the outgoing slope, the last the incoming one, a lone
    // key 0. An index outside the keys changes nothing.
    // A slope too steep for a float becomes the largest float of its sign.
    void smoothTangents(int index, float weight);

    // The slope from one key to another, in double (finite for finite keys of different times).
    static double slope(const Keyframe& from, const Keyframe& to);

    // Evaluation (see the header comment).
    float evaluate(float time) const;

    friend bool operator==(const AnimationCurve& a, const AnimationCurve& b) { return a.m_keys == b.m_keys; }

private:
    std::vector<Keyframe> m_keys;
};

} // namespace engine

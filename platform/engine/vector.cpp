/*
 * Holds the vector operations that need a square root, an arc cosine or a guard against division
 * by a tiny length. Each one tests its divisor first and returns a fixed fallback for degenerate
 * input. The angle functions return degrees, and signedAngle adds a direction to the unsigned
 * result.
 */
#include "platform/engine/vector.h"

#include <algorithm>
#include <ostream>

namespace engine {

Vector2 Vector2::normalized() const {
    float m = magnitude();
    return m > kNormalizeEpsilon ? *this / m : zero();
}

float Vector2::angle(Vector2 from, Vector2 to) {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f)
        return 0.0f;
    // Rounding can push the ratio slightly past 1 for parallel vectors, and acos would then give
    // NaN.
    float c = std::clamp(dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

Vector3 Vector3::normalized() const {
    float m = magnitude();
    return m > kNormalizeEpsilon ? *this / m : zero();
}

Vector3 Vector3::project(Vector3 v, Vector3 normal) {
    float sqr = dot(normal, normal);
    if (sqr < Mathf::Epsilon)
        return zero();
    // Dividing by the squared length means normal need not be a unit vector: v = (3, 4, 0) on (0,
    // 2, 0) gives 8 / 4 = 2, hence (0, 4, 0).
    return normal * (dot(v, normal) / sqr);
}

float Vector3::angle(Vector3 from, Vector3 to) {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f)
        return 0.0f;
    float c = std::clamp(dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

Vector3 Vector3::projectOnPlane(Vector3 v, Vector3 planeNormal) {
    const float sqr = dot(planeNormal, planeNormal);
    if (sqr < Mathf::Epsilon)
        return v;
    return v - planeNormal * (dot(v, planeNormal) / sqr);
}

float Vector3::signedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    const float unsignedAngle = angle(from, to);
    // From +x to +y the cross product is +z, so axis +z gives 90 and axis -z gives -90. Parallel
    // vectors have a zero cross product and keep the unsigned angle.
    return dot(axis, cross(from, to)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

Vector3 Vector3::moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float sqr = d.sqrMagnitude();
    // Equal points return here, before the division by their distance. The sign of the delta is
    // tested because squaring would hide it: a negative delta moves away from the target.
    if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + d / std::sqrt(sqr) * maxDistanceDelta;
}

std::ostream& operator<<(std::ostream& os, Vector2 v) { return os << '(' << v.x << ", " << v.y << ')'; }
std::ostream& operator<<(std::ostream& os, Vector3 v) { return os << '(' << v.x << ", " << v.y << ", " << v.z << ')'; }
std::ostream& operator<<(std::ostream& os, Vector4 v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}

} // namespace engine

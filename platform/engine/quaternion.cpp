/*
 * Builds, combines and reads back rotations held as four floats: x, y and z carry the axis scaled
 * by the sine of half the angle, and w the cosine. Basis vectors become a 3x3 matrix that
 * fromRotation turns into a quaternion, and toRotation goes the other way for reading angles. A
 * zero direction or zero quaternion yields identity instead of a division by zero. The products
 * and slerp use their operands as given, so these must be unit length for the result to be a
 * rotation.
 */
#include "platform/engine/quaternion.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <ostream>

namespace engine {
namespace {

// Rotation matrix entries of a unit quaternion, row-major.
struct Rotation3 {
    float m[3][3];
};

// Does not normalise, so q must be unit length. A quarter turn about z has z = w = 0.7071, so
// m[1][0] = 2 * (0 + 0.5) = 1 and x lands on y.
Rotation3 toRotation(Quaternion q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {{{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
             {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
             {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}}};
}

// Each branch solves first for a component of size at least one half and divides by four times it,
// so s stays away from zero. A half turn about y has the diagonal (-1, 1, -1): m[1][1] wins, s = 4
// and q = (0, 1, 0, 0). The matrix must be a pure rotation.
Quaternion fromRotation(const float m[3][3]) {
    Quaternion q;
    float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s, 0.25f * s};
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
        q = {0.25f * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s};
    } else if (m[1][1] > m[2][2]) {
        float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
        q = {(m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s};
    } else {
        float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
        q = {(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s, (m[1][0] - m[0][1]) / s};
    }
    return Quaternion::normalize(q);
}

} // namespace

float wrapDegrees360(float degrees) {
    // Within one turn fmod gives the angle itself, so only angles beyond it pay for the call.
    float r = std::fabs(degrees) < 360.0f ? degrees : std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input: -370 gives -10, which becomes 350.
    if (r < 0.0f)
        r += 360.0f;
    if (r >= 360.0f) // -tiny + 360 rounds to 360
        r = 0.0f;
    return r;
}

Quaternion Quaternion::angleAxis(float angleDegrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f)
        return identity();
    // Half the angle is stored: 90 degrees about y gives (0, 0.7071, 0, 0.7071).
    float half = angleDegrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::euler(float xDegrees, float yDegrees, float zDegrees) {
    // No turn at all (+0 each; every node is made so): the product below gives exactly (+0, +0, +0, 1).
    if (std::bit_cast<uint32_t>(xDegrees) == 0 && std::bit_cast<uint32_t>(yDegrees) == 0 &&
        std::bit_cast<uint32_t>(zDegrees) == 0)
        return {0.0f, 0.0f, 0.0f, 1.0f};
    // Z first, then X, then Y, about the world axes: q = qy * qx * qz.
    float hx = xDegrees * Mathf::Deg2Rad * 0.5f;
    float hy = yDegrees * Mathf::Deg2Rad * 0.5f;
    float hz = zDegrees * Mathf::Deg2Rad * 0.5f;
    Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
    Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
    Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
}

Vector3 Quaternion::eulerRadians() const {
    Rotation3 r = toRotation(normalize(*this));
    // R = Ry * Rx * Rz: r[1][2] = -sin(x).
    float sx = std::clamp(-r.m[1][2], -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    // Each atan2 pair shares the factor cos(x), which cancels unless it is near zero. There only a
    // sum or difference of y and z can be told: x = 90, y = 30, z = 10 reads back as y = 20, z =
    // 0.
    if (std::fabs(sx) < 0.9999999f) {
        ey = std::atan2(r.m[0][2], r.m[2][2]);
        ez = std::atan2(r.m[1][0], r.m[1][1]);
    } else {
        // Gimbal lock: the z rotation folds into y.
        ey = std::atan2(-r.m[2][0], r.m[0][0]);
        ez = 0.0f;
    }
    return {ex, ey, ez};
}

Vector3 Quaternion::eulerAngles() const {
    const Vector3 e = eulerRadians();
    return {wrapDegrees360(e.x * Mathf::Rad2Deg), wrapDegrees360(e.y * Mathf::Rad2Deg),
            wrapDegrees360(e.z * Mathf::Rad2Deg)};
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f)
        return identity();
    Vector3 r = Vector3::cross(up, f).normalized();
    // A zero up also ends here.
    if (r.sqrMagnitude() == 0.0f) {
        // up is parallel to forward: any perpendicular right axis will do.
        r = Vector3::cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::right(), f).normalized();
    }
    return fromBasis(r, Vector3::cross(f, r), f);
}

Quaternion Quaternion::fromBasis(Vector3 r, Vector3 u, Vector3 f) {
    // The axes are the columns, because column 0 is where x lands.
    const float m[3][3] = {{r.x, u.x, f.x}, {r.y, u.y, f.y}, {r.z, u.z, f.z}};
    return fromRotation(m);
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f)
        return identity();
    float d = Vector3::dot(a, b);
    // Turns below about 0.08 degrees count as none.
    if (d >= 1.0f - 1e-6f)
        return identity();
    // For opposite directions the cross product and 1 + d both vanish, so an axis has to be
    // chosen.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f)
            axis = Vector3::cross(Vector3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::cross(a, b);
    // This is the half-angle quaternion times a positive factor, so normalising finishes it
    // without trigonometry. Turning x onto y gives (0, 0, 1, 1), then (0, 0, 0.7071, 0.7071).
    return normalize({c.x, c.y, c.z, 1.0f + d});
}

// Dividing the conjugate by the squared length also inverts quaternions that are not unit length:
// w = 2 alone gives w = 0.5.
Quaternion Quaternion::inverse(Quaternion q) {
    float n = dot(q, q);
    if (n == 0.0f)
        return identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::normalize(Quaternion q) {
    float m = std::sqrt(dot(q, q));
    // NaN passes the first comparison as false, so isfinite has to catch it.
    if (m < Mathf::Epsilon || !std::isfinite(m))
        return identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::clamp01(t);
    float d = dot(a, b);
    // b and -b are one rotation; the sign with the non-negative dot gives the shorter way round.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Near-equal inputs make sin(theta) too small to divide by, so a straight blend is normalised
    // instead.
    if (d > 0.9995f) {
        return normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t});
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quaternion::angle(Quaternion a, Quaternion b) {
    // The dot product is the cosine of half the angle between them. The absolute value makes q and
    // -q agree, and the cap keeps acos in range.
    float d = std::fmin(std::fabs(dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

// The right factor turns first, then the left, so the order of operands matters.
Quaternion operator*(Quaternion l, Quaternion r) {
    return {l.w * r.x + l.x * r.w + l.y * r.z - l.z * r.y, l.w * r.y + l.y * r.w + l.z * r.x - l.x * r.z,
            l.w * r.z + l.z * r.w + l.x * r.y - l.y * r.x, l.w * r.w - l.x * r.x - l.y * r.y - l.z * r.z};
}

Vector3 operator*(Quaternion q, Vector3 v) {
    // v' = v + 2w(u x v) + 2u x (u x v), u = (x, y, z)
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = Vector3::cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::cross(u, t);
}

bool operator==(Quaternion a, Quaternion b) { return Quaternion::dot(a, b) > 1.0f - 1e-6f; }

std::ostream& operator<<(std::ostream& os, Quaternion q) {
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

} // namespace engine

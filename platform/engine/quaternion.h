#pragma once

// Quaternion: a rotation. Euler angles are in degrees and apply about the world axes in the order
// Z, then X, then Y; eulerAngles() reads them back with each angle in [0, 360).

#include "platform/engine/vector.h"

#include <iosfwd>

namespace engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    // The rotation by angleDegrees about axis (normalised here; a zero axis gives identity).
    static Quaternion angleAxis(float angleDegrees, Vector3 axis);
    static Quaternion euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion euler(Vector3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }
    // The rotation whose forward (z) axis is forward and whose up axis lies in the plane of
    // forward and up. A zero forward gives identity.
    static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
    // The rotation that turns the x, y and z axes onto right, up and forward, which must be
    // orthonormal and right-handed (right x up = forward); nothing is normalised first.
    static Quaternion fromBasis(Vector3 right, Vector3 up, Vector3 forward);
    // The shortest-arc rotation from one direction to another. For opposite directions the turn is
    // 180 degrees about right x from, or about up x from when from lies along the x axis. A zero
    // direction gives identity.
    static Quaternion fromToRotation(Vector3 from, Vector3 to);
    static Quaternion inverse(Quaternion q);
    static Quaternion normalize(Quaternion q);
    static Quaternion slerp(Quaternion a, Quaternion b, float t);
    static constexpr float dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // The angle in degrees between two rotations.
    static float angle(Quaternion a, Quaternion b);

    Vector3 eulerAngles() const;
    // The same angles in radians before any folding: x in [-pi/2, pi/2], y and z in [-pi, pi].
    Vector3 eulerRadians() const;
    Quaternion normalized() const { return normalize(*this); }
};

Quaternion operator*(Quaternion lhs, Quaternion rhs);
Vector3 operator*(Quaternion rotation, Vector3 point);
// Nearly the same quaternion: the dot product of the two is above 1 - 1e-6. q and -q, which are one
// rotation, compare unequal; compare with angle() where the rotation is what matters.
bool operator==(Quaternion a, Quaternion b);
inline bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }
std::ostream& operator<<(std::ostream& os, Quaternion q);

// Wraps an angle in degrees into [0, 360).
float wrapDegrees360(float degrees);

} // namespace engine

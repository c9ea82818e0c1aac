/*
 * Defines small value types whose arithmetic is mostly inline and constexpr, with the guarded
 * operations left to out-of-line functions. Vectors are passed and returned by value, so an
 * operation changes its operand only through the compound assignments or a mutable index. Equality
 * through == is approximate and shares one tolerance across the three types, while exactlyEqual
 * compares components directly. Components start at zero when no values are given.
 */
#pragma once

// Vector2, Vector3 and Vector4: 32-bit float vectors. Two vectors compare equal when the squared
// length of their difference is below kEqualSqrDistance; normalising a vector shorter than
// kNormalizeEpsilon gives the zero vector.

#include "platform/engine/mathf.h"

#include <cmath>
#include <iosfwd>

namespace engine {

// This is a squared distance, so it matches a length of about 0.00001. A difference of 0.000005 on
// one axis squares to 2.5e-11 and counts as equal; 0.00002 squares to 4e-10 and does not.
inline constexpr float kEqualSqrDistance = 9.99999944e-11f;
// This one is compared with a plain length, not a squared one.
inline constexpr float kNormalizeEpsilon = 1e-5f;

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    // Index 0 selects x and any other value selects y; there is no range check, so callers must
    // keep to 0 and 1.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }

    // Avoids the square root, which is enough for comparing lengths as long as the other side is
    // squared too. The squares overflow to infinity once a component passes roughly 1.8e19.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector2 normalized() const;

    static constexpr float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
    // Multiplies component by component, unlike dot: (2, 3) and (4, 5) give (8, 15), where dot
    // gives 23.
    static constexpr Vector2 scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // Works on each axis separately, so the result can be a point that is neither input: (1, 5)
    // and (3, 2) give (1, 2). When a component is NaN the comparison fails and b's component is
    // taken.
    static constexpr Vector2 min(Vector2 a, Vector2 b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y}; }
    static constexpr Vector2 max(Vector2 a, Vector2 b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y}; }
    static constexpr Vector2 lerp(Vector2 a, Vector2 b, float t) {
        t = Mathf::clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // Values of t outside 0 to 1 extrapolate along the line: from (0, 0) to (10, 0), t = 1.5 gives
    // (15, 0). Use this form where overshoot is wanted, since lerp passes t through clamp01.
    static constexpr Vector2 lerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // The unsigned angle in degrees, 0 when either vector is (nearly) zero.
    static float angle(Vector2 from, Vector2 to);
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
constexpr Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
// The divisor is not tested: dividing by zero gives infinities or NaN under IEEE floats, so
// callers check it first, as normalized() does.
constexpr Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
constexpr Vector2& operator+=(Vector2& a, Vector2 b) { return a = a + b; }
constexpr Vector2& operator-=(Vector2& a, Vector2 b) { return a = a - b; }
constexpr Vector2& operator*=(Vector2& a, float d) { return a = a * d; }
constexpr Vector2& operator/=(Vector2& a, float d) { return a = a / d; }
// The tolerance is absolute, whatever the size of the vectors, and the relation is not transitive:
// a can equal b and b equal c while a differs from c. This makes it unsuitable as a key comparison
// for hashing. A vector with a NaN or infinite component is unequal even to itself, because the
// difference contains NaN.
constexpr bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < kEqualSqrDistance; }
constexpr bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    // Two arguments are enough, which places the point on the z = 0 plane.
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // Being explicit, this keeps a Vector2 from silently becoming a Vector3 in a call or an
    // operator; the change of dimension must be written out. Going back through xy() drops z.
    constexpr explicit Vector3(Vector2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

    constexpr Vector2 xy() const { return {x, y}; }
    // Indices other than 0 and 1 all reach z, without a range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const;

    static constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the operands sets the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and
    // swapping them gives (0, 0, -1). Parallel vectors give zero, and signedAngle relies on this
    // sign.
    static constexpr Vector3 cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).magnitude(); }
    static constexpr Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 min(Vector3 a, Vector3 b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3 max(Vector3 a, Vector3 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
    static constexpr Vector3 lerp(Vector3 a, Vector3 b, float t) { return lerpUnclamped(a, b, Mathf::clamp01(t)); }
    static constexpr Vector3 lerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // The projection of v on normal; the zero vector when normal is (nearly) zero.
    static Vector3 project(Vector3 v, Vector3 normal);
    // The unsigned angle in degrees, 0 when either vector is (nearly) zero.
    static float angle(Vector3 from, Vector3 to);
    // v less its projection on planeNormal; v itself when the normal's squared length is below
    // the smallest positive float.
    static Vector3 projectOnPlane(Vector3 v, Vector3 planeNormal);
    // angle(from, to), negative when axis points against cross(from, to).
    static float signedAngle(Vector3 from, Vector3 to, Vector3 axis);
    // Moves from current towards target by at most maxDistanceDelta and returns target itself once
    // it is within reach, so repeated calls do not overshoot. From the origin to (10, 0, 0), a
    // delta of 3 gives (3, 0, 0) and a delta of 12 gives (10, 0, 0).
    static Vector3 moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
};

constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
constexpr Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
constexpr Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
constexpr Vector3& operator+=(Vector3& a, Vector3 b) { return a = a + b; }
constexpr Vector3& operator-=(Vector3& a, Vector3 b) { return a = a - b; }
constexpr Vector3& operator*=(Vector3& a, float d) { return a = a * d; }
constexpr Vector3& operator/=(Vector3& a, float d) { return a = a / d; }
constexpr bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < kEqualSqrDistance; }
constexpr bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // w defaults to 0, so a point that needs w = 1 for a matrix transform must pass it.
    constexpr explicit Vector4(Vector3 v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}

    static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    constexpr Vector3 xyz() const { return {x, y, z}; }
    // Indices 0 to 2 select x, y and z; any other value selects w.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    static constexpr float dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static constexpr Vector4 lerpUnclamped(Vector4 a, Vector4 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
};

constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
constexpr Vector4 operator*(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
constexpr Vector4 operator*(float d, Vector4 a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
constexpr Vector4 operator/(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
// Here w weighs as much as the other components in the squared distance.
constexpr bool operator==(Vector4 a, Vector4 b) { return (a - b).sqrMagnitude() < kEqualSqrDistance; }
constexpr bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }

// Exact, component-wise equality (for caches and tests that need it).
constexpr bool exactlyEqual(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
// Without a tolerance, even a last-bit change makes the vectors differ. Positive and negative zero
// still compare equal, and NaN does not equal itself.
constexpr bool exactlyEqual(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Writes the form (x, y) using the stream's current number format, so the default precision may
// not reproduce the exact floats when read back.
std::ostream& operator<<(std::ostream& os, Vector2 v);
std::ostream& operator<<(std::ostream& os, Vector3 v);
std::ostream& operator<<(std::ostream& os, Vector4 v);

} // namespace engine

/*
 * Computes small float, vector, rectangle and matrix results from its arguments alone, keeping no
 * state between calls. Most vector functions apply one scalar rule to x, y and z separately. The
 * larger results are built from smaller ones: moveToMaxOverlap hands edge differences to
 * minOffsetForMaxOverlap, and PivotFlipper hands scales of 1 or -1 to ShiftForLerp, which fills in
 * the matrix from getZeroizeMatrix.
 */
#include "util/miscellaneous_utility.h"

#include "platform/engine/mathf.h"

#include <cmath>

using engine::Matrix4x4;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace MiscellaneousUtility {
namespace {

// The clamp, minimum and maximum rules are those of engine::Mathf::clamp and Vector3::min/max:
// min when o < min, otherwise max when o > max; a when a < b (a > b), otherwise b.
using engine::Mathf::clamp;
// Argument order matters with NaN: the failed comparison picks b. clipInside passes o's edge
// second, so a NaN edge in target yields o's edge.
constexpr float minimum(float a, float b) {
    return a < b ? a : b;
}
constexpr float maximum(float a, float b) {
    return a > b ? a : b;
}

} // namespace

float SignDefaulted(float self, float /*defaultOnZero*/) {
    return self >= 0.0f ? 1.0f : -1.0f;
}

float floatNormalize(float o) {
    return o >= 0.0f ? 1.0f : -1.0f;
}

float DegreeToSigned(float degree) {
    float r = std::fmod(degree + 180.0f, 360.0f);
    // fmod keeps the sign of its dividend, so r may be negative; adding 360 and reducing again
    // brings it into [0, 360). For -190, r is -10, then 350, and the result is 170.
    return std::fmod(r + 360.0f, 360.0f) - 180.0f;
}

Vector2 NextPowerOfTow(Vector2 resolution) {
    // The fraction is dropped before rounding up, so 4.9 gives 4, while 5 gives 8.
    return {static_cast<float>(engine::Mathf::nextPowerOfTwo(engine::checkedToInt32(resolution.x))),
            static_cast<float>(engine::Mathf::nextPowerOfTwo(engine::checkedToInt32(resolution.y)))};
}

Vector2 ClosestPowerOfTwo(Vector2 resolution) {
    // 5.9 is cut to 5 and gives 4; 6 lies midway between 4 and 8 and gives 8.
    return {static_cast<float>(engine::Mathf::closestPowerOfTwo(engine::checkedToInt32(resolution.x))),
            static_cast<float>(engine::Mathf::closestPowerOfTwo(engine::checkedToInt32(resolution.y)))};
}

Vector2 AsFlippedPivot(Vector2 pivot, bool filpX, bool filpY) {
    return {filpX ? 1.0f - pivot.x : pivot.x, filpY ? 1.0f - pivot.y : pivot.y};
}

Vector3 eachCaclulate(Vector3 a, const FloatCalculatorOne& func) {
    float x = func(a.x);
    float y = func(a.y);
    float z = func(a.z);
    return {x, y, z};
}

Vector3 eachCaclulate(Vector3 a, Vector3 b, const FloatCalculatorTwo& func) {
    float x = func(a.x, b.x);
    float y = func(a.y, b.y);
    float z = func(a.z, b.z);
    return {x, y, z};
}

Vector3 eachCaclulate(Vector3 a, Vector3 b, Vector3 c, const FloatCalculatorThree& func) {
    float x = func(a.x, b.x, c.x);
    float y = func(a.y, b.y, c.y);
    float z = func(a.z, b.z, c.z);
    return {x, y, z};
}

Vector3 eachCaclulate(Vector3& a, Vector3 b, Vector3 c, const FloatCalculatorRefThree& func) {
    // func receives the caller's own component by reference, so its writes stay in a even if a
    // later call throws; the returned values go into a separate vector.
    float x = func(a.x, b.x, c.x);
    float y = func(a.y, b.y, c.y);
    float z = func(a.z, b.z, c.z);
    return {x, y, z};
}

// Gives the signs, not a unit-length vector: (3, 0, -2) becomes (1, 1, -1).
Vector3 eachNormalize(Vector3 o) {
    return {floatNormalize(o.x), floatNormalize(o.y), floatNormalize(o.z)};
}

Vector3 eachAbsolute(Vector3 o) {
    return {std::fabs(o.x), std::fabs(o.y), std::fabs(o.z)};
}

Vector3 eachMultiply(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

Vector3 eachDivid(Vector3 a, Vector3 b) {
    return {a.x / b.x, a.y / b.y, a.z / b.z};
}

Vector3 eachClamp(Vector3 o, Vector3 min, Vector3 max) {
    return {clamp(o.x, min.x, max.x), clamp(o.y, min.y, max.y), clamp(o.z, min.z, max.z)};
}

Vector3 eachMinimum(Vector3 a, Vector3 b) {
    return Vector3::min(a, b);
}

Vector3 eachMaximum(Vector3 a, Vector3 b) {
    return Vector3::max(a, b);
}

Vector2 LerpedPoint(const Rect& uvRect, Vector2 interpolation) {
    float tx = engine::Mathf::clamp01(interpolation.x);
    float ty = engine::Mathf::clamp01(interpolation.y);
    return {uvRect.xMin() + (uvRect.xMax() - uvRect.xMin()) * tx,
            uvRect.yMin() + (uvRect.yMax() - uvRect.yMin()) * ty};
}

Vector2 clampInside(const Rect& o, Vector2 position) {
    return {clamp(position.x, o.xMin(), o.xMax()), clamp(position.y, o.yMin(), o.yMax())};
}

Vector3 vector3From2(Vector2 source, float z) {
    return {source.x, source.y, z};
}

Rect rectAsCenter(Vector2 center, Vector2 size) {
    return {center.x - size.x / 2.0f, center.y - size.y / 2.0f, size.x, size.y};
}

Rect rectAsPivot(Vector2 pivot, Vector2 size) {
    // The pivot is a fraction of the size: pivot x 0.5 with width 4 spans -2 to 2.
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect clipInside(const Rect& o, const Rect& target) {
    float minX = maximum(target.xMin(), o.xMin());
    float minY = maximum(target.yMin(), o.yMin());
    float maxX = minimum(target.xMax(), o.xMax());
    float maxY = minimum(target.yMax(), o.yMax());
    // Spans 0 to 4 and 3 to 10 give width 1; 0 to 4 and 6 to 10 give 4 - 6 = -2, so callers can
    // detect a miss by the sign.
    return {minX, minY, maxX - minX, maxY - minY};
}

float minOffsetForMaxOverlap(float offsetMinus, float offsetPlus) {
    if (offsetMinus * offsetPlus <= 0.0f)
        return 0.0f;
    // Both offsets share a sign here, so testing one is enough. Among negatives the larger is
    // nearer to 0: -8 and -2 give -2.
    if (offsetMinus > 0.0f)
        return minimum(offsetMinus, offsetPlus);
    return maximum(offsetMinus, offsetPlus);
}

Rect moveToMaxOverlap(const Rect& o, const Rect& target) {
    // With o from 0 to 10, a target from 8 to 12 gives -8 and -2, so it moves by -2 to 6 to 10.
    // One from -1 to 11 gives 1 and -1, opposite signs, and stays.
    float dx = minOffsetForMaxOverlap(o.xMin() - target.xMin(), o.xMax() - target.xMax());
    float dy = minOffsetForMaxOverlap(o.yMin() - target.yMin(), o.yMax() - target.yMax());
    return {target.x + dx, target.y + dy, target.width, target.height};
}

Matrix4x4 getZeroizeMatrix() {
    Matrix4x4 m = Matrix4x4::zero();
    // Keeps w at 1 for transformed points once ShiftForLerp has set the other rows.
    m.at(3, 3) = 1.0f;
    return m;
}

namespace Matrices {

Matrix4x4 ShiftForLerp(float xScale, float yScale, float zScale) {
    Matrix4x4 m = getZeroizeMatrix();
    m.at(0, 0) = xScale;
    m.at(1, 1) = yScale;
    m.at(2, 2) = zScale;
    // This offset keeps 0.5 fixed, since 0.5 * s + 0.5 - s / 2 = 0.5. Scale 2 gives offset -0.5,
    // mapping 0 to -0.5 and 1 to 1.5.
    m.at(0, 3) = 0.5f - xScale / 2.0f;
    m.at(1, 3) = 0.5f - yScale / 2.0f;
    m.at(2, 3) = 0.5f - zScale / 2.0f;
    return m;
}

Matrix4x4 PivotFlipper(bool flipX, bool flipY, bool flipZ) {
    // Scale -1 yields offset 1, so x becomes 1 - x as in AsFlippedPivot; scale 1 yields offset 0
    // and leaves the axis unchanged.
    return ShiftForLerp(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f, flipZ ? -1.0f : 1.0f);
}

} // namespace Matrices
} // namespace MiscellaneousUtility

#pragma once

// MiscellaneousUtility: small numeric helpers on floats, 2- and 3-vectors, rectangles and 4x4
// matrices. Rectangles follow engine::Rect (negative sizes allowed, min = (x, y), max = (x + width,
// y + height)); matrices apply to column vectors. Every comparison made here with a NaN operand is
// false, so a NaN input falls to the "otherwise" branch of each rule.

#include "platform/engine/matrix4x4.h"
#include "platform/engine/rect.h"
#include "platform/engine/vector.h"

#include <functional>

namespace MiscellaneousUtility {

// Callables for the per-component operations.
using FloatCalculatorOne = std::function<float(float a)>;
using FloatCalculatorTwo = std::function<float(float a, float b)>;
using FloatCalculatorThree = std::function<float(float a, float b, float c)>;
// May change a; the change stays in the vector it came from.
using FloatCalculatorRefThree = std::function<float(float& a, float b, float c)>;

// Signs, angles and powers of two.

// 1 when self >= 0 (zero and -0 included), otherwise -1 (NaN included). defaultOnZero does not
// change the result; every caller passes 1.
float SignDefaulted(float self, float defaultOnZero = 1.0f);
// 1 when o >= 0, otherwise -1.
float floatNormalize(float o);
// The angle wrapped into [-180, 180): 180 and 540 give -180, -190 gives 170.
float DegreeToSigned(float degree);
// Per component: truncated toward zero to a 32-bit integer (checked: NaN gives 0, out of range
// saturates), then the smallest power of two not below it. Values below 1 give 0; above 2^30, 2^30.
engine::Vector2 NextPowerOfTow(engine::Vector2 resolution);
// Per component as NextPowerOfTow, then the nearest power of two (a tie goes to the larger one;
// values below 2 give 1).
engine::Vector2 ClosestPowerOfTwo(engine::Vector2 resolution);
// 1 - x when filpX, 1 - y when filpY.
engine::Vector2 AsFlippedPivot(engine::Vector2 pivot, bool filpX, bool filpY);

// Per-component operations: the function runs on x, then y, then z. An empty callable throws
// std::bad_function_call.

engine::Vector3 eachCaclulate(engine::Vector3 a, const FloatCalculatorOne& func);
engine::Vector3 eachCaclulate(engine::Vector3 a, engine::Vector3 b, const FloatCalculatorTwo& func);
engine::Vector3 eachCaclulate(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c,
                              const FloatCalculatorThree& func);
engine::Vector3 eachCaclulate(engine::Vector3& a, engine::Vector3 b, engine::Vector3 c,
                              const FloatCalculatorRefThree& func);
engine::Vector3 eachNormalize(engine::Vector3 o);
engine::Vector3 eachAbsolute(engine::Vector3 o);
engine::Vector3 eachMultiply(engine::Vector3 a, engine::Vector3 b);
// Division by 0 gives an infinity or NaN.
engine::Vector3 eachDivid(engine::Vector3 a, engine::Vector3 b);
// min when o < min, otherwise max when o > max, otherwise o (so min wins when min > max).
engine::Vector3 eachClamp(engine::Vector3 o, engine::Vector3 min, engine::Vector3 max);
// a when a < b, otherwise b.
engine::Vector3 eachMinimum(engine::Vector3 a, engine::Vector3 b);
// a when a > b, otherwise b.
engine::Vector3 eachMaximum(engine::Vector3 a, engine::Vector3 b);

// Points and rectangles.

// The point of uvRect at the fractions, each clamped to [0, 1]: (0, 0) is the min corner.
engine::Vector2 LerpedPoint(const engine::Rect& uvRect, engine::Vector2 interpolation);
// Each coordinate clamped by the eachClamp rule between o's min and max.
engine::Vector2 clampInside(const engine::Rect& o, engine::Vector2 position);
engine::Vector3 vector3From2(engine::Vector2 source, float z);
// The rectangle of that size centred on center.
engine::Rect rectAsCenter(engine::Vector2 center, engine::Vector2 size);
// The rectangle of that size whose pivot point lies on the origin.
engine::Rect rectAsPivot(engine::Vector2 pivot, engine::Vector2 size);
// The part of o inside target. When the two do not overlap, the width or height is negative.
engine::Rect clipInside(const engine::Rect& o, const engine::Rect& target);
// 0 when the two differ in sign or one is 0; otherwise the one nearer to 0.
float minOffsetForMaxOverlap(float offsetMinus, float offsetPlus);
// target moved, its size kept, per axis by the least offset that makes it overlap o the most: a
// target inside o, or covering o, stays; one sticking out on one side moves in.
engine::Rect moveToMaxOverlap(const engine::Rect& o, const engine::Rect& target);
// All entries 0 except (3, 3), which is 1.
engine::Matrix4x4 getZeroizeMatrix();

namespace Rects {
// The unit rectangle (0, 0, 1, 1).
inline constexpr engine::Rect FullUV{0.0f, 0.0f, 1.0f, 1.0f};
} // namespace Rects

namespace Matrices {

namespace detail {
constexpr engine::Matrix4x4 unitOrtho(float scale, float offset) {
    engine::Matrix4x4 m = engine::Matrix4x4::identity();
    m.at(0, 0) = scale;
    m.at(1, 1) = scale;
    m.at(2, 2) = -scale;
    m.at(0, 3) = offset;
    m.at(1, 3) = offset;
    m.at(2, 3) = offset;
    return m;
}
} // namespace detail

// The glOrtho projection of the unit cube (left, bottom, near 0; right, top, far 1):
// x' = 2x - 1, y' = 2y - 1, z' = -2z - 1.
inline constexpr engine::Matrix4x4 Ortho = detail::unitOrtho(2.0f, -1.0f);
// The same for the cube from -0.5 to 0.5: x' = 2x, y' = 2y, z' = -2z.
inline constexpr engine::Matrix4x4 CenterOrtho = detail::unitOrtho(2.0f, 0.0f);

// Scaling about the point (0.5, 0.5, 0.5).
engine::Matrix4x4 ShiftForLerp(float xScale, float yScale, float zScale);
// Mirrors unit coordinates about 0.5 on the flipped axes.
engine::Matrix4x4 PivotFlipper(bool flipX, bool flipY, bool flipZ);

} // namespace Matrices

} // namespace MiscellaneousUtility

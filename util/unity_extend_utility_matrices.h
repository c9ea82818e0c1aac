#pragma once

// UnityExtendUtility: matrix builders. None involves a rotation. Rectangles are engine::Rect; a
// matrix applies to column vectors (multiplyPoint). A rectangle of width or height 0 used as the
// source of a map gives infinite or NaN entries; a singular map inverts to the zero matrix.

#include "platform/engine/matrix4x4.h"
#include "platform/engine/rect.h"
#include "platform/engine/vector.h"

namespace UnityExtendUtility {

// (x, y, 1).
engine::Vector3 asScale3D(engine::Vector2 scale);

// With s = (rect.width / source.width, rect.height / source.height, 1) and d = rect centre - source
// centre: p goes to (s.x p.x + d.x, s.y p.y + d.y, p.z). The scale is about the origin, so this maps
// source onto rect only for points given relative to source's centre at the origin.
engine::Matrix4x4 relativeCenteredMatrixFromWithoutRotation(const engine::Rect& rect,
                                                            const engine::Rect& source);
// relativeCenteredMatrixFromWithoutRotation of rect and the unit rectangle.
engine::Matrix4x4 relativeRatrixFromFullUV(const engine::Rect& rect);
// Maps source onto rect: p goes to (rect.x + s.x (p.x - source.x), rect.y + s.y (p.y - source.y), p.z).
engine::Matrix4x4 absoluteMatrixFromWithoutRotation(const engine::Rect& rect, const engine::Rect& source);
// The unit square onto rect.
engine::Matrix4x4 matrixFromPositiveOrtho(const engine::Rect& rect);
// rect onto clip space: x' = 2 (x - rect.x) / rect.width - 1, y' likewise, z' = -2z - 1. A rect of
// width or height 0 gives the zero matrix.
engine::Matrix4x4 matrixForProjectFrom(const engine::Rect& rect);

// The affine map that sends (0, 0) to uv00Position, (0, 1) to uv01Position and (1, 1) to
// uv11Position; z and w pass through.
engine::Matrix4x4 MatrixUnitUVToTriangle(engine::Vector2 uv00Position, engine::Vector2 uv01Position,
                                         engine::Vector2 uv11Position);
// The inverse: a point of the triangle's plane to its (u, v) fractions. Three collinear points give
// the zero matrix.
engine::Matrix4x4 MatrixTriangleToUnitUV(engine::Vector2 uv00Position, engine::Vector2 uv01Position,
                                         engine::Vector2 uv11Position);

} // namespace UnityExtendUtility

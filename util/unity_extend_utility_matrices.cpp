/*
 * Builds matrices that carry one rectangle to another, or unit UV coordinates to a parallelogram
 * given by three corners. The rectangle functions share scaleBetween and differ in whether they
 * scale about the origin or about the source's corner; the opposite directions are obtained by
 * inverting.
 */
#include "util/unity_extend_utility_matrices.h"

#include "util/miscellaneous_utility.h"

using engine::Matrix4x4;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace UnityExtendUtility {
namespace {

Vector3 scaleBetween(const Rect& rect, const Rect& source) {
    // Both source sizes are divisors, so neither may be zero.
    return asScale3D({rect.width / source.width, rect.height / source.height});
}

} // namespace

Vector3 asScale3D(Vector2 scale) {
    return {scale.x, scale.y, 1.0f};
}

Matrix4x4 relativeCenteredMatrixFromWithoutRotation(const Rect& rect, const Rect& source) {
    Vector2 d = rect.center() - source.center();
    // The scaling is about the origin and comes before the move by d, so the positions count only
    // through the distance between centres.
    return Matrix4x4::TRS(Vector3(d, 0.0f), engine::Quaternion::identity(), scaleBetween(rect, source));
}

Matrix4x4 relativeRatrixFromFullUV(const Rect& rect) {
    return relativeCenteredMatrixFromWithoutRotation(rect, MiscellaneousUtility::Rects::FullUV);
}

Matrix4x4 absoluteMatrixFromWithoutRotation(const Rect& rect, const Rect& source) {
    // Applied right to left: with source (1, 1, 2, 2) and rect (10, 10, 4, 4), point (2, 2)
    // becomes (1, 1), then (2, 2), then (12, 12).
    return Matrix4x4::translate({rect.x, rect.y, 0.0f}) * Matrix4x4::scale(scaleBetween(rect, source)) *
           Matrix4x4::translate({-source.x, -source.y, 0.0f});
}

Matrix4x4 matrixFromPositiveOrtho(const Rect& rect) {
    return absoluteMatrixFromWithoutRotation(rect, MiscellaneousUtility::Rects::FullUV);
}

Matrix4x4 matrixForProjectFrom(const Rect& rect) {
    return MiscellaneousUtility::Matrices::Ortho * matrixFromPositiveOrtho(rect).inverse();
}

Matrix4x4 MatrixUnitUVToTriangle(Vector2 uv00Position, Vector2 uv01Position, Vector2 uv11Position) {
    Matrix4x4 m = Matrix4x4::identity();
    // Column 0 is the step along u, column 1 the step along v and column 3 the origin, so (1, 1)
    // lands on uv11Position and (1, 0) on uv00 + uv11 - uv01.
    m.at(0, 0) = uv11Position.x - uv01Position.x;
    m.at(0, 1) = uv01Position.x - uv00Position.x;
    m.at(0, 3) = uv00Position.x;
    m.at(1, 0) = uv11Position.y - uv01Position.y;
    m.at(1, 1) = uv01Position.y - uv00Position.y;
    m.at(1, 3) = uv00Position.y;
    return m;
}

Matrix4x4 MatrixTriangleToUnitUV(Vector2 uv00Position, Vector2 uv01Position, Vector2 uv11Position) {
    // The three points must not lie on one line, or the matrix has no inverse.
    return MatrixUnitUVToTriangle(uv00Position, uv01Position, uv11Position).inverse();
}

} // namespace UnityExtendUtility

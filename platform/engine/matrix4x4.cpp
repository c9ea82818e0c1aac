/*
 * Builds, combines and applies 4x4 transforms. The factory functions write entries straight into
 * the column-major array, the matrix product chains the results, and the multiply methods apply
 * them to points or directions. inverse and determinant share one cofactor routine that works in
 * double and narrows to float at the end. lossyScale and rotation read their answers back from the
 * columns, which suits matrices of the shape TRS produces.
 */
#include "platform/engine/matrix4x4.h"

#include <cmath>
#include <ostream>

namespace engine {

Matrix4x4 Matrix4x4::translate(Vector3 t) {
    Matrix4x4 r = identity();
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

// Expects a unit quaternion, as nothing is normalized here. A quarter turn about z has z = w =
// 0.7071, so zz and wz are about 0.5: entry (0, 0) becomes 0, (0, 1) becomes -1 and (1, 0) becomes
// 1, which carries the x axis onto y.
Matrix4x4 Matrix4x4::rotate(Quaternion q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r = identity();
    r.at(0, 0) = 1 - 2 * (yy + zz);
    r.at(0, 1) = 2 * (xy - wz);
    r.at(0, 2) = 2 * (xz + wy);
    r.at(1, 0) = 2 * (xy + wz);
    r.at(1, 1) = 1 - 2 * (xx + zz);
    r.at(1, 2) = 2 * (yz - wx);
    r.at(2, 0) = 2 * (xz - wy);
    r.at(2, 1) = 2 * (yz + wx);
    r.at(2, 2) = 1 - 2 * (xx + yy);
    return r;
}

Matrix4x4 Matrix4x4::scale(Vector3 s) {
    // Starts from all zeros, so the last diagonal entry must be set to 1 for w to survive.
    Matrix4x4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    r.m[15] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    // Multiplying by a scale matrix on the right only scales columns, so scaling the rotation's
    // columns in place gives the full product without computing it.
    Matrix4x4 r = rotate(q);
    for (int row = 0; row < 3; ++row) {
        r.at(row, 0) *= s.x;
        r.at(row, 1) *= s.y;
        r.at(row, 2) *= s.z;
    }
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

// Maps the box linearly onto -1 to 1 on each axis, so opposite planes must differ. With left 0 and
// right 800, entry (0, 0) is 0.0025 and (0, 3) is -1: x = 800 lands on 1 and x = 0 on -1.
Matrix4x4 Matrix4x4::ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r = identity();
    r.at(0, 0) = 2.0f / (right - left);
    r.at(1, 1) = 2.0f / (top - bottom);
    r.at(2, 2) = -2.0f / (zFar - zNear);
    r.at(0, 3) = -(right + left) / (right - left);
    r.at(1, 3) = -(top + bottom) / (top - bottom);
    r.at(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Matrix4x4 Matrix4x4::perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    float cotangent = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r;
    r.at(0, 0) = cotangent / aspect;
    r.at(1, 1) = cotangent;
    r.at(2, 2) = (zFar + zNear) / (zNear - zFar);
    r.at(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    // Makes w equal to -z, so the later division by w shrinks distant points. At z = -zNear the
    // divided depth is -1, at z = -zFar it is 1.
    r.at(3, 2) = -1.0f;
    return r;
}

// The rows hold the camera's right, up and backward axes, and column 3 moves eye to the origin.
// Needs eye and target apart and up not parallel to the view direction, or the axes are undefined.
Matrix4x4 Matrix4x4::lookAt(Vector3 eye, Vector3 target, Vector3 up) {
    Vector3 f = (target - eye).normalized();
    Vector3 s = Vector3::cross(f, up).normalized();
    Vector3 u = Vector3::cross(s, f);
    Matrix4x4 r = identity();
    r.at(0, 0) = s.x;
    r.at(0, 1) = s.y;
    r.at(0, 2) = s.z;
    r.at(1, 0) = u.x;
    r.at(1, 1) = u.y;
    r.at(1, 2) = u.z;
    r.at(2, 0) = -f.x;
    r.at(2, 1) = -f.y;
    r.at(2, 2) = -f.z;
    r.at(0, 3) = -Vector3::dot(s, eye);
    r.at(1, 3) = -Vector3::dot(u, eye);
    r.at(2, 3) = Vector3::dot(f, eye);
    return r;
}

void Matrix4x4::setColumn(int c, Vector4 v) {
    m[c * 4] = v.x;
    m[c * 4 + 1] = v.y;
    m[c * 4 + 2] = v.z;
    m[c * 4 + 3] = v.w;
}

void Matrix4x4::setRow(int r, Vector4 v) {
    m[r] = v.x;
    m[4 + r] = v.y;
    m[8 + r] = v.z;
    m[12 + r] = v.w;
}

namespace {

// Cofactor expansion in double precision; returns the determinant and fills the adjugate.
double adjugate(const std::array<float, 16>& a, std::array<double, 16>& inv) {
    // Widening first keeps the products from overflowing: four of the largest floats multiply to
    // about 1.3e154, well inside double's range.
    double m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = a[i];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along column 0, whose cofactors form row 0 of the adjugate: indices 0, 4, 8 and 12.
    return m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
}

} // namespace

float Matrix4x4::determinant() const {
    std::array<double, 16> inv;
    return static_cast<float>(adjugate(m, inv));
}

Matrix4x4 Matrix4x4::inverse() const {
    std::array<double, 16> inv;
    double det = adjugate(m, inv);
    // Finite entries give a finite determinant, so the second test catches infinities and NaN in
    // the input. The comparison with zero is exact: a nearly singular matrix is still inverted.
    if (det == 0.0 || !std::isfinite(det))
        return zero();
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = static_cast<float>(inv[i] / det);
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c)
            r.at(c, row) = at(row, c);
    return r;
}

// Compares exactly, so a product that is off by rounding does not count as identity.
bool Matrix4x4::isIdentity() const { return m == identity().m; }

Vector3 Matrix4x4::multiplyPoint(Vector3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // For an affine matrix w is 1 and the division changes nothing; callers need w to be nonzero.
    float inv = 1.0f / w;
    return {x * inv, y * inv, z * inv};
}

Vector3 Matrix4x4::multiplyPoint3x4(Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vector3 Matrix4x4::multiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

// Lengths carry no sign, so a scale of -2 on an axis reads back as 2.
Vector3 Matrix4x4::lossyScale() const {
    return {column(0).xyz().magnitude(), column(1).xyz().magnitude(), column(2).xyz().magnitude()};
}

Quaternion Matrix4x4::rotation() const {
    // Columns 2 and 1 are the images of the z and y axes, passed on with their scale still in
    // them.
    Vector3 f = column(2).xyz();
    Vector3 u = column(1).xyz();
    return Quaternion::lookRotation(f, u);
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    // Each entry is a row of a times a column of b, so the product applies b to a vector first,
    // then a.
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c)
            r.at(row, c) = a.at(row, 0) * b.at(0, c) + a.at(row, 1) * b.at(1, c) + a.at(row, 2) * b.at(2, c) +
                           a.at(row, 3) * b.at(3, c);
    return r;
}

// Unlike multiplyPoint, this keeps w and does not divide by it.
Vector4 operator*(const Matrix4x4& a, Vector4 v) {
    return {Vector4::dot(a.row(0), v), Vector4::dot(a.row(1), v), Vector4::dot(a.row(2), v),
            Vector4::dot(a.row(3), v)};
}

// Compares through Vector4's own inequality, whereas isIdentity compares the raw floats.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int c = 0; c < 4; ++c)
        if (a.column(c) != b.column(c))
            return false;
    return true;
}

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m) {
    for (int r = 0; r < 4; ++r)
        os << (r ? "\n" : "") << m.at(r, 0) << '\t' << m.at(r, 1) << '\t' << m.at(r, 2) << '\t' << m.at(r, 3);
    return os;
}

} // namespace engine

#pragma once

// Matrix4x4: a 4x4 float matrix stored column by column; at(row, column) reads an entry. Points are
// column vectors: a matrix multiplies from the left, and translation lives in column 3.

#include "platform/engine/quaternion.h"
#include "platform/engine/vector.h"

#include <array>
#include <iosfwd>

namespace engine {

struct Matrix4x4 {
    std::array<float, 16> m{}; // column-major: m[column * 4 + row]

    constexpr float& at(int row, int column) { return m[column * 4 + row]; }
    constexpr float at(int row, int column) const { return m[column * 4 + row]; }

    static constexpr Matrix4x4 zero() { return {}; }
    static constexpr Matrix4x4 identity() {
        Matrix4x4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
        return r;
    }
    static Matrix4x4 translate(Vector3 t);
    static Matrix4x4 rotate(Quaternion q);
    static Matrix4x4 scale(Vector3 s);
    // Translation * rotation * scale.
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    // The glOrtho projection.
    static Matrix4x4 ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // The gluPerspective projection; fovDegrees is the vertical field of view.
    static Matrix4x4 perspective(float fovDegrees, float aspect, float zNear, float zFar);
    // A view matrix looking from eye at target (camera space looks down -z).
    static Matrix4x4 lookAt(Vector3 eye, Vector3 target, Vector3 up);

    Vector4 column(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
    Vector4 row(int r) const { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }
    void setColumn(int c, Vector4 v);
    void setRow(int r, Vector4 v);

    float determinant() const;
    // The inverse; a singular matrix (determinant 0) gives the zero matrix.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    bool isIdentity() const;

    // Full projective transform: the result is divided by w.
    Vector3 multiplyPoint(Vector3 p) const;
    // Affine transform: the last row is ignored.
    Vector3 multiplyPoint3x4(Vector3 p) const;
    // Direction transform: the translation is ignored.
    Vector3 multiplyVector(Vector3 v) const;

    Vector3 getPosition() const { return {m[12], m[13], m[14]}; }
    Vector3 lossyScale() const;
    Quaternion rotation() const;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, Vector4 v);
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }
std::ostream& operator<<(std::ostream& os, const Matrix4x4& m);

} // namespace engine

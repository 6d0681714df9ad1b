// 4x4 float matrix, stored column by column: element (row r, column c) is at
// index r + 4c and the translation is in elements 12, 13 and 14. Vectors are
// columns: a point p becomes M * p, and A * B applies B first. Points are
// transformed as (M * (x, y, z, 1)).xyz without division by w, directions by the
// upper-left 3x3 only.
#pragma once

#include <cstddef>

#include "Runtime/Math/Vector3.h"

struct Quaternionf;
class Matrix3x3f;

class Matrix4x4f
{
public:
    float m_Data[16];

    // Trivial: a default-constructed matrix is uninitialised, so arrays of
    // matrices (bone palettes) cost nothing to create.
    Matrix4x4f() = default;
    enum InitIdentity { kIdentity };
    // The identity, usable in constant initialisation.
    constexpr explicit Matrix4x4f(InitIdentity)
        : m_Data{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}
    {
    }
    explicit Matrix4x4f(const float data[16]);
    // The 3x3 with no translation, a zero bottom row and element 15 = 1.
    explicit Matrix4x4f(const Matrix3x3f& m);

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    float Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& SetTranslate(const Vector3f& translation);
    Matrix4x4f& SetScale(const Vector3f& scale);
    Matrix4x4f& SetTR(const Vector3f& translation, const Quaternionf& rotation);
    // T * R * S.
    Matrix4x4f& SetTRS(const Vector3f& translation, const Quaternionf& rotation, const Vector3f& scale);
    // The inverse of SetTR(translation, rotation).
    Matrix4x4f& SetTRInverse(const Vector3f& translation, const Quaternionf& rotation);

    // this = this * translation(v).
    Matrix4x4f& Translate(const Vector3f& v);
    // this = this * scale(v).
    Matrix4x4f& Scale(const Vector3f& v);

    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    // fovY in degrees.
    Matrix4x4f& SetPerspective(float fovY, float aspect, float zNear, float zFar);
    // As SetPerspective with the cotangent of half the field of view given
    // directly, for both axes.
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);

    // this = this * rhs (rhs may be this).
    Matrix4x4f& operator*=(const Matrix4x4f& rhs);

    // (M * (p, 1)).xyz, no division by w.
    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
                        m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
                        m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
    }
    // The upper-left 3x3 times v.
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }

    static const Matrix4x4f identity;
};

static_assert(sizeof(Matrix4x4f) == 64, "Matrix4x4f is sixteen packed floats");

// out = a * b for affine a and b: rows 0 to 2 are computed, the bottom row is set
// to (0, 0, 0, 1). out may be a or b.
void MultiplyMatrices4x4Affine(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);

// Inverse of an affine matrix. When the determinant of the upper-left 3x3 is too
// small (det^2 < 1e-25) out becomes all zeros and the result is false.
bool InvertAffine(const Matrix4x4f& in, Matrix4x4f& out);

// Inverse of any matrix by Gauss-Jordan elimination with partial pivoting. On a
// singular matrix (an exactly zero pivot) returns false and leaves out untouched.
// out may be in.
bool InvertGeneral(const Matrix4x4f& in, Matrix4x4f& out);

// True when each of the 16 elements differs by less than epsilon.
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon);

// out = m * (p, 1) for count points; strides are in bytes.
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, int count);
// out = upper-left 3x3 of m times each of count directions; strides are in bytes.
void TransformDirections3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, int count);
// The upper-left 3x3 of m times each of count packed vectors.
void MultiplyVector3Array(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);

// 3x3 float matrix, stored column by column: element (row r, column c) is at
// index r + 3c. Vectors are columns, so M * v applies M to v.
#pragma once

#include "Runtime/Math/Vector3.h"

class Matrix4x4f;

class Matrix3x3f
{
public:
    float m_Data[9];

    // Trivial: a default-constructed matrix is uninitialised.
    Matrix3x3f() = default;
    // The upper-left 3x3 of m.
    explicit Matrix3x3f(const Matrix4x4f& m);
    // From three column vectors.
    Matrix3x3f(const Vector3f& column0, const Vector3f& column1, const Vector3f& column2);

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    float Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }
    Vector3f GetColumn(int column) const { return Vector3f(m_Data + column * 3); }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetScale(const Vector3f& scale);
    Matrix3x3f& Transpose();
    // this = this * rhs.
    Matrix3x3f& operator*=(const Matrix3x3f& rhs);

    // Inverts through InvertGeneral of the embedding 4x4 matrix. Returns false and
    // leaves the matrix as it was when it is singular.
    bool Invert();
    // Invert, then Transpose (the transpose happens whether or not the inverse
    // exists); returns the result of Invert.
    bool InvertTranspose();

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
};

static_assert(sizeof(Matrix3x3f) == 36, "Matrix3x3f is nine packed floats");

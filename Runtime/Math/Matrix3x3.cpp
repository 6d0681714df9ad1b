/*
 * Builds and combines 3x3 matrices in place, with most operations returning the matrix itself so
 * that calls can be chained. Inversion has no 3x3 code of its own: it widens to a 4x4, runs the
 * general elimination there and copies the upper-left part back.
 */
#include "Runtime/Math/Matrix3x3.h"

#include <cstring>

#include "Runtime/Math/Matrix4x4.h"

Matrix3x3f::Matrix3x3f(const Matrix4x4f& m)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
}

Matrix3x3f::Matrix3x3f(const Vector3f& column0, const Vector3f& column1, const Vector3f& column2)
{
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) = column0[r];
        Get(r, 1) = column1[r];
        Get(r, 2) = column2[r];
    }
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    return SetScale(Vector3f::one);
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& scale)
{
    for (float& v : m_Data)
        v = 0.0f;
    m_Data[0] = scale.x;
    m_Data[4] = scale.y;
    m_Data[8] = scale.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    for (int r = 0; r < 3; ++r)
    {
        // Starting at r + 1 swaps each off-diagonal pair once; starting at 0 would swap it twice
        // and undo the transpose.
        for (int c = r + 1; c < 3; ++c)
        {
            const float t = Get(r, c);
            Get(r, c) = Get(c, r);
            Get(c, r) = t;
        }
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& rhs)
{
    // Collected apart from m_Data because later elements still need the old values, and rhs may be
    // this matrix.
    float product[9];
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            product[r + 3 * c] = Get(r, 0) * rhs.Get(0, c) + Get(r, 1) * rhs.Get(1, c) + Get(r, 2) * rhs.Get(2, c);
    std::memcpy(m_Data, product, sizeof(product));
    return *this;
}

bool Matrix3x3f::Invert()
{
    // The widened matrix has 0 in the rest of its last row and column and 1 in the corner, so the
    // upper-left part of its inverse is the inverse of the 3x3.
    Matrix4x4f m(*this);
    const bool inverted = InvertGeneral(m, m);
    if (inverted)
        *this = Matrix3x3f(m);
    return inverted;
}

bool Matrix3x3f::InvertTranspose()
{
    const bool inverted = Invert();
    Transpose();
    return inverted;
}

/*
 * Builds, multiplies and inverts 4x4 transforms and applies them to arrays of vectors. The setters
 * overwrite the whole matrix, while Translate, Scale and operator*= multiply onto the right of
 * what is there. There are two routes for products and inverses: the affine ones assume a bottom
 * row of (0, 0, 0, 1) and skip work on it, and the general ones accept projections too.
 * Projections follow the OpenGL convention, looking down negative z with depth mapped to -1..1.
 */
#include "Runtime/Math/Matrix4x4.h"

#include <cstring>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Math/Quaternion.h"

// Constant-initialised, so other static initialisers may use it.
const Matrix4x4f Matrix4x4f::identity(Matrix4x4f::kIdentity);

Matrix4x4f::Matrix4x4f(const float data[16])
{
    std::memcpy(m_Data, data, sizeof(m_Data));
}

Matrix4x4f::Matrix4x4f(const Matrix3x3f& m)
{
    // One pass clears both the bottom row and the translation column; the corner element, which
    // the loop does not reach, is set after it.
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
        Get(3, c) = 0.0f;
        Get(c, 3) = 0.0f;
    }
    m_Data[15] = 1.0f;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    SetZero();
    m_Data[0] = m_Data[5] = m_Data[10] = m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    for (float& v : m_Data)
        v = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    SetIdentity();
    m_Data[12] = t.x;
    m_Data[13] = t.y;
    m_Data[14] = t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetZero();
    m_Data[0] = s.x;
    m_Data[5] = s.y;
    m_Data[10] = s.z;
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& t, const Quaternionf& q)
{
    // Must come before the translation is written: only elements 12 to 14 are set here, so the
    // rest of the matrix comes from this call.
    QuaternionToMatrix(q, *this);
    m_Data[12] = t.x;
    m_Data[13] = t.y;
    m_Data[14] = t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& t, const Quaternionf& q, const Vector3f& s)
{
    SetTR(t, q);
    // Scaling the columns of the rotation is the same as multiplying by a scale matrix on the
    // right, so the scale acts before the rotation. The translation column is left alone.
    for (int r = 0; r < 3; ++r)
    {
        m_Data[r + 0] *= s.x;
        m_Data[r + 4] *= s.y;
        m_Data[r + 8] *= s.z;
    }
    return *this;
}

// Since (T * R)^-1 is R^-1 * T^-1, the new translation is -t turned by the inverse rotation. The
// conjugate is the inverse only for a unit quaternion, so q must be normalised.
Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& t, const Quaternionf& q)
{
    QuaternionToMatrix(Conjugate(q), *this);
    const Vector3f inverseTranslation = MultiplyVector3(-t);
    m_Data[12] = inverseTranslation.x;
    m_Data[13] = inverseTranslation.y;
    m_Data[14] = inverseTranslation.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& v)
{
    // The product changes only the last column, which gains the first three columns weighted by v.
    // Row 3 is included so that the result also holds for projections.
    for (int r = 0; r < 4; ++r)
        m_Data[12 + r] += m_Data[r] * v.x + m_Data[4 + r] * v.y + m_Data[8 + r] * v.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& v)
{
    for (int r = 0; r < 4; ++r)
    {
        m_Data[r + 0] *= v.x;
        m_Data[r + 4] *= v.y;
        m_Data[r + 8] *= v.z;
    }
    return *this;
}

// Maps the box to -1..1 on each axis: with left 0 and right 800, x = 0 gives -1 and x = 800 gives
// 2 - 1 = 1. Each pair of opposite planes must differ, as their distance is a divisor.
Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetIdentity();
    const float width = right - left;
    const float height = top - bottom;
    const float depth = zFar - zNear;
    m_Data[0] = 2.0f / width;
    m_Data[12] = -(right + left) / width;
    m_Data[5] = 2.0f / height;
    m_Data[13] = -(top + bottom) / height;
    m_Data[10] = -2.0f / depth;
    m_Data[14] = -(zFar + zNear) / depth;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovY, float aspect, float zNear, float zFar)
{
    // At 90 degrees the half angle is 45 and the cotangent 1; an aspect of 2 then makes the x
    // scale 0.5 while the y scale stays 1.
    const float cotangent = 1.0f / std::tan(Deg2Rad(fovY) * 0.5f);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    m_Data[0] = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    SetZero();
    // Negative when zFar is beyond zNear. For planes 1 and 3 it is -2, so elements 10 and 14
    // become -2 and -3: z = -1 gives -1 / 1 = -1 and z = -3 gives 3 / 3 = 1 after division by w.
    const float depth = zNear - zFar;
    m_Data[0] = cotangent;
    m_Data[5] = cotangent;
    m_Data[10] = (zNear + zFar) / depth;
    // Makes w = -z, so the later division by w shrinks things with distance.
    m_Data[11] = -1.0f;
    m_Data[14] = 2.0f * zNear * zFar / depth;
    return *this;
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& rhs)
{
    // A separate product keeps both operands intact while they are read, which is what lets rhs be
    // this matrix.
    Matrix4x4f product;
    MatrixProduct4x4(this, &rhs, &product);
    CopyMatrix4x4(&product, this);
    return *this;
}

void MultiplyMatrices4x4Affine(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    float result[16];
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 3; ++r)
        {
            float sum = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
            // Only b's last column has a 1 in its bottom row, so a's translation enters there and
            // nowhere else.
            if (c == 3)
                sum += a.Get(r, 3);
            result[r + 4 * c] = sum;
        }
        result[3 + 4 * c] = c == 3 ? 1.0f : 0.0f;
    }
    std::memcpy(out.m_Data, result, sizeof(result));
}

bool InvertAffine(const Matrix4x4f& in, Matrix4x4f& out)
{
    // Copying the input to locals first lets out be the same matrix as in.
    const float m00 = in.Get(0, 0), m01 = in.Get(0, 1), m02 = in.Get(0, 2);
    const float m10 = in.Get(1, 0), m11 = in.Get(1, 1), m12 = in.Get(1, 2);
    const float m20 = in.Get(2, 0), m21 = in.Get(2, 1), m22 = in.Get(2, 2);
    const float t0 = in.Get(0, 3), t1 = in.Get(1, 3), t2 = in.Get(2, 3);

    // Summing the positive and the negative products separately keeps the
    // cancellation to one final addition.
    const float products[6] = {m00 * m11 * m22, m01 * m12 * m20, m02 * m10 * m21,
                               -m02 * m11 * m20, -m01 * m10 * m22, -m00 * m12 * m21};
    float positive = 0.0f;
    float negative = 0.0f;
    for (float p : products)
    {
        if (p >= 0.0f)
            positive += p;
        else
            negative += p;
    }
    const float det = positive + negative;

    // Squaring ignores the sign, so mirroring matrices pass. The limit is about 3.2e-13 on the
    // determinant: a uniform scale of 1e-4 (det 1e-12) is inverted, while 5e-5 (det 1.25e-13) is
    // rejected.
    if (det * det < 1e-25f)
    {
        out.SetZero();
        return false;
    }

    // The 3x3 inverse is the transposed matrix of cofactors divided by the determinant.
    const float invDet = 1.0f / det;
    const float i00 = (m11 * m22 - m12 * m21) * invDet;
    const float i01 = -(m01 * m22 - m02 * m21) * invDet;
    const float i02 = (m01 * m12 - m02 * m11) * invDet;
    const float i10 = -(m10 * m22 - m12 * m20) * invDet;
    const float i11 = (m00 * m22 - m02 * m20) * invDet;
    const float i12 = -(m00 * m12 - m02 * m10) * invDet;
    const float i20 = (m10 * m21 - m11 * m20) * invDet;
    const float i21 = -(m00 * m21 - m01 * m20) * invDet;
    const float i22 = (m00 * m11 - m01 * m10) * invDet;

    out.Get(0, 0) = i00; out.Get(0, 1) = i01; out.Get(0, 2) = i02;
    out.Get(1, 0) = i10; out.Get(1, 1) = i11; out.Get(1, 2) = i12;
    out.Get(2, 0) = i20; out.Get(2, 1) = i21; out.Get(2, 2) = i22;
    // The inverse must undo the translation after the linear part is undone, hence -(inverse 3x3 *
    // t): a scale of 2 with translation 6 inverts to scale 0.5 and translation -3.
    out.Get(0, 3) = -(i00 * t0 + i01 * t1 + i02 * t2);
    out.Get(1, 3) = -(i10 * t0 + i11 * t1 + i12 * t2);
    out.Get(2, 3) = -(i20 * t0 + i21 * t1 + i22 * t2);
    out.Get(3, 0) = 0.0f;
    out.Get(3, 1) = 0.0f;
    out.Get(3, 2) = 0.0f;
    out.Get(3, 3) = 1.0f;
    return true;
}

bool InvertGeneral(const Matrix4x4f& in, Matrix4x4f& out)
{
    // Augmented rows [in | I], row r holding row r of in.
    float rows[4][8];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            rows[r][c] = in.Get(r, c);
            rows[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
    }

    for (int column = 0; column < 4; ++column)
    {
        // Partial pivoting: bring the remaining row with the largest magnitude in
        // this column to the pivot position.
        int best = column;
        for (int r = column + 1; r < 4; ++r)
        {
            if (std::fabs(rows[r][column]) > std::fabs(rows[best][column]))
                best = r;
        }
        if (best != column)
        {
            for (int c = 0; c < 8; ++c)
            {
                const float t = rows[column][c];
                rows[column][c] = rows[best][c];
                rows[best][c] = t;
            }
        }

        const float pivot = rows[column][column];
        // After pivoting, a zero here means that all remaining rows are zero in this column, so no
        // inverse exists. The test is exact: a nearly singular matrix still passes and can give
        // very large elements.
        if (pivot == 0.0f)
            return false;

        const float invPivot = 1.0f / pivot;
        for (int c = 0; c < 8; ++c)
            rows[column][c] *= invPivot;

        // Clears the column in the rows above as well as below, so the left half ends as the
        // identity and no back substitution is needed.
        for (int r = 0; r < 4; ++r)
        {
            if (r == column)
                continue;
            const float factor = rows[r][column];
            if (factor == 0.0f)
                continue;
            for (int c = 0; c < 8; ++c)
                rows[r][c] -= factor * rows[column][c];
        }
    }

    // The right half now holds the inverse. Writing out only at this point keeps it untouched on
    // failure and allows it to be in.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.Get(r, c) = rows[r][c + 4];
    return true;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    for (int i = 0; i < 16; ++i)
    {
        // Negated so that a NaN difference counts as unequal; this includes two equal infinities.
        // With an epsilon of 0 even identical matrices compare unequal.
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) < epsilon))
            return false;
    }
    return true;
}

namespace
{
// Steps by bytes rather than whole vectors, so a position or normal can be walked inside a larger
// vertex.
inline const Vector3f* Advance(const Vector3f* p, size_t bytes)
{
    return reinterpret_cast<const Vector3f*>(reinterpret_cast<const unsigned char*>(p) + bytes);
}
inline Vector3f* Advance(Vector3f* p, size_t bytes)
{
    return reinterpret_cast<Vector3f*>(reinterpret_cast<unsigned char*>(p) + bytes);
}
} // namespace

// Each result is computed in full before it is stored, so in and out may be the same stream with
// the same stride. A count of zero or less does nothing.
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, int count)
{
    for (int i = 0; i < count; ++i)
    {
        *out = m.MultiplyPoint3(*in);
        in = Advance(in, inStride);
        out = Advance(out, outStride);
    }
}

void TransformDirections3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, int count)
{
    for (int i = 0; i < count; ++i)
    {
        *out = m.MultiplyVector3(*in);
        in = Advance(in, inStride);
        out = Advance(out, outStride);
    }
}

// Steps by whole vectors, so both arrays must be tightly packed; transforming an array onto itself
// works.
void MultiplyVector3Array(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyVector3(in[i]);
}

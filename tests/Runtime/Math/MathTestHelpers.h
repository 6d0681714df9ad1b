// Comparison helpers and independent double-precision references shared by the
// maths tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

// The tolerance is absolute and applies to each component, not to the distance between the
// vectors.
inline ::testing::AssertionResult VectorNear(const Vector3f& actual, const Vector3f& expected, float tolerance)
{
    for (int i = 0; i < 3; ++i)
    {
        // Negating <= makes a NaN fail, since comparisons with NaN are false. Writing > tolerance
        // would let NaN through.
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure()
                   << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected ("
                   << expected.x << ", " << expected.y << ", " << expected.z << ")";
    }
    return ::testing::AssertionSuccess();
}

// q and -q are the same rotation.
inline ::testing::AssertionResult SameRotation(const Quaternionf& actual, const Quaternionf& expected, float tolerance)
{
    // Flipping actual when the dot product is negative brings both onto the same side before
    // comparing. Tests that care about the sign must check it separately.
    const float sign = Dot(actual, expected) < 0.0f ? -1.0f : 1.0f;
    for (int i = 0; i < 4; ++i)
    {
        if (!(std::fabs(actual[i] * sign - expected[i]) <= tolerance))
            return ::testing::AssertionFailure()
                   << "got (" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
                   << "), expected +-(" << expected.x << ", " << expected.y << ", " << expected.z << ", "
                   << expected.w << ")";
    }
    return ::testing::AssertionSuccess();
}

// Prints one matrix row per line, whatever the storage order.
inline std::string Describe(const Matrix4x4f& m)
{
    std::string s;
    for (int r = 0; r < 4; ++r)
    {
        s += "\n  ";
        for (int c = 0; c < 4; ++c)
            s += std::to_string(m.Get(r, c)) + " ";
    }
    return s;
}

inline ::testing::AssertionResult MatrixNear(const Matrix4x4f& actual, const Matrix4x4f& expected, float tolerance)
{
    if (CompareApproximately(actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got" << Describe(actual) << "\nexpected" << Describe(expected);
}

inline ::testing::AssertionResult MatrixNear(const Matrix3x3f& actual, const Matrix3x3f& expected, float tolerance)
{
    // Both matrices gain the same border when widened, so a difference can come only from the 3x3
    // part.
    return MatrixNear(Matrix4x4f(actual), Matrix4x4f(expected), tolerance);
}

// Double-precision product of two column-major 4x4 matrices.
inline void ReferenceProduct(const double* a, const double* b, double* out)
{
    // Element (r, c) sits at r + 4 * c, so row 1, column 2 is index 9. out must not overlap a or
    // b, because entries are written while later sums still read the inputs.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a[r + 4 * k] * b[k + 4 * c];
            out[r + 4 * c] = sum;
        }
}

// Multiplies in double without using the matrix class's own product, so a mistake there cannot
// cancel out in a comparison. Rounding to float happens once, at the end. Both inputs are copied
// first, so a and b may be the same object.
inline Matrix4x4f Product(const Matrix4x4f& a, const Matrix4x4f& b)
{
    double da[16], db[16], dp[16];
    for (int i = 0; i < 16; ++i)
    {
        da[i] = a[i];
        db[i] = b[i];
    }
    ReferenceProduct(da, db, dp);
    Matrix4x4f p;
    for (int i = 0; i < 16; ++i)
        p[i] = static_cast<float>(dp[i]);
    return p;
}

inline Matrix4x4f Identity4()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

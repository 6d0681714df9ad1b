// The matrix product both OpenGL ES back ends use for their texture and
// eye-space matrices, computed the same way on either device. Internal
// linkage: each source that includes this header has its own copy.
#pragma once

#include "Runtime/Math/Matrix4x4.h"

namespace
{
inline void Multiply(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    Matrix4x4f result;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.Get(row, k) * b.Get(k, column);
            result.Get(row, column) = sum;
        }
    out = result;
}
} // namespace

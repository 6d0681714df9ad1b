// The matrix product both OpenGL ES back ends use for their texture and
// eye-space matrices, and the sphere-map texture matrix, computed the same
// way on either device. Internal linkage: each source that includes this
// header has its own copy.
#pragma once

#include "Runtime/Math/Matrix4x4.h"

#include <cmath>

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

// The texture matrix of sphere-map generation, which is fed the normals as
// texture coordinates: the world-view rotation scaled by 0.5 over the length
// of its first column, z dropped, offset by 0.5 in x and y, then the unit's
// own matrix.
inline void SphereMapTextureMatrix(const Matrix4x4f& unitMatrix, const Matrix4x4f& worldView, Matrix4x4f& out)
{
    Matrix4x4f m = worldView;
    m.Get(0, 3) = m.Get(1, 3) = m.Get(2, 3) = 0.0f;
    const float length =
        std::sqrt(m.Get(0, 0) * m.Get(0, 0) + m.Get(1, 0) * m.Get(1, 0) + m.Get(2, 0) * m.Get(2, 0));
    const float k = length > 0.0f ? 0.5f / length : 0.0f;
    Matrix4x4f scale(Matrix4x4f::kIdentity);
    scale.Get(0, 0) = k;
    scale.Get(1, 1) = k;
    scale.Get(2, 2) = 0.0f;
    scale.Get(0, 3) = 0.5f;
    scale.Get(1, 3) = 0.5f;
    Matrix4x4f sm;
    Multiply(scale, m, sm);
    Multiply(unitMatrix, sm, out);
}
} // namespace

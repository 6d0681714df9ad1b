// Helpers the ES 1.1 device's sources share (GfxDeviceGLES.cpp and
// GfxDeviceGLESTextureStages.cpp). They keep internal linkage: each source
// that includes this header has its own copy, as the ES 2.0 back end has
// helpers of the same names.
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

inline void Forget(float* color)
{
    for (int i = 0; i < 4; ++i)
        color[i] = -1.0f;
}
} // namespace

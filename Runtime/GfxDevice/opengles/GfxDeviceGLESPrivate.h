// Helpers the ES 1.1 device's sources share (GfxDeviceGLES.cpp and
// GfxDeviceGLESTextureStages.cpp), with internal linkage, and the matrix
// product both back ends use.
#pragma once

#include "Runtime/GfxDevice/opengles/MatrixGLESShared.h"

namespace
{
// Marks a cached colour as unknown, so the next set reaches GL.
inline void Forget(float* color)
{
    for (int i = 0; i < 4; ++i)
        color[i] = -1.0f;
}
} // namespace

// The ES 2.0 device tests' fixture: a fresh GfxDeviceGLES20 over the kit's
// headless context (made once per program), current while a test runs; a
// small GLSL program (position and colour attributes) that tests bind with
// raw GL (draws through the device replace it with the device's own
// fixed-function program); console and log capture (see
// GLESDeviceFixture.h). The process-wide fixed-function caches are emptied
// after each test.
#pragma once

#include "tests/support/gfx/GLESDeviceFixture.h"

#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class GLES20DeviceTest : public GLESDeviceFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Binds the colour program (attribute 0 position, 1 colour).
    void UseColorProgram();
    // After the context was made again: the program is made anew.
    static void ForgetColorProgram() { s_Program = 0; }
    // Attaches level of a 2D texture to a scratch framebuffer and reads the
    // pixel at (x, y); the previous framebuffer is bound again.
    std::vector<int> TexturePixel(unsigned texture, int level, int x, int y, bool* complete = nullptr);

    GfxDeviceGLES20* device = nullptr;

private:
    static unsigned s_Program;
};

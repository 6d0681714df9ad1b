// The ES 2.0 device tests' fixture: a fresh GfxDeviceGLES20 over the kit's
// headless context (made once per program), current while a test runs; a
// small GLSL program (position and colour attributes) that tests bind with
// raw GL (draws through the device replace it with the device's own
// fixed-function program); console and log capture. The process-wide
// fixed-function caches are emptied after each test.
#pragma once

#include "HeadlessGLContext.h"

#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class GLES20DeviceTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    HeadlessGLContext& Context() { return HeadlessGLContext::Shared(); }
    CountingGLFunctions& Counting() { return Context().Counting(); }
    int Calls(const char* name) { return Counting().Count(name); }

    // Binds the colour program (attribute 0 position, 1 colour).
    void UseColorProgram();
    // After the context was made again: the program is made anew.
    static void ForgetColorProgram() { s_Program = 0; }
    // Reads the RGBA pixel at (x, y) of the bound framebuffer.
    std::vector<int> Pixel(int x, int y);
    // Attaches level of a 2D texture to a scratch framebuffer and reads the
    // pixel at (x, y); the previous framebuffer is bound again.
    std::vector<int> TexturePixel(unsigned texture, int level, int x, int y, bool* complete = nullptr);

    // Everything logged while fn runs (console lines and log messages).
    template <class F>
    std::string Captured(F fn);

    GfxDeviceGLES20* device = nullptr;
    std::string consoleAtCreation;

private:
    static std::string s_Capture;
    static void RecordLog(const char* message, const char*, int);
    void BeginCapture();
    std::string EndCapture();
    char* m_Buffer = nullptr;
    size_t m_Size = 0;
    FILE* m_Stream = nullptr;
    static unsigned s_Program;
};

template <class F>
std::string GLES20DeviceTest::Captured(F fn)
{
    BeginCapture();
    fn();
    return EndCapture();
}

// The ES 1.1 device tests' fixture: a fresh GfxDeviceGLES over the kit's
// headless ES 1.1 context (made once per program by the environment the
// including program registers), current while a test runs, with console and
// log capture.
#pragma once

#include "HeadlessGLContext.h"

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class GLESDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    HeadlessGLContext& Context() { return HeadlessGLContext::Shared(); }
    CountingGLFunctions& Counting() { return Context().Counting(); }
    int Calls(const char* name) { return Counting().Count(name); }

    // The RGBA pixel at (x, y) of the bound framebuffer.
    std::vector<int> Pixel(int x, int y);

    // Everything logged while fn runs (console lines and log messages).
    template <class F> std::string Captured(F fn);

    GfxDeviceGLES* device = nullptr;
    std::string consoleAtCreation;

private:
    static std::string s_Capture;
    static void RecordLog(const char* message, const char*, int);
    void BeginCapture();
    std::string EndCapture();
    char* m_Buffer = nullptr;
    size_t m_Size = 0;
    FILE* m_Stream = nullptr;
};

template <class F> std::string GLESDeviceTest::Captured(F fn)
{
    BeginCapture();
    fn();
    return EndCapture();
}

// Console and log capture without a fixture.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    std::string Text();

private:
    static std::string s_Capture;
    static void RecordLog(const char* message, const char*, int);
    char* m_Buffer = nullptr;
    size_t m_Size = 0;
    FILE* m_Stream = nullptr;
    bool m_Done = false;
};

// The ES 1.1 device tests' fixture: a fresh GfxDeviceGLES over the kit's
// headless ES 1.1 context (made once per program by the environment the
// including program registers), current while a test runs, with console and
// log capture (see GLESDeviceFixture.h).
#pragma once

#include "tests/support/gfx/GLESDeviceFixture.h"

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class GLESDeviceTest : public GLESDeviceFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    GfxDeviceGLES* device = nullptr;
};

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

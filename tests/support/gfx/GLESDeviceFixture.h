// What the ES 1.1 and ES 2.0 device fixtures share: the kit's headless
// context (made once per program by the environment the including program
// registers) with its counting GL table, reading a pixel of the bound
// framebuffer, and console and log capture. Header only, so every program
// that builds one of the fixtures' sources takes it in as it is.
#pragma once

#include "tests/support/gfx/HeadlessGLContext.h"

#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

class GLESDeviceFixture : public ::testing::Test
{
protected:
    HeadlessGLContext& Context() { return HeadlessGLContext::Shared(); }
    CountingGLFunctions& Counting() { return Context().Counting(); }
    int Calls(const char* name) { return Counting().Count(name); }

    // The RGBA pixel at (x, y) of the bound framebuffer.
    std::vector<int> Pixel(int x, int y)
    {
        uint8_t rgba[4] = {0, 0, 0, 0};
        GL().PixelStorei(GL_PACK_ALIGNMENT, 1);
        GL().ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    // Everything logged while fn runs (console lines and log messages).
    template <class F>
    std::string Captured(F fn)
    {
        BeginCapture();
        fn();
        return EndCapture();
    }

    std::string consoleAtCreation;

private:
    inline static std::string s_Capture;
    static void RecordLog(const char* message, const char*, int)
    {
        s_Capture += message;
        s_Capture += "\n";
    }
    void BeginCapture()
    {
        s_Capture.clear();
        m_Stream = open_memstream(&m_Buffer, &m_Size);
        SetConsoleStream(m_Stream);
        SetLogCallback(RecordLog, false);
    }
    std::string EndCapture()
    {
        SetLogCallback(nullptr, false);
        SetConsoleStream(nullptr);
        std::fclose(m_Stream);
        std::string text(m_Buffer, m_Size);
        std::free(m_Buffer);
        m_Buffer = nullptr;
        m_Stream = nullptr;
        return text + s_Capture;
    }
    char* m_Buffer = nullptr;
    size_t m_Size = 0;
    FILE* m_Stream = nullptr;
};

/*
 * Prepares the shared ES 1.1 context for each device test and cleans it up afterwards, and also
 * captures console and log text for tests without the fixture. SetUp makes the device only after
 * the surface and capabilities are reset, and zeroes the call counts last. LogCapture redirects
 * output from its construction until the first call of Text or its destruction.
 */
#include "tests/support/gfx/GLESTestSupport.h"

#include "Runtime/GfxDevice/opengles/GLESCaps.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/RenderTextureGLES.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstdlib>

std::string LogCapture::s_Capture;

void GLESDeviceTest::SetUp()
{
    ASSERT_TRUE(Context().IsCreated());
    ASSERT_EQ(Context().GetAPI(), 1);
    Context().BindMainSurface();
    SetDefaultFramebufferGLES(Context().GetDefaultFramebuffer());
    GetDeviceCaps().ResetToDefaults();
    consoleAtCreation = Captured([&] { device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES()); });
    SetGfxDevice(device);
    device->SetViewport(0, 0, Context().GetWidth(), Context().GetHeight());
    Counting().ClearInjectedStrings();
    Counting().ResetCounts();
}

void GLESDeviceTest::TearDown()
{
    // The context outlives the device: GL state a test switched on stays
    // unless it is switched off for the next one.
    for (GLenum cap : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_BLEND, GL_CULL_FACE, GL_ALPHA_TEST, GL_SCISSOR_TEST,
                       GL_FOG, GL_LIGHTING, GL_COLOR_MATERIAL, GL_POLYGON_OFFSET_FILL})
        GL().Disable(cap);
    // Clears obey the write masks, so a mask left off would keep the next test's clear from taking
    // effect.
    GL().DepthMask(GL_TRUE);
    GL().ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    SetGfxDevice(nullptr);
    delete device;
    device = nullptr;
    ResetRenderSurfaceStateGLES();
    Context().BindMainSurface();
    Counting().ClearInjectedStrings();
    GetDeviceCaps().ResetToDefaults();
    while (GL().GetError() != GL_NO_ERROR)
    {
    }
}

void LogCapture::RecordLog(const char* message, const char*, int)
{
    s_Capture += message;
    s_Capture += "\n";
}

// The callback gets no object, so the log text is static; a second capture started meanwhile would
// clear the first one's text.
LogCapture::LogCapture()
{
    s_Capture.clear();
    m_Stream = open_memstream(&m_Buffer, &m_Size);
    SetConsoleStream(m_Stream);
    SetLogCallback(RecordLog, false);
}

// The first call ends the capture and stores the joined text; later calls return the same text.
std::string LogCapture::Text()
{
    if (!m_Done)
    {
        SetLogCallback(nullptr, false);
        SetConsoleStream(nullptr);
        // Closing brings m_Buffer and m_Size up to date, so it must come before they are read.
        std::fclose(m_Stream);
        // Console text goes first whatever the real order: console text "a" and a logged "b" give
        // "ab" and a line break.
        s_Capture = std::string(m_Buffer, m_Size) + s_Capture;
        std::free(m_Buffer);
        m_Buffer = nullptr;
        m_Done = true;
    }
    return s_Capture;
}

LogCapture::~LogCapture()
{
    // Ends the capture if Text was never called, so that the console stream and the callback don't
    // outlive their target.
    Text();
}

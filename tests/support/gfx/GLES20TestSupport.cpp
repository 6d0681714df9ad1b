/*
 * Gives each ES 2.0 device test a new device on a context that outlives it. SetUp puts the surface
 * binding and the capabilities in a known state before it makes the device, and TearDown removes
 * what the device and the test left in the context and the process-wide caches. The colour program
 * is the exception: it is built on first use and kept in s_Program for later tests, so it must be
 * forgotten when the context is made again.
 */
#include "tests/support/gfx/GLES20TestSupport.h"

#include "Runtime/GfxDevice/opengles/GLESCaps.h"
#include "Runtime/GfxDevice/opengles20/RenderTextureGLES20.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstdlib>

unsigned GLES20DeviceTest::s_Program = 0;

namespace
{
// Runs during static initialisation, so the environment is registered before the tests start;
// GoogleTest owns the object from then on.
const auto* kGL = ::testing::AddGlobalTestEnvironment(new HeadlessGLEnvironment(2));

const char* kVertexSource = "attribute vec4 _glesVertex;\n"
                            "attribute vec4 _glesColor;\n"
                            "varying lowp vec4 v_color;\n"
                            "void main() { gl_Position = _glesVertex; v_color = _glesColor; }\n";
const char* kFragmentSource = "varying lowp vec4 v_color;\n"
                              "void main() { gl_FragColor = v_color; }\n";

GLuint Compile(GLenum stage, const char* source)
{
    GLuint shader = GL().CreateShader(stage);
    GL().ShaderSource(shader, 1, &source, nullptr);
    GL().CompileShader(shader);
    return shader;
}
} // namespace

void GLES20DeviceTest::SetUp()
{
    ASSERT_TRUE(Context().IsCreated());
    Context().BindMainSurface();
    SetDefaultFramebufferGLES20(Context().GetDefaultFramebuffer());
    GetDeviceCaps().ResetToDefaults();
    // Creation runs inside the capture so that a test can check what the device prints while it
    // starts.
    consoleAtCreation = Captured([&] { device = static_cast<GfxDeviceGLES20*>(CreateGfxDeviceGLES20()); });
    SetGfxDevice(device);
    device->SetViewport(0, 0, Context().GetWidth(), Context().GetHeight());
    Counting().ClearInjectedStrings();
    // Reset last, so that a test counts its own GL calls and not those of the setup.
    Counting().ResetCounts();
}

void GLES20DeviceTest::TearDown()
{
    ClearFixedFunctionCachesGLES20();
    GL().UseProgram(0);
    SetGfxDevice(nullptr);
    delete device;
    device = nullptr;
    ResetRenderSurfaceStateGLES20();
    Context().BindMainSurface();
    Counting().ClearInjectedStrings();
    GetDeviceCaps().ResetToDefaults();
    // An error left pending would show up in the next test; glGetError hands out one flag per
    // call, hence the loop.
    while (GL().GetError() != GL_NO_ERROR)
    {
    }
}

void GLES20DeviceTest::UseColorProgram()
{
    if (s_Program == 0)
    {
        s_Program = GL().CreateProgram();
        GL().AttachShader(s_Program, Compile(GL_VERTEX_SHADER, kVertexSource));
        GL().AttachShader(s_Program, Compile(GL_FRAGMENT_SHADER, kFragmentSource));
        // Attribute locations take effect at link time, so both bindings must come before
        // LinkProgram.
        GL().BindAttribLocation(s_Program, 0, "_glesVertex");
        GL().BindAttribLocation(s_Program, 1, "_glesColor");
        GL().LinkProgram(s_Program);
        GLint linked = 0;
        GL().GetProgramiv(s_Program, GL_LINK_STATUS, &linked);
        ASSERT_EQ(linked, 1);
    }
    GL().UseProgram(s_Program);
}

std::vector<int> GLES20DeviceTest::TexturePixel(unsigned texture, int level, int x, int y, bool* complete)
{
    GLint previous = 0;
    GL().GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    GL().GenFramebuffers(1, &framebuffer);
    GL().BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GL().FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
    bool ok = GL().CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete != nullptr)
        *complete = ok;
    // A pixel that was read lies in 0..255, so -1 can't be mistaken for a colour.
    std::vector<int> pixel = ok ? Pixel(x, y) : std::vector<int>{-1, -1, -1, -1};
    // Binding the earlier framebuffer first means that the deletion below does not touch the
    // current binding.
    GL().BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    GL().DeleteFramebuffers(1, &framebuffer);
    return pixel;
}

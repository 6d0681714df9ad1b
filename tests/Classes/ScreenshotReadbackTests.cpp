// The main surface's screenshot read-back on a real OpenGL ES context
// (headless EGL): it gives the bound framebuffer's pixels, bottom row first,
// and refuses a framebuffer that is not complete.
#include "Classes/EAGLSurface.h"
#include "Classes/ShellGL.h"
#include "Classes/WindowBackends.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One context for the process: Mesa's driver stays loaded until exit.
WindowBackend* HeadlessContext(ShellGLFunctions& gl)
{
    static WindowBackend* backend = CreateHeadlessWindowBackend().release();
    static void* context = backend != nullptr ? backend->CreateContext(2) : nullptr;
    if (context == nullptr || !backend->MakeCurrent(context) || !backend->LoadGL(2, gl))
        return nullptr;
    return backend;
}
} // namespace

// The suite keeps the name it had when the read-back sat behind a service
// interface, so its test names stay.
TEST(ShellScreenshotServices, ReadsTheBoundFramebufferAndRefusesAnIncompleteOne)
{
    ShellGLFunctions gl{};
    ASSERT_NE(HeadlessContext(gl), nullptr) << "no headless EGL";
    SetShellGLFunctions(&gl);

    GLuint framebuffer = 0, colour = 0;
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    EXPECT_FALSE(ReadBoundFramebufferPixels(0, 0, 4, 4, pixels.data())) << "no colour attachment";

    gl.GenRenderbuffers(1, &colour);
    gl.BindRenderbuffer(GL_RENDERBUFFER, colour);
    gl.RenderbufferStorage(GL_RENDERBUFFER, 0x8058 /* RGBA8 */, 4, 4);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    gl.Viewport(0, 0, 4, 4);
    gl.ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(ReadBoundFramebufferPixels(0, 0, 4, 4, pixels.data()));
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(pixels[size_t(i) * 4 + 0], 0) << "pixel " << i;
        EXPECT_EQ(pixels[size_t(i) * 4 + 2], 255) << "pixel " << i;
        EXPECT_EQ(pixels[size_t(i) * 4 + 3], 255) << "pixel " << i;
    }

    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.DeleteRenderbuffers(1, &colour);
    gl.DeleteFramebuffers(1, &framebuffer);
    SetShellGLFunctions(nullptr);
}

// The upload seam against a real GL: in a surfaceless EGL context on Mesa,
// Tromplex_Render writes its picture into the script's texture, and reading
// the texture back through a framebuffer gives the captured upload exactly.
#include "Assets/Cabinets/Code/Z80Boards/TileBoardEntryPoints.h"
#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Renders a title into real GL textures and checks both the pixels that arrive and the GL state
// left behind. SurfacelessContext makes an OpenGL ES 2 context current without a window, and a
// test skips itself when that did not work. The tests then create their textures, load the ROM
// images, run a frame and render. The context object is declared first in each test, so it is
// destroyed last and stays current for all the GL calls in between.
std::vector<uint8_t> ReadRom(const std::string& role)
{
    // Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty vector,
    // so the error first shows at the caller's check of the loader's result.
    std::ifstream in(std::string(HOMEMADE_ROM_DIR) + "/tromplex/" + role + ".bin", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The user pointer is the vector passed when the hook was set. Each call replaces its contents, so
// it ends up holding the latest upload; the copy counts three bytes per pixel and does not look at
// the format.
void Capture(void* user, uint32_t, int width, int height, UploadFormat, const uint8_t* pixels)
{
    static_cast<std::vector<uint8_t>*>(user)->assign(pixels, pixels + static_cast<size_t>(width) * height * 3);
}

// Each failing step of the constructor returns early and leaves ready false, so the members may be
// only partly set. The destructor relies on their initial "none" values to tell how far it got.
class SurfacelessContext
{
public:
    SurfacelessContext()
    {
        // This is an extension function, so its address is asked for at run time.
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr)
            return;
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor) || !eglBindAPI(EGL_OPENGL_ES_API))
            return;
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                           EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                           EGL_NONE};
        EGLConfig config;
        EGLint count = 0;
        // eglChooseConfig also succeeds when nothing matches and then reports a count of zero, so
        // both results need checking.
        if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
            return;
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
        // Made current without any surface, so there is no default framebuffer to draw to or read
        // from; a test that reads pixels brings its own framebuffer object.
        if (context != EGL_NO_CONTEXT && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
            ready = true;
    }
    ~SurfacelessContext()
    {
        if (display == EGL_NO_DISPLAY)
            return;
        // A context that is still current would only be marked for deletion, so it is released
        // first.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT)
            eglDestroyContext(display, context);
        // The display stays initialised until the process ends: terminating
        // it unloads Mesa's driver, whose one-time tables are then reported
        // as leaks that no suppression can name (their module is gone).
    }
    bool ready = false;

private:
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};
}

TEST(TitleUploadGl, TextureReadBackEqualsTheCapturedUpload)
{
    SurfacelessContext gl;
    if (!gl.ready)
        GTEST_SKIP() << "no surfaceless EGL context with OpenGL ES 2 on this machine";

    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 512, 512, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    // The default filter expects mipmaps, and this texture has only level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // OpenGL ES 2 does not promise that an RGB texture can be rendered to, so the attachment is
    // checked before anything relies on reading through it.
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    std::vector<uint8_t> captured;
    SetTitleFrameCaptureHook(Capture, &captured);
    ASSERT_EQ(Tromplex_Initialize(512, 512), 1);
    const char* roles[3] = {"tiles", "sprites", "program"};
    int (*loaders[3])(const uint8_t*, int) = {Tromplex_InitTiles, Tromplex_InitSprites, Tromplex_InitProgram};
    for (int i = 0; i < 3; ++i)
    {
        const std::vector<uint8_t> rom = ReadRom(roles[i]);
        ASSERT_EQ(loaders[i](rom.data(), static_cast<int>(rom.size())), 1) << roles[i];
    }
    Tromplex_SkipStartup();
    Tromplex_RunForOneFrame();
    // With nothing bound, the picture can reach the texture only if the render binds the name it
    // is given. The framebuffer keeps its attachment, so the read below still sees that texture.
    glBindTexture(GL_TEXTURE_2D, 0);
    Tromplex_Render(static_cast<int>(texture), 512, 512);
    Tromplex_Dispose();
    SetTitleFrameCaptureHook(nullptr, nullptr);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ASSERT_EQ(captured.size(), 512u * 512u * 3u);

    // Texture row 0 is framebuffer row 0, which glReadPixels returns first.
    std::vector<uint8_t> rgba(512 * 512 * 4);
    // RGBA with unsigned bytes is the combination that OpenGL ES 2 always accepts for reading. The
    // comparison skips the fourth byte: pixel 2 starts at byte 8 here and at byte 6 in the
    // capture.
    glReadPixels(0, 0, 512, 512, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    size_t differing = 0;
    for (size_t p = 0; p < 512u * 512u; ++p)
        for (int c = 0; c < 3; ++c)
            differing += rgba[p * 4 + c] != captured[p * 3 + c];
    EXPECT_EQ(differing, 0u) << "bytes that differ between the texture and the upload";
    // Two entirely black pictures would also compare equal, so the match counts only if something
    // was drawn.
    int nonBlack = 0;
    for (uint8_t b : captured)
        nonBlack += b != 0;
    EXPECT_GT(nonBlack, 0) << "the picture is not empty";

    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
}

TEST(TitleUploadGl, ARenderLeavesTheBoundTextureAndTheUnpackAlignmentAsTheyWere)
{
    SurfacelessContext gl;
    if (!gl.ready)
        GTEST_SKIP() << "no surfaceless EGL context with OpenGL ES 2 on this machine";

    GLuint textures[2] = {};
    glGenTextures(2, textures);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 512, 512, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    // This texture never gets an image; it is bound only to see whether the render puts it back.
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    // The default is 4, so a render that reset the alignment to the default instead of restoring
    // it would be noticed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);

    ASSERT_EQ(Tromplex_Initialize(512, 512), 1);
    const char* roles[3] = {"tiles", "sprites", "program"};
    int (*loaders[3])(const uint8_t*, int) = {Tromplex_InitTiles, Tromplex_InitSprites, Tromplex_InitProgram};
    for (int i = 0; i < 3; ++i)
    {
        const std::vector<uint8_t> rom = ReadRom(roles[i]);
        ASSERT_EQ(loaders[i](rom.data(), static_cast<int>(rom.size())), 1) << roles[i];
    }
    // Start-up is not skipped, as the picture's content does not matter here; the render only has
    // to make its upload.
    Tromplex_RunForOneFrame();
    Tromplex_Render(static_cast<int>(textures[0]), 512, 512);
    Tromplex_Dispose();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    GLint bound = 0, alignment = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(static_cast<GLuint>(bound), textures[1]);
    EXPECT_EQ(alignment, 8);
    glDeleteTextures(2, textures);
}

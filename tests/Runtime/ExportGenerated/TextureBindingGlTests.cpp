// A script's texture on a real GL device: the texture a script makes (512 x
// 512 RGB, the title's fixed picture size) is uploaded by the ES 2.0 device,
// and the GL name its GetNativeTextureID gives is the texture a title driver
// renders into. Reading it back through a framebuffer gives the driver's
// captured upload byte for byte. Runs in the shared context of the GL test
// kit, with the managed runtime of the binding tests.
#include "tests/Runtime/ExportGenerated/BindingTestEnvironment.h"
#include "tests/support/gfx/HeadlessGLContext.h"
#include "Assets/Cabinets/Code/Z80Boards/TileBoardEntryPoints.h"
#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/RenderTextureGLES20.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The environment is registered while globals are initialised, before the tests run. The test
// framework takes ownership of it, so nothing here deletes it; the variable only gives the call a
// place at namespace scope.
const auto* kGL = ::testing::AddGlobalTestEnvironment(new HeadlessGLEnvironment(2));

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty vector and
// no message of its own, so the loader's result, checked with the role's name, is where it would
// show.
std::vector<uint8_t> ReadRom(const std::string& role)
{
    std::ifstream in(std::string(HOMEMADE_ROM_DIR) + "/tromplex/" + role + ".bin", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Matches the capture hook, whose user pointer is the vector to fill. The pixels are copied
// because they belong to the caller, as packed rows of three bytes per pixel: 512 * 512 * 3 =
// 786432 bytes. Each call replaces the earlier content, so the last upload remains.
void Capture(void* user, uint32_t, int width, int height, UploadFormat, const uint8_t* pixels)
{
    static_cast<std::vector<uint8_t>*>(user)->assign(pixels, pixels + size_t(width) * size_t(height) * 3);
}

TEST(TextureBindingGl, TheScriptTexturesNativeIDIsWhereTheTitleRenders)
{
    HeadlessGLContext& context = HeadlessGLContext::Shared();
    ASSERT_TRUE(context.IsCreated()) << context.LastError();
    context.BindMainSurface();
    SetDefaultFramebufferGLES20(context.GetDefaultFramebuffer());
    GfxDevice* device = CreateGfxDeviceGLES20();
    ASSERT_NE(device, nullptr);
    // The device has to be current before the script makes its texture, since the test expects the
    // upload to have happened by the time the script returns.
    SetGfxDevice(device);

    int width = 512, height = 512, format = kTexFormatRGB24;
    MonoObject* managed = bindingtest::InvokeChecks("NewTexture", {&width, &height, &format});
    auto* texture = static_cast<Texture2D*>(ScriptingWrapperToObject(managed));
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->IsUploaded()) << "the device received the new texture";
    // The text is kept as the script gave it. It is parsed once for GL here and once more for the
    // title's render call, so both use exactly the name a script would pass on.
    const std::string id = bindingtest::Check("NativeID", {texture});
    const GLuint name = GLuint(std::stoul(id));
    EXPECT_EQ(int(name), texture->GetTextureID());

    GLuint framebuffer = 0;
    GL().GenFramebuffers(1, &framebuffer);
    // This framebuffer stays bound until the clean-up, so that ReadPixels later reads the script's
    // texture and not the main surface.
    GL().BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GL().FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    ASSERT_EQ(GL().CheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    std::vector<uint8_t> captured;
    // The hook keeps the address of the local vector, so it is removed again before the vector
    // goes out of scope.
    SetTitleFrameCaptureHook(Capture, &captured);
    ASSERT_EQ(Tromplex_Initialize(512, 512), 1);
    const char* roles[3] = {"tiles", "sprites", "program"};
    // Roles and loaders are paired by index, so the two arrays must keep the same order.
    int (*loaders[3])(const uint8_t*, int) = {Tromplex_InitTiles, Tromplex_InitSprites, Tromplex_InitProgram};
    for (int i = 0; i < 3; ++i)
    {
        const std::vector<uint8_t> rom = ReadRom(roles[i]);
        ASSERT_EQ(loaders[i](rom.data(), int(rom.size())), 1) << roles[i];
    }
    Tromplex_SkipStartup();
    Tromplex_RunForOneFrame();
    Tromplex_Render(std::stoi(id), 512, 512);
    Tromplex_Dispose();
    SetTitleFrameCaptureHook(nullptr, nullptr);
    ASSERT_EQ(captured.size(), 512u * 512u * 3u);

    std::vector<uint8_t> rgba(512 * 512 * 4);
    GL().PixelStorei(GL_PACK_ALIGNMENT, 1);
    // RGBA with unsigned bytes is the pair ES 2.0 accepts for any such framebuffer, so four bytes
    // per pixel come back although the texture has three.
    GL().ReadPixels(0, 0, 512, 512, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    EXPECT_EQ(GL().GetError(), GLenum(GL_NO_ERROR));
    size_t differing = 0;
    // Pixel 10 is compared as bytes 40 to 42 of the read-back with bytes 30 to 32 of the upload;
    // the added alpha at 43 is skipped. No row is flipped, as GL uploads and reads rows in the
    // same order.
    for (size_t p = 0; p < 512u * 512u; ++p)
        for (int c = 0; c < 3; ++c)
            differing += rgba[p * 4 + c] != captured[p * 3 + c];
    EXPECT_EQ(differing, 0u) << "bytes that differ between the texture and the upload";
    // Two black pictures would also be equal, so the comparison proves something only if the
    // upload has content.
    int nonBlack = 0;
    for (uint8_t b : captured)
        nonBlack += b != 0;
    EXPECT_GT(nonBlack, 0) << "the picture is not empty";

    GL().BindFramebuffer(GL_FRAMEBUFFER, 0);
    GL().DeleteFramebuffers(1, &framebuffer);
    // The texture goes while its device is still current, and the device is deleted only after it
    // has been taken out of use.
    Object::DestroyObject(texture);
    SetGfxDevice(nullptr);
    delete device;
    context.BindMainSurface();
}
} // namespace

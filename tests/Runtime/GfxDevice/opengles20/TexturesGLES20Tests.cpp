// Texture upload and render surfaces of the ES 2.0 device, read back through
// raw GL framebuffers on llvmpipe; render textures and the temporary-buffer
// pool over the device.
#include "tests/support/gfx/GLES20TestSupport.h"

#include "Classes/EAGLSurface.h"
#include "Classes/ShellState.h"

#include "Runtime/GfxDevice/opengles20/RenderTextureGLES20.h"
#include "Runtime/GfxDevice/opengles20/TexturesGLES20.h"
#include "Runtime/Graphics/Image/PVRTCDecoder.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"

#include <cstring>

namespace
{
// Class registration is global to the process while fixtures are set up for each test, so the
// static flag lets only the first call through. The maximum class ID is set before the callbacks
// are registered, and the classes are initialized once all three are known.
void RegisterRenderTextureClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Object::RecordMainThread();
    RegisterMaximumClassID(221);
    RegisterClassCallbacks(NamedObject::kClassID, NamedObject::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(Texture::kClassID, Texture::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(RenderTexture::kClassID, RenderTexture::RegisterClass, nullptr, nullptr);
    Object::InitializeAllClasses();
}

// The size check guards the indexing below. A failing ASSERT leaves only this helper, so the
// calling test carries on with its next statement.
void ExpectPixel(const std::vector<int>& actual, const std::vector<int>& expected, int tolerance, const char* what)
{
    ASSERT_EQ(actual.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " channel " << i;
}

// A level of w x h filled with one pixel value of bytes.
std::vector<uint8_t> Level(int w, int h, std::vector<uint8_t> pixel)
{
    std::vector<uint8_t> out;
    // Rows are packed without padding: a 4 x 4 level of three-byte pixels is 4 * 4 * 3 = 48 bytes.
    for (int i = 0; i < w * h; ++i)
        out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
}
} // namespace

// Every case uploads a uniform 4 x 4 level and reads one texel back as RGBA, so a wrong byte order
// or a wrong expansion shows directly in the channels.
TEST_F(GLES20DeviceTest, UploadedFormatsReadBackAsRGBA)
{
    struct Case
    {
        int format;
        std::vector<uint8_t> pixel; // bytes of one source pixel
        std::vector<int> expected;
        // One step is allowed for the packed 16-bit formats, whose channels have to be expanded to
        // 8 bits; the byte formats have to come back exactly.
        int tolerance;
    };
    // 4-4-4-4 and 5-6-5 are native 16-bit words (little-endian bytes).
    const uint16_t rgba4444 = uint16_t((15 << 12) | (0 << 8) | (8 << 4) | 15);
    // Five bits hold 0 to 31, so blue 16 expands to 16 * 255 / 31, about 132. In the 4-4-4-4 word
    // above, 8 of 15 becomes 8 * 17 = 136.
    const uint16_t rgb565 = uint16_t((31 << 11) | (0 << 5) | 16);
    // Formats 5 and 37 hold the same colour in other byte orders, alpha first and blue first, and
    // both must read back as 10, 20, 30, 40. Format 3 has no alpha, so 255 is expected.
    const Case cases[] = {
        {2, {uint8_t(rgba4444 & 0xff), uint8_t(rgba4444 >> 8)}, {255, 0, 136, 255}, 1},
        {3, {10, 20, 30}, {10, 20, 30, 255}, 0},
        {4, {10, 20, 30, 40}, {10, 20, 30, 40}, 0},
        {5, {40, 10, 20, 30}, {10, 20, 30, 40}, 0},
        {7, {uint8_t(rgb565 & 0xff), uint8_t(rgb565 >> 8)}, {255, 0, 132, 255}, 1},
        {37, {30, 20, 10, 40}, {10, 20, 30, 40}, 0},
    };
    for (const Case& c : cases)
    {
        TextureID texture = device->CreateTextureID();
        std::vector<uint8_t> data = Level(4, 4, c.pixel);
        device->UploadTexture2D(texture, kTexDim2D, data.data(), int(data.size()), 4, 4, c.format, 1, 0, 0, 0, 0);
        bool complete = false;
        std::vector<int> pixel = TexturePixel(unsigned(texture), 0, 1, 2, &complete);
        EXPECT_TRUE(complete) << "format " << c.format;
        std::string what = "format " + std::to_string(c.format);
        ExpectPixel(pixel, c.expected, c.tolerance, what.c_str());
        device->DeleteTexture(texture);
    }
}

// One mip chain is uploaded in three ways: with its first levels skipped, under a size limit that
// excludes the top level, and with too little data. The red value tells which source level ended
// up in which GL level.
TEST_F(GLES20DeviceTest, SkippedAndOversizedLevels)
{
    // 16 x 16 with 5 levels, level j filled with (j * 50, 0, 0, 255).
    std::vector<uint8_t> data;
    // The sizes run 16, 8, 4, 2, 1 and the red values 0, 50, 100, 150, 200. At four bytes a pixel
    // the chain takes 1364 bytes.
    for (int j = 0, s = 16; j < 5; ++j, s /= 2)
    {
        std::vector<uint8_t> level = Level(s, s, {uint8_t(j * 50), 0, 0, 255});
        data.insert(data.end(), level.begin(), level.end());
    }
    TextureID skipped = device->CreateTextureID();
    // The argument 2 skips two source levels, and the rest are renumbered from 0: the 4 x 4 level
    // becomes GL level 0 and the 1 x 1 level becomes GL level 2.
    device->UploadTexture2D(skipped, kTexDim2D, data.data(), int(data.size()), 16, 16, 4, 5, 0, 2, 0, 0);
    ExpectPixel(TexturePixel(unsigned(skipped), 0, 0, 0), {100, 0, 0, 255}, 0, "GL level 0 is source level 2");
    ExpectPixel(TexturePixel(unsigned(skipped), 2, 0, 0), {200, 0, 0, 255}, 0, "GL level 2 is source level 4");
    // Starts as true, so the expected false can only come from the read itself.
    bool complete = true;
    TexturePixel(unsigned(skipped), 3, 0, 0, &complete);
    EXPECT_FALSE(complete) << "no GL level 3";

    // Unlike the skip above, the size limit does not renumber the levels.
    GetDeviceCaps().textureSizeLimit = 8;
    TextureID limited = device->CreateTextureID();
    device->UploadTexture2D(limited, kTexDim2D, data.data(), int(data.size()), 16, 16, 4, 5, 0, 0, 0, 0);
    // The 16 x 16 level is left out and the others keep their numbers
    // (level 1 is the 8 x 8 one). GL level 0 stays undefined; defined here
    // by hand, it makes the texture complete so that its levels read back.
    complete = true;
    TexturePixel(unsigned(limited), 0, 0, 0, &complete);
    EXPECT_FALSE(complete) << "no GL level 0";
    const std::vector<uint8_t> top = Level(16, 16, {7, 7, 7, 255});
    GL().BindTexture(GL_TEXTURE_2D, GLuint(limited));
    GL().TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, top.data());
    ExpectPixel(TexturePixel(unsigned(limited), 1, 0, 0), {50, 0, 0, 255}, 0, "GL level 1 is the 8 x 8 level");
    ExpectPixel(TexturePixel(unsigned(limited), 4, 0, 0), {200, 0, 0, 255}, 0, "GL level 4 is the 1 x 1 level");
    // The texture was bound through raw GL, so whatever binding the device remembers may no longer
    // hold and has to be forgotten before its next call.
    device->InvalidateState();

    // Data shorter than the levels is refused.
    TextureID shortData = device->CreateTextureID();
    // 100 bytes do not even cover the first level, which needs 16 * 16 * 4 = 1024.
    std::string log = Captured([&] {
        device->UploadTexture2D(shortData, kTexDim2D, data.data(), 100, 16, 16, 4, 5, 0, 0, 0, 0);
    });
    EXPECT_NE(log.find("Texture data too short"), std::string::npos) << log;
    std::string dimension = Captured([&] {
        // The data is complete this time, which leaves the dimension as the only reason for
        // refusal.
        device->UploadTexture2D(shortData, kTexDim3D, data.data(), int(data.size()), 16, 16, 4, 5, 0, 0, 0, 0);
    });
    EXPECT_NE(dimension.find("Incorrect texture dimension! (dimension = 3)"), std::string::npos);
}

TEST_F(GLES20DeviceTest, PVRTCIsDecompressedWithAWarning)
{
    const int size = 8;
    std::vector<uint8_t> source(size_t(LevelByteSize(size, size, 33)));
    // Varied bytes give the blocks different colours, so swapped blocks or texels would be
    // noticed.
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i * 37 + 11);
    std::vector<uint8_t> decoded(size * size * 4);
    // The decoder's own output is the reference. The test therefore checks the upload path around
    // the decoder, not the decoder itself.
    ASSERT_TRUE(DecodePVRTC(33, size, size, source.data(), decoded.data()));
    TextureID texture = device->CreateTextureID();
    std::string console = Captured([&] {
        device->UploadTexture2D(texture, kTexDim2D, source.data(), int(source.size()), size, size, 33, 1, 0, 0, 0, 0);
    });
    EXPECT_NE(console.find("WARNING: PVRTC texture format is not supported, decompressing texture\n"),
              std::string::npos);
    for (int y : {0, 3, 7})
        for (int x : {0, 5})
        {
            const uint8_t* p = &decoded[size_t(y * size + x) * 4];
            ExpectPixel(TexturePixel(unsigned(texture), 0, x, y), {p[0], p[1], p[2], p[3]}, 0, "decoded texel");
        }
    // PVRTC has a minimum amount of data per level, so even a 1 x 1 level takes 32 bytes.
    EXPECT_EQ(CompressedLevelSizeGLES20(33, 1, 1), 32u);
}

// The chosen format is the one the pixels are in when they are handed to GL. It may differ from
// the source format, in which case the upload converts them first.
TEST_F(GLES20DeviceTest, UploadFormatChoice)
{
    EXPECT_EQ(ChooseUploadFormat(4).format, 4);
    EXPECT_EQ(ChooseUploadFormat(5).format, 4);
    EXPECT_EQ(ChooseUploadFormat(8).format, 3);
    EXPECT_EQ(ChooseUploadFormat(9).format, 1);
    EXPECT_EQ(ChooseUploadFormat(37).format, 4) << "no BGRA extension on Mesa";
    std::string console = Captured([&] {
        // ATC has no GL row at all: always decompressed.
        UploadFormatChoice atc = ChooseUploadFormat(35);
        EXPECT_TRUE(atc.decompress);
        EXPECT_FALSE(atc.compressed);
        EXPECT_EQ(atc.format, 4);
    });
    EXPECT_NE(console.find("WARNING: ATC texture format is not supported, decompressing texture\n"), std::string::npos);
    // A DXT code without its extension takes the same path.
    GetDeviceCaps().supportsTextureFormat[10] = false;
    std::string dxt = Captured([&] { EXPECT_TRUE(ChooseUploadFormat(10).decompress); });
    EXPECT_NE(dxt.find("WARNING: DXT texture format is not supported, decompressing texture\n"), std::string::npos);
    // A decompression the image code cannot do skips the level with a log.
    TextureID texture = device->CreateTextureID();
    // Support for format 10 is still switched off here, so this upload is sent down the
    // decompression path.
    std::vector<uint8_t> block(8, 0x55);
    std::string skipped = Captured([&] {
        device->UploadTexture2D(texture, kTexDim2D, block.data(), int(block.size()), 4, 4, 10, 1, 0, 0, 0, 0);
    });
    EXPECT_NE(skipped.find("Could not decompress texture format 10"), std::string::npos) << skipped;
}

// Walks the device through an off-screen target, a replaced main surface and the destruction of
// the bound target, checking at each step which framebuffer GL really has bound.
TEST_F(GLES20DeviceTest, RenderSurfacesBindAndReturnToTheNewScreen)
{
    UseColorProgram();
    TextureID texture = device->CreateTextureID();
    RenderSurfaceBase* color = device->CreateRenderColorSurface(texture, 16, 16, 0, 0);
    RenderSurfaceBase* depth = device->CreateRenderDepthSurface(0, 16, 16, 1, 0);
    ASSERT_NE(color, nullptr);
    ASSERT_NE(depth, nullptr);
    device->SetRenderTargets(1, &color, depth, 0);
    // The counter moves only on a real change; asking again for the targets already set must not
    // add to it.
    EXPECT_EQ(device->GetFrameStats().renderTargetChanges, 1);
    device->SetRenderTargets(1, &color, depth, 0);
    EXPECT_EQ(device->GetFrameStats().renderTargetChanges, 1) << "the same targets again";
    const float red[4] = {1, 0, 0, 1};
    device->Clear(kGfxClearAll, red, 1, 0);
    ExpectPixel(Pixel(3, 3), {255, 0, 0, 255}, 0, "render texture");

    // A lost surface (the shell's SurfaceLost handling): the main surface is
    // destroyed and made again on the next frame under a new framebuffer
    // name, which the host hands to the device.
    const uint32_t oldScreen = Context().GetDefaultFramebuffer();
    DestroySurface(&GetMainSurface());
    CreateSurface(GetShellState().glView, &GetMainSurface());
    const GLuint fresh = Context().GetDefaultFramebuffer();
    ASSERT_NE(fresh, 0u);
    // The names have to differ, or the binding checks below could not tell the new screen from the
    // old one.
    ASSERT_NE(fresh, oldScreen);
    device->SetDefaultFramebuffer(fresh);
    // The shell restores what it binds; the render texture stays bound.
    device->SetRenderTargets(1, &color, depth, 0);

    // A null colour surface stands for the screen, which the device resolves to the framebuffer
    // name it was last given.
    RenderSurfaceBase* none = nullptr;
    device->SetRenderTargets(1, &none, nullptr, 0);
    GLint bound = 0;
    GL().GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), fresh);
    const float blue[4] = {0, 0, 1, 1};
    device->Clear(kGfxClearColor, blue, 1, 0);
    ExpectPixel(Pixel(10, 10), {0, 0, 255, 255}, 0, "the new screen");
    EXPECT_TRUE(RegionHasColor(Context().ReadBack(), 0, 0, 64, 64, 0, 0, 255, 255, 0)) << "the main surface";
    // The blue clear must have gone to the screen alone; the texture still holds the red from
    // before the surface was replaced.
    ExpectPixel(TexturePixel(unsigned(texture), 0, 3, 3), {255, 0, 0, 255}, 0, "render texture kept its pixels");

    // Destroying an active surface switches to the screen with a warning.
    device->SetRenderTargets(1, &color, depth, 0);
    std::string log = Captured([&] { device->DestroyRenderSurface(color); });
    EXPECT_NE(log.find("RenderTexture warning: Destroying active render texture. Switching to main context."),
              std::string::npos);
    // The pointer is passed by reference and cleared, so the caller is not left with a dangling
    // surface.
    EXPECT_EQ(color, nullptr);
    EXPECT_EQ(device->GetActiveRenderColorSurface(), nullptr);
    GL().GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), fresh);
    device->DestroyRenderSurface(depth);
}

TEST_F(GLES20DeviceTest, DepthFormatColorSurfaceGetsAColorRenderbuffer)
{
    // Switched on by hand, so the result does not depend on what the GL driver offers.
    GetDeviceCaps().supportsRenderTextureFormat[1] = true;
    RenderSurfaceBase* color = device->CreateRenderColorSurface(0, 8, 8, 1, 0);
    ASSERT_NE(color, nullptr);
    TargetSurface* surface = AsTargetSurface(color);
    // With texture ID 0 there is no texture to attach, so the surface has to own a renderbuffer as
    // its storage.
    EXPECT_NE(surface->renderbuffer, 0u);
    EXPECT_EQ(surface->textureID, 0u);
    GL().BindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer);
    GLint format = 0;
    GL().GetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_RGBA4);
    device->DestroyRenderSurface(color);
}

// Adds engine objects to the device fixture. Class registration has to come before any render
// texture is made, and the textures have to go before the device does.
class GLES20RenderTextureTest : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        RegisterRenderTextureClasses();
        GLES20DeviceTest::SetUp();
    }
    void TearDown() override
    {
        // The order matters: the pool gives up its buffers first, then the test's own textures are
        // destroyed, and only then is the device taken down, because freeing their surfaces needs
        // it.
        CleanupRenderBufferManager();
        for (int id : owned)
            if (Object* object = Object::IDToPointer(id))
                Object::DestroyObject(object);
        owned.clear();
        GLES20DeviceTest::TearDown();
    }
    RenderTexture* Make(int width, int height)
    {
        RenderTexture* texture = CreateRenderTextureObject(0);
        // The size is set before anything creates the surfaces, since a created texture refuses to
        // be resized.
        texture->ChangeWidth(width);
        texture->ChangeHeight(height);
        texture->AfterLoad(0);
        owned.push_back(texture->GetInstanceID());
        return texture;
    }
    // Instance IDs rather than pointers, so that a texture already destroyed is looked up as null
    // in TearDown instead of being freed twice.
    std::vector<int> owned;
};

TEST_F(GLES20RenderTextureTest, CreateHalvesToFitOrFails)
{
    GetDeviceCaps().maxRenderTextureSize = 256;
    RenderTexture* big = Make(512, 512);
    EXPECT_TRUE(big->Create());
    EXPECT_EQ(big->GetWidth(), 256);
    EXPECT_EQ(big->GetHeight(), 256);
    // Two surfaces of 256 x 256 at 4 bytes a pixel, 262144 bytes each, 524288 in all.
    EXPECT_EQ(RenderTexture::GetCreatedMemoryTotal(), 256 * 256 * 4 + 256 * 256 * 4);

    // A width of 300 is over the limit of 256, but this size is not halved to 150 x 100 as 512 x
    // 512 was to 256 x 256; creation fails instead.
    RenderTexture* odd = Make(300, 200);
    std::string log = Captured([&] { EXPECT_FALSE(odd->Create()); });
    EXPECT_NE(log.find("RenderTexture.Create failed: requested size is too large."), std::string::npos) << log;

    std::string resize = Captured([&] { big->ChangeWidth(128); });
    EXPECT_NE(resize.find("Resizing of render texture that is loaded not supported!"), std::string::npos);
    EXPECT_EQ(big->GetWidth(), 256);
    big->DestroySurfaces();
    // The total falls to exactly 0, so the failed creation of the second texture must not have
    // been counted.
    EXPECT_EQ(RenderTexture::GetCreatedMemoryTotal(), 0);
}

TEST_F(GLES20RenderTextureTest, ActiveTextureDrawsAndReleasingItWarns)
{
    RenderTexture* texture = Make(32, 32);
    // Create is not called beforehand, so activating the texture has to make its surfaces.
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_EQ(RenderTexture::GetActive(), texture);
    int viewport[4];
    device->GetViewport(viewport);
    EXPECT_EQ(viewport[2], 32);
    const float green[4] = {0, 1, 0, 1};
    device->Clear(kGfxClearColor, green, 1, 0);
    // A false result here means that nothing changed, not that the texture is unusable.
    EXPECT_FALSE(RenderTexture::SetActive(texture)) << "already active";
    ExpectPixel(TexturePixel(unsigned(texture->GetTextureID()), 0, 5, 5), {0, 255, 0, 255}, 0, "drawn into");
    // Only the surfaces are released. The object stays alive, which is why it must also stop being
    // the active one.
    std::string log = Captured([&] { texture->DestroySurfaces(); });
    EXPECT_NE(log.find("Releasing render texture that is set to be RenderTexture.active!"), std::string::npos);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

TEST_F(GLES20RenderTextureTest, TempBuffersAgeOut)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    // A size of -1 asks for the size of the camera, and without one the request yields null.
    EXPECT_EQ(pool.GetTempBuffer(-1, -1, 0, 0, false, false, 1), nullptr) << "no camera";
    EXPECT_EQ(pool.GetTempBuffer(100, 100, 0, 0, true, false, 1), nullptr) << "cube must be a power of two";
    RenderTexture* texture = pool.GetTempBuffer(64, 32, 0, 0, false, false, 1);
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "TempBuffer 1");
    // Kept because the pointer dangles once the pool destroys the texture, whereas a lookup by ID
    // then gives null.
    int id = texture->GetInstanceID();
    while (pool.GetFrameCounter() < 10)
        pool.AgeTempBuffers();
    pool.ReleaseTempBuffer(texture);
    std::string twice = Captured([&] { pool.ReleaseTempBuffer(texture); });
    EXPECT_NE(twice.find("Attempting to release RenderTexture that were not gotten as a temp buffer"),
              std::string::npos);
    // At frame 25 the buffer released at frame 10 is 15 frames old. The limit is more than 15, so
    // it is still there to be reused.
    while (pool.GetFrameCounter() < 25)
        pool.AgeTempBuffers();
    RenderTexture* again = pool.GetTempBuffer(64, 32, 0, 0, false, false, 1);
    EXPECT_EQ(again, texture) << "reused at frame 25";
    pool.ReleaseTempBuffer(again); // stamped 25 now
    while (pool.GetFrameCounter() < 40)
        pool.AgeTempBuffers();
    EXPECT_NE(Object::IDToPointer(id), nullptr) << "15 frames after 25 it is still there";
    // Moves the counter to 41, 16 frames after the second release. The age runs from the latest
    // release, not from the first one at frame 10.
    pool.AgeTempBuffers();
    EXPECT_EQ(Object::IDToPointer(id), nullptr) << "destroyed after more than 15 frames";
    EXPECT_EQ(pool.GetFreeCount(), 0u);
}

// The same limit without any reuse in between: released at frame 10, kept at 25 with an age of 15,
// and destroyed at 26 with an age of 16.
TEST_F(GLES20RenderTextureTest, TempBufferReleasedAtTenIsDestroyedAtTwentySix)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    RenderTexture* texture = pool.GetTempBuffer(16, 16, 1, 0, false, false, 1);
    ASSERT_NE(texture, nullptr);
    int id = texture->GetInstanceID();
    // The counter is expected to start low, so the pool has to be fresh for each test; the
    // fixture's cleanup takes care of that.
    while (pool.GetFrameCounter() < 10)
        pool.AgeTempBuffers();
    pool.ReleaseTempBuffer(texture);
    while (pool.GetFrameCounter() < 25)
        pool.AgeTempBuffers();
    EXPECT_NE(Object::IDToPointer(id), nullptr) << "reusable at 25";
    pool.AgeTempBuffers();
    EXPECT_EQ(pool.GetFrameCounter(), 26);
    EXPECT_EQ(Object::IDToPointer(id), nullptr) << "destroyed by the collection that reaches 26";
}

// Script pixel access on Texture2D: single pixels with the wrap mode, rectangles
// per mip level, PNG encoding, and the readable checks.
#include "tests/Runtime/Graphics/Textures/TextureTestSupport.h"

#include "Runtime/Graphics/Image/TextureFormat.h"
#include "tests/support/image/PngTestSupport.h"

#include <cstring>

namespace texturetest
{
namespace
{
// Expected for every format that SetPixel cannot write, whether block-compressed like PVRTC or
// plain 16-bit like RGB16.
const char* const kUnsupported = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";

TEST_F(TextureTest, SetPixelWrapsByTheTexturesWrapMode)
{
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->AllocatePixels(4, 1, kTexFormatRGB24, 0, 1));
    // Four RGB24 pixels take 12 bytes. Clearing them first means that a 255 found later was
    // written by SetPixel.
    std::memset(texture->GetRawImageData(), 0, 12);
    texture->SetPixel(0, -1, 0, ColorRGBAf(1, 0, 0, 1));
    // Column -1 repeats to column 3, whose red byte is at 3 * 3 = 9.
    EXPECT_EQ(texture->GetRawImageData()[9], 255) << "repeat: column 3";
    texture->GetSettingsForWriting().m_WrapMode = kTexWrapClamp;
    texture->SetPixel(0, -1, 0, ColorRGBAf(0, 1, 0, 1));
    // With clamping, column -1 becomes column 0. Green is the second byte of that pixel, hence
    // index 1.
    EXPECT_EQ(texture->GetRawImageData()[1], 255) << "clamp: column 0";

    LogCapture log;
    // The first argument is the image index. This texture has one image, so index 1 is already
    // past the end and is reported instead of written.
    texture->SetPixel(1, 0, 0, ColorRGBAf());
    EXPECT_EQ(log.Count("SetPixel called on an undefined image (valid values are 0 - 0"), 1);

    Texture2D* pvrtc = Make<Texture2D>();
    ASSERT_TRUE(pvrtc->AllocatePixels(8, 8, kTexFormatPVRTC4RGB, 0, 1));
    pvrtc->SetPixel(0, 0, 0, ColorRGBAf());
    EXPECT_EQ(log.Count(kUnsupported), 1);
    Texture2D* rgb565 = Make<Texture2D>();
    ASSERT_TRUE(rgb565->AllocatePixels(2, 2, kTexFormatRGB16, 0, 1));
    rgb565->SetPixel(0, 0, 0, ColorRGBAf());
    // The same capture has been running since the PVRTC case, so the count goes from 1 to 2.
    EXPECT_EQ(log.Count(kUnsupported), 2) << "an uncompressed format SetPixel cannot write";
}

TEST_F(TextureTest, SetPixelsWritesOneMipLevel)
{
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->AllocatePixels(100, 100, kTexFormatAlpha8, kAllocateMipMaps, 1));
    std::memset(texture->GetRawImageData(), 0, size_t(texture->GetCompleteImageSize()));
    LogCapture log;
    const ColorRGBAf colours[4] = {ColorRGBAf(0, 0, 0, 1), ColorRGBAf(0, 0, 0, 0.5f), ColorRGBAf(0, 0, 0, 0.25f),
                                   ColorRGBAf(0, 0, 0, 0)};
    // The sides halve and round down, 100, 50, 25, 12, 6, 3, 1, which makes level 6 the last and
    // level 7 the first invalid one.
    texture->SetPixels(0, 0, 2, 2, 4, colours, 7, 0);
    EXPECT_EQ(log.Count("Invalid mip level"), 1) << "levels 0 to 6";
    // Level 9 does not exist either, but the width of 0 ends the call before the level is checked,
    // so no second message appears.
    texture->SetPixels(0, 0, 0, 2, 4, colours, 9, 0);
    EXPECT_EQ(log.Messages().size(), 1u) << "an empty rectangle does nothing";

    texture->SetPixels(1, 0, 2, 2, 4, colours, 6, 0); // level 6 is 1 x 1
    EXPECT_EQ(log.Count("Texture rectangle is out of bounds"), 1);
    // Rows of this level are 3 bytes apart. The first two colours go to bytes 0 and 1, byte 2
    // stays 0, and the other two go to bytes 3 and 4. Alpha 0.5 becomes 127.5, stored as 128, and
    // 0.25 becomes 63.75, stored as 64.
    texture->SetPixels(0, 0, 2, 2, 4, colours, 5, 0); // level 5 is 3 x 3
    const uint8_t* level5 = texture->GetRawImageData() + MipLevelOffset(5, 100, 100, kTexFormatAlpha8);
    EXPECT_EQ(std::vector<uint8_t>(level5, level5 + 5), (std::vector<uint8_t>{255, 128, 0, 64, 0}));
}

TEST_F(TextureTest, RequirePixelsNamesTheTexture)
{
    Texture2D* texture = Make<Texture2D>();
    texture->SetName("photo");
    LogCapture log;
    EXPECT_FALSE(texture->RequirePixelsInMemory(0));
    EXPECT_EQ(log.Count("Texture 'photo' has no data"), 1);
    // The texture still has no data, so getting the other message shows that readability is
    // checked before the presence of pixels.
    texture->SetIsReadable(false);
    EXPECT_FALSE(texture->RequirePixelsInMemory(0));
    EXPECT_EQ(log.Count("Texture 'photo' is not readable, the texture memory can not be accessed from scripts. You "
                        "can make the texture readable in the Texture Import Settings."),
              1);
}

TEST_F(TextureTest, EncodeToPNGTakesARGB32AndRGB24)
{
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->AllocatePixels(2, 2, kTexFormatARGB32, 0, 1));
    const uint8_t pixels[16] = {255, 255, 0, 0, 255, 255, 0, 0, 128, 0, 0, 255, 128, 0, 0, 255}; // red bottom, blue top
    std::memcpy(texture->GetRawImageData(), pixels, 16);
    dynamic_array<uint8_t> png;
    ASSERT_TRUE(texture->EncodeToPNG(png));
    imagetest::DecodedPng decoded = imagetest::DecodePngRGBA(png.data(), png.size());
    ASSERT_TRUE(decoded.ok);
    // The first decoded pixel belongs to the top row, which is stored last in the texture. Its
    // bytes 128, 0, 0, 255 are alpha first, so in RGBA order they read 0, 0, 255, 128.
    EXPECT_EQ(std::vector<uint8_t>(decoded.rgba.begin(), decoded.rgba.begin() + 4),
              (std::vector<uint8_t>{0, 0, 255, 128}));

    LogCapture log;
    Texture2D* rgba = Make<Texture2D>();
    ASSERT_TRUE(rgba->AllocatePixels(2, 2, kTexFormatRGBA32, 0, 1));
    // RGBA32 has the same pixel size as ARGB32 but is refused, because the encoder goes by the
    // format and not by the byte count.
    EXPECT_FALSE(rgba->EncodeToPNG(png));
    EXPECT_EQ(log.Count("Unsupported image format - the texture needs to be ARGB32 or RGB24"), 1);
    Texture2D* empty = Make<Texture2D>();
    ASSERT_TRUE(empty->AllocatePixels(2, 2, kTexFormatRGB24, 0, 1));
    // The texture has to be non-readable before the upload, as that is what lets the upload drop
    // the pixels. RGB24 itself can be encoded, so the failure below comes from the missing pixels
    // alone.
    empty->SetIsReadable(false);
    empty->SendPixelsToDevice(false); // releases the pixels
    EXPECT_FALSE(empty->EncodeToPNG(png));
    EXPECT_EQ(log.Count("Unable to retrieve image reference"), 1);
}
} // namespace
} // namespace texturetest

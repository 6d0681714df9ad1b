// LoadImageIntoTexture over JPEG and PNG inputs made here with libjpeg and
// libpng: colour orders, palettes with transparency, greyscale, bounded
// headers and the error picture.
#include "tests/Runtime/Graphics/Textures/TextureTestSupport.h"

#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "tests/support/image/PngTestSupport.h"

#include <png.h>

#include <cstring>

namespace texturetest
{
namespace
{
// Turns one row of eight RGB24 pixels (24 bytes) into letters by looking at the green byte alone:
// 0 reads as 'R', anything else as 'W'. That is enough to tell red from white, but a black or blue
// pixel would also read as 'R'.
std::string RowString(const uint8_t* rgb)
{
    std::string row;
    for (int x = 0; x < 8; ++x)
        row += rgb[x * 3 + 1] == 0 ? 'R' : 'W';
    return row;
}

TEST_F(TextureTest, BytesThatAreNoImageGiveTheErrorPicture)
{
    // The texture starts as 4 x 4 ARGB32 with mip levels, so the checks for width 8, RGB24 and no
    // mip levels can pass only if the load replaced size, format and mip chain together.
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->AllocatePixels(4, 4, kTexFormatARGB32, kAllocateMipMaps, 1));
    const uint8_t junk[] = "certainly not a picture";
    // True here does not mean that the bytes were decoded, since undecodable input also gives true
    // once the error picture is in place.
    EXPECT_TRUE(LoadImageIntoTexture(*texture, junk, sizeof junk, false, false));
    EXPECT_EQ(texture->GetDataWidth(), 8);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_FALSE(texture->HasMipLevels());
    const uint8_t* p = texture->GetRawImageData();
    EXPECT_EQ(RowString(p), "WWWRRWWW") << "bottom row";
    // A row takes 8 * 3 = 24 bytes and row 0 is the bottom one, so the top row starts at byte 7 *
    // 24 = 168.
    EXPECT_EQ(RowString(p + 7 * 24), "WWRRRRWW") << "top row";
    EXPECT_EQ(RowString(p + 5 * 24), "WRRWWRRW");
    EXPECT_EQ(device.uploads.size(), 1u);
    // A null pointer with length 0 takes the same path as junk bytes and also reports true.
    EXPECT_TRUE(LoadImageIntoTexture(*texture, nullptr, 0, false, false));
}

TEST_F(TextureTest, PngRowsLoadBottomUpAsARGB32)
{
    // 2 x 2 RGB: top row red, bottom row green; gamma recorded as 1/2.2.
    const std::vector<std::vector<uint8_t>> rows = {{255, 0, 0, 255, 0, 0}, {0, 255, 0, 0, 255, 0}};
    const std::vector<uint8_t> png = imagetest::MakePng(2, 2, PNG_COLOR_TYPE_RGB, 8, rows);
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(LoadImageIntoTexture(*texture, png.data(), png.size(), false, false));
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
    const uint8_t* p = texture->GetRawImageData();
    // ARGB32 lies in memory as alpha, red, green, blue, so opaque green is 255, 0, 255, 0. The PNG
    // has no alpha channel and the loader fills in 255. One row is 2 * 4 = 8 bytes, which puts the
    // red top row at p + 8.
    EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{255, 0, 255, 0})) << "row 0 is the bottom: green";
    EXPECT_EQ(std::vector<uint8_t>(p + 8, p + 12), (std::vector<uint8_t>{255, 255, 0, 0}));

    // The encoder gives the picture back upright.
    dynamic_array<uint8_t> encoded;
    ASSERT_TRUE(texture->EncodeToPNG(encoded));
    // PNG stores the top row first, so the encoder has to turn the rows round again. The first
    // decoded pixel is then the red one, now in RGBA order.
    imagetest::DecodedPng decoded = imagetest::DecodePngRGBA(encoded.data(), encoded.size());
    EXPECT_EQ(std::vector<uint8_t>(decoded.rgba.begin(), decoded.rgba.begin() + 4),
              (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST_F(TextureTest, PalettePngWithTransparencyGivesAlpha)
{
    // Two-bit palette: index 0 transparent black, 1 opaque red, 2 half-transparent blue.
    const std::vector<uint8_t> palette = {0, 0, 0, 255, 0, 0, 0, 0, 255};
    const std::vector<uint8_t> trns = {0, 255, 128};
    const std::vector<std::vector<uint8_t>> rows = {{0x06}}; // pixels 0, 0, 1, 2 -> bits 00 00 01 10
    const std::vector<uint8_t> png = imagetest::MakePng(4, 1, PNG_COLOR_TYPE_PALETTE, 2, rows, palette, trns);
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(LoadImageIntoTexture(*texture, png.data(), png.size(), false, false));
    ASSERT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
    ASSERT_EQ(texture->GetDataWidth(), 4);
    const uint8_t* p = texture->GetRawImageData();
    EXPECT_EQ(p[0], 0) << "transparent index";
    // Pixel 2 starts at byte 2 * 4 = 8 and uses index 1, opaque red. Pixel 3 uses index 2, whose
    // transparency entry 128 becomes the leading alpha byte in front of blue.
    EXPECT_EQ(std::vector<uint8_t>(p + 8, p + 12), (std::vector<uint8_t>{255, 255, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(p + 12, p + 16), (std::vector<uint8_t>{128, 0, 0, 255}));
}

TEST_F(TextureTest, GreyscaleAndColourJpegs)
{
    // A one-channel JPEG still loads as RGB24, with the grey value repeated in all three channels.
    // The tolerance of 2 is there because JPEG is lossy.
    const std::vector<uint8_t> grey = imagetest::MakeJpeg(1, 1, 1, {90});
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(LoadImageIntoTexture(*texture, grey.data(), grey.size(), false, false));
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    const uint8_t* p = texture->GetRawImageData();
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
    EXPECT_NEAR(p[0], 90, 2);

    // 8 x 8 pure red: the channels arrive in their true order.
    std::vector<uint8_t> red(8 * 8 * 3);
    for (size_t i = 0; i < red.size(); i += 3)
        red[i] = 255;
    const std::vector<uint8_t> jpeg = imagetest::MakeJpeg(8, 8, 3, red);
    // The last argument gives up the pixels after the upload, so the colours can be checked only
    // in the bytes that the recording device kept.
    ASSERT_TRUE(LoadImageIntoTexture(*texture, jpeg.data(), jpeg.size(), false, true));
    EXPECT_FALSE(texture->IsReadable()) << "marked non-readable";
    EXPECT_EQ(texture->GetRawImageData(), nullptr) << "released after the upload";
    ASSERT_FALSE(device.uploads.empty());
    const std::vector<uint8_t>& uploaded = device.uploads.back().bytes;
    // Byte 0 is red and byte 2 is blue, so a swapped channel order would fail both checks. Limits
    // are used instead of exact values because of the JPEG loss.
    EXPECT_GT(uploaded[0], 240);
    EXPECT_LT(uploaded[2], 15);
}

// A header claiming sides the texture cannot take: the error picture, and no
// allocation of the claimed size (the sanitizer build would report one).
TEST_F(TextureTest, OversizedHeadersGiveTheErrorPicture)
{
    std::vector<uint8_t> png = imagetest::MakePng(1, 1, PNG_COLOR_TYPE_GRAY, 8, {{7}});
    const uint8_t big[4] = {0, 0, 0x4E, 0x20}; // 20000
    // In a PNG the 8-byte signature, the 4-byte chunk length and the 4-byte name IHDR come first,
    // so the width is at byte 16 and the height at byte 20. Both are big-endian: 0x4E20 is 20000.
    std::memcpy(png.data() + 16, big, 4);
    std::memcpy(png.data() + 20, big, 4);
    std::vector<uint8_t> jpeg = imagetest::MakeJpeg(1, 1, 1, {7});
    // The search starts after the two-byte start marker. The bound i + 8 < size keeps the last
    // byte written below, the low byte of the width, inside the buffer.
    for (size_t i = 2; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) // SOF0: length, precision, height, width
        {
            // JPEG sides have only 16 bits, so just the low two bytes of big are copied: the
            // height to i + 5 and the width to i + 7.
            std::memcpy(jpeg.data() + i + 5, big + 2, 2);
            std::memcpy(jpeg.data() + i + 7, big + 2, 2);
            break;
        }
    for (const std::vector<uint8_t>* input : {&png, &jpeg})
    {
        // Each input gets a fresh texture, so the error picture from the PNG cannot make the JPEG
        // case pass.
        Texture2D* texture = Make<Texture2D>();
        EXPECT_TRUE(LoadImageIntoTexture(*texture, input->data(), input->size(), false, false));
        EXPECT_EQ(texture->GetDataWidth(), 8);
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    }
}

TEST_F(TextureTest, CompressionTargetsGiveFalse)
{
    GetDeviceCaps().decoderFlag = true;
    const std::vector<uint8_t> png = imagetest::MakePng(4, 4, PNG_COLOR_TYPE_GRAY, 8, {{1, 2, 3, 4}, {1, 2, 3, 4},
                                                                                        {1, 2, 3, 4}, {1, 2, 3, 4}});
    Texture2D* texture = Make<Texture2D>();
    // With the fourth argument true the call returns false, yet the texture has already become 4
    // wide and DXT5. A false result therefore does not mean that the texture was left as it was,
    // only that nothing reached the device.
    EXPECT_FALSE(LoadImageIntoTexture(*texture, png.data(), png.size(), true, false));
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatDXT5);
    EXPECT_EQ(texture->GetDataWidth(), 4);
    EXPECT_TRUE(device.uploads.empty());
}
} // namespace
} // namespace texturetest

// The image code below the textures: format sizes, ImageBuffer with its
// conversions and writes, PVRTC decoding of hand-built blocks and the PNG
// writer (its output decoded by libpng alone).
#include "Runtime/Graphics/Image/ImageBuffer.h"
#include "Runtime/Graphics/Image/PNGWriter.h"
#include "Runtime/Graphics/Image/PVRTCDecoder.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "tests/support/image/PngTestSupport.h"
#include "tests/support/engine/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The table mixes block formats, whose sizes round up to whole blocks, with uncompressed ones,
// which cost width times height times pixel size.
TEST(TextureFormatTest, LevelSizesFollowEachFormatsRule)
{
    // The sizes are 64-bit, so the expected values compare with the result without a sign or width
    // change.
    struct Row
    {
        int width, height, format, depth;
        uint64_t bytes;
    };
    // A 5 x 5 DXT image rounds up to 2 x 2 blocks. DXT1 at 8 bytes a block gives 32; DXT5 at 16
    // gives 64 a slice, so 128 for two. RGB24 at 3 x 3 is 27 bytes, so rows are not padded to a
    // multiple of four. ARGB32 stays at 100 * 50 * 4 = 20000 although the row passes depth 3.
    const Row rows[] = {
        {1, 1, kTexFormatPVRTC4RGB, 1, 32},   // 8 x 8 minimum
        {1, 1, kTexFormatPVRTC2RGB, 1, 32},   // 16 x 8 minimum
        {5, 5, kTexFormatDXT1, 1, 32},        // four blocks
        {5, 5, kTexFormatDXT5, 2, 128},       // depth counts
        {6, 6, kTexFormatETC1RGB, 1, 32},     // whole blocks
        {4, 4, kTexFormatETC1RGB, 1, 8},
        {2, 2, kTexFormatETC1RGB, 1, 8},
        {100, 50, kTexFormatARGB32, 3, 20000}, // uncompressed ignores depth
        {3, 3, kTexFormatRGB24, 1, 27},
        {9, 1, 13, 1, 64},                    // 16 x 8 block area at 4 bits
        {1, 1, 19, 2, 128},                   // 4 x 4 at 32 bits, two deep
        {64, 64, 38, 1, 0},
    };
    // The streamed text names the failing row, since the loop shares one expectation among the
    // whole table.
    for (const Row& row : rows)
        EXPECT_EQ(LevelByteSize(row.width, row.height, row.format, row.depth), row.bytes)
            << row.width << " x " << row.height << " format " << row.format;
}

// A chain halves each side, rounding down and stopping at 1, until the largest side is 1. The
// offset of a level is the sum of the sizes before it.
TEST(TextureFormatTest, MipChainsCountAndSumTheirLevels)
{
    // The larger side decides: 256 down to 1 takes nine levels, although the side of 16 reaches 1
    // after five.
    EXPECT_EQ(MipLevelCount(256, 16), 9);
    EXPECT_EQ(MipLevelCount(1, 1), 1);
    // Odd sizes round down: 100, 50, 25, 12, 6, 3, 1.
    EXPECT_EQ(MipLevelCount(100, 100), 7);
    EXPECT_EQ(MipLevelCount(4, 4, 16), 5) << "depth takes part";
    // Level 0 takes 4 * 4 * 4 = 64 bytes and level 1 takes 2 * 2 * 4 = 16, so level 2 starts at
    // 80. Its single 4-byte pixel ends the chain at 84.
    EXPECT_EQ(MipLevelOffset(1, 4, 4, kTexFormatRGBA32), 64u);
    EXPECT_EQ(MipLevelOffset(2, 4, 4, kTexFormatRGBA32), 80u);
    EXPECT_EQ(MipChainSize(4, 4, kTexFormatRGBA32), 84u);
    EXPECT_EQ(MipChainSize(4, 1, kTexFormatAlpha8), 7u) << "levels 4, 2, 1 wide";
    // Levels 8, 4, 2 and 1 pixels wide cost 32 bytes apiece, so the total is 128 rather than a
    // shrinking series.
    EXPECT_EQ(MipChainSize(8, 8, kTexFormatPVRTC4RGB), 32u * 4) << "every level pays the PVRTC minimum";
}

TEST(TextureFormatTest, ValidityAndCompression)
{
    // Codes from both ends of the gap in the numbering are tried, along with 0, a negative code
    // and the first one past the end.
    for (int code : {0, 21, 29, 41, -1})
        EXPECT_FALSE(IsValidTextureFormat(code)) << code;
    for (int code : {1, 20, 30, 40})
        EXPECT_TRUE(IsValidTextureFormat(code)) << code;
    EXPECT_TRUE(IsCompressedTextureFormat(10));
    EXPECT_TRUE(IsCompressedTextureFormat(34));
    EXPECT_FALSE(IsCompressedTextureFormat(37));
    EXPECT_TRUE(IsCompressedTextureFormat(38));
    // A value that is already a power of two comes back unchanged, and 0 stays 0 instead of
    // becoming 1.
    EXPECT_EQ(NextPowerOfTwo(100), 128u);
    EXPECT_EQ(NextPowerOfTwo(1), 1u);
    EXPECT_EQ(NextPowerOfTwo(64), 64u);
    EXPECT_EQ(NextPowerOfTwo(0), 0u);
}

// A view can be constructed from unusable arguments; the caller learns of it through IsValid, not
// through a failed constructor. A zero width and a negative height are both refused.
TEST(ImageBufferTest, ViewsAreValidOnlyForConvertibleFormatsAndSizes)
{
    uint8_t pixels[64] = {};
    struct Row
    {
        int width, height, format;
        bool valid;
    };
    const Row rows[] = {{2, 2, 5, true}, {2, 2, 37, true}, {2, 2, 8, true}, {2, 2, 9, false},
                        {2, 2, 10, false}, {0, 2, 5, false}, {2, -1, 5, false}};
    for (const Row& row : rows)
    {
        // The third argument is the distance between rows in bytes, and the view works on the
        // caller's array, which must outlive it.
        ImageBuffer view(row.width, row.height, 8, row.format, pixels);
        EXPECT_EQ(view.IsValid(), row.valid) << row.width << " x " << row.height << " format " << row.format;
    }
}

// One pixel with four distinct channel values goes to several layouts, so a swapped or dropped
// channel shows up in the bytes.
TEST(ImageBufferTest, ConvertsBetweenChannelLayouts)
{
    // One ARGB32 pixel (A, R, G, B) = (0x40, 0x10, 0x20, 0x30).
    uint8_t argb[4] = {0x40, 0x10, 0x20, 0x30};
    ImageBuffer source(1, 1, 4, kTexFormatARGB32, argb);
    struct Row
    {
        int format;
        std::vector<uint8_t> bytes;
    };
    // The 16-bit formats are listed as they lie in memory, low byte first: 0x1106 appears as 0x06,
    // 0x11.
    const Row rows[] = {
        {kTexFormatRGBA32, {0x10, 0x20, 0x30, 0x40}},
        {kTexFormatBGRA32, {0x30, 0x20, 0x10, 0x40}},
        {kTexFormatRGB24, {0x10, 0x20, 0x30}},
        {kTexFormatAlpha8, {0x40}},
        // 5-6-5: red 0x10 -> 2, green 0x20 -> 8, blue 0x30 -> 6: 0x1106.
        {kTexFormatRGB16, {0x06, 0x11}},
        // 4-4-4-4 red in the top nibble: 1, 2, 3, 4 -> 0x1234.
        {kTexFormatRGBA16, {0x34, 0x12}},
    };
    for (const Row& row : rows)
    {
        ImageBuffer destination;
        // The destination has to have its size and format before the conversion, because
        // ConvertInto reads the target layout from it.
        ASSERT_TRUE(destination.Allocate(1, 1, row.format));
        ImageBuffer::ConvertInto(destination, source, kImageBlitCopy);
        // Only as many bytes as the expected pixel holds are compared, which is one for Alpha8 and
        // four for RGBA32.
        EXPECT_EQ(std::vector<uint8_t>(destination.GetImageData(), destination.GetImageData() + row.bytes.size()),
                  row.bytes)
            << "format " << row.format;
    }
    // A colour-only source reads as opaque.
    uint8_t rgb[3] = {1, 2, 3};
    ImageBuffer opaque(1, 1, 3, kTexFormatRGB24, rgb);
    ImageBuffer back;
    ASSERT_TRUE(back.Allocate(1, 1, kTexFormatARGB32));
    ImageBuffer::ConvertInto(back, opaque, kImageBlitCopy);
    // In ARGB32 the first byte is alpha, filled with 255 here, and the red value 1 follows it.
    EXPECT_EQ(back.GetImageData()[0], 255);
    EXPECT_EQ(back.GetImageData()[1], 1);
}

// Whole images with padded rows: every pixel of every row lands in place,
// the padding of either image is neither read as a pixel nor written.
TEST(ImageBufferTest, ConvertsWholeImagesRowByRowPastTheirPadding)
{
    // 3 x 2 RGBA32, rows 16 bytes apart: pixel (x, y) is (10y+x, 20+x, 40+y, 60+x+y).
    std::vector<uint8_t> pixels(32, 0xEE);
    // Pixel values reach at most 60 + 2 + 1 = 63, so the 0xEE left in the last four bytes of a row
    // cannot pass for a pixel.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
        {
            uint8_t* p = pixels.data() + y * 16 + x * 4;
            p[0] = uint8_t(10 * y + x);
            p[1] = uint8_t(20 + x);
            p[2] = uint8_t(40 + y);
            p[3] = uint8_t(60 + x + y);
        }
    ImageBuffer source(3, 2, 16, kTexFormatRGBA32, pixels.data());
    // The order vector describes the expected swizzle by source byte. ARGB32 has {3, 0, 1, 2}: its
    // first output byte is the source's fourth, alpha.
    struct Row
    {
        int format;
        int bytes;
        std::vector<int> order; // which source byte each output byte takes
    };
    const Row rows[] = {
        {kTexFormatRGBA32, 4, {0, 1, 2, 3}},
        {kTexFormatRGB24, 3, {0, 1, 2}},
        {kTexFormatARGB32, 4, {3, 0, 1, 2}},
        {kTexFormatBGRA32, 4, {2, 1, 0, 3}},
        {kTexFormatAlpha8, 1, {3}},
    };
    for (const Row& row : rows)
    {
        // Rows get five extra bytes, so the destination stride differs from the source's 16: RGB24
        // uses 3 * 3 + 5 = 14 bytes a row, 28 in total. The fill 0x77 is 119, above any source
        // pixel value.
        std::vector<uint8_t> out(size_t(2 * (3 * row.bytes + 5)), 0x77);
        ImageBuffer destination(3, 2, 3 * row.bytes + 5, row.format, out.data());
        ImageBuffer::ConvertInto(destination, source, kImageBlitCopy);
        for (int y = 0; y < 2; ++y)
        {
            const uint8_t* line = out.data() + y * (3 * row.bytes + 5);
            // Both sides step by their own stride. For RGB24, pixel (2, 1) starts at output byte
            // 14 + 6 = 20 and at source byte 16 + 8 = 24.
            for (int x = 0; x < 3; ++x)
                for (int i = 0; i < row.bytes; ++i)
                    EXPECT_EQ(line[x * row.bytes + i], pixels[size_t(y * 16 + x * 4 + row.order[size_t(i)])])
                        << "format " << row.format << " pixel " << x << "," << y << " byte " << i;
            // The five bytes after the last pixel must still hold the fill value, which catches a
            // conversion that copies whole strides.
            for (int i = 3 * row.bytes; i < 3 * row.bytes + 5; ++i)
                EXPECT_EQ(line[i], 0x77) << "format " << row.format << " padding of row " << y;
        }
    }
    // Two pixels without a channel the output has: colour only reads as
    // opaque, alpha only as white.
    struct Missing
    {
        int from;
        std::vector<uint8_t> bytes;
        int to;
        std::vector<uint8_t> expected;
    };
    const Missing missing[] = {
        {kTexFormatRGB24, {1, 2, 3, 4, 5, 6}, kTexFormatBGRA32, {3, 2, 1, 255, 6, 5, 4, 255}},
        {kTexFormatAlpha8, {9, 200}, kTexFormatRGBA32, {255, 255, 255, 9, 255, 255, 255, 200}},
    };
    for (const Missing& row : missing)
    {
        // The row is const, so a local copy gives the view writable bytes. It has to live until
        // the conversion is done.
        std::vector<uint8_t> bytes = row.bytes;
        // With one row, the byte count is also the stride: 6 for two RGB24 pixels and 2 for two
        // Alpha8 pixels.
        ImageBuffer from(2, 1, int(bytes.size()), row.from, bytes.data());
        ImageBuffer to;
        ASSERT_TRUE(to.Allocate(2, 1, row.to));
        ImageBuffer::ConvertInto(to, from, kImageBlitCopy);
        EXPECT_EQ(std::vector<uint8_t>(to.GetImageData(), to.GetImageData() + row.expected.size()), row.expected)
            << "format " << row.from << " to " << row.to;
    }
}

// The same source goes through three modes into a destination twice as wide, so only the mode
// explains the different results.
TEST(ImageBufferTest, ScalesNearestAndBilinear)
{
    // 2 x 1 Alpha8: 0 and 200.
    uint8_t pixels[2] = {0, 200};
    ImageBuffer source(2, 1, 2, kTexFormatAlpha8, pixels);
    ImageBuffer nearest, bilinear, copy;
    ASSERT_TRUE(nearest.Allocate(4, 1, kTexFormatAlpha8));
    ASSERT_TRUE(bilinear.Allocate(4, 1, kTexFormatAlpha8));
    ASSERT_TRUE(copy.Allocate(4, 1, kTexFormatAlpha8));
    // The marker 7 shows which pixels the copy mode leaves alone.
    std::memset(copy.GetImageData(), 7, 4);
    ImageBuffer::ConvertInto(nearest, source, kImageBlitNearest);
    ImageBuffer::ConvertInto(bilinear, source, kImageBlitBilinear);
    ImageBuffer::ConvertInto(copy, source, kImageBlitCopy);
    EXPECT_EQ(std::vector<uint8_t>(nearest.GetImageData(), nearest.GetImageData() + 4),
              (std::vector<uint8_t>{0, 0, 200, 200}));
    // Output centres map to source positions -0.25, 0.25, 0.75 and 1.25. The outer two clamp to
    // the end pixels, and the inner two blend 0 and 200 into 50 and 150.
    EXPECT_EQ(std::vector<uint8_t>(bilinear.GetImageData(), bilinear.GetImageData() + 4),
              (std::vector<uint8_t>{0, 50, 150, 200}));
    // The copy covers the overlap of the two images, two pixels here, and the rest keeps its
    // marker.
    EXPECT_EQ(std::vector<uint8_t>(copy.GetImageData(), copy.GetImageData() + 4),
              (std::vector<uint8_t>{0, 200, 7, 7}))
        << "mode 0 copies without scaling";
}

// Both refusals leave the destination as it was. The float format also logs an error, and the
// marker 9 proves that no pixel was written.
TEST(ImageBufferTest, RefusesFloatFormatsAndSkipsEmptyImages)
{
    LogCapture log;
    float floats[4] = {1, 1, 1, 1};
    ImageBuffer destination;
    ASSERT_TRUE(destination.Allocate(1, 1, kTexFormatRGBA32));
    std::memset(destination.GetImageData(), 9, 4);
    // One pixel of four floats needs a stride of 16 bytes.
    ImageBuffer floatSource(1, 1, 16, kTexFormatFloat128, floats);
    ImageBuffer::ConvertInto(destination, floatSource, kImageBlitCopy);
    EXPECT_EQ(log.Count("Float blitting is not supported in the standalone player"), 1);
    EXPECT_EQ(destination.GetImageData()[0], 9);

    // A default-constructed image has no pixels, so converting from it does nothing.
    ImageBuffer empty;
    ImageBuffer::ConvertInto(destination, empty, kImageBlitCopy);
    EXPECT_EQ(destination.GetImageData()[0], 9);
}

TEST(ImageBufferTest, ReshapeReplicateEdgesAndCrop)
{
    ImageBuffer image;
    ASSERT_TRUE(image.Allocate(2, 2, kTexFormatAlpha8));
    const uint8_t values[4] = {10, 20, 30, 40}; // rows (10, 20), (30, 40)
    std::memcpy(image.GetImageData(), values, 4);
    // Reshape in copy mode keeps the old 2 x 2 pixels in the first corner of the 4 x 3 image. The
    // new cells have no dependable content until the next call fills them.
    image.Reshape(4, 3, kTexFormatAlpha8, kImageBlitCopy);
    ASSERT_EQ(image.GetWidth(), 4);
    // The arguments give the size of the part that holds real pixels. Columns 2 and 3 repeat
    // column 1, and row 2 repeats row 1, corner included.
    image.ReplicateEdges(2, 2);
    const std::vector<uint8_t> expected = {10, 20, 20, 20, 30, 40, 40, 40, 30, 40, 40, 40};
    EXPECT_EQ(std::vector<uint8_t>(image.GetImageData(), image.GetImageData() + 12), expected);

    ImageBuffer big;
    ASSERT_TRUE(big.Allocate(10, 10, kTexFormatRGB24));
    // The requested 5 x 5 area is cut to the 2 x 2 pixels that remain from (8, 8) in a 10 x 10
    // image.
    ImageBuffer crop = ImageBuffer::Crop(big, 8, 8, 5, 5);
    EXPECT_EQ(crop.GetWidth(), 2);
    EXPECT_EQ(crop.GetHeight(), 2);
    EXPECT_EQ(crop.GetRowBytes(), 30) << "the source's row bytes";
    // The crop points into the source's memory, 8 pixels * 3 bytes into row 8. It must not be used
    // after the source is gone, and writes through it change the source.
    EXPECT_EQ(crop.GetImageData(), big.GetRowPtr(8) + 24);
    // A start beyond the right edge leaves width 0. The negative y moves to 0 and the height stays
    // 4; it is not reduced by the three rows above the image.
    ImageBuffer outside = ImageBuffer::Crop(big, 12, -3, 4, 4);
    EXPECT_EQ(outside.GetWidth(), 0);
    EXPECT_EQ(outside.GetHeight(), 4);
    EXPECT_FALSE(outside.IsValid());
    ImageBuffer none = ImageBuffer::Crop(ImageBuffer(), 0, 0, 1, 1);
    EXPECT_FALSE(none.IsValid());
}

// The third argument selects how coordinates outside the image are handled: 0 repeats and 1
// clamps. Channels are limited to 0..1 and rounded to bytes in the image's own order.
TEST(ImageBufferTest, WriteColorStoresBytesAndWrapsCoordinates)
{
    ImageBuffer image;
    ASSERT_TRUE(image.Allocate(4, 1, kTexFormatARGB32));
    std::memset(image.GetImageData(), 0, 16);
    image.WriteColor(-1, 0, 0, ColorRGBAf(1.0f, 0.5f, 0.0f, 0.25f)); // repeat: column 3
    // Alpha comes first in ARGB32: 0.25 * 255 = 63.75 rounds to 64, and green 127.5 rounds to 128.
    EXPECT_EQ(std::vector<uint8_t>(image.GetImageData() + 12, image.GetImageData() + 16),
              (std::vector<uint8_t>{64, 255, 128, 0}));
    image.WriteColor(-1, 0, 1, ColorRGBAf(2.0f, -1.0f, 0.0f, 1.0f)); // clamp: column 0, channels clamped
    // Red 2.0 ends at 255 and green -1.0 at 0, so neither wraps around in the byte.
    EXPECT_EQ(std::vector<uint8_t>(image.GetImageData(), image.GetImageData() + 4),
              (std::vector<uint8_t>{255, 255, 0, 0}));

    LogCapture log;
    ImageBuffer bgra;
    ASSERT_TRUE(bgra.Allocate(1, 1, kTexFormatBGRA32));
    // BGRA32 works as a conversion target, but single-colour writes refuse it and log the
    // supported formats.
    bgra.WriteColor(0, 0, 0, ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(log.Count("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"), 1);
}

// Several rows break more than one rule at once, so the message reveals which check runs first:
// format, then size, then colour count, then bounds.
TEST(ImageBufferTest, WriteColorRectChecksInOrder)
{
    // The 4 x 4 RGB24 image takes 48 zero bytes, and the colours are red, so a stray write would
    // leave a 255 behind.
    std::vector<uint8_t> pixels(4 * 4 * 3, 0);
    std::vector<ColorRGBAf> colors(16, ColorRGBAf(1, 0, 0, 1));
    struct Row
    {
        int format, x, y, width, height, count;
        const char* message;
    };
    // The first row is wrong in each respect and reports the format. The third has 15 colours for
    // 16 pixels and a negative x, yet reports the count. In the fifth, x 1 plus width 4 passes the
    // width of 4.
    const Row rows[] = {
        {kTexFormatDXT1, -1, 0, 0, 0, 0, "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"},
        {kTexFormatRGB24, -1, 0, 0, 4, 0, "Width and height must be positive"},
        {kTexFormatRGB24, -1, 0, 4, 4, 15, "Array size must be at least width*height"},
        {kTexFormatRGB24, -1, 0, 4, 4, 16, "Texture rectangle is out of bounds"},
        {kTexFormatRGB24, 1, 1, 4, 3, 16, "Texture rectangle is out of bounds"},
        {kTexFormatRGB16, 0, 0, 4, 4, 16, "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"},
    };
    for (const Row& row : rows)
    {
        // A fresh capture for each row keeps the count at one, although some messages occur in two
        // rows.
        LogCapture log;
        EXPECT_FALSE(ImageBuffer::WriteColorRect(pixels.data(), 4, 4, row.format, row.x, row.y, row.width, row.height,
                                                 row.count, colors.data()));
        EXPECT_EQ(log.Count(row.message), 1) << row.message;
    }
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), 48) << "failures write nothing";

    // A 2 x 2 rectangle at (1, 2): rows from y upwards, colours row-major.
    const ColorRGBAf rect[4] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1),
                                ColorRGBAf(1, 1, 1, 1)};
    ASSERT_TRUE(ImageBuffer::WriteColorRect(pixels.data(), 4, 4, kTexFormatRGB24, 1, 2, 2, 2, 4, rect));
    // Rows are 4 * 3 = 12 bytes apart. Column 1 starts at byte 3, and two pixels end before byte
    // 9.
    const uint8_t* row2 = pixels.data() + 2 * 12;
    const uint8_t* row3 = pixels.data() + 3 * 12;
    EXPECT_EQ(std::vector<uint8_t>(row2 + 3, row2 + 9), (std::vector<uint8_t>{255, 0, 0, 0, 255, 0}));
    EXPECT_EQ(std::vector<uint8_t>(row3 + 3, row3 + 9), (std::vector<uint8_t>{0, 0, 255, 255, 255, 255}));
    // Column 0 lies left of the rectangle and keeps its zero.
    EXPECT_EQ(row2[0], 0);
}

TEST(ImageHelpersTest, WrapAreaAndColourSpace)
{
    struct Wrap
    {
        int value, size;
        bool clamp;
        int expected;
    };
    // Repeating gives a non-negative result, unlike the C++ remainder: -1 in 4 becomes 3. A size
    // of 0 yields 0 in both modes, which avoids a division by zero.
    const Wrap wraps[] = {{-1, 4, false, 3}, {-1, 4, true, 0}, {9, 4, true, 3}, {9, 4, false, 1},
                          {-8, 4, false, 0}, {5, 0, false, 0}, {5, 0, true, 0},  {2, 4, true, 2}};
    for (const Wrap& w : wraps)
        EXPECT_EQ(WrapCoordinate(w.value, w.size, w.clamp), w.expected) << w.value << " in " << w.size;

    // The limit concerns the product: 10000 * 10000 is 100 million, below 2^28 = 268435456.
    EXPECT_TRUE(ImageAreaFits(10000, 10000));
    EXPECT_FALSE(ImageAreaFits(20000, 20000)) << "above 2^28";
    EXPECT_FALSE(ImageAreaFits(0xFFFFFFFD, 1));
    // 65536 * 65536 is 2^32, which would wrap to 0 in 32 bits and look small, so the check must
    // not rely on a 32-bit product.
    EXPECT_FALSE(ImageAreaFits(65536, 65536)) << "32-bit overflow";
    // 16384 * 16383 = 268419072 lies just under the limit.
    EXPECT_TRUE(ImageAreaFits(16384, 16383));

    // The curve has pieces: negative input gives 0, and small values are multiplied by 12.92.
    EXPECT_EQ(LinearToSRGB(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(LinearToSRGB(0.002f), 0.002f * 12.92f);
    EXPECT_NEAR(LinearToSRGB(0.5f), 0.735357f, 1e-5f);
    EXPECT_FLOAT_EQ(LinearToSRGB(1.0f), 1.0f);
    // Above 1 the result is the bare power, about 1.335, without the usual 1.055 scale and 0.055
    // offset. Both forms give 1 at input 1.
    EXPECT_FLOAT_EQ(LinearToSRGB(2.0f), std::pow(2.0f, 1.0f / 2.4f));
}

// ---- PVRTC --------------------------------------------------------------

void PutBlock(std::vector<uint8_t>& data, size_t index, uint32_t modulation, uint32_t colour)
{
    // A block takes 8 bytes, modulation first and colours second, both low byte first regardless
    // of the host. The data must already hold (index + 1) * 8 bytes.
    for (int i = 0; i < 4; ++i)
    {
        data[index * 8 + size_t(i)] = uint8_t(modulation >> (8 * i));
        data[index * 8 + 4 + size_t(i)] = uint8_t(colour >> (8 * i));
    }
}

// The upper 16 bits are colour B and the lower 16 colour A. Bit 0 selects the modulation mode, so
// tests switch modes by or-ing in 1.
const uint32_t kBlackToWhite = 0xFFFF8000u; // A opaque black, B opaque white, mode 0

TEST(PVRTCTest, FourBitBlocksFollowTwiddledOrderAndWeights)
{
    // 8 x 8: a 2 x 2 grid. Block k (in memory order) modulates every pixel
    // with value k; Morton order puts k = 1 at (0, 1) and k = 2 at (1, 0).
    std::vector<uint8_t> data(32);
    // Multiplying by 0x55555555 repeats k in the sixteen 2-bit fields. The blocks share their
    // colours, so blending colours between blocks changes nothing and only the modulation is
    // visible.
    for (uint32_t k = 0; k < 4; ++k)
        PutBlock(data, k, k * 0x55555555u, kBlackToWhite);
    std::vector<uint8_t> out(8 * 8 * 4);
    ASSERT_TRUE(DecodePVRTC(kTexFormatPVRTC4RGB, 8, 8, data.data(), out.data()));
    // Red alone is read, since black, white and their mixtures have equal colour channels.
    const auto grey = [&](int x, int y) { return int(out[(size_t(y) * 8 + size_t(x)) * 4]); };
    EXPECT_EQ(grey(1, 1), 0) << "block (0, 0): weight 0";
    // 255 * 3 / 8 = 95.6 rounds to 96, and 5/8 gives 159.4, rounded to 159.
    EXPECT_EQ(grey(1, 5), 96) << "block (0, 1): weight 3/8";
    EXPECT_EQ(grey(5, 1), 159) << "block (1, 0): weight 5/8";
    EXPECT_EQ(grey(5, 5), 255) << "block (1, 1): weight 8/8";
    EXPECT_EQ(out[(1 * 8 + 5) * 4 + 3], 255) << "opaque";
}

TEST(PVRTCTest, PunchThroughAndTranslucentColours)
{
    std::vector<uint8_t> data(32);
    // Punch-through: value 2 is transparent, value 1 weighs 4/8.
    for (uint32_t k = 0; k < 4; ++k)
        PutBlock(data, k, 0x66666666u, kBlackToWhite | 1u); // pixel values alternate 2, 1
    // The hex digit 6 is binary 0110. Its low pair is 2 and its high pair 1, so pixel 0 is
    // transparent and pixel 1 is mixed.
    std::vector<uint8_t> out(8 * 8 * 4);
    ASSERT_TRUE(DecodePVRTC(kTexFormatPVRTC4RGBA, 8, 8, data.data(), out.data()));
    EXPECT_EQ(out[3], 0) << "value 2: transparent";
    // 255 * 4 / 8 = 127.5 rounds to 128. In the other mode value 1 would weigh 3/8 and give 96.
    EXPECT_EQ(out[4 + 0], 128) << "value 1: half way";
    EXPECT_EQ(out[4 + 3], 255);

    // B translucent: alpha 3 of 7, red 15 of 15; every pixel takes B.
    for (uint32_t k = 0; k < 4; ++k)
        PutBlock(data, k, 0xFFFFFFFFu, 0x3F008000u);
    // Bit 0 of the colour word is clear again, so modulation value 3 takes B whole. Alpha 3 of 7
    // expands to 255 * 3 / 7 = 109.3, hence 109.
    ASSERT_TRUE(DecodePVRTC(kTexFormatPVRTC4RGBA, 8, 8, data.data(), out.data()));
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 109}));
}

TEST(PVRTCTest, TwoBitBlocksDirectAndInterpolated)
{
    // 16 x 8: a 2 x 2 grid of 8 x 4 blocks.
    std::vector<uint8_t> data(32);
    for (uint32_t k = 0; k < 4; ++k)
        PutBlock(data, k, 0xAAAAAAAAu, kBlackToWhite); // one bit a pixel: odd columns white
    // In the direct mode a set bit picks B and a clear bit picks A, with nothing in between. Bit 0
    // of 0xAAAAAAAA is clear, so column 0 is black.
    std::vector<uint8_t> out(16 * 8 * 4);
    ASSERT_TRUE(DecodePVRTC(kTexFormatPVRTC2RGB, 16, 8, data.data(), out.data()));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[4], 255);

    // Interpolated mode: stored pixels (x ^ y even) hold 2 bits (first one
    // 3, the rest 2); the others average their four neighbours.
    for (uint32_t k = 0; k < 4; ++k)
        PutBlock(data, k, 0xAAAAAAAAu, kBlackToWhite | 1u);
    // The lowest modulation bit now serves as a flag, so the first pixel repeats its high bit and
    // 2 becomes 3. The other stored pixels keep 2.
    ASSERT_TRUE(DecodePVRTC(kTexFormatPVRTC2RGB, 16, 8, data.data(), out.data()));
    const auto grey = [&](int x, int y) { return int(out[(size_t(y) * 16 + size_t(x)) * 4]); };
    EXPECT_EQ(grey(0, 0), 255) << "stored 3: weight 8";
    EXPECT_EQ(grey(2, 0), 159) << "stored 2: weight 5";
    // The sum 23 / 4 = 5.75 rounds to 6, and 255 * 6 / 8 = 191.25 gives 191.
    EXPECT_EQ(grey(1, 0), 191) << "(8 + 5 + 5 + 5) / 4 = 6";
    EXPECT_EQ(grey(3, 0), 159) << "(5 + 5 + 5 + 5) / 4 = 5";
}

TEST(PVRTCTest, RefusesOtherFormatsAndGrids)
{
    // The output has room for the widest size tried, 12 x 8 RGBA.
    std::vector<uint8_t> data(64), out(12 * 8 * 4);
    EXPECT_FALSE(DecodePVRTC(kTexFormatDXT1, 8, 8, data.data(), out.data()));
    EXPECT_FALSE(DecodePVRTC(kTexFormatPVRTC4RGB, 12, 8, data.data(), out.data())) << "three blocks wide";
    EXPECT_FALSE(DecodePVRTC(kTexFormatPVRTC4RGB, 0, 8, data.data(), out.data()));
    EXPECT_EQ(PVRTCSourceSize(kTexFormatPVRTC4RGB, 8, 8), 32u);
    EXPECT_EQ(PVRTCSourceSize(kTexFormatPVRTC2RGB, 32, 8), 64u) << "4 x 2 blocks of 8 x 4";
    // The size query answers 0 for a grid that the decoder refuses, here three blocks wide.
    EXPECT_EQ(PVRTCSourceSize(kTexFormatPVRTC4RGB, 12, 8), 0u);
}

// ---- PNG writer -----------------------------------------------------------

TEST(PNGWriterTest, BottomUpRowsComeOutUpright)
{
    // Row 0 (bottom) red, row 1 (top) blue.
    uint8_t pixels[12] = {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255};
    // The stride of 6 is two RGB24 pixels without padding.
    ImageBuffer image(2, 2, 6, kTexFormatRGB24, pixels);
    dynamic_array<uint8_t> png;
    ASSERT_TRUE(WritePNGToBuffer(image, png));
    // The header bytes read below go up to index 28. The signature takes 8 bytes, the chunk length
    // and type another 8, and the header data starts at 16 with width and height.
    ASSERT_GT(png.size(), 29u);
    EXPECT_EQ(png.data()[24], 8) << "bit depth";
    EXPECT_EQ(png.data()[25], 2) << "colour type RGB";
    EXPECT_EQ(png.data()[28], 0) << "not interlaced";
    // PNG stores the top row first while the image starts at the bottom, so the writer has to
    // reverse the rows.
    imagetest::DecodedPng decoded = imagetest::DecodePngRGBA(png.data(), png.size());
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(std::vector<uint8_t>(decoded.rgba.begin(), decoded.rgba.begin() + 4),
              (std::vector<uint8_t>{0, 0, 255, 255}))
        << "first row blue";
    // Byte 8 starts the second decoded row, after two RGBA pixels.
    EXPECT_EQ(std::vector<uint8_t>(decoded.rgba.begin() + 8, decoded.rgba.begin() + 12),
              (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST(PNGWriterTest, OtherFormatsBecomeRGBAAndFilesAreWritten)
{
    uint8_t argb[4] = {0x80, 10, 20, 30};
    ImageBuffer image(1, 1, 4, kTexFormatARGB32, argb);
    dynamic_array<uint8_t> png;
    ASSERT_TRUE(WritePNGToBuffer(image, png));
    EXPECT_EQ(png.data()[25], 6) << "colour type RGBA";
    imagetest::DecodedPng decoded = imagetest::DecodePngRGBA(png.data(), png.size());
    ASSERT_TRUE(decoded.ok);
    // The alpha byte moves from the front to the end, and the colour values stay unchanged.
    EXPECT_EQ(decoded.rgba, (std::vector<uint8_t>{10, 20, 30, 0x80}));

    EXPECT_FALSE(WritePNGToBuffer(ImageBuffer(), png)) << "no pixels";

    // The file goes to the test framework's temporary directory and is read back through plain
    // file calls.
    const std::string path = ::testing::TempDir() + "/image_tests_out.png";
    ASSERT_TRUE(WritePNGToFile(image, path));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes(4096);
    // The buffer shrinks to the number of bytes actually read, so the decoder sees no trailing
    // zeros. A one-pixel PNG fits well within 4096 bytes.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    EXPECT_TRUE(imagetest::DecodePngRGBA(bytes.data(), bytes.size()).ok);
    // A path whose folder does not exist makes the writer return false.
    EXPECT_FALSE(WritePNGToFile(image, "/nonexistent-folder/x.png"));
}
} // namespace

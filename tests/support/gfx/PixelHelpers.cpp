/*
 * Loads, saves and compares RGBA images for the rendering tests through libpng's simplified API.
 * ReadPNG and WritePNG turn the row order over between memory and file, so the comparisons work on
 * buffers of one layout. The golden checks share CompareWithGolden and differ only in whether it
 * leaves out pixels near edges. DevicesAgreeOnFlatRegions has no golden and judges flatness in
 * both pictures with PixelRoughness. A comparison that fails writes its pictures into the output
 * folder before it returns the message.
 */
#include "tests/support/gfx/PixelHelpers.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#ifndef DUZAD_GFX_TEST_OUTPUT
// A relative path: without a definition from the build, the folder lands under the process's
// working directory.
#define DUZAD_GFX_TEST_OUTPUT "test-output"
#endif

void RGBAImage::Fill(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    // The bound admits whole groups of four bytes only, so an empty image is left as it is.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
    {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
}

std::string GfxTestOutputFolder()
{
    // With an error code create_directories does not throw. The folder name is returned whatever
    // the outcome, and a WritePNG into a folder that cannot be made returns false.
    std::error_code error;
    std::filesystem::create_directories(DUZAD_GFX_TEST_OUTPUT, error);
    return DUZAD_GFX_TEST_OUTPUT;
}

bool WritePNG(const std::string& path, const RGBAImage& image)
{
    // The cast to size_t comes first, so the whole product is computed in that type. A 64 x 64
    // image needs 16384 bytes; a shorter buffer is refused before libpng reads from it.
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() < size_t(image.width) * image.height * 4)
        return false;
    // libpng wants the structure zeroed and its version set before the first call.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGBA;
    // A negative row stride writes the bottom-up rows top-down.
    const png_int_32 stride = -png_int_32(image.width * 4);
    // The buffer pointer stays at the start of the pixels even with a negative stride; libpng
    // finds the top row itself. The 0 means that the samples are already 8-bit and need no
    // conversion.
    return png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), stride, nullptr) != 0;
}

// A file whose header cannot be read leaves out untouched. A failure later on leaves it resized to
// the file's dimensions, so its contents count only when the result is true.
bool ReadPNG(const std::string& path, RGBAImage& out)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0)
        return false;
    // Set after the header is read, because that step fills in the file's own format. The override
    // makes libpng convert grey, palette or RGB files to four channels, with alpha 255 where the
    // file has none.
    png.format = PNG_FORMAT_RGBA;
    out = RGBAImage(int(png.width), int(png.height));
    const png_int_32 stride = -png_int_32(png.width * 4);
    if (png_image_finish_read(&png, nullptr, out.pixels.data(), stride, nullptr) == 0)
    {
        png_image_free(&png);
        return false;
    }
    return true;
}

::testing::AssertionResult RegionHasColor(const RGBAImage& image, int x, int y, int width, int height, int r,
                                          int g, int b, int a, int tolerance)
{
    // An empty rectangle fails too, so a check that covers no pixels cannot pass. In a 64 pixel
    // wide image, x 60 with width 8 reaches 68 and is refused.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > image.width || y + height > image.height)
        return ::testing::AssertionFailure()
               << "region " << x << "," << y << " " << width << "x" << height << " lies outside the "
               << image.width << "x" << image.height << " image";
    const int expected[4] = {r, g, b, a};
    for (int row = y; row < y + height; ++row)
    {
        for (int column = x; column < x + width; ++column)
        {
            const uint8_t* p = image.At(column, row);
            for (int channel = 0; channel < 4; ++channel)
            {
                // The tolerance is inclusive: 128 expected within 2 accepts 126 to 130.
                if (std::abs(int(p[channel]) - expected[channel]) > tolerance)
                    return ::testing::AssertionFailure()
                           << "pixel (" << column << ", " << row << ") is (" << int(p[0]) << ", " << int(p[1])
                           << ", " << int(p[2]) << ", " << int(p[3]) << "), expected (" << r << ", " << g
                           << ", " << b << ", " << a << ") +-" << tolerance;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

int PixelRoughness(const RGBAImage& image, int x, int y)
{
    int worst = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            // Clamping makes a neighbour past the border fall back on an edge pixel: at x = 0, dx
            // = -1 gives column 0 again. The centre compares with itself and adds 0.
            const int nx = std::clamp(x + dx, 0, image.width - 1);
            const int ny = std::clamp(y + dy, 0, image.height - 1);
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(image.At(x, y)[c]) - int(image.At(nx, ny)[c])));
        }
    return worst;
}

namespace
{
// The golden's 3 x 3 neighbourhood of (x, y) is within tolerance of it in
// colour; border pixels are not flat.
bool IsFlat(const RGBAImage& image, int x, int y, int tolerance)
{
    // Also keeps the neighbour reads below inside the image.
    if (x < 1 || y < 1 || x + 1 >= image.width || y + 1 >= image.height)
        return false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            for (int channel = 0; channel < 3; ++channel)
                if (std::abs(int(image.At(x + dx, y + dy)[channel]) - int(image.At(x, y)[channel])) >
                    tolerance)
                    return false;
    return true;
}

::testing::AssertionResult CompareWithGolden(const RGBAImage& actual, const std::string& goldenPath,
                                             const std::string& name, int tolerance, bool flatOnly)
{
    RGBAImage expected;
    std::ostringstream problem;
    // An unreadable golden or a size mismatch skips the pixel loop and goes on to the writing of
    // the images, with differing still 0.
    bool readable = ReadPNG(goldenPath, expected);
    int differing = 0;
    RGBAImage diff(actual.width, actual.height);
    if (!readable)
        problem << "the golden image " << goldenPath << " cannot be read";
    else if (expected.width != actual.width || expected.height != actual.height)
        problem << "the image is " << actual.width << "x" << actual.height << ", the golden "
                << expected.width << "x" << expected.height;
    else
    {
        for (int y = 0; y < actual.height; ++y)
        {
            for (int x = 0; x < actual.width; ++x)
            {
                const uint8_t* p = actual.At(x, y);
                const uint8_t* q = expected.At(x, y);
                uint8_t* d = diff.At(x, y);
                bool same = true;
                // Flatness is judged on the golden alone, so what was drawn cannot change which
                // pixels are compared. Skipped pixels stay transparent in the difference image;
                // compared ones become opaque black or red.
                if (flatOnly && !IsFlat(expected, x, y, tolerance))
                    continue;
                // Alpha counts here, although IsFlat looks at colour only.
                for (int channel = 0; channel < 4; ++channel)
                    same &= std::abs(int(p[channel]) - int(q[channel])) <= tolerance;
                d[0] = same ? 0 : 255;
                d[1] = 0;
                d[2] = 0;
                d[3] = 255;
                // The counter moves only for differing pixels, and the old value 0 marks the first
                // one, whose position opens the message.
                if (!same && differing++ == 0)
                    problem << "first difference at (" << x << ", " << y << ")";
            }
        }
        if (differing == 0)
            return ::testing::AssertionSuccess();
        problem << ", " << differing << " pixels differ by more than " << tolerance;
    }
    const std::string base = GfxTestOutputFolder() + "/" + name;
    WritePNG(base + "-actual.png", actual);
    if (readable)
        WritePNG(base + "-expected.png", expected);
    // Without a pixel comparison the difference image would be blank, so it is not written.
    if (differing > 0)
        WritePNG(base + "-diff.png", diff);
    return ::testing::AssertionFailure() << problem.str() << " (images in " << base << "-*.png)";
}
} // namespace

::testing::AssertionResult MatchesGolden(const RGBAImage& actual, const std::string& goldenPath,
                                         const std::string& name, int tolerance)
{
    return CompareWithGolden(actual, goldenPath, name, tolerance, false);
}

::testing::AssertionResult MatchesGoldenOnFlatRegions(const RGBAImage& actual, const std::string& goldenPath,
                                                      const std::string& name, int tolerance)
{
    return CompareWithGolden(actual, goldenPath, name, tolerance, true);
}

::testing::AssertionResult DevicesAgreeOnFlatRegions(const RGBAImage& es1, const RGBAImage& es2,
                                                     int tolerance, const std::string& name)
{
    int flat = 0;
    int worst = 0;
    int badX = -1, badY = -1;
    RGBAImage diff(es1.width, es1.height);
    for (int y = 0; y < es1.height; ++y)
        for (int x = 0; x < es1.width; ++x)
        {
            uint8_t* d = diff.At(x, y);
            d[3] = 255;
            if (PixelRoughness(es1, x, y) > 6 || PixelRoughness(es2, x, y) > 6)
                continue;
            ++flat;
            for (int c = 0; c < 3; ++c)
            {
                const int delta = std::abs(int(es1.At(x, y)[c]) - int(es2.At(x, y)[c]));
                // Scaled up to make small differences visible: 1 shows as 32, 7 as 224, and from 8
                // on the channel is full.
                d[c] = uint8_t(std::min(255, delta * 32));
                if (delta > worst)
                {
                    worst = delta;
                    badX = x;
                    badY = y;
                }
            }
        }
    // Without this floor, two pictures made almost wholly of edges would agree on a handful of
    // pixels. A 64 x 64 picture needs 2048 flat ones.
    const bool enoughFlat = flat >= es1.width * es1.height / 2;
    if (worst <= tolerance && enoughFlat)
        return ::testing::AssertionSuccess();
    const std::string folder = GfxTestOutputFolder();
    WritePNG(folder + "/" + name + "-es1.png", es1);
    WritePNG(folder + "/" + name + "-es2.png", es2);
    WritePNG(folder + "/" + name + "-diff.png", diff);
    // Tested before the worst pixel is looked up: with no flat pixel at all, badX and badY are
    // still -1 and must not reach At.
    if (!enoughFlat)
        return ::testing::AssertionFailure() << name << ": only " << flat << " flat pixels";
    const uint8_t* a = es1.At(badX, badY);
    const uint8_t* b = es2.At(badX, badY);
    return ::testing::AssertionFailure()
           << name << ": pixel (" << badX << ", " << badY << ") is (" << int(a[0]) << ", " << int(a[1])
           << ", " << int(a[2]) << ") on ES 1.1 and (" << int(b[0]) << ", " << int(b[1]) << ", " << int(b[2])
           << ") on ES 2.0; images in " << folder;
}

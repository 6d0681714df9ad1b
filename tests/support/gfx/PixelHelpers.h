// Pixel checks for rendering tests. Images are RGBA8 with rows bottom-up, as
// glReadPixels gives them; PNG files are written top-down as images are
// shown.
//
// On a failed comparison the actual, expected and difference images are
// written as <name>-actual.png, <name>-expected.png and <name>-diff.png into
// the build's test-output folder (GfxTestOutputFolder()).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct RGBAImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4, row 0 at the bottom

    RGBAImage() = default;
    RGBAImage(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 0) {}
    uint8_t* At(int x, int y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    const uint8_t* At(int x, int y) const { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    void Fill(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
};

// Every pixel of the rectangle (x, y from the bottom left) within tolerance
// of (r, g, b, a) per channel; the message names the first pixel that is not.
::testing::AssertionResult RegionHasColor(const RGBAImage& image, int x, int y, int width, int height, int r,
                                          int g, int b, int a, int tolerance);

// Compares against a golden PNG, per channel within tolerance. A missing or
// unreadable golden, a size mismatch and differing pixels all fail and write
// the three images under name.
::testing::AssertionResult MatchesGolden(const RGBAImage& actual, const std::string& goldenPath,
                                         const std::string& name, int tolerance);

// MatchesGolden over the golden's flat pixels only (each of its 3 x 3
// neighbours within tolerance of it): edges, where rasterisation may round
// either way, are left out.
::testing::AssertionResult MatchesGoldenOnFlatRegions(const RGBAImage& actual, const std::string& goldenPath,
                                                      const std::string& name, int tolerance);

// Largest colour (RGB) difference between pixel (x, y) and its eight
// neighbours, those past the border taken from the nearest edge pixel.
int PixelRoughness(const RGBAImage& image, int x, int y);

// The same picture drawn by the OpenGL ES 1.1 and the ES 2.0 device: at
// least half of the pixels are flat in both (roughness at most 6) and on
// those every colour channel agrees within tolerance. A failure names the
// worst pixel and writes name-es1.png, name-es2.png and name-diff.png into
// GfxTestOutputFolder().
::testing::AssertionResult DevicesAgreeOnFlatRegions(const RGBAImage& es1, const RGBAImage& es2,
                                                     int tolerance, const std::string& name);

bool WritePNG(const std::string& path, const RGBAImage& image);
bool ReadPNG(const std::string& path, RGBAImage& out);

// build/test-output (made on first use).
std::string GfxTestOutputFolder();

// Test helpers over libpng and libjpeg: PNG and JPEG files made in memory,
// and PNG bytes decoded by libpng's simplified reader alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imagetest
{
struct DecodedPng
{
    bool ok = false;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba; // top row first, 4 bytes a pixel
};
DecodedPng DecodePngRGBA(const uint8_t* data, size_t size);

// rows: top row first, packed for the colour type and bit depth.
std::vector<uint8_t> MakePng(uint32_t width, uint32_t height, int colorType, int bitDepth,
                             const std::vector<std::vector<uint8_t>>& rows,
                             const std::vector<uint8_t>& paletteRGB = {}, const std::vector<uint8_t>& transparency = {},
                             double gamma = 0.0);
// components 1 (grey) or 3 (RGB); pixels top row first.
std::vector<uint8_t> MakeJpeg(int width, int height, int components, const std::vector<uint8_t>& pixels,
                              int quality = 100);
} // namespace imagetest

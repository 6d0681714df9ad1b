// YUV to RGB conversion tables for video frames: five tables of 256 ints
// (luma, red from V, green from V, green from U, blue from U) and a clamp
// table of 1024 bytes indexed by value + 384. Built once, on first use.
// Build them on the main thread before another thread converts.
#pragma once

#include <cstdint>

struct YuvTables
{
    int luma[256];
    int redV[256];
    int greenV[256];
    int greenU[256];
    int blueU[256];
    uint8_t clamp[1024]; // -384..-1 -> 0, 0..255 -> itself, 256..639 -> 255
};

const YuvTables& GetYuvTables();

// One pixel: red = clamp(luma[Y] + redV[V]), green = clamp(luma[Y] -
// greenU[U] - greenV[V]), blue = clamp(luma[Y] + blueU[U]).
void ConvertYuvPixel(uint8_t y, uint8_t u, uint8_t v, uint8_t& r, uint8_t& g, uint8_t& b);

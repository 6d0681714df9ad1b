// PixelKit: our pixel-format conversion kit. It converts and scales
// rectangles of pixels between integer formats described by their bit
// masks, with three blit modes. It knows nothing of the engine: callers
// describe their formats and report its errors themselves.
//
//   PixelKitFormat rgba = {32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, false};
//   PixelKitSurface src = {rgba, width, height, rowBytes, pixels};
//   PixelKitResult r = PixelKitBlit(dst, src, kPixelKitBlitBilinear);
//
// Pixel words are read and written in little-endian order, 8, 16, 24 or 32
// bits wide. A channel without a mask reads as 255 (colour and alpha). Float
// formats are refused.
#pragma once

#include <cstdint>

struct PixelKitFormat
{
    int bitsPerPixel;     // 0: no description (nothing converts)
    uint32_t masks[4];    // red, green, blue, alpha
    bool isFloat;
};

struct PixelKitSurface
{
    PixelKitFormat format;
    int width;
    int height;
    int rowBytes;
    uint8_t* pixels;
};

enum PixelKitBlitMode
{
    kPixelKitBlitCopy = 0,     // converts, no scaling: the overlapping rectangle
    kPixelKitBlitNearest = 1,  // converts, nearest-pixel scaling when sizes differ
    kPixelKitBlitBilinear = 2, // converts, bilinear scaling when sizes differ
};

enum PixelKitResult
{
    kPixelKitOK = 0,
    kPixelKitNothingToDo = 1,     // a surface without pixels, size or description
    kPixelKitFloatUnsupported = 2,
};

PixelKitResult PixelKitBlit(const PixelKitSurface& destination, const PixelKitSurface& source, int mode);

// The pixel buffer of a screenshot and its PNG encoder (libpng).
//
// Pixels are 8-bit RGBA32 (4 bytes) or RGB24 (3 bytes), rows stored from the
// bottom of the picture upwards, as the frame buffer is read back; the PNG
// comes out upright (its first row is the image's top row). The pixels live
// under the image memory label; allocation failure is accepted and reported
// by Allocate, never by the memory manager.
#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <string>

enum ScreenshotImageFormat
{
    kScreenshotFormatRGB24 = 3,
    kScreenshotFormatRGBA32 = 4,
};

class ScreenshotImage
{
public:
    ScreenshotImage() = default;
    ~ScreenshotImage();
    ScreenshotImage(const ScreenshotImage&) = delete;
    ScreenshotImage& operator=(const ScreenshotImage&) = delete;

    // Frees what was held, then allocates width x height pixels (contents
    // undefined). False, leaving an empty image, when the size is not
    // positive, does not fit the format's limits or memory is short.
    bool Allocate(int width, int height, ScreenshotImageFormat format);
    void Free();

    // RGBA32 to RGB24 in place (alpha dropped); other formats are left alone.
    void ConvertToRGB24();

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    ScreenshotImageFormat GetFormat() const { return m_Format; }
    int GetBytesPerPixel() const { return m_Format == kScreenshotFormatRGB24 ? 3 : 4; }
    size_t GetRowBytes() const { return size_t(m_Width) * size_t(GetBytesPerPixel()); }
    uint8_t* GetPixels() { return m_Pixels; }
    const uint8_t* GetPixels() const { return m_Pixels; }
    // Pixel (x, y), y counted from the bottom row.
    uint8_t* GetPixel(int x, int y)
    {
        return m_Pixels + size_t(y) * GetRowBytes() + size_t(x) * GetBytesPerPixel();
    }

private:
    uint8_t* m_Pixels = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    ScreenshotImageFormat m_Format = kScreenshotFormatRGBA32;
};

// Encodes an RGB24 or RGBA32 image as PNG bytes. False when it cannot.
bool EncodeImageAsPng(const ScreenshotImage& image, dynamic_array<uint8_t>& png);
// Encodes and writes the PNG to path (created or truncated). False when
// encoding or writing fails; nothing is logged here.
bool WriteImageAsPng(const ScreenshotImage& image, const std::string& path);

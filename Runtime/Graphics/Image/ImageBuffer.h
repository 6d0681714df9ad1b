// ImageBuffer: a view of, or the owner of, a rectangle of pixels in one
// texture format code, with conversion, scaling, edge padding, cropping and
// colour writes. Conversion and scaling go through PixelKit.
//
// A buffer is valid only for width > 0, height > 0 and a format of 1-8 or
// 37; anything else leaves its pixel pointer null. A view does not own its
// pixels. An owning buffer (Allocate) holds width x height x bytes per pixel
// plus 16 bytes (conversion loops may read one word past the end), 16-byte
// aligned, under the image memory label; allocation failure leaves it empty
// and is reported by Allocate's result, not by the memory manager.
#pragma once

#include "Runtime/Math/Color.h"

#include <cstddef>
#include <cstdint>

enum ImageBlitMode
{
    kImageBlitCopy = 0,
    kImageBlitNearest = 1,
    kImageBlitBilinear = 2,
};

class ImageBuffer
{
public:
    ImageBuffer() = default;
    ImageBuffer(int width, int height, int rowBytes, int format, void* pixels) { View(width, height, rowBytes, format, pixels); }
    ~ImageBuffer() { Free(); }
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;
    ImageBuffer(ImageBuffer&& other) noexcept;
    ImageBuffer& operator=(ImageBuffer&& other) noexcept;

    // A view of pixels (not owned); frees what was owned before.
    void View(int width, int height, int rowBytes, int format, void* pixels);
    // An owning buffer; false (and an empty buffer) when the size or format
    // is not valid or memory is short.
    bool Allocate(int width, int height, int format);
    void Free();

    int GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    bool IsValid() const { return m_Pixels != nullptr; }
    bool OwnsPixels() const { return m_Owned; }
    uint8_t* GetImageData() const { return m_Pixels; }
    uint8_t* GetRowPtr(int y) const { return m_Pixels + size_t(y) * size_t(m_RowBytes); }

    // Converts (and by mode scales) source into destination; nothing when
    // either has no pixels. Float formats are refused with a logged error.
    static void ConvertInto(ImageBuffer& destination, const ImageBuffer& source, int mode);
    // When the size or format differs: a new owning buffer receives the old
    // content through mode, and replaces it.
    void Reshape(int width, int height, int format, int mode);
    // Fills columns from usedWidth and rows from usedHeight with copies of
    // the last used column and row.
    void ReplicateEdges(int usedWidth, int usedHeight);
    // A view of the rectangle clamped to the source.
    static ImageBuffer Crop(const ImageBuffer& source, int x, int y, int width, int height);

    // Writes one pixel (bytes as SetPixel writes them); wrapMode 0 repeats
    // coordinates outside the image, other values clamp.
    void WriteColor(int x, int y, int wrapMode, const ColorRGBAf& color);
    // Fills a rectangle of pixels row by row from colors (row-major, first
    // row at y). Logs and returns false when the format, sizes, array or
    // rectangle do not fit.
    static bool WriteColorRect(uint8_t* pixels, int imageWidth, int imageHeight, int format, int x, int y,
                               int width, int height, int colorCount, const ColorRGBAf* colors);

private:
    uint8_t* m_Pixels = nullptr;
    int m_Format = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_RowBytes = 0;
    bool m_Owned = false;
};

// Whether the image code converts this format (1-8 and 37).
bool IsImageBufferFormat(int format);
// clamp: 0 when size <= 0 or value < 0, else min(value, size - 1); repeat:
// the non-negative remainder (0 for size 0).
int WrapCoordinate(int value, int size, bool clamp);
// Both sides below 0xFFFFFFFD, the product without 32-bit overflow and below 2^28.
bool ImageAreaFits(uint32_t width, uint32_t height);
float LinearToSRGB(float value);

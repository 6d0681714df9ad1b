/*
 * Allocates the pixel buffer and turns it into a PNG, in memory or in a file, through libpng's
 * simplified write API. The pixels stay bottom row first all the way; only the stride given to
 * libpng turns the picture upright. WriteImageAsPng builds on EncodeImageAsPng, which fails on an
 * image without pixels, so Allocate has to succeed first.
 */
#include "Runtime/Misc/ScreenshotImage.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/File.h"

#include <climits>
#include <png.h>

namespace
{
const MemoryLabel kImageLabel = kMemGLibImage;
}

ScreenshotImage::~ScreenshotImage()
{
    Free();
}

bool ScreenshotImage::Allocate(int width, int height, ScreenshotImageFormat format)
{
    // Freeing first means that every failing return below leaves an empty image, not the old one.
    Free();
    const int bytesPerPixel = format == kScreenshotFormatRGB24 ? 3 : 4;
    // Rows are addressed with 32-bit strides by the encoder.
    if (width <= 0 || height <= 0 || int64_t(width) * bytesPerPixel > INT32_MAX)
        return false;
    // A row is at most INT32_MAX bytes here and so is the height, so the product fits 64 bits. The
    // next test matters where size_t has 32 bits.
    const uint64_t size = uint64_t(width) * uint64_t(height) * uint64_t(bytesPerPixel);
    if (size > SIZE_MAX)
        return false;
    m_Pixels = static_cast<uint8_t*>(MallocAlignedWithLabel(
        size_t(size), 16, kImageLabel, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_Pixels == nullptr)
        return false;
    m_Width = width;
    m_Height = height;
    m_Format = format;
    return true;
}

void ScreenshotImage::Free()
{
    if (m_Pixels != nullptr)
        FreeWithLabel(m_Pixels, kImageLabel);
    m_Pixels = nullptr;
    m_Width = 0;
    m_Height = 0;
}

void ScreenshotImage::ConvertToRGB24()
{
    if (m_Pixels == nullptr || m_Format != kScreenshotFormatRGBA32)
        return;
    // Front to back: each RGB triple lands at or before the bytes it came from.
    const size_t count = size_t(m_Width) * size_t(m_Height);
    const uint8_t* from = m_Pixels;
    uint8_t* to = m_Pixels;
    for (size_t i = 0; i < count; ++i, from += 4, to += 3)
    {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
    }
    m_Format = kScreenshotFormatRGB24;
}

bool EncodeImageAsPng(const ScreenshotImage& image, dynamic_array<uint8_t>& png)
{
    png.clear();
    if (image.GetPixels() == nullptr)
        return false;
    png_image description = {};
    description.version = PNG_IMAGE_VERSION;
    description.width = png_uint_32(image.GetWidth());
    description.height = png_uint_32(image.GetHeight());
    description.format = image.GetFormat() == kScreenshotFormatRGB24 ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    // A negative stride tells the encoder that the bottom row comes first.
    const png_int_32 stride = -png_int_32(image.GetRowBytes());

    png_alloc_size_t size = 0;
    // With a null buffer libpng writes nothing and only reports the size that the encoded image
    // needs.
    if (!png_image_write_to_memory(&description, nullptr, &size, 0, image.GetPixels(), stride, nullptr) ||
        size == 0)
    {
        png_image_free(&description);
        return false;
    }
    if (size > UINT32_MAX || !png.resize_no_init(uint32_t(size)))
    {
        png_image_free(&description);
        return false;
    }
    const bool written = png_image_write_to_memory(&description, png.data(), &size, 0, image.GetPixels(),
                                                   stride, nullptr) != 0;
    png_image_free(&description);
    if (!written)
    {
        png.clear();
        return false;
    }
    // The second call stores the number of bytes it really wrote in size, so the array is cut to
    // that length.
    png.resize_no_init(uint32_t(size));
    return true;
}

bool WriteImageAsPng(const ScreenshotImage& image, const std::string& path)
{
    dynamic_array<uint8_t> png(kImageLabel);
    // The size limit is there because the length is passed to File::Write as an int.
    if (!EncodeImageAsPng(image, png) || png.size() > size_t(INT_MAX))
        return false;
    File file;
    if (!file.Open(path, kFileWrite, kFileSilent))
        return false;
    const bool written = file.Write(0, png.data(), int(png.size()));
    file.Close();
    return written;
}

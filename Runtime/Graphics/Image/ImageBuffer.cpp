/*
 * Manages CPU images: an ImageBuffer either owns a block from Allocate or borrows one through View
 * or Crop, and m_Owned decides whether Free releases it. Conversion goes to PixelKit, which gets
 * each format as a bit depth and channel masks. Colour writes take their own route through
 * StoreColor, which knows four formats. The free functions at the end wrap coordinates, limit
 * image areas and encode linear values as sRGB.
 */
#include "Runtime/Graphics/Image/ImageBuffer.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Utilities/Log.h"

#include "External/PixelKit/PixelKit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace
{
const MemoryLabel kImageLabel = kMemGLibImage;
const char* const kUnsupportedWriteFormat = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";

// The masks stand in red, green, blue, alpha order and apply to the pixel read as a little-endian
// number. ARGB32 has alpha first in memory, so its alpha mask is the low byte, 0x000000FF.
PixelKitFormat DescribeFormat(int format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return {8, {0, 0, 0, 0xFF}, false};
    case kTexFormatRGBA16:
        return {16, {0xF000, 0x0F00, 0x00F0, 0x000F}, false};
    case kTexFormatRGB24:
    case kTexFormatRGB24b:
        return {24, {0x0000FF, 0x00FF00, 0xFF0000, 0}, false};
    case kTexFormatRGBA32:
        return {32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, false};
    case kTexFormatARGB32:
        return {32, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}, false};
    case kTexFormatFloat128:
        return {128, {0, 0, 0, 0}, true};
    case kTexFormatRGB16:
        return {16, {0xF800, 0x07E0, 0x001F, 0}, false};
    case kTexFormatBGRA32:
        return {32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, false};
    default:
        return {0, {0, 0, 0, 0}, false};
    }
}

PixelKitSurface Surface(const ImageBuffer& image)
{
    return {DescribeFormat(image.GetFormat()), image.GetWidth(), image.GetHeight(), image.GetRowBytes(),
            image.GetImageData()};
}

uint8_t ToByte(float c)
{
    // Values above 1 are cut off, not scaled down: 2.0 is stored as 255.
    c = std::clamp(c, 0.0f, 1.0f);
    return uint8_t(c * 255.0f + 0.5f);
}

// Writes colour into one pixel of an uncompressed writable format; false
// for other formats.
bool StoreColor(uint8_t* p, int format, const ColorRGBAf& color)
{
    // RGB24 drops alpha and Alpha8 keeps nothing else. WriteColorRect relies on the false result
    // to test a format before it writes.
    switch (format)
    {
    case kTexFormatARGB32:
        p[0] = ToByte(color.a);
        p[1] = ToByte(color.r);
        p[2] = ToByte(color.g);
        p[3] = ToByte(color.b);
        return true;
    case kTexFormatRGBA32:
        p[0] = ToByte(color.r);
        p[1] = ToByte(color.g);
        p[2] = ToByte(color.b);
        p[3] = ToByte(color.a);
        return true;
    case kTexFormatRGB24:
        p[0] = ToByte(color.r);
        p[1] = ToByte(color.g);
        p[2] = ToByte(color.b);
        return true;
    case kTexFormatAlpha8:
        p[0] = ToByte(color.a);
        return true;
    default:
        return false;
    }
}
} // namespace

bool IsImageBufferFormat(int format)
{
    // View and Allocate give no pixels to an image whose format fails this test.
    return (format >= 1 && format <= 8) || format == kTexFormatBGRA32;
}

ImageBuffer::ImageBuffer(ImageBuffer&& other) noexcept
{
    *this = std::move(other);
}

ImageBuffer& ImageBuffer::operator=(ImageBuffer&& other) noexcept
{
    if (this != &other)
    {
        // An owned block has to be released before the pointer is overwritten, or it would leak.
        // The source then gives up pointer and ownership, so only one of the two frees the block.
        Free();
        m_Pixels = other.m_Pixels;
        m_Format = other.m_Format;
        m_Width = other.m_Width;
        m_Height = other.m_Height;
        m_RowBytes = other.m_RowBytes;
        m_Owned = other.m_Owned;
        other.m_Pixels = nullptr;
        other.m_Owned = false;
    }
    return *this;
}

void ImageBuffer::View(int width, int height, int rowBytes, int format, void* pixels)
{
    // Free also clears m_Owned, so the new pixels stay the caller's property and must outlive the
    // view.
    Free();
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = rowBytes;
    // A bad size or format is still recorded, but the pointer stays null.
    const bool valid = width > 0 && height > 0 && IsImageBufferFormat(format);
    m_Pixels = valid ? static_cast<uint8_t*>(pixels) : nullptr;
}

bool ImageBuffer::Allocate(int width, int height, int format)
{
    Free();
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = 0;
    if (width <= 0 || height <= 0 || !IsImageBufferFormat(format))
        return false;
    // The row size cannot overflow in 64 bits and is tested first; once it fits an int, the total
    // is exact too. A 100 x 50 RGBA32 image has 400-byte rows and takes 20016 bytes with the 16
    // spare ones at the end.
    const uint64_t rowBytes = uint64_t(width) * uint64_t(GetBytesFromTextureFormat(format));
    const uint64_t size = rowBytes * uint64_t(height) + 16;
    if (rowBytes > uint64_t(INT_MAX) || size > uint64_t(SIZE_MAX / 2))
        return false;
    m_Pixels = static_cast<uint8_t*>(MallocAlignedWithLabel(size_t(size), 16, kImageLabel,
                                                            kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_Pixels == nullptr)
        return false;
    m_RowBytes = int(rowBytes);
    m_Owned = true;
    return true;
}

void ImageBuffer::Free()
{
    if (m_Owned && m_Pixels != nullptr)
        FreeWithLabel(m_Pixels, kImageLabel);
    m_Pixels = nullptr;
    m_Owned = false;
}

void ImageBuffer::ConvertInto(ImageBuffer& destination, const ImageBuffer& source, int mode)
{
    // Doing nothing for an invalid image lets Reshape call this without looking at the result of
    // Allocate.
    if (!destination.IsValid() || !source.IsValid())
        return;
    if (PixelKitBlit(Surface(destination), Surface(source), mode) == kPixelKitFloatUnsupported)
        ErrorString("Float blitting is not supported in the standalone player");
}

void ImageBuffer::Reshape(int width, int height, int format, int mode)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    // The pixels are converted into a second buffer, and the move then releases the old block if
    // it was owned, so a borrowed image becomes an owning one. If Allocate fails, the image ends
    // with the new size and format but no pixels.
    ImageBuffer reshaped;
    reshaped.Allocate(width, height, format);
    ConvertInto(reshaped, *this, mode);
    *this = std::move(reshaped);
}

void ImageBuffer::ReplicateEdges(int usedWidth, int usedHeight)
{
    if (!IsValid() || usedWidth <= 0 || usedHeight <= 0)
        return;
    usedWidth = std::min(usedWidth, m_Width);
    usedHeight = std::min(usedHeight, m_Height);
    const size_t bpp = size_t(GetBytesFromTextureFormat(m_Format));
    // Columns go first, so the last used row is complete when it is copied down and the corner is
    // filled too. In a 4 x 4 image with 3 x 3 used, pixel (3, 3) gets the value of (2, 2).
    for (int y = 0; y < usedHeight; ++y)
    {
        uint8_t* row = GetRowPtr(y);
        const uint8_t* last = row + size_t(usedWidth - 1) * bpp;
        for (int x = usedWidth; x < m_Width; ++x)
            std::memcpy(row + size_t(x) * bpp, last, bpp);
    }
    const uint8_t* lastRow = GetRowPtr(usedHeight - 1);
    for (int y = usedHeight; y < m_Height; ++y)
        std::memcpy(GetRowPtr(y), lastRow, size_t(m_Width) * bpp);
}

ImageBuffer ImageBuffer::Crop(const ImageBuffer& source, int x, int y, int width, int height)
{
    // No pixels are copied: the result points into the source's block with the same row length and
    // must not outlive it.
    ImageBuffer view;
    if (!source.IsValid())
    {
        view.View(0, 0, 0, source.GetFormat(), nullptr);
        return view;
    }
    // The origin is clamped before the size, so the room left is not negative. A crop 10 wide at x
    // = 6 of an 8-wide image becomes 2 wide; a negative x moves to 0 without narrowing the crop.
    x = std::clamp(x, 0, source.GetWidth());
    y = std::clamp(y, 0, source.GetHeight());
    width = std::max(std::min(width, source.GetWidth() - x), 0);
    height = std::max(std::min(height, source.GetHeight() - y), 0);
    const size_t bpp = size_t(GetBytesFromTextureFormat(source.GetFormat()));
    view.View(width, height, source.GetRowBytes(), source.GetFormat(), source.GetRowPtr(y) + size_t(x) * bpp);
    return view;
}

void ImageBuffer::WriteColor(int x, int y, int wrapMode, const ColorRGBAf& color)
{
    if (!IsValid())
        return;
    // Mode 0 repeats and other values clamp, which matters only for coordinates outside the image.
    const bool clamp = wrapMode != 0;
    if (x < 0 || x >= m_Width)
        x = WrapCoordinate(x, m_Width, clamp);
    if (y < 0 || y >= m_Height)
        y = WrapCoordinate(y, m_Height, clamp);
    uint8_t* p = GetRowPtr(y) + size_t(x) * size_t(GetBytesFromTextureFormat(m_Format));
    if (!StoreColor(p, m_Format, color))
        ErrorString(kUnsupportedWriteFormat);
}

bool ImageBuffer::WriteColorRect(uint8_t* pixels, int imageWidth, int imageHeight, int format, int x, int y,
                                 int width, int height, int colorCount, const ColorRGBAf* colors)
{
    // The checks all come before the first write, so a refused call leaves the pixels untouched.
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedWriteFormat);
        return false;
    }
    if (width <= 0 || height <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    const int64_t area = int64_t(width) * int64_t(height);
    if (area > int64_t(INT_MAX) || area > int64_t(colorCount))
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    // Widening x and y to 64 bits keeps a value near INT_MAX from overflowing the sum and slipping
    // past the test.
    if (x < 0 || y < 0 || int64_t(x) + width > imageWidth || int64_t(y) + height > imageHeight)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    const int bpp = GetBytesFromTextureFormat(format);
    const size_t rowBytes = size_t(imageWidth) * size_t(bpp);
    uint8_t probe[16];
    // A trial write into scratch memory shows whether the format is writable, so the loop below
    // can ignore the result of StoreColor.
    if (!StoreColor(probe, format, ColorRGBAf()))
    {
        ErrorString(kUnsupportedWriteFormat);
        return false;
    }
    for (int row = 0; row < height; ++row)
    {
        // Image rows are taken to be imageWidth pixels without padding, while the colours are
        // packed by the width of the rectangle.
        uint8_t* p = pixels + size_t(y + row) * rowBytes + size_t(x) * size_t(bpp);
        const ColorRGBAf* c = colors + size_t(row) * size_t(width);
        for (int column = 0; column < width; ++column)
            StoreColor(p + size_t(column) * size_t(bpp), format, c[column]);
    }
    return true;
}

int WrapCoordinate(int value, int size, bool clamp)
{
    if (clamp)
    {
        // An empty image gives 0; without the size test the line below would return -1.
        if (size <= 0 || value < 0)
            return 0;
        return std::min(value, size - 1);
    }
    if (size <= 0)
        return 0;
    // In C++ the remainder takes the sign of the value: -1 % 8 is -1, and adding 8 gives 7, the
    // last pixel.
    const int r = value % size;
    return r < 0 ? r + size : r;
}

bool ImageAreaFits(uint32_t width, uint32_t height)
{
    if (width >= 0xFFFFFFFDu || height >= 0xFFFFFFFDu)
        return false;
    const uint64_t area = uint64_t(width) * uint64_t(height);
    // The 2^28 limit is the one that decides: 16384 x 16383 passes, 16384 x 16384 does not.
    return area <= 0xFFFFFFFFull && area < (1ull << 28);
}

float LinearToSRGB(float value)
{
    // Negative input ends here because pow would return NaN for it. Small values take the straight
    // part, so 0.002 gives about 0.026, and 0.5 on the curved part gives about 0.735.
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    if (value <= 1.0f)
        return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
    // Above 1 the scale and offset are left out. Both forms give 1 at 1, so there is no jump, and
    // 4.0 gives about 1.78.
    return std::pow(value, 1.0f / 2.4f);
}

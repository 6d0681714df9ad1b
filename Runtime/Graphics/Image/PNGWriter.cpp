/*
 * Encodes an image as PNG by converting it to 8-bit RGB or RGBA, then letting libpng push its
 * output through a callback that appends to the caller's array. EncodeRows runs the encoding under
 * a setjmp, so a libpng error, including a failed append, comes back as a false result. The file
 * variant encodes to memory first, so a failed encode never touches the path.
 */
#include "Runtime/Graphics/Image/PNGWriter.h"

#include "Runtime/Graphics/Image/ImageBuffer.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Utilities/File.h"

#include <png.h>

#include <climits>
#include <cstring>
#include <csetjmp>
#include <vector>

namespace
{
struct PngOutput
{
    dynamic_array<uint8_t>* bytes;
    bool failed;
};

void AppendChunk(png_structp png, png_bytep data, png_size_t length)
{
    PngOutput* out = static_cast<PngOutput*>(png_get_io_ptr(png));
    const uint32_t old = out->bytes->size();
    // The sum is taken in 64 bits because the array counts in 32; a wrapped size would let the
    // copy run past the end. The flag is set before png_error, which does not return.
    if (uint64_t(old) + length > UINT32_MAX || !out->bytes->resize_no_init(old + uint32_t(length), true))
    {
        out->failed = true;
        png_error(png, "out of memory");
    }
    std::memcpy(out->bytes->data() + old, data, length);
}

void FlushNothing(png_structp) {}

void SilentWarning(png_structp, png_const_charp) {}

// libpng needs an error handler that never returns; this one lands at the setjmp in EncodeRows.
[[noreturn]] void JumpOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Only plain data lives in this frame: libpng's error path jumps back here.
bool EncodeRows(png_bytep* rows, uint32_t width, uint32_t height, int colorType, PngOutput* output)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, SilentWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, output, AppendChunk, FlushNothing);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

bool WritePNGToBuffer(const ImageBuffer& image, dynamic_array<uint8_t>& output)
{
    if (!image.IsValid())
        return false;
    const bool rgb = image.GetFormat() == kTexFormatRGB24 || image.GetFormat() == kTexFormatRGB16;
    ImageBuffer converted;
    if (!converted.Allocate(image.GetWidth(), image.GetHeight(), rgb ? kTexFormatRGB24 : kTexFormatRGBA32))
        return false;
    ImageBuffer::ConvertInto(converted, image, kImageBlitCopy);

    // Held here rather than in EncodeRows, where a longjmp would skip the vector's destructor. For
    // height 3 the entries point at rows 2, 1, 0.
    std::vector<png_bytep> rows(size_t(converted.GetHeight()));
    for (int y = 0; y < converted.GetHeight(); ++y)
        rows[size_t(y)] = converted.GetRowPtr(converted.GetHeight() - 1 - y);

    // The array may already hold bytes, so success is judged by growth from this size.
    const uint32_t before = output.size();
    output.reserve(before + 4096);
    PngOutput out = {&output, false};
    const bool ok = EncodeRows(rows.data(), uint32_t(converted.GetWidth()), uint32_t(converted.GetHeight()),
                               rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, &out);
    return ok && !out.failed && output.size() > before;
}

bool WritePNGToFile(const ImageBuffer& image, const std::string& path)
{
    dynamic_array<uint8_t> bytes(kMemGLibImage);
    // The count is passed on as an int, so larger results are refused before the cast.
    if (!WritePNGToBuffer(image, bytes) || bytes.size() > uint32_t(INT_MAX))
        return false;
    return WriteBytesToFile(bytes.data(), int(bytes.size()), path);
}

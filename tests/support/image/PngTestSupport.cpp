/*
 * Makes PNG and JPEG files in memory and decodes PNG bytes to RGBA. MakePng passes its rows to
 * libpng already packed, so a test chooses the exact colour type, depth, palette, transparency and
 * gamma. The functions keep no state between calls.
 */
#include "tests/support/image/PngTestSupport.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace imagetest
{
namespace
{
// libpng calls this repeatedly with successive pieces of the file; the io pointer is MakePng's
// output vector.
void Append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// Memory needs no flush, but a null callback would select libpng's default, which expects a FILE.
void NoFlush(png_structp) {}
} // namespace

DecodedPng DecodePngRGBA(const uint8_t* data, size_t size)
{
    DecodedPng result;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
        return result;
    // Replaces the file's own format found by the first call, so libpng converts to 8-bit RGBA.
    // PNG_IMAGE_SIZE depends on it: 3 x 2 pixels give 24 bytes.
    image.format = PNG_FORMAT_RGBA;
    result.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, result.rgba.data(), 0, nullptr))
        return result;
    result.ok = true;
    result.width = image.width;
    result.height = image.height;
    return result;
}

std::vector<uint8_t> MakePng(uint32_t width, uint32_t height, int colorType, int bitDepth,
                             const std::vector<std::vector<uint8_t>>& rows, const std::vector<uint8_t>& paletteRGB,
                             const std::vector<uint8_t>& transparency, double gamma)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng errors jump back here, and the caller gets an empty vector.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, Append, NoFlush);
    png_set_IHDR(png, info, width, height, bitDepth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // An incomplete last triple is dropped: 7 bytes give 2 entries.
    for (size_t i = 0; i + 2 < paletteRGB.size(); i += 3)
        palette.push_back(png_color{paletteRGB[i], paletteRGB[i + 1], paletteRGB[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!transparency.empty())
        png_set_tRNS(png, info, transparency.data(), int(transparency.size()), nullptr);
    if (gamma > 0.0)
        png_set_gAMA(png, info, gamma);
    // Writes the palette, transparency and gamma set above, which must precede the image data.
    png_write_info(png, info);
    for (const auto& row : rows)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> MakeJpeg(int width, int height, int components, const std::vector<uint8_t>& pixels, int quality)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // The defaults depend on in_color_space and include a quality, so this sits between the two
    // settings.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        // Rows have no padding: at width 10 in RGB, row 3 starts at byte 90.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t(cinfo.next_scanline) * size_t(width * components));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The buffer and size are final after jpeg_finish_compress. Destroying the compressor does not
    // free the buffer, hence the separate free.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}
} // namespace imagetest

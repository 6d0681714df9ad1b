/*
 * Decodes a JPEG or PNG held in memory into a texture, choosing the target only once the picture's
 * size is known. LoadImageIntoTexture builds a DecodeSink around a TextureTarget and tries
 * DecodeJpeg, then DecodePng. Each decoder reads its header, calls the sink's begin (BeginTexture)
 * for the address of the bottom row and the row distance, and writes the rows from the top of the
 * picture downwards. A decoder may fail after the texture has been resized or partly written, so
 * the next decoder or MakeErrorPicture then sets the texture up again.
 */
#include "Runtime/Graphics/ImageDecoding.h"

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Graphics/Image/ImageBuffer.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/JpegMemorySource.h"
#include "Runtime/Graphics/Texture2D.h"

#include <jerror.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace
{
// Where the decoders put their rows: the caller's sink decides on the
// target once the header is known. Plain data only, because the decoders'
// error paths jump across the frames that use it.
struct DecodeSink
{
    // Answers the address of the first pixel of bottom row 0 and the row
    // distance, for width x height; null to refuse the picture.
    uint8_t* (*begin)(DecodeSink* sink, uint32_t width, uint32_t height, size_t* rowBytes);
    // The TextureTarget that BeginTexture casts this pointer back to; it must outlive the decode.
    void* context;
    bool compressing; // the picture goes into an RGBA32 buffer for a compressor
};

// ---- JPEG ------------------------------------------------------------------

struct JpegErrorJump
{
    // Must stay the first member: JpegJumpOut casts cinfo->err, which points at pub, back to the
    // whole record to reach jump.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default handler ends the process.
// Jumping to the setjmp in DecodeJpeg turns a broken file into a plain false.
[[noreturn]] void JpegJumpOut(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegErrorJump*>(cinfo->err)->jump, 1);
}

// Replaces the default handler, which prints to stderr. Data that is really a PNG goes through
// DecodeJpeg first, so failures here are ordinary.
void JpegSilent(j_common_ptr) {}

// Everything here is plain data: libjpeg's error exit jumps back to the
// setjmp below and the decompressor is then destroyed explicitly.
bool DecodeJpeg(const uint8_t* data, size_t size, DecodeSink* sink)
{
    JpegErrorJump errors;
    jpeg_decompress_struct cinfo;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JpegJumpOut;
    errors.pub.output_message = JpegSilent;
    // Armed before the first libjpeg call that can raise an error. A jump back here lands in the
    // branch that destroys the decompressor and with it all memory from its pools.
    if (setjmp(errors.jump))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    SetJpegMemorySource(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    // Only colour (3) and greyscale (1) files are taken; four-component files such as CMYK are
    // refused, since the loop below writes red, green and blue only.
    if (cinfo.num_components != 3 && cinfo.num_components != 1)
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const bool colour = cinfo.num_components == 3;
    cinfo.out_color_space = colour ? JCS_RGB : JCS_GRAYSCALE;
    // Fills output_width and output_height without starting decompression, so the sink can refuse
    // the size before libjpeg allocates its working buffers.
    jpeg_calc_output_dimensions(&cinfo);
    size_t rowBytes = 0;
    uint8_t* pixels = sink->begin(sink, cinfo.output_width, cinfo.output_height, &rowBytes);
    if (pixels == nullptr)
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    // Four bytes for the RGBA32 scratch buffer, three for an RGB24 texture; this must match the
    // layout behind the address that begin returned.
    const int outBytes = sink->compressing ? 4 : 3;
    // Taken from libjpeg's image pool rather than the heap, so an error jump out of the loop
    // cannot leak it.
    JSAMPARRAY line = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                 cinfo.output_width * JDIMENSION(cinfo.output_components), 1);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        // The first decoded scanline is the top of the picture: the last row.
        const JDIMENSION row = cinfo.output_height - 1 - cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, line, 1);
        uint8_t* out = pixels + size_t(row) * rowBytes;
        const uint8_t* in = line[0];
        for (JDIMENSION x = 0; x < cinfo.output_width; ++x)
        {
            if (colour)
            {
                out[0] = in[3 * x];
                out[1] = in[3 * x + 1];
                out[2] = in[3 * x + 2];
            }
            else
            {
                out[0] = out[1] = out[2] = in[x];
            }
            // JPEG carries no alpha, so the fourth byte is set to opaque.
            if (outBytes == 4)
                out[3] = 255;
            out += outBytes;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// ---- PNG -------------------------------------------------------------------

struct PngInput
{
    const uint8_t* data;
    size_t size;
    size_t position;
};

void PngRead(png_structp png, png_bytep out, png_size_t length)
{
    PngInput* input = static_cast<PngInput*>(png_get_io_ptr(png));
    // position never exceeds size, so the subtraction cannot wrap. Comparing against the remainder
    // also avoids the overflow that position + length could have. png_error does not return.
    if (length > input->size - input->position)
        png_error(png, "read past the end of the data");
    std::memcpy(out, input->data + input->position, length);
    input->position += length;
}

[[noreturn]] void PngJumpOut(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PngSilent(png_structp, png_const_charp) {}

// Plain data only, as for JPEG. rows is a caller-owned array of at least
// maxRows entries for the row pointers.
bool DecodePng(const uint8_t* data, size_t size, DecodeSink* sink, png_bytep* rows, uint32_t maxRows)
{
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngJumpOut, PngSilent);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Armed only after both structures exist. png and info are not changed after this point, so
    // their values are still defined when a jump comes back here.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    PngInput input = {data, size, 0};
    png_set_read_fn(png, &input, PngRead);
    png_read_info(png, info);
    const uint32_t width = png_get_image_width(png, info);
    const uint32_t height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);

    // From here to png_read_update_info the transforms bring each colour type and bit depth to
    // four 8-bit channels. Samples of 16 bits lose their low byte, packed pixels are spread to a
    // byte each, and palette and grey become RGB.
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (hasTransparency)
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency;
    // Settles the channel order. The scratch buffer takes R, G, B, A, while an ARGB32 texture
    // takes A, R, G, B, so the filler goes in front or the file's own alpha is moved there. A
    // picture without alpha gets 0xFF, opaque.
    if (!hasAlpha)
        png_set_filler(png, 0xFF, sink->compressing ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
    else if (!sink->compressing)
        png_set_swap_alpha(png);
    double fileGamma = 0.0;
    // Corrected only when the file states its gamma. A file value of 0.5 times the 2.0 used here
    // gives 1, which leaves the samples unchanged.
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    png_set_interlace_handling(png);
    // Recomputes the row size after the transforms; the check that follows would otherwise see the
    // size of the file's own rows.
    png_read_update_info(png, info);
    // Guards the writes below: each row must fill exactly four bytes per pixel, and the caller's
    // array must have a pointer slot for each row.
    if (png_get_rowbytes(png, info) != size_t(width) * 4 || height > maxRows)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }

    size_t rowBytes = 0;
    uint8_t* pixels = sink->begin(sink, width, height, &rowBytes);
    if (pixels == nullptr)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    for (uint32_t y = 0; y < height; ++y)
        rows[y] = pixels + size_t(height - 1 - y) * rowBytes;
    // The pointers were filled in reverse, so libpng's first row lands in the highest texture row:
    // with height 4, rows[0] points at row 3 and rows[3] at row 0.
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Reads only the PNG header's height, so the row-pointer array can be sized
// before decoding; 0 when the data is no PNG.
uint32_t PeekPngHeight(const uint8_t* data, size_t size)
{
    // Signature (8), chunk length (4), "IHDR" (4), width (4), height (4).
    if (size < 24 || png_sig_cmp(data, 0, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return 0;
    // PNG integers are big-endian: the bytes 00 00 02 58 give 2 * 256 + 88 = 600.
    return uint32_t(data[20]) << 24 | uint32_t(data[21]) << 16 | uint32_t(data[22]) << 8 | uint32_t(data[23]);
}

// ---- Targets ---------------------------------------------------------------

struct TextureTarget
{
    Texture2D* texture;
    int format;           // the texture's format for this decoder
    ImageBuffer* scratch; // RGBA32 buffer when compressing
};

// Called by the decoders once the header is known. It refuses by returning null, and otherwise
// gives the texture the right size and format and returns where the pixels go.
uint8_t* BeginTexture(DecodeSink* sink, uint32_t width, uint32_t height, size_t* rowBytes)
{
    TextureTarget& target = *static_cast<TextureTarget*>(sink->context);
    Texture2D& texture = *target.texture;
    if (width == 0 || height == 0 || !ImageAreaFits(width, height))
        return nullptr;
    if (sink->compressing)
    {
        // The compressor would need the whole chain of RGBA32 levels.
        uint64_t total = 0;
        const int levels = texture.HasMipLevels() ? MipLevelCount(int(width), int(height), 1) : 1;
        for (int level = 0; level < levels; ++level)
            total += LevelByteSize(std::max(int(width) >> level, 1), std::max(int(height) >> level, 1), kTexFormatRGBA32);
        if (total > uint64_t(INT32_MAX))
            return nullptr;
    }
    // Existing pixel memory is kept when size and format already match and the texture still has
    // readable data; otherwise it is allocated anew, with a mip chain if the texture had one.
    if (texture.GetDataWidth() != int(width) || texture.GetDataHeight() != int(height) ||
        texture.GetTextureFormat() != target.format || texture.GetRawImageData() == nullptr)
    {
        if (!texture.AllocatePixels(int(width), int(height), target.format,
                                    texture.HasMipLevels() ? kAllocateMipMaps : 0, 1))
            return nullptr;
    }
    // When compressing, the texture itself now has a DXT format and the decoder writes to the
    // scratch buffer, whose row distance comes from the buffer.
    if (sink->compressing)
    {
        if (!target.scratch->Allocate(int(width), int(height), kTexFormatRGBA32))
            return nullptr;
        *rowBytes = size_t(target.scratch->GetRowBytes());
        return target.scratch->GetImageData();
    }
    *rowBytes = size_t(width) * size_t(GetBytesFromTextureFormat(target.format));
    return texture.GetRawImageData();
}

// Rows from the bottom (row 0) up; W white, R red.
const char* const kErrorPicture[8] = {
    "WWWRRWWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW", "WWWWRRWW", "WRRWWRRW", "WRRWWRRW", "WWRRRRWW",
};

// The strings are listed bottom row first, like the texture, so they are copied without flipping.
// The rows follow one another without padding, 8 * 8 * 3 = 192 bytes in all.
void MakeErrorPicture(Texture2D& texture)
{
    if (!texture.AllocatePixels(8, 8, kTexFormatRGB24, 0, 1))
        return;
    uint8_t* p = texture.GetRawImageData();
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            const bool red = kErrorPicture[y][x] == 'R';
            p[0] = 255;
            p[1] = red ? 0 : 255;
            p[2] = red ? 0 : 255;
            p += 3;
        }
    }
}
} // namespace

bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool allowCompression,
                          bool markNonReadable, bool* r_decoded)
{
    const bool compressing = allowCompression && GetDeviceCaps().decoderFlag;
    ImageBuffer scratch;
    // JPEG has no alpha, so the first attempt uses a format without it; the PNG attempt below
    // switches to one that has it.
    TextureTarget target = {&texture, compressing ? kTexFormatDXT1 : kTexFormatRGB24, &scratch};
    DecodeSink sink = {BeginTexture, &target, compressing};

    bool decoded = data != nullptr && size > 0 && DecodeJpeg(data, size, &sink);
    if (!decoded && data != nullptr)
    {
        target.format = compressing ? kTexFormatDXT5 : kTexFormatARGB32;
        const uint32_t height = PeekPngHeight(data, size);
        // The height comes straight from the file and sizes the array, so it is bounded first.
        // Zero means the data is no PNG.
        if (height > 0 && height <= 10000)
        {
            // The vector lives in this frame because libpng's error jump ends inside DecodePng; a
            // vector over there could be skipped without its destructor running.
            std::vector<png_bytep> rows(height);
            decoded = DecodePng(data, size, &sink, rows.data(), height);
        }
    }
    if (!decoded)
        MakeErrorPicture(texture);
    if (r_decoded != nullptr)
        *r_decoded = decoded;

    scratch.Free();
    const int format = texture.GetTextureFormat();
    // A compressed target returns before the upload and before markNonReadable is applied,
    // although r_decoded may already say true. The error picture is RGB24, so it passes on to the
    // upload.
    if (format >= kTexFormatDXT1 && format <= kTexFormatDXT5)
        return false;
    if (markNonReadable)
        texture.MakeUnreadable();
    texture.RegenerateMipsAndSend();
    return true;
}

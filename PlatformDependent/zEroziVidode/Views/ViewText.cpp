/*
 * Opens the font faces on first use and keeps them in one static set that measuring, wrapping and
 * rendering share. OpenFace is the single way in: it also sets the pixel size on the shared face,
 * so each user asks it again before reading metrics or glyphs. Measuring works at a fixed size and
 * scales the result, while rendering uses the real pixel size. Both decode text with NextCodePoint
 * and add up plain glyph advances, so a bitmap's width and its pen positions agree.
 */
#include "PlatformDependent/zEroziVidode/Views/ViewText.h"

#include "PlatformDependent/zEroziVidode/Views/TextWrap.h"

#include "Runtime/Utilities/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace
{
// Texts are measured at this pixel size and scaled to the size asked for.
const int kMeasureSize = 64;

struct Face
{
    FT_Face face = nullptr;
    // Set before the first attempt, so a file that fails to open is neither read nor logged again
    // until ReleaseViewText.
    bool tried = false;
    int pixelSize = 0;
};

struct Faces
{
    FT_Library library = nullptr;
    bool libraryTried = false;
    Face regular, bold;
};

Faces s_Faces;

FT_Face OpenFace(bool bold, int pixelSize)
{
    if (!s_Faces.libraryTried)
    {
        s_Faces.libraryTried = true;
        if (FT_Init_FreeType(&s_Faces.library) != 0)
        {
            s_Faces.library = nullptr;
            ErrorString("Platform views: FreeType does not start; their texts are not drawn");
        }
    }
    if (s_Faces.library == nullptr)
        return nullptr;
    const char* boldFile = DUZAD_BUILTIN_BOLD_FONT_FILE;
    // Without a bold face the regular one stands in.
    if (bold && boldFile[0] == '\0')
        bold = false;
    Face& face = bold ? s_Faces.bold : s_Faces.regular;
    if (!face.tried)
    {
        face.tried = true;
        const char* file = bold ? boldFile : DUZAD_BUILTIN_FONT_FILE;
        if (FT_New_Face(s_Faces.library, file, 0, &face.face) != 0)
        {
            face.face = nullptr;
            ErrorString((std::string("Platform views: cannot read the font '") + file +
                         "'; their texts are not drawn")
                            .c_str());
        }
    }
    // The retry asks for the regular face, so it goes one level deep at most.
    if (face.face == nullptr && bold)
        return OpenFace(false, pixelSize);
    if (face.face == nullptr)
        return nullptr;
    // Measuring and rendering alternate sizes on the same face; remembering the last one skips
    // needless resizing. It is stored only after success, so a failed size is tried again.
    if (face.pixelSize != pixelSize)
    {
        if (FT_Set_Pixel_Sizes(face.face, 0, FT_UInt(pixelSize)) != 0)
            return nullptr;
        face.pixelSize = pixelSize;
    }
    return face.face;
}

// The next code point of UTF-8 text; a byte that starts no valid sequence
// stands for itself (as Latin-1), so no text is ever cut short.
uint32_t NextCodePoint(const std::string& text, size_t& at)
{
    const unsigned char first = static_cast<unsigned char>(text[at]);
    int length = first < 0x80 ? 1 : (first >> 5) == 0x6 ? 2 : (first >> 4) == 0xE ? 3 : (first >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + size_t(length) > text.size())
    {
        ++at;
        return first;
    }
    // Keeps the payload bits of the lead byte. For the bytes C3 A9 the length is 2, 0xC3 & 0x1F
    // gives 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
    uint32_t code = length == 1 ? first : first & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i)
    {
        const unsigned char next = static_cast<unsigned char>(text[at + size_t(i)]);
        if ((next & 0xC0) != 0x80)
        {
            // Only the first byte is consumed; the following ones are decoded afresh by the next
            // call.
            ++at;
            return first;
        }
        code = (code << 6) | (next & 0x3F);
    }
    at += size_t(length);
    return code;
}

// The advance of the text in 26.6 pixels at the face's size.
long Advance26(FT_Face face, const std::string& text)
{
    long pen = 0;
    for (size_t at = 0; at < text.size();)
    {
        const uint32_t code = NextCodePoint(text, at);
        // A glyph that fails to load adds no width; RenderViewTextLine skips it likewise.
        if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) == 0)
            pen += face->glyph->advance.x;
    }
    return pen;
}

} // namespace

bool ViewTextAvailable(bool bold)
{
    return OpenFace(bold, kMeasureSize) != nullptr;
}

float MeasureViewText(const std::string& text, const ViewFont& font)
{
    FT_Face face = OpenFace(font.bold, kMeasureSize);
    if (face == nullptr || text.empty())
        return 0.0f;
    // The first division turns 26.6 units into pixels, the second undoes the measuring size: an
    // advance of 2048 is 32 pixels, which at size 17 gives 8.5 points.
    return float(Advance26(face, text)) / 64.0f * font.size / float(kMeasureSize);
}

float ViewLineHeight(const ViewFont& font)
{
    FT_Face face = OpenFace(font.bold, kMeasureSize);
    // Without a face lines still get a usable distance, 20.4 points at size 17.
    if (face == nullptr)
        return font.size * 1.2f;
    return float(face->size->metrics.height) / 64.0f * font.size / float(kMeasureSize);
}

std::vector<std::string> WrapViewText(const std::string& text, const ViewFont& font, float width, int maxLines)
{
    return WrapTextLines(text, width, maxLines, [&](const std::string& line) { return MeasureViewText(line, font); });
}

ViewTextBitmap RenderViewTextLine(const std::string& line, bool bold, int pixelSize)
{
    ViewTextBitmap bitmap;
    pixelSize = std::clamp(pixelSize, 1, 512);
    FT_Face face = OpenFace(bold, pixelSize);
    if (face == nullptr)
        return bitmap;
    const long ascender = face->size->metrics.ascender;
    // Adding 63 rounds 26.6 units up to whole pixels: 3800 units are 59.4 pixels and give 60.
    bitmap.ascent = int((ascender + 63) / 64);
    bitmap.height = std::max(1, int((face->size->metrics.height + 63) / 64));
    // The two spare columns leave some room for a last glyph that reaches past its advance;
    // whatever still falls outside is clipped below.
    bitmap.width = std::max(1, int((Advance26(face, line) + 63) / 64) + 2);
    bitmap.coverage.assign(size_t(bitmap.width) * size_t(bitmap.height), 0);
    long pen = 0;
    for (size_t at = 0; at < line.size();)
    {
        const uint32_t code = NextCodePoint(line, at);
        if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& glyph = slot->bitmap;
        // The pen stays in 26.6 units and is rounded per glyph, so rounding errors do not add up
        // along the line.
        const int left = int((pen + 32) / 64) + slot->bitmap_left;
        const int top = bitmap.ascent - slot->bitmap_top;
        for (unsigned row = 0; row < glyph.rows; ++row)
        {
            const int y = top + int(row);
            if (y < 0 || y >= bitmap.height)
                continue;
            for (unsigned column = 0; column < glyph.width; ++column)
            {
                const int x = left + int(column);
                if (x < 0 || x >= bitmap.width)
                    continue;
                uint8_t& to = bitmap.coverage[size_t(y) * size_t(bitmap.width) + size_t(x)];
                const uint8_t from = glyph.buffer[row * unsigned(std::abs(glyph.pitch)) + column];
                // Neighbouring glyphs may overlap; the larger coverage wins, so the empty part of
                // one box does not erase the other glyph.
                to = std::max(to, from);
            }
        }
        pen += slot->advance.x;
    }
    return bitmap;
}

// Faces go before the library, because FT_Done_FreeType destroys the faces it still owns. The
// reset also clears the tried flags, so a font that failed earlier gets another attempt.
void ReleaseViewText()
{
    for (Face* face : {&s_Faces.regular, &s_Faces.bold})
    {
        if (face->face != nullptr)
            FT_Done_Face(face->face);
        *face = Face();
    }
    if (s_Faces.library != nullptr)
        FT_Done_FreeType(s_Faces.library);
    s_Faces = Faces();
}

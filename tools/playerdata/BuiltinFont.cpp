/*
 * Renders the characters of one face into a single alpha texture and hands out the result in
 * several forms: engine objects for the resource file, a text table and a text width. Bake does
 * the FreeType work on first use and keeps the outcome, so the texture, the font's rectangles and
 * the table agree on where each glyph lies. The font and its texture are made by separate calls in
 * either order, tied together only by the path IDs the caller passes. When the bake fails, the
 * callers return null, an empty string or a width of 0.
 */
#include "tools/playerdata/BuiltinFont.h"

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "tools/playerdata/PlayerDataWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

namespace
{
const int kPixelSize = 16;
const int kFirstCode = 32;
const int kLastCode = 126;
const int kTextureWidth = 256;
// Texels left empty around each glyph, so bilinear sampling never reaches
// a neighbour.
const int kPadding = 1;

// Where one glyph sits in the texture and how it is placed in a line. left and bearingTop are
// pixels from the pen on the baseline with y up, so the box runs vertically from bearingTop -
// height to bearingTop.
struct BakedGlyph
{
    int code = 0;
    int x = 0, top = 0; // texel position of the glyph's top-left corner, rows from the top
    int width = 0, height = 0;
    int left = 0, bearingTop = 0;
    float advance = 0.0f;
};

struct BakedFont
{
    // Stays false on the early returns of Bake; the functions that build objects or the table test
    // it before using the rest.
    bool ok = false;
    std::vector<BakedGlyph> glyphs;
    std::vector<KerningEntry> kerning;
    std::vector<UInt8> texels; // rows bottom-up, kTextureWidth x height
    int height = 0;
    float lineSpacing = 0.0f;
    float ascent = 0.0f;
    std::string family;
};

// The face rendered once per process.
const BakedFont& Bake()
{
    // A function-local static is initialised on the first call only. A failure is kept too, so
    // later calls neither retry nor repeat the message.
    static const BakedFont baked = [] {
        BakedFont font;
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0)
        {
            std::fprintf(stderr, "playerdata: FreeType does not start\n");
            return font;
        }
        FT_Face face = nullptr;
        // The size is set only if the face opened, so a failure can leave face either null or
        // open; the cleanup below tells the two apart.
        if (FT_New_Face(library, DUZAD_BUILTIN_FONT_FILE, 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, kPixelSize) != 0)
        {
            std::fprintf(stderr, "playerdata: cannot read the font '%s'\n", DUZAD_BUILTIN_FONT_FILE);
            if (face != nullptr)
                FT_Done_Face(face);
            FT_Done_FreeType(library);
            return font;
        }
        font.family = face->family_name != nullptr ? face->family_name : "";
        // FreeType gives these metrics in 1/64 pixel: a height of 1216 means 19 pixels. The
        // advances and the kerning offsets below are scaled the same way.
        font.lineSpacing = float(face->size->metrics.height) / 64.0f;
        font.ascent = float(face->size->metrics.ascender) / 64.0f;

        // Shelf packing, rows from the top; bitmaps kept until the height is known.
        std::vector<std::vector<UInt8>> bitmaps;
        int penX = kPadding, penY = kPadding, shelf = 0;
        for (int code = kFirstCode; code <= kLastCode; ++code)
        {
            // A code that does not load is left out, so a glyph's position in the list is not its
            // code minus 32. Readers must go by the code field.
            if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER) != 0)
                continue;
            const FT_GlyphSlot slot = face->glyph;
            BakedGlyph glyph;
            glyph.code = code;
            glyph.width = int(slot->bitmap.width);
            glyph.height = int(slot->bitmap.rows);
            glyph.left = slot->bitmap_left;
            glyph.bearingTop = slot->bitmap_top;
            glyph.advance = float(slot->advance.x) / 64.0f;
            // Starts a new shelf when the glyph and its right padding do not fit. A glyph 10 wide
            // at penX 245 ends exactly at 256 and stays; at 246 it would need 257 and wraps.
            if (penX + glyph.width + kPadding > kTextureWidth)
            {
                penX = kPadding;
                penY += shelf + kPadding;
                shelf = 0;
            }
            glyph.x = penX;
            glyph.top = penY;
            penX += glyph.width + kPadding;
            shelf = std::max(shelf, glyph.height);
            // The glyph slot is reused by the next FT_Load_Char, so the bitmap is copied out now.
            // Rows are copied singly because FreeType's pitch may differ from the width. A glyph
            // without rows skips the loop and leaves an empty bitmap.
            std::vector<UInt8> bitmap(size_t(glyph.width) * size_t(glyph.height));
            for (int row = 0; row < glyph.height; ++row)
                std::memcpy(&bitmap[size_t(row) * size_t(glyph.width)],
                            slot->bitmap.buffer + std::ptrdiff_t(row) * slot->bitmap.pitch, size_t(glyph.width));
            // Both lists grow together, so bitmaps[g] belongs to glyphs[g] in the copy loop
            // further down.
            bitmaps.push_back(std::move(bitmap));
            font.glyphs.push_back(glyph);
        }
        // The bottom padding is included, then the height is doubled from 16 until it fits: 70
        // used rows give a texture 128 high.
        const int used = penY + shelf + kPadding;
        font.height = 16;
        while (font.height < used)
            font.height *= 2;
        font.texels.assign(size_t(kTextureWidth) * size_t(font.height), 0);
        for (size_t g = 0; g < font.glyphs.size(); ++g)
        {
            const BakedGlyph& glyph = font.glyphs[g];
            for (int row = 0; row < glyph.height; ++row)
            {
                // Flips from packing order, rows from the top, to the texture's bottom-up rows: at
                // height 128, row 0 of a glyph with top 1 lands in texture row 126.
                const int textureRow = font.height - 1 - (glyph.top + row);
                std::memcpy(&font.texels[size_t(textureRow) * kTextureWidth + size_t(glyph.x)],
                            &bitmaps[g][size_t(row) * size_t(glyph.width)], size_t(glyph.width));
            }
        }
        // Pairs of the face's kerning table; the codes are below 128, so the
        // ascending order is also the order of their signed low bytes.
        if (FT_HAS_KERNING(face))
        {
            // Asks for 95 x 95 = 9025 ordered pairs. FreeType wants glyph indices, hence the
            // lookups, but the entries store character codes, and pairs with no offset are
            // dropped.
            for (int first = kFirstCode; first <= kLastCode; ++first)
                for (int second = kFirstCode; second <= kLastCode; ++second)
                {
                    FT_Vector delta;
                    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, FT_ULong(first)),
                                       FT_Get_Char_Index(face, FT_ULong(second)), FT_KERNING_DEFAULT, &delta) == 0 &&
                        delta.x != 0)
                        font.kerning.push_back(KerningEntry{UInt16(first), UInt16(second), float(delta.x) / 64.0f});
                }
        }
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        // A face that opened but yielded no glyph counts as a failure as well.
        font.ok = !font.glyphs.empty();
        return font;
    }();
    return baked;
}
} // namespace

Object* MakeBuiltinFontTexture(PlayerDataWriter& writer, int pathID)
{
    const BakedFont& baked = Bake();
    if (!baked.ok)
        return nullptr;
    Texture2D* texture = writer.Create<Texture2D>(pathID);
    if (texture == nullptr || !texture->AllocatePixels(kTextureWidth, baked.height, kTexFormatAlpha8, 0, 1))
        return nullptr;
    texture->SetName("Font Texture");
    // The copy takes its length from the baked texels, so it relies on the allocation above having
    // the same width and height at one byte per texel. Both sizes come from the same bake.
    std::memcpy(texture->GetRawImageData(), baked.texels.data(), baked.texels.size());
    texture->GetSettingsForWriting().m_WrapMode = 1; // clamp
    texture->SetIsReadable(false);
    return texture;
}

Object* MakeBuiltinFont(PlayerDataWriter& writer, int pathID, int materialPathID, int texturePathID)
{
    const BakedFont& baked = Bake();
    if (!baked.ok)
        return nullptr;
    Font* font = writer.Create<Font>(pathID);
    if (font == nullptr)
        return nullptr;
    font->Reset();
    font->SetName("Arial");
    font->SetGrid(false, 0, 0);
    font->SetAsciiStartOffset(0);
    font->SetKerning(1.0f);
    font->SetLineSpacing(baked.lineSpacing);
    font->SetFontSize(kPixelSize);
    font->SetAscent(baked.ascent);
    font->GetFontNames().push_back(baked.family);
    PPtr<Duzad::Material> material;
    // The reference is formed from the file's path name and the path ID, with no pointer to the
    // material, so that object need not be at hand here. The texture below is referenced the same
    // way.
    material.SetInstanceID(PlayerDataWriter::InstanceIDOf(writer.GetPathName(), materialPathID));
    font->SetDefaultMaterial(material);
    PPtr<Texture> texture;
    texture.SetInstanceID(PlayerDataWriter::InstanceIDOf(writer.GetPathName(), texturePathID));
    font->SetTexture(texture);
    const float W = float(kTextureWidth), H = float(baked.height);
    for (const BakedGlyph& glyph : baked.glyphs)
    {
        // The rectangle has a negative height, as it starts at the glyph's top: with an ascent of
        // 15, a bearing of 12 and a height of 12, it starts at y = -3 and ends at -15.
        CharacterInfo info;
        info.index = unsigned(glyph.code);
        // The pen stands at the top of the line (y up): a glyph's top lies
        // the ascent less its bearing below it.
        info.vert = Rectf(float(glyph.left), float(glyph.bearingTop) - baked.ascent, float(glyph.width),
                          -float(glyph.height));
        // Packing counted rows from the top while v runs upwards: at height 128, a glyph 12 high
        // with top 1 has its bottom edge at 115, so v starts at 115/128.
        const float bottom = float(baked.height - glyph.top - glyph.height);
        info.uv = Rectf(float(glyph.x) / W, bottom / H, float(glyph.width) / W, float(glyph.height) / H);
        info.width = glyph.advance;
        font->GetCharacterRects().push_back(info);
    }
    font->GetKerningValues().entries = baked.kerning;
    return font;
}

std::string BuiltinGlyphTable()
{
    const BakedFont& baked = Bake();
    if (!baked.ok)
        return std::string();
    std::ostringstream out;
    // The classic locale keeps '.' as the decimal point whatever the global locale is, and nine
    // significant digits are enough to read a float back unchanged.
    out.imbue(std::locale::classic());
    out.precision(9);
    out << "spacing " << baked.lineSpacing << "\n";
    const float W = float(kTextureWidth), H = float(baked.height);
    for (const BakedGlyph& glyph : baked.glyphs)
    {
        // The same texture flip as in MakeBuiltinFont. The pixel box written below stays relative
        // to the baseline, though, without the ascent taken off.
        const float bottom = float(baked.height - glyph.top - glyph.height);
        out << "glyph " << glyph.code << " " << float(glyph.x) / W << " " << bottom / H << " "
            << float(glyph.x + glyph.width) / W << " " << (bottom + float(glyph.height)) / H << " " << glyph.left
            << " " << glyph.bearingTop - glyph.height << " " << glyph.left + glyph.width << " " << glyph.bearingTop
            << " " << glyph.advance << "\n";
    }
    for (const KerningEntry& pair : baked.kerning)
        out << "kern " << pair.first << " " << pair.second << " " << pair.offset << "\n";
    return out.str();
}

float BuiltinTextWidth(const std::string& text)
{
    const BakedFont& baked = Bake();
    float width = 0.0f;
    // No pair has -1 as its first code, so the first character gets no kerning.
    int previous = -1;
    // Taken as unsigned so that bytes from 128 up stay positive; they match no glyph and no pair,
    // and add nothing. For two characters the sum is the first advance, the pair's offset and the
    // second advance.
    for (unsigned char c : text)
    {
        for (const KerningEntry& pair : baked.kerning)
            if (pair.first == previous && pair.second == c)
                width += pair.offset;
        for (const BakedGlyph& glyph : baked.glyphs)
            if (glyph.code == c)
                width += glyph.advance;
        previous = c;
    }
    return width;
}

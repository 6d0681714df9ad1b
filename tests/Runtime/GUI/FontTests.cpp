// Font: glyph lookup of bitmap and grid fonts, case conversion, overrides,
// kerning, line spacing, the transfer and the after-load of dynamic fonts.
#include "tests/Runtime/GUI/TextTestFixture.h"

#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Material.h"

#include <climits>
#include <cstring>

namespace
{
// Checks how a font turns character codes into glyph indices, quads and widths, and how its fields
// survive a write and a read. Fonts come from the fixture's helpers, get changed through setters
// or by editing their arrays in place, and are then queried. Tests that edit the glyph records or
// read a font from bytes run the lookup build or AfterLoad before asking for widths. The fixture's
// log is the second result checked: reports are counted by exact text, so both a missing and a
// repeated report fail.
const char* const kOverride = "Font size and style overrides are only supported for dynamic fonts.";

// Adds nothing to TextTest; it exists so that these tests are grouped under their own suite name.
class FontTest : public TextTest
{
};

TEST_F(FontTest, AsciiOffsetMapsCodesToGlyphIndices)
{
    // The last argument is the start offset, subtracted from a code to get its glyph index: 65 -
    // 32 = 33 and 20 - 32 = -12. A negative index is a valid answer here and simply finds no
    // record.
    Font* font = NewBitmapFont({{65, 9, Rectf(0, 8, 9, -10)}}, 12.0f, 32);
    EXPECT_EQ(font->GetCharacterIndex(65), 33);
    EXPECT_EQ(font->GetCharacterIndex(20), -12);
    EXPECT_FLOAT_EQ(font->GetCharacterWidth(65), 9.0f);
    Rectf vert, uv;
    // Starts as true so that the check below proves the call writes false even for a code without
    // a glyph.
    bool flipped = true;
    font->GetCharacterRenderInfo(20, 0, 0, vert, uv, flipped);
    EXPECT_EQ(vert, Rectf()) << "code 20 has no glyph";
    EXPECT_EQ(uv, Rectf());
    EXPECT_FALSE(flipped);
    EXPECT_EQ(font->GetCharacterWidth(20), 0.0f);
    EXPECT_TRUE(log->Messages().empty());
}

TEST_F(FontTest, AnExtremeStartOffsetWrapsLikeTheRecordsIndices)
{
    // A font file's offset of -2^31: code 65 is glyph 2^31 + 65, which the
    // record holds as an unsigned index; nothing overflows.
    Font* font = NewBitmapFont({{65, 9, Rectf(0, 8, 9, -10)}}, 12.0f, INT_MIN);
    // 65 - (-2^31) does not fit a signed int, so the wrapped result is compared as unsigned:
    // 0x80000000 + 0x41.
    EXPECT_EQ(unsigned(font->GetCharacterIndex(65)), 0x80000041u);
    EXPECT_FLOAT_EQ(font->GetCharacterWidth(65), 9.0f);
    EXPECT_FLOAT_EQ(font->GetCharacterWidth(66), 0.0f);
}

TEST_F(FontTest, GridCellsCountFromTheTopLeft)
{
    // Code 17 in a 16 by 16 grid is column 1 of row 1 (17 = 1 * 16 + 1). V runs upwards from the
    // bottom of the texture, so the lower edge of the second row from the top is 1 - 2/16.
    Font* font = NewFont();
    font->SetGrid(true, 16, 16);
    font->SetKerning(0.75f);
    font->GetPerCharacterKerning().push_back({18, 0.5f});
    font->GetPerCharacterKerning().push_back({18, 0.25f}); // the first pair of a code wins
    font->AfterLoad(1);
    Rectf vert, uv;
    bool flipped = true;
    font->GetCharacterRenderInfo(17, 0, 0, vert, uv, flipped);
    EXPECT_EQ(vert, Rectf(0, 0, 1, -1));
    EXPECT_FLOAT_EQ(uv.x, 1.0f / 16);
    EXPECT_FLOAT_EQ(uv.y, 1.0f - 2.0f / 16);
    EXPECT_FLOAT_EQ(uv.width, 1.0f / 16);
    EXPECT_FLOAT_EQ(uv.height, 1.0f / 16);
    EXPECT_FALSE(flipped);
    EXPECT_FLOAT_EQ(font->GetCharacterWidth(17), 0.75f) << "no per-character scale: m_Kerning";
    // 0.75 * 0.5, the general kerning times the code's own scale. Had the second pair for 18 been
    // used, this would be 0.1875.
    EXPECT_FLOAT_EQ(font->GetCharacterWidth(18), 0.375f);
    // 16 * 16 cells hold codes 0 to 255, so 256 is the first code outside the grid.
    EXPECT_TRUE(font->HasCharacterInTexture(255, 0, 0));
    EXPECT_FALSE(font->HasCharacterInTexture(256, 0, 0));
    // Size overrides are not checked for grid fonts.
    font->GetCharacterRenderInfo(17, 30, 0, vert, uv, flipped);
    EXPECT_TRUE(log->Messages().empty());
}

TEST_F(FontTest, SizeOverridesAreReportedOncePerCallForStoredFonts)
{
    // A stored font has one size only. A differing size or a style is reported and then ignored,
    // so callers still get the stored quad and width.
    Font* font = NewBitmapFont({{'A', 9, Rectf(0, 8, 9, -10)}});
    font->SetFontSize(20);
    Rectf vert, uv;
    bool flipped = false;
    font->GetCharacterRenderInfo('A', 20, 0, vert, uv, flipped);
    EXPECT_FLOAT_EQ(font->GetCharacterWidth('A', 20, 0), 9.0f);
    EXPECT_EQ(log->Count(kOverride), 0) << "the font's own size is no override";

    font->GetCharacterRenderInfo('A', 21, 0, vert, uv, flipped);
    EXPECT_EQ(log->Count(kOverride), 1);
    EXPECT_EQ(vert, Rectf(0, 8, 9, -10)) << "answers as for size 0";
    // Size 0 asks for no other size, so the style of 3 alone causes the second report.
    EXPECT_FLOAT_EQ(font->GetCharacterWidth('A', 0, 3), 9.0f);
    EXPECT_EQ(log->Count(kOverride), 2);
}

TEST_F(FontTest, CaseConversionUsesTheSignedLowByte)
{
    Font* font = NewBitmapFont({{65, 9, Rectf(0, 8, 9, -10)}, {97, 5, Rectf(0, 6, 5, -6)}});
    font->SetConvertCase(Font::kConvertUpper);
    EXPECT_EQ(font->GetCharacterIndex(97), 65);
    EXPECT_FLOAT_EQ(font->GetCharacterWidth(97), 9.0f) << "small a shows capital A";
    // 0x161 has the low byte 0x61, which is 97, so it converts to 65 just as a plain small a does.
    EXPECT_EQ(font->GetCharacterIndex(0x161), 65) << "only the low byte is converted";
    // 0xE9 is 233, read as a signed byte 233 - 256 = -23. The upper-case step leaves it alone, and
    // the negative value becomes the index.
    EXPECT_EQ(font->GetCharacterIndex(0xE9), -23) << "bytes above 127 are negative";
    font->SetConvertCase(Font::kConvertLower);
    EXPECT_EQ(font->GetCharacterIndex(65), 97);
}

TEST_F(FontTest, LookupFilesRecordsByPositionAndKey)
{
    std::vector<TestGlyph> glyphs;
    // Record i gets code 40 + i and width i + 1, so a width tells which record answered: 6 means
    // position 5.
    for (int i = 0; i < 6; ++i)
        glyphs.push_back({UInt16(40 + i), float(i + 1), Rectf(0, 1, 1, -1)});
    Font* font = NewBitmapFont(glyphs);
    // A stored index of -1 stands for the record's position.
    font->GetCharacterRects()[5].index = 0xFFFFFFFFu;
    // A duplicate key outside the fast table: the first record wins.
    CharacterInfo big;
    big.index = 300;
    big.width = 3.0f;
    font->GetCharacterRects().push_back(big);
    big.width = 4.0f;
    font->GetCharacterRects().push_back(big);
    // The result equals the number of records, six plus the two with index 300, so a duplicate is
    // counted although lookups never return it.
    EXPECT_EQ(font->BuildCharacterLookup(), 8);
    EXPECT_FLOAT_EQ(font->GetCharacterWidth(5), 6.0f) << "index -1 at position 5 answers glyph 5";
    EXPECT_FLOAT_EQ(font->GetCharacterWidth(300), 3.0f);
    // Building the lookup writes the position back into the record, replacing the -1 for good.
    EXPECT_EQ(font->GetCharacterRects()[5].index, 5u);
}

TEST_F(FontTest, LineSpacingAndTabUnit)
{
    Font* font = NewLayoutFont(10.0f);
    EXPECT_FLOAT_EQ(font->GetLineSpacing(0), 10.0f);
    EXPECT_FLOAT_EQ(font->GetLineSpacing(24), 10.0f) << "no m_FontSize: the stored spacing";
    font->SetFontSize(12);
    // Once the font has a size, the stored spacing scales with the requested one: 10 * 24 / 12 =
    // 20.
    EXPECT_FLOAT_EQ(font->GetLineSpacing(24), 20.0f);
    EXPECT_FLOAT_EQ(font->GetTabUnitWidth(), 4.0f) << "a space of a bitmap font";
}

TEST_F(FontTest, KerningPairsMatchLowBytesInStoredOrder)
{
    // The expected results are addresses of entries in this table, so the entries must not be
    // moved or reassigned once the cases are set up.
    KerningTable table;
    // Stored order: by the signed low byte of the first code, then the second.
    table.entries = {{0xC8, 'A', -3.0f}, {'A', 'V', -0.5f}, {'A', 'W', -0.75f}, {'V', 'A', -0.25f}};
    const struct
    {
        UInt16 previous, current;
        const KerningEntry* expected;
    } cases[] = {
        {'A', 'V', &table.entries[1]},
        {'V', 'A', &table.entries[3]},
        {0x141, 0x256, &table.entries[1]}, // only the low bytes are compared
        {0xC8, 'A', &table.entries[0]},    // 0xC8 sorts first as a negative byte
        {'A', 'A', nullptr},
    };
    // Pointers are compared, not offsets, which proves that the very entry of the table is
    // returned and not an equal one.
    for (const auto& c : cases)
        EXPECT_EQ(FindKerningPair(table, c.previous, c.current), c.expected) << c.previous << "," << c.current;
    EXPECT_EQ(FindKerningPair(KerningTable(), 'A', 'V'), nullptr);
}

TEST_F(FontTest, GridPixelScaleComesFromTheTexture)
{
    // The grid's pixel scale is one over the width of a cell in texels. Without a texture there is
    // no width to divide, and the scale falls back to 1 with a report.
    Font* font = NewFont();
    font->SetGrid(true, 16, 16);
    font->AfterLoad(1);
    EXPECT_FLOAT_EQ(font->GetGridPixelScale(), 1.0f);
    EXPECT_EQ(log->Count("Unable to find texture for font"), 1);

    // 200 is chosen because it does not divide by 16: the integer result is 12, while a float
    // division would give 12.5 and fail the check below.
    Texture2D* texture = CreateTexture2DObject(kInstantiateOrCreateFromCode, kMemTexture);
    ASSERT_TRUE(texture->AllocatePixels(200, 64, kTexFormatAlpha8, 0, 1));
    Duzad::Material* material =
        static_cast<Duzad::Material*>(Object::Produce(Duzad::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    material->Reset();
    material->GetWritableSavedProperties().m_TexEnvs[FastPropertyName("_MainTex")].m_Texture = texture;
    // The font was asked for its scale before it had a material, so the next query also shows that
    // the earlier fallback is not kept.
    font->SetDefaultMaterial(PPtr<Duzad::Material>(material));
    EXPECT_FLOAT_EQ(font->GetGridPixelScale(), 1.0f / 12.0f) << "200 / 16 in integers";
    // No texture was set on the font itself; it is found through the material's _MainTex.
    EXPECT_EQ(font->GetTexture(), texture);
}

TEST_F(FontTest, GridWithoutCellsLogsOnceAndDrawsNothing)
{
    Font* font = NewFont();
    // Zero columns would make every cell width a division by zero. One report comes at load, and
    // later queries answer with empty values.
    font->SetGrid(true, 0, 16);
    font->AfterLoad(1);
    EXPECT_EQ(log->Messages().size(), 1u);
    Rectf vert, uv;
    bool flipped = false;
    font->GetCharacterRenderInfo('a', 0, 0, vert, uv, flipped);
    EXPECT_EQ(vert, Rectf());
    EXPECT_EQ(uv, Rectf());
    EXPECT_EQ(font->GetCharacterWidth('a'), 0.0f);
    EXPECT_FALSE(font->HasCharacterInTexture('a', 0, 0));
    EXPECT_FLOAT_EQ(font->GetGridPixelScale(), 1.0f) << "pixel scale 1 (after the missing-texture report)";

    const std::vector<UInt16> ab = Codes("ab");
    TextMeshGenerator2& generator = TextMeshGenerator2::Get(UTF16String(ab.data(), 2), font, 0, 0, 16, 0, 0);
    EXPECT_TRUE(AllQuadsEmpty(*generator.GetMesh())) << "draws nothing";
}

// The serialized form: the font size is a float, truncated on reading.
TEST_F(FontTest, TransferStoresTheSizeAsAFloat)
{
    Font* font = NewLayoutFont();
    font->SetName("small");
    font->SetFontSize(12);
    // The value must not occur elsewhere in the bytes, since the search below keeps the last match
    // it finds.
    font->SetAscent(777.25f); // marks where the size lies: just before
    font->GetFontNames().push_back("Sans");
    font->GetKerningValues().entries = {{'a', 'b', -1.0f}, {'b', 'a', 0.5f}};
    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(*font, bytes, 0);
    size_t ascentAt = 0;
    const float marker = 777.25f;
    // Tries each byte position, so it needs no knowledge of the lengths of the fields before it.
    // Writing the bound as i + 4 <= size keeps it correct for buffers under four bytes.
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], &marker, 4) == 0)
            ascentAt = i;
    // Also fails when the marker was not found, as ascentAt is then still 0, and keeps the
    // subtraction of 4 below inside the buffer.
    ASSERT_GE(ascentAt, 4u);
    float stored = 0.0f;
    std::memcpy(&stored, &bytes[ascentAt - 4], 4);
    EXPECT_EQ(stored, 12.0f);

    const float fractional = 12.7f;
    // Overwrites the stored size in place with a value the int setter could not produce. Reading
    // must give 12, where rounding would give 13.
    std::memcpy(&bytes[ascentAt - 4], &fractional, 4);
    Font* copy = NewFont();
    ReadObjectFromBytes(*copy, bytes, 0);
    copy->AfterLoad(1);
    EXPECT_EQ(copy->GetFontSize(), 12);
    EXPECT_STREQ(copy->GetName(), "small");
    EXPECT_EQ(copy->GetCharacterRects().size(), 7u);
    EXPECT_FLOAT_EQ(copy->GetCharacterWidth('d'), 20.0f);
    ASSERT_EQ(copy->GetKerningValues().entries.size(), 2u);
    // The pairs keep their stored order, so the one starting with b is still second.
    EXPECT_EQ(copy->GetKerningValues().entries[1].first, 'b');
    EXPECT_FLOAT_EQ(copy->GetKerningValues().entries[1].offset, 0.5f);
    ASSERT_EQ(copy->GetFontNames().size(), 1u);
    EXPECT_EQ(copy->GetFontNames()[0], "Sans");
    EXPECT_FALSE(copy->IsGridFont());

    TypeTree tree;
    BuildObjectTypeTree(*font, tree);
    EXPECT_EQ(tree.m_Version, 3);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    // The order matters as much as the names: it is the order of the fields in the bytes.
    // m_FontSize directly before m_Ascent is what the marker search above relies on.
    const std::vector<std::string> expected = {
        "m_Name", "m_AsciiStartOffset", "m_FontCountX", "m_FontCountY", "m_Kerning", "m_LineSpacing",
        "m_PerCharacterKerning", "m_ConvertCase", "m_DefaultMaterial", "m_CharacterRects", "m_Texture",
        "m_KerningValues", "m_GridFont", "m_FontData", "m_FontSize", "m_Ascent", "m_DefaultStyle", "m_FontNames"};
    EXPECT_EQ(names, expected);
    for (const TypeTree& child : tree.m_Children)
    {
        if (child.m_Name == "m_FontSize")
        {
            EXPECT_EQ(child.m_Type, "float");
        }
        else if (child.m_Name == "m_PerCharacterKerning")
        {
            // Masked, so that other flags on the field do not disturb the check.
            EXPECT_EQ(child.m_MetaFlag & 262144u, 262144u);
        }
        else if (child.m_Name == "m_KerningValues")
        {
            // The pairs are a plain list of entries in memory but are described as a map in the
            // stored form.
            EXPECT_EQ(child.m_Type, "map");
        }
    }
}

TEST_F(FontTest, DynamicFontStoresNoGlyphsAndGetsAFallbackName)
{
    Font* font = NewLayoutFont();
    // Set before writing, because the writer leaves out the glyph records of a dynamic font. The
    // layout font's seven glyphs are therefore gone from the copy.
    font->SetConvertCase(Font::kDynamicFont);
    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(*font, bytes, 0);
    Font* copy = NewFont();
    ReadObjectFromBytes(*copy, bytes, 0);
    EXPECT_TRUE(copy->GetCharacterRects().empty()) << "a dynamic font's glyph table is never stored";

    // Drops whatever the steps so far have logged, so the counts below belong to AfterLoad alone.
    log->Clear();
    copy->AfterLoad(1);
    ASSERT_EQ(copy->GetFontNames().size(), 1u);
    EXPECT_EQ(copy->GetFontNames()[0], "Arial");
    EXPECT_EQ(log->Count("Font does not contain font names!"), 1);
    EXPECT_EQ(log->Count("Dynamic Font Rendering is not supported on this platform!"), 1);
    // The first load added the fallback name to the font's list, so the list is no longer empty
    // and only the platform report repeats.
    copy->AfterLoad(1);
    EXPECT_EQ(log->Count("Font does not contain font names!"), 1) << "the name is there now";
    EXPECT_EQ(log->Count("Dynamic Font Rendering is not supported on this platform!"), 2) << "once per load";
}
} // namespace

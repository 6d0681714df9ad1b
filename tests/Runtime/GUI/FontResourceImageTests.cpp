// Fonts whose arrays a file keeps in its resource image ("<file>.res"): the
// player-data writer moves them there, the reader takes them back equal to
// the fonts stored inline, and an image that does not hold what the font's
// (ri_size, ri_offset) pairs promise leaves a font without arrays and one
// clear report.
#include "tests/support/engine/LogCapture.h"
#include "tests/support/engine/PersistentFixture.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/File.h"
#include "tools/playerdata/BuiltinFont.h"
#include "tools/playerdata/PlayerDataWriter.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
const char* const kImageFailure = "from its file's resource image";

class FontResourceImageTest : public PersistentTest
{
protected:
    // A bitmap font with every array filled: per-character scales, glyph
    // records (one stored with index -1), kerning pairs, font data of a
    // length that needs padding inline, and names of lengths that need it
    // and do not.
    static void FillBitmapFont(Font& font)
    {
        font.SetName("Fixture");
        font.SetGrid(false, 4, 2);
        font.SetAsciiStartOffset(32);
        font.SetKerning(0.75f);
        font.SetLineSpacing(13.5f);
        font.SetFontSize(12);
        font.SetAscent(9.25f);
        font.SetDefaultStyle(2);
        font.GetPerCharacterKerning() = {{65, 0.5f}, {-3, 1.25f}};
        CharacterInfo a;
        a.index = 33;
        a.uv = Rectf(0.25f, 0.5f, 0.125f, 0.0625f);
        a.vert = Rectf(1, 8, 7, -10);
        a.width = 8.5f;
        CharacterInfo positional = a;
        positional.index = 0xFFFFFFFFu;
        positional.width = 3.0f;
        CharacterInfo large = a;
        large.index = 300;
        large.vert = Rectf(-1, 2, 3, -4);
        font.GetCharacterRects() = {a, positional, large};
        font.GetKerningValues().entries = {{65, 86, -1.5f}, {84, 111, -0.75f}};
        font.GetFontData() = {'t', 't', 'f', '\0', 'x'};
        font.GetFontNames() = {"Alpha", "Beta"};
    }

    // The fixture font at path ID 1 and the built-in font at 2 in name,
    // with the arrays in the resource image when inImage is set.
    void WriteFonts(const std::string& name, bool inImage)
    {
        PlayerDataWriter writer(name);
        writer.SetFontArraysInResourceImage(inImage);
        Font* fixture = writer.Create<Font>(1);
        ASSERT_NE(fixture, nullptr);
        FillBitmapFont(*fixture);
        ASSERT_NE(MakeBuiltinFont(writer, 2, 3, 4), nullptr);
        ASSERT_TRUE(writer.WriteTo(PathOf(name)));
        EXPECT_EQ(FileExists(PathOf(name + ".res")), inImage);
    }

    // The font's stored fields, its references left out (they name objects
    // of different files).
    static std::string StoredState(Font& font)
    {
        font.SetDefaultMaterial(PPtr<Duzad::Material>());
        font.SetTexture(PPtr<Texture>());
        dynamic_array<uint8_t> bytes(kMemSerializationTemp);
        WriteObjectToBytes(font, bytes, 0);
        return std::string(bytes.begin(), bytes.end());
    }

    static void ExpectNoArrays(Font& font)
    {
        EXPECT_TRUE(font.GetPerCharacterKerning().empty());
        EXPECT_TRUE(font.GetCharacterRects().empty());
        EXPECT_TRUE(font.GetKerningValues().entries.empty());
        EXPECT_TRUE(font.GetFontData().empty());
        EXPECT_TRUE(font.GetFontNames().empty());
        Rectf vert, uv;
        bool flipped = true;
        font.GetCharacterRenderInfo(65, 0, 0, vert, uv, flipped);
        EXPECT_EQ(vert, Rectf());
        EXPECT_EQ(font.GetCharacterWidth(65), 0.0f);
    }

    // The inline positions of the five (ri_size, ri_offset) pairs in the
    // fixture font's bytes: after the name "Fixture" (4 + 8 bytes) and five
    // scalars; then convert case and material; texture; grid flag; size,
    // ascent and style.
    static std::vector<size_t> PairPositions()
    {
        const size_t perCharacter = 12 + 20;
        const size_t records = perCharacter + 8 + 12;
        const size_t kerning = records + 8 + 8;
        const size_t fontData = kerning + 8 + 4;
        const size_t names = fontData + 8 + 12;
        return {perCharacter, records, kerning, fontData, names};
    }
};

TEST_F(FontResourceImageTest, ReadsBackEqualToTheFontsStoredInline)
{
    WriteFonts("inline.assets", false);
    WriteFonts("image.assets", true);
    RestartManager();
    LogCapture log;
    for (int pathID : {1, 2})
    {
        SCOPED_TRACE(pathID);
        Font* stored = Load<Font>("inline.assets", pathID);
        Font* carried = Load<Font>("image.assets", pathID);
        ASSERT_NE(stored, nullptr);
        ASSERT_NE(carried, nullptr);
        EXPECT_FALSE(carried->GetCharacterRects().empty());
        EXPECT_FALSE(carried->GetKerningValues().entries.empty());
        EXPECT_EQ(StoredState(*carried), StoredState(*stored));
        for (UInt16 code : {UInt16(65), UInt16(33), UInt16(332), UInt16(84)})
        {
            Rectf storedVert, storedUV, carriedVert, carriedUV;
            bool storedFlipped = false, carriedFlipped = false;
            stored->GetCharacterRenderInfo(code, 0, 0, storedVert, storedUV, storedFlipped);
            carried->GetCharacterRenderInfo(code, 0, 0, carriedVert, carriedUV, carriedFlipped);
            EXPECT_EQ(carriedVert, storedVert) << code;
            EXPECT_EQ(carriedUV, storedUV) << code;
            EXPECT_EQ(carried->GetCharacterWidth(code), stored->GetCharacterWidth(code)) << code;
        }
    }
    Font* fixture = Load<Font>("image.assets", 1);
    ASSERT_NE(fixture, nullptr);
    EXPECT_FLOAT_EQ(fixture->GetCharacterWidth(33), 0.75f * 3.0f) << "the record stored with index -1";
    EXPECT_EQ(fixture->GetFontNames(), (Font::FontVector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(fixture->GetFontData().size(), 5u);
    EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
}

// A dynamic font's glyph table is stored empty in the image too, and its
// names come back from it.
TEST_F(FontResourceImageTest, ADynamicFontReadsItsNamesFromTheImage)
{
    {
        PlayerDataWriter writer("dynamic.assets");
        writer.SetFontArraysInResourceImage(true);
        Font* font = writer.Create<Font>(1);
        ASSERT_NE(font, nullptr);
        FillBitmapFont(*font);
        font->SetConvertCase(Font::kDynamicFont);
        ASSERT_TRUE(writer.WriteTo(PathOf("dynamic.assets")));
    }
    RestartManager();
    LogCapture log;
    Font* font = Load<Font>("dynamic.assets", 1);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->IsDynamic());
    EXPECT_TRUE(font->GetCharacterRects().empty());
    EXPECT_EQ(font->GetFontNames(), (Font::FontVector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(font->GetKerningValues().entries.size(), 2u);
    EXPECT_EQ(log.CountContaining(kImageFailure), 0);
}

// Every array may be empty; the image is then an empty file.
TEST_F(FontResourceImageTest, AFontWithNoArraysHasAnEmptyImage)
{
    {
        PlayerDataWriter writer("empty.assets");
        writer.SetFontArraysInResourceImage(true);
        Font* font = writer.Create<Font>(1);
        ASSERT_NE(font, nullptr);
        font->SetName("Empty");
        ASSERT_TRUE(writer.WriteTo(PathOf("empty.assets")));
        EXPECT_TRUE(writer.GetResourceImage().empty());
    }
    RestartManager();
    LogCapture log;
    Font* font = Load<Font>("empty.assets", 1);
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->GetName(), "Empty");
    EXPECT_TRUE(font->IsGridFont());
    EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
}

// Cut short anywhere, the image no longer holds every array: the font
// keeps none and says so once; nothing is read past the image.
TEST_F(FontResourceImageTest, ATruncatedImageLeavesTheFontWithoutArrays)
{
    {
        PlayerDataWriter writer("cut.assets");
        writer.SetFontArraysInResourceImage(true);
        Font* font = writer.Create<Font>(1);
        ASSERT_NE(font, nullptr);
        FillBitmapFont(*font);
        ASSERT_TRUE(writer.WriteTo(PathOf("cut.assets")));
    }
    std::string image;
    ASSERT_TRUE(ReadWholeFile(PathOf("cut.assets.res"), image));
    ASSERT_GT(image.size(), 160u);
    for (size_t length = 0; length < image.size(); ++length)
    {
        SCOPED_TRACE(length);
        RestartManager();
        WriteFile("cut.assets.res", std::vector<uint8_t>(image.begin(), image.begin() + long(length)));
        LogCapture log;
        Font* font = Load<Font>("cut.assets", 1);
        ASSERT_NE(font, nullptr);
        ExpectNoArrays(*font);
        EXPECT_EQ(font->GetLineSpacing(), 13.5f) << "the fields outside the image are read";
        EXPECT_EQ(log.CountContaining("The font 'Fixture' could not read "), 1);
        EXPECT_EQ(log.CountContaining(kImageFailure), 1);
    }
}

// A pair whose count or offset points outside the image, or a name longer
// than what is left of it, is refused the same way.
TEST_F(FontResourceImageTest, PairsOutsideTheImageAreRefused)
{
    SerializedFileDescription description;
    std::vector<uint8_t> goodImage;
    {
        PlayerDataWriter writer("bad.assets");
        writer.SetFontArraysInResourceImage(true);
        Font* font = writer.Create<Font>(1);
        ASSERT_NE(font, nullptr);
        FillBitmapFont(*font);
        ASSERT_TRUE(writer.Describe(description));
        goodImage = writer.GetResourceImage();
    }
    ASSERT_EQ(description.objects.size(), 1u);
    const std::vector<uint8_t> goodBytes = description.objects[0].bytes;
    const uint32_t imageSize = uint32_t(goodImage.size());
    const std::vector<size_t> pairs = PairPositions();
    // The pairs as written: counts and 16-byte aligned offsets.
    uint32_t namesOffset = 0;
    std::memcpy(&namesOffset, &goodBytes[pairs[4] + 4], 4);
    ASSERT_EQ(namesOffset % 16, 0u);

    struct Case
    {
        const char* what;
        size_t pair;   // index into PairPositions
        size_t field;  // 0 ri_size, 1 ri_offset
        uint32_t value;
        const char* field_name;
    };
    const Case cases[] = {
        {"offset past the end", 1, 1, imageSize + 16, "m_CharacterRects"},
        {"offset wrapping 32 bits", 1, 1, 0xFFFFFFF0u, "m_CharacterRects"},
        {"count past the end", 0, 0, imageSize / 8 + 1, "m_PerCharacterKerning"},
        {"count of all bits", 2, 0, 0xFFFFFFFFu, "m_KerningValues"},
        {"byte count past the end", 3, 0, imageSize, "m_FontData"},
        {"more names than fit", 4, 0, (imageSize - namesOffset) / 4 + 1, "m_FontNames"},
        {"one name more than stored", 4, 0, 3, "m_FontNames"},
        {"names offset past the end", 4, 1, imageSize + 1, "m_FontNames"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = goodBytes;
        std::memcpy(&bytes[pairs[c.pair] + 4 * c.field], &c.value, 4);
        description.objects[0].bytes = bytes;
        WriteFile("bad.assets", BuildSerializedFile(description));
        WriteFile("bad.assets.res", goodImage);
        RestartManager();
        LogCapture log;
        Font* read = Load<Font>("bad.assets", 1);
        ASSERT_NE(read, nullptr);
        ExpectNoArrays(*read);
        EXPECT_EQ(read->GetLineSpacing(), 13.5f) << "the fields outside the image are read";
        EXPECT_EQ(log.CountContaining(std::string("The font 'Fixture' could not read ") + c.field_name), 1);
        EXPECT_EQ(log.CountContaining(kImageFailure), 1);
    }

    // A name whose length word claims more than the image holds.
    std::vector<uint8_t> image = goodImage;
    const uint32_t huge = 0x7FFFFFF0u;
    std::memcpy(&image[namesOffset], &huge, 4);
    description.objects[0].bytes = goodBytes;
    WriteFile("bad.assets", BuildSerializedFile(description));
    WriteFile("bad.assets.res", image);
    RestartManager();
    LogCapture log;
    Font* read = Load<Font>("bad.assets", 1);
    ASSERT_NE(read, nullptr);
    ExpectNoArrays(*read);
    EXPECT_EQ(log.CountContaining("The font 'Fixture' could not read m_FontNames"), 1);
}

// The reader takes renderers' arrays from the same image, so the writer
// will not put fonts there in a file that has a renderer.
TEST_F(FontResourceImageTest, TheWriterRefusesAFileWithARenderer)
{
    PlayerDataWriter writer("mixed.assets");
    writer.SetFontArraysInResourceImage(true);
    ASSERT_NE(writer.Create<Font>(1), nullptr);
    ASSERT_NE(writer.CreateObject(23, 2), nullptr); // a mesh renderer
    LogCapture log;
    SerializedFileDescription description;
    EXPECT_FALSE(writer.Describe(description));
    EXPECT_EQ(log.CountContaining("is a renderer or the lightmap settings"), 1);
}
} // namespace

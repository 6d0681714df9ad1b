// The glyph cache of dynamic fonts: packing, turning, sliding, rebuilding and
// growing, over a back end that returns rectangles of given sizes, and the
// platform's null back end.
#include "tests/Runtime/GUI/TextTestFixture.h"

#include <map>

namespace
{
// Renders code c as a bitmap of the size set for it, filled with c.
class RectangleBackEnd : public DynamicFontBackEnd
{
public:
    void LoadFontData(Font&) override {}
    bool IsAvailable() const override { return true; }
    bool RenderGlyph(Font&, UInt16 code, int size, int style, DynamicGlyph& out) override
    {
        auto it = sizes.find(code);
        if (it == sizes.end())
            return false;
        const int w = it->second.first, h = it->second.second;
        pixels.assign(size_t(w) * size_t(h), UInt8(code));
        out.bitmap = pixels.data();
        out.width = w;
        out.height = h;
        out.pitch = w;
        out.vert = Rectf(0.0f, float(h), float(w), -float(h));
        out.advance = float(w);
        styles.push_back(style);
        requests.push_back({code, size});
        return true;
    }
    std::map<UInt16, std::pair<int, int>> sizes;
    // (code, size) of every glyph rendered.
    std::vector<std::pair<UInt16, int>> requests;
    std::vector<UInt8> pixels;
    std::vector<int> styles;
};

class GlyphCacheTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        SetDynamicFontBackEnd(&backEnd);
    }

    Font* NewDynamicFont(int width = 256, int height = 256)
    {
        Font* font = NewFont();
        font->SetGrid(false, 0, 0);
        font->SetConvertCase(Font::kDynamicFont);
        font->GetFontNames().push_back("Test");
        texture = CreateTexture2DObject(kInstantiateOrCreateFromCode, kMemTexture);
        font->SetTexture(PPtr<Texture>(texture));
        font->SetCacheTextureSize(width, height);
        font->AfterLoad(1);
        return font;
    }

    bool Cache(Font& font, const std::vector<UInt16>& codes)
    {
        return font.CacheFontForText(codes.data(), int(codes.size()), 0, 0);
    }

    static std::vector<std::pair<int, int>> Corners(const Font& font)
    {
        std::vector<std::pair<int, int>> out;
        for (const FontCacheCorner& corner : font.GetFreeCorners())
            out.push_back({corner.x, corner.y});
        return out;
    }

    RectangleBackEnd backEnd;
    Texture2D* texture = nullptr;
};

TEST_F(GlyphCacheTest, FirstGlyphTakesTheOriginCorner)
{
    Font* font = NewDynamicFont();
    EXPECT_EQ(texture->GetDataWidth(), 256);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_EQ(Corners(*font), (std::vector<std::pair<int, int>>{{0, 0}}));

    backEnd.sizes['a'] = {10, 12};
    font->SetDefaultStyle(4);
    ASSERT_TRUE(Cache(*font, {'a'}));
    ASSERT_EQ(font->GetPlacedRects().size(), 1u);
    const FontCacheRect& rect = font->GetPlacedRects()[0];
    EXPECT_EQ(std::vector<int>({rect.x, rect.y, rect.width, rect.height}), std::vector<int>({0, 0, 11, 13}));
    EXPECT_EQ(Corners(*font), (std::vector<std::pair<int, int>>{{11, 0}, {0, 13}})) << "(11, 0) is tried first";
    EXPECT_EQ(backEnd.styles, std::vector<int>({4})) << "the default style bits are added";

    Rectf vert, uv;
    bool flipped = true;
    font->GetCharacterRenderInfo('a', 0, 0, vert, uv, flipped);
    EXPECT_FALSE(flipped);
    EXPECT_FLOAT_EQ(uv.x, 0.0f);
    EXPECT_FLOAT_EQ(uv.y, 12.0f / 256);
    EXPECT_FLOAT_EQ(uv.width, 10.0f / 256);
    EXPECT_FLOAT_EQ(uv.height, -12.0f / 256);
    EXPECT_FLOAT_EQ(font->GetCharacterWidth('a'), 10.0f);
    EXPECT_TRUE(font->HasCharacterInTexture('a', 0, 0));
    ASSERT_TRUE(Cache(*font, {'a'}));
    EXPECT_EQ(font->GetPlacedRects().size(), 1u) << "a cached glyph is not packed again";
}

TEST_F(GlyphCacheTest, WideGlyphIsStoredTurned)
{
    Font* font = NewDynamicFont();
    backEnd.sizes['w'] = {20, 8};
    ASSERT_TRUE(Cache(*font, {'w'}));
    ASSERT_EQ(font->GetPlacedRects().size(), 1u);
    EXPECT_EQ(font->GetPlacedRects()[0].width, 9);
    EXPECT_EQ(font->GetPlacedRects()[0].height, 21);
    Rectf vert, uv;
    bool flipped = false;
    font->GetCharacterRenderInfo('w', 0, 0, vert, uv, flipped);
    EXPECT_TRUE(flipped);
    EXPECT_FLOAT_EQ(uv.width, 8.0f / 256);
    EXPECT_FLOAT_EQ(uv.height, -20.0f / 256);
}

TEST_F(GlyphCacheTest, CandidateSlidesLeftButNeverOntoColumnZero)
{
    // A is short, B tall beside it: the corner under B has free space to its
    // left all the way to the edge. C fits nowhere else in 40 x 64.
    Font* font = NewDynamicFont(40, 64);
    backEnd.sizes['A'] = {10, 12};
    backEnd.sizes['B'] = {10, 30};
    backEnd.sizes['C'] = {19, 20};
    ASSERT_TRUE(Cache(*font, {'A', 'B', 'C'}));
    ASSERT_EQ(font->GetPlacedRects().size(), 3u);
    const FontCacheRect& b = font->GetPlacedRects()[1];
    EXPECT_EQ(std::vector<int>({b.x, b.y}), std::vector<int>({11, 0}));
    const FontCacheRect& c = font->GetPlacedRects()[2];
    EXPECT_EQ(std::vector<int>({c.x, c.y, c.width, c.height}), std::vector<int>({1, 31, 20, 21}))
        << "slid from (11, 31) to x 1, then blocked above by B";
    EXPECT_TRUE(font->IsRectFree(FontCacheRect{0, 40, 1, 5}));
    EXPECT_FALSE(font->IsRectFree(FontCacheRect{30, 60, 11, 4})) << "beyond the right edge";
    EXPECT_FALSE(font->IsRectFree(FontCacheRect{-1, 40, 1, 1}));
}

TEST_F(GlyphCacheTest, FullTextureIsRefilledThenGrownThenRefused)
{
    // Two 2000 x 2000 glyphs fill a 4096 x 2048 texture.
    Font* font = NewDynamicFont(4096, 2048);
    for (UInt16 code = '1'; code <= '5'; ++code)
        backEnd.sizes[code] = {2000, 2000};
    ASSERT_TRUE(Cache(*font, {'1', '2'}));
    SetRenderedFrameCounter(1);
    // A new frame: the old glyphs are dropped, the new one fits after a refill.
    ASSERT_TRUE(Cache(*font, {'3'}));
    EXPECT_EQ(font->GetCacheTextureWidth(), 4096);
    EXPECT_EQ(font->GetCacheTextureHeight(), 2048);
    ASSERT_EQ(font->GetCharacterRects().size(), 1u);
    EXPECT_FALSE(font->HasCharacterInTexture('1', 0, 0));

    // Three glyphs of this frame need the texture grown to 4096 x 4096.
    ASSERT_TRUE(Cache(*font, {'4', '5'}));
    EXPECT_EQ(font->GetCacheTextureHeight(), 4096);
    EXPECT_EQ(texture->GetDataHeight(), 4096);
    EXPECT_TRUE(font->HasCharacterInTexture('3', 0, 0)) << "this frame's glyphs survive the rebuild";
    EXPECT_TRUE(font->HasCharacterInTexture('5', 0, 0));

    backEnd.sizes['6'] = {2000, 2000};
    log->Clear();
    EXPECT_FALSE(Cache(*font, {'1', '2', '6'}));
    EXPECT_EQ(log->CountContaining("Failed to generate dynamic font texture"), 1);
    EXPECT_EQ(font->GetCacheTextureWidth(), 4096);
    EXPECT_EQ(font->GetCacheTextureHeight(), 4096);
}

// A full texture is rebuilt with the request that did not fit first, then
// every glyph used in this frame under its own code, size and style (the
// back end adds the font's default style), and glyphs of earlier frames
// are not asked for again. The characters' codes come back whatever the
// font's first character code is, since the records keep their index
// relative to it.
TEST_F(GlyphCacheTest, ARebuildRequestsTheTextThenThisFramesGlyphs)
{
    // Four 1000 x 1000 glyphs fill the 2048 x 2048 texture.
    Font* font = NewDynamicFont(2048, 2048);
    font->SetAsciiStartOffset(32);
    font->SetDefaultStyle(4);
    for (UInt16 code : {'A', 'B', 'C', 'D', 'E'})
        backEnd.sizes[code] = {1000, 1000};
    ASSERT_TRUE(Cache(*font, {'D'}));
    SetRenderedFrameCounter(1);
    ASSERT_TRUE(Cache(*font, {'A'}));
    const UInt16 b = 'B';
    ASSERT_TRUE(font->CacheFontForText(&b, 1, 12, 2));
    backEnd.requests.clear();
    backEnd.styles.clear();
    ASSERT_TRUE(Cache(*font, {'C', 'E'}));
    // C is in this frame's glyphs too, but the rebuilt texture has it again
    // by the time the walk reaches it.
    const std::vector<std::pair<UInt16, int>> expected = {{'C', 0}, {'E', 0}, {'C', 0},
                                                          {'E', 0}, {'A', 0}, {'B', 12}};
    EXPECT_EQ(backEnd.requests, expected) << "the text, then the rebuilt request: the text and this frame's glyphs";
    EXPECT_EQ(backEnd.styles, (std::vector<int>{4, 4, 4, 4, 4, 6}));
    EXPECT_TRUE(font->HasCharacterInTexture('A', 0, 0));
    EXPECT_TRUE(font->HasCharacterInTexture('B', 12, 2));
    EXPECT_TRUE(font->HasCharacterInTexture('E', 0, 0));
    EXPECT_FALSE(font->HasCharacterInTexture('D', 0, 0)) << "an earlier frame's glyph is gone";
}

TEST_F(GlyphCacheTest, NullBackEndCachesNothingAndSucceeds)
{
    SetDynamicFontBackEnd(nullptr);
    Font* font = NewDynamicFont();
    EXPECT_EQ(log->Count("Dynamic Font Rendering is not supported on this platform!"), 1);
    EXPECT_TRUE(Cache(*font, Codes("Hello")));
    EXPECT_TRUE(font->GetCharacterRects().empty());
    EXPECT_TRUE(font->GetPlacedRects().empty());

    // Laid out, the text draws nothing.
    const std::vector<UInt16> text = Codes("Hello");
    TextMeshGenerator2& generator = TextMeshGenerator2::Get(UTF16String(text.data(), 5), font, 0, 0, 16, 0, 0);
    EXPECT_TRUE(AllQuadsEmpty(*generator.GetMesh()));
}

TEST_F(GlyphCacheTest, StoredFontsNeedNoCache)
{
    Font* font = NewLayoutFont();
    EXPECT_TRUE(Cache(*font, Codes("abc")));
    EXPECT_TRUE(font->GetPlacedRects().empty());
    EXPECT_EQ(font->GetCharacterRects().size(), 7u);
}
} // namespace

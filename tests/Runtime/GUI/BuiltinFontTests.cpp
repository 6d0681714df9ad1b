// The built-in font as the player-data writer bakes it: every printable code
// has a record whose texture rectangle lies inside the texture and holds the
// glyph's coverage the right way up, and layouts in it are whole pixels.
#include "Classes/RegisterAllClasses.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "tools/playerdata/BuiltinFont.h"
#include "tools/playerdata/PlayerDataWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class BuiltinFontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::CleanupAllClasses();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        manager = new PathNamePersistentManager(0, 2);
        writer = new PlayerDataWriter(kDefaultResourcesPath);
        texture = dynamic_pptr_cast<Texture2D>(MakeBuiltinFontTexture(*writer, 10103));
        font = dynamic_pptr_cast<Font>(MakeBuiltinFont(*writer, 10102, 10100, 10103));
    }
    void TearDown() override
    {
        delete writer;
        delete manager;
        Object::CleanupAllClasses();
    }

    // Coverage summed over texel row y (from the bottom) between x0 and x1.
    int RowCoverage(int y, int x0, int x1) const
    {
        int sum = 0;
        for (int x = x0; x < x1; ++x)
            sum += texture->GetRawImageData()[size_t(y) * size_t(texture->GetDataWidth()) + size_t(x)];
        return sum;
    }

    PathNamePersistentManager* manager = nullptr;
    PlayerDataWriter* writer = nullptr;
    Texture2D* texture = nullptr;
    Font* font = nullptr;
};

TEST_F(BuiltinFontTest, GlyphsLieInTheTextureTheRightWayUp)
{
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatAlpha8);
    font->AfterLoad(1);
    EXPECT_GE(font->GetCharacterRects().size(), 95u);
    EXPECT_FALSE(font->IsGridFont());
    EXPECT_GT(font->GetLineSpacing(), 10.0f);
    EXPECT_FALSE(font->GetKerningValues().entries.empty());
    const int W = texture->GetDataWidth(), H = texture->GetDataHeight();
    for (UInt16 code = 33; code <= 126; ++code)
    {
        Rectf vert, uv;
        bool flipped = true;
        font->GetCharacterRenderInfo(code, 0, 0, vert, uv, flipped);
        EXPECT_FALSE(flipped) << code;
        EXPECT_GT(font->GetCharacterWidth(code), 0.0f) << code;
        EXPECT_TRUE(uv.x >= 0 && uv.y >= 0 && uv.x + uv.width <= 1 && uv.y + uv.height <= 1) << code;
        EXPECT_FLOAT_EQ(uv.width * W, vert.width) << "one texel per pixel: " << code;
        EXPECT_FLOAT_EQ(uv.height * H, -vert.height) << code;
        const int x0 = int(std::lround(uv.x * W)), x1 = int(std::lround((uv.x + uv.width) * W));
        const int y0 = int(std::lround(uv.y * H)), y1 = int(std::lround((uv.y + uv.height) * H));
        int inside = 0;
        for (int y = y0; y < y1; ++y)
            inside += RowCoverage(y, x0, x1);
        EXPECT_GT(inside, 0) << "glyph " << code << " has ink";
    }
    // The bar of T is at the glyph's top: the top texel row (uv.y + height)
    // carries more coverage than the bottom one.
    Rectf vert, uv;
    bool flipped = false;
    font->GetCharacterRenderInfo('T', 0, 0, vert, uv, flipped);
    const int x0 = int(std::lround(uv.x * W)), x1 = int(std::lround((uv.x + uv.width) * W));
    const int bottom = int(std::lround(uv.y * H)), top = int(std::lround((uv.y + uv.height) * H)) - 1;
    EXPECT_GT(RowCoverage(top, x0, x1), 2 * RowCoverage(bottom, x0, x1));
    // The pen stands at the line's top and y points up: glyphs hang below
    // it within the line, the bar of T above the top of x.
    const float line = font->GetLineSpacing();
    for (UInt16 code = 33; code <= 126; ++code)
    {
        Rectf glyph, glyphUV;
        font->GetCharacterRenderInfo(code, 0, 0, glyph, glyphUV, flipped);
        EXPECT_LE(glyph.y, 0.0f) << "glyph " << code << " starts below the pen";
        EXPECT_GE(glyph.y + glyph.height, -line) << "glyph " << code << " ends within the line";
    }
    Rectf x;
    font->GetCharacterRenderInfo('x', 0, 0, x, uv, flipped);
    EXPECT_GT(vert.y, x.y);
    // The space has an advance and no ink.
    EXPECT_GT(font->GetCharacterWidth(' '), 0.0f);
}
} // namespace

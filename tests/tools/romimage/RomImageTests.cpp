// The packed images decode, through the board's own decoders, back into the
// described pixels; bad descriptions are refused with the line named.
#include "RomImage.h"
#include "TileBoardVideo.h"

#include <gtest/gtest.h>

namespace
{
const char* kDescription = R"(# two tiles and two sprites
tile 0 solid 9
tile 1023
01234567
fedcba98
.1.2.3.4
........
ffffffff
8888888F
01234567
76543210
sprite 1
0123456789abcdef0123456789abcdef
..........................f.....
end
sprite 255 solid c
)";
}

TEST(RomImage, PackedImagesDecodeBackToTheDescribedPixels)
{
    GraphicsSet set;
    std::string error;
    ASSERT_TRUE(ParseGraphics(kDescription, set, error)) << error;

    for (const char* name : {"tromplex", "frothbar"})
    {
        const TitleLayout* layout = FindLayout(name);
        ASSERT_NE(layout, nullptr);
        std::vector<uint8_t> tiles, sprites;
        ASSERT_TRUE(PackTiles(set, *layout, tiles, error)) << error;
        ASSERT_TRUE(PackSprites(set, *layout, sprites, error)) << error;
        EXPECT_EQ(tiles.size(), 0x8000u);
        EXPECT_EQ(sprites.size(), static_cast<size_t>(layout->spriteBytes));
        if (layout->complementTiles)
            for (uint8_t& b : tiles)
                b = static_cast<uint8_t>(~b); // the driver complements the image as it loads it

        TileBoardVideo video;
        ASSERT_EQ(video.Initialize(0), 1);
        video.DecodeTiles(tiles.data(), static_cast<int>(tiles.size()));
        video.DecodeSprites(sprites.data(), static_cast<int>(sprites.size()));
        for (const auto& [n, pixels] : set.tiles)
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ(video.TilePixels(n)[(i / 8) * 2 * 16 + (i % 8) * 2], pixels[i])
                    << name << " tile " << n << " pixel " << i;
        for (const auto& [s, pixels] : set.sprites)
            for (int i = 0; i < 1024; ++i)
                ASSERT_EQ(video.SpritePixels(s)[i], pixels[i]) << name << " sprite " << s << " pixel " << i;
        EXPECT_EQ(video.TilePixels(1023)[5 * 2 * 16 + 7 * 2], 0xF);
        EXPECT_EQ(video.SpritePixels(1)[1 * 32 + 26], 0xF);
        EXPECT_EQ(video.SpritePixels(1)[2 * 32], 0) << "rows after end are blank";
        video.Dispose();
    }
}

TEST(RomImage, BadDescriptionsNameTheLine)
{
    struct Row { const char* text; const char* message; };
    const Row rows[] = {
        {"tile 1\n0000000\n", "line 2: tile rows hold exactly 8 digits"},
        {"tile 1\n00000000\n", "line 2: tile 1 has fewer than 8 rows"},
        {"\nsprite 2\n00g0\n", "line 3: not a colour digit: 'g'"},
        {"tiles 1\n", "line 1: expected \"tile N\" or \"sprite N\", got \"tiles 1\""},
        {"tile -3 solid 1\n", "line 1: expected \"tile N\" or \"sprite N\", got \"tile -3 solid 1\""},
        {"tile 4 solid 12\n", "line 1: expected \"tile N solid C\" with one hex digit C"},
        {"tile 4 solid 1\n# again\ntile 4 solid 2\n", "line 3: tile 4 is described twice"},
    };
    for (const Row& r : rows)
    {
        GraphicsSet set;
        std::string error;
        EXPECT_FALSE(ParseGraphics(r.text, set, error)) << r.text;
        EXPECT_EQ(error, r.message) << r.text;
    }
}

TEST(RomImage, NumbersBeyondTheImageAreRefused)
{
    GraphicsSet set;
    std::string error;
    ASSERT_TRUE(ParseGraphics("sprite 256 solid 1\ntile 1024 solid 1\n", set, error)) << error;
    std::vector<uint8_t> image;
    EXPECT_TRUE(PackSprites(set, *FindLayout("tromplex"), image, error)) << "512 sprites fit a tromplex image";
    EXPECT_FALSE(PackSprites(set, *FindLayout("frothbar"), image, error));
    EXPECT_EQ(error, "sprite 256 does not fit a frothbar image of 256 sprites");
    EXPECT_FALSE(PackTiles(set, *FindLayout("tromplex"), image, error));
    EXPECT_EQ(error, "tile 1024 does not fit a tromplex image of 1024 tiles");
    EXPECT_EQ(FindLayout("nosuchtitle"), nullptr);
}

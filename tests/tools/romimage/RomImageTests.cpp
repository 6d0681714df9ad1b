// The packed images decode, through the board's own decoders, back into the
// described pixels; bad descriptions are refused with the line named.
#include "tools/romimage/RomImage.h"
#include "Assets/Cabinets/Code/Z80Boards/TileBoardVideo.h"

#include <gtest/gtest.h>

namespace
{
// The numbers sit at the ends of the images: 0 and 1023 bound the 1024 tiles, and 255 is the last
// sprite of a 256-sprite frothbar image. Sprite 1 gives only two of its 32 rows and closes with
// "end", and one digit is a capital F, so short sprites and both letter cases are covered.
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
        // Both titles run through the same body because their layouts differ, for instance in
        // sprite image size, while the decoded pixels have to come out the same.
        const TitleLayout* layout = FindLayout(name);
        ASSERT_NE(layout, nullptr);
        std::vector<uint8_t> tiles, sprites;
        ASSERT_TRUE(PackTiles(set, *layout, tiles, error)) << error;
        ASSERT_TRUE(PackSprites(set, *layout, sprites, error)) << error;
        EXPECT_EQ(tiles.size(), 0x8000u);
        EXPECT_EQ(sprites.size(), static_cast<size_t>(layout->spriteBytes));
        // The decoders are called directly here, without the driver, so the inversion has to be
        // undone by hand first. Otherwise a complementing title would decode to inverted colours.
        if (layout->complementTiles)
            for (uint8_t& b : tiles)
                b = static_cast<uint8_t>(~b); // the driver complements the image as it loads it

        TileBoardVideo video;
        ASSERT_EQ(video.Initialize(0), 1);
        video.DecodeTiles(tiles.data(), static_cast<int>(tiles.size()));
        video.DecodeSprites(sprites.data(), static_cast<int>(sprites.size()));
        // Decoded tiles are doubled to 16 pixels a row, so described pixel (x, y) is read at (2x,
        // 2y). For i = 47, x is 7 and y is 5, giving index 5 * 2 * 16 + 7 * 2 = 174.
        for (const auto& [n, pixels] : set.tiles)
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ(video.TilePixels(n)[(i / 8) * 2 * 16 + (i % 8) * 2], pixels[i])
                    << name << " tile " << n << " pixel " << i;
        // Sprites are not doubled: 32 x 32 pixels in the same order on both sides, so one index
        // serves both.
        for (const auto& [s, pixels] : set.sprites)
            for (int i = 0; i < 1024; ++i)
                ASSERT_EQ(video.SpritePixels(s)[i], pixels[i]) << name << " sprite " << s << " pixel " << i;
        // Literal values taken straight from the text. The loops above compare against what the
        // parser produced, so a parsing mistake would appear on both sides and pass them. This is
        // the capital F that ends the sixth row of tile 1023.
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
        {"tiles 1\n", "line 1: expected \"tile N\", \"widetile N\", \"alpha N\" or \"sprite N\", got \"tiles 1\""},
        {"tile -3 solid 1\n", "line 1: expected \"tile N\", \"widetile N\", \"alpha N\" or \"sprite N\", got \"tile -3 solid 1\""},
        {"tile 4 solid 12\n", "line 1: expected \"tile N solid C\" with one hex digit C"},
        {"tile 4 solid 1\n# again\ntile 4 solid 2\n", "line 3: tile 4 is described twice"},
        {"alpha 1\n0123\n", "line 2: alpha rows hold exactly 8 digits"},
        {"alpha 1\n01230124\n", "line 2: not a colour digit: '4'"},
        {"alpha 2 solid 5\n", "line 1: expected \"alpha N solid C\" with one digit C of 0-3"},
        {"widetile 0\n11111111111111111111111111111111\n", "line 2: widetile 0 has fewer than 16 rows"},
    };
    for (const Row& r : rows)
    {
        // A fresh set for each row keeps numbers that recur between the texts, such as tile 1,
        // from meeting in one set.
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
    // Parsing accepts these numbers because the limit belongs to the layout; the packers refuse
    // them. Numbers start at 0, so an image of 256 sprites ends at 255 and sprite 256 is the first
    // one out, while a tromplex image with 512 still takes it.
    ASSERT_TRUE(ParseGraphics("sprite 256 solid 1\ntile 1024 solid 1\n", set, error)) << error;
    std::vector<uint8_t> image;
    EXPECT_TRUE(PackSprites(set, *FindLayout("tromplex"), image, error)) << "512 sprites fit a tromplex image";
    EXPECT_FALSE(PackSprites(set, *FindLayout("frothbar"), image, error));
    EXPECT_EQ(error, "sprite 256 does not fit a frothbar image of 256 sprites");
    EXPECT_FALSE(PackTiles(set, *FindLayout("tromplex"), image, error));
    EXPECT_EQ(error, "tile 1024 does not fit a tromplex image of 1024 tiles");
    EXPECT_EQ(FindLayout("nosuchtitle"), nullptr);
}

TEST(RomImage, WideTilesAndAlphaCharactersDecodeThroughTheRoadvaneVideo)
{
    // Each row is the one above shifted by one colour, row 1 starting "1234", so a row decoded
    // into the wrong neighbouring place shows. 127 is the last wide tile of the image.
    std::string text = "widetile 127\n";
    for (int row = 0; row < 16; ++row)
    {
        std::string line;
        for (int c = 0; c < 32; ++c)
            line += "0123456789abcdef"[(row + c) & 15];
        text += line + "\n";
    }
    text += "widetile 3 solid e\nalpha 0 solid 3\nalpha 255\n01230123\n33221100\n........\n"
            "00000000\n11111111\n22222222\n33333333\n3.2.1.0.\n";
    GraphicsSet set;
    std::string error;
    ASSERT_TRUE(ParseGraphics(text, set, error)) << error;
    const TitleLayout* layout = FindLayout("roadvane");
    ASSERT_NE(layout, nullptr);
    std::vector<uint8_t> tiles, sprites, alpha;
    ASSERT_TRUE(PackTiles(set, *layout, tiles, error)) << error;
    ASSERT_TRUE(PackSprites(set, *layout, sprites, error)) << error;
    ASSERT_TRUE(PackAlpha(set, *layout, alpha, error)) << error;
    // The sizes are those of full images, although few entries are described and no sprite at all.
    // A wide tile has 32 x 16 pixels of 4 bits, 256 bytes, so 128 of them fill 0x8000; a character
    // has 64 pixels of 2 bits, 16 bytes, so 256 fill 4096.
    ASSERT_EQ(tiles.size(), 0x8000u);
    ASSERT_EQ(sprites.size(), 0x20000u);
    ASSERT_EQ(alpha.size(), 4096u);

    RoadvaneVideo video;
    ASSERT_EQ(video.Initialize(0), 1);
    video.DecodeTiles(tiles.data(), static_cast<int>(tiles.size()));
    video.DecodeAlpha(alpha.data(), static_cast<int>(alpha.size()));
    // Both are stored doubled: pixel (x, y) at (2x, 2y).
    for (int row = 0; row < 16; ++row)
        for (int c = 0; c < 32; ++c)
        {
            // A decoded row is 64 pixels wide. Row 3, column 5 is read at 6 * 64 + 10 = 394 and
            // must be 8.
            ASSERT_EQ(video.TilePixels(127)[(2 * row) * 64 + 2 * c], (row + c) & 15) << row << "," << c;
            // Reads the odd neighbour at (2x + 1, 2y + 1), so the doubling itself is checked and
            // not only the even positions.
            ASSERT_EQ(video.TilePixels(3)[(2 * row + 1) * 64 + 2 * c + 1], 14);
        }
    for (int i = 0; i < 64; ++i)
    {
        const int y = i / 8, x = i % 8;
        ASSERT_EQ(video.AlphaPixels(255)[(2 * y) * 16 + 2 * x], set.alpha[255][i]) << i;
        ASSERT_EQ(video.AlphaPixels(0)[(2 * y) * 16 + 2 * x], 3);
    }
    video.Dispose();

    // The layouts keep their own tile kinds, and only roadvane has characters.
    EXPECT_FALSE(PackTiles(set, *FindLayout("frothbar"), tiles, error));
    EXPECT_EQ(error, "the frothbar layout takes \"tile\" tiles only");
    EXPECT_FALSE(PackAlpha(set, *FindLayout("frothbar"), alpha, error));
    // A separate set, because the first one holds only wide tiles and characters that fit. Here
    // the ordinary "tile" is the wrong kind for roadvane, and character 256 is one past the last.
    GraphicsSet narrow;
    ASSERT_TRUE(ParseGraphics("tile 1 solid 1\nalpha 256 solid 1\n", narrow, error));
    EXPECT_FALSE(PackTiles(narrow, *layout, tiles, error));
    EXPECT_FALSE(PackAlpha(narrow, *layout, alpha, error));
    EXPECT_EQ(error, "alpha 256 does not fit a roadvane image of 256 characters");
}

TEST(RomImage, PartImagesPutAHeaderBeforeEachPart)
{
    std::vector<uint8_t> program(0x20, 0);
    // Every program byte is non-zero and tells its own offset, so copied bytes cannot be confused
    // with the zero header or the zero filling.
    for (int i = 0; i < 0x20; ++i)
        program[i] = static_cast<uint8_t>(0x80 + i);
    // Each pair is an offset and a length. The part at 0x1E asks for 4 bytes, but the program ends
    // at 0x20, so 0x9E and 0x9F are copied and two zeros follow. With 8 header bytes each, the two
    // parts make 24 bytes.
    const std::vector<uint8_t> image = BuildPartImage(program, {{0x00, 4}, {0x1E, 4}});
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x81, 0x82, 0x83,
                                           0, 0, 0, 0, 0, 0, 0, 0, 0x9E, 0x9F, 0x00, 0x00};
    EXPECT_EQ(image, expected) << "bytes past the program are zero";
}

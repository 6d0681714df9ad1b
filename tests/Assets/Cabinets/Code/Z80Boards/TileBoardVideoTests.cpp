// Decoding, background and sprite drawing of the Z80 tile-board video.
#include "tests/Assets/Cabinets/Code/Support/FailingAllocator.h"
#include "Assets/Cabinets/Code/Z80Boards/TileBoardVideo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int F = TileBoardVideo::kFrameSize;

struct Video : ::testing::Test
{
    TileBoardVideo video;
    std::vector<uint8_t> tileMap = std::vector<uint8_t>(2048, 0);
    std::vector<uint8_t> sprites = std::vector<uint8_t>(512, 0);

    void SetUp() override { ASSERT_EQ(video.Initialize(0), 1); }
    void TearDown() override { video.Dispose(); }

    void SetMapEntry(int row, int column, int word)
    {
        tileMap[(row * 32 + column) * 2] = static_cast<uint8_t>(word);
        tileMap[(row * 32 + column) * 2 + 1] = static_cast<uint8_t>(word >> 8);
    }
    // Fills sprite `number` (32 x 32) with one colour.
    void FillSprite(int number, uint8_t colour)
    {
        std::memset(video.SpritePixels(number), colour, 32 * 32);
    }
    // Puts entry `entry` of the list at board position (x, y).
    void SetSprite(int entry, int y, int attr, int number, int x)
    {
        uint8_t* e = &sprites[entry * 4];
        e[0] = static_cast<uint8_t>(y);
        e[1] = static_cast<uint8_t>(attr | ((number >> 8) & 1) << 3);
        e[2] = static_cast<uint8_t>(number);
        e[3] = static_cast<uint8_t>(x);
    }
    uint8_t At(int row, int column) const { return video.frame[row * F + column]; }
};
}

TEST_F(Video, TileDecodingReadsBothPlanesAndDoublesEveryPixel)
{
    std::vector<uint8_t> image(0x8000, 0);
    // Tile 1, row 3, first byte of each plane: pixels 0-3.
    image[1 * 16 + 3 * 2] = 0x93;          // low plane 10 01 00 11
    image[0x4000 + 1 * 16 + 3 * 2] = 0xC9; // high plane 11 00 10 01
    image[0x4000 + 1 * 16 + 3 * 2 + 1] = 0x01; // high plane, pixel 7 gets 4
    video.DecodeTiles(image.data(), static_cast<int>(image.size()));
    EXPECT_EQ(video.TileCount(), 1024);
    const uint8_t expected[8] = {14, 1, 8, 7, 0, 0, 0, 4};
    const uint8_t* tile = video.TilePixels(1);
    for (int column = 0; column < 16; ++column)
        for (int dy = 0; dy < 2; ++dy)
            EXPECT_EQ(tile[(6 + dy) * 16 + column], expected[column / 2]) << "tile row " << 6 + dy << " column " << column;
    EXPECT_EQ(tile[5 * 16], 0) << "rows around stay blank";

    struct Row { int length; int count; };
    const Row rows[] = {{0x4000, 512}, {0x10000, 1024}, {64, 2}, {31, 0}};
    for (const Row& r : rows)
    {
        std::vector<uint8_t> other(r.length, 0);
        video.DecodeTiles(other.data(), r.length);
        EXPECT_EQ(video.TileCount(), r.count) << "length " << r.length << " (the count is capped at the cache)";
    }
}

TEST_F(Video, SpriteDecodingInterleavesFourQuarters)
{
    const int length = 0x40000, q = length / 4;
    std::vector<uint8_t> image(length, 0);
    // Sprite 3, row 2: k = 0 comes from quarter 0, k = 1 from quarter 1, k = 6 from quarter 2 (byte 1 of the row).
    image[0 * q + 3 * 128 + 2 * 4 + 0] = 0xA5;
    image[1 * q + 3 * 128 + 2 * 4 + 0] = 0x3C;
    image[2 * q + 3 * 128 + 2 * 4 + 1] = 0x0F;
    video.DecodeSprites(image.data(), length);
    EXPECT_EQ(video.SpriteCount(), 512);
    const uint8_t* row = video.SpritePixels(3) + 2 * 32;
    const int columns[] = {0, 1, 2, 3, 12, 13};
    const uint8_t values[] = {0xA, 0x5, 0x3, 0xC, 0x0, 0xF};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(row[columns[i]], values[i]) << "column " << columns[i];

    struct Row { int length; int count; };
    const Row rows[] = {{0x20000, 256}, {0x80000, 512}, {511, 0}};
    for (const Row& r : rows)
    {
        std::vector<uint8_t> other(r.length, 0);
        video.DecodeSprites(other.data(), r.length);
        EXPECT_EQ(video.SpriteCount(), r.count) << "length " << r.length;
    }
}

TEST_F(Video, PaletteHoldsSixtyFourEntries)
{
    video.SetPaletteEntry(63, 1, 2, 3);
    video.SetPaletteEntry(64, 9, 9, 9);
    video.SetPaletteEntry(-1, 9, 9, 9);
    uint8_t r, g, b;
    video.GetPaletteEntry(63, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{1, 2, 3}));
    video.GetPaletteEntry(64, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0, 0, 0})) << "index 64 is outside the palette";
    EXPECT_EQ(video.PaletteSize(), 64);
}

TEST_F(Video, BackgroundAppliesFlipsBankAndTileXor)
{
    // Tile 5: pixel (i, j) = (i + j) & 15, so every flip is visible.
    uint8_t* tile = video.TilePixels(5);
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
            tile[i * 16 + j] = static_cast<uint8_t>((i * 3 + j) & 15);
    video.tileCount = 6;

    struct Row { int word; int tileXor; int i, j; int expected; };
    const Row rows[] = {
        {0x0005, 0, 1, 2, (3 + 2)},                        // plain
        {0x1405, 0, 1, 2, (3 + 13) % 16 + 16},             // horizontal flip, bank 1
        {0x2805, 0, 1, 2, (14 * 3 + 2) % 16 + 32},         // vertical flip, bank 2
        {0x3C05, 0, 0, 0, (15 * 3 + 15) % 16 + 48},        // both flips, bank 3
        {0xC005, 0, 1, 2, 5},                              // bits 14-15 are ignored
        {0x0005, 0x3000, 1, 2, 5 + 48},                    // the xor inverts the bank
        {0x0006, 0, 4, 4, 0},                              // past the decoded count: a zero tile
        {0x2006, 0, 4, 4, 32},                             // ... in its bank
        {0x03FF, 0, 0, 0, 0},
    };
    for (const Row& r : rows)
    {
        video.tileXor = r.tileXor;
        SetMapEntry(2, 3, r.word);
        video.Render(tileMap.data(), sprites.data());
        EXPECT_EQ(At(2 * 16 + r.i, 3 * 16 + r.j), r.expected) << "word " << std::hex << r.word << " xor " << r.tileXor;
    }
}

TEST_F(Video, SpritesPositionDoubledAndInvertTheBank)
{
    FillSprite(0x101, 0);
    video.SpritePixels(0x101)[0] = 3; // top-left pixel only
    // y 241 - 10 puts the top at row 20; x 13 puts the left at 26 - 6 = 20.
    SetSprite(4, 231, 0x01, 0x101, 13);
    video.Render(tileMap.data(), sprites.data());
    EXPECT_EQ(At(20, 20), 3 | ((1 << 4) ^ 0x30)) << "bank 1 becomes colour 0x20";
    EXPECT_EQ(At(20, 21), 0) << "sprite pixels are not doubled";

    SetSprite(4, 231, 0x31, 0x101, 13); // both flips: the pixel moves to the opposite corner
    video.Render(tileMap.data(), sprites.data());
    EXPECT_EQ(At(20, 20), 0);
    EXPECT_EQ(At(20 + 31, 20 + 31), 0x23);

    // Numbers wrap at the decoded count: with 256 sprites, 0x101 draws sprite 1.
    video.spriteCount = 256;
    FillSprite(1, 0);
    video.SpritePixels(1)[0] = 4;
    SetSprite(4, 231, 0x03, 0x101, 13);
    video.Render(tileMap.data(), sprites.data());
    EXPECT_EQ(At(20, 20), 4);
}

TEST_F(Video, SpritesAreDrawnWholeOrNotAtAll)
{
    FillSprite(1, 1);
    struct Row { int y, x; bool drawn; int row, column; };
    const Row rows[] = {
        {241, 3, true, 0, 0},              // top 0, left 0
        {1, 3, true, 480, 0},              // top 480: the last row that is drawn
        {0, 3, false, 482, 0},             // top 482: skipped, no partial sprite at the bottom
        {241, 243, true, 0, 480},          // left 480
        {241, 244, false, 0, 482},         // left 482: skipped, no partial sprite at the right
        {241, 0, false, 0, 506},           // left wraps to 506
        {241, 2, false, 0, 510},
    };
    for (const Row& r : rows)
    {
        std::fill(sprites.begin(), sprites.end(), 0);
        SetSprite(0, r.y, 0, 1, r.x);
        video.Render(tileMap.data(), sprites.data());
        int lit = 0;
        for (int i = 0; i < F * F; ++i)
            lit += video.frame[i] != 0;
        EXPECT_EQ(lit, r.drawn ? 32 * 32 : 0) << "y " << r.y << " x " << r.x;
        if (r.drawn)
        {
            EXPECT_EQ(At(r.row, r.column), 0x31) << "y " << r.y << " x " << r.x;
        }
    }
}

TEST_F(Video, HigherEntriesAreInFrontAndColourEightMasks)
{
    // Background tile 0 is all 2 in bank 0.
    std::memset(video.TilePixels(0), 2, 16 * 16);
    FillSprite(1, 5);  // behind
    FillSprite(2, 8);  // colour 8: hides, draws nothing
    FillSprite(3, 6);  // in front
    SetSprite(10, 241, 0x03, 1, 3);  // covers rows 0-31, columns 0-31; bank 3 -> colour 0x00
    SetSprite(20, 241, 0x03, 2, 11); // columns 16-47
    SetSprite(5, 241, 0x03, 3, 27);  // columns 48-79, nothing in front
    SetSprite(30, 241 - 8, 0x02, 3, 3); // rows 16-47, columns 0-31, in front of entry 10 (bank 2 -> 0x10)
    video.Render(tileMap.data(), sprites.data());
    EXPECT_EQ(At(0, 0), 5) << "entry 10 alone";
    EXPECT_EQ(At(0, 20), 2) << "entry 20's colour 8 shows the background and hides entry 10";
    EXPECT_EQ(At(20, 5), 6 | 0x10) << "entry 30 is in front of entry 10";
    EXPECT_EQ(At(0, 60), 6) << "entry 5 where nothing is in front";
    EXPECT_EQ(At(40, 60), 2) << "background below every sprite";
}

TEST_F(Video, FramesDrawnOverChangesEqualFramesDrawnWhole)
{
    // Distinct tiles and sprites, so any stale cell shows.
    for (int n = 0; n < 1024; ++n)
        for (int p = 0; p < 256; ++p)
            video.TilePixels(n)[p] = static_cast<uint8_t>((n * 7 + p) & 15);
    for (int n = 0; n < 512; ++n)
        for (int p = 0; p < 1024; ++p)
            video.SpritePixels(n)[p] = static_cast<uint8_t>((n + p * 3) & 15);
    TileBoardVideo whole;
    ASSERT_EQ(whole.Initialize(0), 1);
    std::memcpy(whole.tileCache, video.tileCache, 1024 * 256);
    std::memcpy(whole.spriteCache, video.spriteCache, 512 * 1024);

    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) & 0xFFFF);
    };
    for (int step = 0; step < 40; ++step)
    {
        // A few map words, a few sprites (some wrapping at the left edge), and
        // now and then the tile xor or the decoded count.
        for (int i = 0; i < 5; ++i)
            SetMapEntry(next() & 31, next() & 31, next());
        for (int i = 0; i < 6; ++i)
            SetSprite(next() & 127, next() & 255, next() & 0x3F, next() & 511, next() & 255);
        if (step % 9 == 4)
            video.tileXor = whole.tileXor = (next() & 3) << 12;
        if (step % 13 == 6)
            video.tileCount = whole.tileCount = 512 + (next() & 511);
        video.Render(tileMap.data(), sprites.data());
        whole.InvalidateBackground();
        whole.Render(tileMap.data(), sprites.data());
        ASSERT_EQ(std::memcmp(video.frame, whole.frame, F * F), 0) << "step " << step;
    }
    whole.Dispose();
}

TEST(TileBoardVideoLifecycle, FailedAllocationReportsZeroAndDisposeIsRepeatable)
{
    TileBoardVideo video;
    FailingAllocator::FailAfter(2);
    const int ok = video.Initialize(0);
    FailingAllocator::Reset();
    EXPECT_EQ(ok, 0);
    video.Render(nullptr, nullptr); // nothing to draw into: no effect
    video.Dispose();
    video.Dispose();
    EXPECT_EQ(video.frame, nullptr);
    EXPECT_EQ(video.Initialize(0x3000), 1) << "a disposed video can be initialised again";
    EXPECT_EQ(video.Initialize(0), 1) << "and again without Dispose";
    video.Dispose();
}

// ---------------------------------------------------------------------------

namespace
{
struct Roadvane : ::testing::Test
{
    RoadvaneVideo video;
    void SetUp() override { ASSERT_EQ(video.Initialize(0), 1); }
    void TearDown() override { video.Dispose(); }
};
}

TEST_F(Roadvane, ScrollRegistersAndBackgroundWindowWrap)
{
    struct Row { int reg, value; int h, v; };
    const Row writes[] = {
        {0, 0xFF, 0xFF, 0}, {1, 0x87, 0x7FF, 0x100}, {2, 0x34, 0x7FF, 0x134}, {1, 0x00, 0xFF, 0x034}, {3, 0xFF, 0xFF, 0x034},
    };
    for (const Row& w : writes)
    {
        video.WriteScroll(w.reg, w.value);
        EXPECT_EQ(video.horizontalScroll, w.h) << "register " << w.reg << " value " << w.value;
        EXPECT_EQ(video.verticalScroll, w.v) << "register " << w.reg << " value " << w.value;
    }
    // Each bitmap column holds its own number; a horizontal scroll of 2047 shows 4094, 4095, 0, 1.
    std::vector<uint8_t> tileRam(2048, 0);
    video.DrawBackground(tileRam.data()); // clears the dirty flags
    for (int r = 0; r < RoadvaneVideo::kBitmapHeight; ++r)
        for (int c = 0; c < RoadvaneVideo::kBitmapWidth; ++c)
            video.backgroundBitmap[r * RoadvaneVideo::kBitmapWidth + c] = static_cast<uint8_t>(c ^ (r * 7));
    video.horizontalScroll = 2047;
    video.verticalScroll = 511;
    video.DrawBackground(tileRam.data());
    const int columns[] = {4094, 4095, 0, 1};
    const int rows[] = {1022, 1023, 0};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(video.frame[i * F + j], static_cast<uint8_t>(columns[j] ^ (rows[i] * 7))) << i << "," << j;
}

TEST_F(Roadvane, DirtyCellsAreRepaintedWithTheirTileAndFlip)
{
    std::vector<uint8_t> tileRam(2048, 0);
    video.DrawBackground(tileRam.data());
    uint8_t* tile = video.TilePixels(0x45);
    for (int i = 0; i < 32; ++i)
        std::memset(tile + i * 64, i & 15, 64);
    const int r = 17, c = 5;
    const int cell = ((r & 16) << 6) | (c << 4) | (r & 15);
    tileRam[cell] = 0x80 | 0x40 | 0x05; // tile 0x45, vertically flipped
    video.DrawBackground(tileRam.data());
    EXPECT_EQ(video.backgroundBitmap[(r * 32) * 4096 + c * 64], 0x10) << "not dirty: the cell keeps its old paint";
    video.MarkDirty(cell);
    video.MarkDirty(5000); // outside: ignored
    video.DrawBackground(tileRam.data());
    EXPECT_EQ(video.backgroundBitmap[(r * 32) * 4096 + c * 64], 0x10 | 15) << "flipped: the last tile row on top";
    EXPECT_EQ(video.backgroundBitmap[(r * 32 + 31) * 4096 + c * 64 + 63], 0x10 | 0);
    EXPECT_EQ(video.dirty[cell], 0);
}

TEST_F(Roadvane, SpritesAlphaLayerAndExtraColours)
{
    std::memset(video.SpritePixels(1), 9, 32 * 32);
    std::vector<uint8_t> list(512, 0);
    list[0] = 241; list[1] = 0x03; list[2] = 1; list[3] = 0;  // left 0 + 2 = 2, no bank
    list[4] = 0;   list[5] = 0;    list[6] = 1; list[7] = 50; // y 0: skipped
    std::vector<uint8_t> tileRam(2048, 0);
    video.Render(tileRam.data(), list.data());
    EXPECT_EQ(video.frame[2], 9) << "Roadvane sprites take no colour bank";
    EXPECT_EQ(video.frame[1], 0x10);
    EXPECT_EQ(video.frame[482 * F + 102], 0x10) << "the y = 0 entry is skipped";

    std::vector<uint8_t> alpha(256 * 16, 0);
    alpha[7 * 16] = 0xC0; // character 7, row 0: pixel 0 = 3
    alpha[8 * 16] = 0xC0;
    video.DecodeAlpha(alpha.data(), 8 * 16); // characters 0-7 only: 8 is past the image
    EXPECT_EQ(video.AlphaPixels(8)[0], 0) << "a short image decodes only the characters it holds";
    EXPECT_EQ(video.AlphaPixels(7)[0], 3);
    std::vector<uint8_t> alphaRam(1024, 0);
    alphaRam[2 * 32 + 1] = 7; // column 2, row 1
    video.DrawAlphaLayer(alphaRam.data());
    EXPECT_EQ(video.frame[16 * F + 32], 0x43);
    EXPECT_EQ(video.frame[17 * F + 33], 0x43);
    EXPECT_EQ(video.frame[16 * F + 34], 0x10) << "alpha pixel 0 is transparent";

    uint8_t r, g, b;
    video.GetPaletteEntry(65, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0, 255, 0}));
    video.SetPaletteEntry(67, 1, 2, 3);
    video.GetPaletteEntry(67, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{1, 2, 3}));
    video.GetPaletteEntry(68, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(video.PaletteSize(), 68);
}

// Every character pixel that is not 0 lands with bit 6 set; every 0 leaves
// the frame's byte: checked pixel by pixel against the frame before, with
// characters whose rows mix both in every position.
TEST_F(Roadvane, AlphaLayerKeepsTheFrameUnderTransparentPixels)
{
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int ch = 0; ch < 256; ++ch)
        for (int p = 0; p < 16 * 16; ++p)
            video.AlphaPixels(ch)[p] = static_cast<uint8_t>(next() % 3 == 0 ? next() % 4 : 0);
    std::memset(video.AlphaPixels(0), 0, 16 * 16); // one wholly transparent character
    std::vector<uint8_t> alphaRam(1024);
    for (uint8_t& a : alphaRam)
        a = static_cast<uint8_t>(next());
    for (int i = 0; i < F * F; ++i)
        video.frame[i] = static_cast<uint8_t>(next());
    const std::vector<uint8_t> before(video.frame, video.frame + F * F);
    video.DrawAlphaLayer(alphaRam.data());
    int wrong = 0;
    for (int y = 0; y < F; ++y)
        for (int x = 0; x < F; ++x)
        {
            const uint8_t pixel = video.AlphaPixels(alphaRam[(x / 16) * 32 + y / 16])[(y % 16) * 16 + x % 16];
            const uint8_t expected = pixel != 0 ? static_cast<uint8_t>(pixel | 0x40) : before[y * F + x];
            wrong += video.frame[y * F + x] != expected;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Roadvane, RotateFrameTurnsClockwise)
{
    video.frame[0 * F + 5] = 1;  // row 0, column 5 -> row 5, column 511
    video.frame[7 * F + 0] = 2;  // row 7, column 0 -> row 0, column 504
    video.RotateFrame();
    EXPECT_EQ(video.frame[5 * F + 511], 1);
    EXPECT_EQ(video.frame[0 * F + 504], 2);
    EXPECT_EQ(video.frame[5], 0);
}

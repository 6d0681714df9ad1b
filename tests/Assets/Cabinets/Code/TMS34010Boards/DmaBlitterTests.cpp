// The blitter: the start bit, the rejection tests and clipping, the mode
// table with its row steps, the bank plane, and the guarded edges (a
// destination before video RAM, sources past the loaded image).
#include "Assets/Cabinets/Code/TMS34010Boards/DmaBlitter.h"
#include "tests/Assets/Cabinets/Code/TMS34010Boards/TmsBoardTestSupport.h"

using tmsboardtest::Board;
using tmsboardtest::Config;

namespace
{
constexpr uint32_t kImage = 0x02000000u;

struct Blit
{
    uint32_t control;
    int32_t offset = 0;
    uint32_t source = kImage; // bit address
    int32_t x = 0, y = 0;
    uint32_t width = 0, height = 0, palette = 0x21, colour = 0x5A;
};

int RunBlit(Board& b, const Blit& p)
{
    b.SetReg(DmaBlitter::OFFSET, static_cast<uint32_t>(p.offset));
    b.SetReg(DmaBlitter::SRC_LOW, p.source & 0xFFFF);
    b.SetReg(DmaBlitter::SRC_HIGH, p.source >> 16);
    b.SetReg(DmaBlitter::DST_X, static_cast<uint32_t>(p.x));
    b.SetReg(DmaBlitter::DST_Y, static_cast<uint32_t>(p.y));
    b.SetReg(DmaBlitter::WIDTH, p.width);
    b.SetReg(DmaBlitter::HEIGHT, p.height);
    b.SetReg(DmaBlitter::PALETTE, p.palette);
    b.SetReg(DmaBlitter::COLOUR, p.colour);
    return DmaBlitter::Write(*b.core, b.Registers(), p.control);
}

// Image bytes 1, 2, 3, ... (256 wraps to 0 only past the first 255).
std::vector<uint8_t> Counting(size_t n)
{
    std::vector<uint8_t> image(n);
    for (size_t i = 0; i < n; ++i)
        image[i] = static_cast<uint8_t>(1 + i % 255);
    return image;
}

int DrawnPixels(Board& b)
{
    int n = 0;
    for (int i = 0; i < 512 * 512; ++i)
        n += b.Pixels()[i] != 0 || b.Banks()[i] != 0;
    return n;
}
} // namespace

TEST(DmaBlitter, WithoutTheStartBitItClearsFourRegistersAndAnswers0)
{
    Board b;
    b.Start(Config(0, 0), Counting(4096));
    b.SetReg(DmaBlitter::OFFSET, 7);
    EXPECT_EQ(RunBlit(b, {0x0002, 0, kImage, 0, 0, 16, 16, 3, 4}), 0);
    EXPECT_EQ(b.Reg(DmaBlitter::CONTROL), 0x0002);
    for (int r : {DmaBlitter::WIDTH, DmaBlitter::HEIGHT, DmaBlitter::PALETTE, DmaBlitter::COLOUR})
        EXPECT_EQ(b.Reg(r), 0) << "register " << r;
    EXPECT_EQ(b.Reg(DmaBlitter::DST_X), 0);
    EXPECT_EQ(b.Reg(DmaBlitter::SRC_HIGH), kImage >> 16) << "the other registers keep their values";
    EXPECT_EQ(DrawnPixels(b), 0);
}

TEST(DmaBlitter, RejectedRectanglesDrawNothingButComplete)
{
    const struct { const char* what; Blit blit; } cases[] = {
        {"clipped height 300 > 256", {0x8003, 0, kImage, 0, 0, 16, 300}},
        {"mode 0", {0x8000, 0, kImage, 0, 0, 16, 16}},
        {"mode 1", {0x8001, 0, kImage, 0, 0, 16, 16}},
        {"DST_Y below 0", {0x8003, 0, kImage, 0, -1, 16, 16}},
        {"DST_Y 511", {0x8003, 0, kImage, 0, 511, 16, 1}},
        {"DST_X 513", {0x8003, 0, kImage, 513, 0, 16, 16}},
        {"DST_X 512 leaves no width", {0x8003, 0, kImage, 512, 0, 16, 16}},
        {"width 520 from DST_X -1", {0x8003, 0, kImage, -1, 0, 520, 1}},
        {"height 0", {0x8003, 0, kImage, 0, 0, 16, 0}},
        {"width 0", {0x8003, 0, kImage, 0, 0, 0, 16}},
        {"mode 4 draws nothing", {0x8004, 0, kImage, 0, 0, 16, 16}},
        {"mode 16 draws nothing", {0x8010, 0, kImage, 0, 0, 16, 16}},
        {"mode 59 draws nothing", {0x803B, 0, kImage, 0, 0, 16, 16}},
    };
    for (const auto& c : cases)
    {
        Board b;
        b.Start(Config(0, 0), Counting(4096));
        EXPECT_EQ(RunBlit(b, c.blit), 1) << c.what;
        EXPECT_EQ(b.Reg(DmaBlitter::CONTROL), c.blit.control & 0x7FFF) << c.what;
        EXPECT_EQ(DrawnPixels(b), 0) << c.what;
    }
}

TEST(DmaBlitter, RowsAreClippedAtTheRightAndBottomEdges)
{
    Board b;
    b.Start(Config(0, 0), Counting(4096));
    // 12 pixels a row from column 500; the source still moves by WIDTH 20's
    // forward step.
    EXPECT_EQ(RunBlit(b, {0x8003, 0, kImage, 500, 10, 20, 2}), 1);
    EXPECT_EQ(b.Pixel(10, 500), 1);
    EXPECT_EQ(b.Pixel(10, 511), 12);
    EXPECT_EQ(b.Pixel(11, 0), 0) << "no wrap into the next row";
    EXPECT_EQ(b.Pixel(11, 500), 21) << "second row from source byte 20";
    EXPECT_EQ(b.Bank(11, 511), 0x21);
    EXPECT_EQ(DrawnPixels(b), 24);

    Board c;
    c.Start(Config(0, 0), Counting(8192));
    EXPECT_EQ(RunBlit(c, {0x800C, 0, kImage, 0, 500, 600, 20}), 1) << "height clipped to 12, width to 512";
    EXPECT_EQ(DrawnPixels(c), 12 * 512);
    EXPECT_EQ(c.Pixel(511, 511), 0x5A);
}

TEST(DmaBlitter, ModeTable)
{
    // Source row 5 0 6 9 over existing pixels 0x77 (bank 0x66).
    const std::vector<uint8_t> image = {5, 0, 6, 9};
    const struct { uint32_t mode; uint8_t pixels[4]; uint8_t banks[4]; } cases[] = {
        {2, {5, 0x77, 6, 9}, {0x21, 0x66, 0x21, 0x21}},
        {34, {5, 0x77, 6, 9}, {0x21, 0x66, 0x21, 0x21}},
        {3, {5, 0, 6, 9}, {0x21, 0x21, 0x21, 0x21}},
        {8, {0x5A, 0x77, 0x5A, 0x5A}, {0x21, 0x66, 0x21, 0x21}},
        {10, {0x5A, 0x77, 0x5A, 0x5A}, {0x21, 0x66, 0x21, 0x21}},
        {9, {0x5A, 0, 0x5A, 0x5A}, {0x21, 0x21, 0x21, 0x21}},
        {11, {0x5A, 0, 0x5A, 0x5A}, {0x21, 0x21, 0x21, 0x21}},
        {12, {0x5A, 0x5A, 0x5A, 0x5A}, {0x21, 0x21, 0x21, 0x21}},
        {31, {0x5A, 0x5A, 0x5A, 0x5A}, {0x21, 0x21, 0x21, 0x21}},
        {44, {0x5A, 0x5A, 0x5A, 0x5A}, {0x21, 0x21, 0x21, 0x21}},
        {63, {0x5A, 0x5A, 0x5A, 0x5A}, {0x21, 0x21, 0x21, 0x21}},
        {40, {0x5A, 0x77, 0x5A, 0x5A}, {0x21, 0x66, 0x21, 0x21}},
        // Backward reads from SRC at the row's right end: 9 6 0 5.
        {18, {9, 6, 0x77, 5}, {0x21, 0x21, 0x66, 0x21}},
        {50, {9, 6, 0x77, 5}, {0x21, 0x21, 0x66, 0x21}},
        {19, {9, 6, 0, 5}, {0x21, 0x21, 0x21, 0x21}},
        {24, {0x5A, 0x5A, 0x77, 0x5A}, {0x21, 0x21, 0x66, 0x21}},
        {26, {0x5A, 0x5A, 0x77, 0x5A}, {0x21, 0x21, 0x66, 0x21}},
        {7, {0x77, 0x77, 0x77, 0x77}, {0x66, 0x66, 0x66, 0x66}},
    };
    for (const auto& c : cases)
    {
        Board b;
        b.Start(Config(0, 0), image);
        for (int col = 0; col < 4; ++col)
            b.Pixel(3, 8 + col) = 0x77, b.Bank(3, 8 + col) = 0x66;
        const bool backward = c.mode == 18 || c.mode == 50 || c.mode == 19 || c.mode == 24 || c.mode == 26;
        EXPECT_EQ(RunBlit(b, {0x8000 | c.mode, 0, kImage + (backward ? 3 * 8 : 0), 8, 3, 4, 1}), 1);
        for (int col = 0; col < 4; ++col)
        {
            EXPECT_EQ(b.Pixel(3, 8 + col), c.pixels[col]) << "mode " << c.mode << " column " << col;
            EXPECT_EQ(b.Bank(3, 8 + col), c.banks[col]) << "mode " << c.mode << " bank, column " << col;
        }
    }
}

TEST(DmaBlitter, RowStepsRoundDownToMultiplesOfFour)
{
    const struct { const char* what; uint32_t mode; int32_t offset; uint32_t width; uint32_t source; uint8_t row1first; } cases[] = {
        // forward: (WIDTH + OFFSET + 3) & ~3
        {"forward 5 + 0", 3, 0, 5, 0, 1 + 8},
        {"forward 5 + 2", 3, 2, 5, 0, 1 + 8},
        {"forward 5 - 3", 3, -3, 5, 0, 1 + 4},
        // backward: (OFFSET - WIDTH + 3) & ~3, two's complement
        {"backward 12 - 4", 18, 12, 4, 40, 1 + 40 + 8},
        {"backward -10 - 4 = -11 -> -12", 18, -10, 4, 40, 1 + 40 - 12},
        // colour where opaque, read forward, step backward
        {"mode 40 steps backward", 40, 16, 4, 40, 0x5A},
    };
    for (const auto& c : cases)
    {
        Board b;
        b.Start(Config(0, 0), Counting(256));
        EXPECT_EQ(RunBlit(b, {0x8000 | c.mode, c.offset, kImage + c.source * 8, 0, 0, c.width, 2}), 1);
        EXPECT_EQ(b.Pixel(1, 0), c.row1first) << c.what;
    }
    // Mode 40's second row starts at source byte 40 + 12: its 4 bytes are
    // opaque, so it is all COLOUR; with a zero there it would keep 0.
}

TEST(DmaBlitter, MirroredRowsFromTheRightHandEnd)
{
    // Two source rows of 4 bytes, stride 4: SRC at the end of the first row,
    // OFFSET 8 gives a backward step of +4.
    Board b;
    b.Start(Config(0, 0), {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(RunBlit(b, {0x8012, 8, kImage + 3 * 8, 20, 0, 4, 2}), 1);
    const uint8_t expected[2][4] = {{4, 3, 2, 1}, {8, 7, 6, 5}};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(b.Pixel(row, 20 + col), expected[row][col]) << row << "," << col;
}

TEST(DmaBlitter, NegativeDstXOnRowZeroSkipsPixelsBeforeThePlane)
{
    Board b;
    b.Start(Config(0, 0), Counting(256));
    EXPECT_EQ(RunBlit(b, {0x8003, 0, kImage, -4, 0, 8, 2}), 1);
    // Row 0: the first four pixels would land before video RAM; the source
    // advanced past them.
    EXPECT_EQ(b.Pixel(0, 0), 5);
    EXPECT_EQ(b.Pixel(0, 3), 8);
    // Row 1 starts 4 bytes before its row, at the end of row 0.
    EXPECT_EQ(b.Pixel(0, 508), 9);
    EXPECT_EQ(b.Pixel(1, 3), 16);
    EXPECT_EQ(DrawnPixels(b), 12);
}

TEST(DmaBlitter, SourcesPastTheLoadedImageReadZero)
{
    Board b;
    b.Start(Config(0, 0), Counting(16));
    for (int col = 0; col < 32; ++col)
        b.Pixel(0, col) = 0x77;
    EXPECT_EQ(RunBlit(b, {0x8003, 0, kImage, 0, 0, 32, 1}), 1);
    EXPECT_EQ(b.Pixel(0, 15), 16);
    EXPECT_EQ(b.Pixel(0, 16), 0) << "past the 16 loaded bytes";
    EXPECT_EQ(b.Pixel(0, 31), 0);
    // Far past the image region too.
    EXPECT_EQ(RunBlit(b, {0x8003, 0, 0x0FFFFF00u, 0, 1, 8, 1}), 1);
    EXPECT_EQ(b.Pixel(1, 0), 0);
    EXPECT_EQ(b.Bank(1, 0), 0x21);
}

TEST(DmaBlitter, BoardType1BlitsTheConvertedPixels)
{
    // Chunk 0 byte 0 gives plane 0 of pixels 0-3 (0, 1, 2, 3), chunk 4 byte 0
    // plane 1 of pixel 0 (3): pixels 12, 1, 2, 3.
    std::vector<uint8_t> image(0x300000, 0);
    image[0] = 0xE4;
    image[4 * 0x40000] = 0x03;
    Board b;
    b.Start(Config(1, 1), image);
    EXPECT_EQ(DmaBlitter::LoadedImageBytes(*b.core), 0x400000u);
    EXPECT_EQ(RunBlit(b, {0x8003, 0, kImage, 0, 0, 4, 1}), 1);
    const uint8_t expected[4] = {12, 1, 2, 3};
    for (int col = 0; col < 4; ++col)
        EXPECT_EQ(b.Pixel(0, col), expected[col]) << col;
    EXPECT_EQ(RunBlit(b, {0x8003, 0, kImage + 0x400000u * 8 - 16, 0, 1, 4, 1}), 1);
    EXPECT_EQ(b.Pixel(1, 2), 0) << "past the four converted blocks";
}

// Colour conversion, the colour cache of both boards, the RGB expansion, and
// the scan-out: frame-complete lines, clamping, wrapped display offsets and
// the auto-erase of lines the game does not hold.
#include "TmsBoardTestSupport.h"

using tmsboardtest::Board;
using tmsboardtest::Config;

TEST(TmsColours, ConversionTableTurnsColourRamWordsInto565)
{
    static const int kPositions[3] = {11, 5, 0};
    static const int kWidths[3] = {5, 6, 5};
    tmsboard::BuildColourTable(kPositions, kWidths);
    const struct { uint16_t word, colour; } cases[] = {
        {0x7FFF, 0xFFDF}, // green 31 becomes 62, not 63
        {0x0001, 0x0001},
        {0x0020, 0x0040}, // green 1
        {0x8000, 0x0000}, // bit 15 ignored
        {0x7C00, 0xF800},
        {0xFFFF, 0xFFDF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tmsboard::ColourTable()[c.word], c.colour) << std::hex << c.word;
}

TEST(TmsColours, ExpansionToRgb)
{
    const struct { uint16_t colour; uint8_t r, g, b; } cases[] = {
        {0xFFDF, 255, 251, 255},
        {0xF800, 255, 0, 0},
        {0x0000, 0, 0, 0},
        {0x001F, 0, 0, 255},
        {0x07E0, 0, 255, 0},
        {0x0010, 0, 0, 0x84}, // blue 16: its top three bits fill the low ones
    };
    for (const auto& c : cases)
    {
        uint8_t rgb[3];
        tmsboard::ExpandColour(c.colour, rgb);
        EXPECT_EQ(rgb[0], c.r) << std::hex << c.colour;
        EXPECT_EQ(rgb[1], c.g) << std::hex << c.colour;
        EXPECT_EQ(rgb[2], c.b) << std::hex << c.colour;
    }
}

TEST(TmsColours, CacheLayoutOfBothBoards)
{
    EXPECT_EQ(tmsboard::BankIndex(5) + 3, 0x4103u);
    EXPECT_EQ(tmsboard::BankIndex(0), 0u);
    EXPECT_EQ(tmsboard::BankIndex(63), 0xCF00u);

    Board b;
    b.Start(Config(1, 1));
    b.SetColour(5 * 64 + 3, 0x7FFF);
    b.SetColour(0, 0x0020);
    tmsboard::RefreshColourCache(*b.core);
    EXPECT_EQ(tmsboard::ColourCache()[0x4103], 0xFFDF) << "board type 1: entry (j = 5, k = 3)";
    EXPECT_EQ(tmsboard::ColourCache()[0x0000], 0x0040);

    Board s;
    s.Start(Config(0, 0));
    s.SetColour(0x1FFF, 0x7C00);
    s.SetColour(0x0103, 0x001F);
    tmsboard::RefreshColourCache(*s.core);
    EXPECT_EQ(tmsboard::ColourCache()[0x1FFF], 0xF800) << "board type 0: one cache entry per colour RAM word";
    EXPECT_EQ(tmsboard::ColourCache()[0x0103], 0x001F);
}

TEST(TmsScanOut, FrameCompleteAtTheTitlesLastLineOnly)
{
    const struct { int type, title; int32_t a, b; uint8_t done; } cases[] = {
        {0, 0, 200, 400, 1}, {0, 0, 0, 200, 0}, {0, 0, 0, 256, 0},
        {1, 1, 128, 256, 1}, {1, 1, 0, 128, 0}, {1, 1, 0, 400, 0},
    };
    for (const auto& c : cases)
    {
        Board b;
        b.Start(Config(c.type, c.title));
        b.core->frame_done = 0;
        tmsboard::ScanOut(*b.core, c.a, c.b);
        EXPECT_EQ(b.core->frame_done, c.done) << "title " << c.title << " lines " << c.a << "-" << c.b;
    }
}

TEST(TmsScanOut, DrawsLinesFirstToEndClampedAndRefreshesColoursOnlyFromLineOne)
{
    Board b;
    b.Start(Config(0, 0));
    std::memset(b.core->line_flags, 1, sizeof b.core->line_flags);
    for (int row = 0; row < 512; ++row)
        b.Pixel(row, 0) = static_cast<uint8_t>(row);
    for (int i = 0; i < 256; ++i)
        b.SetColour(static_cast<uint32_t>(i), static_cast<uint16_t>(i));

    tmsboard::ScanOut(*b.core, -5, 3);
    EXPECT_EQ(b.Frame(0, 0), 0xABCD) << "line 0 is never drawn";
    EXPECT_EQ(b.Frame(1, 0), tmsboard::ColourTable()[1]);
    EXPECT_EQ(b.Frame(2, 0), tmsboard::ColourTable()[2]);
    EXPECT_EQ(b.Frame(3, 0), 0xABCD) << "the end line is not drawn";

    // Not from line 1: the cache keeps the colours of the last refresh.
    b.SetColour(5, 0x7FFF);
    tmsboard::ScanOut(*b.core, 3, 1000);
    EXPECT_EQ(b.Frame(5, 0), tmsboard::ColourTable()[5]);
    EXPECT_EQ(b.Frame(398, 0), tmsboard::ColourTable()[398 & 0xFF]);
    EXPECT_EQ(b.Frame(399, 0), 0xABCD) << "the end is clamped to frameHeight - 1";
    tmsboard::ScanOut(*b.core, 1, 6);
    EXPECT_EQ(b.Frame(5, 0), 0xFFDF);
}

TEST(TmsScanOut, DisplayOffsetsWrapAroundVideoRam)
{
    Board b;
    b.Start(Config(0, 0));
    std::memset(b.core->line_flags, 1, sizeof b.core->line_flags);
    b.SetColour(7, 0x7C00);
    b.SetColour(9, 0x001F);
    b.Pixel(2, 0) = 9;  // frame line 14: 514 wraps to row 2
    b.Pixel(2, 10) = 7; // column 500 + 22 wraps to 10
    b.core->display_start = 500;
    b.core->display_tap = 500;
    b.Pixel(500 + 1, 500) = 9;
    tmsboard::ScanOut(*b.core, 1, 20);
    EXPECT_EQ(b.Frame(1, 0), 0x001F) << "row 501, column 500";
    EXPECT_EQ(b.Frame(14, 12), 0x001F) << "row 514 -> 2, column 512 -> 0";
    EXPECT_EQ(b.Frame(14, 22), 0xF800) << "row 514 -> 2, column 522 -> 10";
}

TEST(TmsScanOut, ShownLinesAreErasedFromRow510UnlessHeld)
{
    for (int type : {0, 1, 3})
    {
        Board b;
        b.Start(Config(type, type == 3 ? 3 : type));
        std::memset(b.core->line_flags, 0, sizeof b.core->line_flags);
        b.core->line_flags[11] = 1;
        for (int col = 0; col < 512; ++col)
        {
            b.Pixel(510, col) = static_cast<uint8_t>(col);
            b.Bank(510, col) = 0x44;
        }
        for (int row : {10, 11, 12})
        {
            b.Pixel(row, 3) = 0x99;
            b.Bank(row, 3) = 0x55;
        }
        b.core->display_tap = 2; // the erase lands at column 2 and wraps
        tmsboard::ScanOut(*b.core, 10, 12);
        SCOPED_TRACE("board type " + std::to_string(type));
        if (type == 3)
        {
            EXPECT_EQ(b.Pixel(10, 3), 0x99) << "board type 3 does not erase";
            continue;
        }
        EXPECT_EQ(b.Pixel(10, 3), 1) << "row 510 column 1 lands at column 3";
        EXPECT_EQ(b.Bank(10, 3), 0x44);
        EXPECT_EQ(b.Pixel(10, 1), 0xFF) << "the last byte of row 510 wraps to column 1";
        EXPECT_EQ(b.Pixel(11, 3), 0x99) << "a held line is kept";
        EXPECT_EQ(b.Bank(11, 3), 0x55);
        EXPECT_EQ(b.Pixel(12, 3), 0x99) << "the end line is not shown, so not erased";
        EXPECT_EQ(b.Pixel(510, 5), 5) << "row 510 is stored as it was";
    }
}

TEST(TmsScanOut, WithoutAFrameNothingIsDrawnOrErased)
{
    Board b;
    b.Start(Config(0, 0));
    std::memset(b.core->line_flags, 0, sizeof b.core->line_flags);
    b.Pixel(5, 5) = 0x42;
    b.core->frame_buffer = nullptr;
    tmsboard::ScanOut(*b.core, 1, 200);
    EXPECT_EQ(b.Pixel(5, 5), 0x42);
}

TEST(TmsVideoRam, BankPlaneFollowsThePixelPlaneInOneBlock)
{
    // The scan-out and the blitter address both planes as 512 x 512 blocks.
    Board b;
    b.Start(Config(0, 0));
    EXPECT_EQ(b.Pixels() + 0x3FFFF, b.core->store_address(0x1FFFF8u));
    EXPECT_EQ(b.Banks() + 0x3FFFF, b.core->store_address(0x3FFFF8u));
}

TEST(TmsCoreHandle, InputsAreActiveLowAndEverythingIsSafeWithoutACore)
{
    TmsCoreHandle none;
    none.SetInputs(1);
    none.SelectCmosBank(2);
    EXPECT_EQ(none.CmosPage(), nullptr);

    Board b;
    b.Start(Config(0, 0));
    TmsCoreHandle h;
    h.core = b.core.get();
    h.SetInputs(0x10000);
    EXPECT_EQ(TMS34010Core::read_bit32(*b.core, 0x1C00000u), 0xFFFEFFFFu);
    EXPECT_EQ(h.CmosPage(), b.core->host_address(0x1400000u));
}

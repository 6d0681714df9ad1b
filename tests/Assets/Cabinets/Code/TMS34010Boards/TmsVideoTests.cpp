// Colour conversion, the colour cache of both boards, the RGB expansion, and
// the scan-out: frame-complete lines, clamping, wrapped display offsets and
// the auto-erase of lines the game does not hold, and the record that lets
// unchanged lines stand.
#include "tests/Assets/Cabinets/Code/TMS34010Boards/TmsBoardTestSupport.h"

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

// Refreshes between boards of both layouts, with colour RAM changed in
// between: each refresh leaves the cache what a fresh fill from the current
// colour RAM gives, and the generation moves only when an entry changed.
TEST(TmsColours, RefreshesFollowColourRamAndTheBoardLayout)
{
    Board s, b;
    s.Start(Config(0, 0));
    b.Start(Config(1, 1));
    s.SetColour(0x0103, 0x001F);
    b.SetColour(5 * 64 + 3, 0x7FFF);
    const uint16_t* cache = tmsboard::ColourCache();

    tmsboard::RefreshColourCache(*s.core);
    EXPECT_EQ(cache[0x0103], 0x001F);
    uint32_t generation = tmsboard::ColourCacheGeneration();
    tmsboard::RefreshColourCache(*s.core);
    EXPECT_EQ(tmsboard::ColourCacheGeneration(), generation) << "nothing changed";

    s.SetColour(0x0103, 0x7C00);
    s.SetColour(0x1FFE, 0x0020);
    tmsboard::RefreshColourCache(*s.core);
    EXPECT_EQ(cache[0x0103], 0xF800);
    EXPECT_EQ(cache[0x1FFE], 0x0040);
    EXPECT_NE(tmsboard::ColourCacheGeneration(), generation);

    tmsboard::RefreshColourCache(*b.core);
    EXPECT_EQ(cache[0x4103], 0xFFDF) << "the other layout";
    EXPECT_EQ(cache[0x0103], 0x0000) << "board type 1: colour RAM word 4 x 64 + 3";

    // Back to the first board, whose colour RAM changed meanwhile.
    s.SetColour(0x0103, 0x0001);
    tmsboard::RefreshColourCache(*s.core);
    EXPECT_EQ(cache[0x0103], 0x0001);
    EXPECT_EQ(cache[0x1FFE], 0x0040);
    generation = tmsboard::ColourCacheGeneration();
    s.SetColour(0x0103, 0x0001);
    tmsboard::RefreshColourCache(*s.core);
    EXPECT_EQ(tmsboard::ColourCacheGeneration(), generation) << "the same word written again";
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

// A scan-out that leaves unchanged lines as they stand must leave the same
// frame as one that draws every line, whatever changed in between; the lines
// it reports drawn anew are the changed ones.
TEST(TmsScanOut, UnchangedLinesStandAndTheFrameIsTheSame)
{
    for (const int type : {0, 1})
    {
        Board tracked, plain;
        tracked.Start(Config(type, type));
        plain.Start(Config(type, type));
        tmsboard::ScanOutRows rows;
        ASSERT_TRUE(rows.Prepare(static_cast<int>(tracked.frame.size() / tracked.core->frame_pitch)));
        const int32_t end = type == 0 ? 400 : 256;
        for (Board* b : {&tracked, &plain})
        {
            for (int row = 0; row < 512; ++row)
                for (int col = 0; col < 512; ++col)
                {
                    b->Pixel(row, col) = static_cast<uint8_t>(row * 7 + col * 3);
                    b->Bank(row, col) = static_cast<uint8_t>((row + col) & 0x3F);
                }
            for (uint32_t i = 0; i < 0x2000; ++i)
                b->SetColour(i, static_cast<uint16_t>(i * 37));
            std::memset(b->core->line_flags, 1, sizeof b->core->line_flags);
        }
        struct Step
        {
            const char* what;
            void (*change)(Board&);
            int changedLine; // the one line drawn anew; -1 every line, -2 none
        };
        const Step steps[] = {
            {"first frame", [](Board&) {}, -1},
            {"nothing changed", [](Board&) {}, -2},
            {"one pixel", [](Board& b) { b.Pixel(30, 200) ^= 0x55; }, 30},
            {"one bank byte", [](Board& b) { b.Bank(41, 511) ^= 0x01; }, 41},
            {"a colour", [](Board& b) { b.SetColour(0, 0x7FFF); b.SetColour(1, 0x7FFF); }, -1},
            {"the display start", [](Board& b) { b.core->display_start = 3; }, -1},
            {"the display tap", [](Board& b) { b.core->display_tap = 100; }, -1},
            {"erased lines redrawn", [](Board& b) { std::memset(b.core->line_flags, 0, sizeof b.core->line_flags); }, -2},
            {"after the erase", [](Board&) {}, -1},
        };
        for (const Step& step : steps)
        {
            step.change(tracked);
            step.change(plain);
            tmsboard::ScanOut(*tracked.core, 1, end, &rows);
            tmsboard::ScanOut(*plain.core, 1, end);
            EXPECT_EQ(tracked.frame, plain.frame) << "type " << type << ": " << step.what;
            // Display start 0 until its step: frame line y shows video RAM row y.
            for (int y = 1; y < end - 1; ++y)
                EXPECT_EQ(rows.TakeChanged(y), step.changedLine == -1 || y == step.changedLine)
                    << "type " << type << ": " << step.what << ", line " << y;
        }
        // A frame written by someone else: the record forgets every line.
        std::fill(tracked.frame.begin(), tracked.frame.end(), 0);
        std::fill(plain.frame.begin(), plain.frame.end(), 0);
        rows.Invalidate();
        tmsboard::ScanOut(*tracked.core, 1, end, &rows);
        tmsboard::ScanOut(*plain.core, 1, end);
        EXPECT_EQ(tracked.frame, plain.frame) << "type " << type << ": after an invalidation";
    }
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

namespace
{
// Board hooks that hand the core's display lines to the scan-out, as the
// title drivers do.
class ScanOutHooks : public TMS34010BoardHooks
{
public:
    int run_dma(TMS34010Core&, uint8_t*, int32_t, uint32_t) override { return 0; }
    void render_lines(TMS34010Core& core, int32_t from, int32_t to) override
    {
        ranges.push_back({from, to});
        tmsboard::ScanOut(core, from, to);
    }
    std::vector<std::pair<int32_t, int32_t>> ranges;
};
} // namespace

// The core samples the board's bit 4 for each visible line and the scan-out
// erases a shown line unless its own flag holds it. A program that holds the
// lines while VCOUNT is 110 to 209 (visible lines 100 to 199 with VEBLNK 10)
// writes bit 4 during those lines, so the flag taken as each next line starts
// holds visible lines 101 to 200: exactly those survive the frame.
TEST(TmsScanOut, CoreAndScanOutAgreeWhichLinesAreHeld)
{
    using namespace tms34010enc::regs;
    tmsboard::BoardConfig config = Config(0, 0);
    constexpr uint32_t kVcount = TMS34010Core::kIoBase + 16u * TMS34010Core::VCOUNT;
    tms34010enc::Encoder e;
    e.label("start");
    e.movi_l(config.specialAddress, A1);
    e.movi_l(kVcount, A2);
    e.label("loop");
    e.move_from_ind(A2, A0, 0); // VCOUNT, 16 bits
    e.cmpi_w(110, A0);
    e.jr_short(tms34010enc::LT, "release");
    e.cmpi_w(210, A0);
    e.jr_short(tms34010enc::GE, "release");
    e.movi_w(0x10, A3);
    e.move_to_ind(A3, A1, 0);
    e.jr_short(tms34010enc::UC, "loop");
    e.label("release");
    e.movi_w(0, A3);
    e.move_to_ind(A3, A1, 0);
    e.jr_short(tms34010enc::UC, "loop");
    std::vector<uint8_t> program = e.image(e.address_of("start"));
    ASSERT_TRUE(e.error().empty()) << e.error();
    config.romLength = static_cast<uint32_t>(program.size());

    static const int kPositions[3] = {11, 5, 0};
    static const int kWidths[3] = {5, 6, 5};
    tmsboard::BuildColourTable(kPositions, kWidths);
    auto core = std::make_unique<TMS34010Core>();
    ScanOutHooks hooks;
    core->board_hooks = &hooks;
    ASSERT_EQ(core->initialize(config.ToCore(tmsboard::ColourTable()), program.data(), nullptr, nullptr), 1);
    std::vector<uint16_t> frame(static_cast<size_t>(config.frameWidth) * config.frameHeight, 0);
    core->frame_buffer = frame.data();
    core->frame_pitch = config.frameWidth;
    core->set_io_reg(TMS34010Core::VEBLNK, 10);
    core->set_io_reg(TMS34010Core::VTOTAL, 450);
    core->set_io_reg(TMS34010Core::DPYINT, 410);

    uint8_t* pixels = core->store_address(0);
    uint8_t* banks = core->store_address(tmsboard::kBankPlaneBitAddress);
    ASSERT_NE(pixels, nullptr);
    ASSERT_NE(banks, nullptr);
    for (int row = 0; row < 512; ++row)
    {
        std::memset(pixels + row * 512, row == 510 ? 0x00 : 0x77, 512);
        std::memset(banks + row * 512, row == 510 ? 0x00 : 0x33, 512);
    }

    core->run_frame();
    ASSERT_EQ(core->frame_done, 1);
    ASSERT_EQ(hooks.ranges.size(), 1u);
    EXPECT_EQ(hooks.ranges[0], std::make_pair(0, 400));
    // Shown lines: 1 to 398 (the scan-out's range is clamped to 1..399).
    for (int y = 1; y < 399; ++y)
    {
        const bool held = y >= 101 && y <= 200;
        EXPECT_EQ(core->line_flags[y], held ? 1 : 0) << "flag of line " << y;
        EXPECT_EQ(pixels[y * 512 + 7], held ? 0x77 : 0x00) << "pixel plane, line " << y;
        EXPECT_EQ(banks[y * 512 + 300], held ? 0x33 : 0x00) << "bank plane, line " << y;
    }
    EXPECT_EQ(pixels[0 * 512 + 7], 0x77) << "line 0 is not shown, so not erased";
    EXPECT_EQ(pixels[399 * 512 + 7], 0x77) << "the end line is not shown, so not erased";
}

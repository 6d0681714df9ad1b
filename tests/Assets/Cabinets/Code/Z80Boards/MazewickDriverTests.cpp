// The Mazewick board through the bus operations the Z80 core calls: the magic
// window, the block mover, the palette and interrupt ports, colour ranges,
// sound requests and speech, the input lines, the line video and the render.
#include "tests/Assets/Cabinets/Code/Support/FailingAllocator.h"
#include "Assets/Cabinets/Code/Z80Boards/MazewickDriver.h"
#include "Assets/Cabinets/Code/Z80Boards/MazewickTables.h"
#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
// Copies just the Count() entries in use, so the list can be compared whole, order included.
std::vector<int32_t> Events(const PlayedSoundList& list)
{
    return std::vector<int32_t>(list.entries, list.entries + list.Count());
}

// Packs an event the way the driver stores it, kind in the upper 16 bits and code in the lower:
// Ev(10, 8) is 0xA0008.
int32_t Ev(int kind, int code)
{
    return (kind << 16) | code;
}

// Gives each test a newly initialised driver. Tests act through ports and memory writes, or set
// fields directly, and then read the result with the two helpers.
struct Mazewick : ::testing::Test
{
    MazewickDriver driver;
    void SetUp() override { ASSERT_EQ(driver.Initialize(), 1); }
    void TearDown() override { driver.Dispose(); }
    // Reads the stored byte directly, past the write hook. A MemoryWrite to address n in the
    // window shows up here at offset n.
    uint8_t Video(int offset) const { return driver.memory[MazewickDriver::kVideoRam + offset]; }
    // A row starts with bytes that are not shown, so pixel 0 lies kFirstShownByte into it.
    uint8_t Line(int y, int pixel) const { return driver.rowTable[y][MazewickDriver::kFirstShownByte + pixel]; }
};
}

TEST_F(Mazewick, MagicWindowTransformsWrites)
{
    // Expand: the high nibble first, then the low; set bits take colour
    // (expand >> 2) & 3, clear bits expand & 3.
    driver.PortOut(25, 0b1110);
    driver.PortOut(12, 0x08);
    // With set bits as colour 3 and clear bits as 2, nibble A (1010) becomes 3 2 3 2, which is
    // 0xEE, and nibble 5 (0101) becomes 2 3 2 3, which is 0xBB. One source byte must be written
    // twice to expand both halves.
    driver.MemoryWrite(0x0000, 0xA5);
    driver.MemoryWrite(0x0001, 0xA5);
    EXPECT_EQ(Video(0), 0xEE);
    EXPECT_EQ(Video(1), 0xBB);
    driver.PortOut(12, 0x08); // a mode write restarts at the high nibble
    driver.MemoryWrite(0x0002, 0x5A);
    EXPECT_EQ(Video(2), 0xBB);

    // Shift by one pixel: the pixel pushed out of one write enters the next.
    driver.PortOut(12, 0x01);
    driver.MemoryWrite(0x0010, 0x1B); // pixels 0 1 2 3
    driver.MemoryWrite(0x0011, 0x00);
    EXPECT_EQ(Video(0x10), 0x06);     // 0 0 1 2
    EXPECT_EQ(Video(0x11), 0xC0) << "the rightmost pixel of the first byte is the leftmost of the second";
    driver.PortOut(12, 0x03);
    // The low mode bits give the shift in pixels. Shifting 0 1 2 3 by three leaves 0 0 0 0 here
    // and carries 1 2 3 into the next byte, giving 1 2 3 0, or 0x6C.
    driver.MemoryWrite(0x0012, 0x1B);
    driver.MemoryWrite(0x0013, 0x00);
    EXPECT_EQ(Video(0x12), 0x00);
    EXPECT_EQ(Video(0x13), 0x6C) << "three pixels carried";

    // Flip reverses the pixels; with shift the flip comes after it.
    driver.PortOut(12, 0x40);
    // Pixels 0 1 2 3 come out as 3 2 1 0, in bits 11 10 01 00.
    driver.MemoryWrite(0x0020, 0x1B);
    EXPECT_EQ(Video(0x20), 0xE4);

    // XOR over the old byte.
    driver.memory[MazewickDriver::kVideoRam + 0x30] = 0xF0;
    driver.PortOut(12, 0x20);
    driver.MemoryWrite(0x0030, 0xFF);
    EXPECT_EQ(Video(0x30), 0x0F);
}

TEST_F(Mazewick, CollisionBitsAndPort8)
{
    driver.memory[MazewickDriver::kVideoRam + 5] = 0xFF;
    // Mode 0x10 ORs the new byte into the old one and notes where both have a non-zero pixel. It
    // stays in force for the later writes of this test.
    driver.PortOut(12, 0x10);
    driver.MemoryWrite(5, 0xFF);
    EXPECT_EQ(Video(5), 0xFF);
    EXPECT_EQ(driver.PortIn(8), 0xFF);
    EXPECT_EQ(driver.PortIn(8), 0x00) << "reading clears it";

    // Only the rightmost pixel hits: 0x88. The misses clear only the upper bit
    // of their pair, so the lower bits of an earlier hit stay.
    driver.memory[MazewickDriver::kVideoRam + 6] = 0x03;
    driver.MemoryWrite(6, 0x01);
    EXPECT_EQ(driver.collision, 0x88);
    // Starts with all bits set and then writes without a hit: the upper four bits drop and the
    // lower four survive, which leaves 0x0F.
    driver.collision = 0xFF;
    driver.memory[MazewickDriver::kVideoRam + 7] = 0xC0; // leftmost old pixel only
    driver.MemoryWrite(7, 0x03);                          // rightmost new pixel only
    EXPECT_EQ(driver.collision, 0x0F);
    EXPECT_EQ(Video(7), 0xC3) << "OR with the old byte";
}

TEST_F(Mazewick, PaletteAndInterruptPorts)
{
    for (int v = 1; v <= 9; ++v)
        driver.PortOut(11, static_cast<uint8_t>(v * 16));
    // Registers 7, 6, ... 0 take 0x10 ... 0x80, then register 7 again 0x90.
    EXPECT_EQ(std::vector<uint8_t>(driver.palette, driver.palette + 8),
              (std::vector<uint8_t>{0x80, 0x70, 0x60, 0x50, 0x40, 0x30, 0x20, 0x90}));
    // Ports 0 to 7 address a colour register directly, whatever position the port 11 sequence has
    // reached.
    driver.PortOut(3, 0xAB);
    EXPECT_EQ(driver.palette[3], 0xAB);
    // The low six bits count in steps of two bytes: 0xC5 & 0x3F is 5, so the split falls at byte
    // 10. The top two bits do not reach splitColumn.
    driver.PortOut(9, 0xC5);
    EXPECT_EQ(driver.splitColumn, 0x0A);
    driver.PortOut(10, 200);
    EXPECT_EQ(driver.lineCount, 200);

    // Words 0 and 2 are the cycle counts of the two slices, 14914 + 29829 = 44743 for a frame, and
    // the zero in word 4 ends the list. Words 1 and 3 hold the interrupt vectors.
    RunList& list = MazewickDriver::FrameList();
    EXPECT_EQ(list.words[0], 14914);
    EXPECT_EQ(list.words[2], 29829);
    EXPECT_EQ(list.words[4], 0);
    EXPECT_EQ(list.words[0] + list.words[2], MazewickDriver::kFrameCycles);
    driver.I = 0x20;
    driver.PortOut(13, 0x10);
    EXPECT_EQ(list.words[1], 0x2010);
    EXPECT_EQ(list.words[3], 0x2010);
    // The list is one for the process; put the power-on vector back.
    driver.I = 0;
    driver.PortOut(13, 0xCA);
    EXPECT_EQ(list.words[1], 0xCA);
}

TEST_F(Mazewick, SoundRequestsAndSpeech)
{
    // The code is eight times the byte's offset from 0xD240 plus the bit number: bit 0 of 0xD241
    // gives 8, and bit 7 of 0xD243 gives 31. Each request queues an event of kind 10 and then one
    // of kind 3.
    driver.MemoryWrite(0xD241, 0x01);
    EXPECT_EQ(Events(driver.playedSounds), (std::vector<int32_t>{Ev(10, 8), Ev(3, 8)}));
    driver.playedSounds.Clear();
    driver.MemoryWrite(0xD240, 0x01);
    EXPECT_EQ(Events(driver.playedSounds), (std::vector<int32_t>{Ev(10, 0), Ev(3, 0), Ev(10, 8), Ev(3, 8)}))
        << "every bit still set is restarted, lowest first";
    driver.playedSounds.Clear();
    driver.MemoryWrite(0xD243, 0x80);
    // This address lies just past the four request bytes, so the write adds nothing to the list
    // below.
    driver.MemoryWrite(0xD244, 0xFF);
    EXPECT_EQ(Events(driver.playedSounds),
              (std::vector<int32_t>{Ev(10, 0), Ev(3, 0), Ev(10, 8), Ev(3, 8), Ev(10, 31), Ev(3, 31)}));
    EXPECT_EQ(driver.memory[0xD244], 0xFF) << "stored by the board";
    driver.MemoryWrite(0x9000, 0x12);
    EXPECT_EQ(driver.memory[0x9000], 0x12) << "writes to the second ROM part are stored too";

    driver.playedSounds.Clear();
    driver.HL = 0x9476;
    driver.E = 21;
    // Speech is a side effect of reading port 19, which still returns its input byte. The request
    // is made with HL at 0x9476; the second read, with HL one higher, queues nothing.
    EXPECT_EQ(driver.PortIn(19), 0xEF);
    driver.HL = 0x9477;
    driver.PortIn(19);
    EXPECT_EQ(Events(driver.playedSounds), (std::vector<int32_t>{Ev(3, 60)}));
}

TEST_F(Mazewick, InputLinesAndControls)
{
    // Inputs are active low: pressing a line clears its bit and releasing it sets the bit again.
    // Comparing with the value read before shows that the other bits of the port stay as they
    // were.
    struct Row { int line; int port; uint8_t bit; };
    const Row rows[] = {{0, 18, 0x04}, {2, 18, 0x01}, {4, 18, 0x20}, {5, 17, 0x04}, {9, 17, 0x20},
                        {10, 16, 0x01}, {13, 16, 0x40}, {14, 16, 0x08}};
    for (const Row& r : rows)
    {
        const uint8_t before = driver.PortIn(static_cast<uint8_t>(r.port));
        driver.SetInputLine(r.line, true);
        EXPECT_EQ(driver.PortIn(static_cast<uint8_t>(r.port)), before & ~r.bit) << "line " << r.line;
        driver.SetInputLine(r.line, false);
        EXPECT_EQ(driver.PortIn(static_cast<uint8_t>(r.port)), before | r.bit) << "line " << r.line;
    }
    driver.SetInputLine(15, true);
    driver.SetInputLine(18, true);
    driver.SetInputLine(-1, true);
    EXPECT_EQ(driver.PortIn(16), 0xFF) << "lines 15 and above 17 have no input";

    driver.PressStart(1);
    EXPECT_EQ(driver.PortIn(16), 0xBF);
    // The start number is stored as the player index plus one, besides pulling the input line
    // down.
    EXPECT_EQ(driver.memory[0xD03C], 2);
    driver.PressStart(0);
    EXPECT_EQ(driver.memory[0xD03C], 1);
    driver.AddCoin(0);
    // 0x9E is 0xFF without 0x40, 0x20 and 0x01: the two start lines are still held when the coin
    // line joins them.
    EXPECT_EQ(driver.PortIn(16), 0x9E);

    // Player 0: right, left, down, up, fire on port 18; player 1 on port 17.
    driver.inputs[1] = driver.inputs[2] = 0xFF;
    driver.UpdateControls(0, 0x20 | 0x08 | 0x04);
    EXPECT_EQ(driver.PortIn(18), 0xFF & ~0x04 & ~0x01 & ~0x20);
    driver.UpdateControls(1, 0x40 | 0x10 | 0x01 | 0x02);
    EXPECT_EQ(driver.PortIn(17), 0xFF & ~0x08 & ~0x02);
    // The mask is the complete state of the controls, not a change to it. Directions and fire
    // missing from it are released, so port 18 returns to 0xFF.
    driver.UpdateControls(0, 0x01);
    EXPECT_EQ(driver.PortIn(18), 0xFF);
    EXPECT_EQ(driver.PortIn(16) & 0x20, 0) << "bit 0 presses start line 16";
}

TEST_F(Mazewick, ColourRangesFollowThePreviousPort15Value)
{
    // Reading port 21 uses the port 15 value before the latest one, which is why a second write
    // has to follow: 10 is taken here and 99 is not.
    driver.PortOut(15, 10);
    driver.PortOut(15, 99);
    // A from 4 to 11 selects a range and an edge. The range is (A - 4) / 2, and an even A starts
    // it while an odd A ends it: 10 starts range 3, 11 ends it, and 5 ends range 0.
    driver.A = 10;
    EXPECT_EQ(driver.PortIn(21), 0);
    EXPECT_EQ(driver.ranges[3].active, 1);
    EXPECT_EQ(driver.ranges[3].first, 10);
    driver.PortOut(15, 20);
    driver.PortOut(15, 0);
    driver.A = 11;
    driver.PortIn(21);
    EXPECT_EQ(driver.ranges[3].active, 0);
    EXPECT_EQ(driver.ranges[3].last, 20);
    driver.A = 5;
    driver.PortIn(21);
    EXPECT_EQ(driver.ranges[0].active, 0);
    EXPECT_EQ(driver.ranges[0].last, 20);
    driver.A = 3;
    driver.PortIn(21);
    driver.A = 12;
    driver.PortIn(21);
    EXPECT_EQ(driver.ranges[1].active, 1);
    EXPECT_EQ(driver.ranges[2].active, 1) << "A outside 4-11 marks nothing";
}

TEST_F(Mazewick, VideoLinesUseTheSplitTheStarsAndTheShimmer)
{
    // Gives the registers distinct values 0x10, 0x21, 0x32 up to 0x87, so a drawn pixel tells
    // which register it came from. Registers 0 to 3 form set A, and 4 to 7 set B.
    for (int r = 0; r < 8; ++r)
        driver.PortOut(static_cast<uint8_t>(r), static_cast<uint8_t>(0x10 * (r + 1) + r));
    driver.PortOut(10, 230);
    driver.PortOut(9, 1); // bytes 0 and 1 use set B
    uint8_t* video = driver.memory + MazewickDriver::kVideoRam;
    video[0] = 0x1B;            // line 0: pixels 0 1 2 3, set B
    video[2] = 0x1B;            // set A from byte 2
    // Byte 4 covers pixels 16 to 19 and lies right of the split, so colour 3 there is register 3,
    // 0x43.
    for (int y = 10; y <= 20; ++y)
        video[80 * y + 4] = 0xFF; // colour 3
    // Range 3 shimmers strictly between lines 10 and 20; range 0 ends.
    driver.PortOut(15, 10);
    driver.PortOut(15, 0);
    driver.A = 10;
    driver.PortIn(21);
    driver.PortOut(15, 20);
    driver.PortOut(15, 0);
    driver.A = 11;
    driver.PortIn(21);
    driver.DrawVideoLines();

    EXPECT_EQ((std::vector<int>{Line(0, 0), Line(0, 1), Line(0, 2), Line(0, 3)}),
              (std::vector<int>{0, 0x65, 0x76, 0x87})) << "colour 0 is entry 0 while range 0 is active";
    EXPECT_EQ((std::vector<int>{Line(0, 8), Line(0, 9), Line(0, 10), Line(0, 11)}),
              (std::vector<int>{0, 0x21, 0x32, 0x43}));
    EXPECT_EQ(Line(1, 38), 0x10) << "a star shows the set's register 0";
    EXPECT_EQ(Line(1, 37), 0);
    // Both end lines are outside the range and keep the plain colour.
    EXPECT_EQ(Line(10, 16), 0x43);
    EXPECT_EQ(Line(20, 16), 0x43);
    std::set<int> shimmer;
    for (int y = 11; y < 20; ++y)
        for (int p = 16; p < 20; ++p)
        {
            // Shimmer keeps the upper five bits of the colour and replaces the lower three, so
            // 0x43 can become anything from 0x40 to 0x47.
            ASSERT_EQ(Line(y, p) & 0xF8, 0x40) << "line " << y;
            shimmer.insert(Line(y, p));
        }
    EXPECT_GT(shimmer.size(), 3u) << "the brightness is random";

    // Drawing also prepares the ranges for the next frame: an active one becomes 0 to lineCount,
    // an inactive one begins at lineCount. Read the old limits before calling DrawVideoLines.
    EXPECT_EQ(driver.ranges[3].first, 230) << "an inactive range starts past the last line";
    EXPECT_EQ(driver.ranges[1].first, 0);
    EXPECT_EQ(driver.ranges[1].last, 230);

    // Range 0 inactive over no lines: colour 0 shows register 0 of the set,
    // stars too; lines from 204 have no stars.
    driver.PortOut(15, 0);
    driver.PortOut(15, 0);
    driver.A = 5;
    driver.PortIn(21);
    driver.DrawVideoLines();
    // Pixel 0 lies left of the split and shows register 4, the first of set B; pixel 8 shows
    // register 0.
    EXPECT_EQ(Line(0, 0), 0x54);
    EXPECT_EQ(Line(0, 8), 0x10);
    EXPECT_EQ(Line(1, 38), 0x10);
    EXPECT_EQ(Line(225, 100), 0x10);
    for (int p = 0; p < 320; ++p)
        ASSERT_NE(Line(11, p) & 0xF8, 0x08) << "no star shimmer outside range 0's lines";
}

TEST_F(Mazewick, BlockMoverCopiesRowsThroughTheWindow)
{
    for (int i = 0; i < 16; ++i)
        driver.memory[0x8000 + i] = static_cast<uint8_t>(0xA0 + i);
    // Forward, source advancing; 4 bytes, 2 rows, next row 76 bytes on. The
    // step byte is also the low byte of the destination: 76.
    const std::pair<int, int> writes[] = {{120, 0x00}, {121, 0x80}, {122, 0x24}, {123, 76}, {124, 0x00},
                                          {125, 4}, {126, 1}};
    for (const auto& [port, value] : writes)
        driver.PortOut(static_cast<uint8_t>(port), static_cast<uint8_t>(value));
    EXPECT_EQ((std::vector<int>{Video(76), Video(77), Video(78), Video(79), Video(80)}),
              (std::vector<int>{0xA0, 0xA1, 0xA2, 0xA3, 0x00}));
    EXPECT_EQ((std::vector<int>{Video(156), Video(157), Video(158), Video(159), Video(160)}),
              (std::vector<int>{0xA5, 0xA6, 0xA7, 0xA8, 0x00}))
        << "the source skips one byte after each row";
    // After a row the destination has moved on by its 4 bytes and then by the step of 76, one
    // video line of 80 in all: 76, 156, 236.
    EXPECT_EQ(driver.moverDestination, 236);

    // Backwards with a half-rate source and an odd width: each source byte
    // serves two steps, and the row ends with one more copy.
    driver.memory[MazewickDriver::kVideoRam + 200] = 0x77;
    for (const auto& [port, value] : std::initializer_list<std::pair<int, int>>{
             {120, 0x00}, {121, 0x80}, {122, 0x06}, {123, 0}, {124, 0x00}, {125, 3}, {126, 0}})
        driver.PortOut(static_cast<uint8_t>(port), static_cast<uint8_t>(value));
    // Destination 0x0000 going down wraps to 0xFFFF, 0xFFFE: work RAM.
    EXPECT_EQ(Video(0), 0xA0);
    EXPECT_EQ(driver.memory[0xFFFF], 0xA0);
    EXPECT_EQ(driver.memory[0xFFFE], 0xA1);
    EXPECT_EQ(driver.memory[0xFFFD], 0xA1) << "the closing copy of an odd row";
    // Three steps and the closing copy make four copies at two per source byte, so the source ends
    // two bytes on.
    EXPECT_EQ(driver.moverSource, 0x8002);
}

TEST_F(Mazewick, InitializeCpuRunsOneFrameAndClearsTheWorkArea)
{
    // Writes one marker to ordinary RAM and three around the work area, reads port 19 into A, and
    // then loops on itself until the frame's cycles are used up.
    const uint8_t program[] = {
        0xF3,             // di
        0x3E, 0x42,       // ld a,0x42
        0x32, 0x00, 0xC0, // ld (0xC000),a
        0x3E, 0x55,       // ld a,0x55
        0x32, 0x04, 0xD3, // ld (0xD304),a
        0x32, 0x17, 0xD3, // ld (0xD317),a
        0x32, 0x18, 0xD3, // ld (0xD318),a
        0xDB, 0x13,       // in a,(19)
        0x18, 0xFE,       // jr $
    };
    std::vector<uint8_t> rom(MazewickDriver::kRomBytes, 0);
    std::copy(std::begin(program), std::end(program), rom.begin() + 8);
    // This offset of the image appears at address 0x8000, so the second ROM part is not loaded at
    // its file offset.
    rom[0x4010] = 0x99;
    EXPECT_EQ(driver.InitializeRom(rom.data(), MazewickDriver::kRomBytes - 1), 0);
    EXPECT_EQ(driver.InitializeRom(nullptr, MazewickDriver::kRomBytes), 0);
    ASSERT_EQ(driver.InitializeRom(rom.data(), MazewickDriver::kRomBytes), 1);
    EXPECT_EQ(driver.memory[0x8000], 0x99);
    // Both fields get wrong values on purpose. The expected 0xEF and 7 can then only come from
    // InitializeCPU, not from what was there before.
    driver.inputs[3] = 0;
    driver.writeIndex = 2;
    ASSERT_EQ(driver.InitializeCPU(), 1);
    EXPECT_EQ(driver.memory[0xC000], 0x42);
    // The program wrote 0x55 here during the frame, so the clearing happens after it. 0xD317 is
    // the last cleared byte and 0xD318 keeps its marker.
    EXPECT_EQ(driver.memory[0xD304], 0);
    EXPECT_EQ(driver.memory[0xD317], 0);
    EXPECT_EQ(driver.memory[0xD318], 0x55);
    EXPECT_EQ(driver.A, 0xEF) << "the input bytes were reset before the frame";
    EXPECT_EQ(driver.writeIndex, 7);

    // Puts 0x40, which the Z80 runs as ld b,b and so changes nothing, over startup code. The
    // checks cover both ends of 0x32DA to 0x32ED and the first byte after it.
    driver.SkipStartup();
    EXPECT_EQ(driver.memory[0x32DA], 0x40);
    EXPECT_EQ(driver.memory[0x32ED], 0x40);
    EXPECT_EQ(driver.memory[0x32EE], 0);
    EXPECT_EQ(driver.memory[0x3335], 0x40);

    std::vector<uint8_t> out(64, 0xEE);
    // Only 16 bytes remain from 0xFFF0 to the end of memory, so the rest of the output keeps its
    // filler.
    driver.ReadMemBlock(out.data(), 0xFFF0, 64);
    EXPECT_EQ(out[16], 0xEE);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    driver.WriteMemBlock(bytes, 0xFFFE, 4);
    // With a start of -2 the third and fourth bytes are the ones that land at addresses 0 and 1.
    driver.WriteMemBlock(bytes, -2, 4);
    EXPECT_EQ(driver.memory[0xFFFF], 2);
    EXPECT_EQ(driver.memory[0x0000], 3);
    EXPECT_EQ(driver.memory[0x0001], 4);
    EXPECT_EQ(driver.memory[0x4000 + 1], 0) << "no hooks: nothing reached the window";
}

TEST_F(Mazewick, RenderConvertsOnlyTheOverlapAtTheTextureStride)
{
    struct Capture { int width = 0, height = 0; std::vector<uint8_t> pixels; };
    Capture capture;
    // The lambda captures nothing and finds the Capture through the user pointer. It copies the
    // pixels, three bytes each, so they can be examined after RenderTo returns.
    SetTitleFrameCaptureHook(
        [](void* user, uint32_t, int w, int h, UploadFormat, const uint8_t* p) {
            auto* c = static_cast<Capture*>(user);
            c->width = w;
            c->height = h;
            c->pixels.assign(p, p + static_cast<size_t>(w) * h * 3);
        },
        &capture);
    driver.rowTable[5][80 + 10] = 8;   // 0x2500BB
    driver.rowTable[5][80 + 511] = 7;  // white
    driver.rowTable[5][80 + 512] = 7;  // past the picture
    struct Row { int width, height, rows; };
    // One texture smaller than the picture, one larger in both directions and one of 512 by 512.
    for (const Row& r : {Row{256, 128, 128}, Row{600, 520, 520}, Row{512, 512, 512}})
    {
        TitleUploadBuffer buffer;
        ASSERT_TRUE(buffer.Allocate(static_cast<uint32_t>(r.width), static_cast<uint32_t>(r.height), 3, true));
        driver.RenderTo(buffer, 1, r.width, r.height);
        ASSERT_EQ(capture.width, r.width);
        ASSERT_EQ(capture.height, r.rows);
        // The stride is the texture's width, not the picture's: at width 256 the pixel begins at
        // byte (5 * 256 + 10) * 3 = 3870, at width 600 at 9030.
        const uint8_t* p = &capture.pixels[(5 * r.width + 10) * 3];
        EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{0x25, 0x00, 0xBB})) << r.width;
        if (r.width > 512)
        {
            EXPECT_EQ(capture.pixels[(5 * r.width + 511) * 3], 0xFF);
            EXPECT_EQ(capture.pixels[(5 * r.width + 512) * 3], 0x00) << "columns past 512 are not converted";
        }
        // A render asking for more than the buffer holds stays inside it.
        driver.RenderTo(buffer, 1, r.width, r.height * 2);
        EXPECT_EQ(capture.height, r.rows);
    }
    // The hook holds a pointer to the local capture, so it is taken out before the test returns.
    SetTitleFrameCaptureHook(nullptr, nullptr);
}

TEST_F(Mazewick, InitializeRefusesWhenAnAllocationFails)
{
    int refused = 0;
    // Lets one more allocation succeed on each pass until Initialize works. Passes 0, 1 and 2 are
    // refused and pass 3 ends the loop; an added allocation in Initialize changes the count
    // expected below.
    for (long successes = 0; successes < 6; ++successes)
    {
        MazewickDriver other;
        FailingAllocator::FailAfter(successes);
        const int result = other.Initialize();
        FailingAllocator::Reset();
        if (result == 0)
        {
            // When the row table is the one that fails, the line buffer already exists, so a
            // refusal has to release it and clear the pointer.
            EXPECT_EQ(other.lineBuffer, nullptr);
        }
        other.Dispose();
        if (result == 1)
            break;
        ++refused;
    }
    EXPECT_EQ(refused, 3) << "the core, the line buffer and the row table";
}

TEST(MazewickTables, ColoursAndStarsAsTheBoardHasThem)
{
    struct Row { int index; uint32_t colour; };
    const Row rows[] = {{0, 0x000000}, {3, 0x6D6D6D}, {7, 0xFFFFFF}, {8, 0x2500BB}, {31, 0xFFA9FF},
                        {64, 0xBF0000}, {100, 0xFF670A}, {127, 0xFFFF43}, {128, 0x002500}, {163, 0x00CC00},
                        {199, 0x3FFFFE}, {231, 0x77FFFF}, {240, 0x0002B0}, {255, 0xD9EDFF}};
    for (const Row& r : rows)
        EXPECT_EQ(MazewickTables::Colour(r.index), r.colour) << "index " << r.index;
    // An index is hue * 8 + brightness, so the table is 32 hues of 8 steps. Channels may stay
    // equal from one step to the next but may not drop, and all three are counted.
    for (int hue = 0; hue < 32; ++hue)
        for (int b = 1; b < 8; ++b)
        {
            const uint32_t lo = MazewickTables::Colour(hue * 8 + b - 1), hi = MazewickTables::Colour(hue * 8 + b);
            int brighter = 0;
            for (int shift : {0, 8, 16})
                brighter += ((hi >> shift) & 0xFF) >= ((lo >> shift) & 0xFF);
            EXPECT_EQ(brighter, 3) << "brightness grows within hue " << hue << " at step " << b;
        }

    std::set<std::pair<int, int>> positions;
    const StarPosition* stars = MazewickTables::Stars();
    for (int i = 0; i < MazewickTables::kStars; ++i)
    {
        ASSERT_TRUE(stars[i].line >= 0 && stars[i].line < 204 && stars[i].column >= 0 && stars[i].column < 320);
        if (i > 0)
        {
            EXPECT_GE(stars[i].line, stars[i - 1].line) << "the table runs down the lines";
        }
        positions.insert({stars[i].line, stars[i].column});
    }
    EXPECT_EQ(positions.size(), 256u);
    int marked = 0;
    for (int y = 0; y < 210; ++y)
        for (int x = -1; x < 321; ++x)
            marked += MazewickTables::StarAt(y, x);
    EXPECT_EQ(marked, 256);
    for (auto [y, x] : {std::pair{1, 38}, {98, 308}, {203, 76}, {9, 258}})
        EXPECT_TRUE(MazewickTables::StarAt(y, x)) << y << ":" << x;
}

TEST_F(Mazewick, VideoLinesMatchThePixelRuleForEveryRangeSetting)
{
    // Every pixel against the rule taken one pixel at a time, left to right
    // and line by line, so the random colours must also come in the same
    // order: mixed video bytes (blank runs included), both colour sets, stars,
    // and ranges covering all, some or none of the lines.
    struct Row { const char* what; int active0; int first[4]; int last[4]; };
    const Row rows[] = {
        {"every range over every line", 1, {0, 0, 0, 0}, {230, 230, 230, 230}},
        {"range 0 inactive, others over a band", 0, {230, 5, 40, 0}, {0, 60, 41, 230}},
        {"no range anywhere", 1, {230, 230, 230, 230}, {0, 0, 0, 0}},
        {"range 0 alone over a band", 1, {100, 230, 230, 230}, {150, 0, 0, 0}},
        {"range 0 inactive, nothing covered", 0, {230, 230, 230, 230}, {0, 0, 0, 0}},
    };
    uint32_t fill = 12345;
    for (int i = 0; i < MazewickDriver::kVideoBytesPerLine * 230; ++i)
    {
        // A fixed seed gives the same picture on every run. The top byte is used because the low
        // bits of such a generator repeat after short periods.
        fill = fill * 1103515245u + 12345u;
        const uint8_t b = static_cast<uint8_t>(fill >> 24);
        // Seven zero bytes are followed by fourteen random ones. The pattern of 21 does not divide
        // the 80 bytes of a line, so the blank runs shift from line to line.
        driver.memory[MazewickDriver::kVideoRam + i] = (i / 7) % 3 == 0 ? 0 : b;
    }
    for (int r = 0; r < 8; ++r)
        driver.palette[r] = static_cast<uint8_t>(0x13 * (r + 1));
    driver.splitColumn = 20;
    for (const Row& row : rows)
    {
        driver.lineCount = 230;
        for (int c = 0; c < 4; ++c)
        {
            driver.ranges[c].active = c == 0 ? row.active0 : 1;
            driver.ranges[c].first = row.first[c];
            driver.ranges[c].last = row.last[c];
        }
        // Copied before drawing, because DrawVideoLines overwrites the ranges for the next frame.
        // The random state is saved for the same reason.
        const MazewickDriver::ColourRange ranges[4] = {driver.ranges[0], driver.ranges[1], driver.ranges[2],
                                                       driver.ranges[3]};
        uint32_t state = driver.randomState;
        driver.DrawVideoLines();
        for (int y = 0; y < 230; ++y)
        {
            const uint8_t* stars = MazewickTables::StarRow(y);
            for (int x = 0; x < 320; ++x)
            {
                const uint8_t* set = x / 4 < driver.splitColumn ? driver.palette + 4 : driver.palette;
                // The leftmost pixel sits in the top two bits: x % 4 of 0 shifts by 6, and 3
                // shifts by 0. Star rows run the other way, with bit 0 leftmost, and a line
                // without stars may have no row at all.
                const int c = (driver.memory[MazewickDriver::kVideoRam + 80 * y + x / 4] >> (6 - 2 * (x % 4))) & 3;
                const bool star = stars != nullptr && ((stars[x / 8] >> (x % 8)) & 1);
                int expected;
                // Background pixels take no random number, even inside range 0. Drawing one here
                // would shift the sequence for all later pixels.
                if (c == 0 && !star)
                    expected = ranges[0].active ? 0 : set[0];
                else if (ranges[c].first < y && y < ranges[c].last)
                {
                    // One xorshift step per shimmering pixel, with the top three bits as the
                    // brightness from 0 to 7. A state of 5 in those bits turns 0x43 into 0x45.
                    state ^= state << 13;
                    state ^= state >> 17;
                    state ^= state << 5;
                    expected = ((set[c] & 0xF8) + static_cast<int>(state >> 29)) & 0xFF;
                }
                else
                    expected = set[c];
                ASSERT_EQ(Line(y, x), expected) << row.what << ": line " << y << ", pixel " << x;
            }
        }
        // Equal states show that the driver drew exactly as many random numbers as the rule, even
        // where the colours alone would not tell.
        EXPECT_EQ(driver.randomState, state) << row.what;
    }
}

// The Dunvarra board: the banked window, frame timing and sound replies, the
// start-up steps, controls and coins, the four layers and the picture.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Assets/Cabinets/Code/M68000Boards/DunvarraBoard.h"
#include "Assets/Cabinets/Code/M68000Boards/DunvarraDriver.h"
#include "Assets/Cabinets/Code/M68000Boards/DunvarraVideo.h"
#include "Assets/Cabinets/Code/M68000Boards/EepromRecordCodec.h"
#include "Assets/Cabinets/Code/M68000Boards/M68000BoardEntryPoints.h"
#include "tests/Assets/Cabinets/Code/Support/TitleImages.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

namespace
{
using Config = DunvarraBoardConfig;

void PutWords(uint8_t* memory, uint32_t a, std::initializer_list<uint16_t> words)
{
    for (uint16_t w : words)
    {
        memory[a++] = uint8_t(w >> 8);
        memory[a++] = uint8_t(w);
    }
}

uint16_t WordAt(const uint8_t* memory, uint32_t a) { return uint16_t((memory[a] << 8) | memory[a + 1]); }

// A driver with tile and character graphics of the test's own.
class DunvarraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(d.Initialize(), 1);
        tiles.assign(0x4000, 0);
        characters.assign(0x8000, 0);
        ASSERT_EQ(buffer.Allocate(336, 240, 3, true), true);
    }
    void Load()
    {
        ASSERT_EQ(d.InitializeMobRom(tiles.data(), static_cast<int>(tiles.size())), 1);
        ASSERT_EQ(d.InitializeAnRom(characters.data(), static_cast<int>(characters.size())), 1);
    }
    // The program image: SSP, PC 0x400 and the code words from 0x400.
    std::vector<uint8_t> Program(std::initializer_list<uint16_t> code)
    {
        std::vector<uint8_t> p(Config::kProgramSize, 0);
        PutWords(p.data(), 0, {0x0080, 0x1F00, 0x0000, 0x0400});
        PutWords(p.data(), 0x400, code);
        return p;
    }
    const uint8_t* Pixel(int x, int y) const { return buffer.data + (y * 336 + x) * 3; }
    uint16_t FramePixel(int x, int y) const { return d.frame[y * 336 + x]; }
    DunvarraDriver d;
    std::vector<uint8_t> tiles, characters;
    TitleUploadBuffer buffer;
};

TEST_F(DunvarraTest, BankedWindowShowsTheCopyByBank)
{
    std::vector<uint8_t> p = Program({0x60FE});
    for (uint32_t o = 0; o < 0x8000; ++o)
        p[0x38000 + o] = static_cast<uint8_t>((o >> 13) * 0x10 + (o & 0x0F));
    ASSERT_EQ(d.InitializeFixedCPU(p.data(), static_cast<int>(p.size()), 1), 1);
    DunvarraCpu& cpu = *d.processor;
    EXPECT_EQ(cpu.bank, 0u) << "bank 0 after start-up, whatever the variant";
    EXPECT_EQ(std::memcmp(d.memory + 0x30000, d.memory + 0x38000, 0x8000), 0) << "the bank store is a copy";

    struct Row
    {
        uint32_t write;   // address written inside the window (0: none)
        uint32_t read;    // address read
        uint8_t expected; // byte (b x 0x2000 + o) AND 0x7FFF of the copy
    } rows[] = {
        {0, 0x38005, 0x05},        {0x3A000, 0x38005, 0x15}, {0x3C000, 0x38005, 0x25},
        {0x3FFFF, 0x38005, 0x35},  {0x3FFFF, 0x3E003, 0x23}, // (3 x 0x2000 + 0x6003) AND 0x7FFF = 0x4003
        {0x39FFF, 0x3F00A, 0x3A},  {0x3BFFE, 0x30005, 0x05}, // the store itself reads directly
        {0x3BFFE, 0x37FFF, 0x3F},
    };
    for (const Row& r : rows)
    {
        if (r.write != 0)
            cpu.Write8(r.write, 0xEE);
        EXPECT_EQ(cpu.BusRead8(r.read), r.expected) << std::hex << r.write << " then " << r.read;
    }
    EXPECT_EQ(d.memory[0x3FFFF], 0x3F) << "window writes store nothing";
    cpu.Write8(0x3C000, 0);
    EXPECT_EQ(cpu.BusRead16(0x39FFF), 0x2F30) << "words and longs translate each byte";
    EXPECT_EQ(cpu.BusRead32(0x37FFE), 0x3E3F2021u) << "two bytes of the store, two of bank 2";
}

TEST_F(DunvarraTest, StartupStepsKeepTheEepromAndStoreTheSettings)
{
    std::vector<uint8_t> eeprom(4096, 0xAB);
    ASSERT_EQ(d.InitializeEEROM(eeprom.data(), 4095), 0);
    ASSERT_EQ(d.InitializeEEROM(eeprom.data(), 4096), 1);
    std::vector<uint8_t> p = Program({0x60FE});
    p[0x20000] = 0x77;
    ASSERT_EQ(d.InitializeFixedCPU(p.data(), 0x5FFFF, 0), 0) << "the program is exactly 0x60000 bytes";
    d.memory[0x700000] = 0x55;
    ASSERT_EQ(d.InitializeFixedCPU(p.data(), static_cast<int>(p.size()), 0), 1);
    EXPECT_EQ(d.memory[0x20000], 0) << "0x010000-0x02FFFF is cleared";
    EXPECT_EQ(d.memory[0x700000], 0);
    EXPECT_EQ(d.memory[0x802000 + 100 * 2], 0xAB) << "the EEPROM survives the clear";
    EXPECT_EQ(WordAt(d.memory, 0x803008) & 0x4800, 0x4800) << "not in blank, EEPROM status 0";

    uint8_t record[10];
    EepromRecordCodec::ReadRecord(d.memory, 33, record);
    EXPECT_EQ(record[6], 0x40);
    EXPECT_EQ(record[7], 0x70);
    EXPECT_EQ(record[0], 0xAB);
    EXPECT_EQ(WordAt(d.memory, 0x904DCA + 12), 0x4070);
    EXPECT_EQ(WordAt(d.memory, 0x904DCA + 10), 0x00FF);
    EepromRecordCodec::ReadRecord(d.memory, 1, record);
    EXPECT_EQ(record[0], 0x00);
    EXPECT_EQ(record[1], 0xFF);

    // A second start-up restores the EEPROM the first one saw.
    std::memset(d.memory + 0x802000, 0x11, 4096);
    ASSERT_EQ(d.InitializeFixedCPU(p.data(), static_cast<int>(p.size()), 2), 1);
    EXPECT_EQ(d.memory[0x802000 + 100 * 2], 0xAB);
    EXPECT_EQ(d.variant, 2);
}

// An idle loop counting in D1; level 6 stores the count at 0x900000, level 4
// at 0x900004 together with the status word it reads. The program asks the
// sound board (command 3) at once, so the reply's interrupt comes 1,000
// cycles in and the blank about 101,433 cycles after that.
TEST_F(DunvarraTest, FrameTimingAndTheSoundReply)
{
    std::vector<uint8_t> p = Program({
        0x46FC, 0x2000,                         // move #0x2000,sr
        0x13FC, 0x0003, 0x0080, 0x3170,         // move.b #3,0x803170
        0x5281, 0x60FC,                         // addq.l #1,d1; bra.s -4
    });
    PutWords(p.data(), 0x70, {0x0000, 0x0500, 0x0000, 0x0000, 0x0000, 0x0600});
    PutWords(p.data(), 0x500, {0x23C1, 0x0090, 0x0004, 0x33F9, 0x0080, 0x3008, 0x0090, 0x0008, 0x4E73});
    PutWords(p.data(), 0x600, {0x23C1, 0x0090, 0x0000, 0x4E73});
    ASSERT_EQ(d.InitializeFixedCPU(p.data(), static_cast<int>(p.size()), 0), 1);
    d.processor->latch.AddCoin(2, 3);
    d.RunForOneFrame();
    const uint32_t atReply = (WordAt(d.memory, 0x900000) << 16) | WordAt(d.memory, 0x900002);
    const uint32_t atBlank = (WordAt(d.memory, 0x900004) << 16) | WordAt(d.memory, 0x900006);
    ASSERT_GT(atReply, 0u);
    const double ratio = static_cast<double>(atBlank) / atReply;
    EXPECT_GT(ratio, 100.0) << atReply << " " << atBlank;
    EXPECT_LT(ratio, 105.0) << atReply << " " << atBlank;
    EXPECT_EQ(d.memory[0x80300F], 0x80) << "the reply carried coin counter 3 = 2";
    EXPECT_EQ(WordAt(d.memory, 0x900008) & 0x4000, 0) << "bit 14 is clear in the blank";
    EXPECT_EQ(WordAt(d.memory, 0x803008) & 0x4000, 0x4000) << "and set again after it";
    EXPECT_EQ(d.memory[0x803009] & 0x20, 0) << "the status read cleared the sound-full flag";

    d.RunForOneFrame();
    const uint32_t second = (WordAt(d.memory, 0x900004) << 16) | WordAt(d.memory, 0x900006);
    EXPECT_NEAR(static_cast<double>(second - atBlank) / atReply, (101433.0 + 17900) / 1000, 3.0)
        << "one blank a frame, a frame apart";
}

TEST_F(DunvarraTest, SoundResetAndCommandsThroughTheBus)
{
    std::vector<uint8_t> p = Program({0x60FE});
    ASSERT_EQ(d.InitializeFixedCPU(p.data(), static_cast<int>(p.size()), 0), 1);
    DunvarraCpu& cpu = *d.processor;
    cpu.Write16(0x803170, 0x123D); // the low byte: 61
    cpu.Write8(0x803171, 65);      // not the command address
    cpu.Write8(0x803170, 65);
    int32_t events[4];
    d.CopyPlayedSounds(events, 4);
    EXPECT_EQ(events[0], (3 << 16) | 61);
    EXPECT_EQ(events[1], (13 << 16) | 61);
    EXPECT_EQ(events[2], -1);
    cpu.Write16(0x80312E, 1);
    EXPECT_EQ(d.memory[0x80300F], 0xFF) << "out of reset the sound board replies 0xFF";
    EXPECT_EQ(d.memory[0x803170], 0) << "latch writes are not stored";
}

TEST_F(DunvarraTest, ControlsCoinsAndMemoryCopies)
{
    std::vector<uint8_t> p = Program({0x60FE});
    ASSERT_EQ(d.InitializeFixedCPU(p.data(), static_cast<int>(p.size()), 0), 1);
    d.UpdateControls(1, 0x01);
    EXPECT_EQ(d.ReadMem8(0x803003), 0xFE);
    d.UpdateControls(4, 0x01); // not a player: the status word stays
    EXPECT_EQ(d.ReadMem8(0x803009) & 0xDF, 0);
    d.AddCoin(0);
    d.AddCoin(0);
    d.AddCoin(2);
    EXPECT_EQ(d.processor->latch.coinCounters, 0x80 | 0x04) << "slot s counts on counter s XOR 3";
    d.PressStart(0);
    EXPECT_EQ(d.ReadMem8(0x803001), 0xFE);

    d.memory[0xFFFFFF] = 0x5A;
    uint8_t out[32];
    std::memset(out, 0xCC, sizeof out);
    d.ReadMemBlock(out, 0xFFFFF0, 32);
    EXPECT_EQ(out[15], 0x5A);
    EXPECT_EQ(out[16], 0xCC) << "nothing past the 16 MB image";
    d.ReadMemBlock(out, -4, 8);
    EXPECT_EQ(out[4], d.memory[0]);
    EXPECT_EQ(d.ReadMem8(0x1000000), 0);
    EXPECT_EQ(d.ReadMem8(-1), 0);

    uint8_t table[200];
    for (int i = 0; i < 200; ++i)
        table[i] = static_cast<uint8_t>(i);
    d.SetHighScoreTable(table);
    EXPECT_EQ(d.memory[0x904DE8 + 199], 199);
    std::memset(table, 0, sizeof table);
    d.GetHighScoreTable(table);
    EXPECT_EQ(table[100], 100);
}

TEST_F(DunvarraTest, ColourConversionAndExpansion)
{
    EXPECT_EQ(dunvarra::ConvertColour(0xF0F0), 0x0780);
    EXPECT_EQ(dunvarra::ConvertColour(0xFFFF), 0xF79E) << "(15 x 16) >> 3 = 30, (15 x 16) >> 2 = 60";
    EXPECT_EQ(dunvarra::ConvertColour(0x0F00), 0x0800) << "intensity 0 keeps an eighth: (15 x 1) >> 3 = 1";
    Load();
    PutWords(d.memory, 0x910000, {0xF0F0});
    PutWords(d.memory, 0x905000, {0x8000}); // character 0, opaque, palette 0
    d.Render(buffer, 1, 336, 240);
    EXPECT_EQ(Pixel(0, 0)[0], 0);
    EXPECT_EQ(Pixel(0, 0)[1], 243);
    EXPECT_EQ(Pixel(0, 0)[2], 0);
}

TEST_F(DunvarraTest, BoxIsBlackUnlessVariant2)
{
    Load();
    std::vector<uint8_t> p = Program({0x60FE});
    for (int variant : {0, 1, 2})
    {
        ASSERT_EQ(d.InitializeFixedCPU(p.data(), static_cast<int>(p.size()), variant), 1);
        PutWords(d.memory, 0x910000, {0xFFFF});
        for (int cell = 0; cell < 30 * 64; ++cell)
            PutWords(d.memory, 0x905000 + 2 * cell, {0x8000});
        d.Render(buffer, 1, 336, 240);
        const bool black = Pixel(300, 230)[0] == 0 && Pixel(240, 224)[1] == 0 && Pixel(335, 239)[2] == 0;
        EXPECT_EQ(black, variant != 2) << "variant " << variant;
        EXPECT_EQ(Pixel(239, 230)[0], 247) << "left of the box: 0xF79E expanded";
        EXPECT_EQ(Pixel(300, 223)[0], 247) << "above the box";
    }
}

// The upload must always match the frame it was drawn from, whether a row
// was converted again, kept from the last upload, or the buffer was written
// by someone else in between.
TEST_F(DunvarraTest, UploadMatchesTheFrameAfterChangesAndOtherWriters)
{
    for (int i = 0; i < 0x8000; ++i)
        characters[i] = static_cast<uint8_t>((i * 7 + i / 64) & 15);
    Load();
    std::vector<uint8_t> p = Program({0x60FE});
    ASSERT_EQ(d.InitializeFixedCPU(p.data(), static_cast<int>(p.size()), 1), 1);
    for (int k = 0; k < 16; ++k)
        PutWords(d.memory, 0x910000 + 2 * k, {static_cast<uint16_t>(0x1234 * (k + 1) + 0x0F0F * k)});
    for (int cell = 0; cell < 30 * 64; ++cell)
        PutWords(d.memory, 0x905000 + 2 * cell, {static_cast<uint16_t>(0x8000 | (cell % 97))});
    auto matches = [&](const char* step) {
        int wrong = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 336; ++x)
            {
                const uint32_t c = FramePixel(x, y);
                const bool box = y >= 224 && x >= 240;
                const uint8_t want[3] = {
                    static_cast<uint8_t>(box ? 0 : ((c >> 8) & 0xF8) | (c >> 13)),
                    static_cast<uint8_t>(box ? 0 : ((c >> 3) & 0xFC) | ((c >> 9) & 3)),
                    static_cast<uint8_t>(box ? 0 : ((c << 3) & 0xF8) | ((c >> 2) & 7))};
                wrong += std::memcmp(Pixel(x, y), want, 3) != 0;
            }
        EXPECT_EQ(wrong, 0) << step;
    };
    d.Render(buffer, 1, 336, 240);
    matches("first upload");
    PutWords(d.memory, 0x905000 + 2 * (10 * 64 + 3), {0x8000 | 50}); // one cell on row 10
    d.Render(buffer, 1, 336, 240);
    matches("one cell changed");
    std::memset(buffer.data, 0x5A, buffer.size);
    buffer.contentStamp = TitleUploadBuffer::NewContentStamp(); // another writer
    d.Render(buffer, 1, 336, 240);
    matches("after another writer");
    ASSERT_EQ(buffer.Allocate(336, 240, 3, true), true);
    d.Render(buffer, 1, 336, 240);
    matches("reallocated buffer");
}

TEST_F(DunvarraTest, PlayfieldRedrawsChangedCellsAndPalettes)
{
    for (int i = 0; i < 64; ++i)
        tiles[64 * 1 + i] = static_cast<uint8_t>(i & 7); // tile 1: pixel = column
    Load();
    for (int k = 0; k < 16; ++k)
        PutWords(d.memory, 0x910500 + 2 * (16 * 2 + k), {static_cast<uint16_t>(0xF000 + k)}); // palette 2
    PutWords(d.memory, 0x900000 + 2 * (1 * 64 + 0), {0x2001});          // column 1, row 0
    PutWords(d.memory, 0x900000 + 2 * (2 * 64 + 0), {0x8000 | 0x2001}); // mirrored
    d.DrawFrame();
    EXPECT_EQ(FramePixel(8 + 3, 0), dunvarra::ConvertColour(0xF003));
    EXPECT_EQ(FramePixel(16 + 3, 0), dunvarra::ConvertColour(0xF004)) << "mirrored: column 7 - 3";

    // The copy layer holds the same cells as palette indexes, the first 8
    // columns and rows again past 512.
    PutWords(d.memory, 0x900000 + 2 * (0 * 64 + 0), {0x3001}); // column 0, row 0, palette 3
    d.DrawFrame();
    EXPECT_EQ(d.playfieldCopy->At(0, 3), 0x33);
    EXPECT_EQ(d.playfieldCopy->At(0, 512 + 3), 0x33);
    EXPECT_EQ(d.playfieldCopy->At(512 + 7, 3), 0x33);
    EXPECT_EQ(d.playfieldCopy->At(512 + 7, 512 + 3), 0x33);
    EXPECT_EQ(d.playfieldCopy->At(0, 16 + 3), 0x23) << "the mirror bit is not applied to the copy";

    PutWords(d.memory, 0x910500 + 2 * (16 * 2 + 3), {0xF00F});
    d.DrawFrame();
    EXPECT_EQ(FramePixel(8 + 3, 0), dunvarra::ConvertColour(0xF00F)) << "a changed palette redraws its cells";

    PutWords(d.memory, 0x930000, {8});  // horizontal scroll one cell
    PutWords(d.memory, 0x905F6E, {0x201}); // vertical scroll, 9 bits: 1
    d.DrawFrame();
    EXPECT_EQ(FramePixel(3, 0), dunvarra::ConvertColour(0xF00F)) << "column 1 at the left edge";
}

TEST_F(DunvarraTest, MotionObjectsFollowLinksOnceAndShowThePlayfieldThroughPixel1)
{
    // Tiles 10-13: a 2 x 2 strip, each cell filled with its own pixel value
    // 2-5, except cell 12 whose first row is pixel 1 and whose second is 0.
    for (int t = 10; t < 14; ++t)
        std::memset(tiles.data() + 64 * t, 2 + (t - 10), 64);
    std::memset(tiles.data() + 64 * 12, 1, 8);
    std::memset(tiles.data() + 64 * 12 + 8, 0, 8);
    for (int i = 0; i < 64; ++i)
        tiles[64 * 3 + i] = 9; // playfield tile 3
    Load();
    for (int k = 0; k < 16; ++k)
    {
        PutWords(d.memory, 0x910300 + 2 * (16 * 5 + k), {static_cast<uint16_t>(0xF100 + k)}); // object palette 5
        PutWords(d.memory, 0x910400 + 2 * (16 * 1 + k), {static_cast<uint16_t>(0xF010 + k)}); // copy palette 1
    }
    PutWords(d.memory, 0x910500 + 2 * (16 * 1 + 9), {0xF00A}); // playfield palette 1, colour 9
    // Playfield cell at world column 12, row 29 (pixels 96-103, 232-239): tile 3, palette 1.
    PutWords(d.memory, 0x900000 + 2 * (12 * 64 + 29), {0x1003});
    // Object 7 at X = 100, Y so that its top is 224: 2 x 2 cells, palette 5;
    // it links to 9, which links back to 7. The start list names 7 twice.
    const uint16_t y = 512 - 224 - 16;
    PutWords(d.memory, 0x902000 + 2 * 7, {10});
    PutWords(d.memory, 0x902800 + 2 * 7, {static_cast<uint16_t>((100 << 7) | 5)});
    PutWords(d.memory, 0x903000 + 2 * 7, {static_cast<uint16_t>((y << 7) | (1 << 3) | 1)});
    PutWords(d.memory, 0x903800 + 2 * 7, {9});
    PutWords(d.memory, 0x902000 + 2 * 9, {12});
    PutWords(d.memory, 0x902800 + 2 * 9, {static_cast<uint16_t>((330 << 7) | 5)}); // runs off the right edge
    PutWords(d.memory, 0x903000 + 2 * 9, {static_cast<uint16_t>(((512 - 8 - 8) << 7))}); // top 8
    PutWords(d.memory, 0x903800 + 2 * 9, {7});
    for (int i = 0; i < 64; ++i)
        PutWords(d.memory, 0x905F80 + 2 * i, {7});
    d.DrawFrame();
    EXPECT_EQ(FramePixel(100, 224), dunvarra::ConvertColour(0xF102)) << "cell 0 of the strip";
    EXPECT_EQ(FramePixel(108, 224), dunvarra::ConvertColour(0xF103)) << "cell 1 beside it";
    EXPECT_EQ(FramePixel(100, 232), dunvarra::ConvertColour(0xF010 + 9)) << "pixel 1: the playfield copy's colour";
    EXPECT_EQ(FramePixel(100, 233), dunvarra::ConvertColour(0xF00A)) << "pixel 0 is transparent";
    EXPECT_EQ(FramePixel(108, 232), dunvarra::ConvertColour(0xF105));
    EXPECT_EQ(FramePixel(330, 10), dunvarra::ConvertColour(0xF104)) << "object 9 (tile 12 alone), linked from 7";
    EXPECT_EQ(FramePixel(335, 10), dunvarra::ConvertColour(0xF104)) << "clipped at the right edge";
}

// The loaders take the length the cabinet passes with each image: an image
// shorter than its area is never read past its end (the sanitizer build
// catches a read beyond these heap blocks), whatever the loader answers.
TEST(DunvarraEntryPoints, ShortImagesAreReadOnlyWithinTheirLength)
{
    void* handle = Dunvarra_Initialize(336, 240);
    ASSERT_NE(handle, nullptr);
    std::vector<uint8_t> eeprom(100, 0x11), program(0x1000, 0x22);
    EXPECT_LE(Dunvarra_InitializeEEROM(handle, eeprom.data(), static_cast<int>(eeprom.size())), 1);
    EXPECT_LE(Dunvarra_InitializeFixedCPU(handle, program.data(), static_cast<int>(program.size()), 0), 1);
    Dunvarra_Dispose(handle);
}

TEST(DunvarraEntryPoints, NullHandlesAndRefusedImages)
{
    uint8_t bytes[256] = {};
    int32_t events[4] = {};
    EXPECT_EQ(Dunvarra_InitializeMobRom(nullptr, bytes, 256), 0);
    EXPECT_EQ(Dunvarra_InitializeAnRom(nullptr, bytes, 256), 0);
    EXPECT_EQ(Dunvarra_InitializeFixedCPU(nullptr, bytes, 256, 0), 0);
    EXPECT_EQ(Dunvarra_InitializeEEROM(nullptr, bytes, 256), 0);
    EXPECT_EQ(Dunvarra_ReadMem8(nullptr, 0), 0);
    Dunvarra_Dispose(nullptr);
    Dunvarra_SkipStartup(nullptr);
    Dunvarra_RunForOneFrame(nullptr);
    Dunvarra_UpdateControls(nullptr, 0, 1);
    Dunvarra_AddCoin(nullptr, 0);
    Dunvarra_PressStart(nullptr, 0);
    Dunvarra_GetPlayedSounds(nullptr, events, 4);
    Dunvarra_GetHighScoreTable(nullptr, bytes);
    Dunvarra_SetHighScoreTable(nullptr, bytes);
    Dunvarra_ReadMemBlock(nullptr, bytes, 0, 16);
    Dunvarra_Render(nullptr, 1, 512, 256);

    void* h = Dunvarra_Initialize(256, 256);
    ASSERT_NE(h, nullptr);
    std::vector<uint8_t> big(0xC0001, 0);
    EXPECT_EQ(Dunvarra_InitializeMobRom(h, big.data(), 0xC0001), 0);
    EXPECT_EQ(Dunvarra_InitializeMobRom(h, nullptr, 16), 0);
    EXPECT_EQ(Dunvarra_InitializeAnRom(h, big.data(), 0x8001), 0);
    EXPECT_EQ(Dunvarra_InitializeFixedCPU(h, big.data(), 0x60001, 0), 0);
    EXPECT_EQ(Dunvarra_InitializeMobRom(h, big.data(), 0xC0000), 1);
    EXPECT_EQ(Dunvarra_InitializeAnRom(h, big.data(), 0x8000), 1);

    // A 256 x 256 texture: only the overlap of the picture is written.
    UploadCapture capture;
    Dunvarra_Render(h, 5, 256, 256);
    Dunvarra_Render(h, 5, 512, 256); // wider than the buffer: the rows that fit
    ASSERT_EQ(capture.uploads.size(), 2u);
    EXPECT_EQ(capture.uploads[0].width, 256);
    EXPECT_EQ(capture.uploads[0].height, 256);
    EXPECT_EQ(capture.uploads[1].height, 128);
    Dunvarra_Dispose(h);
}
} // namespace

// The board lets the core fetch and read below the banked window and write
// from the video RAM up without its bus slots. Frames run that way must leave
// memory, registers, cycles and the window's bank exactly as frames run
// through the slots.
TEST(DunvarraBoard, ShortcutsMatchTheBusAcrossFrames)
{
    struct Program
    {
        const char* what;
        std::vector<uint16_t> words; // from 0x404, after MOVE #$2000,SR
    };
    const Program programs[] = {
        // MOVE.W $38000,D0; MOVE.W D0,$900010; MOVE.L $37FFE,D1; MOVE.L D1,$900020;
        // ADDQ.W #1,$900000; MOVE.W $1000,D2; MOVE.B D2,$3C000; BRA.S to the start
        {"reads of the program, the window and the video RAM",
         {0x3039, 0x0003, 0x8000, 0x33C0, 0x0090, 0x0010, 0x2239, 0x0003, 0x7FFE, 0x23C1, 0x0090, 0x0020, 0x5279,
          0x0090, 0x0000, 0x3439, 0x0000, 0x1000, 0x13C2, 0x0003, 0xC000, 0x60D4}},
        // MOVE.L D0,$802FFE; MOVE.L D0,$FFFFFE; MOVE.L $37FFC,D1; MOVE.B D1,$803170;
        // ADDQ.L #1,D0; BRA.S to the start: accesses at the edges of the ranges
        {"accesses at the edges",
         {0x23C0, 0x0080, 0x2FFE, 0x23C0, 0x00FF, 0xFFFE, 0x2239, 0x0003, 0x7FFC, 0x13C1, 0x0080, 0x3170, 0x5280,
          0x60E4}},
    };
    for (const Program& p : programs)
    {
        std::vector<uint8_t> image(DunvarraBoardConfig::kProgramSize);
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<uint8_t>(i * 13 ^ (i >> 9));
        PutWords(image.data(), 0, {0x0080, 0x1F00, 0x0000, 0x0400});
        PutWords(image.data(), 0x70, {0x0000, 0x0500}); // level 4
        PutWords(image.data(), 0x78, {0x0000, 0x0500}); // level 6
        PutWords(image.data(), 0x400, {0x46FC, 0x2000});
        uint32_t a = 0x404;
        for (const uint16_t w : p.words)
        {
            image[a++] = static_cast<uint8_t>(w >> 8);
            image[a++] = static_cast<uint8_t>(w);
        }
        PutWords(image.data(), 0x500, {0x5279, 0x0090, 0x0100, 0x4E73}); // ADDQ.W #1,$900100; RTE
        DunvarraDriver fast, slow;
        ASSERT_EQ(fast.Initialize(), 1);
        ASSERT_EQ(slow.Initialize(), 1);
        for (DunvarraDriver* d : {&fast, &slow})
            ASSERT_EQ(d->InitializeFixedCPU(image.data(), static_cast<int>(image.size()), 1), 1);
        ASSERT_NE(fast.processor->directReadEnd, 0u);
        slow.processor->directFetchEnd = slow.processor->directReadEnd = 0;
        slow.processor->directWriteFrom = slow.processor->directWriteEnd = 0;
        for (int frame = 0; frame < 4; ++frame)
        {
            fast.RunForOneFrame();
            slow.RunForOneFrame();
            EXPECT_EQ(std::memcmp(fast.memory, slow.memory, DunvarraBoardConfig::kMemorySize + 4), 0)
                << p.what << ", frame " << frame;
            EXPECT_EQ(fast.processor->pc, slow.processor->pc) << p.what << ", frame " << frame;
            EXPECT_EQ(fast.processor->sr, slow.processor->sr) << p.what << ", frame " << frame;
            EXPECT_EQ(fast.processor->cycles, slow.processor->cycles) << p.what << ", frame " << frame;
            EXPECT_EQ(fast.processor->bank, slow.processor->bank) << p.what << ", frame " << frame;
            for (int r = 0; r < 16; ++r)
                EXPECT_EQ(fast.processor->regs[r], slow.processor->regs[r])
                    << p.what << ", frame " << frame << ", register " << r;
        }
        EXPECT_GT(WordAt(fast.memory, 0x900100), 0) << p.what << ": the vertical blank interrupted the loop";
    }
}

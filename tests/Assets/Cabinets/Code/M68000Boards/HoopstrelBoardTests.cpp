// The Hoopstrel board: memory map, the MC6840 timers (alone and pacing the
// processor), the video steps, the controls table and the entry points.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Assets/Cabinets/Code/M68000Boards/HoopstrelBoard.h"
#include "Assets/Cabinets/Code/M68000Boards/HoopstrelDriver.h"
#include "Assets/Cabinets/Code/M68000Boards/M68000BoardEntryPoints.h"
#include "tests/Assets/Cabinets/Code/Support/TitleImages.h"
#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

namespace
{
// A processor over its own image, code placed by the test.
struct Board
{
    Board() : image(new uint8_t[HoopstrelCpu::kMemorySize + 4]()) { ok = cpu.Attach(image.get()) == 1; }
    void Put(uint32_t a, std::initializer_list<uint16_t> words)
    {
        for (uint16_t w : words)
        {
            image[a++] = uint8_t(w >> 8);
            image[a++] = uint8_t(w);
        }
    }
    void PutLong(uint32_t a, uint32_t v) { Put(a, {uint16_t(v >> 16), uint16_t(v)}); }
    std::unique_ptr<uint8_t[]> image;
    HoopstrelCpu cpu;
    bool ok = false;
};

TEST(HoopstrelMemory, AddressesWrapAndTheRomIsReadOnly)
{
    Board b;
    ASSERT_TRUE(b.ok);
    b.image[0x40000] = 0x11;
    b.cpu.Write8(0x40000, 0x99);
    EXPECT_EQ(b.image[0x40000], 0x11) << "program ROM";
    b.cpu.Write8(0x160000, 0x42);
    EXPECT_EQ(b.image[0x60000], 0x42) << "addresses are taken modulo 0x100000";
    b.cpu.BusWrite32(0x5FFFE, 0xA1B2C3D4);
    EXPECT_EQ(b.image[0x5FFFE], 0);
    EXPECT_EQ(b.image[0x5FFFF], 0);
    EXPECT_EQ(b.image[0x60000], 0xC3) << "a long write is four byte writes";
    EXPECT_EQ(b.image[0x60001], 0xD4);
    b.cpu.BusWrite16(0xFFFFF, 0xABCD);
    EXPECT_EQ(b.image[0xFFFFF], 0xAB);
    EXPECT_EQ(b.image[0x00000], 0x00) << "the second byte wraps into the ROM";

    b.cpu.cycles = 100;
    b.image[0x70000] = 0x12;
    b.image[0x70001] = 0x34;
    EXPECT_EQ(b.cpu.BusRead16(0x170000), 0x1234);
    EXPECT_EQ(b.cpu.BusRead8(0x70001), 0x34);
    EXPECT_EQ(b.cpu.BusRead32(0x70000), 0x12340000u);
    EXPECT_EQ(b.cpu.cycles, 100 - 4 - 4 - 8);
}

// A long read is four byte reads in address order, wherever it falls: near
// and across the timer (whose reads have effects and differ from the memory
// behind them) and across the end of the address space.
TEST(HoopstrelBoard, LongReadsAreFourByteReads)
{
    const uint32_t addresses[] = {0x70000, 0x9FFFC, 0x9FFFD, 0x9FFFF, 0xA0000, 0xA000D,
                                  0xA000E, 0xA0010, 0xFFFFC, 0xFFFFE, 0x1FFFFD, 0x170002};
    for (const uint32_t address : addresses)
    {
        Board longs, bytes;
        ASSERT_TRUE(longs.ok && bytes.ok);
        for (Board* b : {&longs, &bytes})
        {
            for (uint32_t i = 0; i < 0x20; ++i)
                b->image[0x9FFF0 + i] = static_cast<uint8_t>(0xA0 + i);
            b->image[0xFFFFE] = 0x11;
            b->image[0xFFFFF] = 0x22;
            b->image[0x00000] = 0x33;
            b->image[0x00001] = 0x44;
            b->image[0x70002] = 0x55;
            b->cpu.timers.Write(1, 0x01);
            b->cpu.timers.Write(0, 0x40); // sets a status bit
            b->cpu.timers.Write(2, 0x03);
        }
        uint32_t expected = 0;
        for (uint32_t i = 0; i < 4; ++i)
            expected = (expected << 8) | bytes.cpu.ReadByte(address + i);
        longs.cpu.cycles = 100;
        EXPECT_EQ(longs.cpu.BusRead32(address), expected) << std::hex << address;
        EXPECT_EQ(longs.cpu.cycles, 92) << std::hex << address;
        EXPECT_EQ(longs.cpu.timers.status, bytes.cpu.timers.status) << std::hex << address;
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(longs.cpu.timers.statusRead[t], bytes.cpu.timers.statusRead[t])
                << "the timer saw the same reads at " << std::hex << address;
    }
}

// Instructions below the timer are fetched straight from memory; a fetch
// that reaches the timer goes through the bus as before. Both ways must leave
// the same registers, cycles and timer state.
TEST(HoopstrelBoard, DirectFetchesMatchTheBus)
{
    struct Program
    {
        const char* what;
        uint32_t at;
        std::vector<uint16_t> words;
    };
    const Program programs[] = {
        // MOVE.L #$12345678,D0; MOVE.W #$ABCD,D1; ADDQ.L #1,D0; BRA.S *-2 (spins on the ADDQ)
        {"in RAM", 0x70000, {0x203C, 0x1234, 0x5678, 0x323C, 0xABCD, 0x5280, 0x60FC}},
        // MOVE.L #imm,D0 whose long reaches into the timer, then on into it
        {"an immediate across the timer", 0x9FFFC, {0x203C, 0x1111}},
        // MOVE.W abs.l,D0 whose address reaches into the timer
        {"an address across the timer", 0x9FFFC, {0x3039, 0x0007}},
        // MOVE.W #imm,D1 whose word is the last below the timer
        {"up to the timer", 0x9FFFA, {0x4E71, 0x323C, 0x2222}},
    };
    for (const Program& p : programs)
    {
        Board direct, bus;
        ASSERT_TRUE(direct.ok && bus.ok);
        bus.cpu.directFetchEnd = 0;
        ASSERT_NE(direct.cpu.directFetchEnd, 0u);
        for (Board* b : {&direct, &bus})
        {
            for (uint32_t i = 0; i < 16; ++i)
                b->image[HoopstrelCpu::kTimerBase + i] = static_cast<uint8_t>(0xE0 + i);
            for (uint32_t i = 0; i < 0x10000; ++i)
                b->image[0x70000 + i] = static_cast<uint8_t>(i * 7 + 1); // what the address reads
            uint32_t a = p.at;
            for (const uint16_t w : p.words)
            {
                b->image[a++] = static_cast<uint8_t>(w >> 8);
                b->image[a++] = static_cast<uint8_t>(w);
            }
            b->cpu.timers.Write(1, 0x01);
            b->cpu.timers.Write(0, 0x40);
            b->cpu.pc = p.at;
            b->cpu.cycles = 60;
            b->cpu.Execute();
        }
        EXPECT_EQ(direct.cpu.pc, bus.cpu.pc) << p.what;
        EXPECT_EQ(direct.cpu.cycles, bus.cpu.cycles) << p.what;
        for (int r = 0; r < 16; ++r)
            EXPECT_EQ(direct.cpu.regs[r], bus.cpu.regs[r]) << p.what << ", register " << r;
        EXPECT_EQ(direct.cpu.timers.status, bus.cpu.timers.status) << p.what;
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(direct.cpu.timers.statusRead[t], bus.cpu.timers.statusRead[t]) << p.what;
    }
}

// The board lets the core read and write plain memory without its bus slots
// and skip through wait loops that repeat unchanged. Frames run with those
// shortcuts must leave memory, registers, cycles and timers exactly as frames
// run through the slots instruction by instruction.
TEST(HoopstrelBoard, ShortcutsMatchTheBusAcrossFrames)
{
    struct Program
    {
        const char* what;
        std::vector<uint16_t> words; // from 0x404, after MOVE #$2000,SR
    };
    const Program programs[] = {
        // MOVE.W $60000,D0; CMP.W $60004,D0; BEQ.S *-12; MOVE.W D0,$60004; BRA.S *-20:
        // waits for the frame interrupt's count, then stores it
        {"a wait on RAM", {0x3039, 0x0006, 0x0000, 0xB079, 0x0006, 0x0004, 0x67F2, 0x33C0, 0x0006, 0x0004, 0x60EA}},
        // MOVE.B $A0002,D1; BRA.S *-6: reads the timer status through the bus
        {"a wait on the timer", {0x1239, 0x000A, 0x0002, 0x60F8}},
        // MOVE.W D0,$60010; BRA.S *-6: writes the same word on every pass
        {"a loop that writes", {0x33C0, 0x0006, 0x0010, 0x60F8}},
        // ADDQ.W #1,$60010; BRA.S *-6: counts in memory, the registers stay
        {"a loop that counts in memory", {0x5279, 0x0006, 0x0010, 0x60F8}},
        // ADDQ.L #1,D2; BRA.S *-2: a register changes on every pass
        {"a counting loop", {0x5282, 0x60FC}},
        // MOVEQ #2,D3; DBRA D3,*; TST.W $60000; BRA.S *-10: an inner loop in the wait
        {"a wait with an inner loop", {0x7602, 0x51CB, 0xFFFE, 0x4A79, 0x0006, 0x0000, 0x60F4}},
        // Seven NOPs; TST.W $60000; BRA.S *-20: a wait whose slices start at many places of it
        {"a long wait", {0x4E71, 0x4E71, 0x4E71, 0x4E71, 0x4E71, 0x4E71, 0x4E71, 0x4A79, 0x0006, 0x0000, 0x60EA}},
        // MOVE.W $9FFFE,D4; BRA.S *-6: a word read that ends just below the timer
        {"a wait at the timer's edge", {0x3839, 0x0009, 0xFFFE, 0x60F8}},
    };
    for (const Program& p : programs)
    {
        Board fast, slow;
        ASSERT_TRUE(fast.ok && slow.ok);
        ASSERT_TRUE(fast.cpu.skipRepeatingLoops);
        slow.cpu.directFetchEnd = slow.cpu.directReadEnd = 0;
        slow.cpu.directWriteFrom = slow.cpu.directWriteEnd = 0;
        slow.cpu.skipRepeatingLoops = false;
        for (Board* b : {&fast, &slow})
        {
            b->PutLong(0, 0x6F000);
            b->PutLong(4, 0x400);
            b->PutLong(0x64, 0x500);
            b->PutLong(0x68, 0x600);
            b->Put(0x400, {0x46FC, 0x2000});
            uint32_t a = 0x404;
            for (const uint16_t w : p.words)
            {
                b->image[a++] = static_cast<uint8_t>(w >> 8);
                b->image[a++] = static_cast<uint8_t>(w);
            }
            b->Put(0x500, {0x5279, 0x0006, 0x0000, 0x4E73}); // addq.w #1,$60000; rte
            // move.b $A0002,d6; move.b $A0004,d6; addq.w #1,$60002; rte
            b->Put(0x600, {0x1C39, 0x000A, 0x0002, 0x1C39, 0x000A, 0x0004, 0x5279, 0x0006, 0x0002, 0x4E73});
            b->cpu.Reset();
            b->cpu.BusWrite8(0xA0002, 0x01);
            b->cpu.BusWrite8(0xA0000, 0x40);
            b->cpu.BusWrite8(0xA0004, 0x03);
            b->cpu.BusWrite8(0xA0006, 0xE8);
            b->cpu.frameBudget = 30000;
        }
        for (int frame = 0; frame < 4; ++frame)
        {
            fast.cpu.RunFrame();
            slow.cpu.RunFrame();
            EXPECT_EQ(std::memcmp(fast.image.get(), slow.image.get(), HoopstrelCpu::kMemorySize + 4), 0)
                << p.what << ", frame " << frame;
            EXPECT_EQ(fast.cpu.pc, slow.cpu.pc) << p.what << ", frame " << frame;
            EXPECT_EQ(fast.cpu.cycles, slow.cpu.cycles) << p.what << ", frame " << frame;
            EXPECT_EQ(fast.cpu.ComposeSr(), slow.cpu.ComposeSr()) << p.what << ", frame " << frame;
            for (int r = 0; r < 16; ++r)
                EXPECT_EQ(fast.cpu.regs[r], slow.cpu.regs[r]) << p.what << ", frame " << frame << ", register " << r;
            EXPECT_EQ(fast.cpu.timers.status, slow.cpu.timers.status) << p.what << ", frame " << frame;
            EXPECT_EQ(fast.cpu.timers.timers[0].counter, slow.cpu.timers.timers[0].counter)
                << p.what << ", frame " << frame;
        }
        EXPECT_GT((fast.image[0x60002] << 8) | fast.image[0x60003], 0) << p.what << ": the timer interrupted the loop";
    }
}

TEST(HoopstrelTimers, RegisterWrites)
{
    HoopstrelTimers t;
    t.Write(1, 0x01); // control register 2, selects control register 1 at offset 0
    EXPECT_EQ(t.registerSelect, 1);
    t.Write(0, 0x40);
    EXPECT_EQ(t.timers[0].control, 0x40);
    EXPECT_EQ(t.status, 0x81) << "control bit 6 sets the timer's status bit at once";
    t.Write(2, 0x03);
    EXPECT_EQ(t.timers[0].counter, 0x300);
    t.Write(3, 0xE8);
    EXPECT_EQ(t.timers[0].latch, 1000) << "low byte plus the counter the high byte set";
    EXPECT_EQ(t.timers[0].low, 0xE8);
    EXPECT_EQ(t.timers[0].high, 0x03);
    EXPECT_TRUE(t.timers[0].running);
    EXPECT_EQ(t.status, 0x00) << "the low byte clears the timer's status bit and bits 4-6";

    t.Write(1, 0x00);
    EXPECT_EQ(t.registerSelect, 2);
    t.Write(0, 0x22); // now control register 3: single shot, x10
    EXPECT_TRUE(t.timers[2].singleShot);
    EXPECT_TRUE(t.timers[2].times10);
    t.Write(6, 0);
    t.Write(7, 50);
    EXPECT_EQ(t.timers[2].latch, 500);
    EXPECT_FALSE(t.timers[2].running) << "neither control bit 6 nor 7 is set";

    t.Advance(400);
    t.status = 0x07;
    t.Write(1, 0x01);
    t.Write(0, 0x01); // control register 1 bit 0: the chip reset
    EXPECT_EQ(t.status, 0);
    EXPECT_FALSE(t.timers[0].running);
    EXPECT_EQ(t.timers[0].counter, 1000) << "reloaded from its latch";
}

TEST(HoopstrelTimers, StatusReadThenHighByteAcknowledges)
{
    HoopstrelTimers t;
    t.status = 0x83;
    EXPECT_EQ(t.Read(2), 0);
    EXPECT_EQ(t.status, 0x83) << "the high byte alone does not acknowledge";
    EXPECT_EQ(t.Read(1), 0x83);
    EXPECT_EQ(t.Read(3), 0) << "the low byte reads 0 and acknowledges nothing";
    EXPECT_EQ(t.Read(2), 0);
    EXPECT_EQ(t.status, 0x02) << "timer 0's status bit (with 0x80) is cleared";
    t.Write(7, 0); // any timer write forgets the status read
    EXPECT_EQ(t.Read(4), 0);
    EXPECT_EQ(t.status, 0x02);
}

TEST(HoopstrelTimers, ExpiriesIn16BitDual8BitAndSingleShotModes)
{
    struct Row
    {
        const char* what;
        uint8_t control, high, low;
        int32_t cycles;
        int expiries;
    } rows[] = {
        {"16 bit, latch 1000", 0x40, 0x03, 0xE8, 128 * 100, 12},
        {"16 bit, no interrupt bit: counts but flags nothing", 0x80, 0x03, 0xE8, 128 * 100, 0},
        // The low counter (100) runs out in every 128-cycle slice, so the high
        // counter counts slices: one expiry in three.
        {"dual 8 bit, high 3, low 100", 0x44, 3, 100, 128 * 99, 33},
        {"single shot stops after one", 0x60, 0x03, 0xE8, 128 * 100, 1},
    };
    for (const Row& r : rows)
    {
        HoopstrelTimers t;
        t.Write(1, 0x01);
        t.Write(0, r.control);
        t.Write(2, r.high);
        t.Write(3, r.low);
        int expiries = 0;
        for (int32_t c = 0; c < r.cycles; c += 128)
        {
            t.Advance(128);
            if (t.timers[0].pending)
            {
                ++expiries;
                t.timers[0].pending = false;
            }
        }
        EXPECT_EQ(expiries, r.expiries) << r.what;
    }
}

// An idle loop with a level-2 handler that counts and records the cycle
// position of each interrupt within the frame.
TEST(HoopstrelTimers, Latch1000RaisesLevel2EveryThousandCycles)
{
    Board b;
    ASSERT_TRUE(b.ok);
    b.PutLong(0, 0x6F000);
    b.PutLong(4, 0x400);
    b.PutLong(0x64, 0x500); // level 1
    b.PutLong(0x68, 0x600); // level 2
    b.Put(0x400, {0x46FC, 0x2000, 0x60FE}); // move #0x2000,sr; bra.s *
    b.Put(0x500, {0x4E73});                 // rte
    b.Put(0x600, {0x5279, 0x0006, 0x0000, 0x4E73}); // addq.w #1,0x60000; rte
    b.cpu.Reset();
    b.cpu.BusWrite8(0xA0002, 0x01);
    b.cpu.BusWrite8(0xA0000, 0x40);
    b.cpu.BusWrite8(0xA0004, 0x03);
    b.cpu.BusWrite8(0xA0006, 0xE8);
    b.cpu.RunFrame();
    const int count = (b.image[0x60000] << 8) | b.image[0x60001];
    EXPECT_GE(count, 257460 / (1000 + 128));
    EXPECT_LE(count, 257460 / 1000);
    EXPECT_EQ(b.image[0xA0006], 0xE8) << "timer writes are also stored";
}

// Holds the last picture uploaded while it lives.
struct LastUpload
{
    LastUpload() { SetTitleFrameCaptureHook(&LastUpload::Keep, this); }
    ~LastUpload() { SetTitleFrameCaptureHook(nullptr, nullptr); }
    static void Keep(void* user, uint32_t, int width, int height, UploadFormat format, const uint8_t* pixels)
    {
        auto* self = static_cast<LastUpload*>(user);
        self->width = width;
        self->height = height;
        self->pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * BytesPerPixel(format));
    }
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

class HoopstrelDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(d.Initialize(), 1);
        // The program: stack at 0x70000, enable interrupts at 0x800 and idle.
        std::vector<uint8_t> rom(0x1000, 0);
        const uint8_t code[] = {0x46, 0xFC, 0x20, 0x00, 0x60, 0xFE};
        rom[1] = 0x07;
        rom[6] = 0x08;
        std::memcpy(rom.data() + 0x800, code, sizeof code);
        ASSERT_EQ(d.InitializeRom(rom.data(), static_cast<int>(rom.size())), 1);
    }
    uint8_t* SpriteEntry(int k) { return d.memory + HoopstrelDriver::kSpriteList + 8 * k; }
    // Sprite 1 of the graphics: a 32 x 32 square of pixel value v.
    void SolidSprite(int number, uint8_t v) { std::memset(d.graphics + 1024 * number, v, 1024); }
    const uint8_t* SpriteRow(int row) { return d.lineBuffers + row * HoopstrelDriver::kLineBufferWidth + 64; }
    HoopstrelDriver d;
};

TEST_F(HoopstrelDriverTest, LoadersRefuseWhatDoesNotFit)
{
    std::vector<uint8_t> big(0x140001, 1);
    EXPECT_EQ(d.InitializeRom(big.data(), 0x60001), 0);
    EXPECT_EQ(d.InitializeRom(nullptr, 16), 0);
    EXPECT_EQ(d.InitializeRom(big.data(), 0), 0);
    EXPECT_EQ(d.memory[0x900], 0) << "nothing was copied";
    EXPECT_EQ(d.InitializeGfx(big.data(), 0x140001), 0);
    EXPECT_EQ(d.InitializeGfx(big.data(), 0x140000), 1);
    EXPECT_EQ(d.InitializeRom(big.data(), 0x60000), 1);
    EXPECT_EQ(d.memory[0xD0000], 0xFF);
    EXPECT_EQ(d.memory[0xF0000], 0xFB);
    EXPECT_EQ(d.memory[0xF0001], 0x43);
}

TEST_F(HoopstrelDriverTest, SpritesSkipYZeroAndOneAndWrap)
{
    SolidSprite(1, 0x05);
    SolidSprite(2, 0x10); // low nibble 0: transparent
    struct Row
    {
        const char* what;
        uint8_t y, attributes, number, x;
        int firstRow, column; // where the sprite's top-left pixel lands (-1: not drawn)
        uint8_t value;
    } rows[] = {
        {"y = 0 is an unused entry", 0, 0, 1, 10, -1, 0, 0},
        {"y = 1 is skipped", 1, 0, 1, 10, -1, 0, 0},
        {"y = 2 starts at row 510 and wraps", 2, 0, 1, 10, 510, 20, 0x75},
        {"colour group from attribute bits 0-1", 100, 0x02, 1, 0, 314, 0, 0x55},
        {"columns wrap at 512", 100, 0, 1, 250, 314, 500, 0x75},
        {"transparent pixels", 100, 0, 2, 0, -1, 0, 0},
    };
    for (const Row& r : rows)
    {
        std::memset(d.memory + HoopstrelDriver::kSpriteList, 0, 8 * 255);
        uint8_t* e = SpriteEntry(3);
        e[1] = r.y;
        e[3] = r.attributes;
        e[5] = r.number;
        e[7] = r.x;
        d.RedrawSprites();
        int drawn = 0;
        for (int row = 0; row < 512; ++row)
            for (int c = 0; c < 512; ++c)
                drawn += SpriteRow(row)[c] != 0;
        if (r.firstRow < 0)
        {
            EXPECT_EQ(drawn, 0) << r.what;
            continue;
        }
        EXPECT_EQ(drawn, 32 * 32) << r.what;
        EXPECT_EQ(SpriteRow(r.firstRow)[r.column], r.value) << r.what;
        EXPECT_EQ(SpriteRow((r.firstRow + 31) & 511)[(r.column + 31) & 511], r.value) << r.what;
    }
}

TEST_F(HoopstrelDriverTest, SpriteFlipsAndNumberBits)
{
    // Sprite 0x300: pixel (0, 0) = 1, (31, 0) = 2, (0, 31) = 3.
    uint8_t* s = d.graphics + 1024 * 0x300;
    s[0] = 1;
    s[31] = 2;
    s[31 * 32] = 3;
    uint8_t* e = SpriteEntry(0);
    e[1] = 100;
    e[5] = 0x00;
    e[7] = 0;
    e[3] = 0x08 | 0x40 | 0x30; // number bits 8 and 9, both flips, colour 0x70
    d.RedrawSprites();
    EXPECT_EQ(SpriteRow(314 + 31)[31], 0x71);
    EXPECT_EQ(SpriteRow(314 + 31)[0], 0x72);
    EXPECT_EQ(SpriteRow(314)[31], 0x73);
}

TEST_F(HoopstrelDriverTest, BackgroundTilesDoubleAndRedrawOnlyOnChange)
{
    uint8_t* tile = d.graphics + HoopstrelDriver::kTileGraphics + 64 * 0x905;
    for (int i = 0; i < 64; ++i)
        tile[i] = static_cast<uint8_t>(i & 15);
    uint8_t* entry = d.memory + HoopstrelDriver::kMap + 4 * 33; // row 1, column 1
    entry[1] = 0x05;
    entry[3] = 0x01 | 0x80 | 0x04 | 0x10; // tile 0x905, flipped across, colour 0x60
    d.RedrawBackground();
    const uint8_t* cell = d.lineBuffers + (512 + 16) * HoopstrelDriver::kLineBufferWidth + 16;
    EXPECT_EQ(cell[0], 0x67) << "tile row 0 flipped: pixel 7 first";
    EXPECT_EQ(cell[1], 0x67) << "each pixel twice";
    EXPECT_EQ(cell[2 * HoopstrelDriver::kLineBufferWidth + 14], 0x68) << "tile row 1 two lines down";
    EXPECT_EQ(cell[HoopstrelDriver::kLineBufferWidth], 0) << "odd lines are not drawn";

    uint8_t* scribble = d.lineBuffers + (512 + 16) * HoopstrelDriver::kLineBufferWidth + 16;
    scribble[0] = 0xEE;
    d.RedrawBackground();
    EXPECT_EQ(scribble[0], 0xEE) << "unchanged map entries are not redrawn";
    entry[3] ^= 0x08; // vertical flip
    d.RedrawBackground();
    EXPECT_EQ(scribble[0], 0x6F) << "row 7 flipped across";
}

TEST_F(HoopstrelDriverTest, PaletteAndTheFourthByteOfTheBackground)
{
    d.memory[0x90000] = 0x01; // colour index 0x1C7: (7, 7, 0) x 36
    d.memory[0x90001] = 0xC7;
    d.RefreshPalette();
    const uint8_t expected[4] = {252, 252, 0, 0xFF};
    EXPECT_EQ(std::memcmp(d.palette[64], expected, 4), 0);
    EXPECT_EQ(d.palette[63][3], 0) << "entries outside 64-127 stay as constructed";

    TitleUploadBuffer buffer;
    ASSERT_TRUE(buffer.Allocate(512, 512, 4, true));
    for (int row = 512; row < 1024; row += 2)
        std::memset(d.lineBuffers + row * HoopstrelDriver::kLineBufferWidth, 64, 512);
    buffer.data[3] = 0x77;
    LastUpload upload;
    d.RenderBackground(buffer, 1, 512, 512);
    ASSERT_EQ(upload.pixels.size(), 512u * 512 * 4);
    EXPECT_EQ(upload.pixels[0], 252);
    EXPECT_EQ(upload.pixels[3], 0x77) << "the background leaves the fourth byte";
    d.RenderForeground(buffer, 1, 512, 512);
    EXPECT_EQ(upload.pixels[3], 0) << "the foreground writes all four";
    d.RenderBackground(buffer, 1, 512, 512);
    EXPECT_EQ(upload.pixels[3], 0) << "the next background takes the foreground's fourth byte";
}

// The uploads keep a row they made before when its inputs are unchanged; the
// bytes uploaded must be those a full conversion into one shared buffer
// gives, whatever happened in between:
// a changed line, a changed palette entry, another driver in the same
// buffer, a reallocated buffer, a narrower texture.
TEST_F(HoopstrelDriverTest, UploadsMatchAFullConversionAcrossFrames)
{
    const int kWidth = HoopstrelDriver::kLineBufferWidth;
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 4; ++c)
            d.palette[i][c] = static_cast<uint8_t>(i * 7 + c * 61 + 1);
    for (int row = 0; row < 1024; ++row)
        for (int x = 0; x < 640; ++x)
            d.lineBuffers[row * kWidth + x] = static_cast<uint8_t>((row * 3 + x * 5) & 0xFF);

    // The expected buffer, converted pixel by pixel as the video describes.
    std::vector<uint8_t> expected(512 * 512 * 4, 0);
    auto convert = [&](HoopstrelDriver& driver, int width, bool foreground) {
        const int columns = width < 512 ? width : 512;
        for (int line = 0; line < 512 * 512 / width && line < 512; ++line)
            for (int x = 0; x < columns; ++x)
            {
                uint8_t index = 0;
                if (line < 480)
                    index = foreground ? driver.lineBuffers[(32 + line) * kWidth + 64 + x]
                                       : driver.lineBuffers[(512 + (line & ~1)) * kWidth + x];
                uint8_t* out = &expected[(static_cast<size_t>(line) * width + x) * 4];
                std::memcpy(out, driver.palette[index], foreground ? 4 : 3);
            }
    };
    TitleUploadBuffer buffer;
    ASSERT_TRUE(buffer.Allocate(512, 512, 4, true));
    LastUpload upload;
    auto render = [&](HoopstrelDriver& driver, int width, bool foreground) {
        convert(driver, width, foreground);
        upload.pixels.clear();
        if (foreground)
            driver.RenderForeground(buffer, 1, width, 512);
        else
            driver.RenderBackground(buffer, 1, width, 512);
        // What was uploaded: width x 512 pixels (the rows that fit).
        const int rows = buffer.RowsThatFit(width, 512);
        const size_t bytes = static_cast<size_t>(width) * rows * 4;
        return upload.width == width && upload.height == rows && upload.pixels.size() == bytes &&
               std::memcmp(upload.pixels.data(), expected.data(), bytes) == 0;
    };
    auto frame = [&](HoopstrelDriver& driver, int width) {
        const bool background = render(driver, width, false);
        return background && render(driver, width, true);
    };

    EXPECT_TRUE(frame(d, 512)) << "first frame";
    EXPECT_TRUE(frame(d, 512)) << "unchanged frame";
    d.lineBuffers[(512 + 40) * kWidth + 7] ^= 0x55;
    d.lineBuffers[(32 + 300) * kWidth + 64 + 511] ^= 0x0F;
    EXPECT_TRUE(frame(d, 512)) << "one background and one sprite line changed";
    d.lineBuffers[(32 + 100) * kWidth + 64 + 3] ^= 0x21;
    EXPECT_TRUE(render(d, 512, true)) << "a sprite line changed near its start";
    d.lineBuffers[(32 + 100) * kWidth + 64 + 300] ^= 0x42;
    d.lineBuffers[(32 + 101) * kWidth + 64 + 200] ^= 0x42;
    d.lineBuffers[(32 + 101) * kWidth + 64 + 207] ^= 0x42;
    EXPECT_TRUE(render(d, 512, true)) << "and further on, and the next line in one step";
    EXPECT_TRUE(render(d, 512, false)) << "the background takes the fourth bytes of every change since";
    d.palette[9][3] ^= 0xFF;
    EXPECT_TRUE(render(d, 512, true)) << "a fourth byte changed, foreground";
    EXPECT_TRUE(render(d, 512, false)) << "and the background keeps it";
    d.palette[9][0] ^= 0xFF;
    EXPECT_TRUE(frame(d, 512)) << "a colour byte changed";
    EXPECT_TRUE(frame(d, 512)) << "and unchanged again, so every row is cached";

    HoopstrelDriver other;
    ASSERT_EQ(other.Initialize(), 1);
    for (int row = 0; row < 1024; ++row)
        std::memset(other.lineBuffers + row * kWidth, row & 0xFF, 640);
    std::memcpy(other.palette, d.palette, sizeof other.palette);
    other.palette[0][3] = 0x42;
    EXPECT_TRUE(render(other, 512, true)) << "another driver's foreground in the same buffer";
    EXPECT_TRUE(frame(d, 512)) << "this driver's frame after it";
    EXPECT_TRUE(render(other, 512, false)) << "the other's background over this driver's rows";

    ASSERT_TRUE(buffer.Allocate(512, 512, 4, true));
    std::fill(expected.begin(), expected.end(), 0);
    EXPECT_TRUE(render(d, 512, false)) << "a reallocated buffer";
    EXPECT_TRUE(render(d, 512, true));

    std::fill(expected.begin(), expected.end(), 0);
    ASSERT_TRUE(buffer.Allocate(512, 512, 4, true));
    EXPECT_TRUE(frame(d, 500)) << "a narrower texture";
    EXPECT_TRUE(frame(d, 500));
    EXPECT_TRUE(frame(d, 512)) << "back to the full width";
}

TEST_F(HoopstrelDriverTest, ControlsTable)
{
    struct Row
    {
        uint32_t bits;
        uint8_t d0, e0, e1;
    } rows[] = {
        {0x0000, 0xFF, 0x88, 0x88},
        {0x0004 | 0x0008, 0xFC, 0x88, 0x88},
        {0x0100 | 0x0200 | 0x4000 | 0x8000, 0x0F, 0x88, 0x88},
        {0x0010, 0xFF, 0x88, 0x8F},
        {0x0010 | 0x0020, 0xFF, 0x88, 0x87}, // the second bit of a pair wins
        {0x0040 | 0x0080, 0xFF, 0x88, 0x78},
        {0x0400, 0xFF, 0x8F, 0x88},
        {0x0400 | 0x0800 | 0x1000, 0xFF, 0xF7, 0x88},
        {0x1000 | 0x2000, 0xFF, 0x78, 0x88},
    };
    for (const Row& r : rows)
    {
        d.memory[0xD0001] = 0x00;
        d.UpdateControls(0, r.bits);
        EXPECT_EQ(d.memory[0xD0000], r.d0) << std::hex << r.bits;
        EXPECT_EQ(d.memory[0xD0001], 0xFF) << std::hex << r.bits;
        EXPECT_EQ(d.memory[0xE0000], r.e0) << std::hex << r.bits;
        EXPECT_EQ(d.memory[0xE0001], r.e1) << std::hex << r.bits;
    }
}

TEST(HoopstrelEntryPoints, NullHandlesAndMemoryBlocks)
{
    uint8_t bytes[32] = {};
    int32_t events[4] = {};
    EXPECT_EQ(Hoopstrel_InitializeRom(nullptr, bytes, 32), 0);
    EXPECT_EQ(Hoopstrel_InitializeGfx(nullptr, bytes, 32), 0);
    Hoopstrel_Dispose(nullptr);
    Hoopstrel_SkipStartup(nullptr);
    Hoopstrel_RunForOneFrame(nullptr);
    Hoopstrel_UpdateControls(nullptr, 0, 1);
    Hoopstrel_AddCoin(nullptr, 0);
    Hoopstrel_PressStart(nullptr, 0);
    Hoopstrel_GetPlayedSounds(nullptr, events, 4);
    Hoopstrel_ReadMemBlock(nullptr, bytes, 0, 32);
    Hoopstrel_WriteMemBlock(nullptr, bytes, 0, 32);
    Hoopstrel_RenderBackground(nullptr, 1, 512, 512);
    Hoopstrel_RenderForeground(nullptr, 1, 512, 512);

    void* h = Hoopstrel_Initialize(512, 512);
    ASSERT_NE(h, nullptr);
    uint8_t pattern[32];
    for (int i = 0; i < 32; ++i)
        pattern[i] = static_cast<uint8_t>(i + 1);
    Hoopstrel_WriteMemBlock(h, pattern, 0xFFFF0, 32);
    uint8_t low[16];
    Hoopstrel_ReadMemBlock(h, low, 0, 16);
    EXPECT_EQ(low[0], 17) << "the write wrapped to address 0";
    Hoopstrel_ReadMemBlock(h, bytes, 0xFFFF0, 32);
    EXPECT_EQ(std::memcmp(bytes, pattern, 32), 0) << "0xFFFF0-0xFFFFF, then 0x00000-0x0000F";
    Hoopstrel_ReadMemBlock(h, bytes, 0x70000, -5); // a negative length copies nothing
    EXPECT_EQ(bytes[0], 1);
    Hoopstrel_Dispose(h);
}

TEST(HoopstrelEntryPoints, CoinAndStartHaveOneEffect)
{
    std::vector<uint8_t> rom(0x100, 0);
    rom[1] = 0x06; // SSP 0x60000, PC 0x80: bra.s *
    rom[7] = 0x80;
    rom[0x80] = 0x60;
    rom[0x81] = 0xFE;
    void* a = Hoopstrel_Initialize(512, 512);
    void* b = Hoopstrel_Initialize(512, 512);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(Hoopstrel_InitializeRom(a, rom.data(), 0x100), 1);
    ASSERT_EQ(Hoopstrel_InitializeRom(b, rom.data(), 0x100), 1);
    Hoopstrel_AddCoin(a, 1);
    Hoopstrel_PressStart(b, 0);
    std::vector<uint8_t> ma(0x100000), mb(0x100000);
    Hoopstrel_ReadMemBlock(a, ma.data(), 0, 0x100000);
    Hoopstrel_ReadMemBlock(b, mb.data(), 0, 0x100000);
    EXPECT_EQ(ma[0xD0000], 0xFE);
    EXPECT_TRUE(ma == mb);
    Hoopstrel_Dispose(a);
    Hoopstrel_Dispose(b);
}

// The upload never leaves the buffer, whatever size the render is given.
TEST(HoopstrelEntryPoints, SmallTexturesRenderInsideTheirBuffer)
{
    UploadCapture capture;
    void* h = Hoopstrel_Initialize(256, 256);
    ASSERT_NE(h, nullptr);
    Hoopstrel_RunForOneFrame(h);
    Hoopstrel_RenderBackground(h, 3, 256, 256);
    Hoopstrel_RenderForeground(h, 3, 256, 256);
    Hoopstrel_RenderForeground(h, 3, 512, 512); // larger than the buffer: only the rows that fit
    ASSERT_EQ(capture.uploads.size(), 3u);
    EXPECT_EQ(capture.uploads[0].width, 256);
    EXPECT_EQ(capture.uploads[0].height, 256);
    EXPECT_EQ(capture.uploads[2].width, 512);
    EXPECT_EQ(capture.uploads[2].height, 128);
    Hoopstrel_Dispose(h);
}
} // namespace

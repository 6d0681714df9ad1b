// The Roadvane board through the bus operations the Z80 core calls: analog
// controls, gear and lamps, the sound commands and their slots, the music
// selection, dirty cells, high scores and memory copies.
#include "tests/Assets/Cabinets/Code/Support/FailingAllocator.h"
#include "Assets/Cabinets/Code/Z80Boards/RoadvaneDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Copies just the first Count() entries, so whatever lies further on in the list's array never
// takes part in a comparison.
std::vector<int32_t> Events(const PlayedSoundList& list)
{
    return std::vector<int32_t>(list.entries, list.entries + list.Count());
}

// The kind goes above bit 16 and the code below it: Ev(4, 34) is 262144 + 34 = 262178. In the
// expectations here kind 10 is a stop, and a start has the kind SoundKind gives for its code.
int32_t Ev(int kind, int code)
{
    return (kind << 16) | code;
}

// googletest builds a new fixture, and so a new driver, for each TEST_F. A failed ASSERT in SetUp
// skips the test body, but TearDown still runs, so Dispose also has to cope with a driver whose
// Initialize returned 0.
struct Roadvane : ::testing::Test
{
    RoadvaneDriver driver;
    void SetUp() override { ASSERT_EQ(driver.Initialize(), 1); }
    void TearDown() override { driver.Dispose(); }
    // The sounds a sequence of port writes adds.
    std::vector<int32_t> Write(std::initializer_list<std::pair<int, int>> writes)
    {
        // Only the sound list is emptied. The last port 4 value, the lamps and the sound slots
        // carry over from one Write to the next, and many expectations below depend on that.
        driver.playedSounds.Clear();
        for (const auto& [port, value] : writes)
            driver.PortOut(static_cast<uint8_t>(port), static_cast<uint8_t>(value));
        return Events(driver.playedSounds);
    }
};
}

TEST_F(Roadvane, WheelAndPedalPositions)
{
    struct Row { float value; int wheel; };
    // The rows fit 112 + 70 * value, cut to a whole number and held within 52 to 180: 0.5 gives
    // 147, 0.01 gives 112.7 and so 112, and 1.0 gives 182 and so 180. The NaN row comes after one
    // that ends at 52, so NaN has to return the wheel to the centre and not just leave it where it
    // was.
    const Row rows[] = {{0.0f, 112}, {1.0f, 180}, {-1.0f, 52}, {0.5f, 147}, {-0.5f, 77}, {0.01f, 112},
                        {5.0f, 180}, {-5.0f, 52}, {std::numeric_limits<float>::quiet_NaN(), 112},
                        {std::numeric_limits<float>::infinity(), 180}};
    for (const Row& r : rows)
    {
        driver.UpdateWheel(r.value);
        EXPECT_EQ(driver.wheel, r.wheel) << "wheel value " << r.value;
    }

    std::vector<int> pedal;
    // pedal[i] is the position after i + 1 presses. Each press adds 10, so pedal[17] is 48 + 18 *
    // 10 = 228, and the twenty-first would reach 258 without the limit of 255.
    for (int i = 0; i < 22; ++i)
    {
        driver.UpdatePedal(true);
        pedal.push_back(driver.pedal);
    }
    EXPECT_EQ(pedal[17], 228) << "eighteen presses from 48";
    EXPECT_EQ(pedal[19], 248);
    EXPECT_EQ(pedal[20], 255) << "the twenty-first press is clamped";
    EXPECT_EQ(pedal[21], 255);
    // The way back is 255 - 48 = 207, which 30 releases cover if each takes off about 7 or more.
    // Any left over must hold the pedal at 48.
    for (int i = 0; i < 30; ++i)
        driver.UpdatePedal(false);
    EXPECT_EQ(driver.pedal, 48);
}

TEST_F(Roadvane, Port2ReadsThePedalUntilPort4SelectsTheWheel)
{
    // The fields are set directly, to two different values, so each read of port 2 shows which
    // control it came from.
    driver.pedal = 200;
    driver.wheel = 60;
    EXPECT_EQ(driver.PortIn(2), 200);
    // 0x7F sets every bit except bit 7, which proves that the others have no part in the
    // selection.
    driver.PortOut(4, 0x7F);
    EXPECT_EQ(driver.PortIn(2), 200) << "bit 7 clear keeps the pedal";
    driver.PortOut(4, 0x80);
    EXPECT_EQ(driver.PortIn(2), 60);
    driver.PortOut(4, 0x00);
    EXPECT_EQ(driver.PortIn(2), 200);
    EXPECT_EQ(driver.PortIn(3), 0xFD);
    EXPECT_EQ(driver.PortIn(4), 0xFF);
    EXPECT_EQ(driver.PortIn(0x55), 0xFF);
}

TEST_F(Roadvane, GearTogglesOnceForAHeldButtonAndSurvivesInitialize)
{
    struct Step { uint32_t value; int gear; uint8_t port0; };
    // Port 0 is the inverted low input byte except for bit 4, which is low while the gear is 1. In
    // the fourth step 0x11 alone would invert to 0xEE, but gear 0 raises bit 4 and the port reads
    // 0xFE.
    const Step steps[] = {
        {0x10, 1, 0xEF},  // pressed: the game sees gear 1 on bit 4
        {0x10, 1, 0xEF},  // held: no second toggle
        {0x00, 1, 0xEF},  // released: bit 4 still shows the gear
        {0x11, 0, 0xFE},  // pressed again with the coin: gear 0
        {0x201, 0, 0xFE},
    };
    for (const Step& s : steps)
    {
        driver.UpdateControls(0, s.value);
        EXPECT_EQ(driver.gear, s.gear) << "value " << s.value;
        EXPECT_EQ(driver.PortIn(0), s.port0) << "value " << s.value;
    }
    // This relies on the last step of the table: 0x201 has 0x02 in its second byte, which inverts
    // to 0xFD. Its bit 4 is clear, so the next 0x10 counts as a new press.
    EXPECT_EQ(driver.PortIn(1), 0xFD) << "input byte 1, inverted";
    driver.UpdateControls(0, 0x10);
    ASSERT_EQ(driver.gear, 1);
    ASSERT_EQ(driver.Initialize(), 1);
    EXPECT_EQ(driver.gear, 1);
    // Bit 4 reads high here although the gear is 1, so the gear reaches port 0 through
    // UpdateControls and not at the moment of the read.
    EXPECT_EQ(driver.PortIn(0), 0xFF) << "the input word is cleared";
    driver.UpdateControls(0, 0x10);
    EXPECT_EQ(driver.gear, 0) << "the previous value was cleared too, so this is a new press";
}

TEST_F(Roadvane, Port4LatchesLampsOnAFallingEdgeAndTriggersSoundsOnARisingEdge)
{
    int32_t lamps[5];
    // Bit 4 triggers a sound and bit 5 latches a lamp. For the lamp, bits 0-2 are the number and
    // bit 3 the new state, so 0x38 followed by 0x18 drops bit 5 with lamp 0 and state on. The
    // sound command is the low four bits, here 8.
    EXPECT_EQ(Write({{4, 0x38}, {4, 0x18}}), std::vector<int32_t>{}) << "bit 4 rose with command 8: nothing";
    driver.GetLampState(lamps);
    EXPECT_EQ(std::vector<int32_t>(lamps, lamps + 5), (std::vector<int32_t>{1, 0, 0, 0, 0}));

    // The previous Write left bit 4 set, so it has to go low first; without the 0x00 the 0x10
    // would be no edge.
    EXPECT_EQ(Write({{4, 0x00}, {4, 0x10}}), (std::vector<int32_t>{Ev(3, 0)}));
    EXPECT_EQ(Write({{4, 0x11}}), std::vector<int32_t>{}) << "bit 4 already set: no edge";
    EXPECT_EQ(Write({{4, 0x02}, {4, 0x12}}), (std::vector<int32_t>{Ev(3, 2)}));
    EXPECT_EQ(Write({{4, 0x03}, {4, 0x13}}), (std::vector<int32_t>{Ev(10, 3)})) << "3 stops";
    EXPECT_EQ(Write({{4, 0x04}, {4, 0x14}, {4, 0x0F}, {4, 0x1F}}), std::vector<int32_t>{}) << "4-15 do nothing";

    // Lamp 2 on, then off; lamps 5-7 have no latch.
    Write({{4, 0x2A}, {4, 0x0A}});
    driver.GetLampState(lamps);
    EXPECT_EQ(lamps[2], 1);
    // The same lamp number with bit 3 clear: 0x22 then 0x02 turns lamp 2 off, while 0x2A then 0x0A
    // turned it on.
    Write({{4, 0x22}, {4, 0x02}});
    Write({{4, 0x2D}, {4, 0x0D}, {4, 0x2F}, {4, 0x0F}});
    driver.GetLampState(lamps);
    EXPECT_EQ(std::vector<int32_t>(lamps, lamps + 5), (std::vector<int32_t>{1, 0, 0, 0, 0}));
    // Nothing is checked afterwards; the test passes if the call returns.
    driver.GetLampState(nullptr);
}

TEST_F(Roadvane, MailboxCommandsUseTheSlots)
{
    // 34 occupies slot 1 and 35 empties it. The stop event carries the code of the sound that
    // ends, 34, and not the command that ended it.
    EXPECT_EQ(Write({{29, 34}}), (std::vector<int32_t>{Ev(4, 34)}));
    EXPECT_EQ(Write({{30, 35}}), (std::vector<int32_t>{Ev(10, 34)})) << "which port does not matter";
    EXPECT_EQ(Write({{31, 35}}), std::vector<int32_t>{}) << "slot 1 is empty now";

    EXPECT_EQ(Write({{29, 47}, {29, 9}, {29, 50}}), (std::vector<int32_t>{Ev(4, 47), Ev(3, 9), Ev(0, 50)}));
    EXPECT_EQ(driver.slotCode[4], 50) << "other commands play in slot 4";
    // The 47 being stopped was started by the Write before this one. The second 76 finds its slot
    // empty and adds nothing.
    EXPECT_EQ(Write({{29, 76}, {29, 76}}), (std::vector<int32_t>{Ev(10, 47)}));
    EXPECT_EQ(Write({{29, 5}, {29, 0}, {29, 170}, {29, 255}, {28, 34}}), std::vector<int32_t>{})
        << "below 6, 170, 255 and port 28 play nothing";

    // 20 stops slots 1, 2 and 3; 67 and 74 stop slot 3.
    driver.memory[0xF083] = 0x10;
    // With these two bytes the music code is 95 + 1 = 96, which is what command 0x80 starts in
    // slot 3 below.
    driver.memory[0xF082] = 1;
    EXPECT_EQ(Write({{29, 34}, {29, 47}, {29, 0x80}, {29, 20}}),
              (std::vector<int32_t>{Ev(4, 34), Ev(4, 47), Ev(4, 96), Ev(10, 34), Ev(10, 47), Ev(10, 96)}));
    // 0x81 asks for music just as 0x80 does. Because 67 has emptied the slot, the same code 96
    // starts again; with it still playing, the second 0x81 would add nothing. The last 74 finds no
    // music to stop.
    EXPECT_EQ(Write({{29, 0x81}, {29, 67}, {29, 0x81}, {29, 74}, {29, 74}}),
              (std::vector<int32_t>{Ev(4, 96), Ev(10, 96), Ev(4, 96), Ev(10, 96)}));
    EXPECT_EQ(driver.slotActive[3], 0);

    // The mailbox reads back; port 7 only once.
    Write({{30, 0x44}});
    EXPECT_EQ(driver.PortIn(30), 0x44);
    EXPECT_EQ(driver.PortIn(7), 0x44);
    EXPECT_EQ(driver.PortIn(7), 0);
    EXPECT_EQ(driver.PortIn(30), 0x44);
}

TEST_F(Roadvane, MusicCodesFollowTheGameState)
{
    struct Row { int f082, f083, f015; int code; };
    // The rows fit one rule. Take n = f082, plus 11 when f083 is 0. With f015 at 0 the code is 95
    // + n for n from 1 to 30, except that 10 to 17 give 104; any other n gives 95. So 14 with f083
    // at 0 is n = 25 and code 120. With f015 at 1 the code is 124 + f082, and 0 still gives 95.
    const Row rows[] = {
        {5, 0x10, 0, 100}, {0, 0x10, 0, 95}, {31, 0x10, 0, 95}, {30, 0x10, 0, 125}, {9, 0x10, 0, 104},
        {10, 0x10, 0, 104}, {17, 0x10, 0, 104}, {18, 0x10, 0, 113}, {5, 0x00, 0, 104}, {14, 0x00, 0, 120}, {20, 0x00, 0, 95}, {245, 0x00, 0, 95},
        {1, 0x10, 1, 125}, {9, 0x10, 1, 133}, {18, 0x10, 1, 142}, {29, 0x10, 1, 153}, {30, 0x10, 1, 154},
        {0, 0x10, 1, 95},
    };
    for (const Row& r : rows)
    {
        driver.memory[0xF082] = static_cast<uint8_t>(r.f082);
        driver.memory[0xF083] = static_cast<uint8_t>(r.f083);
        driver.memory[0xF015] = static_cast<uint8_t>(r.f015);
        EXPECT_EQ(driver.MusicCode(), r.code) << r.f082 << " " << r.f083 << " " << r.f015;
    }

    driver.memory[0xF082] = 5;
    driver.memory[0xF083] = 0x10;
    driver.memory[0xF015] = 0;
    EXPECT_EQ(Write({{29, 0x80}}), (std::vector<int32_t>{Ev(4, 100)}));
    EXPECT_EQ(Write({{30, 0x80}, {31, 0xFE}}), std::vector<int32_t>{}) << "the same music goes on";
    driver.memory[0xF082] = 29;
    driver.memory[0xF015] = 1;
    // The new code is 124 + 29 = 153. It differs from the 100 in slot 3, so the old music is
    // stopped before the new one starts.
    EXPECT_EQ(Write({{29, 0x80}}), (std::vector<int32_t>{Ev(10, 100), Ev(4, 153)}));
}

TEST(RoadvaneSoundKinds, TableOfCodes)
{
    // Most rows sit at the edges of a range, such as 103 and 104 or 133 and 134, where a limit
    // that is off by one shows.
    const std::pair<int, int> rows[] = {
        {0, 3}, {2, 3}, {3, 0}, {6, 0}, {7, 3}, {8, 0}, {11, 3}, {13, 3}, {14, 0}, {31, 3}, {32, 0}, {34, 4},
        {35, 0}, {36, 3}, {46, 3}, {47, 4}, {48, 3}, {50, 0}, {55, 3}, {56, 0}, {68, 3}, {70, 0}, {81, 3},
        {82, 0}, {94, 0}, {95, 4}, {103, 4}, {104, 0}, {110, 0}, {111, 4}, {133, 4}, {134, 0}, {140, 0},
        {141, 4}, {152, 4}, {153, 4}, {154, 4},
    };
    for (const auto& [code, kind] : rows)
        EXPECT_EQ(RoadvaneDriver::SoundKind(code), kind) << "code " << code;
    // The counts catch codes the rows skip. Kind 4 has 34, 47, 95-103, 111-133 and 141-152, which
    // is 1 + 1 + 9 + 23 + 12 = 46; 153 and 154 lie outside the loop. The array has five entries,
    // so a kind must be from 0 to 4.
    int counts[5] = {};
    for (int c = 0; c < 153; ++c)
        ++counts[RoadvaneDriver::SoundKind(c)];
    EXPECT_EQ(counts[3], 40);
    EXPECT_EQ(counts[4], 46);
}

TEST_F(Roadvane, MemoryWritesMarkOnlyBackgroundCellsAndSetThePalette)
{
    // Cells may already be marked after Initialize, so they are cleared to make any mark found
    // later the work of these writes.
    std::fill(std::begin(driver.video.dirty), std::end(driver.video.dirty), 0);
    driver.MemoryWrite(0xE800, 1);
    // This address is 0xF000. The writes around it touch the bytes just above and just below the
    // background range.
    driver.MemoryWrite(0xE7FF + 0x801, 1);
    driver.MemoryWrite(0xDFFF, 1);
    for (uint8_t d : driver.video.dirty)
        ASSERT_EQ(d, 0) << "only writes to 0xE000-0xE7FF mark cells";
    driver.MemoryWrite(0xE123, 1);
    driver.MemoryWrite(0xE7FF, 1);
    EXPECT_EQ(driver.video.dirty[0x123], 1);
    EXPECT_EQ(driver.video.dirty[0x7FF], 1);

    uint8_t r, g, b;
    // In groups of three bits 0x1C7 is 111 000 111, and a full 7 becomes 255.
    driver.MemoryWrite(0xFA00 + 2 * 5 + 1, 0xC7); // colour 0x1C7: red 7, blue 0, green 7
    driver.video.GetPaletteEntry(5, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{255, 255, 0}));
    // (0xFFFE - 0xFA00) / 2 is 767, or 11 * 64 + 63, so the 64 entries repeat through this range.
    driver.MemoryWrite(0xFFFE, 0x38);              // entry 63, blue 7
    driver.video.GetPaletteEntry(63, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0, 0, 255}));
    driver.PortOut(0x84, 0x23);
    // 0x81 supplies the ninth bit of both scroll values. The later write of 0x40 to port 0x86 must
    // keep it, giving 0x140.
    driver.PortOut(0x85, 0x81);
    driver.PortOut(0x86, 0x40);
    EXPECT_EQ(driver.video.horizontalScroll, 0x123);
    EXPECT_EQ(driver.video.verticalScroll, 0x140);
}

TEST_F(Roadvane, HighScoresAndTheFactoryRamImage)
{
    uint8_t table[RoadvaneDriver::kHighScoreTableBytes];
    driver.GetHighScoreTable(table);
    for (int i = 0; i < 10; ++i)
    {
        // A record is seven bytes: the score in four, lowest first, then three initials.
        const int score = table[7 * i] | (table[7 * i + 1] << 8) | (table[7 * i + 2] << 16) | (table[7 * i + 3] << 24);
        EXPECT_EQ(score, 20000 - 1000 * i) << "record " << i;
        for (int k = 4; k < 7; ++k)
            EXPECT_TRUE(table[7 * i + k] >= 'A' && table[7 * i + k] <= 'Z') << "record " << i << " initial " << k - 4;
    }
    EXPECT_EQ(std::vector<uint8_t>(table + 4, table + 7), (std::vector<uint8_t>{'R', 'J', 'V'}));
    // The board's RAM holds each score as four bytes of two decimal digits, highest first: 20000
    // is 00 02 00 00, and the tenth score, 11000, is 00 01 10 00.
    EXPECT_EQ(driver.memory[0xF46A + 1], 0x02);
    EXPECT_EQ(driver.memory[0xF46A + 2], 0x00);
    EXPECT_EQ(driver.memory[0xF46A + 4 * 9 + 1], 0x01);
    EXPECT_EQ(driver.memory[0xF46A + 4 * 9 + 2], 0x10);

    // The scores are out of order on purpose for the round trip: each record has to come back in
    // its own place, not sorted. 100000042 has nine digits, one more than RAM can hold, and comes
    // back as 42.
    const uint32_t scores[10] = {123456, 99999999, 100000000 + 42, 0, 7, 10, 1000, 87654321, 5, 6};
    for (int i = 0; i < 10; ++i)
    {
        for (int b = 0; b < 4; ++b)
            table[7 * i + b] = static_cast<uint8_t>(scores[i] >> (8 * b));
        table[7 * i + 4] = static_cast<uint8_t>('A' + i);
        table[7 * i + 5] = 'B';
        table[7 * i + 6] = static_cast<uint8_t>('0' + i);
    }
    driver.SetHighScoreTable(table);
    EXPECT_EQ(std::vector<uint8_t>(driver.memory + 0xF46A, driver.memory + 0xF46E),
              (std::vector<uint8_t>{0x00, 0x12, 0x34, 0x56}));
    // These five bytes lie directly before the initials and are not part of the exchanged table.
    EXPECT_EQ(std::vector<uint8_t>(driver.memory + 0xF43B, driver.memory + 0xF440),
              (std::vector<uint8_t>{2, 3, 4, 5, 6}));
    EXPECT_EQ(std::vector<uint8_t>(driver.memory + 0xF440, driver.memory + 0xF443),
              (std::vector<uint8_t>{'A', 'B', '0'}));
    EXPECT_EQ(std::vector<uint8_t>(driver.memory + 0xF46A + 8, driver.memory + 0xF46A + 12),
              (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x42})) << "only the lowest 8 digits are kept";

    uint8_t back[RoadvaneDriver::kHighScoreTableBytes];
    driver.GetHighScoreTable(back);
    for (int i = 0; i < 10; ++i)
    {
        const uint32_t score = back[7 * i] | (back[7 * i + 1] << 8) | (back[7 * i + 2] << 16) |
                               (static_cast<uint32_t>(back[7 * i + 3]) << 24);
        EXPECT_EQ(score, scores[i] % 100000000) << "record " << i;
        EXPECT_EQ(std::vector<uint8_t>(back + 7 * i + 4, back + 7 * i + 7),
                  std::vector<uint8_t>(table + 7 * i + 4, table + 7 * i + 7));
    }
}

TEST_F(Roadvane, ReadMemBlockCopiesOnlyInsideTheAddressSpace)
{
    // The counter is an int because a 16-bit one could never pass 0xFFFF and end the loop.
    for (int a = 0xFFF0; a <= 0xFFFF; ++a)
        driver.memory[a] = static_cast<uint8_t>(a);
    std::vector<uint8_t> out(64, 0xEE);
    // Only 0x10000 - 0xFFF0 = 16 bytes are left below the top, so the other 48 must keep their
    // 0xEE.
    driver.ReadMemBlock(out.data(), 0xFFF0, 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(out[i], i < 16 ? 0xF0 + i : 0xEE) << i;
    driver.ReadMemBlock(out.data(), 0, -5);
    EXPECT_EQ(out[0], 0xF0);
}

TEST_F(Roadvane, LoadersRefuseWrongLengthsAndAFailedInitializeReportsZero)
{
    // As long as the largest image, so every wrong length tried below still lies inside the
    // buffer.
    const std::vector<uint8_t> image(0x20000, 0);
    EXPECT_EQ(driver.InitAlpha(image.data(), 4095), 0);
    EXPECT_EQ(driver.InitAlpha(nullptr, 4096), 0);
    EXPECT_EQ(driver.InitAlpha(image.data(), 4096), 1);
    EXPECT_EQ(driver.InitTiles(image.data(), 0x8001), 0);
    EXPECT_EQ(driver.InitTiles(image.data(), 0x8000), 1);
    EXPECT_EQ(driver.InitSprites(image.data(), 0x1FFFF), 0);
    EXPECT_EQ(driver.InitSprites(image.data(), 0x20000), 1);
    EXPECT_EQ(driver.InitProgram(image.data(), 0x10000), 0);
    EXPECT_EQ(driver.InitProgram(image.data(), 0xE000), 1);

    // Each allocation of Initialize refused in turn: 0, and Dispose cleans up.
    int refused = 0;
    for (long successes = 0; successes < 10; ++successes)
    {
        RoadvaneDriver other;
        FailingAllocator::FailAfter(successes);
        const int result = other.Initialize();
        // Reset comes straight after Initialize, before Dispose or the test framework could need
        // memory of their own.
        FailingAllocator::Reset();
        other.Dispose();
        if (result == 1)
            break;
        // Counts only the rounds that failed. If Initialize makes three allocations, the limits 0,
        // 1 and 2 fail, 3 succeeds, and refused ends at 3.
        ++refused;
    }
    EXPECT_GE(refused, 3) << "the core and the video buffers each fail Initialize";
}

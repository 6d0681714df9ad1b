// The Tromplex and Frothbar boards: ports, sound capture, palette writes, high
// scores, controls and the driver lifecycle, driven through the bus operations
// the Z80 core calls.
#include "tests/Assets/Cabinets/Code/Support/FailingAllocator.h"
#include "Assets/Cabinets/Code/Z80Boards/FrothbarDriver.h"
#include "Assets/Cabinets/Code/Z80Boards/TromplexDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Copies only the first Count() entries, so whatever lies beyond them in the list's storage never
// enters a comparison, and a failed check prints both sequences in full.
std::vector<int32_t> Events(const PlayedSoundList& list)
{
    return std::vector<int32_t>(list.entries, list.entries + list.Count());
}

// Packs an event as the list stores it, with the kind above bit 16 and the code below: Ev(16,
// 0x21) is 0x100021. A code must fit in 16 bits, or it would run into the kind.
int32_t Ev(int kind, int code)
{
    return (kind << 16) | code;
}

// Gives each test its own driver that is already initialised. The ASSERT in SetUp keeps the test
// body from running on a board that failed to start, but GoogleTest still calls TearDown then, so
// Dispose has to cope with an incomplete board.
template <class Driver>
struct Board : ::testing::Test
{
    Driver driver;
    void SetUp() override { ASSERT_EQ(driver.Initialize(), 1); }
    void TearDown() override { driver.Dispose(); }
};
using Tromplex = Board<TromplexDriver>;
using Frothbar = Board<FrothbarDriver>;
}

// Rows depend on the ones before them, because the last reported code carries over. Row five stays
// silent only because the two writes with bit 5 clear left 0x21 as the last code. Reordering rows
// changes what each should add.
TEST_F(Tromplex, SoundTriggerReportsEachNewCodeOnce)
{
    struct Step { int code; uint8_t port6; std::vector<int32_t> added; };
    const Step steps[] = {
        {0x21, 0x20, {Ev(16, 0x21)}},
        {0x21, 0x20, {}},             // the same code again: nothing
        {0x21, 0x00, {Ev(16, 0)}},    // bit 5 clear: (16, 0) every time
        {0x21, 0x00, {Ev(16, 0)}},
        {0x21, 0xFF, {}},             // the code is still the last one
        {0x00, 0x20, {Ev(3, 0)}},     // code 0 is reported as (3, 0)
        {0x05, 0x3F, {Ev(16, 5)}},
    };
    // Nothing empties the driver's list between steps, so the expectation grows along with it and
    // every check compares the whole history. An event that is extra, missing or out of order
    // shows at the step that caused it.
    std::vector<int32_t> expected;
    for (const Step& s : steps)
    {
        // The code has to be in memory before the port write, since the write to port 6 is what
        // makes the board read it.
        driver.memory[TromplexDriver::kSoundCode] = static_cast<uint8_t>(s.code);
        driver.PortOut(6, s.port6);
        expected.insert(expected.end(), s.added.begin(), s.added.end());
        EXPECT_EQ(Events(driver.playedSounds), expected) << "code " << s.code << " port value " << int(s.port6);
    }
    driver.PortOut(7, 0x20);
    EXPECT_EQ(Events(driver.playedSounds), expected) << "other ports make no sound";
    EXPECT_EQ(driver.lastSoundCode, 5);
}

TEST_F(Tromplex, InputPortsAreInvertedBytesOfTheInputWord)
{
    driver.UpdateControls(99, 0x44332211u); // the port argument is not used
    // Port 4, not port 3, gives the top byte: 0x44 inverted is 0xBB, while port 3 reads 0xFF like
    // the other ports listed without an input byte.
    const struct { uint8_t port, value; } rows[] = {
        {0, 0xEE}, {1, 0xDD}, {2, 0xCC}, {3, 0xFF}, {4, 0xBB}, {5, 0xFF}, {6, 0xFF}, {7, 0xFF}, {0xF0, 0xFF}, {0x80, 0xFF}};
    for (const auto& r : rows)
        EXPECT_EQ(driver.PortIn(r.port), r.value) << "port " << int(r.port);

    driver.AddCoin(2);
    EXPECT_EQ(driver.inputWord, 0x44332211u | 1);
    driver.PressStart(1);
    // 0x200000 is bit 21, which lies in the byte that port 2 reads inverted.
    EXPECT_EQ(driver.inputWord, 0x200000u) << "start releases every other bit";
    driver.PressStart(3);
    driver.AddCoin(3);
    EXPECT_EQ(driver.inputWord, 0x200000u) << "out-of-range players and slots do nothing";
}

TEST(TileBoardPalette, NineBitColourRuleOnEachBoard)
{
    // Component x (3 bits) becomes (x << 5) | (x << 2) | (x >> 1).
    auto expand = [](int x) { return (x << 5) | (x << 2) | (x >> 1); };
    // The index is half the offset into the palette range, modulo 64: 0xEFFE is offset 0x3FE, half
    // of that is 511, and 511 & 63 is 63. One write sets the whole entry, with bits 0-7 from the
    // value and bit 8 from the address.
    struct Row { bool frothbar; uint16_t address; uint8_t value; int index; int colour; };
    const Row rows[] = {
        {false, 0xEC00, 0xFF, 0, 0x0FF},
        {false, 0xEC01, 0x00, 0, 0x100},  // an odd address supplies bit 8 = 1
        {false, 0xEC7F, 0x2A, 63, 0x12A},
        {false, 0xEC80, 0x07, 0, 0x007},  // the 64 entries repeat through the range
        {false, 0xEFFE, 0x38, 63, 0x038},
        {true, 0xF800, 0xC0, 0, 0x0C0},
        {true, 0xFFFF, 0x15, 63, 0x115},
    };
    for (const Row& r : rows)
    {
        // New drivers for each row keep one row's colours from satisfying the next. Only the
        // chosen board is initialised, so only that one is disposed.
        TromplexDriver tromplex;
        FrothbarDriver frothbar;
        // The cast gives both branches the common base type; the two driver classes alone have
        // none that the conditional operator could pick.
        TileBoardDriver& board = r.frothbar ? static_cast<TileBoardDriver&>(frothbar) : tromplex;
        ASSERT_EQ(board.Initialize(), 1);
        board.MemoryWrite(r.address, r.value);
        uint8_t red, green, blue;
        board.video.GetPaletteEntry(r.index, &red, &green, &blue);
        // Red is bits 6-8, blue bits 3-5 and green bits 0-2. Colour 0x12A splits into red 4, blue
        // 5 and green 2, which expand to 146, 182 and 73.
        EXPECT_EQ(red, expand((r.colour >> 6) & 7)) << std::hex << r.address;
        EXPECT_EQ(green, expand(r.colour & 7)) << std::hex << r.address;
        EXPECT_EQ(blue, expand((r.colour >> 3) & 7)) << std::hex << r.address;
        board.Dispose();
    }
    // Writes outside each board's palette RAM leave the palette alone.
    TromplexDriver tromplex;
    FrothbarDriver frothbar;
    ASSERT_EQ(tromplex.Initialize(), 1);
    ASSERT_EQ(frothbar.Initialize(), 1);
    // The addresses are the last byte below each board's own range and the first byte of the other
    // board's range, so mixing up the two bases would show here.
    tromplex.MemoryWrite(0xEBFF, 0xFF);
    tromplex.MemoryWrite(0xF800, 0xFF);
    frothbar.MemoryWrite(0xEC00, 0xFF);
    frothbar.MemoryWrite(0xF7FF, 0xFF);
    for (TileBoardDriver* b : {static_cast<TileBoardDriver*>(&tromplex), static_cast<TileBoardDriver*>(&frothbar)})
        for (int i = 0; i < 64; ++i)
        {
            uint8_t red, green, blue;
            b->video.GetPaletteEntry(i, &red, &green, &blue);
            // The OR is 0 only when all three components are, which is how Initialize leaves the
            // palette.
            EXPECT_EQ(red | green | blue, 0) << "entry " << i;
        }
    tromplex.Dispose();
    frothbar.Dispose();
}

TEST_F(Frothbar, MailboxTranscripts)
{
    // Kind 3 starts a sound, 4 starts a loop and 10 stops the code it names. A start is preceded
    // by a stop only if the slot is occupied. Value 2 also empties the loop's slot: after (10,
    // 12), the 7 on port 31 starts without a stop, while the 8 that follows has to stop 7.
    struct Step { uint8_t port, value; std::vector<int32_t> added; };
    const Step steps[] = {
        {29, 0x30, {Ev(3, 0x30)}},
        {29, 0x30, {Ev(10, 0x30), Ev(3, 0x30)}}, // the slot stops its old sound first
        {30, 2, {Ev(10, 0)}},                    // stop the loop: none was started
        {30, 46, {Ev(4, 46)}},                   // a loop goes to slot 3 whatever the port
        {31, 12, {Ev(10, 46), Ev(4, 12)}},
        {31, 2, {Ev(10, 12)}},
        {30, 6, {}},                             // below 7: nothing
        {28, 0x40, {}},                          // port 28 only fills its mailbox
        {31, 7, {Ev(3, 7)}},
        {31, 8, {Ev(10, 7), Ev(3, 8)}},
    };
    std::vector<int32_t> expected;
    for (const Step& s : steps)
    {
        driver.PortOut(s.port, s.value);
        expected.insert(expected.end(), s.added.begin(), s.added.end());
        EXPECT_EQ(Events(driver.playedSounds), expected) << "port " << int(s.port) << " value " << int(s.value);
        EXPECT_EQ(driver.PortIn(s.port), s.value) << "the mailbox reads back";
    }
    EXPECT_EQ(driver.PortIn(7), 8) << "port 7 gives the last command";
    EXPECT_EQ(driver.PortIn(7), 0) << "once";
    // Reading port 7 clears only the last command; the mailbox of port 28 still holds what was
    // written several steps earlier.
    EXPECT_EQ(driver.PortIn(28), 0x40);
    EXPECT_EQ(driver.PortIn(2), 0xFF);
    EXPECT_EQ(driver.PortIn(3), 0xFB);
    EXPECT_EQ(driver.PortIn(4), 0xFF);
}

TEST_F(Frothbar, CoinCountsOnlyOnItsRisingEdge)
{
    // Bit 0 is the coin. While it is held it is dropped from the input word but bit 8 stays, so
    // 0x0101 becomes 0x0100. The row of zeros releases it, which lets 0x0005 count as a new edge.
    struct Step { uint32_t value; uint32_t input; };
    const Step steps[] = {
        {0x0101, 0x0101}, // rising: counted
        {0x0101, 0x0100}, // held: not counted again
        {0x0000, 0x0000},
        {0x0005, 0x0005},
        {0x0004, 0x0004},
    };
    for (const Step& s : steps)
    {
        driver.UpdateControls(0, s.value);
        EXPECT_EQ(driver.inputWord, s.input) << "value " << s.value;
        EXPECT_EQ(driver.PortIn(0), static_cast<uint8_t>(~s.input)) << "value " << s.value;
    }
    EXPECT_EQ(driver.PortIn(1), 0xFF);
}

TEST_F(Frothbar, HighScoresAreBcdInBoardMemory)
{
    // The two layouts differ. A table record is 7 bytes, a little-endian 32-bit score and then
    // three initials; a board record is 6 bytes, the initials and then three BCD bytes with the
    // highest digits first. 1234567 loses its top digit and is stored as 0x23 0x45 0x67.
    std::vector<uint8_t> table(FrothbarDriver::kHighScoreTableBytes, 0);
    const uint32_t scores[3] = {123456, 1234567, 0};
    const uint8_t bcd[3][3] = {{0x12, 0x34, 0x56}, {0x23, 0x45, 0x67}, {0, 0, 0}};
    for (int i = 0; i < 3; ++i)
    {
        for (int b = 0; b < 4; ++b)
            table[7 * i + b] = static_cast<uint8_t>(scores[i] >> (8 * b));
        table[7 * i + 4] = 'A';
        table[7 * i + 5] = 'B';
        table[7 * i + 6] = static_cast<uint8_t>('0' + i);
    }
    driver.SetHighScoreTable(table.data());
    for (int i = 0; i < 3; ++i)
    {
        const uint8_t* record = driver.memory + FrothbarDriver::kHighScores + 6 * i;
        EXPECT_EQ(record[2], '0' + i);
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(record[3 + b], bcd[i][b]) << "score " << scores[i] << " byte " << b;
    }
    // The 0xEE fill makes any checked byte that GetHighScoreTable fails to write stand out,
    // including the zeros of the third score.
    std::vector<uint8_t> back(FrothbarDriver::kHighScoreTableBytes, 0xEE);
    driver.GetHighScoreTable(back.data());
    const uint32_t decoded[3] = {123456, 234567, 0}; // six digits are kept
    for (int i = 0; i < 3; ++i)
    {
        const uint32_t s = back[7 * i] | (back[7 * i + 1] << 8) | (back[7 * i + 2] << 16) | (back[7 * i + 3] << 24);
        EXPECT_EQ(s, decoded[i]);
        EXPECT_EQ(back[7 * i + 6], '0' + i);
    }
}

TEST_F(Tromplex, HighScoresAndMemoryBlocksStayInsideTheAddressSpace)
{
    uint8_t scores[TromplexDriver::kHighScoreBytes];
    // Values start at 1 so that a copied byte differs from cleared memory. The last one, 21, lands
    // at 0xE638 + 20 = 0xE64C.
    for (int i = 0; i < TromplexDriver::kHighScoreBytes; ++i)
        scores[i] = static_cast<uint8_t>(i + 1);
    driver.SetHighScoreTable(scores);
    EXPECT_EQ(driver.memory[0xE638], 1);
    EXPECT_EQ(driver.memory[0xE64C], 21);
    EXPECT_EQ(driver.memory[0xE64D], 0) << "21 bytes only";

    driver.memory[0xFFFE] = 0xAA;
    driver.memory[0xFFFF] = 0xBB;
    driver.memory[0x0000] = 0xCC;
    // In the expected bytes, -1 marks a position that must keep its fill. Bytes outside memory are
    // skipped without shifting the rest: from address -2, the byte at address 0 still arrives at
    // out[2]. The 0x7FFFFFFF row has an end that does not fit in a 32-bit int.
    struct Row { int address, length; std::vector<int> expected; };
    const Row rows[] = {
        {0xFFFE, 4, {0xAA, 0xBB, -1, -1}}, // nothing beyond 0xFFFF
        {-2, 3, {-1, -1, 0xCC}},           // nothing below 0
        {0xE638, 2, {1, 2}},
        {0xFFFF, -5, {}},                  // a negative length copies nothing
        {0x7FFFFFFF, 2, {-1, -1}},
    };
    for (const Row& r : rows)
    {
        // Two spare bytes follow the expected ones, so a copy that runs too long is caught.
        std::vector<uint8_t> out(r.expected.size() + 2, 0x5A);
        driver.ReadMemBlock(out.data(), r.address, r.length);
        for (size_t i = 0; i < out.size(); ++i)
        {
            const int want = i < r.expected.size() && r.expected[i] >= 0 ? r.expected[i] : 0x5A;
            EXPECT_EQ(out[i], want) << "address " << r.address << " length " << r.length << " byte " << i;
        }
    }
}

TEST(TileBoardLifecycle, InitializeResetsTheBoardAndSurvivesRepeatsAndFailures)
{
    TromplexDriver driver;
    driver.RunForOneFrame(); // before Initialize: nothing happens
    ASSERT_EQ(driver.Initialize(), 1);
    std::vector<uint8_t> program(TromplexDriver::kProgramBytes, 0);
    program[0] = 0x18; // jr $ : a frame runs without touching anything
    program[1] = 0xFE;
    ASSERT_EQ(driver.InitProgram(program.data(), static_cast<int>(program.size())), 1);
    driver.PortOut(0xF3, 0x85);
    driver.memory[TromplexDriver::kSoundCode] = 9;
    driver.PortOut(6, 0x20);
    driver.RunForOneFrame();
    EXPECT_EQ(driver.playedSounds.Count(), 0) << "the list is emptied as each frame starts";
    EXPECT_EQ(driver.lastSoundCode, 9) << "the last sound code survives the frame";
    // The displacement 0xFE is -2, which takes the jump back to its own address, so PC is 0 again
    // whenever the frame ends.
    EXPECT_EQ(driver.PC, 0);

    // A repeated Initialize without Dispose gives a fresh board: the Z80 reset,
    // the counter/timer cleared, the program not reloaded.
    ASSERT_EQ(driver.Initialize(), 1);
    EXPECT_EQ(driver.PC, 0);
    EXPECT_EQ(driver.ctc.control[3], 0);
    EXPECT_EQ(driver.memory[0], 0) << "the scripts load the program again after Initialize";
    EXPECT_EQ(driver.lastSoundCode, -1);

    // The first pass fails on a board that is still initialised, the later ones on a disposed one.
    // Failing after 0, 1 and 3 allocations leaves different amounts already set up, and Dispose
    // has to release each of them.
    for (long successes : {0L, 1L, 3L})
    {
        FailingAllocator::FailAfter(successes);
        const int ok = driver.Initialize();
        // Allocation returns to normal before the check and Dispose, so the forced failure affects
        // Initialize alone.
        FailingAllocator::Reset();
        EXPECT_EQ(ok, 0) << "allocation " << successes << " fails";
        driver.Dispose();
    }
    ASSERT_EQ(driver.Initialize(), 1) << "a disposed driver initialises again";
    driver.Dispose();
    // The second call finds everything already released and must do nothing. The null memory
    // pointer afterwards goes with InitProgram returning 0 even for an image of the right length.
    driver.Dispose();
    EXPECT_EQ(driver.memory, nullptr);
    EXPECT_EQ(driver.InitProgram(program.data(), static_cast<int>(program.size())), 0) << "no board set up";
}

// The Plumora board, blitter and driver: the ROM overlay, I/O decoding, the
// player select, the repeated-sound rule, the blitter's modes and costs, the
// column clears, the nibble-pair high-score block, start-up and rendering.
#include "Assets/Cabinets/Code/M6809/M6809Core.h"
#include "tools/m6809enc/M6809Encoder.h"
#include "Assets/Cabinets/Code/M6809Boards/NibbleBlitter.h"
#include "Assets/Cabinets/Code/M6809Boards/PlumoraDriver.h"
#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Packs a sound event as kind in the upper 16 bits and code in the lower 16, the form held in
// playedSounds: E(3, 5) is 0x30005.
int32_t E(int kind, int code) { return (kind << 16) | code; }

// Gives each test a fresh driver with its memory set up but no ROM loaded and no processor. Tests
// that execute code load a base ROM and then call InitializeCPU themselves; the others drive the
// board directly through its bus methods and look into its arrays.
class PlumoraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp makes gtest skip the test body, so no test runs on a
        // half-built driver.
        ASSERT_EQ(driver.Initialize(), 1);
        ASSERT_EQ(driver.InitializeMem(), 1);
    }

    // Sets blitter registers 1-7 through the bus.
    void Registers(uint8_t solid, uint16_t source, uint16_t destination, int width, int height)
    {
        // The size registers hold the size with bit 2 inverted: a width of 4 is written as 0 and a
        // width of 2 as 6. Entry 0 is a placeholder that keeps the index equal to the register
        // number.
        const uint8_t r[8] = {0, solid, uint8_t(source >> 8), uint8_t(source), uint8_t(destination >> 8),
                              uint8_t(destination), uint8_t(width ^ 4), uint8_t(height ^ 4)};
        // Register 0 is left out because writing it starts the blit. A test calls this first and
        // then writes the control byte to 0xCA00.
        for (int i = 1; i < 8; ++i)
            board.Write8(0xCA00 + i, r[i]);
    }

    // Copies straight from the RAM array, so the overlay bit has no influence on what a test sees.
    // The range must lie inside the array, since nothing wraps here.
    Bytes Ram(uint16_t address, int n) const { return Bytes(board.ram + address, board.ram + address + n); }

    PlumoraDriver driver;
    // Bound to a member of driver, so it has to stay declared after it.
    PlumoraBoard& board = driver.board;
};

// A blitter that counts its plots.
class CountingBlitter : public NibbleBlitter
{
public:
    using NibbleBlitter::NibbleBlitter;
    void Plot(uint16_t address, uint8_t value, uint8_t control, uint8_t keep, uint8_t solid) override
    {
        // Counts the call, not a change in memory: a plot whose nibbles are both transparent still
        // adds one. Forwarding to the base class keeps the RAM results real.
        ++plots;
        NibbleBlitter::Plot(address, value, control, keep, solid);
    }
    int plots = 0;
};
}

TEST_F(PlumoraTest, OverlayShowsRomToReadsWhileWritesGoToRam)
{
    board.overlay[0x1234] = 0xAA;
    // 0x8FFF is the last overlaid address; the read at 0x9000 further down checks the other side
    // of that border.
    board.overlay[0x8FFF] = 0xBB;
    board.Write8(0xC900, 0x03);
    EXPECT_EQ(board.overlayBit, 1) << "bit 0 only";
    board.Write8(0x1234, 0x55);
    EXPECT_EQ(board.Read8(0x1234), 0xAA);
    EXPECT_EQ(board.Read8(0x8FFF), 0xBB);
    // The word is big-endian: the high byte comes from overlay[0x1233], still 0, and the low byte
    // from overlay[0x1234].
    EXPECT_EQ(board.Read16(0x1233), 0x00AA);
    board.ram[0x9000] = 0x66;
    EXPECT_EQ(board.Read8(0x9000), 0x66) << "0x9000 up is RAM whatever the bit";
    // 0x02 has bit 0 clear, which switches the overlay off and uncovers the RAM byte written
    // earlier.
    board.Write8(0xC900, 0x02);
    EXPECT_EQ(board.Read8(0x1234), 0x55) << "the write reached RAM under the overlay";
}

TEST_F(PlumoraTest, IoDecodingAndTheFixedRom)
{
    // A CMOS cell carries four bits, so the stored 0x09 is expected to read as 0xF9 and 0x0A as
    // 0xFA.
    board.cmos[0x3FF] = 0x09;
    board.cmos[0x000] = 0x0A;
    board.videoCounter = 0x47;
    board.rom[0] = 0x77;
    // With bit 2 of a PIA control register clear, the port address reaches the data direction
    // register. The next two writes therefore land there and can be read back as distinct values
    // that tell the two PIAs apart.
    board.Write8(0xC809, 0x00);
    board.Write8(0xC808, 0x3C); // PIA 1 DDRA
    board.Write8(0xC800, 0xC3); // PIA 0 DDRA
    struct Row
    {
        uint32_t address;
        uint8_t value;
        const char* what;
    };
    // The mirrored rows show which address bits count. 0xCBF0 AND 0xF0F is 0xB00 and hits the
    // counter, while 0xCB01 gives 0xB01 and misses. 0xC8F4 has bits 0, 1 and 3 clear, so it is
    // register 0 of PIA 0.
    const Row rows[] = {
        {0xCFFF, 0xF9, "CMOS byte 0x3FF, high bits read as 1"},
        {0xCC00, 0xFA, "CMOS byte 0"},
        {0xCB00, 0x44, "video counter AND 0xFC"},
        {0xCBF0, 0x44, "counter: (address AND 0xF0F) = 0xB00"},
        {0xCB01, 0xFF, "not the counter, not a PIA"},
        {0xC800, 0xC3, "address bit 3 clear: PIA 0"},
        {0xC808, 0x3C, "address bit 3 set: PIA 1"},
        {0xC8F4, 0xC3, "PIA 0 repeats"},
        {0xC000, 0xFF, "palette registers are write-only"},
        {0xCA00, 0xFF, "blitter registers are write-only"},
        {0xD000, 0x77, "fixed ROM"},
        {0x10000, 0xFF, "above the 16-bit space"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(board.Read8(r.address), r.value) << std::hex << r.address << ": " << r.what;

    board.Write8(0xC00F, 0x5A);
    // The cell index is the low ten address bits, 0xCE12 AND 0x3FF = 0x212, and the value is
    // stored with its upper nibble set: 0x37 becomes 0xF7.
    board.Write8(0xCE12, 0x37);
    board.Write8(0xD000, 0x11);
    // 0xFFFF is the last ROM byte, rom[0x2FFF], so both ends of the ROM are tested for ignored
    // writes.
    board.Write8(0xFFFF, 0x11);
    board.Write8(0xCB00, 0x11);
    EXPECT_EQ(board.palette[15], 0x5A);
    EXPECT_EQ(board.cmos[0x212], 0xF7);
    EXPECT_EQ(board.rom[0], 0x77) << "fixed ROM writes are ignored";
    EXPECT_EQ(board.rom[0x2FFF], 0x00);
    EXPECT_EQ(board.videoCounter, 0x47);
    // The driver's own read must agree with the board's decoding, including 0xFF beyond the 16-bit
    // space.
    EXPECT_EQ(driver.ReadMem8(0xCFFF), 0xF9);
    EXPECT_EQ(driver.ReadMem8(0x12345), 0xFF);
}

TEST_F(PlumoraTest, PlayerSelectOnPia0Cb2ChoosesTheControlBits)
{
    // The three low bytes differ, so a port value shows at once which byte of the control word it
    // came from.
    driver.UpdateControls(9, 0x00C3B2A1);
    // Setting bit 2 of the control registers makes the following reads return port data instead of
    // the data direction registers, which are still 0 and so leave the lines as inputs.
    board.Write8(0xC801, 0x04);
    board.Write8(0xC809, 0x04);
    board.Write8(0xC80B, 0x04);
    EXPECT_EQ(board.Read8(0xC800), 0xA1) << "select low: bits 0-7";
    EXPECT_EQ(board.Read8(0xC808), 0xC3) << "PIA 1 port A: bits 16-23";
    EXPECT_EQ(board.Read8(0xC80A), 0x00) << "port B reads 0";
    board.Write8(0xC803, 0x3C); // CB2 output following bit 3 = 1
    EXPECT_EQ(board.playerSelect, 1);
    EXPECT_EQ(board.Read8(0xC800), 0xB2) << "select high: bits 8-15";
    // 0x34 differs from 0x3C in bit 3 alone, so CB2 stays an output and drops to low.
    board.Write8(0xC803, 0x34);
    EXPECT_EQ(board.Read8(0xC800), 0xA1);
    // The select is low at this point; were PIA 1 wired to it as well, this write would raise it
    // to 1.
    board.Write8(0xC80B, 0x3C); // PIA 1 CB2 selects nothing
    EXPECT_EQ(board.playerSelect, 0);
}

TEST_F(PlumoraTest, RepeatedSoundCommandIsReportedOnce)
{
    struct Row
    {
        uint8_t value;
        std::vector<int32_t> events;
        // Equals the written value with bits 6 and 7 set: 0x05 gives 0xC5, and 0x45 gives the
        // same, which is why it counts as a repeat.
        uint8_t latch;
        const char* what;
    };
    // The rows form one sequence and depend on their order, because the latch and the last command
    // carry over from row to row. A new command is reported as E(16, 0) followed by E(3, command).
    const Row rows[] = {
        {0x3F, {}, 0xFF, "the latch starts at 0: the idle value is not decoded"},
        {0x05, {E(16, 0), E(3, 5)}, 0xC5, ""},
        {0x3F, {}, 0xFF, ""},
        {0x45, {}, 0xC5, "the same command again: nothing reported, but latched"},
        {0x3F, {}, 0xFF, "so the idle write after the dropped repeat is not decoded as command 63"},
        {0x06, {E(16, 0), E(3, 6)}, 0xC6, ""},
        {0x3F, {}, 0xFF, ""},
        {0x05, {E(16, 0), E(3, 5)}, 0xC5, "not the last one any more"},
    };
    for (const Row& r : rows)
    {
        // Empties the event list alone, so a row sees just its own events while the sound state
        // stays as the previous row left it.
        board.playedSounds.Clear();
        board.SoundCommand(r.value);
        EXPECT_EQ(std::vector<int32_t>(board.playedSounds.entries, board.playedSounds.entries + board.playedSounds.Count()),
                  r.events)
            << "value " << int(r.value) << ": " << r.what;
        EXPECT_EQ(board.soundLatch, r.latch) << "value " << int(r.value);
    }
}

TEST_F(PlumoraTest, BlitterModesCountsAndCosts)
{
    struct Row
    {
        const char* what;
        Bytes source;      // at 0x2000
        Bytes destination; // at 0x3000 before
        int width, height;
        // In this table control bit 0x80 keeps the high destination nibble, 0x40 keeps the low
        // one, 0x20 shifts, 0x10 uses the solid colour and 0x08 makes zero source nibbles
        // transparent.
        uint8_t control, solid;
        Bytes expected;    // at 0x3000 after
        // The cost is 20 plus 4 for each source byte, so 4 x 2 gives 20 + 32 = 52. The one-row
        // shifted blits add 2 for their extra plot: 20 + 8 + 2 = 30 at width 2. Empty or fully
        // masked blits cost the bare 20.
        int plots, cost;
    };
    // In the shift row, 0x12 0x34 over 0xAB 0xCD 0xEF moves by one nibble: the A and the final F
    // survive at the edges and 1, 2, 3, 4 fill the space between, giving 0xA1 0x23 0x4F. That is
    // width + 1 plots.
    const Row rows[] = {
        {"both nibbles kept: nothing", {1, 2, 3, 4}, {9, 9, 9, 9}, 4, 1, 0xC0, 0, {9, 9, 9, 9}, 0, 20},
        {"plain copy, two rows of four", {1, 2, 3, 4, 5, 6, 7, 8}, Bytes(8, 0xEE), 4, 2, 0x00, 0,
         {1, 2, 3, 4, 5, 6, 7, 8}, 8, 52},
        {"zero nibbles transparent", {0x50, 0x07, 0x00, 0x12}, {0x33, 0x33, 0x33, 0x33}, 4, 1, 0x08, 0,
         {0x53, 0x37, 0x33, 0x12}, 4, 36},
        {"solid colour", {1, 2}, {0, 0}, 2, 1, 0x10, 0x9C, {0x9C, 0x9C}, 2, 28},
        {"solid colour through the source's non-zero nibbles", {0xF0, 0x0F}, {0x11, 0x11}, 2, 1, 0x18, 0x9C,
         {0x91, 0x1C}, 2, 28},
        {"keep the low nibble", {0xAB}, {0xCD}, 1, 1, 0x40, 0, {0xAD}, 1, 24},
        {"keep the high nibble", {0xAB}, {0xCD}, 1, 1, 0x80, 0, {0xCB}, 1, 24},
        {"shift right one nibble", {0x12, 0x34}, {0xAB, 0xCD, 0xEF}, 2, 1, 0x20, 0, {0xA1, 0x23, 0x4F}, 3, 30},
        {"shift, one byte", {0x56}, {0xAB, 0xCD}, 1, 1, 0x20, 0, {0xA5, 0x6D}, 2, 26},
        {"shift with the solid colour's nibbles swapped", {0x11, 0x11}, {0, 0, 0}, 2, 1, 0x30, 0x7C,
         {0x07, 0xC7, 0xC0}, 3, 30},
        {"width 0", {1}, {9}, 0, 3, 0x00, 0, {9}, 0, 20},
    };
    for (const Row& r : rows)
    {
        // A new blitter for each row starts the plot count at 0 and has no registers left from the
        // row before. It works on the fixture's own board and RAM.
        CountingBlitter blitter(board, board.ram);
        std::copy(r.source.begin(), r.source.end(), board.ram + 0x2000);
        std::copy(r.destination.begin(), r.destination.end(), board.ram + 0x3000);
        const uint8_t regs[8] = {0, r.solid, 0x20, 0x00, 0x30, 0x00, uint8_t(r.width ^ 4), uint8_t(r.height ^ 4)};
        // Registers 1 to 7 just store and report a cost of 0. Register 0 must come last, as its
        // write performs the blit and returns the cost.
        for (int i = 1; i < 8; ++i)
            EXPECT_EQ(blitter.WriteRegister(0xCA00 + i, regs[i]), 0);
        EXPECT_EQ(blitter.WriteRegister(0xCA00, r.control), r.cost) << r.what;
        EXPECT_EQ(blitter.plots, r.plots) << r.what;
        EXPECT_EQ(Ram(0x3000, static_cast<int>(r.expected.size())), r.expected) << r.what;
    }
}

TEST_F(PlumoraTest, BlitterStepsAndWrapsAddresses)
{
    // Column-ordered source and destination: a byte step is 256, a row moves
    // the low byte on inside its page.
    board.ram[0x20FF] = 0x11;
    board.ram[0x21FF] = 0x22;
    // A decoy: 0x33 would turn up at 0x4000 if the source row wrapped inside its page as the
    // destination does.
    board.ram[0x2000] = 0x33;
    board.ram[0x2100] = 0x44;
    Registers(0, 0x20FF, 0x40FF, 2, 2);
    board.Write8(0xCA00, 0x03);
    EXPECT_EQ(board.ram[0x40FF], 0x11);
    EXPECT_EQ(board.ram[0x41FF], 0x22);
    EXPECT_EQ(board.ram[0x4000], 0x44) << "the source row moved on to 0x2100, the destination row wrapped to 0x4000";
    // 0x2200 is still 0 here; the next block fills it afterwards.
    EXPECT_EQ(board.ram[0x4100], 0x00) << "from 0x2200";

    // Linear source with row step = width; the destination wraps at 0xFFFF
    // into RAM at 0x0000 (the ROM above ignores the writes).
    for (int i = 0; i < 4; ++i)
        board.ram[0x2200 + i] = static_cast<uint8_t>(0xA0 + i);
    // The bytes go to 0xFFFF, 0x0000, 0x0001 and 0x0002. The first, 0xA0, falls on ROM and is
    // lost, so RAM starts with 0xA1.
    Registers(0, 0x2200, 0xFFFF, 2, 2);
    board.Write8(0xCA00, 0x00);
    EXPECT_EQ(Ram(0x0000, 3), (Bytes{0xA1, 0xA2, 0xA3}));
    EXPECT_EQ(board.rom[0x2FFF], 0x00);

    // Rows of a column-ordered destination wrap inside their page.
    board.ram[0x2300] = 0x5A;
    board.ram[0x2301] = 0x6B;
    Registers(0, 0x2300, 0x50FF, 1, 2);
    board.Write8(0xCA00, 0x02);
    EXPECT_EQ(board.ram[0x50FF], 0x5A);
    EXPECT_EQ(board.ram[0x5000], 0x6B);
}

TEST_F(PlumoraTest, BlitReadsTheOverlayAndCannotStartItselfAgain)
{
    // The RAM under this address is left at 0, so 0x9D at the destination can come from the
    // overlay alone.
    board.overlay[0x0100] = 0x9D;
    board.Write8(0xC900, 1);
    Registers(0, 0x0100, 0x6000, 1, 1);
    board.Write8(0xCA00, 0x00);
    EXPECT_EQ(board.ram[0x6000], 0x9D) << "the source was read through the bus";

    // A destination on the registers stores the plotted byte into register 0
    // without starting a second blit (which would start a third, and so on).
    Registers(0x37, 0x0000, 0xCA00, 1, 1);
    // Control 0x10 plots the solid colour, which makes the byte sent to register 0 a known 0x37
    // whatever the source holds.
    board.Write8(0xCA00, 0x10);
    EXPECT_EQ(board.blitter->registers[0], 0x37);
    board.Write8(0xC900, 0);
    Registers(0x00, 0x6000, 0x6001, 1, 1);
    board.Write8(0xCA00, 0x00);
    EXPECT_EQ(board.ram[0x6001], 0x9D) << "the blitter works on afterwards";
}

TEST_F(PlumoraTest, BlitCostIsTakenFromTheRunningSlice)
{
    using namespace m6809enc;
    Assembler a;
    Label reset = a.NewLabel();
    a.Org(0xD000);
    a.Bind(reset);
    // Three instructions run one at a time: a plain load, a store that starts a blit, and a store
    // to another blitter register for comparison.
    a.Op("LDA", Imm(0x00));
    a.Op("STA", Ext(0xCA00));
    a.Op("STA", Ext(0xCA01));
    a.SetVector(Vector::Reset, reset);
    ASSERT_TRUE(a.Link());
    // The image is indexed by CPU address, so 0x3000 bytes from 0xD000 reach up to 0xFFFF and
    // include the reset vector.
    ASSERT_EQ(driver.InitializeBaseRom(a.Image().data() + 0xD000, 0x3000), 1);
    ASSERT_EQ(driver.InitializeCPU(), 1);
    Registers(0, 0x2000, 0x3000, 4, 2);
    M6809Core& cpu = *driver.processor;
    // A budget of 1 cycle is used up by a single instruction, which still runs to its end, so the
    // return value is the full cost of that instruction.
    EXPECT_EQ(cpu.Execute(1), 2) << "LDA immediate";
    EXPECT_EQ(cpu.Execute(1), 5 + 52) << "STA extended starting a 4 x 2 blit";
    EXPECT_EQ(cpu.Execute(1), 5) << "other registers cost nothing";
}

TEST_F(PlumoraTest, ColumnClearsWhenTheGameFlagsAreSet)
{
    // The column is the high address byte and the line the low one. The filled area is one cell
    // larger on each side than the part expected to be cleared, so a clear that goes too far shows
    // up.
    for (int column = 0x1B; column <= 0x7B; ++column)
        for (int line = 0xBC; line <= 0xC4; ++line)
            board.ram[column * 256 + line] = 0x77;
    m6809enc::Assembler a;
    m6809enc::Label loop = a.NewLabel();
    a.Org(0xD000);
    a.Bind(loop);
    // The program branches to itself and writes no memory, so a change in RAM after a frame must
    // come from the driver.
    a.Branch("BRA", loop);
    a.SetVector(m6809enc::Vector::Reset, loop);
    ASSERT_TRUE(a.Link());
    ASSERT_EQ(driver.InitializeBaseRom(a.Image().data() + 0xD000, 0x3000), 1);
    ASSERT_EQ(driver.InitializeCPU(), 1);

    board.ram[0xA011] = 7;
    board.ram[0xA012] = 63;
    // Two of the three flag bytes already match; the wrong third one shows that the clear needs it
    // too.
    board.ram[0xA013] = 4;
    driver.RunForOneFrame();
    EXPECT_EQ(board.ram[0x1CBD], 0x77) << "0xA013 is not 5";
    board.ram[0xA013] = 5;
    driver.RunForOneFrame();
    struct Row
    {
        int column, line;
        uint8_t value;
    };
    // Two opposite corners and a middle cell must be cleared, and one cell just outside each of
    // the four edges must keep 0x77.
    for (const Row& r : {Row{0x1C, 0xBD, 0}, Row{0x7A, 0xC3, 0}, Row{0x50, 0xC0, 0}, Row{0x1B, 0xC0, 0x77},
                         Row{0x7B, 0xC0, 0x77}, Row{0x50, 0xBC, 0x77}, Row{0x50, 0xC4, 0x77}})
        EXPECT_EQ(board.ram[r.column * 256 + r.line], r.value) << std::hex << r.column << " " << r.line;
}

TEST_F(PlumoraTest, HighScoreBlockPacksNibblePairs)
{
    // Each cell's low nibble repeats its index, so a packed byte reveals its source: byte 0 comes
    // from 358 and 359, nibbles 6 and 7, giving 0x67.
    for (int k = 0; k < 1024; ++k)
        board.cmos[k] = static_cast<uint8_t>(0xF0 | (k & 0x0F));
    uint8_t table[260];
    driver.GetHighScoreTable(table);
    struct Row
    {
        int index, cmos;
    };
    // The samples sit around the jumps in the mapping: pairs advance by 2 but go from 362 to 366
    // and from 376 to 380. From byte 240 on they restart at 318, below the first part.
    for (const Row& r : {Row{0, 358}, Row{2, 362}, Row{3, 366}, Row{5, 370}, Row{6, 372}, Row{8, 376}, Row{9, 380},
                         Row{11, 384}, Row{12, 386}, Row{239, 384 + 14 * 38}, Row{240, 318}, Row{259, 356}})
    {
        EXPECT_EQ(PlumoraDriver::HighScorePair(r.index), r.cmos) << "exchange byte " << r.index;
        EXPECT_EQ(table[r.index], (((r.cmos & 15) << 4) | ((r.cmos + 1) & 15))) << "exchange byte " << r.index;
    }

    // Written and read back unchanged; 378 + 14i and 379 + 14i (and every
    // byte outside the block) keep their values.
    for (int k = 0; k < 1024; ++k)
        board.cmos[k] = 0xA5;
    uint8_t written[260];
    // Since 7 is odd, the first 256 values are distinct, so swapped or misplaced bytes would not
    // read back equal.
    for (int i = 0; i < 260; ++i)
        written[i] = static_cast<uint8_t>(i * 7 + 3);
    driver.SetHighScoreTable(written);
    uint8_t back[260];
    driver.GetHighScoreTable(back);
    EXPECT_EQ(Bytes(back, back + 260), Bytes(written, written + 260));
    std::vector<bool> covered(1024, false);
    for (int i = 0; i < 260; ++i)
        covered[PlumoraDriver::HighScorePair(i)] = covered[PlumoraDriver::HighScorePair(i) + 1] = true;
    for (int i = 0; i <= 38; ++i)
    {
        EXPECT_FALSE(covered[378 + 14 * i]);
        EXPECT_EQ(board.cmos[378 + 14 * i], 0xA5);
        EXPECT_EQ(board.cmos[379 + 14 * i], 0xA5);
    }
    int untouched = 0;
    for (int k = 0; k < 1024; ++k)
    {
        // Stored nibbles get an upper half of 0xF, while the filler 0xA5 has 0xA. A covered cell
        // that was not written is thereby noticed.
        if (covered[k])
            EXPECT_EQ(board.cmos[k] & 0xF0, 0xF0) << k;
        else
            untouched += board.cmos[k] == 0xA5;
    }
    // 260 pairs without overlap take 520 cells, leaving 504 with the filler.
    EXPECT_EQ(untouched, 1024 - 520);
}

TEST_F(PlumoraTest, CoinAndStartSetTheirControlBits)
{
    struct Row
    {
        void (PlumoraDriver::*call)(int);
        int argument;
        uint32_t word;
    };
    // The expected words lack the preset 0x5 where an input is accepted, so the call replaces the
    // word rather than adding to it. Start sets the same bit in both low bytes, 0x2020, and is
    // thus visible with either player select.
    const Row rows[] = {
        {&PlumoraDriver::AddCoin, 0, 0x100000}, {&PlumoraDriver::AddCoin, 1, 0x100000},
        {&PlumoraDriver::AddCoin, 2, 0x5},      {&PlumoraDriver::PressStart, 0, 0x2020},
        {&PlumoraDriver::PressStart, 1, 0x1010}, {&PlumoraDriver::PressStart, -1, 0x5},
    };
    for (const Row& r : rows)
    {
        // A nonzero preset makes an ignored argument distinguishable from one that clears the
        // word.
        board.controlWord = 0x5;
        (driver.*r.call)(r.argument);
        EXPECT_EQ(board.controlWord, r.word) << r.argument;
    }
}

TEST_F(PlumoraTest, SkipStartupFillsTheCmosAndStopsAtItsBound)
{
    m6809enc::Assembler a;
    m6809enc::Label loop = a.NewLabel();
    a.Org(0xD000);
    a.Bind(loop);
    // This loop cannot reach the address SkipStartup waits for, so the call returns just because
    // its wait is bounded.
    a.Branch("BRA", loop);
    a.SetVector(m6809enc::Vector::Reset, loop);
    ASSERT_TRUE(a.Link());
    ASSERT_EQ(driver.InitializeBaseRom(a.Image().data() + 0xD000, 0x3000), 1);
    EXPECT_EQ(driver.SkipStartup(), 0) << "no processor yet";
    // Without a processor the call gives up before touching the CMOS.
    EXPECT_EQ(board.cmos[49], 0xF0);
    ASSERT_EQ(driver.InitializeCPU(), 1);
    EXPECT_EQ(driver.SkipStartup(), 0) << "0xE07C never reached";
    EXPECT_EQ(board.cmos[47], 0xF0);
    EXPECT_EQ(board.cmos[48], 0xF0);
    // The CMOS is filled although the call returned 0. Cells 49 and 207 hold 0xFA, and the
    // neighbours are checked for an index that is off by one.
    EXPECT_EQ(board.cmos[49], 0xFA);
    EXPECT_EQ(board.cmos[206], 0xF0);
    EXPECT_EQ(board.cmos[207], 0xFA);
    EXPECT_EQ(board.cmos[208], 0xF0);
}

TEST_F(PlumoraTest, LoadersAndRenderWindow)
{
    // One byte longer than the overlay, so the same buffer serves for the oversized and the exact
    // load.
    const Bytes image(0x9001, 0x42);
    EXPECT_EQ(driver.InitializeBankRom(image.data(), 0x9001), 0);
    EXPECT_EQ(driver.InitializeBaseRom(image.data(), 0x3001), 0);
    EXPECT_EQ(driver.InitializeBankRom(nullptr, 0x9000), 0);
    // A refused load must leave the overlay as it was, not partly filled.
    EXPECT_EQ(board.overlay[0], 0);
    EXPECT_EQ(driver.InitializeBankRom(image.data(), 0x9000), 1);
    EXPECT_EQ(board.overlay[0x8FFF], 0x42);

    for (int line = 0; line < 256; ++line)
        for (int x = 0; x < 308; ++x)
            driver.frame[line * 308 + x] = static_cast<uint8_t>(line == 8 ? 0x07 : line == 9 ? 0x38 : line == 247 ? 0xC0 : 0x3F);
    struct Capture
    {
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;
    } capture;
    // The hook copies the pixels into capture, so they can be examined after Render returns. The
    // lambda captures nothing and reaches its target through the user pointer.
    SetTitleFrameCaptureHook(
        [](void* user, uint32_t, int w, int h, UploadFormat, const uint8_t* p) {
            auto* c = static_cast<Capture*>(user);
            c->width = w;
            c->height = h;
            c->pixels.assign(p, p + static_cast<size_t>(w) * h * 3);
        },
        &capture);
    TitleUploadBuffer buffer;
    ASSERT_TRUE(buffer.Allocate(512, 256, 3, false));
    // A filler that is none of the expected colours makes pixels Render does not write
    // recognisable.
    std::fill(buffer.data, buffer.data + buffer.size, 0x11);
    driver.Render(buffer, 1, 512, 256);
    // Reads capture.width at the time of the call, so the same lambda also fits the smaller
    // texture below.
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &capture.pixels[(static_cast<size_t>(y) * capture.width + x) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(5, 0), (std::vector<int>{0x11, 0x11, 0x11})) << "row 0 is left alone";
    EXPECT_EQ(pixel(5, 1), (std::vector<int>{0, 255, 0})) << "row 1 is frame line 9";
    EXPECT_EQ(pixel(307, 239), (std::vector<int>{0, 0, 255})) << "row 239 is line 247, all 308 columns";
    EXPECT_EQ(pixel(308, 100), (std::vector<int>{0x11, 0x11, 0x11}));
    EXPECT_EQ(pixel(0, 240), (std::vector<int>{0x11, 0x11, 0x11}));
    EXPECT_EQ(capture.height, 256);

    // A texture narrower than the picture gets the left part of each row.
    ASSERT_TRUE(buffer.Allocate(100, 10, 3, true));
    driver.Render(buffer, 1, 100, 10);
    EXPECT_EQ(capture.width, 100);
    EXPECT_EQ(capture.height, 10);
    EXPECT_EQ(pixel(99, 9), (std::vector<int>{255, 255, 0}));
    EXPECT_EQ(pixel(99, 0), (std::vector<int>{0, 0, 0}));
    // The hook points to a local variable, so it is removed before that variable goes out of
    // scope.
    SetTitleFrameCaptureHook(nullptr, nullptr);
}

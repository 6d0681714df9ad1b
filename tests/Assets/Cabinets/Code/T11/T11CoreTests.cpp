// The T-11 record: reset, memory map and pages, mirrors, interrupts, and the
// board frame (registers, sound port, inputs, slices and frames).
#include "tests/Assets/Cabinets/Code/Support/FailingAllocator.h"
#include "tests/Assets/Cabinets/Code/T11/T11TestRig.h"

#include <gtest/gtest.h>

using namespace t11enc;

namespace
{
// A vector is two words: the handler's address, then at +2 the PSW the handler starts with.
constexpr uint16_t kLevel1Vector = 0x0040;
constexpr uint16_t kLevel2Vector = 0x0050;

// Start of 8 KB bank n in the bank store. n is not checked, so callers must pass a bank that
// exists.
uint8_t* Bank(T11Core& c, int n) { return c.bankStore + n * T11Core::kPageSize; }
} // namespace

TEST(T11Reset, StartsAtTheResetAddressWithPriority7)
{
    T11Rig rig;
    ASSERT_TRUE(rig.ready);
    T11Core& c = *rig.core;
    // Slice position is not part of a CPU reset. The values 3 and 4 differ from zero so that a
    // Reset which cleared them would be noticed.
    c.sliceCount = 3;
    c.sliceRow = 4;
    rig.SetRamWord(0x0100, 0xBEEF);
    rig.SetRamWord(0x1800, 0x0012);
    uint16_t end = 0;
    ASSERT_TRUE(LoadProgram(rig, [](T11Encoder& e) { e.Mov(Imm(0x1234), R(0)); }, &end));
    // Registers, flags and a pending request are made dirty after loading, so the zeros checked
    // below can only come from this Reset.
    c.r[3] = 0x5555;
    c.flagN = 1;
    c.pending[2] = 1;
    c.Reset();

    EXPECT_EQ(c.r[7], 0x8018u);
    EXPECT_EQ(c.r[6], 0x0800u);
    EXPECT_EQ(c.r[3], 0u);
    EXPECT_EQ(c.psw, 0x00E0);
    EXPECT_EQ(c.flagN, 0);
    EXPECT_EQ(c.pending[2], 0);
    EXPECT_EQ(c.budget, 2000);
    EXPECT_EQ(rig.RamWord(0x1800), 0x8012) << "only bit 15 of the input word is set";
    EXPECT_EQ(rig.RamWord(0x0100), 0xBEEF) << "RAM is left alone";
    EXPECT_EQ(c.sliceCount, 3);
    EXPECT_EQ(c.sliceRow, 4);
    // The table is indexed by address / 0x2000: entry 1 covers 0x2000-0x3FFF, entry 2
    // 0x4000-0x5FFF and entry 3 0x6000-0x7FFF. Reset shows videoA in the first and bank 0 in the
    // other two.
    EXPECT_EQ(c.pageTable[1], rig.videoA);
    EXPECT_EQ(c.pageTable[2], c.bankStore);
    EXPECT_EQ(c.pageTable[3], c.bankStore);

    c.Step();
    EXPECT_EQ(c.r[0], 0x1234u) << "the first instruction is the word at 0x8018";
    // MOV #n,R0 takes two words, so the PC moves by 4 from 0x8018.
    EXPECT_EQ(c.r[7], 0x801Cu);
}

// A MOV goes through the bus write, which decides by region whether to store, drop or act. An INC
// changes the addressed memory directly and skips those rules, which is why it can alter ROM here.
TEST(T11Memory, WritesByRegionAndReadModifyWriteInPlace)
{
    T11Rig rig;
    ASSERT_TRUE(rig.ready);
    T11Core& c = *rig.core;
    uint16_t end = 0;
    ASSERT_TRUE(LoadProgram(rig,
                            [](T11Encoder& e) {
                                e.Mov(Imm(0x1111), Abs(0x0400));  // RAM
                                e.Mov(Imm(0x2222), Abs(0x2001));  // video page, bit 0 ignored
                                e.Mov(Imm(0x3333), Abs(0x4000));  // bank window: dropped
                                e.Mov(Imm(0x4444), Abs(0x9000));  // fixed ROM: dropped
                                e.Inc(Abs(0x9000));               // in place: changes the ROM image
                                e.Movb(Imm(0x77), Abs(0x1681));   // odd board address: stored
                                e.Movb(Imm(0x42), Abs(0x1680));   // sound command
                                e.Mov(Imm(0x00FF), Abs(0x1800));  // input word: dropped
                            },
                            &end));
    // fixedRom starts at address 0x8000, so index 0x1000 is 0x9000, low byte first. The word is
    // 0x1234: the dropped MOV leaves it and INC makes it 0x1235. Had the MOV been stored, the
    // result would be 0x4445.
    rig.core->fixedRom[0x1000] = 0x34;
    rig.core->fixedRom[0x1001] = 0x12;
    const uint16_t input = rig.RamWord(0x1800);
    ASSERT_GT(rig.RunTo(end), 0);

    EXPECT_EQ(rig.RamWord(0x0400), 0x1111);
    EXPECT_EQ(rig.videoA[0] | rig.videoA[1] << 8, 0x2222);
    EXPECT_EQ(Bank(c, 0)[0], 0);
    EXPECT_EQ(rig.RomWord(0x9000), 0x1235);
    EXPECT_EQ(c.ram[0x1681], 0x77);
    EXPECT_EQ(c.ram[0x1680], 0) << "the command register is not stored";
    // An empty Diff means the recorded calls are exactly this list, so the byte written to the odd
    // address 0x1681 caused no sound command.
    EXPECT_EQ(rig.port.calls.Diff({{"command", 0x1680, 0x42, -1}}), "");
    EXPECT_EQ(rig.RamWord(0x1800), input);
}

// Reading certain ROM addresses switches the video page as a side effect, so a read that looks
// harmless in ReadWord cannot be skipped or repeated freely.
TEST(T11Memory, VideoPageTriggersAndSelection)
{
    T11Rig rig;
    ASSERT_TRUE(rig.ready);
    T11Core& c = *rig.core;
    struct Row
    {
        uint16_t address;
        uint8_t* expected;
    };
    // The rows run in order on one core and build on each other: the last expects videoA only
    // because the third selected it.
    const Row rows[] = {
        {0x80C0, rig.videoB},
        {0x80E0, rig.videoB + 0x2000},
        {0x8080, rig.videoA},
        {0x80C2, rig.videoA}, // not a trigger: the page stays
    };
    // Puts a nonzero word at 0x80C0, so the check of the returned word cannot pass on blank ROM
    // alone.
    rig.core->fixedRom[0xC0] = 0x5A;
    for (const Row& r : rows)
    {
        const uint16_t w = c.ReadWord(r.address);
        EXPECT_EQ(c.pageTable[1], r.expected) << std::hex << r.address;
        EXPECT_EQ(w, rig.RomWord(r.address)) << "the ROM word is returned";
    }
    c.SelectVideoPage(5);
    EXPECT_EQ(c.pageTable[1], rig.videoA) << "other values change nothing";

    // An operand fetch with ReadWord fires the trigger too.
    uint16_t end = 0;
    ASSERT_TRUE(LoadProgram(rig, [](T11Encoder& e) { e.Mov(Abs(0x80E0), R(0)); }, &end));
    // Reset shows videoA again, so the videoB address expected below can only come from the
    // program's own operand read.
    c.Reset();
    ASSERT_GT(rig.RunTo(end), 0);
    EXPECT_EQ(c.pageTable[1], rig.videoB + 0x2000);
}

// The bank number is the written value shifted right by 10. Register 0x1400 maps page 2 and takes
// 50 as it is; 0x1402 maps page 3 and shows 48 as 32 and 50 as 34, while 47 is unchanged.
TEST(T11Memory, BankSelects)
{
    T11Rig rig;
    ASSERT_TRUE(rig.ready);
    T11Core& c = *rig.core;
    struct Row
    {
        bool word;
        uint16_t address;
        uint16_t value;
        int page;
        int bank; // -1: nothing mapped (page keeps bank 7)
    };
    const Row rows[] = {
        {true, 0x1402, 0xC800, 3, 34},  // 50 shows 34
        {true, 0x1400, 0xC800, 2, 50},
        {true, 0x1400, 0x0C00, 2, 3},
        {false, 0x1400, 0x00FF, 2, 0},  // a byte value shifted by 10 is 0
        {true, 0x1402, 0xC000, 3, 32},  // 48 shows 32
        {true, 0x1402, 0xBC00, 3, 47},
        {false, 0x1401, 0x00FF, 2, -1}, // odd byte: stored, maps nothing
    };
    for (const Row& r : rows)
    {
        // Bank 7 is a marker that no row selects. If it is still mapped after the write, the write
        // mapped nothing.
        c.pageTable[r.page] = Bank(c, 7);
        if (r.word)
            c.WriteWord(r.address, r.value);
        else
            c.WriteByte(r.address, r.value);
        EXPECT_EQ(c.pageTable[r.page], Bank(c, r.bank < 0 ? 7 : r.bank)) << std::hex << r.address << " " << r.value;
    }
    EXPECT_EQ(c.ram[0x1401], 0xFF);
    EXPECT_EQ(c.ram[0x1402], 0) << "bank registers are not stored";

    // Page 3 begins at 0x6000, so address 0x6010 reads offset 0x10 of the mapped bank. 0xC800 is
    // 50, shown as bank 34.
    Bank(c, 34)[0x10] = 0x99;
    c.WriteWord(0x1402, 0xC800);
    EXPECT_EQ(c.ReadByte(0x6010), 0x99);
    // 0xFC00 shifted by 10 is 63, the highest number the register can hold; the read must still
    // give a defined value.
    c.WriteWord(0x1400, 0xFC00);
    EXPECT_EQ(c.ReadWord(0x4000), 0) << "bank 63 reads as zero";
}

// Code is fetched through a mirror, a pointer derived from the PC and the page table. It must be
// derived anew when execution crosses a page end or jumps, but a bank switch alone leaves it where
// it is.
TEST(T11Mirrors, CodeAcrossPageEndsAndStaleBanks)
{
    T11Rig rig;
    ASSERT_TRUE(rig.ready);
    T11Core& c = *rig.core;
    // Bank 5 (page 2) ends with the word of MOV #1,R1; its immediate is the
    // first word of page 3, which shows bank 9.
    T11Encoder e;
    e.Bank(5, 0x4000, 0x5FFE);
    e.Word(0x15C1);                  // MOV #1,R1
    e.Bank(9, 0x6000, 0x6000);
    e.Word(0x0001);
    e.Mov(Imm(0x0002), R(2));
    e.Mov(Imm(0x0400), Abs(0x1402)); // bank 1 into page 3 under running code
    e.Mov(Imm(0x0003), R(3));        // still fetched from bank 9
    // The jump goes to the very next address, 0x6014, so only the bank can make a difference. Bank
    // 1 loads 4 into R4 there and bank 9 loads 0x99.
    e.Jmp(Abs(0x6014));              // a control transfer picks up bank 1
    e.Bank(1, 0x6000, 0x6014);
    e.Mov(Imm(0x0004), R(4));
    e.Bank(9, 0x6000, 0x6014);
    e.Mov(Imm(0x0099), R(4));
    ASSERT_TRUE(rig.Load(e, {1, 5, 9}));
    c.pageTable[2] = Bank(c, 5);
    c.pageTable[3] = Bank(c, 9);
    c.r[7] = 0x5FFE;
    // r[7] was set directly, so the fetch mirror has to be derived from it before the first Step.
    c.DerivePc();
    // Six steps: the MOVs to R1 and R2, the bank write, the MOV to R3, the jump, and the MOV to R4
    // at 0x6014, which ends at 0x6018.
    for (int i = 0; i < 6; ++i)
        c.Step();
    EXPECT_EQ(c.r[1], 1u);
    EXPECT_EQ(c.r[2], 2u);
    EXPECT_EQ(c.r[3], 3u) << "the mirror keeps bank 9 inside its page";
    EXPECT_EQ(c.r[4], 4u) << "the jump derives the mirror from the new bank";
    EXPECT_EQ(c.r[7], 0x6018u);

    // Code running off the top of the address space continues in RAM.
    rig.SetRamWord(0x0000, 0x0A85); // INC R5
    rig.core->fixedRom[0x7FFE] = 0xA0; // NOP at 0xFFFE
    rig.core->fixedRom[0x7FFF] = 0x00;
    // The NOP at 0xFFFE moves the PC by 2, which wraps to 0x0000. INC R5 is fetched there from RAM
    // and leaves the PC at 0x0002.
    c.r[7] = 0xFFFE;
    c.DerivePc();
    c.Step();
    c.Step();
    EXPECT_EQ(c.r[5], 1u);
    EXPECT_EQ(c.r[7], 0x0002u);
}

// The stack starts 4 bytes into the video page and grows down into RAM, so pushes, pops and
// indexed operands have to find the right memory on both sides of 0x2000.
TEST(T11Mirrors, StackInsideAVideoPageAndAcrossItsEnd)
{
    T11Rig rig;
    ASSERT_TRUE(rig.ready);
    T11Core& c = *rig.core;
    uint16_t end = 0;
    ASSERT_TRUE(LoadProgram(rig,
                            [](T11Encoder& e) {
                                e.Mov(Imm(0x2004), R(SP));
                                e.Mov(Imm(0x1111), PreDec(SP));  // 0x2002, video
                                e.Mov(Imm(0x2222), PreDec(SP));  // 0x2000, video
                                e.Jsr(PC, Rel("sub"));           // pushes at 0x1FFE, RAM
                                e.Mov(PostInc(SP), R(1));        // 0x2222
                                e.Mov(PostInc(SP), R(2));        // 0x1111
                                e.Br("end");
                                e.Label("sub");
                                // Inside the subroutine SP is 0x1FFE, in RAM. Offset 2 gives
                                // 0x2000 and offset 4 gives 0x2002, both in the next page.
                                e.Mov(Idx(2, SP), R(3));         // 0x2222 across the page end
                                e.Mov(Idx(4, SP), R(4));         // 0x1111
                                e.Rts(PC);
                            },
                            &end));
    // Selects videoB before the run, so the pushed words also show that the stack follows the page
    // mapped now and not the videoA that Reset shows.
    c.SelectVideoPage(192);
    ASSERT_GT(rig.RunTo(end), 0);
    EXPECT_EQ(rig.videoB[0] | rig.videoB[1] << 8, 0x2222);
    EXPECT_EQ(rig.videoB[2] | rig.videoB[3] << 8, 0x1111);
    EXPECT_NE(rig.RamWord(0x1FFE), 0) << "the return address went to RAM";
    EXPECT_EQ(c.r[1], 0x2222u);
    EXPECT_EQ(c.r[2], 0x1111u);
    EXPECT_EQ(c.r[3], 0x2222u);
    EXPECT_EQ(c.r[4], 0x1111u);
    EXPECT_EQ(c.r[6], 0x2004u);
}

// The stack pointer stays in page 0 while the index leads elsewhere. An operand address must be
// formed modulo 0x10000 and looked up by its own page, not taken as an offset from the stack's
// memory.
TEST(T11Mirrors, IndexedStackOperandsOutsideThePage)
{
    T11Rig rig;
    ASSERT_TRUE(rig.ready);
    T11Core& c = *rig.core;
    rig.SetRamWord(0x0010, 0xABCD);
    uint16_t end = 0;
    ASSERT_TRUE(LoadProgram(rig,
                            [](T11Encoder& e) {
                                e.Mov(Imm(0x0800), R(SP));
                                // The index is 0xF810 as a 16-bit word, and 0x0800 + 0xF810 wraps
                                // to 0x0010.
                                e.Mov(Idx(0x0010 - 0x0800, SP), R(0)); // inside page 0
                                e.Mov(Idx(0xF000 - 0x0800, SP), R(1)); // negative X: wraps to 0xF000
                                e.Movb(Idx(0x7FFF, SP), R(2));         // 0x87FF: fixed ROM
                                // Deferred: the word at 0x0004 is the operand's address. It holds
                                // 0xF000, so R3 gets the same 0x0077 as R1.
                                e.Mov(IdxDef(0x0004 - 0x0800, SP), R(3));
                            },
                            &end));
    rig.SetRamWord(0x0004, 0xF000);
    rig.core->fixedRom[0x7000] = 0x77;
    rig.core->fixedRom[0x07FF] = 0x81;
    ASSERT_GT(rig.RunTo(end), 0);
    EXPECT_EQ(c.r[0], 0xABCDu);
    EXPECT_EQ(c.r[1], 0x0077u);
    // MOVB to a register extends the sign, so the ROM byte 0x81 arrives as 0xFF81.
    EXPECT_EQ(c.r[2], 0xFF81u);
    EXPECT_EQ(c.r[3], 0x0077u);
}

// ---------------------------------------------------------------- interrupts

class T11Interrupts : public ::testing::Test
{
protected:
    // Builds the program the tests share, then points both vectors at its handlers. The label
    // addresses are known only after the load, so the vectors are written last.
    void SetUp() override
    {
        ASSERT_TRUE(rig.ready);
        // Level 1 and 2 handlers count their entries in R4 and R3.
        T11Encoder e;
        e.Fixed(0x8018);
        // The main loop is one SOB counting R1 down from 0: the instructions
        // it executed are (0 - R1) mod 0x10000.
        e.Label("main");
        // R1 goes from 0 to 0xFFFF on the first pass. The longest test runs three frames, 42000
        // instructions, so R1 does not come back to 0 and the loop does not fall through into
        // level2.
        e.Sob(1, "main");
        e.Label("level2");
        e.Inc(R(3));
        e.Rti();
        e.Label("level1");
        e.Inc(R(4));
        e.Rti();
        ASSERT_TRUE(rig.Load(e));
        e.LabelAddress("level1", &level1);
        e.LabelAddress("level2", &level2);
        rig.SetRamWord(kLevel1Vector, level1);
        // A vector PSW of 0 lets a handler run at priority 0, where it can itself be interrupted.
        rig.SetRamWord(kLevel1Vector + 2, 0x0000);
        rig.SetRamWord(kLevel2Vector, level2);
        rig.SetRamWord(kLevel2Vector + 2, 0x0000);
    }

    T11Rig rig;
    uint16_t level1 = 0, level2 = 0;
};

TEST_F(T11Interrupts, HeldWhilePriorityAllowsItNotAndTakenWhenLowered)
{
    T11Core& c = *rig.core;
    // Priority sits in bits 5-7, so 0x0040 is 2. A level 2 request is held at an equal priority
    // and needs a lower one to be taken.
    c.SetPsw(0x0040); // priority 2
    c.RequestInterrupt(2);
    EXPECT_EQ(c.pending[2], 1);
    EXPECT_EQ(c.r[6], 0x0800u);

    c.flagN = 1;
    c.flagC = 1;
    const uint16_t pc = static_cast<uint16_t>(c.r[7]);
    c.SetPsw(0x0020 | 0x9); // MTPS-style lowering to priority 1, N and C set
    EXPECT_EQ(c.pending[2], 0);
    // One interrupt pushes two words, so SP drops by 4 from 0x0800.
    EXPECT_EQ(c.r[6], 0x07FCu);
    EXPECT_EQ(rig.RamWord(0x07FE), 0x0029) << "the PSW is pushed with the flags folded in";
    EXPECT_EQ(rig.RamWord(0x07FC), pc) << "then the PC";
    EXPECT_EQ(c.r[7], level2);
    EXPECT_EQ(c.psw, 0x0000);

    c.Step(); // INC R3
    c.Step(); // RTI
    EXPECT_EQ(c.r[3], 1u);
    EXPECT_EQ(c.r[7], pc);
    EXPECT_EQ(c.psw, 0x0029);
    // INC R3 cleared N in the handler, so N and C together prove that RTI took the flags back from
    // the stack.
    EXPECT_EQ(rig.Nzvc(), 0x9);
    EXPECT_EQ(c.r[6], 0x0800u);
}

TEST_F(T11Interrupts, PendingRequestBelowItsVectorPriorityPushesOneFrame)
{
    T11Core& c = *rig.core;
    // The program's MTPS #0 lowers priority 7 with level 2 pending; the
    // vector PSW 0 is below the level, which must not take it a second time.
    T11Encoder e;
    e.Fixed(0x8018);
    e.Mtps(Imm(0));
    ASSERT_TRUE(rig.Load(e));
    // Reset raises priority to 7, so the request below is held. It leaves RAM alone, so the
    // vectors from SetUp still work.
    c.Reset();
    c.RequestInterrupt(2);
    EXPECT_EQ(c.pending[2], 1);
    c.Step();
    // A second entry would have pushed another 4 bytes and left SP at 0x07F8.
    EXPECT_EQ(c.r[6], 0x07FCu);
    EXPECT_EQ(c.r[7], level2);
    EXPECT_EQ(c.pending[2], 0);
}

TEST_F(T11Interrupts, OneLevelPerCheckHighestFirst)
{
    T11Core& c = *rig.core;
    // Without the raised priority, level 1 could be taken inside the level 2 handler, and waiting
    // for RTI would not be tested.
    rig.SetRamWord(kLevel2Vector + 2, 0x00E0); // the level-2 handler runs at priority 7
    c.RequestInterrupt(1);
    c.RequestInterrupt(2);
    c.SetPsw(0x0000);
    EXPECT_EQ(c.r[7], level2);
    EXPECT_EQ(c.pending[1], 1) << "level 1 waits for the handler's RTI";
    c.Step();
    c.Step(); // RTI to priority 0 takes level 1
    EXPECT_EQ(c.r[7], level1);
    EXPECT_EQ(c.pending[1], 0);
}

TEST_F(T11Interrupts, FrameIsFourteenThousandInstructionsWithTheBoardRequests)
{
    T11Core& c = *rig.core;
    // Bit 2 enables the level 2 requests and bit 3 the level 1 request.
    c.irqEnable = 0x0C;
    c.SetPsw(0x0000);
    c.RunFrame();
    // Slice ends 1-6 each took level 2 (a two-instruction handler); the frame
    // end took level 1 and then level 2, whose handlers run next frame.
    EXPECT_EQ(c.r[3], 6u);
    EXPECT_EQ(c.r[4], 0u);
    // Seven slices of 2000 make 14000. The loop gives one instruction per count of R1 and each
    // finished handler two: 13988 + 12.
    EXPECT_EQ(((0x10000 - c.r[1]) & 0xFFFF) + 2 * c.r[3] + 2 * c.r[4], 14000u);
    // Both requests of the frame end have pushed their 4 bytes and neither handler has returned
    // yet.
    EXPECT_EQ(c.r[6], 0x0800u - 8);
    EXPECT_EQ(c.r[7], level2);
    EXPECT_EQ(c.sliceCount, 0);
    EXPECT_EQ(c.budget, 2000);

    c.RunFrame();
    // The first frame's 6, the level 2 entry left over from its end, and 6 more from the second
    // frame's slices. The second frame end's entries have not run yet.
    EXPECT_EQ(c.r[3], 13u);
    EXPECT_EQ(c.r[4], 1u);
    EXPECT_EQ(((0x10000 - c.r[1]) & 0xFFFF) + 2 * c.r[3] + 2 * c.r[4], 28000u);
}

// A request needs its enable bit set and its mute byte zero: 0x15C0 mutes level 2 and 0x15E0 level
// 1, and both 1 and 0x80 count as muted.
TEST_F(T11Interrupts, BoardRequestsAreSuppressed)
{
    struct Row
    {
        uint16_t irqEnable;
        uint8_t mute2, mute1;
        // Counts handlers that ran their INC, so the entries taken at the third frame's end are
        // missing: 6 + 7 + 7 = 20 for level 2, and 2 for level 1.
        unsigned level2, level1; // handler entries after three frames
    };
    const Row rows[] = {
        {0x0000, 0, 0, 0, 0},
        {0x0004, 0, 0, 20, 0},
        {0x0008, 0, 0, 0, 2},
        {0x000C, 1, 0, 0, 2},
        {0x000C, 0, 1, 20, 0},
        {0x000C, 0x80, 0x80, 0, 0},
        {0xFFF3, 0, 0, 0, 0}, // only bits 2 and 3 matter
    };
    for (const Row& r : rows)
    {
        T11Rig local;
        ASSERT_TRUE(local.ready);
        // Each row gets a new core so that counters and slice position start clean. The ROM
        // carries the program, and the first 0x100 bytes of RAM carry the vectors at 0x40 and
        // 0x50.
        std::memcpy(local.core->fixedRom, rig.core->fixedRom, sizeof local.core->fixedRom);
        std::memcpy(local.core->ram, rig.core->ram, 0x100);
        T11Core& c = *local.core;
        c.ram[0x15C0] = r.mute2;
        c.ram[0x15E0] = r.mute1;
        // Has to go through the bus write; storing into ram directly would leave irqEnable
        // unchanged.
        c.WriteWord(0x1600, r.irqEnable);
        c.SetPsw(0x0000);
        for (int f = 0; f < 3; ++f)
            c.RunFrame();
        EXPECT_EQ(c.r[3], r.level2) << "irqEnable " << std::hex << r.irqEnable;
        EXPECT_EQ(c.r[4], r.level1) << "irqEnable " << std::hex << r.irqEnable;
    }
}

// ---------------------------------------------------------------- board registers

TEST(T11Board, IrqEnableIsSetByTheBusOnly)
{
    T11Rig rig;
    ASSERT_TRUE(rig.ready);
    T11Core& c = *rig.core;
    uint16_t end = 0;
    ASSERT_TRUE(LoadProgram(rig,
                            [](T11Encoder& e) {
                                e.Inc(Abs(0x1600));
                                e.Label("afterInc");
                                e.Mov(Imm(0x000C), Abs(0x1600));
                            },
                            &end));
    c.Step();
    EXPECT_EQ(c.irqEnable, 0u) << "INC changes the RAM word only";
    EXPECT_EQ(rig.RamWord(0x1600), 1);
    c.Step();
    EXPECT_EQ(c.irqEnable, 0x000Cu);
    EXPECT_EQ(rig.RamWord(0x1600), 1) << "MOV does not store the register";
}

TEST(T11Board, AnalogChannels)
{
    T11Rig rig;
    ASSERT_TRUE(rig.ready);
    T11Core& c = *rig.core;
    c.SetAnalog(0, 0x10);
    c.SetAnalog(1, 0x21);
    c.SetAnalog(2, 0x32);
    EXPECT_EQ(c.ram[0x1400], 0x10) << "channel 0 is selected at start";
    // The address picks the channel, not the value: 0x1482 selects 1 and 0x1484 selects 2. The
    // selected channel's value is copied to 0x1400 at once.
    c.WriteWord(0x1482, 0);
    EXPECT_EQ(c.adcSelect, 1);
    EXPECT_EQ(c.ram[0x1400], 0x21);
    c.SetAnalog(0, 0x44);
    EXPECT_EQ(c.ram[0x1400], 0x21) << "an unselected channel changes only its value";
    // Only the low byte is kept, so 0x155 becomes 0x55.
    c.SetAnalog(1, 0x155);
    EXPECT_EQ(c.ram[0x1400], 0x55);
    c.WriteByte(0x1484, 0);
    EXPECT_EQ(c.ram[0x1400], 0x32);
    // Channels run from 0 to 2; the calls with 3 and -1 must change neither the values nor the
    // byte shown.
    c.SetAnalog(3, 0x66);
    c.SetAnalog(-1, 0x66);
    EXPECT_EQ(c.adcValue[0], 0x44);
    EXPECT_EQ(c.adcValue[2], 0x32);
    EXPECT_EQ(c.ram[0x1400], 0x32);
}

TEST(T11Board, InputsSoundResetAndPortCalls)
{
    T11Rig rig;
    ASSERT_TRUE(rig.ready);
    T11Core& c = *rig.core;
    rig.SetRamWord(0x1800, 0x80FF);
    // Only bits inside the mask 0x00CF change. Bits 0 and 6 are set in the argument and so become
    // 0, the other masked bits become 1: 0x80FF turns into 0x80BE.
    c.SetInputBits(0x0041, 0x00CF);
    EXPECT_EQ(rig.RamWord(0x1800), 0x80BE) << "a set bit clears its input, outside the mask nothing changes";

    rig.port.command = 0x12;
    rig.port.parser[0] = rig.port.parser[3] = 7;
    // Writing 0x15A0 resets the sound side whatever the value: the port's command, its parser
    // state, the byte at 0x1C00 and the input word all change together.
    c.WriteWord(0x15A0, 0);
    EXPECT_EQ(rig.port.command, 0xFFFF);
    EXPECT_EQ(c.ram[0x1C00], 0xFF);
    EXPECT_EQ(rig.RamWord(0x1800), 0xFFDF);
    EXPECT_EQ(rig.port.parser[0] | rig.port.parser[3], 0);
    EXPECT_EQ(c.ram[0x15A0], 0) << "the sound reset is not stored";

    c.SendControlInput(-5);
    c.WriteByte(0x1680, 0x1A7); // the command gets the low byte
    // The argument is recorded as 32 unsigned bits, so -5 appears as 0xFFFFFFFB.
    EXPECT_EQ(rig.port.calls.Diff({{"control", 0, 0xFFFFFFFB, -1}, {"command", 0x1680, 0xA7, -1}}), "");

    rig.port.parser[1] = 9;
    c.ResetBoard();
    EXPECT_EQ(rig.port.board, &c);
    EXPECT_EQ(rig.port.parser[1], 0);
}

// Nothing is attached, so the port, the video buffers and the snapshot rows are all absent.
// Register writes and a whole frame have to cope with each of these being null.
TEST(T11Board, WithoutASoundPort)
{
    T11Core* c = new (std::nothrow) T11Core;
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(T11BuildOpcodeTable(*c));
    ConfigureCruzell(*c);
    EXPECT_FALSE(c->AttachSoundPort(nullptr));
    c->ResetBoard();
    // A marker byte: with a port the sound reset would set it to 0xFF, and without one it must
    // stay 0x3C.
    c->ram[0x1C00] = 0x3C;
    c->WriteWord(0x15A0, 0);
    c->WriteWord(0x1680, 0x11);
    c->SendControlInput(3);
    EXPECT_EQ(c->ram[0x1C00], 0x3C);
    EXPECT_EQ(c->ram[0x1680], 0);
    // No video buffers and no snapshots: a whole frame still runs.
    c->RunFrame();
    EXPECT_EQ(c->sliceRow, 1);
    EXPECT_EQ(c->sliceCount, 0);
    delete c;
}

TEST(T11Board, SliceRecordsAndSnapshotsInASteadyFrame)
{
    T11Rig rig;
    ASSERT_TRUE(rig.ready);
    T11Core& c = *rig.core;
    // Four instructions per pass: 500 passes per slice.
    T11Encoder e;
    e.Fixed(0x8018);
    e.Label("loop");
    // Each slice adds 500 to 0x1700 and 0x3800 and takes 500 from 0x1780, so a frame of seven
    // slices moves them by 3500. The words therefore tell at which slice end a record was taken.
    e.Inc(Abs(0x1700));
    e.Inc(Abs(0x3800)); // video page 1 = videoA, the snapshot source
    e.Dec(Abs(0x1780));
    e.Br("loop");
    ASSERT_TRUE(rig.Load(e));

    auto snapshotWord = [&](int row) {
        // A snapshot row is 256 * 8 = 2048 bytes, and its first word is the counter at 0x3800.
        const uint8_t* p = c.snapshots + row * 256 * 8;
        return p[0] | p[1] << 8;
    };
    c.RunFrame(); // the first frame starts at row 0
    EXPECT_EQ(c.bankWordA[0], 500);
    EXPECT_EQ(snapshotWord(0), 3500) << "the frame end copies row 0";
    EXPECT_EQ(c.sliceRow, 1);

    c.RunFrame(); // steady
    // Entry 1 (slice end 1) is written again at the frame end, below.
    for (int k = 2; k <= 6; ++k)
        EXPECT_EQ(c.bankWordA[k], 3500 + 500 * k) << "entry " << k;
    // The B word counts down and is recorded as an unsigned 16-bit value: -6500 is kept as 59036,
    // not as a negative number.
    EXPECT_EQ(c.bankWordB[6], static_cast<int32_t>(static_cast<uint16_t>(-(3500 + 3000))));
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(snapshotWord(row), 3500 + 500 * row) << "row " << row;
    EXPECT_EQ(c.bankWordA[8], 7000);
    EXPECT_EQ(c.bankWordA[1], 7000) << "entry 1 of the next frame";
    EXPECT_EQ(snapshotWord(0), 7000);
    EXPECT_EQ(c.frameBankA, 7000);
    // The shift and mask keep the low four bits of the word, in bits 10-13. 7000 ends in 8, which
    // gives 0x2000; -7000 as 16 bits is 0xE4A8, also ending in 8.
    EXPECT_EQ(c.frameBankBitsA, (7000 << 10) & 0x3C00);
    EXPECT_EQ(c.frameBankBitsB, (static_cast<uint16_t>(-7000) << 10) & 0x3C00);
    EXPECT_EQ(c.sliceRow, 1);
    EXPECT_EQ(c.sliceCount, 0);
}

// ---------------------------------------------------------------- allocation

TEST(T11Allocation, FailuresAreReported)
{
    T11Core* c = new (std::nothrow) T11Core;
    ASSERT_NE(c, nullptr);
    ConfigureCruzell(*c);

    FailingAllocator::FailAfter(0);
    // The result is kept in a variable and the allocator restored before the check, because the
    // test framework may allocate as well.
    const bool built = T11BuildOpcodeTable(*c);
    FailingAllocator::Reset();
    EXPECT_FALSE(built);
    // The pointer must still be null after a failed build; the later calls in this test build the
    // table on the same core.
    EXPECT_EQ(c->opcodeTable, nullptr);

    RecordingSoundPort port;
    FailingAllocator::FailAfter(0);
    const bool attached = c->AttachSoundPort(&port);
    FailingAllocator::Reset();
    EXPECT_FALSE(attached);
    EXPECT_EQ(c->snapshots, nullptr);

    // A second attach replaces the first rows (the leak check sees the first).
    EXPECT_TRUE(c->AttachSoundPort(&port));
    EXPECT_TRUE(c->AttachSoundPort(&port));
    EXPECT_NE(c->snapshots, nullptr);
    EXPECT_TRUE(T11BuildOpcodeTable(*c));
    EXPECT_TRUE(T11BuildOpcodeTable(*c));
    delete c;
}

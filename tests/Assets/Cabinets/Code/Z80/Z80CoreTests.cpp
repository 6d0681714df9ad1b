// Life cycle, bus operations, flag representation and the frame loop.
#include <gtest/gtest.h>

#include <vector>

#include "tests/Assets/Cabinets/Code/Support/FailingAllocator.h"
#include "Assets/Cabinets/Code/Common/RunList.h"
#include "tests/Assets/Cabinets/Code/Z80/Z80TestBoard.h"

TEST(Z80Core, InitResetAndDispose)
{
    Z80TestBoard board;
    ASSERT_TRUE(board.ready);
    EXPECT_EQ(board.writableBoundary, 0);
    EXPECT_EQ(board.PC, 0);
    EXPECT_EQ(board.IX, 0xFFFF);
    EXPECT_EQ(board.parityTable[0], 0x04);
    EXPECT_EQ(board.parityTable[1], 0x00);
    EXPECT_EQ(board.parityTable[0x03], 0x04);
    EXPECT_EQ(board.parityTable[0xFE], 0x00);

    board.memory[0x1234] = 0x55;
    board.SP = 0x4321;
    board.interruptMode = 2;
    board.savedCycles = -5;
    board.PC = 0x100;
    board.Reset();
    EXPECT_EQ(board.PC, 0);
    EXPECT_EQ(board.savedCycles, 0);
    EXPECT_EQ(board.SP, 0x4321) << "Reset keeps SP";
    EXPECT_EQ(board.interruptMode, 2) << "Reset keeps the interrupt mode";
    EXPECT_EQ(board.memory[0x1234], 0x55) << "Reset keeps memory";

    // A second Init releases the first image and starts from zeros.
    ASSERT_TRUE(board.Init(0xE000));
    EXPECT_EQ(board.writableBoundary, 0xE000);
    EXPECT_EQ(board.memory[0x1234], 0x00);

    board.Dispose();
    EXPECT_EQ(board.memory, nullptr);
    board.Dispose(); // a second Dispose is harmless
}

TEST(Z80Core, InitReportsAnExhaustedAllocator)
{
    Z80TestBoard board;
    board.Dispose();
    FailingAllocator::FailAfter(0);
    bool ok = board.Init(0xE000);
    FailingAllocator::Reset();
    EXPECT_FALSE(ok);
    EXPECT_EQ(board.memory, nullptr);
    EXPECT_EQ(board.writableBoundary, 0xE000) << "the boundary is stored before the allocation";
    EXPECT_TRUE(board.Init(0xE000)) << "a later Init succeeds";
}

TEST(Z80Core, WritesReachTheBoardFirstAndStoreOnlyAboveTheBoundary)
{
    Z80TestBoard board;
    board.writableBoundary = 0xE000;
    board.memory[0xDFFF] = 0x11;
    board.WriteByte(0xDFFF, 0x22);
    board.WriteByte(0xE000, 0x33);
    EXPECT_EQ(board.memory[0xDFFF], 0x11);
    EXPECT_EQ(board.memory[0xE000], 0x33);
    EXPECT_EQ(board.calls.Diff({{"write", 0xDFFF, 0x22, -1}, {"write", 0xE000, 0x33, -1}}), "");

    board.calls.Clear();
    board.portValues = {0x5A};
    EXPECT_EQ(board.ReadPort(0x1234), 0x5A);
    board.WritePort(0xAB40, 0x12);
    EXPECT_EQ(board.calls.Diff({{"portIn", 0x34, 0x5A, -1}, {"portOut", 0x40, 0x12, -1}}), "")
        << "ports carry their low 8 bits only";
}

TEST(Z80Core, FlagsSplitAndComposeBackWithoutBits5And3)
{
    Z80TestBoard board;
    for (int f = 0; f < 256; ++f)
    {
        Z80Flags flags;
        flags.parityValue = 0x5A;
        flags.Split(static_cast<uint8_t>(f));
        EXPECT_EQ(flags.Compose(board.parityTable), f & 0xD7) << "F = " << f;
        EXPECT_EQ(flags.parityValue, 0x5A) << "Split leaves parityValue";
    }

    // P/V from overflowValue with the parity selector clear.
    struct Row { int32_t overflow; int pv; };
    const Row rows[] = {{128, 1}, {127, 0}, {-128, 0}, {-129, 1}, {0, 0}, {255, 1}, {256, 1}, {384, 0}, {-256, 1}};
    for (const Row& r : rows)
    {
        Z80Flags flags;
        flags.overflowValue = r.overflow;
        EXPECT_EQ((flags.Compose(board.parityTable) >> 2) & 1, r.pv) << "overflowValue " << r.overflow;
    }
}

namespace
{
// IM 2, interrupts on, PC 0x0003 with JR to itself, vector word 0x0200 at 0x10.
void SetUpInterruptLoop(Z80TestBoard& board, uint8_t routine0, uint8_t routine1)
{
    board.interruptMode = 2;
    board.interruptEnable = 1;
    board.Load(0x0003, {0x18, 0xFE});
    board.memory[0x0010] = 0x00;
    board.memory[0x0011] = 0x02;
    board.memory[0x0200] = routine0;
    board.memory[0x0201] = routine1;
    board.SP = 0x8000;
}
} // namespace

TEST(Z80Core, FrameOfTwoSlicesWithMode2Interrupts)
{
    struct Row { const char* routine; uint8_t b0, b1; int32_t saved; };
    const Row rows[] = {
        {"RET", 0xC9, 0x00, -2},      // nine jumps to -8, RET (10) + seven jumps (84) to -2
        {"RETI", 0xED, 0x4D, -3},     // RETI costs 11
    };
    for (const Row& r : rows)
    {
        Z80TestBoard board;
        SetUpInterruptLoop(board, r.b0, r.b1);
        board.Z80Execute(RunList{100, 0x10, 100, 0x10, 0});
        EXPECT_EQ(board.PC, 0x0200) << r.routine << ": the second interrupt was accepted";
        EXPECT_EQ(board.SP, 0x7FFE) << r.routine;
        EXPECT_EQ(board.savedCycles, r.saved) << r.routine;
        EXPECT_EQ(board.memory[0x7FFE], 0x03) << r.routine;
        EXPECT_EQ(board.memory[0x7FFF], 0x00) << r.routine;
        EXPECT_EQ(board.interruptEnable, 1) << r.routine << ": acceptance leaves interruptEnable";
        // Both pushes write 0x0003, low byte first; the first at the end of
        // slice one with the counter at -8.
        std::vector<Call> writes = board.calls.OfKind("write");
        ASSERT_EQ(writes.size(), 4u) << r.routine;
        EXPECT_EQ(writes[0].address, 0x7FFEu);
        EXPECT_EQ(writes[0].value, 0x03u);
        EXPECT_EQ(writes[0].cycles, -8);
        EXPECT_EQ(writes[1].address, 0x7FFFu);
    }
}

TEST(Z80Core, SliceEndAcceptanceByMode)
{
    struct Row { const char* what; int mode; uint8_t enable; int32_t vector; int pc; };
    const Row rows[] = {
        {"mode 0 restart 0xFF", 0, 1, 0xFF, 0x0038},
        {"mode 0 restart 0xCF", 0, 1, 0xCF, 0x0008},
        {"mode 0 non-restart 0x10", 0, 1, 0x10, -1},
        {"mode 1 ignores the vector", 1, 1, 0, 0x0038},
        {"mode 2 vector 0 means none", 2, 1, 0, -1},
        {"mode 2 vector 0x10", 2, 1, 0x10, 0x0200},
        {"mode 2 uses the low 16 bits", 2, 1, 0x70010, 0x0200},
        {"mode 2 word at 0xFFFF wraps", 2, 1, 0xFFFF, 0x3412},
        {"mode 0 disabled", 0, 0, 0xFF, -1},
        {"mode 1 disabled", 1, 0, 0, -1},
        {"mode 2 disabled", 2, 0, 0x10, -1},
    };
    for (const Row& r : rows)
    {
        Z80TestBoard board;
        board.Load(0x1000, {0x00});
        board.memory[0x0010] = 0x00;
        board.memory[0x0011] = 0x02;
        board.memory[0xFFFF] = 0x12;
        board.memory[0x0000] = 0x34;
        board.interruptMode = r.mode;
        board.interruptEnable = r.enable;
        board.SP = 0x8000;
        board.Z80Execute(RunList{1, r.vector, 0});
        if (r.pc < 0)
        {
            EXPECT_EQ(board.PC, 0x1001) << r.what;
            EXPECT_EQ(board.SP, 0x8000) << r.what;
            EXPECT_TRUE(board.calls.calls.empty()) << r.what;
        }
        else
        {
            EXPECT_EQ(board.PC, r.pc) << r.what;
            EXPECT_EQ(board.SP, 0x7FFE) << r.what;
            EXPECT_EQ(board.calls.Diff({{"write", 0x7FFE, 0x01, -1}, {"write", 0x7FFF, 0x10, -1}}), "") << r.what;
        }
        EXPECT_EQ(board.savedCycles, -3) << r.what << ": acceptance costs nothing";
    }
}

TEST(Z80Core, BudgetOvershootAndEmptySlices)
{
    // A slice that the carried overshoot swallows runs no instruction but its
    // vector is still serviced.
    Z80TestBoard board;
    board.Load(0x1000, {0x00, 0x00, 0x00, 0x00});
    board.interruptMode = 1;
    board.interruptEnable = 1;
    board.SP = 0x8000;
    board.savedCycles = -10;
    board.Z80Execute(RunList{5, 0, 0});
    EXPECT_EQ(board.PC, 0x0038);
    EXPECT_EQ(board.memory[0x7FFE], 0x00);
    EXPECT_EQ(board.memory[0x7FFF], 0x10) << "the pushed PC is 0x1000: nothing ran";
    EXPECT_EQ(board.savedCycles, -5);

    // An instruction starting at 0 runs; the overshoot is carried.
    Z80TestBoard b2;
    b2.Load(0x1000, {0x00, 0x00, 0x00});
    b2.Z80Execute(RunList{4, 0, 0});
    EXPECT_EQ(b2.PC, 0x1002) << "4 cycles: one NOP to 0, a second from 0 to -4";
    EXPECT_EQ(b2.savedCycles, -4);
    b2.Z80Execute(RunList{5, 0, 0});
    EXPECT_EQ(b2.PC, 0x1003) << "the overshoot is charged to the next frame";
    EXPECT_EQ(b2.savedCycles, -3);

    // A list that starts with 0 changes nothing but the canonical refresh.
    Z80TestBoard b3;
    b3.Load(0x1000, {0x3C});
    b3.F = 0xFF;
    b3.Z80Execute(RunList{});
    EXPECT_EQ(b3.PC, 0x1000);
    EXPECT_EQ(b3.F, 0xD7);
    EXPECT_EQ(b3.savedCycles, 0);
}

TEST(Z80Core, JumpToItselfEndsSlicesAsSteppingDoes)
{
    // A frame loop "JR $" charged turn by turn, the way StepInstruction
    // counts it, against whole slices of Z80Execute: the same carried count
    // after every frame, for budgets that end on, just before and just after
    // a turn, slices the overshoot swallows, and a long slice.
    struct Row { int32_t saved; std::vector<int32_t> slices; };
    const Row rows[] = {
        {0, {1}}, {0, {12}}, {0, {13}}, {0, {24, 11, 1}}, {-11, {11, 1, 23}},
        {-12, {5, 5, 5}}, {-5, {100, 0x10, 7}}, {-3, {1000003}},
    };
    for (const Row& r : rows)
    {
        Z80TestBoard fast;
        Z80TestBoard stepped;
        for (Z80TestBoard* b : {&fast, &stepped})
        {
            b->Load(0x1234, {0x18, 0xFE});
            b->savedCycles = r.saved;
            b->interruptMode = 2; // vector 0: no interrupt
        }
        int64_t budget = r.saved;
        for (int32_t slice : r.slices)
        {
            fast.Z80Execute(RunList{slice, 0, 0});
            budget += slice;
            while (budget >= 0)
                budget -= stepped.StepInstruction();
            EXPECT_EQ(fast.savedCycles, budget) << "slice " << slice << " from " << r.saved;
            EXPECT_EQ(fast.PC, 0x1234);
            EXPECT_EQ(stepped.PC, 0x1234);
        }
        EXPECT_TRUE(fast.calls.calls.empty());
    }

    // Jumps that land elsewhere run turn by turn: a loop of JR $+2, NOP and
    // JR back to the start.
    Z80TestBoard other;
    other.Load(0x2000, {0x18, 0x00, 0x00, 0x18, 0xFB});
    other.Z80Execute(RunList{60, 0, 0});
    // 12 + 4 + 12 per turn of three; 60 cycles: two turns (56), then JR $+0
    // from 4 to -8.
    EXPECT_EQ(other.PC, 0x2002);
    EXPECT_EQ(other.savedCycles, -8);
}

TEST(Z80Core, BoardSeesStartOfInstructionRegisters)
{
    // PUSH AF after INC A: the board, called during the push, sees A, F and PC
    // as they were before the push; the working copies carry the change.
    Z80TestBoard board;
    board.Load(0x1000, {0x3C, 0xF5, 0x3E, 0x99});
    board.A = 0x41;
    board.F = 0x00;
    board.SP = 0x8000;
    board.Z80Execute(RunList{15, 0, 0});
    ASSERT_EQ(board.seen.size(), 2u);
    EXPECT_EQ(board.seen[0].A, 0x42);
    EXPECT_EQ(board.seen[0].PC, 0x1001);
    EXPECT_EQ(board.seen[0].F, 0x00) << "INC A from 0x41 sets no flag";
    EXPECT_EQ(board.A, 0x99);
    EXPECT_EQ(board.PC, 0x1004);
    EXPECT_EQ(board.memory[0x7FFF], 0x42);
}

TEST(Z80Core, InstructionsStraddlingTheTopOfMemoryWrap)
{
    // LD HL,nn at 0xFFFE takes its high operand byte from 0x0000; the fetch
    // then continues at 0x0001. Run under the sanitizers, any access past the
    // image would be reported.
    Z80TestBoard board;
    board.Load(0xFFFE, {0x21, 0x34, 0x12, 0x00});
    EXPECT_EQ(board.StepInstruction(), 10);
    EXPECT_EQ(board.HL, 0x1234);
    EXPECT_EQ(board.PC, 0x0001);

    // POP at SP 0xFFFF, CALL at SP 0x0001.
    board.Load(0x2000, {0xC1, 0xCD, 0x00, 0x30});
    board.SP = 0xFFFF;
    board.memory[0xFFFF] = 0xCD;
    board.memory[0x0000] = 0xAB;
    board.StepInstruction();
    EXPECT_EQ(board.BC(), 0xABCD);
    EXPECT_EQ(board.SP, 0x0001);
    board.calls.Clear();
    EXPECT_EQ(board.StepInstruction(), 17);
    EXPECT_EQ(board.SP, 0xFFFF);
    EXPECT_EQ(board.PC, 0x3000);
    EXPECT_EQ(board.calls.Diff({{"write", 0xFFFF, 0x04, -1}, {"write", 0x0000, 0x20, -1}}), "");
}

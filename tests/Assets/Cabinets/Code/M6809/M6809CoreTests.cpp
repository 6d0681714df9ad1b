// Reset, the execute budget, interrupt lines, the diagnostic hook and the
// register interface of the 6809 core.
#include "tests/Assets/Cabinets/Code/M6809/M6809TestBus.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint16_t kIrqHandler = 0x2000;
constexpr uint16_t kFirqHandler = 0x3000;
constexpr uint16_t kNmiHandler = 0x4000;

// Gives the three hardware interrupts distinct handler addresses, so a test can tell from PC alone
// which one was entered. The reset vector is left as CoreFixture set it up, which is why a Reset
// in these tests lands on kStart.
struct InterruptFixture : CoreFixture
{
    InterruptFixture()
    {
        bus.Poke16(0xFFF8, kIrqHandler);
        bus.Poke16(0xFFF6, kFirqHandler);
        bus.Poke16(0xFFFC, kNmiHandler);
    }
};
} // namespace

TEST(M6809Core, InitClearsRegistersAndResetsThroughTheVector)
{
    RecordingBus bus;
    bus.Poke16(0xFFFE, 0xE123);
    TestCore core(bus);
    // The registers start nonzero so that the checks below show Init clearing them, not merely
    // finding them clear.
    core.D = core.X = core.Y = core.U = core.S = 0x1111;
    core.DP = 0x22;
    core.Init();

    // The vector fetch has to be the sole bus access: one 16-bit read, with nothing stacked and no
    // opcode fetched.
    EXPECT_EQ(bus.recorder.Diff({R16(0xFFFE, 0xE123)}), "");
    EXPECT_EQ(core.PC, 0xE123);
    // 0x50 is F (0x40) plus I (0x10), so both maskable interrupts stay shut until the program
    // clears those bits.
    EXPECT_EQ(core.CC, 0x50) << "reset sets I and F only";
    // An OR is zero only when each operand is zero, so this one line covers six registers.
    EXPECT_EQ(core.D | core.X | core.Y | core.U | core.S | core.DP, 0);
    EXPECT_EQ(core.lineStates, 0);
    EXPECT_EQ(core.pendingCycles, 0);
}

TEST(M6809Core, ResetClearsLinesSoAHeldLineMustBeSetAgain)
{
    InterruptFixture f;
    f.core.SetLine(M6809Core::kLineIRQ, 1); // masked: only the level is kept
    EXPECT_EQ(f.core.lineStates, 1);
    f.core.CC = 0;
    f.core.X = 0x1234;
    f.core.pendingCycles = 7;
    f.core.Reset();
    // With the level forgotten, a device that still holds its line needs another SetLine(…, 1),
    // which then counts as a fresh rising edge.
    EXPECT_EQ(f.core.lineStates, 0);
    EXPECT_EQ(f.core.CC, 0x50);
    EXPECT_EQ(f.core.X, 0);
    EXPECT_EQ(f.core.pendingCycles, 0);
    EXPECT_EQ(f.core.PC, CoreFixture::kStart);
}

TEST(M6809Core, ExecuteRunsUntilTheBudgetIsSpentAndDropsTheOverrun)
{
    struct Case
    {
        const char* name;
        int32_t pending;
        int32_t budget;
        int32_t expected;  // result of Execute
        uint16_t pcAdvance; // NOPs run
    };
    // A NOP costs 2 cycles and the budget is tested after an instruction, so at least one runs.
    // Budget 5 goes 3, 1, -1: three NOPs, result 6. Pending 4 with budget 6 leaves 2 for one NOP,
    // and the result counts both, 4 + 2. Pending 30 with budget 20 starts at -10, still runs one
    // NOP and reports 32.
    const Case cases[] = {
        {"Execute(1) runs exactly one NOP", 0, 1, 2, 1},
        {"odd budget overruns by one", 0, 5, 6, 3},
        {"even budget ends exactly", 0, 6, 6, 3},
        {"pending cycles are charged first", 4, 6, 6, 1},
        {"pending above the budget still runs one", 30, 20, 32, 1},
    };
    for (const Case& c : cases)
    {
        CoreFixture f;
        f.Code({0x12, 0x12, 0x12, 0x12, 0x12, 0x12});
        f.core.pendingCycles = c.pending;
        EXPECT_EQ(f.core.Execute(c.budget), c.expected) << c.name;
        EXPECT_EQ(f.core.PC, CoreFixture::kStart + c.pcAdvance) << c.name;
        // Pending cycles are charged once and then cleared, even when they exceed the whole
        // budget.
        EXPECT_EQ(f.core.pendingCycles, 0) << c.name;
    }

    // An overrun of 3 does not shorten the next slice.
    CoreFixture f;
    f.Code({0x00, 0x40, 0x12, 0x12, 0x12}); // NEG <0x40 (6 cycles), NOPs
    // The 6-cycle NEG takes the counter from 3 to -3. The next slice starts from its own 4, not
    // from 4 - 3 = 1, so two NOPs fit and PC ends at 2 + 2 bytes past the start. A carried overrun
    // would have stopped after one NOP.
    EXPECT_EQ(f.core.Execute(3), 6);
    EXPECT_EQ(f.core.remainingCycles, -3);
    EXPECT_EQ(f.core.Execute(4), 4);
    EXPECT_EQ(f.core.PC, CoreFixture::kStart + 4);
}

TEST(M6809Core, ConsumeCyclesFromABusOperationLengthensTheInstruction)
{
    CoreFixture f;
    f.Code({0xB7, 0x80, 0x00, 0x12}); // STA 0x8000 (5 cycles), NOP
    // The hook runs in the middle of the store, while the slice's cycle counter is live, which is
    // what lets ConsumeCycles count against the current slice.
    f.bus.onWrite = [&](uint32_t address, uint16_t) {
        if (address == 0x8000)
            f.core.ConsumeCycles(5);
    };
    EXPECT_EQ(f.core.Execute(10), 10) << "5 + 5 consumed ends the slice before the NOP";
    EXPECT_EQ(f.core.PC, CoreFixture::kStart + 3);

    // Execute loads its counter afresh from the budget, so what is consumed beforehand is lost and
    // the NOP below still reports its plain 2 cycles.
    f.core.ConsumeCycles(100); // between slices: no effect
    f.bus.onWrite = nullptr;
    EXPECT_EQ(f.core.Execute(1), 2);
}

TEST(M6809Core, MaskedIrqIsEnteredByAndccAndAgainByRtiWhileHeld)
{
    InterruptFixture f;
    f.Code({0x1C, 0xEF}); // ANDCC #0xEF
    f.bus.Load(kIrqHandler, {0x3B}); // RTI

    f.core.SetLine(M6809Core::kLineIRQ, 1);
    EXPECT_EQ(f.bus.recorder.calls.size(), 0u) << "I set: nothing stacked";

    // ANDCC turns CC 0x50 into 0x40, and the held IRQ is entered within the same step. The step
    // still reports just the 3 cycles of ANDCC; the entry's cost waits in pendingCycles.
    EXPECT_EQ(f.Step(), 3) << "the entry's 19 cycles go to the next Execute";
    EXPECT_EQ(f.core.PC, kIrqHandler);
    // The full frame is 12 bytes: PC, U, Y, X and D at two each, DP and CC at one each.
    EXPECT_EQ(f.core.S, 0x0800 - 12);
    EXPECT_EQ(f.bus.Peek(f.core.S), 0x80 | 0x40) << "stacked CC: E set, I already clear, F kept";
    EXPECT_EQ(f.bus.Peek16(f.core.S + 10), CoreFixture::kStart + 2) << "stacked PC";
    EXPECT_EQ(f.core.CC, 0xD0);
    EXPECT_EQ(f.core.pendingCycles, 19);

    // RTI restores I clear with the line still asserted: entered again at once.
    EXPECT_EQ(f.Step(), 19 + 15);
    EXPECT_EQ(f.core.PC, kIrqHandler);
    EXPECT_EQ(f.core.S, 0x0800 - 12);
    EXPECT_EQ(f.core.pendingCycles, 19);
}

TEST(M6809Core, IrqEntryPushesTheEntireStateInOrder)
{
    InterruptFixture f;
    f.core.CC = M6809Core::kN; // I and F clear
    f.core.PC = 0x1234;
    f.core.U = 0x5566;
    f.core.Y = 0x7788;
    f.core.X = 0x99AA;
    f.core.DP = 0xBB;
    f.core.D = 0xCCDD;
    f.core.SetLine(M6809Core::kLineIRQ, 1);

    // PC goes first to the highest address and CC last to the lowest. D is written as one word
    // here, whereas PSHS writes B and A as separate bytes. The stacked CC is N (0x08) with E
    // (0x80) already added.
    EXPECT_EQ(f.bus.recorder.Diff({W16(0x07FE, 0x1234), W16(0x07FC, 0x5566), W16(0x07FA, 0x7788), W16(0x07F8, 0x99AA),
                                   W8(0x07F7, 0xBB), W16(0x07F5, 0xCCDD), W8(0x07F4, 0x88), R16(0xFFF8, kIrqHandler)}),
              "");
    // The same frame read upwards from S: CC, A, B, DP, X, Y, U, PC, with words high byte first.
    // RTI depends on this layout.
    const uint8_t frame[12] = {0x88, 0xCC, 0xDD, 0xBB, 0x99, 0xAA, 0x77, 0x88, 0x55, 0x66, 0x12, 0x34};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(f.bus.Peek(0x07F4 + i), frame[i]) << "frame byte " << i;
    EXPECT_EQ(f.core.CC, 0x80 | 0x10 | 0x08) << "E and I set, F untouched";
    EXPECT_EQ(f.core.pendingCycles, 19);
}

TEST(M6809Core, FirqBeatsIrqAndIrqFollowsWhenTheHandlerUnmasksI)
{
    InterruptFixture f;
    // 0x50 & 0xAF is 0, so one instruction unmasks both held lines at once and the core has to
    // choose between them.
    f.Code({0x1C, 0xAF}); // ANDCC #0xAF: clears I and F
    f.bus.Load(kFirqHandler, {0x1C, 0xEF}); // ANDCC #0xEF
    f.core.SetLine(M6809Core::kLineIRQ, 1);
    f.core.SetLine(M6809Core::kLineFIRQ, 1);
    EXPECT_EQ(f.bus.recorder.calls.size(), 0u);

    f.Step();
    const auto calls = f.bus.recorder.calls;
    // The five calls are two code reads, the PC and CC writes, and the vector read.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(f.core.PC, kFirqHandler);
    EXPECT_EQ(f.core.S, 0x0800 - 3) << "FIRQ stacks PC and CC only";
    EXPECT_EQ(f.bus.Peek(f.core.S), 0x00) << "stacked CC has E clear";
    EXPECT_EQ(f.bus.Peek16(f.core.S + 1), CoreFixture::kStart + 2);
    EXPECT_EQ(f.core.CC & 0xD0, 0x50) << "I and F set, E clear";
    EXPECT_EQ(f.core.pendingCycles, 10);

    f.Step();
    EXPECT_EQ(f.core.PC, kIrqHandler);
    EXPECT_EQ(f.core.S, 0x0800 - 3 - 12);
    EXPECT_EQ(f.core.pendingCycles, 19);
}

TEST(M6809Core, LineChangesActOnlyOnEdges)
{
    // NMI: every rising edge, masks or not; IRQ: a repeated level does nothing.
    InterruptFixture f;
    struct Step
    {
        int line, state;
        bool entered;
    };
    // The steps share one core, so their order matters: the second NMI entry needs the release
    // before it. Line numbers 3 and -1 must be ignored and leave no bit in lineStates.
    const Step steps[] = {
        {M6809Core::kLineNMI, 1, true},  {M6809Core::kLineNMI, 1, false}, {M6809Core::kLineNMI, 0, false},
        {M6809Core::kLineNMI, 1, true},  {M6809Core::kLineIRQ, 0, false}, {3, 1, false},
        {-1, 1, false},
    };
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i)
    {
        f.core.PC = 0x1000;
        f.bus.recorder.Clear();
        f.core.SetLine(steps[i].line, steps[i].state);
        EXPECT_EQ(f.core.PC == kNmiHandler, steps[i].entered) << "step " << i;
        // A full entry makes eight bus accesses: seven writes for the frame and one vector read.
        EXPECT_EQ(f.bus.recorder.calls.size(), steps[i].entered ? 8u : 0u) << "step " << i;
    }
    EXPECT_EQ(f.core.lineStates, 0x04);
    // There were two NMI entries, yet 18 and not 36 cycles are pending, because an entry
    // overwrites the count.
    EXPECT_EQ(f.core.pendingCycles, 18);
    EXPECT_EQ(f.core.CC & 0xD0, 0xD0);

    InterruptFixture g;
    g.core.CC = 0;
    g.core.SetLine(M6809Core::kLineIRQ, 1);
    EXPECT_EQ(g.core.PC, kIrqHandler);
    g.bus.recorder.Clear();
    g.core.CC = 0;
    g.core.SetLine(M6809Core::kLineIRQ, 5); // still asserted: no edge
    EXPECT_EQ(g.bus.recorder.calls.size(), 0u);
}

TEST(M6809Core, PendingCyclesOfASecondEntryReplaceTheFirst)
{
    InterruptFixture f;
    f.bus.Load(kFirqHandler, {0x12});
    f.core.CC = 0;
    // Since F stays clear after the IRQ entry, the FIRQ raised next gets in before a single
    // handler instruction has run.
    f.core.SetLine(M6809Core::kLineIRQ, 1); // IRQ sets only I
    EXPECT_EQ(f.core.pendingCycles, 19);
    f.core.SetLine(M6809Core::kLineFIRQ, 1);
    EXPECT_EQ(f.core.PC, kFirqHandler);
    EXPECT_EQ(f.core.pendingCycles, 10);
    // 10 for the FIRQ plus 2 for the NOP; a running sum would have given 19 + 10 + 2.
    EXPECT_EQ(f.Step(), 12);
}

TEST(M6809Core, IrqRaisedInsideAWriteStacksTheNewFlagsAndIsChargedNextSlice)
{
    InterruptFixture f;
    f.Code({0xB7, 0x80, 0x00}); // STA 0x8000
    f.bus.Load(kIrqHandler, {0x12});
    f.core.CC = M6809Core::kZ | M6809Core::kV;
    f.core.SetA(0x80);
    f.bus.onWrite = [&](uint32_t address, uint16_t) {
        if (address == 0x8000)
            f.core.SetLine(M6809Core::kLineIRQ, 1);
    };

    // The entry happens inside the store, yet the step reports the store's 5 cycles and leaves the
    // 19 to the step after.
    EXPECT_EQ(f.Step(), 5);
    // STA reads 0x8000 before writing it. The frame follows straight after the write and holds
    // 0x1003, the address past the store, so RTI would not repeat it. Storing 0x80 sets N, and
    // with E the stacked CC is 0x88, which shows that the flags are updated before the write.
    EXPECT_EQ(f.bus.recorder.Diff({R8(0x1000, 0xB7, 1), R8(0x1001, 0x80, 1), R8(0x1002, 0x00, 1), R8(0x8000, 0, 1),
                                   W8(0x8000, 0x80, 1), W16(0x07FE, 0x1003, 1), W16(0x07FC, 0), W16(0x07FA, 0),
                                   W16(0x07F8, 0), W8(0x07F7, 0), W16(0x07F5, 0x8000), W8(0x07F4, 0x88),
                                   R16(0xFFF8, kIrqHandler)}),
              "")
        << "stacked CC is the store's: N set, Z and V clear";
    EXPECT_EQ(f.core.PC, kIrqHandler);
    f.bus.onWrite = nullptr;
    EXPECT_EQ(f.Step(), 19 + 2);
}

TEST(M6809Core, DiagnosticTextsAndCosts)
{
    struct Case
    {
        std::initializer_list<uint8_t> code;
        const char* text;
        int32_t cycles;
        uint16_t length;
    };
    // Prefixed pairs are consumed as two bytes. CWAI skips its operand without applying it: a mask
    // of 0x00 would otherwise clear CC, which the loop expects to stay 0x5A.
    const Case cases[] = {
        {{0x01}, "Illegal instruction", 6, 1},
        {{0x3E}, "Illegal instruction", 2, 1},
        {{0x7B}, "Illegal instruction", 2, 1},
        {{0x10, 0x20}, "Illegal instruction", 2, 2},
        {{0x10, 0x10}, "Illegal instruction", 2, 2},
        {{0x11, 0x21}, "Illegal instruction", 2, 2},
        {{0x11, 0x8E}, "Illegal instruction", 2, 2},
        {{0x13}, "SYNC opcode is not implemented.", 4, 1},
        {{0x3C, 0x00}, "CWAI opcode is not implemented.", 20, 2},
    };
    for (const Case& c : cases)
    {
        CoreFixture f;
        f.Code(c.code);
        f.core.CC = 0x5A;
        f.core.D = 0x1234;
        const std::string name = std::to_string(*c.code.begin()) + "/" + c.text;
        EXPECT_EQ(f.Step(), c.cycles) << name;
        EXPECT_EQ(f.core.PC, CoreFixture::kStart + c.length) << name;
        ASSERT_EQ(f.core.messages.size(), 1u) << name;
        EXPECT_EQ(f.core.messages[0], c.text) << name;
        EXPECT_EQ(f.core.CC, 0x5A) << name << ": CC untouched";
        EXPECT_EQ(f.core.D, 0x1234) << name;
        EXPECT_EQ(f.core.S, 0x0800) << name << ": nothing stacked";
        EXPECT_EQ(f.bus.recorder.OfKind("write8").size() + f.bus.recorder.OfKind("write16").size(), 0u) << name;
    }

    // 0x10 0x10 0x8E is the illegal pair followed by LDX immediate.
    CoreFixture f;
    // If the second 0x10 were taken as a new prefix, 0x10 0x8E would load Y. Instead the pair is
    // used up in 2 cycles and 0x8E runs as a page 1 LDX in 3.
    f.Code({0x10, 0x10, 0x8E, 0x12, 0x34});
    EXPECT_EQ(f.Step(), 2);
    EXPECT_EQ(f.Step(), 3);
    EXPECT_EQ(f.core.X, 0x1234);
    EXPECT_EQ(f.core.messages.size(), 1u);
}

TEST(M6809Core, RegisterInterface)
{
    struct Case
    {
        int number;
        uint16_t readBack;
    };
    // Registers 1, 2, 7 and 8 are 8 bits wide: they keep the low byte of the value, and reading
    // returns it with a zero high byte.
    const Case cases[] = {{0, 0xABCD}, {1, 0xCD}, {2, 0xCD}, {3, 0xABCD}, {4, 0xABCD},
                          {5, 0xABCD}, {6, 0xABCD}, {7, 0xCD}, {8, 0xCD}};
    for (const Case& c : cases)
    {
        CoreFixture f;
        f.core.D = 0x1122;
        f.core.SetRegister(c.number, 0xABCD);
        uint16_t v = 0;
        f.core.GetRegister(c.number, v);
        EXPECT_EQ(v, c.readBack) << "register " << c.number;
        if (c.number == 1)
        {
            EXPECT_EQ(f.core.D, 0xCD22) << "A is the high half of D";
        }
        if (c.number == 2)
        {
            EXPECT_EQ(f.core.D, 0x11CD) << "B is the low half of D";
        }
    }

    CoreFixture f;
    f.core.D = 0x1122;
    const uint16_t pc = f.core.PC, s = f.core.S;
    const uint8_t cc = f.core.CC;
    // Numbers outside 0 to 8 must change nothing. The 0x5A5A put in beforehand shows that
    // GetRegister leaves its output argument alone.
    for (int number : {-1, 9, 100})
    {
        f.core.SetRegister(number, 0xFFFF);
        uint16_t v = 0x5A5A;
        f.core.GetRegister(number, v);
        EXPECT_EQ(v, 0x5A5A) << "register " << number;
    }
    EXPECT_EQ(f.core.PC, pc);
    EXPECT_EQ(f.core.D, 0x1122);
    EXPECT_EQ(f.core.CC, cc);
    EXPECT_EQ(f.core.S, s);
}

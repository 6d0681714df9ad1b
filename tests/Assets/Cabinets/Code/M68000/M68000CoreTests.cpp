// The core itself: reset, the run loop and end-of-slice protocol, the store
// rule, bus charges, interrupts, stacks, Init and the sound-latch stub.
#include <gtest/gtest.h>

#include "tests/Assets/Cabinets/Code/Support/FailingAllocator.h"
#include "tests/Assets/Cabinets/Code/M68000/M68000TestCore.h"

namespace
{
// A NOP costs 4 cycles here, its opcode fetch, so budgets in the tests below are counted in steps
// of 4.
constexpr uint16_t kNop = 0x4E71;

TEST(M68000Core, ResetTakesTheVectorsFromTheImageAndRunsOneInstructionWithoutBudget)
{
    TestCore c;
    ASSERT_TRUE(c.ok);
    c.PutLong(0, 0x00007F00);
    c.PutLong(4, 0x00002000);
    c.Put(0x2000, {0x40C0, kNop}); // MOVE SR,D0
    // Reset must wipe the register value and the latched level planted here. Recording starts
    // before the call, so a vector read made through the bus would show up in bus.calls.
    c.regs[3] = 0x1234;
    c.pendingIrq[4] = 1;
    c.recording = true;
    c.Reset();
    EXPECT_TRUE(c.bus.calls.empty()) << "the vectors are read straight from the image";
    EXPECT_EQ(c.pc, 0x2000u);
    EXPECT_EQ(c.regs[15], 0x7F00u);
    EXPECT_EQ(c.usp, 0x7F00u);
    EXPECT_EQ(c.ssp, 0x7F00u);
    EXPECT_EQ(c.regs[3], 0u);
    EXPECT_EQ(c.pendingIrq[4], 0);
    // The budget starts below zero, yet Execute still runs one instruction before it looks at the
    // count. MOVE SR,D0 costs 4, so -15 becomes -19.
    EXPECT_EQ(c.cycles, -15);
    EXPECT_EQ(c.sr, 0xFFFF);

    c.Execute();
    EXPECT_EQ(c.endOfSliceCalls, 1);
    EXPECT_EQ(c.pc, 0x2002u) << "exactly one instruction";
    EXPECT_EQ(c.regs[0] & 0xFFFF, 0xFFFFu) << "reset status word with all five flags set";
    EXPECT_EQ(c.cycles, -19);
}

// Runs until cycles < 0, asks EndOfSlice, and continues while it answers 0.
class BudgetCore : public TestCore
{
public:
    int EndOfSlice() override
    {
        ++endOfSliceCalls;
        // The post-decrement gives exactly as many refills as were set: with 2, two calls answer 0
        // and the third answers 1. With 0, the first call already ends the run.
        if (refills-- > 0)
        {
            // The refill is added to the count, not assigned, so an overshoot of -2 leaves 8 for
            // the next slice instead of 10.
            cycles += 10;
            return 0;
        }
        return 1;
    }
    int refills = 0;
};

TEST(M68000Core, ExecuteCarriesTheOvershootAndContinuesWhileEndOfSliceAnswersZero)
{
    BudgetCore c;
    c.Clear();
    for (uint32_t a = 0x1000; a < 0x1100; a += 2)
        c.Put(a, {kNop});
    c.pc = 0x1000;
    c.cycles = 10; // 10 -> 6 -> 2 -> -2
    c.Execute();
    EXPECT_EQ(c.pc, 0x1006u);
    EXPECT_EQ(c.cycles, -2);
    EXPECT_EQ(c.endOfSliceCalls, 1);

    c.endOfSliceCalls = 0;
    c.refills = 2; // -2 + 10 = 8 -> 4 -> 0 -> -4, +10 = 6 -> 2 -> -2
    c.cycles = 0;
    c.Execute();
    EXPECT_EQ(c.endOfSliceCalls, 3);
    // Six NOPs run in all. From 0 the first gives -4; the refill to 6 allows two (2, -2); the
    // refill to 8 allows three (4, 0, -4), because a count of exactly 0 still lets one more
    // instruction run.
    EXPECT_EQ(c.pc, 0x1006u + 2 * (1 + 3 + 2));
}

// A byte is stored directly inside the RAM range, both ends included, and from the direct-write
// bound upwards. Elsewhere the "other" handler is asked, and the byte is stored when it answers 1.
// Address 0x200 appears twice to show both answers.
TEST(M68000Core, WritesFollowTheStoreRule)
{
    TestCore c;
    c.map[M68000Core::kMapRamFirst] = 0x100;
    c.map[M68000Core::kMapRamLast] = 0x1FF;
    c.map[M68000Core::kMapDirectWriteFrom] = 0x8000;
    ASSERT_EQ(c.Init(c.map, c.image.get()), 1);
    struct Case
    {
        uint32_t address;
        int acceptOther;
        bool asksOther;
        bool stored;
    } cases[] = {
        {0x100, 0, false, true},  {0x1FF, 0, false, true}, {0x200, 0, true, false}, {0x200, 1, true, true},
        {0x0FF, 0, true, false},  {0x7FFF, 0, true, false}, {0x8000, 0, false, true}, {0xFFFFF, 0, false, true},
    };
    for (const Case& k : cases)
    {
        // Clearing the byte and the log first means that neither a stored value nor a handler call
        // can be left over from the row before.
        c.image[k.address] = 0;
        c.bus.Clear();
        c.acceptOther = k.acceptOther;
        int before = c.cycles;
        // The value is wider than a byte on purpose: 0x1AB must arrive as 0xAB.
        c.BusWrite8(k.address, 0x1AB);
        EXPECT_EQ(c.cycles, before) << "writes cost nothing";
        EXPECT_EQ(c.bus.OfKind("other").size(), k.asksOther ? 1u : 0u) << std::hex << k.address;
        EXPECT_EQ(c.image[k.address], k.stored ? 0xAB : 0x00) << std::hex << k.address;
    }
}

TEST(M68000Core, OddWordAndLongAccessesGoByteByByteBigEndianAndAddressesAreMasked)
{
    TestCore c;
    c.cycles = 100;
    // The four bytes land at 0x2001 to 0x2004 as 11 22 33 44, so the word at 0x2003 reads 0x3344.
    // An odd address raises no address error.
    c.BusWrite32(0x2001, 0x11223344);
    EXPECT_EQ(c.image[0x2001], 0x11);
    EXPECT_EQ(c.image[0x2004], 0x44);
    EXPECT_EQ(c.BusRead16(0x2003), 0x3344);
    EXPECT_EQ(c.BusRead32(0xF02001), 0x11223344u) << "the mask 0xFFFFF drops the high bits";
    EXPECT_EQ(c.BusRead8(0x2002), 0x22);
    // The charge goes by the size of the access, not by the bytes it is split into: 4 for the
    // word, 8 for the long, 4 for the byte. The write before them was free, so 84 cycles remain.
    EXPECT_EQ(c.cycles, 100 - 4 - 8 - 4);

    c.Write16(0x1F03001, 0xBEEF);
    EXPECT_EQ(c.Word(0x3001), 0xBEEF) << "Write16 masks before the write slot";
    c.Write8(0x1F03005, 0x77);
    EXPECT_EQ(c.image[0x3005], 0x77);
}

TEST(M68000Core, InterruptAtOrBelowTheMaskOnlyLatchesUntilMoveToSrLowersIt)
{
    TestCore c;
    c.Clear();
    c.LoadSr(0x2300);
    // The vector of level n lies at 0x60 + 4 * n, which gives 0x6C for level 3.
    c.PutLong(0x6C, 0x5000);
    c.RaiseInterrupt(3);
    EXPECT_EQ(c.pendingIrq[3], 1);
    EXPECT_EQ(c.regs[15], 0x8000u) << "nothing pushed";

    // ANDI to SR lowers the mask without taking the waiting level.
    c.Step({0x027C, 0xF2FF});
    // 0x2300 & 0xF2FF is 0x2200, so the mask is 2 and level 3 could be taken, but ANDI makes no
    // interrupt check.
    EXPECT_EQ((c.sr >> 8) & 7, 2);
    EXPECT_EQ(c.pendingIrq[3], 1);
    c.LoadSr(0x2300);

    // MOVE #0x2200,SR takes it at once: 16 for the move, 44 + 8 for the entry.
    c.LoadSr(0x2300 | 0x05); // Z and C set, so the pushed word shows the flags
    int used = c.Step({0x46FC, 0x2200});
    EXPECT_EQ(used, 16 + 52);
    EXPECT_EQ(c.pc, 0x5000u);
    EXPECT_EQ(c.pendingIrq[3], 0);
    EXPECT_EQ(c.regs[15], 0x8000u - 6);
    // The entry runs after the move has finished, so the frame holds the new status word 0x2200
    // and not the 0x2305 loaded before it. The six bytes are a word at 0x7FFA and a long at
    // 0x7FFC.
    EXPECT_EQ(c.Word(0x7FFA), 0x2200) << "status word at the top of the frame";
    EXPECT_EQ(c.Long(0x7FFC), TestCore::kCodeBase + 4) << "return address above it";
    // Taking the interrupt raises the mask from 2 to the level taken, 3, which holds back a
    // further request of the same level.
    EXPECT_EQ(c.sr & 0x2700, 0x2300);
    EXPECT_EQ(c.ssp, c.regs[15]);
}

// Level 7 gets no special treatment: at mask 7 it waits like the other levels, whereas on a real
// 68000 it cannot be masked.
TEST(M68000Core, LevelSevenAtMaskSevenOnlyLatches)
{
    TestCore c;
    c.Clear();
    c.RaiseInterrupt(7);
    EXPECT_EQ(c.pendingIrq[7], 1);
    EXPECT_EQ(c.regs[15], 0x8000u);
    c.RaiseInterrupt(0);
    c.RaiseInterrupt(8);
    EXPECT_EQ(c.pendingIrq[0], 0) << "levels outside 1-7 are ignored";
}

TEST(M68000Core, UserStateInterruptUsesTheSupervisorStackAndRteReturnsToTheUserStack)
{
    TestCore c;
    c.Clear();
    c.LoadSr(0x0000);
    c.regs[15] = 0x4000; // user stack
    c.ssp = 0x8000;
    // With usp at 0, the 0x4000 expected later can come only from the A7 value saved on entry.
    c.usp = 0;
    c.PutLong(0x64, 0x6000);
    c.Put(0x6000, {0x4E73}); // RTE
    c.pc = 0x1234;
    c.RaiseInterrupt(1);
    EXPECT_EQ(c.usp, 0x4000u);
    EXPECT_EQ(c.regs[15], 0x8000u - 6);
    EXPECT_EQ(c.sr & 0x2700, 0x2100);
    EXPECT_EQ(c.pc, 0x6000u);

    c.StepAtPc();
    EXPECT_EQ(c.pc, 0x1234u);
    EXPECT_EQ(c.regs[15], 0x4000u) << "popped status word has S clear";
    // RTE takes six bytes off the supervisor stack, 0x7FFA + 6 = 0x8000, and that pointer must be
    // stored in ssp before A7 becomes the user stack.
    EXPECT_EQ(c.ssp, 0x8000u);
    EXPECT_EQ(c.sr & 0x2000, 0);
}

TEST(M68000Core, PendingLevelOneWaitsWhileTheFrameHasCyclesLeft)
{
    TestCore c;
    c.Clear();
    c.PutLong(0x64, 0x6100);
    c.PutLong(0x68, 0x6200);
    struct Case
    {
        int level;
        int frameCyclesLeft;
        bool taken;
    } cases[] = {{1, 1, false}, {1, 500, false}, {1, 0, true}, {1, -3, true}, {2, 1, true}};
    for (const Case& k : cases)
    {
        // The vectors are written once, before the loop, so these rows depend on Clear leaving
        // them in the image.
        c.Clear();
        c.pc = 0x1000;
        // The latch is set directly because RaiseInterrupt could take the level at once. The frame
        // count holds back level 1 while it is above 0, and level 2 ignores it.
        c.pendingIrq[k.level] = 1;
        c.frameCyclesLeft = k.frameCyclesLeft;
        c.LoadSr(0x2000);
        c.CheckInterrupts();
        EXPECT_EQ(c.pendingIrq[k.level], k.taken ? 0 : 1) << k.level << " " << k.frameCyclesLeft;
        EXPECT_EQ(c.pc, k.taken ? 0x6000u + 0x100 * k.level : 0x1000u);
    }
}

TEST(M68000Core, CheckInterruptsTakesOnlyTheHighestLevelAboveTheMask)
{
    TestCore c;
    c.Clear();
    c.PutLong(0x60 + 4 * 6, 0x6600);
    c.pendingIrq[2] = c.pendingIrq[4] = c.pendingIrq[6] = 1;
    c.LoadSr(0x2400);
    c.CheckInterrupts();
    EXPECT_EQ(c.pc, 0x6600u);
    EXPECT_EQ(c.pendingIrq[6], 0);
    EXPECT_EQ(c.pendingIrq[4], 1) << "at the mask: waits";
    EXPECT_EQ(c.pendingIrq[2], 1) << "only one level per check";
    // The mask is now 6, so levels 4 and 2 stay latched until it is lowered and checked again.
    EXPECT_EQ((c.sr >> 8) & 7, 6);
}

// A board that uses the deferred-interrupt protocol.
class DeferringCore : public TestCore
{
public:
    int EndOfSlice() override
    {
        if (deferredLevel)
        {
            // The saved budget goes back before the interrupt is raised, so the entry cost comes
            // off the restored count. Done the other way round, that cost would be overwritten.
            // Both fields are then cleared, or the next end of slice would raise the level again.
            cycles = savedCycles;
            RaiseInterrupt(deferredLevel);
            savedCycles = deferredLevel = 0;
            return 0;
        }
        return 1;
    }
};

TEST(M68000Core, ScheduleInterruptEndsTheSliceAfterTheDelayAndTheBoardResumesIt)
{
    DeferringCore c;
    c.Clear();
    c.LoadSr(0x2000);
    c.PutLong(0x60 + 4 * 4, 0x6000);
    for (uint32_t a = 0x1000; a < 0x1100; a += 2)
        c.Put(a, {kNop});
    c.Put(0x6000, {kNop, kNop, kNop});
    c.pc = 0x1000;
    c.cycles = 100;
    // The running budget becomes 6 while the 100 is kept aside: 6 -> 2 -> -2 ends the slice after
    // two NOPs.
    c.ScheduleInterrupt(6, 4); // two NOPs, then the interrupt
    EXPECT_EQ(c.savedCycles, 100);
    c.Execute();
    EXPECT_EQ(c.Long(0x7FFC), 0x1004u) << "interrupted after two instructions";
    EXPECT_EQ(c.deferredLevel, 0);
    // The handler starts with 100 - 52 = 48 cycles, more than its three NOPs use, so the end state
    // is checked by bounds rather than exact values.
    EXPECT_LT(c.cycles, 0);
    EXPECT_GT(c.pc, 0x6000u) << "the slice went on in the handler";
}

// A7 is first saved to the pointer that the old S bit selects and then loaded from the one that
// the new S bit selects. The save happens even when the state stays the same: in the third row ssp
// goes from 0x1111 to 0x8000.
TEST(M68000Core, SwapStacksFollowsTheOldAndNewSupervisorBits)
{
    struct Case
    {
        uint16_t oldSr, newSr;
        uint32_t a7, usp, ssp;          // before
        uint32_t wantA7, wantUsp, wantSsp; // after
    } cases[] = {
        {0x2000, 0x0000, 0x8000, 0x4000, 0x1111, 0x4000, 0x4000, 0x8000}, // supervisor -> user
        {0x0000, 0x2000, 0x4000, 0x2222, 0x8000, 0x8000, 0x4000, 0x8000}, // user -> supervisor
        {0x2000, 0x2700, 0x8000, 0x4000, 0x1111, 0x8000, 0x4000, 0x8000}, // stays supervisor
        {0x0000, 0x0000, 0x4000, 0x2222, 0x8000, 0x4000, 0x4000, 0x8000}, // stays user
    };
    for (const Case& k : cases)
    {
        TestCore c;
        c.regs[15] = k.a7;
        c.usp = k.usp;
        c.ssp = k.ssp;
        // SwapStacks gets the old status word as its argument and reads the new one from sr, so sr
        // has to be set first.
        c.sr = k.newSr;
        c.SwapStacks(k.oldSr);
        EXPECT_EQ(c.regs[15], k.wantA7) << std::hex << k.oldSr << "->" << k.newSr;
        EXPECT_EQ(c.usp, k.wantUsp) << std::hex << k.oldSr << "->" << k.newSr;
        EXPECT_EQ(c.ssp, k.wantSsp) << std::hex << k.oldSr << "->" << k.newSr;
    }
}

TEST(M68000Core, InitReportsAFailedTableAllocationAndTheCoreStaysSafe)
{
    uint32_t map[M68000Core::kMapWords] = {};
    map[M68000Core::kMapAddressMask] = 0xFFFF;
    // A long that starts at the highest masked address, 0xFFFF, ends at 0x10002, still inside the
    // array.
    std::unique_ptr<uint8_t[]> image(new uint8_t[0x10004]());
    {
        M68000Core c;
        FailingAllocator::FailAfter(0);
        int result = c.Init(map, image.get());
        // The allocator is restored before the first expectation, since a failing EXPECT allocates
        // memory for its message.
        FailingAllocator::Reset();
        EXPECT_EQ(result, 0);
        EXPECT_EQ(c.opcodeTable, nullptr);
        c.Reset();
        // The budget is set after Reset, which loads its own count. If it is still 100 afterwards,
        // Execute ran nothing without a table.
        c.cycles = 100;
        c.Execute(); // returns at once
        EXPECT_EQ(c.cycles, 100);
        c.ApplyTitleHooks(3);
    } // destroying it is safe
    {
        M68000Core c;
        ASSERT_EQ(c.Init(map, image.get()), 1);
        ASSERT_EQ(c.Init(map, image.get()), 1) << "a second Init releases the first table (LeakSanitizer checks)";
        EXPECT_NE(c.opcodeTable, nullptr);
    }
}

TEST(M68000Core, ConstructionSetsTheDocumentedStartAndTheSoundLatchStub)
{
    // This is a bare core without Init, so the values below come from the constructor alone.
    M68000Core c;
    EXPECT_EQ(c.stackRegIndex, 15u);
    EXPECT_EQ(c.opcodeTable, nullptr);
    EXPECT_EQ(c.lastMusicCode, 0u);
    EXPECT_EQ(c.frameCyclesLeft, 0);
    EXPECT_EQ(c.soundLatch.commandLatch, 0u);
    EXPECT_EQ(c.soundLatch.flags, 0u);
    EXPECT_EQ(c.soundLatch.status, 0xFFFFu);
    EXPECT_EQ(c.soundLatch.playedSounds.Count(), 0);
    c.SetLine(5);
    EXPECT_EQ(c.lineState, 5);
}
} // namespace

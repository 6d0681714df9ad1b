// Moves, program flow, status-register and system instructions, one row per
// case. Rows start from TestCore::Clear(): supervisor, mask 7, flags clear,
// A7 = 0x8000, usp = 0x4000.
#include <gtest/gtest.h>

#include "tests/Assets/Cabinets/Code/M68000/M68000InstructionCase.h"

namespace
{
// Address of the opcode in the table rows. Displacements relative to the program counter are
// counted from kBase + 2, the word after it.
constexpr uint32_t kBase = TestCore::kCodeBase;

// The cycles in these rows are the sum of the bus reads: 4 for a byte or word, 8 for a long,
// nothing for a write. TST.B (xxx).L costs 4 for the opcode, 8 for the address and 4 for the
// operand, which makes 16.
TEST(M68000Instructions, DataMovement)
{
    RunCases({
        {"MOVE.B #0x80,D1 keeps the upper 24 bits", {0x123C, 0x0080},
         [](TestCore& c) { c.regs[1] = 0x12345600; c.LoadSr(0x2700 | kZ | kV | kC | kX); },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[1], 0x12345680u);
             // N comes from bit 7 of the byte. Z, V and C were set beforehand and must be cleared,
             // while X must survive, since MOVE does not touch it.
             EXPECT_EQ(Ccr(c), kN | kX);
         }, 8},
        {"MOVEA.W #0x8000,A0 sign-extends and leaves the flags", {0x307C, 0x8000},
         [](TestCore& c) { c.LoadSr(0x2700 | kZ | kC); },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[8], 0xFFFF8000u);
             // A move to an address register leaves the condition codes alone, so the flags set
             // beforehand are still there even though the value is negative.
             EXPECT_EQ(Ccr(c), kZ | kC);
         }, 8},
        {"MOVEQ #-1,D0", {0x70FF}, nullptr,
         [](TestCore& c) {
             EXPECT_EQ(c.regs[0], 0xFFFFFFFFu);
             EXPECT_EQ(Ccr(c), kN);
         }, 4},
        {"MOVE.L (A0)+,(A0)+ reads, then writes 4 further", {0x20D8},
         [](TestCore& c) { c.regs[8] = 0x2000; c.PutLong(0x2000, 0x11223344); },
         [](TestCore& c) {
             // Both operands use A0, so the order decides the result: read at 0x2000, step to
             // 0x2004, write there, step to 0x2008. Working out the destination before the source
             // step would write the long back onto itself.
             EXPECT_EQ(c.Long(0x2004), 0x11223344u);
             EXPECT_EQ(c.regs[8], 0x2008u);
         }, 12},
        {"MOVE.W D3,-(A7) on the stack", {0x3F03},
         [](TestCore& c) { c.regs[3] = 0xABCD0000; },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[15], 0x7FFEu);
             // The flags follow the word that was moved: D3 is 0xABCD0000, whose low word is zero,
             // so Z is set and N stays clear.
             EXPECT_EQ(Ccr(c), kZ);
         }, 4},
        {"MOVE.W D0,(xxx).L single opcode", {0x33C0, 0x0000, 0x3000},
         [](TestCore& c) { c.regs[0] = 0xFFFF9876; },
         [](TestCore& c) {
             EXPECT_EQ(c.Word(0x3000), 0x9876);
             EXPECT_EQ(Ccr(c), kN);
         }, 12},
        {"LEA (8,A1),A2 is unmasked", {0x45E9, 0x0008},
         [](TestCore& c) { c.regs[9] = 0xFF001000; },
         [](TestCore& c) { EXPECT_EQ(c.regs[10], 0xFF001008u); }, 8},
        {"CLR.L D4", {0x4284},
         [](TestCore& c) { c.regs[4] = 0x80000000; c.LoadSr(0x2700 | kN | kV | kC | kX); },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[4], 0u);
             // CLR sets Z and clears N, V and C, but X passes through unchanged.
             EXPECT_EQ(Ccr(c), kZ | kX);
         }, 4},
        {"CLR.B D4 clears the low byte only", {0x4204},
         [](TestCore& c) { c.regs[4] = 0x123456FF; },
         [](TestCore& c) { EXPECT_EQ(c.regs[4], 0x12345600u); }, 4},
        {"TST.W A0 reads the address register", {0x4A48},
         [](TestCore& c) { c.regs[8] = 0x00018000; },
         [](TestCore& c) { EXPECT_EQ(Ccr(c), kN); }, 4},
        {"TST.L -(A1)", {0x4AA1},
         [](TestCore& c) { c.regs[9] = 0x2004; c.LoadSr(0x2700 | kV | kC); },
         [](TestCore& c) {
             // The pre-decrement is the operand size, 4, and happens before the read, so the long
             // tested is the zero at 0x2000.
             EXPECT_EQ(c.regs[9], 0x2000u);
             EXPECT_EQ(Ccr(c), kZ);
         }, 12},
        {"TST.B (xxx).L single opcode", {0x4A39, 0x0000, 0x2000},
         [](TestCore& c) { c.image[0x2000] = 0x80; },
         [](TestCore& c) { EXPECT_EQ(Ccr(c), kN); }, 16},
        {"MOVEP.L D0,(0,A1) skips every other byte", {0x01C9, 0x0000},
         [](TestCore& c) {
             c.regs[0] = 0x11223344;
             c.regs[9] = 0x3000;
             // The filler makes a stray write visible: MOVEP must leave the bytes in between at
             // 0xEE. The most significant byte goes to the lowest address.
             for (int i = 0; i < 8; ++i)
                 c.image[0x3000 + i] = 0xEE;
         },
         [](TestCore& c) {
             const uint8_t want[8] = {0x11, 0xEE, 0x22, 0xEE, 0x33, 0xEE, 0x44, 0xEE};
             for (int i = 0; i < 8; ++i)
                 EXPECT_EQ(c.image[0x3000 + i], want[i]) << i;
         }, 8},
        {"MOVEP.W (2,A1),D3 loads the low word", {0x0709, 0x0002},
         [](TestCore& c) {
             // The word form replaces the low half only, so the 0xAAAA in the upper half must
             // survive the load.
             c.regs[3] = 0xAAAABBBB;
             c.regs[9] = 0x3000;
             // The first byte is at 0x3000 + 2 and supplies the high half of the word; the second
             // follows two addresses further on.
             c.image[0x3002] = 0x12;
             c.image[0x3004] = 0x34;
         },
         [](TestCore& c) { EXPECT_EQ(c.regs[3], 0xAAAA1234u); }, 16},
        {"MOVEP.L (0,A1),D3", {0x0749, 0x0000},
         [](TestCore& c) {
             c.regs[9] = 0x3000;
             // Written as words, these put 11, 22, 33 and 44 at the even addresses with a zero
             // after each; the zeros must not reach D3.
             c.Put(0x3000, {0x1100, 0x2200, 0x3300, 0x4400});
         },
         [](TestCore& c) { EXPECT_EQ(c.regs[3], 0x11223344u); }, 24},
    });
}

TEST(M68000Instructions, MemoryDestinationsAreWrittenWithoutAReadAndSourcesComeFirst)
{
    TestCore c;
    c.Clear();
    c.regs[8] = 0x2000;
    c.recording = true;
    EXPECT_EQ(c.Step({0x4250}), 4) << "CLR.W (A0): the fetch only";
    // An empty Diff means that the recorded calls match the list in order. A real 68000 reads the
    // operand of CLR before writing it; here no such read may appear.
    EXPECT_EQ(c.bus.Diff({{"read16", kBase, 0x4250, -1}, {"write16", 0x2000, 0, -1}}), "");

    c.bus.Clear();
    c.regs[9] = 0x2100;
    c.PutLong(0x2100, 0xCAFEF00D);
    // The source is read before the extension word of the destination is fetched, and the write to
    // 0x2000 + 0x10 = 0x2010 comes last.
    c.Step({0x2159, 0x0010}); // MOVE.L (A1)+,(16,A0)
    EXPECT_EQ(c.bus.Diff({{"read16", kBase, 0x2159, -1},
                          {"read32", 0x2100, 0xCAFEF00D, -1},
                          {"read16", kBase + 2, 0x0010, -1},
                          {"write32", 0x2010, 0xCAFEF00D, -1}}),
              "");
}

TEST(M68000Instructions, Flow)
{
    // A row runs a single instruction, so branch targets need no code. In the conditional rows a
    // taken branch costs 10 and a short one not taken 4, while the word form costs 10 either way.
    RunCases({
        {"BNE.S not taken", {0x66FE}, [](TestCore& c) { c.LoadSr(0x2700 | kZ); },
         [](TestCore& c) { EXPECT_EQ(c.pc, kBase + 2); }, 4},
        {"BNE.S taken onto itself", {0x66FE}, nullptr, [](TestCore& c) { EXPECT_EQ(c.pc, kBase); }, 10},
        {"BRA.S", {0x6010}, nullptr, [](TestCore& c) { EXPECT_EQ(c.pc, kBase + 2 + 0x10); }, 10},
        {"BEQ.W not taken skips the displacement", {0x6700, 0x0100}, nullptr,
         [](TestCore& c) { EXPECT_EQ(c.pc, kBase + 4); }, 10},
        {"BEQ.W taken", {0x6700, 0xFFFE}, [](TestCore& c) { c.LoadSr(0x2700 | kZ); },
         [](TestCore& c) { EXPECT_EQ(c.pc, kBase); }, 10},
        {"BGT.S with N = V and Z clear", {0x6E04}, [](TestCore& c) { c.LoadSr(0x2700 | kN | kV); },
         [](TestCore& c) { EXPECT_EQ(c.pc, kBase + 6); }, 10},
        {"BLE.S with N != V", {0x6F04}, [](TestCore& c) { c.LoadSr(0x2700 | kN); },
         [](TestCore& c) { EXPECT_EQ(c.pc, kBase + 6); }, 10},
        {"BHI.S with C set is not taken", {0x6204}, [](TestCore& c) { c.LoadSr(0x2700 | kC); },
         [](TestCore& c) { EXPECT_EQ(c.pc, kBase + 2); }, 4},
        {"BSR.S pushes the address after the opcode", {0x6120}, nullptr,
         [](TestCore& c) {
             // The target is kBase + 2 + 0x20. The return address pushed is also based on kBase +
             // 2, since the short form has no extension word.
             EXPECT_EQ(c.pc, kBase + 0x22);
             EXPECT_EQ(c.regs[15], 0x7FFCu);
             EXPECT_EQ(c.Long(0x7FFC), kBase + 2);
         }, 4},
        {"BSR.W pushes the address after the displacement", {0x6100, 0x0040}, nullptr,
         [](TestCore& c) {
             // Two bases differ here: the jump counts from the displacement word at kBase + 2, but
             // the return address must lie behind that word, at kBase + 4.
             EXPECT_EQ(c.pc, kBase + 2 + 0x40);
             EXPECT_EQ(c.Long(0x7FFC), kBase + 4);
         }, 10},
        {"DBRA D0 at 0 falls through", {0x51C8, 0xFFFE}, [](TestCore& c) { c.regs[0] = 0x12340000; },
         [](TestCore& c) {
             // The counter is the low word alone: 0x0000 wraps to 0xFFFF, which ends the loop, and
             // no borrow reaches the upper half 0x1234.
             EXPECT_EQ(c.regs[0], 0x1234FFFFu);
             EXPECT_EQ(c.pc, kBase + 4);
         }, 16},
        {"DBRA D0 loops", {0x51C8, 0xFFFE}, [](TestCore& c) { c.regs[0] = 0x12340002; },
         [](TestCore& c) {
             // The counter goes from 2 to 1 and has not reached 0xFFFF, so the displacement -2
             // leads back from kBase + 2 to the instruction itself.
             EXPECT_EQ(c.regs[0], 0x12340001u);
             EXPECT_EQ(c.pc, kBase);
         }, 10},
        {"DBNE D1 with Z clear ends at once", {0x56C9, 0xFFFE}, [](TestCore& c) { c.regs[1] = 7; },
         [](TestCore& c) {
             // The condition is tested first. As it already holds, the loop ends and D1 is not
             // counted down.
             EXPECT_EQ(c.regs[1], 7u);
             EXPECT_EQ(c.pc, kBase + 4);
         }, 16},
        {"DBT always ends", {0x50C9, 0xFFFE}, nullptr, [](TestCore& c) { EXPECT_EQ(c.pc, kBase + 4); }, 16},
        {"ST (A0)", {0x50D0}, [](TestCore& c) { c.regs[8] = 0x2000; },
         [](TestCore& c) { EXPECT_EQ(c.image[0x2000], 0xFF); }, 4},
        {"SF D0 clears the low byte only", {0x51C0}, [](TestCore& c) { c.regs[0] = 0x123456FF; },
         [](TestCore& c) { EXPECT_EQ(c.regs[0], 0x12345600u); }, 4},
        {"SCS -(A7) steps by 2", {0x55E7}, [](TestCore& c) { c.LoadSr(0x2700 | kC); },
         [](TestCore& c) {
             // A byte pushed through A7 moves the pointer by 2, not 1, which keeps the stack on an
             // even address. The byte itself goes to the lower address.
             EXPECT_EQ(c.regs[15], 0x7FFEu);
             EXPECT_EQ(c.image[0x7FFE], 0xFF);
         }, 4},
        {"JMP (4,A0)", {0x4EE8, 0x0004}, [](TestCore& c) { c.regs[8] = 0x3000; },
         [](TestCore& c) { EXPECT_EQ(c.pc, 0x3004u); }, 8},
        {"JSR (A2)", {0x4E92}, [](TestCore& c) { c.regs[10] = 0x3000; },
         [](TestCore& c) {
             EXPECT_EQ(c.pc, 0x3000u);
             EXPECT_EQ(c.Long(0x7FFC), kBase + 2);
         }, 4},
        {"JSR (d16,PC) pushes the address after the extension word", {0x4EBA, 0x0100}, nullptr,
         [](TestCore& c) {
             EXPECT_EQ(c.pc, kBase + 2 + 0x100);
             EXPECT_EQ(c.Long(0x7FFC), kBase + 4);
         }, 8},
        {"JSR (xxx).L", {0x4EB9, 0x0000, 0x3000}, nullptr,
         [](TestCore& c) {
             EXPECT_EQ(c.pc, 0x3000u);
             // The opcode and the four-byte target make six bytes, so the return address is kBase
             // + 6.
             EXPECT_EQ(c.Long(0x7FFC), kBase + 6);
         }, 12},
    });
}

// The bus order matters when the stack and the code overlap: the return address is written first,
// so a push onto the operand would change the target that is read next.
TEST(M68000Instructions, JsrAbsoluteLongPushesBeforeItReadsTheTarget)
{
    TestCore c;
    c.Clear();
    c.recording = true;
    c.Step({0x4EB9, 0x0000, 0x3000});
    EXPECT_EQ(c.bus.Diff({{"read16", kBase, 0x4EB9, -1},
                          {"write32", 0x7FFC, kBase + 6, -1},
                          {"read32", kBase + 2, 0x3000, -1}}),
              "");
}

TEST(M68000Instructions, TrapFromUserStatePushesOnTheSupervisorStack)
{
    TestCore c;
    c.Clear();
    c.LoadSr(0x0300 | kN | kC);
    c.regs[15] = 0x4000;
    c.usp = 0;
    c.ssp = 0x8000;
    // The vector of TRAP #n lies at 0x80 + 4 * n, which is 0xBC for 15.
    c.PutLong(0xBC, 0x5000);
    int used = c.Step({0x4E4F}); // TRAP #15
    // The 4 is the opcode fetch, and 44 + 8 is the same entry cost that an interrupt has.
    EXPECT_EQ(used, 4 + 44 + 8);
    EXPECT_EQ(c.pc, 0x5000u);
    EXPECT_EQ(c.usp, 0x4000u);
    EXPECT_EQ(c.regs[15], 0x8000u - 6);
    // The frame holds the status word from before the trap, with S clear, so that RTE can find its
    // way back to user state.
    EXPECT_EQ(c.Word(0x7FFA), 0x0300 | kN | kC);
    EXPECT_EQ(c.Long(0x7FFC), kBase + 2);
    EXPECT_EQ(c.sr & 0xFF00, 0x2300) << "S set, mask kept";
    // A7 has moved down to 0x7FFA while ssp still holds 0x8000. An interrupt entry differs: it
    // brings ssp into line with A7.
    EXPECT_EQ(c.ssp, 0x8000u) << "a trap leaves ssp as it was";
    EXPECT_EQ(Ccr(c), kN | kC);
}

TEST(M68000Instructions, StatusRegister)
{
    // The CCR forms work on the low byte: 0x1F & 0xFE gives 0x1E, and Z (4) ^ 0x1F gives 0x1B,
    // which is X, N, V and C. The system byte stays as loaded.
    RunCases({
        {"ANDI #0xFE,CCR clears C only", {0x023C, 0x00FE},
         [](TestCore& c) { c.LoadSr(0x2500 | 0x1F); },
         [](TestCore& c) { EXPECT_EQ(c.ComposeSr(), 0x2500 | 0x1E); }, 16},
        {"ORI #0x11,CCR", {0x003C, 0x0011}, nullptr,
         [](TestCore& c) { EXPECT_EQ(c.ComposeSr(), 0x2700 | kX | kC); }, 16},
        {"EORI #0x1F,CCR", {0x0A3C, 0x001F}, [](TestCore& c) { c.LoadSr(0x2700 | kZ); },
         [](TestCore& c) { EXPECT_EQ(c.ComposeSr(), 0x2700 | kX | kN | kV | kC); }, 16},
        {"EORI #0x2000,SR leaves supervisor state but exchanges no stacks", {0x0A7C, 0x2000}, nullptr,
         [](TestCore& c) {
             EXPECT_EQ(c.sr & 0x2000, 0);
             // After EORI, S is clear but A7 still points at the supervisor stack. MOVE to SR in
             // the next rows does exchange the two pointers.
             EXPECT_EQ(c.regs[15], 0x8000u);
         }, 16},
        {"MOVE #0,SR from supervisor state switches to the user stack", {0x46FC, 0x0000}, nullptr,
         [](TestCore& c) {
             EXPECT_EQ(c.ssp, 0x8000u);
             EXPECT_EQ(c.regs[15], 0x4000u);
         }, 16},
        {"MOVE #0x2000,SR from user state", {0x46FC, 0x2000},
         [](TestCore& c) { c.LoadSr(0); c.regs[15] = 0x4000; c.usp = 0; },
         [](TestCore& c) {
             // The row sets usp to 0, so the 0x4000 here shows that A7 was saved before the
             // supervisor pointer was loaded into it.
             EXPECT_EQ(c.usp, 0x4000u);
             EXPECT_EQ(c.regs[15], 0x8000u);
         }, 16},
        {"MOVE D1,CCR keeps the system byte", {0x44C1},
         [](TestCore& c) { c.regs[1] = 0xFF15; },
         [](TestCore& c) { EXPECT_EQ(c.ComposeSr(), 0x2700 | 0x15); }, 12},
        {"MOVE SR,D0 replaces the low word", {0x40C0},
         [](TestCore& c) { c.regs[0] = 0xAAAA5555; c.LoadSr(0x2704); },
         [](TestCore& c) { EXPECT_EQ(c.regs[0], 0xAAAA2704u); }, 4},
        {"MOVE SR,(A0)", {0x40D0}, [](TestCore& c) { c.regs[8] = 0x2000; c.LoadSr(0x2008); },
         [](TestCore& c) { EXPECT_EQ(c.Word(0x2000), 0x2008); }, 4},
        {"MOVE A3,USP", {0x4E63}, [](TestCore& c) { c.regs[11] = 0x1234; },
         [](TestCore& c) {
             // In supervisor state usp is merely the stored pointer, so writing it must not move
             // the A7 in use.
             EXPECT_EQ(c.usp, 0x1234u);
             EXPECT_EQ(c.regs[15], 0x8000u);
         }, 6},
        {"MOVE USP,A3", {0x4E6B}, nullptr, [](TestCore& c) { EXPECT_EQ(c.regs[11], 0x4000u); }, 6},
        {"MOVES is ignored and consumes nothing", {0x0E50, 0x1800}, [](TestCore& c) { c.regs[8] = 0x2000; },
         [](TestCore& c) {
             // The program counter stops right after the opcode, so the extension word 0x1800
             // would be run as the next instruction.
             EXPECT_EQ(c.pc, kBase + 2);
             EXPECT_EQ(c.regs[1], 0u);
         }, 4},
    });
}

TEST(M68000Instructions, ImmediateFormsToSrTakeNoInterruptButMoveToSrDoes)
{
    TestCore c;
    c.Clear();
    // Level 6 has its vector at 0x60 + 24 = 0x78.
    c.PutLong(0x60 + 4 * 6, 0x6000);
    c.Step({0x007C, 0x0700}); // ORI #0x0700,SR
    c.RaiseInterrupt(6);
    EXPECT_EQ(c.pendingIrq[6], 1) << "mask 7 only latches";
    c.Step({0x027C, 0xF8FF}); // ANDI #0xF8FF,SR lowers the mask to 0
    EXPECT_EQ((c.sr >> 8) & 7, 0);
    EXPECT_EQ(c.pendingIrq[6], 1) << "still waiting";
    // The status word is already 0x2000 at this point, so the move changes no bit of it. The
    // interrupt is taken because MOVE to SR checks the latches, not because the mask changed.
    c.Step({0x46FC, 0x2000}); // MOVE #0x2000,SR
    EXPECT_EQ(c.pendingIrq[6], 0);
    EXPECT_EQ(c.pc, 0x6000u);
}

TEST(M68000Instructions, MoveFromSrShowsTheFlagsAndTheLoadedSystemBits)
{
    TestCore c;
    c.PutLong(0, 0x8000);
    c.PutLong(4, kBase);
    c.Reset();
    // Five words make four instructions, as MOVE #0x2700,SR takes two. The first MOVE SR sees the
    // reset value 0xFFFF.
    c.Put(kBase, {0x40C0, 0x46FC, 0x2700, 0x4A81, 0x40C0}); // MOVE SR,D0; MOVE #0x2700,SR; TST.L D1; MOVE SR,D0
    c.StepAtPc();
    EXPECT_EQ(c.regs[0] & 0xFFFF, 0xFFFFu);
    c.StepAtPc();
    c.StepAtPc();
    c.StepAtPc();
    // Reset cleared D1, so TST.L sets Z, and the second read gives 0x2700 plus 4. The flags have
    // to be merged into the loaded system bits each time the word is read.
    EXPECT_EQ(c.regs[0] & 0xFFFF, 0x2704u);
}

TEST(M68000Instructions, SystemAndControl)
{
    RunCases({
        {"MOVEM.L D0-D1/A0,-(A7)", {0x48E7, 0xC080},
         [](TestCore& c) { c.regs[0] = 0xD0; c.regs[1] = 0xD1; c.regs[8] = 0xA0; },
         [](TestCore& c) {
             // Registers go down from the highest, so A0 is stored first at 0x7FFC and D0 last at
             // 0x7FF4. The mask is reversed in this mode: bit 15 stands for D0 and bit 7 for A0,
             // hence 0xC080.
             EXPECT_EQ(c.Long(0x7FFC), 0xA0u);
             EXPECT_EQ(c.Long(0x7FF8), 0xD1u);
             EXPECT_EQ(c.Long(0x7FF4), 0xD0u);
             EXPECT_EQ(c.regs[15], 0x7FF4u);
         }, 8},
        {"MOVEM.W D0/A2,-(A2) stores A2's value from before", {0x48A2, 0x8020},
         [](TestCore& c) { c.regs[0] = 0x1111; c.regs[10] = 0x3000; },
         [](TestCore& c) {
             // A2 is both the pointer and in the list. The word stored is its starting value
             // 0x3000, not the decremented one, and the register itself is updated at the end.
             EXPECT_EQ(c.Word(0x2FFE), 0x3000);
             EXPECT_EQ(c.Word(0x2FFC), 0x1111);
             EXPECT_EQ(c.regs[10], 0x2FFCu);
         }, 8},
        {"MOVEM.W (A7)+,D0-D1/A0 sign-extends", {0x4C9F, 0x0103},
         [](TestCore& c) { c.Put(0x8000, {0x8001, 0x1234, 0xFFFE}); },
         [](TestCore& c) {
             // Words loaded by MOVEM are extended to 32 bits in data registers too, so the whole
             // of D0 is replaced. The cost is 4 for the opcode, 4 for the mask, 12 for three words
             // and a further 4.
             EXPECT_EQ(c.regs[0], 0xFFFF8001u);
             EXPECT_EQ(c.regs[1], 0x00001234u);
             EXPECT_EQ(c.regs[8], 0xFFFFFFFEu);
             EXPECT_EQ(c.regs[15], 0x8006u);
         }, 4 + 4 + 12 + 4},
        {"MOVEM.L (A0)+,D0/A0: the final address wins", {0x4CD8, 0x0101},
         [](TestCore& c) { c.regs[8] = 0x3000; c.PutLong(0x3000, 0x11); c.PutLong(0x3004, 0x22); },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[0], 0x11u);
             // The list loads 0x22 into A0, but the stepped address 0x3000 + 8 is written after it
             // and replaces it.
             EXPECT_EQ(c.regs[8], 0x3008u);
         }, 4 + 4 + 16 + 4},
        {"MOVEM.L D2/A6,(8,A1)", {0x48E9, 0x4004, 0x0008},
         [](TestCore& c) { c.regs[9] = 0x3000; c.regs[2] = 0x22; c.regs[14] = 0xEE; },
         [](TestCore& c) {
             // In this mode the mask counts up from D0 at bit 0, so 0x4004 selects D2 and A6,
             // stored at rising addresses. The mask word comes before the displacement, and the
             // base register stays as it was.
             EXPECT_EQ(c.Long(0x3008), 0x22u);
             EXPECT_EQ(c.Long(0x300C), 0xEEu);
             EXPECT_EQ(c.regs[9], 0x3000u);
         }, 12},
        {"MOVEM.W (xxx).W,D3-D4", {0x4CB8, 0x0018, 0x3000},
         [](TestCore& c) { c.Put(0x3000, {0x0001, 0x7FFF}); },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[3], 1u);
             EXPECT_EQ(c.regs[4], 0x7FFFu);
         }, 4 + 4 + 4 + 8 + 4},
        {"LINK A6,#-8", {0x4E56, 0xFFF8}, [](TestCore& c) { c.regs[14] = 0xA6A6A6A6; },
         [](TestCore& c) {
             // LINK pushes the old A6, copies the new A7, 0x7FFC, to A6 and then adds -8, which
             // leaves A7 at 0x7FF4.
             EXPECT_EQ(c.Long(0x7FFC), 0xA6A6A6A6u);
             EXPECT_EQ(c.regs[14], 0x7FFCu);
             EXPECT_EQ(c.regs[15], 0x7FF4u);
         }, 8},
        {"UNLK A6", {0x4E5E},
         [](TestCore& c) { c.regs[14] = 0x7FF0; c.PutLong(0x7FF0, 0x12345678); },
         [](TestCore& c) {
             // A7 takes the value of A6 first, and the pop from 0x7FF0 then restores A6 and steps
             // A7 by 4.
             EXPECT_EQ(c.regs[14], 0x12345678u);
             EXPECT_EQ(c.regs[15], 0x7FF4u);
         }, 12},
        {"RTE popping 0x0015 returns to the user stack", {0x4E73},
         [](TestCore& c) { c.Put(0x8000, {0x0015, 0x0000, 0x3000}); },
         [](TestCore& c) {
             EXPECT_EQ(c.sr, 0x0015);
             EXPECT_EQ(Ccr(c), kX | kZ | kC);
             EXPECT_EQ(c.pc, 0x3000u);
             // The six bytes popped count for the supervisor stack, so ssp becomes 0x8006. The
             // popped word has S clear, so A7 then becomes the user pointer 0x4000.
             EXPECT_EQ(c.ssp, 0x8006u);
             EXPECT_EQ(c.regs[15], 0x4000u);
         }, 4 + 4 + 8 + 4},
        {"STOP #0x2013 loads SR and goes on", {0x4E72, 0x2013}, nullptr,
         [](TestCore& c) {
             EXPECT_EQ(c.sr, 0x2013);
             EXPECT_EQ(Ccr(c), kX | kV | kC);
             // STOP does not wait for an interrupt in this core: it loads the status word and
             // execution goes on behind the operand.
             EXPECT_EQ(c.pc, kBase + 4);
         }, 8},
        {"RTD #8", {0x4E74, 0x0008}, [](TestCore& c) { c.PutLong(0x8000, 0x3000); },
         [](TestCore& c) {
             EXPECT_EQ(c.pc, 0x3000u);
             // The return address takes 4 bytes and the operand drops 8 more: 0x8000 + 4 + 8 =
             // 0x800C.
             EXPECT_EQ(c.regs[15], 0x800Cu);
         }, 16},
        {"RTS", {0x4E75}, [](TestCore& c) { c.PutLong(0x8000, 0x3000); },
         [](TestCore& c) {
             EXPECT_EQ(c.pc, 0x3000u);
             EXPECT_EQ(c.regs[15], 0x8004u);
         }, 16},
        {"RTR does nothing", {0x4E77}, [](TestCore& c) { c.LoadSr(0x2700 | kV); c.PutLong(0x8000, 0x3000); },
         [](TestCore& c) {
             // RTR neither pops nor jumps, so the 0x3000 placed on the stack stays there and V
             // keeps its value.
             EXPECT_EQ(c.pc, kBase + 2);
             EXPECT_EQ(c.regs[15], 0x8000u);
             EXPECT_EQ(Ccr(c), kV);
         }, 4},
        {"TRAPV with V set does not trap", {0x4E76}, [](TestCore& c) { c.LoadSr(0x2700 | kV); },
         [](TestCore& c) {
             EXPECT_EQ(c.pc, kBase + 2);
             EXPECT_EQ(c.regs[15], 0x8000u);
         }, 4},
        {"RESET and NOP", {0x4E70}, nullptr, [](TestCore& c) { EXPECT_EQ(c.pc, kBase + 2); }, 4},
        {"PEA (8,A0) pushes the unmasked address", {0x4868, 0x0008},
         [](TestCore& c) { c.regs[8] = 0xFF002000; },
         [](TestCore& c) {
             // The address mask applies to bus accesses, not to computed addresses, so the high
             // byte 0xFF is pushed as it is.
             EXPECT_EQ(c.Long(0x7FFC), 0xFF002008u);
             EXPECT_EQ(c.regs[15], 0x7FFCu);
         }, 8},
        {"PEA (A0)+ steps A0 by 4", {0x4858}, [](TestCore& c) { c.regs[8] = 0x2000; },
         [](TestCore& c) {
             // The value pushed is A0 from before the step; the step is 4 because the operand
             // counts as a long.
             EXPECT_EQ(c.Long(0x7FFC), 0x2000u);
             EXPECT_EQ(c.regs[8], 0x2004u);
         }, 4},
        {"TAS (A0) touches nothing", {0x4AD0}, [](TestCore& c) { c.regs[8] = 0x2000; c.image[0x2000] = 0x01; },
         [](TestCore& c) {
             // A working TAS would set bit 7 and turn this byte into 0x81. The cost of 4 covers
             // the opcode fetch alone, and the rows below step over extension words at that same
             // cost, so those words are not read through the bus.
             EXPECT_EQ(c.image[0x2000], 0x01);
             EXPECT_EQ(c.pc, kBase + 2);
             EXPECT_EQ(Ccr(c), 0);
         }, 4},
        {"TAS (d16,A0) steps over its word", {0x4AE8, 0x4E71}, nullptr,
         [](TestCore& c) { EXPECT_EQ(c.pc, kBase + 4); }, 4},
        {"TAS (d8,A0,Xn) steps over its word", {0x4AF0, 0x4E71}, nullptr,
         [](TestCore& c) { EXPECT_EQ(c.pc, kBase + 4); }, 4},
        {"TAS (xxx).W steps over its word", {0x4AF8, 0x4E71}, nullptr,
         [](TestCore& c) { EXPECT_EQ(c.pc, kBase + 4); }, 4},
        {"TAS (xxx).L steps over both words", {0x4AF9, 0x4E71, 0x4E71}, nullptr,
         [](TestCore& c) { EXPECT_EQ(c.pc, kBase + 6); }, 4},
    });
}

// The frame pointer is pushed before the displacement is fetched. The pushed value is 0 because A6
// is clear at the start, and a change in this order would show in the log but not in the
// registers.
TEST(M68000Instructions, LinkPushesBeforeItReadsTheDisplacement)
{
    TestCore c;
    c.Clear();
    c.recording = true;
    c.Step({0x4E56, 0xFFF8});
    EXPECT_EQ(c.bus.Diff({{"read16", kBase, 0x4E56, -1},
                          {"write32", 0x7FFC, 0, -1},
                          {"read16", kBase + 2, 0xFFF8, -1}}),
              "");
}
} // namespace

// Jumps, calls, traps, control, moves and fields, and the speed patches.
#include <climits>

#include <gtest/gtest.h>

#include "tests/Assets/Cabinets/Code/TMS34010/TmsTestSupport.h"

using namespace tms34010enc::regs;
using namespace tmstest;
using tms34010enc::Encoder;
using C = TMS34010Core;

namespace
{
// Bit address of the work RAM that the move cases read and write; consecutive 32-bit values lie 32
// apart.
constexpr uint32_t kRam = 0x01000000u;
constexpr uint32_t kSp = 0x01010000u; // SP of every RunCases case
// Case i of RunCases is assembled at this address.
constexpr uint32_t At(uint32_t i) { return 0xFFC00000u + 0x1000u * i; }
} // namespace

// A countdown onto itself whose full charge does not fit the line is charged
// down to the floor of the budget, so the line ends: a count of 0 is 2^32
// turns, and 0x30000000 turns would wrap a 32-bit charge into a gain.
TEST(Tms34010Flow, SelfCountdownTooLongForTheLineEndsIt)
{
    // The distance from a budget of 1000 down to INT32_MIN / 2, plus one cycle for the run loop:
    // 1000 + 1073741824 + 1 = 1073742825.
    constexpr int kToFloor = 1000 - (INT32_MIN / 2) + 1;
    // A turn that jumps costs 3 cycles and the last one 2. From 0x01000000 that is 3 * 0x00FFFFFF
    // + 2 + 1 = 50331648, which stays above the floor and is charged whole. From 0x30000000 it
    // would be 0x8FFFFFFF before the run loop's cycle, too large for a signed 32-bit charge, so
    // the budget stops at the floor. The register ends at 0 either way.
    std::vector<Case> cases = {
        {"DSJS backward 1 from 0", [](Encoder& e) { e.dsjs(A1, true, 1); }, [](C& c) { c.regs[1] = 0; },
         [](C& c) { EXPECT_EQ(c.regs[1], 0u); EXPECT_EQ(c.pc(), At(0) + 16); }, kToFloor},
        {"DSJS backward 1 from 0x30000000", [](Encoder& e) { e.dsjs(A1, true, 1); },
         [](C& c) { c.regs[1] = 0x30000000u; }, [](C& c) { EXPECT_EQ(c.regs[1], 0u); }, kToFloor},
        {"DSJS backward 1 from 0x01000000 is charged in full", [](Encoder& e) { e.dsjs(A1, true, 1); },
         [](C& c) { c.regs[1] = 0x01000000u; }, [](C& c) { EXPECT_EQ(c.regs[1], 0u); }, 3 * 0x00FFFFFF + 2 + 1},
    };
    RunCases(cases);
}

// At(i) ties a check to its case's position in the list, and the labels with numbers follow the
// same count. A case inserted or removed in the middle shifts the address of each one after it, so
// new cases belong at the end unless the later indices are changed too.
TEST(Tms34010Flow, JumpsAndCalls)
{
    // Each row gives a name, the code, an optional setup, the checks and the expected cycles. The
    // cycles include the one that the run loop charges per instruction: DSJS from 100 costs 99 * 3
    // + 2 + 1 = 300, and TRAP 16 + 1 = 17. Short displacements count words from the next
    // instruction, so JRUC -1 lands on itself. DSJ decrements before it tests, so a count of 0
    // becomes 0xFFFFFFFF and jumps.
    std::vector<Case> cases = {
        {"JRUC -1 jumps to itself", [](Encoder& e) { e.jr_short_disp(tms34010enc::UC, -1); }, nullptr,
         [](C& c) { EXPECT_EQ(c.pc(), At(0)); }, 2},
        {"JRUC +1 skips a word", [](Encoder& e) { e.jr_short_disp(tms34010enc::UC, 1); }, nullptr,
         [](C& c) { EXPECT_EQ(c.pc(), At(1) + 32); }, 2},
        {"JRNE not taken", [](Encoder& e) { e.jr_short_disp(tms34010enc::NE, 5); }, [](C& c) { c.flag_z = 1; },
         [](C& c) { EXPECT_EQ(c.pc(), At(2) + 16); }, 2},
        {"JRGT long", [](Encoder& e) { e.jr_long_disp(tms34010enc::GT, -2); }, nullptr,
         [](C& c) { EXPECT_EQ(c.pc(), At(3) + 32 - 32); }, 3},
        {"JAcc not taken", [](Encoder& e) { e.ja(tms34010enc::CC_C, 0xFFC10000u); }, nullptr,
         [](C& c) { EXPECT_EQ(c.pc(), At(4) + 48); }, 3},
        {"JAcc taken", [](Encoder& e) { e.ja(tms34010enc::LS, 0xFFC10000u); }, [](C& c) { c.flag_z = 1; },
         [](C& c) { EXPECT_EQ(c.pc(), 0xFFC10000u); }, 4},
        {"JAUC below the ROM continues", [](Encoder& e) { e.ja(tms34010enc::UC, 0x01000000u); }, nullptr,
         [](C& c) { EXPECT_EQ(c.pc(), At(6) + 48); }, 4},
        {"DSJ 1 falls through", [](Encoder& e) { e.dsj_disp(A1, -10); }, [](C& c) { c.regs[1] = 1; },
         [](C& c) { EXPECT_EQ(c.regs[1], 0u); EXPECT_EQ(c.pc(), At(7) + 32); }, 2},
        {"DSJ 0 wraps and jumps", [](Encoder& e) { e.dsj_disp(A1, -2); }, nullptr,
         [](C& c) { EXPECT_EQ(c.regs[1], 0xFFFFFFFFu); EXPECT_EQ(c.pc(), At(8)); }, 3},
        {"DSJEQ with Z clear", [](Encoder& e) { e.dsjeq(A1, "self9"), e.label("self9"); }, [](C& c) { c.regs[1] = 5; },
         [](C& c) { EXPECT_EQ(c.regs[1], 5u); }, 2},
        {"DSJNE with Z clear", [](Encoder& e) { e.label("self10"), e.dsjne(A1, "self10"); }, [](C& c) { c.regs[1] = 5; },
         [](C& c) { EXPECT_EQ(c.regs[1], 4u); EXPECT_EQ(c.pc(), At(10)); }, 3},
        {"DSJS forward", [](Encoder& e) { e.dsjs(A1, false, 3); }, [](C& c) { c.regs[1] = 2; },
         [](C& c) { EXPECT_EQ(c.regs[1], 1u); EXPECT_EQ(c.pc(), At(11) + 16 + 48); }, 3},
        {"DSJS backward 1 runs the countdown at once", [](Encoder& e) { e.dsjs(A1, true, 1); },
         [](C& c) { c.regs[1] = 100; }, [](C& c) { EXPECT_EQ(c.regs[1], 0u); EXPECT_EQ(c.pc(), At(12) + 16); }, 300},
        {"DSJS backward 1 from 1", [](Encoder& e) { e.dsjs(A1, true, 1); }, [](C& c) { c.regs[1] = 1; },
         [](C& c) { EXPECT_EQ(c.regs[1], 0u); EXPECT_EQ(c.pc(), At(13) + 16); }, 3},
        {"JUMP", [](Encoder& e) { e.jump(A3); }, [](C& c) { c.regs[3] = 0xFFC20008u; },
         [](C& c) { EXPECT_EQ(c.pc(), 0xFFC20000u); }, 2},
        {"EXGPC", [](Encoder& e) { e.exgpc(A3); }, [](C& c) { c.regs[3] = 0xFFC20000u; },
         [](C& c) { EXPECT_EQ(c.pc(), 0xFFC20000u); EXPECT_EQ(c.regs[3], At(15) + 16); }, 2},
        {"GETPC", [](Encoder& e) { e.getpc(A3); }, nullptr, [](C& c) { EXPECT_EQ(c.regs[3], At(16) + 16); }, 1},
        {"CALLA pushes the address after it", [](Encoder& e) { e.calla(0xFFC30000u); }, nullptr,
         [](C& c) {
             // CALLA takes three words, so the return address is 48 bits after its start. SP moves
             // down by 32 before the store, which puts the value at the new SP.
             EXPECT_EQ(c.pc(), 0xFFC30000u);
             EXPECT_EQ(c.regs[C::kSP], kSp - 32);
             EXPECT_EQ(C::read_bit32(c, kSp - 32), At(17) + 48);
         }, 5},
        {"CALLA out of the ROM still pushes", [](Encoder& e) { e.calla(0x00000100u); }, nullptr,
         [](C& c) {
             // set_pc refuses the target, so execution goes on after the instruction, but the push
             // is not undone: the stack holds the very address where execution continues.
             EXPECT_EQ(c.pc(), At(18) + 48);
             EXPECT_EQ(C::read_bit32(c, kSp - 32), At(18) + 48);
         }, 5},
        {"CALLR pushes the address after its displacement", [](Encoder& e) { e.callr("t19"), e.label("t19"); },
         nullptr, [](C& c) { EXPECT_EQ(C::read_bit32(c, kSp - 32), At(19) + 32); EXPECT_EQ(c.pc(), At(19) + 32); },
         4},
        {"CALL Rs into RAM", [](Encoder& e) { e.call(A3); }, [](C& c) { c.regs[3] = 0xFFC40000u; },
         [](C& c) {
             // CALL Rs is one word long, hence a return address only 16 bits on.
             EXPECT_EQ(c.pc(), 0xFFC40000u);
             EXPECT_EQ(c.regs[C::kSP], kSp - 32);
             EXPECT_EQ(C::read_bit32(c, kSp - 32), At(20) + 16);
         }, 2},
        {"CALL Rs with SP above the straight-store range goes through the filter",
         [](Encoder& e) { e.call(A3); }, [](C& c) { c.regs[C::kSP] = 0x01E00020u, c.regs[3] = 0xFFC40000u; },
         [](C& c) {
             // The push goes to 0x01E00000, which the write filter handles instead of plain
             // memory. SP still moves, nothing is stored there, and the word reads back as all
             // ones.
             EXPECT_EQ(c.regs[C::kSP], 0x01E00000u);
             EXPECT_EQ(c.played_sounds.Count(), 0) << "the PC value is no sound command of the filter's kind";
             EXPECT_EQ(C::read_bit16(c, 0x01E00000u), 0xFFFFu);
         }, 2},
        {"RETS 2 pops and then adds 32", [](Encoder& e) { e.rets(2); },
         [](C& c) { c.regs[C::kSP] = kSp - 32, c.raw_store32(kSp - 32, 0xFFC50000u); },
         [](C& c) { EXPECT_EQ(c.pc(), 0xFFC50000u); EXPECT_EQ(c.regs[C::kSP], kSp + 32); }, 7},
        {"RETI restores ST and PC", [](Encoder& e) { e.reti(); },
         [](C& c) {
             // The frame is laid out as a trap leaves it: ST at SP and the PC 32 bits above. The
             // ST value carries N, C and a field 0 size of 8, so the checks can tell that flags
             // and field descriptors are both rebuilt from it.
             c.regs[C::kSP] = kSp - 64;
             c.raw_store32(kSp - 64, 0xC0000000u | 0x0008);
             c.raw_store32(kSp - 32, 0xFFC60000u);
         },
         [](C& c) {
             EXPECT_EQ(c.pc(), 0xFFC60000u);
             EXPECT_EQ(c.regs[C::kSP], kSp);
             EXPECT_EQ(Flags(c), N | Cf);
             EXPECT_EQ(c.field0_desc.size, 8u);
         }, 11},
        {"TRAP", [](Encoder& e) { e.trap(5); }, nullptr,
         [](C& c) { EXPECT_EQ(c.regs[C::kSP], kSp - 64); EXPECT_EQ(C::read_bit32(c, kSp - 32), At(24) + 16); }, 17},
        {"GETST", [](Encoder& e) { e.getst(A2); }, [](C& c) { c.flag_z = 1, c.st = 0x00200010u; },
         [](C& c) { EXPECT_EQ(c.regs[2], 0x20200010u); }, 1},
        {"PUTST", [](Encoder& e) { e.putst(A2); }, [](C& c) { c.regs[2] = 0x10000000u | (12u << 6) | 0x21; },
         [](C& c) { EXPECT_EQ(Flags(c), V); EXPECT_EQ(c.field1_desc.size, 12u); EXPECT_EQ(c.field0_desc.ext_mask, ~1u); },
         3},
        {"PUSHST", [](Encoder& e) { e.pushst(); }, [](C& c) { c.flag_n = 1; },
         [](C& c) { EXPECT_EQ(C::read_bit32(c, kSp - 32), c.get_st()); EXPECT_EQ(c.get_st() >> 28, 8u); }, 3},
        {"POPST", [](Encoder& e) { e.popst(); }, [](C& c) { c.raw_store32(kSp, 0x20000008u); },
         [](C& c) { EXPECT_EQ(Flags(c), Z); EXPECT_EQ(c.regs[C::kSP], kSp + 32); }, 6},
        {"EINT", [](Encoder& e) { e.eint(); }, nullptr, [](C& c) { EXPECT_EQ(c.st & (1u << 21), 1u << 21); }, 3},
        {"DINT", [](Encoder& e) { e.dint(); }, [](C& c) { c.st |= 1u << 21; },
         [](C& c) { EXPECT_EQ(c.st & (1u << 21), 0u); }, 3},
        {"SETC", [](Encoder& e) { e.setc(); }, nullptr, [](C& c) { EXPECT_EQ(Flags(c), Cf); }, 1},
        {"CLRC", [](Encoder& e) { e.clrc(); }, [](C& c) { c.flag_c = 1; }, [](C& c) { EXPECT_EQ(Flags(c), 0u); }, 1},
        {"NOP", [](Encoder& e) { e.nop(); }, nullptr, [](C& c) { EXPECT_EQ(c.pc(), At(33) + 16); }, 1},
        {"REV", [](Encoder& e) { e.rev(A4); }, nullptr, [](C& c) { EXPECT_EQ(c.regs[4], 8u); }, 1},
    };
    RunCases(cases);
}

// Four words without a working instruction behind them. Each must advance the PC by exactly one
// word, with no operand words consumed, or the words after it would be decoded out of step.
TEST(Tms34010Flow, EmuAndUnregisteredWordsEndTheLine)
{
    Encoder e;
    e.emu();
    e.word(0xDF1A); // LINE
    e.pixblt(tms34010enc::PixbltForm::LL);
    e.fill_l();
    Board b;
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), e));
    C& c = *b.core;
    for (int i = 0; i < 4; ++i)
    {
        c.cycles_left = 100;
        const uint32_t pc = c.pc();
        Step(c);
        EXPECT_EQ(c.pc(), pc + 16) << i;
        // A budget of 1 ends the line because the run loop subtracts 4 after each group of four
        // steps: 1 - 4 is below 0. The rest of the current group still runs.
        EXPECT_EQ(c.cycles_left, i == 2 ? 100 : 1) << i << ": PIXBLT L,L costs the run loop's cycle only";
    }
}

// At this one address NOP moves the PC on by 32 bits instead of 16, from 0xFFF48EC0 to 0xFFF48EE0.
// MOVK 1,A0 at 0xFFF48ED0 is therefore passed over, and the second step already loads A1.
TEST(Tms34010Flow, NopAtThePatchedAddressSkipsTheNextWord)
{
    Encoder e;
    e.org(0xFFF48EC0u);
    e.nop();
    e.movk(1, A0);
    e.movk(2, A1);
    Board b;
    ASSERT_TRUE(b.Start(tmstest::BlastmereConfig(), e));
    C& c = *b.core;
    c.set_pc(0xFFF48EC0u);
    Step(c);
    EXPECT_EQ(c.pc(), 0xFFF48EE0u);
    Step(c);
    EXPECT_EQ(c.regs[0], 0u);
    EXPECT_EQ(c.regs[1], 2u);
}

// EINT only sets IE; it does not look at INTPEND. An interrupt that was pending beforehand is
// taken at the next examination, which here comes when the line counter reaches DPYINT.
TEST(Tms34010Flow, EintWaitsForTheNextExaminationPoint)
{
    Encoder e;
    e.label("start");
    e.eint();
    e.label("spin");
    e.jr_short(tms34010enc::UC, "spin");
    e.org(0xFFC08000u);
    e.label("handler");
    e.movk(7, A5);
    e.label("hold");
    // Holds the PC inside the handler, so extra steps cannot run into the empty ROM behind it.
    e.jr_short(tms34010enc::UC, "hold");
    e.put_long_at(0xFFFFFFE0u - 32u * 10u, 0xFFC08000u);
    Board b;
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), e));
    C& c = *b.core;
    c.regs[C::kSP] = kSp;
    c.set_io_reg(C::INTENB, 0x0400);
    c.set_io_reg(C::INTPEND, 0x0400); // pending before EINT runs
    c.set_io_reg(C::VTOTAL, 300);
    c.set_io_reg(C::DPYINT, 3);
    for (int line = 0; line < 2; ++line)
    {
        c.cycles_left = 40;
        for (int i = 0; i < 8; ++i)
            Step(c);
        c.end_of_line();
        EXPECT_EQ(c.regs[5], 0u) << "no examination point yet, line " << line;
    }
    c.cycles_left = 40;
    c.end_of_line(); // line 3 is DPYINT
    // The third end_of_line has already moved the PC to the handler, so two steps are enough to
    // run its MOVK 7,A5.
    for (int i = 0; i < 2; ++i)
        Step(c);
    EXPECT_EQ(c.regs[5], 7u);
}

TEST(Tms34010Moves, RegistersFieldsAndBytes)
{
    // The last argument of a MOVE picks the field: 0 is 16 bits wide and 1 is 32 bits wide after
    // reset, so pointers step by 16 or 32. When one register is both pointer and data, the order
    // of steps shows. A postincrement load ends with the value read, a predecrement store writes
    // the address from before the step, and memory to memory steps the register once, not twice.
    // MOVK has five bits for its constant, and 0 there stands for 32.
    std::vector<Case> cases = {
        {"MOVK 0 loads 32", [](Encoder& e) { e.movk(32, A0); }, nullptr, [](C& c) { EXPECT_EQ(c.regs[0], 32u); }, 1},
        {"MOVE A5,B3", [](Encoder& e) { e.move(A5, B3); }, [](C& c) { c.regs[5] = 0x80000000u, c.flag_v = 1; },
         [](C& c) { EXPECT_EQ(c.regs[16 + 3], 0x80000000u); EXPECT_EQ(c.regs[3], 0u); EXPECT_EQ(Flags(c), N); }, 1},
        {"MOVE A5,A3", [](Encoder& e) { e.move(A5, A3); }, [](C& c) { c.regs[5] = 9; },
         [](C& c) { EXPECT_EQ(c.regs[3], 9u); EXPECT_EQ(c.regs[16 + 3], 0u); }, 1},
        {"MOVI IW sign-extends", [](Encoder& e) { e.movi_w(-2, B1); }, nullptr,
         [](C& c) { EXPECT_EQ(c.regs[17], 0xFFFFFFFEu); EXPECT_EQ(Flags(c), N); }, 2},
        {"MOVI IL", [](Encoder& e) { e.movi_l(0, A1); }, [](C& c) { c.regs[1] = 5; },
         [](C& c) { EXPECT_EQ(c.regs[1], 0u); EXPECT_EQ(Flags(c), Z); }, 3},
        {"MOVE *Rs+,Rd with one register keeps the value read", [](Encoder& e) { e.move_from_postinc(A1, A1, 1); },
         [](C& c) { c.regs[1] = kRam, c.raw_store32(kRam, 0x1234u); }, [](C& c) { EXPECT_EQ(c.regs[1], 0x1234u); }, 1},
        {"MOVE Rs,-*Rd with one register writes the address before", [](Encoder& e) { e.move_to_predec(A1, A1, 1); },
         [](C& c) { c.regs[1] = kRam + 64; },
         [](C& c) { EXPECT_EQ(c.regs[1], kRam + 32); EXPECT_EQ(C::read_bit32(c, kRam + 32), kRam + 64); }, 1},
        {"MOVE *Rs+,*Rd+ with one register steps once", [](Encoder& e) { e.move_postinc_postinc(A1, A1, 0); },
         [](C& c) { c.regs[1] = kRam; }, [](C& c) { EXPECT_EQ(c.regs[1], kRam + 16); }, 1},
        {"MOVE -*Rs,-*Rd with one register steps once", [](Encoder& e) { e.move_predec_predec(A1, A1, 0); },
         [](C& c) { c.regs[1] = kRam + 64; }, [](C& c) { EXPECT_EQ(c.regs[1], kRam + 48); }, 1},
        {"MOVE *Rs+,*Rd+ copies and steps both", [](Encoder& e) { e.move_postinc_postinc(A1, A2, 1); },
         [](C& c) { c.regs[1] = kRam, c.regs[2] = kRam + 256, c.raw_store32(kRam, 0xCAFEF00Du); },
         [](C& c) {
             // Both pointers step by the field size of 32, from kRam to kRam + 32 and from kRam +
             // 256 to kRam + 288.
             EXPECT_EQ(C::read_bit32(c, kRam + 256), 0xCAFEF00Du);
             EXPECT_EQ(c.regs[1], kRam + 32);
             EXPECT_EQ(c.regs[2], kRam + 288);
         }, 1},
        {"field read with FE sets N", [](Encoder& e) { e.move_from_ind(A1, A2, 0); },
         [](C& c) { c.set_field0(0x28), c.regs[1] = kRam, c.raw_store16(kRam, 0x0080); },
         [](C& c) { EXPECT_EQ(c.regs[2], 0xFFFFFF80u); EXPECT_EQ(Flags(c), N); }, 1},
        {"MOVE Rs,*Rd(offset)", [](Encoder& e) { e.move_to_offset(A1, A2, -16, 0); },
         [](C& c) { c.regs[1] = 0xBEEF, c.regs[2] = kRam + 32; },
         [](C& c) { EXPECT_EQ(C::read_bit16(c, kRam + 16), 0xBEEFu); }, 2},
        {"MOVE *Rs(offset),*Rd+", [](Encoder& e) { e.move_offset_postinc(A1, 16, A2, 0); },
         [](C& c) { c.regs[1] = kRam, c.regs[2] = kRam + 64, c.raw_store16(kRam + 16, 0x4321); },
         [](C& c) { EXPECT_EQ(C::read_bit16(c, kRam + 64), 0x4321u); EXPECT_EQ(c.regs[2], kRam + 80); }, 2},
        {"MOVE *Rs(offset),*Rd(offset)", [](Encoder& e) { e.move_offset_offset(A1, 32, A2, -32, 1); },
         [](C& c) { c.regs[1] = kRam, c.regs[2] = kRam + 128, c.raw_store32(kRam + 32, 0x11223344u); },
         [](C& c) { EXPECT_EQ(C::read_bit32(c, kRam + 96), 0x11223344u); }, 3},
        {"MOVE SAddr,DAddr", [](Encoder& e) { e.move_abs_abs(kRam, kRam + 64, 1); },
         [](C& c) { c.raw_store32(kRam, 0x55667788u); }, [](C& c) { EXPECT_EQ(C::read_bit32(c, kRam + 64), 0x55667788u); },
         5},
        {"MOVE SAddr,*Rd+", [](Encoder& e) { e.move_abs_postinc(kRam, A3, 0); },
         [](C& c) { c.regs[3] = kRam + 32, c.raw_store16(kRam, 0x7777); },
         [](C& c) { EXPECT_EQ(C::read_bit16(c, kRam + 32), 0x7777u); EXPECT_EQ(c.regs[3], kRam + 48); }, 3},
        {"MOVE Rs,DAddr and SAddr,Rd", [](Encoder& e) { e.move_to_abs(A3, kRam + 8, 1); },
         [](C& c) { c.regs[3] = 0x01020304u; }, [](C& c) { EXPECT_EQ(C::read_bit32(c, kRam + 8), 0x01020304u); }, 3},
        {"MOVB *Rs,Rd sign-extends", [](Encoder& e) { e.movb_from_ind(A1, A2); },
         [](C& c) { c.regs[1] = kRam + 8, *c.host_address(kRam + 8) = 0x80; },
         [](C& c) { EXPECT_EQ(c.regs[2], 0xFFFFFF80u); EXPECT_EQ(Flags(c), N); }, 1},
        {"MOVB Rs,*Rd at bit 0x1003", [](Encoder& e) { e.movb_to_ind(A1, A2); },
         [](C& c) { c.regs[1] = 0x1FF, c.regs[2] = 0x1003, c.shadow_fill = 0xFFFFFFFFu; },
         [](C& c) {
             // Only the low byte of 0x1FF is written: 0xFF << 3 = 0x07F8. Bits 3 to 10 fit into
             // one word, so the word at 0x1010 stays 0; a ninth bit let through would have given
             // 0x0FF8.
             EXPECT_EQ(C::read_bit16(c, 0x1000), 0x07F8u);
             EXPECT_EQ(C::read_bit16(c, 0x1010), 0u);
             EXPECT_EQ(C::read_bit16(c, 0x201000), 0x07F8u) << "shadow bits 3-10 from the fill";
         }, 1},
        {"MOVB Rs,*Rd aligned uses the byte handler", [](Encoder& e) { e.movb_to_ind(A1, A2); },
         [](C& c) { c.regs[1] = 0x1AB, c.regs[2] = kRam + 16; },
         [](C& c) { EXPECT_EQ(C::read_bit8(c, kRam + 16), 0xABu); }, 1},
        {"MOVB *Rs(offset),*Rd(offset)", [](Encoder& e) { e.movb_offset_offset(A1, 8, A2, 4); },
         [](C& c) { c.regs[1] = kRam, c.regs[2] = kRam + 64, *c.host_address(kRam + 8) = 0x5A; },
         [](C& c) { EXPECT_EQ(C::read_bit8(c, kRam + 68), 0x5Au); }, 3},
        {"MOVB SAddr,DAddr", [](Encoder& e) { e.movb_abs_abs(kRam, kRam + 80); },
         [](C& c) { *c.host_address(kRam) = 0x99; }, [](C& c) { EXPECT_EQ(C::read_bit8(c, kRam + 80), 0x99u); }, 5},
        {"MOVB Rs,DAddr", [](Encoder& e) { e.movb_to_abs(A4, kRam + 40); }, [](C& c) { c.regs[4] = 0x66; },
         [](C& c) { EXPECT_EQ(C::read_bit8(c, kRam + 40), 0x66u); }, 3},
        {"MOVB SAddr,Rd", [](Encoder& e) { e.movb_from_abs(kRam, A4); }, [](C& c) { *c.host_address(kRam) = 0x7F; },
         [](C& c) { EXPECT_EQ(c.regs[4], 0x7Fu); }, 3},
        {"SEXT 7 of 0x40", [](Encoder& e) { e.sext(A1, 1); }, [](C& c) { c.set_field1(7), c.regs[1] = 0x40; },
         [](C& c) { EXPECT_EQ(c.regs[1], 0xFFFFFFC0u); EXPECT_EQ(Flags(c), N); }, 1},
        {"SEXT 7 of 0x3F", [](Encoder& e) { e.sext(A1, 1); }, [](C& c) { c.set_field1(7), c.regs[1] = 0xFFFFFF3Fu; },
         [](C& c) { EXPECT_EQ(c.regs[1], 0x3Fu); }, 1},
        {"ZEXT", [](Encoder& e) { e.zext(A1, 0); }, [](C& c) { c.set_field0(5), c.regs[1] = 0xFFFFFFE0u; },
         [](C& c) { EXPECT_EQ(c.regs[1], 0u); EXPECT_EQ(Flags(c), Z); }, 1},
        {"SETF", [](Encoder& e) { e.setf(3, true, 1); }, nullptr,
         [](C& c) { EXPECT_EQ(c.get_field1(), 0x23u); EXPECT_EQ(c.field1_desc.size, 3u); }, 1},
        {"EXGF Rd,0", [](Encoder& e) { e.exgf(A1, 0); }, [](C& c) { c.set_field0(0x2A), c.regs[1] = 0x1234; },
         [](C& c) {
             // The exchange works on six bits. The register gets the old field value 0x2A, and
             // field 0 takes 0x1234 & 0x3F = 0x34, which is sign extension plus size 20. The upper
             // bits of the register are lost.
             EXPECT_EQ(c.regs[1], 0x2Au);
             EXPECT_EQ(c.field0_desc.size, 20u);
             EXPECT_EQ(c.get_field0(), 0x34u);
         }, 1},
        {"MMTM SP stores A0 at SP - 32", [](Encoder& e) { e.mmtm_list(SP, 0x8000); }, [](C& c) { c.regs[0] = 0xABCD; },
         [](C& c) { EXPECT_EQ(C::read_bit32(c, kSp - 32), 0xABCDu); EXPECT_EQ(c.regs[C::kSP], kSp - 32); }, 6},
        {"MMTM with the B-file SP stores B0", [](Encoder& e) { e.mmtm_list(SPB, 0x8000); },
         [](C& c) { c.regs[16] = 0xB0B0, c.regs[0] = 0xA0A0; },
         [](C& c) { EXPECT_EQ(C::read_bit32(c, kSp - 32), 0xB0B0u); }, 6},
        {"MMTM of the pointer itself stores its value at that moment", [](Encoder& e) { e.mmtm(A2, {1, 2, 3}); },
         [](C& c) { c.regs[1] = 1, c.regs[2] = kRam + 0x400, c.regs[3] = 3; },
         [](C& c) {
             // Registers are stored in rising order at falling addresses, and the pointer is
             // decremented before each store. A2 comes second, so the value saved for it is the
             // pointer after two steps, kRam + 0x400 - 64. The cycles come to 4 per register plus
             // 2, here 14.
             EXPECT_EQ(C::read_bit32(c, kRam + 0x400 - 32), 1u);
             EXPECT_EQ(C::read_bit32(c, kRam + 0x400 - 64), kRam + 0x400 - 64);
             EXPECT_EQ(C::read_bit32(c, kRam + 0x400 - 96), 3u);
         }, 14},
        {"MMFM 0x0001 loads register 0", [](Encoder& e) { e.mmfm_list(SP, 0x0001); },
         [](C& c) { c.raw_store32(kSp, 0x5151u); }, [](C& c) { EXPECT_EQ(c.regs[0], 0x5151u); EXPECT_EQ(c.regs[C::kSP], kSp + 32); },
         6},
        {"MMFM into the B file, SP first", [](Encoder& e) { e.mmfm(B7, {15, 14, 0}); },
         [](C& c) {
             // MMFM reads rising addresses into falling register numbers, the reverse of MMTM, so
             // a list saved by one is restored by the other. Here SP comes first, then B14 and B0.
             c.regs[23] = kRam;
             c.raw_store32(kRam, 0x1111u);
             c.raw_store32(kRam + 32, 0x2222u);
             c.raw_store32(kRam + 64, 0x3333u);
         },
         [](C& c) {
             EXPECT_EQ(c.regs[C::kSP], 0x1111u);
             EXPECT_EQ(c.regs[30], 0x2222u);
             EXPECT_EQ(c.regs[16], 0x3333u);
             // Three longs were read, so the pointer B7 ends 3 * 32 = 96 bits further on.
             EXPECT_EQ(c.regs[23], kRam + 96);
         }, 14},
    };
    RunCases(cases);
}

// Three store paths are tried, each with its own way to memory: the register list, the pixel write
// and the push. An address without memory behind it must drop the store in all of them, since
// reads of such addresses come from blank_page.
TEST(Tms34010Moves, StoresIntoPagesWithoutBlocksLeaveThemBlank)
{
    Encoder e;
    e.mmtm(A2, {0, 1, 2, 3});
    e.pixt_to_ind(A1, A3);
    Board b;
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), e));
    C& c = *b.core;
    c.regs[1] = 0xFFFF;
    // A page spans 0x80000 bit addresses, so 0x00480100 lies in page 9. The four stores run down
    // to 0x00480080 and stay in that page, and the pixel at 0x00490000 falls into it as well.
    c.regs[2] = 0x00480100u; // page 9, unmapped
    c.regs[3] = 0x00490000u;
    b.WriteIo(C::PSIZE, 16);
    Step(c);
    Step(c);
    // The push lands at 0x00500000, the first long of page 10.
    c.regs[C::kSP] = 0x00500020u;
    c.push32(0);
    for (uint32_t i = 0; i < C::kPageBytes; ++i)
        ASSERT_EQ(c.blank_page[i], 0xFF) << i;
    EXPECT_EQ(C::read_bit32(c, 0x00480000u), 0xFFFFFFFFu);
}

// Both patches are tied to an address, not to an opcode. Each instruction is therefore assembled
// twice, at the patched address and elsewhere, and only the first copy may behave differently.
TEST(Tms34010SpeedPatches, IdleLoopAndBudgetRead)
{
    const BoardConfig config = tmstest::StakewellConfig();
    Encoder e;
    e.org(config.idle_loop_address);
    e.jr_short_disp(tms34010enc::EQ, -7);
    e.org(0xFFC10000u);
    e.jr_short_disp(tms34010enc::EQ, -7);
    e.org(0xFFC15320u); // the budget-read address of the configuration
    e.movi_l(0x12345678u, A4);
    e.org(0xFFC20000u);
    e.movi_l(0x12345678u, A4);
    Board b;
    ASSERT_TRUE(b.Start(config, e));
    C& c = *b.core;

    struct Row
    {
        uint32_t at;
        uint32_t z;
        uint32_t pc_after;
        int32_t cycles_after;
    };
    const uint32_t idle = config.idle_loop_address;
    // An ordinary JREQ -7 goes from the next instruction seven words back: 16 - 112 = -96 bits. At
    // the idle address the same word goes back 48 bits instead, and the budget drops to -1 whether
    // or not it jumps.
    const Row rows[] = {
        {idle, 1, idle - 48, -1},             // re-entered 3 words back; the line's budget is given up
        {idle, 0, idle + 16, -1},             // falls through, still ends the line
        {0xFFC10000u, 1, 0xFFC10000u - 96, 99}, // elsewhere an ordinary JREQ
    };
    for (const Row& r : rows)
    {
        c.set_pc(r.at);
        c.flag_z = r.z;
        c.cycles_left = 100;
        Step(c);
        EXPECT_EQ(c.pc(), r.pc_after) << std::hex << r.at << " Z " << r.z;
        EXPECT_EQ(c.cycles_left, r.cycles_after) << std::hex << r.at << " Z " << r.z;
    }

    c.set_pc(0xFFC15320u);
    c.cycles_left = 10;
    c.flag_c = 1;
    Step(c);
    // The two cycles of the long MOVI beyond the run loop's own are charged first, 10 - 2 = 8, and
    // A4 receives the negated remainder instead of the constant. N follows the result and C is
    // kept, and the PC passes all three words as a plain MOVI would.
    EXPECT_EQ(c.regs[4], uint32_t(-8));
    EXPECT_EQ(c.cycles_left, 8);
    EXPECT_EQ(Flags(c), N | Cf);
    EXPECT_EQ(c.pc(), 0xFFC15320u + 48);
    c.set_pc(0xFFC20000u);
    Step(c);
    EXPECT_EQ(c.regs[4], 0x12345678u) << "the same instruction elsewhere is a plain MOVI";
}

TEST(Tms34010SpeedPatches, BlastmereRecordPatches)
{
    Encoder e;
    e.org(0xFFD1FE20u);
    e.movi_w(0x55, A2);
    e.org(0xFFC21340u);
    e.movk(9, A3);
    e.org(0xFFD1EDA0u);
    e.movk(9, A3);
    Board b;
    ASSERT_TRUE(b.Start(tmstest::BlastmereConfig(), e));
    C& c = *b.core;
    // Returns a copy of the record for a bit address: one record per 16-bit word, counted from the
    // start of the ROM.
    auto record = [&](uint32_t a) { return c.code_records[(a - 0xFFC00000u) / 16]; };
    // The record at 0xFFD1FB60 is a copy of the one at 0xFFD1FE20, operand included. The source
    // has to be decoded before it is copied, or the constant 0x55 would not arrive.
    EXPECT_EQ(record(0xFFD1FB60u).executor, record(0xFFD1FE20u).executor);
    EXPECT_EQ(record(0xFFD1FB60u).operand1, 0x55u);
    EXPECT_EQ(record(0xFFC21340u).executor, c.executor_table[0x0300]);
    EXPECT_EQ(record(0xFFC21340u).operand1, 9u) << "operands kept";
    for (uint32_t a : {0xFFD1EDA0u, 0xFFD1E8E0u, 0xFFD1DC90u, 0xFFD1E2C0u})
        EXPECT_EQ(record(a).executor, &C::idle_skip) << std::hex << a;
    // The list ends with a zero address.
    for (int i = 0; c.board.budget_read_list[i]; ++i)
        EXPECT_EQ(record(c.board.budget_read_list[i]).executor, &C::line_budget_read) << i;

    c.set_io_reg(C::VCOUNT, 0x123);
    c.set_pc(0xFFD1EDA0u);
    c.cycles_left = 50;
    Step(c);
    // The skip puts VCOUNT into A0 and uses up the whole budget, from 50 to 0. A3 stays 0 because
    // the MOVK 9,A3 assembled at this address no longer runs.
    EXPECT_EQ(c.regs[0], 0x123u);
    EXPECT_EQ(c.cycles_left, 0);
    EXPECT_EQ(c.regs[3], 0u);
}

TEST(Tms34010Flow, ExtensionWordsPastTheRomEndAndTheSentinels)
{
    Encoder e;
    std::vector<uint8_t> image = e.image(0xFFC00000u);
    // The ROM is little-endian, so these two bytes form 0x09E0 at 0xFFFFFFF0. They also overwrite
    // the high half of the reset vector, which is why the PC is set by hand below.
    image[0x7FFFE] = 0xE0; // MOVI IL,A0 in the last word
    image[0x7FFFF] = 0x09;
    Board b;
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), image));
    C& c = *b.core;
    c.set_pc(0xFFFFFFF0u);
    // Both operand words lie past the end of the ROM and count as all ones.
    EXPECT_EQ(c.pc_record->operand1, 0xFFFFFFFFu);
    c.cycles_left = 100;
    Step(c);
    EXPECT_EQ(c.regs[0], 0xFFFFFFFFu);
    // A three-word instruction in the last record steps to record_count() + 2, so the sentinels
    // must reach at least that far. A sentinel sends the PC back to the first of them and ends the
    // line, which keeps it from walking off the array.
    EXPECT_EQ(c.pc_record, c.code_records + c.record_count() + 2);
    Step(c);
    EXPECT_EQ(c.cycles_left, 1);
    EXPECT_EQ(c.pc_record, c.code_records + c.record_count());
    c.set_io_reg(C::VTOTAL, 300);
    c.run_frame();
    EXPECT_EQ(c.pc_record, c.code_records + c.record_count());
}

TEST(Tms34010Moves, MmtmOnBlitterBoardsSplitsTheStoreAtTheDmaBase)
{
    // Board kinds 2 and 3 hand the high half of a store at the DMA base to
    // the write filter instead of page memory.
    BoardConfig config = tmstest::StakewellConfig();
    config.kind = 2;
    Encoder e;
    e.mmtm(A2, {0, 1});
    Board b;
    ASSERT_TRUE(b.Start(config, e));
    C& c = *b.core;
    c.regs[0] = 0x11112222u;
    c.regs[1] = 0x33334444u;
    // MMTM decrements first, so A0 goes to dma_base + 32 and A1 to dma_base itself. Only the
    // second store is split: 0x4444 reaches memory and 0x3333 does not.
    c.regs[2] = config.dma_base + 64;
    Step(c);
    EXPECT_EQ(C::read_bit32(c, config.dma_base + 32), 0x11112222u) << "an ordinary store";
    EXPECT_EQ(C::read_bit16(c, config.dma_base), 0x4444u);
    EXPECT_EQ(C::read_bit16(c, config.dma_base + 16), 0u) << "the high half is not stored";
}

namespace
{
// One line of the run loop, with polling loops passed over (`skip`) or
// stepped turn by turn, which is what passing over them must reproduce.
void RunLine(C& c, bool skip)
{
    c.poll_skip = skip;
    do
    {
        for (int i = 0; i < 4; ++i)
            Step(c);
        c.cycles_left -= 4;
    } while (c.cycles_left >= 0);
    c.poll_skip = false;
}

// The stepped counterpart of run_frame, with the same cap on lines and the same end condition. No
// budget is set here: RunLine uses whatever cycles_left holds.
void SteppedFrame(C& c)
{
    c.played_sounds.Clear();
    c.frame_done = 0;
    for (int lines = 0; lines < C::kMaxLinesPerFrame; ++lines)
    {
        RunLine(c, false);
        if (c.end_of_line())
            return;
    }
}

// Polling loops of every kind the core recognises, left by the display
// interrupt: its handler bumps the polled word (and flips A5, which one loop
// tests) and sums the PCs it interrupted, so the place in the loop where each
// line ends shows up in A12.
void EmitPollingProgram(Encoder& e)
{
    constexpr uint32_t kCounter = kRam + 0x100;
    constexpr uint32_t kIo = C::kIoBase;
    // Builds a 16-bit store made by the program itself. It overwrites A14, so A14 must not carry a
    // value across a call.
    auto store = [&](uint32_t value, uint32_t address) {
        e.movi_w(int32_t(value), A14);
        e.move_to_abs(A14, address, 0);
    };
    e.label("start");
    // SP is 0 after reset and needs a RAM address before the first interrupt pushes onto it. EINT
    // comes last, once the display registers and INTENB are set up.
    e.movi_l(0x010F0000u, SP);
    store(20, kIo + 16 * C::VEBLNK);
    store(270, kIo + 16 * C::VTOTAL);
    store(10, kIo + 16 * C::DPYINT); // above VEBLNK: one interrupt ends each frame
    store(0x400, kIo + 16 * C::INTENB);
    e.eint();
    e.label("loop");
    e.label("poll0"); // bit 0 of a 16-bit field
    e.move_from_abs(kCounter, A0, 0);
    e.btst_k(0, A0);
    // Turns while bit 0 of the counter is clear. The handler's first store, 1, lets the program
    // out; the next loop waits for the opposite and leaves on an even count.
    e.jr_short(tms34010enc::EQ, "poll0");
    e.movk(1, A1);
    e.label("poll1"); // a 32-bit field, the other condition
    e.move_from_abs(kCounter, A2, 1);
    e.btst_k(0, A2);
    e.jr_short(tms34010enc::NE, "poll1");
    e.movk(2, A1);
    e.movk(3, A1);
    e.label("poll2"); // the bit tested is in a register the handler changes
    e.move_from_abs(kCounter, A3, 0);
    e.btst_k(0, A5);
    e.jr_short(tms34010enc::EQ, "poll2");
    e.movk(4, A1);
    e.movk(5, A1);
    e.movk(6, A1);
    // Clears A6 and sets Z, so the jump at the end of the loop is taken on its first pass, before
    // the loop has read anything.
    e.xor_(A6, A6);
    e.jr_short(tms34010enc::UC, "poll3_jump"); // enters the loop at its jump
    e.label("poll3");
    e.move_from_abs(kCounter, A6, 0);
    e.btst_k(0, A6);
    e.label("poll3_jump");
    e.jr_short(tms34010enc::EQ, "poll3");
    e.dint();
    e.label("poll4"); // the pending register itself, interrupts off
    e.move_from_abs(kIo + 16 * C::INTPEND, A7, 0);
    e.btst_k(10, A7);
    e.jr_short(tms34010enc::EQ, "poll4");
    e.xor_(A7, A7);
    // Interrupts are off here, so no handler clears the pending bit. Left set, it would cause a
    // trap after EINT for an event that the program has already dealt with.
    e.move_to_abs(A7, kIo + 16 * C::INTPEND, 0);
    e.eint();
    e.addk(1, A8);
    e.jr_long(tms34010enc::UC, "loop");

    e.label("handler");
    e.addk(1, A10);
    e.move_to_abs(A10, kCounter, 1);
    e.xori(1, A5);
    // The trap pushes the PC and then ST, so the PC lies 32 bits above SP.
    e.move_from_offset(SP, 32, A11, 1); // the interrupted PC
    e.add(A11, A12);
    e.xor_(A11, A11);
    // Taking an interrupt keeps its pending bit, so the handler has to clear it. Otherwise it
    // would be taken again once RETI restores an ST with IE set.
    e.move_to_abs(A11, kIo + 16 * C::INTPEND, 0);
    // Restores the flags too, so an interrupt between the BTST and its jump does not change which
    // way the loop goes.
    e.reti();
}
} // namespace

// Passing over the turns of polling loops inside the run loop leaves every
// register, flag, budget and line where stepping each turn leaves them, on
// both boards' line budgets.
TEST(Tms34010PollingLoops, RunFrameEndsEachFrameWhereSteppingEveryTurnDoes)
{
    for (const BoardConfig& config : {tmstest::StakewellConfig(), tmstest::BlastmereConfig()})
    {
        SCOPED_TRACE(config.cycles_per_line);
        Encoder e;
        EmitPollingProgram(e);
        // Labels need their addresses before the vector for trap 10 can be written.
        ASSERT_TRUE(e.resolve()) << e.error();
        e.put_long_at(0xFFFFFFE0u - 32u * 10u, e.address_of("handler"));
        Board fast, stepped;
        ASSERT_TRUE(fast.Start(config, e));
        ASSERT_TRUE(stepped.Start(config, e));
        C& a = *fast.core;
        C& b = *stepped.core;

        // Every loop's jump is recognised; a jump that closes no loop is not.
        const auto record = [](const C& c, uint32_t at) {
            return c.code_records[(at - c.board.rom_start) / 16];
        };
        for (const char* loop : {"poll0", "poll1", "poll2", "poll3", "poll4"})
        {
            // The absolute MOVE takes three words and BTST one, which puts the loop's jump four
            // words after its label. A jump recognised as closing a loop has an executor other
            // than its opcode's table entry.
            const uint32_t jump = e.address_of(loop) + 16 * 4;
            EXPECT_NE(record(a, jump).executor, a.executor_table[e.word_at(jump)]) << loop;
        }
        const uint32_t entry = e.address_of("poll3") - 16; // the jump into poll3
        EXPECT_EQ(record(a, entry).executor, a.executor_table[e.word_at(entry)]);

        for (int frame = 0; frame < 30; ++frame)
        {
            SCOPED_TRACE(frame);
            a.run_frame();
            SteppedFrame(b);
            ASSERT_EQ(a.pc(), b.pc());
            ASSERT_EQ(a.cycles_left, b.cycles_left);
            ASSERT_EQ(a.line, b.line);
            // A12 sums the interrupted PCs, so a line that once ended at a different instruction
            // keeps the registers apart in later frames as well.
            for (int r = 0; r < 32; ++r)
                ASSERT_EQ(a.regs[r], b.regs[r]) << "register " << r;
            ASSERT_EQ(Flags(a), Flags(b));
            ASSERT_EQ(a.st, b.st);
            ASSERT_EQ(a.io_reg(C::INTPEND), b.io_reg(C::INTPEND));
        }
        // Without these two checks the frames could agree while the program hung in its first loop
        // or took no interrupts.
        EXPECT_GE(a.regs[8], 4u) << "the program went round its loop";
        EXPECT_NE(a.regs[12], 0u) << "interrupts were taken";
    }
}

// A polling loop entered at its jump, with a register and flags that no turn
// leaves, ends the line in the state of a turn, whatever the budget and the
// place in the run loop's group of four.
TEST(Tms34010PollingLoops, EnteredAtItsJumpTheLineEndsInTheStateOfATurn)
{
    constexpr uint32_t kCounter = kRam + 0x200;
    Encoder e;
    e.movk(1, A1);
    e.movk(2, A1);
    e.movk(3, A1);
    e.label("entry");
    // Leaves A6 at 0 and Z set with N clear. A full turn leaves 0x80000002 with N and Z set, so a
    // line ended in the entry state instead of a turn's state shows up in both checks.
    e.xor_(A6, A6);
    e.jr_short(tms34010enc::UC, "jump");
    e.label("poll");
    e.move_from_abs(kCounter, A6, 1);
    e.btst_k(0, A6);
    e.label("jump");
    e.jr_short(tms34010enc::EQ, "poll");
    Board fast, stepped;
    ASSERT_TRUE(fast.Start(tmstest::StakewellConfig(), e));
    ASSERT_TRUE(stepped.Start(tmstest::StakewellConfig(), e));
    for (Board* b : {&fast, &stepped})
        b->Write32(kCounter, 0x80000002u); // bit 0 clear: it polls for ever; N set
    // A turn is three instructions and a group is four, so the budget decides at which of them the
    // line stops. Starting 0 to 3 MOVKs early shifts the loop against the groups, and with 80
    // budgets this makes 320 combinations.
    for (int pad = 0; pad < 4; ++pad)
        for (int budget = 0; budget < 80; ++budget)
        {
            SCOPED_TRACE(::testing::Message() << "pad " << pad << " budget " << budget);
            for (Board* b : {&fast, &stepped})
            {
                C& c = *b->core;
                // Both boards are reused for each combination, so the traces of the previous line
                // must be removed first.
                c.regs[6] = 0;
                c.flag_c = c.flag_n = c.flag_v = c.flag_z = 0;
                c.set_pc(e.address_of("entry") - 16u * uint32_t(pad));
                c.cycles_left = budget;
                RunLine(c, b == &fast);
            }
            const C& a = *fast.core;
            const C& b = *stepped.core;
            ASSERT_EQ(a.pc(), b.pc());
            ASSERT_EQ(a.cycles_left, b.cycles_left);
            ASSERT_EQ(a.regs[6], b.regs[6]);
            ASSERT_EQ(Flags(a), Flags(b));
        }
}

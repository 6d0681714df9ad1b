// Compares, quick and address arithmetic, ADDX, the immediate and two-operand
// group, multiply and divide, decimal add, exchanges and the bit operations,
// one row per case. Rows start from TestCore::Clear(): supervisor, flags
// clear, A7 = 0x8000.
#include <gtest/gtest.h>

#include "tests/Assets/Cabinets/Code/M68000/M68000InstructionCase.h"

namespace
{
// Executes single 68000 instructions and checks registers, memory, flags and cost against
// hand-worked results. Each row passed to RunCases holds a label, the instruction words, a setup
// that may be null, a check and the expected cycles. In regs, 0 to 7 are D0 to D7 and 8 to 15 are
// A0 to A7, while image is the memory. Setups preload flags through LoadSr, and most checks
// compare the whole flag set, so a flag wrongly changed or wrongly kept also fails. Two tests step
// a core directly and compare the recorded bus accesses in order. kAll joins the five flags, for
// cases that must leave them untouched.
constexpr int kAll = kX | kN | kZ | kV | kC;

// Compares write only flags and leave X as it was, while additions and subtractions on data
// registers or memory copy the carry or borrow into X as well as C. Arithmetic on an address
// register changes all 32 bits and no flags, except that CMPA sets flags and changes no register.
TEST(M68000Arithmetic, ComparesQuickAndAddressArithmetic)
{
    RunCases({
        {"SUBQ.W #8,D0 on 5", {0x5140}, [](TestCore& c) { c.regs[0] = 0x12340005; },
         [](TestCore& c) {
             // A quick field of 0 stands for 8. The low word becomes 5 - 8 = -3 = 0xFFFD, and the
             // borrow sets X and C without reaching the upper word 0x1234.
             EXPECT_EQ(c.regs[0], 0x1234FFFDu);
             EXPECT_EQ(Ccr(c), kX | kN | kC);
         }, 4},
        {"ADDQ.L #1,A7 adds 1 and leaves the flags", {0x528F}, [](TestCore& c) { c.LoadSr(0x2700 | kAll); },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[15], 0x8001u);
             EXPECT_EQ(Ccr(c), kAll);
         }, 4},
        {"ADDQ.W #2,A0 acts on all 32 bits", {0x5448}, [](TestCore& c) { c.regs[8] = 0x0000FFFF; },
         [](TestCore& c) { EXPECT_EQ(c.regs[8], 0x00010001u); }, 4},
        {"ADDQ.B #1,(A0) to memory sets X", {0x5210}, [](TestCore& c) { c.regs[8] = 0x2000; c.image[0x2000] = 0xFF; },
         [](TestCore& c) {
             // 0xFF + 1 wraps to 0 within the byte, and the carry out goes to both X and C.
             EXPECT_EQ(c.image[0x2000], 0x00);
             EXPECT_EQ(Ccr(c), kX | kZ | kC);
         }, 8},
        {"CMPA.W #-1,A0 sign-extends first", {0xB0FC, 0xFFFF}, [](TestCore& c) { c.regs[8] = 0xFFFFFFFF; },
         [](TestCore& c) { EXPECT_EQ(Ccr(c), kZ); }, 8},
        {"CMPA.L D1,A0", {0xB1C1}, [](TestCore& c) { c.regs[8] = 1; c.regs[1] = 2; c.LoadSr(0x2700 | kX); },
         [](TestCore& c) { EXPECT_EQ(Ccr(c), kX | kN | kC); }, 4},
        {"CMPI.B #0x80,D0 on 0x7F", {0x0C00, 0x0080}, [](TestCore& c) { c.regs[0] = 0x7F; },
         [](TestCore& c) { EXPECT_EQ(Ccr(c), kN | kV | kC); }, 8},
        {"CMPI.L #1,(A0)", {0x0C90, 0x0000, 0x0001}, [](TestCore& c) { c.regs[8] = 0x2000; c.PutLong(0x2000, 1); },
         [](TestCore& c) { EXPECT_EQ(Ccr(c), kZ); }, 20},
        {"CMP.W D1,D0 keeps X", {0xB041}, [](TestCore& c) { c.regs[0] = 0x8000; c.regs[1] = 1; c.LoadSr(0x2700 | kX); },
         [](TestCore& c) { EXPECT_EQ(Ccr(c), kX | kV); }, 4},
        {"CMPM.B (A0)+,(A1)+ with 1 and 2", {0xB308},
         [](TestCore& c) { c.regs[8] = 0x2000; c.regs[9] = 0x3000; c.image[0x2000] = 1; c.image[0x3000] = 2; },
         [](TestCore& c) {
             // The order is destination minus source: 2 - 1 = 1 sets no flag, while the reverse
             // would borrow and set N and C.
             EXPECT_EQ(Ccr(c), 0);
             EXPECT_EQ(c.regs[8], 0x2001u);
             EXPECT_EQ(c.regs[9], 0x3001u);
         }, 12},
        {"CMPM.B (A7)+,(A7)+ steps by 2 and reads after the first step", {0xBF0F},
         [](TestCore& c) { c.image[0x8000] = 5; c.image[0x8002] = 5; },
         [](TestCore& c) {
             // The source byte comes from 0x8000, A7 moves to 0x8002 where the second byte is
             // read, and the second step ends at 0x8004.
             EXPECT_EQ(c.regs[15], 0x8004u);
             EXPECT_EQ(Ccr(c), kZ);
         }, 12},
        {"CMPM.W (A2)+,(A2)+ reads both before advancing", {0xB54A},
         [](TestCore& c) { c.regs[10] = 0x2000; c.Put(0x2000, {7, 9}); },
         [](TestCore& c) {
             EXPECT_EQ(Ccr(c), kZ);
             EXPECT_EQ(c.regs[10], 0x2004u);
         }, 12},
        {"ADDA.W D1,A0 sign-extends", {0xD0C1}, [](TestCore& c) { c.regs[8] = 0x10000; c.regs[1] = 0xFFFF; },
         [](TestCore& c) { EXPECT_EQ(c.regs[8], 0xFFFFu); }, 8},
        {"SUBA.L D1,A0", {0x91C1}, [](TestCore& c) { c.regs[8] = 0x10000; c.regs[1] = 1; },
         [](TestCore& c) { EXPECT_EQ(c.regs[8], 0xFFFFu); }, 6},
        {"ADDX.L D1,D0 with -1, 0 and X", {0xD181},
         [](TestCore& c) { c.regs[0] = 0xFFFFFFFF; c.LoadSr(0x2700 | kX); },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[0], 0u);
             EXPECT_EQ(Ccr(c), kX | kZ | kC);
         }, 6},
        {"ADDX.B D1,D0 with 0x7F and X", {0xD101}, [](TestCore& c) { c.regs[0] = 0x7F; c.LoadSr(0x2700 | kX); },
         [](TestCore& c) {
             // 0x7F + 0 + 1 = 0x80 goes from positive to negative, which sets N and V. There is no
             // carry out of bit 7, so the X that was set on entry ends up clear.
             EXPECT_EQ(c.regs[0], 0x80u);
             EXPECT_EQ(Ccr(c), kN | kV);
         }, 4},
        {"ADDX.W sets Z from its own result", {0xD141},
         [](TestCore& c) { c.regs[0] = 1; c.regs[1] = 2; c.LoadSr(0x2700 | kZ); },
         [](TestCore& c) { EXPECT_EQ(Ccr(c) & kZ, 0); }, 4},
    });
}

// The logical operations clear V and C, keep X and take N and Z from the result at the operand
// size. NEG, ADD and SUB set all five flags, with X equal to C.
TEST(M68000Arithmetic, ImmediateAndTwoOperandGroup)
{
    RunCases({
        {"NEG.B D0 on 0x80", {0x4400}, [](TestCore& c) { c.regs[0] = 0x12345680; },
         [](TestCore& c) {
             // 0 - 0x80 is 0x80 again, since +128 does not fit a signed byte; that sets V, and the
             // borrow sets X and C.
             EXPECT_EQ(c.regs[0], 0x12345680u);
             EXPECT_EQ(Ccr(c), kX | kN | kV | kC);
         }, 4},
        {"NEG.W on 0", {0x4440}, [](TestCore& c) { c.LoadSr(0x2700 | kX | kC | kV); },
         [](TestCore& c) { EXPECT_EQ(Ccr(c), kZ); }, 4},
        {"NEG.L (A0)", {0x4490}, [](TestCore& c) { c.regs[8] = 0x2000; c.PutLong(0x2000, 1); },
         [](TestCore& c) {
             EXPECT_EQ(c.Long(0x2000), 0xFFFFFFFFu);
             EXPECT_EQ(Ccr(c), kX | kN | kC);
         }, 12},
        {"NOT.L D0", {0x4680}, [](TestCore& c) { c.regs[0] = 0x0F0F0F0F; c.LoadSr(0x2700 | kX | kV | kC); },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[0], 0xF0F0F0F0u);
             EXPECT_EQ(Ccr(c), kX | kN);
         }, 6},
        {"SUBI.W #1,D0 on 0 keeps the upper word", {0x0440, 0x0001}, [](TestCore& c) { c.regs[0] = 0xABCD0000; },
         [](TestCore& c) {
             // The borrow out of the low word goes to X and C only, so 0xABCD stays.
             EXPECT_EQ(c.regs[0], 0xABCDFFFFu);
             EXPECT_EQ(Ccr(c), kX | kN | kC);
         }, 8},
        {"ADDI.L #0x7FFFFFFF,D0 on 1", {0x0680, 0x7FFF, 0xFFFF}, [](TestCore& c) { c.regs[0] = 1; },
         [](TestCore& c) {
             // The sum passes the largest signed long without a carry out of bit 31, so V is set
             // while X and C stay clear.
             EXPECT_EQ(c.regs[0], 0x80000000u);
             EXPECT_EQ(Ccr(c), kN | kV);
         }, 4 + 8 + 2},
        {"AND.B A1,D0 reads the low byte of A1", {0xC009},
         [](TestCore& c) { c.regs[9] = 0x1234560F; c.regs[0] = 0xFFFFFF3C; },
         [](TestCore& c) {
             // 0x3C and 0x0F give 0x0C. N comes from bit 7 of that byte, so it is clear although
             // bit 31 of D0 is set.
             EXPECT_EQ(c.regs[0], 0xFFFFFF0Cu);
             EXPECT_EQ(Ccr(c), 0);
         }, 4},
        {"ORI.B #1,(A7)+ steps A7 by 2", {0x001F, 0x0001}, [](TestCore& c) { c.image[0x8000] = 0x80; },
         [](TestCore& c) {
             // The result goes back to the address that was read, 0x8000. Working out the operand
             // address a second time would write to 0x8002 and step A7 twice.
             EXPECT_EQ(c.image[0x8000], 0x81);
             EXPECT_EQ(c.regs[15], 0x8002u);
             EXPECT_EQ(Ccr(c), kN);
         }, 12},
        {"ORI.B uses the low byte of its word", {0x0000, 0xFF01}, nullptr,
         [](TestCore& c) { EXPECT_EQ(c.regs[0], 0x01u); }, 8},
        {"EORI.B #0xFF,D3 keeps X", {0x0A03, 0x00FF},
         [](TestCore& c) { c.regs[3] = 0x12345600; c.LoadSr(0x2700 | kX | kV | kC); },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[3], 0x123456FFu);
             EXPECT_EQ(Ccr(c), kX | kN);
         }, 8},
        {"ANDI.L #0xFFFF0000,(A0)", {0x0290, 0xFFFF, 0x0000}, [](TestCore& c) { c.regs[8] = 0x2000; c.PutLong(0x2000, 0x12345678); },
         [](TestCore& c) { EXPECT_EQ(c.Long(0x2000), 0x12340000u); }, 4 + 8 + 8},
        {"ADD.W D1,(A0)", {0xD350}, [](TestCore& c) { c.regs[8] = 0x2000; c.regs[1] = 0x0001; c.Put(0x2000, {0xFFFF}); },
         [](TestCore& c) {
             EXPECT_EQ(c.Word(0x2000), 0);
             EXPECT_EQ(Ccr(c), kX | kZ | kC);
         }, 8},
        {"SUB.L (A0)+,D2", {0x9498}, [](TestCore& c) { c.regs[8] = 0x1000 + 0x1000; c.regs[2] = 10; c.PutLong(0x2000, 3); },
         [](TestCore& c) {
             // The long at 0x2000 is taken before A0 advances by 4, giving 10 - 3 = 7.
             EXPECT_EQ(c.regs[2], 7u);
             EXPECT_EQ(c.regs[8], 0x2004u);
         }, 4 + 8 + 2},
        {"SUB.B D1,(A0) computes memory - Dx", {0x9310}, [](TestCore& c) { c.regs[8] = 0x2000; c.regs[1] = 1; c.image[0x2000] = 0; },
         [](TestCore& c) {
             // 0 - 1 gives 0xFF with a borrow; the opposite order would give 1 and no flags.
             EXPECT_EQ(c.image[0x2000], 0xFF);
             EXPECT_EQ(Ccr(c), kX | kN | kC);
         }, 8},
        {"OR.W (d16,A0),D1", {0x8268, 0x0002}, [](TestCore& c) { c.regs[8] = 0x2000; c.Put(0x2002, {0x8000}); },
         [](TestCore& c) {
             // The extension word 0x0002 is added to A0, so the operand is read at 0x2002, and bit
             // 15 of the result sets N.
             EXPECT_EQ(c.regs[1], 0x8000u);
             EXPECT_EQ(Ccr(c), kN);
         }, 12},
        {"EOR.L D1,D2", {0xB382}, [](TestCore& c) { c.regs[1] = 0xFFFFFFFF; c.regs[2] = 0xFFFFFFFF; },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[2], 0u);
             EXPECT_EQ(Ccr(c), kZ);
         }, 6},
        {"EOR.W D1,(A0)", {0xB350}, [](TestCore& c) { c.regs[8] = 0x2000; c.regs[1] = 0x00FF; c.Put(0x2000, {0x0F0F}); },
         [](TestCore& c) { EXPECT_EQ(c.Word(0x2000), 0x0FF0); }, 8},
    });
}

// A memory destination must be read and written through one computed address. The log would show a
// second read, a different write address or a swapped order, which the final memory value alone
// could hide.
TEST(M68000Arithmetic, ReadModifyWriteUsesOneMaskedAddress)
{
    TestCore c;
    c.Clear();
    c.regs[8] = 0xFF002000; // the bus mask gives 0x02000
    c.regs[1] = 1;
    c.Put(0x2000, {0x0041});
    // Recording starts after the setup, so the log holds only the accesses of the instruction
    // itself.
    c.recording = true;
    c.Step({0xD350}); // ADD.W D1,(A0)
    // The opcode fetch comes first, then 0x0041 is read and 0x0041 + 1 = 0x0042 is written, both
    // at the masked address.
    EXPECT_EQ(c.bus.Diff({{"read16", TestCore::kCodeBase, 0xD350, -1},
                          {"read16", 0x02000, 0x0041, -1},
                          {"write16", 0x02000, 0x0042, -1}}),
              "");
}

// Multiplication uses the low words of both operands and fills all 32 bits of the destination.
// Division takes a 32-bit dividend and a 16-bit divisor and packs the quotient into the low word
// and the remainder into the high word; if the quotient does not fit, the register stays as it was
// and V is set.
TEST(M68000Arithmetic, MultiplyDivideDecimalAndExchange)
{
    RunCases({
        {"MULU D1,D0 with 0xFFFF twice", {0xC0C1}, [](TestCore& c) { c.regs[0] = 0x1234FFFF; c.regs[1] = 0xFFFF; },
         [](TestCore& c) {
             // 0xFFFF * 0xFFFF = 0xFFFE0001. The old upper word 0x1234 takes no part, and N is bit
             // 31 of the product even though the operation is unsigned.
             EXPECT_EQ(c.regs[0], 0xFFFE0001u);
             EXPECT_EQ(Ccr(c), kN);
         }, 40},
        {"MULS D1,D0 with -1 and 2", {0xC1C1}, [](TestCore& c) { c.regs[0] = 0xFFFF; c.regs[1] = 2; },
         [](TestCore& c) {
             // 0xFFFF counts as -1, so the product is -2; an unsigned multiply would give
             // 0x0001FFFE.
             EXPECT_EQ(c.regs[0], 0xFFFFFFFEu);
             EXPECT_EQ(Ccr(c), kN);
         }, 42},
        {"MULS A1 low word", {0xC1C9}, [](TestCore& c) { c.regs[0] = 3; c.regs[9] = 0xFFFF8000; },
         [](TestCore& c) { EXPECT_EQ(c.regs[0], 0xFFFE8000u); }, 42},
        {"DIVU D1,D0: 100 / 7", {0x80C1}, [](TestCore& c) { c.regs[0] = 100; c.regs[1] = 7; c.LoadSr(0x2700 | kN | kZ | kV | kC); },
         [](TestCore& c) {
             // 100 = 14 * 7 + 2, so the remainder 2 is in the upper word and the quotient 14
             // (0x000E) in the lower.
             EXPECT_EQ(c.regs[0], 0x0002000Eu);
             EXPECT_EQ(Ccr(c), 0);
         }, 108},
        {"DIVU by 0 changes nothing", {0x80C1}, [](TestCore& c) { c.regs[0] = 100; c.LoadSr(0x2700 | kAll); },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[0], 100u);
             EXPECT_EQ(Ccr(c), kAll);
         }, 108},
        {"DIVU overflow: 0x00100000 / 1", {0x80C1}, [](TestCore& c) { c.regs[0] = 0x00100000; c.regs[1] = 1; c.LoadSr(0x2700 | kZ | kC); },
         [](TestCore& c) {
             // The quotient 0x00100000 needs more than 16 bits. C is cleared and V set, while Z
             // keeps the value it had on entry.
             EXPECT_EQ(c.regs[0], 0x00100000u);
             EXPECT_EQ(Ccr(c), kZ | kV);
         }, 108},
        {"DIVS D1,D0: -100 / 7", {0x81C1}, [](TestCore& c) { c.regs[0] = 0xFFFFFF9C; c.regs[1] = 7; },
         [](TestCore& c) {
             // Division truncates toward zero and the remainder takes the sign of the dividend:
             // -100 = -14 * 7 - 2, so the words are 0xFFFE and 0xFFF2.
             EXPECT_EQ(c.regs[0], 0xFFFEFFF2u);
             EXPECT_EQ(Ccr(c), kN);
         }, 122},
        {"DIVS 0x80000000 / -1 overflows without a host trap", {0x81C1},
         [](TestCore& c) { c.regs[0] = 0x80000000; c.regs[1] = 0xFFFF; c.LoadSr(0x2700 | kX | kC); },
         [](TestCore& c) {
             // The true quotient 2^31 does not fit a signed 32-bit integer, so the same division
             // in C++ is undefined and faults on some hosts. This case has to end as an ordinary
             // overflow, with X kept and C cleared.
             EXPECT_EQ(c.regs[0], 0x80000000u);
             EXPECT_EQ(Ccr(c), kX | kV);
         }, 122},
        {"DIVS 0x7FFFFFFF / -1 overflows", {0x81C1}, [](TestCore& c) { c.regs[0] = 0x7FFFFFFF; c.regs[1] = 0xFFFF; },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[0], 0x7FFFFFFFu);
             EXPECT_EQ(Ccr(c), kV);
         }, 122},
        {"DIVS 0x00010000 / -1 overflows", {0x81C1}, [](TestCore& c) { c.regs[0] = 0x00010000; c.regs[1] = 0xFFFF; },
         [](TestCore& c) { EXPECT_EQ(Ccr(c), kV); }, 122},
        {"DIVS -32768 / 1 fits", {0x81C1}, [](TestCore& c) { c.regs[0] = 0xFFFF8000; c.regs[1] = 1; },
         [](TestCore& c) {
             // -32768 is the lowest quotient that fits. N follows bit 15 of the quotient, not bit
             // 31 of D0, which is 0 here because the remainder is 0.
             EXPECT_EQ(c.regs[0], 0x00008000u);
             EXPECT_EQ(Ccr(c), kN);
         }, 122},
        {"DIVS by 0 changes nothing", {0x81FC, 0x0000}, [](TestCore& c) { c.regs[0] = 5; c.LoadSr(0x2700 | kN); },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[0], 5u);
             EXPECT_EQ(Ccr(c), kN);
         }, 4 + 4 + 118},
        {"ABCD D1,D0: 0x45 + 0x38", {0xC101}, [](TestCore& c) { c.regs[0] = 0x45; c.regs[1] = 0x38; c.LoadSr(0x2700 | kZ); },
         [](TestCore& c) {
             // The digits add in decimal: 5 + 8 = 13 leaves 3 and carries 1, then 4 + 3 + 1 = 8.
             // The nonzero result clears the Z that was set on entry.
             EXPECT_EQ(c.regs[0], 0x83u);
             EXPECT_EQ(Ccr(c), 0);
         }, 6},
        {"ABCD 0x99 + 0x01 keeps Z, N and V", {0xC101},
         [](TestCore& c) { c.regs[0] = 0x99; c.regs[1] = 0x01; c.LoadSr(0x2700 | kZ | kN | kV); },
         [](TestCore& c) {
             // 99 + 1 = 100 leaves 00 in the byte and puts the hundred into X and C. A zero result
             // leaves Z alone, so a chain of additions over several bytes can test the whole
             // number for zero.
             EXPECT_EQ(c.regs[0], 0x00u);
             EXPECT_EQ(Ccr(c), kX | kC | kZ | kN | kV);
         }, 6},
        {"ABCD keeps the upper 24 bits", {0xC101}, [](TestCore& c) { c.regs[0] = 0x00010005; c.regs[1] = 0x03; },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[0], 0x00010008u);
             EXPECT_EQ(Ccr(c) & (kX | kC), 0);
         }, 6},
        {"ABCD adds X", {0xC101}, [](TestCore& c) { c.regs[0] = 0x09; c.regs[1] = 0x00; c.LoadSr(0x2700 | kX); },
         [](TestCore& c) { EXPECT_EQ(c.regs[0], 0x10u); }, 6},
        {"EXG D1,D0", {0xC141}, [](TestCore& c) { c.regs[0] = 1; c.regs[1] = 2; },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[0], 2u);
             EXPECT_EQ(c.regs[1], 1u);
         }, 6},
        {"EXG A1,A0", {0xC149}, [](TestCore& c) { c.regs[8] = 1; c.regs[9] = 2; },
         [](TestCore& c) { EXPECT_EQ(c.regs[8], 2u); }, 6},
        {"EXG D0,A1", {0xC189}, [](TestCore& c) { c.regs[0] = 1; c.regs[9] = 2; },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[0], 2u);
             EXPECT_EQ(c.regs[9], 1u);
         }, 6},
        {"SWAP", {0x4840}, [](TestCore& c) { c.regs[0] = 0x12345678; c.LoadSr(0x2700 | kX | kC); },
         [](TestCore& c) {
             // N and Z come from the swapped 32-bit value. C is cleared, and X survives.
             EXPECT_EQ(c.regs[0], 0x56781234u);
             EXPECT_EQ(Ccr(c), kX);
         }, 4},
        {"EXT.W keeps the upper word", {0x4880}, [](TestCore& c) { c.regs[0] = 0x12340080; },
         [](TestCore& c) {
             // Bit 7 of 0x80 is copied into bits 8 to 15 only, and N is taken from bit 15 of the
             // new word.
             EXPECT_EQ(c.regs[0], 0x1234FF80u);
             EXPECT_EQ(Ccr(c), kN);
         }, 4},
        {"EXT.L", {0x48C0}, [](TestCore& c) { c.regs[0] = 0x12347FFF; },
         [](TestCore& c) { EXPECT_EQ(c.regs[0], 0x00007FFFu); }, 4},
    });
}

// The bit number is taken modulo 32 for a data register and modulo 8 for a memory or immediate
// byte. Z is set when the bit was 0 before the operation changed it, and the other flags stay as
// they were.
TEST(M68000Arithmetic, BitOperations)
{
    RunCases({
        {"BTST #33,D0 tests bit 1", {0x0800, 0x0021}, [](TestCore& c) { c.regs[0] = 0x2; c.LoadSr(0x2700 | kN | kZ); },
         [](TestCore& c) { EXPECT_EQ(Ccr(c), kN); }, 10},
        {"BTST #9,(A0) tests bit 1 of the byte", {0x0810, 0x0009}, [](TestCore& c) { c.regs[8] = 0x2000; c.image[0x2000] = 0xFD; },
         [](TestCore& c) { EXPECT_EQ(Ccr(c), kZ); }, 12},
        {"BSET D1,D0 with 31 keeps N", {0x03C0}, [](TestCore& c) { c.regs[1] = 31; c.LoadSr(0x2700 | kN); },
         [](TestCore& c) {
             // Bit 31 was 0 beforehand, so Z is set although the register is now nonzero.
             EXPECT_EQ(c.regs[0], 0x80000000u);
             EXPECT_EQ(Ccr(c), kN | kZ);
         }, 8},
        {"BCLR #0,D0 costs 14", {0x0880, 0x0000}, [](TestCore& c) { c.regs[0] = 1; },
         [](TestCore& c) {
             // The bit was 1 when tested, so Z is clear even though D0 is now 0.
             EXPECT_EQ(c.regs[0], 0u);
             EXPECT_EQ(Ccr(c), 0);
         }, 14},
        {"BCHG D1,D0 by 35 flips bit 3", {0x0340}, [](TestCore& c) { c.regs[1] = 35; },
         [](TestCore& c) {
             // 35 modulo 32 is 3, which gives the value 8.
             EXPECT_EQ(c.regs[0], 8u);
             EXPECT_EQ(Ccr(c), kZ);
         }, 8},
        {"BTST D1,D0", {0x0300}, [](TestCore& c) { c.regs[1] = 4; c.regs[0] = 0x10; c.LoadSr(0x2700 | kZ); },
         [](TestCore& c) { EXPECT_EQ(Ccr(c), 0); }, 6},
        {"BTST D1,#data tests the immediate byte", {0x033C, 0x0001}, [](TestCore& c) { c.regs[1] = 8; },
         [](TestCore& c) {
             EXPECT_EQ(Ccr(c), 0) << "bit 0 of 0x01";
             // The immediate word has to be consumed as well, so the program counter ends 4 bytes
             // past the opcode address.
             EXPECT_EQ(c.pc, TestCore::kCodeBase + 4);
         }, 8},
        {"BSET D1,(A0) with 9 writes even when set", {0x03D0},
         [](TestCore& c) { c.regs[1] = 9; c.regs[8] = 0x2000; c.image[0x2000] = 0x02; },
         [](TestCore& c) {
             // 9 modulo 8 selects bit 1, which is already set, so the byte stays the same. Memory
             // cannot show whether a write took place; the bus log of the last test does that for
             // the immediate form.
             EXPECT_EQ(c.image[0x2000], 0x02);
             EXPECT_EQ(Ccr(c), 0);
         }, 8},
        {"BCLR #7,-(A7) steps by 2", {0x08A7, 0x0007}, [](TestCore& c) { c.image[0x7FFE] = 0x80; },
         [](TestCore& c) {
             // A7 goes down by 2 even for a byte, which keeps the stack pointer even, and the bit
             // is cleared at the new address 0x7FFE.
             EXPECT_EQ(c.regs[15], 0x7FFEu);
             EXPECT_EQ(c.image[0x7FFE], 0x00);
         }, 12},
        {"BCHG #3,(A0)+ steps by 1", {0x0858, 0x0003}, [](TestCore& c) { c.regs[8] = 0x2000; },
         [](TestCore& c) {
             // The write uses the address from before the increment, so the flipped bit lands at
             // 0x2000 while A0 ends at 0x2001.
             EXPECT_EQ(c.image[0x2000], 0x08);
             EXPECT_EQ(c.regs[8], 0x2001u);
             EXPECT_EQ(Ccr(c), kZ);
         }, 12},
    });
}

TEST(M68000Arithmetic, MemoryBitOperationsReadTheBitNumberFirstAndAlwaysWriteBack)
{
    TestCore c;
    c.Clear();
    c.recording = true;
    // Storing straight into the image does not go through the bus, so this adds nothing to the log
    // although recording is already on.
    c.image[0x3000] = 0x08;
    c.Step({0x08F9, 0x0003, 0x0000, 0x3000}); // BSET #3,(xxx).L: the bit is already set
    // The bit number word precedes the address in the instruction, so it must be fetched first;
    // the reverse order would take 0x0003 as part of the address. The byte 0x08 is then written
    // back unchanged.
    EXPECT_EQ(c.bus.Diff({{"read16", TestCore::kCodeBase, 0x08F9, -1},
                          {"read16", TestCore::kCodeBase + 2, 0x0003, -1},
                          {"read32", TestCore::kCodeBase + 4, 0x3000, -1},
                          {"read8", 0x3000, 0x08, -1},
                          {"write8", 0x3000, 0x08, -1}}),
              "");
    // Bit 3 of 0x08 was already 1, so Z is clear.
    EXPECT_EQ(c.flagZ, 0);
}
} // namespace

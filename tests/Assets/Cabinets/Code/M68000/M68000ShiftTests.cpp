// Shifts and rotates against a bit-by-bit model: every operation, size and
// count 0-63 over a set of operands and both values of X, checking the result,
// X, N, Z, V, C and the charge.
#include <string>

#include <gtest/gtest.h>

#include "tests/Assets/Cabinets/Code/M68000/M68000InstructionCase.h"

namespace
{
// The values are the two-bit operation field of the opcode, shifted to bit 3 for register forms
// and to bit 9 for memory forms. They also index kNames, so neither the numbers nor the order can
// change alone.
enum Op
{
    kAs = 0,
    kLs = 1,
    kRox = 2,
    kRo = 3,
};
// The second index is the direction bit, 0 for right and 1 for left, as it goes into bit 8 of the
// opcode.
const char* const kNames[4][2] = {{"ASR", "ASL"}, {"LSR", "LSL"}, {"ROXR", "ROXL"}, {"ROR", "ROL"}};

// The value is already cut to the operand size and each flag is 0 or 1; Check merges the untouched
// upper register bits back in.
struct Result
{
    uint32_t value;
    int x, n, z, v, c;
};

// One bit per step, the way the operations are defined.
Result Model(int op, bool left, int bits, uint32_t value, int count, int x)
{
    // Shifting a 32-bit 1 by 32 is undefined in C++, so the long mask is written out.
    const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    const uint32_t msb = 1u << (bits - 1);
    uint32_t v = value & mask;
    int c = 0, overflow = 0;
    // With a count of 0 the loop never runs: C is cleared, except that ROXL and ROXR copy X into
    // it, and X itself stays as passed in.
    if (count == 0)
        c = op == kRox ? x : 0;
    for (int i = 0; i < count; ++i)
    {
        uint32_t before = v & msb;
        // The bit about to leave is taken before v changes, since every case below needs it for C.
        int out = left ? (v & msb) != 0 : (v & 1);
        switch (op)
        {
        case kAs:
            v = left ? (v << 1) & mask : (v >> 1) | (v & msb);
            // V is sticky: it records a sign change at any step, not just between start and end.
            // ASL.B of 0x40 by 2 goes 0x40, 0x80, 0x00; the sign ends where it began, yet V is 1.
            // ASR refills the sign bit and so leaves V clear.
            if (left && (v & msb) != before)
                overflow = 1;
            c = x = out;
            break;
        case kLs:
            v = left ? (v << 1) & mask : v >> 1;
            c = x = out;
            break;
        case kRo:
            v = left ? ((v << 1) | out) & mask : (v >> 1) | (out ? msb : 0);
            // Plain rotates leave X alone, unlike the other three operations.
            c = out;
            break;
        case kRox:
            // The old X enters the operand here, so x may be overwritten only on the next line. X
            // acts as one extra bit, which makes a byte rotate repeat after 9 steps, not 8.
            v = left ? ((v << 1) | x) & mask : (v >> 1) | (x ? msb : 0);
            c = x = out;
            break;
        }
    }
    return {v, x, (v & msb) != 0, v == 0, overflow, c};
}

// These are opcode bits 6-7; the fourth pattern, 0xC0, selects the memory forms tested further
// down.
uint16_t SizeBits(int bytes) { return bytes == 1 ? 0x00 : bytes == 2 ? 0x40 : 0x80; }

// The set puts ones at and next to the sign bit of each size. Values wider than the tested size
// also show whether the bits above it are kept.
const uint32_t kOperands[] = {0x00000000, 0x00000001, 0x00000040, 0x00000080, 0x000000C0, 0x0000007F,
                              0x000000FF, 0x00004000, 0x00008000, 0x0000FFFF, 0x00008001, 0x12345678,
                              0x80000000, 0x40000000, 0xFFFFFFFF, 0x55AA55AA, 0xC0000001, 0x7FFFFFFE};

// Runs the register-count form (count in D1, operand in D0) or the immediate
// form, and compares with the model. Returns the first mismatch or "".
std::string Check(TestCore& c, int op, int left, int bytes, uint32_t operand, int count, int x, bool immediate)
{
    // Example: LSL.B D1,D0 has left 1, size bits 0 and op 1, giving 0xE108; the register form adds
    // 0x0220, which makes 0xE328.
    uint16_t opcode = uint16_t(0xE000 | (left << 8) | SizeBits(bytes) | (op << 3));
    if (immediate)
        opcode |= uint16_t((count & 7) << 9);
    else
        opcode |= uint16_t(0x0020 | (1 << 9));
    c.Clear();
    c.regs[0] = operand;
    // The upper bits of D1 are filled with junk so that a core using more than the low six bits of
    // the count fails.
    c.regs[1] = immediate ? 0 : 0xABCDEF00u | uint32_t(count);
    // V and C start set, so an operation that forgets to clear them shows up as a mismatch.
    c.LoadSr(uint16_t(0x2700 | (x ? kX : 0) | kV | kC));
    int used = c.Step({opcode});
    int bits = bytes * 8;
    Result want = Model(op, left, bits, operand, count, x);
    const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    // Byte and word operations must leave the rest of D0 as it was.
    uint32_t wantReg = (operand & ~mask) | want.value;
    int ccr = Ccr(c);
    int wantCcr = (want.x ? kX : 0) | (want.n ? kN : 0) | (want.z ? kZ : 0) | (want.v ? kV : 0) | (want.c ? kC : 0);
    // Each counted step costs 2 cycles, even past the operand width: LSL.B by 40 takes 4 + 2 + 80
    // = 86.
    int wantCycles = 4 + (bytes == 4 ? 4 : 2) + 2 * count;
    if (c.regs[0] == wantReg && ccr == wantCcr && used == wantCycles)
        return "";
    char buf[200];
    // The string is indexed by the size in bytes, so 1, 2 and 4 pick B, W and L; the question
    // marks fill the unused places.
    std::snprintf(buf, sizeof buf,
                  "%s.%c %s%d on %08X X=%d: got %08X ccr %02X cycles %d, want %08X ccr %02X cycles %d",
                  kNames[op][left], "?BW?L"[bytes], immediate ? "#" : "D1=", count, operand, x, c.regs[0], ccr, used,
                  wantReg, wantCcr, wantCycles);
    return buf;
}

TEST(M68000Shifts, RegisterCountsZeroToSixtyThreeMatchTheBitModel)
{
    TestCore c;
    int failures = 0;
    std::string first;
    for (int op = 0; op < 4; ++op)
        for (int left = 0; left < 2; ++left)
            for (int bytes : {1, 2, 4})
                for (uint32_t operand : kOperands)
                    for (int count = 0; count < 64; ++count)
                        for (int x = 0; x < 2; ++x)
                        {
                            std::string m = Check(c, op, left, bytes, operand, count, x, false);
                            // The counter moves only for a non-empty message, and only the first
                            // message is kept, so a broken operation gives one readable failure
                            // instead of thousands.
                            if (!m.empty() && failures++ == 0)
                                first = m;
                        }
    EXPECT_EQ(failures, 0) << "first: " << first;
}

// Count 0 is left out because the immediate field cannot express it.
TEST(M68000Shifts, ImmediateCountsOneToEightMatchTheBitModel)
{
    TestCore c;
    int failures = 0;
    std::string first;
    for (int op = 0; op < 4; ++op)
        for (int left = 0; left < 2; ++left)
            for (int bytes : {1, 2, 4})
                for (uint32_t operand : kOperands)
                    for (int count = 1; count <= 8; ++count)
                        for (int x = 0; x < 2; ++x)
                        {
                            std::string m = Check(c, op, left, bytes, operand, count, x, true);
                            if (!m.empty() && failures++ == 0)
                                first = m;
                        }
    EXPECT_EQ(failures, 0) << "first: " << first;
}

TEST(M68000Shifts, NamedExamples)
{
    // These expectations are written by hand, so they also hold the core to account where Model
    // itself might be mistaken.
    RunCases({
        {"LSL.B D1,D0 by 40", {0xE328}, [](TestCore& c) { c.regs[0] = 0x123456FF; c.regs[1] = 40; },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[0], 0x12345600u);
             EXPECT_EQ(Ccr(c), kZ);
         }, 4 + 82},
        {"LSR.W D1,D0 by 64 is a count of 0", {0xE268},
         [](TestCore& c) { c.regs[0] = 0x8000; c.regs[1] = 0x40; c.LoadSr(0x2700 | kX | kV | kC); },
         [](TestCore& c) {
             // 64 masked to six bits is 0, so the operand stays, C and V are cleared, X survives
             // and only the base 6 cycles are charged.
             EXPECT_EQ(c.regs[0], 0x8000u);
             EXPECT_EQ(Ccr(c), kX | kN);
         }, 6},
        {"LSR.L D1,D0 by 32", {0xE2A8}, [](TestCore& c) { c.regs[0] = 0x80000000; c.regs[1] = 32; },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[0], 0u);
             // The 32nd step pushes out the original top bit, so C and X are 1 although the result
             // is 0.
             EXPECT_EQ(Ccr(c), kX | kZ | kC);
         }, 4 + 68},
        {"LSR.L D1,D0 by 33", {0xE2A8}, [](TestCore& c) { c.regs[0] = 0xFFFFFFFF; c.regs[1] = 33; },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[0], 0u);
             // One step further the bit pushed out is a zero, so C and X are clear.
             EXPECT_EQ(Ccr(c), kZ);
         }, 4 + 70},
        {"ROXL.W #1 on 0x8000 with X", {0xE350}, [](TestCore& c) { c.regs[0] = 0x8000; c.LoadSr(0x2700 | kX); },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[0], 0x0001u);
             EXPECT_EQ(Ccr(c), kX | kC);
         }, 8},
        {"ROR.B D1,D0 by 9 is by 1 and keeps X", {0xE238},
         [](TestCore& c) { c.regs[0] = 0x01; c.regs[1] = 9; c.LoadSr(0x2700 | kX); },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[0], 0x80u);
             // The result is that of a single step, but the charge counts all nine: 6 + 18 = 24.
             EXPECT_EQ(Ccr(c), kX | kN | kC);
         }, 4 + 20},
        {"ASR.B D1,D0 by 12 on 0x80", {0xE220}, [](TestCore& c) { c.regs[0] = 0x80; c.regs[1] = 12; },
         [](TestCore& c) {
             EXPECT_EQ(c.regs[0], 0xFFu);
             EXPECT_EQ(Ccr(c), kX | kN | kC);
         }, 4 + 26},
    });
}

TEST(M68000Shifts, MemoryFormsShiftOneWordOnceAtOneAddress)
{
    TestCore c;
    for (int op = 0; op < 4; ++op)
        for (int left = 0; left < 2; ++left)
            for (uint16_t word : {0x4000, 0x8001, 0x0000, 0xC000})
                for (int x = 0; x < 2; ++x)
                {
                    SCOPED_TRACE(std::string(kNames[op][left]) + " (A0)");
                    c.Clear();
                    // Clear() resets registers and flags but not the recorded calls, which would
                    // otherwise pile up from one round to the next.
                    c.bus.Clear();
                    c.regs[8] = 0xF2000; // masked by the bus to 0xF2000
                    c.Put(0xF2000, {word});
                    c.LoadSr(uint16_t(0x2700 | (x ? kX : 0)));
                    c.recording = true;
                    // Size bits 0xC0 mark the memory form, the operation moves to bits 9-10 and
                    // 0x10 is mode (A0); LSL (A0) becomes 0xE3D0.
                    uint16_t opcode = uint16_t(0xE0C0 | (op << 9) | (left << 8) | 0x10);
                    int used = c.Step({opcode});
                    Result want = Model(op, left, 16, word, 1, x);
                    EXPECT_EQ(c.Word(0xF2000), want.value);
                    int wantCcr = (want.x ? kX : 0) | (want.n ? kN : 0) | (want.z ? kZ : 0) | (want.v ? kV : 0) |
                                  (want.c ? kC : 0);
                    EXPECT_EQ(Ccr(c), wantCcr);
                    EXPECT_EQ(used, 8);
                    // The list pins the order and number of accesses: the opcode fetch, one
                    // operand read, then one write to the same address.
                    EXPECT_EQ(c.bus.Diff({{"read16", TestCore::kCodeBase, opcode, -1},
                                          {"read16", 0xF2000, word, -1},
                                          {"write16", 0xF2000, want.value, -1}}),
                              "");
                }
}

TEST(M68000Shifts, MemoryFormWithAPostincrementAndAnExtensionWord)
{
    TestCore c;
    c.Clear();
    c.regs[9] = 0x3000;
    c.Put(0x3000, {0x4000});
    EXPECT_EQ(c.Step({0xE1D9}), 8) << "ASL (A1)+";
    EXPECT_EQ(c.Word(0x3000), 0x8000);
    EXPECT_EQ(c.regs[9], 0x3002u);
    EXPECT_EQ(Ccr(c), kN | kV);
    // No Clear() happens between the steps: A1 still holds the 0x3002 left by the postincrement,
    // so the operand sits at 0x3002 + 0x10 = 0x3012. N and V from the first step must also be gone
    // afterwards.
    c.Put(0x3012, {0x0003});
    EXPECT_EQ(c.Step({0xE2E9, 0x0010}), 12) << "LSR (16,A1) with A1 = 0x3002";
    EXPECT_EQ(c.Word(0x3012), 0x0001);
    EXPECT_EQ(Ccr(c), kX | kC);
}
} // namespace

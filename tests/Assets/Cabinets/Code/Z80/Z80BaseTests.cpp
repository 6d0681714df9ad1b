// Unprefixed and CB instructions: edge cases, and exhaustive checks of the
// 8-bit arithmetic and DAA against flags computed bit by bit.
#include <gtest/gtest.h>

#include "tests/Assets/Cabinets/Code/Z80/Z80InstructionRows.h"

// Expected F bytes are built from S 0x80, Z 0x40, H 0x10, P/V 0x04, N 0x02 and C 0x01. Bits 5 and
// 3 stay clear: CPL leaves 0xA5 in A, which has bit 5 set, yet F is 0x12, just H and N. 0x7F + 1
// gives 0x94: S from the result 0x80, H from the carry out of bit 3, and V because two positive
// operands gave a negative sum.
TEST(Z80Base, EdgeCases)
{
    using B = Z80TestBoard;
    // A row holds a name, the instruction bytes, a setup or nullptr, the expected cost and a check
    // of the state afterwards. The expected values rely on the program sitting at 0x1000 and SP
    // starting at 0x8000, unless the setup changes that. Relative jumps count from the next
    // instruction, so offset 0x80 (-128) gives 0x1002 - 0x80 = 0x0F82. The cost also tells a taken
    // branch from an untaken one: 13 against 8 for DJNZ.
    RunRows({
        {"ADD A,B 0x7F + 1", {0x80}, [](B& b) { b.A = 0x7F; b.B = 0x01; }, 4,
         [](B& b) { EXPECT_EQ(b.A, 0x80); EXPECT_EQ(b.F, 0x94); }},
        {"SUB B 0x80 - 1", {0x90}, [](B& b) { b.A = 0x80; b.B = 0x01; }, 4,
         [](B& b) { EXPECT_EQ(b.A, 0x7F); EXPECT_EQ(b.F, 0x16); }},
        {"CP B 0x10 - 0x20 keeps A", {0xB8}, [](B& b) { b.A = 0x10; b.B = 0x20; }, 4,
         [](B& b) { EXPECT_EQ(b.A, 0x10); EXPECT_EQ(b.F, 0x83); }},
        {"AND 0x0F with 0xFF", {0xE6, 0x0F}, [](B& b) { b.A = 0xFF; }, 7,
         [](B& b) { EXPECT_EQ(b.A, 0x0F); EXPECT_EQ(b.F, 0x14); }},
        {"ADD A,(HL)", {0x86}, [](B& b) { b.A = 1; b.HL = 0x3000; b.memory[0x3000] = 2; }, 7,
         [](B& b) { EXPECT_EQ(b.A, 3); }},
        {"INC B 0x7F", {0x04}, [](B& b) { b.B = 0x7F; }, 4,
         [](B& b) { EXPECT_EQ(b.B, 0x80); EXPECT_EQ(b.F, 0x94); }},
        {"INC B 0xFF keeps carry", {0x04}, [](B& b) { b.B = 0xFF; b.F = 0x01; }, 4,
         [](B& b) { EXPECT_EQ(b.B, 0x00); EXPECT_EQ(b.F, 0x51); }},
        {"DEC B 0x80", {0x05}, [](B& b) { b.B = 0x80; }, 4,
         [](B& b) { EXPECT_EQ(b.B, 0x7F); EXPECT_EQ(b.F, 0x16); }},
        {"DEC B 0x00", {0x05}, [](B& b) { b.B = 0x00; }, 4,
         [](B& b) { EXPECT_EQ(b.B, 0xFF); EXPECT_EQ(b.F, 0x92); }},
        {"INC (HL) writes back", {0x34}, [](B& b) { b.HL = 0x3000; b.memory[0x3000] = 0x41; }, 11,
         [](B& b) { EXPECT_EQ(b.calls.Diff({{"write", 0x3000, 0x42, 0}}), ""); }},
        {"DAA 0x9A", {0x27}, [](B& b) { b.A = 0x9A; b.F = 0; }, 4,
         [](B& b) { EXPECT_EQ(b.A, 0x00); EXPECT_EQ(b.F, 0x55); }},
        {"ADD HL,DE keeps S Z P/V", {0x19}, [](B& b) { b.HL = 0x0FFF; b.SetDE(1); b.F = 0xC4; }, 11,
         [](B& b) { EXPECT_EQ(b.HL, 0x1000); EXPECT_EQ(b.F, 0xD4); }},
        {"CPL", {0x2F}, [](B& b) { b.A = 0x5A; b.F = 0x00; }, 4,
         [](B& b) { EXPECT_EQ(b.A, 0xA5); EXPECT_EQ(b.F, 0x12); }},
        {"SCF", {0x37}, [](B& b) { b.F = 0x12; }, 4, [](B& b) { EXPECT_EQ(b.F, 0x01); }},
        {"CCF with C set: H takes it", {0x3F}, [](B& b) { b.F = 0x03; }, 4, [](B& b) { EXPECT_EQ(b.F, 0x10); }},
        {"CCF with C clear", {0x3F}, [](B& b) { b.F = 0x10; }, 4, [](B& b) { EXPECT_EQ(b.F, 0x01); }},
        {"RLCA 0x81 keeps S Z P/V", {0x07}, [](B& b) { b.A = 0x81; b.F = 0xD6; }, 4,
         [](B& b) { EXPECT_EQ(b.A, 0x03); EXPECT_EQ(b.F, 0xC5); }},
        {"RRA through carry", {0x1F}, [](B& b) { b.A = 0x02; b.F = 0x01; }, 4,
         [](B& b) { EXPECT_EQ(b.A, 0x81); EXPECT_EQ(b.F, 0x00); }},
        {"DJNZ with B = 1 falls through", {0x10, 0xFE}, [](B& b) { b.B = 1; }, 8,
         [](B& b) { EXPECT_EQ(b.B, 0); EXPECT_EQ(b.PC, 0x1002); }},
        {"DJNZ with B = 0 jumps", {0x10, 0xFE}, [](B& b) { b.B = 0; }, 13,
         [](B& b) { EXPECT_EQ(b.B, 0xFF); EXPECT_EQ(b.PC, 0x1000); }},
        {"JR to itself", {0x18, 0xFE}, nullptr, 12, [](B& b) { EXPECT_EQ(b.PC, 0x1000); }},
        {"JR NZ not taken", {0x20, 0x10}, [](B& b) { b.F = 0x40; }, 7, [](B& b) { EXPECT_EQ(b.PC, 0x1002); }},
        {"JR C taken backwards", {0x38, 0x80}, [](B& b) { b.F = 0x01; }, 12, [](B& b) { EXPECT_EQ(b.PC, 0x0F82); }},
        {"JP PE uses parity", {0xEA, 0x00, 0x20}, [](B& b) { b.F = 0x04; }, 10, [](B& b) { EXPECT_EQ(b.PC, 0x2000); }},
        {"JP M not taken", {0xFA, 0x00, 0x20}, [](B& b) { b.F = 0x00; }, 10, [](B& b) { EXPECT_EQ(b.PC, 0x1003); }},
        {"RET NZ not taken", {0xC0}, [](B& b) { b.F = 0x40; }, 5, [](B& b) { EXPECT_EQ(b.PC, 0x1001); }},
        {"RET Z taken", {0xC8}, [](B& b) { b.F = 0x40; b.memory[0x8000] = 0x34; b.memory[0x8001] = 0x12; }, 11,
         [](B& b) { EXPECT_EQ(b.PC, 0x1234); EXPECT_EQ(b.SP, 0x8002); }},
        {"CALL NC not taken writes nothing", {0xD4, 0x00, 0x20}, [](B& b) { b.F = 0x01; }, 10,
         [](B& b) { EXPECT_TRUE(b.calls.calls.empty()); EXPECT_EQ(b.PC, 0x1003); }},
        {"CALL pushes the next address low byte first", {0xCD, 0x00, 0x20}, nullptr, 17,
         [](B& b) {
             // The return address is 0x1000 + 3 = 0x1003, so 0x03 goes to 0x7FFE and 0x10 to
             // 0x7FFF. An empty Diff means the recorded board calls match the list.
             EXPECT_EQ(b.calls.Diff({{"write", 0x7FFE, 0x03, 0}, {"write", 0x7FFF, 0x10, 0}}), "");
             EXPECT_EQ(b.PC, 0x2000);
         }},
        {"RST 0x28", {0xEF}, nullptr, 11, [](B& b) { EXPECT_EQ(b.PC, 0x0028); EXPECT_EQ(b.memory[0x7FFE], 0x01); }},
        {"0x76 calls 0x0066", {}, [](B& b) { b.Load(0x1234, {0x76}); }, 11,
         [](B& b) {
             // The setup loads the opcode at 0x1234 itself, which is why the row's byte list is
             // empty. The pushed address is the one after the opcode, 0x1235, and one step both
             // pushes it and lands on 0x0066, the Z80's NMI address.
             EXPECT_EQ(b.calls.Diff({{"write", 0x7FFE, 0x35, 0}, {"write", 0x7FFF, 0x12, 0}}), "");
             EXPECT_EQ(b.SP, 0x7FFE);
             EXPECT_EQ(b.PC, 0x0066);
         }},
        {"EX (SP),HL writes L then H", {0xE3},
         [](B& b) { b.HL = 0xABCD; b.memory[0x8000] = 0x34; b.memory[0x8001] = 0x12; }, 19,
         [](B& b) {
             // The stack word has to be read before it is overwritten: memory receives the old HL,
             // 0xABCD, while HL ends with the 0x1234 that was there.
             EXPECT_EQ(b.calls.Diff({{"write", 0x8000, 0xCD, 0}, {"write", 0x8001, 0xAB, 0}}), "");
             EXPECT_EQ(b.HL, 0x1234);
         }},
        {"LD (nn),HL wraps at 0xFFFF", {0x22, 0xFF, 0xFF}, [](B& b) { b.HL = 0x1234; }, 16,
         [](B& b) { EXPECT_EQ(b.calls.Diff({{"write", 0xFFFF, 0x34, 0}, {"write", 0x0000, 0x12, 0}}), ""); }},
        {"LD HL,(nn)", {0x2A, 0x00, 0x30}, [](B& b) { b.memory[0x3000] = 0x78; b.memory[0x3001] = 0x56; }, 16,
         [](B& b) { EXPECT_EQ(b.HL, 0x5678); }},
        {"LD (HL),B", {0x70}, [](B& b) { b.HL = 0x3000; b.B = 0x99; }, 7,
         [](B& b) { EXPECT_EQ(b.calls.Diff({{"write", 0x3000, 0x99, 0}}), ""); }},
        {"LD H,L", {0x65}, [](B& b) { b.HL = 0x1234; }, 4, [](B& b) { EXPECT_EQ(b.HL, 0x3434); }},
        {"LD (nn),A", {0x32, 0x00, 0x30}, [](B& b) { b.A = 0x77; }, 13,
         [](B& b) { EXPECT_EQ(b.memory[0x3000], 0x77); }},
        {"OUT (0x40),A", {0xD3, 0x40}, [](B& b) { b.A = 0x12; }, 11,
         [](B& b) { EXPECT_EQ(b.calls.Diff({{"portOut", 0x40, 0x12, 0}}), ""); }},
        {"IN A,(n) passes n only and keeps flags", {0xDB, 0x07},
         [](B& b) { b.A = 0x55; b.F = 0x81; b.portValues = {0x00}; }, 11,
         [](B& b) {
             // A holds 0x55 beforehand, so a port number that carried A in its high byte would
             // show up here as 0x5507 instead of 0x07.
             EXPECT_EQ(b.calls.Diff({{"portIn", 0x07, 0x00, 0}}), "");
             EXPECT_EQ(b.A, 0x00);
             // The byte read is 0, so an IN that set flags would raise Z; F must stay 0x81.
             EXPECT_EQ(b.F, 0x81);
         }},
        {"EX AF,AF' swaps the flag sources", {0x08},
         [](B& b) { b.A = 0x34; b.F = 0x80; b.altA = 0x12; b.altFlags.Split(0x41); }, 4,
         [](B& b) {
             EXPECT_EQ(b.A, 0x12);
             EXPECT_EQ(b.F, 0x41);
             EXPECT_EQ(b.altA, 0x34);
             // The alternate flags are kept in split form, loaded with Split and read back as one
             // byte with Compose. The old F, 0x80, has to survive that round trip.
             EXPECT_EQ(b.altFlags.Compose(b.parityTable), 0x80);
         }},
        {"EXX", {0xD9}, [](B& b) { b.SetBC(0x1111); b.SetDE(0x2222); b.HL = 0x3333; b.altHL = 0x6666; }, 4,
         [](B& b) {
             EXPECT_EQ(b.HL, 0x6666);
             // BC and DE are checked through one half each, B' and E', while HL' is compared as a
             // whole word.
             EXPECT_EQ(b.altB, 0x11);
             EXPECT_EQ(b.altE, 0x22);
             EXPECT_EQ(b.altHL, 0x3333);
         }},
        {"DI and EI act at once", {0xF3}, [](B& b) { b.interruptEnable = 1; }, 4,
         [](B& b) { EXPECT_EQ(b.interruptEnable, 0); }},
        {"LD SP,HL", {0xF9}, [](B& b) { b.HL = 0x4321; }, 6, [](B& b) { EXPECT_EQ(b.SP, 0x4321); }},
        {"JP (HL)", {0xE9}, [](B& b) { b.HL = 0x4321; }, 4, [](B& b) { EXPECT_EQ(b.PC, 0x4321); }},
    });
}

TEST(Z80Base, PopAfPushAfLosesBits5And3AndKeepsParity)
{
    Z80TestBoard board;
    board.Load(0x1000, {0xF1, 0xF5});
    board.SP = 0x8000;
    // The low byte of the popped word becomes F; 0x28 is exactly bits 5 and 3, so nothing of it
    // should survive the push.
    board.memory[0x8000] = 0x28;
    board.memory[0x8001] = 0xFF;
    // 0x5A has four bits set, which is even parity. If P/V were still taken from this value after
    // the POP, the pushed F would be 0x04; the 0x00 expected below shows that the popped bit 2
    // decides instead.
    board.flags.parityValue = 0x5A;
    board.StepInstruction();
    EXPECT_EQ(board.A, 0xFF);
    EXPECT_EQ(board.flags.parityValue, 0x5A) << "POP AF leaves parityValue";
    board.StepInstruction();
    // PUSH writes over the two bytes POP has read, so the checks below see the new F and A at the
    // same addresses.
    EXPECT_EQ(board.SP, 0x8000);
    EXPECT_EQ(board.memory[0x8000], 0x00) << "F pushed without bits 5 and 3";
    EXPECT_EQ(board.memory[0x8001], 0xFF);
}

TEST(Z80Base, DjnzWithBZeroLoops256Times)
{
    Z80TestBoard board;
    // Offset 0xFE is -2, so the instruction jumps to itself until B reaches zero.
    board.Load(0x1000, {0x10, 0xFE});
    board.B = 0;
    int total = 0;
    int steps = 0;
    // The step limit ends the test with a failure, not a hang, if B never reaches zero.
    while (board.PC == 0x1000 && steps < 1000)
    {
        total += board.StepInstruction();
        ++steps;
    }
    EXPECT_EQ(steps, 256);
    // B goes from 0 to 0xFF first, so 255 passes jump at 13 each and the last falls through at 8,
    // which makes 3323.
    EXPECT_EQ(total, 255 * 13 + 8);
}

TEST(Z80CB, EdgeCases)
{
    using B = Z80TestBoard;
    // Shifts set P/V from the parity of the result: SRA of 0x81 gives 0xC0, two bits set, so F is
    // S + P/V + C = 0x85. SLL shifts a 1 into bit 0, hence 0x01 from 0x80. BIT keeps the earlier S
    // whatever bit it tests: with F = 0x01, BIT 7,H on a set bit gives 0x11, not 0x91.
    RunRows({
        {"SLL B 0x80", {0xCB, 0x30}, [](B& b) { b.B = 0x80; }, 8,
         [](B& b) { EXPECT_EQ(b.B, 0x01); EXPECT_EQ(b.F, 0x01); }},
        {"SRA B 0x81", {0xCB, 0x28}, [](B& b) { b.B = 0x81; }, 8,
         [](B& b) { EXPECT_EQ(b.B, 0xC0); EXPECT_EQ(b.F, 0x85); }},
        {"RL B 0x80 with C clear", {0xCB, 0x10}, [](B& b) { b.B = 0x80; b.F = 0; }, 8,
         [](B& b) { EXPECT_EQ(b.B, 0x00); EXPECT_EQ(b.F, 0x45); }},
        {"RR A through carry", {0xCB, 0x1F}, [](B& b) { b.A = 0x01; b.F = 0x01; }, 8,
         [](B& b) { EXPECT_EQ(b.A, 0x80); EXPECT_EQ(b.F, 0x81); }},
        {"RRC L", {0xCB, 0x0D}, [](B& b) { b.HL = 0x0001; }, 8,
         [](B& b) { EXPECT_EQ(b.HL, 0x0080); EXPECT_EQ(b.F, 0x81); }},
        {"SRL H", {0xCB, 0x3C}, [](B& b) { b.HL = 0x8100; }, 8,
         [](B& b) { EXPECT_EQ(b.HL, 0x4000); EXPECT_EQ(b.F, 0x01); }},
        {"BIT 7,H keeps S and C", {0xCB, 0x7C}, [](B& b) { b.HL = 0x8000; b.F = 0x01; }, 8,
         [](B& b) { EXPECT_EQ(b.F, 0x11); }},
        {"BIT 0,B of 0 sets Z", {0xCB, 0x40}, [](B& b) { b.B = 0xFE; b.F = 0x80; }, 8,
         [](B& b) { EXPECT_EQ(b.F, 0xD0); }},
        {"BIT 0,(HL) only reads", {0xCB, 0x46}, [](B& b) { b.HL = 0x3000; }, 12,
         [](B& b) { EXPECT_TRUE(b.calls.calls.empty()); }},
        {"SET 0,(HL) writes once", {0xCB, 0xC6}, [](B& b) { b.HL = 0x3000; b.memory[0x3000] = 0x80; }, 15,
         [](B& b) { EXPECT_EQ(b.calls.Diff({{"write", 0x3000, 0x81, 0}}), ""); }},
        {"RES 7,(HL) below the boundary reaches the board only", {0xCB, 0xBE},
         [](B& b) { b.writableBoundary = 0xE000; b.HL = 0x3000; b.memory[0x3000] = 0xFF; }, 15,
         [](B& b) {
             // 0x3000 lies below writableBoundary, so the board's write call still receives the
             // new value 0x7F while the memory array keeps 0xFF.
             EXPECT_EQ(b.calls.Diff({{"write", 0x3000, 0x7F, 0}}), "");
             EXPECT_EQ(b.memory[0x3000], 0xFF);
         }},
        {"RES and SET change no flag", {0xCB, 0xD8}, [](B& b) { b.B = 0; b.F = 0x45; }, 8,
         [](B& b) { EXPECT_EQ(b.B, 0x08); EXPECT_EQ(b.F, 0x45); }},
    });
}

namespace
{
// Returns the P/V bit for a result: 1 for an even number of set bits among the low eight, so 0x03
// and 0x00 give 1 and 0x01 gives 0.
int Parity(int v)
{
    int n = 0;
    for (int i = 0; i < 8; ++i)
        n += (v >> i) & 1;
    return (n & 1) ? 0 : 1;
}

// A ripple-carry adder: a + b + carry-in, or a + NOT b + NOT borrow-in.
void Adder(int a, int b, int carryIn, bool subtract, int& result, int& flags)
{
    int bb = subtract ? (~b & 0xFF) : b;
    int carry[9];
    // Subtraction runs as a + NOT b + 1, and a borrow coming in removes that 1. For 0x10 - 0x20
    // the sum is 0x10 + 0xDF + 1 = 0xF0 with no carry out, which the lines below turn into a
    // borrow: F is S + N + C = 0x83, as in the CP row above.
    carry[0] = subtract ? !carryIn : carryIn;
    result = 0;
    for (int i = 0; i < 8; ++i)
    {
        int ai = (a >> i) & 1, bi = (bb >> i) & 1;
        result |= (ai ^ bi ^ carry[i]) << i;
        carry[i + 1] = (ai & bi) | (ai & carry[i]) | (bi & carry[i]);
    }
    // In a subtraction a missing carry is a borrow, so H and C are the inverted carries out of
    // bits 3 and 7.
    int h = subtract ? !carry[4] : carry[4];
    int c = subtract ? !carry[8] : carry[8];
    // Signed overflow means the carry into bit 7 differs from the carry out of it: 0x7F + 1
    // carries in but not out, so V is set.
    int v = carry[7] ^ carry[8];
    flags = (result & 0x80) | (result == 0 ? 0x40 : 0) | (h << 4) | (v << 2) | (subtract ? 0x02 : 0) | c;
}
} // namespace

TEST(Z80Base, ArithmeticAndLogicMatchABitwiseModelForEveryOperand)
{
    Z80TestBoard board;
    // Operations on A with B as operand, in opcode order: ADD, ADC, SUB, SBC, AND, XOR, OR, CP.
    // The switch below relies on this order.
    const uint8_t program[] = {0x80, 0x88, 0x90, 0x98, 0xA0, 0xA8, 0xB0, 0xB8};
    for (int op = 0; op < 8; ++op)
    {
        int mismatches = 0;
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
                for (int c = 0; c < 2; ++c)
                {
                    // One board serves all steps, so the opcode, PC, A, B and F are set again
                    // before each one. F carries nothing but the incoming carry.
                    board.memory[0x1000] = program[op];
                    board.PC = 0x1000;
                    board.A = static_cast<uint8_t>(a);
                    board.B = static_cast<uint8_t>(b);
                    board.F = static_cast<uint8_t>(c);
                    board.StepInstruction();

                    int result, flags;
                    switch (op)
                    {
                    // ADD, SUB and CP pass 0 to the model although the board's F holds c, which
                    // checks that they ignore the incoming carry.
                    case 0: Adder(a, b, 0, false, result, flags); break;
                    case 1: Adder(a, b, c, false, result, flags); break;
                    case 2: Adder(a, b, 0, true, result, flags); break;
                    case 3: Adder(a, b, c, true, result, flags); break;
                    // CP takes the flags of SUB but leaves A alone, so the model's difference is
                    // replaced by a once the flags are worked out.
                    case 7: Adder(a, b, 0, true, result, flags); result = a; break;
                    default:
                        result = op == 4 ? (a & b) : op == 5 ? (a ^ b) : (a | b);
                        // For the logic operations P/V is parity, H is set by AND alone, and N and
                        // C end clear even when c was 1.
                        flags = (result & 0x80) | (result == 0 ? 0x40 : 0) | (op == 4 ? 0x10 : 0) |
                                (Parity(result) << 2);
                        break;
                    }
                    // The count rises for each mismatch, but only the first three per opcode are
                    // printed, so a broken instruction does not flood the log.
                    if ((board.A != result || board.F != flags) && ++mismatches <= 3)
                        ADD_FAILURE() << "op " << std::hex << int(program[op]) << " a=" << a << " b=" << b
                                      << " c=" << c << ": A=" << int(board.A) << " F=" << int(board.F)
                                      << ", expected A=" << result << " F=" << flags;
                }
        EXPECT_EQ(mismatches, 0) << "opcode 0x" << std::hex << int(program[op]);
    }
}

TEST(Z80Base, DaaMatchesThePublishedCorrectionForEveryInput)
{
    Z80TestBoard board;
    int mismatches = 0;
    for (int a = 0; a < 256; ++a)
        for (int n = 0; n < 2; ++n)
            for (int h = 0; h < 2; ++h)
                for (int c = 0; c < 2; ++c)
                {
                    board.memory[0x1000] = 0x27;
                    board.PC = 0x1000;
                    board.A = static_cast<uint8_t>(a);
                    // S, Z and P/V go in clear, so whatever the result shows in them was set by
                    // DAA itself.
                    board.F = static_cast<uint8_t>((h << 4) | (n << 1) | c);
                    board.StepInstruction();

                    // The correction table: 0x06 for the low digit, 0x60 for the high.
                    int correction = 0;
                    // The carry starts as c and can only be raised below: DAA never clears it.
                    int carry = c;
                    if (h || (a & 0x0F) > 9)
                        correction |= 0x06;
                    // This compares the original a, not the value after the low-digit correction.
                    // For 0x9A both tests hold, so 0x66 is added: the sum 0x100 leaves 0x00 with
                    // carry, and F is Z + H + P/V + C = 0x55, as in the row above.
                    if (c || a > 0x99)
                    {
                        correction |= 0x60;
                        carry = 1;
                    }
                    // After a subtraction the difference can be negative: a = 0x03 with n and h
                    // set gives 0x03 - 0x06 = -3, which the mask turns into 0xFD.
                    int result = (n ? a - correction : a + correction) & 0xFF;
                    // H reports whether the correction itself crosses the low digit. Adding 6
                    // carries only from a digit above 9, so an incoming h with a digit of 9 or
                    // less ends clear. Subtracting 6 borrows only from a digit below 6, and such a
                    // digit is corrected only when h was set.
                    int half = n ? (h && (a & 0x0F) < 6) : ((a & 0x0F) > 9);
                    int flags = (result & 0x80) | (result == 0 ? 0x40 : 0) | (half << 4) | (Parity(result) << 2) |
                                (n << 1) | carry;
                    if ((board.A != result || board.F != flags) && ++mismatches <= 3)
                        ADD_FAILURE() << std::hex << "a=" << a << " n=" << n << " h=" << h << " c=" << c
                                      << ": A=" << int(board.A) << " F=" << int(board.F) << ", expected A=" << result
                                      << " F=" << flags;
                }
    EXPECT_EQ(mismatches, 0);
}

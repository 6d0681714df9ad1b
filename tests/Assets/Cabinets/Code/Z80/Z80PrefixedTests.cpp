// ED, DD/FD and DD/FD CB groups: edge cases, block repeats against the slice
// budget, and prefix chains.
#include <gtest/gtest.h>

#include "Assets/Cabinets/Code/Common/RunList.h"
#include "tests/Assets/Cabinets/Code/Z80/Z80InstructionRows.h"

TEST(Z80ED, EdgeCases)
{
    using B = Z80TestBoard;
    RunRows({
        {"LDIR with BC = 3", {0xED, 0xB0},
         [](B& b) { b.HL = 0x3000; b.SetDE(0x4000); b.SetBC(3); b.memory[0x3002] = 0x77; b.F = 0xFF; }, 58,
         [](B& b) {
             EXPECT_EQ(b.BC(), 0);
             EXPECT_EQ(b.memory[0x4002], 0x77);
             EXPECT_EQ(b.HL, 0x3003);
             EXPECT_EQ(b.DE(), 0x4003);
             EXPECT_EQ(b.F, 0xC1) << "H, N and P/V clear; S, Z and C kept";
         },
         1000},
        {"LDIR that does not finish stops the step on its 0xED byte", {0xED, 0xB0},
         [](B& b) { b.HL = 0x3000; b.SetDE(0x4000); b.SetBC(5); }, 21,
         [](B& b) { EXPECT_EQ(b.BC(), 4); EXPECT_EQ(b.PC, 0x1000); }},
        {"CPIR stops on a match", {0xED, 0xB1},
         [](B& b) {
             b.A = 0x44;
             b.HL = 0x3000;
             b.SetBC(0x0305);
             for (int i = 0; i < 5; ++i)
                 b.memory[0x3000 + i] = static_cast<uint8_t>(0x40 + i);
         },
         100,
         [](B& b) {
             EXPECT_EQ(b.BC(), 0x0300);
             EXPECT_EQ(b.HL, 0x3005);
             EXPECT_EQ(b.F & 0x46, 0x46) << "Z, P/V and N";
         },
         1000},
        {"INIR with B = 3", {0xED, 0xB2}, [](B& b) { b.SetBC(0x0307); b.HL = 0x3000; b.portValues = {1, 2, 3}; }, 58,
         [](B& b) {
             EXPECT_EQ(b.B, 0);
             EXPECT_EQ(b.F & 0x42, 0x42) << "Z and N";
             EXPECT_EQ(b.memory[0x3002], 3);
             EXPECT_EQ(b.calls.OfKind("portIn").size(), 3u);
         },
         1000},
        {"OUTI writes before B counts down, port C only", {0xED, 0xA3},
         [](B& b) { b.SetBC(0x0140); b.HL = 0x3000; b.memory[0x3000] = 0x99; b.F = 0x01; }, 16,
         [](B& b) {
             EXPECT_EQ(b.calls.Diff({{"portOut", 0x40, 0x99, 0}}), "");
             EXPECT_EQ(b.B, 0);
             EXPECT_EQ(b.HL, 0x3001);
             EXPECT_EQ(b.F, 0x43) << "Z and N set, C kept";
         }},
        {"LDDR moves the whole block for 16 cycles", {0xED, 0xB8},
         [](B& b) { b.HL = 0x7FFF; b.SetDE(0xBFFF); b.SetBC(0x0305); }, 16,
         [](B& b) {
             EXPECT_EQ(b.calls.OfKind("write").size(), 773u);
             EXPECT_EQ(b.BC(), 0);
             EXPECT_EQ(b.HL, 0x7FFF - 0x0305);
             EXPECT_EQ(b.F & 0x04, 0);
         }},
        {"SBC HL,DE", {0xED, 0x52}, [](B& b) { b.HL = 0x8000; b.SetDE(1); b.F = 0; }, 15,
         [](B& b) { EXPECT_EQ(b.HL, 0x7FFF); EXPECT_EQ(b.F, 0x16); }},
        {"ADC HL,BC", {0xED, 0x4A}, [](B& b) { b.HL = 0xFFFF; b.SetBC(0); b.F = 0x01; }, 15,
         [](B& b) { EXPECT_EQ(b.HL, 0x0000); EXPECT_EQ(b.F, 0x51); }},
        {"SBC HL,HL with carry", {0xED, 0x62}, [](B& b) { b.HL = 0x1234; b.F = 0x01; }, 15,
         [](B& b) { EXPECT_EQ(b.HL, 0xFFFF); EXPECT_EQ(b.F, 0x93); }},
        {"NEG of 0x80", {0xED, 0x44}, [](B& b) { b.A = 0x80; }, 8,
         [](B& b) { EXPECT_EQ(b.A, 0x80); EXPECT_EQ(b.F, 0x87); }},
        {"NEG of 0", {0xED, 0x44}, [](B& b) { b.A = 0; b.F = 0x01; }, 8,
         [](B& b) { EXPECT_EQ(b.A, 0); EXPECT_EQ(b.F, 0x42); }},
        {"IN A,(C)", {0xED, 0x78}, [](B& b) { b.SetBC(0x1207); b.portValues = {0x00}; b.F = 0x01; }, 12,
         [](B& b) {
             EXPECT_EQ(b.calls.Diff({{"portIn", 0x07, 0x00, 0}}), "");
             EXPECT_EQ(b.F, 0x45);
         }},
        {"OUT (C),H", {0xED, 0x61}, [](B& b) { b.SetBC(0x1207); b.HL = 0xAB00; }, 12,
         [](B& b) { EXPECT_EQ(b.calls.Diff({{"portOut", 0x07, 0xAB, 0}}), ""); }},
        {"LD (nn),BC and its wrap", {0xED, 0x43, 0xFF, 0xFF}, [](B& b) { b.SetBC(0x1234); }, 20,
         [](B& b) { EXPECT_EQ(b.calls.Diff({{"write", 0xFFFF, 0x34, 0}, {"write", 0x0000, 0x12, 0}}), ""); }},
        {"LD SP,(nn)", {0xED, 0x7B, 0x00, 0x30}, [](B& b) { b.memory[0x3000] = 0x22; b.memory[0x3001] = 0x11; }, 20,
         [](B& b) { EXPECT_EQ(b.SP, 0x1122); }},
        {"RETI leaves interruptEnable", {0xED, 0x4D},
         [](B& b) { b.interruptEnable = 0; b.memory[0x8000] = 0x34; b.memory[0x8001] = 0x12; }, 11,
         [](B& b) { EXPECT_EQ(b.PC, 0x1234); EXPECT_EQ(b.interruptEnable, 0); }},
        {"RETN leaves interruptEnable", {0xED, 0x45},
         [](B& b) { b.interruptEnable = 1; b.memory[0x8000] = 0x34; b.memory[0x8001] = 0x12; }, 11,
         [](B& b) { EXPECT_EQ(b.PC, 0x1234); EXPECT_EQ(b.interruptEnable, 1); }},
        {"IM 2", {0xED, 0x5E}, nullptr, 8, [](B& b) { EXPECT_EQ(b.interruptMode, 2); }},
        {"LD R,A keeps bit 7", {0xED, 0x4F}, [](B& b) { b.A = 0xFF; }, 9, [](B& b) { EXPECT_EQ(b.R, 0x80); }},
        {"LD A,I shows interruptEnable in P/V", {0xED, 0x57}, [](B& b) { b.I = 0; b.interruptEnable = 1; }, 9,
         [](B& b) { EXPECT_EQ(b.A, 0); EXPECT_EQ(b.F, 0x44); }},
        {"RRD", {0xED, 0x67}, [](B& b) { b.A = 0x12; b.HL = 0x3000; b.memory[0x3000] = 0x34; }, 18,
         [](B& b) {
             EXPECT_EQ(b.calls.Diff({{"write", 0x3000, 0x23, 0}}), "");
             EXPECT_EQ(b.A, 0x14);
         }},
        {"RLD", {0xED, 0x6F}, [](B& b) { b.A = 0x12; b.HL = 0x3000; b.memory[0x3000] = 0x34; }, 18,
         [](B& b) {
             EXPECT_EQ(b.calls.Diff({{"write", 0x3000, 0x42, 0}}), "");
             EXPECT_EQ(b.A, 0x13);
         }},
    });

    // Undefined pairs: two bytes, nothing else, the 8 cycles hardware charges.
    for (uint8_t second : {0x00, 0x3F, 0x4C, 0x4E, 0x70, 0x71, 0x77, 0x80, 0xA4, 0xBF, 0xC0, 0xFF})
    {
        Z80TestBoard b;
        b.Load(0x1000, {0xED, second});
        b.A = 0x12;
        b.F = 0xD7;
        b.SetBC(0x3456);
        b.HL = 0x789A;
        EXPECT_EQ(b.StepInstruction(), 8) << std::hex << int(second);
        EXPECT_EQ(b.PC, 0x1002);
        EXPECT_EQ(b.A, 0x12);
        EXPECT_EQ(b.F, 0xD7);
        EXPECT_EQ(b.BC(), 0x3456);
        EXPECT_EQ(b.HL, 0x789A);
        EXPECT_TRUE(b.calls.calls.empty());
    }
}

TEST(Z80ED, RepeatsEndTheSliceAndResumeOnTheirEDByte)
{
    struct Row { const char* what; int32_t budget; uint16_t bcLeft; int32_t saved; };
    const Row rows[] = {
        {"41 cycles: two bytes, counter -1", 41, 8, -1},
        {"42 cycles: a third byte first", 42, 7, -21},
    };
    for (const Row& r : rows)
    {
        Z80TestBoard b;
        b.Load(0x1000, {0xED, 0xB0});
        b.HL = 0x3000;
        b.SetDE(0x4000);
        b.SetBC(10);
        b.F = 0x00;
        b.interruptMode = 1;
        b.interruptEnable = 1;
        b.SP = 0x8000;
        b.Z80Execute(RunList{r.budget, 0, 0});
        EXPECT_EQ(b.BC(), r.bcLeft) << r.what;
        EXPECT_EQ(b.savedCycles, r.saved) << r.what;
        EXPECT_EQ(b.PC, 0x0038) << r.what << ": the slice end took the interrupt";
        EXPECT_EQ(b.memory[0x7FFE], 0x00) << r.what << ": the pushed PC is the 0xED byte";
        EXPECT_EQ(b.memory[0x7FFF], 0x10) << r.what;
        EXPECT_EQ(b.F & 0x04, 0) << r.what << ": closing flags not set on the suspended path";

        // Returning resumes the instruction where it stopped.
        b.memory[0x0038] = 0xC9;
        b.interruptEnable = 0;
        b.Z80Execute(RunList{1000, 0, 0});
        EXPECT_EQ(b.BC(), 0) << r.what;
        EXPECT_EQ(b.DE(), 0x400A) << r.what;
    }

    // Under a prefix the 0xED byte is one further on.
    Z80TestBoard b;
    b.Load(0x1000, {0xDD, 0xED, 0xB0});
    b.HL = 0x3000;
    b.SetDE(0x4000);
    b.SetBC(10);
    b.Z80Execute(RunList{30, 0, 0});
    EXPECT_EQ(b.PC, 0x1001);
    EXPECT_EQ(b.BC(), 8);
}

TEST(Z80ED, BlockCountersWrapAround)
{
    // INIR with B = 0 makes 256 transfers; LDDR with BC = 0 moves 65,536 bytes.
    Z80TestBoard b;
    b.Load(0x1000, {0xED, 0xB2});
    b.SetBC(0x0010);
    b.HL = 0x3000;
    b.Z80Execute(RunList{255 * 21 + 16, 0, 0});
    EXPECT_EQ(b.calls.OfKind("portIn").size(), 256u);
    EXPECT_EQ(b.B, 0);
    EXPECT_EQ(b.PC, 0x1003) << "the budget ran out exactly at the end; one NOP followed";
    EXPECT_EQ(b.savedCycles, -4);

    Z80TestBoard l;
    l.Load(0x1000, {0xED, 0xB8});
    l.SetBC(0);
    l.HL = 0x8000;
    l.SetDE(0x8000);
    EXPECT_EQ(l.StepInstruction(), 16);
    EXPECT_EQ(l.calls.OfKind("write").size(), 65536u);
}

TEST(Z80ED, LdARTakesItsLowBitsFromTheBudget)
{
    Z80TestBoard b;
    b.Load(0x0000, {0xED, 0x5F, 0xC3, 0x02, 0x00}); // LD A,R, then JP to itself
    b.R = 0x80;
    b.interruptEnable = 1; // mode 0 with vector 0: no interrupt
    b.Z80Execute(RunList{0x1234, 0, 0});
    EXPECT_EQ(b.A, 0xB4);
    EXPECT_EQ(b.F & 0x84, 0x84) << "S, and P/V from interruptEnable";
}

TEST(Z80Index, EdgeCases)
{
    using B = Z80TestBoard;
    RunRows({
        // In a chain only the last prefix counts; each earlier one costs 4.
        {"DD DD 21: only the last prefix counts", {0xDD, 0xDD, 0x21, 0x34, 0x12}, nullptr, 18,
         [](B& b) { EXPECT_EQ(b.IX, 0x1234); }, 1000},
        {"DD FD 21 loads IY", {0xDD, 0xFD, 0x21, 0x34, 0x12}, nullptr, 18, [](B& b) { EXPECT_EQ(b.IY, 0x1234); },
         1000},
        {"FD DD 21 loads IX", {0xFD, 0xDD, 0x21, 0x34, 0x12}, [](B& b) { b.IY = 0; }, 18,
         [](B& b) { EXPECT_EQ(b.IX, 0x1234); EXPECT_EQ(b.IY, 0); }, 1000},
        {"DD FD FD DD 00: three redundant prefixes, then a NOP", {0xDD, 0xFD, 0xFD, 0xDD, 0x00},
         [](B& b) { b.IX = 0x1111; b.IY = 0x2222; }, 16,
         [](B& b) { EXPECT_EQ(b.IX, 0x1111); EXPECT_EQ(b.IY, 0x2222); }, 1000},
        {"DD DD alone is a step of its own", {0xDD, 0xDD, 0x21, 0x34, 0x12}, [](B& b) { b.IX = 0; }, 4,
         [](B& b) { EXPECT_EQ(b.PC, 0x1001); EXPECT_EQ(b.IX, 0); }},
        {"DD ED ED: the undefined pair after the prefix costs 8", {0xDD, 0xED, 0xED}, nullptr, 8,
         [](B& b) { EXPECT_EQ(b.PC, 0x1003); }},
        {"DD 00 is a NOP at 4", {0xDD, 0x00}, nullptr, 4, [](B& b) { EXPECT_EQ(b.PC, 0x1002); }},
        {"DD 76 is 76", {0xDD, 0x76}, nullptr, 11,
         [](B& b) {
             EXPECT_EQ(b.PC, 0x0066);
             EXPECT_EQ(b.calls.Diff({{"write", 0x7FFE, 0x02, 0}, {"write", 0x7FFF, 0x10, 0}}), "");
         }},
        {"DD 3C is INC A", {0xDD, 0x3C}, [](B& b) { b.A = 1; }, 4, [](B& b) { EXPECT_EQ(b.A, 2); }},
        {"IX 0x0005 with d 0xFB addresses 0", {0xDD, 0x7E, 0xFB}, [](B& b) { b.IX = 5; b.memory[0] = 0x42; }, 19,
         [](B& b) { EXPECT_EQ(b.A, 0x42); }},
        {"IX 0xFFFF with d 1 addresses 0", {0xDD, 0x7E, 0x01}, [](B& b) { b.IX = 0xFFFF; b.memory[0] = 0x43; }, 19,
         [](B& b) { EXPECT_EQ(b.A, 0x43); }},
        {"d of 0x80 is -128", {0xFD, 0x46, 0x80}, [](B& b) { b.IY = 0x3080; b.memory[0x3000] = 0x44; }, 19,
         [](B& b) { EXPECT_EQ(b.B, 0x44); }},
        {"LD (IX+d),n: d before n", {0xDD, 0x36, 0x03, 0x99}, [](B& b) { b.IX = 0x4000; }, 19,
         [](B& b) { EXPECT_EQ(b.calls.Diff({{"write", 0x4003, 0x99, 0}}), ""); }},
        {"INC (IX+d)", {0xDD, 0x34, 0xFB}, [](B& b) { b.IX = 5; b.memory[0] = 0x7F; b.F = 0; }, 23,
         [](B& b) {
             EXPECT_EQ(b.calls.Diff({{"write", 0x0000, 0x80, 0}}), "");
             EXPECT_EQ(b.F, 0x94);
         }},
        {"LD IX,(0xFFFF) wraps", {0xDD, 0x2A, 0xFF, 0xFF}, [](B& b) { b.memory[0xFFFF] = 0x34; b.memory[0] = 0x12; },
         20, [](B& b) { EXPECT_EQ(b.IX, 0x1234); }},
        {"LD (0xFFFF),IX wraps", {0xDD, 0x22, 0xFF, 0xFF}, [](B& b) { b.IX = 0x1234; }, 20,
         [](B& b) { EXPECT_EQ(b.calls.Diff({{"write", 0xFFFF, 0x34, 0}, {"write", 0x0000, 0x12, 0}}), ""); }},
        {"POP IX at SP 0xFFFF", {0xDD, 0xE1}, [](B& b) { b.SP = 0xFFFF; b.memory[0xFFFF] = 0x34; b.memory[0] = 0x12; },
         14, [](B& b) { EXPECT_EQ(b.IX, 0x1234); EXPECT_EQ(b.SP, 0x0001); }},
        {"PUSH IX", {0xDD, 0xE5}, [](B& b) { b.SP = 0x6000; b.IX = 0x4000; }, 15,
         [](B& b) {
             EXPECT_EQ(b.calls.Diff({{"write", 0x5FFE, 0x00, 0}, {"write", 0x5FFF, 0x40, 0}}), "");
             EXPECT_EQ(b.SP, 0x5FFE);
         }},
        {"EX (SP),IX", {0xDD, 0xE3}, [](B& b) { b.IX = 0xABCD; b.memory[0x8000] = 0x34; b.memory[0x8001] = 0x12; },
         23,
         [](B& b) {
             EXPECT_EQ(b.IX, 0x1234);
             EXPECT_EQ(b.calls.Diff({{"write", 0x8000, 0xCD, 0}, {"write", 0x8001, 0xAB, 0}}), "");
         }},
        {"LD H,(IX+d) changes H, not IX", {0xDD, 0x66, 0x01}, [](B& b) { b.IX = 0x3000; b.memory[0x3001] = 0x55; }, 19,
         [](B& b) { EXPECT_EQ(b.HL >> 8, 0x55); EXPECT_EQ(b.IX, 0x3000); }},
        {"LD (IX+d),L stores L", {0xDD, 0x75, 0x00}, [](B& b) { b.IX = 0x3000; b.HL = 0x1299; }, 19,
         [](B& b) { EXPECT_EQ(b.calls.Diff({{"write", 0x3000, 0x99, 0}}), ""); }},
        {"LD IXH,IXL", {0xDD, 0x65}, [](B& b) { b.IX = 0x1234; b.HL = 0; }, 8,
         [](B& b) { EXPECT_EQ(b.IX, 0x3434); EXPECT_EQ(b.HL, 0); }},
        {"LD IXH,IXH costs 8", {0xDD, 0x64}, [](B& b) { b.IX = 0x1234; }, 8, [](B& b) { EXPECT_EQ(b.IX, 0x1234); }},
        {"LD A,IYL", {0xFD, 0x7D}, [](B& b) { b.IY = 0x1234; }, 8, [](B& b) { EXPECT_EQ(b.A, 0x34); }},
        {"LD IXH,n", {0xDD, 0x26, 0x56}, [](B& b) { b.IX = 0x1234; }, 11, [](B& b) { EXPECT_EQ(b.IX, 0x5634); }},
        {"INC IXL sets flags", {0xDD, 0x2C}, [](B& b) { b.IX = 0x12FF; b.F = 0x01; }, 8,
         [](B& b) { EXPECT_EQ(b.IX, 0x1200); EXPECT_EQ(b.F, 0x51); }},
        {"INC IX leaves flags", {0xDD, 0x23}, [](B& b) { b.IX = 0xFFFF; b.F = 0x00; }, 10,
         [](B& b) { EXPECT_EQ(b.IX, 0); EXPECT_EQ(b.F, 0); }},
        {"ADD IX,IX", {0xDD, 0x29}, [](B& b) { b.IX = 0x8800; b.F = 0; }, 15,
         [](B& b) { EXPECT_EQ(b.IX, 0x1000); EXPECT_EQ(b.F, 0x11); }},
        {"ADD A,IXH", {0xDD, 0x84}, [](B& b) { b.A = 0x7F; b.IX = 0x0100; }, 8,
         [](B& b) { EXPECT_EQ(b.A, 0x80); EXPECT_EQ(b.F, 0x94); }},
        {"CP (IY+d)", {0xFD, 0xBE, 0x02}, [](B& b) { b.A = 0x10; b.IY = 0x3000; b.memory[0x3002] = 0x10; }, 19,
         [](B& b) { EXPECT_EQ(b.F & 0x42, 0x42); EXPECT_EQ(b.A, 0x10); }},
        {"JP (IX)", {0xDD, 0xE9}, [](B& b) { b.IX = 0x4321; }, 8, [](B& b) { EXPECT_EQ(b.PC, 0x4321); }},
        {"LD SP,IY", {0xFD, 0xF9}, [](B& b) { b.IY = 0x4321; }, 10, [](B& b) { EXPECT_EQ(b.SP, 0x4321); }},
        {"DD EB exchanges DE and IX", {0xDD, 0xEB}, [](B& b) { b.IX = 0x1111; b.SetDE(0x2222); b.HL = 0x3333; }, 8,
         [](B& b) { EXPECT_EQ(b.IX, 0x2222); EXPECT_EQ(b.DE(), 0x1111); EXPECT_EQ(b.HL, 0x3333); }},
        {"DD ED 42 is SBC IX,BC", {0xDD, 0xED, 0x42},
         [](B& b) { b.IX = 0x1000; b.SetBC(1); b.F = 0x01; b.HL = 0x5555; }, 19,
         [](B& b) {
             EXPECT_EQ(b.IX, 0x0FFE);
             EXPECT_EQ(b.F & 0x12, 0x12) << "H and N";
             EXPECT_EQ(b.HL, 0x5555);
         }},
        {"FD ED 6A is ADC IY,IY", {0xFD, 0xED, 0x6A}, [](B& b) { b.IY = 0x4000; b.F = 0x01; }, 19,
         [](B& b) { EXPECT_EQ(b.IY, 0x8001); EXPECT_EQ(b.F & 0x84, 0x84) << "S and overflow"; }},
        {"DD ED 60 is IN IXH,(C)", {0xDD, 0xED, 0x60}, [](B& b) { b.SetBC(0x0005); b.portValues = {0x80}; }, 16,
         [](B& b) { EXPECT_EQ(b.IX >> 8, 0x80); EXPECT_EQ(b.F & 0x80, 0x80); }},
        {"DD ED 69 is OUT (C),IXL", {0xDD, 0xED, 0x69}, [](B& b) { b.SetBC(0x0005); b.IX = 0x1234; }, 16,
         [](B& b) { EXPECT_EQ(b.calls.Diff({{"portOut", 0x05, 0x34, 0}}), ""); }},
        {"DD ED 63 is LD (nn),IX", {0xDD, 0xED, 0x63, 0x00, 0x30}, [](B& b) { b.IX = 0x1234; }, 24,
         [](B& b) { EXPECT_EQ(b.calls.Diff({{"write", 0x3000, 0x34, 0}, {"write", 0x3001, 0x12, 0}}), ""); }},
        {"DD ED 6B is LD IX,(nn)", {0xDD, 0xED, 0x6B, 0x00, 0x30},
         [](B& b) { b.memory[0x3000] = 0x78; b.memory[0x3001] = 0x56; }, 24, [](B& b) { EXPECT_EQ(b.IX, 0x5678); }},
        {"DD ED 44 is NEG at 8", {0xDD, 0xED, 0x44}, [](B& b) { b.A = 1; }, 8, [](B& b) { EXPECT_EQ(b.A, 0xFF); }},
        {"DD ED 67 is RRD on (HL)", {0xDD, 0xED, 0x67},
         [](B& b) { b.A = 0x12; b.HL = 0x3000; b.IX = 0x4000; b.memory[0x3000] = 0x34; }, 18,
         [](B& b) { EXPECT_EQ(b.calls.Diff({{"write", 0x3000, 0x23, 0}}), ""); }},
        {"DD ED 00 consumes three bytes at the undefined pair's 8 cycles", {0xDD, 0xED, 0x00}, nullptr, 8,
         [](B& b) { EXPECT_EQ(b.PC, 0x1003); }},
    });
}

TEST(Z80Index, PrefixRunsItsInstructionInTheSameSlice)
{
    // NOP takes the budget to 0; the prefix and its INC A still run.
    Z80TestBoard b;
    b.Load(0x1000, {0x00, 0xDD, 0x3C, 0x3C});
    b.A = 0;
    b.Z80Execute(RunList{4, 0, 0});
    EXPECT_EQ(b.A, 1);
    EXPECT_EQ(b.PC, 0x1003);
    EXPECT_EQ(b.savedCycles, -4);

    Z80TestBoard c;
    c.Load(0x1000, {0x00, 0xFD, 0x21, 0x34, 0x12});
    c.Z80Execute(RunList{4, 0, 0});
    EXPECT_EQ(c.IY, 0x1234);
    EXPECT_EQ(c.savedCycles, -14);
}

TEST(Z80IndexCB, EdgeCases)
{
    using B = Z80TestBoard;
    RunRows({
        {"RLC (IX+1)", {0xDD, 0xCB, 0x01, 0x06}, [](B& b) { b.IX = 0x4000; b.memory[0x4001] = 0x81; b.F = 0; }, 23,
         [](B& b) {
             EXPECT_EQ(b.calls.Diff({{"write", 0x4001, 0x03, 0}}), "");
             EXPECT_EQ(b.F, 0x05) << "C and P/V (even parity)";
             EXPECT_EQ(b.PC, 0x1004);
         }},
        {"BIT 0,(IX+5) only reads", {0xDD, 0xCB, 0x05, 0x46}, [](B& b) { b.IX = 0x4000; b.F = 0x01; }, 20,
         [](B& b) { EXPECT_TRUE(b.calls.calls.empty()); EXPECT_EQ(b.F, 0x51); }},
        {"DD CB 7F 00 is RLC B", {0xDD, 0xCB, 0x7F, 0x00}, [](B& b) { b.B = 0x80; b.IX = 0x4000; }, 8,
         [](B& b) {
             EXPECT_EQ(b.B, 0x01);
             EXPECT_TRUE(b.calls.calls.empty());
             EXPECT_EQ(b.PC, 0x1004);
         }},
        {"DD CB 00 04 rotates IXH", {0xDD, 0xCB, 0x00, 0x04}, [](B& b) { b.IX = 0x8001; b.HL = 0x1111; }, 12,
         [](B& b) {
             EXPECT_EQ(b.IX, 0x0101);
             EXPECT_EQ(b.HL, 0x1111);
             EXPECT_TRUE(b.calls.calls.empty());
             EXPECT_EQ(b.F & 0x01, 1);
         }},
        {"FD CB FE 85 is RES 0,IYL", {0xFD, 0xCB, 0xFE, 0x85}, [](B& b) { b.IY = 0x0001; }, 12,
         [](B& b) { EXPECT_EQ(b.IY, 0x0000); }},
        {"SET 7,(IY-16) at 0", {0xFD, 0xCB, 0xF0, 0xFE}, [](B& b) { b.IY = 0x0010; }, 23,
         [](B& b) { EXPECT_EQ(b.calls.Diff({{"write", 0x0000, 0x80, 0}}), ""); }},
        {"SET 0,(IX+d) below the boundary reaches the board only", {0xDD, 0xCB, 0x02, 0xC6},
         [](B& b) { b.writableBoundary = 0xE000; b.IX = 0x3000; b.memory[0x3002] = 0x10; }, 23,
         [](B& b) {
             EXPECT_EQ(b.calls.Diff({{"write", 0x3002, 0x11, 0}}), "");
             EXPECT_EQ(b.memory[0x3002], 0x10);
         }},
        {"SLL (IX-128)", {0xDD, 0xCB, 0x80, 0x36}, [](B& b) { b.IX = 0x3080; b.memory[0x3000] = 0x80; }, 23,
         [](B& b) { EXPECT_EQ(b.calls.Diff({{"write", 0x3000, 0x01, 0}}), ""); }},
    });
}

// Operand access of the 6809 core: which bus calls each mode makes, in which
// order and width, and the indexed postbyte's addresses and costs.
#include "tests/Assets/Cabinets/Code/M6809/M6809TestBus.h"

#include <gtest/gtest.h>

#include <functional>

// Every bus call of one instruction, fetches included. Execute(1) starts with
// remaining = 1; the cycle column shows the indexed extras already charged.
TEST(M6809Addressing, BusCallsPerMode)
{
    // The calls are compared in order with address, width and value. The optional last argument of
    // R8, W8 and R16 is the cycles remaining at that call, given only where a row checks it. The
    // cycles field is the whole instruction's cost.
    struct Case
    {
        const char* name;
        // The bytes live as long as the cases array that this list is initialised in. A Case
        // copied out of it would not keep them alive.
        std::initializer_list<uint8_t> code;
        std::function<void(CoreFixture&)> setup;
        std::vector<Call> calls;
        int32_t cycles;
    };
    // Builds a setup step that sets the direct page, the high byte of a "<" address: DP 0xC0 with
    // offset 0x10 gives 0xC010. Rows that use none reach 0x0020, so they count on DP starting at
    // 0.
    auto dp = [](uint8_t v) { return [v](CoreFixture& f) { f.core.DP = v; }; };
    auto none = [](CoreFixture&) {};
    // In the LDA [,X] row the budget of 1 has dropped to -2 before the pointer is read, so all 3
    // indexed extras are charged ahead of the access, and 4 + 3 gives 7. For LDA -1,X the single
    // extra leaves 0. The two LDD rows ending at 0x10000 would fail if the address were cut to 16
    // bits. Both JSR rows push the address after the instruction at 0x07FE, two below the stack's
    // 0x0800.
    const Case cases[] = {
        {"STA <0x10 with DP 0xC0 reads the target first", {0x97, 0x10}, dp(0xC0),
         {R8(0x1000, 0x97, 1), R8(0x1001, 0x10, 1), R8(0xC010, 0, 1), W8(0xC010, 0x5A, 1)}, 4},
        {"STA ,X writes only", {0xA7, 0x84}, none, {R8(0x1000, 0xA7, 1), R8(0x1001, 0x84, 1), W8(0x0300, 0x5A, 1)}, 4},
        {"LDD 0xFFFF reads the low byte at 0x10000", {0xFC, 0xFF, 0xFF}, none,
         {R8(0x1000, 0xFC), R8(0x1001, 0xFF), R8(0x1002, 0xFF), R8(0xFFFF, 0x00), R8(0x10000, 0xFF)}, 6},
        {"LDD <0xFF with DP 0xFF does not wrap either", {0xDC, 0xFF}, dp(0xFF),
         {R8(0x1000, 0xDC), R8(0x1001, 0xFF), R8(0xFFFF, 0x00), R8(0x10000, 0xFF)}, 5},
        {"LDD ,X is one 16-bit read", {0xEC, 0x84}, none, {R8(0x1000, 0xEC), R8(0x1001, 0x84), R16(0x0300, 0x1234)}, 5},
        {"STX <0x20 reads both target bytes", {0x9F, 0x20}, none,
         {R8(0x1000, 0x9F), R8(0x1001, 0x20), R8(0x0020, 0), R8(0x0021, 0), W16(0x0020, 0x0300)}, 5},
        {"STX 0x2000 reads one", {0xBF, 0x20, 0x00}, none,
         {R8(0x1000, 0xBF), R8(0x1001, 0x20), R8(0x1002, 0x00), R8(0x2000, 0), W16(0x2000, 0x0300)}, 6},
        {"STY <0x20 reads both target bytes", {0x10, 0x9F, 0x20}, none,
         {R8(0x1000, 0x10), R8(0x1001, 0x9F), R8(0x1002, 0x20), R8(0x0020, 0), R8(0x0021, 0), W16(0x0020, 0x0400)}, 6},
        {"STD <0x20 reads one", {0xDD, 0x20}, none,
         {R8(0x1000, 0xDD), R8(0x1001, 0x20), R8(0x0020, 0), W16(0x0020, 0x5AA5)}, 5},
        {"STS 0x2000 reads one", {0x10, 0xFF, 0x20, 0x00}, none,
         {R8(0x1000, 0x10), R8(0x1001, 0xFF), R8(0x1002, 0x20), R8(0x1003, 0x00), R8(0x2000, 0), W16(0x2000, 0x0800)},
         7},
        {"CLR 0x2000 reads, then writes 0", {0x7F, 0x20, 0x00}, none,
         {R8(0x1000, 0x7F), R8(0x1001, 0x20), R8(0x1002, 0x00), R8(0x2000, 0), W8(0x2000, 0)}, 7},
        {"CLR ,X writes only", {0x6F, 0x84}, none, {R8(0x1000, 0x6F), R8(0x1001, 0x84), W8(0x0300, 0)}, 6},
        {"JMP <0x30 reads the target", {0x0E, 0x30}, none, {R8(0x1000, 0x0E), R8(0x1001, 0x30), R8(0x0030, 0)}, 3},
        {"JSR 0x2000 reads, then pushes", {0xBD, 0x20, 0x00}, none,
         {R8(0x1000, 0xBD), R8(0x1001, 0x20), R8(0x1002, 0x00), R8(0x2000, 0), W16(0x07FE, 0x1003)}, 8},
        {"JSR ,X pushes only", {0xAD, 0x84}, none, {R8(0x1000, 0xAD), R8(0x1001, 0x84), W16(0x07FE, 0x1002)}, 7},
        {"INC 0x2000 is read then write, no extra read", {0x7C, 0x20, 0x00}, none,
         {R8(0x1000, 0x7C), R8(0x1001, 0x20), R8(0x1002, 0x00), R8(0x2000, 0), W8(0x2000, 1)}, 7},
        {"TST 0x2000 only reads", {0x7D, 0x20, 0x00}, none,
         {R8(0x1000, 0x7D), R8(0x1001, 0x20), R8(0x1002, 0x00), R8(0x2000, 0)}, 7},
        {"LDA [,X] reads the pointer, then the operand", {0xA6, 0x94}, none,
         {R8(0x1000, 0xA6, 1), R8(0x1001, 0x94, 1), R16(0x0300, 0x1234, -2), R8(0x1234, 0x77, -2)}, 7},
        {"LDA -1,X costs one extra cycle", {0xA6, 0x1F}, none,
         {R8(0x1000, 0xA6, 1), R8(0x1001, 0x1F, 1), R8(0x02FF, 0, 0)}, 5},
        {"CMPX #0x0300 is two immediate reads", {0x8C, 0x03, 0x00}, none,
         {R8(0x1000, 0x8C), R8(0x1001, 0x03), R8(0x1002, 0x00)}, 4},
    };
    for (const Case& c : cases)
    {
        CoreFixture f;
        f.core.X = 0x0300;
        f.core.Y = 0x0400;
        // A is 0x5A and B is 0xA5, so a byte store from the wrong half shows up in the recorded
        // value.
        f.core.D = 0x5AA5;
        // This word serves twice: it is the operand of LDD ,X and the pointer of LDA [,X], which
        // leads to the 0x77 poked at 0x1234.
        f.bus.Poke16(0x0300, 0x1234);
        f.bus.Poke(0x1234, 0x77);
        c.setup(f);
        f.Code(c.code);
        EXPECT_EQ(f.Step(), c.cycles) << c.name;
        // Diff gives an empty string when the recorded calls match, otherwise text that the
        // failure message shows.
        EXPECT_EQ(f.bus.recorder.Diff(c.calls), "") << c.name;
    }
}

TEST(M6809Addressing, IndexedForms)
{
    // Calls the address calculation on its own, without an opcode. Examples from the table:
    // postbyte 0x10 holds a 5-bit offset of -16, so 0x8000 becomes 0x7FF0; A,Y adds 0x80 as -128,
    // giving 0x3F80; D,X is 0x8000 + 0x807F, which wraps to 0x007F; n8,PCR with 0xFE counts -2
    // from 0x1002 and gives 0x1000.
    struct Case
    {
        const char* name;
        std::initializer_list<uint8_t> bytes; // postbyte and offset bytes
        uint16_t address;
        // Indirection adds 3 to the cost of the plain form: [,--S] is 3 + 3 and [n16,X] is 4 + 3.
        // The exception is [n], which costs 5 just as the plain form 15 does.
        int extra;
        uint16_t x, y, u, s; // registers after
    };
    // Before each case: X 0x8000, Y 0x4000, U 0x2000, S 0x1800, A 0x80, B 0x7F,
    // the postbyte at 0x1000; memory holds the big-endian address+0x1111 at
    // every even address used indirectly (set per case below).
    const Case cases[] = {
        {"5-bit +15", {0x0F}, 0x800F, 1, 0x8000, 0x4000, 0x2000, 0x1800},
        {"5-bit -16", {0x10}, 0x7FF0, 1, 0x8000, 0x4000, 0x2000, 0x1800},
        {"5-bit on S", {0x61}, 0x1801, 1, 0x8000, 0x4000, 0x2000, 0x1800},
        {",X+", {0x80}, 0x8000, 2, 0x8001, 0x4000, 0x2000, 0x1800},
        {",Y++", {0xA1}, 0x4000, 3, 0x8000, 0x4002, 0x2000, 0x1800},
        {",-U", {0xC2}, 0x1FFF, 2, 0x8000, 0x4000, 0x1FFF, 0x1800},
        {",--S", {0xE3}, 0x17FE, 3, 0x8000, 0x4000, 0x2000, 0x17FE},
        {",X", {0x84}, 0x8000, 0, 0x8000, 0x4000, 0x2000, 0x1800},
        {"B,X (B positive)", {0x85}, 0x807F, 1, 0x8000, 0x4000, 0x2000, 0x1800},
        {"A,Y (A sign-extended)", {0xA6}, 0x3F80, 1, 0x8000, 0x4000, 0x2000, 0x1800},
        {"form 7 gives 0", {0x87}, 0x0000, 0, 0x8000, 0x4000, 0x2000, 0x1800},
        {"n8,X negative", {0x88, 0xFE}, 0x7FFE, 1, 0x8000, 0x4000, 0x2000, 0x1800},
        {"n16,U", {0xC9, 0x12, 0x34}, 0x3234, 4, 0x8000, 0x4000, 0x2000, 0x1800},
        {"form 10 gives 0", {0x8A}, 0x0000, 0, 0x8000, 0x4000, 0x2000, 0x1800},
        {"D,X", {0x8B}, 0x007F, 4, 0x8000, 0x4000, 0x2000, 0x1800},
        {"n8,PCR counts from past the offset", {0x8C, 0x10}, 0x1012, 1, 0x8000, 0x4000, 0x2000, 0x1800},
        {"n8,PCR ignores the register bits", {0xEC, 0xFE}, 0x1000, 1, 0x8000, 0x4000, 0x2000, 0x1800},
        {"n16,PCR", {0x8D, 0x01, 0x00}, 0x1103, 5, 0x8000, 0x4000, 0x2000, 0x1800},
        {"form 14 gives 0", {0x8E}, 0x0000, 0, 0x8000, 0x4000, 0x2000, 0x1800},
        {"form 15 without indirection is n", {0x8F, 0x56, 0x78}, 0x5678, 5, 0x8000, 0x4000, 0x2000, 0x1800},
        {"[,X]", {0x94}, 0x9111, 3, 0x8000, 0x4000, 0x2000, 0x1800},
        {"[,X+] works like the other indirect forms", {0x90}, 0x9111, 5, 0x8001, 0x4000, 0x2000, 0x1800},
        {"[,--S]", {0xF3}, 0x290F, 6, 0x8000, 0x4000, 0x2000, 0x17FE},
        {"[form 7] reads the pointer at 0", {0x97}, 0x1111, 3, 0x8000, 0x4000, 0x2000, 0x1800},
        {"[n16,X]", {0x99, 0x00, 0x10}, 0x9121, 7, 0x8000, 0x4000, 0x2000, 0x1800},
        {"[n] costs 5 in all", {0x9F, 0x60, 0x00}, 0x7111, 5, 0x8000, 0x4000, 0x2000, 0x1800},
    };
    for (const Case& c : cases)
    {
        CoreFixture f;
        f.core.X = 0x8000;
        f.core.Y = 0x4000;
        f.core.U = 0x2000;
        f.core.S = 0x1800;
        f.core.D = 0x807F;
        // Each pointer holds its own address plus 0x1111, so the result tells which location was
        // read. For [,--S] the stack register first drops to 0x17FE, and the word there gives
        // 0x290F. A new indirect row needs its pointer address added here.
        for (uint32_t a : {0x0000u, 0x8000u, 0x17FEu, 0x6000u, 0x8010u})
            f.bus.Poke16(a, static_cast<uint16_t>(a + 0x1111));
        f.bus.Load(0x1000, c.bytes);
        // PC starts on the postbyte itself, as if the opcode had already been fetched.
        f.core.PC = 0x1000;
        // Any budget will do, since only the difference is checked: 100 less what remains is the
        // extra cost.
        f.core.remainingCycles = 100;
        // A starting value that no row expects. Several forms must give 0, and a zero here would
        // hide a call that never wrote the address.
        uint16_t address = 0xDEAD;
        f.core.IndexedAddress(address);
        EXPECT_EQ(address, c.address) << c.name;
        EXPECT_EQ(100 - f.core.remainingCycles, c.extra) << c.name;
        EXPECT_EQ(f.core.PC, 0x1000 + c.bytes.size()) << c.name << ": PC past the offset bytes";
        EXPECT_EQ(f.core.X, c.x) << c.name;
        EXPECT_EQ(f.core.Y, c.y) << c.name;
        EXPECT_EQ(f.core.U, c.u) << c.name;
        EXPECT_EQ(f.core.S, c.s) << c.name;
    }
}

// The operand comes from 0xFFFF, the address before the increment, while X + 1 = 0x10000 is kept
// as 0x0000.
TEST(M6809Addressing, AutoIncrementAtTheTopOfMemoryWraps)
{
    CoreFixture f;
    f.Code({0xA6, 0x80}); // LDA ,X+
    f.core.X = 0xFFFF;
    f.bus.Poke(0xFFFF, 0x42);
    f.Step();
    EXPECT_EQ(f.core.A(), 0x42);
    EXPECT_EQ(f.core.X, 0x0000);
}

// The address is taken from the old X and the register is stepped before the instruction uses it.
// STX ,X++ thus writes 0x0302 at 0x0300. LEAX ,X+ steps X to 0x0301, then overwrites it with the
// address 0x0300.
TEST(M6809Addressing, RegisterIsReadAfterItsOwnAutoIncrement)
{
    struct Case
    {
        const char* name;
        std::initializer_list<uint8_t> code;
        uint16_t x;   // after
        uint8_t cc;   // after (Z only where it matters)
        // For the CMPX row this is the operand poked beforehand, so the check shows that the
        // compare left memory unchanged.
        uint16_t stored; // at 0x0300, 0 if nothing stored
    };
    const Case cases[] = {
        {"LEAX ,X+ leaves X unchanged", {0x30, 0x80}, 0x0300, 0, 0},
        {"LEAX ,X++ too", {0x30, 0x81}, 0x0300, 0, 0},
        {"STX ,X++ stores the incremented X", {0xAF, 0x81}, 0x0302, 0, 0x0302},
        {"CMPX ,X++ compares the incremented X", {0xAC, 0x81}, 0x0302, M6809Core::kZ, 0x0302},
    };
    for (const Case& c : cases)
    {
        CoreFixture f;
        f.core.X = 0x0300;
        f.core.CC = 0;
        // A prefix test on the case name: rfind limited to position 0 matches only at the start.
        // Renaming that row would drop its operand. With 0x0302 in memory, the stepped X compares
        // equal and sets Z, whereas the old 0x0300 would not.
        if (std::string(c.name).rfind("CMPX", 0) == 0)
            f.bus.Poke16(0x0300, 0x0302);
        f.Code(c.code);
        f.Step();
        EXPECT_EQ(f.core.X, c.x) << c.name;
        // Other flags are masked off, so the rows need only state Z.
        EXPECT_EQ(f.core.CC & M6809Core::kZ, c.cc) << c.name;
        EXPECT_EQ(f.bus.Peek16(0x0300), c.stored) << c.name;
    }
}

// Checks the sum through whole instructions, opcode prefixes included. LDY [,X++] takes 6 for the
// instruction, 3 for the double step and 3 for the indirection, 12 in all.
TEST(M6809Addressing, IndexedCostsAddToTheBaseCycles)
{
    struct Case
    {
        const char* name;
        std::initializer_list<uint8_t> code;
        int32_t cycles;
    };
    const Case cases[] = {
        {"JMP [0x1234] is 3 + 5", {0x6E, 0x9F, 0x12, 0x34}, 8},
        {"LDA 5,X is 4 + 1", {0xA6, 0x05}, 5},
        {"LEAX D,Y is 4 + 4", {0x30, 0xAB}, 8},
        {"LDY [,X++] is 6 + 3 + 3", {0x10, 0xAE, 0x91}, 12},
        {"CMPU -2,PCR is 7 + 1", {0x11, 0xA3, 0x8C, 0xFE}, 8},
        {"JSR ,X is 7", {0xAD, 0x84}, 7},
    };
    for (const Case& c : cases)
    {
        // No registers or pointers are set up, because only the cycle total is checked and it
        // depends on the addressing form, not on the address reached.
        CoreFixture f;
        f.Code(c.code);
        EXPECT_EQ(f.Step(), c.cycles) << c.name;
    }
}

// Results, flags and costs of the 6809 instructions, page 1 and prefixed.
#include "tests/Assets/Cabinets/Code/M6809/M6809TestBus.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint8_t N = M6809Core::kN, Z = M6809Core::kZ, V = M6809Core::kV, C = M6809Core::kC, H = M6809Core::kH;
}

TEST(M6809Instructions, ArithmeticAndFlags)
{
    // One row runs a short code sequence on a fresh core and compares D, CC and, where asked, the
    // byte at 0x0040.
    struct Case
    {
        const char* name;
        std::initializer_list<uint8_t> code;
        // A is the high byte and B the low one, so 0x7F00 means A 0x7F with B zero. Comparing the
        // whole word also shows that the other half was left alone.
        uint16_t d;
        uint8_t cc;
        uint8_t mem; // at 0x0040
        uint16_t dAfter;
        uint8_t ccAfter;
        // The default -1 skips the memory check; a row that sets a value, even 0x00, has the byte
        // compared.
        int memAfter = -1;
        // Two for the DAA rows that first run an ADDA, since DAA relies on the H and C which the
        // addition leaves behind.
        int steps = 1;
    };
    // Some rows worked out: 0x7F + 0x01 = 0x80 carries out of bit 3 (H) and turns negative from
    // two positives (N, V). ASLA sets V when bits 7 and 6 differ, so 0x40 does and 0xC0 does not.
    // DAA adds 0x06 to 0x0A for 0x10, and 0x66 to 0x9A for 0x00 with C; a set C alone adds 0x60 to
    // A, a set H alone adds 0x06. MUL copies bit 7 of its product to C: 0x80 * 0x01 = 0x0080 sets
    // it, 0xFE01 clears it.
    const Case cases[] = {
        {"ADDA half carry", {0x8B, 0x08}, 0x0800, 0, 0, 0x1000, H},
        {"ADDA signed overflow", {0x8B, 0x01}, 0x7F00, 0, 0, 0x8000, H | N | V},
        {"ADDA carry and zero clears H", {0x8B, 0x80}, 0x8000, H, 0, 0x0000, Z | V | C},
        {"ADCA adds the carry", {0x89, 0x00}, 0xFF00, C, 0, 0x0000, H | Z | C},
        {"SUBA borrow leaves H alone", {0x80, 0x01}, 0x0000, H, 0, 0xFF00, H | N | C},
        {"SUBA signed overflow", {0x80, 0x01}, 0x8000, 0, 0, 0x7F00, V},
        {"SBCA subtracts the carry", {0x82, 0x00}, 0x0000, C, 0, 0xFF00, N | C},
        {"CMPA equal", {0x81, 0x10}, 0x1000, N | C, 0, 0x1000, Z},
        {"CMPB borrow", {0xC1, 0x01}, 0x0000, 0, 0, 0x0000, N | C},
        {"ANDA clears V, keeps C", {0x84, 0x0F}, 0xF000, V | C, 0, 0x0000, Z | C},
        {"BITA changes nothing but flags", {0x85, 0x80}, 0x8000, 0, 0, 0x8000, N},
        {"ORA", {0x8A, 0x80}, 0x0100, 0, 0, 0x8100, N},
        {"EORB", {0xC8, 0xFF}, 0x00FF, 0, 0, 0x0000, Z},
        {"LDB zero", {0xC6, 0x00}, 0x00AA, N | V, 0, 0x0000, Z},
        {"NEGA 0x80 sets V", {0x40}, 0x8000, 0, 0, 0x8000, N | V | C},
        {"NEGA 0 clears C", {0x40}, 0x0000, C, 0, 0x0000, Z},
        {"NEG extended 0x01", {0x70, 0x00, 0x40}, 0, 0, 0x01, 0, N | C, 0xFF},
        {"COMA", {0x43}, 0x0000, V, 0, 0xFF00, N | C},
        {"LSRA clears N, keeps V", {0x44}, 0x8100, N | V, 0, 0x4000, V | C},
        {"RORA moves C into bit 7", {0x46}, 0x0100, C, 0, 0x8000, N | C},
        {"ASRA keeps bit 7", {0x47}, 0x8100, 0, 0, 0xC000, N | C},
        {"ASLA V from bits 7 and 6", {0x48}, 0x4000, 0, 0, 0x8000, N | V},
        {"ASLA no V when bits agree", {0x48}, 0xC000, 0, 0, 0x8000, N | C},
        {"ROLA", {0x49}, 0x8000, 0, 0, 0x0000, Z | V | C},
        {"INCA 0x7F", {0x4C}, 0x7F00, 0, 0, 0x8000, N | V},
        {"INCA 0xFF keeps C", {0x4C}, 0xFF00, C, 0, 0x0000, Z | C},
        {"DECA 0x80", {0x4A}, 0x8000, N, 0, 0x7F00, V},
        {"DECB 0x01", {0x5A}, 0x0001, 0, 0, 0x0000, Z},
        {"INC direct 0x7F", {0x0C, 0x40}, 0, C, 0x7F, 0, N | V | C, 0x80},
        {"DEC direct 0x00", {0x0A, 0x40}, 0, V, 0x00, 0, N, 0xFF},
        {"ASL indexed", {0x68, 0x84}, 0, 0, 0x81, 0, V | C, 0x02},
        {"TSTA clears V, keeps C", {0x4D}, 0x8000, V | C, 0, 0x8000, N | C},
        {"TST direct writes nothing", {0x0D, 0x40}, 0, 0, 0x00, 0, Z, 0x00},
        {"CLRB keeps H", {0x5F}, 0x0055, H | N | V | C, 0, 0x0000, H | Z},
        {"CLR direct", {0x0F, 0x40}, 0, N | C, 0x55, 0, Z, 0x00},
        {"ADDD overflow keeps H", {0xC3, 0x00, 0x01}, 0x7FFF, H, 0, 0x8000, H | N | V},
        {"ADDD carry", {0xC3, 0x80, 0x00}, 0x8000, 0, 0, 0x0000, Z | V | C},
        {"SUBD borrow", {0x83, 0x00, 0x01}, 0x0000, 0, 0, 0xFFFF, N | C},
        {"ADDD direct reads two bytes", {0xD3, 0x40}, 0x0001, 0, 0x12, 0x1201, 0},
        {"DAA 0x09 + 0x01", {0x8B, 0x01, 0x19}, 0x0900, 0, 0, 0x1000, 0, -1, 2},
        {"DAA 0x99 + 0x01", {0x8B, 0x01, 0x19}, 0x9900, 0, 0, 0x0000, Z | C, -1, 2},
        {"DAA keeps a set C, clears V", {0x19}, 0x0000, C | V, 0, 0x6000, C},
        {"DAA half carry", {0x19}, 0x1000, H, 0, 0x1600, H},
        {"MUL sets C from bit 7", {0x3D}, 0x8001, 0, 0, 0x0080, C},
        {"MUL zero", {0x3D}, 0x00FF, 0, 0, 0x0000, Z},
        {"MUL leaves N and V", {0x3D}, 0xFFFF, N | V | C, 0, 0xFE01, N | V},
        {"SEX negative", {0x1D}, 0x0080, 0, 0, 0xFF80, N},
        {"SEX zero keeps V and C", {0x1D}, 0x1200, V | C, 0, 0x0000, Z | V | C},
    };
    for (const Case& c : cases)
    {
        CoreFixture f;
        f.core.D = c.d;
        f.core.CC = c.cc;
        // With X at 0x0040 the indexed row reaches the same byte as the direct and extended ones,
        // so a single memory cell serves them all.
        f.core.X = 0x0040;
        f.bus.Poke(0x0040, c.mem);
        f.Code(c.code);
        for (int i = 0; i < c.steps; ++i)
            f.Step();
        EXPECT_EQ(f.core.D, c.dAfter) << c.name;
        // CC is compared as a whole, so a row also fails when a flag changes that its instruction
        // should keep.
        EXPECT_EQ(f.core.CC, c.ccAfter) << c.name;
        if (c.memAfter >= 0)
        {
            EXPECT_EQ(f.bus.Peek(0x0040), c.memAfter) << c.name;
        }
    }
}

TEST(M6809Instructions, SixteenBitRegistersAndLea)
{
    struct Case
    {
        const char* name;
        std::initializer_list<uint8_t> code;
        uint16_t x, s;
        uint8_t cc;
        uint16_t xAfter, sAfter;
        uint8_t ccAfter;
        int32_t cycles;
    };
    // CMPS computes 0x00FF - 0x0100 = 0xFFFF, hence N and C. ABX adds B 0xFF as 255 and gives
    // 0x10FF; as a signed value it would give 0x0FFF. Postbyte 0x1F is -1,X, so LEAX takes 1 to 0
    // and sets Z, while LEAS with 0x7F (-1,S) also reaches 0 and leaves Z clear. The 5 cycles of
    // LEA are 4 plus 1 for the 5-bit offset.
    const Case cases[] = {
        {"CMPS #0x0100 with S 0x00FF", {0x11, 0x8C, 0x01, 0x00}, 0, 0x00FF, Z | V, 0, 0x00FF, N | C, 5},
        {"CMPX overflow", {0x8C, 0x00, 0x01}, 0x8000, 0x0800, 0, 0x8000, 0x0800, V, 4},
        {"LDX sets N, clears V", {0x8E, 0x80, 0x00}, 0, 0x0800, V | C, 0x8000, 0x0800, N | C, 3},
        {"LDS immediate", {0x10, 0xCE, 0x00, 0x00}, 0, 0x0800, 0, 0, 0x0000, Z, 4},
        {"ABX adds B unsigned, no flags", {0x3A}, 0x1000, 0x0800, 0, 0x10FF, 0x0800, 0, 3},
        {"LEAX sets Z only", {0x30, 0x1F}, 0x0001, 0x0800, N | C, 0x0000, 0x0800, N | Z | C, 5},
        {"LEAX clears Z", {0x30, 0x01}, 0x0001, 0x0800, Z, 0x0002, 0x0800, 0, 5},
        {"LEAS sets no flag", {0x32, 0x7F}, 0, 0x0001, 0, 0, 0x0000, 0, 5},
    };
    for (const Case& c : cases)
    {
        CoreFixture f;
        // B is 0xFF for the ABX row; the other rows neither use nor check D.
        f.core.D = 0x00FF;
        f.core.X = c.x;
        f.core.S = c.s;
        f.core.CC = c.cc;
        f.Code(c.code);
        EXPECT_EQ(f.Step(), c.cycles) << c.name;
        EXPECT_EQ(f.core.X, c.xAfter) << c.name;
        EXPECT_EQ(f.core.S, c.sAfter) << c.name;
        EXPECT_EQ(f.core.CC, c.ccAfter) << c.name;
    }
}

TEST(M6809Instructions, TransferAndExchange)
{
    struct Case
    {
        const char* name;
        // The postbyte holds the source in its high nibble and the destination in its low one.
        // When the two differ in size, the destination is filled with ones: A to X gives 0xFFFF,
        // and X to A gives 0xFF. A code without a register, such as 6 or 12, reads as ones too and
        // ignores writes.
        uint8_t opcode, postbyte;
        // The expected values after the step. A pc of 0x1002 is the address past the postbyte,
        // which is also what X receives when PC is the source.
        uint16_t d, x, y, pc;
        uint8_t dp;
    };
    // Before: D 0x1234, X 0x5678, Y 0x9ABC, DP 0x11, CC 0x50, at 0x1000.
    const Case cases[] = {
        {"TFR A,X mixes sizes", 0x1F, 0x81, 0x1234, 0xFFFF, 0x9ABC, 0x1002, 0x11},
        {"TFR X,A mixes sizes", 0x1F, 0x18, 0xFF34, 0x5678, 0x9ABC, 0x1002, 0x11},
        {"TFR 6,X reads 0xFFFF", 0x1F, 0x61, 0x1234, 0xFFFF, 0x9ABC, 0x1002, 0x11},
        {"TFR X,6 writes nothing", 0x1F, 0x16, 0x1234, 0x5678, 0x9ABC, 0x1002, 0x11},
        {"TFR PC,X is past the postbyte", 0x1F, 0x51, 0x1234, 0x1002, 0x9ABC, 0x1002, 0x11},
        {"TFR X,PC jumps", 0x1F, 0x15, 0x1234, 0x5678, 0x9ABC, 0x5678, 0x11},
        {"TFR D,Y", 0x1F, 0x02, 0x1234, 0x5678, 0x1234, 0x1002, 0x11},
        {"TFR B,DP", 0x1F, 0x9B, 0x1234, 0x5678, 0x9ABC, 0x1002, 0x34},
        {"TFR CC,A", 0x1F, 0xA8, 0x5034, 0x5678, 0x9ABC, 0x1002, 0x11},
        {"EXG A,B", 0x1E, 0x89, 0x3412, 0x5678, 0x9ABC, 0x1002, 0x11},
        {"EXG D,X", 0x1E, 0x01, 0x5678, 0x1234, 0x9ABC, 0x1002, 0x11},
        {"EXG X,DP mixes sizes", 0x1E, 0x1B, 0x1234, 0xFFFF, 0x9ABC, 0x1002, 0xFF},
        {"EXG A,12 fills A only", 0x1E, 0x8C, 0xFF34, 0x5678, 0x9ABC, 0x1002, 0x11},
        {"EXG X,PC", 0x1E, 0x15, 0x1234, 0x1002, 0x9ABC, 0x5678, 0x11},
    };
    for (const Case& c : cases)
    {
        CoreFixture f;
        f.core.D = 0x1234;
        f.core.X = 0x5678;
        f.core.Y = 0x9ABC;
        f.core.DP = 0x11;
        f.core.CC = 0x50;
        f.Code({c.opcode, c.postbyte});
        // TFR costs 6 cycles and EXG 8, whatever the registers and even when a code names none.
        EXPECT_EQ(f.Step(), c.opcode == 0x1F ? 6 : 8) << c.name;
        EXPECT_EQ(f.core.D, c.d) << c.name;
        EXPECT_EQ(f.core.X, c.x) << c.name;
        EXPECT_EQ(f.core.Y, c.y) << c.name;
        EXPECT_EQ(f.core.PC, c.pc) << c.name;
        EXPECT_EQ(f.core.DP, c.dp) << c.name;
        EXPECT_EQ(f.core.CC, 0x50) << c.name;
    }
}

TEST(M6809Instructions, ExgIntoCcExchangesBothBeforeTheIrqIsEntered)
{
    CoreFixture f;
    f.bus.Poke16(0xFFF8, 0x2000);
    f.core.CC = 0x50;
    f.core.SetLine(M6809Core::kLineIRQ, 1);
    f.core.SetA(0x00);
    f.Code({0x1E, 0xA8}); // EXG CC,A
    f.Step();
    // The exchange puts 0x00 into CC, which unmasks the held IRQ. Both halves must be written
    // before the lines are looked at: if the entry began right after CC changed, the frame would
    // hold the old A, 0x00, and the handler would return to a half-finished exchange.
    EXPECT_EQ(f.core.PC, 0x2000);
    EXPECT_EQ(f.core.A(), 0x50);
    EXPECT_EQ(f.bus.Peek(f.core.S), 0x80) << "stacked CC: the exchanged 0x00 with E";
    EXPECT_EQ(f.bus.Peek(f.core.S + 1), 0x50) << "stacked A holds the old CC";
}

TEST(M6809Instructions, PushAndPullAllRegisters)
{
    CoreFixture f;
    // The stack grows down from the address of the code, so the first push lands at 0x0FFE and the
    // instructions at 0x1000 stay intact.
    f.core.S = 0x1000;
    f.core.U = 0x1111;
    f.core.Y = 0x2222;
    f.core.X = 0x3333;
    f.core.DP = 0x44;
    f.core.D = 0x5566;
    f.core.CC = 0x57;
    f.Code({0x34, 0xFF, 0x35, 0xFF}); // PSHS #0xFF; PULS #0xFF
    // 5 cycles plus one for each of the 12 bytes pushed.
    EXPECT_EQ(f.Step(), 17);
    // The third numbers fall with the bytes already pushed: 1 at the PC, -1 after its two bytes,
    // and so on down to -10 at the CC. The pushes are thus charged one by one as they happen, not
    // in a lump at the end. B is written before A, so the pair lies in memory high byte first.
    EXPECT_EQ(f.bus.recorder.Diff({R8(0x1000, 0x34, 1), R8(0x1001, 0xFF, 1), W16(0x0FFE, 0x1002, 1),
                                   W16(0x0FFC, 0x1111, -1), W16(0x0FFA, 0x2222, -3), W16(0x0FF8, 0x3333, -5),
                                   W8(0x0FF7, 0x44, -7), W8(0x0FF6, 0x66, -8), W8(0x0FF5, 0x55, -9),
                                   W8(0x0FF4, 0x57, -10)}),
              "")
        << "PC first, CC lowest; B above A";
    EXPECT_EQ(f.core.S, 0x0FF4);

    // The registers are wiped so that the values checked below can have come only from the stack.
    f.core.U = f.core.Y = f.core.X = f.core.D = 0;
    f.core.DP = 0;
    f.core.CC = 0x50;
    f.bus.recorder.Clear();
    EXPECT_EQ(f.Step(), 17);
    // The pull runs in the reverse order, from CC at the lowest address up to PC.
    EXPECT_EQ(f.bus.recorder.Diff({R8(0x1002, 0x35), R8(0x1003, 0xFF), R8(0x0FF4, 0x57), R8(0x0FF5, 0x55),
                                   R8(0x0FF6, 0x66), R8(0x0FF7, 0x44), R16(0x0FF8, 0x3333), R16(0x0FFA, 0x2222),
                                   R16(0x0FFC, 0x1111), R16(0x0FFE, 0x1002)}),
              "");
    EXPECT_EQ(f.core.S, 0x1000);
    EXPECT_EQ(f.core.U, 0x1111);
    EXPECT_EQ(f.core.Y, 0x2222);
    EXPECT_EQ(f.core.X, 0x3333);
    EXPECT_EQ(f.core.DP, 0x44);
    EXPECT_EQ(f.core.D, 0x5566);
    EXPECT_EQ(f.core.CC, 0x57);
    // PSHS stored the address behind itself, 0x1002, which is where PULS stands. Pulling it sends
    // PC back there and not on to 0x1004.
    EXPECT_EQ(f.core.PC, 0x1002) << "the pulled PC";
}

TEST(M6809Instructions, UserStackPushesAndPullsS)
{
    CoreFixture f;
    f.core.U = 0x0600;
    f.core.S = 0x0700;
    // Postbyte 0x46 is 0x40 + 0x04 + 0x02. Bit 6 means the other stack pointer, so on the U stack
    // it selects S; the rest are B and A.
    f.Code({0x36, 0x46, 0x10, 0xCE, 0x00, 0x00, 0x37, 0x46}); // PSHU S,A,B; LDS #0; PULU S,A,B
    f.core.D = 0xABCD;
    // The base cost of 5 plus four bytes: two for S and one each for A and B.
    EXPECT_EQ(f.Step(), 5 + 4);
    EXPECT_EQ(f.core.U, 0x0600 - 4);
    // S is pushed first and therefore lies highest, at 0x0600 - 2.
    EXPECT_EQ(f.bus.Peek16(0x05FE), 0x0700);
    // LDS #0 destroys S, so the 0x0700 seen after PULU has to come from the U stack.
    f.Step();
    f.core.D = 0;
    EXPECT_EQ(f.Step(), 5 + 4);
    EXPECT_EQ(f.core.S, 0x0700);
    EXPECT_EQ(f.core.D, 0xABCD);
    EXPECT_EQ(f.core.U, 0x0600);
}

TEST(M6809Instructions, PullingCcAndPcEntersAPendingIrqAfterThePc)
{
    CoreFixture f;
    f.bus.Poke16(0xFFF8, 0x2000);
    f.core.SetLine(M6809Core::kLineIRQ, 1); // masked by reset's CC
    f.core.S = 0x0700;
    f.bus.Poke(0x0700, 0x00);
    f.bus.Poke16(0x0701, 0x3456);
    // Postbyte 0x81 is bit 7 for PC and bit 0 for CC.
    f.Code({0x35, 0x81}); // PULS CC,PC
    f.Step();
    const auto& calls = f.bus.recorder.calls;
    // Calls 0 and 1 are the code reads, 2 and 3 the two pulls, and 4 is the first write of the
    // interrupt entry. If the entry started right after the CC pull, call 3 would be a write, and
    // 0x1002 would be stacked in place of 0x3456.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[2].kind, "read8");
    EXPECT_EQ(calls[3].kind, "read16");
    EXPECT_EQ(calls[4].kind, "write16") << "the entry starts after the PC is pulled";
    EXPECT_EQ(calls[4].value, 0x3456u) << "and stacks the pulled PC";
    EXPECT_EQ(f.core.PC, 0x2000);
}

TEST(M6809Instructions, ReturnFromInterrupt)
{
    // Both rows use the same twelve bytes and differ in the CC on top. E, bit 7 of the pulled CC,
    // decides how much of the frame RTI takes.
    struct Case
    {
        const char* name;
        uint8_t cc;
        int32_t cycles;
        uint16_t s;
    };
    const Case cases[] = {{"E clear pulls CC and PC", 0x50, 6, 0x0703}, {"E set pulls everything", 0xD0, 15, 0x070C}};
    for (const Case& c : cases)
    {
        CoreFixture f;
        f.core.S = 0x0700;
        // The frame from S upwards: CC, A, B, DP, X, Y, U, PC. The values are distinct, so a
        // register filled from the wrong slot shows up.
        const uint8_t frame[12] = {c.cc, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB};
        for (int i = 0; i < 12; ++i)
            f.bus.Poke(0x0700 + i, frame[i]);
        f.Code({0x3B});
        EXPECT_EQ(f.Step(), c.cycles) << c.name;
        // S moves by 3 for the short frame and by 12 for the full one.
        EXPECT_EQ(f.core.S, c.s) << c.name;
        EXPECT_EQ(f.core.CC, c.cc) << c.name;
        if (c.cc & M6809Core::kE)
        {
            EXPECT_EQ(f.core.D, 0x1122) << c.name;
            EXPECT_EQ(f.core.DP, 0x33) << c.name;
            EXPECT_EQ(f.core.X, 0x4455) << c.name;
            EXPECT_EQ(f.core.Y, 0x6677) << c.name;
            EXPECT_EQ(f.core.U, 0x8899) << c.name;
            EXPECT_EQ(f.core.PC, 0xAABB) << c.name;
        }
        else
        {
            // In the short frame the PC follows CC directly, so the bytes 0x11 and 0x22, which are
            // A and B in the full frame, become the return address and D keeps its 0.
            EXPECT_EQ(f.core.PC, 0x1122) << c.name;
            EXPECT_EQ(f.core.D, 0) << c.name;
        }
    }
}

TEST(M6809Instructions, SoftwareInterrupts)
{
    struct Case
    {
        const char* name;
        std::initializer_list<uint8_t> code;
        uint16_t vector;
        int32_t cycles;
        uint8_t ccAfter;
    };
    // The three share the full 12-byte frame and differ in vector and masking. SWI2 and SWI3 cost
    // one cycle more than SWI because of their prefix byte. Unlike a hardware interrupt, the cost
    // is reported by the step itself and not left pending.
    const Case cases[] = {
        {"SWI masks both", {0x3F}, 0xFFFA, 19, 0x80 | 0x50 | Z},
        {"SWI2 leaves I and F", {0x10, 0x3F}, 0xFFF4, 20, 0x80 | Z},
        {"SWI3 leaves I and F", {0x11, 0x3F}, 0xFFF2, 20, 0x80 | Z},
    };
    for (const Case& c : cases)
    {
        CoreFixture f;
        f.bus.Poke16(c.vector, 0x2345);
        f.core.CC = Z;
        f.Code(c.code);
        EXPECT_EQ(f.Step(), c.cycles) << c.name;
        EXPECT_EQ(f.core.PC, 0x2345) << c.name;
        EXPECT_EQ(f.core.CC, c.ccAfter) << c.name;
        EXPECT_EQ(f.core.S, 0x0800 - 12) << c.name;
        EXPECT_EQ(f.bus.Peek(f.core.S), 0x80 | Z) << c.name << ": stacked CC has E";
        // The return address is the one past the whole opcode, 0x1001 for SWI and 0x1002 for the
        // prefixed forms.
        EXPECT_EQ(f.bus.Peek16(f.core.S + 10), 0x1000 + c.code.size()) << c.name;
    }
}

TEST(M6809Instructions, ShortAndLongBranches)
{
    struct Case
    {
        uint8_t opcode;
        uint8_t cc;
        bool taken;
    };
    // The signed conditions compare N with V: 0x2C is taken when they agree and 0x2D when they
    // differ. 0x2E also needs Z clear, and 0x2F is its opposite. The unsigned 0x22 needs both C
    // and Z clear, with 0x23 its opposite. Rows with N and V both set catch a test that looks at N
    // alone.
    const Case cases[] = {
        {0x20, 0, true},      {0x21, 0xFF, false},  {0x22, 0, true},      {0x22, C, false},
        {0x22, Z, false},     {0x23, Z, true},      {0x23, 0, false},     {0x24, 0, true},
        {0x24, C, false},     {0x25, C, true},      {0x26, 0, true},      {0x26, Z, false},
        {0x27, Z, true},      {0x28, 0, true},      {0x28, V, false},     {0x29, V, true},
        {0x2A, 0, true},      {0x2A, N, false},     {0x2B, N, true},      {0x2C, N | V, true},
        {0x2C, N, false},     {0x2D, N, true},      {0x2D, N | V, false}, {0x2E, 0, true},
        {0x2E, N | V, true},  {0x2E, Z, false},     {0x2E, V, false},     {0x2F, Z, true},
        {0x2F, N, true},      {0x2F, N | V, false},
    };
    for (const Case& c : cases)
    {
        const std::string name = "opcode " + std::to_string(c.opcode) + " cc " + std::to_string(c.cc);
        CoreFixture s;
        s.core.CC = c.cc;
        s.Code({c.opcode, 0x10});
        // A short branch costs 3 cycles whether taken or not.
        EXPECT_EQ(s.Step(), 3) << name;
        // The offset is added to the address after it: 0x1002 + 0x10 = 0x1012.
        EXPECT_EQ(s.core.PC, 0x1002 + (c.taken ? 0x10 : 0)) << name;

        // The long form: LBRA is 0x16 on page 1, the others are on page 2.
        CoreFixture l;
        l.core.CC = c.cc;
        if (c.opcode == 0x20)
        {
            l.Code({0x16, 0x01, 0x00});
            EXPECT_EQ(l.Step(), 5) << name;
            EXPECT_EQ(l.core.PC, 0x1103) << name;
            // 0x10 0x20 is no long branch but an illegal pair, as DiagnosticTextsAndCosts checks,
            // so the code below must not run for this row.
            continue;
        }
        l.Code({0x10, c.opcode, 0x01, 0x00});
        // Unlike the short form, a taken long branch costs one cycle more.
        EXPECT_EQ(l.Step(), c.taken ? 6 : 5) << "long " << name;
        EXPECT_EQ(l.core.PC, 0x1004 + (c.taken ? 0x100 : 0)) << "long " << name;
        // Prefix, opcode and both offset bytes are read even when the branch is not taken;
        // skipping the offset would leave PC in the middle of the instruction.
        EXPECT_EQ(l.bus.recorder.calls.size(), 4u) << "long " << name << ": offset read either way";
    }

    CoreFixture back;
    // 0xFE is -2, which undoes the two bytes just read: 0x1002 - 2 = 0x1000.
    back.Code({0x20, 0xFE}); // BRA *
    back.Step();
    EXPECT_EQ(back.core.PC, 0x1000);
}

TEST(M6809Instructions, Subroutines)
{
    struct Case
    {
        const char* name;
        std::initializer_list<uint8_t> code;
        int32_t cycles;
        uint16_t pc;
        uint16_t pushed;
    };
    // BSR's 0xF0 is -16, so it goes to 0x1002 - 0x10 = 0x0FF2. The direct JSR jumps to 0x0040
    // itself, not to an address read from there. The indirect one reads its target 0x2468 from
    // 0x3000 and pays 5 cycles for the addressing on top of 7.
    const Case cases[] = {
        {"BSR", {0x8D, 0xF0}, 7, 0x0FF2, 0x1002},
        {"LBSR", {0x17, 0x01, 0x00}, 9, 0x1103, 0x1003},
        {"JSR direct", {0x9D, 0x40}, 7, 0x0040, 0x1002},
        {"JSR extended", {0xBD, 0x20, 0x00}, 8, 0x2000, 0x1003},
        {"JSR [n]", {0xAD, 0x9F, 0x30, 0x00}, 7 + 5, 0x2468, 0x1004},
    };
    for (const Case& c : cases)
    {
        CoreFixture f;
        f.bus.Poke16(0x3000, 0x2468);
        f.Code(c.code);
        EXPECT_EQ(f.Step(), c.cycles) << c.name;
        EXPECT_EQ(f.core.PC, c.pc) << c.name;
        EXPECT_EQ(f.core.S, 0x07FE) << c.name;
        // The pushed word is the address after the last operand byte, so it depends on the length
        // of the instruction: 0x1004 for the four-byte indirect form.
        EXPECT_EQ(f.bus.Peek16(0x07FE), c.pushed) << c.name;
    }

    CoreFixture f;
    // S points at one stacked word; RTS takes it as the new PC and moves S up by 2.
    f.core.S = 0x07FE;
    f.bus.Poke16(0x07FE, 0x4321);
    f.Code({0x39}); // RTS
    EXPECT_EQ(f.Step(), 5);
    EXPECT_EQ(f.core.PC, 0x4321);
    EXPECT_EQ(f.core.S, 0x0800);
}

TEST(M6809Instructions, UndocumentedImmediateStores)
{
    struct Case
    {
        const char* name;
        std::initializer_list<uint8_t> code;
        // The one write that must follow the code reads. 8-bit registers go to a one-byte address
        // and 16-bit ones to a two-byte address, both taken from the operand.
        Call write;
        int32_t cycles;
        uint8_t ccAfter;
    };
    // D 0x5580, X 0xABCD, Y 0x0000, U 0x1357, S 0x0800, DP 0xC0, CC V|C.
    const Case cases[] = {
        {"0x87 stores A in page 0, not DP", {0x87, 0x40}, W8(0x0040, 0x55), 2, C},
        {"0xC7 stores B", {0xC7, 0x41}, W8(0x0041, 0x80), 2, N | C},
        {"0x8F stores X at n16", {0x8F, 0x12, 0x34}, W16(0x1234, 0xABCD), 2, N | C},
        {"0xCD stores D", {0xCD, 0x12, 0x34}, W16(0x1234, 0x5580), 2, C},
        {"0xCF stores U", {0xCF, 0x12, 0x34}, W16(0x1234, 0x1357), 2, C},
        {"0x10 0x8F stores Y", {0x10, 0x8F, 0x12, 0x34}, W16(0x1234, 0x0000), 4, Z | C},
        {"0x10 0xCF stores S", {0x10, 0xCF, 0x12, 0x34}, W16(0x1234, 0x0800), 4, C},
    };
    for (const Case& c : cases)
    {
        CoreFixture f;
        f.core.D = 0x5580;
        f.core.X = 0xABCD;
        f.core.Y = 0;
        f.core.U = 0x1357;
        // A page other than 0 tells the two addressings apart: if 0x87 0x40 used DP, the byte
        // would go to 0xC040 and not to 0x0040.
        f.core.DP = 0xC0;
        // The flags follow the stored value, V is cleared and C is kept. That is why V is missing
        // from the expected results and C is in each of them.
        f.core.CC = V | C;
        f.Code(c.code);
        EXPECT_EQ(f.Step(), c.cycles) << c.name;
        std::vector<Call> expected;
        uint16_t a = 0x1000;
        // One read is expected per code byte, from 0x1000 upwards, followed directly by the write.
        // There is no read of the target first, unlike the extended STA in
        // IrqRaisedInsideAWriteStacksTheNewFlagsAndIsChargedNextSlice.
        for (uint8_t b : c.code)
            expected.push_back(R8(a++, b));
        expected.push_back(c.write);
        EXPECT_EQ(f.bus.recorder.Diff(expected), "") << c.name;
        EXPECT_EQ(f.core.CC, c.ccAfter) << c.name;
    }
}

TEST(M6809Instructions, ConditionCodeInstructionsEnterUnmaskedInterrupts)
{
    CoreFixture f;
    f.bus.Poke16(0xFFF8, 0x2000);
    f.bus.Load(0x2000, {0x1A, 0x10, 0x1C, 0xEF}); // ORCC #0x10; ANDCC #0xEF
    f.core.CC = 0;
    f.core.SetLine(M6809Core::kLineIRQ, 1);
    ASSERT_EQ(f.core.PC, 0x2000);
    f.core.CC = 0x00; // the handler unmasks without acknowledging
    f.Step();          // ORCC #0x10 masks: nothing happens
    EXPECT_EQ(f.core.PC, 0x2002);
    f.Step(); // ANDCC #0xEF unmasks: entered again
    EXPECT_EQ(f.core.PC, 0x2000);
}

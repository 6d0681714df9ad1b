// Whole programs assembled from programs/*.s at build time, run from reset
// until they spin on their closing BRA.S, then checked by their result dump.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/Assets/Cabinets/Code/M68000/M68000TestCore.h"

#ifndef M68000_PROGRAM_DIR
// An empty directory is what SetUp tests for, so a build that defines no program directory still
// compiles and the fixture skips its tests.
#define M68000_PROGRAM_DIR ""
#endif

namespace
{
// Loads the program at 0, resets and runs slices until pc rests on a BRA.S
// to itself. Returns false when the file is missing or the program never
// gets there.
bool RunProgram(TestCore& c, const std::string& name)
{
    // A file that cannot be opened leaves the stream failed, the iterators then yield nothing, and
    // the empty vector below covers both a missing and an empty file.
    std::ifstream in(std::string(M68000_PROGRAM_DIR) + "/" + name + ".bin", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return false;
    // The file's first byte lands at address 0, where a 68000 keeps its reset vectors, so the copy
    // has to come before Reset.
    for (size_t i = 0; i < bytes.size(); ++i)
        c.image[i] = static_cast<uint8_t>(bytes[i]);
    c.Reset();
    // The limit of 100 slices of 1000 cycles turns a program that hangs or runs away into a false
    // return instead of an endless test.
    for (int slice = 0; slice < 100; ++slice)
    {
        c.cycles = 1000;
        c.Execute();
        // 0x60FE is BRA.S with displacement -2, counted from the address after the opcode, so it
        // branches to itself. Checking only between slices is enough because a program that
        // reaches it stays there.
        if (c.Word(c.pc) == 0x60FE)
            return true;
    }
    return false;
}

class M68000Program : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::string(M68000_PROGRAM_DIR).empty())
            GTEST_SKIP() << "the m68k cross assembler was not found at configure time";
    }
    TestCore c;
};

TEST_F(M68000Program, FlowProgramDump)
{
    ASSERT_TRUE(RunProgram(c, "flow"));
    EXPECT_EQ(c.Word(0x9000), 30) << "DBRA ran the loop ten times";
    EXPECT_EQ(c.Word(0x9002), 0xFFFF);
    EXPECT_EQ(c.Long(0x9004), 0x11111111u) << "MOVEM restored D2";
    EXPECT_EQ(c.Long(0x9008), 0x22222222u);
    EXPECT_EQ(c.Long(0x900C), 0x33333333u);
    EXPECT_EQ(c.Long(0x9010), 0x88888888u) << "the local in the LINK frame";
    EXPECT_EQ(c.Long(0x9014), 0u) << "UNLK restored A6";
    EXPECT_EQ(c.Word(0x9018), 0x1234) << "the TRAP #15 handler ran";
    EXPECT_EQ(c.Word(0x901A), 0x2700) << "RTE restored the status word";
    EXPECT_EQ(c.Long(0x901C), 0x8000u) << "the stack is balanced";
    EXPECT_EQ(c.Word(0x9020), 0x2704) << "the pushed status word (Z from the last move)";
    // Two dump cells are compared with each other, so the program can move in memory without a new
    // constant here.
    EXPECT_EQ(c.Long(0x9022), c.Long(0x9026)) << "the pushed return address";
}

TEST_F(M68000Program, ArithmeticProgramDump)
{
    ASSERT_TRUE(RunProgram(c, "arith"));
    // Divisions leave the remainder in the high word and the quotient in the low one: 100 / 7 is
    // 14 remainder 2, hence 0x0002000E. The signed remainder follows the dividend, so -100 / 7
    // gives -2 and -14, or 0xFFFEFFF2.
    struct Cell
    {
        uint32_t address;
        int size;
        uint32_t value;
        const char* what;
    } cells[] = {
        {0x9000, 4, 0x0002000E, "DIVU 100 / 7"},
        {0x9004, 4, 0xFFFEFFF2, "DIVS -100 / 7"},
        {0x9008, 4, 0xFFFE0001, "MULU 0xFFFF * 0xFFFF"},
        {0x900C, 4, 0xFFFFFFFA, "MULS -2 * 3"},
        {0x9010, 4, 0x56781234, "SWAP"},
        {0x9014, 4, 0xFFFFFF80, "EXT.W then EXT.L"},
        {0x9018, 4, 0xFFF0F00F, "LSL.L, ROR.W, ASR.L"},
        {0x901C, 4, 0x00000000, "LSL.L by 40"},
        {0x9020, 4, 0x00000001, "BSET, BCHG, BCLR on a register"},
        {0x9024, 4, 0x00000083, "ABCD 0x45 + 0x38"},
        {0x9028, 4, 0x80000000, "ADDQ.L into overflow"},
        {0x902C, 2, 0x000A, "N and V after that ADDQ"},
        {0x902E, 4, 0xFFFF0004, "NEG.L then NOT.W"},
        {0x9032, 1, 0xFF, "CMPI.L equal, SEQ"},
        {0x9033, 1, 0x81, "BSET #7 on memory"},
        {0x9034, 2, 0x8000, "ASL.W on memory"},
        {0x9036, 4, 0x000011A0, "ROL.W #4, ROXR.W #1 with X clear"},
        {0x903A, 4, 0xFFFFFFFC, "EOR.L"},
        {0x903E, 4, 0x0000FFFF, "SUB.L #1"},
        {0x9042, 4, 0x00000001, "ADDX carries X into the next ADDX"},
        {0x9046, 4, 0x00000001, "EXG D6,A1"},
    };
    for (const Cell& k : cells)
    {
        // The cells are packed without padding, so size must match what the program stored; a
        // wrong size would pull in bytes of the next cell.
        uint32_t got = k.size == 4 ? c.Long(k.address) : k.size == 2 ? c.Word(k.address) : c.image[k.address];
        EXPECT_EQ(got, k.value) << std::hex << k.address << " " << k.what;
    }
}
} // namespace

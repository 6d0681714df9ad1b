// Operand access by addressing mode and the bus cost of each mode.
#include <gtest/gtest.h>

#include "tests/Assets/Cabinets/Code/M68000/M68000TestCore.h"

namespace
{
class M68000Addressing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        c.Clear();
        c.pc = 0x1002; // just past an opcode word at 0x1000
        c.cycles = 0;
    }
    int Used() const { return -c.cycles; }
    TestCore c;
};

TEST_F(M68000Addressing, CostOfEveryModeForValuesAndAddresses)
{
    struct Row
    {
        const char* name;
        int mode, reg;
        int value16, value32, address; // -1: no address form
    } rows[] = {
        {"Dn", 0, 1, 0, 0, -1},          {"An", 1, 1, 0, 0, -1},       {"(An)", 2, 1, 4, 8, 0},
        {"(An)+", 3, 1, 4, 8, 0},        {"-(An)", 4, 1, 4, 8, 0},     {"(d16,An)", 5, 1, 8, 12, 4},
        {"(d8,An,Xn)", 6, 1, 10, 14, 6}, {"(xxx).W", 7, 0, 8, 12, 4},  {"(xxx).L", 7, 1, 12, 16, 8},
        {"(d16,PC)", 7, 2, 8, 12, 4},    {"(d8,PC,Xn)", 7, 3, 10, 14, 6}, {"#data", 7, 4, 4, 8, -1},
        {"7.5", 7, 5, 0, 0, -1},
    };
    for (const Row& r : rows)
    {
        SetUp();
        c.regs[9] = 0x2000;
        c.ReadEa16(r.mode, r.reg);
        EXPECT_EQ(Used(), r.value16) << r.name << " word";
        SetUp();
        c.regs[9] = 0x2000;
        c.ReadEa32(r.mode, r.reg);
        EXPECT_EQ(Used(), r.value32) << r.name << " long";
        if (r.address >= 0)
        {
            SetUp();
            c.regs[9] = 0x2000;
            c.EffectiveAddress(r.mode, r.reg, 2);
            EXPECT_EQ(Used(), r.address) << r.name << " address";
        }
    }
}

TEST_F(M68000Addressing, PostIncrementAndPredecrementStepByTheSizeAndA7KeepsEven)
{
    struct Row
    {
        int mode, reg, size;
        uint32_t after;
    } rows[] = {
        {3, 3, 1, 0x2001}, {3, 7, 1, 0x2002}, {3, 3, 2, 0x2002}, {3, 7, 4, 0x2004},
        {4, 3, 1, 0x1FFF}, {4, 7, 1, 0x1FFE}, {4, 2, 4, 0x1FFC},
    };
    for (const Row& r : rows)
    {
        SetUp();
        c.regs[8 + r.reg] = 0x2000;
        if (r.size == 1)
            c.ReadEa8(r.mode, r.reg);
        else if (r.size == 2)
            c.ReadEa16(r.mode, r.reg);
        else
            c.ReadEa32(r.mode, r.reg);
        EXPECT_EQ(c.regs[8 + r.reg], r.after) << "mode " << r.mode << " A" << r.reg << " size " << r.size;
        SetUp();
        c.regs[8 + r.reg] = 0x2000;
        uint32_t a = c.EffectiveAddress(r.mode, r.reg, r.size);
        EXPECT_EQ(c.regs[8 + r.reg], r.after);
        EXPECT_EQ(a, r.mode == 3 ? 0x2000u : r.after);
    }
}

TEST_F(M68000Addressing, ExtensionWordsAndIndexes)
{
    // A byte immediate returns its whole word.
    c.Put(0x1002, {0x12FF});
    EXPECT_EQ(c.ReadEa8(7, 4), 0x12FFu);
    EXPECT_EQ(c.pc, 0x1004u);

    // (d16,PC) with -2 addresses the opcode word itself.
    SetUp();
    c.Put(0x1002, {0xFFFE});
    EXPECT_EQ(c.EffectiveAddress(7, 2, 2), 0x1000u);

    // A word index uses the low word sign-extended, a long index the whole register.
    SetUp();
    c.regs[11] = 0x12348000; // A3
    c.regs[8] = 0x20000;     // A0
    c.Put(0x1002, {0xB004}); // A3.W, displacement 4
    EXPECT_EQ(c.EffectiveAddress(6, 0, 2), 0x20000u + 4 - 0x8000);
    SetUp();
    c.regs[11] = 0x00010000;
    c.regs[8] = 0x20000;
    c.Put(0x1002, {0xB8FC}); // A3.L, displacement -4
    EXPECT_EQ(c.EffectiveAddress(6, 0, 2), 0x20000u + 0x10000 - 4);
    SetUp();
    c.regs[2] = 0xFFFFFFF0; // D2.L = -16, PC-relative base is the extension word
    c.Put(0x1002, {0x2810}); // D2.L, displacement 0x10
    EXPECT_EQ(c.EffectiveAddress(7, 3, 2), 0x1002u);

    // An absolute short is sign-extended; the bus masks it.
    SetUp();
    c.Put(0x1002, {0x8000});
    c.Put(0xF8000, {0xBEEF});
    EXPECT_EQ(c.EffectiveAddress(7, 0, 2), 0xFFFF8000u);
    SetUp();
    c.Put(0x1002, {0x8000});
    EXPECT_EQ(c.ReadEa16(7, 0), 0xBEEFu);

    // Register modes and 7.4-7.7 give no address and consume nothing.
    for (int mode : {0, 1})
    {
        SetUp();
        EXPECT_EQ(c.EffectiveAddress(mode, 3, 4), 0u);
        EXPECT_EQ(c.pc, 0x1002u);
        EXPECT_EQ(Used(), 0);
    }
    for (int reg = 4; reg < 8; ++reg)
    {
        SetUp();
        EXPECT_EQ(c.EffectiveAddress(7, reg, 4), 0u);
        EXPECT_EQ(c.pc, 0x1002u);
    }
    // An byte operands read the register's low byte.
    SetUp();
    c.regs[9] = 0x123456AB;
    EXPECT_EQ(c.ReadEa8(1, 1), 0xABu);
}
} // namespace

// The opcode table's overlaps and the Hoopstrel title hooks.
#include <gtest/gtest.h>

#include "tests/Assets/Cabinets/Code/M68000/M68000TestCore.h"

namespace
{
// An opcode no registration reaches (line A).
constexpr uint16_t kUnassigned = 0xA000;

TEST(M68000Table, OverlapsResolveByRegistrationOrder)
{
    TestCore c;
    ASSERT_TRUE(c.ok);
    M68000Handler* t = c.opcodeTable;
    const M68000Handler fallback = t[kUnassigned];

    // TAS covers 0x4AC0-0x4AFF except ILLEGAL.
    EXPECT_EQ(t[0x4AFC], fallback);
    for (uint32_t o = 0x4AC0; o <= 0x4AFF; ++o)
    {
        if (o == 0x4AFC)
            continue;
        EXPECT_EQ(t[o], t[0x4AC0]) << std::hex << o;
    }
    EXPECT_NE(t[0x4AC0], fallback);

    // Line 5, size field 3: DBcc on mode 1, Scc on the other modes.
    EXPECT_NE(t[0x56C8], t[0x56D0]);
    EXPECT_EQ(t[0x56D0], t[0x56D8]);
    EXPECT_EQ(t[0x56C0], t[0x56D0]);
    // BSR: word form at 0x6100, byte forms 0x6101-0x61FF.
    EXPECT_NE(t[0x6100], t[0x6101]);
    EXPECT_EQ(t[0x6101], t[0x61FF]);
    // MOVEP, not BTST Dn,(An).
    EXPECT_NE(t[0x0108], t[0x0110]);
    EXPECT_EQ(t[0x0108], t[0x0F88]);
    // Instructions that stay unimplemented.
    for (uint16_t o : {0x4000, 0x4180, 0x4800, 0x8100, 0x9100, 0x9188, 0xC108, 0xD108, 0x5008, 0x7100,
                       0xF000, 0x42C0})
        EXPECT_EQ(t[o], fallback) << std::hex << o;
}

TEST(M68000Table, SpecialCasesBehaveLikeTheirFamilies)
{
    struct Case
    {
        const char* name;
        uint16_t opcode;
        uint32_t pcAfter;
    } cases[] = {
        {"BSR.W", 0x6100, 0x1000 + 0x20},     // word displacement 0x1E from the extension word
        {"BSR.S -1", 0x61FF, 0x1002 - 1},     // displacement byte 0xFF
        {"DBNE D0 with Z set counts", 0x56C8, 0x1002 + 0x1E},
    };
    for (const Case& k : cases)
    {
        TestCore c;
        c.Clear();
        c.LoadSr(0x2704);
        c.regs[0] = 5;
        c.Step({k.opcode, 0x001E});
        EXPECT_EQ(c.pc, k.pcAfter) << k.name;
    }

    TestCore c;
    c.Clear();
    c.regs[8] = 0x3000;
    c.image[0x3000] = 0x12;
    c.LoadSr(0x2704); // Z set: SNE writes 0
    c.Step({0x56D0});
    EXPECT_EQ(c.image[0x3000], 0x00) << "SNE (A0)";
}

TEST(M68000Table, DefaultHandlerOnlyFetches)
{
    TestCore c;
    c.Clear();
    c.regs[8] = 0x3000;
    c.LoadSr(0x271F);
    c.recording = true;
    int used = c.Step({0x4AFC, 0x4E71});
    EXPECT_EQ(used, 4);
    EXPECT_EQ(c.pc, TestCore::kCodeBase + 2);
    EXPECT_EQ(c.ComposeSr(), 0x271F);
    EXPECT_EQ(c.bus.calls.size(), 1u) << "the fetch only";
}

// Hoopstrel: an idle-loop skip on BCLR #n,(xxx).L and sound capture on
// MOVE.B (xxx).L,D7.
class M68000Hooks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        c.ApplyTitleHooks(3);
        c.Clear();
    }
    // BCLR #3,(0x4000).L at address, then NOPs.
    void PutBclr(uint32_t address)
    {
        c.Put(address, {0x08B9, 0x0003, 0x0000, 0x4000, 0x4E71, 0x4E71, 0x4E71, 0x4E71});
    }
    // MOVE.B (0x4100).L,D7 placed so that it ends at end.
    void RunMove(uint32_t end, uint8_t v)
    {
        c.image[0x4100] = v;
        c.Put(end - 6, {0x1E39, 0x0000, 0x4100});
        c.pc = end - 6;
        c.StepAtPc();
    }
    TestCore c;
};

TEST_F(M68000Hooks, BclrBeforeAWaitPointGivesUpTheSlice)
{
    for (uint32_t next : {0x3520u, 0xC10Au})
    {
        PutBclr(next - 8);
        c.image[0x4000] = 0x0F;
        c.pc = next - 8;
        c.cycles = 1000;
        c.Execute();
        EXPECT_EQ(c.pc, next) << "returned after the BCLR with budget left";
        EXPECT_EQ(c.cycles, -1);
        EXPECT_EQ(c.image[0x4000], 0x07);
        EXPECT_EQ(c.flagZ, 0);
    }
    PutBclr(0x2000);
    c.image[0x4000] = 0x00;
    c.pc = 0x2000;
    c.cycles = 30; // BCLR takes 4 + 4 + 8 + 4 = 20, then NOPs
    c.Execute();
    EXPECT_GT(c.pc, 0x2008u) << "elsewhere the slice goes on";
    EXPECT_EQ(c.flagZ, 1);
}

TEST_F(M68000Hooks, SoundCaptureRecordsCommandsAndStopsThePreviousMusic)
{
    auto& list = c.soundLatch.playedSounds;
    RunMove(0x2000, 0x31);
    EXPECT_EQ(list.Count(), 0) << "another address records nothing";
    EXPECT_EQ(c.regs[7] & 0xFF, 0x31u);

    RunMove(0xBB7A, 0x31); // first music code
    RunMove(0xBB7A, 0x45); // an effect
    RunMove(0xBB7A, 0x06); // a second music code
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.entries[0], (3 << 16) | 0x31);
    EXPECT_EQ(list.entries[1], (3 << 16) | 0x45);
    EXPECT_EQ(list.entries[2], (10 << 16) | 0x31) << "stop the music that was playing";
    EXPECT_EQ(list.entries[3], (3 << 16) | 0x06);
    EXPECT_EQ(c.lastMusicCode, 0x06u);
    EXPECT_EQ(c.flagN, 0);
    EXPECT_EQ(c.flagZ, 0);

    c.Reset();
    c.Clear();
    list.Clear();
    RunMove(0xBB7A, 0x07);
    ASSERT_EQ(list.Count(), 2) << "the hook and the remembered code survive Reset";
    EXPECT_EQ(list.entries[0], (10 << 16) | 0x06);
    EXPECT_EQ(list.entries[1], (3 << 16) | 0x07);
}

TEST(M68000TitleHooks, OtherTitleNumbersInstallNothing)
{
    TestCore a, b;
    b.ApplyTitleHooks(2);
    EXPECT_EQ(a.opcodeTable[0x08B9], b.opcodeTable[0x08B9]);
    EXPECT_EQ(a.opcodeTable[0x1E39], b.opcodeTable[0x1E39]);
    b.ApplyTitleHooks(3);
    EXPECT_NE(a.opcodeTable[0x08B9], b.opcodeTable[0x08B9]);
    EXPECT_NE(a.opcodeTable[0x1E39], b.opcodeTable[0x1E39]);
}
} // namespace

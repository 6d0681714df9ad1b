// I/O and board registers: cached values, the write filter, DMA start, sound
// capture, the control register with its CMOS banks.
#include <gtest/gtest.h>

#include "tests/Assets/Cabinets/Code/TMS34010/TmsTestSupport.h"

using tmstest::Board;
using C = TMS34010Core;

namespace
{
// Drives the I/O and board registers through emulated writes and checks the side effects: cached
// values, interrupt bits, sound events, DMA hook calls and CMOS bank copies. Most tests go through
// WriteIo or Write16; the filter and bank selection are also called directly to pin down their own
// answers. Sound state is static and outlives a core, so sound tests reset it before they begin.
// Several tests are sequences in which a later expectation depends on the writes before it, so
// their steps cannot be reordered.
std::vector<uint8_t> EmptyRom() { return std::vector<uint8_t>(512 * 1024, 0); }

std::vector<int32_t> Events(const C& c)
{
    std::vector<int32_t> out;
    for (int i = 0; i < c.played_sounds.Count(); ++i)
        out.push_back(c.played_sounds.entries[i]);
    return out;
}

// Packs an event as the core lists it, with the kind above bit 16 and the code below: Ev(14, 261)
// is 0x000E0105. The code must fit in 16 bits.
constexpr int32_t Ev(int32_t kind, int32_t code) { return (kind << 16) | code; }
} // namespace

TEST(Tms34010Registers, WritesCacheDerivedValues)
{
    Board b;
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), EmptyRom()));
    C& c = *b.core;
    struct Psize
    {
        uint32_t value, shift, mask;
        int32_t neg;
    };
    // 0 and sizes that are not a power of two up to 16 keep the previous values.
    const Psize psizes[] = {{8, 3, 0xFF, -8}, {0, 3, 0xFF, -8}, {16, 4, 0xFFFF, -16},
                            {3, 4, 0xFFFF, -16}, {1, 0, 0x1, -1}, {32, 0, 0x1, -1}, {4, 2, 0xF, -4}};
    // The table order matters, because a rejected size is checked against the one before it: 3
    // must still show the values of 16, and 32 those of 1.
    for (const Psize& p : psizes)
    {
        b.WriteIo(C::PSIZE, p.value);
        EXPECT_EQ(c.io_reg(C::PSIZE), p.value) << "stored whatever the size";
        EXPECT_EQ(c.psize_shift, p.shift) << p.value;
        EXPECT_EQ(c.pixel_mask, p.mask) << p.value;
        EXPECT_EQ(c.psize_neg, p.neg) << p.value;
    }
    // The cached start is the inverted word without its low 4 bits: ~0x1234 is 0xEDCB, then 0xEDC.
    // The tap is doubled, 0x0105 to 0x020A.
    b.WriteIo(C::DPYSTRT, 0x1234);
    EXPECT_EQ(c.display_start, 0xEDCu);
    b.WriteIo(C::DPYTAP, 0x0105);
    EXPECT_EQ(c.display_tap, 0x020Au);
    // The shift is the complement of the low 5 bits, 31 - 20 = 11 here and 31 - 23 = 8 for CONVDP.
    b.WriteIo(C::CONVSP, 0x0014);
    EXPECT_EQ(c.convsp_shift, 11u);
    b.WriteIo(C::CONVDP, 0x0017);
    EXPECT_EQ(c.convdp_shift, 8u);
    b.WriteIo(C::DPYCTL, 0x0800);
    EXPECT_EQ(c.dpyctl_sre, 1);
    // 0xF7FF sets all bits except 0x0800, which proves that the flag follows that bit alone.
    b.WriteIo(C::DPYCTL, 0xF7FF);
    EXPECT_EQ(c.dpyctl_sre, 0);
    EXPECT_EQ(c.io_reg(C::DPYCTL), 0xF7FF);
}

TEST(Tms34010Registers, FilterAnswersPerRegion)
{
    Board b;
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), EmptyRom()));
    C& c = *b.core;
    struct Case
    {
        uint32_t address, value;
        int answer;
        uint32_t address_after;
    };
    const Case cases[] = {
        {0x01810040u, 0, 1, 0x01800040u},   // colour RAM: bit 16 cleared
        {0x01880000u, 0, 1, 0x01880000u},   // the upper bound is included
        {0x81810040u, 0, 0, 0x81810040u},   // signed comparison: a negative address is no colour RAM
        {0x01A80080u, 0x0303, 1, 0x01A80080u},
        {0x01A80020u, 0, 1, 0x01A80020u},
        {0xC00001F0u, 0, 1, 0xC00001F0u},
        {0xC0000200u, 0, 0, 0xC0000200u},
        {0x01E00000u, 0x1234, 0, 0x01E00000u},
        {0x01F00000u, 0, 0, 0x01F00000u},
        {0x01000000u, 0, 0, 0x01000000u},
    };
    for (const Case& k : cases)
    {
        // The filter takes the address by reference and may rewrite it, so it works on a copy.
        // Called directly, it clears bit 16 even on this Stakewell board, although an ordinary
        // Stakewell store keeps that bit.
        uint32_t a = k.address;
        EXPECT_EQ(c.special_write_filter(a, k.value), k.answer) << std::hex << k.address;
        EXPECT_EQ(a, k.address_after) << std::hex << k.address;
    }
    // Left behind by the 0x01A80080 case in the loop: the filter itself updates the fill pattern,
    // before any store takes place.
    EXPECT_EQ(c.shadow_fill, 0x03030303u);
    uint32_t a = 0x01A80000u;
    // Only the low 16 bits count as the control word, so 0x18000 starts a transfer with 0x8000.
    // The answer 0 keeps the word from being stored.
    EXPECT_EQ(c.special_write_filter(a, 0x18000u), 0);
    EXPECT_EQ(b.hooks.recorder.Diff({{"dma", 0, 0x8000, -1}}), "");
}

TEST(Tms34010Registers, DmaTransferRaisesExternalInterrupt1)
{
    Board b;
    ASSERT_TRUE(b.Start(tmstest::BlastmereConfig(), EmptyRom()));
    C& c = *b.core;
    // The hook's result decides the interrupt: 0 leaves INTPEND alone, 1 sets bit 1. Both calls
    // are recorded with 1 in the second field, so that field is not the result.
    b.hooks.dma_result = 0;
    b.Write16(0x01A80000u, 0x8000);
    EXPECT_EQ(c.io_reg(C::INTPEND), 0);
    b.hooks.dma_result = 1;
    b.Write16(0x01A80000u, 0x8000);
    EXPECT_EQ(c.io_reg(C::INTPEND), 0x0002);
    EXPECT_EQ(b.Read16(0x01A80000u), 0u) << "the core does not store the control word";
    EXPECT_EQ(b.hooks.recorder.Diff({{"dma", 1, 0x8000, -1}, {"dma", 1, 0x8000, -1}}), "");

    b.core->board_hooks = nullptr;
    // The bit from the previous transfer is still pending and would hide whether this write raises
    // one.
    c.set_io_reg(C::INTPEND, 0);
    b.Write16(0x01A80000u, 0x8000);
    EXPECT_EQ(c.io_reg(C::INTPEND), 0) << "no board: no transfer";
}

TEST(Tms34010Registers, SoundCommandsBecomeEvents)
{
    struct Case
    {
        const char* name;
        BoardConfig config;
        std::vector<uint32_t> writes;
        std::vector<int32_t> events;
    };
    const BoardConfig s = tmstest::StakewellConfig(), m = tmstest::BlastmereConfig();
    // On S, 0xFD00 adds 256 to later codes, so 0xFF05 gives 261, and it holds for several
    // commands. When a loop replaces another, the stop event comes first and does not carry the
    // old loop's code: 262 after 261 on S, 4 after 3 on B.
    const Case cases[] = {
        {"S: plain sound", s, {0xFF05}, {Ev(3, 5)}},
        {"S: 0 with the flag clear", s, {0xFF00}, {Ev(16, 0)}},
        {"S: high bank loops", s, {0xFD00, 0xFF05}, {Ev(14, 261)}},
        {"S: next loop stops the previous", s, {0xFD00, 0xFF05, 0xFF06}, {Ev(14, 261), Ev(10, 262), Ev(14, 262)}},
        {"S: 0 stops all and forgets", s, {0xFD00, 0xFF05, 0xFE00, 0xFF00, 0xFD00, 0xFF07},
         {Ev(14, 261), Ev(16, 0), Ev(14, 263)}},
        {"S: code 100 in the high bank is a sound", s, {0xFD00, 0xFF64}, {Ev(3, 356)}},
        {"S: other high bytes", s, {0x1234, 0x00FF}, {}},
        {"B: prefix stops a track", m, {0xFF7A, 0xFF03}, {Ev(10, 3)}},
        {"B: track", m, {0xFF03}, {Ev(14, 3)}},
        {"B: next track stops the previous", m, {0xFF03, 0xFF11}, {Ev(14, 3), Ev(10, 4), Ev(14, 17)}},
        {"B: sounds", m, {0xFF20, 0xFE09, 0xFF00}, {Ev(3, 32), Ev(3, 9), Ev(3, 0)}},
        {"B: FE clears the prefix", m, {0xFF7A, 0xFE05, 0xFF03}, {Ev(3, 5), Ev(14, 3)}},
    };
    for (const Case& k : cases)
    {
        // Without this, a bank flag, prefix or running loop from one case would change the events
        // of the next.
        TMS34010Core::reset_sound_state();
        Board b;
        ASSERT_TRUE(b.Start(k.config, EmptyRom()));
        for (uint32_t v : k.writes)
            b.Write16(0x01E00000u, v);
        EXPECT_EQ(Events(*b.core), k.events) << k.name;
        EXPECT_EQ(b.Read16(0x01E00000u), 0xFFFFu) << k.name;
    }
}

TEST(Tms34010Registers, SoundStateOutlivesTheCore)
{
    TMS34010Core::reset_sound_state();
    {
        Board b;
        ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), EmptyRom()));
        b.Write16(0x01E00000u, 0xFD00);
        b.Write16(0x01E00000u, 0xFF05);
    }
    Board b;
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), EmptyRom()));
    // Code 262 and the stop before it show that the second core inherited both the high bank and
    // the running loop.
    b.Write16(0x01E00000u, 0xFF06);
    EXPECT_EQ(Events(*b.core), (std::vector<int32_t>{Ev(10, 262), Ev(14, 262)}));
    b.core->run_frame();
    EXPECT_TRUE(Events(*b.core).empty()) << "a frame starts with an empty list";
    TMS34010Core::reset_sound_state();
}

TEST(Tms34010Registers, ControlRegisterMovesTheCmosWindow)
{
    std::vector<uint8_t> cmos(16384);
    for (size_t i = 0; i < cmos.size(); ++i)
        cmos[i] = static_cast<uint8_t>(i / 4096 + 1);
    Board b;
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), EmptyRom(), nullptr, cmos.data()));
    C& c = *b.core;
    const uint32_t window = 0x01400000u;
    // Banks are 4 KB, hence 0x8000 bit addresses apart.
    auto bank = [](int n) { return 0x01420000u + 0x8000u * uint32_t(n); };

    // The bank number sits in bits 6 and 7: 0x80 >> 6 = 2 and 0xC0 >> 6 = 3.
    b.Write16(0x01F00000u, 0x0080); // bank 2
    EXPECT_EQ(c.cmos_bank, 2);
    EXPECT_EQ(c.control_latch, 0x0080u);
    EXPECT_EQ(b.Byte(window), 3u);
    EXPECT_EQ(b.Byte(0x01418000u), 1u) << "with no bank selected the window went below the banks";

    *c.host_address(window) = 0x55;
    // The 0x55 exists only in the window, so reloading bank 2 would overwrite it with 3.
    b.Write16(0x01F00000u, 0x0080); // the same value: nothing happens
    EXPECT_EQ(b.Byte(window), 0x55u);
    // The window must be copied back to bank 2 before bank 3 is loaded over it, or the change
    // would be lost.
    b.Write16(0x01F00000u, 0x00C0); // bank 3
    EXPECT_EQ(b.Byte(bank(2)), 0x55u);
    EXPECT_EQ(b.Byte(window), 4u);

    EXPECT_EQ(c.shadow_off, 0);
    // The earlier values 0x80 and 0xC0 also had bit 5 clear and left shadow_off at 0. It turns to
    // 1 only once the bit has been set and then cleared.
    b.Write16(0x01F00000u, 0x00E0);
    EXPECT_EQ(c.shadow_off, 0);
    b.Write16(0x01F00000u, 0x00C0);
    EXPECT_EQ(c.shadow_off, 1) << "bit 5 clear stops the shadow fill";
    EXPECT_EQ(b.Read16(0x01F00000u), 0xFFFFu) << "the register is not stored";
}

TEST(Tms34010Registers, DriverSelectsCmosBanks)
{
    std::vector<uint8_t> cmos(16384);
    for (size_t i = 0; i < cmos.size(); ++i)
        cmos[i] = static_cast<uint8_t>(i / 4096 + 1);
    Board b;
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), EmptyRom(), nullptr, cmos.data()));
    C& c = *b.core;
    *c.host_address(0x01400000u) = 0x77;
    // With cmos_bank at -1 there is no bank to save to, so the 0x77 in the window is simply
    // replaced by bank 2.
    c.select_cmos_bank(2);
    EXPECT_EQ(b.Byte(0x01400000u), 3u);
    EXPECT_EQ(b.Byte(0x01418000u), 0u) << "no bank selected before: the window is not saved";
    // Valid banks are 0 to 3; other numbers leave the selection as it was.
    for (int32_t bad : {-1, 4, 99})
    {
        c.select_cmos_bank(bad);
        EXPECT_EQ(c.cmos_bank, 2) << bad;
    }
    *c.host_address(0x01400000u) = 0x66;
    // Bank 2 is selected now, so the window's 0x66 is saved there before bank 1 is loaded.
    c.select_cmos_bank(1);
    EXPECT_EQ(b.Byte(0x01420000u + 2u * 0x8000u), 0x66u);
    EXPECT_EQ(b.Byte(0x01400000u), 2u);
}

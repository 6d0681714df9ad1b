// Random program ROMs: whatever the words, the core stays inside its records
// and its memory, never changes the blank page or the ROM images, and runs the
// same way twice.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/Assets/Cabinets/Code/Support/RandomImageRunner.h"
#include "tests/Assets/Cabinets/Code/TMS34010/TmsTestSupport.h"

namespace
{
using C = TMS34010Core;

class CountingHooks : public TMS34010BoardHooks
{
public:
    int run_dma(TMS34010Core&, uint8_t* registers, int32_t, uint32_t value) override
    {
        registers[0] = static_cast<uint8_t>(value);
        registers[1] = static_cast<uint8_t>((value >> 8) & 0x7F);
        ++transfers;
        return 1;
    }
    // Each range starts where the last one ended, or at 0 when the last one
    // ended further down; the visible line is passed as it is, even negative.
    void render_lines(TMS34010Core&, int32_t from, int32_t to) override
    {
        if (from != (last_to > to ? 0 : last_to))
            ++bad_ranges;
        last_to = to;
    }
    int transfers = 0;
    int bad_ranges = 0;
    int32_t last_to = 0;
};

class Target : public RandomImageTarget
{
public:
    bool Load(const uint8_t* image, size_t size, uint64_t seed) override
    {
        TMS34010Core::reset_sound_state();
        rom.assign(image, image + size);
        // The block instructions take their sizes from registers the random
        // program sets; up to 32,767 x 32,767 pixels each would make a run
        // take hours, so those two words become NOPs.
        for (size_t i = 0; i + 1 < rom.size(); i += 2)
        {
            const uint16_t w = uint16_t(rom[i] | (rom[i + 1] << 8));
            if (w == 0x0FA0 || w == 0x0FE0)
                rom[i] = 0x00, rom[i + 1] = 0x03;
        }
        const uint32_t entry = 0xFFC00000u | (static_cast<uint32_t>(seed * 2654435761u) & 0x3FFFF0u);
        for (int k = 0; k < 4; ++k)
            rom[0x7FFFC + k] = static_cast<uint8_t>(entry >> (8 * k));
        BoardConfig config = (seed & 1) ? tmstest::BlastmereConfig() : tmstest::StakewellConfig();
        config.rom_length = static_cast<uint32_t>(rom.size());
        core = std::make_unique<TMS34010Core>();
        core->board_hooks = &hooks;
        hooks = CountingHooks();
        if (!core->initialize(config, rom.data(), nullptr, nullptr))
            return false;
        core->set_io_reg(C::VTOTAL, 450);
        core->set_io_reg(C::DPYINT, 420);
        return true;
    }

    void RunFrame(int) override { core->run_frame(); }

    std::string CheckInvariants() override
    {
        C& c = *core;
        if (c.pc_record < c.code_records || c.pc_record >= c.code_records + c.record_count() + C::kSentinelRecords)
            return "pc_record outside the records";
        for (uint32_t i = 0; i < C::kPageBytes; ++i)
            if (c.blank_page[i] != 0xFF)
                return "blank page changed";
        if (std::memcmp(c.host_address(0xFFC00000u), rom.data(), rom.size() - 4) != 0)
            return "program ROM changed";
        if (c.line < 0 || c.line > 511)
            return "line out of range";
        if (hooks.bad_ranges)
            return "render_lines got a bad range";
        return std::string();
    }

    uint64_t Digest() override
    {
        C& c = *core;
        uint64_t d = DigestBytes(c.regs, sizeof c.regs);
        const uint32_t st = c.get_st();
        d = DigestBytes(&st, sizeof st, d);
        d = DigestBytes(c.host_address(0), 0x80000, d);          // video RAM and shadow
        d = DigestBytes(c.host_address(0x01000000u), 0x20000, d); // RAM
        d = DigestBytes(c.io_page, 64, d);
        d = DigestBytes(c.played_sounds.entries, sizeof c.played_sounds.entries, d);
        return d;
    }

    std::unique_ptr<TMS34010Core> core;
    CountingHooks hooks;
    std::vector<uint8_t> rom;
};
} // namespace

TEST(Tms34010RandomImages, HundredFramesStayInsideTheCore)
{
    Target target;
    EXPECT_EQ(RunRandomImages(target, 512 * 1024, {1, 2, 3, 4}, 100), "");
    TMS34010Core::reset_sound_state();
}

TEST(Tms34010RandomImages, EveryFrameOfConstantAndRandomImagesEnds)
{
    Target target;
    EXPECT_EQ(CheckFramesEnd(target, 512 * 1024, {21, 22, 23, 24}, 3), "");
    TMS34010Core::reset_sound_state();
}

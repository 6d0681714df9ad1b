// Shared fixtures of the TMS34010 core tests: the two board configurations, a
// recording board, and a helper that builds a core from an encoded program.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "tests/Assets/Cabinets/Code/Support/CallRecorder.h"
#include "Assets/Cabinets/Code/TMS34010/TMS34010Core.h"
#include "tools/tms34010enc/Tms34010Encoder.h"

namespace tmstest
{
inline BoardConfig StakewellConfig()
{
    BoardConfig c;
    c.kind = 0;
    c.variant = 0;
    c.rom_start = 0xFFC00000u;
    c.rom_end = 0;
    c.rom_length = 512 * 1024;
    c.image_rom_length = 0;
    c.ram_start = 0x01000000u;
    c.ram_end = 0x01100000u;
    c.colorram_start = 0x01800000u;
    c.colorram_end = 0x01880000u;
    c.dma_base = 0x01A80000u;
    c.dma_end = 0x01A800A0u;
    c.dma_control = 0x01A80000u;
    c.dma_mirror = 0;
    c.input_start = 0x01C00000u;
    c.input_end = 0x01C00F00u;
    c.input_extra = 0x01C00030u;
    c.sound_register = 0x01E00000u;
    c.control_register = 0x01F00000u;
    c.image_rom_start = 0x02000000u;
    c.image_rom_end = 0x06000000u;
    c.image_rom_banks = 0;
    c.screen_width = 512;
    c.screen_height = 400;
    c.cycles_per_line = 240;
    c.idle_loop_address = 0xFFDE33E0u;
    c.budget_read_list[0] = 0xFFC15320u;
    c.clock_rate = 6000000;
    return c;
}

inline BoardConfig BlastmereConfig()
{
    BoardConfig c = StakewellConfig();
    c.kind = 1;
    c.variant = 1;
    c.screen_width = 400;
    c.screen_height = 256;
    c.cycles_per_line = 361;
    c.idle_loop_address = 0xFFC0C970u;
    const uint32_t list[] = {0xFFC070A0u, 0xFFC07260u, 0xFFC07370u, 0xFFC874E0u, 0xFFC875C0u, 0xFFC9A870u, 0xFFCA2020u,
                             0xFFCA2B70u, 0xFFCA2C50u, 0xFFD00D80u, 0xFFD118F0u, 0xFFD119D0u, 0xFFD2D660u, 0xFFD2DF20u,
                             0xFFD40C20u, 0xFFD43890u, 0xFFD53FC0u, 0xFFD8A370u, 0xFFD8C8D0u, 0xFFDE3C00u};
    int i = 0;
    for (uint32_t a : list)
        c.budget_read_list[i++] = a;
    c.budget_read_list[i] = 0;
    c.clock_rate = 18750000;
    return c;
}

// Records every board call; `dma_result` is what run_dma answers.
class RecordingHooks : public TMS34010BoardHooks
{
public:
    int run_dma(TMS34010Core& core, uint8_t* registers, int32_t variant, uint32_t value) override
    {
        recorder.Record("dma", static_cast<uint32_t>(variant), value, core.cycles_left);
        last_registers = registers;
        return dma_result;
    }
    void render_lines(TMS34010Core& core, int32_t from, int32_t to) override
    {
        recorder.Record("render", static_cast<uint32_t>(from), static_cast<uint32_t>(to), core.io_reg(TMS34010Core::VCOUNT));
    }
    CallRecorder recorder;
    uint8_t* last_registers = nullptr;
    int dma_result = 1;
};

// A core on the heap (it is large) with recording hooks.
struct Board
{
    std::unique_ptr<TMS34010Core> core = std::make_unique<TMS34010Core>();
    RecordingHooks hooks;
    std::vector<uint8_t> rom;

    bool Start(const BoardConfig& config, std::vector<uint8_t> program, const uint8_t* images = nullptr,
               const uint8_t* cmos = nullptr)
    {
        rom = std::move(program);
        BoardConfig c = config;
        c.rom_length = static_cast<uint32_t>(rom.size());
        core->board_hooks = &hooks;
        return core->initialize(c, rom.empty() ? nullptr : rom.data(), images, cmos) == 1;
    }
    // Assembles with the encoder (origin 0xFFC00000) and starts at "start",
    // or at the origin when there is no such label.
    bool Start(const BoardConfig& config, tms34010enc::Encoder& e)
    {
        uint32_t entry = e.address_of("start");
        if (entry == 0)
            entry = tms34010enc::Encoder::kRomStart;
        std::vector<uint8_t> image = e.image(entry);
        if (!e.error().empty())
            return false;
        return Start(config, std::move(image));
    }

    uint32_t Read32(uint32_t a) { return TMS34010Core::read_bit32(*core, a); }
    uint32_t Read16(uint32_t a) { return TMS34010Core::read_bit16(*core, a); }
    uint32_t Byte(uint32_t a) { return *core->host_address(a); }
    void Write16(uint32_t a, uint32_t v) { core->handler(6, a)(*core, a, v); }
    void Write32(uint32_t a, uint32_t v) { core->handler(7, a)(*core, a, v); }
    void WriteIo(int reg, uint32_t v) { Write16(TMS34010Core::kIoBase + 16u * reg, v); }
};

// Executes one instruction as the run loop does.
inline void Step(TMS34010Core& c)
{
    DecodedWord* r = c.pc_record++;
    r->executor(c, r->operand0, r->operand1);
}

// Steps until the PC reaches `stop`; false if it does not within the limit.
inline bool RunTo(TMS34010Core& c, uint32_t stop, int limit = 100000)
{
    while (limit-- > 0)
    {
        if (c.pc() == stop)
            return true;
        Step(c);
    }
    return false;
}

// One instruction with its set-up and the expected outcome. `cost` is the
// instruction's total in cycles (the run loop's one included).
struct Case
{
    const char* name;
    std::function<void(tms34010enc::Encoder&)> emit;
    std::function<void(TMS34010Core&)> setup;
    std::function<void(TMS34010Core&)> check;
    int cost;
};

// Assembles every case at its own address, starts one core and runs each
// case from a clean register file.
inline void RunCases(const std::vector<Case>& cases, const BoardConfig& config = tmstest::StakewellConfig())
{
    tms34010enc::Encoder e;
    std::vector<uint32_t> at;
    for (const Case& k : cases)
    {
        e.org(0xFFC00000u + 0x1000u * uint32_t(at.size()));
        at.push_back(e.here());
        k.emit(e);
    }
    Board b;
    ASSERT_TRUE(b.Start(config, e)) << e.error();
    TMS34010Core& c = *b.core;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const Case& k = cases[i];
        for (uint32_t& r : c.regs)
            r = 0;
        c.flag_c = c.flag_n = c.flag_v = c.flag_z = 0;
        c.st = 0;
        c.set_field0(16);
        c.set_field1(32);
        c.regs[TMS34010Core::kSP] = 0x01010000u;
        c.set_pc(at[i]);
        if (k.setup)
            k.setup(c);
        c.cycles_left = 1000;
        Step(c);
        EXPECT_EQ(1000 - c.cycles_left + 1, k.cost) << k.name << ": cycles";
        SCOPED_TRACE(k.name);
        k.check(c);
    }
}


inline uint32_t Flags(const TMS34010Core& c) { return (c.flag_n << 3) | (c.flag_c << 2) | (c.flag_z << 1) | c.flag_v; }
constexpr uint32_t N = 8, Cf = 4, Z = 2, V = 1;
} // namespace tmstest

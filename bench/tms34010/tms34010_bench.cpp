// Emulated display lines per second on a drawing loop (pixel transfers, block
// fills, field moves and a DSJ countdown) and on a frame loop that polls for
// the display interrupt, on the Blastmere timing (361 cycle units per line,
// frames of 260 lines).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Assets/Cabinets/Code/TMS34010/TMS34010Core.h"
#include "tools/tms34010enc/Tms34010Encoder.h"

namespace
{
using namespace tms34010enc::regs;
using C = TMS34010Core;

class NoBoard : public TMS34010BoardHooks
{
public:
    int run_dma(TMS34010Core&, uint8_t*, int32_t, uint32_t) override { return 0; }
    void render_lines(TMS34010Core&, int32_t, int32_t) override {}
};

BoardConfig Blastmere()
{
    BoardConfig c;
    c.kind = 1;
    c.variant = 1;
    c.rom_start = 0xFFC00000u;
    c.rom_end = 0;
    c.rom_length = 512 * 1024;
    c.ram_start = 0x01000000u;
    c.ram_end = 0x01100000u;
    c.colorram_start = 0x01800000u;
    c.colorram_end = 0x01880000u;
    c.dma_base = 0x01A80000u;
    c.dma_end = 0x01A800A0u;
    c.dma_control = 0x01A80000u;
    c.input_start = 0x01C00000u;
    c.input_end = 0x01C00F00u;
    c.input_extra = 0x01C00030u;
    c.sound_register = 0x01E00000u;
    c.control_register = 0x01F00000u;
    c.image_rom_start = 0x02000000u;
    c.image_rom_end = 0x06000000u;
    c.screen_width = 400;
    c.screen_height = 256;
    c.cycles_per_line = 361;
    c.idle_loop_address = 0xFFC0C970u;
    return c;
}

std::vector<uint8_t> DrawingLoop()
{
    tms34010enc::Encoder e;
    e.label("start");
    e.movi_l(0x00000000u, A2);  // pixel pointer
    e.movi_l(0x01000000u, A6);  // RAM pointer
    e.movi_l(0x5A5A5A5Au, A1);
    e.movi_l(0x12345678u, A5);
    e.movi_l(0x00040008u, B7);  // DYDX: 8 x 4
    e.movi_l(0x07070707u, B9);  // COLOR1
    e.movi_l(0x00100020u, B2);  // DADDR
    e.movi_l(4096, B3);         // DPTCH
    e.label("outer");
    e.movi_w(64, A3);
    e.label("inner");
    e.pixt_to_ind(A1, A2);
    e.addk(8, A2);
    e.move_to_postinc(A5, A6, 1);
    e.move_from_ind(A6, A7, 0);
    e.fill_xy();
    e.dsj(A3, "inner");
    e.movi_l(0x00000000u, A2);
    e.movi_l(0x01000000u, A6);
    e.jr_short(tms34010enc::UC, "outer");
    return e.image(e.address_of("start"));
}

// Runs whole frames of the program on a core without a board and counts the
// lines they run; `pixels` sets the pixel size and the conversion the
// drawing loop uses.
void TimeFrameLines(benchmark::State& state, const std::vector<uint8_t>& rom, bool pixels)
{
    NoBoard board;
    auto core = std::make_unique<C>();
    core->board_hooks = &board;
    if (!core->initialize(Blastmere(), rom.data(), nullptr, nullptr))
    {
        state.SkipWithError("initialize failed");
        return;
    }
    auto io = [&](int reg, uint32_t v) {
        const uint32_t a = C::kIoBase + 16u * uint32_t(reg);
        core->handler(6, a)(*core, a, v);
    };
    if (pixels)
    {
        io(C::PSIZE, 8);
        io(C::CONVDP, 19);
    }
    io(C::VTOTAL, 300);
    io(C::DPYINT, 260);
    int64_t lines = 0;
    for (auto _ : state)
    {
        const uint32_t before = core->io_reg(C::VCOUNT);
        core->run_frame();
        const uint32_t after = core->io_reg(C::VCOUNT);
        lines += (after + 300 - before) % 300 == 0 ? 300 : (after + 300 - before) % 300;
        benchmark::DoNotOptimize(core->regs);
    }
    state.counters["lines_per_second"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
}

void BM_DrawingLoopLines(benchmark::State& state)
{
    TimeFrameLines(state, DrawingLoop(), true);
}
BENCHMARK(BM_DrawingLoopLines)->Unit(benchmark::kMillisecond);

// Waits for the display interrupt's pending bit, clears it and counts the
// frame: nearly every line is spent in the polling loop.
std::vector<uint8_t> PollingLoop()
{
    tms34010enc::Encoder e;
    const uint32_t intpend = C::kIoBase + 16u * C::INTPEND;
    e.label("start");
    e.label("poll");
    e.move_from_abs(intpend, A0, 0);
    e.btst_k(10, A0);
    e.jr_short(tms34010enc::EQ, "poll");
    e.xor_(A0, A0);
    e.move_to_abs(A0, intpend, 0);
    e.addk(1, A13);
    e.jr_short(tms34010enc::UC, "poll");
    return e.image(e.address_of("start"));
}

void BM_PollingLoopLines(benchmark::State& state)
{
    TimeFrameLines(state, PollingLoop(), false);
}
BENCHMARK(BM_PollingLoopLines)->Unit(benchmark::kMillisecond);
} // namespace

// Speed of the 6809-board titles on the build's home-made ROMs, run as the
// scripts run them: after start-up, each iteration is one RunForOneFrame and
// one Render into a 512 x 256 texture. "frames_per_second" is emulated frames
// per second of host time (the boards need 60). The blitter benchmark reports
// plotted bytes per second for a 64 x 64-byte copy with transparency.
#include "Assets/Cabinets/Code/M6809Boards/M6809BoardEntryPoints.h"
#include "Assets/Cabinets/Code/M6809Boards/NibbleBlitter.h"
#include "Assets/Cabinets/Code/M6809Boards/PlumoraBoard.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> ReadRom(const char* title, const char* role)
{
    std::ifstream in(std::string(HOMEMADE_ROM_DIR) + "/" + title + "/" + role + ".bin", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One title's entry points, so that a single loop can time either board. The table is filled by
// position, and several neighbours share a signature (dispose and initializeMem, baseRom and
// bankRom), so a swapped pair would still compile.
struct Entry
{
    const char* name;
    int (*initialize)(int, int);
    int (*dispose)();
    int (*initializeMem)();
    int (*baseRom)(const uint8_t*, int);
    int (*bankRom)(const uint8_t*, int);
    int (*initializeCpu)();
    int (*skipStartup)();
    void (*run)();
    void (*render)(int, int, int);
};

// The functions take no handle, so a title's state lives behind them between calls. The library
// may call a benchmark several times with different iteration counts; each call therefore sets the
// title up anew and disposes of it after the loop.
void TitleFrames(benchmark::State& state, const Entry& e)
{
    const std::vector<uint8_t> base = ReadRom(e.name, "base"), bank = ReadRom(e.name, "bank");
    // Memory is set up before the two ROM images and the CPU comes last; the first zero ends the
    // chain.
    if (e.initialize(512, 256) == 0 || e.initializeMem() == 0 ||
        e.baseRom(base.data(), static_cast<int>(base.size())) == 0 ||
        e.bankRom(bank.data(), static_cast<int>(bank.size())) == 0 || e.initializeCpu() == 0)
    {
        state.SkipWithError("the home-made ROM set did not load");
        return;
    }
    e.skipStartup();
    for (auto _ : state)
    {
        e.run();
        e.render(1, 512, 256);
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
    e.dispose();
}

void BM_OrbalonFrame(benchmark::State& state)
{
    TitleFrames(state, {"orbalon", Orbalon_Initialize, Orbalon_Dispose, Orbalon_InitializeMem,
                        Orbalon_InitializeBaseRom, Orbalon_InitializeBankRom, Orbalon_InitializeCPU,
                        Orbalon_SkipStartup, Orbalon_RunForOneFrame, Orbalon_Render});
}
BENCHMARK(BM_OrbalonFrame)->Unit(benchmark::kMicrosecond);

void BM_PlumoraFrame(benchmark::State& state)
{
    TitleFrames(state, {"plumora", Plumora_Initialize, Plumora_Dispose, Plumora_InitializeMem,
                        Plumora_InitializeBaseRom, Plumora_InitializeBankRom, Plumora_InitializeCPU,
                        Plumora_SkipStartup, Plumora_RunForOneFrame, Plumora_Render});
}
BENCHMARK(BM_PlumoraFrame)->Unit(benchmark::kMicrosecond);

void BM_PlumoraBlit64x64(benchmark::State& state)
{
    PlumoraBoard board;
    if (board.Init() == 0)
    {
        state.SkipWithError("no board");
        return;
    }
    // Fills the 4096 source bytes from 0x1000. The product is cut to 8 bits (i = 7 gives 259,
    // stored as 3), and as 37 is odd, every run of 256 bytes holds each value once, zeros
    // included.
    for (int i = 0; i < 64 * 64; ++i)
        board.ram[0x1000 + i] = static_cast<uint8_t>(i * 37);
    // Entry 0 is a placeholder the loop below skips. Entries 2 and 3 form the source address
    // 0x1000 filled above; the last two carry the size 64 with bit 2 flipped, so 68 is written.
    const uint8_t registers[8] = {0, 0x5A, 0x10, 0x00, 0x50, 0x00, 64 ^ 4, 64 ^ 4};
    for (int i = 1; i < 8; ++i)
        board.blitter->WriteRegister(0xCA00 + i, registers[i]);
    // Writing register 0 starts the copy, so it comes after the other seven, which are written
    // only once and serve every iteration.
    for (auto _ : state)
        benchmark::DoNotOptimize(board.blitter->WriteRegister(0xCA00, 0x0A)); // columns, transparent
    // Counts 4096 bytes per iteration, the full block, whether or not transparency left some
    // unplotted.
    state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_PlumoraBlit64x64);
}

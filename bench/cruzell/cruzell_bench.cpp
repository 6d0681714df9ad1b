// Frames per second of the Cruzell driver on the home-made ROM set: one
// frame as the cabinet script runs it (controls, the T-11 frame, played
// sounds and the three layer renders into a 512 x 512 RGBA upload), and the
// three renders alone.
#include "Assets/Cabinets/Code/T11Boards/CruzellEntryPoints.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Setup runs in a fixed order: the 512 x 512 initialization, the five ROM images, the CPU, then
// the skip past start-up. A zero from any checked call ends it at once with false, so a benchmark
// never times a partly loaded machine.
bool LoadHomemadeSet()
{
    // Pairs each file stem with its loader; the array order is also the load order.
    const struct
    {
        const char* role;
        int (*load)(const uint8_t*, int);
    } roles[] = {{"alpha", Cruzell_LoadAlphaRom},
                 {"playfield", Cruzell_LoadPlayfieldRom},
                 {"mob", Cruzell_LoadMobRom},
                 {"fixed", Cruzell_LoadFixedCPU},
                 {"paged", Cruzell_LoadPagedRom}};
    if (Cruzell_Initialize(512, 512) == 0)
        return false;
    for (const auto& r : roles)
    {
        std::ifstream in(std::string(HOMEMADE_ROM_DIR) + "/cruzell/" + r.role + ".bin", std::ios::binary);
        const std::vector<uint8_t> rom((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that cannot be opened yields an empty vector, so a missing image and an empty one
        // both stop here, before the loader is called.
        if (rom.empty() || r.load(rom.data(), static_cast<int>(rom.size())) == 0)
            return false;
    }
    if (Cruzell_InitializeCPU() == 0)
        return false;
    Cruzell_SkipStartup();
    return true;
}

void BM_CruzellFrame(benchmark::State& state)
{
    if (!LoadHomemadeSet())
    {
        state.SkipWithError("the home-made Cruzell ROM set did not load");
        return;
    }
    int32_t sounds[64];
    for (auto _ : state)
    {
        Cruzell_UpdateControls(0, 0);
        Cruzell_RunForOneFrame();
        Cruzell_GetPlayedSounds(sounds, 64);
        // Layers 0, 1 and 2 are drawn at the size given to Cruzell_Initialize.
        for (int layer = 0; layer < 3; ++layer)
            Cruzell_Render(1, layer, 512, 512);
        benchmark::DoNotOptimize(sounds);
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Cruzell_Dispose();
}
BENCHMARK(BM_CruzellFrame)->Unit(benchmark::kMillisecond);

void BM_CruzellRenderOnly(benchmark::State& state)
{
    if (!LoadHomemadeSet())
    {
        state.SkipWithError("the home-made Cruzell ROM set did not load");
        return;
    }
    // One frame is emulated before timing starts, and none inside the loop, so the figure holds
    // render cost alone.
    Cruzell_RunForOneFrame();
    for (auto _ : state)
        for (int layer = 0; layer < 3; ++layer)
            Cruzell_Render(1, layer, 512, 512);
    // One iteration is a pass over three layers: 100 iterations count as 100 here, though
    // Cruzell_Render ran 300 times.
    state.counters["renders_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Cruzell_Dispose();
}
BENCHMARK(BM_CruzellRenderOnly)->Unit(benchmark::kMillisecond);
} // namespace


// Speed of the 68000-board titles on the build's home-made ROMs, run as the
// scripts run them: after start-up, each iteration is one RunForOneFrame and
// the title's render calls (Hoopstrel: background and foreground into
// 512 x 512; Dunvarra: 512 x 256). "frames_per_second" is emulated frames per
// second of host time (the boards need 60).
#include "Assets/Cabinets/Code/M68000Boards/M68000BoardEntryPoints.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Reads a whole image in binary mode, for example hoopstrel/gfx.bin under HOMEMADE_ROM_DIR. A file
// that cannot be opened gives an empty vector and no error, so the callers depend on the zero
// result of the load calls to notice it.
std::vector<uint8_t> ReadRom(const char* title, const char* role)
{
    std::ifstream in(std::string(HOMEMADE_ROM_DIR) + "/" + title + "/" + role + ".bin", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// kIsRate makes the library divide the iteration count by the measured time. That equals emulated
// frames per second only because each loop pass runs exactly one frame.
void Rate(benchmark::State& state)
{
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_HoopstrelFrame(benchmark::State& state)
{
    const std::vector<uint8_t> rom = ReadRom("hoopstrel", "rom"), gfx = ReadRom("hoopstrel", "gfx");
    void* h = Hoopstrel_Initialize(512, 512);
    // The || chain stops at the first failure: a null handle never reaches the ROM calls, and the
    // graphics load only after the program ROM was accepted.
    if (h == nullptr || Hoopstrel_InitializeRom(h, rom.data(), static_cast<int>(rom.size())) == 0 ||
        Hoopstrel_InitializeGfx(h, gfx.data(), static_cast<int>(gfx.size())) == 0)
    {
        state.SkipWithError("the home-made ROM set did not load");
        Hoopstrel_Dispose(h);
        return;
    }
    // Done once before the loop, so start-up does not enter the frame time.
    Hoopstrel_SkipStartup(h);
    int32_t events[64];
    for (auto _ : state)
    {
        Hoopstrel_RunForOneFrame(h);
        // Collecting the sounds is part of the timed frame; the 64 matches the length of events.
        Hoopstrel_GetPlayedSounds(h, events, 64);
        Hoopstrel_RenderBackground(h, 1, 512, 512);
        Hoopstrel_RenderForeground(h, 1, 512, 512);
    }
    Rate(state);
    Hoopstrel_Dispose(h);
}

void BM_DunvarraFrame(benchmark::State& state)
{
    const std::vector<uint8_t> mob = ReadRom("dunvarra", "mob"), an = ReadRom("dunvarra", "an"),
                               eeprom = ReadRom("dunvarra", "eeprom"), program = ReadRom("dunvarra", "program");
    void* h = Dunvarra_Initialize(512, 256);
    // Four images go in one after another on the same handle, and a zero from any of them ends the
    // benchmark with an error instead of a figure.
    if (h == nullptr || Dunvarra_InitializeMobRom(h, mob.data(), static_cast<int>(mob.size())) == 0 ||
        Dunvarra_InitializeAnRom(h, an.data(), static_cast<int>(an.size())) == 0 ||
        Dunvarra_InitializeEEROM(h, eeprom.data(), static_cast<int>(eeprom.size())) == 0 ||
        Dunvarra_InitializeFixedCPU(h, program.data(), static_cast<int>(program.size()), 0) == 0)
    {
        state.SkipWithError("the home-made ROM set did not load");
        Dunvarra_Dispose(h);
        return;
    }
    Dunvarra_SkipStartup(h);
    int32_t events[64];
    for (auto _ : state)
    {
        Dunvarra_RunForOneFrame(h);
        Dunvarra_GetPlayedSounds(h, events, 64);
        // A single render per frame, at the size passed to Dunvarra_Initialize.
        Dunvarra_Render(h, 1, 512, 256);
    }
    Rate(state);
    Dunvarra_Dispose(h);
}
} // namespace

// Times print in milliseconds per frame: 4 ms would be 250 frames per second, and 60 per second
// allows about 16.7 ms.
BENCHMARK(BM_HoopstrelFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DunvarraFrame)->Unit(benchmark::kMillisecond);

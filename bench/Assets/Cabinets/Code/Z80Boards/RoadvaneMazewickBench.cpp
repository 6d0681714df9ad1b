// Frames per second of Roadvane and Mazewick on their home-made ROMs: one
// RunForOneFrame plus one Render into a 512 x 512 texture per iteration (no GL
// context, so the upload stops at the capture seam).
#include "Assets/Cabinets/Code/Z80Boards/MazewickEntryPoints.h"
#include "Assets/Cabinets/Code/Z80Boards/TileBoardEntryPoints.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// A file that cannot be opened yields an empty vector rather than an error, so the loader is then
// handed zero bytes.
std::vector<uint8_t> Rom(const char* title, const char* role)
{
    std::ifstream in(std::string(HOMEMADE_ROM_DIR) + "/" + title + "/" + role + ".bin", std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool LoadRoadvane()
{
    if (Roadvane_Initialize(512, 512) == 0)
        return false;
    // The two arrays run in parallel: roles[i] names the file whose bytes go to loaders[i].
    const char* roles[4] = {"alpha", "tiles", "sprites", "program"};
    int (*loaders[4])(const uint8_t*, int) = {Roadvane_InitAlpha, Roadvane_InitTiles, Roadvane_InitSprites,
                                              Roadvane_InitProgram};
    for (int i = 0; i < 4; ++i)
    {
        // The bytes are freed at the end of each pass, so the pointer is valid only during the
        // loader's call.
        const std::vector<uint8_t> rom = Rom("roadvane", roles[i]);
        if (loaders[i](rom.data(), static_cast<int>(rom.size())) == 0)
            return false;
    }
    Roadvane_SkipStartup();
    return true;
}

bool LoadMazewick()
{
    const std::vector<uint8_t> rom = Rom("mazewick", "rom");
    // The steps run left to right and stop at the first that returns 0, so the CPU is set up only
    // after the ROM was accepted.
    if (Mazewick_Initialize(512, 512) == 0 || Mazewick_InitializeRom(rom.data(), static_cast<int>(rom.size())) == 0 ||
        Mazewick_InitializeCPU() == 0)
        return false;
    Mazewick_SkipStartup();
    return true;
}

// Runs either title through its function pointers. Loading stays outside the timed loop, and
// dispose runs on both ways out, even after a load that failed halfway.
void Frames(benchmark::State& state, bool (*load)(), void (*run)(), void (*render)(int, int, int), int (*dispose)())
{
    if (!load())
    {
        state.SkipWithError("the home-made ROM set did not load");
        dispose();
        return;
    }
    for (auto _ : state)
    {
        run();
        render(1, 512, 512);
    }
    // One iteration is one frame, so the rate is frames per second: 600 iterations in 0.5 s report
    // 1200.
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    dispose();
}

void RoadvaneFrameAndRender(benchmark::State& state)
{
    Frames(state, LoadRoadvane, Roadvane_RunForOneFrame, Roadvane_Render, Roadvane_Dispose);
}

void MazewickFrameAndRender(benchmark::State& state)
{
    Frames(state, LoadMazewick, Mazewick_RunForOneFrame, Mazewick_Render, Mazewick_Dispose);
}
}

BENCHMARK(RoadvaneFrameAndRender)->Unit(benchmark::kMicrosecond);
BENCHMARK(MazewickFrameAndRender)->Unit(benchmark::kMicrosecond);

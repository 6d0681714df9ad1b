// Frames per second of the Z80 tile-board titles on their home-made ROMs: one
// RunForOneFrame plus one Render into a 512 x 512 texture per iteration, the
// way the cabinet scripts drive them (no GL context, so the upload stops at the
// capture seam).
#include "Assets/Cabinets/Code/Z80Boards/TileBoardEntryPoints.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
struct TitleEntry
{
    const char* name;
    int (*initialize)(int, int);
    int (*dispose)();
    int (*loaders[3])(const uint8_t*, int);
    void (*skipStartup)();
    void (*run)();
    void (*render)(int, int, int);
};

const TitleEntry kTitles[] = {
    {"tromplex", Tromplex_Initialize, Tromplex_Dispose,
     {Tromplex_InitTiles, Tromplex_InitSprites, Tromplex_InitProgram}, Tromplex_SkipStartup, Tromplex_RunForOneFrame,
     Tromplex_Render},
    {"frothbar", Frothbar_Initialize, Frothbar_Dispose,
     {Frothbar_InitTiles, Frothbar_InitSprites, Frothbar_InitProgram}, Frothbar_SkipStartup, Frothbar_RunForOneFrame,
     Frothbar_Render},
};

bool Load(const TitleEntry& t)
{
    if (t.initialize(512, 512) == 0)
        return false;
    const char* roles[3] = {"tiles", "sprites", "program"};
    for (int i = 0; i < 3; ++i)
    {
        std::ifstream in(std::string(HOMEMADE_ROM_DIR) + "/" + t.name + "/" + roles[i] + ".bin", std::ios::binary);
        const std::vector<uint8_t> rom((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (t.loaders[i](rom.data(), static_cast<int>(rom.size())) == 0)
            return false;
    }
    t.skipStartup();
    return true;
}

void FrameAndRender(benchmark::State& state)
{
    const TitleEntry& t = kTitles[state.range(0)];
    state.SetLabel(t.name);
    if (!Load(t))
    {
        state.SkipWithError("the home-made ROM set did not load");
        return;
    }
    for (auto _ : state)
    {
        t.run();
        t.render(1, 512, 512);
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    t.dispose();
}
}

BENCHMARK(FrameAndRender)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

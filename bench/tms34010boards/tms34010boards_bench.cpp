// Frames per second of the two TMS34010 titles on the home-made ROM sets
// (core, blitter and scan-out, then the RGB conversion of Render), and the
// blitter alone on a full-height 256 x 256 image copy.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Assets/Cabinets/Code/TMS34010Boards/DmaBlitter.h"
#include "Assets/Cabinets/Code/TMS34010/TMS34010Core.h"
#include "Assets/Cabinets/Code/TMS34010Boards/TmsBoardConfig.h"
#include "Assets/Cabinets/Code/TMS34010Boards/TmsBoardEntryPoints.h"
#include "tools/tms34010enc/Tms34010Encoder.h"

namespace
{
// A file that can't be opened gives an empty vector rather than an error; the caller learns of it
// from the loader's result.
std::vector<uint8_t> ReadRom(const std::string& title, const std::string& role)
{
    std::ifstream in(std::string(HOMEMADE_ROM_DIR) + "/" + title + "/" + role + ".bin", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One title's entry points as plain function pointers, so a single benchmark body can drive either
// board. The loaders must stand in the order of the roles array in BM_TitleFrames: eerom, rom,
// image.
struct Title
{
    const char* name;
    int height;
    int (*loaders[3])(const uint8_t*, int);
    int (*initialize)(int, int);
    int (*initializeCpu)();
    void (*run)();
    void (*render)(int, int, int);
    int (*dispose)();
};

// The benchmark argument indexes this table, so its order must match the registered arguments.
// Each name is also the title's ROM folder and the label in the report.
const Title kTitles[2] = {
    {"stakewell", 512, {Stakewell_InitializeEerom, Stakewell_InitializeRom, Stakewell_InitializeImageRom},
     Stakewell_Initialize, Stakewell_InitializeCPU, Stakewell_RunForOneFrame, Stakewell_Render, Stakewell_Dispose},
    {"blastmere", 256, {Blastmere_InitializeEerom, Blastmere_InitializeRom, Blastmere_InitializeImageRom},
     Blastmere_Initialize, Blastmere_InitializeCPU, Blastmere_RunForOneFrame, Blastmere_Render, Blastmere_Dispose},
};

void BM_TitleFrames(benchmark::State& state)
{
    const Title& t = kTitles[state.range(0)];
    state.SetLabel(t.name);
    const char* roles[3] = {"eerom", "rom", "image"};
    for (int i = 0; i < 3; ++i)
    {
        const std::vector<uint8_t> rom = ReadRom(t.name, roles[i]);
        if (t.loaders[i](rom.data(), static_cast<int>(rom.size())) == 0)
        {
            state.SkipWithError("the home-made ROM set is missing");
            return;
        }
    }
    // The short circuit matters: the CPU is set up only after the board has been initialised, and
    // zero from either one ends the case.
    if (t.initialize(512, t.height) == 0 || t.initializeCpu() == 0)
    {
        state.SkipWithError("the board did not start");
        return;
    }
    // Loading and set-up stay outside the timed loop. Each iteration runs one frame and then
    // converts it, with the same width and height that initialize received.
    for (auto _ : state)
    {
        t.run();
        t.render(0, 512, t.height);
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
    t.dispose();
}
BENCHMARK(BM_TitleFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Calls the blitter directly on a core that is initialised but never run in the timed loop, so no
// instruction emulation is counted.
void BM_BlitImageCopy(benchmark::State& state)
{
    tmsboard::BoardConfig config;
    config.SetBoardType(0);
    config.SetTitle(0);
    tms34010enc::Encoder e;
    // The program is a single jump to itself, enough to give the core a program ROM.
    e.label("start");
    e.jr_short(tms34010enc::UC, "start");
    std::vector<uint8_t> program = e.image(e.address_of("start"));
    std::vector<uint8_t> image(0x10000);
    // The 65,536 bytes match a 256 x 256 image at one byte per pixel. Every seventh byte is zero,
    // and so is every multiple of 256 through the cast: 8 stores 8, 14 stores 0 and 256 stores 0.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i % 7 ? i : 0);
    // Both lengths must be set before ToCore builds the configuration that initialize reads.
    config.romLength = static_cast<uint32_t>(program.size());
    config.imageLength = static_cast<uint32_t>(image.size());
    auto core = std::make_unique<TMS34010Core>();
    if (core->initialize(config.ToCore(), program.data(), image.data(), nullptr) == 0)
    {
        state.SkipWithError("no core");
        return;
    }
    uint8_t* r = core->store_address(config.dmaStart);
    // Registers are 16 bits wide and stored low byte first, so register n takes bytes 2n and 2n +
    // 1. A width of 256 is written as 0x00, then 0x01.
    auto set = [r](int n, uint32_t v) { r[2 * n] = uint8_t(v), r[2 * n + 1] = uint8_t(v >> 8); };
    const uint32_t control = static_cast<uint32_t>(state.range(0));
    // The registers are written again on each pass, so every blit starts from the same values
    // whatever the last one left there. These nine small writes are part of the measured time.
    for (auto _ : state)
    {
        set(DmaBlitter::OFFSET, 0);
        set(DmaBlitter::SRC_LOW, 0);
        set(DmaBlitter::SRC_HIGH, 0x0200);
        set(DmaBlitter::DST_X, 100);
        set(DmaBlitter::DST_Y, 100);
        set(DmaBlitter::WIDTH, 256);
        set(DmaBlitter::HEIGHT, 256);
        set(DmaBlitter::PALETTE, 1);
        set(DmaBlitter::COLOUR, 5);
        benchmark::DoNotOptimize(DmaBlitter::Write(*core, r, control));
    }
    // Items are the pixels of the whole rectangle, 65,536 per blit, however many of them the
    // chosen mode writes.
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}
// Transparent copy, opaque copy, mirrored copy, fill.
BENCHMARK(BM_BlitImageCopy)->Arg(0x8002)->Arg(0x8003)->Arg(0x8012)->Arg(0x800C);
} // namespace

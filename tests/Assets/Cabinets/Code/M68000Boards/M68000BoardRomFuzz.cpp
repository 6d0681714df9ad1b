// Arbitrary bytes as the program of either 68000-board title: a frame and a
// render must stay inside every buffer whatever the program writes to the
// video, timer, latch and window registers.
//
// Input: byte 0 picks the title (bit 0) and, for Dunvarra, the variant
// (bits 1-2, taken modulo 3); byte 1 the texture width (16-526), byte 2 the
// texture height (1-256) and the upload buffer's rows (1-32), byte 3 the
// controls; the rest is the start of the program image, whose other bytes
// stay zero.
//
// Work per input is bounded: each driver is built once per process, with its
// graphics from a fixed pseudo-random image; each input loads the program
// (which resets the processor and clears the memory), runs one frame whose
// budget is a fiftieth of the board's (the frame's interrupts and, on
// Dunvarra, its vertical blank still happen), then renders into an upload
// buffer of at most 32 rows.
#include "Assets/Cabinets/Code/M68000Boards/DunvarraBoard.h"
#include "Assets/Cabinets/Code/M68000Boards/DunvarraDriver.h"
#include "Assets/Cabinets/Code/M68000Boards/HoopstrelBoard.h"
#include "Assets/Cabinets/Code/M68000Boards/HoopstrelDriver.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr size_t kProgramBytes = 0x60000;
constexpr int kWork = 50;

std::vector<uint8_t> Pattern(size_t length, uint32_t seed)
{
    std::vector<uint8_t> out(length);
    for (uint8_t& b : out)
    {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return out;
}

HoopstrelDriver g_hoopstrel;
DunvarraDriver g_dunvarra;

bool SetUp()
{
    const std::vector<uint8_t> graphics = Pattern(0x140000, 1);
    if (g_hoopstrel.Initialize() == 0 || g_hoopstrel.InitializeGfx(graphics.data(), 0x140000) == 0)
        return false;
    g_hoopstrel.processor->frameBudget = HoopstrelCpu::kFrameBudget / kWork;
    if (g_dunvarra.Initialize() == 0 || g_dunvarra.InitializeMobRom(graphics.data(), 0xC0000) == 0 ||
        g_dunvarra.InitializeAnRom(graphics.data(), 0x8000) == 0)
        return false;
    g_dunvarra.processor->activeCycles = DunvarraBoardConfig::kActiveCycles / kWork;
    g_dunvarra.processor->vblankCycles = DunvarraBoardConfig::kVblankCycles / kWork;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8)
        return 0;
    static const bool ready = SetUp();
    if (!ready)
        return 0;
    const int width = 16 + data[1] * 2;
    const int height = 1 + data[2];
    const uint8_t* body = data + 4;
    const size_t bodySize = size - 4 < kProgramBytes ? size - 4 : kProgramBytes;
    TitleUploadBuffer upload;
    const bool rendering = upload.Allocate(static_cast<uint32_t>(width), 1u + (data[2] & 31u), 4, true);

    if ((data[0] & 1) == 0)
    {
        HoopstrelDriver& h = g_hoopstrel;
        std::memset(h.memory, 0, HoopstrelCpu::kMemorySize + 4);
        h.processor->timers = HoopstrelTimers();
        h.InitializeRom(body, static_cast<int>(bodySize));
        h.UpdateControls(0, static_cast<uint32_t>(data[3]) * 0x101u);
        h.RunForOneFrame();
        if (rendering)
        {
            h.RenderBackground(upload, 1, width, height);
            h.RenderForeground(upload, 1, width, height);
        }
        int32_t events[64];
        h.CopyPlayedSounds(events, 64);
        return 0;
    }

    // The program image is exactly its length: the input, then zeros.
    static std::vector<uint8_t> program(kProgramBytes, 0);
    static size_t previous = 0;
    std::memset(program.data(), 0, previous);
    std::memcpy(program.data(), body, bodySize);
    previous = bodySize;
    DunvarraDriver& d = g_dunvarra;
    d.InitializeFixedCPU(program.data(), static_cast<int>(kProgramBytes), (data[0] >> 1) % 3);
    d.UpdateControls(data[3] & 3, data[3]);
    d.RunForOneFrame();
    if (rendering)
        d.Render(upload, 1, width, height);
    int32_t events[64];
    d.CopyPlayedSounds(events, 64);
    uint8_t scores[DunvarraBoardConfig::kHighScoreBytes];
    d.GetHighScoreTable(scores);
    return 0;
}

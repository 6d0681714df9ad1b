// Arbitrary bytes as the program (and graphics) of both 68000-board titles:
// a few frames and renders must stay inside every buffer whatever the
// program writes to the video, timer, latch and window registers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "M68000BoardEntryPoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8)
        return 0;
    // The input is the start of each image; the rest stays zero.
    std::vector<uint8_t> hoopstrel(data, data + (size < 0x60000 ? size : 0x60000));
    std::vector<uint8_t> graphics(0x140000, 0);
    for (size_t i = 0; i < graphics.size(); ++i)
        graphics[i] = data[i % size];
    void* h = Hoopstrel_Initialize(512, 512);
    if (h != nullptr)
    {
        Hoopstrel_InitializeRom(h, hoopstrel.data(), static_cast<int>(hoopstrel.size()));
        Hoopstrel_InitializeGfx(h, graphics.data(), static_cast<int>(graphics.size()));
        for (int f = 0; f < 3; ++f)
        {
            Hoopstrel_UpdateControls(h, 0, static_cast<int>(data[f]) * 0x101);
            Hoopstrel_RunForOneFrame(h);
            Hoopstrel_RenderBackground(h, 1, 512, 512);
            Hoopstrel_RenderForeground(h, 1, 512, 512);
        }
        int32_t events[64];
        Hoopstrel_GetPlayedSounds(h, events, 64);
        Hoopstrel_Dispose(h);
    }

    std::vector<uint8_t> program(0x60000, 0);
    for (size_t i = 0; i < size && i < program.size(); ++i)
        program[i] = data[i];
    void* d = Dunvarra_Initialize(512, 256);
    if (d != nullptr)
    {
        Dunvarra_InitializeMobRom(d, graphics.data(), 0xC0000);
        Dunvarra_InitializeAnRom(d, graphics.data(), 0x8000);
        Dunvarra_InitializeFixedCPU(d, program.data(), static_cast<int>(program.size()), data[0] % 3);
        for (int f = 0; f < 3; ++f)
        {
            Dunvarra_UpdateControls(d, f & 3, data[f]);
            Dunvarra_RunForOneFrame(d);
            Dunvarra_Render(d, 1, 512, 256);
        }
        int32_t events[64];
        Dunvarra_GetPlayedSounds(d, events, 64);
        Dunvarra_Dispose(d);
    }
    return 0;
}

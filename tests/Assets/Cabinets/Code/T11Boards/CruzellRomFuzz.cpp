// Arbitrary bytes as the Cruzell ROM images and board RAM: any program and
// any tile map, character map and motion-object list must run and render
// inside the driver's buffers, and wrong lengths must be refused.
//
// Input: byte 0 picks the texture size; the rest is the fixed program (at
// most 32 KB) and, repeated to their lengths, the graphics and paged images.
// After the program ran, the same bytes overwrite alpha RAM, playfield RAM,
// palette RAM and the motion-object bands before each render.
#include "CruzellDriver.h"
#include "CruzellEntryPoints.h"
#include "T11Core.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
std::vector<uint8_t> Repeat(const uint8_t* data, size_t size, size_t length)
{
    std::vector<uint8_t> out(length, 0);
    for (size_t i = 0; size > 0 && i < length; ++i)
        out[i] = data[i % size];
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int side = 16 + data[0] * 2; // 16 .. 526
    const uint8_t* body = data + 1;
    const size_t bodySize = size - 1;
    if (Cruzell_Initialize(side, side) == 0)
        return 0;
    Cruzell_LoadAlphaRom(body, static_cast<int>(bodySize)); // refused unless exactly 16 KB
    const std::vector<uint8_t> alpha = Repeat(body, bodySize, 16384), playfield = Repeat(body, bodySize, 524288),
                               mob = Repeat(body, bodySize, 1048576), paged = Repeat(body, bodySize, 393216);
    Cruzell_LoadAlphaRom(alpha.data(), static_cast<int>(alpha.size()));
    Cruzell_LoadPlayfieldRom(playfield.data(), static_cast<int>(playfield.size()));
    Cruzell_LoadMobRom(mob.data(), static_cast<int>(mob.size()));
    Cruzell_LoadFixedCPU(body, static_cast<int>(bodySize < 32768 ? bodySize : 32768));
    Cruzell_LoadPagedRom(paged.data(), static_cast<int>(paged.size()));
    Cruzell_InitializeCPU();

    CruzellDriver& d = CruzellInstance();
    for (int frame = 0; frame < 3; ++frame)
    {
        Cruzell_UpdateWheel(0, body[frame % bodySize] * 37);
        Cruzell_UpdatePedal(0, body[(frame + 1) % bodySize] / 200.0f);
        Cruzell_UpdateControls(0, body[(frame + 2) % bodySize]);
        Cruzell_RunForOneFrame();
        int32_t sounds[64];
        Cruzell_GetPlayedSounds(sounds, 64);
        for (int layer = 0; layer < 4; ++layer)
            Cruzell_Render(1, layer, side, side);
        // The same bytes as board RAM, scroll registers and bands.
        const size_t shift = static_cast<size_t>(frame) * 7;
        for (int i = 0; i < 0x4000; ++i)
        {
            d.alphaRam[i] = body[(i + shift) % bodySize];
            d.playfieldRam[i] = body[(i * 3 + shift) % bodySize];
        }
        for (int i = 0x1000; i < 0x1200; ++i)
            d.core->ram[i] = body[(i + shift) % bodySize];
        for (int i = 0; i < 6 * 256 * 8; ++i)
            d.core->snapshots[i] = body[(i * 5 + shift) % bodySize];
        for (int i = 0; i < T11Core::kBankWordEntries; ++i)
        {
            d.core->bankWordA[i] = body[(i + shift) % bodySize] | (body[(i + 1) % bodySize] << 8);
            d.core->bankWordB[i] = body[(i + 2 + shift) % bodySize] << 4;
        }
        d.core->frameBankA = static_cast<uint16_t>(body[shift % bodySize] << 8 | body[(shift + 3) % bodySize]);
        d.core->frameBankB = static_cast<uint16_t>(body[(shift + 1) % bodySize] << 7);
        d.core->frameBankBitsA = static_cast<uint16_t>((d.core->frameBankA << 10) & 0x3C00);
        for (int layer = 0; layer < 3; ++layer)
            Cruzell_Render(1, layer, side, side);
    }
    uint8_t scores[CruzellDriver::kHighScoreBytes];
    Cruzell_GetHighScoreTable(scores);
    uint8_t block[64];
    Cruzell_ReadMemBlock(block, 0x1FF0 + body[0], 64);
    Cruzell_Dispose();
    return 0;
}

// Arbitrary bytes as the Cruzell program and board RAM: any program and any
// tile map, character map and motion-object list must run and render inside
// the driver's buffers, and wrong lengths must be refused.
//
// Input: byte 0 picks the texture width (16-526), byte 1 the texture height
// (1-256), the upload buffer's rows (1-32, bits 0-4) and the layer (0-7,
// bits 5-7; 3 and up draw nothing), byte 2 the controls; the rest
// is the fixed program (at most 32 KB) and the start of the paged image.
// After the frame ran, the same bytes overwrite the start of alpha RAM,
// playfield RAM, palette RAM and the motion-object bands, and the bank
// words, before the layers render.
//
// Work per input is bounded: the driver and its decoded graphics are built
// once per process (from a fixed pseudo-random image, the full-length path of
// the loaders); each input restarts the processor on the new program and
// runs one frame of the board's seven slices at 256 instructions a slice in
// place of 2,000, so every slice end (interrupts, band snapshots, bank
// words) happens at an eighth of the work, then renders one layer into an
// upload buffer of at most 32 rows.
#include "Assets/Cabinets/Code/T11Boards/CruzellDriver.h"
#include "Assets/Cabinets/Code/T11Boards/CruzellEntryPoints.h"
#include "Assets/Cabinets/Code/T11/T11Core.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr int kAlphaRom = 16384, kPlayfieldRom = 524288, kMobRom = 1048576, kPagedRom = 393216;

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

// The body from byte `shift` (wrapping round) over at most `length` bytes.
void Fill(uint8_t* out, size_t length, const uint8_t* body, size_t bodySize, size_t shift)
{
    const size_t at = shift % bodySize;
    const size_t total = bodySize < length ? bodySize : length;
    const size_t first = bodySize - at < total ? bodySize - at : total;
    std::memcpy(out, body + at, first);
    std::memcpy(out + first, body, total - first);
}

const std::vector<uint8_t>& PagedImage()
{
    static const std::vector<uint8_t> paged = Pattern(kPagedRom, 4);
    return paged;
}

bool SetUp()
{
    if (Cruzell_Initialize(16, 16) == 0)
        return false;
    CruzellInstance().core->sliceLength = 256;
    const std::vector<uint8_t> alpha = Pattern(kAlphaRom, 1), playfield = Pattern(kPlayfieldRom, 2),
                               mob = Pattern(kMobRom, 3);
    return Cruzell_LoadAlphaRom(alpha.data(), kAlphaRom) == 1 &&
           Cruzell_LoadPlayfieldRom(playfield.data(), kPlayfieldRom) == 1 &&
           Cruzell_LoadMobRom(mob.data(), kMobRom) == 1 &&
           Cruzell_LoadPagedRom(PagedImage().data(), kPagedRom) == 1 && Cruzell_InitializeCPU() == 1;
}

// What InitializeCPU does once the layers are built, but the layers are kept:
// their caches compare every cell with what it shows, and the driver redraws
// them whole when the bank registers differ from those of the last render,
// so they redraw only what the new input changes.
void Restart(CruzellDriver& d)
{
    d.core->ResetBoard();
    d.io->coinCounter = 0;
    std::memset(d.core->ram, 0, sizeof d.core->ram);
    std::memset(d.alphaRam, 0, T11Core::kVideoBufferSize);
    std::memset(d.playfieldRam, 0, T11Core::kVideoBufferSize);
    d.io->configuration[0] = 7;
    d.io->configuration[1] = 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    static const bool ready = SetUp();
    if (!ready)
        return 0;
    const int width = 16 + data[0] * 2;
    const int height = 1 + data[1];
    const uint8_t* body = data + 3;
    const size_t bodySize = size - 3;
    CruzellDriver& d = CruzellInstance();

    // The raw input as an image: refused unless its length happens to fit.
    const int rawLength = static_cast<int>(bodySize);
    // An input of an image's exact length is not loaded: the decoded images
    // stay what every input sees.
    if (rawLength != kAlphaRom && rawLength != kPlayfieldRom && rawLength != kMobRom && rawLength != kPagedRom)
    {
        Cruzell_LoadAlphaRom(body, rawLength);
        Cruzell_LoadPlayfieldRom(body, rawLength);
        Cruzell_LoadMobRom(body, rawLength);
        Cruzell_LoadPagedRom(body, rawLength);
    }

    Cruzell_LoadFixedCPU(body, static_cast<int>(bodySize < 32768 ? bodySize : 32768));
    const size_t paged = bodySize < static_cast<size_t>(kPagedRom) ? bodySize : kPagedRom;
    std::memcpy(d.core->bankStore, body, paged);
    Restart(d);

    Cruzell_UpdateWheel(0, data[2] * 37);
    Cruzell_UpdatePedal(0, data[2] / 200.0f);
    Cruzell_UpdateControls(0, data[2]);
    Cruzell_RunForOneFrame();
    int32_t sounds[64];
    Cruzell_GetPlayedSounds(sounds, 64);

    // The same bytes as board RAM, scroll registers and bands. The bank
    // registers come from the input, not the program, so that a change of
    // them (which redraws the tile layers whole) follows the input.
    Fill(d.alphaRam, 0x4000, body, bodySize, 0);
    Fill(d.playfieldRam, 0x4000, body, bodySize, 7);
    Fill(d.core->ram + 0x1000, 0x200, body, bodySize, 3);
    Fill(d.core->snapshots, 6 * 256 * 8, body, bodySize, 5);
    for (int i = 0; i < T11Core::kBankWordEntries; ++i)
    {
        d.core->bankWordA[i] = body[i % bodySize] | (body[(i + 1) % bodySize] << 8);
        d.core->bankWordB[i] = body[(i + 2) % bodySize] << 4;
    }
    d.core->frameBankA = static_cast<uint16_t>(body[0] << 8 | body[3 % bodySize]);
    d.core->frameBankB = static_cast<uint16_t>(body[1 % bodySize] << 7);
    d.core->frameBankBitsA = static_cast<uint16_t>((d.core->frameBankA << 10) & 0x3C00);
    d.core->frameBankBitsB = static_cast<uint16_t>((body[2 % bodySize] << 10) & 0x3C00);
    TitleUploadBuffer upload;
    if (upload.Allocate(static_cast<uint32_t>(width), 1u + (data[1] & 31u), 4, true))
        d.RenderTo(upload, 1, data[1] >> 5, width, height);

    uint8_t scores[CruzellDriver::kHighScoreBytes];
    Cruzell_GetHighScoreTable(scores);
    uint8_t block[64];
    Cruzell_ReadMemBlock(block, 0x1FF0 + data[2], 64);
    // The paged image as it was, for the next input.
    std::memcpy(d.core->bankStore, PagedImage().data(), paged);
    return 0;
}

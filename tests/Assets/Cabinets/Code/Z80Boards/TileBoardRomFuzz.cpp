// Arbitrary bytes as the program and RAM of a tile-board title: any program
// must run, and any tile map, sprite list and palette it leaves must render
// inside the frame, the caches and the upload buffer; the loaders must refuse
// wrong lengths.
//
// Input: byte 0 picks the title (bit 0) and the texture width (bits 1-7,
// 16-524), byte 1 the texture height (1-256) and the upload buffer's rows
// (1-32), byte 2 the controls; the rest is the start of the program image (ROM from
// 0x0000) and, again, the start of RAM (0xE000 up: sprite list, palette, tile
// map). Everything else of the 64 KB stays zero.
//
// Work per input is bounded: the boards and their decoded tile and sprite
// caches are built once per process (from a fixed pseudo-random image, the
// full-length path of the loaders); each input resets the core, the memory
// and the board's state, runs a sixteenth of the frame's counter/timer schedule
// twice (about 20,000 cycles with the interrupts the program enabled) and
// renders once into an upload buffer of at most 32 rows, so the conversion
// is bounded whatever texture size the input names.
#include "Assets/Cabinets/Code/Z80Boards/FrothbarDriver.h"
#include "Assets/Cabinets/Code/Common/RunList.h"
#include "Assets/Cabinets/Code/Z80Boards/TromplexDriver.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
struct Title
{
    TileBoardDriver& driver;
    int (*initTiles)(TileBoardDriver&, const uint8_t*, int);
    int (*initSprites)(TileBoardDriver&, const uint8_t*, int);
    int (*initProgram)(TileBoardDriver&, const uint8_t*, int);
    int tileBytes;
    int spriteBytes;
    int programBytes;
};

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

TromplexDriver g_tromplex;
FrothbarDriver g_frothbar;

template <class D>
Title MakeTitle(D& driver)
{
    return Title{driver,
                 [](TileBoardDriver& d, const uint8_t* p, int n) { return static_cast<D&>(d).InitTiles(p, n); },
                 [](TileBoardDriver& d, const uint8_t* p, int n) { return static_cast<D&>(d).InitSprites(p, n); },
                 [](TileBoardDriver& d, const uint8_t* p, int n) { return static_cast<D&>(d).InitProgram(p, n); },
                 D::kTileBytes,
                 D::kSpriteBytes,
                 D::kProgramBytes};
}

bool SetUp(const Title& t)
{
    if (t.driver.Initialize() == 0)
        return false;
    const std::vector<uint8_t> tiles = Pattern(static_cast<size_t>(t.tileBytes), 1);
    const std::vector<uint8_t> sprites = Pattern(static_cast<size_t>(t.spriteBytes), 2);
    return t.initTiles(t.driver, tiles.data(), t.tileBytes) == 1 &&
           t.initSprites(t.driver, sprites.data(), t.spriteBytes) == 1;
}

// The state a fresh Initialize leaves, without reallocating or re-decoding:
// the frame keeps what it showed, which the background's per-cell redraw
// makes equal to a full redraw.
void ResetBoard(TileBoardDriver& d)
{
    std::memset(d.memory, 0, 0x10000);
    d.A = d.F = d.B = d.C = d.D = d.E = 0;
    d.altA = d.altF = d.altB = d.altC = d.altD = d.altE = 0;
    d.HL = d.altHL = d.IY = d.SP = 0;
    d.I = d.R = 0;
    d.interruptEnable = 0;
    d.interruptMode = 0;
    d.SplitFlags(0);
    d.altFlags = Z80Flags();
    d.Reset();
    d.ctc.Clear();
    d.inputWord = 0;
    d.playedSounds.Clear();
    std::memset(d.video.palette, 0, sizeof d.video.palette);
    g_tromplex.lastSoundCode = -1;
    g_frothbar.previousInput = 0;
    std::memset(g_frothbar.mailbox, 0, sizeof g_frothbar.mailbox);
    g_frothbar.lastMailbox = 0;
    std::memset(g_frothbar.slots, 0, sizeof g_frothbar.slots);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static const Title titles[2] = {MakeTitle(g_tromplex), MakeTitle(g_frothbar)};
    static const bool ready = SetUp(titles[0]) && SetUp(titles[1]);
    if (!ready)
        return 0;

    const Title& t = titles[data[0] & 1];
    const int width = 16 + (data[0] >> 1) * 4;
    const int height = 1 + data[1];
    const uint8_t* body = data + 3;
    const size_t bodySize = size - 3;
    TileBoardDriver& d = t.driver;
    ResetBoard(d);

    // The raw input as an image: refused unless its length happens to fit,
    // and a refused load changes nothing.
    const int rawLength = static_cast<int>(bodySize);
    if (rawLength != t.tileBytes)
        t.initTiles(d, body, rawLength);
    if (rawLength != t.spriteBytes)
        t.initSprites(d, body, rawLength);
    if (rawLength == t.programBytes)
        t.initProgram(d, body, rawLength);

    const size_t program = bodySize < static_cast<size_t>(t.programBytes) ? bodySize : t.programBytes;
    std::memcpy(d.memory, body, program);
    const size_t ram = bodySize < 0x2000 ? bodySize : 0x2000;
    std::memcpy(d.memory + 0xE000, body, ram);
    // The palette writes of the program go through the board; the image's
    // RAM bytes are the palette RAM's contents as well.
    for (size_t i = 0; i < ram; ++i)
    {
        const uint16_t address = static_cast<uint16_t>(0xE000 + i);
        d.MemoryWrite(address, d.memory[address]);
    }

    d.UpdateControls(0, static_cast<uint32_t>(data[2]) * 0x01010101u);
    for (int part = 0; part < 2; ++part)
    {
        RunList list;
        d.ctc.BuildRunList(list.words);
        for (int i = 0; i < RunList::kCapacity && list.words[i] != 0; i += 2)
            list.words[i] = list.words[i] / 16 + 1;
        d.playedSounds.Clear();
        d.Z80Execute(list);
    }
    TitleUploadBuffer upload;
    if (upload.Allocate(static_cast<uint32_t>(width), 1u + (data[1] & 31u), 3, true))
        d.RenderTo(upload, 1, width, height, 512);
    uint8_t block[64];
    d.ReadMemBlock(block, 0xFFF0 + data[2], 64);
    return 0;
}

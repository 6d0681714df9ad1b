// Arbitrary bytes as the ROM images of a tile-board title: the loaders must
// refuse wrong lengths, and any program, tile and sprite content of the right
// length must run and render inside its buffers.
//
// Input: byte 0 picks the title (bit 0) and the texture size (bits 1-7);
// the rest is the program's start, the tile and the sprite image, each
// repeated to its exact length.
#include "TileBoardEntryPoints.h"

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
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool frothbar = data[0] & 1;
    const int side = 16 + (data[0] >> 1) * 4; // 16 .. 524
    const uint8_t* body = data + 1;
    const size_t bodySize = size - 1;

    const int tileBytes = 0x8000;
    const int spriteBytes = frothbar ? 0x20000 : 0x40000;
    const int programBytes = frothbar ? 0xE000 : 0x10000;
    int (*initialize)(int, int) = frothbar ? Frothbar_Initialize : Tromplex_Initialize;
    int (*initTiles)(const uint8_t*, int) = frothbar ? Frothbar_InitTiles : Tromplex_InitTiles;
    int (*initSprites)(const uint8_t*, int) = frothbar ? Frothbar_InitSprites : Tromplex_InitSprites;
    int (*initProgram)(const uint8_t*, int) = frothbar ? Frothbar_InitProgram : Tromplex_InitProgram;
    void (*run)() = frothbar ? Frothbar_RunForOneFrame : Tromplex_RunForOneFrame;
    void (*render)(int, int, int) = frothbar ? Frothbar_Render : Tromplex_Render;
    int (*dispose)() = frothbar ? Frothbar_Dispose : Tromplex_Dispose;

    if (initialize(side, side) == 0)
        return 0;
    // The raw input as an image: refused unless its length happens to fit.
    initTiles(body, static_cast<int>(bodySize));
    initSprites(body, static_cast<int>(bodySize));
    initProgram(body, static_cast<int>(bodySize));

    const std::vector<uint8_t> program = Repeat(body, bodySize, static_cast<size_t>(programBytes));
    const std::vector<uint8_t> tiles = Repeat(body, bodySize, tileBytes);
    const std::vector<uint8_t> sprites = Repeat(body, bodySize, static_cast<size_t>(spriteBytes));
    initTiles(tiles.data(), tileBytes);
    initSprites(sprites.data(), spriteBytes);
    initProgram(program.data(), programBytes);
    for (int frame = 0; frame < 3; ++frame)
        run();
    render(1, side, side);
    render(1, side * 2, side / 2 + 1);
    dispose();
    return 0;
}

// DmaBlitter: the DMA blitter of board types 0 and 1.
//
// The game writes the register block (ten 16-bit words from `dmaStart`) and
// then CONTROL; the core hands that write here and the whole blit runs at
// once: a rectangle of image-ROM pixels, or a constant colour, goes into the
// pixel plane of video RAM, and the PALETTE register into the bank plane
// under every pixel written. A result of 1 makes the core raise the
// blitter-complete interrupt; rejected rectangles still complete.
#pragma once

#include <cstdint>

class TMS34010Core;

class DmaBlitter
{
public:
    enum Register
    {
        CONTROL = 0, OFFSET, SRC_LOW, SRC_HIGH, DST_X, DST_Y, WIDTH, HEIGHT, PALETTE, COLOUR, kRegisterCount
    };

    // `registers` is the register block in the core's page memory (little-
    // endian words); `value` the 16-bit word written to CONTROL. Returns 1
    // when a blit was started, 0 when bit 15 of `value` is clear.
    static int Write(TMS34010Core& core, uint8_t* registers, uint32_t value);

    // Bytes of converted image data the core holds from the image region's
    // start (source bytes past them read 0).
    static uint32_t LoadedImageBytes(const TMS34010Core& core);
};

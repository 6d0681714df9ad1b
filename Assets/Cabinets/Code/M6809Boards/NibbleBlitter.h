// NibbleBlitter: the Plumora board's blitter, which copies and fills
// rectangles of video memory a nibble (pixel) at a time.
//
// The processor writes the eight registers (address AND 7); writing register
// 0 starts a blit with that value as the control byte and the others as:
// 1 solid colour, 2-3 source (high, low), 4-5 destination, 6 width XOR 4,
// 7 height XOR 4. Control bits: 0 source steps down a column (256 a byte, 1 a
// row) instead of along a row; 1 the same for the destination (its row start
// moves to the next line inside its 256-byte page); 3 zero source nibbles are
// transparent; 4 write the solid colour instead of the source; 5 shift the
// rectangle right by one nibble; 6 keep the low and 7 the high nibble of every
// destination byte. Addresses are 16 bits and wrap.
//
// Source bytes are read through the board's bus (so a ROM overlay shows);
// destination bytes below 0xC000 come straight from RAM, and every result is
// written through the bus.
#pragma once

#include <cstdint>

class M6809Bus;

class NibbleBlitter
{
public:
    NibbleBlitter(M6809Bus& board, uint8_t* ram);
    virtual ~NibbleBlitter();

    // Stores the register; writing register 0 blits and returns its cost in
    // processor cycles, 20 + 2 x the blit's count; other registers cost 0. A
    // register-0 write made by the blit itself (its destination reaching the
    // registers) is stored but starts nothing.
    virtual int WriteRegister(uint16_t address, uint8_t value);
    // Returns the count the cost is made of: 2 x width a row, 2 x width + 1
    // a row when shifting; 0 when both nibbles are kept.
    virtual int Blit(uint16_t source, uint16_t destination, int width, int height, uint8_t control);
    // Writes value (or the solid colour) into the destination byte except the
    // nibbles of keepMask (and, with control bit 3, the zero nibbles of value).
    virtual void Plot(uint16_t address, uint8_t value, uint8_t control, uint8_t keepMask, uint8_t solid);

    M6809Bus* board;
    uint8_t* ram; // 0xC000 bytes
    uint8_t registers[8] = {};

private:
    bool blitting = false;
};

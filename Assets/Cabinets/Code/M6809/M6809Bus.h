// M6809Bus: the memory bus a 6809 board presents to its M6809Core.
//
// The board implements these four operations and passes itself to the core's
// constructor; the core keeps the reference and never owns it. The core calls
// nothing else of the board.
//
// Addresses are below 0x10000 with one exception: the low byte of a 16-bit
// operand read in the direct or extended mode at 0xFFFF is read at 0x10000, so
// a board must answer that address too (a real board reads 0xFF there).
// A device register read or written through the bus may call the core's
// SetLine before the operation returns; the core copes with that.
#pragma once

#include <cstdint>

class M6809Bus
{
public:
    // The byte at the address.
    virtual uint8_t Read8(uint32_t address) = 0;
    // High byte from the address, low byte from address + 1.
    virtual uint16_t Read16(uint32_t address) = 0;
    virtual void Write8(uint32_t address, uint8_t value) = 0;
    // High byte to the address, low byte to address + 1.
    virtual void Write16(uint32_t address, uint16_t value) = 0;

protected:
    ~M6809Bus() = default;
};

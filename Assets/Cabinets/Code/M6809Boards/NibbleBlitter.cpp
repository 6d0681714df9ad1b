/*
 * Runs a whole rectangle copy or fill inside the register write that starts it. WriteRegister
 * gathers the parameters from the register array, Blit walks the rows and works out what each
 * destination byte gets, and Plot merges that value with the old byte under a mask of nibbles to
 * keep. The count Blit returns becomes the cycle cost that WriteRegister hands to its caller.
 */
#include "Assets/Cabinets/Code/M6809Boards/NibbleBlitter.h"

#include "Assets/Cabinets/Code/M6809/M6809Bus.h"

namespace
{
uint8_t SwapNibbles(uint8_t v) { return static_cast<uint8_t>((v << 4) | (v >> 4)); }
}

NibbleBlitter::NibbleBlitter(M6809Bus& board_, uint8_t* ram_) : board(&board_), ram(ram_) {}

NibbleBlitter::~NibbleBlitter() = default;

int NibbleBlitter::WriteRegister(uint16_t address, uint8_t value)
{
    const int reg = address & 7;
    registers[reg] = value;
    if (reg != 0 || blitting)
        return 0;
    blitting = true;
    const uint16_t source = static_cast<uint16_t>((registers[2] << 8) | registers[3]);
    const uint16_t destination = static_cast<uint16_t>((registers[4] << 8) | registers[5]);
    // The blit works from copies taken before its first byte is written, the solid colour
    // included, so destination writes that land on the registers do not change the rectangle in
    // progress. With 0x0C and 0x14 in registers 6 and 7 it is 8 wide and 16 high; unshifted, that
    // counts 256 and costs 532 cycles.
    const int count = Blit(source, destination, registers[6] ^ 4, registers[7] ^ 4, value);
    blitting = false;
    return 20 + 2 * count;
}

int NibbleBlitter::Blit(uint16_t source, uint16_t destination, int width, int height, uint8_t control)
{
    const uint8_t keep = static_cast<uint8_t>(((control & 0x40) != 0 ? 0x0F : 0) | ((control & 0x80) != 0 ? 0xF0 : 0));
    if (keep == 0xFF)
        return 0;
    const bool sourceColumns = (control & 0x01) != 0;
    const bool destinationColumns = (control & 0x02) != 0;
    const uint16_t sourceStep = sourceColumns ? 256 : 1;
    const uint16_t sourceRowStep = sourceColumns ? 1 : static_cast<uint16_t>(width);
    const uint16_t destinationStep = destinationColumns ? 256 : 1;
    const uint8_t solid = registers[1];
    int count = 0;
    uint16_t sourceRow = source, destinationRow = destination;
    for (int y = 0; y < height; ++y)
    {
        uint16_t s = sourceRow, d = destinationRow;
        if ((control & 0x20) == 0)
        {
            for (int x = 0; x < width; ++x)
            {
                Plot(d, board->Read8(s), control, keep, solid);
                s = static_cast<uint16_t>(s + sourceStep);
                d = static_cast<uint16_t>(d + destinationStep);
            }
            count += 2 * width;
        }
        else if (width >= 1)
        {
            // Shifted right by one nibble: each byte takes the low nibble of
            // the byte before it and the high nibble of its own source byte,
            // and one more byte takes the last low nibble.
            const uint8_t shiftedSolid = SwapNibbles(solid);
            // The shift moves a source high nibble into a destination low nibble, so the masks
            // swap along with the data. Source bytes 0x12, 0x34 are plotted as 0x01, 0x23 and
            // 0x40, where the high nibble of the first byte and the low nibble of the last stay as
            // they were.
            const uint8_t shiftedKeep = SwapNibbles(keep);
            uint8_t previous = board->Read8(s);
            Plot(d, static_cast<uint8_t>(previous >> 4), control,
                 static_cast<uint8_t>(0xF0 | ((control & 0x80) != 0 ? 0x0F : 0)), shiftedSolid);
            for (int x = 1; x < width; ++x)
            {
                s = static_cast<uint16_t>(s + sourceStep);
                d = static_cast<uint16_t>(d + destinationStep);
                const uint8_t current = board->Read8(s);
                Plot(d, static_cast<uint8_t>(((previous << 8) | current) >> 4), control, shiftedKeep, shiftedSolid);
                previous = current;
            }
            d = static_cast<uint16_t>(d + destinationStep);
            Plot(d, static_cast<uint8_t>(previous << 4), control,
                 static_cast<uint8_t>(0x0F | ((control & 0x40) != 0 ? 0xF0 : 0)), shiftedSolid);
            count += 2 * width + 1;
        }
        // A column source carries into the next page, 0x12FF to 0x1300, whereas a column
        // destination wraps inside its page, 0x12FF to 0x1200.
        sourceRow = static_cast<uint16_t>(sourceRow + sourceRowStep);
        if (destinationColumns)
            destinationRow = static_cast<uint16_t>((destinationRow & 0xFF00) | ((destinationRow + 1) & 0xFF));
        else
            destinationRow = static_cast<uint16_t>(destinationRow + width);
    }
    return count;
}

void NibbleBlitter::Plot(uint16_t address, uint8_t value, uint8_t control, uint8_t keepMask, uint8_t solid)
{
    const uint8_t old = address < 0xC000 ? ram[address] : board->Read8(address);
    if ((control & 0x08) != 0)
    {
        // Transparency tests the source value even when the solid colour is drawn, which fills a
        // source shape with one colour. Without the solid bit, old byte 0xAB and value 0x05 give
        // 0xA5.
        if ((value & 0xF0) == 0)
            keepMask |= 0xF0;
        if ((value & 0x0F) == 0)
            keepMask |= 0x0F;
    }
    const uint8_t in = (control & 0x10) != 0 ? solid : value;
    board->Write8(address, static_cast<uint8_t>((old & keepMask) | (in & ~keepMask)));
}

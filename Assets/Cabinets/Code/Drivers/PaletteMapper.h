// PaletteMapper: turns the words of a board's palette RAM into entries of a
// colour table (4 bytes an entry: R, G, B, A). Each board supplies its own
// mappers with their ranges and colour arithmetic.
#pragma once

#include <cstdint>

class PaletteMapper
{
public:
    PaletteMapper(const uint16_t* paletteRam_, uint8_t* colourTable_)
        : paletteRam(paletteRam_), colourTable(colourTable_) {}

    // Converts the palette RAM words this mapper covers; returns the set of
    // palette groups that changed, or 0 where the board does not track it.
    virtual uint32_t Refresh() = 0;
    // First colour-table entry of palette `palette`.
    virtual int ColourBase(int palette) = 0;
    virtual ~PaletteMapper() = default;

    const uint16_t* paletteRam; // board RAM, not owned
    uint8_t* colourTable;       // not owned
};

// The home-made Cruzell program and the board data it copies into place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CruzellHomemadeSet
{
    std::vector<uint8_t> fixed; // 32 KB seen at T-11 0x8000-0xFFFF
    std::vector<uint8_t> paged; // 393,216 bytes: banks 0-47 of 8 KB
};

// Assembles the program into `fixed` and lays its tables (palette, character
// map, playfield map) into banks of `paged`; false with `error` on failure.
bool BuildCruzellProgram(CruzellHomemadeSet& set, std::string& error);

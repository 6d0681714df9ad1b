// The Mazewick board's fixed colour table and star field.
#pragma once

#include <cstdint>

struct StarPosition
{
    int16_t line;
    int16_t column;
};

struct MazewickTables
{
    static constexpr int kColours = 256;
    static constexpr int kStars = 256;
    static constexpr int kStarLines = 204;
    static constexpr int kStarColumns = 320;

    // Colour `index` (taken modulo 256) as 0xRRGGBB.
    static uint32_t Colour(int index);
    // The kStars star positions, in the order of the board's table.
    static const StarPosition* Stars();
    // Whether the star field marks the pixel; lines from 204 on have no stars.
    static bool StarAt(int line, int column);
    // The star bits of a line (column c is bit c % 8 of byte c / 8, kStarColumns
    // columns), or null for a line outside the bitmap.
    static const uint8_t* StarRow(int line);
};

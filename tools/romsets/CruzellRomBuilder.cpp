// cruzell_rombuilder DATA_DIR OUT_DIR
//
// Builds the home-made Cruzell ROM set: the program and its tables
// (program.cpp, through the T-11 encoder) as fixed.bin and paged.bin, and the
// graphics descriptions alpha.txt, playfield.txt and mob.txt (the romimage
// text format) packed into the board's three graphics ROM layouts as
// alpha.bin, playfield.bin and mob.bin.
//
// The descriptions draw the graphics as they appear on the upright picture;
// packing undoes what the board does to them: playfield and alphanumeric
// tiles are stored turned a quarter clockwise in their bit-plane layouts, and
// a 32 x 32 object becomes four 16 x 16 cells laid out for the motion-object
// strips (the lower half in cells 4n and 4n + 1, the upper in 4n + 2 and
// 4n + 3, each strip line running up the picture).
#include "tools/romimage/RomImage.h"
#include "data/roms/cruzell/program.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
bool ReadText(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The stored (unturned) pixel (row, column) of a tile drawn upright: the
// board turns stored tiles a quarter counter-clockwise.
int Stored(const std::array<uint8_t, 64>& upright, int row, int column)
{
    return upright[(7 - column) * 8 + row];
}

// Sets the two bit planes of pixel p (0-3) of a half row in byte b.
void SetTwoPlanes(uint8_t& b, int p, int v)
{
    if (v & 1)
        b = static_cast<uint8_t>(b | (1 << (3 - p)));
    if (v & 2)
        b = static_cast<uint8_t>(b | (1 << (7 - p)));
}

bool PackAlpha(const GraphicsSet& set, std::vector<uint8_t>& rom, std::string& error)
{
    rom.assign(16384, 0);
    for (const auto& [index, tile] : set.tiles)
    {
        if (index < 0 || index >= 1024)
            return error = "character " + std::to_string(index) + " is past 1023", false;
        for (int j = 0; j < 8; ++j)
            for (int x = 0; x < 8; ++x)
            {
                const int v = Stored(tile, j, x);
                if (v > 3)
                    return error = "character " + std::to_string(index) + " uses a colour above 3", false;
                SetTwoPlanes(rom[index * 16 + j * 2 + x / 4], x % 4, v);
            }
    }
    return true;
}

bool PackPlayfield(const GraphicsSet& set, std::vector<uint8_t>& rom, std::string& error)
{
    rom.assign(524288, 0);
    for (const auto& [index, tile] : set.tiles)
    {
        if (index < 0 || index >= 16384)
            return error = "tile " + std::to_string(index) + " is past 16383", false;
        for (int j = 0; j < 8; ++j)
            for (int x = 0; x < 8; ++x)
            {
                const int v = Stored(tile, j, x);
                const int at = index * 32 + j * 4 + (x / 4) * 2;
                SetTwoPlanes(rom[at], x % 4, v & 3);
                SetTwoPlanes(rom[at + 1], x % 4, v >> 2);
            }
    }
    return true;
}

// Writes colour v at byte n (0-255) of motion-object cell `cell` as the
// decoder will find it.
void PutCellByte(std::vector<uint8_t>& rom, int cell, int n, int v)
{
    // Output blocks of 2048 tiles come from these source blocks.
    static const int kSourceOf[16] = {1, 3, 5, 7, 0, 2, 4, 6, 9, 11, 13, 15, 8, 10, 12, 14};
    const int decoded = cell * 256 + n;
    const int tile = decoded / 64, q = decoded % 64;
    const int row = q / 8, column = q % 8;
    const int at = kSourceOf[tile / 2048] * 0x8000 + (tile % 2048) * 16 + row * 2 + column / 4;
    SetTwoPlanes(rom[at], column % 4, v & 3);
    SetTwoPlanes(rom[at + 0x80000], column % 4, v >> 2);
}

bool PackMob(const GraphicsSet& set, std::vector<uint8_t>& rom, std::string& error)
{
    rom.assign(1048576, 0);
    for (const auto& [index, sprite] : set.sprites)
    {
        if (index < 1 || 4 * index + 3 >= 8192)
            return error = "object " + std::to_string(index) + " is outside 1-2047", false;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
            {
                // Strip line r runs across the picture (x); byte k of the line
                // goes up it from the object's bottom edge.
                const int lower = y >= 16;
                const int cell = 4 * index + (lower ? 0 : 2) + x / 16;
                const int k = lower ? 31 - y : 15 - y;
                PutCellByte(rom, cell, (x % 16) * 16 + k, sprite[y * 32 + x]);
            }
    }
    return true;
}

bool Parse(const std::string& dir, const char* name, GraphicsSet& set, std::string& error)
{
    std::string text;
    if (!ReadText(dir + "/" + name, text))
        return error = std::string("cannot read ") + name, false;
    if (!ParseGraphics(text, set, error))
        return error = std::string(name) + ": " + error, false;
    return true;
}
} // namespace

const char kUsage[] = "usage: cruzell_rombuilder DATA_DIR OUT_DIR\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 3)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string in = argv[1], out = argv[2];
    std::string error;
    CruzellHomemadeSet set;
    GraphicsSet alpha, playfield, mob;
    std::vector<uint8_t> alphaRom, playfieldRom, mobRom;
    if (!BuildCruzellProgram(set, error) || !Parse(in, "alpha.txt", alpha, error) ||
        !Parse(in, "playfield.txt", playfield, error) || !Parse(in, "mob.txt", mob, error) ||
        !PackAlpha(alpha, alphaRom, error) || !PackPlayfield(playfield, playfieldRom, error) ||
        !PackMob(mob, mobRom, error))
    {
        std::fprintf(stderr, "cruzell_rombuilder: %s\n", error.c_str());
        return 1;
    }
    if (!WriteFile(out + "/alpha.bin", alphaRom) || !WriteFile(out + "/playfield.bin", playfieldRom) ||
        !WriteFile(out + "/mob.bin", mobRom) || !WriteFile(out + "/fixed.bin", set.fixed) ||
        !WriteFile(out + "/paged.bin", set.paged))
    {
        std::fprintf(stderr, "cruzell_rombuilder: cannot write into %s\n", out.c_str());
        return 1;
    }
    return 0;
}

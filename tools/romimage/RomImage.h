// Packing home-made graphics into a title's ROM image layout.
//
// The graphics are described as text, one grid of hex digits per tile or
// sprite ('.' is colour 0):
//
//   # a comment       (comment lines and blank lines are skipped everywhere)
//   tile 1            an 8 x 8 tile: 8 lines of 8 digits follow
//   tile 2 solid 5    an 8 x 8 tile of one colour
//   sprite 0          a 32 x 32 sprite: up to 32 lines of up to 32 digits
//                     (missing pixels are colour 0); a line "end" closes
//                     a sprite of fewer than 32 lines
//   widetile 3        a 32 x 16 tile (layouts with wide tiles): 16 lines of
//                     32 digits
//   alpha 65          an 8 x 8 character of the alpha overlay: 8 lines of 8
//                     digits 0-3
//
// Every kind also takes "solid C" in place of its grid.
//
// A layout says how large each image is and how the title's board expects
// it: tiles in two planes (low plane first, high plane from the middle), each
// byte four pixels in bit pairs; sprites in four interleaved quarters, two
// pixels a byte; for some titles the tile image is stored complemented. A
// layout with an alpha image stores its characters as one plane, 16 bytes a
// character, four pixels a byte in bit pairs.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct GraphicsSet
{
    std::map<int, std::array<uint8_t, 64>> tiles;     // 8 x 8, row-major
    std::map<int, std::array<uint8_t, 1024>> sprites; // 32 x 32, row-major
    std::map<int, std::array<uint8_t, 512>> wideTiles; // 32 x 16, row-major
    std::map<int, std::array<uint8_t, 64>> alpha;      // 8 x 8, row-major, 0-3
};

struct TitleLayout
{
    const char* name;
    int tileBytes;
    bool complementTiles;
    int spriteBytes;
    int tileWidth = 8; // 8 x 8 tiles, or 32 x 16 wide tiles
    int tileHeight = 8;
    int alphaBytes = 0; // 0: the layout has no alpha image
};

// The layout named `name`, or null.
const TitleLayout* FindLayout(const std::string& name);

// Parses a description; false with a message naming the line on error.
bool ParseGraphics(const std::string& text, GraphicsSet& out, std::string& error);

// Packs the set into the layout's images; false when a tile or sprite number
// does not fit the image.
bool PackTiles(const GraphicsSet& set, const TitleLayout& layout, std::vector<uint8_t>& image, std::string& error);
bool PackSprites(const GraphicsSet& set, const TitleLayout& layout, std::vector<uint8_t>& image, std::string& error);
bool PackAlpha(const GraphicsSet& set, const TitleLayout& layout, std::vector<uint8_t>& image, std::string& error);

// A board image made of parts of an assembled program: for each part an
// 8-byte header of zeros, then `length` bytes of the program from `address`
// (bytes past the program's end are zero).
struct ImagePart
{
    int address;
    int length;
};
std::vector<uint8_t> BuildPartImage(const std::vector<uint8_t>& program, const std::vector<ImagePart>& parts);

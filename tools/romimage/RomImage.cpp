/*
 * Turns a text description of graphics into the byte images a title's board layout calls for.
 * ParseGraphics fills a GraphicsSet with one byte per pixel, keyed by kind and number. PackTiles,
 * PackSprites and PackAlpha then read that set with a layout from FindLayout, and each rebuilds
 * its own image from zeros, so they can run in any order. Whether a number fits is known only at
 * packing, since parsing has no layout. BuildPartImage stands apart and cuts pieces out of an
 * assembled program.
 */
#include "tools/romimage/RomImage.h"

#include <cstring>
#include <sstream>

namespace
{
// Image sizes fix the capacities: 0x8000 tile bytes give two planes of 0x4000, so 1024 tiles of 16
// bytes, or 128 wide tiles of 128 bytes; 0x20000 sprite bytes give 256 sprites of 512.
const TitleLayout kLayouts[] = {
    {"tromplex", 0x8000, true, 0x40000},
    {"frothbar", 0x8000, false, 0x20000},
    {"roadvane", 0x8000, false, 0x20000, 32, 16, 4096},
};

// The kinds of image a description holds.
struct Kind
{
    const char* name;
    int width, height;
    bool exactRows; // else fewer rows may be closed by "end"
    int maxDigit;
};
const Kind kKinds[] = {
    {"tile", 8, 8, true, 15},
    {"sprite", 32, 32, false, 15},
    {"widetile", 32, 16, true, 15},
    {"alpha", 8, 8, true, 3},
};

// N must equal the kind's width times height, because exactly N bytes are copied out of pixels.
// Numbers are unique per kind only: tile 1 and sprite 1 can coexist.
template <size_t N>
bool Store(std::map<int, std::array<uint8_t, N>>& images, int index, const std::vector<uint8_t>& pixels,
           const std::string& kind, int line, std::string& error)
{
    if (images.count(index))
    {
        error = "line " + std::to_string(line) + ": " + kind + " " + std::to_string(index) + " is described twice";
        return false;
    }
    std::memcpy(images[index].data(), pixels.data(), N);
    return true;
}

int Digit(char c)
{
    if (c == '.')
        return 0;
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Carriage returns are stripped too, so descriptions with CRLF line ends parse the same. An
// all-blank string returns early because substr would throw on npos.
std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::string At(int line, const std::string& what)
{
    return "line " + std::to_string(line) + ": " + what;
}
}

const TitleLayout* FindLayout(const std::string& name)
{
    for (const TitleLayout& l : kLayouts)
        if (name == l.name)
            return &l;
    return nullptr;
}

// On failure, out keeps the images stored before the bad line. Images already in out on entry
// count as duplicates too.
bool ParseGraphics(const std::string& text, GraphicsSet& out, std::string& error)
{
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);

    size_t i = 0;
    // Leaves i one past the returned line, which is that line's 1-based number, as the messages
    // use it. Since blank lines are skipped inside grids as well, an empty sprite row has to be
    // written as at least one '.'.
    auto nextLine = [&](std::string& l) {
        while (i < lines.size())
        {
            l = Trim(lines[i++]);
            if (!l.empty() && l[0] != '#')
                return true;
        }
        return false;
    };

    std::string line;
    while (nextLine(line))
    {
        // Taken before the grid is read, so that a duplicate is reported at its heading rather
        // than at its last row.
        const int number = static_cast<int>(i);
        std::istringstream words(line);
        std::string word, extra;
        long index = -1;
        words >> word >> index;
        const Kind* kind = nullptr;
        for (const Kind& k : kKinds)
            if (word == k.name)
                kind = &k;
        if (kind == nullptr || words.fail() || index < 0 || index > 0xFFFF)
        {
            error = At(number, "expected \"tile N\", \"widetile N\", \"alpha N\" or \"sprite N\", got \"" + line + "\"");
            return false;
        }
        // Zero-filled so that short sprite rows and rows after "end" come out as colour 0.
        std::vector<uint8_t> pixels(static_cast<size_t>(kind->width) * kind->height, 0);
        if (words >> extra)
        {
            int colour = -1;
            std::string rest;
            if (extra == "solid" && (words >> rest) && rest.size() == 1)
                colour = Digit(rest[0]);
            // The last extraction must fail: it rejects trailing words, as in "tile 2 solid 5 6".
            if (colour < 0 || colour > kind->maxDigit || (words >> rest))
            {
                error = At(number, "expected \"" + word + " N solid C\" with one " +
                                       (kind->maxDigit == 15 ? "hex digit C" : "digit C of 0-3"));
                return false;
            }
            std::memset(pixels.data(), colour, pixels.size());
        }
        else
        {
            for (int row = 0; row < kind->height; ++row)
            {
                std::string grid;
                if (!nextLine(grid))
                {
                    // The end of the text closes a sprite just as "end" does, but leaves the other
                    // kinds incomplete.
                    if (kind->exactRows)
                    {
                        error = At(static_cast<int>(i), word + " " + std::to_string(index) + " has fewer than " +
                                                            std::to_string(kind->height) + " rows");
                        return false;
                    }
                    break;
                }
                // No clash with a pixel row is possible, as 'n' is not a hex digit. After a full
                // 32 rows "end" is not consumed here and would be rejected as a heading.
                if (!kind->exactRows && grid == "end")
                    break;
                const int digits = static_cast<int>(grid.size());
                // The width check also keeps the writes below inside their row of pixels.
                if (digits > kind->width || (kind->exactRows && digits != kind->width))
                {
                    error = At(static_cast<int>(i), word + " rows hold " + (kind->exactRows ? "exactly " : "at most ") +
                                                        std::to_string(kind->width) + " digits");
                    return false;
                }
                for (size_t c = 0; c < grid.size(); ++c)
                {
                    const int d = Digit(grid[c]);
                    if (d < 0 || d > kind->maxDigit)
                    {
                        error = At(static_cast<int>(i), std::string("not a colour digit: '") + grid[c] + "'");
                        return false;
                    }
                    pixels[row * kind->width + c] = static_cast<uint8_t>(d);
                }
            }
        }
        const int n = static_cast<int>(index);
        const bool stored = word == "tile"       ? Store(out.tiles, n, pixels, word, number, error)
                            : word == "sprite"   ? Store(out.sprites, n, pixels, word, number, error)
                            : word == "widetile" ? Store(out.wideTiles, n, pixels, word, number, error)
                                                 : Store(out.alpha, n, pixels, word, number, error);
        if (!stored)
            return false;
    }
    return true;
}

namespace
{
// Packs one 2-bit plane pixel: four pixels a byte, the leftmost in bits 7-6.
void PutPair(std::vector<uint8_t>& image, int byte, int column, int value)
{
    // ORs into the byte, so the image must start zeroed and each pixel be written once. Column 5
    // with value 2 shifts by 4 and sets 0x20.
    image[byte] |= static_cast<uint8_t>((value & 3) << (6 - 2 * (column % 4)));
}
}

bool PackTiles(const GraphicsSet& set, const TitleLayout& layout, std::vector<uint8_t>& image, std::string& error)
{
    image.assign(layout.tileBytes, 0);
    const bool wide = layout.tileWidth == 32;
    // A set with the wrong tile size is refused up front; pack reads tileWidth x tileHeight pixels
    // and would otherwise run past a 64-pixel tile or misread a wide one.
    if (wide ? !set.tiles.empty() : !set.wideTiles.empty())
    {
        error = std::string("the ") + layout.name + " layout takes " + (wide ? "\"widetile\"" : "\"tile\"") +
                " tiles only";
        return false;
    }
    const int half = layout.tileBytes / 2;
    const int bytesPerRow = layout.tileWidth / 4;
    const int bytesPerTile = bytesPerRow * layout.tileHeight;
    const int count = half / bytesPerTile;
    auto pack = [&](int n, const uint8_t* pixels) {
        if (n >= count)
        {
            error = "tile " + std::to_string(n) + " does not fit a " + layout.name + " image of " +
                    std::to_string(count) + " tiles";
            return false;
        }
        for (int row = 0; row < layout.tileHeight; ++row)
            for (int column = 0; column < layout.tileWidth; ++column)
            {
                // Colour 13 (binary 1101) puts 01 in the low plane and 11 in the high one. For 8 x
                // 8 tiles, tile 2, row 3, column 5 lands in byte 32 + 6 + 1 = 39 of each plane.
                const int colour = pixels[row * layout.tileWidth + column];
                const int byte = n * bytesPerTile + row * bytesPerRow + column / 4;
                PutPair(image, byte, column, colour);
                PutPair(image, half + byte, column, colour >> 2);
            }
        return true;
    };
    for (const auto& [n, pixels] : set.tiles)
        if (!pack(n, pixels.data()))
            return false;
    for (const auto& [n, pixels] : set.wideTiles)
        if (!pack(n, pixels.data()))
            return false;
    // Done last, since PutPair needs zeroed bytes. Tiles that were not described become 0xFF
    // bytes.
    if (layout.complementTiles)
        for (uint8_t& b : image)
            b = static_cast<uint8_t>(~b);
    return true;
}

bool PackAlpha(const GraphicsSet& set, const TitleLayout& layout, std::vector<uint8_t>& image, std::string& error)
{
    image.assign(layout.alphaBytes, 0);
    // Without alpha characters, a layout lacking an alpha image succeeds with an empty result.
    if (layout.alphaBytes == 0 && !set.alpha.empty())
    {
        error = std::string("the ") + layout.name + " layout has no alpha image";
        return false;
    }
    const int count = layout.alphaBytes / 16;
    for (const auto& [n, pixels] : set.alpha)
    {
        if (n >= count)
        {
            error = "alpha " + std::to_string(n) + " does not fit a " + layout.name + " image of " +
                    std::to_string(count) + " characters";
            return false;
        }
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column)
                PutPair(image, n * 16 + row * 2 + column / 4, column, pixels[row * 8 + column]);
    }
    return true;
}

std::vector<uint8_t> BuildPartImage(const std::vector<uint8_t>& program, const std::vector<ImagePart>& parts)
{
    std::vector<uint8_t> image;
    for (const ImagePart& part : parts)
    {
        image.insert(image.end(), 8, 0);
        for (int i = 0; i < part.length; ++i)
        {
            const size_t a = static_cast<size_t>(part.address) + static_cast<size_t>(i);
            // A part at address 96 of a 100-byte program with length 8 yields 4 program bytes,
            // then 4 zeros. A negative address makes the whole part zeros.
            image.push_back(part.address >= 0 && a < program.size() ? program[a] : 0);
        }
    }
    return image;
}

bool PackSprites(const GraphicsSet& set, const TitleLayout& layout, std::vector<uint8_t>& image, std::string& error)
{
    image.assign(layout.spriteBytes, 0);
    const int quarter = layout.spriteBytes / 4;
    const int count = layout.spriteBytes / 512;
    for (const auto& [s, pixels] : set.sprites)
    {
        if (s >= count)
        {
            error = "sprite " + std::to_string(s) + " does not fit a " + layout.name + " image of " +
                    std::to_string(count) + " sprites";
            return false;
        }
        // k counts the 16 pixel pairs of a row, and successive pairs go to successive quarters, 4
        // bytes a row in each. Pair 5 (pixels 10 and 11) lands in quarter 1, byte 1 of the row,
        // with the left pixel in the high nibble.
        for (int r = 0; r < 32; ++r)
            for (int k = 0; k < 16; ++k)
                image[(k % 4) * quarter + s * 128 + r * 4 + k / 4] =
                    static_cast<uint8_t>((pixels[r * 32 + 2 * k] << 4) | pixels[r * 32 + 2 * k + 1]);
    }
    return true;
}

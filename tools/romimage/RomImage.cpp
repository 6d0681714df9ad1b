#include "RomImage.h"

#include <cstring>
#include <sstream>

namespace
{
const TitleLayout kLayouts[] = {
    {"tromplex", 0x8000, true, 0x40000},
    {"frothbar", 0x8000, false, 0x20000},
};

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

bool ParseGraphics(const std::string& text, GraphicsSet& out, std::string& error)
{
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);

    size_t i = 0;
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
        const int number = static_cast<int>(i);
        std::istringstream words(line);
        std::string kind, extra;
        long index = -1;
        words >> kind >> index;
        if ((kind != "tile" && kind != "sprite") || words.fail() || index < 0 || index > 0xFFFF)
        {
            error = At(number, "expected \"tile N\" or \"sprite N\", got \"" + line + "\"");
            return false;
        }
        const bool tile = kind == "tile";
        const int size = tile ? 8 : 32;
        std::vector<uint8_t> pixels(static_cast<size_t>(size) * size, 0);
        if (words >> extra)
        {
            int colour = -1;
            std::string rest;
            if (extra == "solid" && (words >> rest) && rest.size() == 1)
                colour = Digit(rest[0]);
            if (colour < 0 || (words >> rest))
            {
                error = At(number, "expected \"" + kind + " N solid C\" with one hex digit C");
                return false;
            }
            std::memset(pixels.data(), colour, pixels.size());
        }
        else
        {
            for (int row = 0; row < size; ++row)
            {
                std::string grid;
                if (!nextLine(grid))
                {
                    if (tile)
                    {
                        error = At(static_cast<int>(i), "tile " + std::to_string(index) + " has fewer than 8 rows");
                        return false;
                    }
                    break;
                }
                if (!tile && grid == "end")
                    break;
                if (static_cast<int>(grid.size()) > size || (tile && grid.size() != 8))
                {
                    error = At(static_cast<int>(i), kind + " rows hold " + (tile ? "exactly 8" : "at most 32") + " digits");
                    return false;
                }
                for (size_t c = 0; c < grid.size(); ++c)
                {
                    const int d = Digit(grid[c]);
                    if (d < 0)
                    {
                        error = At(static_cast<int>(i), std::string("not a colour digit: '") + grid[c] + "'");
                        return false;
                    }
                    pixels[row * size + c] = static_cast<uint8_t>(d);
                }
            }
        }
        if (tile)
        {
            if (out.tiles.count(index))
            {
                error = At(number, "tile " + std::to_string(index) + " is described twice");
                return false;
            }
            std::memcpy(out.tiles[index].data(), pixels.data(), 64);
        }
        else
        {
            if (out.sprites.count(index))
            {
                error = At(number, "sprite " + std::to_string(index) + " is described twice");
                return false;
            }
            std::memcpy(out.sprites[index].data(), pixels.data(), 1024);
        }
    }
    return true;
}

bool PackTiles(const GraphicsSet& set, const TitleLayout& layout, std::vector<uint8_t>& image, std::string& error)
{
    image.assign(layout.tileBytes, 0);
    const int half = layout.tileBytes / 2;
    const int count = layout.tileBytes / 32;
    for (const auto& [n, pixels] : set.tiles)
    {
        if (n >= count)
        {
            error = "tile " + std::to_string(n) + " does not fit a " + layout.name + " image of " + std::to_string(count) +
                    " tiles";
            return false;
        }
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column)
            {
                const int colour = pixels[row * 8 + column];
                const int byte = n * 16 + row * 2 + column / 4;
                const int shift = 6 - 2 * (column % 4);
                image[byte] |= static_cast<uint8_t>((colour & 3) << shift);
                image[half + byte] |= static_cast<uint8_t>(((colour >> 2) & 3) << shift);
            }
    }
    if (layout.complementTiles)
        for (uint8_t& b : image)
            b = static_cast<uint8_t>(~b);
    return true;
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
        for (int r = 0; r < 32; ++r)
            for (int k = 0; k < 16; ++k)
                image[(k % 4) * quarter + s * 128 + r * 4 + k / 4] =
                    static_cast<uint8_t>((pixels[r * 32 + 2 * k] << 4) | pixels[r * 32 + 2 * k + 1]);
    }
    return true;
}

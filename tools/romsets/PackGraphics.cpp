// m68000boards_pack LAYOUT DESCRIPTION OUT
// m68000boards_pack zeros COUNT OUT
//
// Packs the tiles and sprites of a text description (the romimage format)
// into the one-byte-a-pixel graphics image of a 68000-board title:
//
//   hoopstrel      0x140000 bytes: sprite n (32 x 32) at 1024 n, tile n (8 x 8)
//                  at 0x100000 + 64 n
//   dunvarra-mob   at most 0xC0000 bytes: tile n at 64 n
//   dunvarra-an    0x8000 bytes: character n (a tile of digits 0-3) at 64 n
//
// The tile image of Dunvarra ends after its highest tile; the loaders take any
// length up to their area. "zeros" writes COUNT zero bytes (a blank EEPROM).
#include "tools/romimage/RomImage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{
struct Layout
{
    const char* name;
    size_t size;
    bool fixedSize;
    size_t tileBase;
    bool sprites;
    int maxPixel;
};

const Layout kLayouts[] = {
    {"hoopstrel", 0x140000, true, 0x100000, true, 15},
    {"dunvarra-mob", 0xC0000, false, 0, false, 15},
    {"dunvarra-an", 0x8000, true, 0, false, 3},
};

int Fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "m68000boards_pack: %s%s\n", what, detail.c_str());
    return 1;
}
} // namespace

const char kUsage[] = "usage: m68000boards_pack hoopstrel|dunvarra-mob|dunvarra-an DESCRIPTION OUT\n"
                      "       m68000boards_pack zeros COUNT OUT\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 4)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "zeros") == 0)
    {
        const long count = std::strtol(argv[2], nullptr, 10);
        if (count < 1 || count > 0x1000000)
            return Fail("zeros wants a count of bytes, got ", argv[2]);
        std::ofstream out(argv[3], std::ios::binary);
        const std::vector<char> zeros(static_cast<size_t>(count), 0);
        out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
        return out ? 0 : Fail("cannot write ", argv[3]);
    }
    const Layout* layout = nullptr;
    for (const Layout& l : kLayouts)
        if (std::strcmp(argv[1], l.name) == 0)
            layout = &l;
    if (layout == nullptr)
        return Fail("unknown layout ", argv[1]);
    std::ifstream in(argv[2], std::ios::binary);
    if (!in)
        return Fail("cannot read ", argv[2]);
    std::stringstream text;
    text << in.rdbuf();
    GraphicsSet set;
    std::string error;
    if (!ParseGraphics(text.str(), set, error))
        return Fail("", std::string(argv[2]) + ": " + error);
    if (!layout->sprites && !set.sprites.empty())
        return Fail("sprites are not part of the layout ", layout->name);

    std::vector<uint8_t> image(layout->size, 0);
    size_t end = 0;
    for (const auto& [n, pixels] : set.sprites)
    {
        const size_t at = static_cast<size_t>(n) * 1024;
        if (n < 0 || at + 1024 > layout->tileBase)
            return Fail("sprite number out of range: ", std::to_string(n));
        std::memcpy(image.data() + at, pixels.data(), 1024);
    }
    for (const auto& [n, pixels] : set.tiles)
    {
        const size_t at = layout->tileBase + static_cast<size_t>(n) * 64;
        if (n < 0 || at + 64 > layout->size)
            return Fail("tile number out of range: ", std::to_string(n));
        for (uint8_t p : pixels)
            if (p > layout->maxPixel)
                return Fail("pixel value too large in tile ", std::to_string(n));
        std::memcpy(image.data() + at, pixels.data(), 64);
        end = at + 64 > end ? at + 64 : end;
    }
    if (!layout->fixedSize)
        image.resize(end > 0 ? end : 64);
    std::ofstream out(argv[3], std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!out)
        return Fail("cannot write ", argv[3]);
    return 0;
}

// romimage LAYOUT DESCRIPTION TILES_OUT SPRITES_OUT
//
// Packs the tiles and sprites of a text description (see RomImage.h) into the
// tile and sprite ROM images of a title's layout.
#include "RomImage.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
bool WriteFile(const char* path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
}

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: romimage LAYOUT DESCRIPTION TILES_OUT SPRITES_OUT\n");
        return 2;
    }
    const TitleLayout* layout = FindLayout(argv[1]);
    if (layout == nullptr)
    {
        std::fprintf(stderr, "romimage: unknown layout \"%s\"\n", argv[1]);
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "romimage: cannot read %s\n", argv[2]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    GraphicsSet set;
    std::string error;
    std::vector<uint8_t> tiles, sprites;
    if (!ParseGraphics(text.str(), set, error) || !PackTiles(set, *layout, tiles, error) ||
        !PackSprites(set, *layout, sprites, error))
    {
        std::fprintf(stderr, "romimage: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    if (!WriteFile(argv[3], tiles) || !WriteFile(argv[4], sprites))
    {
        std::fprintf(stderr, "romimage: cannot write the images\n");
        return 1;
    }
    return 0;
}

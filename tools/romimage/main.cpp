// romimage LAYOUT DESCRIPTION TILES_OUT SPRITES_OUT [ALPHA_OUT]
// romimage parts PROGRAM OUT ADDRESS:LENGTH...
//
// The first form packs the tiles, sprites and (for a layout with an alpha
// image, where ALPHA_OUT is then required) alpha characters of a text
// description (see RomImage.h) into a title's ROM images. The second builds a
// board image from parts of an assembled program, each part after an 8-byte
// header; ADDRESS and LENGTH are numbers in C notation (0x4000).
#include "tools/romimage/RomImage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
bool WriteFile(const char* path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

void PrintUsage(std::FILE* out)
{
    std::fprintf(out, "usage: romimage LAYOUT DESCRIPTION TILES_OUT SPRITES_OUT [ALPHA_OUT]\n"
                      "       romimage parts PROGRAM OUT ADDRESS:LENGTH...\n");
}

int Usage()
{
    PrintUsage(stderr);
    return 2;
}

int Parts(int argc, char** argv)
{
    if (argc < 5)
        return Usage();
    std::ifstream in(argv[2], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "romimage: cannot read %s\n", argv[2]);
        return 1;
    }
    const std::vector<uint8_t> program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<ImagePart> parts;
    for (int i = 4; i < argc; ++i)
    {
        char* end = nullptr;
        const long address = std::strtol(argv[i], &end, 0);
        long length = -1;
        if (end != argv[i] && *end == ':')
        {
            const char* lengthText = end + 1;
            length = std::strtol(lengthText, &end, 0);
            if (end == lengthText || *end != '\0')
                length = -1;
        }
        if (address < 0 || address > 0xFFFF || length < 0 || length > 0x10000)
        {
            std::fprintf(stderr, "romimage: expected ADDRESS:LENGTH within 64 KB, got \"%s\"\n", argv[i]);
            return 2;
        }
        parts.push_back({static_cast<int>(address), static_cast<int>(length)});
    }
    if (!WriteFile(argv[3], BuildPartImage(program, parts)))
    {
        std::fprintf(stderr, "romimage: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        PrintUsage(stdout);
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "parts")
        return Parts(argc, argv);
    if (argc != 5 && argc != 6)
        return Usage();
    const TitleLayout* layout = FindLayout(argv[1]);
    if (layout == nullptr)
    {
        std::fprintf(stderr, "romimage: unknown layout \"%s\"\n", argv[1]);
        return 2;
    }
    if ((layout->alphaBytes > 0) != (argc == 6))
    {
        std::fprintf(stderr, "romimage: the %s layout %s\n", layout->name,
                     layout->alphaBytes > 0 ? "needs ALPHA_OUT" : "has no alpha image");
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
    std::vector<uint8_t> tiles, sprites, alpha;
    if (!ParseGraphics(text.str(), set, error) || !PackTiles(set, *layout, tiles, error) ||
        !PackSprites(set, *layout, sprites, error) || !PackAlpha(set, *layout, alpha, error))
    {
        std::fprintf(stderr, "romimage: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    if (!WriteFile(argv[3], tiles) || !WriteFile(argv[4], sprites) || (argc == 6 && !WriteFile(argv[5], alpha)))
    {
        std::fprintf(stderr, "romimage: cannot write the images\n");
        return 1;
    }
    return 0;
}

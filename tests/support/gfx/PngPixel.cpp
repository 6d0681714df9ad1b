// gfx_png_pixel FILE X Y: prints "<width> <height> <r> <g> <b> <a>" for the
// pixel at (X, Y) of a PNG, counted from its top-left corner; negative
// coordinates count from the right and bottom edges (-1 is the last pixel).
// Exit 2 for bad arguments, an unreadable file or a pixel outside.
#include "tests/support/gfx/PixelHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char kUsage[] = "usage: gfx_png_pixel FILE X Y\n";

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
    RGBAImage image;
    if (!ReadPNG(argv[1], image))
    {
        std::fprintf(stderr, "gfx_png_pixel: cannot read %s\n", argv[1]);
        return 2;
    }
    int x = std::atoi(argv[2]);
    int y = std::atoi(argv[3]);
    if (x < 0)
        x += image.width;
    if (y < 0)
        y += image.height;
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
    {
        std::fprintf(stderr, "gfx_png_pixel: (%s, %s) lies outside the %d x %d picture\n", argv[2], argv[3],
                     image.width, image.height);
        return 2;
    }
    // The image keeps row 0 at the bottom.
    const uint8_t* p = image.At(x, image.height - 1 - y);
    std::printf("%d %d %d %d %d %d\n", image.width, image.height, p[0], p[1], p[2], p[3]);
    return 0;
}

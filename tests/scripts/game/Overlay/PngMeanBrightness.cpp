// overlay_png_brightness FILE [X0 Y0 X1 Y1]: prints the PNG's mean
// brightness (the mean of R, G and B, 0 to 255, to 0.01) over every pixel,
// or over the rectangle [X0, X1) x [Y0, Y1) counted from the top left.
// Exit 2 for bad arguments, an unreadable file or an empty or outside
// rectangle.
#include "tests/support/gfx/PixelHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char kUsage[] = "usage: overlay_png_brightness FILE [X0 Y0 X1 Y1]\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2 && argc != 6)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    RGBAImage image;
    if (!ReadPNG(argv[1], image) || image.width <= 0 || image.height <= 0)
    {
        std::fprintf(stderr, "overlay_png_brightness: cannot read %s\n", argv[1]);
        return 2;
    }
    int x0 = 0, y0 = 0, x1 = image.width, y1 = image.height;
    if (argc == 6)
    {
        x0 = std::atoi(argv[2]);
        y0 = std::atoi(argv[3]);
        x1 = std::atoi(argv[4]);
        y1 = std::atoi(argv[5]);
    }
    if (x0 < 0 || y0 < 0 || x1 > image.width || y1 > image.height || x0 >= x1 || y0 >= y1)
    {
        std::fprintf(stderr, "overlay_png_brightness: the rectangle lies outside the %d x %d picture or is empty\n",
                     image.width, image.height);
        return 2;
    }
    double sum = 0.0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            // The image keeps row 0 at the bottom.
            const uint8_t* p = image.At(x, image.height - 1 - y);
            sum += (p[0] + p[1] + p[2]) / 3.0;
        }
    std::printf("%.2f\n", sum / (double(x1 - x0) * double(y1 - y0)));
    return 0;
}

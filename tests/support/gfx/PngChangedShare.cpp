// gfx_png_changed A B X0 Y0 X1 Y1 THRESHOLD: prints the share, in percent,
// of the pixels of the rectangle [X0, X1) x [Y0, Y1) (counted from the top
// left) of two PNG images of one size where some colour channel differs by
// more than THRESHOLD; exit 0. Exit 2 for bad arguments, unreadable files,
// images of different sizes or a rectangle outside them.
#include "tests/support/gfx/PixelHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char kUsage[] = "usage: gfx_png_changed A B X0 Y0 X1 Y1 THRESHOLD\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 8)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    RGBAImage a, b;
    if (!ReadPNG(argv[1], a) || !ReadPNG(argv[2], b) || a.width != b.width || a.height != b.height)
    {
        std::fprintf(stderr, "gfx_png_changed: cannot read %s and %s as images of one size\n", argv[1], argv[2]);
        return 2;
    }
    const int x0 = std::atoi(argv[3]), y0 = std::atoi(argv[4]), x1 = std::atoi(argv[5]), y1 = std::atoi(argv[6]);
    const int threshold = std::atoi(argv[7]);
    if (x0 < 0 || y0 < 0 || x1 > a.width || y1 > a.height || x0 >= x1 || y0 >= y1)
    {
        std::fprintf(stderr, "gfx_png_changed: the rectangle is not inside the %d x %d images\n", a.width, a.height);
        return 2;
    }
    long changed = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            // The images keep their rows bottom up.
            const uint8_t* p = a.At(x, a.height - 1 - y);
            const uint8_t* q = b.At(x, b.height - 1 - y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(p[c]) - int(q[c])) > threshold)
                {
                    ++changed;
                    break;
                }
        }
    std::printf("%.2f\n", 100.0 * double(changed) / (double(x1 - x0) * double(y1 - y0)));
    return 0;
}

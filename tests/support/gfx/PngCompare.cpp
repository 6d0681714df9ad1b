// gfx_png_compare ACTUAL GOLDEN TOLERANCE OUTPUT-PREFIX: compares two PNG
// images of one size on their flat regions (pixels whose eight neighbours
// differ from them by at most 6 per colour channel in both images): exit 0
// when every such pixel agrees within TOLERANCE per colour channel and at
// least an eighth of the image is flat (a textured scene has few flat
// pixels); else exit 1 with the first difference on stderr and the actual,
// golden and difference images written as OUTPUT-PREFIX-actual.png,
// -expected.png and -diff.png. Exit 2 for bad arguments or unreadable files.
#include "tests/support/gfx/PixelHelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

const char kUsage[] = "usage: gfx_png_compare ACTUAL GOLDEN TOLERANCE OUTPUT-PREFIX\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 5)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    RGBAImage actual, golden;
    if (!ReadPNG(argv[1], actual) || !ReadPNG(argv[2], golden))
    {
        std::fprintf(stderr, "gfx_png_compare: cannot read %s or %s\n", argv[1], argv[2]);
        return 2;
    }
    const int tolerance = std::atoi(argv[3]);
    const std::string prefix = argv[4];
    bool ok = actual.width == golden.width && actual.height == golden.height;
    if (!ok)
        std::fprintf(stderr, "gfx_png_compare: %dx%d against a %dx%d golden\n", actual.width, actual.height,
                     golden.width, golden.height);
    RGBAImage diff(actual.width, actual.height);
    int flat = 0, differing = 0;
    for (int y = 0; ok && y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
        {
            uint8_t* d = diff.At(x, y);
            d[3] = 255;
            if (PixelRoughness(actual, x, y) > 6 || PixelRoughness(golden, x, y) > 6)
                continue;
            ++flat;
            bool same = true;
            for (int c = 0; c < 3; ++c)
                same &= std::abs(int(actual.At(x, y)[c]) - int(golden.At(x, y)[c])) <= tolerance;
            d[0] = same ? 0 : 255;
            if (!same && differing++ == 0)
                std::fprintf(
                    stderr,
                    "gfx_png_compare: first difference at (%d, %d): (%d, %d, %d) against (%d, %d, %d)\n", x,
                    y, actual.At(x, y)[0], actual.At(x, y)[1], actual.At(x, y)[2], golden.At(x, y)[0],
                    golden.At(x, y)[1], golden.At(x, y)[2]);
        }
    if (ok && flat * 8 < actual.width * actual.height)
    {
        std::fprintf(stderr, "gfx_png_compare: only %d flat pixels\n", flat);
        ok = false;
    }
    if (ok && differing == 0)
        return 0;
    if (differing > 0)
        std::fprintf(stderr, "gfx_png_compare: %d flat pixels differ by more than %d\n", differing,
                     tolerance);
    WritePNG(prefix + "-actual.png", actual);
    WritePNG(prefix + "-expected.png", golden);
    if (actual.width == golden.width && actual.height == golden.height)
        WritePNG(prefix + "-diff.png", diff);
    return 1;
}

// gfx_screen_compare SCREENSHOT --screen X0 Y0 X1 Y1 --texture S T
//                    --scale FU FV [--mirror-v]
//                    [--mask X0 Y0 X1 Y1]... [--depth R G B [--dithered]]
//                    [--name NAME] PICTURE...
// The cabinet screen check of ScreenCompare.h: the screenshot's pixels in the
// screen rectangle against the pictures (PNG files holding the uploads with
// the picture in their top-left corner, composed in the order given) through
// the remap (texture S x T, texture coordinates (f(u) x FU, g(v) x FV), f
// and g mirrored on request). Each --mask rectangle is left out. --depth
// gives the screenshot's channel depths (default 8 8 8); --dithered lets a
// shallower channel show either level around the picture's value, as a
// dithering display does. Exit 0 when the
// screen matches; 1 when it does not, with the reason on stderr and
// NAME-actual.png, NAME-expected.png and NAME-diff.png written into the
// build's test-output folder; 2 for bad arguments or unreadable files.
#include "tests/support/gfx/ScreenCompare.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
void PrintUsage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: gfx_screen_compare SCREENSHOT --screen X0 Y0 X1 Y1 --texture S T --scale FU FV\n"
                 "       [--mirror-v] [--mask X0 Y0 X1 Y1]... [--depth R G B [--dithered]]\n"
                 "       [--name NAME] PICTURE...\n");
}

int Usage()
{
    PrintUsage(stderr);
    return 2;
}

bool Numbers(char** argv, int argc, int& i, int count, double* out)
{
    if (i + count >= argc)
        return false;
    for (int k = 0; k < count; ++k)
    {
        char* end = nullptr;
        out[k] = std::strtod(argv[i + 1 + k], &end);
        if (end == argv[i + 1 + k] || *end != 0)
            return false;
    }
    i += count;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        PrintUsage(stdout);
        return 0;
    }
    if (argc < 2)
        return Usage();
    ScreenRect screen;
    ScreenRemap remap;
    std::vector<ScreenRect> masks;
    int bits[3] = {8, 8, 8};
    bool dithered = false;
    std::string name = "screen-compare";
    std::vector<std::string> picturePaths;
    bool haveScreen = false, haveTexture = false;
    for (int i = 2; i < argc; ++i)
    {
        double n[4];
        const std::string option = argv[i];
        if (option == "--screen" || option == "--mask")
        {
            if (!Numbers(argv, argc, i, 4, n))
                return Usage();
            const ScreenRect r{n[0], n[1], n[2], n[3]};
            if (option == "--screen")
            {
                screen = r;
                haveScreen = true;
            }
            else
                masks.push_back(r);
        }
        else if (option == "--texture")
        {
            if (!Numbers(argv, argc, i, 2, n))
                return Usage();
            remap.textureWidth = int(n[0]);
            remap.textureHeight = int(n[1]);
            haveTexture = true;
        }
        else if (option == "--scale")
        {
            if (!Numbers(argv, argc, i, 2, n))
                return Usage();
            remap.scaleU = n[0];
            remap.scaleV = n[1];
        }
        else if (option == "--depth")
        {
            if (!Numbers(argv, argc, i, 3, n))
                return Usage();
            for (int c = 0; c < 3; ++c)
                bits[c] = int(n[c]);
        }
        else if (option == "--dithered")
            dithered = true;
        else if (option == "--mirror-v")
            remap.mirrorV = true;
        else if (option == "--name" && i + 1 < argc)
            name = argv[++i];
        else if (option.rfind("--", 0) == 0)
            return Usage();
        else
            picturePaths.push_back(option);
    }
    if (!haveScreen || !haveTexture || picturePaths.empty())
        return Usage();
    RGBAImage screenshot;
    if (!ReadPNG(argv[1], screenshot))
    {
        std::fprintf(stderr, "gfx_screen_compare: cannot read %s\n", argv[1]);
        return 2;
    }
    std::vector<RGBAImage> pictures(picturePaths.size());
    for (size_t k = 0; k < picturePaths.size(); ++k)
        if (!ReadPNG(picturePaths[k], pictures[k]))
        {
            std::fprintf(stderr, "gfx_screen_compare: cannot read %s\n", picturePaths[k].c_str());
            return 2;
        }
    const ScreenCompareResult result = CompareScreen(screenshot, screen, pictures, remap, masks, bits, dithered);
    if (result.passed)
    {
        std::printf("gfx_screen_compare: %s\n", result.message.c_str());
        return 0;
    }
    std::fprintf(stderr, "gfx_screen_compare: %s\n", result.message.c_str());
    const std::string prefix = GfxTestOutputFolder() + "/" + name;
    WritePNG(prefix + "-actual.png", screenshot);
    WritePNG(prefix + "-expected.png", result.expected);
    WritePNG(prefix + "-diff.png", result.difference);
    std::fprintf(stderr, "gfx_screen_compare: images in %s-*.png\n", prefix.c_str());
    return 1;
}

// overlay_png_brightness FILE...: prints, one line per PNG, its mean
// brightness over every pixel (the mean of R, G and B, 0 to 255, to 0.01).
// Exit 2 for no file or an unreadable one.
#include "tests/support/gfx/PixelHelpers.h"

#include <cstdio>
#include <cstring>

const char kUsage[] = "usage: overlay_png_brightness FILE...\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 2)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    for (int i = 1; i < argc; ++i)
    {
        RGBAImage image;
        if (!ReadPNG(argv[i], image) || image.width <= 0 || image.height <= 0)
        {
            std::fprintf(stderr, "overlay_png_brightness: cannot read %s\n", argv[i]);
            return 2;
        }
        double sum = 0.0;
        const size_t count = size_t(image.width) * size_t(image.height);
        for (size_t p = 0; p < count; ++p)
            sum += (image.pixels[p * 4] + image.pixels[p * 4 + 1] + image.pixels[p * 4 + 2]) / 3.0;
        std::printf("%.2f\n", sum / double(count));
    }
    return 0;
}

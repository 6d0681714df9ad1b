// fake_cabinet_picture N OUT.png: writes the fake board's picture of
// emulated frame N (the picture its Render uploads after N frames), rows
// top-down in the order the upload writes them. Exit 0 on success, 1 when
// the file cannot be written, 2 for bad arguments.
#include "tests/support/cabinets/FakeBoard.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

const char kUsage[] = "usage: fake_cabinet_picture N OUT.png\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    char* end = nullptr;
    const long frame = argc == 3 ? std::strtol(argv[1], &end, 10) : -1;
    if (argc != 3 || end == argv[1] || *end != 0 || frame < 0)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<uint8_t> rgb(3 * kFakePictureWidth * kFakePictureHeight);
    FakePicture(int(frame), rgb.data());
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = kFakePictureWidth;
    image.height = kFakePictureHeight;
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, argv[2], 0, rgb.data(), 3 * kFakePictureWidth, nullptr))
    {
        std::fprintf(stderr, "fake_cabinet_picture: cannot write %s: %s\n", argv[2], image.message);
        return 1;
    }
    return 0;
}

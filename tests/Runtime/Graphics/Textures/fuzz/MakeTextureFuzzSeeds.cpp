// Writes the seed inputs of the texture fuzz targets into two folders:
// small PNG and JPEG pictures (each behind the option byte), and serialized
// textures. Run again when the formats change:
//   make_texture_fuzz_seeds <image seeds folder> <texture seeds folder>
#include "Runtime/Serialize/TransferUtility.h"
#include "tests/support/image/PngTestSupport.h"
#include "tests/Runtime/Graphics/Textures/fuzz/FuzzTextureSupport.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// An option of 0xFF means that no option byte is written, so 0xFF itself cannot be used as one.
// Pictures need the byte in front because the image target takes it off before decoding.
void Write(const std::string& path, uint8_t option, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return;
    if (option != 0xFF)
        std::fputc(option, f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}
} // namespace

const char kUsage[] = "usage: make_texture_fuzz_seeds <image folder> <texture folder>\n";

int main(int argc, char** argv)
{
    // Help that was asked for goes to stdout with exit code 0, while a wrong argument count prints
    // the same text to stderr and returns 2.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 3)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string images = argv[1];
    const std::string textures = argv[2];
    Write(images + "/rgb.png", 0, imagetest::MakePng(2, 2, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}));
    // Option 3 sets bits 1 and 2, so the target sizes the texture beforehand in format 5. The byte
    // 0x1B is 00 01 10 11 in binary, so the four 2-bit pixels use palette entries 0 to 3 in turn.
    Write(images + "/palette.png", 3,
          imagetest::MakePng(4, 1, PNG_COLOR_TYPE_PALETTE, 2, {{0x1B}}, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255},
                             {0, 128}));
    Write(images + "/grey16.png", 1, imagetest::MakePng(1, 2, PNG_COLOR_TYPE_GRAY, 16, {{1, 2}, {3, 4}}, {}, {}, 0.45));
    Write(images + "/grey.jpg", 0, imagetest::MakeJpeg(1, 1, 1, {90}));
    // Option 5 is 1 + 4: sized beforehand in format 3, with mip maps. The 18 bytes are 3 x 2
    // pixels of 3 channels.
    Write(images + "/colour.jpg", 5, imagetest::MakeJpeg(3, 2, 3, std::vector<uint8_t>(18, 200), 50));

    // The pictures need no engine classes, but the textures below do.
    texturefuzz::SetUpOnce();
    const struct
    {
        const char* name;
        int width, height, format, flags;
    } rows[] = {{"rgb24.tex", 3, 2, 3, 0}, {"argb_mips.tex", 4, 4, 5, 1}, {"pvrtc.tex", 8, 8, 32, 0}};
    for (const auto& row : rows)
    {
        Texture2D* texture = CreateTexture2DObject(kInstantiateOrCreateFromCode, kMemTexture);
        texture->AllocatePixels(row.width, row.height, row.format, row.flags, 1);
        for (int i = 0; i < texture->GetCompleteImageSize(); ++i)
            texture->GetRawImageData()[i] = uint8_t(i * 13);
        dynamic_array<uint8_t> bytes;
        WriteObjectToBytes(*texture, bytes, 0);
        // The read target takes its whole input as the serialized object, so no option byte goes
        // in front.
        Write(textures + "/" + row.name, 0xFF, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        Object::DestroyObject(texture);
    }
    return 0;
}

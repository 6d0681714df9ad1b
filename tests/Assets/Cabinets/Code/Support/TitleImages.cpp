/*
 * Connects rendered title frames to files on disk: uploads arrive through a capture hook, are
 * copied into records, and are then compared with a golden PNG. UploadCapture installs the hook
 * and collects each upload, while CaptureLastUpload is a hook that keeps only the newest one and a
 * count. MatchesGolden reads the golden in the upload's own pixel format, so both sides are plain
 * packed byte arrays, and writes the upload out when they differ.
 */
#include <gtest/gtest.h>

#include "tests/Assets/Cabinets/Code/Support/TitleImages.h"

#include <png.h>

#include <fstream>
#include <iterator>

namespace
{
void Capture(void* user, uint32_t texture, int width, int height, UploadFormat format, const uint8_t* pixels)
{
    auto* list = static_cast<std::vector<CapturedUpload>*>(user);
    CapturedUpload u;
    u.texture = texture;
    u.width = width;
    u.height = height;
    u.format = format;
    // Copies the pixels, so the record does not depend on the caller's buffer. The cast comes
    // first to make the whole product size_t instead of int.
    u.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * BytesPerPixel(format));
    list->push_back(std::move(u));
}
} // namespace

void CaptureLastUpload(void* user, uint32_t, int width, int height, UploadFormat format, const uint8_t* pixels)
{
    auto* u = static_cast<LastUpload*>(user);
    ++u->calls;
    u->width = width;
    u->height = height;
    u->pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * BytesPerPixel(format));
}

// The hook keeps the address of this object's list, so the object must stay in place while
// installed. The destructor clears the hook and does not restore an earlier one.
UploadCapture::UploadCapture() { SetTitleFrameCaptureHook(Capture, &uploads); }
UploadCapture::~UploadCapture() { SetTitleFrameCaptureHook(nullptr, nullptr); }

std::vector<uint8_t> ReadRomFile(const std::string& title, const std::string& role)
{
    std::ifstream in(std::string(HOMEMADE_ROM_DIR) + "/" + title + "/" + role + ".bin", std::ios::binary);
    // A stream that failed to open yields no characters, so a missing file and an empty one both
    // give an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ReadPng(const std::string& path, UploadFormat format, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // Must be set between the two read calls: libpng converts to this format, and PNG_IMAGE_SIZE
    // depends on it.
    image.format = format == UploadFormat::RGBA ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    // The sizes are written only after a full read, so on failure the caller's values stay.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

bool WritePng(const std::string& path, const CapturedUpload& upload)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(upload.width);
    image.height = static_cast<png_uint_32>(upload.height);
    image.format = upload.format == UploadFormat::RGBA ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, upload.pixels.data(), 0, nullptr) != 0;
}

::testing::AssertionResult MatchesGolden(const CapturedUpload& upload, const std::string& name)
{
    int w = 0, h = 0;
    const std::vector<uint8_t> golden = ReadPng(std::string(GOLDEN_DIR) + "/" + name + ".png", upload.format, w, h);
    // The dimensions are checked besides the bytes, since a 2x8 and a 4x4 image have equally many.
    if (!golden.empty() && w == upload.width && h == upload.height && golden == upload.pixels)
        return ::testing::AssertionSuccess();
    const std::string actual = name + ".actual.png";
    WritePng(actual, upload);
    if (golden.empty())
        return ::testing::AssertionFailure() << "no golden image " << name << ".png; the upload is in " << actual;
    size_t differing = 0;
    // Counts only over the length both share, so images of different size can report 0 differing
    // bytes.
    for (size_t i = 0; i < golden.size() && i < upload.pixels.size(); ++i)
        differing += golden[i] != upload.pixels[i];
    return ::testing::AssertionFailure() << name << ": " << w << "x" << h << " golden against " << upload.width << "x"
                                         << upload.height << ", " << differing
                                         << " bytes differ; the upload is in " << actual;
}

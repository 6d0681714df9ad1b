// Helpers of the title tests: the build's home-made ROM files and the uploads
// the render calls hand to the capture hook, compared with the reviewed golden
// PNGs. TitleImages.cpp is compiled into each test program (the library is an
// interface one), so HOMEMADE_ROM_DIR and GOLDEN_DIR are that program's.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"

struct CapturedUpload
{
    uint32_t texture = 0;
    int width = 0, height = 0;
    UploadFormat format = UploadFormat::RGB;
    std::vector<uint8_t> pixels;
};

// Installs the capture hook for its lifetime; every upload is appended.
class UploadCapture
{
public:
    UploadCapture();
    ~UploadCapture();
    UploadCapture(const UploadCapture&) = delete;
    UploadCapture& operator=(const UploadCapture&) = delete;
    std::vector<CapturedUpload> uploads;
};

// The last upload a hook set with CaptureLastUpload saw, and how many.
struct LastUpload
{
    int calls = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};
// A capture hook; `user` is a LastUpload.
void CaptureLastUpload(void* user, uint32_t texture, int width, int height, UploadFormat format,
                       const uint8_t* pixels);

// HOMEMADE_ROM_DIR/<title>/<role>.bin; empty when it cannot be read.
std::vector<uint8_t> ReadRomFile(const std::string& title, const std::string& role);

// Reads an 8-bit PNG as RGB or RGBA (by `format`); empty on failure.
std::vector<uint8_t> ReadPng(const std::string& path, UploadFormat format, int& width, int& height);
bool WritePng(const std::string& path, const CapturedUpload& upload);

// Compares an upload with GOLDEN_DIR/<name>.png. When they differ (or the
// golden is missing) the upload is written to <name>.actual.png in the
// working folder for review, and the message says where.
::testing::AssertionResult MatchesGolden(const CapturedUpload& upload, const std::string& name);

// build/bin/texture_tool run as a program on inputs made here with libpng
// and libjpeg; its PNG output is decoded by libpng alone.
#include "tests/support/image/PngTestSupport.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::string Temp(const std::string& name)
{
    // ctest runs the cases in parallel: each keeps its own files.
    return ::testing::TempDir() + "/texture_tool_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
           "_" + name;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Binary mode keeps the bytes untranslated. The stream closes when the function returns, so
    // the file is complete before the tool is started on it.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    // A path that cannot be opened gives an empty vector rather than a failure, so callers must
    // check what they got.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the tool; its standard output and exit status.
int RunTool(const std::string& arguments, std::string& output)
{
    const std::string capture = Temp("stdout.txt");
    // The status is whatever std::system returns, not a plain exit code, so tests compare it with
    // 0 only. Standard error is not captured.
    const int status = std::system((std::string(TEXTURE_TOOL) + " " + arguments + " > " + capture).c_str());
    const std::vector<uint8_t> bytes = ReadFile(capture);
    output.assign(bytes.begin(), bytes.end());
    return status;
}

std::string Info(const std::vector<uint8_t>& input, const std::string& name)
{
    WriteFile(Temp(name), input);
    std::string output;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns a string.
    EXPECT_EQ(RunTool("info " + Temp(name), output), 0);
    return output;
}

std::string RowOf(const imagetest::DecodedPng& png, uint32_t row)
{
    std::string text;
    // Tells red from white by the green byte alone: 0 in red, 255 in white. Pixel x = 3 of row 7
    // in an 8-wide picture has its green at (7 * 8 + 3) * 4 + 1 = 237.
    for (uint32_t x = 0; x < png.width; ++x)
        text += png.rgba[(row * png.width + x) * 4 + 1] == 0 ? 'R' : 'W';
    return text;
}

TEST(TextureToolTest, NoImageDecodesToTheErrorPicture)
{
    WriteFile(Temp("junk.bin"), {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    std::string output;
    // Undecodable input is not an error to the tool: it exits with 0 and writes the error picture.
    ASSERT_EQ(RunTool("decode " + Temp("junk.bin") + " -o " + Temp("junk.png"), output), 0);
    const std::vector<uint8_t> png = ReadFile(Temp("junk.png"));
    imagetest::DecodedPng decoded = imagetest::DecodePngRGBA(png.data(), png.size());
    ASSERT_TRUE(decoded.ok);
    ASSERT_EQ(decoded.width, 8u);
    // The top and bottom rows differ, so a picture written upside down fails here.
    EXPECT_EQ(RowOf(decoded, 0), "WWRRRRWW") << "top row";
    EXPECT_EQ(RowOf(decoded, 7), "WWWRRWWW") << "bottom row";
    EXPECT_EQ(Info({1, 2, 3}, "tiny.bin"), "unreadable 8 x 8 RGB24\n");
}

TEST(TextureToolTest, PicturesAndTheirFormats)
{
    // Two entries, black and red. The transparency list {0} covers index 0 only; PNG treats
    // entries beyond that list as opaque, so the second pixel must be red with alpha 255. The
    // transparency is also why the format reads ARGB32 and not RGB24.
    const std::vector<uint8_t> palette = {0, 0, 0, 255, 0, 0};
    const std::vector<uint8_t> png = imagetest::MakePng(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {{0, 1}}, palette, {0});
    EXPECT_EQ(Info(png, "palette.png"), "PNG 2 x 1 ARGB32\n");
    WriteFile(Temp("palette.png"), png);
    std::string output;
    ASSERT_EQ(RunTool("decode " + Temp("palette.png") + " -o " + Temp("palette-out.png"), output), 0);
    const std::vector<uint8_t> out = ReadFile(Temp("palette-out.png"));
    imagetest::DecodedPng decoded = imagetest::DecodePngRGBA(out.data(), out.size());
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.rgba[3], 0) << "the transparent index has alpha 0";
    EXPECT_EQ(std::vector<uint8_t>(decoded.rgba.begin() + 4, decoded.rgba.end()),
              (std::vector<uint8_t>{255, 0, 0, 255}));

    const std::vector<uint8_t> grey = imagetest::MakeJpeg(1, 1, 1, {77});
    EXPECT_EQ(Info(grey, "grey.jpg"), "JPEG 1 x 1 RGB24\n");
    WriteFile(Temp("grey.jpg"), grey);
    ASSERT_EQ(RunTool("decode " + Temp("grey.jpg") + " -o " + Temp("grey.png"), output), 0);
    const std::vector<uint8_t> greyPng = ReadFile(Temp("grey.png"));
    decoded = imagetest::DecodePngRGBA(greyPng.data(), greyPng.size());
    ASSERT_TRUE(decoded.ok);
    // JPEG is lossy, so the value 77 is not asserted; the test only asks that the three channels
    // agree, as they must for grey.
    EXPECT_EQ(decoded.rgba[0], decoded.rgba[1]);
    EXPECT_EQ(decoded.rgba[1], decoded.rgba[2]);
}

TEST(TextureToolTest, HugeHeaderGivesTheErrorPicture)
{
    std::vector<uint8_t> png = imagetest::MakePng(1, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3}});
    const uint8_t side[4] = {0, 0, 0x4E, 0x20}; // 20000
    // In a PNG the 8-byte signature, the chunk length and the name IHDR take 16 bytes, so the
    // width lies at 16 and the height at 20, both big-endian: 0x4E20 is 20000.
    std::memcpy(png.data() + 16, side, 4);
    std::memcpy(png.data() + 20, side, 4);
    EXPECT_EQ(Info(png, "huge.png"), "unreadable 8 x 8 RGB24\n");
}

// The demo's pictures in data/textures are what texturegen draws, and the
// engine reads them.
TEST(TextureToolTest, DemoPicturesAreTheGeneratorsAndDecode)
{
    const std::string folder = Temp("generated");
    ASSERT_EQ(std::system((std::string(TEXTUREGEN) + " " + folder).c_str()), 0);
    for (const char* name : {"checker.png", "stripes.png", "glow.png", "stick-thumb.png", "stick-ring.png", "sign-font.png"})
    {
        const std::string committed = std::string(DEMO_TEXTURES) + "/" + name;
        // Compared byte for byte, not pixel by pixel, so a change in how the generator encodes a
        // picture also calls for new files in data/textures.
        EXPECT_EQ(ReadFile(folder + "/" + name), ReadFile(committed)) << name << ": run texturegen data/textures";
        std::string output;
        EXPECT_EQ(RunTool("info " + committed, output), 0);
        // The exit status is not enough, since "info" also returns 0 for an unreadable picture.
        // Only the start of the line is checked, which leaves the sizes free.
        EXPECT_EQ(output.rfind("PNG ", 0), 0u) << name << ": " << output;
    }
}

TEST(TextureToolTest, BadCommandLines)
{
    std::string output;
    // Unlike undecodable bytes, a faulty command line or a file that cannot be opened must give a
    // non-zero status.
    EXPECT_NE(RunTool("", output), 0);
    EXPECT_NE(RunTool("decode " + Temp("junk.bin"), output), 0);
    EXPECT_NE(RunTool("info /nonexistent/file", output), 0);
}
} // namespace

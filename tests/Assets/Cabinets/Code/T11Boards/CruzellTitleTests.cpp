// Cruzell end to end on the build's home-made ROM set: the loaders, start-up,
// ten frames with their sound events, the three uploads against the reviewed
// golden pictures, the transparency of layers 1 and 2, and a round trip of
// the steering counter through the I/O board. The same run through the
// titlerun tool must write the same pictures.
#include "Assets/Cabinets/Code/T11Boards/CruzellDriver.h"
#include "Assets/Cabinets/Code/T11Boards/CruzellEntryPoints.h"
#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{
// A file that cannot be opened comes back as an empty vector, because the iterator of a failed
// stream already equals the end iterator; SetUp turns that into a failure naming the role.
std::vector<uint8_t> ReadRom(const std::string& role)
{
    std::ifstream in(std::string(HOMEMADE_ROM_DIR) + "/cruzell/" + role + ".bin", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// On failure the result is empty and width and height keep the caller's values, so callers start
// them at 0.
std::vector<uint8_t> ReadRgbaPng(const std::string& path, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // The format must be set between the two libpng calls: PNG_IMAGE_SIZE depends on it, and the
    // pixels are converted to it, so 512 x 512 gives 1,048,576 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

// Entry i of both vectors comes from the same upload, since Capture appends to both and Frame
// clears both.
struct Uploads
{
    std::vector<std::vector<uint8_t>> pictures;
    std::vector<std::vector<uint8_t>> frames; // the palette frame behind each upload
};

// Copies the bytes during the call, so what a test compares later does not change when further
// layers render.
void Capture(void* user, uint32_t, int width, int height, UploadFormat format, const uint8_t* pixels)
{
    auto* u = static_cast<Uploads*>(user);
    u->pictures.emplace_back(pixels, pixels + static_cast<size_t>(width) * height * BytesPerPixel(format));
    const uint8_t* frame = CruzellInstance().frame;
    u->frames.emplace_back(frame, frame + cruzell::kPictureWidth * cruzell::kPictureHeight);
}

// A failed ASSERT leaves only this helper; the calling test goes on. The size check must precede
// the loop, which indexes both vectors by the golden length.
void ExpectGolden(const std::vector<uint8_t>& picture, const std::string& path)
{
    int w = 0, h = 0;
    const std::vector<uint8_t> golden = ReadRgbaPng(path, w, h);
    ASSERT_EQ(w, 512) << path;
    ASSERT_EQ(h, 512) << path;
    ASSERT_EQ(picture.size(), golden.size()) << path;
    size_t differing = 0, first = 0;
    // The increment runs only for a differing byte, so first is set once. Byte 4100 is pixel 1025,
    // reported as (1, 2).
    for (size_t i = 0; i < golden.size(); ++i)
        if (picture[i] != golden[i] && differing++ == 0)
            first = i;
    EXPECT_EQ(differing, 0u) << path << ": first differing byte at pixel (" << (first / 4) % 512 << ", "
                             << (first / 4) / 512 << ")";
}

class CruzellTitle : public ::testing::Test
{
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_EQ(Cruzell_Initialize(512, 512), 1);
        const struct
        {
            const char* role;
            int (*load)(const uint8_t*, int);
        } roles[] = {{"alpha", Cruzell_LoadAlphaRom},
                     {"playfield", Cruzell_LoadPlayfieldRom},
                     {"mob", Cruzell_LoadMobRom},
                     {"fixed", Cruzell_LoadFixedCPU},
                     {"paged", Cruzell_LoadPagedRom}};
        for (const auto& r : roles)
        {
            const std::vector<uint8_t> rom = ReadRom(r.role);
            ASSERT_FALSE(rom.empty()) << r.role;
            ASSERT_EQ(r.load(rom.data(), static_cast<int>(rom.size())), 1) << r.role;
        }
        ASSERT_EQ(Cruzell_InitializeCPU(), 1);
        Cruzell_SkipStartup();
        // The hook holds a pointer into this fixture, so TearDown has to remove it before the
        // fixture goes away.
        SetTitleFrameCaptureHook(Capture, &uploads);
    }
    void TearDown() override
    {
        // Unhooked before the driver is disposed of, as Capture reads the driver's frame.
        SetTitleFrameCaptureHook(nullptr, nullptr);
        Cruzell_Dispose();
    }
    // One frame as the cabinet script runs it; the sound line when there is one.
    std::string Frame(int number)
    {
        // The wheel is left alone here, so a value set by a test stays in force over the following
        // frames.
        Cruzell_UpdateControls(0, 0);
        Cruzell_RunForOneFrame();
        int32_t events[64];
        Cruzell_GetPlayedSounds(events, 64);
        // Cleared for each frame, so the index into pictures is the layer number and only the
        // latest frame is kept.
        uploads.pictures.clear();
        uploads.frames.clear();
        for (int layer = 0; layer < 3; ++layer)
            Cruzell_Render(1, layer, 512, 512);
        std::string line;
        // Each event packs two numbers: 852026 is 13 x 65536 + 58 and prints as (13,58). The list
        // ends at -1 or after 64 entries.
        for (int e = 0; e < 64 && events[e] != -1; ++e)
            line += " (" + std::to_string(events[e] >> 16) + "," + std::to_string(events[e] & 0xFFFF) + ")";
        return line.empty() ? line : "frame " + std::to_string(number) + ":" + line;
    }

    Uploads uploads;
};
} // namespace

TEST_F(CruzellTitle, TenFramesMatchTheGoldenPicturesAndSounds)
{
    std::vector<std::string> lines;
    for (int f = 1; f <= 10; ++f)
    {
        const std::string line = Frame(f);
        if (!line.empty())
            lines.push_back(line);
    }
    // The program's command list: 59, 22, 148, 133, 134 on the even frames.
    EXPECT_EQ(lines, (std::vector<std::string>{"frame 2: (13,58)", "frame 4: (3,22)", "frame 6: (15,147)",
                                               "frame 8: (3,132)", "frame 10: (10,132) (10,133)"}));
    // These are the three layers of frame 10 alone.
    ASSERT_EQ(uploads.pictures.size(), 3u);
    for (int layer = 0; layer < 3; ++layer)
        ExpectGolden(uploads.pictures[layer], std::string(GOLDEN_DIR) + "/cruzell-" + std::to_string(layer) + ".png");

    // Layer 0 is opaque; on layers 1 and 2 exactly the pixels of colour 0 are
    // transparent.
    for (int layer = 0; layer < 3; ++layer)
    {
        int transparent = 0, mismatched = 0;
        // The palette frame is 384 wide and the upload 512, so columns 384 to 511 have no colour
        // to compare. For x 10, y 2 the alpha is byte 4139 and the colour byte 778.
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 384; ++x)
            {
                const uint8_t alpha = uploads.pictures[layer][(y * 512 + x) * 4 + 3];
                const bool zero = uploads.frames[layer][y * 384 + x] == 0;
                transparent += alpha == 0;
                // On layer 0 the expected value is false, so one transparent pixel is a mismatch;
                // on the others a disagreement in either direction counts.
                mismatched += (alpha == 0) != (layer != 0 && zero);
            }
        EXPECT_EQ(mismatched, 0) << "layer " << layer;
        if (layer != 0)
        {
            // More than half of the 196,608 pixels; without this a picture with no colour 0 at all
            // would pass.
            EXPECT_GT(transparent, 100000) << "layer " << layer;
        }
    }
}

TEST_F(CruzellTitle, SteeringReachesTheProgramThroughTheIoBoard)
{
    for (int f = 1; f <= 10; ++f)
        Frame(f);
    // The program sends command 22 on frame 4 and again on frame 20 and logs
    // the first reply, the steering total since the last read.
    Cruzell_UpdateWheel(0, 3);
    for (int f = 11; f <= 20; ++f)
        Frame(f);
    uint8_t log[8];
    Cruzell_ReadMemBlock(log, 0x0110, 8);
    EXPECT_EQ(log[3], 30) << "ten frames of wheel 3";
    EXPECT_EQ(log[0], 0xAA) << "command 5 has no reply series";
}

#ifdef TITLERUN_PROGRAM
TEST(CruzellTitleRun, WritesTheGoldenPictures)
{
    // The process id keeps test processes running side by side from overwriting each other's
    // files.
    const std::string out = ::testing::TempDir() + "cruzell-titlerun-" + std::to_string(getpid());
    const std::string command = std::string(TITLERUN_PROGRAM) + " cruzell --skip-startup --frames 10 --png " + out +
                                ".png --sounds > " + out + ".txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (int layer = 0; layer < 3; ++layer)
    {
        int w = 0, h = 0;
        const std::vector<uint8_t> written = ReadRgbaPng(out + "-" + std::to_string(layer) + ".png", w, h);
        // A picture that could not be read is empty and fails the size check.
        ExpectGolden(written, std::string(GOLDEN_DIR) + "/cruzell-" + std::to_string(layer) + ".png");
        std::remove((out + "-" + std::to_string(layer) + ".png").c_str());
    }
    std::ifstream text(out + ".txt");
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string printed((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
    EXPECT_EQ(printed, "frame 2: (13,58)\nframe 4: (3,22)\nframe 6: (15,147)\nframe 8: (3,132)\n"
                       "frame 10: (10,132) (10,133)\n");
    std::remove((out + ".txt").c_str());
}
// The benchmark run, with and without the pictures: both finish, print the
// benchmark line, and only the run with --png writes the three pictures.
TEST(CruzellTitleRun, BenchRunsWithAndWithoutPictures)
{
    const std::string out = ::testing::TempDir() + "cruzell-bench-" + std::to_string(getpid());
    for (bool png : {false, true})
    {
        const std::string command = std::string(TITLERUN_PROGRAM) + " cruzell --frames 600 --bench" +
                                    (png ? " --png " + out + ".png" : std::string()) + " > " + out + ".txt";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream text(out + ".txt");
        const std::string printed((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(printed.rfind("cruzell: 600 frames in ", 0), 0u) << printed;
        EXPECT_NE(printed.find(" frames per second, "), std::string::npos) << printed;
        EXPECT_NE(printed.find(" emulated s per wall s\n"), std::string::npos) << printed;
        for (int layer = 0; layer < 3; ++layer)
        {
            const std::string picture = out + "-" + std::to_string(layer) + ".png";
            std::ifstream written(picture);
            // Checks both ways: the pictures must exist with --png and must be absent without it.
            EXPECT_EQ(written.good(), png) << picture;
            // Also reached when no picture exists; the failed removal is ignored.
            std::remove(picture.c_str());
        }
        std::remove((out + ".txt").c_str());
    }
}
#endif

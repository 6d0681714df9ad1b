// The running program draws its cameras: arcade, headless on the data that
// `playerdata demo` writes, shows the demo camera's skybox in its 60th
// frame, and nothing of the clear the host once made in every frame.
#include "PixelHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
std::string TempFolder()
{
    char pattern[] = "/tmp/arcade_frame_XXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? made : "";
}

// Every pixel of the golden whose 3 x 3 neighbourhood is flat (within
// tolerance of it) matches the image within tolerance; edges between the
// sky's squares are left out.
::testing::AssertionResult FlatRegionsMatch(const RGBAImage& image, const RGBAImage& golden, int tolerance)
{
    if (image.width != golden.width || image.height != golden.height)
        return ::testing::AssertionFailure() << "size " << image.width << " x " << image.height << " against "
                                             << golden.width << " x " << golden.height;
    int flat = 0;
    for (int y = 1; y + 1 < golden.height; ++y)
        for (int x = 1; x + 1 < golden.width; ++x)
        {
            bool isFlat = true;
            for (int dy = -1; dy <= 1 && isFlat; ++dy)
                for (int dx = -1; dx <= 1 && isFlat; ++dx)
                    for (int c = 0; c < 3; ++c)
                        if (std::abs(int(golden.At(x + dx, y + dy)[c]) - int(golden.At(x, y)[c])) > tolerance)
                            isFlat = false;
            if (!isFlat)
                continue;
            ++flat;
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(image.At(x, y)[c]) - int(golden.At(x, y)[c])) > tolerance)
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") channel " << c << ": " << int(image.At(x, y)[c])
                           << " against " << int(golden.At(x, y)[c]);
        }
    if (flat < golden.width * golden.height / 2)
        return ::testing::AssertionFailure() << "only " << flat << " flat pixels to compare";
    return ::testing::AssertionSuccess();
}

TEST(ArcadeFrame, TheSixtiethHeadlessFrameShowsTheDemoSkybox)
{
    const std::string folder = TempFolder();
    ASSERT_FALSE(folder.empty());
    const std::string data = "'" + std::string(DUZAD_TEST_PLAYERDATA) + "' demo '" + folder + "/app/Data' > /dev/null";
    ASSERT_EQ(std::system(data.c_str()), 0) << data;
    const std::string run = "cd '" + folder + "' && SDL_AUDIODRIVER=dummy '" + DUZAD_TEST_ARCADE +
                            "' --headless --frames 60 --size 160x120 --app app --screenshots shots > run.log 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << run;

    RGBAImage frame;
    ASSERT_TRUE(ReadPNG(folder + "/shots/frame-000060.png", frame));
    RGBAImage golden;
    ASSERT_TRUE(ReadPNG(DUZAD_TEST_GOLDEN_FRAME, golden));
    EXPECT_TRUE(FlatRegionsMatch(frame, golden, 2));
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            const uint8_t* p = frame.At(x, y);
            ASSERT_FALSE(p[0] == 31 && p[1] == 26 && p[2] == 56) << "the host's old clear colour at " << x << ", " << y;
        }
    if (!HasFailure())
        std::system(("rm -rf '" + folder + "'").c_str());
}
} // namespace

// The running program draws its cameras: arcade, headless on the showcase
// fixture's data (tests/data/showcase), shows its hall (sky, floor, walls,
// the big screen and the GUI layer) in its 60th frame, and nothing of the
// clear the host once made in every frame; in a window of a virtual X server
// it writes the same 60th frame.
#include "tests/support/gfx/PixelHelpers.h"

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

// Runs arcade on fresh showcase data in a new folder with the given prefix
// and mode options; the folder, or empty on failure.
std::string RunShowcase(const std::string& prefix, const std::string& options)
{
    const std::string folder = TempFolder();
    if (folder.empty())
        return folder;
    const std::string data = std::string(DUZAD_TEST_SHOWCASE_DATA) + " '" + folder + "/app/Data' > /dev/null";
    EXPECT_EQ(std::system(data.c_str()), 0) << data;
    const std::string run = "cd '" + folder + "' && SDL_AUDIODRIVER=dummy " + prefix + "'" +
                            DUZAD_TEST_ARCADE + "' " + options +
                            " --frames 60 --size 160x120 --app app --screenshots shots > run.log 2>&1";
    EXPECT_EQ(std::system(run.c_str()), 0) << run;
    return folder;
}

TEST(ArcadeFrame, TheSixtiethHeadlessFrameShowsTheShowcaseHall)
{
    const std::string folder = RunShowcase("", "--headless");
    ASSERT_FALSE(folder.empty());

    RGBAImage frame;
    ASSERT_TRUE(ReadPNG(folder + "/shots/frame-000060.png", frame));
    EXPECT_TRUE(MatchesGoldenOnFlatRegions(frame, DUZAD_TEST_GOLDEN_FRAME, "arcade-frame-60", 2));
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            const uint8_t* p = frame.At(x, y);
            ASSERT_FALSE(p[0] == 31 && p[1] == 26 && p[2] == 56)
                << "the host's old clear colour at " << x << ", " << y;
        }
    if (!HasFailure())
        std::system(("rm -rf '" + folder + "'").c_str());
}
TEST(ArcadeFrame, TheWindowedSixtiethFrameMatchesTheHeadlessPicture)
{
    const std::string folder = RunShowcase("'" + std::string(DUZAD_TEST_XVFB_RUN) + "' -a ", "");
    ASSERT_FALSE(folder.empty());
    RGBAImage frame;
    ASSERT_TRUE(ReadPNG(folder + "/shots/frame-000060.png", frame));
    EXPECT_TRUE(MatchesGolden(frame, DUZAD_TEST_GOLDEN_FRAME, "arcade-window-frame-60", 2));
    if (!HasFailure())
        std::system(("rm -rf '" + folder + "'").c_str());
}
} // namespace

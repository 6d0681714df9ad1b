// The showcase frame: playerdata writes the showcase fixture's data
// (tests/data/showcase), arcade runs it headless at 160 x 120 and writes the
// screenshot of frame 60; the title panel (a bordered GUI texture on the main
// camera's GUI layer) and the two cabinet lights' halos match the golden
// picture within 2 per channel on the flat regions named below, and the
// title label (a GUI text) is drawn over the panel.
#include "tests/support/gfx/PixelHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
struct Region
{
    const char* what;
    int x, y, width, height; // from the bottom left
};

// The panel is 100 x 20 pixels centred at (80, 108): white 4-pixel corner
// marks, an 8-pixel orange frame, a dark blue middle; the label covers its
// centre. The halos are centred where the lights project, (50, 73) and
// (110, 73).
const Region kRegions[] = {
    {"panel's lower-left corner mark", 30, 98, 4, 4},
    {"panel's upper-right corner mark", 126, 114, 4, 4},
    {"panel's left frame", 34, 104, 4, 8},
    {"panel's top frame", 38, 110, 6, 8},
    {"panel's middle", 38, 106, 6, 4},
    {"panel's middle, right of the label", 116, 106, 6, 4},
    {"left halo's centre", 47, 70, 6, 6},
    {"right halo's centre", 107, 70, 6, 6},
};

::testing::AssertionResult RegionMatches(const RGBAImage& actual, const RGBAImage& golden, const Region& r)
{
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
        {
            const uint8_t* p = actual.At(x, y);
            const uint8_t* q = golden.At(x, y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(p[c]) - int(q[c])) > 2)
                    return ::testing::AssertionFailure()
                           << r.what << ": pixel (" << x << ", " << y << ") is (" << int(p[0]) << ", " << int(p[1])
                           << ", " << int(p[2]) << "), the golden (" << int(q[0]) << ", " << int(q[1]) << ", "
                           << int(q[2]) << ")";
        }
    return ::testing::AssertionSuccess();
}

TEST(OverlayDemoFrame, TheTitlePanelAndTheHalosAreDrawn)
{
    const std::string work = std::string(DUZAD_TEST_WORK);
    const std::string setup =
        "rm -rf '" + work + "' && " + DUZAD_TEST_SHOWCASE_DATA + " '" + work + "/app/Data' > /dev/null";
    ASSERT_EQ(std::system(setup.c_str()), 0) << setup;
    // The screenshot of frame 60 is written as frame 61 begins.
    const std::string run = "SDL_AUDIODRIVER=dummy '" + std::string(DUZAD_TEST_ARCADE) +
                            "' --headless --frames 62 --frame-time 0.0333333 --size 160x120 --app '" + work +
                            "/app' --screenshots '" + work + "/shots' --prefs '" + work + "/prefs.json' > '" + work +
                            "/out.txt' 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << run;
    RGBAImage actual;
    ASSERT_TRUE(ReadPNG(work + "/shots/frame-000060.png", actual));
    RGBAImage golden;
    ASSERT_TRUE(ReadPNG(DUZAD_TEST_GOLDEN, golden)) << DUZAD_TEST_GOLDEN;
    ASSERT_EQ(actual.width, 160);
    ASSERT_EQ(actual.height, 120);
    ASSERT_EQ(golden.width, actual.width);
    ASSERT_EQ(golden.height, actual.height);
    for (const Region& region : kRegions)
        EXPECT_TRUE(RegionMatches(actual, golden, region));
    // The panel's colours as the texture holds them (the GUI colour 0.5
    // doubled by the shader), within the steps of the player's 16-bit
    // (5-6-5) display buffer.
    EXPECT_TRUE(RegionHasColor(actual, 30, 98, 4, 4, 255, 255, 255, 255, 8));
    EXPECT_TRUE(RegionHasColor(actual, 34, 104, 4, 8, 230, 140, 30, 255, 8));
    EXPECT_TRUE(RegionHasColor(actual, 38, 106, 6, 4, 30, 40, 80, 255, 8));
    // The label's glyphs: near-white pixels where the panel has none.
    int glyphPixels = 0;
    for (int y = 98; y < 120; ++y)
        for (int x = 45; x < 115; ++x)
        {
            const uint8_t* p = actual.At(x, y);
            glyphPixels += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
        }
    EXPECT_GE(glyphPixels, 20) << "the title label is drawn";
    // The halos brighten the sky behind them (additive).
    const uint8_t* centre = actual.At(50, 73);
    const uint8_t* outside = actual.At(80, 20);
    EXPECT_GT(int(centre[0]) + centre[1] + centre[2], int(outside[0]) + outside[1] + outside[2] + 60);
}
} // namespace

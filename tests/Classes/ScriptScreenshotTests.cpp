// A script's Application.CaptureScreenshot in the running program: arcade,
// headless on the service tests' scene with its camera clearing to red and
// a 32-bit display buffer, writes <XDG_DATA_HOME>/arcade-collection/
// Documents/shot.png (a portrait 48 x 64 window), red in every pixel; with
// supersize 2 twice as wide and high.
#include "tests/support/gfx/PixelHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
// A file that cannot be opened gives an empty string instead of an error, which is why RunShot
// checks the scene text for being empty.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Replaces the first occurrence only. Text that is not found fails the test, so a changed scene
// template is noticed.
void Replace(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// Cuts at the last slash, so "/a/b.dll" gives "/a". A path without a slash comes back whole.
std::string Folder(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

// Runs the probe scene with the screenshot's supersize; the picture read.
void RunShot(int superSize, RGBAImage& out)
{
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
    char pattern[] = "/tmp/script_screenshot_XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    const std::string folder = made;
    std::string scene = ReadText(DUZAD_TEST_SERVICES_SCENE);
    ASSERT_FALSE(scene.empty());
    Replace(scene, "@PLAYER_SETTINGS@", "    accelerometerFrequency 0\n    use32BitDisplayBuffer 1");
    Replace(scene, "@PROBE_FIELDS@",
            "    screenshot \"shot.png\"\n    superSize " + std::to_string(superSize) + "\n    seconds 0.3");
    Replace(scene, "m_BackGroundColor {r 0.12 g 0.1 b 0.22 a 1}", "m_BackGroundColor {r 1 g 0 b 0 a 1}");
    // The temporary stream closes at the end of this statement, so the scene is fully on disk
    // before the build command reads it.
    std::ofstream(folder + "/scene.txt") << scene;

    // The second command runs only if the first succeeds, and it appends to the same log, so a
    // failure in either shows its output.
    const std::string build =
        std::string("'") + DUZAD_TEST_PLAYERDATA + "' build '" + folder + "/scene.txt' '" + folder +
        "/Data' --managed '" + Folder(DUZAD_TEST_TAP_SCRIPTS_DLL) + "' --managed '" +
        Folder(DUZAD_TEST_ENGINE_DLL) + "' > '" + folder + "/build.log' 2>&1 && '" + DUZAD_TEST_PLAYERDATA +
        "' builtin '" + folder + "/Data' >> '" + folder + "/build.log' 2>&1";
    ASSERT_EQ(std::system(build.c_str()), 0) << ReadText(folder + "/build.log");
    // The cd makes Data and run.log relative to the temporary folder, and XDG_DATA_HOME keeps the
    // saved picture inside it too.
    const std::string run = "cd '" + folder + "' && XDG_DATA_HOME='" + folder +
                            "/xdg' SDL_AUDIODRIVER=dummy '" + DUZAD_TEST_ARCADE +
                            "' --headless --data Data --size 48x64 --frame-time 0.02 --prefs '" + folder +
                            "/prefs.json' > run.log 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << ReadText(folder + "/run.log");
    const std::string shot = folder + "/xdg/arcade-collection/Documents/shot.png";
    ASSERT_TRUE(ReadPNG(shot, out)) << "no picture at " << shot << "\n" << ReadText(folder + "/run.log");
    // Reached only when every assertion above passed, so a failed run keeps its folder and logs.
    std::system(("rm -rf '" + folder + "'").c_str());
}

TEST(ScriptScreenshot, TheCapturedPictureIsTheCamerasRedClear)
{
    const int sizes[] = {1, 2};
    for (int superSize : sizes)
    {
        SCOPED_TRACE(superSize);
        RGBAImage image;
        // Size 1 is requested as superSize 0, which must still give 48 x 64. Size 2 is passed as
        // it is and must give 96 x 128.
        RunShot(superSize == 1 ? 0 : superSize, image);
        EXPECT_EQ(image.width, 48 * superSize);
        EXPECT_EQ(image.height, 64 * superSize);
        EXPECT_TRUE(RegionHasColor(image, 0, 0, image.width, image.height, 255, 0, 0, 255, 0));
    }
}
} // namespace

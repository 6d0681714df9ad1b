// A script's alert in the running program: the demo (built by `playerdata
// demo`, logged in to the social network through a session cookie, so the
// main menu shows its log-out button) runs headless at 480 x 320; a tap on
// the log-out button asks for a confirmation, which is drawn over the menu
// (its title, message and both buttons in the built-in font, found in the
// screenshot as the font draws them), keeps a second tap on the log-out
// button from the menu, and is answered by a scripted tap on one of its
// buttons: "Log out" runs the script's log-out (the cookie goes, the button
// hides), "Cancel" leaves the player logged in.
#include "PlatformDependent/zEroziVidode/Views/ViewText.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "tests/support/process/ChildProgram.h"
#include "tests/support/process/ProgramFiles.h"
#include "tests/support/screenshots/ScreenshotText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The mean luminance of a rectangle.
float MeanLuminance(const ScreenshotPicture& picture, int left, int top, int width, int height)
{
    double sum = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            sum += picture.At(x, y);
    return float(sum / double(width * height));
}

class AlertProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/alert-program-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        work = pattern;
        data = work / "app" / "Data";
        const std::string build = std::string(DUZAD_TEST_PLAYERDATA) + " demo '" + data.string() + "' > '" +
                                  (work / "build.txt").string() + "' 2>&1";
        ASSERT_EQ(std::system(build.c_str()), 0) << ReadFile(work / "build.txt");
        WriteFile(Cookies(), "m.social.arcade.example\tFALSE\t/\tTRUE\t0\txs\tsession\n");
    }

    void TearDown() override
    {
        if (!work.empty() && !HasFailure())
            fs::remove_all(work);
    }

    fs::path Cookies() const { return work / "cache" / "arcade-collection" / "crosspromo-cookies.txt"; }

    // The title's tap opens the main menu, whose log-out button (bottom
    // left) shows the confirmation; a second tap on that button while the
    // alert is up, then the tap on the alert's button at (x, 230).
    std::string Run(int buttonX)
    {
        const std::string input = "size 480 320\n"
                                  "260 touch begin 0 240 160\n262 touch end 0 240 160\n"
                                  "320 touch begin 0 44 300\n322 touch end 0 44 300\n"
                                  "370 touch begin 0 44 300\n372 touch end 0 44 300\n"
                                  "390 touch begin 0 " +
                                  std::to_string(buttonX) + " 230\n392 touch end 0 " +
                                  std::to_string(buttonX) + " 230\n";
        WriteFile(work / "input.txt", input);
        std::vector<std::string> args = {DUZAD_TEST_ARCADE, "--headless",
                                         "--frame-time",    "0.0166667",
                                         "--size",          "480x320",
                                         "--data",          data.string(),
                                         "--prefs",         (work / "prefs.json").string(),
                                         "--input",         (work / "input.txt").string(),
                                         "--frames",        "421",
                                         "--screenshots",   (work / "shots").string()};
        const std::map<std::string, std::string> variables = {
            {"XDG_CACHE_HOME", (work / "cache").string()},
            {"XDG_DATA_HOME", (work / "home").string()},
            {"DUZAD_REACHABILITY", "2"},
            {"DUZAD_PLUGIN_RECORD", (work / "plugins.jsonl").string()},
            {"SDL_AUDIODRIVER", "dummy"},
        };
        const fs::path output = work / "output.txt";
        const ChildProgramResult run = RunChildProgram(args, variables, output, 300);
        EXPECT_TRUE(run.started) << "cannot start " << args[0];
        EXPECT_FALSE(run.timedOut) << "arcade did not end within 300 s";
        const std::string text = ReadFile(output);
        EXPECT_TRUE(run.ExitedCleanly()) << "arcade failed:\n" << text;
        return text;
    }

    fs::path work, data;
};

TEST_F(AlertProgramTest, TheLogOutConfirmationIsDrawnTakesTheTouchesAndItsTappedButtonDecides)
{
    struct Case
    {
        const char* what;
        int x; // the button's middle: the box (105, 270 wide) halved
        bool loggedOut;
    };
    const Case cases[] = {
        {"Log out (right)", 307, true},
        {"Cancel (left)", 172, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(work / "shots");
        fs::remove(work / "plugins.jsonl");
        WriteFile(Cookies(), "m.social.arcade.example\tFALSE\t/\tTRUE\t0\txs\tsession\n");
        const std::string out = Run(c.x);
        const std::string record = ReadFile(work / "plugins.jsonl");
        EXPECT_EQ(Count(record, "\"name\":\"_alertShowConfirm\""), 1)
            << "the second tap on the menu's button did not reach it:\n"
            << record;
        EXPECT_NE(record.find("[\"Log out\",\"Log out of the social network?\",\"Log out\",\"Cancel\"]"),
                  std::string::npos)
            << record;

        // The alert over the dimmed menu: the row of buttons centred at 72%
        // of the height (230), the title and message above it, the box
        // light against the menu.
        const ScreenshotPicture shown = LoadScreenshot(work / "shots" / "frame-000360.png");
        ASSERT_EQ(shown.width, 480) << "frame-000360.png";
        EXPECT_GT(MeanLuminance(shown, 110, 140, 260, 20), 200.0f) << "the box";
        EXPECT_LT(MeanLuminance(shown, 0, 0, 100, 100), 30.0f) << "the dimmed menu";
        EXPECT_GT(MatchScreenshotText(shown, "Log out", true, 17, 180, 140, 280, 165), 0.9f) << "the title";
        EXPECT_GT(MatchScreenshotText(shown, "Log out of the social network?", false, 13, 120, 165, 200, 190), 0.85f)
            << "the message";
        EXPECT_GT(MatchScreenshotText(shown, "Cancel", false, 17, 130, 210, 180, 230), 0.85f) << "the left button";
        EXPECT_GT(MatchScreenshotText(shown, "Log out", false, 17, 260, 210, 310, 230), 0.85f) << "the right button";
        EXPECT_LT(MatchScreenshotText(shown, "Remind", false, 17, 130, 210, 180, 230), 0.7f)
            << "another word is not there";

        // Answered: the alert has gone; the script's log-out deleted the
        // session cookie and hid the menu's button, or nothing happened.
        const ScreenshotPicture after = LoadScreenshot(work / "shots" / "frame-000420.png");
        ASSERT_EQ(after.width, 480) << "frame-000420.png";
        EXPECT_LT(MeanLuminance(after, 110, 140, 260, 20), 100.0f) << "no box";
        const std::string cookies = ReadFile(Cookies());
        EXPECT_EQ(cookies.find("session") == std::string::npos, c.loggedOut) << cookies;
        const float button = MeanLuminance(after, 8, 290, 70, 20);
        if (c.loggedOut)
            EXPECT_LT(button, 40.0f) << "the log-out button hid";
        else
            EXPECT_GT(button, 40.0f) << "the log-out button stays";
    }
}
} // namespace

/*
 * Drives a screen manager of 640 x 1136 through orientation changes, resolution requests and
 * smaller settings, and checks its getters together with what it leaves behind elsewhere. That is
 * the window rectangles passed to a hook, gathered in a vector at file level, and three preference
 * keys kept in a temporary file. Tests that must tell a write from no write first put a marker
 * into the keys and clear the vector. Hooks, preferences and manager are shared by the whole
 * process, so the fixture builds them up before a test and takes them down after it.
 */
#include "tests/PlatformDependent/zEroziVidode/DeviceTestSupport.h"

#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"
#include "PlatformDependent/zEroziVidode/ScreenManagerIPhone.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Rect
{
    int x, y, width, height;
    bool operator==(const Rect& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};
// The hook gets no context argument, so what it records has to land in a variable outside the
// fixture.
std::vector<Rect> s_WindowRects;
void RecordWindowRect(int x, int y, int width, int height)
{
    s_WindowRects.push_back({x, y, width, height});
}

int s_StatusBarSyncs = 0;
void CountStatusBarSync()
{
    ++s_StatusBarSyncs;
}

const char* const kWidthKey = "Screenmanager Resolution Width";
const char* const kHeightKey = "Screenmanager Resolution Height";
const char* const kFullScreenKey = "Screenmanager Is Fullscreen mode";

class ScreenManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetPlayerPrefsForTests();
        // The path is set before the manager exists, so that its writes land in this test's own
        // file.
        SetPlayerPrefsPath(folder.File("prefs.json"));
        ResetDeviceInfoCachesForTests();
        ResetSystemInformationForTests();
        s_WindowRects.clear();
        // The hook is already in place while the manager is created and sized, so a test that
        // counts rectangles clears the vector first.
        SetWindowRectHook(RecordWindowRect);
        CreateScreenManager();
        SetScreenManagerSize(640, 1136);
    }
    void TearDown() override
    {
        ReleaseScreenManager();
        SetWindowRectHook(nullptr);
        // Clearing the hook here also covers a test that stops early after setting it.
        SetStatusBarSyncHook(nullptr);
        ResetPlayerPrefsForTests();
        ResetDeviceInfoCachesForTests();
    }

    // Marks the three keys so that a later write shows.
    static void MarkKeys()
    {
        // -7 is neither an expected size or flag nor the -1 that Keys gives for a missing key, so
        // unwritten, missing and rewritten keys can be told apart.
        for (const char* key : {kWidthKey, kHeightKey, kFullScreenKey})
            PlayerPrefs::SetInt(key, -7);
    }
    static std::vector<int> Keys()
    {
        return {PlayerPrefs::GetInt(kWidthKey, -1), PlayerPrefs::GetInt(kHeightKey, -1),
                PlayerPrefs::GetInt(kFullScreenKey, -1)};
    }

    TemporaryFolder folder;
};
} // namespace

TEST_F(ScreenManagerTest, OrientationChangesResortTheSizeAndStoreIt)
{
    ScreenManager& screen = GetScreenManager();
    EXPECT_EQ(screen.GetScreenOrientation(), 1);
    EXPECT_EQ(screen.GetWidth(), 640);
    EXPECT_EQ(screen.GetHeight(), 1136);

    struct Step
    {
        int code;
        int width, height;
    };
    // Codes 3 and 4 take the larger side as width, 1 and 2 the smaller. Each step swaps the sides
    // left by the one before, so a size that is not sorted again fails at once.
    const Step steps[] = {{3, 1136, 640}, {1, 640, 1136}, {4, 1136, 640}, {2, 640, 1136}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.code);
        MarkKeys();
        s_WindowRects.clear();
        screen.SetScreenOrientation(step.code);
        EXPECT_EQ(screen.GetScreenOrientation(), step.code);
        EXPECT_EQ(screen.GetWidth(), step.width);
        EXPECT_EQ(screen.GetHeight(), step.height);
        EXPECT_EQ(Keys(), (std::vector<int>{step.width, step.height, 0}));
        ASSERT_EQ(s_WindowRects.size(), 1u);
        EXPECT_TRUE(s_WindowRects[0] == (Rect{0, 0, step.width, step.height}));
    }
    ScreenResolution current = screen.GetCurrentResolution();
    EXPECT_EQ(current.refreshRate, 60);
    EXPECT_EQ(current.width, 640);
}

TEST_F(ScreenManagerTest, IgnoredOrientationCodesChangeAndWriteNothing)
{
    ScreenManager& screen = GetScreenManager();
    // The manager starts at orientation 1, so code 1 is a request for what is already set; like 6
    // and 7 it must not even rewrite the same values.
    for (int code : {6, 7, 1})
    {
        SCOPED_TRACE(code);
        MarkKeys();
        s_WindowRects.clear();
        screen.SetScreenOrientation(code);
        EXPECT_EQ(screen.GetScreenOrientation(), 1);
        EXPECT_EQ(screen.GetWidth(), 640);
        EXPECT_EQ(screen.GetHeight(), 1136);
        EXPECT_EQ(Keys(), (std::vector<int>{-7, -7, -7}));
        EXPECT_TRUE(s_WindowRects.empty());
    }

    // Automatic rotation is stored but sorts nothing; the keys are written
    // with the size as it is.
    MarkKeys();
    screen.SetScreenOrientation(5);
    EXPECT_EQ(screen.GetScreenOrientation(), 5);
    EXPECT_EQ(Keys(), (std::vector<int>{640, 1136, 0}));
    // The call reports success although the size stays 640 x 1136 and the full-screen key stays 0
    // in spite of the true passed in.
    EXPECT_TRUE(screen.SetResolutionImmediate(1136, 640, true, 30));
    EXPECT_EQ(Keys(), (std::vector<int>{640, 1136, 0})) << "neither argument changes the size under 5";
}

TEST_F(ScreenManagerTest, RequestedResolutionsApplyAtTheFrameEnd)
{
    ScreenManager& screen = GetScreenManager();
    screen.QueueResolutionRequest(300, 200, false, 60);
    EXPECT_EQ(screen.GetWidth(), 640) << "nothing happens before the frame end";
    screen.ApplyPendingChanges();
    EXPECT_EQ(screen.GetWidth(), 200) << "portrait keeps the smaller side as width";
    EXPECT_EQ(screen.GetHeight(), 300);
    s_WindowRects.clear();
    screen.ApplyPendingChanges();
    EXPECT_TRUE(s_WindowRects.empty()) << "a request applies once";
}

TEST_F(ScreenManagerTest, IdleTimeoutAllowedMaskAndSystemAnswers)
{
    ScreenManager& screen = GetScreenManager();
    screen.SetIdleTimeout(-1);
    EXPECT_EQ(screen.GetIdleTimeout(), -1);
    EXPECT_FALSE(IsIdleTimerEnabled());
    // Both 0 and 120 read back as 15: unlike -1, the number asked for is not kept.
    screen.SetIdleTimeout(0);
    EXPECT_EQ(screen.GetIdleTimeout(), 15);
    screen.SetIdleTimeout(120);
    EXPECT_EQ(screen.GetIdleTimeout(), 15);

    SetStatusBarSyncHook(CountStatusBarSync);
    s_StatusBarSyncs = 0;
    // The mask goes from 4 to 12 and, with 4 taken out again, to 8. Clearing a bit counts as a
    // change too, hence three syncs.
    screen.SetAllowedOrientation(4, true);
    screen.SetAllowedOrientation(8, true);
    screen.SetAllowedOrientation(4, false);
    EXPECT_EQ(screen.GetAllowedOrientations(), 8);
    EXPECT_EQ(s_StatusBarSyncs, 3) << "the status bar is refreshed before every change";

    EXPECT_EQ(screen.GetDPI(), 160.0f);
    EXPECT_TRUE(screen.GetResolutions().empty());
    EXPECT_FALSE(screen.IsFullScreen());

    EXPECT_EQ(GetCopyBuffer(), "");
    SetCopyBuffer("copied text");
    EXPECT_EQ(GetCopyBuffer(), "copied text");

    EXPECT_GT(GetPhysicalMemoryMB(), 0);
    EXPECT_EQ(GetOperatingSystem(), GetSystemName() + " " + GetSystemVersionText());
}

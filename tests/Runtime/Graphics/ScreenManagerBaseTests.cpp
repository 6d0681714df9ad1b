// The screen manager's base behaviour (requests applied at the frame end,
// full screen, cursor, the allowed-orientation mask and the script-facing
// operations), and the device layer's subclass sizing the screen by
// orientation on top of it.
#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"
#include "PlatformDependent/zEroziVidode/ScreenManagerIPhone.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Graphics/ScreenBindings.h"
#include "Runtime/Graphics/ScreenManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Records the resolution changes and desktop-setter calls the base makes.
class RecordingScreenManager : public ScreenManager
{
public:
    // Records the call without storing the size or the full-screen flag. GetWidth, GetHeight and
    // IsFullScreen therefore keep their earlier values after a request is applied, which the
    // expected calls below depend on.
    bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) override
    {
        // Arguments are written out as text, so comparing one vector checks which calls were made,
        // with what values and in what order.
        calls.push_back("SetResolutionImmediate(" + std::to_string(width) + ", " + std::to_string(height) + ", " +
                        (fullScreen ? "true" : "false") + ", " + std::to_string(refreshRate) + ")");
        return false;
    }
    void DesktopSetter1(bool value) override { calls.push_back(value ? "DesktopSetter1(true)" : "DesktopSetter1(false)"); }
    void DesktopSetter2(bool value) override { calls.push_back(value ? "DesktopSetter2(true)" : "DesktopSetter2(false)"); }

    // The protected fields, for the construction check.
    int RequestedWidth() const { return m_RequestedWidth; }
    int RequestedHeight() const { return m_RequestedHeight; }
    int RequestedFullScreen() const { return m_RequestedFullScreen; }
    int RequestedRefreshRate() const { return m_RequestedRefreshRate; }
    int Reserved0() const { return m_Reserved0; }
    int Reserved1() const { return m_Reserved1; }
    bool RequestedResolutionFullScreen() const { return m_RequestedResolutionFullScreen; }

    std::vector<std::string> calls;
};

// At namespace scope because the status bar hook is a lambda without captures and can reach
// nothing local. It outlives a single test, so SetUp empties it.
std::vector<std::string> s_Events;

// Installs a new recording manager as the global one for each test. GoogleTest builds a fresh
// fixture per test, so pending requests and recorded calls do not carry over.
class ScreenManagerBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetDeviceCaps().ResetToDefaults();
        // The Screen_ functions take no manager argument and find this one through the global
        // pointer.
        SetScreenManager(&screen);
        s_Events.clear();
    }
    void TearDown() override
    {
        // The manager is a member of the fixture and dies with it, so the global pointer must be
        // cleared first or it would dangle.
        SetScreenManager(nullptr);
        SetStatusBarSyncHook(nullptr);
        GetDeviceCaps().ResetToDefaults();
    }
    RecordingScreenManager screen;
};
} // namespace

TEST_F(ScreenManagerBaseTest, ConstructionValues)
{
    // In the request fields -1 means that nothing is pending; applying a request puts the field
    // back to it.
    EXPECT_EQ(screen.RequestedWidth(), -1);
    EXPECT_EQ(screen.RequestedHeight(), -1);
    EXPECT_EQ(screen.RequestedFullScreen(), -1);
    EXPECT_EQ(screen.RequestedRefreshRate(), -1);
    EXPECT_EQ(screen.Reserved0(), 0);
    EXPECT_EQ(screen.Reserved1(), 0);
    EXPECT_FALSE(screen.RequestedResolutionFullScreen());
    EXPECT_TRUE(screen.GetCursorVisible());
    EXPECT_FALSE(screen.GetCursorLock());
    EXPECT_FALSE(screen.IsFullScreen());
    EXPECT_EQ(screen.GetWidth(), 0);
    EXPECT_EQ(screen.GetHeight(), 0);
    EXPECT_EQ(screen.GetAllowedOrientations(), 0);
    EXPECT_EQ(screen.GetScreenOrientation(), 1);
    EXPECT_EQ(screen.GetIdleTimeout(), -1);
    EXPECT_EQ(screen.GetDPI(), 0.0f);
    EXPECT_TRUE(screen.GetResolutions().empty());
    // Sets the size directly, without a request and without a call to SetResolutionImmediate. The
    // other tests use it to get a known starting size.
    screen.StoreScreenSize(320, 480);
    ScreenResolution current = screen.GetCurrentResolution();
    EXPECT_EQ(current.width, 320);
    EXPECT_EQ(current.height, 480);
    EXPECT_EQ(current.refreshRate, 0);
    // The qualified name skips the recording override and reaches the base version, which refuses
    // the change.
    EXPECT_FALSE(screen.ScreenManager::SetResolutionImmediate(1, 1, false, 0));
}

TEST_F(ScreenManagerBaseTest, RequestsWaitForBothSidesAndApplyOnce)
{
    screen.StoreScreenSize(320, 480);
    screen.QueueResolutionRequest(640, -1, true, 30);
    screen.ApplyPendingChanges();
    EXPECT_TRUE(screen.calls.empty()) << "a width without a height waits";
    screen.QueueResolutionRequest(640, 960, true, 30);
    // The first call applies the request and clears it, so the second finds nothing to do and a
    // single call is recorded.
    screen.ApplyPendingChanges();
    screen.ApplyPendingChanges();
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"SetResolutionImmediate(640, 960, true, 30)"}));
}

TEST_F(ScreenManagerBaseTest, FullScreenRequests)
{
    screen.StoreScreenSize(320, 480);
    // forceWindowed turns the request into windowed, which equals the
    // current flag: nothing changes.
    GetDeviceCaps().forceWindowed = true;
    // Traced: the request for true becomes false under forceWindowed, the current flag is also
    // false, so no call is made, yet the field still returns to -1.
    screen.QueueFullScreenRequest(true);
    screen.ApplyPendingChanges();
    EXPECT_TRUE(screen.calls.empty());
    EXPECT_EQ(screen.RequestedFullScreen(), -1) << "the request is consumed";

    GetDeviceCaps().forceWindowed = false;
    screen.QueueFullScreenRequest(false);
    screen.ApplyPendingChanges();
    EXPECT_TRUE(screen.calls.empty()) << "equal to the current flag";
    // Now the request differs from the current flag, so a change is made with the stored 320 x 480
    // and a refresh rate of 0.
    screen.QueueFullScreenRequest(true);
    screen.ApplyPendingChanges();
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"SetResolutionImmediate(320, 480, true, 0)"}));

    // A resolution request and a full-screen request in one frame: the
    // resolution first.
    screen.calls.clear();
    // The second recorded call still carries 320 x 480 because the recorder did not store 100 x
    // 200. A manager that stores its size would pass on the new one.
    screen.QueueResolutionRequest(100, 200, false, 60);
    screen.QueueFullScreenRequest(true);
    screen.ApplyPendingChanges();
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"SetResolutionImmediate(100, 200, false, 60)",
                                                      "SetResolutionImmediate(320, 480, true, 0)"}));
}

TEST_F(ScreenManagerBaseTest, CursorVisibilityAndLock)
{
    // The cursor starts visible, so asking for visible is no change and the desktop setter is not
    // called.
    screen.ChangeCursorVisibility(true);
    EXPECT_TRUE(screen.calls.empty());
    screen.ChangeCursorVisibility(false);
    EXPECT_FALSE(screen.GetCursorVisible());
    screen.SetCursorLock(true);
    EXPECT_TRUE(screen.GetCursorLock());
    // Visibility goes to DesktopSetter2 and the lock to DesktopSetter1, so the numbers run
    // opposite to the order of the calls here.
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"DesktopSetter2(false)", "DesktopSetter1(true)"}));
}

TEST_F(ScreenManagerBaseTest, ScriptOperationsReadAndWriteTheMask)
{
    SetStatusBarSyncHook([] { s_Events.push_back("status bar"); });
    Screen_SetAutorotateToPortrait(true);
    Screen_SetAutorotateToPortraitUpsideDown(true);
    Screen_SetAutorotateToLandscapeLeft(true);
    Screen_SetAutorotateToLandscapeRight(true);
    // Four flags with the values 1, 2, 4 and 8 add up to 15.
    EXPECT_EQ(screen.GetAllowedOrientations(), 15);
    EXPECT_EQ(s_Events.size(), 4u) << "the status bar is synced before every change";

    // Clearing landscape left takes 4 from 15 and leaves 11; the getters then confirm that the
    // other three directions are untouched.
    Screen_SetAutorotateToLandscapeLeft(false);
    EXPECT_EQ(screen.GetAllowedOrientations(), 11) << "bit 2 only";
    EXPECT_TRUE(Screen_GetAutorotateToPortrait());
    EXPECT_TRUE(Screen_GetAutorotateToPortraitUpsideDown());
    EXPECT_FALSE(Screen_GetAutorotateToLandscapeLeft());
    EXPECT_TRUE(Screen_GetAutorotateToLandscapeRight());

    screen.StoreScreenSize(320, 480);
    screen.SetScreenOrientation(4);
    EXPECT_EQ(Screen_GetWidth(), 320);
    EXPECT_EQ(Screen_GetHeight(), 480);
    EXPECT_EQ(Screen_GetOrientation(), 4);

    // Without a manager the getters answer 0 or false and the setter has to return without
    // touching one. The last call has no expectation; coming back from it is the check.
    SetScreenManager(nullptr);
    EXPECT_EQ(Screen_GetWidth(), 0);
    EXPECT_FALSE(Screen_GetAutorotateToPortrait());
    Screen_SetAutorotateToPortrait(false); // nothing to change
}

// Uses the real device manager made by CreateScreenManager, so it stands outside the fixture and
// its recording manager.
TEST(ScreenManagerIPhoneOnBaseTest, SizeFollowsTheOrientation)
{
    char pattern[] = "/tmp/screen_manager_tests_XXXXXX";
    // mkdtemp fills in the X characters in place and returns the same buffer, so the pattern must
    // be a writable array that lives as long as folder is used.
    const char* folder = mkdtemp(pattern);
    ASSERT_NE(folder, nullptr);
    // Preferences are shared by the whole process. They are reset and pointed at the temporary
    // folder before the manager is created, so values from elsewhere cannot affect it.
    ResetPlayerPrefsForTests();
    SetPlayerPrefsPath(std::string(folder) + "/prefs.json");
    CreateScreenManager();
    ScreenManager& screen = GetScreenManager();
    ASSERT_EQ(screen.GetScreenOrientation(), 1);

    // Asked for 480 x 320 while in portrait, the manager accepts and stores 320 x 480: the
    // orientation decides which side is the width, not the order of the arguments.
    EXPECT_TRUE(screen.SetResolutionImmediate(480, 320, false, 60));
    EXPECT_EQ(screen.GetWidth(), 320) << "portrait: the smaller side is the width";
    // Orientation 3 is a landscape one, so the same two sides change places; going back to 1
    // restores them.
    screen.SetScreenOrientation(3);
    EXPECT_EQ(screen.GetWidth(), 480);
    EXPECT_EQ(screen.GetHeight(), 320);
    screen.SetScreenOrientation(1);
    EXPECT_EQ(screen.GetWidth(), 320);
    EXPECT_EQ(screen.GetHeight(), 480);
    // Asking for 6 from portrait leaves 1 as the reported orientation, and the size stays as it
    // was.
    screen.SetScreenOrientation(6);
    EXPECT_EQ(screen.GetScreenOrientation(), 1);
    EXPECT_EQ(screen.GetWidth(), 320);
    // The default of -1 can never pass for a stored size, so a missing entry fails the test.
    EXPECT_EQ(PlayerPrefs::GetInt("Screenmanager Resolution Width", -1), 320);
    EXPECT_EQ(PlayerPrefs::GetInt("Screenmanager Resolution Height", -1), 480);

    ReleaseScreenManager();
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    ResetPlayerPrefsForTests();
    if (std::system((std::string("rm -rf '") + folder + "'").c_str()) != 0)
        ADD_FAILURE() << "could not remove " << folder;
}

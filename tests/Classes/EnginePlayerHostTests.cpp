// The arcade host's device seams: the shell's touch events reach the device
// layer's touch table, and the orientation and screen members reach the
// device layer's screen manager (which stores the resolution preferences).
// The player's own steps beside the host (the job scheduler, the reseeding,
// the game-service results) reach the engine's real subsystems.
#include "Classes/EnginePlayerHost.h"
#include "Classes/PlayerEntryPoints.h"
#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"
#include "PlatformDependent/zEroziVidode/ScreenManagerIPhone.h"
#include "PlatformDependent/zEroziVidode/GameCenter/GameCenter.h"
#include "PlatformDependent/zEroziVidode/iPhoneInputImpl.h"
#include "Runtime/Misc/Player/PlayerHooks.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/EngineRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace
{
class EnginePlayerHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store lives in memory only: its file is never written here.
        ResetPlayerPrefsForTests();
        SetPlayerPrefsPath("/tmp/engine-player-host-" + std::to_string(getpid()) + "/prefs.json");
        CreateScreenManager();
        GetScreenManager().StoreScreenSize(320, 480);
        SetInputContentScale(1.0f);
        host.ResetInput();
    }
    void TearDown() override
    {
        ShutdownInput();
        ReleaseScreenManager();
        ResetPlayerPrefsForTests();
    }

    Touch Only()
    {
        EXPECT_EQ(GetTouchCount(), 1);
        Touch touch{};
        EXPECT_TRUE(GetTouch(0, touch));
        return touch;
    }

    EnginePlayerHost host;
};

TEST_F(EnginePlayerHostTest, ShellTouchesBecomeOneTouchPerPressOfAnId)
{
    // View points, origin at the top left; the table holds surface pixels
    // from the bottom left of the 320 x 480 screen.
    host.ProcessTouches({{1, 10.0f, 20.0f, kTouchBegan}}, {{1, 10.0f, 20.0f, kTouchBegan}});
    host.AgeTouches();
    Touch touch = Only();
    EXPECT_EQ(touch.phase, kTouchBegan);
    EXPECT_EQ(touch.pos, Vector2f(10.0f, 460.0f));
    EXPECT_EQ(touch.deltaPos, Vector2f(0.0f, 0.0f));
    const int finger = touch.id;

    host.ProcessTouches({{1, 15.0f, 26.0f, kTouchMoved}}, {{1, 15.0f, 26.0f, kTouchMoved}});
    host.AgeTouches();
    touch = Only();
    EXPECT_EQ(touch.phase, kTouchMoved);
    EXPECT_EQ(touch.id, finger);
    EXPECT_EQ(touch.deltaPos, Vector2f(5.0f, -6.0f)) << "measured from the id's last location";

    host.ProcessTouches({{1, 15.0f, 26.0f, kTouchEnded}}, {{1, 15.0f, 26.0f, kTouchEnded}});
    host.AgeTouches();
    EXPECT_EQ(Only().phase, kTouchEnded);
    host.AgeTouches();
    EXPECT_EQ(GetTouchCount(), 0);

    // The id pressed again is a new touch that starts where it is pressed.
    host.ProcessTouches({{1, 100.0f, 200.0f, kTouchBegan}}, {{1, 100.0f, 200.0f, kTouchBegan}});
    host.AgeTouches();
    touch = Only();
    EXPECT_EQ(touch.phase, kTouchBegan);
    EXPECT_EQ(touch.pos, Vector2f(100.0f, 280.0f));
    EXPECT_EQ(touch.deltaPos, Vector2f(0.0f, 0.0f));
}

TEST_F(EnginePlayerHostTest, TheViewsContentScaleScalesTouches)
{
    SetContentScale(2.0f);
    host.ProcessTouches({{3, 10.0f, 20.0f, kTouchBegan}}, {{3, 10.0f, 20.0f, kTouchBegan}});
    host.AgeTouches();
    EXPECT_EQ(Only().pos, Vector2f(20.0f, 440.0f));
    SetContentScale(1.0f);
}

TEST_F(EnginePlayerHostTest, OrientationAndScreenMembersDriveTheScreenManager)
{
    host.SetAllowedOrientation(4, true);
    host.SetAllowedOrientation(1, false);
    EXPECT_TRUE(GetScreenManager().IsOrientationAllowed(4));
    EXPECT_FALSE(GetScreenManager().IsOrientationAllowed(1));
    EXPECT_EQ(host.GetAllowedOrientations(), GetScreenManager().GetAllowedOrientations());

    host.SetRequestedOrientation(5);
    EXPECT_EQ(GetScreenManager().GetRequestedOrientation(), 5);
    EXPECT_EQ(host.GetRequestedOrientation(), 5);

    host.SetScreenManagerSize(640, 1136);
    host.SetScreenOrientation(3);
    EXPECT_EQ(GetScreenManager().GetWidth(), 1136);
    EXPECT_EQ(GetScreenManager().GetHeight(), 640);
    EXPECT_EQ(PlayerPrefs::GetInt("Screenmanager Resolution Width", 0), 1136);
    EXPECT_EQ(PlayerPrefs::GetInt("Screenmanager Resolution Height", 0), 640);
}
TEST_F(EnginePlayerHostTest, ItsPlayerHooksRunTheEnginesSubsystems)
{
    // The job scheduler of graphics start-up, with its workers, until shutdown.
    CreateJobScheduler();
    JobScheduler& scheduler = GetJobScheduler();
    const int group = scheduler.BeginGroup(1);
    ASSERT_GE(group, 0);
    int32_t result = 0;
    scheduler.SubmitJob(group, [](void*) -> int32_t { return 7; }, nullptr, &result);
    scheduler.WaitForGroup(group);
    EXPECT_EQ(result, 7);
    DestroyJobScheduler();

    // After a level load the engine's generators restart from seeds 1 to 5.
    for (int i = 0; i < kEngineRandomGeneratorCount; ++i)
        GetEngineRandomGenerator(i).Next();
    ReseedEngineRandomGenerators();
    for (int i = 0; i < kEngineRandomGeneratorCount; ++i)
    {
        Xorshift128 seeded(uint32_t(i + 1));
        EXPECT_EQ(GetEngineRandomGenerator(i).Next(), seeded.Next()) << i;
    }

    // One queued game-service result per frame.
    QueueGameCenterResult("AuthenticateCallbackWrapper", 1);
    QueueGameCenterResult("TriggerUsersCallbackWrapper", 1);
    const size_t queued = GetGameCenterResultCount();
    DeliverGameCenterResult();
    EXPECT_EQ(GetGameCenterResultCount(), queued - 1);
    DeliverGameCenterResult();
    EXPECT_EQ(GetGameCenterResultCount(), queued - 2);
}

} // namespace

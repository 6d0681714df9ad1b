// The application delegate: start-up and its failures, the frame pump, the
// accelerometer watchdog, pause and resume, quit, movies and the player
// entry points' tables.
#include "tests/Classes/ShellTestSupport.h"

#include "PlatformDependent/zEroziVidode/ScriptedInput.h"
#include "Runtime/BaseClasses/BaseObject.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace shelltest;

namespace
{
// Drives the application controller without a device: a recording host counts what the player is
// asked to do, a hand-moved clock decides when scheduled work is due, and a backend supplies
// window events. The fixture builds a small bundle folder, and Launch takes a controller through
// start-up to the first frames. Tests then step the pump by hand and compare the host's counters,
// the printed lines and the shell's state. Much of that state is global, so tests that start the
// player repeatedly reset it before each start, and a test that installs its own host puts the
// fixture's back.
class AppControllerTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The process id keeps test processes that run side by side out of each other's folders.
        folder = std::filesystem::temp_directory_path() / ("shell-app-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "Data");
        // Start-up wants this file to exist; a single byte is enough for these tests.
        std::ofstream(folder / "Data" / "mainData") << "x";
        SetShellBundlePath(folder.string());
        // Set after the base class's SetUp and before any launch, so start-up finds a
        // portrait-sized screen with a landscape orientation in the bundle's information.
        GetShellState().screen.width = 320;
        GetShellState().screen.height = 480;
        GetShellState().screen.infoInterfaceOrientation = "UIInterfaceOrientationLandscapeRight";
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        ShellTest::TearDown();
    }

    // Launches and runs the scheduled start of the frame pump.
    std::string Launch(AppController& controller)
    {
        // Output is captured across both the launch and the scheduled start, so the returned text
        // also holds whatever the first two frames print.
        testing::internal::CaptureStdout();
        controller.DidFinishLaunchingWithOptions(LaunchOptions());
        // The pump's start is scheduled 0.1 s after launch, so 0.11 s makes it due.
        clock.now += 0.11;
        // The call in the condition does the work. The loop ends when nothing is pending or when
        // start-up or a frame made the controller exit.
        while (!controller.HasExited() && controller.RunOnePendingSource())
        {
        }
        return testing::internal::GetCapturedStdout();
    }

    std::filesystem::path folder;
};
} // namespace

TEST_F(AppControllerTest, LaunchStartsThePlayerAndThePumpAfterATenthOfASecond)
{
    AppController controller;
    testing::internal::CaptureStdout();
    controller.DidFinishLaunchingWithOptions(LaunchOptions());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "-> applicationDidFinishLaunching()\n");
    EXPECT_TRUE(GetShellState().systemAtLeast60);
    EXPECT_TRUE(GetShellState().systemAtLeast30 && GetShellState().systemAtLeast31 && GetShellState().systemAtLeast50);
    // Two paths reach the host, the Managed folder first and its parent second.
    EXPECT_EQ(host.dataPaths, (std::vector<std::string>{(folder / "Data" / "Managed").string(),
                                                          (folder / "Data").string()}));
    EXPECT_EQ(host.resetInputs, 1);
    EXPECT_TRUE(GetShellState().glContextReady);
    EXPECT_EQ(GetPushClient().calls,
              (std::vector<std::string>{"start", "resetBadge", "registerForRemoteNotifications 4"}));

    // Not yet due.
    clock.now += 0.05;
    EXPECT_FALSE(controller.RunOnePendingSource());
    EXPECT_FALSE(GetShellState().renderingPrepared);
    // Together with the 0.05 s above this makes 0.11 s, just past the delay of 0.1 s.
    clock.now += 0.06;
    // This one source does the whole start: it prepares rendering, loads the first level, removes
    // the splash, runs two frames and creates the display link.
    EXPECT_TRUE(controller.RunOnePendingSource());
    EXPECT_TRUE(GetShellState().renderingPrepared);
    EXPECT_TRUE(IsFirstLevelLoaded());
    EXPECT_FALSE(GetSplashState().exists);
    EXPECT_EQ(host.loops, 2) << "prepareRunLoop runs two frames";
    EXPECT_TRUE(GetDisplayLink().exists);
    EXPECT_EQ(GetDisplayLink().frameInterval, 2) << "no target frame rate means 30 per second";
}

TEST_F(AppControllerTest, EachStartupFailurePrintsItsLineAndExitsWithOne)
{
    struct Case
    {
        // A pointer to the host's result flag, so one loop body can make a different start-up step
        // fail in each case.
        bool RecordingHost::*flag;
        const char* line;
    };
    // The texts are compared exactly, spelling included, so they have to change together with the
    // messages the player prints.
    const Case cases[] = {
        {&RecordingHost::monoResult, "   mono intialization failed\n"},
        {&RecordingHost::engineResult, "   engine intialization failed\n"},
        {&RecordingHost::gfxDeviceResult, "   gfx device intialization failed\n"},
        {&RecordingHost::gfxResult, "   gfx intialization failed\n"},
    };
    for (const Case& c : cases)
    {
        // Each case needs a fresh start, because the state left by the previous PlayerStartup is
        // global.
        ResetAppControllerState();
        ResetWindowAndViewState();
        ResetShellState();
        Object::CleanupAllClasses();
        RecordingHost failing;
        failing.*(c.flag) = false;
        SetPlayerHost(&failing);
        testing::internal::CaptureStdout();
        PlayerStartup(folder.string());
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, c.line);
        EXPECT_EQ(failing.exits, 1) << c.line;
        EXPECT_EQ(failing.lastExitStatus, 1) << c.line;
        // A successful launch resets the input once, so zero shows that start-up stopped before
        // reaching that step.
        EXPECT_EQ(failing.resetInputs, 0) << c.line;
    }
    // The failing hosts were locals of the loop, so the global pointer must go back to the
    // fixture's host before anything else uses it.
    SetPlayerHost(&host);
}

TEST_F(AppControllerTest, MissingMainDataIsAnEngineFailure)
{
    // Takes away the file that SetUp made. The loss is reported as a line of its own, followed by
    // the ordinary engine failure line and exit status 1.
    std::filesystem::remove(folder / "Data" / "mainData");
    testing::internal::CaptureStdout();
    PlayerStartup(folder.string());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "No mainData file was found, quitting player!\n   engine intialization failed\n");
    EXPECT_EQ(host.lastExitStatus, 1);
}

TEST_F(AppControllerTest, SettingsOrientationMapsToTheShellsCodes)
{
    // Each pair is the setting and the code expected for it. The numbering is not a plain shift: 2
    // gives 4 while 3 stays 3. Values outside 0 to 4, here 5 and -1, give 0.
    const int expected[][2] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}, {4, 5}, {5, 0}, {-1, 0}};
    for (const auto& row : expected)
    {
        ResetWindowAndViewState();
        ResetShellState();
        Object::CleanupAllClasses();
        // Has to be set before PlayerStartup, which turns it into the requested orientation.
        host.MutableSettings().defaultScreenOrientation = row[0];
        PlayerStartup(folder.string());
        EXPECT_EQ(host.GetRequestedOrientation(), row[1]) << "setting " << row[0];
    }
}

TEST_F(AppControllerTest, AllowedOrientationsComeFromTheFourSettings)
{
    ShellPlayerSettings& s = host.MutableSettings();
    s.allowedAutorotateToPortrait = false;
    s.allowedAutorotateToPortraitUpsideDown = true;
    s.allowedAutorotateToLandscapeRight = true;
    s.allowedAutorotateToLandscapeLeft = false;
    PlayerStartup(folder.string());
    // The result is a bit mask: the two settings that are on contribute one bit each, 10 in all,
    // and the two that are off contribute nothing.
    EXPECT_EQ(host.GetAllowedOrientations(), 2 | 8);
}

TEST(FrameInterval, TargetsGiveTheIntegerPartOfSixtyOverTheTarget)
{
    // The division drops the fraction, so 45 gives 1 and 25 gives 2. The result never falls below
    // 1: a target of 120 would divide to 0, and targets of 0 and -1 give 1 as well.
    const int rows[][2] = {{60, 1}, {45, 1}, {30, 2}, {25, 2}, {20, 3}, {15, 4}, {1, 60}, {120, 1}, {0, 1}, {-1, 1}};
    for (const auto& row : rows)
        EXPECT_EQ(FrameIntervalForTarget(row[0]), row[1]) << "target " << row[0];
}

TEST_F(AppControllerTest, StartupTargetZeroGivesTwoAndLaterMinusOneGivesOne)
{
    AppController controller;
    // The same kind of "no target" value is treated differently by time: at start-up 0 counts as
    // 30 frames per second and gives an interval of 2, while -1 set on the running link gives 1.
    host.SetTargetFrameRate(0);
    Launch(controller);
    EXPECT_EQ(GetDisplayLink().frameInterval, 2);
    SetDisplayLinkFrameInterval(-1);
    EXPECT_EQ(GetDisplayLink().frameInterval, 1);
    SetDisplayLinkFrameInterval(20);
    EXPECT_EQ(GetDisplayLink().frameInterval, 3);
}

TEST_F(AppControllerTest, ClampedTargetFrameRate)
{
    // Zero and negative targets become 30 and targets above 60 become 60; the values in between
    // pass through, with 1 and 60 as the edges.
    const int rows[][2] = {{-1, 30}, {0, 30}, {1, 1}, {59, 59}, {60, 60}, {120, 60}};
    for (const auto& row : rows)
    {
        host.SetTargetFrameRate(row[0]);
        EXPECT_EQ(GetClampedTargetFrameRate(), row[1]) << "target " << row[0];
    }
}

TEST_F(AppControllerTest, MSAASamplesFollowTheQualityLevelOnlyAfterTheFirstLevel)
{
    // The quality level asks for 8 samples, yet a request of 0 still gets 0 until the first level
    // is loaded. After that it gets 4, so the level's value is capped, and a negative level gives
    // 0. The explicit request of 3 is returned as it is.
    host.MutableSettings().qualityAntiAliasing = 8;
    EXPECT_EQ(GetMSAASamples(0), 0);
    EXPECT_EQ(GetMSAASamples(3), 3);
    PlayerLoadFirstLevel();
    EXPECT_EQ(GetMSAASamples(0), 4);
    host.MutableSettings().qualityAntiAliasing = -2;
    EXPECT_EQ(GetMSAASamples(0), 0);
}

TEST_F(AppControllerTest, AccelerometerFrequencyZeroHasNoDelegateAndNoWatchdog)
{
    host.MutableSettings().accelerometerFrequency = 0;
    AppController controller;
    std::string out = Launch(controller);
    testing::internal::CaptureStdout();
    // The watchdog would print at frames 1, 91 and 181, so 200 more frames cover its later turns.
    // Frame 1 already ran inside Launch, which is why that output is searched too.
    for (int i = 0; i < 200; ++i)
        controller.Repaint();
    out += testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("-> force accelerometer registration"), std::string::npos);
    EXPECT_FALSE(GetSharedAccelerometer().hasDelegate);
}

TEST_F(AppControllerTest, ForcedAccelerometerRegistrationCountsFromTheFirstFrame)
{
    host.MutableSettings().accelerometerFrequency = 60;
    AppController controller;
    // Launch is not used here, because one capture has to span the launch and all the frames
    // counted below.
    testing::internal::CaptureStdout();
    controller.DidFinishLaunchingWithOptions(LaunchOptions());
    clock.now += 0.11;
    controller.RunOnePendingSource(); // prepareRunLoop: frames 1 and 2
    // Frames 1 and 2 came from the pump's start, so these 179 repaints bring the total to exactly
    // 181, the third frame on which the line is due.
    for (int frame = 3; frame <= 181; ++frame)
        controller.Repaint();
    std::string out = testing::internal::GetCapturedStdout();
    int lines = 0;
    for (size_t p = out.find("-> force accelerometer registration"); p != std::string::npos;
         p = out.find("-> force accelerometer registration", p + 1))
        ++lines;
    EXPECT_EQ(lines, 3) << "frames 1, 91 and 181";
    // A frequency of 60 per second becomes the interval between samples, 1/60 s.
    EXPECT_NEAR(GetSharedAccelerometer().updateInterval, 1.0 / 60, 1e-12);

    // A sample with the delegate in place stops the watchdog.
    controller.DidAccelerate(0.1f, 0.2f, -1.0f, 5.0);
    testing::internal::CaptureStdout();
    // These are frames 182 to 381, so the line would have been due again at 271 and 361 had the
    // sample not stopped it.
    for (int i = 0; i < 200; ++i)
        controller.Repaint();
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("force"), std::string::npos);
}

TEST_F(AppControllerTest, AScriptedAccelerationIsASampleOfTheAccelerometer)
{
    host.MutableSettings().accelerometerFrequency = 60;
    AppController controller;
    std::string out = Launch(controller);
    ScriptedInputEvent tilt{};
    // The event's frame must equal the number passed to ApplyFrame below. That number belongs to
    // the script and is separate from the controller's own count, which is already at 2 after
    // Launch.
    tilt.frame = 1;
    tilt.kind = ScriptedInputEvent::kAcceleration;
    tilt.x = -0.5f;
    tilt.z = -0.8f;
    ScriptedInput input;
    input.SetEvents({tilt});
    input.ApplyFrame(1);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 200; ++i)
        controller.Repaint();
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("force"), std::string::npos)
        << "the scripted sample stops the watchdog as a device's does";
}

TEST_F(AppControllerTest, ResignAndBecomeActivePauseAndResumeOnce)
{
    AppController controller;
    Launch(controller);
    // Launch may have left entries of its own, so the records are emptied to hold only what
    // follows.
    host.pauseStates.clear();
    host.prefsSyncs = 0;

    testing::internal::CaptureStdout();
    controller.DidBecomeActive(); // no resignation before: nothing to resume
    controller.WillResignActive();
    // Counted before the paused repaint, so the same number serves twice: unchanged while paused,
    // one higher after the resume.
    int loops = host.loops;
    controller.Repaint();
    EXPECT_EQ(host.loops, loops) << "the pump skips frames while paused";
    controller.DidBecomeActive();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "-> applicationDidBecomeActive()\n-> applicationWillResignActive()\n"
                   "-> applicationDidBecomeActive()\n");
    // Three life-cycle calls give only two states, because the first DidBecomeActive had no pause
    // to end.
    EXPECT_EQ(host.pauseStates, (std::vector<int>{kPlayerPausedScreenReleased, kPlayerRunning}));
    EXPECT_EQ(host.prefsSyncs, 2);
    controller.Repaint();
    // Just one frame runs; the one skipped during the pause is not made up.
    EXPECT_EQ(host.loops, loops + 1);
}

TEST_F(AppControllerTest, WindowEventsMapToTheLifeCycle)
{
    AppController controller;
    Launch(controller);
    // Each window event stands for one life-cycle call, and the printed lines below must come in
    // the same order. The close request is last because it ends the application.
    backend.events = {{ShellEventType::FocusLost}, {ShellEventType::FocusGained}, {ShellEventType::Minimized},
                      {ShellEventType::Restored}, {ShellEventType::CloseRequested}};
    testing::internal::CaptureStdout();
    // Handles one source per turn until nothing is left.
    while (controller.RunOnePendingSource())
    {
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "-> applicationWillResignActive()\n-> applicationDidBecomeActive()\n"
                   "-> applicationDidEnterBackground()\n-> applicationWillEnterForeground()\n"
                   "-> applicationWillTerminate()\n");
    // Closing the window cleans up once and exits with status 0, and the push client's last call
    // is its stop.
    EXPECT_EQ(host.cleanups, 1);
    EXPECT_EQ(host.lastExitStatus, 0);
    EXPECT_EQ(GetPushClient().calls.back(), "stop");
}

TEST_F(AppControllerTest, QuitRequestShutsDownAfterTheFrameAndExitsWithZero)
{
    AppController controller;
    Launch(controller);
    int loops = host.loops;
    // The host raises the quit from inside its loop, so the controller learns of it while a frame
    // is under way.
    host.quitAfterLoop = true;
    controller.Repaint();
    EXPECT_EQ(host.loops, loops + 1) << "the frame completes";
    EXPECT_EQ(host.cleanups, 1);
    EXPECT_EQ(host.lastExitStatus, 0);
    EXPECT_TRUE(controller.HasExited());
}

TEST_F(AppControllerTest, FramesOptionRaisesTheQuitAfterThatManyFrames)
{
    // The two frames run at launch count towards the limit, so the controller is still alive after
    // Launch and exits on the very next frame.
    host.SetQuitAfterFrames(3);
    AppController controller;
    Launch(controller);
    EXPECT_EQ(host.loops, 2);
    EXPECT_FALSE(controller.HasExited());
    clock.now += 1.0;
    controller.RepaintDisplayLink();
    EXPECT_EQ(host.loops, 3);
    EXPECT_TRUE(controller.HasExited());
    EXPECT_EQ(host.lastExitStatus, 0);
}

TEST_F(AppControllerTest, LostSurfaceIsRemadeWithOneUnshownFrame)
{
    AppController controller;
    Launch(controller);
    backend.events = {{ShellEventType::SurfaceLost}};
    controller.RunOnePendingSource();
    EXPECT_EQ(GetMainSurface().colorRenderbuffer, 0u);
    // Both counts are taken after the surface was lost and before the repaint, so they measure
    // only the remake and the frame that follows it.
    int presents = backend.drawable.presents;
    int loops = host.loops;
    controller.Repaint();
    EXPECT_NE(GetMainSurface().colorRenderbuffer, 0u);
    EXPECT_EQ(host.loops, loops + 2) << "one suppressed frame, then the regular one";
    // Two loops but a single present: the frame that refills the new surface is not shown.
    EXPECT_EQ(backend.drawable.presents, presents + 1) << "only the regular frame presents the one before it";
}

TEST_F(AppControllerTest, PlayMovieLogsPausesAndFinishesOnTheNextFrame)
{
    AppController controller;
    Launch(controller);
    host.pauseStates.clear();
    testing::internal::CaptureStdout();
    _PlayMovie("file:///movies/intro.mp4");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("file:///movies/intro.mp4"), std::string::npos);
    // The pause happens within the _PlayMovie call itself, before any further frame.
    EXPECT_EQ(host.pauseStates, (std::vector<int>{kPlayerPausedScreenReleased}));
    int loops = host.loops;
    controller.Repaint();
    EXPECT_EQ(host.loops, loops) << "the player is paused, the shell is not";
    // Repaint alone leaves the player paused. The display link's step is what finishes the movie,
    // resumes the player and then runs one frame.
    controller.RepaintDisplayLink();
    EXPECT_EQ(host.pauseStates, (std::vector<int>{kPlayerPausedScreenReleased, kPlayerRunning}));
    EXPECT_EQ(host.loops, loops + 1);
    EXPECT_TRUE(GetShellState().statusBarHidden);
}

TEST_F(AppControllerTest, NotificationsAreKeptUntilCleared)
{
    LaunchOptions options;
    options.hasLocalNotification = true;
    options.localNotification = {{"alertBody", "High score beaten"}};
    options.hasRemoteNotification = true;
    options.remoteNotification = {{"aps", "{}"}};
    AppController controller;
    testing::internal::CaptureStdout();
    // Called directly because Launch passes empty options. The pump's scheduled start is never
    // run, as notifications do not need it.
    controller.DidFinishLaunchingWithOptions(options);
    testing::internal::GetCapturedStdout();
    controller.DidReceiveLocalNotification({{"alertBody", "second"}});
    controller.DidRegisterForRemoteNotificationsWithDeviceToken("abcd");
    controller.DidFailToRegisterForRemoteNotificationsWithError("no network");
    ASSERT_EQ(GetLocalNotifications().size(), 2u);
    // The notification from the launch options comes first and the later one is added after it.
    EXPECT_EQ(GetLocalNotifications()[0]->notification[0].second, "High score beaten");
    EXPECT_EQ(GetRemoteNotifications().size(), 1u);
    EXPECT_EQ(GetRemoteNotificationDeviceToken(), "abcd");
    EXPECT_EQ(GetRemoteNotificationError(), "no network");
    // The token is both kept and passed on to the push client. It is still the client's last call
    // although a registration error came afterwards, so the error is only kept.
    EXPECT_EQ(GetPushClient().calls.back(), "deviceToken abcd");
    ClearLocalNotifications();
    ClearRemoteNotifications();
    EXPECT_TRUE(GetLocalNotifications().empty());
    EXPECT_TRUE(GetRemoteNotifications().empty());
}

TEST(PlayerText, InvalidUTF8GivesTheEmptyString)
{
    // One bad sequence empties the whole string instead of dropping just the bad bytes. C0 AF
    // would decode to U+002F, which fits in one byte; ED A0 80 to U+D800, a surrogate; and F4 90
    // 80 80 to U+110000, one past the last code point.
    const struct
    {
        const char* text;
        bool valid;
    } rows[] = {
        {"plain", true},
        {"caf\xc3\xa9", true},
        {"\xe2\x82\xac 5", true},
        {"\xf0\x9f\x8e\xae", true},
        {"\xc3", false},             // truncated
        {"\x80", false},             // lone continuation
        {"\xc0\xaf", false},         // overlong
        {"\xed\xa0\x80", false},     // surrogate
        {"\xf4\x90\x80\x80", false}, // beyond U+10FFFF
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(MakePlatformString(row.text), row.valid ? std::string(row.text) : std::string()) << row.text;
        // MakeEngineString takes a pointer to a platform string, and a null pointer is valid input
        // for both functions, giving an empty result.
        std::string platform(row.text);
        EXPECT_EQ(MakeEngineString(&platform), row.valid ? platform : std::string()) << row.text;
    }
    EXPECT_EQ(MakePlatformString(nullptr), "");
    EXPECT_EQ(MakeEngineString(nullptr), "");
}

namespace
{
// Notes the clock at each frame; on frame 5 a script sets the target frame
// rate to 60.
class FrameTimesHost : public RecordingHost
{
public:
    std::vector<double> times;
    void PlayerLoop() override
    {
        // Noted before the base class's loop runs, so the time is that of the frame's start.
        times.push_back(PlatformGetTimeSinceStartup());
        // The list grows by one each frame, so this holds only once. The fifth frame has already
        // begun, which makes the sixth the first one with the new spacing.
        if (times.size() == 5)
            SetDisplayLinkFrameInterval(60);
        RecordingHost::PlayerLoop();
    }
};
} // namespace

TEST_F(AppControllerTest, SimulatedFrameTimeSpacesFramesExactlyAndFollowsTheTargetNextFrame)
{
    FrameTimesHost timed;
    timed.SetQuitAfterFrames(8);
    SetPlayerHost(&timed);
    // Process-wide, like the host pointer; passing 0.0 further down brings the real clock back.
    UseSimulatedFrameTime(0.04);
    // Only the main loop moves the simulated clock; sleeping never does.
    EXPECT_FALSE(PlatformClockAdvancesWhileAsleep());
    AppController controller;
    testing::internal::CaptureStdout();
    controller.DidFinishLaunchingWithOptions(LaunchOptions());
    // Runs until the limit of eight frames raises the quit, then returns the exit status.
    EXPECT_EQ(controller.RunMainLoop(), 0);
    testing::internal::GetCapturedStdout();
    UseSimulatedFrameTime(0.0);
    EXPECT_TRUE(PlatformClockAdvancesWhileAsleep());
    SetPlayerHost(&host);

    // Checked only after the clock and the host have been put back, because a failing ASSERT
    // leaves the test at once.
    ASSERT_EQ(timed.times.size(), 8u);
    // The pump starts 0.1 s after launch with two frames at once; then one
    // frame every 0.04 s until frame 5 sets the rate to 60, and the very
    // next frame comes 0.02 s later.
    EXPECT_NEAR(timed.times[0], 0.1, 1e-9);
    // Offsets from the first frame. The 0.04 s belong to the starting interval of 2; a target of
    // 60 makes the interval 1 and halves the spacing to 0.02 s, so frame 6 comes at 0.12 + 0.02 =
    // 0.14.
    const double expected[] = {0.0, 0.0, 0.04, 0.08, 0.12, 0.14, 0.16, 0.18};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(timed.times[i] - timed.times[0], expected[i], 1e-9) << "frame " << i + 1;
}

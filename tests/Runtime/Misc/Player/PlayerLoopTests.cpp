/*
 * Runs whole frames of the player loop on a fake clock and compares the recorded hook calls with
 * an expected list. A test moves the clock, calls the loop and takes the record, which also
 * empties it for the next frame. The first frame differs from later ones, so tests about ordinary
 * frames run one frame beforehand and drop its calls. The remaining tests cover the frame rate
 * limit, calling the loop from inside itself, and work queued by another thread.
 */
#include "tests/support/player/PlayerFixture.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/Threads/Thread.h"

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace
{
typedef std::vector<std::string> Calls;

// The hook calls of one frame with the device valid and the world running:
// `fixedSteps` fixed steps, presenting at the start (every frame after the
// first) or rendering again and presenting at the end (the first frame).
Calls ExpectedFrame(int fixedSteps, bool firstFrame)
{
    // Built in call order, because the tests compare whole lists and one misplaced step fails
    // them.
    Calls calls;
    if (!firstFrame)
        calls = {"PresentFrame", "ResetFrameStats"};
    const Calls start = {"BeginFrame", "UpdateAllStreams", "UpdatePreloadingSingleStep", "NotifyBecameInvisible",
                         "ClearExtraList", "RenderBufferGarbageCollect", "TextMeshGarbageCollect"};
    calls.insert(calls.end(), start.begin(), start.end());
    // Two fixed steps give AudioFixedUpdate, AnimationUpdate, AudioFixedUpdate, AnimationUpdate.
    // AnimationUpdate comes once more in the variable part of the frame, so the tests count steps
    // by AudioFixedUpdate, which appears nowhere else.
    for (int i = 0; i < fixedSteps; ++i)
    {
        calls.push_back("AudioFixedUpdate");
        calls.push_back("AnimationUpdate");
    }
    const Calls rest = {"GUIProcessQueuedEvents", "CrowdUpdate", "AnimationUpdate", "ParticleSystemUpdateAll",
                        "AudioUpdate", "ParticleEmitterUpdateAll", "UpdateAllRenderers", "UpdateAllSkinnedMeshes",
                        "DeliverSendMessageQueue", "UpdateVideoTextures", "RenderOffscreenCameras", "RenderCameras",
                        "GUIRepaint", "DeletePendingObjects", "EndFrame"};
    calls.insert(calls.end(), rest.begin(), rest.end());
    // The extra pass repeats the rendering hooks but none of the update hooks, so a first frame
    // holds BeginFrame twice and CrowdUpdate once.
    if (firstFrame)
    {
        const Calls again = {"PresentFrame", "BeginFrame", "RenderOffscreenCameras", "RenderCameras", "GUIRepaint",
                             "EndFrame"};
        calls.insert(calls.end(), again.begin(), again.end());
    }
    const Calls end = {"ApplyPendingScreenChanges", "AdvanceFontFrame", "DeliverGameServiceResult"};
    calls.insert(calls.end(), end.begin(), end.end());
    return calls;
}

int CountOf(const Calls& calls, const std::string& name)
{
    return int(std::count(calls.begin(), calls.end(), name));
}
} // namespace

class PlayerLoopTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        WriteMainData(StandardManagers());
        ASSERT_TRUE(StartUp());
        PlayerLoadFirstLevelAndWait();
        // Drops the calls made by start-up and level loading, so a test's first Take holds its own
        // frames and nothing earlier.
        hooks.Take();
    }
};

TEST_F(PlayerLoopTest, FramesRunTheirStepsInOrderAndTheFirstIsRenderedTwice)
{
    PlayerLoop();
    Calls first = hooks.Take();
    // The step count is read from the record itself, so this checks the order of the frame and not
    // how many fixed steps it had; FixedStepsFollowTheElapsedTime checks the number.
    EXPECT_EQ(first, ExpectedFrame(CountOf(first, "AudioFixedUpdate"), true));
    EXPECT_EQ(CountOf(first, "PresentFrame"), 1);
    EXPECT_NE(first.front(), "PresentFrame") << "nothing is presented at the start of the first frame";

    clock.now += 0.05;
    PlayerLoop();
    Calls second = hooks.Take();
    EXPECT_EQ(second, ExpectedFrame(CountOf(second, "AudioFixedUpdate"), false));
}

TEST_F(PlayerLoopTest, AnInvalidDeviceSkipsRenderingWithALogEntry)
{
    // The first frame runs with a valid device and is discarded, so the frame under test is an
    // ordinary one.
    PlayerLoop();
    hooks.Take();
    hooks.valid = false;
    LogRecorder log;
    clock.now += 0.02;
    PlayerLoop();
    Calls calls = hooks.Take();
    EXPECT_EQ(log.Count("Skipped rendering frame because GfxDevice is in invalid state (device lost)"), 1);
    EXPECT_EQ(CountOf(calls, "HandleInvalidState"), 1);
    for (const char* skipped : {"RenderCameras", "GUIRepaint", "DeletePendingObjects", "UpdateVideoTextures",
                                "UpdateAllSkinnedMeshes"})
        EXPECT_EQ(CountOf(calls, skipped), 0) << skipped;
    EXPECT_EQ(CountOf(calls, "UpdateAllRenderers"), 1) << "the other steps still run";
}

TEST_F(PlayerLoopTest, FixedStepsFollowTheElapsedTime)
{
    PlayerLoop();
    clock.now += 0.02;
    PlayerLoop();
    hooks.Take();
    // A frame that took a whole second is cut to the maximum allowed step.
    clock.now += 1.0;
    PlayerLoop();
    const int steps = CountOf(hooks.Take(), "AudioFixedUpdate");
    // Two neighbouring counts are accepted, so the result does not hang on how much of a step the
    // earlier frames left over.
    EXPECT_TRUE(steps == 16 || steps == 17) << steps;

    // Time stopped: the fixed time catches up and then no step runs.
    GetTimeManager()->SetTimeScale(0.0f);
    // This frame may still run steps while the fixed time catches up, so its calls are dropped.
    // The next frame is the one that must have none, although the clock moves by half a second.
    PlayerLoop();
    hooks.Take();
    clock.now += 0.5;
    PlayerLoop();
    Calls calls = hooks.Take();
    EXPECT_EQ(CountOf(calls, "AudioFixedUpdate"), 0);
    EXPECT_EQ(CountOf(calls, "GUIProcessQueuedEvents"), 1) << "the frame still runs";
}

TEST_F(PlayerLoopTest, FrameRateLimitFollowsTargetAndVSync)
{
    QualitySettings* quality = GetQualitySettingsPtr();
    ASSERT_NE(quality, nullptr);
    ASSERT_GT(quality->GetLevelCount(), 0);
    // The current level is handed out as const; the cast lets the test change the live object that
    // the limit is worked out from. The vSync count is set to 0 first so that the target alone
    // decides.
    QualitySetting& level = const_cast<QualitySetting&>(quality->GetCurrent());
    level.vSyncCount = 0;
    EXPECT_EQ(GetPlayerFrameRateLimit(), 1000) << "no target";
    SetTargetFrameRate(5000);
    // A target of 5000 is cut to 1000, the same value as with no target, while 45 is within the
    // limit and comes back unchanged.
    EXPECT_EQ(GetPlayerFrameRateLimit(), 1000);
    SetTargetFrameRate(45);
    EXPECT_EQ(GetPlayerFrameRateLimit(), 45);
    // Two targets were set, so two recomputations are recorded; asking for the limit adds none.
    // Take also empties the record.
    EXPECT_EQ(CountOf(hooks.Take(), "RecomputeFrameInterval"), 2);

    // A vSync count above zero takes over from the target of 45, which is still set: the refresh
    // rate is divided by the count, so 60 / 2 gives 30 and 120 / 2 gives 60.
    level.vSyncCount = 2;
    hooks.refreshRate = 0;
    EXPECT_EQ(GetPlayerFrameRateLimit(), 30) << "60 Hz assumed when the refresh rate is unknown";
    hooks.refreshRate = 120;
    EXPECT_EQ(GetPlayerFrameRateLimit(), 60);
}

namespace
{
// Calls back into the loop from the middle of a frame, as a careless
// callback would.
class ReenteringHooks : public RecordingHooks
{
public:
    void Record(const char* step) override
    {
        RecordingHooks::Record(step);
        if (std::string(step) == "CrowdUpdate")
            PlayerLoop();
    }
};
} // namespace

TEST_F(PlayerLoopTest, ReentryIsRefusedAndTheRunningFrameCompletes)
{
    ReenteringHooks reentering;
    InstallRecordingHooks(&reentering);
    LogRecorder log;
    PlayerLoop();
    InstallRecordingHooks(&hooks);
    EXPECT_EQ(log.Count("PlayerLoop called recursively!"), 1);
    EXPECT_EQ(CountOf(reentering.calls, "BeginFrame"), 2) << "one frame, rendered twice, no nested frame";
    EXPECT_EQ(reentering.calls.back(), "DeliverGameServiceResult");
    PlayerLoop();
    EXPECT_EQ(log.Count("PlayerLoop called recursively!"), 1) << "the flag is cleared after the frame";
}

namespace
{
struct QueuedRelease
{
    int releases = 0;
    bool onMainThread = false;
};

// The handle is the address passed to Push, so it must be cast back to the same type. The thread
// is noted here because the callback is the one place where the releasing thread can be observed.
void ReleaseQueued(void* handle)
{
    QueuedRelease* release = static_cast<QueuedRelease*>(handle);
    ++release->releases;
    release->onMainThread = Thread::CurrentThreadIsMainThread();
}
} // namespace

TEST_F(PlayerLoopTest, EachFrameReleasesWhatOtherThreadsQueuedOnTheMainThread)
{
    // The queue holds a bare pointer to this local, so a frame must release it before the test
    // returns.
    QueuedRelease release;
    std::thread finaliser(
        [&] { GetMainThreadReleaseQueue().Push(kMainThreadReleaseAsyncOperation, &release, ReleaseQueued); });
    // Joining first means the push has finished and the counter can be read without a race.
    finaliser.join();
    EXPECT_EQ(release.releases, 0) << "only queued off the main thread";
    PlayerLoop();
    EXPECT_EQ(release.releases, 1);
    EXPECT_TRUE(release.onMainThread);
    // A second frame would raise the count to 2 if the entry had stayed in the queue after its
    // release.
    clock.now += 0.02;
    PlayerLoop();
    EXPECT_EQ(release.releases, 1) << "released once";
    EXPECT_EQ(GetMainThreadReleaseQueue().GetPendingCount(), 0u);
}

/*
 * Drives the time manager with a simulated clock and sleeper, so that frame times, caps and waits
 * can be checked to exact or near-exact values. Tests move `clock` by hand, call Update,
 * StepFixedTime or Sync, and compare the resulting times, the number of clock reads and the
 * recorded sleeps. After ResetTime the first two updates use fixed steps, so tests that measure
 * the clock go through StartRunning first. The remaining tests cover setting limits, script
 * readers and serialization.
 */
#include "tests/support/engine/FrameServicesFixture.h"

#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cmath>
#include <cstring>

namespace
{
class TimeManagerTest : public FrameServicesTest
{
protected:
    // Reset, then the two start-up frames, so the next Update measures the clock.
    void StartRunning(float scale)
    {
        // The scale has to be in place before the updates, because the second one advances time by
        // 0.02 times the scale. On return the frame count is 2 and the next Update is the first to
        // measure the clock.
        time->SetTimeScale(scale);
        time->ResetTime();
        time->Update();
        time->Update();
    }
};

TEST_F(TimeManagerTest, StartupFramesUseFixedStepsBeforeTheClock)
{
    struct Case
    {
        float scale;
    };
    for (const Case& c : {Case{1.0f}, Case{0.5f}, Case{2.0f}})
    {
        SCOPED_TRACE(c.scale);
        // Puts the clock back to the same non-zero start for each scale, so time that was taken
        // straight from the clock would show up as about 50 instead of 0.
        clock.now = 50.0;
        time->SetTimeScale(c.scale);
        time->ResetTime();
        clock.Advance(3.0); // real time passes; the first two frames ignore it

        int readsBefore = clock.reads;
        time->Update();
        EXPECT_EQ(clock.reads, readsBefore) << "the first frame reads no clock";
        EXPECT_EQ(time->GetCurTime(), 0.0);
        // The first delta is 0.02 whatever the scale, while the second frame's advance is scaled:
        // at 0.5 time moves to 0.01.
        EXPECT_FLOAT_EQ(time->GetDeltaTime(), 0.02f);
        EXPECT_EQ(time->GetFrameCount(), 1);

        time->Update();
        EXPECT_DOUBLE_EQ(time->GetCurTime(), double(c.scale * 0.02f)) << "the second adds 0.02 x scale";

        readsBefore = clock.reads;
        time->Update();
        // Compared with "greater than" because the number of reads a frame makes is not part of
        // the contract.
        EXPECT_GT(clock.reads, readsBefore) << "only the third frame reads the clock";
        EXPECT_EQ(time->GetFrameCount(), 3);
        EXPECT_EQ(time->GetRenderFrameCount(), 3);
    }
}

// The cap applies to real time before scaling. A 2 second gap at scale 0.5 advances time by about
// 0.1667, not by 1.0 and not by 0.3333.
TEST_F(TimeManagerTest, LongFramesAreCappedAtTheMaximumStepTimesScale)
{
    for (float scale : {1.0f, 0.5f})
    {
        SCOPED_TRACE(scale);
        StartRunning(scale);
        const double before = time->GetCurTime();
        clock.Advance(2.0);
        time->Update();
        EXPECT_DOUBLE_EQ(time->GetCurTime() - before, double(0.33333334f * scale));
        EXPECT_FLOAT_EQ(time->GetDeltaTime(), 0.33333334f * scale);
        // The zero time moved: the next frame measures only its own duration.
        clock.Advance(0.05);
        const double beforeNext = time->GetCurTime();
        time->Update();
        EXPECT_NEAR(time->GetCurTime() - beforeNext, 0.05 * scale, 1e-6);
    }
}

// At scale 0.5 a 0.1 second frame adds 0.05 to the current time, and the zero time takes up the
// other 0.05. That keeps clock minus zero time in step with the current time.
TEST_F(TimeManagerTest, ScaledFramesAdvanceByScaledRealTimeAndMoveTheZeroTime)
{
    StartRunning(0.5f);
    for (int frame = 0; frame < 3; ++frame)
    {
        const double before = time->GetCurTime();
        const double zeroBefore = time->GetZeroTime();
        clock.Advance(0.1);
        time->Update();
        EXPECT_NEAR(time->GetCurTime() - before, 0.05, 1e-7) << "frame " << frame;
        EXPECT_NEAR(time->GetZeroTime() - zeroBefore, 0.05, 1e-7) << "frame " << frame;
    }
}

TEST_F(TimeManagerTest, UnscaledFramesFollowTheClockExactly)
{
    StartRunning(1.0f);
    const double zero = time->GetZeroTime();
    clock.Advance(0.0125);
    time->Update();
    // Exact equality holds because at scale 1 the time is the clock minus a fixed zero time.
    // Summing deltas instead would let rounding errors build up.
    EXPECT_EQ(time->GetCurTime(), clock.now - zero);
    EXPECT_EQ(time->GetZeroTime(), zero);
    EXPECT_FLOAT_EQ(time->GetDeltaTime(), 0.0125f);
    EXPECT_FLOAT_EQ(time->GetInvDeltaTime(), 80.0f);
}

// A repeated update at one instant still moves time forward, by 0.00001 as a float widened to
// double. The scale does not affect this step, hence the same expected value for 0.25 and 3.
TEST_F(TimeManagerTest, UpdatesAtTheSameInstantAdvanceByTheMinimumStep)
{
    for (float scale : {1.0f, 0.25f, 3.0f})
    {
        SCOPED_TRACE(scale);
        StartRunning(scale);
        clock.Advance(0.1);
        time->Update();
        // The second pass covers an update whose predecessor was itself a minimum step.
        for (int i = 0; i < 2; ++i)
        {
            const double before = time->GetCurTime();
            time->Update(); // the clock has not moved
            EXPECT_EQ(time->GetCurTime() - before, 9.999999747378752e-06);
        }
    }
}

TEST_F(TimeManagerTest, SmoothedDeltaAndInverse)
{
    StartRunning(1.0f);
    // The second start-up frame set the first smoothed delta: 0.02.
    EXPECT_FLOAT_EQ(time->GetSmoothDeltaTime(), 0.02f);
    clock.Advance(0.1);
    time->Update();
    // The new delta weighs 0.2 and the previous smoothed value 0.8: 0.02 + 0.016 = 0.036.
    EXPECT_FLOAT_EQ(time->GetSmoothDeltaTime(), 0.2f * 0.1f + 0.8f * 0.02f);
    time->SetTime(0.0);
    EXPECT_FLOAT_EQ(time->GetDeltaTime(), 0.02f) << "SetTime(0) keeps a usable delta";
}

TEST_F(TimeManagerTest, FrameAfterPauseIgnoresTheTimeSpentPaused)
{
    StartRunning(0.5f);
    const double before = time->GetCurTime();
    time->SetFirstFrameAfterPause();
    clock.Advance(60.0);
    time->Update();
    // The 60 seconds are dropped and the frame takes the fixed start-up step, 0.5 x 0.02 = 0.01.
    // The next frame then measures just its own 0.1 seconds, so the pause does not come back
    // later.
    EXPECT_DOUBLE_EQ(time->GetCurTime() - before, double(0.5f * 0.02f));
    clock.Advance(0.1);
    const double next = time->GetCurTime();
    time->Update();
    EXPECT_NEAR(time->GetCurTime() - next, 0.05, 1e-7);
}

// One second would hold 50 steps of 0.02, but the frame is capped at 0.3333. Frame time goes from
// 0.02 to about 0.3533, and the fixed steps at 0.04 up to 0.34 fit into that, which makes 16; the
// range leaves room for one more.
TEST_F(TimeManagerTest, OneSecondFrameGrantsSixteenOrSeventeenFixedSteps)
{
    time->ResetTime();
    int frameSteps[3] = {};
    for (int frame = 0; frame < 3; ++frame)
    {
        if (frame == 2)
            clock.Advance(1.0);
        time->Update();
        // While StepFixedTime returns true the fixed time is the active one, and the call that
        // returns false switches back to frame time. Leaving the loop early would leave the
        // manager in its fixed step.
        while (time->StepFixedTime())
        {
            ++frameSteps[frame];
            EXPECT_TRUE(time->IsUsingFixedTimeStep());
            EXPECT_EQ(time->GetCurTime(), time->GetFixedTime().m_CurFrameTime);
            EXPECT_FLOAT_EQ(time->GetDeltaTime(), 0.02f);
            // Bounds the loop, which would otherwise hang the test if steps were granted without
            // end.
            ASSERT_LT(frameSteps[frame], 100);
        }
        EXPECT_FALSE(time->IsUsingFixedTimeStep());
        EXPECT_EQ(time->GetCurTime(), time->GetFrameTime().m_CurFrameTime);
        EXPECT_LE(time->GetFixedTime().m_CurFrameTime, time->GetFrameTime().m_CurFrameTime);
    }
    EXPECT_EQ(frameSteps[0], 1) << "the first step runs at fixed time 0";
    EXPECT_EQ(frameSteps[1], 1);
    EXPECT_GE(frameSteps[2], 16);
    EXPECT_LE(frameSteps[2], 17);
}

// Sync measures each wait from the previous reference plus one frame time, not from the moment it
// woke. A slightly late wake-up therefore shortens the next wait instead of pushing later frames
// back.
TEST_F(TimeManagerTest, SyncSpacesFramesWithoutDrift)
{
    clock.stepPerRead = 1e-6; // the spin sees time pass
    const double frameTime = 1.0 / 30.0 - 0.0001;
    time->Sync(30); // the first call only takes the reference
    double expectedReference = time->GetLastSyncTime();
    double previousBegin = clock.now;
    for (int frame = 0; frame < 10; ++frame)
    {
        clock.Advance(0.004); // the frame's own work
        time->Sync(30);
        // Repeats the same double addition that the manager is expected to do, which is why the
        // comparison below can be exact.
        expectedReference += frameTime;
        EXPECT_EQ(time->GetLastSyncTime(), expectedReference) << "frame " << frame;
        EXPECT_NEAR(clock.now - previousBegin, frameTime, 1e-5) << "frame " << frame;
        previousBegin = clock.now;
    }
    // Ten frames with one sleep each; the first call, which took the reference, did not sleep.
    EXPECT_EQ(sleeper.sleeps.size(), 10u);
}

// A rate of zero or less turns pacing off, yet the reference is still moved to the present, so
// turning pacing on later does not start from a stale time.
TEST_F(TimeManagerTest, SyncOffOrLateNeverSleeps)
{
    for (int rate : {0, -1, -60})
    {
        SCOPED_TRACE(rate);
        clock.Advance(0.001);
        time->Sync(rate);
        EXPECT_EQ(time->GetLastSyncTime(), PlatformGetTimeSinceStartup());
    }
    time->Sync(30);
    clock.Advance(0.5); // a late frame starts at once and is measured from now
    time->Sync(30);
    EXPECT_TRUE(sleeper.sleeps.empty());
    EXPECT_EQ(time->GetLastSyncTime(), clock.now);
}

TEST_F(TimeManagerTest, SyncStopsWaitingWhenTheClockStalls)
{
    sleeper.advancesClock = false; // neither sleeping nor reading moves time
    time->Sync(30);
    clock.Advance(0.001);
    const int readsBefore = clock.reads;
    time->Sync(30);
    EXPECT_EQ(sleeper.sleeps.size(), 1u);
    EXPECT_NEAR(sleeper.sleeps[0], 1.0 / 30.0 - 0.0001 - 0.001, 1e-6);
    EXPECT_GE(clock.reads - readsBefore, 1000);
    // The small margin above 1000 allows for reads made outside the spin itself.
    EXPECT_LE(clock.reads - readsBefore, 1004);
    EXPECT_EQ(time->GetLastSyncTime(), clock.now);
}

// Here the clock itself reports that it does not advance during sleep, so Sync skips both the
// sleep and the spin and takes the current time as its reference. In the stalled case above it has
// no such notice and finds out by trying.
TEST_F(TimeManagerTest, SyncNeverWaitsForAClockThatStandsStillWhileAsleep)
{
    // The simulated clock of a fixed frame time moves only between frames.
    clock.advancesWhileAsleep = false;
    time->Sync(30);
    for (int frame = 0; frame < 3; ++frame)
    {
        clock.Advance(0.004);
        const int readsBefore = clock.reads;
        time->Sync(30);
        EXPECT_LE(clock.reads - readsBefore, 2) << "frame " << frame << " spun on the clock";
        EXPECT_EQ(time->GetLastSyncTime(), clock.now) << "frame " << frame;
    }
    EXPECT_TRUE(sleeper.sleeps.empty());
}

TEST_F(TimeManagerTest, ConsistencyClampsTheSettings)
{
    struct Case
    {
        float fixedStep, maximum;
        float expectedStep, expectedMaximum;
    };
    // The step is held between 0.0001 and 10, and the maximum is then raised to at least the step.
    // The order matters: a step of 25 gives a maximum of 10, not 25. NaN ends at the lower bound,
    // so the clamp has to cope with comparisons against NaN being false.
    const Case cases[] = {
        {0.0f, 0.33333334f, 0.0001f, 0.33333334f},
        {-1.0f, 0.33333334f, 0.0001f, 0.33333334f},
        {25.0f, 0.33333334f, 10.0f, 10.0f},
        {0.05f, 0.01f, 0.05f, 0.05f},
        {0.02f, 0.5f, 0.02f, 0.5f},
        {NAN, 0.33333334f, 0.0001f, 0.33333334f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.fixedStep << " " << c.maximum);
        time->SetFixedDeltaTime(c.fixedStep);
        time->SetMaximumTimestep(c.maximum);
        time->CheckConsistency();
        EXPECT_EQ(time->GetFixedDeltaTime(), c.expectedStep);
        EXPECT_EQ(time->GetMaximumTimestep(), c.expectedMaximum);
    }
}

// The smoothed and inverse deltas are not stored settings, so they are derived from the step after
// loading: 1 / 0.04 = 25.
TEST_F(TimeManagerTest, AfterLoadDerivesTheFixedDeltas)
{
    time->SetFixedDeltaTime(0.04f);
    time->AfterLoad(kDidLoadFromDisk);
    EXPECT_FLOAT_EQ(time->GetFixedTime().m_SmoothDeltaTime, 0.04f);
    EXPECT_FLOAT_EQ(time->GetFixedTime().m_InvDeltaTime, 25.0f);
}

TEST_F(TimeManagerTest, ScriptReadersSeeTheActiveTime)
{
    StartRunning(1.0f);
    clock.Advance(0.5);
    time->Update();
    time->DidFinishLoadingLevel();
    const double levelStart = time->GetCurTime();
    clock.Advance(0.1);
    time->Update();
    EXPECT_NEAR(time->GetTimeSinceLevelLoad(), time->GetCurTime() - levelStart, 1e-12);

    EXPECT_EQ(Time_get_time(), float(time->GetCurTime()));
    EXPECT_EQ(Time_get_deltaTime(), time->GetDeltaTime());
    EXPECT_EQ(Time_get_smoothDeltaTime(), time->GetSmoothDeltaTime());
    // Two start-up frames plus the two measured ones.
    EXPECT_EQ(Time_get_frameCount(), 4);
    ASSERT_TRUE(time->StepFixedTime());
    // No fixed step has run since the reset, so the first one is at fixed time 0 although the
    // frame time is already well past it.
    EXPECT_EQ(Time_get_time(), 0.0f) << "inside a fixed step scripts read the fixed time";
    EXPECT_EQ(Time_get_deltaTime(), 0.02f);
    EXPECT_EQ(Time_get_fixedDeltaTime(), 0.02f);

    time->ResetTime();
    clock.Advance(2.5);
    // Real time counts from ResetTime and needs no Update. It is also free of the frame cap, so
    // the full 2.5 seconds show.
    EXPECT_FLOAT_EQ(Time_get_realtimeSinceStartup(), 2.5f);

    // With no manager registered the script readers return zero instead of the last known values.
    SetManagerByIndex(kTimeManager, nullptr);
    EXPECT_EQ(Time_get_time(), 0.0f);
    EXPECT_EQ(Time_get_frameCount(), 0);
}

TEST_F(TimeManagerTest, NewManagerDefaults)
{
    EXPECT_FLOAT_EQ(time->GetFixedDeltaTime(), 0.02f);
    EXPECT_EQ(time->GetMaximumTimestep(), 0.33333334f);
    EXPECT_EQ(time->GetTimeScale(), 1.0f);
    EXPECT_EQ(time->GetFrameCount(), 0);
    EXPECT_STREQ(time->GetName(), "TimeManager");
    EXPECT_EQ(GetTimeManager(), time);
    EXPECT_TRUE(Object::IsDerivedFrom(TimeManager::kClassID, GlobalGameManager::kClassID));
}
TEST_F(TimeManagerTest, SettingsRoundTripInTheirOrder)
{
    time->SetFixedDeltaTime(0.0125f);
    time->SetMaximumTimestep(0.25f);
    time->SetTimeScale(0.75f);
    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(*time, bytes, 0);
    // Three floats of 4 bytes, with no name or header in front. Another serialized setting would
    // change this size.
    ASSERT_EQ(bytes.size(), 12u);
    float values[3];
    std::memcpy(values, bytes.data(), sizeof values);
    EXPECT_EQ(values[0], 0.0125f);
    EXPECT_EQ(values[1], 0.25f);
    EXPECT_EQ(values[2], 0.75f);

    TimeManager* copy = static_cast<TimeManager*>(
        Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ReadObjectFromBytes(*copy, bytes, 0);
    EXPECT_EQ(copy->GetFixedDeltaTime(), 0.0125f);
    EXPECT_EQ(copy->GetMaximumTimestep(), 0.25f);
    EXPECT_EQ(copy->GetTimeScale(), 0.75f);

    TypeTree tree;
    BuildObjectTypeTree(*copy, tree);
    // These are the serialized names, in the same order as the bytes above. The first two contain
    // spaces, so they cannot be taken from C++ member names.
    const char* const names[] = {"Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale"};
    ASSERT_EQ(tree.m_Children.size(), 3u);
    size_t i = 0;
    for (const TypeTree& field : tree.m_Children)
    {
        EXPECT_EQ(field.m_Name, names[i++]);
        EXPECT_EQ(field.m_Type, "float");
        EXPECT_EQ(field.m_MetaFlag & 2048u, 2048u);
    }
}
} // namespace

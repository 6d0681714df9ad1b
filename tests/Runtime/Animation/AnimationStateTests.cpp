// Animation states: stepping with the wrap modes, fades and the automatic
// fade-out, speed and enable rules, and the clip-changed hook.
#include "tests/Runtime/Animation/AnimationFixture.h"

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/TimeManager.h"
#include "tests/support/engine/LogCapture.h"

#include <cmath>

namespace
{
// States are local variables of the test bodies, so they are destroyed before TearDown deletes the
// clips they refer to.
class AnimationStateTest : public AnimationTest
{
protected:
    // A clip whose range is (start, end) through one float curve.
    AnimationClip& ClipOver(float start, float end)
    {
        AnimationClip& clip = NewClip("clip");
        FloatCurve curve;
        curve.classID = AnimatedFields::kClassID;
        curve.attribute = "m_Float";
        curve.curve = MakeCurve({{start, 0.0f}, {end, 1.0f}});
        clip.m_FloatCurves.push_back(curve);
        // The curve has to be in place before this call, which makes the clip take its range from
        // the keys.
        clip.AfterLoad(0);
        return clip;
    }
    // A state over clip started at global time 0 and playing.
    void Start(AnimationState& state, AnimationClip& clip, int wrapMode)
    {
        // Init leaves the state disabled with weight 0, so both are set afterwards. The last
        // argument false makes it an ordinary state, not a queued copy.
        state.Init(clip.GetName(), &clip, 0.0, wrapMode, false);
        state.SetEnabled(true);
        state.SetWeightImmediate(1.0f, false);
        now = 0.0;
    }
    // Callers pass time differences, while UpdateAnimation wants the global time, so the sum is
    // kept in now. The result is true when the state stopped in this step.
    bool Step(AnimationState& state, double dt)
    {
        now += dt;
        return state.UpdateAnimation(now, nullptr);
    }
    double now = 0.0;
};

TEST_F(AnimationStateTest, InitSetsTheDocumentedDefaults)
{
    AnimationClip& clip = ClipOver(1.0f, 3.0f);
    AnimationState state;
    // The once mode (1) makes the stop time equal to the range end, 3. The last argument true
    // accounts for kEventQueuedCopy in the flags checked below.
    state.Init("walk", &clip, 5.0, 1, true);
    EXPECT_EQ(state.GetName(), "walk");
    EXPECT_EQ(state.GetRange(), std::make_pair(1.0f, 3.0f));
    EXPECT_EQ(state.GetLastGlobalTime(), 5.0);
    EXPECT_EQ(state.GetWeight(), 0.0f);
    EXPECT_EQ(state.GetSpeed(), 1.0f);
    EXPECT_EQ(state.GetEventIndex(), -1);
    EXPECT_EQ(state.GetEventFlags(), AnimationState::kEventQueuedCopy | AnimationState::kEventSearchIndex);
    EXPECT_EQ(state.GetDirtyMask(), 3);
    EXPECT_EQ(state.GetStopTime(), 3.0f);
    EXPECT_FALSE(state.IsEnabled());
    EXPECT_EQ(state.GetFlags() & AnimationState::kClipHasEvents, 0);
    EXPECT_TRUE(state.GetClipUsersNode().IsInList());
    // The time 0 lies before the range: the once rule clamps it to the start.
    EXPECT_EQ(state.GetWrappedTime(), 1.0f);
}

TEST_F(AnimationStateTest, WrapModesMapTheTimeIntoTheRange)
{
    const std::pair<float, float> range(1.0f, 3.0f);
    struct Case
    {
        int mode;
        double time;
        double expected;
    };
    // The range starts at 1 and is 2 long. Looping 3.5 gives 1 + (2.5 mod 2) = 1.5, and 0.5 wraps
    // from below to 2.5. Ping-pong turns at 3, so 3.5 comes back to 2.5, and 5.5 is half a second
    // into the second round trip: 1.5. Once and clamp stop at the nearer end; modes 0 and 3 return
    // the time unchanged.
    const Case cases[] = {
        {2, 3.5, 1.5}, {2, 0.5, 2.5}, {2, 2.0, 2.0}, {1, 5.0, 3.0}, {8, -1.0, 1.0},
        {4, 3.5, 2.5}, {4, 5.5, 1.5}, {0, 7.0, 7.0}, {3, 7.0, 7.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AnimationState::WrapTime(c.time, range, c.mode), c.expected, 1e-9)
            << c.mode << " " << c.time;
    // A range of zero length keeps looped and ping-ponged times at its start.
    EXPECT_EQ(AnimationState::WrapTime(5.0, {2.0f, 2.0f}, 2), 2.0);
    // A remainder by the length 0 would not be a number, so this case needs its own answer.
    EXPECT_EQ(AnimationState::WrapTime(5.0, {2.0f, 2.0f}, 4), 2.0);
}

TEST_F(AnimationStateTest, LoopKeepsTheUnwrappedTimeAndWrapsTheRest)
{
    AnimationClip& clip = ClipOver(0.0f, 2.0f);
    AnimationState state;
    Start(state, clip, 2);
    // 1.9 + 0.3 = 2.2: one full cycle of 2 leaves 0.2 as the wrapped time, while GetTime still
    // reports 2.2.
    state.SetTime(1.9);
    EXPECT_FALSE(Step(state, 0.3));
    EXPECT_NEAR(state.GetWrappedTime(), 0.2f, 1e-5f);
    EXPECT_NEAR(state.GetTime(), 2.2, 1e-6);
    // Many cycles later the remainder is still exact enough.
    state.SetTime(100000.1);
    Step(state, 0.5);
    // 100000.6 is 50000 whole cycles plus 0.6. The tolerance is wider here than for the short run
    // above.
    EXPECT_NEAR(state.GetWrappedTime(), 0.6f, 1e-3f);
}

TEST_F(AnimationStateTest, PingPongAndClampSteps)
{
    AnimationClip& clip = ClipOver(0.0f, 2.0f);
    AnimationState pingPong;
    Start(pingPong, clip, 4);
    // 1.5 + 1.0 = 2.5, which is 0.5 past the turn at 2. The wrapped time is 1.5 again, now on the
    // way back.
    pingPong.SetTime(1.5);
    Step(pingPong, 1.0);
    EXPECT_NEAR(pingPong.GetWrappedTime(), 1.5f, 1e-5f);
    AnimationState clamp;
    Start(clamp, clip, 8);
    clamp.SetTime(1.5);
    EXPECT_FALSE(Step(clamp, 1.0));
    EXPECT_EQ(clamp.GetWrappedTime(), 2.0f);
    EXPECT_TRUE(clamp.IsEnabled()); // clamp forever never stops by itself
}

TEST_F(AnimationStateTest, OnceWithoutFadeOutStopsInTheStepThatPassesTheEnd)
{
    AnimationClip& clip = ClipOver(0.0f, 1.0f);
    AnimationState state;
    Start(state, clip, 1);
    EXPECT_FALSE(Step(state, 0.5));
    EXPECT_FALSE(Step(state, 0.4));
    // The steps add up to 1.1, the first time beyond the end at 1.0.
    EXPECT_TRUE(Step(state, 0.2));
    EXPECT_EQ(state.GetWeight(), 0.0f);
    EXPECT_FALSE(state.IsEnabled());
    // Stopping rewinds the time to 0, but the saved wrapped time stays at the end of the clip.
    EXPECT_EQ(state.GetTime(), 0.0);
    EXPECT_EQ(state.GetSavedWrappedTime(), 1.0f);
}

TEST_F(AnimationStateTest, FadeOutBeforeTheEndLowersTheWeightStepByStep)
{
    AnimationClip& clip = ClipOver(0.0f, 2.0f);
    AnimationState state;
    Start(state, clip, 1);
    state.SetFadeOutLength(0.5f);
    // The clip ends at 2.0 and fades for 0.5, so 1.5 is exactly where the fade-out begins.
    state.SetTime(1.5);
    EXPECT_FALSE(Step(state, 0.1));
    // Going from weight 1 to 0 in 0.5 seconds is a speed of -2. The step that starts the fade
    // takes 0.4 off the weight; the later ones take 0.1 * 2 = 0.2 each, giving 0.4 and then 0.2.
    EXPECT_NEAR(state.GetFadeSpeed(), -2.0f, 1e-5f);
    EXPECT_NEAR(state.GetWeight(), 0.6f, 1e-5f);
    std::vector<float> weights;
    bool stopped = false;
    // The limit of 10 keeps a state that never stops from hanging the test.
    for (int i = 0; i < 10 && !stopped; ++i)
    {
        stopped = Step(state, 0.1);
        weights.push_back(state.GetWeight());
    }
    ASSERT_TRUE(stopped);
    ASSERT_GE(weights.size(), 3u);
    EXPECT_NEAR(weights[0], 0.4f, 1e-5f);
    EXPECT_NEAR(weights[1], 0.2f, 1e-5f);
    EXPECT_EQ(weights.back(), 0.0f);
    // Rounding can leave a tiny rest of weight after the third step, so a fourth is allowed.
    EXPECT_LE(weights.size(), 4u);
    EXPECT_FALSE(state.IsEnabled());
}

TEST_F(AnimationStateTest, WeightTargetRules)
{
    AnimationClip& clip = ClipOver(0.0f, 2.0f);
    AnimationState state;
    Start(state, clip, 2);
    state.SetWeightImmediate(0.0f, false);
    state.SetWeightTarget(1.0f, 0.5f, false);
    // The speed is the weight difference over the fade length: (1 - 0) / 0.5 = 2.
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 2.0f);
    // A slower fade towards (nearly) the same target keeps the faster one.
    state.SetWeightTarget(1.00005f, 2.0f, false);
    // The new request alone would give about 1 / 2 = 0.5 per second, which is slower than the 2
    // already set.
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 2.0f);
    // A very short fade is nearly immediate.
    state.SetWeightImmediate(1.0f, false);
    state.SetWeightTarget(0.0f, 0.0005f, true);
    // Dividing by the length would give -2000; instead the fixed speed of 100000 is used, with the
    // sign pointing at the lower target.
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), -100000.0f);
    // One millisecond at this speed covers 100, far more than the distance of 1, so the weight
    // must land on 0 and not go below it. The result is true for this fade, set with a last
    // argument of true, and false for the one below, set with false.
    EXPECT_TRUE(state.UpdateFading(0.001f, false));
    EXPECT_EQ(state.GetWeight(), 0.0f);
    // Fading to the weight it already has: the speed becomes 100000.
    state.SetWeightImmediate(0.5f, false);
    state.SetWeightTarget(0.5f, 1.0f, false);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 100000.0f);
    EXPECT_FALSE(state.UpdateFading(0.1f, false));
    EXPECT_EQ(state.GetWeight(), 0.5f);
    // Reaching the target ends the fade even though the weight never moved.
    EXPECT_FALSE(state.IsFading());
}

TEST_F(AnimationStateTest, SpeedSignChangeSearchesTheEventIndexAgain)
{
    AnimationClip& clip = ClipOver(0.0f, 2.0f);
    AnimationState state;
    Start(state, clip, 2);
    // A search of a clip without events finds none in this direction.
    EXPECT_TRUE(state.FireEvents(0.0f, true, 0, 0.0f, 0.0, false));
    EXPECT_EQ(state.GetEventFlags() & AnimationState::kEventSearchIndex, 0);
    // From 1 to 2 the direction stays the same and the search result remains valid; from 2 to -1
    // it does not.
    state.SetSpeed(2.0f);
    EXPECT_EQ(state.GetEventFlags() & AnimationState::kEventSearchIndex, 0);
    state.SetSpeed(-1.0f);
    EXPECT_NE(state.GetEventFlags() & AnimationState::kEventSearchIndex, 0);
    // A loop played backwards has no end to stop at, so its stop time can never be reached.
    EXPECT_EQ(state.GetStopTime(), -std::numeric_limits<float>::infinity());
}

TEST_F(AnimationStateTest, EnablingAfterAPauseDoesNotJump)
{
    TimeManager* time = static_cast<TimeManager*>(
        Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // SetEnabled takes the current time from the time manager, so this test needs a real one whose
    // clock it can set.
    SetManagerByIndex(kTimeManager, time);
    ASSERT_EQ(GetTimeManager(), time);
    time->SetTime(100.0);
    AnimationClip& clip = ClipOver(0.0f, 20.0f);
    AnimationState state;
    state.Init("s", &clip, 100.0, 2, false);
    state.SetEnabled(true);
    state.UpdateAnimation(101.0, nullptr);
    EXPECT_NEAR(state.GetTime(), 1.0, 1e-6);
    state.SetEnabled(false);
    // The pause lasts from 101 to 111. Enabling at 111 restarts the count there, so the step to
    // 111.5 adds 0.5 to the earlier 1.0; counting the pause would give 11.5.
    time->SetTime(111.0);
    state.SetEnabled(true);
    state.UpdateAnimation(111.5, nullptr);
    EXPECT_NEAR(state.GetTime(), 1.5, 1e-6);
}

TEST_F(AnimationStateTest, NormalisedViewsUseTheRangeEnd)
{
    AnimationClip& clip = ClipOver(1.0f, 3.0f);
    AnimationState state;
    Start(state, clip, 2);
    // The factor is the range end, not the length: 0.5 * 3 = 1.5, where the middle of the range
    // would be 2. The speed follows the same rule: 1.5 / 3 = 0.5.
    state.SetNormalizedTime(0.5);
    EXPECT_EQ(state.GetTime(), 1.5);
    state.SetSpeed(1.5f);
    EXPECT_FLOAT_EQ(state.GetNormalizedSpeed(), 0.5f);
}

TEST_F(AnimationStateTest, UnknownWrapModeLogsAndKeepsTheWrappedTime)
{
    AnimationClip& clip = ClipOver(0.0f, 2.0f);
    AnimationState state;
    Start(state, clip, 3);
    state.SetTime(0.5);
    // The capture starts after the set-up, so the count covers just the two steps.
    LogCapture log;
    Step(state, 0.1);
    Step(state, 0.1);
    EXPECT_EQ(log.Count("Unknown wrapMode"), 2);
    // The wrapped time stays where SetTime put it, while the unwrapped time still moves on: 0.5 +
    // 0.1 + 0.1 = 0.7.
    EXPECT_EQ(state.GetWrappedTime(), 0.5f);
    EXPECT_NEAR(state.GetTime(), 0.7, 1e-6);
}

TEST_F(AnimationStateTest, StopMarksAnEnabledQueuedCopyForDestruction)
{
    AnimationClip& clip = ClipOver(0.0f, 2.0f);
    AnimationState queued;
    queued.Init("clip - Queued Clone", &clip, 0.0, 2, true);
    queued.SetEnabled(true);
    queued.SetTime(1.0);
    // Both states are enabled before Stop, so the different ShouldDestroy results come from the
    // last argument of Init.
    queued.Stop();
    EXPECT_TRUE(queued.ShouldDestroy());
    EXPECT_FALSE(queued.IsEnabled());
    EXPECT_EQ(queued.GetTime(), 0.0);
    AnimationState plain;
    plain.Init("clip", &clip, 0.0, 2, false);
    plain.SetEnabled(true);
    plain.Stop();
    EXPECT_FALSE(plain.ShouldDestroy());
}

TEST_F(AnimationStateTest, ClipChangedHookUpdatesAndDetachesItsUsers)
{
    AnimationClip& clip = ClipOver(0.0f, 2.0f);
    AnimationState state;
    Start(state, clip, 2);
    // Init leaves the mask at 3; clearing it shows which bit the hook sets by itself.
    state.ClearDirtyMask();
    clip.m_FloatCurves[0].curve = MakeCurve({{0.0f, 0.0f}, {4.0f, 1.0f}});
    AnimationEvent event;
    event.time = 1.0f;
    clip.m_Events.push_back(event);
    // Loading the clip again reaches the states that use it: they take the new range end 4, notice
    // the event and ask for a rebind.
    clip.AfterLoad(0);
    EXPECT_EQ(state.GetRange(), std::make_pair(0.0f, 4.0f));
    EXPECT_NE(state.GetFlags() & AnimationState::kClipHasEvents, 0);
    EXPECT_EQ(state.GetDirtyMask(), AnimationState::kRebindDirty);
    // The state outlives its clip here, so deletion has to clear the state's pointer and take its
    // node out of the clip's list; otherwise both would point into freed memory.
    DeleteObjectWithLabel(&clip);
    EXPECT_EQ(state.GetClip(), nullptr);
    EXPECT_EQ(state.GetFlags() & AnimationState::kClipHasEvents, 0);
    EXPECT_FALSE(state.GetClipUsersNode().IsInList());
    // A state without a clip still steps.
    Step(state, 0.5);
}
} // namespace

/*
 * Drives the touch input code with hand-made platform touches and checks what the engine sees: the
 * visible touches, the simulated mouse and its GUI events, acceleration and orientation. A test
 * reports touches with Event, which may happen several times within one frame, and then calls
 * NextFrame, which makes the gathered state visible. The input state, the input manager and the
 * recorded GUI events are global, so the fixture resets them before each test. One group of checks
 * covers touches that the platform drops without an end, another those that an interceptor keeps
 * from the engine.
 */
#include "tests/PlatformDependent/zEroziVidode/DeviceTestEnvironment.h"
#include "tests/PlatformDependent/zEroziVidode/DeviceTestSupport.h"

#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "PlatformDependent/zEroziVidode/ScreenManagerIPhone.h"
#include "PlatformDependent/zEroziVidode/iPhoneInputImpl.h"
#include "Runtime/Input/InputManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Global because the GUI event hook is a plain function and has no object to store into. Tests
// clear it between steps, so indexes count from the start of the current step.
std::vector<InputMouseEvent> s_GUIEvents;
void RecordGUIEvent(const InputMouseEvent& event)
{
    s_GUIEvents.push_back(event);
}

// A screen 320 x 480 pixels, content scale 1: a touch at view point (x, y)
// lands at surface pixel (x, 480 - y).
class TouchInputTest : public ::testing::Test
{
protected:
    // The surface height set here is what flips y: 480 minus the scaled view y. A test that
    // changes the size or the content scale changes the expected positions with it.
    void SetUp() override
    {
        CreateScreenManager();
        SetScreenManagerSize(320, 480);
        SetInputContentScale(1.0f);
        ResetInput();
        devicetest::GetInput().ResetInputs();
        s_GUIEvents.clear();
        SetGUIEventQueueHook(RecordGUIEvent);
    }
    void TearDown() override
    {
        SetGUIEventQueueHook(nullptr);
        ShutdownInput();
        ReleaseScreenManager();
    }

    // (fromX, fromY) is the touch's previous location, from which its movement is taken; time is
    // in seconds.
    static PlatformTouch Make(uintptr_t id, int phase, float x, float y, float fromX, float fromY, double time,
                              int taps = 1)
    {
        return PlatformTouch{id, phase, time, Vector2f(x, y), Vector2f(fromX, fromY), taps};
    }
    // The previous location equals the current one, so such a touch adds no movement whatever its
    // phase.
    static PlatformTouch Still(uintptr_t id, int phase, float x, float y, double time, int taps = 1)
    {
        return Make(id, phase, x, y, x, y, time, taps);
    }
    // changed holds the touches this event reports, all those the platform still knows afterwards.
    // An ended touch is therefore in changed but not in all, and a touch the engine holds that is
    // missing from all without an end counts as stale.
    static void Event(const std::vector<PlatformTouch>& changed, const std::vector<PlatformTouch>& all)
    {
        ProcessTouches(changed.data(), changed.size(), all.data(), all.size());
    }
    // The end of one player-loop pass and the start of the next: the loop
    // forgets this frame's presses, then the shell ages the touches.
    static void NextFrame()
    {
        devicetest::GetInput().EndFrame();
        AgeTouches();
    }
    // GetTouch returns false past the last visible touch, which ends the loop. The count check
    // then ties GetTouchCount to the same list.
    static std::vector<Touch> Visible()
    {
        std::vector<Touch> touches;
        Touch touch;
        for (int i = 0; GetTouch(i, touch); ++i)
            touches.push_back(touch);
        EXPECT_EQ(int(touches.size()), GetTouchCount());
        return touches;
    }
    static void ExpectOne(int phase, Vector2f position, Vector2f delta, const char* what)
    {
        // The size check has to come before touches[0] is read; on failure it leaves this helper
        // only, and the test continues.
        const std::vector<Touch> touches = Visible();
        ASSERT_EQ(touches.size(), 1u) << what;
        EXPECT_EQ(touches[0].phase, phase) << what;
        EXPECT_FLOAT_EQ(touches[0].pos.x, position.x) << what;
        EXPECT_FLOAT_EQ(touches[0].pos.y, position.y) << what;
        EXPECT_FLOAT_EQ(touches[0].deltaPos.x, delta.x) << what;
        EXPECT_FLOAT_EQ(touches[0].deltaPos.y, delta.y) << what;
    }
};
} // namespace

TEST_F(TouchInputTest, ATouchThatBeginsAndEndsBetweenFramesShowsBothPhases)
{
    Event({Still(11, kTouchBegan, 10, 20, 1.0)}, {Still(11, kTouchBegan, 10, 20, 1.0)});
    // The end arrives before the begin was shown. It is held back for one frame, so a script that
    // looks once per frame still sees both phases.
    Event({Still(11, kTouchEnded, 10, 20, 1.01)}, {});
    NextFrame();
    ExpectOne(kTouchBegan, Vector2f(10, 460), Vector2f(0, 0), "the begin first");
    NextFrame();
    ExpectOne(kTouchEnded, Vector2f(10, 460), Vector2f(0, 0), "the held-back end next");
    NextFrame();
    EXPECT_TRUE(Visible().empty()) << "then it is gone";
    EXPECT_EQ(GetActiveTouchCount(), 0);
}

TEST_F(TouchInputTest, MovesAccumulateAndQuietFramesAreStationary)
{
    Event({Still(5, kTouchBegan, 100, 100, 1.0)}, {Still(5, kTouchBegan, 100, 100, 1.0)});
    NextFrame();
    ExpectOne(kTouchBegan, Vector2f(100, 380), Vector2f(0, 0), "began");

    // Two moves and a stationary report within one frame.
    Event({Make(5, kTouchMoved, 110, 100, 100, 100, 1.02)}, {Still(5, kTouchMoved, 110, 100, 1.02)});
    Event({Make(5, kTouchMoved, 115, 90, 110, 100, 1.03)}, {Still(5, kTouchMoved, 115, 90, 1.03)});
    Event({Still(5, kTouchStationary, 115, 90, 1.04)}, {Still(5, kTouchStationary, 115, 90, 1.04)});
    NextFrame();
    // The x steps 100 to 110 to 115 add up to 15. View y falls from 100 to 90, so surface y rises
    // from 380 to 390, a delta of +10. The stationary report that came last neither clears the
    // movement nor turns the phase back.
    ExpectOne(kTouchMoved, Vector2f(115, 390), Vector2f(15, 10), "moved, with the frame's whole movement");
    // The time runs from the begin at 1.00 to the last report at 1.04, not just over the 0.01
    // between the last two events.
    EXPECT_NEAR(Visible()[0].deltaTime, 0.04f, 1e-4f) << "seconds since the touch's last event";

    NextFrame();
    ExpectOne(kTouchStationary, Vector2f(115, 390), Vector2f(0, 0), "no event: stationary");

    // A move after a stationary frame shows as a move again.
    Event({Still(5, kTouchStationary, 115, 90, 1.1)}, {Still(5, kTouchStationary, 115, 90, 1.1)});
    Event({Make(5, kTouchMoved, 120, 90, 115, 90, 1.11)}, {Still(5, kTouchMoved, 120, 90, 1.11)});
    NextFrame();
    ExpectOne(kTouchMoved, Vector2f(120, 390), Vector2f(5, 0), "stationary then moved");
}

TEST_F(TouchInputTest, ASeventeenthTouchIsIgnoredAndAFreedSlotIsReused)
{
    std::vector<PlatformTouch> all;
    // Touch id sits at x = id, so the x position later tells which touch a slot holds: slot i
    // should hold touch i + 1.
    for (uintptr_t id = 1; id <= 17; ++id)
        all.push_back(Still(id, kTouchBegan, float(id), 10, 1.0));
    Event(all, all);
    NextFrame();
    std::vector<Touch> touches = Visible();
    ASSERT_EQ(touches.size(), 16u);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(touches[size_t(i)].id, i) << "finger ids are the slot indexes";
        EXPECT_FLOAT_EQ(touches[size_t(i)].pos.x, float(i + 1)) << "touch 17 took no slot";
    }

    // Touch 5 (slot 4) ends; the others stay down.
    all.erase(all.begin() + 4);
    // all still contains touch 17, which has no slot. Its presence there must not disturb the
    // others or give it the freed slot.
    Event({Still(5, kTouchEnded, 5, 10, 1.1)}, all);
    NextFrame();
    // The ended touch no longer counts as active but stays visible for this frame, so GetTouch(4)
    // still finds it.
    EXPECT_EQ(GetActiveTouchCount(), 15);
    Touch ended;
    ASSERT_TRUE(GetTouch(4, ended));
    EXPECT_EQ(ended.phase, kTouchEnded);

    // A new touch in a later frame takes slot 4 and its finger id.
    const PlatformTouch fresh = Still(18, kTouchBegan, 200, 10, 1.2);
    all.push_back(fresh);
    Event({fresh}, all);
    NextFrame();
    touches = Visible();
    ASSERT_EQ(touches.size(), 16u);
    EXPECT_EQ(touches[4].id, 4);
    EXPECT_EQ(touches[4].phase, kTouchBegan);
    // x = 200 shows that touch 18 took the slot, not the waiting touch 17, which would be at x =
    // 17.
    EXPECT_FLOAT_EQ(touches[4].pos.x, 200.0f);
    Touch none;
    EXPECT_FALSE(GetTouch(16, none));
    EXPECT_FALSE(GetTouch(-1, none));
}

TEST_F(TouchInputTest, TwoFingersDriveTheMouseButtonsAndTheGUIEvents)
{
    InputManager& input = devicetest::GetInput();
    const PlatformTouch a = Still(1, kTouchBegan, 100, 100, 1.0, 2);
    const PlatformTouch b = Still(2, kTouchBegan, 200, 100, 1.0, 1);
    Event({a, b}, {a, b});
    NextFrame();
    // Key 323 + n is mouse button n. Two fingers hold 323 and 324, and 325 stays up.
    EXPECT_TRUE(input.GetKey(323));
    EXPECT_TRUE(input.GetKey(324));
    EXPECT_FALSE(input.GetKey(325)) << "only as many buttons as fingers";
    EXPECT_FLOAT_EQ(input.GetMousePosition().x, 150.0f) << "the average of the touches";
    EXPECT_FLOAT_EQ(input.GetMousePosition().y, 380.0f);
    // The first average moves the mouse from (0, 0): a drag, then both downs.
    ASSERT_EQ(s_GUIEvents.size(), 3u);
    EXPECT_EQ(s_GUIEvents[1].type, kMouseDownEvent);
    EXPECT_EQ(s_GUIEvents[1].button, 0);
    EXPECT_EQ(s_GUIEvents[2].type, kMouseDownEvent);
    EXPECT_EQ(s_GUIEvents[2].button, 1);
    EXPECT_EQ(s_GUIEvents[1].clickCount, 2) << "the largest tap count";
    EXPECT_FLOAT_EQ(s_GUIEvents[1].mousePosition.y, 100.0f) << "GUI positions count from the top";
    EXPECT_EQ(s_GUIEvents[1].pressure, 1.0f);

    s_GUIEvents.clear();
    const PlatformTouch a2 = Make(1, kTouchMoved, 110, 90, 100, 100, 1.1);
    const PlatformTouch b2 = Make(2, kTouchMoved, 210, 90, 200, 100, 1.1);
    Event({a2, b2}, {a2, b2});
    NextFrame();
    // Both fingers move by (10, -10) in view points. The average goes from (150, 380) to (160,
    // 390) on the surface, and the two moves make a single drag event.
    ASSERT_EQ(s_GUIEvents.size(), 1u);
    EXPECT_EQ(s_GUIEvents[0].type, kMouseDragEvent);
    EXPECT_EQ(s_GUIEvents[0].button, 1) << "the second button drags";
    EXPECT_FLOAT_EQ(input.GetMouseDelta().x, 10.0f);
    EXPECT_FLOAT_EQ(input.GetMouseDelta().y, 10.0f);

    s_GUIEvents.clear();
    const PlatformTouch a3 = Still(1, kTouchEnded, 110, 90, 1.2);
    const PlatformTouch b3 = Still(2, kTouchEnded, 210, 90, 1.2);
    Event({a3, b3}, {});
    NextFrame();
    EXPECT_FALSE(input.GetKey(323));
    EXPECT_FALSE(input.GetKey(324));
    // The fingers end where they last were, so the average does not move and no drag precedes the
    // two releases.
    ASSERT_EQ(s_GUIEvents.size(), 2u);
    EXPECT_EQ(s_GUIEvents[0].type, kMouseUpEvent);
    EXPECT_EQ(s_GUIEvents[0].button, 0);
    EXPECT_EQ(s_GUIEvents[1].type, kMouseUpEvent);
    EXPECT_EQ(s_GUIEvents[1].button, 1);

    // No visible touch: the mouse stays where it was.
    s_GUIEvents.clear();
    NextFrame();
    NextFrame();
    EXPECT_FLOAT_EQ(input.GetMousePosition().x, 160.0f);
    EXPECT_FLOAT_EQ(input.GetMousePosition().y, 390.0f);
    EXPECT_TRUE(s_GUIEvents.empty());
}

TEST_F(TouchInputTest, ATouchThePlatformForgetsIsCanceledAsStale)
{
    const PlatformTouch a = Still(1, kTouchBegan, 10, 10, 1.0);
    const PlatformTouch b = Still(2, kTouchBegan, 20, 10, 1.0);
    Event({a, b}, {a, b});
    NextFrame();

    ConsoleText console;
    const PlatformTouch moved = Make(1, kTouchMoved, 12, 10, 10, 10, 1.1);
    // Touch 2 is missing from all although no end was reported for it, which is what makes it
    // stale.
    Event({moved}, {moved});
    EXPECT_EQ(console.Count("Stale touch detected!"), 1);
    // The log text carries a fixed file name and number, compared here as plain text; changing
    // either in the message breaks this check.
    EXPECT_EQ(console.Count("Filename: PlatformDependent/zEroziVidode/iPhoneInputImpl Line: 238"), 1)
        << console.Text();
    EXPECT_EQ(GetActiveTouchCount(), 1) << "the forgotten touch is canceled at once";

    NextFrame();
    const std::vector<Touch> touches = Visible();
    ASSERT_EQ(touches.size(), 1u) << "a stale touch is not shown again";
    EXPECT_EQ(touches[0].id, 0);
    EXPECT_EQ(touches[0].phase, kTouchMoved);

    // A touch whose end is held back is not stale when the platform drops it.
    const PlatformTouch c = Still(3, kTouchBegan, 30, 10, 1.2);
    Event({c}, {moved, c});
    // Touch 3 begins and ends within one frame and is gone from the platform's list while its end
    // still waits to be shown. The message count stays at 1 because that end has already been
    // received.
    Event({Still(3, kTouchEnded, 30, 10, 1.21)}, {moved});
    EXPECT_EQ(console.Count("Stale touch detected!"), 1);
}

TEST_F(TouchInputTest, ContentScaleAccelerationOrientationAndReset)
{
    SetInputContentScale(2.0f);
    Event({Still(1, kTouchBegan, 10, 20, 1.0)}, {Still(1, kTouchBegan, 10, 20, 1.0)});
    NextFrame();
    // (10, 20) times 2 is (20, 40), and 480 - 40 gives 440: the scale is applied before y is
    // flipped.
    ExpectOne(kTouchBegan, Vector2f(20, 440), Vector2f(0, 0), "view points times the content scale");

    AddAcceleration(0.5f, -1.0f, 0.25f, 3.0);
    EXPECT_EQ(GetAcceleration().y, -1.0f);

    const unsigned frame = GetInputFrame();
    // A reset drops the touch that is still down without showing an end for it, and starts the
    // frame count again at 1.
    ResetInput();
    EXPECT_EQ(GetInputFrame(), 1u);
    EXPECT_NE(frame, 1u);
    EXPECT_EQ(GetTouchCount(), 0);
    EXPECT_EQ(GetActiveTouchCount(), 0);
    EXPECT_EQ(GetAcceleration().x, 0.0f);

    // The orientation follows the window's shape: no size gives 0, taller than wide gives 1, wider
    // than tall gives 3.
    SetDeviceWindowSize(0, 0);
    EXPECT_EQ(GetDeviceOrientation(), 0) << "headless";
    EXPECT_TRUE(AreOrientationUpdatesOn());
    SetDeviceWindowSize(640, 1136);
    EXPECT_EQ(GetDeviceOrientation(), 1);
    SetDeviceWindowSize(1136, 640);
    EXPECT_EQ(GetDeviceOrientation(), 3);
    // TearDown shuts the input down once more, so ShutdownInput must bear a second call. The
    // window size goes back to 0 x 0 because it is global and the fixture does not reset it.
    ShutdownInput();
    EXPECT_FALSE(AreOrientationUpdatesOn());
    SetDeviceWindowSize(0, 0);
}

namespace
{
// Takes the touches that begin in the top-left 100 x 100 points.
std::vector<int> s_InterceptedPhases;
// Notes the phase before deciding, so the list also shows the calls whose answer is false.
bool TakeTopLeft(const PlatformTouch& touch)
{
    s_InterceptedPhases.push_back(touch.phase);
    return touch.location.x < 100 && touch.location.y < 100;
}

TEST_F(TouchInputTest, AnInterceptedTouchNeverReachesTheEngineOverItsWholeLife)
{
    s_InterceptedPhases.clear();
    SetTouchInterceptor(&TakeTopLeft);
    const PlatformTouch taken = Still(1, kTouchBegan, 50, 50, 0.0);
    const PlatformTouch free = Still(2, kTouchBegan, 200, 300, 0.0);
    Event({taken, free}, {taken, free});
    NextFrame();
    ExpectOne(kTouchBegan, Vector2f(200, 180), Vector2f(0, 0), "only the free touch");
    // The taken touch moves out of the area and ends there: still not the
    // engine's, and its end does not cancel the free touch as stale.
    const PlatformTouch moved = Make(1, kTouchMoved, 250, 250, 50, 50, 0.1);
    const PlatformTouch ended = Still(1, kTouchEnded, 250, 250, 0.2);
    const PlatformTouch held = Still(2, kTouchStationary, 200, 300, 0.1);
    Event({moved}, {moved, held});
    // Touch 1 leaves the platform's list here. As the engine never held it, neither touch may be
    // treated as stale.
    Event({ended}, {held});
    NextFrame();
    const std::vector<Touch> touches = Visible();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_NE(touches[0].phase, kTouchCanceled);
    // The two begins are one per touch. The move to (250, 250) and the end there are still
    // offered, and TakeTopLeft answers false for them, but the touch stays taken: the answer at
    // the begin holds for its whole life.
    EXPECT_EQ(s_InterceptedPhases, (std::vector<int>{kTouchBegan, kTouchBegan, kTouchMoved, kTouchEnded}));
    // The interceptor is global and TearDown does not remove it, so it has to go here or later
    // tests would lose touches in that corner.
    SetTouchInterceptor(nullptr);
}
} // namespace

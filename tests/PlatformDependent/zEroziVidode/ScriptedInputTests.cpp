/*
 * Follows input from a text script or an SDL event to the touches, keys, acceleration and handler
 * calls that the engine sees. A script is parsed into events, handed over through SetEvents or
 * Load and released by ApplyFrame; touches are read after NextFrame has aged them. Pad, text,
 * pause and orientation events go to handlers shared by the process, so the tests record into
 * static variables and set the handler back to null. Scripts and SDL count y from the top while
 * touches count it from the bottom, so an expected y is the screen height less the scaled input.
 */
#include "tests/PlatformDependent/zEroziVidode/DeviceTestEnvironment.h"
#include "tests/PlatformDependent/zEroziVidode/DeviceTestSupport.h"

#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "PlatformDependent/zEroziVidode/ScreenManagerIPhone.h"
#include "PlatformDependent/zEroziVidode/ScriptedInput.h"
#include "PlatformDependent/zEroziVidode/SdlInput.h"
#include "PlatformDependent/zEroziVidode/iPhoneInputImpl.h"
#include "Runtime/Input/InputManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>

namespace
{
class DeviceEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateScreenManager();
        // The expected positions rest on this screen of 320 x 480 points at scale 1: a script's y
        // of 80 is seen as 480 - 80 = 400.
        SetScreenManagerSize(320, 480);
        SetInputContentScale(1.0f);
        ResetInput();
        devicetest::GetInput().ResetInputs();
    }
    void TearDown() override
    {
        // A test may end with a touch still held, as the SDL one does with the mouse button, so
        // touches are cancelled while input and screen still exist.
        CancelSdlTouches(0.0);
        ShutdownInput();
        ReleaseScreenManager();
    }
    // Ends the input manager's frame and then ages the touches. Touch tests call it after feeding
    // events and before Visible, since the phases and deltas they expect are those after ageing.
    static void NextFrame()
    {
        devicetest::GetInput().EndFrame();
        AgeTouches();
    }
    static std::vector<Touch> Visible()
    {
        std::vector<Touch> touches;
        Touch touch;
        // GetTouch returns false past the last touch, which is what ends the loop.
        for (int i = 0; GetTouch(i, touch); ++i)
            touches.push_back(touch);
        return touches;
    }
};
} // namespace

TEST(ScriptedInputParse, RefusesBadLinesWithTheirNumber)
{
    const char* const kPadForm =
        "line 1: a pad needs: pad attach|detach, pad button <button> down|up or pad axis <axis> <value>";
    struct Row
    {
        const char* text;
        const char* error; // empty: accepted
    };
    // Messages are compared whole, so rewording one in the parser breaks its row. The refused
    // numbers include zero, a sign, letters, nan and values out of range, such as 1e99 for a
    // position and a frame of twenty digits.
    const Row rows[] = {
        {"# only a comment\n\n   \n", ""},
        {"1 touch begin 0 10.5 -3\r\n2 key down space\n2 key up 32\n3 accel 0 -1 0.5\n4 key down left_shift\n", ""},
        {"0 touch begin 0 1 1\n", "line 1: the frame \"0\" is not a number from 1"},
        {"1 touch begin 0 1 1\nx touch end 0 1 1\n", "line 2: the frame \"x\" is not a number from 1"},
        {"1 touch press 0 1 1\n", "line 1: unknown touch phase \"press\""},
        {"1 touch begin -1 1 1\n", "line 1: the finger \"-1\" is not a number from 0"},
        {"1 touch begin 0 1\n", "line 1: a touch needs: touch begin|move|end|cancel <finger> <x> <y>"},
        {"1 touch begin 0 1 nan\n", "line 1: the position is not two numbers"},
        {"1 touch begin 0 1e99 1\n", "line 1: the position is not two numbers"},
        {"1 key down nosuchkey\n", "line 1: unknown key \"nosuchkey\""},
        {"1 key press a\n", "line 1: a key needs: key down|up <key>"},
        {"1 key down 570\n", "line 1: unknown key \"570\""},
        {"1 accel 1 2\n", "line 1: an acceleration needs: accel <x> <y> <z>"},
        {"1 jump\n", "line 1: unknown event kind \"jump\""},
        {"1\n", "line 1: an event kind must follow the frame"},
        {"99999999999999999999 accel 0 0 0\n", "line 1: the frame \"99999999999999999999\" is not a number from 1"},
        {"1 text\n", "line 1: a text needs: text <text>"},
        {"1 text \n", "line 1: a text needs: text <text>"},
        {"1 text a\\tb\n", "line 1: text knows the escapes \\n, \\b and \\\\ only"},
        {"1 text ends in \\\n", "line 1: text knows the escapes \\n, \\b and \\\\ only"},
        {"# a comment first\nsize 240 160\n1 touch begin 0 1 1\n", ""},
        {"size 240 160\nsize 240 160\n", "line 2: a second size line"},
        {"1 touch begin 0 1 1\nsize 240 160\n", "line 2: the size line must come before the first event"},
        {"size 240\n", "line 1: a size needs: size <width> <height>, two numbers of points from 1"},
        {"size 0 160\n", "line 1: a size needs: size <width> <height>, two numbers of points from 1"},
        {"size 240.5 160\n", "line 1: a size needs: size <width> <height>, two numbers of points from 1"},
        {"3 pause\n9 resume\n", ""},
        {"3 pause now\n", "line 1: a pause line has nothing after its kind"},
        {"3 pause\n4 resume 1\n", "line 2: a resume line has nothing after its kind"},
        {"1 pad attach\n2 pad button dpup down\n2 pad axis lefttrigger 1\n3 pad axis leftx -0.5\n4 pad detach\n", ""},
        {"1 pad\n", kPadForm},
        {"1 pad attach now\n", kPadForm},
        {"1 pad button a press\n", kPadForm},
        {"1 pad button fire down\n", "line 1: unknown game-controller button \"fire\""},
        {"1 pad axis wheel 0\n", "line 1: unknown game-controller axis \"wheel\""},
        {"1 pad axis leftx 1.5\n", "line 1: an axis value is a number from -1 to 1"},
        {"1 pad axis leftx left\n", "line 1: an axis value is a number from -1 to 1"},
        {"5 orientation 1\n6 orientation 4\n", ""},
        {"5 orientation 0\n", "line 1: an orientation needs: orientation 1|2|3|4"},
        {"5 orientation 5\n", "line 1: an orientation needs: orientation 1|2|3|4"},
        {"5 orientation\n", "line 1: an orientation needs: orientation 1|2|3|4"},
        {"5 orientation 3 now\n", "line 1: an orientation needs: orientation 1|2|3|4"},
        {"5 network off\n6 network on\n", ""},
        {"5 network\n", "line 1: a network line needs: network off|on"},
        {"5 network down\n", "line 1: a network line needs: network off|on"},
    };
    for (const Row& row : rows)
    {
        std::vector<ScriptedInputEvent> events;
        std::string error;
        const bool accepted = ParseScriptedInput(row.text, events, error);
        EXPECT_EQ(accepted, row.error[0] == '\0') << row.text;
        if (!accepted)
        {
            EXPECT_EQ(error, row.error) << row.text;
            // One bad line refuses the whole script: the row whose second line has the frame x
            // must not leave its good first touch behind.
            EXPECT_TRUE(events.empty());
        }
    }

    std::vector<ScriptedInputEvent> events;
    std::string error;
    // Index 1 is the accepted row that mixes touch, keys and acceleration; a row inserted before
    // it would shift what is checked here. In it, space and 32 name the same key.
    ASSERT_TRUE(ParseScriptedInput(rows[1].text, events, error));
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, ScriptedInputEvent::kTouchBegin);
    EXPECT_FLOAT_EQ(events[0].x, 10.5f);
    EXPECT_EQ(events[1].keyCode, 32);
    EXPECT_EQ(events[2].keyCode, 32);
    EXPECT_EQ(events[3].kind, ScriptedInputEvent::kAcceleration);
    EXPECT_EQ(events[4].keyCode, 304);
    EXPECT_EQ(events[4].line, 5);

    // Text keeps every character after the one blank, spaces and shell
    // characters included; the escapes stand for Return, Backspace and "\".
    ASSERT_TRUE(ParseScriptedInput("2 text  two  words $x;\\n\r\n\t3\ttext \\b\\\\é\n", events, error));
    // The list still held five events from the parse above, so a size of 2 shows that parsing
    // replaces it instead of adding to it.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, ScriptedInputEvent::kText);
    EXPECT_EQ(events[0].frame, 2);
    // Of the two blanks after the word text, the first separates and the second belongs to the
    // text. The carriage return before the line end is dropped, while the escaped newline stays.
    EXPECT_EQ(events[0].text, " two  words $x;\n");
    EXPECT_EQ(events[1].frame, 3);
    EXPECT_EQ(events[1].text, "\b\\é");
}

namespace
{
std::vector<std::string> s_PadEvents;

// Turns a pad event into one line such as "2 axis 5 0.500000", so that order, frame and values can
// be compared together. The event must be of one of the four pad kinds.
void RecordPad(const ScriptedInputEvent& event)
{
    static const char* const kKinds[] = {"attach", "detach", "button", "axis"};
    // The name is picked by the distance from kPadAttach, so the four pad kinds must follow one
    // another in the enum in the order of this table.
    std::string text = kKinds[event.kind - ScriptedInputEvent::kPadAttach];
    // Pad events reuse the general fields: keyCode holds the button or axis number, finger is
    // nonzero for down, and x holds the axis value.
    if (event.kind == ScriptedInputEvent::kPadButton)
        text += " " + std::to_string(event.keyCode) + (event.finger != 0 ? " down" : " up");
    if (event.kind == ScriptedInputEvent::kPadAxis)
        text += " " + std::to_string(event.keyCode) + " " + std::to_string(event.x);
    s_PadEvents.push_back(std::to_string(event.frame) + " " + text);
}
} // namespace

TEST_F(DeviceEventsTest, PadLinesGoToThePadHandlerInTheirFramesWithSdlsNumbers)
{
    std::vector<ScriptedInputEvent> events;
    std::string error;
    // The detach line comes first in the text but belongs to frame 3, so it must be delivered
    // last. The lines of frame 2 keep their written order, down before up.
    ASSERT_TRUE(ParseScriptedInput("3 pad detach\n1 pad attach\n2 pad button start down\n2 pad button start up\n"
                                   "2 pad axis righttrigger 0.5\n",
                                   events, error));
    s_PadEvents.clear();
    SetScriptedPadHandler(&RecordPad);
    ScriptedInput script;
    script.SetEvents(events);
    script.ApplyFrame(1);
    EXPECT_EQ(s_PadEvents, std::vector<std::string>{"1 attach"});
    // Frame 2 is never applied by itself: applying frame 3 first delivers what is still due from
    // frame 2.
    script.ApplyFrame(3);
    SetScriptedPadHandler(nullptr);
    const std::vector<std::string> expected = {"1 attach",
                                               "2 button " + std::to_string(SDL_CONTROLLER_BUTTON_START) + " down",
                                               "2 button " + std::to_string(SDL_CONTROLLER_BUTTON_START) + " up",
                                               "2 axis " + std::to_string(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) + " 0.500000",
                                               "3 detach"};
    EXPECT_EQ(s_PadEvents, expected);
}

TEST_F(DeviceEventsTest, ScriptedTextGoesToTheTextHandler)
{
    // The default handler types the characters into the frame's text.
    devicetest::GetInput().EndFrame();
    ScriptedInput script;
    std::vector<ScriptedInputEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScriptedInput("1 text ab\\bc\\n\n2 text d\n", events, error));
    script.SetEvents(events);
    script.ApplyFrame(1);
    EXPECT_EQ(devicetest::GetInput().GetInputString(), "abc");

    // A static local can be used in the lambda without a capture, which keeps the lambda
    // convertible to a plain function pointer. It outlives the test, so it is cleared before use.
    static std::vector<std::string> handled;
    handled.clear();
    SetScriptedTextHandler([](const std::string& text) { handled.push_back(text); });
    script.ApplyFrame(2);
    SetScriptedTextHandler(nullptr);
    EXPECT_EQ(handled, std::vector<std::string>{"d"});
    // The handler set for frame 2 takes the place of the default one, so "d" is not typed and the
    // text of frame 1 remains.
    EXPECT_EQ(devicetest::GetInput().GetInputString(), "abc");
}

TEST_F(DeviceEventsTest, PauseAndResumeGoToThePauseHandlerInTheirFrames)
{
    ScriptedInput script;
    std::vector<ScriptedInputEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScriptedInput("2 pause\n4 resume\n4 pause\n", events, error)) << error;
    script.SetEvents(events);
    static std::vector<std::string> handled;
    handled.clear();
    // The loop below counts in this very variable, so the handler can stamp each call with the
    // frame being applied.
    static int frame = 0;
    SetScriptedPauseHandler([](bool paused) { handled.push_back(std::to_string(frame) + (paused ? " pause" : " resume")); });
    for (frame = 1; frame <= 5; ++frame)
        script.ApplyFrame(frame);
    SetScriptedPauseHandler(nullptr);
    // The resume and the pause of frame 4 both arrive, in written order; they are not folded into
    // the state they end in.
    EXPECT_EQ(handled, (std::vector<std::string>{"2 pause", "4 resume", "4 pause"}));
}

TEST_F(DeviceEventsTest, OrientationsGoToTheOrientationHandlerInTheirFrames)
{
    ScriptedInput script;
    std::vector<ScriptedInputEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScriptedInput("2 orientation 3\n4 orientation 1\n", events, error)) << error;
    script.SetEvents(events);
    static std::vector<std::string> handled;
    handled.clear();
    static int frame = 0;
    SetScriptedOrientationHandler([](int orientation) { handled.push_back(std::to_string(frame) + " " + std::to_string(orientation)); });
    for (frame = 1; frame <= 5; ++frame)
        script.ApplyFrame(frame);
    SetScriptedOrientationHandler(nullptr);
    // The handler is called just in the frames that have a line; frames 3 and 5 do not repeat the
    // last value.
    EXPECT_EQ(handled, (std::vector<std::string>{"2 3", "4 1"}));
}

// "network off" takes the device off the network from its frame on; "on"
// puts back the setting it had (twice off keeps the first one's).
TEST_F(DeviceEventsTest, NetworkLinesSwitchTheReachabilityAndPutItsSettingBack)
{
    ScriptedInput script;
    std::vector<ScriptedInputEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScriptedInput("2 network off\n3 network off\n4 network on\n", events, error)) << error;
    script.SetEvents(events);
    SetReachabilitySetting("2");
    std::vector<int> seen;
    for (int frame = 1; frame <= 5; ++frame)
    {
        script.ApplyFrame(frame);
        seen.push_back(GetInternetReachability());
    }
    // Frame 1 still reads the setting 2, and frame 4 has it back. If the second off saved the
    // state it found, which is 0, frame 4 would read 0 instead.
    EXPECT_EQ(seen, (std::vector<int>{2, 0, 0, 2, 2}));
    EXPECT_EQ(GetReachabilitySetting(), "2");
    SetReachabilitySetting("");
}

TEST_F(DeviceEventsTest, TheTapFileIsSeenAsOneTouchFrameByFrame)
{
    ScriptedInput script;
    ASSERT_TRUE(script.Load(DEVICELAYER_TAP_FILE));
    EXPECT_EQ(script.GetLastFrame(), 7); // the tilt after the tap

    struct Expected
    {
        int count;
        int phase;
        float x, y, dx;
    };
    // Frame n's events arrive before frame n ages the touches.
    const Expected frames[] = {
        {0, 0, 0, 0, 0},       {0, 0, 0, 0, 0},
        {1, kTouchBegan, 160, 240, 0},
        {1, kTouchMoved, 170, 240, 10},
        {1, kTouchEnded, 170, 240, 0},
        {0, 0, 0, 0, 0},
    };
    for (int frame = 1; frame <= 6; ++frame)
    {
        SCOPED_TRACE(frame);
        script.ApplyFrame(frame);
        NextFrame();
        const Expected& expected = frames[frame - 1];
        const std::vector<Touch> touches = Visible();
        ASSERT_EQ(int(touches.size()), expected.count);
        // Without a touch there is no touches[0] to read, so the zeros in the rest of such a row
        // are only filler.
        if (expected.count == 0)
            continue;
        EXPECT_EQ(touches[0].id, 0);
        EXPECT_EQ(touches[0].phase, expected.phase);
        EXPECT_FLOAT_EQ(touches[0].pos.x, expected.x);
        EXPECT_FLOAT_EQ(touches[0].pos.y, expected.y) << "480 - 240";
        EXPECT_FLOAT_EQ(touches[0].deltaPos.x, expected.dx);
    }
}

// A file written for 240 x 160 points reaches the same places of a view of
// 960 x 640 (and of 480 x 480, each axis by its own ratio, and of the
// screen's 320 x 480 when no view is set); without a size line points stay
// as written.
TEST_F(DeviceEventsTest, ASizeLineScalesTouchesToTheRunningView)
{
    struct Row
    {
        const char* file;
        int viewWidth, viewHeight;
        float x, y; // seen, y from the bottom of the 320 x 480 screen
    };
    // In the first row 120 x 960 / 240 = 480 and 80 x 640 / 160 = 320 from the top. In the second,
    // x doubles to 240 and y triples to 240. In the last, the screen gives 120 x 320 / 240 = 160
    // and 80 x 480 / 160 = 240. An x of 480 lies beyond the 320 wide screen and is still expected
    // unclamped.
    const Row rows[] = {
        {"size 240 160\n1 touch begin 0 120 80\n", 960, 640, 480, 480 - 320},
        {"size 240 160\n1 touch begin 0 120 80\n", 480, 480, 240, 480 - 240},
        {"1 touch begin 0 120 80\n", 960, 640, 120, 480 - 80},
        {"size 240 160\n1 touch begin 0 120 80\n", 0, 0, 160, 480 - 240},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.file);
        SCOPED_TRACE(row.viewWidth);
        TemporaryFolder folder;
        const std::string path = folder.File("sized.txt");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load reads it.
        std::ofstream(path) << row.file;
        ScriptedInput script;
        script.SetRunningView(row.viewWidth, row.viewHeight);
        ASSERT_TRUE(script.Load(path));
        script.ApplyFrame(1);
        NextFrame();
        const std::vector<Touch> touches = Visible();
        ASSERT_EQ(touches.size(), 1u);
        EXPECT_FLOAT_EQ(touches[0].pos.x, row.x);
        EXPECT_FLOAT_EQ(touches[0].pos.y, row.y);
        // The script begins a touch and never ends it, so it is cleared here to let the next row
        // start without one.
        ResetInput();
    }
}

TEST_F(DeviceEventsTest, KeysAccelerationAndRefusedFiles)
{
    std::vector<ScriptedInputEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScriptedInput("2 key down a\n1 accel 0.5 -1 0\n3 key up a\n", events, error));
    ScriptedInput script;
    script.SetEvents(events);
    InputManager& input = devicetest::GetInput();
    script.ApplyFrame(1);
    EXPECT_EQ(GetAcceleration().y, -1.0f) << "events are applied by frame, not by line";
    EXPECT_FALSE(input.GetKey('a'));
    script.ApplyFrame(2);
    EXPECT_TRUE(input.GetKeyDown('a'));
    // Closing the frame here keeps the press of frame 2 and the release of frame 3 in separate
    // frames, as they would be in a running game.
    input.EndFrame();
    script.ApplyFrame(3);
    EXPECT_TRUE(input.GetKeyUp('a'));

    TemporaryFolder folder;
    const std::string bad = folder.File("bad.txt");
    std::ofstream(bad) << "1 touch begin 0 1 1\n2 touch wiggle 0 1 1\n";
    ConsoleText console;
    ScriptedInput refused;
    EXPECT_FALSE(refused.Load(bad));
    EXPECT_FALSE(refused.IsLoaded());
    EXPECT_EQ(console.Count("is refused, line 2: unknown touch phase \"wiggle\""), 1) << console.Text();
    EXPECT_FALSE(refused.Load(folder.File("missing.txt")));
    EXPECT_EQ(console.Count("cannot be read"), 1);
}

TEST_F(DeviceEventsTest, SdlFingersAndTheLeftMouseButtonBecomeTouches)
{
    // SDL gives finger positions as fractions of the window, so its size is needed to get points:
    // 0.5 x 320 = 160 across and 0.25 x 480 = 120 down, seen as 480 - 120 = 360. Mouse positions
    // are in window units already, and a y of 20 is seen as 460.
    SetSdlInputWindowSize(320, 480);
    SDL_Event event = {};
    event.type = SDL_FINGERDOWN;
    event.tfinger.touchId = 7;
    event.tfinger.fingerId = 1;
    event.tfinger.x = 0.5f;
    event.tfinger.y = 0.25f;
    event.tfinger.timestamp = 1000;
    EXPECT_TRUE(HandleSdlInputEvent(event));

    SDL_Event mouse = {};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.x = 10;
    mouse.button.y = 20;
    mouse.button.clicks = 2;
    mouse.button.timestamp = 1000;
    EXPECT_TRUE(HandleSdlInputEvent(mouse));

    // The copy differs in button and x, so a touch made from it by mistake would show up as a
    // third one.
    SDL_Event right = mouse;
    right.button.button = SDL_BUTTON_RIGHT;
    right.button.x = 300;
    EXPECT_TRUE(HandleSdlInputEvent(right)) << "handled, but no touch";
    NextFrame();

    std::vector<Touch> touches = Visible();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_FLOAT_EQ(touches[0].pos.x, 160.0f);
    EXPECT_FLOAT_EQ(touches[0].pos.y, 360.0f);
    EXPECT_FLOAT_EQ(touches[1].pos.x, 10.0f);
    EXPECT_FLOAT_EQ(touches[1].pos.y, 460.0f);
    EXPECT_EQ(touches[1].tapCount, 2);

    // The motion event carries no button state; it counts as a drag because the left press before
    // it has not been released.
    SDL_Event drag = {};
    drag.type = SDL_MOUSEMOTION;
    drag.motion.x = 15;
    drag.motion.y = 20;
    drag.motion.timestamp = 1030;
    HandleSdlInputEvent(drag);
    // The event of the press is used again with the same touch and finger ids, so the lift ends
    // that same touch.
    event.type = SDL_FINGERUP;
    event.tfinger.timestamp = 1030;
    HandleSdlInputEvent(event);
    NextFrame();
    touches = Visible();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].phase, kTouchEnded);
    EXPECT_EQ(touches[1].phase, kTouchMoved);
    EXPECT_FLOAT_EQ(touches[1].deltaPos.x, 5.0f);
    // SDL timestamps are in milliseconds: 1030 - 1000 = 30, which is 0.03 seconds.
    EXPECT_NEAR(touches[1].deltaTime, 0.03f, 1e-4f);

    // Keys reach the input manager by engine key code; repeats are ignored.
    InputManager& input = devicetest::GetInput();
    // The zeroed event has its repeat field at 0, so it counts as a first press.
    SDL_Event key = {};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_LEFT;
    EXPECT_TRUE(HandleSdlInputEvent(key));
    EXPECT_TRUE(input.GetKeyDown(276));
    key.type = SDL_KEYUP;
    HandleSdlInputEvent(key);
    // Press and release arrive with no EndFrame between them, so the key may still read as held in
    // the frame of its press. The check fails only if it is held without a down edge.
    EXPECT_FALSE(input.GetKey(276) && !input.GetKeyDown(276));
    EXPECT_TRUE(input.GetKeyUp(276));

    SDL_Event other = {};
    other.type = SDL_WINDOWEVENT;
    // False tells the caller that the event was not input, unlike the right button above, which is
    // consumed without effect.
    EXPECT_FALSE(HandleSdlInputEvent(other));
}

TEST(SdlInputKeys, MapToEngineKeyCodes)
{
    struct Row
    {
        int sdl;
        int code;
    };
    // An upper-case 'A' gives the same code as SDLK_a. The function keys run on without a gap, so
    // F15 is 282 + 14 = 296. F24 and 0 have no engine code and give 0.
    const Row rows[] = {
        {SDLK_a, 'a'},        {'A', 'a'},           {SDLK_SPACE, 32},   {SDLK_RETURN, 13},   {SDLK_ESCAPE, 27},
        {SDLK_BACKSPACE, 8},  {SDLK_DELETE, 127},   {SDLK_UP, 273},     {SDLK_LEFT, 276},    {SDLK_F1, 282},
        {SDLK_F15, 296},      {SDLK_KP_0, 256},     {SDLK_KP_ENTER, 271}, {SDLK_LSHIFT, 304}, {SDLK_RCTRL, 305},
        {SDLK_LALT, 308},     {SDLK_PAGEDOWN, 281}, {SDLK_F24, 0},      {0, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SdlKeyToKeyCode(row.sdl), row.code) << row.sdl;
}

/*
 * Checks how a game controller's buttons, stick and triggers turn into the arcade inputs, which
 * are kept as a bit mask with bit i for input i. The first test calls the mapping function
 * directly with made-up button masks and axis values. The others attach a virtual controller,
 * change it through SDL and pump SDL's events, then look at both the resulting mask and the input
 * manager's keys. The fixture's helpers set and pump in one step, so a test can check right after
 * them.
 */
#include "tests/PlatformDependent/zEroziVidode/DeviceTestEnvironment.h"

#include "PlatformDependent/zEroziVidode/SdlGameController.h"
#include "Runtime/Input/InputManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace
{
// Bit b of the mask is the SDL button with enum value b, the form in which
// ArcadeInputsOfGameController takes the held buttons.
uint32_t Buttons(std::initializer_list<SDL_GameControllerButton> buttons)
{
    uint32_t mask = 0;
    for (SDL_GameControllerButton b : buttons)
        mask |= 1u << b;
    return mask;
}

// Inputs({0, 5, 9}) gives 1 + 32 + 512 = 545; an empty list gives 0, no input held.
int Inputs(std::initializer_list<int> inputs)
{
    int mask = 0;
    for (int i : inputs)
        mask |= 1 << i;
    return mask;
}

// Comparing these texts instead of raw masks makes a mismatch name the inputs: 545 prints as
// "0,5,9" and 0 as "-". Bits from kArcadeControllerInputs upwards are not printed, so a comparison
// through Bits does not see them.
std::string Bits(int mask)
{
    std::string text;
    for (int i = 0; i < kArcadeControllerInputs; ++i)
        if ((mask & (1 << i)) != 0)
            text += (text.empty() ? "" : ",") + std::to_string(i);
    return text.empty() ? "-" : text;
}
} // namespace

TEST(GameControllerMapping, ButtonsStickAndTriggersBecomeTheArcadeInputs)
{
    struct Row
    {
        const char* what;
        uint32_t buttons;
        int16_t lx, ly, lt, rt;
        int inputs;
    };
    // SDL's stick axes are positive to the right and downwards, so kLow in ly is full up.
    const int16_t kFull = 32767, kLow = -32768;
    // The rows pin the limits from both sides. (9000, -4000) is about 9850 from the centre and
    // counts as rest, while 11000 counts as right. Past the dead zone the angle decides: 10900 /
    // 30000 is 20 degrees off the axis and gives right alone, 14000 / 30000 is 25 degrees and adds
    // up. A trigger at 16383 is released and at 16384 held, on the same inputs 8 and 9 as the
    // shoulder buttons. Stick and d-pad are combined, so opposite directions can be held together.
    const Row rows[] = {
        {"nothing", 0, 0, 0, 0, 0, 0},
        {"d-pad", Buttons({SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}), 0, 0, 0, 0, Inputs({0, 1})},
        {"d-pad down, left", Buttons({SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT}), 0, 0, 0, 0,
         Inputs({2, 3})},
        {"face buttons", Buttons({SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
                                  SDL_CONTROLLER_BUTTON_Y}),
         0, 0, 0, 0, Inputs({4, 5, 6, 7})},
        {"shoulders", Buttons({SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}), 0, 0, 0, 0,
         Inputs({8, 9})},
        {"back is G, start is H", Buttons({SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_START}), 0, 0, 0, 0,
         Inputs({10, 11})},
        {"guide and the stick clicks are not used",
         Buttons({SDL_CONTROLLER_BUTTON_GUIDE, SDL_CONTROLLER_BUTTON_LEFTSTICK, SDL_CONTROLLER_BUTTON_RIGHTSTICK}), 0, 0,
         0, 0, 0},
        {"stick inside the dead zone", 0, 9000, -4000, 0, 0, 0},
        {"stick just past it", 0, 11000, 0, 0, 0, Inputs({1})},
        {"stick full left", 0, kLow, 0, 0, 0, Inputs({3})},
        {"stick full up", 0, 0, kLow, 0, 0, Inputs({0})},
        {"stick down, a little right", 0, 9000, kFull, 0, 0, Inputs({2})},
        {"stick diagonal", 0, 23000, 23000, 0, 0, Inputs({1, 2})},
        {"stick 20 degrees off right", 0, 30000, -10900, 0, 0, Inputs({1})},
        {"stick 25 degrees off right", 0, 30000, -14000, 0, 0, Inputs({0, 1})},
        {"stick and d-pad the same way", Buttons({SDL_CONTROLLER_BUTTON_DPAD_LEFT}), kLow, 0, 0, 0, Inputs({3})},
        {"stick against the d-pad", Buttons({SDL_CONTROLLER_BUTTON_DPAD_LEFT}), kFull, 0, 0, 0, Inputs({1, 3})},
        {"triggers at half", 0, 0, 0, 16383, 16383, 0},
        {"triggers past half", 0, 0, 0, 16384, kFull, Inputs({8, 9})},
    };
    for (const Row& row : rows)
    {
        // The array is indexed by SDL's axis numbers: left x, left y, right x, right y, left
        // trigger, right trigger.
        const int16_t axes[kGameControllerAxes] = {row.lx, row.ly, 0, 0, row.lt, row.rt};
        EXPECT_EQ(Bits(ArcadeInputsOfGameController(row.buttons, axes)), Bits(row.inputs)) << row.what;
    }
    // The right stick moves nothing.
    const int16_t right[kGameControllerAxes] = {0, 0, kFull, kLow, 0, 0};
    EXPECT_EQ(ArcadeInputsOfGameController(0, right), 0);
}

namespace
{
// Starts SDL's game controllers around each test and clears the input manager before and after, so
// a key left held by one test cannot show in the next. The virtual controller is not attached
// here; a test does that itself.
class VirtualControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        devicetest::GetInput().ResetInputs();
        ASSERT_TRUE(StartSdlGameControllers());
    }
    void TearDown() override
    {
        StopSdlGameControllers();
        devicetest::GetInput().ResetInputs();
    }
    static bool Key(int input) { return devicetest::GetInput().GetKey(kArcadeControllerFirstKey + input); }
    static void Button(const char* name, bool down)
    {
        std::string error;
        ASSERT_TRUE(SetVirtualGameControllerButton(GameControllerButtonFromName(name), down, error)) << error;
        PumpSdlGameControllerEvents();
    }
    // When the change is refused, the ASSERT ends only this helper; the failure is recorded and
    // the calling test goes on.
    static void Axis(const char* name, float value)
    {
        std::string error;
        ASSERT_TRUE(SetVirtualGameControllerAxis(GameControllerAxisFromName(name), value, error)) << error;
        PumpSdlGameControllerEvents();
    }
};
} // namespace

TEST_F(VirtualControllerTest, ItsChangesReachTheInputManagerThroughSdlAndItsRemovalReleasesThem)
{
    std::string error;
    ASSERT_TRUE(AttachVirtualGameController(error)) << error;
    PumpSdlGameControllerEvents();
    EXPECT_EQ(GetSdlGameControllerInputs(), 0) << "a controller at rest holds nothing, its triggers included";

    InputManager& input = devicetest::GetInput();
    Button("b", true);
    Axis("lefty", -1.0f);
    Axis("righttrigger", 0.75f);
    // lefty at -1 is up (input 0), b is input 5, and the right trigger at 0.75 is past its half
    // and gives input 9.
    EXPECT_EQ(Bits(GetSdlGameControllerInputs()), Bits(Inputs({0, 5, 9})));
    EXPECT_TRUE(Key(5) && Key(0) && Key(9));
    EXPECT_FALSE(Key(4));
    input.EndFrame();

    // A press and a release between two frames still show in that frame.
    Button("start", true);
    Button("start", false);
    // Press and release have both arrived by now, yet the key still reads as held: the input
    // manager keeps a press made in this frame until EndFrame.
    EXPECT_TRUE(Key(11));
    EXPECT_TRUE(input.GetKeyDown(kArcadeControllerFirstKey + 11));
    input.EndFrame();
    EXPECT_FALSE(Key(11));

    ASSERT_TRUE(DetachVirtualGameController(error)) << error;
    PumpSdlGameControllerEvents();
    // Inputs 0, 5 and 9 went down before the last EndFrame, so their release shows at once, unlike
    // that of start above.
    EXPECT_EQ(GetSdlGameControllerInputs(), 0);
    EXPECT_FALSE(Key(5) || Key(0) || Key(9)) << "the controller's held inputs go with it";

    // Plugged in again, it plays as before.
    ASSERT_TRUE(AttachVirtualGameController(error)) << error;
    PumpSdlGameControllerEvents();
    Button("x", true);
    EXPECT_TRUE(Key(6));
}

TEST_F(VirtualControllerTest, RefusesWhatItCannotDo)
{
    std::string error;
    // Button 0 is a valid number, so the refusal comes from the missing controller alone.
    EXPECT_FALSE(SetVirtualGameControllerButton(0, true, error));
    EXPECT_EQ(error, "no virtual game controller is attached");
    EXPECT_FALSE(DetachVirtualGameController(error));
    ASSERT_TRUE(AttachVirtualGameController(error)) << error;
    EXPECT_FALSE(AttachVirtualGameController(error));
    EXPECT_EQ(error, "a virtual game controller is attached already");
    EXPECT_FALSE(SetVirtualGameControllerButton(SDL_CONTROLLER_BUTTON_MAX, true, error));
    // GameControllerAxisFromName gives -1 for an unknown name, so a failed lookup that is passed
    // on ends in a refusal.
    EXPECT_FALSE(SetVirtualGameControllerAxis(-1, 0.0f, error));
    EXPECT_FALSE(SetVirtualGameControllerAxis(SDL_CONTROLLER_AXIS_LEFTX, 1.5f, error));
    EXPECT_EQ(error, "an axis value goes from -1 to 1");
    EXPECT_EQ(GameControllerButtonFromName("jump"), -1);
    EXPECT_EQ(GameControllerAxisFromName("wheel"), -1);

    // The virtual controller is still attached when SDL's controllers stop. TearDown stops them a
    // second time, which StopSdlGameControllers has to accept.
    StopSdlGameControllers();
    EXPECT_FALSE(AreSdlGameControllersStarted());
    EXPECT_FALSE(AttachVirtualGameController(error));
    EXPECT_EQ(error, "SDL's game controllers are not started");
    PumpSdlGameControllerEvents(); // nothing to take, nothing breaks
}

// The Cruzell cabinet over fake driver entry points: its steering and pedal
// from the stick, the gas button and the controller, its buttons, its two
// board frames a displayed frame, its exclusive sounds, its game watch and
// score, its start-up order, its three layers and its screen remap.
#include "tests/scripts/game/cabinets/titles/CabinetTitleTest.h"

#include "tests/scripts/game/cabinets/cruzell/CruzellFakeDriver.h"

using namespace titletest;

namespace
{
// In the decimal of the call log the state byte is 3588, and the score's three bytes are 3468 to
// 3470.
constexpr uint32_t kState = 0x0E04;
constexpr uint32_t kScore = 0x0D8C;
// One release letter for each control of the controller, so a test can lift whatever it pressed
// without tracking which keys are down.
const std::string kReleaseAll = "eczqtrfnmpgv";

// The images are listed in the order they are loaded, and their sizes 16 to 20 are all different,
// so a logged length identifies its image. Buttons are left out because Make sets them for each
// test.
const TitleRow kCruzell = {.className = "Cruzell",
                           .joysticks = "Joystick",
                           .roms = {{"alpha.bin", 16},
                                    {"playfield.bin", 17},
                                    {"fixed.bin", 18},
                                    {"paged.bin", 19},
                                    {"mob.bin", 20}}};

class CruzellTest : public CabinetTitleTest
{
protected:
    // A cabinet with its services, the given buttons, the stick (and a
    // controller reader when asked), and a ROM set its fakes accept.
    TitleCabinet& Make(const std::string& buttons, bool controller, bool roms = true)
    {
        // The shared row is constant, so each test changes a copy and cannot affect the next one.
        TitleRow row = kCruzell;
        row.buttons = buttons;
        row.controller = controller;
        return MakeCabinet(row, roms);
    }

    // The controls handed to the driver in the next frame: bits, pedal and
    // wheel, in the order the calls were made.
    std::vector<std::string> ControlsOfNextFrame()
    {
        return NextFrame({"UpdateControls", "UpdatePedal", "UpdateWheel"});
    }
};

// Builds the three log lines that one displayed frame should give. The 0 in each is the call's
// first argument. The pedal is passed as text because the log holds the float as "%g", so 0.5 *
// 0.3 is compared as "0.15" without a tolerance.
std::vector<std::string> Controls(int bits, const char* pedal, int wheel)
{
    return {"UpdateControls 0 " + std::to_string(bits), std::string("UpdatePedal 0 ") + pedal,
            "UpdateWheel 0 " + std::to_string(wheel)};
}

TEST_F(CruzellTest, TheStickSteersLinearlyOrExponentiallyOnTheAlternateLayout)
{
    TitleCabinet& c = Make("Button1,Button2,Button3", false);
    c.StartUp();
    struct Case
    {
        bool alternate;
        float x, y;
        const char* pedal;
        int wheel;
    };
    // The plain layout multiplies the stick by 2.5 and rounds: 0.5 gives 1.25, so 1, and -0.3
    // gives -0.75, so -1. The alternate rows follow 16 to the power of the deflection, with the
    // stick's sign: 1 gives 16, 0.5 gives 4 and 0.25 gives 2. A centred stick gives 0, although 16
    // to the power 0 is 1. Pulling the stick down adds no pedal.
    const Case cases[] = {
        {false, 0, 0, "0", 0},
        {false, 1, 0, "0", 2},         // 2.5 rounds to even
        {false, -1, 0, "0", -2},
        {false, 0.5f, 0.5f, "0.15", 1}, // pushed up: 0.3 of the deflection
        {false, -0.3f, -1, "0", -1},
        {true, 0, 1, "0.3", 0},
        {true, 1, 0, "0", 16},
        {true, -0.5f, 0, "0", -4},
        {true, 0.25f, 0, "0", 2},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(std::string(row.alternate ? "alternate " : "") + std::to_string(row.x) + "," +
                     std::to_string(row.y));
        // The layout is switched after StartUp and between rows, so the cabinet has to follow the
        // field from one frame to the next.
        ASSERT_TRUE(c.SetField("useAlternateLayout", row.alternate ? "true" : "false"));
        ASSERT_TRUE(c.SetJoystick("Joystick", row.x, row.y));
        EXPECT_EQ(ControlsOfNextFrame(), Controls(0, row.pedal, row.wheel));
    }
}

TEST_F(CruzellTest, AGasButtonTakesThePedalFromTheStick)
{
    TitleCabinet& c = Make("Button1,Button2,Button3,GasButton", false);
    c.StartUp();
    // The stick stays fully up for the whole test. The final pedal of 0 therefore shows both that
    // releasing the button cuts the gas and that the stick does not take over again.
    ASSERT_TRUE(c.SetJoystick("Joystick", 0, 1));
    EXPECT_EQ(ControlsOfNextFrame(), Controls(0, "0", 0)) << "pushing the stick up does not accelerate";
    ASSERT_TRUE(c.Point("GasButton", 1));
    EXPECT_EQ(ControlsOfNextFrame(), Controls(0, "0.3", 0));
    ASSERT_TRUE(c.Point("GasButton", 5));
    EXPECT_EQ(ControlsOfNextFrame(), Controls(0, "0.3", 0)) << "moving off keeps the gas";
    ASSERT_TRUE(c.Point("GasButton", 6));
    EXPECT_EQ(ControlsOfNextFrame(), Controls(0, "0", 0));
}

TEST_F(CruzellTest, TheButtonsHoldTheirBitsFromPressToRelease)
{
    TitleCabinet& c = Make("Button1,Button2,Button3", false);
    c.StartUp();
    EXPECT_EQ(c.Field("releaseMask"), "4294967281"); // NOT 0xE
    ASSERT_TRUE(c.Point("Button1", 1));
    ASSERT_TRUE(c.Point("Button2", 1));
    ASSERT_TRUE(c.Point("Button3", 1));
    EXPECT_EQ(ControlsOfNextFrame(), Controls(0xE, "0", 0));
    EXPECT_EQ(ControlsOfNextFrame(), Controls(0xE, "0", 0)) << "held bits outlive the frame";
    // Event 4 leaves Button1 held, while 2 and 3 release the other two buttons, so the 0x2 that
    // remains is Button1's bit. Event 6 then releases it.
    ASSERT_TRUE(c.Point("Button1", 4));
    ASSERT_TRUE(c.Point("Button2", 2));
    ASSERT_TRUE(c.Point("Button3", 3));
    EXPECT_EQ(ControlsOfNextFrame(), Controls(0x2, "0", 0));
    ASSERT_TRUE(c.Point("Button1", 6));
    EXPECT_EQ(ControlsOfNextFrame(), Controls(0, "0", 0));
}

TEST_F(CruzellTest, TheControllerInUseReplacesTheStick)
{
    TitleCabinet& c = Make("Button1,Button2,Button3", true);
    c.StartUp();
    // The stick is left at (1, 1) for the rest of the test. Once a letter has been typed, the rows
    // expect nothing of its 0.3 pedal or its wheel of 2, even after the keys are released, so the
    // controller stays in charge when idle.
    ASSERT_TRUE(c.SetJoystick("Joystick", 1, 1));
    EXPECT_EQ(ControlsOfNextFrame(), Controls(0, "0.3", 2)) << "a reader that has seen no input leaves the stick steering";
    struct Case
    {
        const char* letters;
        int bits;
        const char* pedal;
        int wheel;
    };
    // A controller direction is all or nothing and turns the wheel by 4, more than the 2 of a full
    // stick on the plain layout.
    const Case cases[] = {
        {"a", 0, "0", -4},   {"d", 0, "0", 4},   {"ad", 0, "0", -4}, // left wins
        {"y", 0, "0.3", 0},  {"h", 0, "0.3", 0}, // A, B: gas
        {"u", 0x8, "0", 0},  {"j", 0x8, "0", 0}, // C, D
        {"i", 0x2, "0", 0},  {"k", 0x2, "0", 0}, // E, F
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.letters);
        c.Type(row.letters);
        EXPECT_EQ(ControlsOfNextFrame(), Controls(row.bits, row.pedal, row.wheel));
        c.Type(kReleaseAll);
        EXPECT_EQ(ControlsOfNextFrame(), Controls(0, "0", 0));
    }
    faketitle::ClearCallLog();
    c.Type("o"); // G: the coin
    c.RunFrames(1);
    // The coin goes in without a start press; PressStart is in the filter to prove that it is
    // absent.
    EXPECT_EQ(CallsOf({"AddCoin", "PressStart"}), (std::vector<std::string>{"AddCoin 0"}));
}

TEST_F(CruzellTest, ADisplayedFrameRunsTwoBoardFramesWithTheFirstsSoundsBetween)
{
    TitleCabinet& c = Make("", true);
    c.StartUp();
    faketitle::ClearCallLog();
    c.RunFrames(1);
    // Controls go in once for both board frames, and sounds are collected after each of them. The
    // state byte, 3588, is read once, after the second frame, so a state that lasts a single board
    // frame can pass unseen. The three layers are drawn last.
    EXPECT_EQ(CallsOf({"UpdateControls", "RunForOneFrame", "GetPlayedSounds", "ReadMemBlock", "Render"}),
              (std::vector<std::string>{"UpdateControls 0 0", "RunForOneFrame", "GetPlayedSounds 64", "RunForOneFrame",
                                        "ReadMemBlock 3588 1", "GetPlayedSounds 64", "Render 0 512 512",
                                        "Render 1 512 512", "Render 2 512 512"}));
}

TEST_F(CruzellTest, AnExclusiveSoundPlaysOnceAndStopsTheOneBefore)
{
    TitleCabinet& c = Make("", true);
    c.StartUp();
    struct Step
    {
        int32_t word;
        const char* translated;
        const char* exclusive; // exclusiveSoundId afterwards
    };
    // The steps share one cabinet and depend on their order, since each starts from the
    // exclusiveSoundId the previous one left. Kind 14 is passed on as kind 3 and its id
    // remembered; kind 15 with that id, or kind 16, sets it back to 0.
    const Step steps[] = {
        {(14 << 16) | 40, "40 3", "40"},  // kind 14 plays once
        {(14 << 16) | 41, "41 3", "41"},  // and replaces 40
        {(10 << 16) | 40, "40 10", "41"}, // a stop of another id leaves it
        {(15 << 16) | 41, "41 15", "0"},  // a stop of it ends it
        {(14 << 16) | 42, "42 3", "42"},
        {(16 << 16) | 0, "0 16", "0"},    // stop all
        {(4 << 16) | 50, "50 4", "0"},    // the driver's kind, as it is
        {(13 << 16) | 51, "51 13", "0"},  // no id shift for this title
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::to_string(step.word));
        EXPECT_EQ(c.Translate(step.word), step.translated);
        EXPECT_EQ(c.Field("exclusiveSoundId"), step.exclusive);
    }
}

TEST_F(CruzellTest, AnEndedGameIsReportedOnceAndItsScoreCleared)
{
    TitleCabinet& c = Make("", true);
    c.StartUp();
    // State 10 marks an ended game. With a score of 0 there is nothing to report, yet the three
    // score bytes are still cleared.
    faketitle::Board().Write(kState, {10});
    faketitle::ClearCallLog();
    c.RunFrames(1);
    EXPECT_EQ(Logged("ReportGameOver"), 0) << "a score of 0 reports nothing";
    EXPECT_EQ(CallsOf({"WriteMem8"}), (std::vector<std::string>{"WriteMem8 0 3468", "WriteMem8 0 3469",
                                                                "WriteMem8 0 3470"}));

    // This score is plain binary, low byte first: 0x011170 is 70000.
    faketitle::Board().Write(kScore, {0x70, 0x11, 0x01}); // 70000
    faketitle::Board().Write(kState, {3});
    // Eight board frames are four displayed ones. The first three displayed frames run only six,
    // so the game is still on at the first check and ends during the next three.
    faketitle::AtFrame(faketitle::AfterFrames(8), kState, {10}); // two board frames a displayed one
    c.RunFrames(3);
    EXPECT_EQ(Logged("ReportGameOver"), 0) << "running: nothing yet";
    EXPECT_EQ(c.Invoke("ReadScore"), "70000");
    c.RunFrames(3);
    EXPECT_EQ(Logged("AchievementManager.ReportGameOver 70000 cruzell"), 1) << AllReports();
    // The report carries 70000 while the memory ends at zero, so the score has to be read before
    // it is cleared.
    EXPECT_EQ(faketitle::Board().Block(kScore, 3), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(CruzellTest, LeavingDuringAGameReportsTheScoreOnceThenDisposesOnce)
{
    TitleCabinet& c = Make("", true);
    c.StartUp();
    // No state byte is written here, and the cabinet still treats a game as under way. The score
    // is plain binary, so 0x99 is reported as 153.
    faketitle::Board().Write(kScore, {0x99, 0x00, 0x00});
    c.RunFrames(2);
    faketitle::ClearCallLog();
    c.Destroy();
    EXPECT_EQ(Logged("AchievementManager.ReportGameOver 153 cruzell"), 1) << AllReports();
    EXPECT_EQ(CallsOf({"ReadMemBlock", "Dispose"}), (std::vector<std::string>{"ReadMemBlock 3468 3", "Dispose"}));
}

TEST_F(CruzellTest, LeavingAfterAReportedGameReportsNothing)
{
    TitleCabinet& c = Make("", true);
    c.StartUp();
    faketitle::Board().Write(kScore, {0x10, 0x00, 0x00});
    // Two board frames make one displayed frame, so the end falls within the two frames run below.
    faketitle::AtFrame(faketitle::AfterFrames(2), kState, {10});
    c.RunFrames(2);
    // The report has to exist before Destroy, otherwise the count of 1 afterwards could come from
    // leaving.
    ASSERT_EQ(Logged("ReportGameOver"), 1) << AllReports();
    c.Destroy();
    EXPECT_EQ(Logged("ReportGameOver"), 1) << AllReports();
    EXPECT_EQ(CountCalls("Dispose"), 1);
}

TEST_F(CruzellTest, TheImagesLoadInOrderBeforeTheProcessorAndTheStartUpSkip)
{
    TitleCabinet& c = Make("", true);
    c.StartUp();
    // Initialize comes before the images here, and the processor starts only after the last of
    // them.
    EXPECT_EQ(CallsOf({"Initialize", "LoadAlphaRom", "LoadPlayfieldRom", "LoadFixedCPU", "LoadPagedRom", "LoadMobRom",
                       "InitializeCPU", "SkipStartup"}),
              (std::vector<std::string>{"Initialize 512 512", "LoadAlphaRom 16", "LoadPlayfieldRom 17",
                                        "LoadFixedCPU 18", "LoadPagedRom 19", "LoadMobRom 20", "InitializeCPU",
                                        "SkipStartup"}));
    EXPECT_EQ(c.Field("initialized"), "true");
    // The table's 175 bytes in rows of 7 give 25.
    EXPECT_EQ(c.Field("highScoreRowCount"), "25");
}

TEST_F(CruzellTest, ARefusedImageStopsTheLoadsButTheProcessorAndStartUpSkipStillRun)
{
    TitleCabinet& c = Make("", true);
    faketitle::SetAnswer("LoadFixedCPU", 0);
    c.StartUp();
    c.RunFrames(2);
    // The two images after the refused one are in the filter but not in the expected list, and
    // neither is RunForOneFrame, so the missing calls are checked along with those made.
    EXPECT_EQ(CallsOf({"LoadAlphaRom", "LoadPlayfieldRom", "LoadFixedCPU", "LoadPagedRom", "LoadMobRom",
                       "InitializeCPU", "SkipStartup", "RunForOneFrame"}),
              (std::vector<std::string>{"LoadAlphaRom 16", "LoadPlayfieldRom 17", "LoadFixedCPU 18", "InitializeCPU",
                                        "SkipStartup"}));
    EXPECT_EQ(c.Field("initialized"), "false");
    EXPECT_EQ(CountCalls("SetHighScoreTable"), 0);
}

TEST_F(CruzellTest, AFailedInitializeLoadsNothingButStillStartsTheProcessor)
{
    TitleCabinet& c = Make("", true);
    faketitle::SetAnswer("Initialize", 0);
    c.StartUp();
    // The five loaders are listed to show that none is called; the processor and the start-up skip
    // do not depend on the answer of Initialize.
    EXPECT_EQ(CallsOf({"LoadAlphaRom", "LoadPlayfieldRom", "LoadFixedCPU", "LoadPagedRom", "LoadMobRom",
                       "InitializeCPU", "SkipStartup"}),
              (std::vector<std::string>{"InitializeCPU", "SkipStartup"}));
    EXPECT_EQ(c.Field("initialized"), "false");
}

TEST_F(CruzellTest, TheScreenShowsTheMirroredPictureWidthOfItsLayers)
{
    TitleCabinet& c = Make("", true);
    // 0.748046875 is 383/512, so the picture takes 383 of the 512 columns and the full height. The
    // horizontal coordinate runs from there down to 0, which mirrors it.
    EXPECT_EQ(StartedScreenUVs(c), "0.748046875 0; 0 0; 0.748046875 1; 0 1");
}

TEST_F(CruzellTest, TheFirstStartWritesTheDefaultTableIntoTheDriversTwentyFiveRows)
{
    TitleCabinet& c = Make("", true);
    c.StartUp();
    EXPECT_EQ(CountCalls("SetHighScoreTable"), 1);
    // No record is stored beforehand, so the rows come from the cabinet's own defaults. The score
    // is low byte first: 0x09C4 is 2500.
    EXPECT_EQ(faketitle::Board().Block(kTableAddress, 7),
              (std::vector<uint8_t>{0xC4, 0x09, 0x00, 0x00, 'A', 'C', 'E'})); // 2500
    // Row 25 starts at 24 * 7 = 168 and ends exactly at the table's 175 bytes.
    EXPECT_EQ(faketitle::Board().Block(kTableAddress + 24 * 7, 7),
              (std::vector<uint8_t>{100, 0, 0, 0, 'E', 'V', 'E'}));
}
} // namespace

// The Stakewell cabinet over fake driver entry points: its stick window, its
// held, pulsed and toggled buttons and the controller's hold on the lasting
// bits, the coin that only starts, its start-up order, its game watch and
// packed score, its sound words, its screen remap and its high-score table.
#include "tests/scripts/game/cabinets/titles/CabinetTitleTest.h"

#include "tests/scripts/game/cabinets/stakewell/StakewellFakeDriver.h"

using namespace titletest;

namespace
{
constexpr uint32_t kState = 0x17B6;
constexpr uint32_t kScore = 0x16DA;
const std::string kReleaseAll = "eczqtrfnmpgv";

const TitleRow kStakewell = {.className = "Stakewell",
                             .buttons = "Button1,Button2,Button3,Button4",
                             .joysticks = "Joystick",
                             .roms = {{"eerom.bin", 16384}, {"image.bin", 300}, {"rom.bin", 200}}};

class StakewellTest : public CabinetTitleTest
{
protected:
    // A cabinet with its services, the four buttons and the stick (and a
    // controller reader when asked), and a ROM set its fakes accept.
    TitleCabinet& Make(bool controller, bool roms = true)
    {
        TitleRow row = kStakewell;
        row.controller = controller;
        return MakeCabinet(row, roms);
    }
};

TEST_F(StakewellTest, TheStickCountsBothAxesOnlyInsideItsDiagonalWindow)
{
    TitleCabinet& c = Make(false);
    c.StartUp();
    struct Case
    {
        float x, y;
        int bits;
    };
    const Case cases[] = {
        {0, 0, 0},
        {0.5f, 0.4f, 0x08 | 0x01},    // 0.1 apart: right and up
        {0.9f, 0.2f, 0x08},           // the larger only
        {0.1f, -0.5f, 0x02},
        {-0.3f, -0.3f, 0x04 | 0x02},
        {-0.6f, 0.39f, 0x04},         // 0.21 apart
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        ASSERT_TRUE(c.SetJoystick("Joystick", row.x, row.y));
        EXPECT_EQ(BitsOfNextFrame(), Bits(row.bits));
    }
    c.SetJoystick("Joystick", 0, 0);
    EXPECT_EQ(BitsOfNextFrame(), Bits(0)) << "directions live for one emulated frame";
}

TEST_F(StakewellTest, ButtonsHoldPulseAndToggleTheirBits)
{
    TitleCabinet& c = Make(false);
    c.StartUp();
    struct Step
    {
        const char* button;
        int kind; // press 1, release 2, tap 3, move 4, move-off 5, release-off 6
        int bitsAfter;
        int bitsTheFrameAfter;
    };
    const Step steps[] = {
        {"Button2", 1, 0x40, 0},          // one frame
        {"Button4", 1, 0x80, 0},
        {"Button3", 1, 0x10, 0x10},       // toggled on, lasting
        {"Button3", 2, 0x10, 0x10},       // a release changes nothing
        {"Button3", 1, 0, 0},             // toggled back
        {"Button1", 1, 0x20, 0x20},       // held from the press
        {"Button1", 5, 0x20, 0x20},       // moving off keeps it
        {"Button1", 6, 0, 0},             // released outside
        {"Button1", 1, 0x20, 0x20},
        {"Button1", 3, 0, 0},             // a tap clears it
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::string(step.button) + " event " + std::to_string(step.kind));
        ASSERT_TRUE(c.Point(step.button, step.kind));
        EXPECT_EQ(BitsOfNextFrame(), Bits(step.bitsAfter));
        EXPECT_EQ(BitsOfNextFrame(), Bits(step.bitsTheFrameAfter));
    }
}

TEST_F(StakewellTest, TheControllerOwnsTheLastingBitsOnceInUse)
{
    TitleCabinet& c = Make(true);
    c.StartUp();
    ASSERT_TRUE(c.Point("Button1", 1));
    ASSERT_TRUE(c.Point("Button3", 1));
    EXPECT_EQ(BitsOfNextFrame(), Bits(0x30)) << "a reader that has seen no input leaves the buttons' bits";
    struct Case
    {
        const char* letters;
        int bits;
    };
    const Case cases[] = {
        {"w", 0x01}, {"x", 0x02}, {"a", 0x04}, {"d", 0x08},
        {"y", 0x80}, {"h", 0x20}, {"u", 0x40}, {"j", 0x10},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.letters);
        c.Type(row.letters);
        EXPECT_EQ(BitsOfNextFrame(), Bits(row.bits));
        c.Type(kReleaseAll);
        EXPECT_EQ(BitsOfNextFrame(), Bits(0));
    }
    c.Type("hj");
    EXPECT_EQ(BitsOfNextFrame(), Bits(0x30));
    EXPECT_EQ(BitsOfNextFrame(), Bits(0x30)) << "held letters keep their bits";
}

TEST_F(StakewellTest, ACoinOnlyPressesStartForTheCurrentPlayer)
{
    TitleCabinet& c = Make(true);
    c.StartUp();
    ASSERT_TRUE(c.SetField("currentPlayer", "1"));
    faketitle::ClearCallLog();
    c.Type("o"); // G: the controller's coin
    c.RunFrames(1);
    EXPECT_EQ(CallsOf({"AddCoin", "PressStart"}), (std::vector<std::string>{"PressStart 1"}));
}

TEST_F(StakewellTest, TheImagesLoadBeforeTheProcessorAndThenThePictureBuffer)
{
    TitleCabinet& c = Make(true);
    c.StartUp();
    EXPECT_EQ(CallsOf({"InitializeEerom", "InitializeImageRom", "InitializeRom", "InitializeCPU", "Initialize",
                       "SkipStartup"}),
              (std::vector<std::string>{"InitializeEerom 16384", "InitializeImageRom 300", "InitializeRom 200",
                                        "InitializeCPU", "Initialize 512 512", "SkipStartup"}));
    EXPECT_EQ(c.Field("initialized"), "true");
    EXPECT_EQ(c.Field("highScoreRowCount"), "20");
    EXPECT_EQ(c.Field("releaseMask"), "4294954959"); // 0xFFFFCFCF
}

TEST_F(StakewellTest, ARefusedImageBuildsNoProcessorButStillSkipsTheStartUp)
{
    const char* const refusals[] = {"InitializeEerom", "InitializeImageRom", "InitializeRom"};
    for (const char* refused : refusals)
    {
        SCOPED_TRACE(refused);
        faketitle::Reset();
        TitleCabinet& c = Make(true);
        faketitle::SetAnswer(refused, 0);
        c.StartUp();
        c.RunFrames(2);
        EXPECT_EQ(CountCalls("InitializeCPU"), 0);
        EXPECT_EQ(CountCalls("Initialize"), 0);
        EXPECT_EQ(CountCalls("SkipStartup"), 1);
        EXPECT_EQ(CountCalls("RunForOneFrame"), 0);
        EXPECT_EQ(c.Field("initialized"), "false");
        c.RemoveRomFolder();
        cabinet->Destroy();
        scripttest::DestroyEverything();
    }
}

TEST_F(StakewellTest, ARefusingProcessorLeavesThePictureBufferAlone)
{
    TitleCabinet& c = Make(true);
    faketitle::SetAnswer("InitializeCPU", 0);
    c.StartUp();
    c.RunFrames(1);
    EXPECT_EQ(CallsOf({"InitializeCPU", "Initialize", "SkipStartup", "RunForOneFrame"}),
              (std::vector<std::string>{"InitializeCPU", "SkipStartup"}));
    EXPECT_EQ(c.Field("initialized"), "false");
}

TEST_F(StakewellTest, AnUnreadableRomFolderFallsBackToTheResources)
{
    TitleCabinet& c = Make(true, false);
    c.StartUp();
    c.RunFrames(1);
    EXPECT_EQ(Logged("Stakewell: cannot read"), 1) << AllReports();
    // The test process has no resources, so no image is handed to the
    // driver; only the start-up skip runs.
    EXPECT_EQ(CallsOf({"InitializeEerom", "InitializeImageRom", "InitializeRom", "InitializeCPU", "Initialize",
                       "SkipStartup", "RunForOneFrame"}),
              std::vector<std::string>{"SkipStartup"});
}

TEST_F(StakewellTest, TheStateByteReportsAGameOnceAndTheScoreIsEightPackedDigits)
{
    TitleCabinet& c = Make(true);
    c.StartUp();
    faketitle::Board().Write(kScore, {0x78, 0x56, 0x34, 0x12});
    faketitle::ClearCallLog();
    faketitle::AtFrame(faketitle::AfterFrames(1), kState, {5});
    faketitle::AtFrame(faketitle::AfterFrames(2), kState, {3});
    faketitle::AtFrame(faketitle::AfterFrames(3), kState, {0});
    c.RunFrames(2);
    EXPECT_EQ(c.Field("inPlay"), "true");
    EXPECT_EQ(Logged("ReportGameOver"), 0);
    c.RunFrames(3);
    EXPECT_EQ(c.Field("inPlay"), "false");
    EXPECT_EQ(Logged("Game over with 12345678 points"), 1) << AllReports();
    EXPECT_EQ(Logged("AchievementManager.ReportGameOver 12345678 stakewell"), 1) << AllReports();
    EXPECT_EQ(CountCalls("ReadMemBlock 6070 1"), 5) << "one state read a frame";
    EXPECT_EQ(CountCalls("ReadMemBlock 5850 4"), 1) << "the score is read at the game's end only";
}

TEST_F(StakewellTest, LeavingDuringAGameReportsTheScoreOnceThenDisposesOnce)
{
    TitleCabinet& c = Make(true);
    c.StartUp();
    faketitle::Board().Write(kScore, {0x99, 0x00, 0x00, 0x00});
    faketitle::AtFrame(faketitle::AfterFrames(1), kState, {1});
    c.RunFrames(2);
    faketitle::ClearCallLog();
    c.Destroy();
    EXPECT_EQ(Logged("AchievementManager.ReportGameOver 99 stakewell"), 1) << AllReports();
    EXPECT_EQ(CallsOf({"ReadMemBlock", "Dispose"}), (std::vector<std::string>{"ReadMemBlock 5850 4", "Dispose"}));
}

TEST_F(StakewellTest, LeavingWithoutAGameReportsNothing)
{
    TitleCabinet& c = Make(true);
    c.StartUp();
    c.RunFrames(2);
    faketitle::ClearCallLog();
    c.Destroy();
    EXPECT_EQ(Logged("ReportGameOver"), 0) << AllReports();
    EXPECT_EQ(CountCalls("Dispose"), 1);
}

TEST_F(StakewellTest, TheDriversKindDrivesTheSoundAction)
{
    TitleCabinet& c = Make(true);
    const std::vector<SoundWord> cases = {
        {(10 << 16) | 0x0105, "260 10"}, // a stop ends the loop one below
        {(13 << 16) | 0x0105, "260 13"},
        {(14 << 16) | 0x0104, "260 14"},
        {(3 << 16) | 400, "400 3"},
        {(16 << 16) | 0, "0 16"},
        {(11 << 16) | 7, "7 11"},
    };
    ExpectTranslations(c, cases);
}

// The second range's sounds are found under the id less 256, apart from the
// first range's names, so sound 260 is not the file of sound 4.
TEST_F(StakewellTest, TheSecondSoundRangeIsNamedByTheIdLess256)
{
    TitleCabinet& c = Make(true);
    struct Case
    {
        int id;
        const char* file;
        const char* resource;
    };
    const Case cases[] = {
        {0, "/sounds/stakewell0.wav", "sounds/stakewell/0"},
        {4, "/sounds/stakewell4.wav", "sounds/stakewell/4"},
        {208, "/sounds/stakewell208.wav", "sounds/stakewell/208"},
        {258, "/sounds/stakewell-high2.wav", "sounds/stakewell/high2"},
        {260, "/sounds/stakewell-high4.wav", "sounds/stakewell/high4"},
        {473, "/sounds/stakewell-high217.wav", "sounds/stakewell/high217"},
    };
    for (const Case& row : cases)
    {
        EXPECT_EQ(c.Invoke("SoundFileName", row.id), row.file) << row.id;
        EXPECT_EQ(c.Invoke("SoundResourceName", row.id), row.resource) << row.id;
    }
}

TEST_F(StakewellTest, TheScreenShowsTheMirrored512By400CornerOfItsTexture)
{
    TitleCabinet& c = Make(true);
    EXPECT_EQ(StartedScreenUVs(c), "1 0; 0 0; 1 0.7802734375; 0 0.7802734375");
    faketitle::ClearCallLog();
    c.RunFrames(1);
    EXPECT_EQ(CountCalls("Render 512 512"), 1);
}

TEST_F(StakewellTest, TheFirstStartWritesTheDefaultTableIntoTheDriversTwentyRows)
{
    TitleCabinet& c = Make(true);
    c.StartUp();
    EXPECT_EQ(CountCalls("SetHighScoreTable"), 1);
    EXPECT_EQ(faketitle::Board().Block(kTableAddress, 7),
              (std::vector<uint8_t>{0xD0, 0x07, 0x00, 0x00, 'A', 'C', 'E'})); // 2000
    EXPECT_EQ(faketitle::Board().Block(kTableAddress + 19 * 7, 7),
              (std::vector<uint8_t>{100, 0, 0, 0, 'J', 'A', 'Y'}));
}
} // namespace

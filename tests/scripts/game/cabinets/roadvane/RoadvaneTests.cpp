// The Roadvane cabinet over fake driver entry points: its start-up order,
// steering, gear shift and automatic downshift, lamp buttons, game watch and
// score, music sequencing and screen remap.
#include "tests/scripts/game/cabinets/titles/CabinetTitleTest.h"
#include "tests/scripts/game/cabinets/titles/HandMixedAudio.h"

#include "tests/scripts/game/cabinets/roadvane/RoadvaneFakeDriver.h"

using namespace titletest;

extern "C" int Roadvane_GetGearShift();

namespace
{
constexpr uint32_t kMotion = 0xF080;
constexpr uint32_t kEndGuard = 0xF37A;
constexpr uint32_t kScore = 0xF383;
constexpr uint32_t kHold = 0xF412;
constexpr uint32_t kState = 0xF41E;

const char* const kButtons = "GearButton,Lamp0,Lamp1,Lamp2,Lamp3,Lamp4";

// Word index of a space-separated text ("" past its end).
std::string WordOf(const std::string& text, int index)
{
    size_t start = 0;
    for (int i = 0; i < index && start != std::string::npos; ++i)
    {
        start = text.find(' ', start);
        if (start != std::string::npos)
            ++start;
    }
    if (start == std::string::npos)
        return "";
    return text.substr(start, text.find(' ', start) - start);
}

const TitleRow kRoadvane = {.className = "Roadvane",
                            .buttons = kButtons,
                            .joysticks = "Joystick",
                            .roms = {{"alpha.bin", 64}, {"tiles.bin", 64}, {"sprites.bin", 64}, {"program.bin", 64}}};

class RoadvaneTest : public CabinetTitleTest
{
protected:
    TitleCabinet& Make(const std::string& buttons = kButtons, bool controller = true)
    {
        TitleRow row = kRoadvane;
        row.buttons = buttons;
        row.controller = controller;
        return MakeCabinet(row);
    }
};

TEST_F(RoadvaneTest, TheImagesLoadInOrderAndARefusalStopsTheChainButNotTheSkip)
{
    {
        TitleCabinet& c = Make();
        c.StartUp();
        EXPECT_EQ(CallsOf({"Initialize", "InitAlpha", "InitTiles", "InitSprites", "InitProgram", "SkipStartup"}),
                  (std::vector<std::string>{"Initialize 512 512", "InitAlpha 64", "InitTiles 64", "InitSprites 64",
                                            "InitProgram 64", "SkipStartup"}));
        EXPECT_EQ(c.Field("initialized"), "true");
        EXPECT_EQ(c.Field("highScoreRowCount"), "10");
        EXPECT_EQ(c.Field("releaseMask"), std::to_string(0x611));
        cabinet->RemoveRomFolder();
        cabinet->Destroy();
    }
    faketitle::Reset();
    TitleCabinet& c = Make();
    faketitle::SetAnswer("InitTiles", 0);
    c.StartUp();
    c.RunFrames(2);
    EXPECT_EQ(CallsOf({"InitAlpha", "InitTiles", "InitSprites", "InitProgram", "SkipStartup", "RunForOneFrame"}),
              (std::vector<std::string>{"InitAlpha 64", "InitTiles 64", "SkipStartup"}))
        << "no loader after a refusal, the start-up skip, and no frame on a board that did not load";
    EXPECT_EQ(c.Field("initialized"), "false");
}

TEST_F(RoadvaneTest, AnUnreadableRomFolderFallsBackToTheResources)
{
    TitleCabinet& c = Make();
    c.RemoveRomFolder();
    c.StartUp();
    EXPECT_EQ(Logged("Roadvane: cannot read the ROM files"), 1) << AllReports();
    // The test process has no resources, so no image reaches the driver;
    // the start-up skip still runs.
    EXPECT_EQ(CallsOf({"InitAlpha", "InitTiles", "InitSprites", "InitProgram", "SkipStartup"}),
              std::vector<std::string>{"SkipStartup"});
}

TEST_F(RoadvaneTest, TheJoystickSteersAndAcceleratesWithoutAPedalButton)
{
    struct Case
    {
        const char* buttons;
        bool alternate;
        float x, y;
        const char* wheel;
        int pedal;
    };
    const Case cases[] = {
        {kButtons, false, 0.3f, 0.5f, "0 0.3", 1},
        {kButtons, false, -1.0f, -0.2f, "0 -1", 0},
        {kButtons, true, 0.3f, 0.0f, "0 0.75", 0}, // the alternate layout's steering is 2.5 times as quick
        {kButtons, true, -0.5f, 0.1f, "0 -1", 1},
        {"GasButton,GearButton", false, 0.2f, 1.0f, "0 0.2", 0}, // the pedal button is the gas
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(std::string(row.buttons) + " " + std::to_string(row.x) + "," + std::to_string(row.y));
        TitleCabinet& c = Make(row.buttons, false);
        c.StartUp();
        ASSERT_TRUE(c.SetField("useAlternateLayout", row.alternate ? "true" : "false"));
        ASSERT_TRUE(c.SetJoystick("Joystick", row.x, row.y));
        const std::vector<std::string> calls = NextFrame({"UpdatePedal", "UpdateWheel"});
        EXPECT_EQ(calls, (std::vector<std::string>{"UpdatePedal 0 " + std::to_string(row.pedal),
                                                   "UpdateWheel " + std::string(row.wheel)}));
        cabinet->RemoveRomFolder();
        cabinet->Destroy();
        faketitle::Reset();
    }
}

TEST_F(RoadvaneTest, TheControllerInUseReplacesTheJoystickAndSetsItsBits)
{
    TitleCabinet& c = Make();
    c.StartUp();
    ASSERT_TRUE(c.SetJoystick("Joystick", 0.7f, 1.0f));
    EXPECT_EQ(NextFrame({"UpdatePedal", "UpdateWheel"}),
              (std::vector<std::string>{"UpdatePedal 0 1", "UpdateWheel 0 0.7"}))
        << "a reader that has seen no input leaves the joystick steering";
    struct Case
    {
        const char* letters;
        int bits; // the first UpdateControls of the frame
        const char* pedal;
        const char* wheel;
    };
    const Case cases[] = {
        {"a", 0, "UpdatePedal 0 0", "UpdateWheel 0 -1"},
        {"dh", 0, "UpdatePedal 0 1", "UpdateWheel 0 1"},
        {"u", 0x0800, "UpdatePedal 0 0", "UpdateWheel 0 0"}, // C: lamp 3
        {"j", 0x1000, "UpdatePedal 0 0", "UpdateWheel 0 0"}, // D: lamp 4
        {"i", 0x0200, "UpdatePedal 0 0", "UpdateWheel 0 0"}, // E: lamp 1
        {"k", 0x0100, "UpdatePedal 0 0", "UpdateWheel 0 0"}, // F: lamp 0
    };
    const std::string releases = "eczqtrfnmpgv";
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.letters);
        c.Type(row.letters);
        const std::vector<std::string> calls = NextFrame({"UpdateControls", "UpdatePedal", "UpdateWheel"});
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls[0], "UpdateControls 0 " + std::to_string(row.bits));
        EXPECT_EQ(calls[1], row.pedal);
        EXPECT_EQ(calls[2], row.wheel);
        c.Type(releases);
        c.RunFrames(1);
        EXPECT_EQ(c.Field("controlBits"), "0") << "a released controller button clears its bit";
    }
    faketitle::ClearCallLog();
    c.Type("o"); // G: a coin, then the start lamp's bit
    c.RunFrames(1);
    EXPECT_EQ(CallsOf({"AddCoin", "UpdateControls"}).front(), "AddCoin 0");
    EXPECT_EQ(CallsOf({"UpdateControls"}).front(), "UpdateControls 0 " + std::to_string(0x0400));
}

TEST_F(RoadvaneTest, StandingInHighGearShiftsDownAndAHeldGearButtonTogglesOnce)
{
    TitleCabinet& c = Make();
    faketitle::Board().SetByte(kMotion, 1);
    c.StartUp();
    c.Type("y"); // A held: the gear bit every frame
    c.RunFrames(5);
    EXPECT_EQ(Roadvane_GetGearShift(), 1) << "held, the button toggled the gear once";
    EXPECT_EQ(WordOf(c.Button("GearButton"), 1), "2") << "high gear shows as the active state";
    c.Type("t");
    c.RunFrames(1);
    EXPECT_EQ(Roadvane_GetGearShift(), 1);

    // The vehicle stops: the gear button gets a press, the driver sees its
    // edge when the bits go in after the frame.
    faketitle::Board().SetByte(kMotion, 0);
    const std::vector<std::string> calls = NextFrame({"UpdateControls"});
    EXPECT_EQ(calls, (std::vector<std::string>{"UpdateControls 0 0", "UpdateControls 0 16"}));
    EXPECT_EQ(Logged("Roadvane: standing in high gear"), 1) << AllReports();
    EXPECT_EQ(Roadvane_GetGearShift(), 0);
    EXPECT_EQ(WordOf(c.Button("GearButton"), 1), "0");
    EXPECT_EQ(NextFrame({"UpdateControls"}), (std::vector<std::string>{"UpdateControls 0 0", "UpdateControls 0 0"}))
        << "low gear stays";
    EXPECT_EQ(Logged("Roadvane: standing in high gear"), 1);
}

TEST_F(RoadvaneTest, ALampGoingOutReleasesItsHeldButtonAndHidesItInThatFrame)
{
    TitleCabinet& c = Make();
    faketitle::Board().Write(kLampAddress, {1, 1, 0, 1, 1});
    c.StartUp();
    c.Type("o"); // the first coin clears the pending instructions: the buttons show
    c.RunFrames(2);
    EXPECT_EQ(c.Button("Lamp0").substr(0, 6), "shown ");
    ASSERT_TRUE(c.Point("Lamp0", 1));
    EXPECT_EQ(c.Field("lampButton0Held"), "true");
    EXPECT_EQ(NextFrame({"UpdateControls"}).front(), "UpdateControls 0 " + std::to_string(0x0100));

    faketitle::AtFrame(faketitle::AfterFrames(1), kLampAddress, {0});
    const std::vector<std::string> calls = NextFrame({"UpdateControls"});
    EXPECT_EQ(calls.front(), "UpdateControls 0 " + std::to_string(0x0100)) << "the frame still ran with it held";
    EXPECT_EQ(c.Field("controlBits"), "0");
    EXPECT_EQ(c.Field("lampButton0Held"), "false");
    EXPECT_EQ(c.Button("Lamp0").substr(0, 7), "hidden ");
    EXPECT_EQ(c.Button("Lamp1").substr(0, 6), "shown ") << "a lit lamp's button stays";

    faketitle::AtFrame(faketitle::AfterFrames(1), kLampAddress, {1});
    c.RunFrames(1);
    EXPECT_EQ(c.Button("Lamp0").substr(0, 6), "shown ") << "and comes back with its lamp";
}

// The held lamp buttons let go on a release or a tap; a release off the
// button lets go of lamp 4 only, lamps 0 and 3 stay held until their next
// release or their lamp goes out.
TEST_F(RoadvaneTest, TheHeldLampButtonsLetGoAsEachOneSays)
{
    TitleCabinet& c = Make();
    faketitle::Board().Write(kLampAddress, {1, 1, 1, 1, 1});
    c.StartUp();
    struct Case
    {
        const char* button;
        unsigned bit;
        const char* held;
        int letGo;            // the event kind after the press and a move-off
        bool stillHeld;       // whether the bit and the held flag stay
    };
    const Case cases[] = {
        {"Lamp0", 0x0100, "lampButton0Held", 6, true},
        {"Lamp3", 0x0800, "lampButton3Held", 6, true},
        {"Lamp4", 0x1000, "lampButton4Held", 6, false},
        {"Lamp0", 0x0100, "lampButton0Held", 2, false},
        {"Lamp3", 0x0800, "lampButton3Held", 3, false},
        {"Lamp4", 0x1000, "lampButton4Held", 2, false},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(std::string(row.button) + " event " + std::to_string(row.letGo));
        ASSERT_TRUE(c.Point(row.button, 1));
        EXPECT_EQ(c.Field("controlBits"), std::to_string(row.bit));
        ASSERT_TRUE(c.Point(row.button, 5));
        EXPECT_EQ(c.Field("controlBits"), std::to_string(row.bit)) << "a move-off keeps it";
        ASSERT_TRUE(c.Point(row.button, row.letGo));
        EXPECT_EQ(c.Field("controlBits"), row.stillHeld ? std::to_string(row.bit) : "0");
        EXPECT_EQ(c.Field(row.held), row.stillHeld ? "true" : "false");
        ASSERT_TRUE(c.Point(row.button, 2));
        EXPECT_EQ(c.Field("controlBits"), "0") << "a release always lets go";
    }
}

TEST_F(RoadvaneTest, TheStartLampOnlyChangesColourAndItsButtonStarts)
{
    TitleCabinet& c = Make();
    c.StartUp();
    c.Type("o");
    c.RunFrames(2);
    EXPECT_EQ(c.Button("Lamp2"), "shown 0 1 1 1 1") << "dark: white";
    EXPECT_EQ(c.Button("Lamp1").substr(0, 7), "hidden ") << "a dark lamp's button is hidden";
    faketitle::AtFrame(faketitle::AfterFrames(1), kLampAddress + 2, {1});
    c.RunFrames(1);
    EXPECT_EQ(c.Button("Lamp2"), "shown 0 1 0.922 0.016 1") << "lit: yellow";
    faketitle::ClearCallLog();
    ASSERT_TRUE(c.Point("Lamp2", 1));
    EXPECT_EQ(CallsOf({"PressStart"}), std::vector<std::string>{"PressStart 0"});
    EXPECT_EQ(c.Field("controlBits"), std::to_string(0x0400));
}

TEST_F(RoadvaneTest, TheGameStateReportsOneGameWithTheSixDigitScore)
{
    TitleCabinet& c = Make();
    faketitle::Board().Write(kState, {1});
    faketitle::Board().Write(kScore, {0, 0, 1, 2, 5, 0});
    c.StartUp();
    faketitle::AtFrame(faketitle::AfterFrames(1), kState, {3});
    faketitle::AtFrame(faketitle::AfterFrames(2), kHold, {1}); // held: no watch this frame
    faketitle::AtFrame(faketitle::AfterFrames(2), kState, {2});
    faketitle::AtFrame(faketitle::AfterFrames(3), kHold, {0});
    faketitle::AtFrame(faketitle::AfterFrames(3), kEndGuard, {1}); // not accepted yet
    faketitle::AtFrame(faketitle::AfterFrames(4), kEndGuard, {0});
    c.RunFrames(1);
    EXPECT_EQ(c.Field("inPlay"), "true");
    c.RunFrames(2);
    EXPECT_EQ(c.Field("inPlay"), "true");
    EXPECT_EQ(Logged("final score"), 0);
    c.RunFrames(3);
    EXPECT_EQ(c.Field("inPlay"), "false");
    EXPECT_EQ(Logged("Roadvane: game over, final score 1250"), 1) << AllReports();
    EXPECT_EQ(Logged("AchievementManager.ReportGameOver 1250 roadvane"), 1) << AllReports();
}

TEST_F(RoadvaneTest, LeavingDuringAGameReportsItsScoreThenDisposes)
{
    TitleCabinet& c = Make();
    faketitle::Board().Write(kScore, {0, 0, 0, 0, 4, 0});
    c.StartUp();
    faketitle::AtFrame(faketitle::AfterFrames(1), kState, {3});
    c.RunFrames(1);
    faketitle::ClearCallLog();
    c.Destroy();
    EXPECT_EQ(Logged("AchievementManager.ReportGameOver 40 roadvane"), 1) << AllReports();
    EXPECT_EQ(CallsOf({"ReadMemBlock", "Dispose"}), (std::vector<std::string>{"ReadMemBlock 62339 6", "Dispose"}));
}

TEST_F(RoadvaneTest, TheScreenShowsTheTopLeftCornerOfItsTexture)
{
    TitleCabinet& c = Make();
    EXPECT_EQ(StartedScreenUVs(c), "0 0; 0.9326171875 0; 0 0.9365234375; 0.9326171875 0.9365234375");
    EXPECT_EQ(NextFrame({"Render"}), std::vector<std::string>{"Render 512 512"});
}

TEST_F(RoadvaneTest, SoundWordsCarryTheDriversKind)
{
    TitleCabinet& c = Make();
    c.StartUp();
    const std::vector<SoundWord> cases = {
        {(3 << 16) | 9, "9 3"},
        {(4 << 16) | 34, "34 4"},
        {(10 << 16) | 34, "34 10"}, // a stop names the sound it stops
        {(0 << 16) | 50, "50 0"},
        {(3 << 16) | 0, "0 3"}, // the theme with no other piece playing
        {(10 << 16) | 3, "3 0"},
    };
    ExpectTranslations(c, cases);
}

// The music pieces need a running sound system: the audio kit's
// hand-stepped WAV output, which never advances, so a clip that started
// plays until it is stopped.
class RoadvaneMusicTest : public RoadvaneTest
{
protected:
    void SetUp() override
    {
        RoadvaneTest::SetUp();
        sound.Start("roadvane-music", false);
    }

    void TearDown() override
    {
        RoadvaneTest::TearDown();
        sound.Stop();
    }

    // A cabinet playing piece 2 (one second long) with pieces 0 and 1 loaded.
    TitleCabinet& PlayingPieceTwo()
    {
        TitleCabinet& c = Make();
        c.StartUp();
        EXPECT_TRUE(c.AddSound(0, 3, 0.1f));
        EXPECT_TRUE(c.AddSound(1, 3, 0.1f));
        EXPECT_TRUE(c.AddSound(2, 3, 1.0f));
        faketitle::SoundsAtFrame(faketitle::AfterFrames(1), {(3 << 16) | 2});
        c.RunFrames(1);
        EXPECT_TRUE(c.SoundPlaying(2));
        return c;
    }

    HandMixedAudio sound;
};

TEST_F(RoadvaneMusicTest, TheThemeWaitsForPieceTwoToEnd)
{
    TitleCabinet& c = PlayingPieceTwo();
    faketitle::SoundsAtFrame(faketitle::AfterFrames(1), {(3 << 16) | 0});
    c.RunFrames(1, 0.1);
    EXPECT_FALSE(c.SoundPlaying(0));
    c.RunFrames(8, 0.1);
    EXPECT_FALSE(c.SoundPlaying(0)) << "0.8 s of the piece's 1 s";
    c.RunFrames(3, 0.1);
    EXPECT_TRUE(c.SoundPlaying(0)) << "started after piece 2's full length";
}

TEST_F(RoadvaneMusicTest, TheStopCommandCancelsAThemeStillToCome)
{
    TitleCabinet& c = PlayingPieceTwo();
    faketitle::SoundsAtFrame(faketitle::AfterFrames(1), {(3 << 16) | 0});
    faketitle::SoundsAtFrame(faketitle::AfterFrames(3), {(10 << 16) | 3});
    c.RunFrames(3, 0.1);
    EXPECT_FALSE(c.SoundPlaying(2));
    c.RunFrames(15, 0.1);
    EXPECT_FALSE(c.SoundPlaying(0));
    EXPECT_FALSE(c.SoundPlaying(2));
}

TEST_F(RoadvaneMusicTest, TheThemeReplacesPieceOneAtOnce)
{
    TitleCabinet& c = Make();
    c.StartUp();
    ASSERT_TRUE(c.AddSound(0, 3, 0.1f));
    ASSERT_TRUE(c.AddSound(1, 3, 1.0f));
    faketitle::SoundsAtFrame(faketitle::AfterFrames(1), {(4 << 16) | 1});
    faketitle::SoundsAtFrame(faketitle::AfterFrames(2), {(3 << 16) | 0});
    c.RunFrames(1);
    EXPECT_TRUE(c.SoundPlaying(1));
    c.RunFrames(1);
    EXPECT_FALSE(c.SoundPlaying(1));
    EXPECT_TRUE(c.SoundPlaying(0));
}
} // namespace

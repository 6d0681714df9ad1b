// The Dunvarra cabinet and its variant over fake driver entry points: the
// controls given to every player port, coin and start between and during
// games, the start-up order and its refusals, the game watch and its report,
// the 5-byte high-score rows, the screen remap and the variant's queued
// speech.
#include "tests/scripts/game/cabinets/titles/CabinetTitleTest.h"

#include "tests/scripts/game/cabinets/dunvarra/DunvarraFakeDriver.h"
#include "tests/support/audio/WavSoundSystem.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameManager.h"

#include <filesystem>
#include <unistd.h>

using namespace titletest;

namespace
{
constexpr uint32_t kWatch = 0x904F76;

// The title's and the variant's memory: player 0's score and life, the
// first value and player 0's second value of the game-over event.
struct Addresses
{
    uint32_t score, life, first, second;
};
constexpr Addresses kTitle = {0x9048EE, 0x9048D6, 0x904A3C, 0x904A34};
constexpr Addresses kVariant = {0x904990, 0x904980, 0x904B32, 0x904B2A};

void Write32(uint32_t address, uint32_t value)
{
    faketitle::Board().Write(address, {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)});
}

const TitleRow kDunvarra = {.className = "Dunvarra",
                            .gameId = "dunvarra",
                            .buttons = "FireButton,StartButton",
                            .joysticks = "Joystick",
                            .roms = {{"mob.bin", 300}, {"an.bin", 200}, {"eeprom.bin", 4096}, {"program.bin", 100}}};

class DunvarraTest : public CabinetTitleTest
{
protected:
    // A cabinet of the class with its game id, its services, the fire and
    // start buttons, the joystick and a controller reader, and a ROM set
    // (the title's default program name) its fakes accept.
    TitleCabinet& Make(const char* className = "Dunvarra", const char* gameId = "dunvarra", bool roms = true)
    {
        TitleRow row = kDunvarra;
        row.className = className;
        row.gameId = gameId;
        return MakeCabinet(row, roms);
    }

    // The bits the next frame hands to the driver, when every port got the
    // same; else the calls.
    std::string BitsOfNextFrame()
    {
        std::vector<std::string> calls = NextFrame({"UpdateControls"});
        if (calls.size() != 4)
            return "calls: " + faketitle::CallLog();
        const std::string bits = calls[0].substr(calls[0].rfind(' ') + 1);
        for (int port = 0; port < 4; ++port)
            if (calls[port] != "UpdateControls " + std::to_string(port) + " " + bits)
                return "calls: " + faketitle::CallLog();
        return bits;
    }

    // A game of player 0 begins: its life is 1 and the watch word changes.
    void BeginGame(const Addresses& at)
    {
        Write32(at.life, 1);
        faketitle::AtFrame(faketitle::AfterFrames(1), kWatch, {0x00, 0x01});
        cabinet->RunFrames(1);
    }
};

TEST_F(DunvarraTest, JoystickAndControllerGiveEveryPortTheSameBits)
{
    TitleCabinet& c = Make();
    c.StartUp();
    struct Case
    {
        float x, y;
        const char* letters; // typed for this frame, released after it
        int bits;
    };
    const Case cases[] = {
        {0, 0, "", 0},
        {0.5f, 0.1f, "", 0x10},        // the larger axis only
        {0.1f, 0.1f, "", 0x10 | 0x80}, // within 0.2: both
        {0.1f, 0.5f, "", 0x80},
        {-0.5f, -0.4f, "", 0x20 | 0x40},
        {0, -1, "", 0x40},
        {0, 0, "w", 0x80},
        {0, 0, "x", 0x40},
        {0, 0, "a", 0x20},
        {0, 0, "d", 0x10},
        {0, 0, "y", 0x02}, // A: fire
        {0, 0, "h", 0x02}, // B: fire
        {0, 0, "i", 0},    // E: nothing
    };
    const std::string releases = "eczqtrfnmpgv";
    for (const Case& row : cases)
    {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y) + " '" + row.letters + "'");
        ASSERT_TRUE(c.SetJoystick("Joystick", row.x, row.y));
        c.Type(row.letters);
        EXPECT_EQ(BitsOfNextFrame(), std::to_string(row.bits));
        c.Type(releases);
        c.SetJoystick("Joystick", 0, 0);
        EXPECT_EQ(BitsOfNextFrame(), "0") << "directions live for one frame, fire until let go";
    }
}

TEST_F(DunvarraTest, TheFireButtonHoldsItsBitAcrossFramesUntilReleased)
{
    TitleCabinet& c = Make();
    c.StartUp();
    ASSERT_TRUE(c.Point("FireButton", 1));
    EXPECT_EQ(BitsOfNextFrame(), "2");
    EXPECT_EQ(BitsOfNextFrame(), "2") << "beside a controller reader that holds nothing";
    ASSERT_TRUE(c.Point("FireButton", 4));
    ASSERT_TRUE(c.Point("FireButton", 5));
    EXPECT_EQ(BitsOfNextFrame(), "2") << "moves leave it";
    for (int release : {2, 3, 6})
    {
        ASSERT_TRUE(c.Point("FireButton", 1));
        EXPECT_EQ(BitsOfNextFrame(), "2");
        ASSERT_TRUE(c.Point("FireButton", release));
        EXPECT_EQ(BitsOfNextFrame(), "0") << "event " << release;
    }
}

// A finger that held a control when the pause opened has let go by the
// time it closes: every control of the layout, the kit's others as well as
// the title's buttons, starts normal again with a release.
TEST_F(DunvarraTest, ResumingReleasesEveryControlOfTheLayout)
{
    TitleCabinet& c = Make();
    c.AddKitControl("Slider");
    c.StartUp();
    ASSERT_TRUE(c.Point("FireButton", 1));
    ASSERT_TRUE(c.Point("Slider", 1));
    ASSERT_EQ(c.ControlState("FireButton"), "2");
    ASSERT_EQ(c.ControlState("Slider"), "2");
    EXPECT_EQ(BitsOfNextFrame(), "2");
    EXPECT_EQ(c.Invoke("PauseGame"), "");
    EXPECT_EQ(c.Field("paused"), "true");
    EXPECT_EQ(c.Invoke("ResumeGame"), "");
    EXPECT_EQ(c.Field("paused"), "false");
    EXPECT_EQ(c.ControlState("FireButton"), "0");
    EXPECT_EQ(c.ControlState("Slider"), "0") << "a control of the kit that is not a button";
    EXPECT_EQ(BitsOfNextFrame(), "0") << "the fire button's hold ended with its release";
}

TEST_F(DunvarraTest, CoinAndStartAlternateBetweenGamesAndDuringOneEveryPressIsACoin)
{
    TitleCabinet& c = Make();
    c.StartUp();
    faketitle::ClearCallLog();
    c.Type("o"); // G: the controller's coin
    c.RunFrames(1);
    c.Type("go");
    c.RunFrames(1);
    EXPECT_EQ(CallsOf({"AddCoin", "PressStart"}), (std::vector<std::string>{"AddCoin 0", "PressStart 0"}));

    BeginGame(kTitle);
    EXPECT_EQ(c.Field("gameInProgress"), "true");
    faketitle::ClearCallLog();
    c.Type("go");
    c.RunFrames(1);
    c.Type("go");
    c.RunFrames(1);
    EXPECT_EQ(CallsOf({"AddCoin", "PressStart"}), (std::vector<std::string>{"AddCoin 0", "AddCoin 0"}));

    faketitle::ClearCallLog();
    c.Type("u"); // C presses start
    c.RunFrames(1);
    ASSERT_TRUE(c.Point("StartButton", 1));
    ASSERT_TRUE(c.Point("StartButton", 3));
    EXPECT_EQ(CallsOf({"AddCoin", "PressStart"}), (std::vector<std::string>{"PressStart 0", "PressStart 0"}));
}

TEST_F(DunvarraTest, AStoredPlayerOutsideTheFourIsTakenAsTheNearest)
{
    TitleCabinet& c = Make();
    c.SetPrefInt("dunvarra_player", 9);
    c.StartUp();
    EXPECT_EQ(c.Field("currentPlayer"), "3");
    faketitle::ClearCallLog();
    c.Type("o");
    c.RunFrames(1);
    EXPECT_EQ(CallsOf({"AddCoin", "ReadMemBlock"}),
              (std::vector<std::string>{"AddCoin 3", "ReadMemBlock 9457526 2"}))
        << "no read for a player the board does not have";
}

TEST_F(DunvarraTest, TheImagesLoadInOrderAndARefusedOneStopsTheLoadsButNotTheStartUpSkip)
{
    const std::vector<const char*> order = {"Initialize", "InitializeMobRom", "InitializeAnRom", "InitializeEEROM",
                                            "InitializeFixedCPU", "SkipStartup", "RunForOneFrame", "BadHandle"};
    {
        TitleCabinet& c = Make();
        c.WriteRom("program-a.bin", 60);
        c.StartUp();
        c.RunFrames(1);
        EXPECT_EQ(CallsOf({order[0], order[1], order[2], order[3], order[4], order[5], order[7]}),
                  (std::vector<std::string>{"Initialize 512 512", "InitializeMobRom 300", "InitializeAnRom 200",
                                            "InitializeEEROM 4096", "InitializeFixedCPU 100 0", "SkipStartup"}));
        EXPECT_GE(CountCalls("RunForOneFrame"), 1);
        EXPECT_EQ(c.Field("highScoreRowCount"), "40");
        EXPECT_EQ(c.Field("highScoreRowSize"), "5");
        EXPECT_EQ(c.Field("releaseMask"), "4294967293") << "the fire bit is not cleared after a frame";
        c.Destroy();
    }
    struct Case
    {
        const char* refused;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"Initialize", {"Initialize 512 512"}},
        {"InitializeAnRom", {"Initialize 512 512", "InitializeMobRom 300", "InitializeAnRom 200", "SkipStartup"}},
        {"InitializeFixedCPU",
         {"Initialize 512 512", "InitializeMobRom 300", "InitializeAnRom 200", "InitializeEEROM 4096",
          "InitializeFixedCPU 100 0", "SkipStartup"}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.refused);
        faketitle::Reset();
        TitleCabinet& c = Make();
        faketitle::SetAnswer(row.refused, 0);
        c.StartUp();
        c.RunFrames(2);
        EXPECT_EQ(CallsOf({order[0], order[1], order[2], order[3], order[4], order[5], order[6], order[7]}), row.calls);
        EXPECT_EQ(c.Field("initialized"), "false");
        EXPECT_EQ(CountCalls("SetHighScoreTable"), 0);
        c.RemoveRomFolder();
        c.Destroy();
    }
}

TEST_F(DunvarraTest, TheFirstProgramNameAndAnUnreadableFolder)
{
    TitleCabinet& c = Make();
    c.WriteRom("program-a.bin", 60);
    ASSERT_TRUE(c.SetField("programRomChoice", "0"));
    c.StartUp();
    EXPECT_EQ(CallsOf({"InitializeFixedCPU"}), std::vector<std::string>{"InitializeFixedCPU 60 0"});
    c.RemoveRomFolder();
    c.Destroy();

    faketitle::Reset();
    TitleCabinet& d = Make("Dunvarra", "dunvarra", false);
    d.StartUp();
    d.RunFrames(1);
    EXPECT_EQ(Logged("Dunvarra: cannot read the ROM files"), 1) << AllReports();
    // The test process has no resources: nothing reaches the loaders, the
    // start-up skip still runs and no frame does.
    EXPECT_EQ(CallsOf({"InitializeMobRom", "SkipStartup", "RunForOneFrame"}), std::vector<std::string>{"SkipStartup"});
}

TEST_F(DunvarraTest, TheWatchWordReportsTheCurrentPlayersGameOnce)
{
    TitleCabinet& c = Make();
    c.StartUp();
    Write32(kTitle.score, 12345);
    faketitle::Board().SetWord16BE(kTitle.first, 7);
    faketitle::Board().SetWord16BE(kTitle.second, 9);
    BeginGame(kTitle);
    c.RunFrames(3);
    EXPECT_EQ(c.Field("gameInProgress"), "true");
    EXPECT_EQ(Logged("ReportGameOver"), 0);
    faketitle::AtFrame(faketitle::AfterFrames(1), kTitle.life + 3, {0});
    faketitle::AtFrame(faketitle::AfterFrames(2), kWatch, {0x00, 0x02});
    c.RunFrames(4);
    EXPECT_EQ(c.Field("gameInProgress"), "false");
    EXPECT_EQ(Logged("AchievementManager.ReportGameOver 12345 dunvarra"), 1) << AllReports();
    EXPECT_EQ(Logged("dunvarra_game_over: first_value=7, second_value=9"), 1) << AllReports();
}

TEST_F(DunvarraTest, LeavingDuringAGameReportsTheScoreOnceThenDisposesOnce)
{
    TitleCabinet& c = Make();
    c.StartUp();
    Write32(kTitle.score, 4321);
    BeginGame(kTitle);
    faketitle::ClearCallLog();
    c.Destroy();
    EXPECT_EQ(Logged("AchievementManager.ReportGameOver 4321 dunvarra"), 1) << AllReports();
    EXPECT_EQ(CountCalls("Dispose"), 1);
    EXPECT_EQ(CountCalls("BadHandle"), 0);
}

TEST_F(DunvarraTest, RowsKeepSixteenBitsOfTheScoreAndTheInitialsCode)
{
    TitleCabinet& c = Make();
    std::string record = "[\"ZED\",70000";
    for (int i = 1; i < 40; ++i)
        record += ",\"ABC\"," + std::to_string(100 * (40 - i));
    record += "]";
    c.SetPref("p1dunvarra_highscores", record);
    c.StartUp();
    // Z, E, D: 26 x 1600 + 5 x 40 + 4 = 0xA34C; A, B, C: 1 x 1600 + 80 + 3.
    EXPECT_EQ(faketitle::Board().Block(kTableAddress, 5), (std::vector<uint8_t>{0x00, 0x11, 0x70, 0xA3, 0x4C}));
    EXPECT_EQ(faketitle::Board().Block(kTableAddress + 195, 5), (std::vector<uint8_t>{0x00, 0x00, 100, 0x06, 0x93}));
    // The board's table reads back 70000 mod 65536, which differs from the
    // stored record: it is saved.
    c.Invoke("SaveHighScoresIfChanged");
    EXPECT_EQ(c.Pref("p1dunvarra_highscores").rfind("[\"ZED\",4464,\"ABC\",3900,", 0), 0u)
        << c.Pref("p1dunvarra_highscores");
}

TEST_F(DunvarraTest, AFirstStartWritesTwoHundredZeroBytes)
{
    TitleCabinet& c = Make();
    faketitle::Board().Write(kTableAddress, {1, 2, 3});
    c.StartUp();
    EXPECT_EQ(faketitle::Board().Block(kTableAddress, kTableBytes), std::vector<uint8_t>(kTableBytes, 0));
}

TEST_F(DunvarraTest, TheScreenShowsTheMirroredCornerOfItsTexture)
{
    TitleCabinet& c = Make();
    EXPECT_EQ(StartedScreenUVs(c), "0.6552734375 0; 0 0; 0.6552734375 0.4677734375; 0 0.4677734375");
    faketitle::ClearCallLog();
    c.RunFrames(1);
    EXPECT_EQ(CountCalls("Render 512 512"), 1);
}

TEST_F(DunvarraTest, TheVariantLoadsItsOwnSetAndReadsItsOwnAddresses)
{
    TitleCabinet& c = Make("DunvarraVariant", "dunvarra2");
    c.StartUp();
    EXPECT_EQ(CallsOf({"InitializeFixedCPU"}), std::vector<std::string>{"InitializeFixedCPU 100 2"});
    ASSERT_TRUE(c.SetField("currentPlayer", "1"));
    Write32(kVariant.score + 4, 777);
    Write32(kVariant.life + 4, 1);
    faketitle::Board().SetWord16BE(kVariant.first + 2, 5);
    faketitle::Board().SetWord16BE(kVariant.second + 2, 6);
    faketitle::AtFrame(faketitle::AfterFrames(1), kWatch, {0x00, 0x01});
    faketitle::AtFrame(faketitle::AfterFrames(2), kVariant.life + 7, {0});
    faketitle::AtFrame(faketitle::AfterFrames(3), kWatch, {0x00, 0x02});
    c.RunFrames(4);
    EXPECT_EQ(Logged("AchievementManager.ReportGameOver 777 dunvarra2"), 1) << AllReports();
    EXPECT_EQ(Logged("dunvarra2_game_over: first_value=5, second_value=6"), 1) << AllReports();
}

// Speech of the variant plays one sample after the other, in arrival order;
// a sample that comes while the last one plays waits for it. The title plays
// the same ids in the frame that reports them.
TEST_F(DunvarraTest, TheVariantsSpeechPlaysInOrderEachAfterThePreviousClip)
{
    WavSoundSystem sound("dunvarra-speech");
    ASSERT_TRUE(sound.running);
    TitleCabinet& c = Make("DunvarraVariant", "dunvarra2");
    c.StartUp();
    for (int id : {85, 86, 87})
        ASSERT_TRUE(c.AddSound(id, 3, 0.1f));
    faketitle::SoundsAtFrame(faketitle::AfterFrames(1), {(3 << 16) | 85, (3 << 16) | 86});
    c.RunFrames(1);
    EXPECT_EQ(c.PlayedSounds(), "") << "queued, not played in the frame";
    c.RunFrames(1);
    EXPECT_EQ(c.PlayedSounds(), "85:sound85");
    c.RunFrames(4); // 4/60 s of 85's 0.1 s
    EXPECT_EQ(c.PlayedSounds(), "85:sound85");
    c.RunFrames(3);
    EXPECT_EQ(c.PlayedSounds(), "85:sound85 86:sound86");
    faketitle::SoundsAtFrame(faketitle::AfterFrames(1), {(3 << 16) | 87});
    c.RunFrames(2);
    EXPECT_EQ(c.PlayedSounds(), "85:sound85 86:sound86") << "87 waits for 86";
    c.RunFrames(6);
    EXPECT_EQ(c.PlayedSounds(), "85:sound85 86:sound86 87:sound87");
    c.RemoveRomFolder();
    c.Destroy();

    faketitle::Reset();
    TitleCabinet& t = Make();
    t.StartUp();
    for (int id : {85, 86})
        ASSERT_TRUE(t.AddSound(id, 3, 0.1f));
    faketitle::SoundsAtFrame(faketitle::AfterFrames(1), {(3 << 16) | 85, (3 << 16) | 86});
    t.RunFrames(1);
    EXPECT_EQ(t.PlayedSounds(), "85:sound85 86:sound86");
}
} // namespace

// The Mazewick cabinet over fake driver entry points: its stick, buttons and
// controller, the repeating direction buttons, coin and start with the
// start refused during a game, its start-up order, its game watch and
// score, the high-score rows in the emulated memory and its screen remap.
#include "tests/scripts/game/cabinets/titles/CabinetTitleTest.h"

using namespace titletest;

namespace
{
// The call log prints addresses in decimal, so the expectations below name 0xD304 as 54020, 0xD31D
// as 54045 and 0xD349 as 54089. Change an address here and those strings must follow.
constexpr uint32_t kTable = 0xD304;
constexpr uint32_t kScore = 0xD31D;
// A game runs from the frame this byte reads 1 until it reads 0; a 2 in between does not end it.
constexpr uint32_t kState = 0xD349;
const char* const kButtons = "Button1,UpButton,DownButton,LeftButton,RightButton";
const std::string kReleases = "eczqtrfnmpgv";

const TitleRow kMazewick = {.className = "Mazewick",
                            .buttons = kButtons,
                            .joysticks = "Joystick",
                            .roms = {{"rom.bin", 0x7010}}};

class MazewickTest : public CabinetTitleTest
{
protected:
    // Passing false leaves the cabinet without its image file, for the fallback test. The result
    // is used alongside the fixture's cabinet pointer, so it must not be used once that pointer is
    // reset.
    TitleCabinet& Make(bool rom = true) { return MakeCabinet(kMazewick, rom); }

    // A game running on the board: the state byte at 1 from the next frame.
    void StartAGame()
    {
        // The write has to be scripted before the frame runs. The cabinet must already be made and
        // started, as the step goes through the fixture's pointer.
        faketitle::AtFrame(faketitle::AfterFrames(1), kState, {1});
        cabinet->RunFrames(1);
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_EQ(cabinet->Field("inPlay"), "true");
    }
};

TEST_F(MazewickTest, StickAndControllerSetTheirBitsForOneFrame)
{
    TitleCabinet& c = Make();
    c.StartUp();
    // Each row holds stick x, stick y, typed letters and expected bits. A push of 0.6 on both axes
    // gives 0x40 + 0x08 = 0x48, while exactly 0.5 either way gives 0, so the limit itself does not
    // count as a push.
    const std::vector<StickCase> cases = {
        {0.6f, 0.6f, "", 0x40 | 0x08},
        {0.5f, -0.5f, "", 0},
        {-0.6f, -0.6f, "", 0x20 | 0x10},
        {0, 0, "w", 0x08},
        {0, 0, "x", 0x10},
        {0, 0, "a", 0x20},
        {0, 0, "d", 0x40},
        {0, 0, "y", 0x04}, // A
        {0, 0, "k", 0x04}, // F
    };
    ExpectBitsForOneFrame(cases, kReleases, "every bit lives for one emulated frame");
}

TEST_F(MazewickTest, TheActionButtonSetsItsBitOnAPressOnly)
{
    TitleCabinet& c = Make();
    c.StartUp();
    ASSERT_TRUE(c.Point("Button1", 1));
    EXPECT_EQ(BitsOfNextFrame(), Bits(0x04));
    // No release was sent, yet the second frame reads 0: the press is used up by one frame, unlike
    // the direction buttons, which repeat.
    EXPECT_EQ(BitsOfNextFrame(), Bits(0));
    // Kinds 2, 3 and 6 end a held direction button and 5 is a move; none of them may count as a
    // press here.
    for (int kind : {2, 3, 4, 5, 6})
    {
        ASSERT_TRUE(c.Point("Button1", kind));
        EXPECT_EQ(BitsOfNextFrame(), Bits(0)) << "event " << kind;
    }
}

TEST_F(MazewickTest, DirectionButtonsRepeatEveryFrameAndLightUpUntilLetGo)
{
    TitleCabinet& c = Make();
    c.StartUp();
    struct Case
    {
        const char* button;
        int bit;
        int end;
    };
    // Each row is a button, its bit and the event that ends the hold. UpButton goes through all
    // three endings, 2, 3 and 6; the others check their own bit with one.
    const Case cases[] = {
        {"UpButton", 0x08, 2}, {"UpButton", 0x08, 3}, {"UpButton", 0x08, 6},
        {"DownButton", 0x10, 2}, {"LeftButton", 0x20, 2}, {"RightButton", 0x40, 2},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(std::string(row.button) + " ended by " + std::to_string(row.end));
        ASSERT_TRUE(c.Point(row.button, 1));
        // The tint reads red, green, blue, alpha: yellow while held, and plain white again after
        // the release.
        EXPECT_EQ(c.Tint(row.button), "1 0.922 0.016 1");
        for (int frame = 0; frame < 3; ++frame)
        {
            if (frame == 1)
                ASSERT_TRUE(c.Point(row.button, 5)); // moves change nothing
            EXPECT_EQ(BitsOfNextFrame(), Bits(row.bit)) << "frame " << frame;
        }
        ASSERT_TRUE(c.Point(row.button, row.end));
        EXPECT_EQ(c.Tint(row.button), "1 1 1 1");
        // One frame passes unchecked after the release; the bit has to be gone by the frame after
        // it. All rows share one cabinet, so a bit left over here would spoil the next row.
        c.RunFrames(1);
        EXPECT_EQ(BitsOfNextFrame(), Bits(0));
    }
}

TEST_F(MazewickTest, ACoinAlwaysInsertsButStartIsRefusedDuringAGameOrAHoldOff)
{
    TitleCabinet& c = Make();
    c.StartUp();
    faketitle::ClearCallLog();
    c.Type("o");
    c.RunFrames(1);
    EXPECT_EQ(CallsOf({"AddCoin", "PressStart"}), (std::vector<std::string>{"AddCoin 0", "PressStart 0"}));

    StartAGame();
    faketitle::ClearCallLog();
    // The g lets go of the earlier o, so that the o typed next is a new press.
    c.Type("g");
    c.RunFrames(1);
    c.Type("o");
    c.RunFrames(1);
    EXPECT_EQ(CallsOf({"AddCoin", "PressStart"}), (std::vector<std::string>{"AddCoin 0"}));

    // After the game, a start hold-off refuses it as well.
    faketitle::AtFrame(faketitle::AfterFrames(1), kState, {0});
    c.RunFrames(1);
    ASSERT_EQ(c.Field("inPlay"), "false");
    ASSERT_TRUE(c.SetField("startHeldOff", "true"));
    faketitle::ClearCallLog();
    // The first call falls in the hold-off and the second after it, so the single PressStart in
    // the log shows that one was refused and one went through.
    c.Invoke("PressStart");
    ASSERT_TRUE(c.SetField("startHeldOff", "false"));
    c.Invoke("PressStart");
    EXPECT_EQ(CallsOf({"PressStart"}), (std::vector<std::string>{"PressStart 0"}));
}

TEST_F(MazewickTest, TheHoldOffRefusesStartForOneSecond)
{
    TitleCabinet& c = Make();
    c.StartUp();
    EXPECT_EQ(c.Field("startHeldOff"), "false") << "nothing in the cabinet starts it";
    // The test starts the coroutine itself; the flag is up after one frame and blocks the start
    // but not the coin.
    c.StartCoroutine("HoldStartOff");
    c.RunFrames(1);
    EXPECT_EQ(c.Field("startHeldOff"), "true");
    faketitle::ClearCallLog();
    c.Type("o");
    c.RunFrames(1);
    EXPECT_EQ(CallsOf({"AddCoin", "PressStart"}), (std::vector<std::string>{"AddCoin 0"}));
    // 60 frames of 1/60 second make the full second, on top of the two frames already run.
    c.RunFrames(60, 1.0 / 60);
    EXPECT_EQ(c.Field("startHeldOff"), "false") << "a second later";
    faketitle::ClearCallLog();
    c.Invoke("PressStart");
    EXPECT_EQ(CallsOf({"PressStart"}), (std::vector<std::string>{"PressStart 0"}));
}

TEST_F(MazewickTest, TheProcessorStartsOnlyOverAnAcceptedImageAndTheStartUpSkipAlways)
{
    struct Case
    {
        const char* refused; // the entry point answering 0, or none
        std::vector<std::string> calls;
        const char* initialized;
    };
    // A refusal drops the set-up calls after it but never SkipStartup. The 28688 is the image's
    // size, 0x7010, in decimal.
    const Case cases[] = {
        {nullptr,
         {"Initialize 512 512", "InitializeRom 28688", "InitializeCPU", "SkipStartup"},
         "true"},
        {"InitializeRom", {"Initialize 512 512", "InitializeRom 28688", "SkipStartup"}, "false"},
        {"Initialize", {"Initialize 512 512", "SkipStartup"}, "false"},
        {"InitializeCPU", {"Initialize 512 512", "InitializeRom 28688", "InitializeCPU", "SkipStartup"}, "false"},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.refused ? row.refused : "none");
        faketitle::Reset();
        TitleCabinet& c = Make();
        // The answer is scripted after the reset and before StartUp, which makes the calls it
        // applies to.
        if (row.refused)
            faketitle::SetAnswer(row.refused, 0);
        c.StartUp();
        c.RunFrames(1);
        EXPECT_EQ(CallsOf({"Initialize", "InitializeRom", "InitializeCPU", "SkipStartup"}), row.calls);
        EXPECT_EQ(c.Field("initialized"), row.initialized);
        // Row size and count hold even when set-up was refused; 2 x 10 gives the 20-byte block
        // written at the table's address.
        EXPECT_EQ(c.Field("highScoreRowSize"), "2");
        EXPECT_EQ(c.Field("highScoreRowCount"), "10");
        // Every turn makes a new cabinet, so the old one is taken down by hand. The reference c is
        // dead after the reset.
        cabinet->RemoveRomFolder();
        cabinet->Destroy();
        cabinet.reset();
        scripttest::DestroyEverything();
    }
}

TEST_F(MazewickTest, AMissingImageFileFallsBackToTheResourcesAndTheRefusedSetIsNamed)
{
    TitleCabinet& c = Make(false);
    c.StartUp();
    // Initialize is not in this filter, so the check says nothing about it; it shows that no image
    // and no processor start reached the driver.
    EXPECT_EQ(CallsOf({"InitializeRom", "InitializeCPU", "SkipStartup"}), std::vector<std::string>{"SkipStartup"});
    EXPECT_EQ(c.Field("initialized"), "false");
    // The test process has no resources either: the log names the file, its
    // role and why it was not taken, which the cabinet keeps for its screen.
    EXPECT_EQ(Logged("/rom.bin (program ROM) is missing"), 1) << AllReports();
    EXPECT_EQ(Logged("Mazewick: no ROM resource roms/mazewick/rom"), 1) << AllReports();
    EXPECT_EQ(c.Field("romSetProblemFile"), "rom.bin");
    EXPECT_EQ(c.Field("romSetProblem"), "missing");
}

TEST_F(MazewickTest, TheStateByteReachingOneThenZeroReportsTheScoreOnce)
{
    TitleCabinet& c = Make();
    c.StartUp();
    // The score is two packed decimal bytes, low byte first, in hundreds: 0x34, 0x12 reads as 1234
    // and is reported as 123400.
    faketitle::Board().Write(kScore, {0x34, 0x12});
    const uint8_t states[] = {0, 1, 2, 0, 2, 0};
    // Frame by frame the byte is 0, 1, 2, 0, 2, 0. The game starts on the second frame, is still
    // running on the third and ends on the fourth; the later 2 and 0 must do nothing.
    for (int i = 0; i < 6; ++i)
        faketitle::AtFrame(faketitle::AfterFrames(i + 1), kState, {states[i]});
    faketitle::ClearCallLog();
    c.RunFrames(3);
    EXPECT_EQ(c.Invoke("get_InPlay"), "true");
    c.RunFrames(1);
    EXPECT_EQ(Logged("Mazewick: game over, final score 123400"), 1) << AllReports();
    EXPECT_EQ(Logged("AchievementManager.ReportGameOver 123400 mazewick"), 1) << AllReports();
    c.RunFrames(2);
    EXPECT_EQ(Logged("final score"), 1) << "a state that never is 1 starts no game";
    EXPECT_EQ(CountCalls("ReadMemBlock 54089 1"), 6) << "one state read a frame";
    EXPECT_EQ(CountCalls("ReadMemBlock 54045 2"), 1) << "the score is read at the end only";
}

TEST_F(MazewickTest, LeavingDuringAGameReportsItThenDisposes)
{
    TitleCabinet& c = Make();
    c.StartUp();
    // The bytes 0x05, 0x00 read as 5, which is 500 points.
    faketitle::Board().Write(kScore, {0x05, 0x00});
    StartAGame();
    faketitle::ClearCallLog();
    c.Destroy();
    EXPECT_EQ(Logged("AchievementManager.ReportGameOver 500 mazewick"), 1) << AllReports();
    // Dispose has to be the last driver call, because the score is read from the board's memory
    // before it.
    EXPECT_EQ(faketitle::CallLines().back(), "Dispose");
}

TEST_F(MazewickTest, HighScoreRowsAreTwoPackedBytesInTheEmulatedMemory)
{
    TitleCabinet& c = Make();
    c.StartUp();
    // No stored record: the default table is all zeros.
    EXPECT_EQ(faketitle::Board().Block(kTable, 20), std::vector<uint8_t>(20, 0));
    EXPECT_EQ(CallsOf({"WriteMemBlock"}), (std::vector<std::string>{"WriteMemBlock 54020 20"}));

    // The record alternates names and scores. The rows after the first score 1000099, 2000099 and
    // so on, each too large for the four digits a row can hold.
    std::string record = "[\"AAA\",123456";
    for (int i = 1; i < 10; ++i)
        record += ",\"BBB\"," + std::to_string(1000000 * i + 99);
    record += "]";
    c.SetPref("p1mazewick_highscores", record);
    c.Invoke("LoadHighScoresIntoBoard");
    EXPECT_EQ(faketitle::Board().Block(kTable, 4), (std::vector<uint8_t>{0x34, 0x12, 0x00, 0x00}))
        << "123456 keeps 1234; a million and more keeps the six digits below";

    faketitle::Board().Write(kTable, {0x78, 0x56});
    // Offset 18 is the tenth and last row, 9 x 2 bytes in; 0x01, 0x90 reads as 9001 and is saved
    // as 900100. The table holds no names, so they are saved as three spaces.
    faketitle::Board().Write(kTable + 18, {0x01, 0x90});
    c.Invoke("SaveHighScoresIfChanged");
    const std::string saved = c.Pref("p1mazewick_highscores");
    EXPECT_EQ(saved.substr(0, 14), "[\"   \",567800,") << saved;
    EXPECT_NE(saved.find(",\"   \",900100]"), std::string::npos) << saved;
}

TEST_F(MazewickTest, TheScreenShowsTheMirroredCornerOfItsTexture)
{
    TitleCabinet& c = Make();
    // On a 512-texel texture these edges lie at 319.5 and 207.5 texels. The horizontal coordinate
    // falls from 0.624 to 0 between the first two corners, which is the mirroring.
    EXPECT_EQ(StartedScreenUVs(c), "0.6240234375 0; 0 0; 0.6240234375 0.4052734375; 0 0.4052734375");
    faketitle::ClearCallLog();
    c.RunFrames(1);
    EXPECT_EQ(CountCalls("Render 512 512"), 1);
}

TEST_F(MazewickTest, EverySoundWordPlaysItsIdOnce)
{
    TitleCabinet& c = Make();
    // Without a loaded sound the base translation keeps the low half and
    // plays it.
    EXPECT_EQ(c.Translate((10 << 16) | 8), "8 3");
    // High halves of 10 and 3 both come out as 3, and the low half, 8 or 60, stays the id.
    EXPECT_EQ(c.Translate((3 << 16) | 60), "60 3");
}
} // namespace

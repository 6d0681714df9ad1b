// The Blastmere cabinet over fake driver entry points: its controls, coin
// and start, its start-up order, its game watch and score, its sound words,
// its screen remap and its high-score table.
#include "tests/scripts/game/cabinets/titles/CabinetTitleTest.h"

#include "tests/scripts/game/cabinets/blastmere/BlastmereFakeDriver.h"

using namespace titletest;

namespace
{
// The call log prints addresses in decimal, so a read of this byte shows as "ReadMemBlock 63342 1"
// and a read of the three score bytes as "ReadMemBlock 63210 3".
constexpr uint32_t kState = 0xF76E;
constexpr uint32_t kScore = 0xF6EA;

// The three sizes differ so that the log tells which image reached which loader:
// "InitializeImageRom 300" can come from image.bin alone.
const TitleRow kBlastmere = {.className = "Blastmere",
                             .buttons = "Button1",
                             .joysticks = "Joystick,Joystick2",
                             .roms = {{"eerom.bin", 16384}, {"image.bin", 300}, {"rom.bin", 200}}};

// A cabinet with its services, the start button, both sticks and a
// controller reader, and a ROM set its fakes accept.
class BlastmereTest : public CabinetTitleTest
{
protected:
    TitleCabinet& Make(bool roms = true) { return MakeCabinet(kBlastmere, roms); }
};

TEST_F(BlastmereTest, SticksAndControllerSetTheirBitsForOneFrame)
{
    TitleCabinet& c = Make();
    c.StartUp();
    struct Case
    {
        float x, y, x2, y2;
        const char* letters; // typed for this frame, released after it
        int bits;
    };
    // On the first stick right is 0x08, left 0x04, down 0x02 and up 0x01; the second stick uses
    // the same order shifted left by four, from 0x80 to 0x10. The controller's directions share
    // the first stick's bits and its buttons A to F share the second's.
    const Case cases[] = {
        {0, 0, 0, 0, "", 0},
        {0.01f, -0.01f, 0, 0, "", 0x08 | 0x02}, // no dead zone, both axes
        {-1, 1, 0, 0, "", 0x04 | 0x01},
        {0, 0, -1, 1, "", 0x40 | 0x10},
        {0, 0, 0.2f, -0.3f, "", 0x80 | 0x20},
        {0, 0, 0, 0, "w", 0x01},
        {0, 0, 0, 0, "dx", 0x08 | 0x02},
        {0, 0, 0, 0, "a", 0x04},
        {0, 0, 0, 0, "y", 0x40}, // A
        {0, 0, 0, 0, "h", 0x40}, // B
        {0, 0, 0, 0, "u", 0x10}, // C
        {0, 0, 0, 0, "j", 0x20}, // D
        {0, 0, 0, 0, "i", 0x80}, // E
        {0, 0, 0, 0, "k", 0x80}, // F
    };
    // A pressed letter stays down until its release letter is typed, so sending the whole set
    // lifts whatever the row pressed without a release string per row.
    const std::string releases = "eczqtrfnmpgv";
    for (const Case& row : cases)
    {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y) + " " + std::to_string(row.x2) + "," +
                     std::to_string(row.y2) + " '" + row.letters + "'");
        ASSERT_TRUE(c.SetJoystick("Joystick", row.x, row.y));
        ASSERT_TRUE(c.SetJoystick("Joystick2", row.x2, row.y2));
        c.Type(row.letters);
        EXPECT_EQ(BitsOfNextFrame(), Bits(row.bits));
        c.Type(releases);
        c.SetJoystick("Joystick", 0, 0);
        c.SetJoystick("Joystick2", 0, 0);
        EXPECT_EQ(BitsOfNextFrame(), Bits(0)) << "every bit lives for one emulated frame";
    }
}

TEST_F(BlastmereTest, ACoinInsertsForTheCurrentPlayerThenPressesStart)
{
    TitleCabinet& c = Make();
    c.StartUp();
    ASSERT_TRUE(c.SetField("currentPlayer", "1"));
    faketitle::ClearCallLog();
    c.Type("o"); // G: the controller's coin
    c.RunFrames(1);
    EXPECT_EQ(CallsOf({"AddCoin", "PressStart"}), (std::vector<std::string>{"AddCoin 1", "PressStart 1"}));

    faketitle::ClearCallLog();
    // Three pointer events give one "PressStart 1", so events 2 and 3 must add no call. The 1 is
    // currentPlayer as set above.
    ASSERT_TRUE(c.Point("Button1", 1));
    ASSERT_TRUE(c.Point("Button1", 2));
    ASSERT_TRUE(c.Point("Button1", 3));
    EXPECT_EQ(CallsOf({"AddCoin", "PressStart"}), (std::vector<std::string>{"PressStart 1"}))
        << "the start button starts on a press only";
}

TEST_F(BlastmereTest, TheControllersHTogglesThePauseMenu)
{
    TitleCabinet& c = Make();
    c.StartUp();
    // H is not released again, so it stays held through the later frames. The toggle has to act on
    // the press and not on the held key, or the three frames below would flip the menu and run the
    // board.
    c.Type("l"); // H down
    c.RunFrames(1);
    EXPECT_EQ(c.Field("paused"), "true");
    faketitle::ClearCallLog();
    c.RunFrames(3);
    EXPECT_EQ(CountCalls("RunForOneFrame"), 0) << "no frame runs while paused";
    c.Invoke("TogglePause");
    c.RunFrames(1);
    EXPECT_EQ(c.Field("paused"), "false");
    EXPECT_EQ(CountCalls("RunForOneFrame"), 1);
}

TEST_F(BlastmereTest, TheImagesLoadBeforeTheProcessorAndThePictureBuffer)
{
    TitleCabinet& c = Make();
    c.StartUp();
    // The comparison checks the sequence as well as the arguments: the processor starts after the
    // three images, and Initialize, with its 512 by 512 picture, follows the processor.
    EXPECT_EQ(CallsOf({"InitializeEerom", "InitializeImageRom", "InitializeRom", "InitializeCPU", "Initialize",
                       "SkipStartup"}),
              (std::vector<std::string>{"InitializeEerom 16384", "InitializeImageRom 300", "InitializeRom 200",
                                        "InitializeCPU", "Initialize 512 512", "SkipStartup"}));
    EXPECT_EQ(c.Field("initialized"), "true");
    // The driver's table is 70 bytes in rows of 7, which gives 10.
    EXPECT_EQ(c.Field("highScoreRowCount"), "10");
    // All 32 bits are set, which fits the rule that no control bit outlives its frame here.
    EXPECT_EQ(c.Field("releaseMask"), "4294967295");
}

TEST_F(BlastmereTest, ARefusedStepStartsNothingAfterItButTheStartUpSkipAndRunsNoFrame)
{
    struct Case
    {
        const char* refused;
        std::vector<std::string> calls;
    };
    // The refused call is itself logged, so in each row it is the last step before "SkipStartup".
    // RunForOneFrame is asked for below but stands in no row, which is how the three frames are
    // shown to run nothing.
    const std::vector<Case> cases = {
        {"InitializeImageRom", {"InitializeEerom 16384", "InitializeImageRom 300", "SkipStartup"}},
        {"InitializeCPU",
         {"InitializeEerom 16384", "InitializeImageRom 300", "InitializeRom 200", "InitializeCPU", "SkipStartup"}},
        {"Initialize",
         {"InitializeEerom 16384", "InitializeImageRom 300", "InitializeRom 200", "InitializeCPU",
          "Initialize 512 512", "SkipStartup"}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.refused);
        // Each row builds its own cabinet inside one test. Calls or reports left from the row
        // before would spoil the exact call list and the message count of 1.
        faketitle::Reset();
        scripttest::ClearReports();
        TitleCabinet& c = Make();
        // The answer has to be in place before StartUp, which makes the calls it applies to.
        faketitle::SetAnswer(row.refused, 0);
        c.StartUp();
        c.RunFrames(3);
        EXPECT_EQ(CallsOf({"InitializeEerom", "InitializeImageRom", "InitializeRom", "InitializeCPU", "Initialize",
                           "SkipStartup", "RunForOneFrame"}),
                  row.calls);
        EXPECT_EQ(c.Field("initialized"), "false");
        EXPECT_EQ(CountCalls("SetHighScoreTable"), 0);
        EXPECT_EQ(Logged("Blastmere: the ROM set was not accepted"), 1) << AllReports();
        c.Destroy();
    }
}

TEST_F(BlastmereTest, AnUnreadableRomFolderFallsBackToTheResources)
{
    TitleCabinet& c = Make(false);
    c.StartUp();
    c.RunFrames(1);
    EXPECT_EQ(Logged("Blastmere: cannot read the ROM files"), 1) << AllReports();
    EXPECT_EQ(Logged("Blastmere: no ROM resource roms/blastmere/eerom"), 1) << AllReports();
    // The test process has no resources, so no image is handed to the
    // driver; only the start-up skip runs.
    EXPECT_EQ(CallsOf({"InitializeEerom", "InitializeImageRom", "InitializeRom", "InitializeCPU", "Initialize",
                       "SkipStartup", "RunForOneFrame"}),
              std::vector<std::string>{"SkipStartup"});
}

TEST_F(BlastmereTest, TheStateByteReportsAGameOnceAndTheScoreIsSixPackedDigits)
{
    TitleCabinet& c = Make();
    c.StartUp();
    // The score is stored low byte first with two decimal digits a byte: 0x56, 0x34, 0x12 reads as
    // 123456, where plain binary would give 1193046.
    faketitle::Board().Write(kScore, {0x56, 0x34, 0x12});
    faketitle::ClearCallLog();
    faketitle::AtFrame(faketitle::AfterFrames(1), kState, {0x18});
    faketitle::AtFrame(faketitle::AfterFrames(2), kState, {0x20});
    faketitle::AtFrame(faketitle::AfterFrames(3), kState, {0x30});
    // The state 0x30 is written a second time to check that a lasting state brings no second
    // report.
    faketitle::AtFrame(faketitle::AfterFrames(4), kState, {0x30});
    c.RunFrames(2);
    EXPECT_EQ(c.Field("inPlay"), "true");
    c.RunFrames(3);
    EXPECT_EQ(c.Field("inPlay"), "false");
    EXPECT_EQ(Logged("Game over with 123456 points"), 1) << AllReports();
    EXPECT_EQ(Logged("AchievementManager.ReportGameOver 123456 blastmere"), 1) << AllReports();
    // Two frames and then three have run since the log was cleared, hence 5. The score is read at
    // another address and does not count here.
    EXPECT_EQ(CountCalls("ReadMemBlock 63342 1"), 5) << "one state read a frame";
}

TEST_F(BlastmereTest, AStateThatFallsBackToZeroEndsNoGame)
{
    TitleCabinet& c = Make();
    c.StartUp();
    faketitle::AtFrame(faketitle::AfterFrames(1), kState, {0x18});
    // The zero lies between 0x18 and 0x20. Taking it for the end of the game would log a score and
    // clear inPlay.
    faketitle::AtFrame(faketitle::AfterFrames(2), kState, {0x00});
    faketitle::AtFrame(faketitle::AfterFrames(3), kState, {0x20});
    c.RunFrames(4);
    EXPECT_EQ(c.Field("inPlay"), "true");
    EXPECT_EQ(Logged("Game over with"), 0);
}

TEST_F(BlastmereTest, LeavingDuringAGameReportsTheScoreOnceThenDisposesOnce)
{
    TitleCabinet& c = Make();
    c.StartUp();
    // As packed digits 0x99 is 99, not 153.
    faketitle::Board().Write(kScore, {0x99, 0x00, 0x00});
    faketitle::AtFrame(faketitle::AfterFrames(1), kState, {0x18});
    c.RunFrames(2);
    faketitle::ClearCallLog();
    c.Destroy();
    EXPECT_EQ(Logged("AchievementManager.ReportGameOver 99 blastmere"), 1) << AllReports();
    const std::vector<std::string> calls = CallsOf({"ReadMemBlock", "Dispose"});
    // The score lives in the driver's memory, so it has to be read before Dispose.
    EXPECT_EQ(calls, (std::vector<std::string>{"ReadMemBlock 63210 3", "Dispose"}));
}

TEST_F(BlastmereTest, TheDriversKindDrivesTheSoundAction)
{
    TitleCabinet& c = Make();
    // A word carries the kind in its upper 16 bits and the id below; the expected text is the id,
    // then the kind. Kinds 10 and 13 take one off the id (0x0105 is 261 and becomes 260, 7 becomes
    // 6), while kind 11 leaves 7 as it is.
    const std::vector<SoundWord> cases = {
        {(3 << 16) | 0x0105, "261 3"},
        {(4 << 16) | 2, "2 4"},
        {(10 << 16) | 0x0105, "260 10"}, // a stop ends the loop one below
        {(13 << 16) | 7, "6 13"},
        {(16 << 16) | 0, "0 16"},
        {(11 << 16) | 7, "7 11"},
    };
    ExpectTranslations(c, cases);
}

TEST_F(BlastmereTest, TheScreenShowsTheMirroredCornerOfItsTexture)
{
    TitleCabinet& c = Make();
    // On a 512 texel texture these are 399.5 and 255.5, half a texel inside a corner of 400 by
    // 256. The horizontal coordinate falls from 0.78 to 0 within each pair, which mirrors the
    // picture.
    EXPECT_EQ(StartedScreenUVs(c), "0.7802734375 0; 0 0; 0.7802734375 0.4990234375; 0 0.4990234375");
    faketitle::ClearCallLog();
    c.RunFrames(1);
    EXPECT_EQ(CountCalls("Render 512 512"), 1);
}

TEST_F(BlastmereTest, AStoredTableGoesIntoTheDriversTenRows)
{
    TitleCabinet& c = Make();
    // The record alternates names and scores. The loop adds nine rows, 900 down to 100, to make
    // ten, and the record must be stored before StartUp, which passes the table on.
    std::string record = "[\"ZED\",123456";
    for (int i = 1; i < 10; ++i)
        record += ",\"ABC\"," + std::to_string(100 * (10 - i));
    record += "]";
    c.SetPref("p1blastmere_highscores", record);
    c.StartUp();
    // A row is a four-byte score, low byte first, then three letters: 123456 is 0x0001E240, so 40
    // E2 01 00. The table holds plain binary, unlike the packed digits of the running score.
    EXPECT_EQ(faketitle::Board().Block(kTableAddress, 7),
              (std::vector<uint8_t>{0x40, 0xE2, 0x01, 0x00, 'Z', 'E', 'D'}));
    // Row ten starts at 9 * 7 = 63 and fills the last 7 of the 70 bytes.
    EXPECT_EQ(faketitle::Board().Block(kTableAddress + 63, 7),
              (std::vector<uint8_t>{100, 0, 0, 0, 'A', 'B', 'C'}));
}
} // namespace

// The Tromplex cabinet over fake driver entry points: its per-player
// masks, the stick's diagonal window, coin and buttons, the kept player
// choice, the watch of the chosen player's game with its pending score, and
// the seven-digit high-score rows.
#include "tests/scripts/game/cabinets/titles/CabinetTitleTest.h"

#include "tests/scripts/game/cabinets/tromplex/TromplexFakeDriver.h"

using namespace titletest;

namespace
{
// The four addresses are places in the scripted board's memory that the tests write to play a
// game. The running byte starts and stops the game, the state byte set to 1 puts the player down,
// and flag A either brings a fallen player back or holds back the end of a stopped game.
constexpr uint32_t kState = 0xE4A2;
constexpr uint32_t kFlagA = 0xE4DD;
constexpr uint32_t kRunning = 0xE624;
// Seven bytes, one decimal digit in each, highest digit first: {0, 0, 1, 2, 3, 4, 5} reads as
// 12345. This is where player 0's score is read.
constexpr uint32_t kScore = 0xE64D;

// The image sizes matter to the tests: each loader logs the size it was given, so 32 here becomes
// "InitTiles 32" in the call log.
const TitleRow kTromplex = {.className = "Tromplex",
                            .buttons = "Button1,Button2",
                            .joysticks = "Joystick",
                            .roms = {{"tiles.bin", 32}, {"sprites.bin", 32}, {"program.bin", 32}}};

class TromplexTest : public CabinetTitleTest
{
protected:
    // Pass false to keep the preferences an earlier cabinet left behind; a second start in the
    // same test can only see a stored choice that way.
    TitleCabinet& Make(bool freshPrefs = true) { return MakeCabinet(kTromplex, true, freshPrefs); }
};

// Builds the log line expected from one frame. The bits are printed in decimal, so Bits(1,
// 0x010000) is "UpdateControls 1 65536".
std::string Bits(int player, int bits)
{
    return "UpdateControls " + std::to_string(player) + " " + std::to_string(bits);
}

// Player p's directions sit in byte p + 1 of the mask, that is, shifted left by 8 * (p + 1). Right
// is 0x02, so it becomes 0x0200 for player 0 and 0x02000000 for player 2.
TEST_F(TromplexTest, TheStickSetsTheCurrentPlayersDirectionsThroughTheDiagonalWindow)
{
    TitleCabinet& c = Make();
    c.StartUp();
    struct Case
    {
        int player;
        float x, y;
        int bits; // up 0x01, right 0x02, down 0x04, left 0x08 in the player's byte
    };
    // Two directions are expected when the axes are close in size, as in 0.5 and 0.4 or -0.3 and
    // -0.45. With 0.9 and 0.2 the weaker axis is dropped and just the stronger one sets a bit.
    const Case cases[] = {
        {0, 0.5f, 0.4f, 0x0200 | 0x0100},
        {0, 0.9f, 0.2f, 0x0200},
        {0, 0.2f, -0.9f, 0x0400},
        {0, -0.3f, -0.45f, 0x0800 | 0x0400},
        {0, 0.0f, 0.0f, 0},
        {1, -0.5f, 0.4f, 0x080000 | 0x010000},
        {2, 0.9f, 0.2f, 0x02000000},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(std::to_string(row.player) + " " + std::to_string(row.x) + "," + std::to_string(row.y));
        // The player changes on a cabinet that is already running, so the masks have to follow the
        // field without a restart.
        ASSERT_TRUE(c.SetField("currentPlayer", std::to_string(row.player)));
        ASSERT_TRUE(c.SetJoystick("Joystick", row.x, row.y));
        EXPECT_EQ(BitsOfNextFrame(), Bits(row.player, row.bits));
        // Centring the stick checks that the direction is gone on the next frame, and lets the
        // following row start from no bits.
        c.SetJoystick("Joystick", 0, 0);
        EXPECT_EQ(BitsOfNextFrame(), Bits(row.player, 0)) << "every bit lives for one emulated frame";
    }
}

// The buttons share the player's byte with the directions: 0x20 is the first button and 0x10 the
// second. For player 1 that byte is shifted by 16, which gives 0x200000 and 0x100000. The coin bit
// lies in the lowest byte, outside the players' bytes.
TEST_F(TromplexTest, CoinButtonsAndControllerGoThroughThePlayersMasks)
{
    TitleCabinet& c = Make();
    c.StartUp();
    ASSERT_TRUE(c.SetField("currentPlayer", "1"));
    struct Case
    {
        const char* letters;
        const char* button; // pressed on the screen, or null
        int bits;
    };
    const Case cases[] = {
        {"o", nullptr, 0x1},                  // G: a coin is bit 0x1, not the driver's coin call
        {"w", nullptr, 0x010000},             // up
        {"dx", nullptr, 0x020000 | 0x040000}, // right and down
        {"y", nullptr, 0x100000},             // A: second button
        {"h", nullptr, 0x100000},             // B
        {"u", nullptr, 0x200000},             // C: first button
        {"j", nullptr, 0x200000},             // D
        {"", "Button1", 0x200000},
        {"", "Button2", 0x100000},
    };
    // The same letters are typed after every row, whatever it pressed, and the frame after them
    // must carry no bits.
    const std::string releases = "eczqtrfnmpgv";
    for (const Case& row : cases)
    {
        SCOPED_TRACE(std::string(row.letters) + (row.button ? row.button : ""));
        c.Type(row.letters);
        if (row.button)
        {
            ASSERT_TRUE(c.Point(row.button, 1));
            ASSERT_TRUE(c.Point(row.button, 2));
            ASSERT_TRUE(c.Point(row.button, 3));
        }
        EXPECT_EQ(BitsOfNextFrame(), Bits(1, row.bits));
        c.Type(releases);
        EXPECT_EQ(BitsOfNextFrame(), Bits(1, 0));
    }
    // Checked after all the rows, so neither the coin letter nor a button may have reached the
    // driver's own coin call.
    EXPECT_EQ(faketitle::CountCalls("AddCoin"), 0);
}

// One press has two effects: a driver call naming the player, and the first button's bit in the
// next frame's controls. For player 2 the bit is 0x20 shifted by 24, or 0x20000000.
TEST_F(TromplexTest, PressStartCallsTheDriverAndJoinsWithTheFirstButton)
{
    TitleCabinet& c = Make();
    c.StartUp();
    ASSERT_TRUE(c.SetField("currentPlayer", "2"));
    faketitle::ClearCallLog();
    c.Invoke("PressStart");
    EXPECT_EQ(CallsOf({"PressStart"}), std::vector<std::string>{"PressStart 2"});
    EXPECT_EQ(BitsOfNextFrame(), Bits(2, 0x20000000));
}

// Three cabinets run one after another over the same preferences. The first turns a stored 7 into
// 2, the highest slot, and leaves with 0; the second finds 0 and leaves with 2; the third finds 2.
// Trying both values shows that the choice comes from storage and not from a fixed default.
TEST_F(TromplexTest, TheChosenPlayerIsKeptAndAStoredValueIsKeptToTheThreeSlots)
{
    {
        TitleCabinet& c = Make();
        c.SetPrefInt("tromplex_player", 7);
        c.StartUp();
        EXPECT_EQ(c.Field("currentPlayer"), "2") << "a stored 7 would index past the masks";
        // The 17 characters cover the call, the player and the space after it, so the bits
        // themselves are left out of the comparison.
        EXPECT_EQ(BitsOfNextFrame().substr(0, 17), "UpdateControls 2 ");
        ASSERT_TRUE(c.SetField("currentPlayer", "0"));
        c.RemoveRomFolder();
        // The choice is stored when the cabinet goes away, so this has to happen before the next
        // Make(false) reads it.
        c.Destroy();
    }
    // Resets the fake driver for the next cabinet; the stored preferences survive it, as the next
    // check shows.
    faketitle::Reset();
    {
        TitleCabinet& c = Make(false);
        c.StartUp();
        EXPECT_EQ(c.Field("currentPlayer"), "0") << "leaving stored the choice";
        ASSERT_TRUE(c.SetField("currentPlayer", "2"));
        c.RemoveRomFolder();
        c.Destroy();
    }
    faketitle::Reset();
    TitleCabinet& c = Make(false);
    c.StartUp();
    EXPECT_EQ(c.Field("currentPlayer"), "2");
}

// A fallen player's score stays pending until the player is back, and the score then on the board
// decides. If it is 0 the old game ended and the pending 12345 is reported; if 12345 still stands,
// the player continued and nothing is reported.
TEST_F(TromplexTest, AFallenPlayersScoreIsReportedOnlyWhenItsGameEnded)
{
    struct Case
    {
        std::vector<uint8_t> scoreWhenBack;
        int reports;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0}, 1}, // back at 0: that game ended
        {{0, 0, 1, 2, 3, 4, 5}, 0}, // still standing: the player continued
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.reports);
        TitleCabinet& c = Make();
        c.StartUp();
        faketitle::AtFrame(faketitle::AfterFrames(1), kRunning, {1});
        faketitle::AtFrame(faketitle::AfterFrames(2), kScore, {0, 0, 1, 2, 3, 4, 5});
        faketitle::AtFrame(faketitle::AfterFrames(2), kState, {1}); // down
        faketitle::AtFrame(faketitle::AfterFrames(5), kScore, {row.scoreWhenBack[0], row.scoreWhenBack[1],
                                                             row.scoreWhenBack[2], row.scoreWhenBack[3],
                                                             row.scoreWhenBack[4], row.scoreWhenBack[5],
                                                             row.scoreWhenBack[6]});
        faketitle::AtFrame(faketitle::AfterFrames(5), kFlagA, {1});
        // Stops between the fall at frame 2 and the return at frame 5, the stretch in which the
        // pending score can be seen.
        c.RunFrames(2);
        EXPECT_EQ(c.Field("playerDown"), "true");
        EXPECT_EQ(c.Field("pendingScore"), "12345");
        EXPECT_EQ(c.Invoke("get_InPlay"), "false");
        c.RunFrames(6);
        EXPECT_EQ(c.Field("playerDown"), "false");
        // The report must carry the pending 12345 although the board already shows 0 in the first
        // row.
        EXPECT_EQ(Logged("AchievementManager.ReportGameOver 12345 tromplex"), row.reports) << AllReports();
        c.RemoveRomFolder();
        c.Destroy();
        faketitle::Reset();
        // Without this the report from the first row would be counted in the second, which expects
        // none.
        scripttest::ClearReports();
    }
}

// The running byte drops at frame 3 while flag A is set from frame 2 to frame 6. After five frames
// the game must still count as active; after eight it has ended, and the digits {0, 0, 0, 3, 0, 0,
// 0} are reported as 3000.
TEST_F(TromplexTest, AGameThatStopsWaitsForFlagAThenReportsTheStandingScore)
{
    TitleCabinet& c = Make();
    c.StartUp();
    faketitle::AtFrame(faketitle::AfterFrames(1), kRunning, {1});
    faketitle::AtFrame(faketitle::AfterFrames(2), kScore, {0, 0, 0, 3, 0, 0, 0});
    faketitle::AtFrame(faketitle::AfterFrames(2), kFlagA, {1});
    faketitle::AtFrame(faketitle::AfterFrames(3), kRunning, {0});
    faketitle::AtFrame(faketitle::AfterFrames(6), kFlagA, {0});
    c.RunFrames(5);
    EXPECT_EQ(c.Field("gameActive"), "true") << "flag A holds the end back";
    // The shorter text matches a report with any score, so an early one with a wrong number would
    // be caught too.
    EXPECT_EQ(Logged("ReportGameOver"), 0);
    c.RunFrames(3);
    EXPECT_EQ(c.Field("gameActive"), "false");
    EXPECT_EQ(Logged("AchievementManager.ReportGameOver 3000 tromplex"), 1) << AllReports();
}

// A row takes seven bytes, so the three rows fill the 21-byte table. The names are dropped, an
// empty row becomes seven zeros, and 9999999 is the largest score that fits.
TEST_F(TromplexTest, HighScoreRowsAreSevenDigitsWithoutNames)
{
    TitleCabinet& c = Make();
    c.SetPref("p1tromplex_highscores", "[\"ACE\",12345,\"\",0,\"BOB\",9999999]");
    c.StartUp();
    EXPECT_EQ(faketitle::Board().Block(kTableAddress, kTableBytes),
              (std::vector<uint8_t>{0, 0, 1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9, 9, 9, 9}));
}

// The nines are written before the start so that a zero table proves the cabinet wrote it. On
// saving, each row gets an empty name because the board holds none.
TEST_F(TromplexTest, TheFirstStartWritesAnAllZeroTableAndTheBoardsRowsAreSaved)
{
    TitleCabinet& c = Make();
    faketitle::Board().Write(kTableAddress, {9, 9, 9, 9, 9, 9, 9});
    c.StartUp();
    EXPECT_EQ(faketitle::Board().Block(kTableAddress, kTableBytes), std::vector<uint8_t>(kTableBytes, 0));
    faketitle::Board().Write(kTableAddress, {0, 0, 1, 2, 3, 4, 5});
    EXPECT_EQ(c.Invoke("SaveHighScoresIfChanged"), "");
    EXPECT_EQ(c.Pref("p1tromplex_highscores"), "[\"\",12345,\"\",0,\"\",0]");
}

// The table read back from the board must compare equal to the loaded one, or each save would
// rewrite it. Offset 7 is the start of the second row, so the later write changes its score from 0
// to 10 and the save goes through.
TEST_F(TromplexTest, ALoadedTableOfNamelessRowsIsNotSavedAgainUnchanged)
{
    TitleCabinet& c = Make();
    c.SetPref("p1tromplex_highscores", "[\"\",3000,\"\",0,\"\",0]");
    c.StartUp();
    EXPECT_EQ(c.Invoke("SaveHighScoresIfChanged"), "");
    EXPECT_EQ(Logged("tromplex: high scores unchanged"), 1) << AllReports();
    faketitle::Board().Write(kTableAddress + 7, {0, 0, 0, 0, 0, 1, 0});
    EXPECT_EQ(c.Invoke("SaveHighScoresIfChanged"), "");
    EXPECT_EQ(c.Pref("p1tromplex_highscores"), "[\"\",3000,\"\",10,\"\",0]");
}

// The loaders run in order and stop at the first 0, so InitProgram is missing from the log.
// SkipStartup is still called, but the two frames asked for never reach the driver.
TEST_F(TromplexTest, ARefusedImageStillSkipsTheStartupButRunsNoFrame)
{
    TitleCabinet& c = Make();
    faketitle::SetAnswer("InitSprites", 0);
    c.StartUp();
    c.RunFrames(2);
    EXPECT_EQ(CallsOf({"Initialize", "InitTiles", "InitSprites", "InitProgram", "SkipStartup", "RunForOneFrame"}),
              (std::vector<std::string>{"Initialize 512 512", "InitTiles 32", "InitSprites 32", "SkipStartup"}));
    EXPECT_EQ(c.Field("initialized"), "false");
    EXPECT_EQ(Logged("Tromplex: ROM images refused"), 1) << AllReports();
}

// Player 0 is read first to show that the score is there to be found. Indices 3 and -1 then give 0
// and false without a memory read; the log is cleared in between so that the valid read is not
// counted.
TEST_F(TromplexTest, AnOutOfRangePlayerReadsNothing)
{
    TitleCabinet& c = Make();
    c.StartUp();
    faketitle::Board().Write(kScore, {0, 0, 0, 0, 0, 0, 7});
    EXPECT_EQ(c.Invoke("ReadScore", 0), "7");
    faketitle::ClearCallLog();
    EXPECT_EQ(c.Invoke("ReadScore", 3), "0");
    EXPECT_EQ(c.Invoke("ReadPlayerFlagA", -1), "false");
    EXPECT_EQ(faketitle::CountCalls("ReadMemBlock"), 0);
    EXPECT_EQ(Logged("Tromplex: no player 3"), 1) << AllReports();
}
} // namespace

// The Hoopstrel cabinet over fake driver entry points: the 8-way stick and
// its diagonal band, the held and the pulsed button, the start-up order and
// its refusals, the game's start and end flags and the weighted score, the
// high-score rows carried as texts of seven numbers, and the screen's
// planes.
#include "tests/scripts/game/cabinets/titles/CabinetTitleTest.h"

using namespace titletest;

namespace
{
// The flag is read as a level, not as a change: while it stays set and no game is open, the next
// frame begins one.
constexpr uint32_t kStarted = 0x60144;
// This flag counts only while a game is open; set without one, it is ignored.
constexpr uint32_t kEnded = 0x6053E;
// The table is 40 rows of 20 bytes, so the last row begins 780 bytes further on.
constexpr uint32_t kTable = 0x62CF0;

const TitleRow kHoopstrel = {.className = "Hoopstrel",
                             .gameId = "hoopstrel",
                             .buttons = "Button1,Button2",
                             .joysticks = "Joystick",
                             .roms = {{"gfx.bin", 300}, {"rom.bin", 200}}};

class HoopstrelTest : public CabinetTitleTest
{
protected:
    TitleCabinet& Make(bool roms = true) { return MakeCabinet(kHoopstrel, roms); }
};

TEST_F(HoopstrelTest, TheStickAndTheControllerSetTheirBits)
{
    TitleCabinet& c = Make();
    c.StartUp();
    // The sizes of the two axes are compared: when they differ by less than 0.2 both bits are set,
    // otherwise only that of the larger. So 0.5 and 0.4 give both, 0.9 and 0.4 only the first. A
    // centred stick gives nothing although its axes are equal, and 0.3 on one axis is already
    // enough for a direction.
    const std::vector<StickCase> cases = {
        {0, 0, "", 0},
        {0.5f, 0.4f, "", 0x10 | 0x80}, // within 0.2 of a diagonal
        {0.9f, 0.4f, "", 0x10},
        {0, 0.3f, "", 0x80},
        {-0.3f, -0.35f, "", 0x20 | 0x40},
        {-0.1f, -0.9f, "", 0x40},
        {0, 0, "w", 0x80},
        {0, 0, "x", 0x40},
        {0, 0, "a", 0x20},
        {0, 0, "d", 0x10},
        {0, 0, "u", 0x100}, // C
        {0, 0, "j", 0x100}, // D
        {0, 0, "y", 0x200}, // A, held until let go
        {0, 0, "h", 0x200}, // B
    };
    // The A and B rows need these letters: their bit outlives the frame and would otherwise leak
    // into the next case.
    const std::string releases = "eczqtrfnmpgv";
    ExpectBitsForOneFrame(cases, releases);
}

TEST_F(HoopstrelTest, Button1IsHeldAndButton2PulsesOnePress)
{
    TitleCabinet& c = Make();
    c.StartUp();
    ASSERT_TRUE(c.Point("Button1", 1));
    EXPECT_EQ(BitsOfNextFrame(), Bits(0x200));
    EXPECT_EQ(BitsOfNextFrame(), Bits(0x200)) << "beside a controller reader that holds nothing";
    // Event 4 leaves the hold alone, while event 6 below ends it.
    ASSERT_TRUE(c.Point("Button1", 4));
    EXPECT_EQ(BitsOfNextFrame(), Bits(0x200));
    ASSERT_TRUE(c.Point("Button1", 6));
    EXPECT_EQ(BitsOfNextFrame(), Bits(0));

    ASSERT_TRUE(c.Point("Button2", 1));
    EXPECT_EQ(BitsOfNextFrame(), Bits(0x100));
    EXPECT_EQ(BitsOfNextFrame(), Bits(0)) << "held down, the bit is there in the frame of the press only";
    // The release is checked as well, since it must not send a second pulse.
    ASSERT_TRUE(c.Point("Button2", 2));
    EXPECT_EQ(BitsOfNextFrame(), Bits(0));
}

TEST_F(HoopstrelTest, CoinAndStartGoToTheCurrentPlayersSlot)
{
    TitleCabinet& c = Make();
    c.StartUp();
    ASSERT_TRUE(c.SetField("currentPlayer", "1"));
    faketitle::ClearCallLog();
    c.Type("o");
    c.RunFrames(1);
    // The start is invoked separately because the coin does not press it here. If it did, the list
    // would hold two starts.
    c.Invoke("PressStart");
    EXPECT_EQ(CallsOf({"AddCoin", "PressStart"}), (std::vector<std::string>{"AddCoin 1", "PressStart 1"}));
}

TEST_F(HoopstrelTest, TheImagesLoadInOrderAndARefusedOneStopsTheLoadsButNotTheStartUpSkip)
{
    // BadHandle is among the names so that a driver call made with another handle adds a line and
    // breaks the comparison.
    const std::vector<const char*> order = {"Initialize", "InitializeGfx", "InitializeRom", "SkipStartup", "BadHandle"};
    {
        TitleCabinet& c = Make();
        c.StartUp();
        c.RunFrames(1);
        EXPECT_EQ(CallsOf({order[0], order[1], order[2], order[3], order[4]}),
                  (std::vector<std::string>{"Initialize 512 512", "InitializeGfx 300", "InitializeRom 200",
                                            "SkipStartup"}));
        EXPECT_GE(CountCalls("RunForOneFrame"), 1);
        EXPECT_EQ(c.Field("highScoreRowCount"), "40");
        EXPECT_EQ(c.Field("highScoreRowSize"), "20");
        // The number is 0xFFFFFDFF, all bits except 0x200, which is the held button's bit.
        EXPECT_EQ(c.Field("releaseMask"), "4294966783") << "0x200 is not cleared after a frame";
        EXPECT_EQ(c.Field("targetFrameRate"), "30");
        c.Destroy();
    }
    struct Case
    {
        const char* refused;
        std::vector<std::string> calls;
    };
    // Without a handle there is nothing to skip the start-up on, so a refused Initialize ends the
    // list at once. A refused loader ends only the loading. The last row has the same calls as a
    // successful start, so only the checks on the frames and on the initialized field tell them
    // apart.
    const Case cases[] = {
        {"Initialize", {"Initialize 512 512"}},
        {"InitializeGfx", {"Initialize 512 512", "InitializeGfx 300", "SkipStartup"}},
        {"InitializeRom", {"Initialize 512 512", "InitializeGfx 300", "InitializeRom 200", "SkipStartup"}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.refused);
        // The answer scripted for the previous row has to be forgotten, since each row expects the
        // calls before its own refusal to succeed.
        faketitle::Reset();
        TitleCabinet& c = Make();
        faketitle::SetAnswer(row.refused, 0);
        c.StartUp();
        c.RunFrames(2);
        EXPECT_EQ(CallsOf({order[0], order[1], order[2], order[3], order[4]}), row.calls);
        EXPECT_EQ(CountCalls("RunForOneFrame"), 0);
        EXPECT_EQ(c.Field("initialized"), "false");
        c.RemoveRomFolder();
        c.Destroy();
    }
}

TEST_F(HoopstrelTest, TheFlagsReportAGameOnceWithTheWeightedScore)
{
    TitleCabinet& c = Make();
    c.StartUp();
    // 1 x 1000 + 2 x 1005 + 3 x 1000 + 4 x 1000: the second counter weighs more.
    faketitle::Board().SetByte(0x60393, 1);
    faketitle::Board().SetByte(0x60395, 2);
    faketitle::Board().SetByte(0x60373, 3);
    faketitle::Board().SetByte(0x60399, 4);
    // The end flag is set before any start, so the first frames check it alone and the later start
    // finds it already up.
    faketitle::Board().SetByte(kEnded, 1);
    c.RunFrames(2);
    EXPECT_EQ(Logged("ReportGameOver"), 0) << "the end flag without a start reports nothing";
    faketitle::AtFrame(faketitle::AfterFrames(1), kStarted, {1});
    c.RunFrames(1);
    EXPECT_EQ(c.Field("gameInProgress"), "true");
    EXPECT_EQ(Logged("ReportGameOver"), 0) << "the end is looked for from the frame after the start";
    c.RunFrames(1);
    EXPECT_EQ(Logged("AchievementManager.ReportGameOver 10010 hoopstrel"), 1) << AllReports();
    EXPECT_EQ(c.Field("gameInProgress"), "false");

    // With the end flag cleared and the start flag untouched, one frame is enough to open the
    // second game.
    faketitle::Board().SetByte(kEnded, 0);
    c.RunFrames(1);
    EXPECT_EQ(c.Field("gameInProgress"), "true") << "the start flag still set begins the next one";
    // Both flags change in the same frame. The open game ends although its start flag is gone, and
    // the two further frames must not report it again, so the total is 2.
    faketitle::AtFrame(faketitle::AfterFrames(1), kStarted, {0});
    faketitle::AtFrame(faketitle::AfterFrames(1), kEnded, {1});
    c.RunFrames(3);
    EXPECT_EQ(Logged("AchievementManager.ReportGameOver 10010 hoopstrel"), 2) << AllReports();
}

TEST_F(HoopstrelTest, LeavingDuringAGameReportsTheScoreOnceThenDisposesOnce)
{
    TitleCabinet& c = Make();
    c.StartUp();
    // Only the second counter is set, which shows its weight by itself: 10 x 1005 = 10050.
    faketitle::Board().SetByte(0x60395, 10);
    faketitle::AtFrame(faketitle::AfterFrames(1), kStarted, {1});
    // The first frame opens the game and the second finds no end flag, so the game is still open
    // when the cabinet is left.
    c.RunFrames(2);
    faketitle::ClearCallLog();
    c.Destroy();
    EXPECT_EQ(Logged("AchievementManager.ReportGameOver 10050 hoopstrel"), 1) << AllReports();
    EXPECT_EQ(CountCalls("Dispose"), 1);
    EXPECT_EQ(CountCalls("BadHandle"), 0);
}

TEST_F(HoopstrelTest, RowsCarrySevenKeptBytesAsTextWithScoreZero)
{
    TitleCabinet& c = Make();
    c.StartUp();
    // The default table: 0x24 at offsets 1, 3 and 5 of every row.
    std::vector<uint8_t> row(20, 0);
    row[1] = row[3] = row[5] = 0x24;
    EXPECT_EQ(faketitle::Board().Block(kTable, 20), row);
    // The last row is checked too, at 39 x 20 = 780 bytes, so the default has to fill the whole
    // table.
    EXPECT_EQ(faketitle::Board().Block(kTable + 39 * 20, 20), row);

    // Bytes 1 to 7 at the kept offsets, the others set too: the saved row is
    // the seven numbers with score 0.
    std::vector<uint8_t> board(20, 0xEE);
    // The kept offsets are the odd ones from 1 to 13. The 0xEE in the other bytes would appear in
    // the saved text as 238 if a wrong offset were read.
    for (int k = 0; k < 7; ++k)
        board[1 + 2 * k] = uint8_t(k + 1);
    faketitle::Board().Write(kTable, board.data(), 20);
    c.Invoke("SaveHighScoresIfChanged");
    const std::string saved = c.Pref("p1hoopstrel_highscores");
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the record. The second row is still the default one, where 0x24 reads as 36.
    EXPECT_EQ(saved.rfind("[\"1|2|3|4|5|6|7\",0,\"36|36|36|0|0|0|0\",0,", 0), 0u) << saved;

    // Written back, the other thirteen bytes are zero.
    faketitle::Board().Clear();
    // The board was wiped before this call, so the seven numbers can come back only from the
    // stored record.
    c.Invoke("LoadHighScoresIntoBoard");
    std::vector<uint8_t> expected(20, 0);
    for (int k = 0; k < 7; ++k)
        expected[1 + 2 * k] = uint8_t(k + 1);
    EXPECT_EQ(faketitle::Board().Block(kTable, 20), expected);
}

TEST_F(HoopstrelTest, ARowTextOfOtherThanSevenNumbersIsNotWritten)
{
    TitleCabinet& c = Make();
    std::string record = "[\"1|2|3\",0,\"300|x|5|6|7|8|9\",0";
    // The remaining 38 rows are well formed and bring the record to the 40 rows of the table.
    for (int i = 2; i < 40; ++i)
        record += ",\"0|0|0|0|0|0|0\",0";
    record += "]";
    c.SetPref("p1hoopstrel_highscores", record);
    c.StartUp();
    EXPECT_EQ(Logged("a high-score row is not seven numbers: 1|2|3"), 1) << AllReports();
    // The row is left out whole: neither its three numbers nor the default 0x24 bytes are put on
    // the board.
    EXPECT_EQ(faketitle::Board().Block(kTable, 20), std::vector<uint8_t>(20, 0));
    std::vector<uint8_t> second(20, 0);
    // The second row has seven parts, so it is written. Its 300 and its x become 0 at offsets 1
    // and 3, and 5 to 9 follow at offsets 5 to 13.
    second[5] = 5, second[7] = 6, second[9] = 7, second[11] = 8, second[13] = 9;
    EXPECT_EQ(faketitle::Board().Block(kTable + 20, 20), second) << "numbers that do not fit a byte give 0";
}

TEST_F(HoopstrelTest, ThePlanesGoToTheirTexturesAndTheMeshIsMirrored)
{
    TitleCabinet& c = Make();
    // The first coordinate runs from 1 to 0 where an unmirrored mesh has 0 to 1; the second keeps
    // its direction, and the whole texture is shown.
    EXPECT_EQ(StartedScreenUVs(c), "1 0; 0 0; 1 1; 0 1");
    faketitle::ClearCallLog();
    c.RunFrames(1);
    // Each plane is drawn once in a frame, the background first.
    EXPECT_EQ(CallsOf({"RenderBackground", "RenderForeground"}),
              (std::vector<std::string>{"RenderBackground 512 512", "RenderForeground 512 512"}));
}
} // namespace

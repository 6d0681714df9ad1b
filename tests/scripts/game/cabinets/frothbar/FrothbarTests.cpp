// The Frothbar cabinet over fake driver entry points: its stick, buttons and
// controller, the repeating direction buttons and their tints, coin and
// start, its start-up order, its game watch and score, its sound words and
// its screen remap.
#include "tests/scripts/game/cabinets/titles/CabinetTitleTest.h"

#include "tests/scripts/game/cabinets/frothbar/FrothbarFakeDriver.h"

using namespace titletest;

namespace
{
// Six bytes from here hold the score, one decimal digit per byte with the highest digit first: {0,
// 1, 2, 3, 4, 5} is reported as 12345.
constexpr uint32_t kScore = 0xE3F5;
// Any non-zero value here means a game is running. A game ends on the change back to zero, not on
// the zero itself.
constexpr uint32_t kState = 0xE4A7;
const char* const kButtons = "Button1,UpButton,DownButton,LeftButton,RightButton";
// Typed as a whole, this lets go of every controller letter the tests press, so a case need not
// know which letter it has to undo.
const std::string kReleases = "eczqtrfnmpgv";

const TitleRow kFrothbar = {.className = "Frothbar",
                            .buttons = kButtons,
                            .joysticks = "Joystick",
                            .roms = {{"tiles.bin", 0x8000}, {"sprites.bin", 0x20000}, {"program.bin", 0xE000}}};

// A cabinet with its services, its five buttons, its joystick and a
// controller reader, and a ROM set its fakes accept.
class FrothbarTest : public CabinetTitleTest
{
protected:
    TitleCabinet& Make(bool roms = true) { return MakeCabinet(kFrothbar, roms); }
};

TEST_F(FrothbarTest, StickAndControllerSetTheirBitsForOneFrame)
{
    TitleCabinet& c = Make();
    c.StartUp();
    // Each axis is compared with the threshold on its own, so a diagonal sets two bits: (-1, 1)
    // gives 0x0200 | 0x0800 = 0x0A00. The value 0.5 has an exact float form, so the first row
    // really sits on the limit and shows that the comparison is strict.
    const std::vector<StickCase> cases = {
        {0.5f, 0.5f, "", 0}, // the threshold itself is no direction
        {0.51f, 0, "", 0x0100},
        {-0.51f, 0, "", 0x0200},
        {0, -0.51f, "", 0x0400},
        {0, 0.51f, "", 0x0800},
        {-1, 1, "", 0x0200 | 0x0800},
        {0, 0, "w", 0x0800},
        {0, 0, "x", 0x0400},
        {0, 0, "a", 0x0200},
        {0, 0, "d", 0x0100},
        {0, 0, "dw", 0x0100 | 0x0800},
    };
    ExpectBitsForOneFrame(cases, kReleases, "a direction lives for one emulated frame");
}

TEST_F(FrothbarTest, TheActionBitStaysFromPressToRelease)
{
    TitleCabinet& c = Make();
    c.StartUp();
    // The mask is what survives the clearing after a frame seen from the other side: it holds the
    // bits to clear, so 0x1000 is left out and the value is 0xFFFFEFFF, 4294963199 in the field's
    // decimal text.
    EXPECT_EQ(c.Field("releaseMask"), std::to_string(0xFFFFFFFFu & ~0x1000u));
    // Each of the controller's A to F holds it; letting go of all clears it.
    for (const char* press : {"y", "h", "u", "j", "i", "k"})
    {
        SCOPED_TRACE(press);
        c.Type(press);
        EXPECT_EQ(BitsOfNextFrame(), Bits(0x1000));
        EXPECT_EQ(BitsOfNextFrame(), Bits(0x1000)) << "held: set again";
        // The bit is outside the release mask, so no number of frames would clear it; only these
        // releases do, and the next letter then starts from zero.
        c.Type(kReleases);
        EXPECT_EQ(BitsOfNextFrame(), Bits(0));
    }
    // The on-screen button: press to release, tap or release-off; a move
    // changes nothing.
    for (int end : {2, 3, 6})
    {
        // Each pass ends with the bit at zero, which is what the next pass needs for its own press
        // to prove anything.
        SCOPED_TRACE(end);
        ASSERT_TRUE(c.Point("Button1", 1));
        EXPECT_EQ(BitsOfNextFrame(), Bits(0x1000));
        ASSERT_TRUE(c.Point("Button1", 5));
        EXPECT_EQ(BitsOfNextFrame(), Bits(0x1000)) << "it persists across frames";
        ASSERT_TRUE(c.Point("Button1", end));
        EXPECT_EQ(BitsOfNextFrame(), Bits(0));
    }
}

TEST_F(FrothbarTest, LeftAndRightRepeatEveryFrameUntilLetGo)
{
    TitleCabinet& c = Make();
    c.StartUp();
    struct Case
    {
        const char* button;
        int bit;
        int end; // the event that stops the repeat
    };
    // The left button goes through all three ending events; the right button needs one row to show
    // that it repeats its own bit.
    const Case cases[] = {
        {"LeftButton", 0x0200, 2}, {"LeftButton", 0x0200, 3}, {"LeftButton", 0x0200, 6},
        {"RightButton", 0x0100, 2},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(std::string(row.button) + " ended by " + std::to_string(row.end));
        ASSERT_TRUE(c.Point(row.button, 1));
        for (int frame = 0; frame < 4; ++frame)
        {
            // The move comes halfway, so two frames show the repeat before it and two more show
            // that it goes on afterwards.
            if (frame == 2)
                ASSERT_TRUE(c.Point(row.button, 5)); // a move-off does not stop it
            EXPECT_EQ(BitsOfNextFrame(), Bits(row.bit)) << "frame " << frame;
        }
        ASSERT_TRUE(c.Point(row.button, row.end));
        // This frame runs unchecked: the test asks for zero from the second frame after the
        // release, not from the first. The two checks that follow then make sure that the repeat
        // does not come back.
        c.RunFrames(1);
        EXPECT_EQ(BitsOfNextFrame(), Bits(0));
        EXPECT_EQ(BitsOfNextFrame(), Bits(0));
    }
}

TEST_F(FrothbarTest, UpAndDownPressOnceAndLightUpUntilReleased)
{
    TitleCabinet& c = Make();
    c.StartUp();
    // The orientation is set outside the cabinet's own controls, so the value found here is kept
    // and put back at the end for the tests that follow.
    const int before = c.Orientation();
    // The orientation has to be set before the controls are built again, because the
    // half-transparent tints expected below belong to the layout built under it.
    c.SetOrientation(3);
    c.BuildControls(kButtons, "Joystick", true); // the tints follow the orientation of the layout
    const std::string white = "1 1 1 0.5";
    const std::string yellow = "1 0.922 0.016 0.5";
    for (auto [button, bit] : {std::pair{"UpButton", 0x0800}, std::pair{"DownButton", 0x0400}})
    {
        SCOPED_TRACE(button);
        ASSERT_TRUE(c.Point(button, 1));
        EXPECT_EQ(c.Tint(button), yellow);
        // The bit and the tint have separate lives: the bit is gone after one frame, while the
        // tint stays until the release event. This is the difference from the left and right
        // buttons, which set their bit again in each frame.
        EXPECT_EQ(BitsOfNextFrame(), Bits(bit));
        EXPECT_EQ(BitsOfNextFrame(), Bits(0)) << "one emulated frame only";
        EXPECT_EQ(c.Tint(button), yellow) << "lit while held";
        ASSERT_TRUE(c.Point(button, 2));
        EXPECT_EQ(c.Tint(button), white);
    }
    c.SetOrientation(before);
}

TEST_F(FrothbarTest, TheTintsAreHalfTransparentInLandscapeOnly)
{
    TitleCabinet& c = Make();
    const int before = c.Orientation();
    struct Case
    {
        int orientation;
        const char* normal;
        const char* pressed;
        const char* normalField;
        const char* pressedField;
    };
    // Each colour appears twice: as the tint read from the control, and as the text of the
    // cabinet's colour field with three decimals. Only the alpha changes between the rows, 1 for
    // orientations 1 and 2 and 0.5 for 3 and 4.
    const Case cases[] = {
        {1, "1 1 1 1", "1 0.922 0.016 1", "RGBA(1.000, 1.000, 1.000, 1.000)", "RGBA(1.000, 0.922, 0.016, 1.000)"},
        {2, "1 1 1 1", "1 0.922 0.016 1", "RGBA(1.000, 1.000, 1.000, 1.000)", "RGBA(1.000, 0.922, 0.016, 1.000)"},
        {3, "1 1 1 0.5", "1 0.922 0.016 0.5", "RGBA(1.000, 1.000, 1.000, 0.500)", "RGBA(1.000, 0.922, 0.016, 0.500)"},
        {4, "1 1 1 0.5", "1 0.922 0.016 0.5", "RGBA(1.000, 1.000, 1.000, 0.500)", "RGBA(1.000, 0.922, 0.016, 0.500)"},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.orientation);
        c.SetOrientation(row.orientation);
        // The controls are built again in each pass, since the tints are chosen for the
        // orientation in force at that time.
        c.BuildControls(kButtons, "Joystick", true);
        EXPECT_EQ(c.Field("normalTint"), row.normalField);
        EXPECT_EQ(c.Field("pressedTint"), row.pressedField);
        ASSERT_TRUE(c.Point("LeftButton", 1));
        EXPECT_EQ(c.Tint("LeftButton"), row.pressed);
        // Event 6 is used here, where the up and down test uses 2, so both endings are shown to
        // bring the normal tint back.
        ASSERT_TRUE(c.Point("LeftButton", 6));
        EXPECT_EQ(c.Tint("LeftButton"), row.normal);
    }
    c.SetOrientation(before);
}

TEST_F(FrothbarTest, ACoinInsertsForTheCurrentPlayerThenPressesStart)
{
    TitleCabinet& c = Make();
    c.StartUp();
    // Player 1 is chosen because a call with a fixed 0 would pass unnoticed for player 0.
    ASSERT_TRUE(c.SetField("currentPlayer", "1"));
    faketitle::ClearCallLog();
    c.Type("o"); // G: the controller's coin
    c.RunFrames(1);
    // One letter gives both calls, and the comparison also fixes their order: the coin has to come
    // before the start.
    EXPECT_EQ(CallsOf({"AddCoin", "PressStart"}), (std::vector<std::string>{"AddCoin 1", "PressStart 1"}));
}

TEST_F(FrothbarTest, TheImagesLoadInOrderAndTheStartupSkipRunsEvenOverARefusedSet)
{
    {
        TitleCabinet& c = Make();
        c.StartUp();
        // The sizes are those of the ROM row in decimal: 0x8000 is 32768, 0x20000 is 131072 and
        // 0xE000 is 57344. A swapped pair of files would therefore show.
        EXPECT_EQ(CallsOf({"Initialize", "InitTiles", "InitSprites", "InitProgram", "SkipStartup"}),
                  (std::vector<std::string>{"Initialize 512 512", "InitTiles 32768", "InitSprites 131072",
                                            "InitProgram 57344", "SkipStartup"}));
        EXPECT_EQ(c.Field("initialized"), "true");
        EXPECT_EQ(c.Field("highScoreRowCount"), "10");
        EXPECT_EQ(c.Field("highScoreRowSize"), "7");
        EXPECT_EQ(Logged("Frothbar: ROM set loaded"), 1) << AllReports();
        cabinet->RemoveRomFolder();
        cabinet->Destroy();
    }
    // The calls and reports of the first cabinet must go before the second starts, or they would
    // be counted in the lists and totals below.
    faketitle::Reset();
    scripttest::ClearReports();
    TitleCabinet& c = Make();
    // The loaders run during StartUp, so the refusal has to be in place before it.
    faketitle::SetAnswer("InitTiles", 0);
    c.StartUp();
    c.RunFrames(2);
    EXPECT_EQ(CallsOf({"Initialize", "InitTiles", "InitSprites", "InitProgram", "SkipStartup", "RunForOneFrame"}),
              (std::vector<std::string>{"Initialize 512 512", "InitTiles 32768", "SkipStartup"}))
        << "no loader after a refusal, the start-up skip, no frame";
    EXPECT_EQ(c.Field("initialized"), "false");
    EXPECT_EQ(Logged("Frothbar: ROM set refused"), 1) << AllReports();
}

TEST_F(FrothbarTest, AMissingRomFileFallsBackToTheResources)
{
    TitleCabinet& c = Make(false);
    // Only the first of the three files exists. Files are read and handed over one at a time, so
    // the tiles reach the driver before the missing sprites are noticed.
    c.WriteRom("tiles.bin", 0x8000);
    c.StartUp();
    EXPECT_EQ(Logged("Frothbar: cannot read the ROM files"), 1) << AllReports();
    // The tiles file was read and loaded; the test process has no
    // resources, so no further image reaches the driver; the start-up skip
    // still runs.
    EXPECT_EQ(CallsOf({"InitTiles", "InitSprites", "InitProgram", "SkipStartup"}),
              (std::vector<std::string>{"InitTiles 32768", "SkipStartup"}));
    EXPECT_EQ(c.Field("initialized"), "false");
}

TEST_F(FrothbarTest, TheStateByteGoingBackToZeroReportsTheSixDigitScoreOnce)
{
    TitleCabinet& c = Make();
    c.StartUp();
    faketitle::Board().Write(kScore, {0, 1, 2, 3, 4, 5});
    // One value per frame: the first game runs in frames 1 and 2 and ends in frame 3, the second
    // runs in frame 5 and ends in frame 6. The repeated 3 and 0 show that a value that stays the
    // same reports nothing.
    const uint8_t states[] = {3, 3, 0, 0, 7, 0};
    for (int i = 0; i < 6; ++i)
        faketitle::AtFrame(faketitle::AfterFrames(i + 1), kState, {states[i]});
    faketitle::ClearCallLog();
    c.RunFrames(2);
    EXPECT_EQ(c.Field("lastGameState"), "3");
    EXPECT_EQ(c.Invoke("get_InPlay"), "true");
    c.RunFrames(2);
    EXPECT_EQ(Logged("Frothbar: game over, final score 12345"), 1) << AllReports();
    EXPECT_EQ(Logged("AchievementManager.ReportGameOver 12345 frothbar"), 1) << AllReports();
    EXPECT_EQ(c.Field("lastGameState"), "0");
    EXPECT_EQ(c.Invoke("get_InPlay"), "false");
    // The digits are replaced between the two games, so the second report must read the score
    // afresh: {0, 0, 0, 0, 2, 0} gives 20.
    faketitle::Board().Write(kScore, {0, 0, 0, 0, 2, 0});
    c.RunFrames(2);
    // The reports were not cleared after the first game, so 2 is the total for both and leaves
    // room for one report each.
    EXPECT_EQ(Logged("final score"), 2) << AllReports();
    EXPECT_EQ(Logged("Frothbar: game over, final score 20"), 1) << AllReports();
}

TEST_F(FrothbarTest, LeavingDuringAGameReportsItThenDisposes)
{
    TitleCabinet& c = Make();
    c.StartUp();
    faketitle::Board().Write(kScore, {0, 0, 0, 9, 9, 0});
    faketitle::AtFrame(faketitle::AfterFrames(1), kState, {1});
    // The cabinet must have seen the non-zero state before it is left, otherwise there would be no
    // open game to report.
    c.RunFrames(2);
    faketitle::ClearCallLog();
    c.Destroy();
    EXPECT_EQ(Logged("AchievementManager.ReportGameOver 990 frothbar"), 1) << AllReports();
    // The last line of the log has to be the disposal, so no driver call may follow it.
    EXPECT_EQ(faketitle::CallLines().back(), "Dispose");
}

TEST_F(FrothbarTest, SoundWordsKeepTheirLowByteAndTheDriversKind)
{
    TitleCabinet& c = Make();
    // The low byte is the id and the upper sixteen bits are the kind. In 0x00030145 the id is 0x45
    // = 69 and the kind 3, while the 0x01 between them is dropped.
    const std::vector<SoundWord> cases = {
        {0x00030145, "69 3"},
        {0x00040046, "70 4"},
        {0x000A0030, "48 10"}, // a stop names its own id
        {0x001000FF, "255 16"},
    };
    ExpectTranslations(c, cases);
}

TEST_F(FrothbarTest, TheScreenShowsTheTop480RowsOfItsTexture)
{
    TitleCabinet& c = Make();
    // The edge lies half a texel inside row 480: (480 - 0.5) / 512 = 0.9365234375, where 480 / 512
    // would be 0.9375.
    EXPECT_EQ(StartedScreenUVs(c), "0 0; 1 0; 0 0.9365234375; 1 0.9365234375");
    faketitle::ClearCallLog();
    c.RunFrames(1);
    EXPECT_EQ(CountCalls("Render 512 512"), 1);
}

TEST_F(FrothbarTest, TheHighScoresGoThroughTheDriversTable)
{
    TitleCabinet& c = Make();
    std::string record = "[\"ZED\",123456";
    // Nine more rows, from 900 down to 100, fill the record up to the ten rows of the table.
    for (int i = 1; i < 10; ++i)
        record += ",\"ABC\"," + std::to_string(100 * (10 - i));
    record += "]";
    c.SetPref("p1frothbar_highscores", record);
    c.StartUp();
    // The score is stored low byte first in four bytes, followed by the three letters: 123456 is
    // 0x0001E240, hence 40 E2 01 00.
    EXPECT_EQ(faketitle::Board().Block(kFrothbarTable, 7),
              (std::vector<uint8_t>{0x40, 0xE2, 0x01, 0x00, 'Z', 'E', 'D'}));
    // A game's score in row 0 is saved as it leaves.
    faketitle::Board().Write(kFrothbarTable, {0x2C, 0x01, 0, 0});
    // Only the four score bytes were overwritten, with 0x012C = 300, so the row keeps its
    // initials.
    c.Invoke("SaveHighScoresIfChanged");
    // The row stays first although 300 is below the 900 of the next one: saving keeps the board's
    // order. Twelve characters reach just past the score.
    EXPECT_EQ(c.Pref("p1frothbar_highscores").substr(0, 12), "[\"ZED\",300,\"");
}
} // namespace

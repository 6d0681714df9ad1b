// The Orbalon cabinet and its tilt buttons over the fake driver: the
// joystick's thrust and reverse by the ship's facing, the coin, the sound
// reset, the end-of-game watch, the high-score row codec, the set-up order,
// and the tilt's average, orientation and facing rules.
#include "Runtime/ExportGenerated/InputTimeRandomBindings.h"
#include "tests/scripts/game/cabinets/titles/CabinetTitleTest.h"
#include "tests/scripts/game/cabinets/titles/FakeBankedDriver.h"

#include <string>
#include <vector>

using namespace titletest;

namespace
{
// The tests treat 3 as facing right, and 0 and 7 as facing left.
constexpr int kFacing = 0xA0BB;
constexpr int kGameActive = 0xA1C9;
// While this byte is set, here to 0x55, a fallen game byte does not end the game.
constexpr int kGameHold = 0xA001;
constexpr uint32_t kHighScoreTable = kBankedHighScoreTable; // where the fake keeps the block

// The accelerometer the tests tilt: the Input bindings' device source.
Vector3f g_Acceleration(0, 0, 0);

// Sets the vector outright rather than adding to it, and ignores the last argument.
void AddAcceleration(float x, float y, float z, double)
{
    g_Acceleration = Vector3f(x, y, z);
}

// The acceleration callback reads the global on every call, so a test can tilt again without
// installing the source anew. Orientation stays at 3, which fixes how the tilt tests' vectors are
// turned.
void InstallTilt()
{
    InputDeviceSource source = {};
    source.touchCount = [] { return 0; };
    source.getTouch = [](int, ScriptingTouch&) { return false; };
    source.acceleration = [] { return g_Acceleration; };
    source.deviceOrientation = [] { return 3; };
    SetInputDeviceSource(source);
}

// Both images in the cabinet's ROM folder (the test program's own sandbox)
// and one joystick.
const TitleRow kOrbalon = {.className = "OrbalonProbe",
                           .joysticks = "Joystick",
                           .roms = {{"base.bin", 0x3000, 0xB1}, {"bank.bin", 0x3000, 0xB2}}};

void WriteRoms(TitleCabinet& c)
{
    // The qualified name picks the shared helper that takes a file list; this wrapper supplies the
    // two Orbalon images.
    titletest::WriteRoms(c, kOrbalon.roms);
}

class OrbalonCabinet : public ProbeTitleTest
{
protected:
    OrbalonCabinet() : ProbeTitleTest("OrbalonProbe") {}

    void SetUp() override
    {
        ProbeTitleTest::SetUp();
        // The vector is a global that outlives a test, so it goes back to zero before the source
        // is installed.
        AddAcceleration(0, 0, 0, 0);
        InstallTilt();
    }
    void TearDown() override
    {
        // The base class tears down first, while the device source is still in place; only then is
        // the source replaced by an empty one.
        ProbeTitleTest::TearDown();
        SetInputDeviceSource(InputDeviceSource{});
    }

    // A started cabinet with the given on-screen buttons.
    TitleCabinet& Start(const std::string& buttons)
    {
        // A copy, since the shared row is constant and each test picks its own buttons.
        TitleRow row = kOrbalon;
        row.buttons = buttons;
        return StartCabinet(row);
    }

    // Reads the cabinet's own control word from its field. stoul parses base ten here, so the
    // field has to come back as decimal text.
    uint32_t Bits() { return uint32_t(std::stoul(cabinet.Field("controlBits"))); }
};

TEST_F(OrbalonCabinet, JoystickGivesThrustOrReverseByTheShipsFacing)
{
    Start("");
    struct Row
    {
        int facing;
        float x;
        // With facing 3 a push of 0.6 to the right is thrust, 0x2, and one to the left is reverse,
        // 0x40. With facing 0 the same two pushes swap, and a push of exactly 0.5 gives neither.
        long long bits; // thrust 0x2, reverse 0x40
    } rows[] = {
        {3, 0.6f, 0x2}, {3, -0.6f, 0x40}, {3, 0.5f, 0}, {3, -0.5f, 0},
        {0, 0.6f, 0x40}, {0, -0.6f, 0x2}, {7, -0.6f, 0x2}, {0, 0.5f, 0},
    };
    for (const Row& r : rows)
    {
        faketitle::Board().SetByte(kFacing, uint8_t(r.facing));
        // A push against the facing must also clear a thrust left from before.
        cabinet.SetField("controlBits", "0x2");
        cabinet.SetJoystick("Joystick", r.x, 0);
        cabinet.RunFrames(1);
        // The mask 0x42 covers both bits, so a row expecting 0x2 also proves that reverse is
        // clear.
        EXPECT_EQ(LastBits() & 0x42, r.bits) << "facing " << r.facing << ", x " << r.x;
    }
    cabinet.SetJoystick("Joystick", 0, -0.6f);
    cabinet.RunFrames(1);
    // The vertical axis ignores the facing: down gives 0x80 and up gives 0x10000, and the mask
    // over both shows that each push clears the other.
    EXPECT_EQ(LastBits() & 0x10080, 0x80);
    cabinet.SetJoystick("Joystick", 0, 0.6f);
    cabinet.RunFrames(1);
    EXPECT_EQ(LastBits() & 0x10080, 0x10000);
}

TEST_F(OrbalonCabinet, ThrustAndReverseButtonsTakeTheJoysticksPartAway)
{
    // With these buttons on screen the joystick may neither set nor clear their bits. The checks
    // go both ways: a push must not add thrust, and a centred stick must not end a held button.
    Start("ThrustButton,ReverseButton");
    faketitle::Board().SetByte(kFacing, 3);
    cabinet.SetJoystick("Joystick", 0.9f, 0);
    cabinet.RunFrames(2);
    EXPECT_EQ(LastBits() & 0x42, 0) << "the joystick set thrust beside a thrust button";
    cabinet.Point("ThrustButton", 1);
    cabinet.SetJoystick("Joystick", 0, 0);
    cabinet.RunFrames(2);
    EXPECT_EQ(LastBits() & 0x2, 0x2) << "the joystick cleared the held thrust button";
    cabinet.SetJoystick("Joystick", -0.9f, 0);
    cabinet.RunFrames(1);
    EXPECT_EQ(LastBits() & 0x40, 0) << "the joystick set reverse beside a reverse button";
    // Event 6 lets the button go, and its thrust is gone on the next frame.
    cabinet.Point("ThrustButton", 6);
    cabinet.RunFrames(1);
    EXPECT_EQ(LastBits() & 0x2, 0);
    // No release follows this press: reverse drops by itself after one frame, whereas thrust holds
    // until let go.
    cabinet.Point("ReverseButton", 1);
    cabinet.RunFrames(1);
    EXPECT_EQ(LastBits() & 0x40, 0x40);
    cabinet.RunFrames(1);
    EXPECT_EQ(LastBits() & 0x40, 0) << "reverse lives one frame";
}

// The controller's stick follows the facing as the joystick does; the thrust
// it gives ends when it lets go, and only then.
TEST_F(OrbalonCabinet, ControllerGivesThrustByTheFacingAndEndsOnlyItsOwn)
{
    Start("ThrustButton");
    faketitle::Board().SetByte(kFacing, 3);
    struct Step
    {
        const char* letters;
        long long bits; // thrust 0x2, reverse 0x40
        const char* what;
    } steps[] = {
        {"d", 0x2, "right held, facing right: thrust"},
        {"", 0x2, "right still held"},
        {"c", 0, "right let go: the controller's thrust ends"},
        {"a", 0x40, "left held, facing right: reverse"},
        {"q", 0, "left let go"},
        {"j", 0x2, "D held: thrust"},
        {"n", 0, "D let go"},
    };
    for (const Step& s : steps)
    {
        cabinet.Type(s.letters);
        cabinet.RunFrames(1);
        EXPECT_EQ(LastBits() & 0x42, s.bits) << s.what;
    }
    // The controller is idle by now. It may end only a thrust it gave itself, so the button's
    // thrust has to last all three frames.
    cabinet.Point("ThrustButton", 1);
    cabinet.RunFrames(3);
    EXPECT_EQ(LastBits() & 0x2, 0x2) << "the idle controller ended the button's thrust";
}

TEST_F(OrbalonCabinet, CoinStartsAGameOnlyBetweenGames)
{
    Start("");
    faketitle::ClearCallLog();
    cabinet.Type("o");
    cabinet.RunFrames(1);
    EXPECT_EQ(faketitle::CallsOf({"AddCoin", "PressStart"}), (std::vector<std::string>{"AddCoin 0", "PressStart 0"}));
    faketitle::Board().SetByte(kGameActive, 1);
    // The cabinet learns of the game by reading the byte in a frame, so one must run before the
    // next coin.
    cabinet.RunFrames(1);
    EXPECT_EQ(cabinet.Field("gameInProgress"), "true");
    faketitle::ClearCallLog();
    // The g lets go of the first o, so this is a new press. Unlike Mazewick, the coin is refused
    // during a game as well as the start.
    cabinet.Type("go");
    cabinet.RunFrames(1);
    EXPECT_EQ(faketitle::CountCalls("AddCoin"), 0);
    EXPECT_EQ(faketitle::CountCalls("PressStart"), 0);
}

TEST_F(OrbalonCabinet, SoundCodeZeroReleasesThrustAndRaisesTheResetOncePerEntry)
{
    Start("ThrustButton");
    // The counter has to be subscribed before the sounds arrive, or their resets would go
    // uncounted.
    cabinet.Invoke("SubscribeResetCounter");
    cabinet.Point("ThrustButton", 1);
    cabinet.RunFrames(1);
    ASSERT_EQ(Bits() & 0x2, 0x2u);
    // The low halves of the three words are 0, 13 and 0, so one frame raises the reset twice, once
    // for each zero entry.
    faketitle::SoundsAtFrame(faketitle::AfterFrames(1), {0x100000, 0x3000D, 0x30000});
    cabinet.RunFrames(1);
    EXPECT_EQ(Bits() & 0x2, 0u) << "thrust stayed held after sound code 0";
    EXPECT_EQ(cabinet.Field("resetCount"), "2");
    // The high half is 0x10, whose low four bits are 0, while 0x3000D gives id 13 and kind 3.
    EXPECT_EQ(cabinet.Translate(0x100000), "0 0") << "a stop-all word's kind keeps only its low four bits";
    EXPECT_EQ(cabinet.Translate(0x3000D), "13 3");
    cabinet.RunFrames(3);
    EXPECT_EQ(cabinet.Field("resetCount"), "2") << "free entries raised the reset";
}

TEST_F(OrbalonCabinet, GameEndsWhenItsByteFallsUnlessTheHoldByteIsSet)
{
    Start("");
    // The score is packed decimal with the high byte first: 0x12, 0x34, 0x56 is 123456, with no
    // scaling.
    faketitle::Board().Write(0xA1C3, {0x12, 0x34, 0x56});
    faketitle::Board().SetByte(kGameActive, 1);
    cabinet.RunFrames(1);
    ASSERT_EQ(cabinet.Field("gameInProgress"), "true");
    faketitle::Board().SetByte(kGameActive, 0);
    // The game byte falls and the hold byte rises before any frame runs, so the cabinet never sees
    // the one without the other.
    faketitle::Board().SetByte(kGameHold, 0x55);
    cabinet.RunFrames(2);
    EXPECT_EQ(cabinet.Field("gameInProgress"), "true");
    EXPECT_EQ(Logged("game over"), 0);
    faketitle::Board().SetByte(kGameHold, 0);
    // The game byte fell two frames ago, yet the game ends now: its end depends on both bytes
    // being 0, not on seeing the fall itself.
    cabinet.RunFrames(1);
    EXPECT_EQ(cabinet.Field("gameInProgress"), "false");
    EXPECT_EQ(Logged("AchievementManager.ReportGameOver 123456 orbalon"), 1) << AllReports();
}

TEST_F(OrbalonCabinet, HighScoreRowsKeepOneDigitOrHalfCharacterAByte)
{
    Start("");
    // Six score digits come first, each in the low half of a byte, then three characters of two
    // bytes each: 0xF4, 0xF1 joins to 0x41, the letter A.
    const std::vector<uint8_t> row = {0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF4, 0xF1, 0xF4, 0xF2, 0xF4, 0xF3};
    // Offset 12 is row 1, as a row is 12 bytes and the 96-byte block holds 8 of them, 0 to 7.
    faketitle::Board().Write(kHighScoreTable + 12, row.data(), int(row.size()));
    EXPECT_EQ(cabinet.Invoke("BoardRow", 1), "ABC 123456");
    EXPECT_EQ(cabinet.Invoke("EncodeRoundTrip", 1), "F1-F2-F3-F4-F5-F6-F4-F1-F4-F2-F4-F3");
    // Defaults: score 0 and three spaces in every row.
    EXPECT_EQ(cabinet.Invoke("BoardRow", 7), "    0");
    // A blank name is three times F2, F0, which joins to 0x20, a space.
    EXPECT_EQ(cabinet.Invoke("EncodeRow", 0), "F0-F0-F0-F0-F0-F0-F2-F0-F2-F0-F2-F0");
}

TEST_F(OrbalonCabinet, InitializeStartsTheDriverFirstAndAlwaysSkipsTheStartUp)
{
    WriteRoms(cabinet);
    cabinet.AddServices();
    cabinet.StartUp();
    // The image calls log size and fill in decimal: 0x3000 is 12288, and 0xB1 and 0xB2 are 177 and
    // 178. The differing fills show that the two images were not swapped.
    EXPECT_EQ(faketitle::CallsOf({"Initialize", "InitializeMem", "InitializeBaseRom", "InitializeBankRom",
                                  "InitializeCPU", "SkipStartup"}),
              (std::vector<std::string>{"Initialize 512 512", "InitializeMem", "InitializeBaseRom 12288 177",
                                        "InitializeBankRom 12288 178", "InitializeCPU", "SkipStartup"}));
    EXPECT_EQ(cabinet.Field("initialized"), "true");
    cabinet.Destroy();

    // A step that refuses: nothing set up after it, the start-up skip all
    // the same, not initialised, and no warning of a skip that gave up.
    struct Refusal
    {
        const char* step;
        std::vector<std::string> calls;
    };
    const std::vector<Refusal> refusals = {
        {"Initialize", {"Initialize 512 512", "SkipStartup"}},
        {"InitializeBankRom",
         {"Initialize 512 512", "InitializeMem", "InitializeBaseRom 12288 177", "InitializeBankRom 12288 178",
          "SkipStartup"}},
        {"InitializeCPU",
         {"Initialize 512 512", "InitializeMem", "InitializeBaseRom 12288 177", "InitializeBankRom 12288 178",
          "InitializeCPU", "SkipStartup"}},
    };
    for (const Refusal& row : refusals)
    {
        SCOPED_TRACE(row.step);
        faketitle::Reset();
        // The reports are cleared on every turn so that the counts of 1 and 0 below belong to this
        // refusal alone.
        scripttest::ClearReports();
        faketitle::SetAnswer(row.step, 0);
        // The skip gives up as well, to show that its warning stays silent when the board was not
        // set up.
        faketitle::SetAnswer("SkipStartup", 0);
        TitleCabinet second("Orbalon");
        WriteRoms(second);
        second.AddServices();
        second.StartUp();
        second.RunFrames(1);
        // RunForOneFrame is in the filter but in no expected list: although a frame runs, a board
        // that was not set up is never stepped.
        EXPECT_EQ(faketitle::CallsOf({"Initialize", "InitializeMem", "InitializeBaseRom", "InitializeBankRom",
                                      "InitializeCPU", "SkipStartup", "RunForOneFrame"}),
                  row.calls);
        EXPECT_EQ(second.Field("initialized"), "false");
        EXPECT_EQ(Logged("Orbalon: the board was not set up"), 1);
        EXPECT_EQ(Logged("never reached its idle loop"), 0);
        second.Destroy();
    }

    // A program that never reaches its idle loop still starts.
    faketitle::Reset();
    faketitle::SetAnswer("SkipStartup", 0);
    scripttest::ClearReports();
    TitleCabinet third("Orbalon");
    WriteRoms(third);
    third.AddServices();
    third.StartUp();
    // A skip that gives up is only a warning, logged once; all the set-up steps answered, so the
    // cabinet counts as initialised.
    EXPECT_EQ(third.Field("initialized"), "true");
    EXPECT_EQ(Logged("never reached its idle loop"), 1);
}

TEST_F(OrbalonCabinet, SoundPathsAreLowerCaseUnderEveryCulture)
{
    Start("");
    const std::string invariant = cabinet.Invoke("SoundPathUnder", 0);
    EXPECT_NE(invariant.find("/sounds/sounditem13.wav"), std::string::npos) << invariant;
    EXPECT_EQ(cabinet.Invoke("SoundPathUnder", 1), invariant) << "under tr-TR";
}

// The tilt: in orientation 3 the corrected vector of (ax, ay, az) is
// (-ay, ax, az), so a tilt along +x of the buttons' axis is -ay.
TEST_F(OrbalonCabinet, TiltAveragesOverFiveFramesAndPressesOnTheNinth)
{
    Start("ThrustButton");
    cabinet.Invoke("AddTiltButton", 0); // a plain TiltButton on ThrustButton
    cabinet.RunFrames(1);
    // In orientation 3 an ay of -0.6 becomes a tilt of +0.6. Each frame moves the average a fifth
    // of the way there: 0.6 x 0.2 = 0.12, then 0.12 x 0.8 + 0.12 = 0.216.
    AddAcceleration(0, -0.6f, 0, 0);
    std::vector<std::string> averages;
    for (int frame = 1; frame <= 9; ++frame)
    {
        cabinet.RunFrames(1);
        averages.push_back(cabinet.Invoke("TiltAverage"));
        // The eighth average is about 0.4993 and does not press yet; the ninth, 0.5195, does.
        EXPECT_EQ(cabinet.Invoke("TiltPressed"), frame < 9 ? "False" : "True") << "frame " << frame;
    }
    EXPECT_EQ(averages[0], "0.1200");
    EXPECT_EQ(averages[1], "0.2160");
    EXPECT_EQ(averages[2], "0.2928");
    EXPECT_EQ(averages[8], "0.5195");
    EXPECT_EQ(Bits() & 0x2, 0x2u) << "the press did not reach the thrust button";
    AddAcceleration(0, 0, 0, 0);
    // Zero means not released yet, so a tilt that stays pressed for all five frames fails the
    // check below.
    int released = 0;
    for (int frame = 1; frame <= 5 && released == 0; ++frame)
    {
        cabinet.RunFrames(1);
        if (cabinet.Invoke("TiltPressed") == "False")
            released = frame;
    }
    // 0.5195 x 0.8 = 0.4156: back in the band on the first frame.
    EXPECT_EQ(released, 1);
    EXPECT_EQ(Bits() & 0x2, 0u);
}

TEST_F(OrbalonCabinet, TiltIsTurnedToTheScreensOrientation)
{
    Start("");
    struct Row
    {
        int orientation;
        const char* expected;
    } rows[] = {{1, "1 2 3"}, {2, "-1 -2 3"}, {3, "-2 1 3"}, {4, "2 -1 3"}, {0, "0 0 0"}, {5, "0 0 0"}};
    // The expected values are turns of the vector 1 2 3: orientation 1 keeps it, 2 negates x and
    // y, and 3 and 4 are quarter turns in opposite directions. Orientations 0 and 5 give a zero
    // vector, so no tilt.
    for (const Row& r : rows)
        EXPECT_EQ(cabinet.Invoke("Oriented", r.orientation), r.expected) << "orientation " << r.orientation;
}

TEST_F(OrbalonCabinet, FacingTiltPressesOnlyWithTheShipAndAgainAfterASoundReset)
{
    Start("ThrustButton");
    cabinet.Invoke("AddTiltButton", 1); // a FacingTiltButton, matchFacing true
    faketitle::Board().SetByte(kFacing, 3);
    cabinet.RunFrames(1);
    AddAcceleration(0, 0.8f, 0, 0); // tilt -0.8 along the axis
    // After twelve frames the average is about -0.745, well past the limit, so only the facing
    // still holds the press back.
    cabinet.RunFrames(12);
    EXPECT_EQ(cabinet.Invoke("TiltPressed"), "False") << "pressed against the ship facing right";
    faketitle::Board().SetByte(kFacing, 0);
    // One frame is enough, because the average was already past the limit before the ship turned.
    cabinet.RunFrames(1);
    EXPECT_EQ(cabinet.Invoke("TiltPressed"), "True") << "no press once the ship faced left";
    EXPECT_EQ(cabinet.Invoke("TiltEvents"), "1");
    // A sound reset clears only the press; the held tilt presses again next
    // frame, with no release in between.
    faketitle::SoundsAtFrame(faketitle::AfterFrames(1), {0x100000});
    // The first frame delivers the reset and clears the press; the second presses again. The event
    // list grows from one 1 to two, with no release entry between them.
    cabinet.RunFrames(2);
    EXPECT_EQ(cabinet.Invoke("TiltPressed"), "True");
    EXPECT_EQ(cabinet.Invoke("TiltEvents"), "1 1");
}
} // namespace

// The Plumora cabinet over the fake driver: the horizontal stick, the held
// action, the coin, the game-state watch, the high-score codec with its
// text row and character table, and the sound paths under any culture.
#include "tests/scripts/game/cabinets/titles/CabinetTitleTest.h"
#include "tests/scripts/game/cabinets/titles/FakeBankedDriver.h"

#include <string>
#include <vector>

using namespace titletest;

namespace
{
constexpr int kGameState = 0xA090;
constexpr uint32_t kHighScoreTable = kBankedHighScoreTable; // where the fake keeps the block

// Both images in the cabinet's ROM folder (the test program's own sandbox),
// the action button and the stick.
const TitleRow kPlumora = {.className = "PlumoraProbe",
                           .buttons = "Button1",
                           .joysticks = "Joystick",
                           .roms = {{"base.bin", 0x3000, 0xB1}, {"bank.bin", 0x9000, 0xB2}}};

class PlumoraCabinet : public ProbeTitleTest
{
protected:
    PlumoraCabinet() : ProbeTitleTest("PlumoraProbe") {}

    void Start() { StartCabinet(kPlumora); }
};

TEST_F(PlumoraCabinet, StickIsHorizontalOnlyAndTheActionIsHeld)
{
    Start();
    struct Row
    {
        float x, y;
        long long bits;
    } rows[] = {{0.01f, 0, 0x200}, {0, 0, 0}, {-0.01f, 0, 0x100}, {0, 0.9f, 0}, {0, -0.9f, 0}};
    for (const Row& r : rows)
    {
        cabinet.SetJoystick("Joystick", r.x, r.y);
        cabinet.RunFrames(1);
        EXPECT_EQ(LastBits() & 0x3FF, r.bits) << "x " << r.x << ", y " << r.y;
    }
    cabinet.Point("Button1", 1);
    cabinet.RunFrames(3);
    EXPECT_EQ(LastBits() & 0x400, 0x400) << "the action did not persist";
    cabinet.Point("Button1", 6);
    cabinet.RunFrames(1);
    EXPECT_EQ(LastBits() & 0x400, 0);
    // The controller: left and right, and any of A to F holding the action
    // until its buttons let go.
    cabinet.SetJoystick("Joystick", 0, 0);
    struct Step
    {
        const char* letters;
        long long bits;
    } steps[] = {{"a", 0x100}, {"qd", 0x200}, {"ck", 0x400}, {"", 0x400}, {"y", 0x400}, {"p", 0x400}, {"t", 0}};
    for (const Step& s : steps)
    {
        cabinet.Type(s.letters);
        cabinet.RunFrames(1);
        EXPECT_EQ(LastBits() & 0x700, s.bits) << "after \"" << s.letters << "\"";
    }
}

// The driver's Initialize starts it afresh, so it comes before the steps it
// would undo; a refused image leaves the processor unstarted, but the
// start-up skip runs in every case.
TEST_F(PlumoraCabinet, TheDriverStartsFirstAndTheStartUpSkipRunsEvenOverARefusedImage)
{
    faketitle::SetAnswer("InitializeBankRom", 0);
    Start();
    cabinet.RunFrames(1);
    EXPECT_EQ(faketitle::CallsOf({"Initialize", "InitializeMem", "InitializeBaseRom", "InitializeBankRom",
                                  "InitializeCPU", "SkipStartup", "RunForOneFrame"}),
              (std::vector<std::string>{"Initialize 512 512", "InitializeMem", "InitializeBaseRom 12288 177",
                                        "InitializeBankRom 36864 178", "SkipStartup"}));
    EXPECT_EQ(cabinet.Field("initialized"), "false");
}

TEST_F(PlumoraCabinet, EveryCoinInsertsAndPressesStart)
{
    Start();
    faketitle::Board().SetByte(kGameState, 0xFF);
    cabinet.RunFrames(1);
    faketitle::ClearCallLog();
    cabinet.Type("o");
    cabinet.RunFrames(1);
    EXPECT_EQ(faketitle::CallsOf({"AddCoin", "PressStart"}), (std::vector<std::string>{"AddCoin 0", "PressStart 0"}));
}

TEST_F(PlumoraCabinet, GameStateCountsOnlyItsTwoSettledValues)
{
    Start();
    faketitle::Board().Write(0xA04D, {0x01, 0x23, 0x45});
    struct Step
    {
        int value;
        const char* state;
        int reports;
    } steps[] = {{0x80, "0", 0}, {0xFF, "255", 0}, {0x80, "255", 0}, {0, "0", 1}};
    for (const Step& s : steps)
    {
        faketitle::Board().SetByte(kGameState, uint8_t(s.value));
        cabinet.RunFrames(1);
        EXPECT_EQ(cabinet.Field("gameState"), s.state) << "byte " << s.value;
        EXPECT_EQ(Logged("AchievementManager.ReportGameOver 12345 plumora"), s.reports) << "byte " << s.value;
    }
}

TEST_F(PlumoraCabinet, HighScoreRowsStoreCharacterIndicesAndSixBcdDigits)
{
    Start();
    // 1234567 keeps its six low digits.
    EXPECT_EQ(cabinet.Invoke("EncodeLargeScore"), "01-02-03-23-45-67");
    faketitle::Board().Write(kHighScoreTable, {0x01, 0x02, 0x03, 0x23, 0x45, 0x67});
    EXPECT_EQ(cabinet.Invoke("BoardRow", 0), "ABC|234567");
    // The text row: five indices, then fifteen spaces (index 0).
    EXPECT_EQ(cabinet.Invoke("EncodeFiveCharacterText"),
              "08-05-0C-0C-0F-00-00-00-00-00-00-00-00-00-00-00-00-00-00-00");
    // A short name is padded; a code beyond the table decodes as a space.
    EXPECT_EQ(cabinet.Invoke("EncodeShortName"), "1A-00-00-00-00-00");
    faketitle::Board().Write(kHighScoreTable + 6, {0xFF, 0x28, 0x01, 0x00, 0x01, 0x00});
    EXPECT_EQ(cabinet.Invoke("BoardRow", 1), "  A|100");
    // Defaults at start: 4100 down to 100, names every ten rows, the text row
    // named after the first default name.
    EXPECT_EQ(cabinet.Invoke("BoardRow", 2), "CAT|3900");
    EXPECT_EQ(cabinet.Invoke("BoardRow", 39), "JAY|200");
    EXPECT_EQ(cabinet.Invoke("BoardRow", 40), "ACE                 |0");
}

TEST_F(PlumoraCabinet, SavedTableComesBackUnchangedTextRowIncluded)
{
    Start();
    faketitle::Board().Write(kHighScoreTable + 240, {8, 5, 12, 12, 15, 0, 23, 15, 18, 12, 4});
    cabinet.Destroy();
    TitleCabinet reader("Plumora", "Reader");
    const std::string saved = reader.Pref("p1plumora_highscores");
    EXPECT_NE(saved.find("\"HELLO WORLD         \""), std::string::npos) << saved;

    faketitle::Reset();
    scripttest::ClearReports();
    TitleCabinet again("Plumora");
    again.AddServices();
    again.StartUp();
    again.Destroy();
    EXPECT_EQ(Logged("plumora: high scores unchanged"), 1) << AllReports();
}

TEST_F(PlumoraCabinet, SoundPathsAreLowerCaseUnderEveryCulture)
{
    Start();
    const std::string invariant = cabinet.Invoke("SoundPathUnder", 0);
    EXPECT_NE(invariant.find("/sounds/sounditem24.wav"), std::string::npos) << invariant;
    EXPECT_EQ(cabinet.Invoke("SoundPathUnder", 1), invariant) << "under tr-TR";
}
} // namespace

// The cabinet base and its high scores on a running runtime: a FakeCabinet
// over the fake board, stepped through player-loop frames, read back
// through the board's call log and the scripts' log lines.
#include "tests/support/cabinets/FakeBoard.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace scripttest;

namespace
{
MonoString* Text(const std::string& text)
{
    return mono_string_new(mono_domain_get(), text.c_str());
}

// Value arguments go in as addresses and strings as the MonoString pointer itself, in the order of
// the method's parameters.
std::string CallText(MonoBehaviour& behaviour, const char* method, std::vector<void*> arguments = {})
{
    return ManagedToString(CallScript(behaviour, method, arguments.data(), static_cast<int>(arguments.size())));
}

// A null result becomes T(), so a call that returned nothing reads as 0 or false. T has to match
// the boxed type exactly.
template <typename T>
T CallValue(MonoBehaviour& behaviour, const char* method)
{
    MonoObject* boxed = CallScript(behaviour, method);
    return boxed != nullptr ? *static_cast<T*>(mono_object_unbox(boxed)) : T();
}

// Returns a copy, which stays as it is when the board logs more or its log is cleared.
std::string CallLog()
{
    return Fake_CallLog();
}

// The search moves on by one character, so overlapping matches count too: "aa" is found twice in
// "aaa". A part also matches inside longer words and lines.
int CountIn(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The player key "p1" that MakeCabinet sets, followed by the fake cabinet's own record name. If
// either changes, Store and Stored look at a record the cabinet does not use.
const char* kKey = "p1fake_highscores";

// The fake board is native state that outlives the scripts, so SetUp puts its log, its initialize
// result and its high-score bytes back to a known start for each test.
class CabinetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearLog();
        ClearReports();
        Fake_ClearCallLog();
        // Some tests make initialization fail; without this line the failure would carry over into
        // the next test.
        Fake_SetInitializeResult(1);
        // The checks read analytics calls back from their echo lines.
        ASSERT_NE(AddScript(go, "AnalyticsEchoSwitch", "Echo"), nullptr);
        std::memset(zeros, 0, sizeof zeros);
        Fake_WriteHighScoreBytes(0, zeros, kFakeHighScoreBytes);
        rom = std::filesystem::temp_directory_path() / ("fake-cabinet-rom-" + std::to_string(::getpid()) + ".bin");
        // The temporary stream is closed at the end of the statement, so all 256 bytes are on disk
        // before a cabinet opens the file. That length comes back in the log as "InitProgram 256".
        std::ofstream(rom, std::ios::binary) << std::string(256, '\x5a');
    }

    void TearDown() override
    {
        // The scripts go first, while the ROM file they were given still exists.
        DestroyEverything();
        std::filesystem::remove(rom);
    }

    // A fake cabinet with its services (achievement manager with player
    // key "p1", menu panel) and its ROM, before its first frame.
    MonoBehaviour* MakeCabinet(const char* className = "FakeCabinet", bool services = true)
    {
        MonoBehaviour* cabinet = AddScript(go, className, "FakeScreen");
        EXPECT_NE(cabinet, nullptr);
        // ASSERT_NE cannot be used in a function that returns a value, so a failure is recorded
        // and null is returned. That is why callers assert the result again.
        if (cabinet == nullptr)
            return nullptr;
        // The path has to be in place before the first frame, because start-up reads the ROM.
        CallScript(*cabinet, "SetRomPath", std::vector<void*>{Text(rom.string())}.data(), 1);
        if (services)
        {
            CallScript(*cabinet, "AddServices");
            CallScript(*cabinet, "SetPlayerKey", std::vector<void*>{Text("p1")}.data(), 1);
        }
        return cabinet;
    }

    // Start-up: the start messages, the yield, the sequence, the frame
    // loop's first wait.
    void StartUp()
    {
        for (int i = 0; i < 3; ++i)
            RunFrame(1.0 / 60);
    }

    // A record counts for a cabinet only if it is stored before StartUp, which is when the table
    // is loaded.
    void Store(MonoBehaviour& cabinet, const std::string& text)
    {
        CallScript(cabinet, "StoreRecord", std::vector<void*>{Text(kKey), Text(text)}.data(), 2);
    }

    std::string Stored(MonoBehaviour& cabinet)
    {
        return CallText(cabinet, "StoredRecord", {Text(kKey)});
    }

    // A row reads as the name, a space and the score, for example "ACE 1000". Rows count from 0.
    std::string Row(MonoBehaviour& cabinet, int row)
    {
        return CallText(cabinet, "HighScoreRow", {&row});
    }

    GameObject* go = nullptr;
    uint8_t zeros[kFakeHighScoreBytes];
    std::filesystem::path rom;
};

TEST_F(CabinetTest, EachDisplayedFrameRunsTheTitleInOrderAndClearsTheOneFrameBits)
{
    MonoBehaviour* cabinet = MakeCabinet();
    ASSERT_NE(cabinet, nullptr);
    StartUp();
    ASSERT_TRUE(CallValue<bool>(*cabinet, "IsInitialized"));
    EXPECT_NE(CallLog().find("InitProgram 256"), std::string::npos) << CallLog();

    // 0x13 is 19, the value the first frame passes to UpdateControls. The mask 0x03 names the
    // one-frame bits, so 0x13 without 0x03 leaves 0x10, and the next frame logs 16.
    int bits = 0x13, mask = 0x03;
    CallScript(*cabinet, "SetBits", std::vector<void*>{&bits, &mask}.data(), 2);
    Fake_ClearCallLog();
    RunFrame(1.0 / 60);
    // The whole log is compared, so a change of order, a missing call and an extra call all fail
    // here.
    EXPECT_EQ(CallLog(), "UpdateControls 0 19\nRunForOneFrame\nGetPlayedSounds 64\nRender\n");
    EXPECT_EQ(CallValue<int>(*cabinet, "Bits"), 0x10);

    Fake_ClearCallLog();
    RunFrame(1.0 / 60);
    EXPECT_EQ(CallLog(), "UpdateControls 0 16\nRunForOneFrame\nGetPlayedSounds 64\nRender\n");
    // Reports are not cleared after start-up, so this shows that the line is written once for
    // several frames.
    EXPECT_EQ(CountReports("fake: first emulated frame in frame "), 1);
}

TEST_F(CabinetTest, NothingRunsAndTheBitsStayWhileThePauseMenuIsOpen)
{
    MonoBehaviour* cabinet = MakeCabinet();
    ASSERT_NE(cabinet, nullptr);
    StartUp();
    CallScript(*cabinet, "OpenMenu");
    // A mask of -1 marks every bit as a one-frame bit. The 0x7 therefore survives only because no
    // frame runs, and the first frame after the menu closes takes it to 0.
    int bits = 0x7, mask = -1;
    CallScript(*cabinet, "SetBits", std::vector<void*>{&bits, &mask}.data(), 2);
    Fake_ClearCallLog();
    RunFrame(1.0 / 60);
    RunFrame(1.0 / 60);
    // Empty after two frames: while the menu is open not even the controls are passed on.
    EXPECT_EQ(CallLog(), "");
    EXPECT_EQ(CallValue<int>(*cabinet, "Bits"), 0x7);

    CallScript(*cabinet, "CloseMenu");
    RunFrame(1.0 / 60);
    EXPECT_EQ(CountIn(CallLog(), "RunForOneFrame"), 1);
    EXPECT_EQ(CallValue<int>(*cabinet, "Bits"), 0);
}

TEST_F(CabinetTest, AFailedInitializeShowsTheControlsAndRunsNoFrame)
{
    // Must come before the cabinet's first frames, since start-up initializes the board.
    Fake_SetInitializeResult(0);
    MonoBehaviour* cabinet = MakeCabinet();
    ASSERT_NE(cabinet, nullptr);
    StartUp();
    // One frame more than start-up needs, to show that the frame loop does not begin later either.
    RunFrame(1.0 / 60);
    EXPECT_FALSE(CallValue<bool>(*cabinet, "IsInitialized"));
    EXPECT_FALSE(CallValue<bool>(*cabinet, "ControlsHidden"));
    EXPECT_EQ(CountIn(CallLog(), "RunForOneFrame"), 0);
    EXPECT_EQ(CountIn(CallLog(), "SetHighScoreTable"), 0) << "no high scores for a board that did not start";
}

TEST_F(CabinetTest, AMissingRomFileFallsBackToTheResourcesAndAnOversizedFileIsRefused)
{
    MonoBehaviour* cabinet = MakeCabinet();
    ASSERT_NE(cabinet, nullptr);
    const std::string missing = (std::filesystem::temp_directory_path() / "fake-cabinet-no-such-rom.bin").string();
    // Replaces the good path MakeCabinet set. The file is tried first and then the resource; both
    // are absent, so each leaves its own report and the board stays uninitialized.
    CallScript(*cabinet, "SetRomPath", std::vector<void*>{Text(missing)}.data(), 1);
    StartUp();
    EXPECT_EQ(CountReports("fake: reading the ROM file failed"), 1);
    EXPECT_EQ(CountReports("fake: no ROM resource roms/fake/program"), 1);
    EXPECT_FALSE(CallValue<bool>(*cabinet, "IsInitialized"));

    const std::filesystem::path big = rom.string() + ".big";
    {
        // The block closes the empty file before it is resized.
        std::ofstream file(big, std::ios::binary);
    }
    // 33 MiB is refused with the same exception as a file that is not there. The same file cut to
    // 1000 bytes gives its length, so the size alone decides.
    std::filesystem::resize_file(big, 33u * 1024 * 1024);
    EXPECT_EQ(CallText(*cabinet, "RomFileLength", {Text(big.string())}), "FileNotFoundException");
    std::filesystem::resize_file(big, 1000);
    EXPECT_EQ(CallText(*cabinet, "RomFileLength", {Text(big.string())}), "1000");
    std::filesystem::remove(big);
}

TEST_F(CabinetTest, WithInstructionPagesTheFirstCoinOpensThemAndTheSecondInsertsACoin)
{
    MonoBehaviour* cabinet = MakeCabinet();
    ASSERT_NE(cabinet, nullptr);
    int pages = 2;
    // Set before StartUp, like the ROM path, so that the cabinet starts with its pages known.
    CallScript(*cabinet, "SetInstructionPages", std::vector<void*>{&pages}.data(), 1);
    StartUp();
    Fake_ClearCallLog();
    ClearReports();
    CallScript(*cabinet, "Coin");
    EXPECT_EQ(CountReports("MenuPanel.Open 3 2"), 1);
    // The press that opens the instructions must not reach the board as a coin.
    EXPECT_EQ(CountIn(CallLog(), "AddCoin"), 0);
    RunFrame(1.0 / 60);
    EXPECT_EQ(CountIn(CallLog(), "RunForOneFrame"), 0) << "the instructions pause the cabinet";

    CallScript(*cabinet, "CloseMenu");
    CallScript(*cabinet, "Coin");
    EXPECT_EQ(CountIn(CallLog(), "AddCoin 0"), 1);
    // The reports were cleared before the first press, so two presses together log a single coin
    // event.
    EXPECT_EQ(CountReports("AnalyticsLogger.LogEvent fake_coin"), 1);
}

TEST_F(CabinetTest, AFirstStartWritesTheDefaultTableAndAChangedTableIsSavedAndLoadedNextTime)
{
    MonoBehaviour* cabinet = MakeCabinet();
    ASSERT_NE(cabinet, nullptr);
    // Records outlive the scripts, so one left by an earlier test would otherwise be loaded in
    // place of the default table.
    CallScript(*cabinet, "ForgetRecord", std::vector<void*>{Text(kKey)}.data(), 1);
    StartUp();
    EXPECT_EQ(Row(*cabinet, 0), "ACE 1000");
    EXPECT_EQ(Row(*cabinet, 9), "JAY 100");

    // A board row is seven bytes: the score in four, lowest byte first, then three letters. 0x88,
    // 0x13 is 0x1388, which is 5000.
    const uint8_t row0[7] = {0x88, 0x13, 0, 0, 'A', 'B', 'C'};
    Fake_WriteHighScoreBytes(0, row0, 7);
    CallScript(*cabinet, "Leave");
    // The record is one flat JSON array in which names and scores alternate, ten rows in board
    // order. Only row 0 differs from the default table.
    EXPECT_EQ(Stored(*cabinet), "[\"ABC\",5000,\"BOB\",900,\"CAT\",800,\"DAN\",700,\"EVE\",600,\"FOX\",500,"
                                "\"GUS\",400,\"HAL\",300,\"IVY\",200,\"JAY\",100]");
    EXPECT_EQ(CallValue<int>(*cabinet, "FrameRate"), 60);

    DestroyEverything();
    // The board still holds the changed row after the scripts are gone. Zeroing it means that "ABC
    // 5000" can only come from the stored record.
    Fake_WriteHighScoreBytes(0, zeros, kFakeHighScoreBytes);
    Fake_ClearCallLog();
    cabinet = MakeCabinet();
    ASSERT_NE(cabinet, nullptr);
    StartUp();
    EXPECT_EQ(Row(*cabinet, 0), "ABC 5000");
    EXPECT_EQ(CountIn(CallLog(), "SetHighScoreTable"), 1);
    uint8_t expected[7] = {0x88, 0x13, 0, 0, 'A', 'B', 'C'};
    std::vector<uint8_t> block(kFakeHighScoreBytes);
    // Reads the board's own table, to show that the loaded record reached it and not just the
    // script's rows.
    Fake_GetHighScoreTable(block.data());
    EXPECT_TRUE(std::equal(expected, expected + 7, block.begin()));
}

TEST_F(CabinetTest, StoredRecordsThatAreNoTableOfTheBoardsRowsGiveTheDefaultTable)
{
    const std::string ninePairs = "[\"A\",1,\"B\",2,\"C\",3,\"D\",4,\"E\",5,\"F\",6,\"G\",7,\"H\",8,\"I\",9]";
    // Each record fails in its own way: numbers where names belong, text that is not JSON, a
    // single pair, nine pairs for ten rows, and twenty entries of the right count that are all
    // numbers.
    for (const std::string& record : {std::string("[1,2]"), std::string("x"), std::string("[\"AB\",5]"), ninePairs,
                                      std::string("[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20]")})
    {
        SCOPED_TRACE(record);
        MonoBehaviour* cabinet = MakeCabinet();
        ASSERT_NE(cabinet, nullptr);
        Store(*cabinet, record);
        // Cleared between storing and starting, so the one report counted below comes from loading
        // this record.
        ClearReports();
        StartUp();
        EXPECT_TRUE(CallValue<bool>(*cabinet, "IsInitialized"));
        EXPECT_EQ(CountReports("fake: the stored high-score record"), 1);
        EXPECT_EQ(Row(*cabinet, 0), "ACE 1000");
        // The next record needs a fresh cabinet, because the table is loaded at start-up.
        DestroyEverything();
    }
}

// Names come back as stored (titles with their own row codec keep longer
// texts in them); the default codec fits them to three characters.
TEST_F(CabinetTest, StoredScoresAreClampedToUnsigned32BitAndTheDefaultRowsFitNamesToThreeCharacters)
{
    MonoBehaviour* cabinet = MakeCabinet();
    ASSERT_NE(cabinet, nullptr);
    // -5 becomes 0, and 1e20 becomes 4294967295, the largest unsigned 32-bit value. The odd entry
    // after the ten pairs does not stop the table from loading.
    Store(*cabinet, "[\"AB\",-5,\"ABCD\",1e20,\"C\",7,\"D\",6,\"E\",5,\"F\",4,\"G\",3,\"H\",2,\"I\",1,\"J\",0,\"odd\"]");
    StartUp();
    EXPECT_EQ(Row(*cabinet, 0), "AB 0");
    EXPECT_EQ(Row(*cabinet, 1), "ABCD 4294967295");
    EXPECT_EQ(Row(*cabinet, 9), "J 0");
    // The first row is score 0 and "AB" filled up with a space; the second is four 0xFF bytes and
    // "ABCD" cut to "ABC". The script's own row above still shows all four letters.
    const uint8_t expected[14] = {0, 0, 0, 0, 'A', 'B', ' ', 0xFF, 0xFF, 0xFF, 0xFF, 'A', 'B', 'C'};
    std::vector<uint8_t> block(kFakeHighScoreBytes);
    Fake_GetHighScoreTable(block.data());
    EXPECT_TRUE(std::equal(expected, expected + 14, block.begin()));
}

TEST_F(CabinetTest, AThrowingExitStepStillSavesDisposesAndResetsTheFrameRate)
{
    MonoBehaviour* cabinet = MakeCabinet();
    ASSERT_NE(cabinet, nullptr);
    CallScript(*cabinet, "ForgetRecord", std::vector<void*>{Text(kKey)}.data(), 1);
    StartUp();
    // 0x10, 0x27 is 0x2710, lowest byte first: a score of 10000.
    const uint8_t row0[7] = {0x10, 0x27, 0, 0, 'Z', 'Z', 'Z'};
    Fake_WriteHighScoreBytes(0, row0, 7);
    CallScript(*cabinet, "SetThrowOnExit");
    Fake_ClearCallLog();
    // Destroying the object at once runs the cabinet's exit steps inside this call, so the log can
    // be read right after it.
    DestroyObjectImmediate(go);
    // The object is gone, so the pointer must not reach the next AddScript.
    go = nullptr;
    EXPECT_NE(CallLog().find("Dispose"), std::string::npos) << CallLog();
    // Needs no services and runs no frame; it is only there to read the frame rate the destroyed
    // cabinet left behind.
    MonoBehaviour* probe = MakeCabinet("FakeCabinet", false);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(CallValue<int>(*probe, "FrameRate"), 60);
}

TEST_F(CabinetTest, SigningOutSavesAChangedTableButNeverOneThatWasNotLoaded)
{
    // With a failed start the table is never loaded, so the bytes written to the board must not
    // become a record, even though they differ from before.
    Fake_SetInitializeResult(0);
    MonoBehaviour* cabinet = MakeCabinet();
    ASSERT_NE(cabinet, nullptr);
    CallScript(*cabinet, "ForgetRecord", std::vector<void*>{Text(kKey)}.data(), 1);
    StartUp();
    const uint8_t row0[7] = {0x10, 0x27, 0, 0, 'Z', 'Z', 'Z'};
    Fake_WriteHighScoreBytes(0, row0, 7);
    CallScript(*cabinet, "SignOut");
    EXPECT_EQ(Stored(*cabinet), "<none>");
    DestroyEverything();

    // The same steps with a board that starts: the changed row is saved in front of the default
    // ones.
    Fake_SetInitializeResult(1);
    cabinet = MakeCabinet();
    ASSERT_NE(cabinet, nullptr);
    StartUp();
    Fake_WriteHighScoreBytes(0, row0, 7);
    CallScript(*cabinet, "SignOut");
    // rfind with position 0 can match only at the start, so this compares the first rows and
    // leaves the rest of the record open.
    EXPECT_EQ(Stored(*cabinet).rfind("[\"ZZZ\",10000,\"BOB\",900,", 0), 0u) << Stored(*cabinet);
}

TEST_F(CabinetTest, RowAndInitialsCodecs)
{
    MonoBehaviour* codecs = AddScript(go, "CabinetCodecs", "Codecs");
    ASSERT_NE(codecs, nullptr);
    int score = 123456;
    // 123456 is 0x0001E240, written lowest byte first as 40-E2-01-00. The three letters follow as
    // their ASCII codes 41, 42, 43.
    EXPECT_EQ(CallText(*codecs, "EncodeRow", {&score, Text("ABC")}), "40-E2-01-00-41-42-43");
    EXPECT_EQ(CallText(*codecs, "EncodeInitialsHex", {Text("ABC")}), "06-93");
    // One character that cannot be encoded blanks the whole name: the result is 00-00, which
    // decodes to three spaces below.
    EXPECT_EQ(CallText(*codecs, "EncodeInitialsHex", {Text("A#C")}), "00-00");
    int high = 0, low = 0;
    EXPECT_EQ(CallText(*codecs, "DecodeInitialsText", {&high, &low}), "   ");
    high = 0x06;
    low = 0x93;
    EXPECT_EQ(CallText(*codecs, "DecodeInitialsText", {&high, &low}), "ABC");
}
} // namespace

namespace
{
TEST_F(CabinetTest, AStoredScreenModeIsClampedToTheLayoutsThereAre)
{
    MonoBehaviour* cabinet = MakeCabinet();
    ASSERT_NE(cabinet, nullptr);
    // Two layouts have the indexes 0 and 1, so a stored 7 comes back as 1 and the -3 below as 0.
    int stored = 7, layouts = 2;
    MonoObject* mode = CallScript(*cabinet, "LoadModeWithLayouts", std::vector<void*>{&stored, &layouts}.data(), 2);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(*static_cast<int*>(mono_object_unbox(mode)), 1);
    stored = -3;
    mode = CallScript(*cabinet, "LoadModeWithLayouts", std::vector<void*>{&stored, &layouts}.data(), 2);
    EXPECT_EQ(*static_cast<int*>(mono_object_unbox(mode)), 0);
}

TEST_F(CabinetTest, AHallCabinetTurnsWithinItsLimitAndOneWithoutALevelStaysInTheHall)
{
    MonoBehaviour* cabinet = AddScript(go, "CabinetObjectProbe", "HallCabinet");
    ASSERT_NE(cabinet, nullptr);
    // Sets the frame time the turn is computed with: 3000 degrees a second for 0.02 s is 60
    // degrees.
    RunFrame(0.02);
    float speed = 3000.0f; // 60 degrees in a frame of 0.02 s
    CallScript(*cabinet, "TurnBy", std::vector<void*>{&speed}.data(), 1);
    EXPECT_NEAR(CallValue<float>(*cabinet, "TurnAngle"), 60.0f, 1e-3f);
    // Another 60 degrees would reach 120. The turn is dropped as a whole, not shortened to end at
    // 90, so the angle stays at 60.
    CallScript(*cabinet, "TurnBy", std::vector<void*>{&speed}.data(), 1);
    EXPECT_NEAR(CallValue<float>(*cabinet, "TurnAngle"), 60.0f, 1e-3f) << "a turn past 90 degrees is refused";

    // An empty level name: entering still logs the hall event, but no report mentions a level.
    CallScript(*cabinet, "SetLevel", std::vector<void*>{Text("")}.data(), 1);
    ClearReports();
    CallScript(*cabinet, "Enter");
    EXPECT_EQ(CountReports("GameCatalog.LogHallObjectEvent"), 1);
    EXPECT_EQ(CountReports("level"), 0) << "no level is loaded";
}
} // namespace

namespace
{
TEST_F(CabinetTest, TheControllerReaderHoldsAnInputFromItsPressLetterToItsReleaseLetter)
{
    MonoBehaviour* reader = AddScript(go, "ArcadeControllerReader", "Controller");
    ASSERT_NE(reader, nullptr);
    // Frame k's letters: button A (input 4) goes down in frame 3 and up in frame 6.
    const char* letters[8] = {"", "", "", "y", "", "", "t", ""};
    for (int frame = 0; frame < 8; ++frame)
    {
        SCOPED_TRACE(frame);
        CallScript(*reader, "Feed", std::vector<void*>{Text(letters[frame])}.data(), 1);
        int input = 4;
        MonoObject* held = CallScript(*reader, "IsHeld", std::vector<void*>{&input}.data(), 1);
        MonoObject* down = CallScript(*reader, "WentDown", std::vector<void*>{&input}.data(), 1);
        ASSERT_TRUE(held != nullptr && down != nullptr);
        EXPECT_EQ(*static_cast<MonoBoolean*>(mono_object_unbox(held)) != 0, frame >= 3 && frame <= 5);
        EXPECT_EQ(*static_cast<MonoBoolean*>(mono_object_unbox(down)) != 0, frame == 3);
    }
    // Input 4 is pressed again and input 0 gets its press letter after the deactivation. Neither
    // may show as held: deactivating drops what was held and ignores what comes next.
    CallScript(*reader, "Feed", std::vector<void*>{Text("y")}.data(), 1);
    CallScript(*reader, "Deactivate");
    CallScript(*reader, "Feed", std::vector<void*>{Text("w")}.data(), 1);
    for (int input : {0, 4})
    {
        MonoObject* held = CallScript(*reader, "IsHeld", std::vector<void*>{&input}.data(), 1);
        ASSERT_NE(held, nullptr);
        EXPECT_FALSE(*static_cast<MonoBoolean*>(mono_object_unbox(held))) << input;
    }
}

TEST_F(CabinetTest, TheControllerReaderJoinsTheLettersAndTheGameControllers)
{
    MonoBehaviour* reader = AddScript(go, "ArcadeControllerReader", "Controller");
    ASSERT_NE(reader, nullptr);
    // Collects the answers for the twelve inputs into one number, bit n for input n, so that a row
    // also fails when an input it does not name reacts.
    auto masks = [&](bool held) {
        int mask = 0;
        for (int input = 0; input < 12; ++input)
        {
            MonoObject* answer = CallScript(*reader, held ? "IsHeld" : "WentDown", std::vector<void*>{&input}.data(), 1);
            if (answer != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(answer)) != 0)
                mask |= 1 << input;
        }
        return mask;
    };
    enum Step { kFeed, kDeactivate, kActivate };
    struct Row
    {
        const char* what;
        Step step;
        const char* letters;
        int pad; // the game controllers' inputs, bit n for input n
        int held, down;
    };
    // The rows run in order on one reader and build on each other, so moving or removing one
    // changes what the later ones expect. An input is held while its letter or the controller
    // holds it, and goes down only when neither held it before.
    const Row rows[] = {
        {"up by its letter", kFeed, "w", 0, 0x001, 0x001},
        {"and by the controller: no second press", kFeed, "", 0x001, 0x001, 0},
        {"the letter's release: the controller holds on", kFeed, "e", 0x001, 0x001, 0},
        {"both released", kFeed, "", 0, 0, 0},
        {"A tapped by its letters in one frame", kFeed, "yt", 0, 0x010, 0x010},
        {"... is released in the next", kFeed, "", 0, 0, 0},
        {"B by the controller", kFeed, "", 0x020, 0x020, 0x020},
        {"and by its letter", kFeed, "h", 0x020, 0x020, 0},
        {"the controller lets go, the letter holds", kFeed, "", 0, 0x020, 0},
        {"the letter's release", kFeed, "r", 0, 0, 0},
        {"pressed, released and pressed in one frame", kFeed, "yty", 0x800, 0x810, 0x810},
        {"... stays held", kFeed, "", 0x800, 0x810, 0},
        {"released", kFeed, "t", 0, 0, 0},
        {"deactivated", kDeactivate, nullptr, 0, 0, 0},
        {"nothing shows while deactivated", kFeed, "wa", 0x080, 0, 0},
        {"activated", kActivate, nullptr, 0, 0, 0},
        {"a button held through it does not count", kFeed, "", 0x080, 0, 0},
        {"nor a letter typed during it", kFeed, "", 0x080, 0, 0},
        {"until it comes up", kFeed, "", 0, 0, 0},
        {"and goes down again", kFeed, "", 0x080, 0x080, 0x080},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        if (row.step == kDeactivate)
            CallScript(*reader, "Deactivate");
        else if (row.step == kActivate)
            CallScript(*reader, "Activate");
        else
        {
            // The letters and the controllers' inputs of a row go in with one call, so they belong
            // to the same frame.
            int pad = row.pad;
            CallScript(*reader, "Feed", std::vector<void*>{Text(row.letters), &pad}.data(), 2);
        }
        // Checked after every step, so the rows that deactivate or activate must show nothing held
        // or pressed, without a feed in between.
        EXPECT_EQ(masks(true), row.held);
        EXPECT_EQ(masks(false), row.down);
    }
}

TEST_F(CabinetTest, JsonReadsAndWritesTheRecordsAndRefusesWhatItCannotRead)
{
    MonoBehaviour* json = AddScript(go, "JsonProbe", "Json");
    ASSERT_NE(json, nullptr);
    // Reading and writing again drops the blanks between values but keeps the escaped quote. A
    // cut-off array, text after the end, a bare word and an empty text each give "<null>".
    const std::pair<const char*, const char*> cases[] = {
        {"[\"ABC\",5000,\"B\\\"C\",1.5]", "[\"ABC\",5000,\"B\\\"C\",1.5]"},
        {" [ true , false , null ] ", "[true,false,null]"},
        {"{\"a\":[1]}", "{\"a\":[1]}"},
        {"[1,", "<null>"},
        {"x", "<null>"},
        {"[1] 2", "<null>"},
        {"", "<null>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CallText(*json, "Roundtrip", {Text(c.first)}), c.second) << c.first;
    // 4294967295 does not fit a signed 32-bit number, so this shows that a full unsigned score is
    // written without turning negative.
    EXPECT_EQ(CallText(*json, "WriteScores"), "[\"A\",4294967295,0.5]");
    // 64 levels of nesting are the deepest that is read; one more is refused.
    int depth = 64;
    EXPECT_NE(CallText(*json, "Nested", {&depth}), "<null>");
    depth = 65;
    EXPECT_EQ(CallText(*json, "Nested", {&depth}), "<null>");
    // A well-formed text of 1048580 characters, the 1048576 letters plus brackets and quotes, is
    // refused for its length alone.
    EXPECT_EQ(CallText(*json, "Roundtrip", {Text("[\"" + std::string(1 << 20, 'a') + "\"]")}), "<null>");
}
} // namespace

namespace
{
TEST_F(CabinetTest, OnlyA16By9PortraitScreenIsFramedTallerAtTheWidePortraitPosition)
{
    MonoBehaviour* probe = AddScript(go, "ScreenCameraProbe", "FakeScreen");
    ASSERT_NE(probe, nullptr);
    struct Case
    {
        int screenClass;
        bool landscape;
        // The size and the position belong together: 605.8666 is 512 plus 93.8666, so the view
        // moves by the amount it grows. Just class 2 in portrait gets it; the same class in
        // landscape keeps 512 at 0.
        const char* framing;
    } cases[] = {
        {2, false, "605.8666 at 93.8666"}, {2, true, "512.0000 at 0.0000"}, {0, false, "512.0000 at 0.0000"},
        {1, false, "512.0000 at 0.0000"},  {1, true, "512.0000 at 0.0000"},
    };
    for (Case& c : cases)
    {
        // A managed bool argument is passed as a MonoBoolean, so the C++ bool is converted and its
        // address taken from this variable.
        MonoBoolean landscape = c.landscape ? 1 : 0;
        EXPECT_EQ(CallText(*probe, "Frame", {&c.screenClass, &landscape}), c.framing)
            << c.screenClass << (c.landscape ? " landscape" : " portrait");
    }
}
} // namespace

namespace
{
TEST_F(CabinetTest, WithSoundsAndScoresOffFramesRunWithoutSoundsAndNoSavedTableIsLoaded)
{
    MonoBehaviour* cabinet = MakeCabinet();
    ASSERT_NE(cabinet, nullptr);
    // Switched off before StartUp, so that it already holds when the table would be loaded.
    SetBoolField(*cabinet, "soundAndScoresEnabled", false);
    // A complete, valid table of ten rows, so a missing SetHighScoreTable call can only be due to
    // the switch.
    Store(*cabinet, "[\"ABC\",5000,\"BOB\",900,\"CAT\",800,\"DAN\",700,\"EVE\",600,\"FOX\",500,\"GUS\",400,"
                    "\"HAL\",300,\"IVY\",200,\"JAY\",100]");
    StartUp();
    EXPECT_EQ(CountIn(CallLog(), "SetHighScoreTable"), 0);
    Fake_ClearCallLog();
    RunFrame(1.0 / 60);
    // The usual frame without its GetPlayedSounds line; the other calls keep their order. No bits
    // were set, so the controls receive 0.
    EXPECT_EQ(CallLog(), "UpdateControls 0 0\nRunForOneFrame\nRender\n");
}
} // namespace

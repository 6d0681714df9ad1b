/*
 * Checks the preferences store: typed values, when they reach the file, and what happens to files
 * that are damaged, oversized or left half done. The store is global and reads its file at the
 * first access, so UseFile, which resets it and sets a path, stands in for a process restart. What
 * was not written by Sync before that is lost. Two tests run a helper program as a real second
 * process, one to write values and one to be killed during a save. Log messages are part of what
 * is checked, so rewording them in the store breaks tests here.
 */
#include "tests/PlatformDependent/zEroziVidode/DeviceTestSupport.h"

#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Runs the preferences helper program and returns its wait status.
int RunPrefsProcess(const std::vector<std::string>& arguments)
{
    // execv wants writable char pointers ending with a null pointer. They point into program and
    // copies, so neither may change or go away before the exec. The list is complete before fork,
    // which leaves the child nothing to allocate.
    std::vector<char*> argv;
    std::string program = DEVICELAYER_PREFS_PROCESS;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output
        // inherited from the test program, and the parent sees exit status 127.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// A missing file reads as empty text. Binary mode keeps the bytes as they are, which the exact
// comparisons need.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The stream closes on return, so the text is in the file before the
// store looks at it.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// GoogleTest builds a new fixture object for each test, so each test has its own folder, and
// TearDown leaves no store state behind.
class PlayerPrefsTest : public ::testing::Test
{
protected:
    void SetUp() override { UseFile(folder.File("prefs.json")); }
    void TearDown() override { ResetPlayerPrefsForTests(); }

    // A fresh store over path, as a new process would see it.
    void UseFile(const std::string& path)
    {
        // The reset comes first: it drops the values in memory, unsynced ones included, and the
        // next access reads from the new path.
        ResetPlayerPrefsForTests();
        SetPlayerPrefsPath(path);
    }

    TemporaryFolder folder;
};
} // namespace

TEST_F(PlayerPrefsTest, TypedValuesSurviveASecondProcess)
{
    const std::string file = folder.File("prefs.json");
    // The helper stores a, s, b and f with different types. A helper that could not be started
    // shows up here as status 127.
    const int status = RunPrefsProcess({file, "write"});
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run 1 status " << status;

    // This process is run 2: its store has not read the file yet.
    struct Row
    {
        const char* key;
        int defaultValue;
        int expected;
    };
    // A value of the wrong type gives the caller's default, just as a missing key does. The
    // defaults differ from what a conversion would give: s would read as 5 if its text were
    // parsed, but 7 is expected.
    const Row rows[] = {
        {"a", 0, 5},   // an integer
        {"s", 7, 7},   // the text "5" is no integer
        {"b", 0, 1},   // a boolean reads as 0 or 1
        {"f", -3, -3}, // a float is no integer
        {"missing", 9, 9},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PlayerPrefs::GetInt(row.key, row.defaultValue), row.expected) << row.key;
    EXPECT_EQ(PlayerPrefs::GetString("s", "x"), "5");
    EXPECT_EQ(PlayerPrefs::GetString("a", "x"), "x") << "an integer is no text";
    // HasKey does not look at the type, so f exists although GetInt refused it.
    for (const char* key : {"a", "s", "b", "f"})
        EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));

    PlayerPrefs::DeleteAll();
    for (const char* key : {"a", "s", "b", "f"})
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    ASSERT_TRUE(PlayerPrefs::Sync());
    UseFile(file);
    EXPECT_FALSE(PlayerPrefs::HasKey("a")) << "the deletion reached the file";
}

TEST_F(PlayerPrefsTest, AKilledSyncLeavesThePreviousFileIntact)
{
    const std::string file = folder.File("prefs.json");
    PlayerPrefs::SetInt("score", 100);
    PlayerPrefs::SetString("name", "ada");
    ASSERT_TRUE(PlayerPrefs::Sync());
    const std::string before = ReadText(file);

    // The helper changes score to 999 and is killed before the save is complete. SIGKILL cannot be
    // caught, so no cleanup of its own can run.
    const int status = RunPrefsProcess({file, "crash", "score", "999"});
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    EXPECT_EQ(ReadText(file), before) << "the file was never written in place";
    int leftovers = 0;
    // Temporary names contain ".tmp-". Finding exactly one shows that the new content went to a
    // file of its own beside the real one.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        leftovers += entry.path().filename().string().find(".tmp-") != std::string::npos ? 1 : 0;
    EXPECT_EQ(leftovers, 1) << "the killed process left its complete temporary file";

    UseFile(file);
    EXPECT_EQ(PlayerPrefs::GetInt("score", 0), 100);
    EXPECT_EQ(PlayerPrefs::GetString("name", ""), "ada");
}

TEST_F(PlayerPrefsTest, ChangesReachTheFileOnlyThroughSync)
{
    const std::string file = folder.File("nested/folder/prefs.json");
    // Neither nested nor folder exists yet; Sync has to create both.
    UseFile(file);
    PlayerPrefs::SetInt("level", 3);
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing is written before Sync";
    ASSERT_TRUE(PlayerPrefs::Sync()) << "the missing folders are made";

    PlayerPrefs::SetInt("level", 4);
    PlayerPrefs::DeleteKey("level");
    PlayerPrefs::SetDouble("ratio", 0.25);
    // The set to 4, the deletion and ratio exist only in memory, so the restart brings back the 3
    // from the last Sync.
    UseFile(file);
    EXPECT_EQ(PlayerPrefs::GetInt("level", 0), 3) << "unsynced changes are lost with the process";
    EXPECT_FALSE(PlayerPrefs::HasKey("ratio"));

    // Overwriting a key changes its type.
    PlayerPrefs::SetString("level", "three");
    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), -1);
    PlayerPrefs::SetInt("level", 5);
    EXPECT_EQ(PlayerPrefs::GetString("level", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), 5);
}

namespace
{
// Counts file replacements, through a hook the store calls before each one. The hook takes a plain
// function, so the count is global and the test sets it back to 0 first.
int s_Replacements = 0;
void CountReplacement(const char*)
{
    ++s_Replacements;
}
} // namespace

// The file is replaced once per Sync that has changes to write: saves while
// writes are held (the player's shutdown) make one write at the release, and
// storing the values a key already holds makes none.
TEST_F(PlayerPrefsTest, HeldSavesAreOneWriteAndUnchangedValuesNone)
{
    const std::string file = folder.File("prefs.json");
    s_Replacements = 0;
    SetPlayerPrefsBeforeReplaceHook(CountReplacement);
    PlayerPrefs::SetInt("switch", 1);
    PlayerPrefs::SetString("records", "a");
    ASSERT_TRUE(PlayerPrefs::Sync());
    EXPECT_EQ(s_Replacements, 1);

    // The same values again, as a script saving its settings at every pause.
    PlayerPrefs::SetInt("switch", 1);
    PlayerPrefs::SetString("records", "a");
    ASSERT_TRUE(PlayerPrefs::Sync());
    EXPECT_EQ(s_Replacements, 1) << "nothing changed, nothing written";
    // GetInt would read 1 before and after, but the stored type goes from integer to boolean, so
    // the file has to be written.
    PlayerPrefs::SetBool("switch", true);
    ASSERT_TRUE(PlayerPrefs::Sync());
    EXPECT_EQ(s_Replacements, 2) << "a value of another type is a change";

    PlayerPrefs::HoldWrites();
    PlayerPrefs::SetString("records", "b");
    // A held Sync reports success although the file is untouched; callers cannot tell from the
    // result that the write is still to come.
    EXPECT_TRUE(PlayerPrefs::Sync());
    PlayerPrefs::SetDouble("total", 2.5);
    EXPECT_TRUE(PlayerPrefs::Sync());
    PlayerPrefs::DeleteKey("switch");
    EXPECT_EQ(s_Replacements, 2) << "held saves write nothing";
    // Restarting while writes are held loses what was held: the file still has records "a" and the
    // switch key. The counting hook stays installed across the restart, which the later counts
    // rely on.
    UseFile(file);
    EXPECT_EQ(PlayerPrefs::GetString("records", ""), "a");
    EXPECT_TRUE(PlayerPrefs::HasKey("switch"));

    // The same changes again, this time ended by ReleaseWrites. The whole series raises the count
    // by one, from 2 to 3.
    PlayerPrefs::HoldWrites();
    PlayerPrefs::SetString("records", "b");
    PlayerPrefs::SetDouble("total", 2.5);
    PlayerPrefs::Sync();
    PlayerPrefs::DeleteKey("switch");
    ASSERT_TRUE(PlayerPrefs::ReleaseWrites());
    EXPECT_EQ(s_Replacements, 3);
    PlayerPrefs::SetInt("after", 1);
    ASSERT_TRUE(PlayerPrefs::Sync()) << "saves after the release write again";
    EXPECT_EQ(s_Replacements, 4);
    SetPlayerPrefsBeforeReplaceHook(nullptr);

    UseFile(file);
    EXPECT_EQ(PlayerPrefs::GetString("records", ""), "b");
    EXPECT_EQ(PlayerPrefs::GetInt("after", 0), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("switch"));
    EXPECT_TRUE(PlayerPrefs::HasKey("total"));
}

TEST_F(PlayerPrefsTest, AnUnusableFileIsKeptAsideAndTheStoreStartsEmpty)
{
    struct Row
    {
        const char* what;
        const char* text;
    };
    // Each text fails at a different step: parsing, the outer type, the format number, the type of
    // values, and bytes that are no JSON at all.
    const Row rows[] = {
        {"truncated JSON", "{\"format\": 1, \"values\": {\"a\": {\"type\": \"int\", \"val"},
        {"not an object", "[1, 2, 3]"},
        {"unknown format", "{\"format\": 7, \"values\": {}}"},
        {"values that are no object", "{\"format\": 1, \"values\": [{\"type\": \"int\", \"value\": 5}]}"},
        {"binary bytes", "\x89PNG\r\n\x1a\n\x00\x01"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // A folder per row keeps the name ".corrupt" free. In a shared folder the second row's
        // file would be kept as ".corrupt.1".
        TemporaryFolder scratch;
        const std::string file = scratch.File("prefs.json");
        WriteText(file, row.text);
        UseFile(file);
        // The capture can start after UseFile because nothing is read until the HasKey below, so
        // the message falls into it.
        ConsoleText console;
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        EXPECT_EQ(console.Count("is unusable"), 1) << console.Text();
        EXPECT_EQ(ReadText(file + ".corrupt"), row.text) << "the damaged file is kept as it was";
        // The whole file was moved, not copied, so its place is empty until the next Sync.
        EXPECT_FALSE(std::filesystem::exists(file));

        PlayerPrefs::SetInt("fresh", 1);
        ASSERT_TRUE(PlayerPrefs::Sync());
        EXPECT_EQ(ReadText(file + ".corrupt"), row.text) << "a new file does not overwrite the kept one";
        UseFile(file);
        EXPECT_EQ(PlayerPrefs::GetInt("fresh", 0), 1);
        EXPECT_EQ(console.Count("is unusable"), 1) << "the new file reads cleanly";
    }
}

// One entry the store cannot read costs that entry only: it is dropped and
// named in the log, the others are read, and a copy of the file as it was
// keeps the dropped value when the next Sync rewrites the file.
TEST_F(PlayerPrefsTest, AnUnreadableEntryIsDroppedWithItsKeyAndTheRestKept)
{
    struct Row
    {
        const char* what;
        const char* entry;
    };
    const Row rows[] = {
        {"a text typed as an integer", "{\"type\": \"int\", \"value\": \"5\"}"},
        {"a number typed as a text", "{\"type\": \"string\", \"value\": 5}"},
        {"a fraction typed as a boolean", "{\"type\": \"bool\", \"value\": 0.5}"},
        {"an unknown type", "{\"type\": \"date\", \"value\": 5}"},
        {"no value", "{\"type\": \"int\"}"},
        {"a bare number", "5"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        TemporaryFolder scratch;
        const std::string file = scratch.File("prefs.json");
        // The bad entry stands between two good ones, so finding name shows that reading goes on
        // after it.
        const std::string text = std::string("{\"format\": 1, \"values\": {\"score\": {\"type\": \"int\", \"value\": 100}, "
                                             "\"bad\": ") +
                                 row.entry + ", \"name\": {\"type\": \"string\", \"value\": \"ada\"}}}";
        WriteText(file, text);
        UseFile(file);
        ConsoleText console;
        EXPECT_EQ(PlayerPrefs::GetInt("score", 0), 100);
        EXPECT_EQ(PlayerPrefs::GetString("name", ""), "ada");
        EXPECT_FALSE(PlayerPrefs::HasKey("bad"));
        EXPECT_EQ(console.Count("PlayerPrefs: the value of key \"bad\" in " + file +
                                " is malformed; it is dropped and the other preferences are kept; the file as it "
                                "was is kept as " +
                                file + ".corrupt"),
                  1)
            << console.Text();
        EXPECT_EQ(console.Count("malformed"), 1) << "the good entries are not reported";
        // Unlike a wholly unusable file, this one stays in place and only a copy is set aside.
        EXPECT_EQ(ReadText(file), text) << "nothing is written before Sync";
        EXPECT_EQ(ReadText(file + ".corrupt"), text);

        PlayerPrefs::SetInt("score", 101);
        // This rewrite drops the bad key from the file for good; from here on only the copy still
        // holds its value.
        ASSERT_TRUE(PlayerPrefs::Sync());
        UseFile(file);
        EXPECT_EQ(PlayerPrefs::GetInt("score", 0), 101);
        EXPECT_EQ(PlayerPrefs::GetString("name", ""), "ada");
        EXPECT_EQ(console.Count("malformed"), 1) << "the rewritten file reads cleanly";
        EXPECT_EQ(ReadText(file + ".corrupt"), text) << "the copy outlives the rewrite";
    }
}

// Every damage keeps its own file: the kept ones are numbered, never
// overwritten, whether the file was moved aside whole or copied for a
// dropped entry.
TEST_F(PlayerPrefsTest, SuccessiveDamagesAreKeptUnderNumberedNames)
{
    const std::string file = folder.File("prefs.json");
    // The first two texts are unusable as a whole and get moved aside. The third is a valid file
    // with one entry whose value does not fit its type, so it is copied. Moves and copies draw
    // from the same series of names.
    const std::string first = "{\"format\": 1, \"values\": {\"a\": {";
    const std::string second = "[\"second\"]";
    const std::string third = "{\"format\": 1, \"values\": {\"a\": {\"type\": \"int\", \"value\": true}}}";
    ConsoleText console;
    for (const std::string* text : {&first, &second, &third})
    {
        WriteText(file, *text);
        UseFile(file);
        // This access makes the store read the file and set it aside. Without it the next round
        // would overwrite the text before it was kept.
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        PlayerPrefs::SetInt("fresh", 1);
        ASSERT_TRUE(PlayerPrefs::Sync());
    }
    EXPECT_EQ(ReadText(file + ".corrupt"), first);
    EXPECT_EQ(ReadText(file + ".corrupt.1"), second);
    EXPECT_EQ(ReadText(file + ".corrupt.2"), third);
    // The space after the name makes sure the name ends there, so ".corrupt.10" would not match.
    EXPECT_EQ(console.Count("it was moved to " + file + ".corrupt.1 "), 1) << console.Text();
    EXPECT_EQ(console.Count("kept as " + file + ".corrupt.2"), 1) << console.Text();
    UseFile(file);
    EXPECT_EQ(PlayerPrefs::GetInt("fresh", 0), 1);
}

TEST_F(PlayerPrefsTest, AFolderInThePlaceOfTheFileIsLeftAloneAndTheStoreRunsInMemory)
{
    const std::string file = folder.File("prefs.json");
    ASSERT_TRUE(std::filesystem::create_directory(file));
    WriteText(file + "/inside.txt", "someone's");
    ConsoleText console;
    PlayerPrefs::SetInt("score", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("score", 0), 5) << "the store works in memory";
    // Sync reports success although nothing can be saved at this path; the message below is the
    // only sign that values will not last.
    EXPECT_TRUE(PlayerPrefs::Sync());
    EXPECT_EQ(console.Count("PlayerPrefs: " + file + " is a folder, not a preferences file; it is left alone and "
                            "preferences are kept in memory only"),
              1)
        << console.Text();
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_EQ(ReadText(file + "/inside.txt"), "someone's");
    // The folder is not treated like a damaged file, so it is not moved aside either.
    EXPECT_FALSE(std::filesystem::exists(file + ".corrupt"));
}

TEST_F(PlayerPrefsTest, TemporariesLeftByAnEarlierProcessAreRemovedAtTheFirstRead)
{
    const std::string file = folder.File("prefs.json");
    PlayerPrefs::SetInt("score", 100);
    ASSERT_TRUE(PlayerPrefs::Sync());
    const std::string before = ReadText(file);

    // Three temporaries last written an hour ago, as a killed Sync leaves them;
    // a temporary of now (a Sync of a process started after this one), a
    // name of another pattern and another store's temporary stay.
    const timespec anHourAgo = {time(nullptr) - 3600, 0};
    // The two entries are the access and the modification time, both set an hour back.
    const timespec times[2] = {anHourAgo, anHourAgo};
    for (const char* name : {"prefs.json.tmp-a1B2c3", "prefs.json.tmp-ZZZZZZ", "prefs.json.tmp-000000"})
    {
        // The file must be written before its times are set, since writing would make it new
        // again.
        WriteText(folder.File(name), "{\"format\": 1, \"values\": {}}");
        ASSERT_EQ(utimensat(AT_FDCWD, folder.File(name).c_str(), times, 0), 0) << name;
    }
    // Each name is kept for a different reason: fresh1 fits the pattern of six characters but is
    // new, short has only five, and other.json belongs to another store. The last two are aged
    // below, so their age cannot be what saves them.
    const char* kept[] = {"prefs.json.tmp-fresh1", "prefs.json.tmp-short", "other.json.tmp-a1B2c3"};
    for (const char* name : kept)
        WriteText(folder.File(name), "x");
    ASSERT_EQ(utimensat(AT_FDCWD, folder.File("prefs.json.tmp-short").c_str(), times, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, folder.File("other.json.tmp-a1B2c3").c_str(), times, 0), 0);

    UseFile(file);
    ConsoleText console;
    EXPECT_EQ(PlayerPrefs::GetInt("score", 0), 100) << "the preferences are intact";
    EXPECT_EQ(console.Count("PlayerPrefs: removed 3 leftover temporary files of " + file), 1) << console.Text();
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        left.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"other.json.tmp-a1B2c3", "prefs.json", "prefs.json.tmp-fresh1",
                                              "prefs.json.tmp-short"}));
    EXPECT_EQ(ReadText(file), before);
    PlayerPrefs::HasKey("score");
    EXPECT_EQ(console.Count("leftover"), 1) << "only the first read looks for them";
}

TEST_F(PlayerPrefsTest, AFileAboveTheLimitIsNeitherReadNorReplaced)
{
    const std::string file = folder.File("prefs.json");
    {
        // Sparse: the length is over the limit without the disk space.
        std::ofstream out(file, std::ios::binary);
        // Seeking to 67108864 + 1 and writing one byte gives a length of 67108866, two bytes over
        // the limit. The inner block closes the stream, so the store sees the full length.
        out.seekp((std::streamoff(64) << 20) + 1);
        out.put('}');
    }
    UseFile(file);
    ConsoleText console;
    EXPECT_FALSE(PlayerPrefs::HasKey("score"));
    EXPECT_EQ(console.Count("The file " + file + " is not read: it is 67108866 bytes long, above the limit of "
                            "67108864 bytes"),
              1)
        << console.Text();
    EXPECT_EQ(console.Count("preferences are kept in memory only"), 1) << console.Text();
    PlayerPrefs::SetInt("score", 1);
    // The result is not checked; what counts is that the size below is unchanged, so the unread
    // file was not replaced by the one value in memory.
    PlayerPrefs::Sync();
    EXPECT_EQ(std::filesystem::file_size(file), (uintmax_t(64) << 20) + 2) << "the file is never replaced";
}

TEST_F(PlayerPrefsTest, ValuesOfEveryTypeRoundTripExactly)
{
    const std::string file = folder.File("prefs.json");
    // Written as a subtraction because 2147483648 does not fit an int, so its negative cannot be
    // written as an int literal.
    PlayerPrefs::SetInt("min", -2147483647 - 1);
    PlayerPrefs::SetInt("max", 2147483647);
    PlayerPrefs::SetBool("off", false);
    // The line break and the quotes need escaping in JSON, and the accented letters are UTF-8 byte
    // pairs that must come back unchanged.
    PlayerPrefs::SetString("text", "line\n\"quoted\" \xC3\xA9t\xC3\xA9");
    // The empty string is a key like others, not a sign for "no key".
    PlayerPrefs::SetString("", "empty key");
    PlayerPrefs::SetFloat("f", 0.1f);
    ASSERT_TRUE(PlayerPrefs::Sync());

    UseFile(file);
    EXPECT_EQ(PlayerPrefs::GetInt("min", 0), -2147483647 - 1);
    EXPECT_EQ(PlayerPrefs::GetInt("max", 0), 2147483647);
    // The stored false reads as 0; the default 9 would mean that the key was lost or not taken as
    // a boolean.
    EXPECT_EQ(PlayerPrefs::GetInt("off", 9), 0);
    EXPECT_EQ(PlayerPrefs::GetString("text", ""), "line\n\"quoted\" \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(PlayerPrefs::GetString("", ""), "empty key");
    EXPECT_TRUE(PlayerPrefs::HasKey("f"));
    EXPECT_EQ(PlayerPrefs::GetInt("f", 4), 4);
}

TEST(PlayerPrefsPath, ComesFromTheOptionElseTheConfigFolder)
{
    // setenv may make the pointer from getenv invalid, so the text is copied at once. Later the
    // pointer is only compared with null, to tell an unset variable from an empty one.
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string restore = savedConfig != nullptr ? savedConfig : "";

    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(GetDefaultPlayerPrefsPath(), "/somewhere/config/arcade/prefs.json");
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    // This expectation reads HOME, so the test needs HOME to be set.
    EXPECT_EQ(GetDefaultPlayerPrefsPath(), std::string(std::getenv("HOME")) + "/.config/arcade/prefs.json")
        << "a relative XDG folder is ignored";

    ResetPlayerPrefsForTests();
    // A path given as the option is used as it stands and wins over the config folder.
    InitializePlayerPrefsPath("/tmp/elsewhere.json");
    EXPECT_EQ(GetPlayerPrefsPath(), "/tmp/elsewhere.json");

    // The path set by the step before has to be forgotten, or the default could not show.
    ResetPlayerPrefsForTests();
    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    InitializePlayerPrefsPath("");
    EXPECT_EQ(GetPlayerPrefsPath(), "/somewhere/config/arcade/prefs.json") << "an option without a file is ignored";

    ResetPlayerPrefsForTests();
    // The environment belongs to the whole test process, so the variable is put back as found, and
    // removed if it was not set.
    if (savedConfig != nullptr)
        setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

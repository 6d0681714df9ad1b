// The game service's file store keeps what it cannot read: a damaged file is
// set aside under a numbered name before the next write replaces it, and a
// folder in the file's place is reported and left alone while the service
// keeps its records in memory.
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace scripttest;
namespace fs = std::filesystem;

namespace
{
// Makes a managed string for a script argument. The text is taken as a C string, so it ends at the
// first zero byte.
MonoString* Text(const std::string& text)
{
    return mono_string_new(mono_domain_get(), text.c_str());
}

// Binary mode keeps line endings and control bytes as they are on disk. A file that cannot be
// opened reads as an empty string.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces any earlier content. The temporary stream closes at the end of the statement, so the
// file is complete before the next line runs.
void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class GameServiceStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/gameservice-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        file = folder / "gameservice.json";
        GameObject* go = nullptr;
        rig = AddScript(go, "PluginRig", "Rig");
        ASSERT_NE(rig, nullptr);
        Call("UseStore", {Text(file.string())});
        // Drops whatever the setup logged, so the tests count just the reports they cause.
        ClearReports();
    }
    void TearDown() override
    {
        // The rig goes first, while the folder its store points to still exists.
        DestroyEverything();
        fs::remove_all(folder);
    }

    // Only a string result is converted; a null or any other type comes back as an empty string,
    // which lets methods without a result use the same helper.
    std::string Call(const char* method, std::vector<void*> arguments = {})
    {
        MonoObject* result = CallScript(*rig, method, arguments.data(), int(arguments.size()));
        if (result == nullptr || mono_object_get_class(result) != mono_get_string_class())
            return "";
        return ManagedToString(result);
    }
    // Strings are passed as the managed object itself, the int by its address. The parameter lives
    // until the call returns, so the pointer stays valid.
    void Score(const std::string& board, int score) { Call("Score", {Text("G:1"), Text(board), &score}); }
    std::string Scores() { return Call("Scores", {Text("G:1")}); }

    fs::path folder, file;
    MonoBehaviour* rig = nullptr;
};
} // namespace

// One rig serves all the rows while the file changes underneath it. Each write must therefore look
// at the file again, set the damage aside and start from no records.
TEST_F(GameServiceStoreTest, ADamagedFileIsSetAsideBeforeTheNextWrite)
{
    struct Row
    {
        const char* what;
        const char* text;
    };
    const Row rows[] = {
        {"cut short", "{\"players\": {\"G:1\": {\"scores\": {\"a\": 5"},
        {"an array", "[1, 2]"},
        {"empty", ""},
        {"binary bytes", "\x89PNG\r\n\x1a\n"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Removing the folder also removes the previous row's .corrupt file, so each row gets the
        // name without a number.
        fs::remove_all(folder);
        fs::create_directory(folder);
        WriteText(file, row.text);
        ClearReports();
        Score("board", 10);
        EXPECT_EQ(ReadText(file.string() + ".corrupt"), row.text) << "the damaged file is kept as it was";
        EXPECT_EQ(CountReports("GameServiceStore: " + file.string() + " is not a JSON object; it was moved to " +
                               file.string() + ".corrupt and the service starts empty"),
                  1);
        EXPECT_EQ(Scores(), "board=10") << "the new file holds the new score";
        EXPECT_NE(ReadText(file).find("\"board\""), std::string::npos);
    }

    // A second damage keeps its own file beside the first.
    WriteText(file, "second damage");
    // The last row's .corrupt file is still there, so this damage must go to .corrupt.1. The
    // earlier "board" score is gone as well, because it was in the file that has just been
    // damaged.
    Score("other", 3);
    EXPECT_EQ(ReadText(file.string() + ".corrupt"), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(ReadText(file.string() + ".corrupt.1"), "second damage");
    EXPECT_EQ(Scores(), "other=3");
}

// Two scores are written so that the single report proves the service does not repeat it on each
// write. The second score replaces the first in memory, and neither write may leave a .tmp or
// .corrupt file beside the folder.
TEST_F(GameServiceStoreTest, AFolderInTheFilesPlaceIsReportedLeftAloneAndTheServiceRunsInMemory)
{
    fs::create_directory(file);
    WriteText(file / "inside.txt", "someone's");
    Score("board", 10);
    Score("board", 20);
    EXPECT_EQ(Scores(), "board=20") << "the records live in memory";
    EXPECT_EQ(CountReports("GameServiceStore: " + file.string() +
                           " is a folder, not the service's file; it is left alone; the service keeps its records "
                           "in memory only"),
              1)
        << "reported once";
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(ReadText(file / "inside.txt"), "someone's");
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));

    // A path set again uses its file.
    const fs::path other = folder / "other.json";
    // Choosing a new path drops the records held in memory, so the scores are empty until the next
    // one is written to the new file.
    Call("UseStore", {Text(other.string())});
    EXPECT_EQ(Scores(), "");
    Score("board", 1);
    EXPECT_TRUE(fs::exists(other));
}

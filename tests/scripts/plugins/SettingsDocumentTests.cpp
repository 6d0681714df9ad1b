// The deployment settings document: a file that gives no settings is named
// in the log with the reason, and the readers run on their defaults.
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace scripttest;
namespace fs = std::filesystem;

namespace
{
// Wraps UTF-8 text as a managed string in the current domain, which is the form the script methods
// take for a path.
MonoString* Text(const std::string& text)
{
    return mono_string_new(mono_domain_get(), text.c_str());
}

class SettingsDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The array is changed in place by mkdtemp; each test gets a folder of its own, so files
        // left by another run cannot affect it.
        char pattern[] = "/tmp/settings-document-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        GameObject* go = nullptr;
        rig = AddScript(go, "PluginRig", "Rig");
        ASSERT_NE(rig, nullptr);
        ClearReports();
    }
    void TearDown() override
    {
        // The variable belongs to the whole process and would reach later tests. TearDown also
        // runs after a fatal failure, so it is cleared in that case too.
        unsetenv("ARCADE_SETTINGS");
        DestroyEverything();
        fs::remove_all(folder);
    }

    // Anything but a string result becomes an empty string, so a null from the script and an empty
    // text look the same to the caller.
    std::string Call(const char* method, std::vector<void*> arguments = {})
    {
        MonoObject* result = CallScript(*rig, method, arguments.data(), int(arguments.size()));
        if (result == nullptr || mono_object_get_class(result) != mono_get_string_class())
            return "";
        return ManagedToString(result);
    }

    fs::path folder;
    MonoBehaviour* rig = nullptr;
};
} // namespace

// Each row pairs a path with the keys the reader finds and the reason it logs. The unusable files
// all give "(none)" but must be told apart by reason; missing.json is deliberately not created.
TEST_F(SettingsDocumentTest, AFileThatGivesNoSettingsIsNamedWithTheReason)
{
    fs::create_directory(folder / "a-folder");
    std::ofstream(folder / "empty.json") << "";
    // A file holding only white space counts as empty, not as broken JSON.
    std::ofstream(folder / "blank.json") << " \n\t";
    std::ofstream(folder / "array.json") << "[1, 2]";
    std::ofstream(folder / "good.json") << "{\"badPictureUrl\": \"http://x/p.png\", \"editions\": {}}";
    struct Row
    {
        const char* name;
        const char* read;
        const char* reason; // empty: no report
    };
    const Row rows[] = {
        {"a-folder", "(none)", "it is a folder, not a file"},
        {"empty.json", "(none)", "it is empty"},
        {"blank.json", "(none)", "it is empty"},
        {"missing.json", "(none)", "there is no such file"},
        {"array.json", "(none)", "it is not a JSON object"},
        {"good.json", "badPictureUrl,editions", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ClearReports();
        const std::string path = (folder / row.name).string();
        EXPECT_EQ(Call("ReadSettingsFile", {Text(path)}), row.read);
        const std::string line = std::string("Test: no settings: the settings file ") + path + " is not used, " + row.reason;
        // An empty reason marks the good file: its line is still built but must be found zero
        // times.
        EXPECT_EQ(CountReports(line), row.reason[0] != 0 ? 1 : 0) << line;
        // The total is checked as well, so an extra message, such as an exception next to the
        // expected line, fails the row.
        EXPECT_EQ(Reports().size(), row.reason[0] != 0 ? 1u : 0u);
    }

    // The game's settings reader over ARCADE_SETTINGS: a folder there is
    // named, and the services run without addresses.
    setenv("ARCADE_SETTINGS", (folder / "a-folder").c_str(), 1);
    ClearReports();
    EXPECT_EQ(Call("BadPictureUrl"), "");
    EXPECT_EQ(CountReports("Settings: no settings: the settings file " + (folder / "a-folder").string() +
                           " is not used, it is a folder, not a file"),
              1);
    // Opening a folder as a file could surface as this exception; the reader has to report the
    // plain reason instead.
    EXPECT_EQ(CountReports("UnauthorizedAccessException"), 0);
    // The same rig must now return the address from the good file, so a failed read may not be
    // remembered once the variable names another path.
    setenv("ARCADE_SETTINGS", (folder / "good.json").c_str(), 1);
    EXPECT_EQ(Call("BadPictureUrl"), "http://x/p.png");
}

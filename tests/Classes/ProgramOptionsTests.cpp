// The program's command line: every option, the refusals, which value an
// option given twice keeps, --help, and the environment switches read with it.
#include "Classes/ProgramOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Builds an argument vector the way main would receive it and returns what ParseProgramOptions
// reads from it. No null pointer follows the last argument, so the parser has to go by the count
// alone.
ProgramOptions Parse(const std::vector<const char*>& arguments)
{
    // The first element stands for the program's name. The rows' own arguments start at index 1.
    std::vector<const char*> argv = {"arcade"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The count includes the program's name: Parse({"--es1"}) passes 2, and Parse({}) passes 1.
    return ParseProgramOptions(int(argv.size()), argv.data());
}

// Every field, so that a row also shows what an option must leave alone.
std::string Describe(const ProgramOptions& options)
{
    std::ostringstream text;
    // Seventeen significant digits tell any two doubles apart. With the stream's default of six, a
    // frame time slightly off 0.0166667 would print the same text and pass.
    text.precision(17);
    // A new option needs its field added here, or the rows below cannot see it change. The help
    // flag and the environment fields are compared in tests of their own.
    text << "app=" << options.app << " data=" << options.data << " headless=" << options.headless
         << " es1=" << options.es1 << " size=" << options.width << "x" << options.height
         << " frames=" << options.frames << " orientation=" << options.orientation
         << " screenshots=" << options.screenshots << " input=" << options.input << " prefs=" << options.prefs
         << " frameTime=" << options.frameTime << " urlOpener=" << options.urlOpener << " error=" << options.error;
    return text.str();
}

// Names the failing row in a message. The quotes keep an empty argument visible: {"--prefs", ""}
// becomes '--prefs' ''.
std::string Joined(const std::vector<const char*>& arguments)
{
    std::string line;
    for (const char* argument : arguments)
        line += std::string(line.empty() ? "" : " ") + "'" + argument + "'";
    return line;
}
} // namespace

// Each row is checked by difference: the same change is made by the parser and by the row's
// function on a default ProgramOptions, and both are compared as text. A stray change to another
// described field, or an unexpected error, fails the row too.
TEST(ProgramOptions, EachOptionFillsItsOwnField)
{
    struct Row
    {
        std::vector<const char*> arguments;
        // A plain function pointer, so the rows' lambdas cannot capture anything. They may only
        // set fields of the object they are given.
        void (*expect)(ProgramOptions&); // applied to the defaults
    };
    // The first row has no arguments and no change, so it shows that a bare command line leaves
    // the described fields at their defaults.
    const Row rows[] = {
        {{}, [](ProgramOptions&) {}},
        {{"--app", "build/demo"}, [](ProgramOptions& o) { o.app = "build/demo"; }},
        {{"--data", "hall/Data"}, [](ProgramOptions& o) { o.data = "hall/Data"; }},
        {{"--headless"}, [](ProgramOptions& o) { o.headless = true; }},
        {{"--es1"}, [](ProgramOptions& o) { o.es1 = true; }},
        {{"--size", "320x480"},
         [](ProgramOptions& o)
         {
             // The number before the x is the width and the one after it the height. Two different
             // numbers would show them swapped.
             o.width = 320;
             o.height = 480;
         }},
        {{"--size", "16x8192"},
         [](ProgramOptions& o)
         {
             // Both ends of the accepted range in one row. The refusals below hold the neighbours
             // 15 and 8193.
             o.width = 16;
             o.height = 8192;
         }},
        {{"--frames", "1"}, [](ProgramOptions& o) { o.frames = 1; }},
        {{"--frames", "1073741824"}, [](ProgramOptions& o) { o.frames = 1 << 30; }},
        {{"--orientation", "1"}, [](ProgramOptions& o) { o.orientation = 1; }},
        {{"--orientation", "4"}, [](ProgramOptions& o) { o.orientation = 4; }},
        {{"--screenshots", "shots"}, [](ProgramOptions& o) { o.screenshots = "shots"; }},
        {{"--input", "tap.txt"}, [](ProgramOptions& o) { o.input = "tap.txt"; }},
        {{"--prefs", "prefs.json"}, [](ProgramOptions& o) { o.prefs = "prefs.json"; }},
        {{"--frame-time", "0.0166667"}, [](ProgramOptions& o) { o.frameTime = 0.0166667; }},
        {{"--frame-time", "0.0001"}, [](ProgramOptions& o) { o.frameTime = 0.0001; }},
        {{"--frame-time", "1"}, [](ProgramOptions& o) { o.frameTime = 1.0; }},
        {{"--url-opener", "/bin/true"}, [](ProgramOptions& o) { o.urlOpener = "/bin/true"; }},
        // A value is taken as it is, even one that looks like an option.
        {{"--app", "--headless"}, [](ProgramOptions& o) { o.app = "--headless"; }},
        {{"--headless", "--es1", "--frames", "300", "--frame-time", "0.0166667", "--screenshots", "shots", "--prefs",
          "p.json", "--input", "tap.txt", "--app", "demo", "--size", "640x960", "--orientation", "3"},
         [](ProgramOptions& o)
         {
             // Flags and options with values mixed in one line, to show that a flag does not
             // swallow the argument after it and that an option with a value uses up exactly one.
             // The data folder and the URL opener are not given and stay at their defaults.
             o.headless = true;
             o.es1 = true;
             o.frames = 300;
             o.frameTime = 0.0166667;
             o.screenshots = "shots";
             o.prefs = "p.json";
             o.input = "tap.txt";
             o.app = "demo";
             o.width = 640;
             o.height = 960;
             o.orientation = 3;
         }},
        // Given twice: the data folder, the input and the preferences keep the
        // first value, as the device layer always read them; an empty value
        // counts as not given. Every other option keeps the last.
        {{"--data", "a/Data", "--data", "b/Data"}, [](ProgramOptions& o) { o.data = "a/Data"; }},
        {{"--input", "build/missing.txt", "--input", "tests/data/tap.txt"},
         [](ProgramOptions& o) { o.input = "build/missing.txt"; }},
        {{"--prefs", "first.json", "--prefs", "second.json"}, [](ProgramOptions& o) { o.prefs = "first.json"; }},
        {{"--prefs", "", "--prefs", "second.json"}, [](ProgramOptions& o) { o.prefs = "second.json"; }},
        {{"--app", "one", "--app", "two"}, [](ProgramOptions& o) { o.app = "two"; }},
        {{"--frames", "5", "--frames", "7"}, [](ProgramOptions& o) { o.frames = 7; }},
        {{"--size", "320x480", "--size", "100x200"},
         [](ProgramOptions& o)
         {
             // The later --size replaces both numbers together; nothing of 320x480 is left.
             o.width = 100;
             o.height = 200;
         }},
        {{"--orientation", "2", "--orientation", "4"}, [](ProgramOptions& o) { o.orientation = 4; }},
        {{"--screenshots", "a", "--screenshots", "b"}, [](ProgramOptions& o) { o.screenshots = "b"; }},
        {{"--frame-time", "0.5", "--frame-time", "0.25"}, [](ProgramOptions& o) { o.frameTime = 0.25; }},
        {{"--url-opener", "a", "--url-opener", "b"}, [](ProgramOptions& o) { o.urlOpener = "b"; }},
        {{"--headless", "--headless"}, [](ProgramOptions& o) { o.headless = true; }},
    };
    for (const Row& row : rows)
    {
        // A fresh object for each row, so that no change carries over from the row before.
        ProgramOptions expected;
        row.expect(expected);
        // The error text is part of the description, so a refused row fails here and the message
        // shows the reason.
        EXPECT_EQ(Describe(Parse(row.arguments)), Describe(expected)) << Joined(row.arguments);
    }
}

// Only the error text is compared. What the other fields hold after a refusal is not fixed by this
// test.
TEST(ProgramOptions, RefusesUnknownOptionsMissingValuesAndValuesOutOfRange)
{
    struct Row
    {
        std::vector<const char*> arguments;
        // The whole message, compared exactly. Rewording one in the parser means changing its rows
        // here.
        const char* error;
    };
    // The range rows sit just outside the limits accepted above: 1073741825 is one more than 1 <<
    // 30, and orientations 0 and 5 surround 1 to 4. The nan row matters because every ordered
    // comparison with nan is false, so a check that only asks "below the minimum or above the
    // maximum" would let it through.
    const Row rows[] = {
        {{"--verbose"}, "unknown option --verbose"},
        {{"build/demo"}, "unknown option build/demo"},
        {{"-headless"}, "unknown option -headless"},
        {{"--headless", "--app"}, "--app needs a value"},
        {{"--frames"}, "--frames needs a value"},
        {{"--prefs"}, "--prefs needs a value"},
        {{"--frames", "0"}, "--frames takes a whole number of at least 1"},
        {{"--frames", "1073741825"}, "--frames takes a whole number of at least 1"},
        {{"--frames", "12x"}, "--frames takes a whole number of at least 1"},
        {{"--frames", ""}, "--frames takes a whole number of at least 1"},
        {{"--orientation", "0"}, "--orientation takes 1, 2, 3 or 4"},
        {{"--orientation", "5"}, "--orientation takes 1, 2, 3 or 4"},
        {{"--size", "15x480"}, "--size takes WIDTHxHEIGHT, each 16 to 8192"},
        {{"--size", "320x8193"}, "--size takes WIDTHxHEIGHT, each 16 to 8192"},
        {{"--size", "320"}, "--size takes WIDTHxHEIGHT, each 16 to 8192"},
        {{"--size", "x480"}, "--size takes WIDTHxHEIGHT, each 16 to 8192"},
        {{"--size", "320X480"}, "--size takes WIDTHxHEIGHT, each 16 to 8192"},
        {{"--frame-time", "0"}, "--frame-time takes seconds from 0.0001 to 1"},
        {{"--frame-time", "1.5"}, "--frame-time takes seconds from 0.0001 to 1"},
        {{"--frame-time", "nan"}, "--frame-time takes seconds from 0.0001 to 1"},
        {{"--frame-time", "fast"}, "--frame-time takes seconds from 0.0001 to 1"},
        // Reading stops at the first refusal.
        {{"--frames", "0", "--orientation", "9", "--verbose"}, "--frames takes a whole number of at least 1"},
        {{"--verbose", "--frames"}, "unknown option --verbose"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Parse(row.arguments).error, row.error) << Joined(row.arguments);
}

// The environment belongs to the whole process, so the test saves the variables, clears them, sets
// them one by one and finally restores them. The checks are EXPECTs, which carry on after a
// failure; an ASSERT would return early and skip the restoring.
TEST(ProgramOptions, EachEnvironmentSwitchFillsItsOwnField)
{
    struct Field
    {
        const char* variable;
        // A pointer to a member, so that one loop can read or write whichever field belongs to the
        // variable. A new switch needs just one more row in the table.
        std::string ProgramOptions::*field;
    };
    const Field fields[] = {
        {"DUZAD_DATA", &ProgramOptions::dataVariable},
        {"DUZAD_AUDIO_WAV", &ProgramOptions::audioWav},
        {"DUZAD_PLUGIN_RECORD", &ProgramOptions::pluginRecord},
        {"DUZAD_PLUGIN_ANSWERS", &ProgramOptions::pluginAnswers},
        {"DUZAD_REACHABILITY", &ProgramOptions::reachability},
        {"ARCADE_SETTINGS", &ProgramOptions::settingsFile},
    };
    // The test's own environment is put back afterwards.
    std::vector<std::pair<std::string, std::string>> saved;
    for (const Field& f : fields)
    {
        // The value is copied into a string before unsetenv, since the pointer from getenv must
        // not be relied on once the variable is changed. A variable that was not set is not saved,
        // and so stays unset at the end.
        if (const char* value = std::getenv(f.variable))
            saved.emplace_back(f.variable, value);
        unsetenv(f.variable);
    }
    // Writes the fields as VARIABLE=value pairs in table order, so one comparison covers the field
    // under test and the five that must not change.
    auto describe = [&](const ProgramOptions& options)
    {
        std::string text;
        for (const Field& f : fields)
            text += std::string(f.variable) + "=" + options.*f.field + " ";
        return text;
    };

    const ProgramOptions defaults;
    EXPECT_EQ(describe(Parse({})), describe(defaults)) << "unset, every field keeps its default";
    for (const Field& f : fields)
        EXPECT_EQ(defaults.*f.field, "") << f.variable;

    // Each variable on its own fills its field and leaves the others alone;
    // an empty value counts as unset.
    for (const Field& set : fields)
    {
        // The value with a space must arrive whole. For the empty one the expected object equals
        // the defaults, which were shown to be empty above.
        for (const char* value : {"/tmp/switch value", ""})
        {
            setenv(set.variable, value, 1);
            ProgramOptions expected;
            expected.*set.field = value;
            EXPECT_EQ(describe(Parse({"--headless"})), describe(expected))
                << set.variable << "='" << value << "'";
            // Cleared before the next round, or this variable would also fill its field while
            // another is being tested.
            unsetenv(set.variable);
        }
    }

    // The switches are read whatever the command line holds, a refused one
    // included, and a value is taken as it is.
    setenv("DUZAD_REACHABILITY", "7", 1);
    setenv("ARCADE_SETTINGS", "settings.json", 1);
    // The refusal comes from the command line, yet both variables set above still reach their
    // fields.
    const ProgramOptions refused = Parse({"--verbose"});
    EXPECT_EQ(refused.error, "unknown option --verbose");
    EXPECT_EQ(refused.reachability, "7");
    EXPECT_EQ(refused.settingsFile, "settings.json");
    // Cleared first, so that a variable set by the test but absent from the saved list does not
    // outlive it.
    for (const Field& f : fields)
        unsetenv(f.variable);

    for (const auto& [name, value] : saved)
        setenv(name.c_str(), value.c_str(), 1);
}

// Whichever comes first decides: --help before an unknown option gives help and no error, while an
// unknown option before --help gives the error and leaves help false.
TEST(ProgramOptions, HelpStopsTheReading)
{
    struct Row
    {
        std::vector<const char*> arguments;
        bool help;
        const char* error;
    };
    const Row rows[] = {
        {{"--help"}, true, ""},
        {{"--headless", "--help", "--verbose"}, true, ""},
        {{"--verbose", "--help"}, false, "unknown option --verbose"},
        // As a value, --help is that value.
        {{"--input", "--help"}, false, ""},
        {{"-help"}, false, "unknown option -help"},
    };
    for (const Row& row : rows)
    {
        // Parsed once, so that the flag and the error are checked on the same result.
        const ProgramOptions options = Parse(row.arguments);
        EXPECT_EQ(options.help, row.help) << Joined(row.arguments);
        EXPECT_EQ(options.error, row.error) << Joined(row.arguments);
    }
    // The row above shows only that no help was asked for; this shows that the word was kept as
    // the input's value.
    EXPECT_EQ(Parse({"--input", "--help"}).input, "--help");
}

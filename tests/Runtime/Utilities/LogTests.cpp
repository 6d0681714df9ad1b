/*
 * Checks how a report becomes console text and a callback call. LogMessage and
 * LogMessageWithStackTrace format the text, the mode bits decide type and console level, and the
 * registered callback receives message, stack trace and type. The callbacks here store what they
 * get in g_Records, which the fixture clears before a test, and it removes the callback afterwards
 * so that none stays registered. Further tests cover reports made inside a callback, from other
 * threads and in fatal mode.
 */
#include "tests/support/engine/ConsoleCapture.h"

#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// Holds copies of the strings, so a record does not depend on how long the callback's pointers
// stay valid.
struct CallbackRecord
{
    std::string message;
    std::string stackTrace;
    int type;
};

// Global because the callback is a plain function without a parameter for user data.
std::vector<CallbackRecord> g_Records;

void RecordingCallback(const char* message, const char* strippedStackTrace, int logType)
{
    g_Records.push_back({message, strippedStackTrace, logType});
}

// Records first and then reports again. If that nested report reached the callback, it would
// recurse without end.
void ReportingCallback(const char* message, const char* strippedStackTrace, int logType)
{
    RecordingCallback(message, strippedStackTrace, logType);
    LogMessage("reported from the callback", 0, "Callback.cpp", 7, kLogModeError, 0, 0);
}

class LogTest : public ::testing::Test
{
protected:
    void SetUp() override { g_Records.clear(); }
    void TearDown() override { SetLogCallback(nullptr, false); }
    ConsoleCapture console;
};
} // namespace

TEST_F(LogTest, EngineReportTakesTheMultiLineForm)
{
    SetLogCallback(RecordingCallback, false);
    LogMessage("Can not play a disabled audio source", 0, "AudioSource", 318, 512, 0, 0);

    // The same layout as the table row below with an empty, non-null stack trace: the empty trace
    // leaves a line holding a single blank.
    EXPECT_EQ(console.Text(), "Can not play a disabled audio source\n \n(Filename: AudioSource Line: 318)\n\n");
    ASSERT_EQ(g_Records.size(), 1u);
    EXPECT_EQ(g_Records[0].message, "Can not play a disabled audio source");
    EXPECT_EQ(g_Records[0].stackTrace, "");
    EXPECT_EQ(g_Records[0].type, kLogTypeWarning);
    EXPECT_EQ(ModeToConsoleLevel(512), 2);
}

TEST_F(LogTest, ConsoleFormsFollowErrorNumberAndNewline)
{
    struct Row
    {
        const char* message;
        const char* stackTrace;
        int errorNumber;
        const char* expected;
    };
    // A null trace and a message without a newline give the one-line form. A trace, even an empty
    // one, or a newline in the message gives the form that ends with a blank line. The error
    // number appears whenever it is not 0, negative values included.
    const Row rows[] = {
        {"one line", nullptr, 5, "one line (Error: 5 Filename: F.cpp Line: 9)\n"},
        {"one line", nullptr, 0, "one line (Filename: F.cpp Line: 9)\n"},
        {"one line", "at A()", 0, "one line\nat A() \n(Filename: F.cpp Line: 9)\n\n"},
        {"one line", "", 5, "one line\n \n(Error: 5 Filename: F.cpp Line: 9)\n\n"},
        {"two\nlines", nullptr, 0, "two\nlines \n(Filename: F.cpp Line: 9)\n\n"},
        {"two\nlines", nullptr, -3, "two\nlines \n(Error: -3 Filename: F.cpp Line: 9)\n\n"},
    };
    for (const Row& row : rows)
    {
        console.Clear();
        LogMessageWithStackTrace(row.message, "", row.stackTrace, row.errorNumber, "F.cpp", 9, kLogModeError, 0, 0);
        EXPECT_EQ(console.Text(), row.expected) << "message '" << row.message << "' error " << row.errorNumber;
    }
}

TEST_F(LogTest, ModeDecidesTypeAndLevel)
{
    struct Row
    {
        int mode;
        int type;
        int level;
    };
    // Type and level are derived separately. Mode 4 is a log at level 3; 68 is 64 + 4, where the
    // added 64 makes the type an error while the level stays 3. Mode 0 is a log at level 0.
    const Row rows[] = {
        {1, kLogTypeError, 0},         {2, kLogTypeAssert, 1},          {4, kLogTypeLog, 3},
        {512, kLogTypeWarning, 2},     {17, kLogTypeError, 0},          {68, kLogTypeError, 3},
        {2052, kLogTypeError, 3},      {0x8011, kLogTypeError, 0},      {0x4400, kLogTypeLog, 3},
        {0x4200, kLogTypeWarning, 2},  {0x4100, kLogTypeError, 0},      {0x20104, kLogTypeException, 3},
        {0x1000, kLogTypeWarning, 0},  {0x80, kLogTypeWarning, 2},      {0, kLogTypeLog, 0},
        {0x4000 | 0x8000, kLogTypeLog, 0},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(ModeToLogType(row.mode), row.type) << "mode 0x" << std::hex << row.mode;
        EXPECT_EQ(ModeToConsoleLevel(row.mode), row.level) << "mode 0x" << std::hex << row.mode;
    }
}

TEST_F(LogTest, ReportFromTheCallbackIsDropped)
{
    SetLogCallback(ReportingCallback, false);
    LogMessage("outer", 0, "Outer.cpp", 1, kLogModeError, 0, 0);

    // One record and one location line: the nested report is dropped for the callback and for the
    // console alike.
    EXPECT_EQ(g_Records.size(), 1u);
    EXPECT_EQ(console.Count("(Filename:"), 1);
    EXPECT_EQ(console.Count("reported from the callback"), 0);

    // The mark is cleared again: the next report goes through.
    SetLogCallback(nullptr, false);
    LogMessage("after", 0, "After.cpp", 2, kLogModeError, 0, 0);
    EXPECT_EQ(console.Count("after"), 1);
}

TEST_F(LogTest, MainThreadCallbackIsSkippedForWorkerReports)
{
    SetLogCallback(RecordingCallback, false);
    std::thread worker([] { LogMessage("from a worker", 0, "Worker.cpp", 3, kLogModeError, 0, 0); });
    // g_Records has no lock. Joining before the check ensures that the worker is done and its
    // writes are visible here.
    worker.join();
    EXPECT_TRUE(g_Records.empty());
    EXPECT_EQ(console.Count("from a worker\n \n(Filename: Worker.cpp Line: 3)\n\n"), 1);

    // With true as second argument, reports from other threads reach the callback too; with false,
    // as above, they go to the console alone.
    SetLogCallback(RecordingCallback, true);
    std::thread threaded([] { LogMessage("threaded", 0, "Worker.cpp", 4, kLogModeWarning, 0, 0); });
    threaded.join();
    ASSERT_EQ(g_Records.size(), 1u);
    EXPECT_EQ(g_Records[0].message, "threaded");
}

TEST_F(LogTest, FatalModeIsAnOrdinaryError)
{
    SetLogCallback(RecordingCallback, false);
    // A fatal report neither ends the process nor blocks logging, so the second report arrives as
    // well.
    LogMessage("cannot continue", 0, "M.cpp", 5, kLogModeFatal, 0, 0);
    LogMessage("still here", 0, "M.cpp", 6, kLogModeLog, 0, 0);
    ASSERT_EQ(g_Records.size(), 2u);
    EXPECT_EQ(g_Records[0].type, kLogTypeError);
    EXPECT_EQ(console.Count("still here"), 1);
}

TEST_F(LogTest, PrintConsoleWritesPlainTextAndLines)
{
    // Plain printing adds neither a location nor a final newline.
    PrintConsole("value %d, %s", 42, "text");
    EXPECT_EQ(console.Text(), "value 42, text");

    console.Clear();
    // A run of \r and \n counts as a single break and leading breaks produce no empty line. The
    // last line gets a newline although the input has none.
    PrintConsoleLines("\r\n\nfirst\r\nsecond\n\n\r\nthird");
    EXPECT_EQ(console.Text(), "first\nsecond\nthird\n");
}

/*
 * Exercises the file helpers on real files: reading and writing through File, the whole-file
 * functions, folder creation and the application folders. The fixture gives each test its own
 * temporary root, and Path() builds absolute names below it, so tests do not meet each other's
 * files. Failures are checked through the console text that ConsoleCapture collects as well as
 * through return values. The base directory, the sleeper and the XDG variables are set by global
 * calls and would outlast a test, so the fixture or the test that set them changes them back at
 * the end.
 */
#include "tests/support/engine/ConsoleCapture.h"

#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformFolders.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/ApplicationFolders.h"
#include "Runtime/Utilities/File.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A fresh temporary folder per test, removed afterwards.
class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the six X characters, so this has to be a writable
        // array, and root may be taken from it only after the call.
        char pattern[] = "/tmp/platform-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        // One test leaves the base directory pointing at root. It has to change before root is
        // deleted, or later relative paths would resolve into a folder that is gone.
        SetBaseDirectory("");
        // With an error_code argument remove_all reports a failure there instead of throwing, so a
        // failed cleanup does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::string Path(const std::string& name) const { return root + "/" + name; }

    std::string root;
};

// Records sleeps; on the sleep numbered createOn it creates the file, as if
// another process had just written it.
class RecordingSleeper : public ThreadSleeper
{
public:
    // Returns at once, so retries cost no real time. The request is stored before the comparison,
    // which makes the list size the number of the current sleep, counted from 1.
    void Sleep(const timespec& duration) override
    {
        requests.push_back(duration);
        if (int(requests.size()) == createOn)
            WriteBytesToFile("late", 4, createPath);
    }
    std::vector<timespec> requests;
    // No list size equals -1, so by default no file is created.
    int createOn = -1;
    std::string createPath;
};
} // namespace

TEST_F(FileTest, WritesReadsAndKeepsItsPosition)
{
    File file;
    ASSERT_TRUE(file.Open(Path("a.bin"), kFileWrite));
    EXPECT_TRUE(file.Write(0, "hello", 5));
    // Without an offset the write continues at the current position: 5 after "hello", then 11.
    EXPECT_TRUE(file.Write(" world", 6));
    EXPECT_EQ(file.GetPosition(), 11);
    EXPECT_TRUE(file.Write(0, "J", 1)); // seeks back
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(file.GetPath(), "");

    ASSERT_TRUE(file.Open(Path("a.bin"), kFileReadUpdate));
    // Zero-filled, so the five bytes read below are followed by the terminator that EXPECT_STREQ
    // needs.
    char buffer[32] = {};
    EXPECT_EQ(file.Read(6, buffer, 32), 5) << "a short read at the end is not an error";
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(file.GetPosition(), 11);
    // Offset 11 is the end of the file, so this write makes it 12 bytes long.
    EXPECT_TRUE(file.Write(11, "!", 1));
    EXPECT_EQ(file.Read(0, buffer, 12), 12) << "reading right after writing";
    EXPECT_EQ(std::string(buffer, 12), "Jello world!");
    EXPECT_EQ(file.Read(-4, buffer, 1), 0);
    EXPECT_EQ(file.GetPosition(), -1) << "a failed seek marks the position";
    file.Close();
}

TEST_F(FileTest, AppendModeStartsAtTheEnd)
{
    ASSERT_TRUE(WriteBytesToFile("12345", 5, Path("log.txt")));
    File file;
    ASSERT_TRUE(file.Open(Path("log.txt"), kFileAppend));
    // The position counts the bytes already there, and the write without an offset goes behind
    // them.
    EXPECT_EQ(file.GetPosition(), 5);
    EXPECT_TRUE(file.Write("67", 2));
    file.Close();
    std::string text;
    ASSERT_TRUE(ReadWholeFile(Path("log.txt"), text));
    EXPECT_EQ(text, "1234567");
}

TEST_F(FileTest, FailuresAreReportedWithTheirMessages)
{
    ConsoleCapture console;
    File file;
    char byte = 0;
    EXPECT_EQ(file.Read(0, &byte, 1), 0);
    EXPECT_FALSE(file.Write(0, &byte, 1));
    EXPECT_FALSE(file.Write(&byte, 1));
    // One read and both forms of Write were tried on the unopened file, hence one message of the
    // first kind and two of the second.
    EXPECT_EQ(console.Count("Reading failed because the file was not opened"), 1);
    EXPECT_EQ(console.Count("Writing failed because the file was not opened"), 2);

    EXPECT_FALSE(file.Open(Path("missing"), kFileRead));
    // The tail is the line break, blank and line break that close the message part of a multi-line
    // report, so nothing may follow the path in the message.
    EXPECT_EQ(console.Count("Failed to open file at path: " + Path("missing") + "\n \n"), 1);
    // Drops the report of the failed open above, so that the empty text expected below speaks for
    // the silent calls alone.
    console.Clear();
    EXPECT_FALSE(file.Open(Path("missing"), kFileReadUpdate, kFileSilent));
    EXPECT_FALSE(file.Open(Path("missing"), 7, kFileSilent)) << "unknown mode";
    EXPECT_EQ(console.Text(), "");
}

TEST_F(FileTest, RetryMakesFiveAttemptsFourSleepsApart)
{
    ConsoleCapture console;
    RecordingSleeper sleeper;
    Thread::SetSleeper(&sleeper);
    File file;
    // Sleeps lie between attempts: five attempts give four sleeps of 200 ms, 0.8 s in all with a
    // real sleeper. The failure is logged once, not once per attempt.
    EXPECT_FALSE(file.Open(Path("never"), kFileRead, kFileRetry));
    ASSERT_EQ(sleeper.requests.size(), 4u);
    for (const timespec& t : sleeper.requests)
    {
        EXPECT_EQ(t.tv_sec, 0);
        EXPECT_EQ(t.tv_nsec, 200000000);
    }
    EXPECT_EQ(console.Count("Failed to open file at path: "), 1);

    // A file that appears during the retries is opened.
    sleeper.requests.clear();
    // The cleared list restarts the numbering. Attempts 1 and 2 fail, the file appears during
    // sleep 2 and attempt 3 opens it, so exactly two sleeps are recorded.
    sleeper.createOn = 2;
    sleeper.createPath = Path("late");
    EXPECT_TRUE(file.Open(Path("late"), kFileRead, kFileRetry | kFileSilent));
    EXPECT_EQ(sleeper.requests.size(), 2u);
    file.Close();

    sleeper.requests.clear();
    EXPECT_FALSE(file.Open(Path("never"), kFileRead, kFileSilent));
    EXPECT_TRUE(sleeper.requests.empty()) << "no retry without the option";
    // The sleeper is a local object, so it must be unregistered before it goes out of scope;
    // otherwise a later retry would call a destroyed object.
    Thread::SetSleeper(nullptr);
}

TEST_F(FileTest, WholeFileHelpers)
{
    // The explicit length keeps the zero byte and what follows it. Code that treated the data as a
    // C string would stop after 3 of the 7 bytes.
    const std::string data("abc\0def", 7);
    ASSERT_TRUE(WriteBytesToFile(data.data(), int(data.size()), Path("w.bin")));
    EXPECT_EQ(GetFileLength(Path("w.bin")), 7);
    // A missing file has length 0, just like an empty one, so the length does not tell whether a
    // file exists.
    EXPECT_EQ(GetFileLength(Path("missing")), 0);
    EXPECT_TRUE(FileExists(Path("w.bin")));
    EXPECT_FALSE(DirectoryExists(Path("w.bin")));

    // Old content shows that the text is replaced, not appended to; the failing read below must
    // empty it as well.
    std::string text = "old";
    ASSERT_TRUE(ReadWholeFile(Path("w.bin"), text));
    EXPECT_EQ(text, data);
    EXPECT_FALSE(ReadWholeFile(Path("missing"), text));
    EXPECT_EQ(text, "");

    char buffer[7];
    EXPECT_TRUE(ReadFileIntoBuffer(Path("w.bin"), buffer, 7));
    EXPECT_EQ(std::string(buffer, 7), data);
    // Here a short read is a failure, whereas File::Read returns the smaller count.
    EXPECT_FALSE(ReadFileIntoBuffer(Path("w.bin"), buffer, 8)) << "the file is shorter";

    ASSERT_TRUE(WriteBytesToFile("", 0, Path("empty")));
    // Success with an empty text: the return value, not the text, separates an empty file from an
    // unreadable one.
    EXPECT_TRUE(ReadWholeFile(Path("empty"), text));
    EXPECT_EQ(text, "");
}

// Sparse files of the given length: the length without the disk space.
static bool MakeSparseFile(const std::string& path, int64_t length)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool sized = ftruncate(fd, off_t(length)) == 0;
    close(fd);
    return sized;
}

TEST_F(FileTest, WholeFileReadsRefuseWhatIsNoFileOrTooLong)
{
    ASSERT_EQ(mkdir(Path("folder").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0644), 0);
    // The two sizes catch different narrowing: 3 GiB does not fit a signed 32-bit integer, and 4
    // GiB + 1 would turn into 1 in an unsigned one.
    ASSERT_TRUE(MakeSparseFile(Path("3GiB"), int64_t(3) << 30));
    ASSERT_TRUE(MakeSparseFile(Path("4GiB+1"), (int64_t(4) << 30) + 1));
    ASSERT_TRUE(WriteBytesToFile("0123456789", 10, Path("ten")));

    EXPECT_EQ(GetFileLength(Path("3GiB")), int64_t(3) << 30) << "lengths are not narrowed";
    EXPECT_EQ(GetFileLength(Path("4GiB+1")), (int64_t(4) << 30) + 1);
    EXPECT_EQ(GetFileLength(Path("folder")), 0) << "a folder has no length";
    EXPECT_EQ(GetFileLength(Path("pipe")), 0) << "nor has a pipe, and asking does not wait for a writer";

    struct Row
    {
        const char* name;
        int64_t limit;
        const char* reason;
    };
    const Row rows[] = {
        {"folder", kReadWholeFileLimit, "it is a folder"},
        // Opening a pipe with no writer would block a plain read forever.
        {"pipe", kReadWholeFileLimit, "it is not a regular file"},
        {"3GiB", kReadWholeFileLimit, "it is 3221225472 bytes long, above the limit of 2147483647 bytes"},
        {"4GiB+1", kReadWholeFileLimit, "it is 4294967297 bytes long, above the limit of 2147483647 bytes"},
        {"ten", 9, "it is 10 bytes long, above the limit of 9 bytes"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ConsoleCapture console;
        std::string text = "old";
        EXPECT_FALSE(ReadWholeFile(Path(row.name), text, row.limit));
        EXPECT_EQ(text, "") << "nothing is read";
        // Searched for as a part of the console text, because the report also carries its source
        // location.
        const std::string expected = "The file " + Path(row.name) + " is not read: " + row.reason;
        EXPECT_NE(console.Text().find(expected), std::string::npos) << console.Text();
    }

    std::string text;
    // The limit is inclusive: ten bytes pass with limit 10 and are refused with limit 9 in the
    // table above.
    EXPECT_TRUE(ReadWholeFile(Path("ten"), text, 10)) << "a file of exactly the limit is read";
    EXPECT_EQ(text, "0123456789");
    char buffer[4];
    EXPECT_FALSE(ReadFileIntoBuffer(Path("folder"), buffer, 4));
}

TEST_F(FileTest, RelativePathsResolveAgainstTheBaseDirectory)
{
    SetBaseDirectory(root);
    EXPECT_EQ(MakeAbsolutePath("level0"), root + "/level0");
    EXPECT_EQ(MakeAbsolutePath("/etc/x"), "/etc/x");
    // Written under a relative name and looked up under the absolute one, which shows that writing
    // resolves against the base directory too.
    ASSERT_TRUE(WriteBytesToFile("xy", 2, "rel.bin"));
    EXPECT_TRUE(FileExists(Path("rel.bin")));
    EXPECT_EQ(GetFileLength("rel.bin"), 2);
    EXPECT_TRUE(CreateDirectory("sub"));
    EXPECT_TRUE(DirectoryExists(Path("sub")));
}

TEST_F(FileTest, DirectoriesAreMadeLevelByLevel)
{
    const std::string deep = Path("one/two/three");
    EXPECT_FALSE(CreateDirectory(deep)) << "the parent must exist";
    ASSERT_TRUE(CreateDirectoryRecursive(deep));
    EXPECT_TRUE(DirectoryExists(Path("one")));
    EXPECT_TRUE(DirectoryExists(Path("one/two")));
    EXPECT_TRUE(DirectoryExists(deep));
    // umask can be read only by setting it, so a value is set and the old one put back at once.
    // With a mask of 022 the expected mode is 0755, with 077 it is 0700.
    const mode_t mask = umask(022);
    umask(mask);
    // perms::all covers the nine read, write and execute bits, so a set-group-ID bit inherited
    // from the parent does not disturb the comparison.
    EXPECT_EQ(std::filesystem::status(deep).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0755 & ~mask & 0777));
    EXPECT_TRUE(CreateDirectoryRecursive(deep)) << "an existing folder is fine";
    EXPECT_TRUE(CreateDirectory(deep));

    ASSERT_TRUE(WriteBytesToFile("f", 1, Path("plain")));
    EXPECT_FALSE(CreateDirectory(Path("plain")));
    EXPECT_FALSE(CreateDirectoryRecursive(Path("plain")));
    EXPECT_FALSE(CreateDirectoryRecursive(Path("plain/a/b"))) << "a path through a regular file";
    EXPECT_FALSE(DirectoryExists(Path("plain/a")));
    EXPECT_FALSE(CreateDirectoryRecursive("no-slash-and-missing-parent"));
}

TEST_F(FileTest, ApplicationFoldersFollowTheXdgVariables)
{
    setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
    setenv("XDG_CACHE_HOME", Path("cache").c_str(), 1);
    const std::string documents = Path("data") + "/" + kApplicationFolderName + "/Documents";
    const std::string caches = Path("cache") + "/" + kApplicationFolderName;
    EXPECT_EQ(GetPersistentDataPath(), documents);
    EXPECT_EQ(GetTemporaryCachePath(), caches);
    // Nothing in this test created the two folders, so asking for the paths must have done it.
    EXPECT_TRUE(DirectoryExists(documents));
    EXPECT_TRUE(DirectoryExists(caches));

    // A folder that cannot be created gives an empty text.
    ASSERT_TRUE(WriteBytesToFile("f", 1, Path("file")));
    // The variable now names a regular file, and no folder can be made below that.
    setenv("XDG_CACHE_HOME", Path("file").c_str(), 1);
    EXPECT_EQ(GetTemporaryCachePath(), "");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");

    EXPECT_EQ(GetAppDataPath(), GetBundlePath() + "/Data");
    EXPECT_EQ(GetStreamingAssetsPath(), GetBundlePath() + "/Data/Raw");
}

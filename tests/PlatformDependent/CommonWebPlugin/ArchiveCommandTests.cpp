// Archives written by `playerdata archive` (the ArchiveCommand.cmake fixture)
// decoded by DuzadWebStream and opened as serialized files by the persistent
// manager; cut and corrupted copies of them are refused.
#include "tests/PlatformDependent/CommonWebPlugin/StreamTestSupport.h"

#include "PlatformDependent/CommonWebPlugin/StreamFiles.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "tests/support/engine/LogCapture.h"
#include "tests/support/engine/PersistentFixture.h"

#include <gtest/gtest.h>

using namespace streamtest;

namespace
{
// Adapter through which OpenStreamFiles hands each directory entry to a real PersistentManager and
// gets its success flag back. It holds only a reference, so the manager has to outlive it.
class ManagerOpener : public MemoryStreamOpener
{
public:
    explicit ManagerOpener(PersistentManager& manager) : m_Manager(manager) {}
    bool OpenMemoryStream(const std::string& path, uint8_t* const* blocks, size_t baseOffset, size_t length) override
    {
        // The manager takes the offset as an int, so an entry has to start below 2 GB for the cast
        // to keep its value.
        return m_Manager.OpenMemoryStream(path, blocks, int(baseOffset), length);
    }

private:
    PersistentManager& m_Manager;
};

std::vector<uint8_t> ReadFixture(const std::string& name)
{
    std::string text;
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void. A fixture that
    // can't be read is reported here and the caller still runs on with whatever was read.
    EXPECT_TRUE(ReadWholeFile(std::string(DUZAD_ARCHIVE_FIXTURES) + "/" + name, text)) << name;
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Fed as a download delivers it, in pieces smaller than a chunk.
void FeedInPieces(DuzadWebStream& stream, const std::vector<uint8_t>& bytes)
{
    const size_t piece = 50000;
    for (size_t at = 0; at < bytes.size(); at += piece)
    {
        // The last piece is the remainder and alone carries the end flag: 120000 bytes go in as
        // 50000, 50000 and 20000 with the flag.
        const size_t n = std::min(piece, bytes.size() - at);
        stream.AppendData(bytes.data() + at, n, at + n == bytes.size());
    }
    // The loop does not run for an empty download, so the end of the download has to be signalled
    // by a call of its own.
    if (bytes.empty())
        stream.AppendData(nullptr, 0, true);
    stream.WaitForThreadAndUpdate();
}

class ArchiveCommandTest : public PersistentTest
{
protected:
    // Every entry holds the sample scene: path ID 1 is the game object "Root".
    void ExpectSampleSceneIn(const std::string& entry)
    {
        GameObject* root = Load<GameObject>(entry, 1);
        // ASSERT leaves only this helper, which guards the dereferences below; the calling test
        // goes on with its next entry.
        ASSERT_NE(root, nullptr) << entry;
        EXPECT_STREQ(root->GetName(), "Root") << entry;
        EXPECT_EQ(root->GetComponentCount(), 1) << entry;
    }
};

TEST_F(ArchiveCommandTest, ArchivesOfEachKindLoadThroughThePersistentManager)
{
    // The header values expected for each fixture. The compressed version 1 archive is the one
    // that needs both levels before it can be loaded.
    const struct
    {
        const char* file;
        bool compressed;
        int version;
        int levelsNeeded;
    } archives[] = {
        {"raw-v1.archive", false, 1, 1},
        {"raw-v3.archive", false, 3, 1},
        {"web-v1.archive", true, 1, 2},
        {"web-v3.archive", true, 3, 1},
    };
    for (const auto& a : archives)
    {
        SCOPED_TRACE(a.file);
        const std::vector<uint8_t> bytes = ReadFixture(a.file);
        LogCapture log;
        StreamHolder stream;
        FeedInPieces(*stream, bytes);
        ASSERT_FALSE(stream->IsFailed()) << stream->GetError();
        // The streamed message is evaluated only when the check fails, so front() is not reached
        // on an empty list.
        EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
        const DuzadWebStreamHeader& header = stream->GetHeader();
        EXPECT_EQ(header.compressed, a.compressed);
        EXPECT_EQ(header.version, a.version);
        EXPECT_EQ(header.levelsNeeded, a.levelsNeeded);
        // Version 1 headers carry no complete file size, so 0 is expected there; from version 2 on
        // it equals the bytes downloaded.
        EXPECT_EQ(stream->GetCompleteFileSize(), a.version >= 2 ? int32_t(bytes.size()) : 0);
        EXPECT_EQ(stream->GetLevelsComplete(), 2);
        EXPECT_TRUE(stream->CanBeLoaded());
        if (!a.compressed)
        {
            // A stored payload follows the header unchanged, so its size is the file size less the
            // header.
            EXPECT_EQ(StoredPayloadSize(header), int64_t(bytes.size()) - header.headerSize);
        }

        ManagerOpener opener(*manager);
        // Comparing vectors also fixes the order, which is that of the archive's directory.
        EXPECT_EQ(OpenStreamFiles(*stream, opener),
                  (std::vector<std::string>{"level0", "sharedassets0.assets", "level1"}));
        for (const char* entry : {"level0", "sharedassets0.assets", "level1"})
            ExpectSampleSceneIn(entry);
        // Has to run in every pass: the next archive uses the same three entry names, and this
        // pass's stream is destroyed at the closing brace.
        RestartManager();
    }
}

TEST_F(ArchiveCommandTest, EntryWithoutAGivenNameTakesItsFileName)
{
    StreamHolder stream;
    FeedInPieces(*stream, ReadFixture("named.archive"));
    ASSERT_FALSE(stream->IsFailed()) << stream->GetError();
    ManagerOpener opener(*manager);
    EXPECT_EQ(OpenStreamFiles(*stream, opener), std::vector<std::string>{"level0.dat"});
    ExpectSampleSceneIn("level0.dat");
    RestartManager(); // before the stream's blocks go
}

TEST_F(ArchiveCommandTest, CutAndCorruptedStoredVersionOneArchivesAreRefused)
{
    const std::vector<uint8_t> archive = ReadFixture("raw-v1.archive");
    DuzadWebStreamHeader header;
    ASSERT_EQ(ParseStreamHeader(header, archive.data(), archive.data() + archive.size()), kStreamHeaderValid);
    ASSERT_EQ(header.levelCount, 2);
    const size_t headerSize = size_t(header.headerSize);
    // A version 1 header ends with its level pairs; the second value of each
    // is the decoded size at which the level is complete.
    auto withLevelSizes = [&](int64_t first, int64_t second) {
        std::vector<uint8_t> bytes = archive;
        // Each size is written big-endian over the second half of its 8-byte pair: level 0 at
        // headerSize - 12, level 1 at headerSize - 4. So 100 becomes 00 00 00 64, and -5 becomes
        // FF FF FF FB.
        const int64_t sizes[2] = {first, second};
        for (size_t level = 0; level < 2; ++level)
            for (size_t i = 0; i < 4; ++i)
                bytes[headerSize - 16 + 8 * level + 4 + i] = uint8_t(uint64_t(sizes[level]) >> (24 - 8 * i));
        return bytes;
    };
    auto cut = [&](size_t size) { return std::vector<uint8_t>(archive.begin(), archive.begin() + long(size)); };
    // In an intact archive the last level ends exactly here, so the cases one above and one below
    // it must both be refused.
    const int64_t payload = int64_t(archive.size() - headerSize);
    // An incomplete header or one without a positive level size is a parse error; a good header
    // whose last level disagrees with the bytes received is a length error. The empty download
    // also counts as a length error.
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string error;
    } cases[] = {
        {"empty download", {}, "Bad file length."},
        {"half the header", cut(headerSize / 2), "Invalid Duzad Web File (Can't parse header)."},
        {"the header alone", cut(headerSize), "Bad file length."},
        {"cut inside the first level", cut(headerSize + 100), "Bad file length."},
        {"cut one byte short", cut(archive.size() - 1), "Bad file length."},
        {"one byte past the last level", [&] { auto b = archive; b.push_back(0); return b; }(), "Bad file length."},
        {"last level past the data", withLevelSizes(100, payload + 1), "Bad file length."},
        {"last level before the end of the data", withLevelSizes(100, payload - 1), "Bad file length."},
        {"no level has a size", withLevelSizes(0, 0), "Invalid Duzad Web File (Can't parse header)."},
        {"negative level sizes", withLevelSizes(-5, INT32_MIN), "Invalid Duzad Web File (Can't parse header)."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Created anew for each case, so the count of exactly one below is not raised by earlier
        // cases.
        LogCapture log;
        StreamHolder stream;
        FeedInPieces(*stream, c.bytes);
        EXPECT_TRUE(stream->IsFailed());
        EXPECT_EQ(stream->GetError(), c.error);
        EXPECT_FALSE(stream->CanBeLoaded());
        EXPECT_EQ(log.Count("Streamed archive failed: " + c.error), 1);
        ManagerOpener opener(*manager);
        EXPECT_TRUE(OpenStreamFiles(*stream, opener).empty()) << "nothing of a refused archive is opened";
    }
}
} // namespace

// Whole archives through DuzadWebStream: written by the archive writer, fed in
// chunks, decoded on the stream's thread and counted by the main-thread update.
#include "tests/PlatformDependent/CommonWebPlugin/StreamTestSupport.h"

#include "PlatformDependent/CommonWebPlugin/StreamFiles.h"
#include "Runtime/Serialize/FileCache.h"
#include "tests/support/engine/LogCapture.h"

#include <gtest/gtest.h>

#include <map>

using namespace streamtest;

namespace
{
// Stands in for the persistent manager: reads each opened file back through
// a block reader over the stream's blocks.
class RecordingOpener : public MemoryStreamOpener
{
public:
    bool OpenMemoryStream(const std::string& path, uint8_t* const* blocks, size_t baseOffset, size_t length) override
    {
        // The reader spans all the blocks, not just this file, because length is the decoded size
        // of the whole archive and baseOffset locates the file in it.
        MemoryCacherReadBlocks reader(blocks, length, kStreamBlockSize);
        opened.push_back(path);
        lengths.push_back(length);
        // at() throws for a name that was not registered, so a test must fill expectedSizes before
        // it calls OpenStreamFiles.
        const size_t size = expectedSizes.at(path);
        std::vector<uint8_t>& bytes = read[path];
        bytes.resize(size);
        reader.ReadDirect(bytes.data(), baseOffset, size);
        // A refused file has still been recorded and read by now; only the result tells the caller
        // that it failed.
        return path != refuse;
    }
    // Size of each file by name, needed because the opener is told only the length of the whole
    // decoded data.
    std::map<std::string, size_t> expectedSizes;
    std::map<std::string, std::vector<uint8_t>> read;
    std::vector<std::string> opened;
    // Runs parallel to opened: the length passed with the file at the same index.
    std::vector<size_t> lengths;
    std::string refuse;
};

std::vector<uint8_t> WriteArchive(const ArchiveDescription& description, ArchiveLayout* layout = nullptr)
{
    std::vector<uint8_t> archive;
    std::string error;
    // A failed write is reported with the writer's error but does not stop the test, since this
    // function returns a value.
    EXPECT_TRUE(WriteStreamedArchive(description, archive, layout, &error)) << error;
    return archive;
}

TEST(DuzadWebStream, ArchivesOfEachKindAndVersionLoadLevelByLevel)
{
    for (bool compressed : {true, false})
        for (int version : {1, 2, 3})
        {
            SCOPED_TRACE(testing::Message() << (compressed ? "DuzadWeb" : "DuzadRaw") << " version " << version);
            const ArchiveDescription description = TwoLevelArchive(compressed, version);
            ArchiveLayout layout;
            const std::vector<uint8_t> archive = WriteArchive(description, &layout);
            // More than two chunks means at least three appends, which leaves room for a moment
            // when the first level is complete and the second is not.
            ASSERT_GT(archive.size(), 2 * DuzadWebStream::kChunkSize);
            StreamHolder stream;
            bool sawLoadableBeforeEnd = false;
            for (size_t at = 0; at < archive.size(); at += DuzadWebStream::kChunkSize)
            {
                const size_t n = std::min(DuzadWebStream::kChunkSize, archive.size() - at);
                stream->AppendData(archive.data() + at, n, at + n == archive.size());
                // Let the thread take the chunk, checking the update on the way.
                for (int i = 0; i < 40; ++i)
                {
                    FileStream* files = stream->GetFileStream();
                    // The thread keeps decoding while this loop runs, so the size the update
                    // worked with is known only to lie between before and after. With a level
                    // ending at 1000, before at 900 and after at 1100, neither check below
                    // applies. A stream that has no file stream yet counts as 0.
                    const size_t before = files != nullptr ? files->GetProcessedSize() : 0;
                    DuzadWebStream::UpdateAllStreams();
                    const size_t after = files != nullptr ? files->GetProcessedSize() : 0;
                    const int levels = stream->GetLevelsComplete();
                    for (int level = 0; level < 2; ++level)
                    {
                        if (size_t(layout.levelSizes[size_t(level)]) <= before)
                        {
                            EXPECT_GT(levels, level) << "level " << level << " is complete at " << before;
                        }
                        if (size_t(layout.levelSizes[size_t(level)]) > after)
                        {
                            EXPECT_LE(levels, level) << "level " << level << " is not complete at " << after;
                        }
                    }
                    // One complete level is enough for these archives, so loadable and "at least
                    // one level" must agree after each update.
                    EXPECT_EQ(stream->CanBeLoaded(), levels >= 1);
                    if (stream->CanBeLoaded() && levels < 2)
                        sawLoadableBeforeEnd = true;
                    // Forty sleeps of 2 ms give the thread at least 80 ms per chunk, more than its
                    // 50 ms wait between looks.
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            }
            // The thread may finish before an update has counted the last level, so both
            // conditions are awaited.
            ASSERT_TRUE(UpdateUntil([&] { return stream->IsFinished() && stream->GetLevelsComplete() == 2; }))
                << stream->GetError();
            EXPECT_FALSE(stream->IsFailed()) << stream->GetError();
            EXPECT_TRUE(sawLoadableBeforeEnd) << "the first level is loadable before the second is complete";
            EXPECT_FALSE(stream->IsInUpdateList()) << "a stream with every level complete is no longer updated";

            RecordingOpener opener;
            for (const ArchiveFile& file : description.files)
                opener.expectedSizes[file.name] = file.bytes.size();
            const std::vector<std::string> names = OpenStreamFiles(*stream, opener);
            // Stops the test on a wrong count, because the loop below indexes names and lengths by
            // file.
            ASSERT_EQ(names.size(), 3u);
            for (size_t i = 0; i < description.files.size(); ++i)
            {
                EXPECT_EQ(names[i], description.files[i].name);
                EXPECT_EQ(opener.lengths[i], layout.decodedSize);
                // Files start on 8-byte boundaries within the decoded data.
                EXPECT_EQ(layout.fileOffsets[i] % 8, 0u);
                EXPECT_TRUE(opener.read[description.files[i].name] == description.files[i].bytes)
                    << description.files[i].name << " reads back as written";
            }
        }
}

TEST(DuzadWebStream, FilesThatFailToOpenAreLeftOut)
{
    const ArchiveDescription description = TwoLevelArchive(false, 3);
    StreamHolder stream;
    FeedAll(*stream, WriteArchive(description));
    RecordingOpener opener;
    for (const ArchiveFile& file : description.files)
        opener.expectedSizes[file.name] = file.bytes.size();
    // The middle file is refused, which shows that a failure neither ends the loop over the
    // entries nor disturbs the order of the rest.
    opener.refuse = "sharedassets0.assets";
    EXPECT_EQ(OpenStreamFiles(*stream, opener), (std::vector<std::string>{"level0", "level1"}));
}

TEST(DuzadWebStream, LastPartialChunkWaitsForTheEndOfTheDownload)
{
    const std::vector<uint8_t> archive = WriteArchive(TwoLevelArchive(false, 2));
    StreamHolder stream;
    // One full chunk plus 1000 bytes, without the end flag: the full chunk can be decoded, the
    // rest has to stay buffered.
    stream->AppendData(archive.data(), DuzadWebStream::kChunkSize + 1000, false);
    ASSERT_TRUE(UpdateUntil([&] {
        return stream->GetFileStream() != nullptr && stream->GetFileStream()->GetProcessedSize() > 0;
    }));
    ASSERT_TRUE(stream->IsHeaderParsed());
    // Header bytes are not counted as processed, so the first chunk yields its own size less the
    // header.
    const size_t firstPayload = DuzadWebStream::kChunkSize - size_t(stream->GetHeader().headerSize);
    std::this_thread::sleep_for(std::chrono::milliseconds(150)); // three of the thread's waits
    // Unchanged after several looks by the thread: the 1000 bytes are held back until the chunk
    // fills or the download ends.
    EXPECT_EQ(stream->GetFileStream()->GetProcessedSize(), firstPayload);
    // An append without data only marks the end, which releases the partial chunk.
    stream->AppendData(nullptr, 0, true);
    stream->WaitForThreadAndUpdate();
    EXPECT_EQ(stream->GetFileStream()->GetProcessedSize(), firstPayload + 1000);
    EXPECT_EQ(stream->GetError(), "Bad file length.") << "the download ended early";
}

TEST(DuzadWebStream, FailedDownloads)
{
    const std::vector<uint8_t> web = WriteArchive(TwoLevelArchive(true, 3));
    const std::vector<uint8_t> raw = WriteArchive(TwoLevelArchive(false, 3));
    const std::vector<uint8_t> rawV1 = WriteArchive(TwoLevelArchive(false, 1));
    DuzadWebStreamHeader webHeader;
    // Parsed only for headerSize, from which the cases below cut the compressed archive at or just
    // after its header.
    ASSERT_EQ(ParseStreamHeader(webHeader, web.data(), web.data() + web.size()), kStreamHeaderValid);

    auto cut = [](const std::vector<uint8_t>& bytes, size_t size) {
        return std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(size));
    };
    auto corruptDirectory = [&](int64_t offset) {
        // A stored archive whose second entry has the given offset.
        std::vector<uint8_t> bytes = raw;
        DuzadWebStreamHeader h;
        ParseStreamHeader(h, bytes.data(), bytes.data() + bytes.size());
        // Skips 4 + 7 + 8 + 21 = 40 bytes of directory, both names counted with their terminating
        // zero, to reach the offset field of "sharedassets0.assets". The sum depends on the names
        // and order in TwoLevelArchive.
        const size_t entry = size_t(h.headerSize) + 4 + 7 + 8 + 21; // count, "level0", its pair, name
        // Big-endian, as in the rest of the directory: -8 is stored as FF FF FF F8.
        for (int i = 0; i < 4; ++i)
            bytes[entry + size_t(i)] = uint8_t(uint64_t(offset) >> (24 - 8 * i));
        return bytes;
    };
    // Each case pairs a damaged download with the exact error. An LZMA header takes 13 bytes, so
    // 12 bytes of payload is the longest that is still too short, while no payload at all is
    // reported as a length error. The offset raw.size() is past the data because it also counts
    // the header.
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string error;
    } cases[] = {
        {"compressed, cut", cut(web, web.size() - 5000), "Bad file length."},
        {"stored, cut", cut(raw, raw.size() - 1), "Bad file length."},
        {"stored, one byte too many", [&] { auto b = raw; b.push_back(0); return b; }(), "Bad file length."},
        {"stored version 1, cut", cut(rawV1, rawV1.size() - 1), "Bad file length."},
        {"stored version 1, one byte past its last level", [&] { auto b = rawV1; b.push_back(0); return b; }(),
         "Bad file length."},
        {"12 bytes of LZMA payload", cut(web, size_t(webHeader.headerSize) + 12),
         "Invalid Duzad Web File (LZMA header to short, got 12, needed 13)."},
        {"header only", cut(web, size_t(webHeader.headerSize)), "Bad file length."},
        {"not an archive", std::vector<uint8_t>(1000, 'x'), "Invalid Duzad Web File (Can't parse header)."},
        {"directory entry at a negative offset", corruptDirectory(-8),
         "Invalid Duzad Web File (Can't read Directory)."},
        {"directory entry past the data", corruptDirectory(int64_t(raw.size())),
         "Invalid Duzad Web File (Can't read Directory)."},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        StreamHolder stream;
        FeedAll(*stream, c.bytes);
        // One more update after the failure; if updates reported it again, the count below would
        // be more than one.
        stream->UpdateStream();
        EXPECT_TRUE(stream->IsFailed()) << c.what;
        EXPECT_EQ(stream->GetError(), c.error) << c.what;
        EXPECT_FALSE(stream->CanBeLoaded()) << c.what;
        EXPECT_EQ(log.Count("Streamed archive failed: " + c.error), 1) << c.what << ": the failure is logged once";
    }
}

TEST(DuzadWebStream, BackPressureHoldsAtNineChunksAndThePoolAtFour)
{
    ArchiveDescription description = TwoLevelArchive(false, 3);
    // Twenty chunks of extra data, well over the limit on chunks in use, so that the feeding loop
    // is sure to reach it.
    description.files.push_back({"big", NoiseBytes(20 * DuzadWebStream::kChunkSize, 7)});
    // The added file has index 3, so the second level now extends to it.
    description.levelEnds = {0, 3};
    const std::vector<uint8_t> archive = WriteArchive(description);
    StreamHolder stream;
    // The thread sleeps 0.05 s between looks, far longer than the copies take.
    for (size_t at = 0; at < archive.size(); at += DuzadWebStream::kChunkSize)
    {
        const size_t n = std::min(DuzadWebStream::kChunkSize, archive.size() - at);
        stream->AppendData(archive.data() + at, n, at + n == archive.size());
    }
    stream->WaitForThreadAndUpdate();
    EXPECT_FALSE(stream->IsFailed()) << stream->GetError();
    // Equality checks both sides: a higher peak would break the limit, a lower one would mean that
    // the loop never reached it.
    EXPECT_EQ(stream->GetMostChunksInUse(), DuzadWebStream::kMaxChunksInUse);
    // The pool is shared by the class, not owned by this stream, and keeps no more than its
    // maximum however many chunks were used.
    EXPECT_EQ(DuzadWebStream::GetPooledChunkCount(), DuzadWebStream::kMaxPooledChunks);
    EXPECT_EQ(stream->GetLevelsComplete(), 2);
}

TEST(DuzadWebStream, FailedStreamStopsTakingData)
{
    StreamHolder stream;
    // Exactly one full chunk, because a smaller piece would be held until the end of the download
    // and the bad header would not be noticed.
    const std::vector<uint8_t> junk(DuzadWebStream::kChunkSize, 'j');
    stream->AppendData(junk.data(), junk.size(), false);
    ASSERT_TRUE(UpdateUntil([&] { return stream->IsFailed(); }));
    // Twenty more chunks exceed the limit on chunks in use, so an append that still waited for
    // room would hang the test here.
    for (int i = 0; i < 20; ++i)
        stream->AppendData(junk.data(), junk.size(), false); // returns without waiting
    // Only the first chunk may ever have been taken; those appended after the failure are dropped.
    EXPECT_LE(stream->GetMostChunksInUse(), 1);
}

TEST(DuzadWebStream, ReleasingWhileTheThreadWaitsEndsIt)
{
    const std::vector<uint8_t> archive = WriteArchive(TwoLevelArchive(true, 2));
    // Made without a StreamHolder, because the test has to control when each reference is given
    // up.
    DuzadWebStream* stream = new DuzadWebStream;
    stream->Retain();
    stream->Retain();
    // Half of the archive and no end flag leave the thread waiting for data that never comes.
    stream->AppendData(archive.data(), archive.size() / 2, false);
    stream->Release();
    // The second reference still keeps the stream alive, so it may be queried here and must still
    // be receiving updates.
    EXPECT_TRUE(stream->IsInUpdateList());
    // The pointer must not be used after this. A thread that missed the request to stop would show
    // up as a test that never returns.
    stream->Release(); // joins the thread that waits for more data
}
} // namespace

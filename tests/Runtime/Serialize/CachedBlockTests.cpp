// The cursors over counting fake caches (16-byte blocks): fast and slow
// paths, values straddling blocks, bulk reads, alignment, the sticky bounds
// check; and resource images.
#include "Runtime/Serialize/CacheWrap.h"

#include "tests/Runtime/Serialize/FakeCaches.h"
#include "tests/support/engine/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The file name in the message is what CountingReader::GetSourceName returns, and Count is given
// the full text, so the tests below count reports about the fake source.
const std::string kBoundsMessage =
    "The file 'fake.bytes' is corrupted! Remove it and launch duzad again!\n[Position out of bounds!]";

// Three values end at byte 12. The fourth would end at 16, exactly the block end, and the writer's
// fast path needs room to spare, so block 1 gets locked although no byte lands in it. The fake
// then holds 32 bytes, and FinishWriting(16) cuts the unused block off again.
TEST(CachedBlockWriter, AValueEndingAtTheBlockEndMovesToTheNextBlock)
{
    CountingWriter writer(16);
    CachedBlockWriter cursor;
    cursor.BeginWrite(writer);
    for (uint32_t i = 0; i < 3; ++i)
        cursor.Write(i);
    EXPECT_EQ(writer.locks, std::vector<int>({0})) << "12 bytes stay in block 0";
    cursor.Write(uint32_t(3));
    EXPECT_EQ(writer.locks, std::vector<int>({0, 1})) << "the strict comparison sends it through the slow path";
    EXPECT_EQ(cursor.GetPosition(), 16u);
    EXPECT_EQ(writer.lockCount, 1) << "one block locked at a time";
    EXPECT_TRUE(cursor.FinishWriting());
    EXPECT_EQ(writer.finishedAt, 16u);
    EXPECT_EQ(writer.lockCount, 0);
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(writer.bytes, expected);
}

// A value that does not fit in the current block is cut at the boundary, and its bytes must still
// come out in little-endian order: D4 C3 close block 0 and B2 A1 open block 1.
TEST(CachedBlockWriter, ValuesAndBulkDataStraddlingBlocksAreSplit)
{
    CountingWriter writer(16);
    CachedBlockWriter cursor;
    cursor.BeginWrite(writer);
    const std::vector<uint8_t> head = CountingBytes(14);
    cursor.Write(head.data(), head.size());
    cursor.Write(uint32_t(0xA1B2C3D4)); // bytes 14..17
    const std::vector<uint8_t> bulk = CountingBytes(50);
    // The bulk data starts in the middle of block 1 and crosses the boundaries at 32, 48 and 64,
    // so it needs a partial head, two whole blocks and a 4-byte tail.
    cursor.Write(bulk.data(), bulk.size()); // bytes 18..67, over three boundaries
    EXPECT_TRUE(cursor.FinishWriting());

    // 14 + 4 + 50 = 68. The five locked blocks make 80 bytes, so this also checks that the final
    // size reached the fake.
    ASSERT_EQ(writer.bytes.size(), 68u);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), writer.bytes.begin()));
    EXPECT_EQ(writer.bytes[14], 0xD4);
    EXPECT_EQ(writer.bytes[15], 0xC3);
    EXPECT_EQ(writer.bytes[16], 0xB2);
    EXPECT_EQ(writer.bytes[17], 0xA1);
    EXPECT_TRUE(std::equal(bulk.begin(), bulk.end(), writer.bytes.begin() + 18));
}

// From position 5, Align has to write three bytes to reach 8. CountingWriter fills fresh blocks
// with 0xCC, so the zeros expected at the end prove that the padding is really written and not
// just skipped.
TEST(CachedBlockWriter, AlignPadsWithZerosToAMultipleOfFour)
{
    CountingWriter writer(16);
    CachedBlockWriter cursor;
    cursor.BeginWrite(writer);
    const std::vector<uint8_t> five = {9, 9, 9, 9, 9};
    cursor.Write(five.data(), five.size());
    cursor.Align();
    EXPECT_EQ(cursor.GetPosition(), 8u);
    cursor.Align();
    EXPECT_EQ(cursor.GetPosition(), 8u) << "already aligned";
    EXPECT_TRUE(cursor.FinishWriting());
    EXPECT_EQ(writer.bytes, std::vector<uint8_t>({9, 9, 9, 9, 9, 0, 0, 0}));
}

// The reader treats the block end differently from the writer: a value may end exactly on it and
// still be read from the locked block. Block 1 is locked only when the fifth value needs byte 16.
TEST(CachedBlockReader, AValueEndingAtTheBlockEndStaysOnTheFastPath)
{
    CountingReader reader(CountingBytes(64), 16);
    CachedBlockReader cursor;
    cursor.BeginRead(reader, 0, 64);
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        cursor.Read(value);
    // CountingBytes gives each byte its own offset, so the fourth value is made of the bytes 0C 0D
    // 0E 0F, lowest first.
    EXPECT_EQ(value, 0x0F0E0D0Cu);
    EXPECT_EQ(reader.locks, std::vector<int>({0})) << "the fourth value ends at the block end, no new lock";
    cursor.Read(value);
    EXPECT_EQ(value, 0x13121110u);
    EXPECT_EQ(reader.locks, std::vector<int>({0, 1}));
    EXPECT_EQ(cursor.EndRead(), 20u);
    EXPECT_EQ(reader.lockCount, 0);
}

TEST(CachedBlockReader, AValueStraddlingTwoBlocksIsJoined)
{
    CountingReader reader(CountingBytes(64), 16);
    CachedBlockReader cursor;
    // The arguments are a start and a size, not an end: the range is [14, 64).
    cursor.BeginRead(reader, 14, 50);
    uint32_t value = 0;
    cursor.Read(value);
    // 0E and 0F come from block 0, 10 and 11 from block 1.
    EXPECT_EQ(value, 0x11100F0Eu);
    uint16_t half = 0;
    cursor.Read(half);
    EXPECT_EQ(half, 0x1312u);
    // EndRead returns the absolute position, 14 + 4 + 2, not the number of bytes read.
    EXPECT_EQ(cursor.EndRead(), 20u);
    EXPECT_EQ(reader.lockCount, 0);
}

TEST(CachedBlockReader, BulkReadTakesWholeBlocksDirectlyAndTheRestThroughTheCache)
{
    const std::vector<uint8_t> bytes = CountingBytes(128);
    CountingReader reader(bytes, 16);
    CachedBlockReader cursor;
    cursor.BeginRead(reader, 0, 128);
    // Moves to a block boundary, so the bulk read that follows has no partial head.
    cursor.Skip(16);
    std::vector<uint8_t> out(3 * 16 + 10);
    cursor.Read(out.data(), out.size());
    ASSERT_EQ(reader.directReads.size(), 1u);
    // Of the 58 bytes asked for, 16..63 are three whole blocks and go straight to the destination
    // in one call. The remaining 10 bytes, 64..73, come out of locked block 4.
    EXPECT_EQ(reader.directReads[0], std::make_pair(size_t(16), size_t(48)));
    EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin() + 16));
    EXPECT_EQ(cursor.GetPosition(), 74u);

    // Unaligned start: the head up to the boundary goes through the cache.
    reader.directReads.clear();
    cursor.SetPosition(3);
    // From position 3 it takes 13 bytes to reach the boundary at 16, then two whole blocks, then
    // one byte of block 3. Only the 32 bytes in the middle may show up as a direct read.
    std::vector<uint8_t> second(13 + 32 + 1);
    cursor.Read(second.data(), second.size());
    EXPECT_EQ(reader.directReads, (std::vector<std::pair<size_t, size_t>>{{16, 32}}));
    EXPECT_TRUE(std::equal(second.begin(), second.end(), bytes.begin() + 3));
    EXPECT_EQ(cursor.EndRead(), 49u);
}

// The range holds two 4-byte values, so both reads and the empty one after them succeed. The first
// byte beyond it sets the out-of-bounds state, which nothing resets while this read session lasts.
TEST(CachedBlockReader, ReadingPastTheRangeReportsOnceAndYieldsZerosFromThenOn)
{
    LogCapture log;
    CountingReader reader(CountingBytes(64), 16);
    CachedBlockReader cursor;
    cursor.BeginRead(reader, 0, 8);
    uint32_t value = 7;
    cursor.Read(value);
    cursor.Read(value);
    cursor.Read(nullptr, 0);
    EXPECT_TRUE(log.Messages().empty()) << "a 0-byte read at the range end is fine";
    EXPECT_FALSE(cursor.IsOutOfBounds());

    // Starts nonzero, so a 0 afterwards shows that the failed read cleared the destination and did
    // not leave it alone.
    uint8_t byte = 0x55;
    cursor.Read(byte);
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(log.Count(kBoundsMessage), 1);
    EXPECT_TRUE(cursor.IsOutOfBounds());

    // Even a read back inside the range stays zero, without more reports.
    cursor.SetPosition(0);
    value = 7;
    cursor.Read(value);
    EXPECT_EQ(value, 0u);
    // Larger than two blocks, so the bulk path has to honour the sticky state as well as the path
    // for single values.
    std::vector<uint8_t> bulk(40, 0xEE);
    cursor.Read(bulk.data(), bulk.size());
    EXPECT_EQ(bulk, std::vector<uint8_t>(40, 0));
    cursor.EndRead();
    // Counts messages of every kind, so EndRead must not add one either.
    EXPECT_EQ(log.Messages().size(), 1u);
}

// The range and the source length are tested separately, and each failing test gives its own
// report. A read of 8 bytes at 36 ends at 44: beyond a 40-byte source but inside a range of 100 it
// reports once, beyond both it reports twice.
TEST(CachedBlockReader, EachFailingBoundsTestIsReported)
{
    struct Case
    {
        const char* what;
        size_t rangeStart, rangeSize, position, readSize;
        int reports;
    };
    // 40-byte source.
    const Case cases[] = {
        {"inside", 0, 40, 8, 32, 0},
        {"past the range only", 0, 20, 12, 12, 1},
        {"past the source only", 0, 100, 36, 8, 1},
        {"past both", 0, 40, 36, 8, 2},
        {"before the range start", 8, 16, 4, 4, 1},
    };
    for (const Case& c : cases)
    {
        // The capture, reader and cursor are made anew for each case, as the out-of-bounds state
        // is sticky and would silence the cases that follow.
        LogCapture log;
        CountingReader reader(CountingBytes(40), 16);
        CachedBlockReader cursor;
        cursor.BeginRead(reader, c.rangeStart, c.rangeSize);
        // SetPosition checks only the position itself, so a start before
        // the range is caught there; the rest by the read.
        cursor.SetPosition(c.position);
        std::vector<uint8_t> out(c.readSize, 0xEE);
        cursor.Read(out.data(), out.size());
        EXPECT_EQ(log.Count(kBoundsMessage), c.reports) << c.what;
        if (c.reports != 0)
        {
            EXPECT_EQ(out, std::vector<uint8_t>(c.readSize, 0)) << c.what;
        }
        cursor.EndRead();
        EXPECT_EQ(log.Count(kBoundsMessage), c.reports) << c.what << ": EndRead adds nothing";
        EXPECT_EQ(reader.lockCount, 0) << c.what;
    }
}

// Bytes 10 to 15 lie in the locked block 0 but outside the range. The fast path compares against
// the end of the locked data, so that end has to be clipped to 10 or the third read would return
// them.
TEST(CachedBlockReader, TheFirstBlockEndsAtTheRangeSoTheFastPathStopsThere)
{
    LogCapture log;
    CountingReader reader(CountingBytes(64), 16);
    CachedBlockReader cursor;
    cursor.BeginRead(reader, 4, 6); // [4, 10)
    uint32_t value = 0;
    cursor.Read(value);
    EXPECT_EQ(value, 0x07060504u);
    uint16_t half = 0;
    cursor.Read(half);
    EXPECT_EQ(half, 0x0908u);
    EXPECT_EQ(cursor.GetBytesLeft(), 0u);
    cursor.Read(half);
    EXPECT_EQ(half, 0u) << "the bytes after the range are in the same block but not readable";
    EXPECT_EQ(log.Count(kBoundsMessage), 1);
    // The failed read did not move the position beyond the range end.
    EXPECT_EQ(cursor.EndRead(), 10u);
}

// Align rounds the absolute position up to a multiple of four: 1 becomes 4, and 4 + 27 = 31
// becomes 32, which is also the start of block 2.
TEST(CachedBlockReader, SkipAndAlignMoveTheAbsolutePosition)
{
    CountingReader reader(CountingBytes(64), 16);
    CachedBlockReader cursor;
    cursor.BeginRead(reader, 0, 64);
    uint8_t byte;
    cursor.Read(byte);
    cursor.Align();
    EXPECT_EQ(cursor.GetPosition(), 4u);
    cursor.Skip(27);
    EXPECT_EQ(cursor.GetPosition(), 31u);
    cursor.Align();
    EXPECT_EQ(cursor.GetPosition(), 32u);
    cursor.Read(byte);
    EXPECT_EQ(byte, 32);
    // After the byte at 32 the position is 33, so this skip lands on 64, the range end, which is
    // still a valid position.
    cursor.Skip(31);
    EXPECT_EQ(cursor.EndRead(), 64u);
}

// Owns a temporary file with the given content for as long as the object lives. A streamed image
// keeps just the path, so the file has to outlive the images made from it.
class ResourceFile
{
public:
    ResourceFile(const std::vector<uint8_t>& bytes)
    {
        // A writable array, because mkstemp replaces the X characters in place. The path is
        // therefore copied after the call.
        char name[] = "/tmp/serialize_resXXXXXX";
        const int fd = mkstemp(name);
        m_Path = name;
        if (fd >= 0)
        {
            // A short write would show up as a wrong size in the test that reads the file back.
            const ssize_t written = write(fd, bytes.data(), bytes.size());
            (void)written;
            close(fd);
        }
    }
    ~ResourceFile() { std::remove(m_Path.c_str()); }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

// The second constructor argument selects streaming. A whole image holds the bytes and no path, a
// streamed one holds the path with null data and size 0, and neither may log anything.
TEST(ResourceImage, WholeImagesAreReadAndStreamedOnesKeepOnlyTheirPath)
{
    LogCapture log;
    const std::vector<uint8_t> bytes = CountingBytes(1000);
    ResourceFile file(bytes);

    ResourceImage whole(file.Path(), false);
    ASSERT_EQ(whole.GetSize(), 1000u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), whole.GetData()));
    EXPECT_TRUE(whole.GetPath().empty());

    ResourceImage streamed(file.Path(), true);
    EXPECT_EQ(streamed.GetData(), nullptr);
    EXPECT_EQ(streamed.GetSize(), 0u);
    EXPECT_EQ(streamed.GetPath(), file.Path());
    EXPECT_TRUE(log.Messages().empty());

    // A whole image that cannot be read is not fatal: it ends up with size 0 and one logged
    // message.
    ResourceImage missing("/tmp/serialize_res_missing_image", false);
    EXPECT_EQ(missing.GetSize(), 0u);
    EXPECT_EQ(log.Count("Resource image couldn't be loaded completely"), 1);
}
} // namespace

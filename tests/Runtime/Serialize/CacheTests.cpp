// File and memory caches: block contents and ends, the least-recently-used
// drop of the file cache, direct reads, and the memory array's growth.
#include "Runtime/Serialize/CacheWrap.h"
#include "Runtime/Serialize/FileCache.h"

#include "tests/Runtime/Serialize/FakeCaches.h"
#include "tests/support/engine/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const size_t kBlock = 7168;

// A file in /tmp with the given bytes, removed when the object goes. The tests declare it before
// the reader, so the reader is destroyed first.
class TempFile
{
public:
    explicit TempFile(const std::vector<uint8_t>& bytes)
    {
        // mkstemp replaces the X's in place, so the name has to be a writable array, and the path
        // is copied from it only after the call.
        char name[] = "/tmp/serialize_cacheXXXXXX";
        const int fd = mkstemp(name);
        m_Path = name;
        if (fd >= 0)
        {
            const ssize_t written = write(fd, bytes.data(), bytes.size());
            (void)written;
            close(fd);
        }
    }
    ~TempFile() { std::remove(m_Path.c_str()); }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

TEST(FileCacherRead, BlocksHoldTheFileAndTheLastEndsAtTheFileEnd)
{
    // 2 * 7168 + 100 = 14436 bytes make two full blocks and a third of 100 bytes. The cache holds
    // at most two, so reading the third also goes through a drop.
    const std::vector<uint8_t> bytes = CountingBytes(2 * kBlock + 100);
    TempFile file(bytes);
    FileCacherRead reader(file.Path(), kBlock, 2);
    EXPECT_EQ(reader.GetLength(), bytes.size());
    EXPECT_EQ(reader.GetSourceName(), file.Path());
    EXPECT_EQ(reader.GetBlockSize(), kBlock);

    for (int index = 0; index < 3; ++index)
    {
        uint8_t* start = nullptr;
        uint8_t* end = nullptr;
        reader.LockBlock(index, &start, &end);
        // An assertion that ends the test, because the comparison below would read through the
        // null pointer.
        ASSERT_NE(start, nullptr) << "block " << index;
        const size_t expected = index < 2 ? kBlock : 100;
        EXPECT_EQ(size_t(end - start), expected) << "block " << index;
        EXPECT_TRUE(std::equal(start, end, bytes.begin() + ptrdiff_t(index * kBlock))) << "block " << index;
        reader.UnlockBlock(index);
    }
}

TEST(FileCacherRead, DropsTheLeastRecentlyUsedUnlockedBlock)
{
    TempFile file(CountingBytes(4 * kBlock));
    FileCacherRead reader(file.Path(), kBlock, 2);
    uint8_t* start;
    uint8_t* end;

    reader.LockBlock(0, &start, &end);
    reader.LockBlock(1, &start, &end);
    reader.UnlockBlock(0);
    reader.UnlockBlock(1);
    // Both cached blocks are unlocked and the maximum is 2, so one must make room for block 2.
    // Block 0 was locked and unlocked before block 1, which makes it the older.
    reader.LockBlock(2, &start, &end);
    EXPECT_FALSE(reader.IsBlockCached(0)) << "block 0 had the older use";
    EXPECT_TRUE(reader.IsBlockCached(1));
    EXPECT_TRUE(reader.IsBlockCached(2));
    EXPECT_EQ(reader.GetCachedBlockCount(), 2u);

    // A use refreshes a block: 1 is now newer than 2.
    reader.UnlockBlock(2);
    // Block 2 is unlocked by now, so both blocks may be dropped and only their last use decides.
    // Locking and unlocking 1 again leaves 2 as the older, and block 3 takes its place.
    reader.LockBlock(1, &start, &end);
    reader.UnlockBlock(1);
    reader.LockBlock(3, &start, &end);
    EXPECT_FALSE(reader.IsBlockCached(2));
    EXPECT_TRUE(reader.IsBlockCached(1));
    reader.UnlockBlock(3);
}

// Locks are counted per block and the maximum gives way to them: a locked block stays even if the
// cache grows past its limit, and the surplus is dropped as blocks are unlocked.
TEST(FileCacherRead, LockedBlocksAreKeptUntilUnlockedAndTheMapShrinksBackToTheMaximum)
{
    TempFile file(CountingBytes(3 * kBlock));
    FileCacherRead reader(file.Path(), kBlock, 2);
    uint8_t* start;
    uint8_t* end;

    reader.LockBlock(0, &start, &end);
    // The second lock on block 0 means it takes two unlocks to free it.
    reader.LockBlock(0, &start, &end);
    reader.LockBlock(1, &start, &end);
    reader.LockBlock(2, &start, &end);
    EXPECT_EQ(reader.GetCachedBlockCount(), 3u) << "every block is locked, nothing can go";

    reader.UnlockBlock(0);
    EXPECT_TRUE(reader.IsBlockCached(0)) << "still locked once";
    // This was block 1's only lock. With three blocks held and a maximum of two, it is dropped at
    // once instead of waiting for the next lock.
    reader.UnlockBlock(1);
    EXPECT_FALSE(reader.IsBlockCached(1)) << "dropped: the map held more than the maximum";
    // Block 0 is now free too, but only two blocks are left, so it stays cached for later use.
    reader.UnlockBlock(0);
    EXPECT_TRUE(reader.IsBlockCached(0)) << "the map is back at the maximum";
    EXPECT_EQ(reader.GetCachedBlockCount(), 2u);
    reader.UnlockBlock(2);
}

TEST(FileCacherRead, ReadDirectPastTheEndReportsAndZerosTheMissingBytes)
{
    const std::vector<uint8_t> bytes = CountingBytes(50);
    TempFile file(bytes);
    FileCacherRead reader(file.Path(), kBlock, 2);
    LogCapture log;

    // Filled with 0xEE so that the zeros expected below must have been written by the read and
    // can't be left over from the buffer.
    std::vector<uint8_t> out(20, 0xEE);
    reader.ReadDirect(out.data(), 10, 20);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin() + 10));

    // From position 40 of a 50-byte file only 10 bytes remain, fewer than the 20 asked for. The
    // first 10 are still read, the other 10 are zeroed, and the failed condition is logged once.
    // The earlier read, from 10 to 30, lay inside the file and logged nothing.
    reader.ReadDirect(out.data(), 40, 20);
    EXPECT_EQ(log.Count("m_FileSize - position < size"), 1);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 10, bytes.begin() + 40));
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 10, out.end()), std::vector<uint8_t>(10, 0));
}

TEST(FileCacherRead, AMissingFileIsReportedAndReadsAsEmpty)
{
    // The capture starts before the reader is made, because the message comes from the reader's
    // constructor.
    LogCapture log;
    const std::string path = "/tmp/serialize_cache_missing_file";
    std::remove(path.c_str());
    FileCacherRead reader(path, kBlock, 2);
    EXPECT_EQ(log.Count("Could not open file " + path + " for read"), 1);
    EXPECT_EQ(reader.GetLength(), 0u);
    uint8_t* start;
    uint8_t* end;
    // A lock on the empty source still succeeds and gives an empty range, so a caller that
    // compares start with end needs no special case.
    reader.LockBlock(0, &start, &end);
    EXPECT_EQ(end, start) << "no valid byte";
    reader.UnlockBlock(0);
    EXPECT_EQ(log.Messages().size(), 1u) << "locking an empty source reports nothing more";
}

TEST(MemoryCaches, WriterGrowsBlockWiseAndFinishTrimsToTheWrittenSize)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter writer(bytes);
    CachedBlockWriter cursor;
    cursor.BeginWrite(writer);
    const std::vector<uint8_t> data = CountingBytes(300);
    cursor.Write(data.data(), data.size());
    // The array grows in blocks of 256 bytes, so 300 written bytes need two blocks, 512 in all.
    // Until the writing is finished, the size is that of the blocks and not of the data.
    EXPECT_EQ(bytes.size(), 512u) << "two whole blocks while writing";
    EXPECT_EQ(writer.GetLength(), 512u);

    // Finishing cuts the array to the 300 bytes written and releases the cursor's lock, which the
    // lock count of 0 below confirms.
    EXPECT_TRUE(cursor.FinishWriting());
    EXPECT_EQ(bytes.size(), 300u);
    EXPECT_EQ(bytes.capacity(), 300u) << "the slack of the last block is given back";
    EXPECT_TRUE(std::equal(data.begin(), data.end(), bytes.begin()));
    EXPECT_EQ(writer.GetLockCount(), 0);
    EXPECT_FALSE(writer.IsFileWriter());
}

TEST(MemoryCaches, ReaderBlocksEndAtTheArrayEndAndPastItStartNull)
{
    dynamic_array<uint8_t> bytes;
    const std::vector<uint8_t> data = CountingBytes(300);
    bytes.assign(data.data(), data.data() + data.size());
    MemoryCacheReader reader(bytes);
    EXPECT_EQ(reader.GetSourceName(), "MemoryStream");
    EXPECT_EQ(reader.GetAddressOfMemory(), bytes.data());

    struct Case
    {
        int block;
        bool present;
        size_t valid;
    };
    // Of 300 bytes, block 0 holds 256 and block 1 the remaining 300 - 256 = 44. Block 2 would
    // start at 512, past the end, and block 7 lies further out still.
    const Case cases[] = {{0, true, 256}, {1, true, 44}, {2, false, 0}, {7, false, 0}};
    for (const Case& c : cases)
    {
        // Starts as a non-null value, so a null afterwards proves that LockBlock wrote it.
        uint8_t* start = reinterpret_cast<uint8_t*>(1);
        uint8_t* end = nullptr;
        reader.LockBlock(c.block, &start, &end);
        if (c.present)
        {
            EXPECT_EQ(start, bytes.data() + c.block * 256) << "block " << c.block;
            EXPECT_EQ(size_t(end - start), c.valid) << "block " << c.block;
        }
        else
        {
            EXPECT_EQ(start, nullptr) << "block " << c.block;
        }
        // Blocks past the end are unlocked as well: a lock needs its unlock even when it gave
        // null, and the count must come back to 0.
        reader.UnlockBlock(c.block);
    }
    EXPECT_EQ(reader.GetLockCount(), 0);
}

TEST(MemoryCaches, BlocksReaderCopiesAcrossItsBlocksWithoutOwningThem)
{
    const std::vector<uint8_t> data = CountingBytes(40);
    std::vector<uint8_t> a(data.begin(), data.begin() + 16), b(data.begin() + 16, data.begin() + 32),
        c(data.begin() + 32, data.end());
    // The reader gets pointers to three separate buffers, of 16, 16 and 8 bytes. They stay owned
    // by the vectors, which must outlive the reader.
    uint8_t* blocks[] = {a.data(), b.data(), c.data()};
    MemoryCacherReadBlocks reader(blocks, 40, 16);

    uint8_t* start;
    uint8_t* end;
    reader.LockBlock(2, &start, &end);
    EXPECT_EQ(start, c.data());
    EXPECT_EQ(end - start, 8) << "the last block ends at the length";
    EXPECT_EQ(reader.GetSourceName(), "none");
    // The address is that of the first block only; the later blocks don't follow it in memory.
    EXPECT_EQ(reader.GetAddressOfMemory(), a.data());

    std::vector<uint8_t> out(30);
    // Bytes 5 to 34 touch all three blocks: 11 from the first, 16 from the second and 3 from the
    // third.
    reader.ReadDirect(out.data(), 5, 30);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin() + 5));
}

// Neither source has one buffer to point to, so each returns null and logs a message naming its
// base class. The counts of 1 show that the reader and the writer report separately.
TEST(MemoryCaches, SourcesThatAreNotOneBufferReportGetAddressOfMemory)
{
    LogCapture log;
    TempFile file(CountingBytes(10));
    FileCacherRead reader(file.Path(), kBlock, 2);
    EXPECT_EQ(reader.GetAddressOfMemory(), nullptr);
    CountingWriter writer(16);
    EXPECT_EQ(writer.GetAddressOfMemory(), nullptr);
    EXPECT_EQ(log.Count("GetAddressOfMemory called on CacheReaderBase which does not support it"), 1);
    EXPECT_EQ(log.Count("GetAddressOfMemory called on CacheWriterBase which does not support it"), 1);
}
} // namespace

/*
 * Serves bytes from a file, from separate blocks or from one array, and grows an array for
 * writing. LockBlock returns a start and an end pointer; in the readers the end stops at the last
 * valid byte, in the writer at the end of the full block. ReadDirect copies without the caller
 * locking anything and fills with zeros what the source lacks. The file reader evicts only blocks
 * whose lock count is zero, so its pointers hold until the matching UnlockBlock.
 */
#include "Runtime/Serialize/FileCache.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

void* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

void* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}

// ---------------------------------------------------------------------------
// FileCacherRead

FileCacherRead::FileCacherRead(const std::string& path, size_t blockSize, int maxBlocks)
    : m_Path(MakeAbsolutePath(path)), m_UseCounter(0), m_BlockSize(blockSize), m_MaxBlocks(maxBlocks),
      m_FileLength(0)
{
    // Only a regular file is opened: a folder holds no bytes, and opening a
    // named pipe would wait for a writer.
    struct stat info;
    const bool present = stat(m_Path.c_str(), &info) == 0;
    if (present && !S_ISREG(info.st_mode))
    {
        ErrorString(FormatString("Could not open file %s for read: %s", m_Path.c_str(),
                                 S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file")
                        .c_str());
        return;
    }
    if (!present || !m_File.Open(m_Path, kFileRead, kFileSilent))
    {
        ErrorString(FormatString("Could not open file %s for read", m_Path.c_str()).c_str());
        return;
    }
    const int64_t length = GetFileLength(m_Path);
    // File positions are 32-bit: a longer file cannot be read through here.
    if (length > INT32_MAX)
    {
        ErrorString(FormatString("Could not read file %s: it is %lld bytes long, above the 2 GiB a data file may hold",
                                 m_Path.c_str(), (long long)length)
                        .c_str());
        m_File.Close();
        return;
    }
    // The only place that sets a length. After each early return above it stays 0, so ValidBytes
    // answers 0 for every block and the reader acts as an empty source.
    m_FileLength = length > 0 ? size_t(length) : 0;
}

FileCacherRead::~FileCacherRead()
{
    // Frees blocks whatever their lock count, so no pointer from LockBlock may be used after the
    // reader is gone.
    for (auto& entry : m_Blocks)
        FreeWithLabel(entry.second.data, kMemFile);
    m_Blocks.clear();
    m_File.Close();
}

size_t FileCacherRead::ValidBytes(int index) const
{
    // With 7168-byte blocks and a 10000-byte file, block 0 has 7168 valid bytes, block 1 has 2832
    // and block 2, which would begin at 14336, has 0.
    const size_t begin = size_t(index) * m_BlockSize;
    if (index < 0 || begin >= m_FileLength)
        return 0;
    return std::min(m_BlockSize, m_FileLength - begin);
}

void FileCacherRead::LockBlock(int index, uint8_t** start, uint8_t** end)
{
    auto found = m_Blocks.find(index);
    if (found == m_Blocks.end())
    {
        // Makes room before adding, so the map stays at its limit. When every block is locked
        // nothing can be dropped and the map grows past the limit; UnlockBlock shrinks it later.
        if (m_Blocks.size() >= size_t(m_MaxBlocks))
            DropLeastRecentlyUsedUnlocked();
        CacheBlock block;
        block.data = static_cast<uint8_t*>(MallocWithLabel(m_BlockSize, kMemFile, __FILE__, __LINE__));
        block.index = index;
        block.lockCount = 0;
        block.lastUse = 0;
        // No entry is added and no lock counted here, so a later UnlockBlock for this index finds
        // nothing and returns.
        if (block.data == nullptr)
        {
            // The memory manager has reported it; the source looks empty here.
            *start = nullptr;
            *end = nullptr;
            return;
        }
        const size_t valid = ValidBytes(index);
        // Valid bytes imply an offset below the file length, which the constructor limits to
        // INT32_MAX, so the int conversions lose nothing.
        if (valid > 0 && m_File.IsOpen())
        {
            const int read = m_File.Read(int(size_t(index) * m_BlockSize), block.data, int(valid));
            // A file that shrank since it was opened: the rest reads as zeros.
            if (size_t(read > 0 ? read : 0) < valid)
                std::memset(block.data + (read > 0 ? read : 0), 0, valid - size_t(read > 0 ? read : 0));
        }
        found = m_Blocks.emplace(index, block).first;
    }
    CacheBlock& block = found->second;
    // The stamp is taken when locking, not when unlocking: the smallest one marks the block whose
    // last lock is the oldest.
    block.lastUse = ++m_UseCounter;
    ++block.lockCount;
    *start = block.data;
    *end = block.data + ValidBytes(index);
}

void FileCacherRead::UnlockBlock(int index)
{
    auto found = m_Blocks.find(index);
    if (found == m_Blocks.end())
        return;
    // An unlocked block normally stays cached for the next lock. Only a surplus is dropped: with a
    // limit of 2 and three blocks locked, the first to reach zero locks is evicted. The iterator
    // may be invalid after this call.
    if (--found->second.lockCount == 0 && m_Blocks.size() > size_t(m_MaxBlocks))
        DropLeastRecentlyUsedUnlocked();
}

void FileCacherRead::DropLeastRecentlyUsedUnlocked()
{
    auto candidate = m_Blocks.end();
    for (auto it = m_Blocks.begin(); it != m_Blocks.end(); ++it)
    {
        if (it->second.lockCount != 0)
            continue;
        if (candidate == m_Blocks.end() || it->second.lastUse < candidate->second.lastUse)
            candidate = it;
    }
    if (candidate == m_Blocks.end())
        return;
    // The entry holds a raw pointer, so erasing it alone would leak the block.
    FreeWithLabel(candidate->second.data, kMemFile);
    m_Blocks.erase(candidate);
}

void FileCacherRead::ReadDirect(void* destination, size_t position, size_t size)
{
    if (size == 0)
        return;
    // Comparing by subtraction, after the position test, avoids an overflow of position + size.
    // The report does not stop the read: at length 100, position 90 and size 20, up to 10 bytes
    // are read and the rest is zeroed.
    if (position > m_FileLength || m_FileLength - position < size)
        ErrorString("m_FileSize - position < size");
    size_t read = 0;
    // The file takes int positions and sizes; a larger request skips the read and yields only
    // zeros.
    if (m_File.IsOpen() && position <= size_t(INT32_MAX) && size <= size_t(INT32_MAX))
    {
        const int got = m_File.Read(int(position), destination, int(size));
        read = got > 0 ? size_t(got) : 0;
    }
    // What the file does not have reads as zeros rather than stale memory.
    if (read < size)
        std::memset(static_cast<uint8_t*>(destination) + read, 0, size - read);
}

// ---------------------------------------------------------------------------
// MemoryCacherReadBlocks

MemoryCacherReadBlocks::MemoryCacherReadBlocks(uint8_t* const* blocks, size_t length, size_t blockSize)
    : m_Blocks(blocks), m_Length(length), m_BlockSize(blockSize)
{
}

void MemoryCacherReadBlocks::LockBlock(int index, uint8_t** start, uint8_t** end)
{
    // Nothing is counted here, as UnlockBlock is empty: the pointers last as long as the caller's
    // blocks.
    const size_t begin = size_t(index) * m_BlockSize;
    if (index < 0 || begin >= m_Length)
    {
        *start = nullptr;
        *end = nullptr;
        return;
    }
    *start = m_Blocks[index];
    *end = *start + std::min(m_BlockSize, m_Length - begin);
}

void MemoryCacherReadBlocks::ReadDirect(void* destination, size_t position, size_t size)
{
    if (size == 0)
        return;
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t stop = position + size;
    // Using stop - 1 keeps a read that ends on a block boundary out of the next block; the size
    // test above keeps it from wrapping at 0. With 100-byte blocks, length 320, position 250 and
    // size 100, block 2 gives 50 bytes from its offset 50, then block 3 gives its 20 valid bytes
    // and 30 zeros.
    for (size_t block = position / m_BlockSize; block <= (stop - 1) / m_BlockSize; ++block)
    {
        uint8_t* start;
        uint8_t* end;
        LockBlock(int(block), &start, &end);
        const size_t blockBegin = block * m_BlockSize;
        const size_t from = std::max(position, blockBegin);
        const size_t to = std::min(stop, blockBegin + m_BlockSize);
        const size_t available = start != nullptr ? size_t(end - start) : 0;
        const size_t offset = from - blockBegin;
        const size_t copy = offset < available ? std::min(to - from, available - offset) : 0;
        if (copy != 0)
            std::memcpy(out + (from - position), start + offset, copy);
        if (copy < to - from)
            std::memset(out + (from - position) + copy, 0, to - from - copy);
        UnlockBlock(int(block));
    }
}

void* MemoryCacherReadBlocks::GetAddressOfMemory()
{
    return m_Length != 0 ? m_Blocks[0] : nullptr;
}

// ---------------------------------------------------------------------------
// MemoryCacheReader / MemoryCacheWriter

void MemoryCacheReader::LockBlock(int index, uint8_t** start, uint8_t** end)
{
    const size_t begin = size_t(index) * kBlockSize;
    // Counted before the range test, so a lock that returns null also needs its UnlockBlock to
    // bring the count back to zero.
    ++m_LockCount;
    if (index < 0 || begin >= m_Bytes.size())
    {
        *start = nullptr;
        *end = nullptr;
        return;
    }
    *start = m_Bytes.data() + begin;
    *end = *start + std::min(kBlockSize, m_Bytes.size() - begin);
}

void MemoryCacheReader::ReadDirect(void* destination, size_t position, size_t size)
{
    if (size == 0)
        return;
    // Callers stay inside the array (the cursor checks its range first); a
    // request past the end copies what there is and zeros the rest.
    const size_t length = m_Bytes.size();
    const size_t copy = position < length ? std::min(size, length - position) : 0;
    if (copy != 0)
        std::memcpy(destination, m_Bytes.data() + position, copy);
    if (copy < size)
        std::memset(static_cast<uint8_t*>(destination) + copy, 0, size - copy);
}

void MemoryCacheWriter::LockBlock(int index, uint8_t** start, uint8_t** end)
{
    ++m_LockCount;
    const size_t needed = (size_t(index) + 1) * kBlockSize;
    // The limit is tested before the size is narrowed to 32 bits. The maximum keeps a lock of an
    // earlier block from shrinking the array: at 1024 bytes, locking block 0 again leaves 1024.
    // Locking block 2 of a 256-byte array grows it to 768. Growth may move the bytes, so pointers
    // from earlier locks must not be used afterwards.
    if (index < 0 || needed > dynamic_array<uint8_t>::kCapacityMask ||
        !m_Bytes.resize_no_init(std::max(uint32_t(needed), m_Bytes.size()), true))
    {
        *start = nullptr;
        *end = nullptr;
        return;
    }
    *start = m_Bytes.data() + size_t(index) * kBlockSize;
    *end = *start + kBlockSize;
}

bool MemoryCacheWriter::FinishWriting(size_t finalSize)
{
    // A final size beyond the array would cover bytes that no lock ever made room for.
    if (finalSize > m_Bytes.size())
        return false;
    m_Bytes.resize_no_init(uint32_t(finalSize));
    // Storage the array does not own is only cut in length, never replaced. For owned storage, 300
    // bytes written through two blocks leave 512, trimmed to 300 above and then moved into an
    // allocation of that size. Block pointers do not survive this, so unlock before finishing.
    if (m_Bytes.owns_data() && m_Bytes.capacity() != finalSize)
    {
        // Drop the slack of the last block: move into storage of exact size.
        dynamic_array<uint8_t> exact(m_Bytes.label());
        if (finalSize != 0)
        {
            if (!exact.reserve(uint32_t(finalSize)))
                return true; // keeping the slack is harmless
            exact.assign(m_Bytes.begin(), m_Bytes.end());
        }
        m_Bytes = std::move(exact);
    }
    return true;
}

// Test helpers: cache sources over a plain byte vector that record every call
// the cursors make, with a small block size so boundaries are easy to reach.
#pragma once

#include "Runtime/Serialize/FileCache.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Keeps its own copy of the source. The records are public and grow with every call, so a test
// that looks at one phase on its own clears them first.
class CountingReader : public CacheReaderBase
{
public:
    CountingReader(std::vector<uint8_t> bytes, size_t blockSize) : m_Bytes(std::move(bytes)), m_BlockSize(blockSize) {}

    // The span must lie inside the source, since nothing is clipped here.
    void ReadDirect(void* destination, size_t position, size_t size) override
    {
        directReads.push_back({position, size});
        std::memcpy(destination, m_Bytes.data() + position, size);
    }
    void LockBlock(int index, uint8_t** start, uint8_t** end) override
    {
        locks.push_back(index);
        ++lockCount;
        const size_t begin = size_t(index) * m_BlockSize;
        // A block that starts at or beyond the end yields two null pointers but still counts as
        // locked, so it needs its unlock. The last block may be short: with 40 bytes and blocks of
        // 16, block 2 ends after 8.
        if (begin >= m_Bytes.size())
        {
            *start = *end = nullptr;
            return;
        }
        *start = m_Bytes.data() + begin;
        *end = *start + std::min(m_BlockSize, m_Bytes.size() - begin);
    }
    void UnlockBlock(int index) override { --lockCount; }
    size_t GetBlockSize() const override { return m_BlockSize; }
    std::string GetSourceName() const override { return "fake.bytes"; }
    size_t GetLength() const override { return m_Bytes.size(); }

    std::vector<int> locks;
    std::vector<std::pair<size_t, size_t>> directReads;
    // Locks minus unlocks; 0 once a cursor has let go of its block.
    int lockCount = 0;

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_BlockSize;
};

class CountingWriter : public CacheWriterBase
{
public:
    explicit CountingWriter(size_t blockSize) : m_BlockSize(blockSize) {}

    // Blocks are added whole, so the vector is usually longer than the data until it is cut here.
    bool FinishWriting(size_t finalSize) override
    {
        finishedAt = finalSize;
        bytes.resize(finalSize);
        return true;
    }
    void LockBlock(int index, uint8_t** start, uint8_t** end) override
    {
        locks.push_back(index);
        ++lockCount;
        // Fresh bytes are 0xCC so padding that was not written shows up.
        const size_t needed = (size_t(index) + 1) * m_BlockSize;
        // Growing can move the storage and leave pointers from earlier locks dangling. That suits
        // a cursor which holds one block at a time.
        if (bytes.size() < needed)
            bytes.resize(needed, 0xCC);
        *start = bytes.data() + size_t(index) * m_BlockSize;
        *end = *start + m_BlockSize;
    }
    void UnlockBlock(int index) override { --lockCount; }
    size_t GetBlockSize() const override { return m_BlockSize; }
    std::string GetSourceName() const override { return "fake.writer"; }
    size_t GetLength() const override { return bytes.size(); }

    std::vector<uint8_t> bytes;
    std::vector<int> locks;
    int lockCount = 0;
    // The start value cannot be mistaken for a finish at size 0.
    size_t finishedAt = size_t(-1);

private:
    size_t m_BlockSize;
};

// 0, 1, 2, ... wrapping at 256.
inline std::vector<uint8_t> CountingBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t(i);
    return bytes;
}

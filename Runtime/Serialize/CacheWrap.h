// Cursors of the binary transfers, and the loaded resource images of a
// serialized file.
//
// A cursor keeps one block of its cache source locked and moves a pointer
// inside it, so that 1- and 4-byte values cost a compare, a copy and an
// increment; crossing a block boundary, bulk reads and reads outside the
// allowed range go through out-of-line slow paths.
//
// CachedBlockReader also enforces the byte range of the object being read:
// the first read outside it (or outside the source, or before the range
// start) is reported once per failing test, and from then on every read of
// the binding yields zero bytes. Callers compare EndRead with the size they
// expected.
//
// A cursor belongs to one thread; its source may be shared only under the
// caller's lock.
#pragma once

#include "Runtime/Serialize/FileCache.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class CachedBlockWriter
{
public:
    CachedBlockWriter();

    // Binds the cursor: locks block 0 and starts at its first byte.
    void BeginWrite(CacheWriterBase& writer);

    void Write(const void* data, size_t size)
    {
        if (size < size_t(m_BlockEnd - m_Position))
        {
            std::memcpy(m_Position, data, size);
            m_Position += size;
            return;
        }
        WriteSlow(data, size);
    }
    // One value of 1, 2, 4 or 8 bytes. The fast path needs room beyond the
    // value (strict comparison), so a value that ends exactly at the block end
    // moves the cursor to the next block.
    template <class T>
    void Write(const T& value)
    {
        if (sizeof(T) < size_t(m_BlockEnd - m_Position))
        {
            std::memcpy(m_Position, &value, sizeof(T));
            m_Position += sizeof(T);
            return;
        }
        WriteAcrossBlocks(&value, sizeof(T));
    }

    // Zero bytes up to the next multiple of 4 of the absolute offset.
    void Align();

    // Absolute byte offset of the cursor.
    size_t GetPosition() const { return size_t(m_BlockIndex) * m_BlockSize + size_t(m_Position - m_BlockStart); }

    // Unlocks the current block and ends the write at GetPosition(). False
    // when the destination failed (it could not grow, or its own finish
    // failed).
    bool FinishWriting();

private:
    void WriteSlow(const void* data, size_t size);
    // Writes a value of at most one block size that may straddle one block
    // boundary.
    void WriteAcrossBlocks(const void* data, size_t size);
    void LockWriterBlock(int index);

    uint8_t* m_Position;
    uint8_t* m_BlockStart;
    uint8_t* m_BlockEnd;
    int m_BlockIndex;
    CacheWriterBase* m_Writer;
    size_t m_BlockSize;
    bool m_Failed;
};

class CachedBlockReader
{
public:
    CachedBlockReader();

    // Binds the cursor to [position, position + size) of reader and locks the
    // block that holds position. That first block's end is clamped to the
    // range, so the fast path stops at the object's end.
    void BeginRead(CacheReaderBase& reader, size_t position, size_t size);

    void Read(void* data, size_t size)
    {
        if (ptrdiff_t(size) <= m_BlockEnd - m_Position)
        {
            if (size != 0)
                std::memcpy(data, m_Position, size);
            m_Position += size;
            return;
        }
        ReadSlow(data, size);
    }
    // One value. The fast path allows a value that ends exactly at the block
    // end.
    template <class T>
    void Read(T& value)
    {
        if (ptrdiff_t(sizeof(T)) <= m_BlockEnd - m_Position)
        {
            std::memcpy(&value, m_Position, sizeof(T));
            m_Position += sizeof(T);
            return;
        }
        ReadAcrossBlocks(&value, sizeof(T));
    }

    void Skip(size_t size);
    void SetPosition(size_t position);
    // Advances to the next multiple of 4 of the absolute offset.
    void Align() { m_Position = m_BlockStart + ((size_t(m_Position - m_BlockStart) + 3) & ~size_t(3)); }

    // Absolute byte offset of the cursor.
    size_t GetPosition() const { return size_t(m_BlockIndex) * m_BlockSize + size_t(m_Position - m_BlockStart); }
    // Bytes left before the range end (0 when the cursor is at or past it).
    size_t GetBytesLeft() const
    {
        const size_t position = GetPosition();
        return position < m_RangeEnd ? m_RangeEnd - position : 0;
    }
    bool IsOutOfBounds() const { return m_OutOfBounds; }
    // Reports like any read outside the range and turns the cursor into a
    // source of zeros (for counts in the data that cannot be right).
    void MarkOutOfBounds();
    CacheReaderBase* GetCacheReader() const { return m_Reader; }

    // Checks the final offset, unlocks the current block and returns the
    // offset reached.
    size_t EndRead();

    // Reads a value of at most one block size that may straddle one block
    // boundary; zeros once out of bounds.
    void ReadAcrossBlocks(void* data, size_t size);

private:
    void ReadSlow(void* data, size_t size);
    // Runs the three bounds tests for [position, position + size) unless the
    // cursor is already out of bounds; each failing test is reported. True
    // when the cursor is (now) out of bounds.
    bool OutOfBoundsCheck(size_t position, size_t size);
    void ReportOutOfBounds();
    void EnterOutOfBounds();
    void LockReaderBlock(int index);

    uint8_t* m_Position;
    uint8_t* m_BlockStart;
    uint8_t* m_BlockEnd;
    CacheReaderBase* m_Reader;
    int m_BlockIndex;
    size_t m_BlockSize;
    size_t m_RangeStart;
    size_t m_RangeEnd;
    bool m_OutOfBounds;
};

// One companion file of a serialized file. "resG" and "res" are read whole
// into memory (under the "Serialization" label) when the serialized file
// opens; "resS" is streamed: only its path is kept.
class ResourceImage
{
public:
    ResourceImage(const std::string& path, bool streamed);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetSize() const { return m_Size; }
    // Set for the streamed image only.
    const std::string& GetPath() const { return m_Path; }

private:
    uint8_t* m_Data;
    uint32_t m_Size;
    std::string m_Path;
};

enum ResourceImageGroup
{
    kResourceImageGPU = 0,      // "resG"
    kResourceImageNormal = 1,   // "res"
    kResourceImageStreamed = 2, // "resS"
    kResourceImageCount = 3,
};

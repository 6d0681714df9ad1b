// Block-wise byte sources and destinations behind every binary transfer.
//
// A transfer never touches a file or a buffer directly: it reads through a
// CacheReaderBase and writes through a CacheWriterBase, which hand out
// fixed-size blocks that are locked and unlocked one at a time (block i holds
// bytes [i x block size, (i + 1) x block size) of the source). The cursors of
// CacheWrap.h keep one block locked and move inside it.
//
// Implementations:
// - FileCacherRead: a file with a bounded cache of blocks (serialized files on
//   disk use 7168-byte blocks, at most 2 kept).
// - MemoryCacherReadBlocks: blocks already in memory (files inside downloaded
//   archives, clone buffers); nothing is copied.
// - MemoryCacheReader / MemoryCacheWriter: one growable byte array, in blocks
//   of 256 bytes.
//
// None of them locks anything: a source is used by one thread at a time, under
// the caller's lock where it is shared.
#pragma once

#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;
    // Copies size bytes starting at absolute position, bypassing the blocks.
    virtual void ReadDirect(void* destination, size_t position, size_t size) = 0;
    // Makes block index available and counts one lock. start is its first
    // byte, end one past its last valid byte; start is null when the source
    // has no such block.
    virtual void LockBlock(int index, uint8_t** start, uint8_t** end) = 0;
    virtual void UnlockBlock(int index) = 0;
    virtual size_t GetBlockSize() const = 0;
    // A name for messages: a path or a fixed word.
    virtual std::string GetSourceName() const = 0;
    virtual size_t GetLength() const = 0;
    // The whole source when it is one contiguous buffer; this version reports
    // that the source is not one and returns null.
    virtual void* GetAddressOfMemory();
};

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;
    // Ends the write at finalSize bytes; false when that failed.
    virtual bool FinishWriting(size_t finalSize) = 0;
    // Whether the destination is a file on disk. No writer of the engine
    // writes to one, so every implementation answers false.
    virtual bool IsFileWriter() const { return false; }
    // Makes block index writable, growing the destination, and counts one
    // lock. start is null when the destination could not grow.
    virtual void LockBlock(int index, uint8_t** start, uint8_t** end) = 0;
    virtual void UnlockBlock(int index) = 0;
    virtual size_t GetBlockSize() const = 0;
    virtual std::string GetSourceName() const = 0;
    // Bytes in the destination.
    virtual size_t GetLength() const = 0;
    // This version reports that the destination is not one buffer and
    // returns null.
    virtual void* GetAddressOfMemory();
};

// A file read through at most maxBlocks cached blocks (more only while that
// many are locked at once). Blocks are allocated under the "File" label.
class FileCacherRead : public CacheReaderBase
{
public:
    // A file that cannot be opened is reported; the reader still works as an
    // empty source.
    FileCacherRead(const std::string& path, size_t blockSize, int maxBlocks);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    void ReadDirect(void* destination, size_t position, size_t size) override;
    void LockBlock(int index, uint8_t** start, uint8_t** end) override;
    void UnlockBlock(int index) override;
    size_t GetBlockSize() const override { return m_BlockSize; }
    std::string GetSourceName() const override { return m_Path; }
    size_t GetLength() const override { return m_FileLength; }

    // Blocks held now, and whether block index is one of them (for tests and
    // the memory overview).
    size_t GetCachedBlockCount() const { return m_Blocks.size(); }
    bool IsBlockCached(int index) const { return m_Blocks.count(index) != 0; }

private:
    struct CacheBlock
    {
        uint8_t* data;
        int index;
        int lockCount;
        uint32_t lastUse;
    };

    // Bytes of block index that lie inside the file (0 past its end).
    size_t ValidBytes(int index) const;
    void DropLeastRecentlyUsedUnlocked();

    std::map<int, CacheBlock> m_Blocks;
    std::string m_Path;
    uint32_t m_UseCounter;
    size_t m_BlockSize;
    int m_MaxBlocks;
    size_t m_FileLength;
    File m_File;
};

// Blocks that are already in memory, block i at blocks[i]; the addresses are
// not owned and must outlive the reader.
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(uint8_t* const* blocks, size_t length, size_t blockSize);

    void ReadDirect(void* destination, size_t position, size_t size) override;
    void LockBlock(int index, uint8_t** start, uint8_t** end) override;
    void UnlockBlock(int index) override {}
    size_t GetBlockSize() const override { return m_BlockSize; }
    std::string GetSourceName() const override { return "none"; }
    size_t GetLength() const override { return m_Length; }
    // The first block; the whole source only when it is a single block.
    void* GetAddressOfMemory() override;

private:
    uint8_t* const* m_Blocks;
    size_t m_Length;
    size_t m_BlockSize;
};

// Reads a byte array in blocks of 256 bytes. The array is not owned.
class MemoryCacheReader : public CacheReaderBase
{
public:
    explicit MemoryCacheReader(dynamic_array<uint8_t>& bytes) : m_Bytes(bytes), m_LockCount(0) {}

    void ReadDirect(void* destination, size_t position, size_t size) override;
    void LockBlock(int index, uint8_t** start, uint8_t** end) override;
    void UnlockBlock(int index) override { --m_LockCount; }
    size_t GetBlockSize() const override { return kBlockSize; }
    std::string GetSourceName() const override { return "MemoryStream"; }
    size_t GetLength() const override { return m_Bytes.size(); }
    void* GetAddressOfMemory() override { return m_Bytes.data(); }

    int GetLockCount() const { return m_LockCount; }

    static constexpr size_t kBlockSize = 256;

private:
    dynamic_array<uint8_t>& m_Bytes;
    int m_LockCount;
};

// Writes into a byte array that grows block by block (256 bytes each; the new
// bytes are not initialised). FinishWriting trims the array to the bytes
// written. The array is not owned.
class MemoryCacheWriter : public CacheWriterBase
{
public:
    explicit MemoryCacheWriter(dynamic_array<uint8_t>& bytes) : m_Bytes(bytes), m_LockCount(0) {}

    bool FinishWriting(size_t finalSize) override;
    void LockBlock(int index, uint8_t** start, uint8_t** end) override;
    void UnlockBlock(int index) override { --m_LockCount; }
    size_t GetBlockSize() const override { return kBlockSize; }
    std::string GetSourceName() const override { return "MemoryStream"; }
    size_t GetLength() const override { return m_Bytes.size(); }

    int GetLockCount() const { return m_LockCount; }

    static constexpr size_t kBlockSize = 256;

private:
    dynamic_array<uint8_t>& m_Bytes;
    int m_LockCount;
};

// Decoded payload of a streamed archive, kept in memory blocks.
//
// A FileStream receives the payload of a streamed archive piece by piece on the
// archive's decoding thread (Feed) and stores the decoded bytes in blocks of
// kStreamBlockSize bytes, so that no single large allocation is needed. The
// decoded data starts with a directory of the files it holds; ParseDirectory
// (main thread) lists the files whose bytes are complete.
//
//   CompressedFileStreamMemory: LZMA payload (a 13-byte LZMA header, then the
//                               LZMA data), decoded with liblzma.
//   UncompressedFileStream:     stored payload, copied as it comes.
//
// Threads: Feed and Finish run on the decoding thread; GetProcessedSize, the
// blocks below the processed size, the error text and ParseDirectory may be
// used from the main thread at the same time. The processed size is published
// only after the bytes below it are in their blocks.
#pragma once

#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

const size_t kStreamBlockSize = 102400;
// The decoded size of an LZMA payload is refused above this.
const uint64_t kMaxDecodedArchiveSize = uint64_t(1) << 30;

// A file of the directory whose bytes are complete in the blocks.
struct StreamFileEntry
{
    std::string name;
    int32_t start;         // offset from the start of the decoded data
    int32_t end;           // start + size
    uint8_t* const* blocks; // the stream's block array
};

class FileStream
{
public:
    enum Kind
    {
        kCompressedMemory = 0,
        kUncompressed = 2,
    };
    enum DirectoryResult
    {
        kDirectoryRead = 0,
        kDirectoryShort = 1,   // the data ends inside the directory
        kDirectoryInvalid = 2, // an entry lies outside the decoded data
    };

    FileStream();
    // Lists the file when the decoded data already reaches its end.
    virtual void AddFile(const char* name, int32_t start, int32_t end);
    virtual ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Called when the download is complete (and when decoding stops early);
    // may be called more than once.
    virtual void Finish() {}
    virtual void Feed(const uint8_t* bytes, size_t length) = 0;
    virtual int GetKind() const = 0;
    // The decoded size expected and the decoded bytes so far.
    virtual size_t GetTotalSize() const = 0;
    virtual size_t GetProcessedSize() const = 0;
    // Whether exactly the expected payload arrived.
    virtual bool HasAllData() const = 0;

    // Empties the file list and reads the directory from data (length bytes
    // of decoded data from its start). Short data sets the error "Invalid
    // Duzad Web File (Can't read Directory)." and gives kDirectoryShort; an
    // entry with a negative offset or size, an end that overflows or one past
    // the decoded total sets the same error and gives kDirectoryInvalid.
    DirectoryResult ParseDirectory(const uint8_t* data, size_t length);

    // Main thread only (ParseDirectory changes the list).
    const std::vector<StreamFileEntry>& GetFiles() const { return m_Files; }

    bool HasError() const { return m_HasError.load(std::memory_order_acquire); }
    std::string GetError() const;
    void SetError(const std::string& text);
    void ClearError();

    // The block array (null until the first decoded bytes) and its length:
    // total / kStreamBlockSize + 1 entries. Blocks are allocated when the
    // decoded data first reaches them.
    uint8_t* const* GetBlocks() const { return m_Blocks; }
    size_t GetBlockCount() const { return m_BlockCount; }

protected:
    // Both fail with an error text when memory runs out (after printing the
    // block messages to the console).
    bool AllocateBlockArray(size_t total);
    bool StoreBytes(size_t position, const uint8_t* bytes, size_t length);

    uint8_t** m_Blocks;
    size_t m_BlockCount;

private:
    mutable Mutex m_ErrorMutex;
    std::string m_Error;
    std::atomic<bool> m_HasError;
    std::vector<StreamFileEntry> m_Files;
};

struct LzmaDecoderState;

class CompressedFileStream : public FileStream
{
public:
    // Bytes of decoded output offered to the decoder per step.
    static constexpr size_t kOutputSize = 262144;

    CompressedFileStream();
    ~CompressedFileStream() override;

    // Frees the decoder and its output buffer.
    void Finish() override;
    void Feed(const uint8_t* bytes, size_t length) override;
    size_t GetTotalSize() const override { return m_Total; }
    size_t GetProcessedSize() const override { return m_Decoded.load(std::memory_order_acquire); }
    bool HasAllData() const override { return m_Initialised && GetProcessedSize() == m_Total; }

    // Stores the first length bytes of the output buffer at the decoded position.
    virtual void ProcessDecoded(size_t length) = 0;

protected:
    const uint8_t* GetOutput() const { return m_Output; }

private:
    bool Initialise(const uint8_t* header, size_t length);

    LzmaDecoderState* m_Decoder;
    uint8_t* m_Output;
    size_t m_Total;
    std::atomic<size_t> m_Decoded;
    bool m_Initialised;
};

class CompressedFileStreamMemory : public CompressedFileStream
{
public:
    int GetKind() const override { return kCompressedMemory; }
    void ProcessDecoded(size_t length) override;
};

class UncompressedFileStream : public FileStream
{
public:
    explicit UncompressedFileStream(size_t expectedSize);

    void Feed(const uint8_t* bytes, size_t length) override;
    int GetKind() const override { return kUncompressed; }
    size_t GetTotalSize() const override { return m_Expected; }
    // Only bytes that were stored count: a piece that would pass the expected
    // size is dropped whole.
    size_t GetProcessedSize() const override { return m_Processed.load(std::memory_order_acquire); }
    bool HasAllData() const override { return !m_Surplus && GetProcessedSize() == m_Expected; }

private:
    size_t m_Expected;
    std::atomic<size_t> m_Processed;
    bool m_Surplus;
};

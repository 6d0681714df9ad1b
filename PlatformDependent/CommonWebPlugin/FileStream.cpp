/*
 * Stores the decoded payload of an archive in fixed-size blocks and lists the files found in it.
 * Each Feed takes the next piece: the compressed stream sets up its decoder from the first piece,
 * decodes into one reused output buffer and hands every filled part to ProcessDecoded, while the
 * stored stream copies its input directly. Both end in StoreBytes, which splits the bytes over the
 * blocks, and advance their processed size only afterwards. ParseDirectory and AddFile compare
 * file ranges with the total and processed sizes. The first error is kept as a text and a flag,
 * and Feed does nothing while that flag is set.
 */
#include "PlatformDependent/CommonWebPlugin/FileStream.h"

#include "PlatformDependent/CommonWebPlugin/ByteOrder.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <lzma.h>

namespace
{
const char kDirectoryError[] = "Invalid Duzad Web File (Can't read Directory).";
const char kDecompressionError[] = "Invalid Duzad Web File (Decompression Failure).";
const size_t kLzmaHeaderSize = 13;
const size_t kLzmaPropertiesSize = 5;

// Gives null when memory runs out, so each caller in this file checks the result and turns null
// into a stream error or a null for liblzma.
void* AllocateFileMemory(size_t size)
{
    return MallocAlignedWithLabel(size, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void FreeFileMemory(void* p)
{
    if (p != nullptr)
        FreeWithLabel(p, kMemFile);
}

// liblzma allocates its decoder state through the engine allocator.
void* LzmaAllocate(void*, size_t count, size_t size)
{
    // Without this test a large count times size could wrap round and yield a block smaller than
    // liblzma asked for.
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    return AllocateFileMemory(std::max<size_t>(count * size, 1));
}

void LzmaFree(void*, void* p)
{
    FreeFileMemory(p);
}

const lzma_allocator kLzmaAllocator = {LzmaAllocate, LzmaFree, nullptr};
} // namespace

// The header only forward-declares this type, so code that includes it does not need lzma.h. It is
// allocated as raw memory, so no constructor runs.
struct LzmaDecoderState
{
    lzma_stream stream;
};

// ---------------------------------------------------------------------------
// FileStream

FileStream::FileStream() : m_Blocks(nullptr), m_BlockCount(0), m_HasError(false) {}

FileStream::~FileStream()
{
    if (m_Blocks != nullptr)
    {
        // Blocks the data never reached are still null, which FreeFileMemory accepts.
        for (size_t i = 0; i < m_BlockCount; ++i)
            FreeFileMemory(m_Blocks[i]);
        FreeFileMemory(m_Blocks);
    }
}

void FileStream::AddFile(const char* name, int32_t start, int32_t end)
{
    // A file still downloading is left out without an error: with 1000 bytes processed, a file at
    // 900 to 1100 is skipped. A later ParseDirectory call picks it up, since it rebuilds the list
    // from nothing. The entry borrows the block array, so it must not outlive the stream.
    if (size_t(end) > GetProcessedSize())
        return;
    m_Files.push_back(StreamFileEntry{name, start, end, m_Blocks});
}

std::string FileStream::GetError() const
{
    MutexLock lock(m_ErrorMutex);
    return m_Error;
}

void FileStream::SetError(const std::string& text)
{
    // The text is written before the flag is raised, so a thread that sees HasError finds the text
    // in GetError.
    MutexLock lock(m_ErrorMutex);
    m_Error = text;
    m_HasError.store(true, std::memory_order_release);
}

void FileStream::ClearError()
{
    MutexLock lock(m_ErrorMutex);
    m_Error.clear();
    m_HasError.store(false, std::memory_order_release);
}

FileStream::DirectoryResult FileStream::ParseDirectory(const uint8_t* data, size_t length)
{
    m_Files.clear();
    const uint8_t* p = data;
    const uint8_t* end = data + length;
    int32_t count = 0;
    if (data == nullptr || !ReadBigEndianInt32(p, end, count))
    {
        SetError(kDirectoryError);
        return kDirectoryShort;
    }
    if (count < 0)
    {
        SetError(kDirectoryError);
        return kDirectoryInvalid;
    }
    // The offsets come from a download: every entry must lie inside the decoded data.
    const uint64_t total = GetTotalSize();
    struct Pending
    {
        const char* name;
        int32_t start;
        int32_t end;
    };
    // Entries are collected first and added only after the whole directory has passed, so a bad
    // entry leaves the file list empty. Nothing is reserved from the count, which comes from the
    // data; a huge count ends at the first entry the bytes cannot supply.
    std::vector<Pending> entries;
    for (int32_t i = 0; i < count; ++i)
    {
        const char* name = nullptr;
        size_t nameLength = 0;
        int32_t offset = 0;
        int32_t size = 0;
        if (!ReadTerminatedString(p, end, name, nameLength) || !ReadBigEndianInt32(p, end, offset) ||
            !ReadBigEndianInt32(p, end, size))
        {
            SetError(kDirectoryError);
            return kDirectoryShort;
        }
        // Added in 64 bits, because offset 2147483647 with size 1 would overflow an int32_t; here
        // it gives 2147483648 and is refused.
        const int64_t entryEnd = int64_t(offset) + int64_t(size);
        if (offset < 0 || size < 0 || entryEnd > INT32_MAX || uint64_t(entryEnd) > total)
        {
            SetError(kDirectoryError);
            return kDirectoryInvalid;
        }
        entries.push_back(Pending{name, offset, int32_t(entryEnd)});
    }
    for (const Pending& entry : entries)
        AddFile(entry.name, entry.start, entry.end);
    return kDirectoryRead;
}

bool FileStream::AllocateBlockArray(size_t total)
{
    // The extra entry holds a partial last block and keeps the array non-empty for a total of 0. A
    // total of 250000 gives 2 + 1 = 3 entries.
    const size_t count = total / kStreamBlockSize + 1;
    m_Blocks = static_cast<uint8_t**>(AllocateFileMemory(count * sizeof(uint8_t*)));
    if (m_Blocks == nullptr)
    {
        PrintConsole("Could not allocate decompress buffer blocks array (size %d)\n", int(count * sizeof(uint8_t*)));
        SetError(kDecompressionError);
        return false;
    }
    // StoreBytes and the destructor read null as "not allocated yet", so the entries must be
    // cleared before use.
    std::fill(m_Blocks, m_Blocks + count, nullptr);
    m_BlockCount = count;
    return true;
}

bool FileStream::StoreBytes(size_t position, const uint8_t* bytes, size_t length)
{
    while (length > 0)
    {
        const size_t index = position / kStreamBlockSize;
        const size_t offset = position % kStreamBlockSize;
        if (index >= m_BlockCount)
        {
            SetError(kDecompressionError);
            return false;
        }
        if (m_Blocks[index] == nullptr)
        {
            m_Blocks[index] = static_cast<uint8_t*>(AllocateFileMemory(kStreamBlockSize));
            if (m_Blocks[index] == nullptr)
            {
                // Decoding cannot go on without the block: later readers would
                // find a hole in the data.
                PrintConsole("Could not allocate small decompress buffer block (size %d)\n", int(kStreamBlockSize));
                SetError(kDecompressionError);
                return false;
            }
        }
        // A piece may cross block borders: 1000 bytes at position 102000 put 400 at the end of
        // block 0 and 600 at the start of block 1.
        const size_t part = std::min(length, kStreamBlockSize - offset);
        std::memcpy(m_Blocks[index] + offset, bytes, part);
        position += part;
        bytes += part;
        length -= part;
    }
    return true;
}

// ---------------------------------------------------------------------------
// CompressedFileStream

CompressedFileStream::CompressedFileStream()
    : m_Decoder(nullptr), m_Output(nullptr), m_Total(0), m_Decoded(0), m_Initialised(false)
{
}

CompressedFileStream::~CompressedFileStream()
{
    CompressedFileStream::Finish();
}

// Frees only the decoding state; the blocks stay readable until the stream is destroyed. Nulling
// both pointers makes repeated calls harmless.
void CompressedFileStream::Finish()
{
    if (m_Decoder != nullptr)
    {
        lzma_end(&m_Decoder->stream);
        FreeFileMemory(m_Decoder);
        m_Decoder = nullptr;
    }
    FreeFileMemory(m_Output);
    m_Output = nullptr;
}

bool CompressedFileStream::Initialise(const uint8_t* header, size_t length)
{
    // Header bytes are not gathered across calls, so the first piece must hold all 13 of them.
    if (length < kLzmaHeaderSize)
    {
        SetError(FormatString("Invalid Duzad Web File (LZMA header to short, got %d, needed %d).", int(length),
                              int(kLzmaHeaderSize)));
        return false;
    }
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    const lzma_ret propertiesResult =
        lzma_properties_decode(&filters[0], &kLzmaAllocator, header, kLzmaPropertiesSize);
    if (propertiesResult != LZMA_OK)
    {
        SetError(FormatString("Invalid Duzad Web File (Couldn't Decode LZMA Header, Error %d, props: "
                              "%02x%02x%02x%02x%02x)",
                              int(propertiesResult), header[0], header[1], header[2], header[3], header[4]));
        return false;
    }
    lzma_options_lzma* options = static_cast<lzma_options_lzma*>(filters[0].options);
    // Only the low 32 bits of the 8-byte size are used.
    const uint32_t total = uint32_t(header[5]) | uint32_t(header[6]) << 8 | uint32_t(header[7]) << 16 |
                           uint32_t(header[8]) << 24;
    // A size field whose low bytes are all ff reads as 4294967295 and is refused here.
    if (total > kMaxDecodedArchiveSize)
    {
        LzmaFree(nullptr, options);
        SetError(kDecompressionError);
        return false;
    }
    // The decoder stops by itself at the size and accepts an end marker there.
    // A dictionary larger than the decoded data is never used, so it is not
    // allocated either.
    options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    options->ext_size_low = total;
    options->ext_size_high = 0;
    // For example, an 8 MiB dictionary with 1 MiB of data shrinks to 1 MiB, while very small
    // totals are raised to liblzma's minimum.
    options->dict_size = std::max<uint32_t>(std::min<uint32_t>(options->dict_size, total), LZMA_DICT_SIZE_MIN);

    m_Decoder = static_cast<LzmaDecoderState*>(AllocateFileMemory(sizeof(LzmaDecoderState)));
    if (m_Decoder != nullptr)
    {
        // This must precede any call to Finish, which passes the stream to lzma_end even when a
        // later step of the setup failed.
        m_Decoder->stream = LZMA_STREAM_INIT;
        m_Decoder->stream.allocator = &kLzmaAllocator;
    }
    m_Output = static_cast<uint8_t*>(AllocateFileMemory(kOutputSize));
    const bool ready = m_Decoder != nullptr && m_Output != nullptr && lzma_raw_decoder(&m_Decoder->stream, filters) == LZMA_OK;
    // liblzma allocated the options through kLzmaAllocator, so they are released the same way; the
    // decoder no longer needs them once it is set up.
    LzmaFree(nullptr, options);
    if (!ready)
    {
        Finish();
        SetError(kDecompressionError);
        return false;
    }
    m_Total = total;
    m_Initialised = true;
    return true;
}

void CompressedFileStream::Feed(const uint8_t* bytes, size_t length)
{
    if (HasError())
        return;
    if (!m_Initialised)
    {
        if (!Initialise(bytes, length))
            return;
        bytes += kLzmaHeaderSize;
        length -= kLzmaHeaderSize;
    }
    // m_Initialised stays true after Finish, so late data stops here instead of being read as a
    // new header.
    if (m_Decoder == nullptr)
        return; // finished already
    m_Decoder->stream.next_in = bytes;
    m_Decoder->stream.avail_in = length;
    size_t decoded = m_Decoded.load(std::memory_order_relaxed);
    while (decoded < m_Total)
    {
        const size_t remaining = m_Total - decoded;
        m_Decoder->stream.next_out = m_Output;
        // Capping the space at what remains keeps output within the total: 300000 bytes are
        // offered as 262144, then 37856.
        m_Decoder->stream.avail_out = std::min(remaining, kOutputSize);
        // Used below to detect a step without progress. Calling lzma_code again after one would
        // return LZMA_BUF_ERROR, which the check on the result would treat as corrupt data.
        const size_t inputBefore = m_Decoder->stream.avail_in;
        const lzma_ret result = lzma_code(&m_Decoder->stream, LZMA_RUN);
        if (result != LZMA_OK && result != LZMA_STREAM_END)
        {
            SetError(kDecompressionError);
            return;
        }
        const size_t produced = size_t(m_Decoder->stream.next_out - m_Output);
        if (produced > 0)
        {
            // ProcessDecoded writes at GetProcessedSize(), so m_Decoded may advance only after it
            // returns; it reports failure through the error flag alone.
            ProcessDecoded(produced);
            if (HasError())
                return;
            decoded += produced;
            m_Decoded.store(decoded, std::memory_order_release);
        }
        if (result == LZMA_STREAM_END)
            break;
        // The decoder holds no more output for this input.
        if (produced == 0 && m_Decoder->stream.avail_in == inputBefore)
            break;
    }
}

void CompressedFileStreamMemory::ProcessDecoded(size_t length)
{
    // Allocated on the first output because the total is known only after the LZMA header has been
    // read.
    if (m_Blocks == nullptr && !AllocateBlockArray(GetTotalSize()))
        return;
    StoreBytes(GetProcessedSize(), GetOutput(), length);
}

// ---------------------------------------------------------------------------
// UncompressedFileStream

UncompressedFileStream::UncompressedFileStream(size_t expectedSize)
    : m_Expected(expectedSize), m_Processed(0), m_Surplus(false)
{
}

void UncompressedFileStream::Feed(const uint8_t* bytes, size_t length)
{
    if (HasError())
        return;
    if (m_Blocks == nullptr && !AllocateBlockArray(m_Expected))
        return;
    const size_t processed = m_Processed.load(std::memory_order_relaxed);
    const size_t next = processed + length;
    if (next > m_Expected)
    {
        ErrorString(FormatString("Processing more than expected, %d < %d", int(next), int(m_Expected)).c_str());
        // No stream error is set for surplus data, but HasAllData stays false from here on. With
        // 100 expected and 90 stored, a piece of 20 leaves the count at 90.
        m_Surplus = true;
        return;
    }
    if (!StoreBytes(processed, bytes, length))
        return;
    m_Processed.store(next, std::memory_order_release);
}

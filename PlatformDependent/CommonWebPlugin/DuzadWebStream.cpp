/*
 * Receives a streamed archive piece by piece, decodes it on a thread of its own and reports which
 * levels are ready. AppendData copies downloaded bytes into a queue of chunks; the thread takes
 * them out, reads the header from the first and feeds the rest to a FileStream. UpdateStream
 * compares the decoded size with the header's level sizes and reads the directory before it lets a
 * level count. The chunk mutex guards the queue, while the registry mutex guards the stream list,
 * the reference counts and the publishing of the file stream. The last Release joins the thread
 * and deletes the stream.
 */
#include "PlatformDependent/CommonWebPlugin/DuzadWebStream.h"

#include "PlatformDependent/CommonWebPlugin/ByteOrder.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>

namespace
{
const char kHeaderError[] = "Invalid Duzad Web File (Can't parse header).";
const char kLengthError[] = "Bad file length.";
const char kWebSignature[] = "DuzadWeb";
const char kRawSignature[] = "DuzadRaw";
const size_t kSignatureBytes = sizeof(kWebSignature); // with the NUL
// Both sides poll at this interval: AppendData for a free chunk slot, the thread for a chunk it
// may take.
const double kWaitSeconds = 0.05;

// The list of live streams and every stream's reference count.
struct StreamRegistry
{
    Mutex mutex;
    std::vector<DuzadWebStream*> streams;
};

StreamRegistry& GetRegistry()
{
    static StreamRegistry* registry = new StreamRegistry; // outlives every stream
    return *registry;
}

// Free chunk buffers shared by all streams.
struct ChunkPool
{
    Mutex mutex;
    std::vector<uint8_t*> buffers;
};

ChunkPool& GetChunkPool()
{
    static ChunkPool* pool = new ChunkPool;
    return *pool;
}

// The caller must hold the registry mutex. A stream that is not listed changes nothing.
void RemoveFromList(DuzadWebStream* stream)
{
    std::vector<DuzadWebStream*>& streams = GetRegistry().streams;
    streams.erase(std::remove(streams.begin(), streams.end(), stream), streams.end());
}
} // namespace

// Starts from the first byte on each call and keeps no position, so after an incomplete result the
// caller must pass the whole beginning again with more data. The header's fields can be relied on
// only after kStreamHeaderValid.
int ParseStreamHeader(DuzadWebStreamHeader& header, const uint8_t* bytes, const uint8_t* end)
{
    header = DuzadWebStreamHeader();
    if (bytes == nullptr || end < bytes)
        return kStreamHeaderIncomplete;
    // Decide on the signature as soon as the bytes cannot begin with either,
    // so that data without a NUL is not waited for forever.
    const size_t available = size_t(end - bytes);
    // Only the bytes at hand are compared: "Duz" fits both signatures and is incomplete, "Duzx"
    // fits neither and is invalid at once.
    const size_t compared = std::min(available, kSignatureBytes);
    const bool web = std::memcmp(bytes, kWebSignature, compared) == 0;
    const bool raw = std::memcmp(bytes, kRawSignature, compared) == 0;
    if (!web && !raw)
        return kStreamHeaderInvalid;
    if (available < kSignatureBytes)
        return kStreamHeaderIncomplete;

    const uint8_t* p = bytes + kSignatureBytes;
    const char* text = nullptr;
    size_t length = 0;
    header.signature = web ? kWebSignature : kRawSignature;
    header.compressed = web;
    if (!ReadBigEndianInt32(p, end, header.version))
        return kStreamHeaderIncomplete;
    if (!ReadTerminatedString(p, end, text, length))
        return kStreamHeaderIncomplete;
    header.firstString.assign(text, length);
    if (!ReadTerminatedString(p, end, text, length))
        return kStreamHeaderIncomplete;
    header.secondString.assign(text, length);
    if (!ReadBigEndianInt32(p, end, header.storedValue) || !ReadBigEndianInt32(p, end, header.headerSize) ||
        !ReadBigEndianInt32(p, end, header.levelsNeeded) || !ReadBigEndianInt32(p, end, header.levelCount))
        return kStreamHeaderIncomplete;
    // Together the two tests also rule out a negative level count, which the resize below depends
    // on.
    if (header.levelsNeeded < 0 || header.levelCount < header.levelsNeeded)
        return kStreamHeaderInvalid;

    // The fields still to come must fit in the header size the file gives.
    const int64_t fieldsEnd = int64_t(p - bytes) + int64_t(header.levelCount) * 8 + (header.version >= 2 ? 4 : 0) +
                              (header.version >= 3 ? 4 : 0);
    // A larger header size is accepted, and FeedData skips the extra bytes. With default strings,
    // one level and version 3, the fields read so far end at 41, so at least 41 + 8 + 4 + 4 = 57
    // is required.
    if (int64_t(header.headerSize) < fieldsEnd)
        return kStreamHeaderInvalid;
    // Checked before the resize, so a huge level count allocates nothing until its bytes are
    // there. It also means the reads below cannot run short, so their results are ignored.
    if (int64_t(end - p) < fieldsEnd - int64_t(p - bytes))
        return kStreamHeaderIncomplete;
    header.levels.resize(size_t(header.levelCount));
    for (DuzadWebStreamLevel& level : header.levels)
    {
        ReadBigEndianInt32(p, end, level.storedValue);
        ReadBigEndianInt32(p, end, level.completeSize);
    }
    if (header.version >= 2)
        ReadBigEndianInt32(p, end, header.completeFileSize);
    if (header.version >= 3)
        ReadBigEndianInt32(p, end, header.trailingValue);
    // The size is later converted to size_t for the stored file stream, where a negative value
    // would turn into a huge one.
    if (!header.compressed && StoredPayloadSize(header) <= 0)
        return kStreamHeaderInvalid;
    // FeedData subtracts the header size from the length it was given, which would wrap around if
    // part of the header were absent.
    if (int64_t(available) < int64_t(header.headerSize))
        return kStreamHeaderIncomplete;
    header.headerParsed = true;
    return kStreamHeaderValid;
}

int64_t StoredPayloadSize(const DuzadWebStreamHeader& header)
{
    // From version 2 on, the payload is what follows the header: a file of 92 bytes with a header
    // of 57 leaves 35.
    if (header.version >= 2)
        return int64_t(header.completeFileSize) - int64_t(header.headerSize);
    // Version 1 gives no file size, so the largest level size stands in. Without levels this is 0,
    // which ParseStreamHeader refuses for stored archives.
    int64_t size = 0;
    for (const DuzadWebStreamLevel& level : header.levels)
        size = std::max<int64_t>(size, level.completeSize);
    return size;
}

// ---------------------------------------------------------------------------

DuzadWebStream::DuzadWebStream()
    : m_ChunksInUse(0), m_MostChunksInUse(0), m_DownloadComplete(false), m_FileStream(nullptr), m_BytesReceived(0),
      m_HeaderParsed(false), m_StopRequested(false), m_Finished(false), m_Failed(false), m_CanBeLoaded(false),
      m_LevelsComplete(0), m_RefCount(0), m_InList(true)
{
    {
        MutexLock lock(GetRegistry().mutex);
        GetRegistry().streams.push_back(this);
    }
    m_Thread.SetName("DuzadWebStream");
    // Started last, because the thread uses the members at once.
    m_Thread.Run(ThreadMain, this, 0, -1);
}

DuzadWebStream::~DuzadWebStream()
{
    m_StopRequested.store(true, std::memory_order_release);
    // The thread reads the chunks and the file stream, so it must have ended before either is
    // freed; after that the queue needs no lock.
    m_Thread.WaitForExit(true);
    delete m_FileStream.load(std::memory_order_acquire);
    m_FileStream.store(nullptr, std::memory_order_relaxed);
    for (const Chunk& chunk : m_Chunks)
        ReturnChunkBuffer(chunk.data);
    m_Chunks.clear();
    MutexLock lock(GetRegistry().mutex);
    if (m_InList)
        RemoveFromList(this);
}

void DuzadWebStream::Retain()
{
    MutexLock lock(GetRegistry().mutex);
    ++m_RefCount;
}

// The count starts at 0, so a creator that wants to keep the stream must call Retain first: a
// Release without one deletes the stream as well.
void DuzadWebStream::Release()
{
    {
        MutexLock lock(GetRegistry().mutex);
        if (--m_RefCount > 0)
            return;
        // Leave the list now; the thread is joined outside the lock because
        // it takes the same lock when it creates the file stream.
        if (m_InList)
            RemoveFromList(this);
        m_InList = false;
    }
    delete this;
}

std::string DuzadWebStream::GetError() const
{
    MutexLock lock(m_ErrorMutex);
    return m_Error;
}

// Each call replaces the text, so GetError returns the latest one, while only the first failure is
// logged. The text is set before the flag is raised, so whoever sees the flag finds a text.
void DuzadWebStream::Fail(const std::string& text)
{
    bool first;
    {
        MutexLock lock(m_ErrorMutex);
        m_Error = text;
        first = !m_Failed.exchange(true, std::memory_order_acq_rel);
    }
    // The download reads the text; the log says once why the archive is refused.
    if (first)
        ErrorString(("Streamed archive failed: " + text).c_str());
}

bool DuzadWebStream::IsInUpdateList() const
{
    MutexLock lock(GetRegistry().mutex);
    return m_InList;
}

size_t DuzadWebStream::GetPooledChunkCount()
{
    MutexLock lock(GetChunkPool().mutex);
    return GetChunkPool().buffers.size();
}

// A reused buffer still holds old data; only the first filled bytes of a chunk count. Returns null
// when memory runs out.
uint8_t* DuzadWebStream::GetChunkBuffer()
{
    {
        MutexLock lock(GetChunkPool().mutex);
        std::vector<uint8_t*>& buffers = GetChunkPool().buffers;
        if (!buffers.empty())
        {
            uint8_t* buffer = buffers.back();
            buffers.pop_back();
            return buffer;
        }
    }
    return static_cast<uint8_t*>(
        MallocAlignedWithLabel(kChunkSize, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
}

// Keeps up to kMaxPooledChunks buffers for any stream to reuse and frees the rest.
void DuzadWebStream::ReturnChunkBuffer(uint8_t* buffer)
{
    {
        MutexLock lock(GetChunkPool().mutex);
        std::vector<uint8_t*>& buffers = GetChunkPool().buffers;
        if (buffers.size() < kMaxPooledChunks)
        {
            buffers.push_back(buffer);
            return;
        }
    }
    FreeWithLabel(buffer, kMemFile);
}

// Copies the bytes, so the caller may reuse its buffer afterwards. Calls must come in file order
// and can block while the thread catches up. Once the stream has failed, the remaining bytes are
// dropped.
void DuzadWebStream::AppendData(const uint8_t* bytes, size_t length, bool downloadComplete)
{
    while (length > 0 && !IsFailed())
    {
        MutexLock lock(m_ChunkMutex);
        if (m_Chunks.empty() || m_Chunks.back().filled == kChunkSize)
        {
            // Back-pressure: wait while this stream holds the most chunks.
            bool gotSlot = false;
            while (!IsFailed())
            {
                // The add itself claims the slot and is undone when it goes over the limit. A
                // chunk being decoded still counts, as the thread gives its slot back only after
                // feeding it.
                const int inUse = m_ChunksInUse.fetch_add(1, std::memory_order_acq_rel) + 1;
                if (inUse <= kMaxChunksInUse)
                {
                    int most = m_MostChunksInUse.load(std::memory_order_relaxed);
                    // Raises the recorded maximum; a failed exchange reloads it, so a larger value
                    // stored meanwhile is kept.
                    while (inUse > most && !m_MostChunksInUse.compare_exchange_weak(most, inUse))
                    {
                    }
                    gotSlot = true;
                    break;
                }
                m_ChunksInUse.fetch_sub(1, std::memory_order_acq_rel);
                // The thread needs this mutex to take chunks out, so sleeping with it held would
                // leave the queue full for good. It is locked again before the loop goes on
                // because the MutexLock unlocks it at the end of its scope.
                m_ChunkMutex.Unlock();
                Thread::Sleep(kWaitSeconds);
                m_ChunkMutex.Lock();
            }
            if (!gotSlot)
                break;
            uint8_t* buffer = GetChunkBuffer();
            if (buffer == nullptr)
            {
                m_ChunksInUse.fetch_sub(1, std::memory_order_acq_rel);
                ErrorString("Could not allocate a download chunk");
                Fail(kLengthError);
                break;
            }
            m_Chunks.push_back(Chunk{buffer, 0});
        }
        Chunk& chunk = m_Chunks.back();
        // Data may straddle chunks: with 10 bytes free and 25 to store, 10 go here and 15 into the
        // next chunk.
        const size_t part = std::min(kChunkSize - chunk.filled, length);
        std::memcpy(chunk.data + chunk.filled, bytes, part);
        chunk.filled += part;
        bytes += part;
        length -= part;
    }
    if (downloadComplete)
    {
        // Set only after the last bytes are queued, since the thread takes an empty queue with
        // this flag as the end of the archive.
        MutexLock lock(m_ChunkMutex);
        m_DownloadComplete = true;
    }
}

int32_t DuzadWebStream::ThreadMain(void* self)
{
    static_cast<DuzadWebStream*>(self)->DecodeChunks();
    return 0;
}

void DuzadWebStream::DecodeChunks()
{
    while (!StopRequested())
    {
        Chunk chunk{nullptr, 0};
        bool finish = false;
        {
            MutexLock lock(m_ChunkMutex);
            if (m_Chunks.empty())
                finish = m_DownloadComplete;
            else if (m_DownloadComplete || m_Chunks.front().filled == kChunkSize)
            {
                // A chunk is taken only when it is full or no more data will come, so AppendData
                // never writes into one that is being decoded. The header parser thus sees a full
                // first chunk or the entire download.
                chunk = m_Chunks.front();
                m_Chunks.pop_front();
            }
        }
        if (finish)
        {
            FinishDecoding();
            return;
        }
        if (chunk.data == nullptr)
        {
            Thread::Sleep(kWaitSeconds);
            continue;
        }
        const bool fed = FeedData(chunk.data, chunk.filled);
        ReturnChunkBuffer(chunk.data);
        m_ChunksInUse.fetch_sub(1, std::memory_order_acq_rel);
        if (!fed)
            return;
    }
    // Reached only through a stop request; the other ways out of the loop return directly.
    if (FileStream* files = GetFileStream())
        files->Finish();
}

// Runs on the decoding thread. The whole header must lie in the first chunk, as an incomplete one
// is refused just like an invalid one. Returning false ends the thread.
bool DuzadWebStream::FeedData(const uint8_t* bytes, size_t length)
{
    if (!IsHeaderParsed())
    {
        if (ParseStreamHeader(m_Header, bytes, bytes + length) != kStreamHeaderValid)
        {
            Fail(kHeaderError);
            m_StopRequested.store(true, std::memory_order_release);
            return false;
        }
        // Raised after m_Header is complete; the thread does not write to the header again.
        m_HeaderParsed.store(true, std::memory_order_release);
        bytes += m_Header.headerSize;
        length -= size_t(m_Header.headerSize);
    }
    FileStream* files = GetFileStream();
    if (files == nullptr)
    {
        // UpdateStream runs under the same mutex, so the file stream cannot appear in the middle
        // of an update.
        MutexLock lock(GetRegistry().mutex);
        if (m_Header.compressed)
            files = new CompressedFileStreamMemory;
        else
            files = new UncompressedFileStream(size_t(StoredPayloadSize(m_Header)));
        m_FileStream.store(files, std::memory_order_release);
    }
    if (length > 0)
        files->Feed(bytes, length);
    if (files->HasError())
    {
        Fail(files->GetError());
        files->Finish();
        return false;
    }
    // Counts payload bytes only, because the header was taken off the length above.
    m_BytesReceived += length;
    return true;
}

void DuzadWebStream::FinishDecoding()
{
    FileStream* files = GetFileStream();
    // No file stream means that no chunk ever arrived. Data that ends early without a decoder
    // error is reported as a bad length; a decoder error goes on to the code below and keeps its
    // own text.
    if (files == nullptr || (!files->HasAllData() && !files->HasError()))
    {
        // Fail would replace the text of an earlier failure.
        if (!IsFailed())
            Fail(kLengthError);
        if (files != nullptr)
            files->Finish();
        m_Finished.store(true, std::memory_order_release);
        return;
    }
    files->Finish();
    if (files->HasError())
        Fail(files->GetError());
    // Stored last, so a failure is already recorded when the stream shows as finished.
    m_Finished.store(true, std::memory_order_release);
}

// Moves the level count forward as far as the decoded data allows. Nothing changes until a further
// level is complete and the directory can be read.
void DuzadWebStream::UpdateStream()
{
    // UpdateAllStreams calls this with the mutex already held, so it must be one that the same
    // thread can lock twice.
    MutexLock registryLock(GetRegistry().mutex);
    FileStream* files = GetFileStream();
    if (IsFailed() || files == nullptr)
        return;
    const int levelCount = m_Header.levelCount;
    const size_t processed = files->GetProcessedSize();
    int complete = m_LevelsComplete;
    // With level sizes 29 and 35, 30 processed bytes complete one level and 35 complete both.
    while (complete < levelCount && int64_t(m_Header.levels[size_t(complete)].completeSize) <= int64_t(processed))
        ++complete;
    if (complete == m_LevelsComplete)
        return;

    uint8_t* const* blocks = files->GetBlocks();
    const size_t directoryBytes = std::min(processed, kStreamBlockSize);
    // Remembered so that an error left by a directory that is merely too short can be cleared
    // below without wiping out one the decoder had set.
    const bool hadError = files->HasError();
    const FileStream::DirectoryResult result =
        files->ParseDirectory(blocks != nullptr ? blocks[0] : nullptr, directoryBytes);
    if (result != FileStream::kDirectoryRead)
    {
        // A directory that lies outside the data, or that is still short when
        // all of the first block it must fit in is there, never becomes valid.
        const bool final =
            result == FileStream::kDirectoryInvalid ||
            directoryBytes == std::min(files->GetTotalSize(), kStreamBlockSize);
        if (final)
        {
            Fail(files->GetError());
            m_StopRequested.store(true, std::memory_order_release);
        }
        else if (!hadError)
            files->ClearError();
        // m_LevelsComplete is still the old value, so the next update tries the directory again.
        return;
    }
    m_LevelsComplete = complete;
    // Loading may start before the archive is complete; the levels beyond levelsNeeded keep
    // arriving.
    if (complete >= m_Header.levelsNeeded)
        m_CanBeLoaded.store(true, std::memory_order_release);
    // With all levels complete there is nothing left to track, so UpdateAllStreams no longer
    // visits the stream.
    if (complete == levelCount && m_InList)
    {
        RemoveFromList(this);
        m_InList = false;
    }
}

void DuzadWebStream::UpdateAllStreams()
{
    // Held for the whole loop, so no Release can drop a stream's last reference while the copied
    // list is in use.
    MutexLock lock(GetRegistry().mutex);
    // UpdateStream may take a stream out of the list.
    const std::vector<DuzadWebStream*> streams = GetRegistry().streams;
    for (DuzadWebStream* stream : streams)
        stream->UpdateStream();
}

// Blocks until the thread ends, which takes a completed download, a failure or a stop request. The
// caller must not hold the registry mutex, because the thread locks it to create the file stream.
void DuzadWebStream::WaitForThreadAndUpdate()
{
    m_Thread.WaitForExit(false);
    UpdateStream();
}

// Streamed archives decoded while they download.
//
// A streamed archive packs several serialized files behind a big-endian
// header; its payload is LZMA-compressed ("DuzadWeb") or stored ("DuzadRaw").
// The download hands its bytes to a DuzadWebStream (AppendData), which cuts
// them into 131072-byte chunks; the stream's own decoding thread parses the
// header from the first chunk and feeds the payload to a FileStream. Once per
// frame the main thread calls DuzadWebStream::UpdateAllStreams, which counts
// the levels whose data is complete and raises CanBeLoaded.
//
//   DuzadWebStream* stream = new DuzadWebStream;   // thread starts at once
//   stream->Retain();
//   stream->AppendData(bytes, n, false); ...  stream->AppendData(rest, m, true);
//   every frame: DuzadWebStream::UpdateAllStreams();
//   stream->CanBeLoaded() / stream->IsFailed() + GetError() (also logged once)
//   stream->Release();                              // last release destroys it
//
// Threads: AppendData runs on the downloading thread (it may sleep 0.05 s at a
// time while the stream holds 9 chunk buffers); UpdateStream, UpdateAllStreams
// and the accessors on the main thread; Retain and Release anywhere.
#pragma once

#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct DuzadWebStreamLevel
{
    int32_t storedValue;  // kept, not interpreted
    int32_t completeSize; // decoded size at which the level is complete
};

struct DuzadWebStreamHeader
{
    std::string signature;
    int32_t version = 0;
    std::string firstString;
    std::string secondString;
    int32_t storedValue = 0;
    int32_t headerSize = 0; // the payload starts this many bytes into the file
    int32_t levelsNeeded = 0;
    int32_t levelCount = 0;
    std::vector<DuzadWebStreamLevel> levels;
    int32_t completeFileSize = 0; // header included; 0 before version 2
    int32_t trailingValue = 0;    // version 3 and later
    bool headerParsed = false;
    bool compressed = false; // "DuzadWeb"
};

enum StreamHeaderResult
{
    kStreamHeaderValid = 0,
    kStreamHeaderIncomplete = 1,
    kStreamHeaderInvalid = 2,
};

// Parses the header at the start of [bytes, end). Incomplete: the bytes end
// before the header (or before its header size). Invalid: the signature is
// neither "DuzadWeb" nor "DuzadRaw", the levels needed lie outside 0..level
// count, the header size is smaller than its own fields, or a "DuzadRaw"
// file has no stored payload (see StoredPayloadSize).
int ParseStreamHeader(DuzadWebStreamHeader& header, const uint8_t* bytes, const uint8_t* end);

// The size of a "DuzadRaw" payload: the complete file size less the header
// size. A version 1 header carries no file size; its payload ends where its
// last level is complete, at the largest complete-at size of its levels.
int64_t StoredPayloadSize(const DuzadWebStreamHeader& header);

class DuzadWebStream
{
public:
    static constexpr size_t kChunkSize = 131072;
    static constexpr int kMaxChunksInUse = 9;
    static constexpr size_t kMaxPooledChunks = 4;

    // Reference count 0; starts the decoding thread and enters the stream in
    // the list of live streams.
    DuzadWebStream();
    DuzadWebStream(const DuzadWebStream&) = delete;
    DuzadWebStream& operator=(const DuzadWebStream&) = delete;

    void Retain();
    // The release that takes the count to 0 destroys the stream.
    void Release();

    // Copies the bytes into chunks; downloadComplete marks the end of the data.
    // A failed stream takes no more data.
    void AppendData(const uint8_t* bytes, size_t length, bool downloadComplete);

    // Main thread: counts complete levels (see the header comment).
    void UpdateStream();
    static void UpdateAllStreams();

    bool IsFailed() const { return m_Failed.load(std::memory_order_acquire); }
    std::string GetError() const;
    bool CanBeLoaded() const { return m_CanBeLoaded.load(std::memory_order_acquire); }
    bool IsFinished() const { return m_Finished.load(std::memory_order_acquire); }
    int GetLevelsComplete() const { return m_LevelsComplete; }
    bool IsHeaderParsed() const { return m_HeaderParsed.load(std::memory_order_acquire); }
    // Valid once IsHeaderParsed() is true.
    const DuzadWebStreamHeader& GetHeader() const { return m_Header; }
    // The header's complete file size once it is parsed, else 0.
    int32_t GetCompleteFileSize() const { return IsHeaderParsed() ? m_Header.completeFileSize : 0; }
    // The decoded payload (null before the first payload bytes). Its file list
    // belongs to the main thread.
    FileStream* GetFileStream() const { return m_FileStream.load(std::memory_order_acquire); }

    void SetThreadPriority(int priority) { m_Thread.SetPriority(priority); }
    // Waits until the decoding thread has ended, then runs one UpdateStream.
    void WaitForThreadAndUpdate();

    // Whether UpdateAllStreams still visits this stream.
    bool IsInUpdateList() const;
    // The most chunk buffers the stream held at once.
    int GetMostChunksInUse() const { return m_MostChunksInUse.load(std::memory_order_acquire); }
    // Free chunk buffers kept for reuse by every stream.
    static size_t GetPooledChunkCount();

private:
    struct Chunk
    {
        uint8_t* data;
        size_t filled;
    };

    ~DuzadWebStream();
    static int32_t ThreadMain(void* self);
    void DecodeChunks();
    bool FeedData(const uint8_t* bytes, size_t length);
    void FinishDecoding();
    void Fail(const std::string& text);
    uint8_t* GetChunkBuffer();
    static void ReturnChunkBuffer(uint8_t* buffer);
    bool StopRequested() const { return m_StopRequested.load(std::memory_order_acquire) || m_Thread.IsQuitSignaled(); }

    std::atomic<int> m_ChunksInUse;
    std::atomic<int> m_MostChunksInUse;
    DuzadWebStreamHeader m_Header;

    Mutex m_ChunkMutex;
    std::deque<Chunk> m_Chunks;
    bool m_DownloadComplete; // under m_ChunkMutex

    std::atomic<FileStream*> m_FileStream; // published once made on the decoding thread
    size_t m_BytesReceived;
    Thread m_Thread;

    mutable Mutex m_ErrorMutex;
    std::string m_Error;
    std::atomic<bool> m_HeaderParsed;
    std::atomic<bool> m_StopRequested;
    std::atomic<bool> m_Finished;
    std::atomic<bool> m_Failed;
    std::atomic<bool> m_CanBeLoaded;
    int m_LevelsComplete;

    int m_RefCount; // under the global stream mutex
    bool m_InList;  // under the global stream mutex
};

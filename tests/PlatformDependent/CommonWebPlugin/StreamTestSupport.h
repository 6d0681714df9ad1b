// Helpers of the streamed-archive tests: archives made by the archive writer,
// big-endian header building, and waiting for a stream's decoding thread.
#pragma once

#include "PlatformDependent/CommonWebPlugin/ArchiveWriter.h"
#include "PlatformDependent/CommonWebPlugin/DuzadWebStream.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace streamtest
{
// Bytes that LZMA cannot shrink much, so archives span several chunks.
inline std::vector<uint8_t> NoiseBytes(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    uint32_t x = seed * 2654435761u + 1;
    for (uint8_t& b : bytes)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = uint8_t(x);
    }
    return bytes;
}

// Two levels: "level0" (first file), then "sharedassets0.assets" and "level1".
inline ArchiveDescription TwoLevelArchive(bool compressed, int version)
{
    ArchiveDescription description;
    description.compressed = compressed;
    description.version = version;
    description.levelsNeeded = 1;
    description.lzmaPreset = 0;
    description.files.push_back({"level0", NoiseBytes(150000, 1)});
    description.files.push_back({"sharedassets0.assets", NoiseBytes(102400, 2)});
    description.files.push_back({"level1", NoiseBytes(99999, 3)});
    description.levelEnds = {0, 2};
    return description;
}

inline void PutInt32(std::vector<uint8_t>& out, int64_t value)
{
    const uint32_t v = uint32_t(value);
    out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

inline void PutString(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// Runs UpdateAllStreams until done() holds or 20 s pass.
template <typename Done>
bool UpdateUntil(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        DuzadWebStream::UpdateAllStreams();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Holds one reference for the test's scope.
class StreamHolder
{
public:
    StreamHolder() : m_Stream(new DuzadWebStream) { m_Stream->Retain(); }
    ~StreamHolder() { m_Stream->Release(); }
    StreamHolder(const StreamHolder&) = delete;
    StreamHolder& operator=(const StreamHolder&) = delete;
    DuzadWebStream* operator->() const { return m_Stream; }
    DuzadWebStream& operator*() const { return *m_Stream; }

private:
    DuzadWebStream* m_Stream;
};

// Feeds everything, marks the download complete and waits for the thread.
inline void FeedAll(DuzadWebStream& stream, const std::vector<uint8_t>& bytes)
{
    stream.AppendData(bytes.data(), bytes.size(), true);
    stream.WaitForThreadAndUpdate();
}
} // namespace streamtest

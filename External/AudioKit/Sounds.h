// Sounds made by System::createSound (private to the kit): byte sources,
// decoders, samples, streams and the stream thread.
#pragma once

#include "External/AudioKit/AudioKit.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace AudioKit {

struct SystemImpl;
class StreamSound;

// What the mixer asks of a stream, under the mixer lock. A stream's frames
// form one sequence in play order: a loop continues the sequence with the
// sound's start, a seek starts the sequence afresh at a later index.
class StreamSource {
public:
    virtual ~StreamSource() = default;
    // A voice starts playing: the stream restarts from the sound's start unless
    // nothing was read since it was made or last restarted. Returns the
    // sequence frame the voice starts at.
    virtual uint64_t start() = 0;
    // Moves to frame `frame` of the sound; returns the sequence frame it is at.
    virtual uint64_t seek(uint64_t frame) = 0;
    // End of the decoded frames; `ended` when the sequence stops there.
    virtual uint64_t available(bool* ended) = 0;
    // Frame of the sound that sequence frame `sequence` holds.
    virtual uint64_t soundFrame(uint64_t sequence) = 0;
    virtual void setLoop(bool loop) = 0;
    // Sequence frames [first, first + count); frames not held read as silence.
    // Frames before `first` are dropped.
    virtual void read(uint64_t first, unsigned count, float* out) = 0;
};

// The bytes a decoder reads: memory, a window of a file, or user file callbacks.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual int64_t size() = 0;
    // Reads at the position; fewer bytes only at the end. 0 with `starved` set
    // when a user read answered "not ready" before the request was met.
    virtual int64_t read(void* dst, int64_t bytes) = 0;
    virtual bool seek(int64_t position) = 0;
    virtual int64_t tell() = 0;
    bool starved = false;     // a read met "not ready" (cleared by the reader)
    bool everStarved = false;
    Result error = kOk;       // a user callback failed with this
};

// A decoder hands out float frames.
class Decoder {
public:
    virtual ~Decoder() = default;
    // Up to `count` frames; `*status` is kOk, kErrNotReady (starved: retry
    // later) or kErrFileEof (the end, or a failure).
    virtual unsigned read(float* out, unsigned count, Result* status) = 0;
    virtual Result seek(uint64_t frame) = 0;
    virtual void setLoop(bool loop) {}
    int channels = 0;
    float rate = 0.0f;
    uint64_t frames = 0;       // length as the source tells it
    int type = kSoundTypeUnknown;
    int format = kSoundFormatNone;      // as reported for a stream
    int sampleFormat = kSoundFormatNone; // the PCM a sample of it holds
};

// Shared part of the kit's sounds.
class KitSound : public Sound {
public:
    KitSound(SystemImpl* system, unsigned mode) : m_System(system), m_Mode(mode) {}
    int getChannels() const override { return m_Channels; }
    float getDefaultFrequency() const override { return m_Rate; }
    uint64_t getLengthFrames() const override { return m_Frames; }
    unsigned getDefaultMode() const override;

    Result setMode(unsigned mode) override;
    Result getMode(unsigned* mode) override;
    Result getFormat(int* type, int* format, int* channels, int* bits) override;
    Result getUserData(void** userData) override;
    Result release() override;

    SystemImpl* m_System;
    std::atomic<unsigned> m_Mode;
    int m_Channels = 0;
    float m_Rate = 0.0f;
    uint64_t m_Frames = 0;
    int m_Type = kSoundTypeUnknown;
    int m_Format = kSoundFormatNone;
    int m_Bits = 0;
    void* m_UserData = nullptr;

protected:
    virtual void onLoopChanged(bool loop) {}
};

// A whole sound decoded into memory, in its stored PCM format.
class SampleSound final : public KitSound {
public:
    using KitSound::KitSound;
    void readFrames(uint64_t frame, unsigned count, float* out) override;
    Result lock(unsigned offset, unsigned length, void** ptr1, void** ptr2, unsigned* len1, unsigned* len2) override;
    Result unlock(void* ptr1, void* ptr2, unsigned len1, unsigned len2) override;
    Result getMemoryInfo(unsigned memoryBits, unsigned eventMemoryBits, unsigned* memoryUsed, void* details) override;

    std::vector<uint8_t> m_Data;   // frames x channels samples of m_StoredFormat
    int m_StoredFormat = kSoundFormatPcmFloat;
    unsigned m_FrameBytes = 0;
    // Staged lock regions, written back at unlock.
    std::vector<uint8_t> m_Lock1, m_Lock2;
    unsigned m_LockOffset = 0;
    bool m_Locked = false;
};

// A sound decoded while it plays.
class StreamSound final : public KitSound, public StreamSource {
public:
    StreamSound(SystemImpl* system, unsigned mode) : KitSound(system, mode) { m_Segments.emplace_back(0, 0); }
    ~StreamSound() override;
    void readFrames(uint64_t frame, unsigned count, float* out) override { read(frame, count, out); }
    StreamSource* stream() override { return this; }
    Result lock(unsigned, unsigned, void**, void**, unsigned*, unsigned*) override { return kErrInvalidParam; }
    Result getMemoryInfo(unsigned memoryBits, unsigned eventMemoryBits, unsigned* memoryUsed, void* details) override;

    uint64_t start() override;
    uint64_t seek(uint64_t frame) override;
    uint64_t available(bool* ended) override;
    uint64_t soundFrame(uint64_t sequence) override;
    void setLoop(bool loop) override;
    void read(uint64_t first, unsigned count, float* out) override;

    // Stream thread: decodes until the ring is full, the stream ended or the
    // source starved.
    void fill();

    std::unique_ptr<ByteSource> m_Source;
    std::unique_ptr<Decoder> m_Decoder;
    unsigned m_Capacity = 0;       // ring length in frames
    bool m_ReleaseDeferred = false;

protected:
    void onLoopChanged(bool loop) override { setLoop(loop); }

private:
    void restartAt(uint64_t frame);
    std::mutex m_Mutex;
    std::vector<float> m_Ring;
    uint64_t m_RingStart = 0, m_RingEnd = 0;
    bool m_Ended = false;
    bool m_Touched = false;
    uint64_t m_Epoch = 0;
    bool m_SeekPending = false;
    uint64_t m_SeekFrame = 0;
    std::atomic<bool> m_Loop{false};
    bool m_LoopApplied = false;
    std::deque<std::pair<uint64_t, uint64_t>> m_Segments;   // (sequence frame, sound frame)
    std::vector<float> m_Scratch;
};

// One thread per system that fills every stream.
class StreamThread {
public:
    ~StreamThread() { stop(); }
    void add(StreamSound* sound);
    // Waits until the thread is not filling it; false when called from within
    // its own fill (the thread frees it afterwards).
    bool remove(StreamSound* sound);
    void wake();
    bool waitIdle(unsigned timeoutMs);
    void stop();

private:
    void run();
    std::mutex m_Mutex;
    std::condition_variable m_Wake, m_Idle;
    std::vector<StreamSound*> m_Streams;
    StreamSound* m_Busy = nullptr;
    bool m_Stop = false, m_Woken = false, m_Started = false;
    uint64_t m_WakeSerial = 0, m_DoneSerial = 0;
    std::thread m_Thread;
};

} // namespace AudioKit

// The kit's sound objects: the part every sound shares, samples, streams and
// the stream thread that fills the streams. System::createSound (Sounds.cpp)
// makes them.
#include "External/AudioKit/SoundFormats.h"
#include "External/AudioKit/Sounds.h"
#include "External/AudioKit/SystemImpl.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace AudioKit {

// ---- KitSound -------------------------------------------------------------

unsigned KitSound::getDefaultMode() const
{
    // Reduces the stored flags to one loop flag and one dimension flag; where neither of a pair is
    // set, loop off and 2D are reported.
    const unsigned mode = m_Mode.load();
    return ((mode & kModeLoopNormal) ? kModeLoopNormal : kModeLoopOff) | ((mode & kMode3D) ? kMode3D : kMode2D);
}

Result KitSound::setMode(unsigned mode)
{
    // Each pair of flags is exclusive, so setting one clears its partner. A pair missing from the
    // argument keeps its state, and if both of a pair are given, loop normal and 3D win. Other
    // bits are ignored.
    unsigned current = m_Mode.load();
    if (mode & kModeLoopNormal)
        current = (current & ~kModeLoopOff) | kModeLoopNormal;
    else if (mode & kModeLoopOff)
        current = (current & ~kModeLoopNormal) | kModeLoopOff;
    if (mode & kMode3D)
        current = (current & ~kMode2D) | kMode3D;
    else if (mode & kMode2D)
        current = (current & ~kMode3D) | kMode2D;
    m_Mode.store(current);
    // Called on every setMode, even when the loop flag did not change, so the receiver has to cope
    // with repeats.
    onLoopChanged((current & kModeLoopNormal) != 0);
    return kOk;
}

Result KitSound::getMode(unsigned* mode)
{
    if (!mode)
        return kErrInvalidParam;
    *mode = m_Mode.load();
    return kOk;
}

Result KitSound::getFormat(int* type, int* format, int* channels, int* bits)
{
    // Each output is optional; a null pointer just skips that value.
    if (type)
        *type = m_Type;
    if (format)
        *format = m_Format;
    if (channels)
        *channels = m_Channels;
    if (bits)
        *bits = m_Bits;
    return kOk;
}

Result KitSound::getUserData(void** userData)
{
    if (!userData)
        return kErrInvalidParam;
    *userData = m_UserData;
    return kOk;
}

Result KitSound::release()
{
    SystemImpl* s = m_System;
    {
        // Voices stop and the sound leaves the list in one step under the mixer lock. The lock is
        // let go before the stream is removed, as that can wait for a whole fill.
        std::lock_guard<std::recursive_mutex> lock(s->mutex);
        s->stopVoicesOfSound(this);
        s->sounds.erase(std::remove(s->sounds.begin(), s->sounds.end(), this), s->sounds.end());
    }
    if (StreamSource* st = stream()) {
        StreamSound* ss = static_cast<StreamSound*>(st);
        if (!s->streams.remove(ss))
            return kOk;   // released from its own callback: the stream thread frees it
    }
    // No member may be touched after this, nor after the early return above, where the stream
    // thread owns the object.
    delete this;
    return kOk;
}

// ---- SampleSound ----------------------------------------------------------

void SampleSound::readFrames(uint64_t frame, unsigned count, float* out)
{
    const int bytes = BytesOf(m_StoredFormat);
    const size_t samples = static_cast<size_t>(count) * static_cast<size_t>(m_Channels);
    if (samples == 0)
        return;
    // The caller keeps frame + count within the stored sound; the range is not checked here.
    const uint8_t* p = m_Data.data() + frame * m_FrameBytes;
    if (m_StoredFormat == kSoundFormatPcmFloat) {
        std::memcpy(out, p, samples * sizeof(float));
        return;
    }
    for (size_t i = 0; i < samples; ++i)
        out[i] = SampleToFloat(p + i * bytes, m_StoredFormat);
}

Result SampleSound::lock(unsigned offset, unsigned length, void** ptr1, void** ptr2, unsigned* len1, unsigned* len2)
{
    // The outputs are cleared before the other checks, so a failed call leaves null pointers and
    // zero lengths.
    if (!ptr1 || !len1)
        return kErrInvalidParam;
    *ptr1 = nullptr;
    *len1 = 0;
    if (ptr2)
        *ptr2 = nullptr;
    if (len2)
        *len2 = 0;
    const uint64_t total = m_Data.size();
    if (static_cast<uint64_t>(offset) >= total || length == 0)
        return kErrInvalidParam;
    if (m_Locked)
        return kErrAlreadyLocked;
    // A range past the end wraps to the start. With 100 bytes, offset 80 and length 50, the first
    // region has 20 bytes and the second 30; with length 200 the second stops at 80, where the
    // first begins.
    const unsigned first = static_cast<unsigned>(std::min<uint64_t>(length, total - offset));
    // The second region starts at 0 and never overlaps the first.
    const unsigned second = std::min(length - first, offset);
    // A wrapping range needs both second outputs; refused here, the sound is not yet marked
    // locked.
    if (second > 0 && (!ptr2 || !len2))
        return kErrInvalidParam;
    {
        // The caller gets copies, so voices go on playing the old data until unlock writes the
        // changes back.
        std::lock_guard<std::recursive_mutex> lock(m_System->mutex);
        m_Lock1.assign(m_Data.begin() + offset, m_Data.begin() + offset + first);
        m_Lock2.assign(m_Data.begin(), m_Data.begin() + second);
    }
    m_LockOffset = offset;
    m_Locked = true;
    *ptr1 = m_Lock1.data();
    *len1 = first;
    if (second > 0) {
        *ptr2 = m_Lock2.data();
        *len2 = second;
    }
    return kOk;
}

Result SampleSound::unlock(void* ptr1, void* ptr2, unsigned len1, unsigned len2)
{
    // The pointers and lengths must be the ones lock returned, since they stand for the copies
    // written back below. On a mismatch the sound stays locked and unlock can be called again.
    if (!m_Locked || ptr1 != m_Lock1.data() || len1 != m_Lock1.size() || len2 != m_Lock2.size() ||
        (len2 > 0 && ptr2 != m_Lock2.data()))
        return kErrInvalidParam;
    {
        // Written back under the mixer lock: a voice never reads half a write.
        std::lock_guard<std::recursive_mutex> lock(m_System->mutex);
        std::memcpy(m_Data.data() + m_LockOffset, m_Lock1.data(), m_Lock1.size());
        if (!m_Lock2.empty())
            std::memcpy(m_Data.data(), m_Lock2.data(), m_Lock2.size());
    }
    m_Lock1 = {};
    m_Lock2 = {};
    m_Locked = false;
    return kOk;
}

Result SampleSound::getMemoryInfo(unsigned memoryBits, unsigned, unsigned* memoryUsed, void*)
{
    if (!memoryUsed)
        return kErrInvalidParam;
    // Any set bit counts the object plus its whole sample buffer, 0 counts nothing, and the result
    // is capped at what 32 bits hold.
    const uint64_t used = memoryBits ? sizeof(*this) + m_Data.capacity() : 0;
    *memoryUsed = static_cast<unsigned>(std::min<uint64_t>(used, 0xFFFFFFFFu));
    return kOk;
}

// ---- StreamSound ----------------------------------------------------------

StreamSound::~StreamSound()
{
    // The decoder goes before the source it reads (its close callback runs here).
    m_Decoder.reset();
    m_Source.reset();
}

void StreamSound::restartAt(uint64_t frame)
{
    // Called with m_Mutex held. Sequence numbers never go back: the ring is emptied by moving its
    // start up to its end, so new audio gets new numbers and a voice still asking for old ones
    // hears silence.
    m_RingStart = m_RingEnd;
    m_Ended = false;
    // Tells a fill that is decoding right now that its chunk belongs to the old position and must
    // be dropped.
    ++m_Epoch;
    m_SeekPending = true;
    m_SeekFrame = frame;
    m_Segments.clear();
    // Ties a sequence number to a frame of the sound. With the ring end at 5000 and a seek to
    // 44100, sequence 5100 is frame 44200.
    m_Segments.emplace_back(m_RingEnd, frame);
    m_Touched = false;
}

uint64_t StreamSound::start()
{
    uint64_t at;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Audio decoded ahead since the last restart is kept if no voice has read it, so playback
        // can begin at once.
        if (m_Touched)
            restartAt(0);
        at = m_RingStart;
    }
    // Done after m_Mutex is released, as wake takes the stream thread's own mutex.
    m_System->streams.wake();
    return at;
}

uint64_t StreamSound::seek(uint64_t frame)
{
    uint64_t at;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        restartAt(frame);
        at = m_RingStart;
    }
    m_System->streams.wake();
    return at;
}

uint64_t StreamSound::available(bool* ended)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    *ended = m_Ended;
    // An absolute sequence number, not a count: frames below it have been decoded.
    return m_RingEnd;
}

uint64_t StreamSound::soundFrame(uint64_t sequence)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    uint64_t result = 0;
    // Segments are in rising order, so the last match wins. With (0, 0) and (1000, 0) after one
    // loop, sequence 1200 is frame 200. A sequence before the first segment gives 0.
    for (const auto& seg : m_Segments)
        if (seg.first <= sequence)
            result = seg.second + (sequence - seg.first);
    return result;
}

void StreamSound::setLoop(bool loop)
{
    const bool was = m_Loop.exchange(loop);
    // Only a change from looping to not looping needs more work.
    if (!was || loop)
        return;
    bool restarted = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Decoding may have run past the end and begun again before the loop
        // was turned off (a sound made looping, then set to play once): a
        // stream no voice has read yet starts over without the loop.
        if (!m_Touched && m_Segments.size() > 1) {
            restartAt(0);
            restarted = true;
        }
    }
    if (restarted)
        m_System->streams.wake();
}

void StreamSound::read(uint64_t first, unsigned count, float* out)
{
    const size_t ch = static_cast<size_t>(m_Channels);
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Touched = true;
        // Reading does not free the frames it returns; they go once a later read starts beyond
        // them, so the same range can be read twice. The start is held at the end, which keeps the
        // fill level from going negative.
        if (first > m_RingStart) {
            m_RingStart = std::min(first, m_RingEnd);
            // Drops segments that end at or before the new start but keeps the one covering it,
            // which soundFrame still needs.
            while (m_Segments.size() > 1 && m_Segments[1].first <= m_RingStart)
                m_Segments.pop_front();
            wake = !m_Ended;
        }
        for (unsigned k = 0; k < count; ++k) {
            const uint64_t f = first + k;
            float* o = out + k * ch;
            // Frames not decoded yet or already given up come out as silence, so a late decoder
            // causes a gap and not a wait.
            if (f >= m_RingStart && f < m_RingEnd)
                std::memcpy(o, m_Ring.data() + (f % m_Capacity) * ch, ch * sizeof(float));
            else
                std::memset(o, 0, ch * sizeof(float));
        }
    }
    if (wake)
        m_System->streams.wake();
}

void StreamSound::fill()
{
    const size_t ch = static_cast<size_t>(m_Channels);
    if (m_Ring.empty())
        m_Ring.assign(static_cast<size_t>(m_Capacity) * ch, 0.0f);
    uint64_t epoch;
    bool seekNow = false;
    uint64_t seekFrame = 0;
    uint64_t space;
    {
        // Seek and epoch are taken under one lock: a restart after this point changes the epoch
        // and is noticed before anything is stored.
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_SeekPending) {
            seekNow = true;
            seekFrame = m_SeekFrame;
            m_SeekPending = false;
        }
        epoch = m_Epoch;
        if (m_Ended && !seekNow)
            return;
        // With a capacity of 48000 and a ring from 10000 to 40000, 18000 frames are free.
        space = m_Capacity - (m_RingEnd - m_RingStart);
    }
    const bool loop = m_Loop.load();
    if (loop != m_LoopApplied) {
        m_Decoder->setLoop(loop);
        m_LoopApplied = loop;
    }
    // Counts the frames decoded since the last seek. It starts at 1 so that an end of file right
    // at the start of a pass still loops; after a seek it is 0, and an end with no frames then
    // ends the stream instead of looping forever.
    uint64_t sinceSeek = 1;
    if (seekNow) {
        // A seek the source cannot make is not retried: decoding goes on from where it is.
        m_Decoder->seek(seekFrame);
        sinceSeek = 0;
    }
    m_Scratch.resize(static_cast<size_t>(kDecodeChunk) * ch);
    while (space > 0) {
        const unsigned want = static_cast<unsigned>(std::min<uint64_t>(space, kDecodeChunk));
        Result status = kOk;
        // Decoding runs without m_Mutex, so a voice can read the ring meanwhile.
        const unsigned got = std::min(m_Decoder->read(m_Scratch.data(), want, &status), want);
        sinceSeek += got;
        bool loopNow = false;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Epoch != epoch)
                return;   // restarted or moved meanwhile: the next pass starts over
            // Copied frame by frame because a chunk may cross the end of the ring.
            for (unsigned k = 0; k < got; ++k)
                std::memcpy(m_Ring.data() + ((m_RingEnd + k) % m_Capacity) * ch, m_Scratch.data() + k * ch,
                            ch * sizeof(float));
            m_RingEnd += got;
            space -= got;
            if (status == kErrFileEof) {
                // Tracker loops run inside the decoder; others seek back to the start.
                if (m_Loop.load() && sinceSeek > 0 && !IsTrackerType(m_Decoder->type)) {
                    m_Segments.emplace_back(m_RingEnd, 0);
                    loopNow = true;
                } else {
                    m_Ended = true;
                    return;
                }
            }
        }
        if (status == kErrNotReady)
            return;   // starved: retried at the next pass
        if (loopNow) {
            if (m_Decoder->seek(0) != kOk) {
                // The seek ran unlocked, so the stream is marked ended only if no restart came in
                // between.
                std::lock_guard<std::mutex> lock(m_Mutex);
                if (m_Epoch == epoch)
                    m_Ended = true;
                return;
            }
            sinceSeek = 0;
        }
    }
}

// ---- StreamThread -----------------------------------------------------------

void StreamThread::add(StreamSound* sound)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Streams.push_back(sound);
    // The thread starts with the first stream, and again with the next one added after stop.
    if (!m_Started) {
        m_Started = true;
        m_Stop = false;
        m_Thread = std::thread([this] { run(); });
    }
    m_Woken = true;
    m_Wake.notify_one();
}

bool StreamThread::remove(StreamSound* sound)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Streams.erase(std::remove(m_Streams.begin(), m_Streams.end(), sound), m_Streams.end());
    // Called from the sound's own fill, waiting would block the thread on itself. The sound is
    // flagged instead, and run deletes it once fill returns.
    if (m_Busy == sound && std::this_thread::get_id() == m_Thread.get_id()) {
        sound->m_ReleaseDeferred = true;
        return false;
    }
    // The sound is off the list, so no new fill can begin; once a running one is done the caller
    // may delete it.
    m_Idle.wait(lock, [&] { return m_Busy != sound; });
    return true;
}

void StreamThread::wake()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_WakeSerial;
    m_Woken = true;
    m_Wake.notify_one();
}

bool StreamThread::waitIdle(unsigned timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (!m_Started)
        return true;
    // Waits for a pass that began after this request. If a pass with serial 6 is running and this
    // call gets 7, its end records 6 and the wait goes on until the next pass records 7. False
    // means the time ran out.
    const uint64_t serial = ++m_WakeSerial;
    m_Woken = true;
    m_Wake.notify_one();
    return m_Idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_DoneSerial >= serial; });
}

void StreamThread::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stop = true;
        m_Wake.notify_one();
    }
    // Joined without the mutex, because run needs it to finish its pass and see the stop flag.
    if (m_Thread.joinable())
        m_Thread.join();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Started = false;
}

void StreamThread::run()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (!m_Stop) {
        // Woken by System::update, by a voice that consumed frames and by new
        // streams; a starved source is retried at least this often.
        m_Wake.wait_for(lock, std::chrono::milliseconds(20), [&] { return m_Stop || m_Woken; });
        if (m_Stop)
            break;
        // Cleared before the pass, so a wake that arrives during it leads to another one.
        m_Woken = false;
        const uint64_t serial = m_WakeSerial;
        for (size_t i = 0; i < m_Streams.size(); ++i) {
            StreamSound* s = m_Streams[i];
            m_Busy = s;
            // Unlocked while decoding so that wake, add and remove can get in; the list may
            // therefore change, and its size is checked anew each time.
            lock.unlock();
            s->fill();
            lock.lock();
            m_Busy = nullptr;
            if (s->m_ReleaseDeferred) {
                // Deleted without the lock, since the destructor runs the source's close callback,
                // which may call back into the kit.
                lock.unlock();
                delete s;
                lock.lock();
                // It was taken out of the list already; stay at this index.
                --i;
            }
            // Lets a remove that waits for this sound continue without waiting for the rest of the
            // pass.
            m_Idle.notify_all();
        }
        m_DoneSerial = serial;
        m_Idle.notify_all();
    }
}

} // namespace AudioKit

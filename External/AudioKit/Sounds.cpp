// System::createSound and what it builds sounds from: byte sources over
// memory, a file window and user file callbacks; decoders over libsndfile,
// libopenmpt and user PCM callbacks. Also the calls every sound answers the
// same way. The sounds themselves are in SoundObjects.cpp.
#include "External/AudioKit/Sounds.h"
#include "External/AudioKit/SoundFormats.h"
#include "External/AudioKit/SystemImpl.h"

#include <libopenmpt/libopenmpt.h>
#include <sndfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace AudioKit {

namespace {

// A decoded sample may not grow past this (a tiny compressed file can claim hours).
constexpr uint64_t kMaxSampleBytes = 256ull << 20;
// Trackers rendered into a sample stop after this many seconds.
constexpr double kMaxTrackerSampleSeconds = 1200.0;
// Floor of a stream's ring, in frames. createSound takes the larger of this and four times
// blockLength: a blockLength of 1024 gives 4096, so 8192 stands, while 4096 gives 16384.
constexpr unsigned kMinRingFrames = 8192;

// ---- byte sources ---------------------------------------------------------

class MemorySource final : public ByteSource {
public:
    MemorySource(const uint8_t* data, size_t size, bool copy)
    {
        // With copy the bytes belong to this object and the caller may drop its buffer afterwards.
        // Without it m_Data only borrows the pointer, so the source must be done with before the
        // caller's buffer goes; heldBytes() then reports 0.
        if (copy) {
            m_Copy.assign(data, data + size);
            m_Data = m_Copy.data();
        } else {
            m_Data = data;
        }
        m_Size = static_cast<int64_t>(size);
    }
    int64_t size() override { return m_Size; }
    int64_t read(void* dst, int64_t bytes) override
    {
        // seek() accepts positions past the end, which makes m_Size - m_Pos negative; the outer
        // max turns that into an empty read. With 100 bytes held, a read of 20 at position 90
        // gives 10, and at position 120 gives 0.
        const int64_t n = std::max<int64_t>(0, std::min(bytes, m_Size - m_Pos));
        if (n > 0)
            std::memcpy(dst, m_Data + m_Pos, static_cast<size_t>(n));
        m_Pos += n;
        return n;
    }
    bool seek(int64_t position) override
    {
        if (position < 0)
            return false;
        m_Pos = position;
        return true;
    }
    int64_t tell() override { return m_Pos; }
    size_t heldBytes() const { return m_Copy.size(); }

private:
    std::vector<uint8_t> m_Copy;
    const uint8_t* m_Data = nullptr;
    int64_t m_Size = 0, m_Pos = 0;
};

// A window [offset, offset + length) of a file; nothing outside it is read.
class FileWindowSource final : public ByteSource {
public:
    // Also covers a failed open(): the checks after ::open return early and leave the descriptor
    // in m_Fd for this to close.
    ~FileWindowSource() override
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    // A length of 0 means everything from the offset to the end of the file. Positions used by
    // read, seek and tell count from the window's start, not the file's.
    Result open(const char* path, uint64_t offset, uint64_t length)
    {
        m_Fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (m_Fd < 0)
            return kErrFileNotFound;
        struct stat st{};
        // The window is checked against st_size and read with pread, and both need a regular file;
        // directories, pipes and devices are refused here.
        if (::fstat(m_Fd, &st) != 0 || !S_ISREG(st.st_mode))
            return kErrFileBad;
        const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
        // Compared by subtraction so that offset + length cannot overflow, and the first test
        // keeps the subtraction itself from wrapping. In a 100-byte file, offset 60 with length 50
        // fails because 50 > 40. An offset equal to the file size with length 0 passes and gives
        // an empty window.
        if (offset > fileSize || (length > 0 && length > fileSize - offset))
            return kErrInvalidParam;   // the window must lie inside the file
        m_Offset = static_cast<int64_t>(offset);
        m_Size = static_cast<int64_t>(length > 0 ? length : fileSize - offset);
        return kOk;
    }
    int64_t size() override { return m_Size; }
    int64_t read(void* dst, int64_t bytes) override
    {
        int64_t done = 0;
        bytes = std::max<int64_t>(0, std::min(bytes, m_Size - m_Pos));
        // pread may deliver less than asked, so it is repeated until the clamped amount is in. The
        // end of the file and an error both leave the loop, and the caller sees them as a short
        // count. The offset is passed on each call, so the descriptor's own position plays no
        // part.
        while (done < bytes) {
            const ssize_t n = ::pread(m_Fd, static_cast<uint8_t*>(dst) + done, static_cast<size_t>(bytes - done),
                                      static_cast<off_t>(m_Offset + m_Pos + done));
            if (n <= 0)
                break;
            done += n;
        }
        m_Pos += done;
        return done;
    }
    bool seek(int64_t position) override
    {
        if (position < 0)
            return false;
        m_Pos = position;
        return true;
    }
    int64_t tell() override { return m_Pos; }

private:
    int m_Fd = -1;
    int64_t m_Offset = 0, m_Size = 0, m_Pos = 0;
};

// User file callbacks. Every byte read is kept, so the decoders' seeks are
// served here and the user's seek is only asked for the window's offset (a
// download cannot seek backwards while it streams).
class CallbackSource final : public ByteSource {
public:
    // The chunk is the smallest amount normally asked of userRead; anything under 2048 is raised
    // to that, so small decoder reads do not each become a user call.
    CallbackSource(const CreateSoundExInfo& info, unsigned chunk) : m_Info(info), m_Chunk(std::max(chunk, 2048u)) {}
    ~CallbackSource() override
    {
        // userClose is owed once userOpen has succeeded, even when the offset seek after it fails,
        // and is not called when userOpen itself failed.
        if (m_Open && m_Info.userClose)
            m_Info.userClose(m_Handle, m_UserData);
    }
    Result open(const char* name)
    {
        unsigned fileSize = 0;
        const Result r = m_Info.userOpen(name, 0, &fileSize, &m_Handle, &m_UserData);
        if (r != kOk)
            return r;
        m_Open = true;
        // The user's position is moved once, before any read. From then on userRead is called
        // strictly in sequence, and position 0 of this source is the byte at fileOffset.
        if (m_Info.fileOffset > 0) {
            if (!m_Info.userSeek)
                return kErrFileCouldNotSeek;
            const Result s = m_Info.userSeek(m_Handle, m_Info.fileOffset, m_UserData);
            if (s != kOk)
                return s;   // not retried
        }
        // The size that remains after the offset: 1000 reported with an offset of 200 leaves 800.
        // An offset at or past the reported size gives 0, which below() treats as unknown.
        m_Reported = fileSize > m_Info.fileOffset ? static_cast<int64_t>(fileSize - m_Info.fileOffset) : 0;
        if (m_Info.length > 0)
            m_Limit = m_Info.length;
        return kOk;
    }
    // Until the end is known this is the reported size, raised if more has already arrived and cut
    // to the limit: 800 reported with a limit of 500 gives 500. Once m_Eof is set, the cache is
    // the whole content and its size is exact.
    int64_t size() override
    {
        if (m_Eof)
            return static_cast<int64_t>(m_Cache.size());
        const int64_t s = std::max<int64_t>(m_Reported, static_cast<int64_t>(m_Cache.size()));
        return m_Limit >= 0 ? std::min(s, m_Limit) : s;
    }
    int64_t read(void* dst, int64_t bytes) override
    {
        if (bytes <= 0 || m_Pos < 0)
            return 0;
        // The cache has no gaps, so a read after a forward seek first pulls everything up to that
        // point. At position 1000 a read of 500 needs 1500 bytes held. If only 1200 are there, it
        // returns 200 at the end of the data, but 0 with the position unmoved while more may still
        // come.
        const int64_t need = m_Pos + bytes;
        pull(need);
        const int64_t have = static_cast<int64_t>(m_Cache.size());
        int64_t n = 0;
        if (have >= need)
            n = bytes;
        else if (m_Eof)
            n = std::max<int64_t>(0, have - m_Pos);
        else
            return 0;   // starved: nothing now, the same request again later
        if (n > 0)
            std::memcpy(dst, m_Cache.data() + m_Pos, static_cast<size_t>(n));
        m_Pos += n;
        return n;
    }
    bool seek(int64_t position) override
    {
        if (position < 0)
            return false;
        m_Pos = position;
        return true;
    }
    int64_t tell() override { return m_Pos; }
    size_t heldBytes() const { return m_Cache.capacity(); }

private:
    // True while fewer bytes are held than the size the open reported. An
    // unknown size (the largest value) ends at the first short read.
    bool below(size_t held) const
    {
        // open() has already taken the offset off the reported size, so the unknown-size marker is
        // shifted by the same amount. With an offset of 100 it arrives as 0xFFFFFF9B, which is
        // exactly this bound.
        if (m_Reported <= 0 || m_Reported >= static_cast<int64_t>(0xFFFFFFFFu) - static_cast<int64_t>(m_Info.fileOffset))
            return false;
        const int64_t size = m_Limit >= 0 ? std::min(m_Reported, m_Limit) : m_Reported;
        return static_cast<int64_t>(held) < size;
    }

    // Grows the cache until it holds need bytes, the data ends, or the user has nothing yet. A
    // starved stop leaves m_Eof clear, so a later call carries on from the same byte.
    void pull(int64_t need)
    {
        while (static_cast<int64_t>(m_Cache.size()) < need && !m_Eof) {
            // The window's own end is reached without asking the user, who may have more bytes
            // after it.
            if (m_Limit >= 0 && static_cast<int64_t>(m_Cache.size()) >= m_Limit) {
                m_Eof = true;
                break;
            }
            // Reaching the cap ends the source like a normal end, but the reason is kept in error
            // so that createSound can return it when no frame was decoded.
            if (m_Cache.size() >= kMaxSampleBytes) {
                m_Eof = true;
                error = kErrMemory;
                break;
            }
            // Asks for a full chunk or for all that is missing, whichever is larger, and then for
            // no more than the limit allows. With a chunk of 16384, an empty cache and a need of
            // 100, it asks for 16384; a limit of 500 brings that down to 500.
            unsigned want = static_cast<unsigned>(std::max<int64_t>(m_Chunk, need - static_cast<int64_t>(m_Cache.size())));
            if (m_Limit >= 0)
                want = static_cast<unsigned>(std::min<int64_t>(want, m_Limit - static_cast<int64_t>(m_Cache.size())));
            const size_t old = m_Cache.size();
            m_Cache.resize(old + want);
            unsigned got = 0;
            const Result r = m_Info.userRead(m_Handle, m_Cache.data() + old, want, &got, m_UserData);
            // The count comes from user code: clamping it keeps the cache from growing past the
            // bytes it was given room for. The resize after it drops the part that was not filled,
            // and bytes delivered along with an error code are kept.
            got = std::min(got, want);
            m_Cache.resize(old + got);
            // Must come after the resize, as below() has to count the bytes just received, and
            // before the plain end test. With 800 reported, an end-of-file at 500 held counts as
            // starved and at 800 as the real end. starved is cleared by whoever handles it, while
            // everStarved stays set and decides createSound's answer.
            if (r == kErrNotReady || (r == kErrFileEof && below(m_Cache.size()))) {
                // Not there yet: the end of a file is where its size says.
                starved = everStarved = true;
                break;
            }
            if (r == kErrFileEof || (r == kOk && got == 0)) {
                m_Eof = true;
            } else if (r != kOk) {
                // Any other error is final: no further userRead is made, what is cached can still
                // be read, and the code waits in error.
                m_Eof = true;
                error = r;
            }
        }
    }

    CreateSoundExInfo m_Info;
    unsigned m_Chunk;
    void* m_Handle = nullptr;
    void* m_UserData = nullptr;
    bool m_Open = false, m_Eof = false;
    // A limit of -1 means none was given. m_Pos is the decoder's position in the cache and is
    // independent of how far the user's file has been read.
    int64_t m_Reported = 0, m_Limit = -1, m_Pos = 0;
    std::vector<uint8_t> m_Cache;
};

// ---- libsndfile -------------------------------------------------------------

sf_count_t VioLength(void* user) { return static_cast<ByteSource*>(user)->size(); }
// SEEK_END relies on size(), so for a callback source still arriving it is measured from the
// reported size and not from the bytes held.
sf_count_t VioSeek(sf_count_t offset, int whence, void* user)
{
    ByteSource* s = static_cast<ByteSource*>(user);
    int64_t base = whence == SEEK_CUR ? s->tell() : (whence == SEEK_END ? s->size() : 0);
    if (!s->seek(base + offset))
        return -1;
    return s->tell();
}
sf_count_t VioRead(void* ptr, sf_count_t count, void* user) { return static_cast<ByteSource*>(user)->read(ptr, count); }
// Files are opened with SFM_READ, so this only fills its slot in the table.
sf_count_t VioWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t VioTell(void* user) { return static_cast<ByteSource*>(user)->tell(); }
SF_VIRTUAL_IO g_Vio = {&VioLength, &VioSeek, &VioRead, &VioWrite, &VioTell};

int TypeOfMajor(int major)
{
    switch (major) {
    case SF_FORMAT_WAV: case SF_FORMAT_WAVEX: case SF_FORMAT_RF64: case SF_FORMAT_W64: return kSoundTypeWav;
    case SF_FORMAT_AIFF: return kSoundTypeAiff;
    case SF_FORMAT_FLAC: return kSoundTypeFlac;
    case SF_FORMAT_OGG: return kSoundTypeOggVorbis;
    case SF_FORMAT_MPEG: return kSoundTypeMpeg;
    case SF_FORMAT_RAW: return kSoundTypeRaw;
    default: return kSoundTypeUnknown;
    }
}

// The PCM a subtype keeps (compressed codecs decode to 16 bits) and the format
// a stream of it reports.
void FormatsOfSubtype(int subtype, int* sampleFormat, int* streamFormat)
{
    switch (subtype) {
    case SF_FORMAT_PCM_S8: case SF_FORMAT_PCM_U8: *sampleFormat = *streamFormat = kSoundFormatPcm8; return;
    case SF_FORMAT_PCM_16: case SF_FORMAT_ALAC_16: *sampleFormat = *streamFormat = kSoundFormatPcm16; return;
    case SF_FORMAT_PCM_24: case SF_FORMAT_ALAC_20: case SF_FORMAT_ALAC_24:
        *sampleFormat = *streamFormat = kSoundFormatPcm24;
        return;
    case SF_FORMAT_PCM_32: case SF_FORMAT_ALAC_32: *sampleFormat = *streamFormat = kSoundFormatPcm32; return;
    case SF_FORMAT_FLOAT: case SF_FORMAT_DOUBLE: *sampleFormat = *streamFormat = kSoundFormatPcmFloat; return;
    case SF_FORMAT_MPEG_LAYER_I: case SF_FORMAT_MPEG_LAYER_II: case SF_FORMAT_MPEG_LAYER_III:
        *sampleFormat = kSoundFormatPcm16;
        *streamFormat = kSoundFormatMpeg;
        return;
    case SF_FORMAT_IMA_ADPCM: case SF_FORMAT_MS_ADPCM: case SF_FORMAT_VOX_ADPCM: case SF_FORMAT_G721_32:
    case SF_FORMAT_G723_24: case SF_FORMAT_G723_40:
        *sampleFormat = kSoundFormatPcm16;
        *streamFormat = kSoundFormatAdpcm;
        return;
    default:
        *sampleFormat = kSoundFormatPcm16;
        *streamFormat = kSoundFormatCompressed;
        return;
    }
}

// Returns 0 for anything that is not plain PCM, which createSound turns into kErrInvalidParam.
// Eight-bit raw data is taken as signed.
int RawSubtype(int format)
{
    switch (format) {
    case kSoundFormatPcm8: return SF_FORMAT_PCM_S8;
    case kSoundFormatPcm16: return SF_FORMAT_PCM_16;
    case kSoundFormatPcm24: return SF_FORMAT_PCM_24;
    case kSoundFormatPcm32: return SF_FORMAT_PCM_32;
    case kSoundFormatPcmFloat: return SF_FORMAT_FLOAT;
    default: return 0;
    }
}

// Wraps a libsndfile handle whose I/O goes through the Vio functions to a borrowed ByteSource, so
// the source must outlive this object. It adds what libsndfile lacks: telling a starved source
// from a finished one, and resuming after it.
class SndDecoder final : public Decoder {
public:
    ~SndDecoder() override
    {
        if (m_File)
            sf_close(m_File);
    }
    // raw: the layout of headerless PCM, or null to let libsndfile probe.
    bool open(ByteSource* source, const SF_INFO* raw)
    {
        m_Source = source;
        SF_INFO info{};
        if (raw)
            info = *raw;
        m_File = sf_open_virtual(&g_Vio, SFM_READ, &info, source);
        // A handle that opened but has an unusable layout is still in m_File here, and the
        // destructor closes it.
        if (!m_File || info.channels < 1 || info.channels > kMaxChannels || info.samplerate <= 0)
            return false;
        // Float codecs read as integers clip instead of wrapping.
        sf_command(m_File, SFC_SET_CLIPPING, nullptr, SF_TRUE);
        channels = info.channels;
        rate = static_cast<float>(info.samplerate);
        frames = info.frames > 0 ? static_cast<uint64_t>(info.frames) : 0;
        type = TypeOfMajor(info.format & SF_FORMAT_TYPEMASK);
        FormatsOfSubtype(info.format & SF_FORMAT_SUBMASK, &sampleFormat, &format);
        // Depends on the numeric order of the format constants: whatever is above
        // kSoundFormatPcmFloat counts as compressed. Only those decoders are repositioned by
        // prepareRetry().
        m_Compressed = format > kSoundFormatPcmFloat;
        return true;
    }
    unsigned read(float* out, unsigned count, Result* status) override
    {
        prepareRetry();
        const sf_count_t got = sf_readf_float(m_File, out, count);
        return finish(got, count, status);
    }
    unsigned readInt(int32_t* out, unsigned count, Result* status)
    {
        prepareRetry();
        const sf_count_t got = sf_readf_int(m_File, out, count);
        return finish(got, count, status);
    }
    Result seek(uint64_t frame) override
    {
        // An explicit seek replaces the pending one; otherwise the next read would do a needless
        // seek to the position just set.
        m_Retry = false;
        if (sf_seek(m_File, static_cast<sf_count_t>(frame), SEEK_SET) < 0)
            return kErrFileCouldNotSeek;
        m_Position = frame;
        return kOk;
    }

private:
    void prepareRetry()
    {
        // A compressed decoder may take a starved read for its end: start it
        // again where the last good frame was.
        if (m_Retry && m_Compressed)
            sf_seek(m_File, static_cast<sf_count_t>(m_Position), SEEK_SET);
        m_Retry = false;
    }
    // Turns a short read into a status. If 1024 frames are asked and 600 come from a starved
    // source, m_Position moves by 600 and the caller gets 600 with kErrNotReady, so those frames
    // must still be used. The next read then continues at the 601st. Without starvation the same
    // short count means the end.
    unsigned finish(sf_count_t got, unsigned count, Result* status)
    {
        if (got < 0)
            got = 0;
        m_Position += static_cast<uint64_t>(got);
        *status = kOk;
        if (static_cast<unsigned>(got) < count) {
            if (m_Source->starved) {
                // Cleared once it is reported, so that the next short read is judged by what
                // happens during that read.
                m_Source->starved = false;
                m_Retry = true;
                *status = kErrNotReady;
            } else {
                *status = kErrFileEof;
            }
        }
        return static_cast<unsigned>(got);
    }
    ByteSource* m_Source = nullptr;
    SNDFILE* m_File = nullptr;
    uint64_t m_Position = 0;
    bool m_Compressed = false, m_Retry = false;
};

// ---- libopenmpt -------------------------------------------------------------

size_t MptRead(void* stream, void* dst, size_t bytes)
{
    const int64_t n = static_cast<ByteSource*>(stream)->read(dst, static_cast<int64_t>(bytes));
    return n > 0 ? static_cast<size_t>(n) : 0;
}
int MptSeek(void* stream, int64_t offset, int whence)
{
    ByteSource* s = static_cast<ByteSource*>(stream);
    const int64_t base = whence == OPENMPT_STREAM_SEEK_CUR ? s->tell() : (whence == OPENMPT_STREAM_SEEK_END ? s->size() : 0);
    return s->seek(base + offset) ? 0 : -1;
}
int64_t MptTell(void* stream) { return static_cast<ByteSource*>(stream)->tell(); }

class MptDecoder final : public Decoder {
public:
    ~MptDecoder() override
    {
        if (m_Module)
            openmpt_module_destroy(m_Module);
    }
    // The tune is rendered at the system's output rate, in stereo float, whatever its own samples
    // are. The source is borrowed, as in SndDecoder.
    bool open(ByteSource* source, int outputRate)
    {
        openmpt_stream_callbacks callbacks{&MptRead, &MptSeek, &MptTell};
        int error = 0;
        m_Module = openmpt_module_create2(callbacks, source, &openmpt_log_func_silent, nullptr, &openmpt_error_func_ignore,
                                          nullptr, &error, nullptr, nullptr);
        if (!m_Module)
            return false;
        // A count of 0 plays the tune once, so read() comes to an end, which FillSample needs;
        // setLoop(true) changes it to -1, which repeats forever.
        openmpt_module_set_repeat_count(m_Module, 0);
        m_Rate = outputRate;
        channels = 2;
        rate = static_cast<float>(outputRate);
        const double duration = openmpt_module_get_duration_seconds(m_Module);
        // An estimate from the computed duration: 2.5 seconds at 48000 give 120000 frames. An
        // infinite, undefined or zero duration becomes 0, meaning unknown. The actual end is where
        // read() comes up short.
        frames = std::isfinite(duration) && duration > 0.0 ? static_cast<uint64_t>(std::llround(duration * outputRate)) : 0;
        type = kSoundTypeMod;
        if (const char* t = openmpt_module_get_metadata(m_Module, "type")) {
            if (!std::strcmp(t, "it") || !std::strcmp(t, "mptm"))
                type = kSoundTypeIt;
            else if (!std::strcmp(t, "xm"))
                type = kSoundTypeXm;
            else if (!std::strcmp(t, "s3m"))
                type = kSoundTypeS3m;
            // The string was allocated by libopenmpt and has to go back through its own free
            // function. Types not matched above keep kSoundTypeMod.
            openmpt_free_string(t);
        }
        format = sampleFormat = kSoundFormatPcmFloat;
        return true;
    }
    unsigned read(float* out, unsigned count, Result* status) override
    {
        const size_t got = openmpt_module_read_interleaved_float_stereo(m_Module, m_Rate, count, out);
        *status = got < count ? kErrFileEof : kOk;
        return static_cast<unsigned>(got);
    }
    Result seek(uint64_t frame) override
    {
        openmpt_module_set_position_seconds(m_Module, static_cast<double>(frame) / m_Rate);
        return kOk;
    }
    void setLoop(bool loop) override { openmpt_module_set_repeat_count(m_Module, loop ? -1 : 0); }

private:
    openmpt_module* m_Module = nullptr;
    int m_Rate = 48000;
};

// ---- user PCM -------------------------------------------------------------

class UserDecoder final : public Decoder {
public:
    UserDecoder(Sound* owner, const CreateSoundExInfo& info, int frameBytes)
        : m_Owner(owner), m_Info(info), m_FrameBytes(frameBytes) {}
    unsigned read(float* out, unsigned count, Result* status) override
    {
        *status = kOk;
        // A frames value of 0 means no fixed length: the sound then ends only when the callback
        // returns an error.
        if (frames > 0 && m_Position >= frames) {
            *status = kErrFileEof;
            return 0;
        }
        if (frames > 0)
            count = static_cast<unsigned>(std::min<uint64_t>(count, frames - m_Position));
        // Cleared on each read, so bytes the callback leaves unwritten are zero and not a repeat
        // of the previous block.
        m_Bytes.assign(static_cast<size_t>(count) * static_cast<size_t>(m_FrameBytes), 0);
        const Result r = m_Info.pcmReadCallback(m_Owner, m_Bytes.data(), static_cast<unsigned>(m_Bytes.size()));
        // m_Position is not moved, so the next read asks for the same span again. Any other error
        // is reported as the end of the sound.
        if (r == kErrNotReady) {
            *status = kErrNotReady;
            return 0;
        }
        if (r != kOk) {
            *status = kErrFileEof;
            return 0;
        }
        const int bytes = BytesOf(m_Info.format);
        const size_t samples = static_cast<size_t>(count) * static_cast<size_t>(channels);
        for (size_t i = 0; i < samples; ++i)
            out[i] = SampleToFloat(m_Bytes.data() + i * bytes, m_Info.format);
        m_Position += count;
        // The end is reported together with the last frames: with 1000 frames and the position at
        // 800, a request for 512 returns 200 and kErrFileEof. A caller has to take the count
        // before it acts on the status.
        if (frames > 0 && m_Position >= frames)
            *status = kErrFileEof;
        return count;
    }
    // Reads raw bytes in the sound's own format (for a sample).
    Result readBytes(uint8_t* out, unsigned bytes) { return m_Info.pcmReadCallback(m_Owner, out, bytes); }
    Result seek(uint64_t frame) override
    {
        m_Position = frame;
        if (m_Info.pcmSetPosCallback)
            return m_Info.pcmSetPosCallback(m_Owner, 0, static_cast<unsigned>(frame), kTimeUnitPcm);
        return kOk;
    }

private:
    Sound* m_Owner;
    CreateSoundExInfo m_Info;
    int m_FrameBytes;
    uint64_t m_Position = 0;
    std::vector<uint8_t> m_Bytes;
};

// ---- building samples -----------------------------------------------------

void StoreInt(int32_t v, int format, uint8_t* p)
{
    // libsndfile delivers integers scaled to the full 32 bits, so narrower formats keep the top
    // bytes. 0x12345678 is stored as 0x12 in 8 bits, 0x1234 in 16, and as the bytes 56 34 12 in
    // 24, low byte first.
    switch (format) {
    case kSoundFormatPcm8: p[0] = static_cast<uint8_t>(v >> 24); break;
    case kSoundFormatPcm16: {
        const int16_t s = static_cast<int16_t>(v >> 16);
        std::memcpy(p, &s, 2);
        break;
    }
    case kSoundFormatPcm24: {
        const int32_t s = v >> 8;
        p[0] = static_cast<uint8_t>(s);
        p[1] = static_cast<uint8_t>(s >> 8);
        p[2] = static_cast<uint8_t>(s >> 16);
        break;
    }
    default: std::memcpy(p, &v, 4); break;
    }
}

// Decodes everything into the sample; 54 when the source starved, 44 past the cap.
Result FillSample(SampleSound& sample, Decoder& decoder, bool intPath, uint64_t maxFrames)
{
    const unsigned ch = static_cast<unsigned>(decoder.channels);
    const int format = sample.m_StoredFormat;
    const unsigned frameBytes = ch * static_cast<unsigned>(BytesOf(format));
    // The cap counted in frames: 16-bit stereo uses 4 bytes a frame, so 256 MiB holds 67108864
    // frames.
    const uint64_t limitFrames = kMaxSampleBytes / frameBytes;
    // The decoder's length is an estimate (a tracker tune's is its computed
    // duration): room for a little more keeps a small overrun from doubling
    // the buffer and copying everything decoded so far.
    const uint64_t hint = decoder.frames;
    // The hint comes from the file and may be wildly wrong, so one over the cap reserves nothing
    // and the loop finds the true length. A hint of 640000 gets 10000 frames of slack, or
    // kDecodeChunk if that is more.
    if (hint > 0 && hint <= limitFrames)
        sample.m_Data.reserve(
            static_cast<size_t>(std::min(limitFrames, hint + std::max<uint64_t>(kDecodeChunk, hint / 64)) * frameBytes));
    std::vector<float> f(static_cast<size_t>(kDecodeChunk) * ch);
    std::vector<int32_t> iv(intPath ? static_cast<size_t>(kDecodeChunk) * ch : 0);
    uint64_t total = 0;
    for (;;) {
        Result status = kOk;
        unsigned want = kDecodeChunk;
        if (maxFrames > 0) {
            if (total >= maxFrames)
                break;
            want = static_cast<unsigned>(std::min<uint64_t>(want, maxFrames - total));
        }
        unsigned got;
        // The cast is valid only because createSound sets intPath for SndDecoder alone. The other
        // path copies floats straight into the sample, so it needs kSoundFormatPcmFloat as the
        // stored format. Reading integers keeps all the bits of 32-bit PCM, which a float cannot
        // hold.
        if (intPath)
            got = static_cast<SndDecoder&>(decoder).readInt(iv.data(), want, &status);
        else
            got = decoder.read(f.data(), want, &status);
        got = std::min(got, want);
        // Tested before the sample grows, so the buffer stays within the cap. The whole load fails
        // here; the sample is not cut short.
        if (total + got > limitFrames)
            return kErrMemory;
        const size_t old = sample.m_Data.size();
        sample.m_Data.resize(old + static_cast<size_t>(got) * frameBytes);
        uint8_t* p = sample.m_Data.data() + old;
        const size_t samples = static_cast<size_t>(got) * ch;
        if (intPath)
            for (size_t i = 0; i < samples; ++i)
                StoreInt(iv[i], format, p + i * BytesOf(format));
        else if (samples > 0)
            std::memcpy(p, f.data(), samples * sizeof(float));
        // The frames are stored and counted before the status is looked at, because the last ones
        // can arrive together with kErrFileEof.
        total += got;
        if (status == kErrNotReady)
            return kErrNotReady;
        // An empty read ends the loop even with kErrOk-like success, since repeating it might
        // never finish.
        if (status != kOk || got == 0)
            break;
    }
    sample.m_Data.shrink_to_fit();
    sample.m_Frames = total;
    sample.m_FrameBytes = frameBytes;
    return kOk;
}

bool IsSndType(int type)
{
    return type == kSoundTypeAiff || type == kSoundTypeFlac || type == kSoundTypeMpeg || type == kSoundTypeOggVorbis ||
           type == kSoundTypeWav;
}

} // namespace

// ---- Sound defaults ---------------------------------------------------------

Result Sound::getMode(unsigned* mode)
{
    if (!mode)
        return kErrInvalidParam;
    *mode = getDefaultMode();
    return kOk;
}

// Every out pointer here may be null and is then skipped; getLength relies on that when it asks
// for the format without the type.
Result Sound::getFormat(int* type, int* format, int* channels, int* bits)
{
    if (type)
        *type = kSoundTypeUser;
    if (format)
        *format = kSoundFormatPcmFloat;
    if (channels)
        *channels = getChannels();
    if (bits)
        *bits = 32;
    return kOk;
}

Result Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    if (frequency)
        *frequency = getDefaultFrequency();
    if (volume)
        *volume = 1.0f;
    if (pan)
        *pan = 0.0f;
    if (priority)
        *priority = getDefaultPriority();
    return kOk;
}

Result Sound::getLength(unsigned* length, unsigned timeUnit)
{
    if (!length)
        return kErrInvalidParam;
    // Worked out in 64 bits and clamped to the largest unsigned at the end. 96000 frames at 48000
    // Hz are 2000 ms, with fractions cut off; 1000 frames of 16-bit stereo are 4000 PCM bytes.
    const uint64_t frames = getLengthFrames();
    uint64_t value;
    switch (timeUnit) {
    case kTimeUnitPcm: value = frames; break;
    case kTimeUnitMs: {
        const double rate = getDefaultFrequency();
        value = rate > 0.0 ? static_cast<uint64_t>(static_cast<double>(frames) * 1000.0 / rate) : 0;
        break;
    }
    case kTimeUnitPcmBytes: {
        int format = kSoundFormatPcmFloat, channels = getChannels(), bits = 32;
        getFormat(nullptr, &format, &channels, &bits);
        value = frames * static_cast<uint64_t>(channels) * static_cast<uint64_t>(bits / 8);
        break;
    }
    default: return kErrInvalidParam;
    }
    *length = static_cast<unsigned>(std::min<uint64_t>(value, 0xFFFFFFFFu));
    return kOk;
}

// ---- StreamSound memory -----------------------------------------------------

// A stream held in memory counts the bytes its source holds; the memory
// source is this file's own, so the count is made here.
Result StreamSound::getMemoryInfo(unsigned memoryBits, unsigned, unsigned* memoryUsed, void*)
{
    if (!memoryUsed)
        return kErrInvalidParam;
    // The ring counts as m_Capacity frames of float per channel. Only a MemorySource adds to it,
    // through the copy it made for the stream; file and callback sources add nothing. A memoryBits
    // of 0 reports 0.
    uint64_t used = sizeof(*this) + static_cast<uint64_t>(m_Capacity) * m_Channels * sizeof(float);
    if (auto* mem = dynamic_cast<MemorySource*>(m_Source.get()))
        used += mem->heldBytes();
    *memoryUsed = memoryBits ? static_cast<unsigned>(std::min<uint64_t>(used, 0xFFFFFFFFu)) : 0;
    return kOk;
}

// ---- creation -------------------------------------------------------------

Result System::createSound(const char* nameOrData, unsigned mode, CreateSoundExInfo* exInfo, Sound** sound)
{
    if (!sound)
        return kErrInvalidParam;
    *sound = nullptr;
    SystemImpl* s = m_Impl;
    if (!s->initialised)
        return kErrUninitialized;
    if (exInfo && exInfo->size != static_cast<int>(sizeof(CreateSoundExInfo)))
        return kErrInvalidParam;
    // Without exInfo every field is zero: no callbacks, no offset, the whole file, and an unknown
    // type, so both libraries are tried.
    CreateSoundExInfo info{};
    if (exInfo)
        info = *exInfo;
    int type = info.suggestedSoundType;
    if (type == kSoundTypeGcAdpcm || type == kSoundTypeXma)
        return kErrFormat;
    // Handled as MPEG from here on, so only libsndfile is tried for it.
    if (type == kSoundTypeAudioQueue)
        type = kSoundTypeMpeg;
    const bool isStream = (mode & kModeCreateStream) != 0;
    const bool raw = (mode & kModeOpenRaw) || type == kSoundTypeRaw;
    int outRate = 48000;
    unsigned ringFrames = 0;
    {
        // Only the settings are copied under the lock. Opening, probing and decoding below run
        // without it, as they can take long and may call user code.
        std::lock_guard<std::recursive_mutex> lock(s->mutex);
        outRate = s->outRate;
        ringFrames = std::max(kMinRingFrames, 4 * s->blockLength);
    }
    // The caller can enlarge the ring, up to 1048576 frames, but cannot shrink it below the floor
    // found above.
    if (info.decodeBufferSize > 0)
        ringFrames = std::max(ringFrames, std::min(info.decodeBufferSize, 1u << 20));

    std::unique_ptr<KitSound> made;
    if (mode & kModeOpenUser) {
        const int bytes = BytesOf(info.format);
        if (!info.pcmReadCallback || bytes == 0 || info.numChannels < 1 || info.numChannels > kMaxChannels ||
            info.defaultFrequency <= 0)
            return kErrInvalidParam;
        const unsigned frameBytes = static_cast<unsigned>(bytes * info.numChannels);
        // length is in bytes: 400000 bytes of 16-bit stereo are 100000 frames, and a partial frame
        // at the end is dropped. A length of 0 gives a stream without a fixed end, or an empty
        // sample.
        const uint64_t frames = info.length / frameBytes;
        std::unique_ptr<KitSound> k;
        if (isStream)
            k = std::make_unique<StreamSound>(s, mode);
        else
            k = std::make_unique<SampleSound>(s, mode);
        k->m_Channels = info.numChannels;
        k->m_Rate = static_cast<float>(info.defaultFrequency);
        k->m_Frames = frames;
        k->m_Type = kSoundTypeUser;
        k->m_Format = info.format;
        k->m_Bits = bytes * 8;
        k->m_UserData = info.userData;
        // The callbacks receive this sound as their first argument. The raw pointer stays valid
        // when k is moved later, since moving a unique_ptr does not move the object.
        auto decoder = std::make_unique<UserDecoder>(k.get(), info, static_cast<int>(frameBytes));
        decoder->channels = info.numChannels;
        decoder->rate = k->m_Rate;
        decoder->frames = frames;
        decoder->type = kSoundTypeUser;
        if (isStream) {
            StreamSound* st = static_cast<StreamSound*>(k.get());
            st->m_Decoder = std::move(decoder);
            st->m_Capacity = ringFrames;
        } else {
            // The whole length, now, on the calling thread.
            SampleSound* sm = static_cast<SampleSound*>(k.get());
            if (frames * frameBytes > kMaxSampleBytes)
                return kErrMemory;
            sm->m_StoredFormat = info.format;
            sm->m_FrameBytes = frameBytes;
            // Allocated in full and zeroed first, so any part the callback does not write stays
            // zero. The loop then fills it piece by piece, each at most decodeBufferSize frames
            // when that is given.
            sm->m_Data.assign(static_cast<size_t>(frames * frameBytes), 0);
            const uint64_t chunkFrames = info.decodeBufferSize > 0 ? info.decodeBufferSize : kDecodeChunk;
            for (uint64_t at = 0; at < frames; at += chunkFrames) {
                const uint64_t n = std::min(chunkFrames, frames - at);
                decoder->readBytes(sm->m_Data.data() + at * frameBytes, static_cast<unsigned>(n * frameBytes));
            }
        }
        made = std::move(k);
    } else {
        std::unique_ptr<ByteSource> source;
        if (mode & kModeOpenMemory) {
            if (!nameOrData || info.length == 0)
                return kErrInvalidParam;
            // A stream keeps its own copy; a sample is decoded before this returns.
            source = std::make_unique<MemorySource>(reinterpret_cast<const uint8_t*>(nameOrData), info.length, isStream);
        } else if (info.userOpen && info.userRead) {
            unsigned chunk = 0;
            {
                std::lock_guard<std::recursive_mutex> lock(s->mutex);
                chunk = std::min(s->streamBufferSize, 1u << 20);
            }
            auto cb = std::make_unique<CallbackSource>(info, chunk);
            const Result r = cb->open(nameOrData);
            if (r != kOk)
                return r;
            source = std::move(cb);
        } else {
            if (!nameOrData)
                return kErrInvalidParam;
            auto file = std::make_unique<FileWindowSource>();
            const Result r = file->open(nameOrData, info.fileOffset, info.length);
            if (r != kOk)
                return r;
            source = std::move(file);
        }

        // Declared after source, so that on an early return the decoder is destroyed first, while
        // the source it reads from still exists.
        std::unique_ptr<Decoder> decoder;
        bool intPath = false;
        if (raw) {
            const int subtype = RawSubtype(info.format);
            if (subtype == 0 || info.numChannels < 1 || info.numChannels > kMaxChannels || info.defaultFrequency <= 0)
                return kErrInvalidParam;
            SF_INFO rawInfo{};
            // Headerless data says nothing about itself, so layout and rate come from the caller
            // and the byte order is taken as little-endian. No probing follows: if this open
            // fails, no other decoder is tried.
            rawInfo.format = SF_FORMAT_RAW | subtype | SF_ENDIAN_LITTLE;
            rawInfo.channels = info.numChannels;
            rawInfo.samplerate = info.defaultFrequency;
            auto d = std::make_unique<SndDecoder>();
            if (d->open(source.get(), &rawInfo)) {
                d->type = kSoundTypeRaw;
                decoder = std::move(d);
                intPath = true;
            }
        } else {
            // An unknown type lets both libraries probe, libsndfile first; a suggested type limits
            // the attempt to the library that handles it.
            const bool trySnd = type == kSoundTypeUnknown || IsSndType(type);
            const bool tryMpt = type == kSoundTypeUnknown || IsTrackerType(type);
            if (!trySnd && !tryMpt)
                return kErrFormat;
            if (trySnd) {
                source->seek(0);
                auto d = std::make_unique<SndDecoder>();
                if (d->open(source.get(), nullptr)) {
                    decoder = std::move(d);
                    intPath = true;
                }
            }
            // A probe that ran out of data proves nothing about the format, so the second library
            // is not asked and the caller gets kErrNotReady instead of kErrFormat. The seek is
            // needed because the first probe leaves the position wherever it stopped.
            if (!decoder && tryMpt && !source->everStarved) {
                source->seek(0);
                auto d = std::make_unique<MptDecoder>();
                if (d->open(source.get(), outRate))
                    decoder = std::move(d);
            }
        }
        if (!decoder)
            return source->everStarved ? kErrNotReady : kErrFormat;
        // Opening may have left the flag set even though it succeeded; left standing, it would
        // make the first real end look like a starved read.
        source->starved = false;

        std::unique_ptr<KitSound> k;
        if (isStream)
            k = std::make_unique<StreamSound>(s, mode);
        else
            k = std::make_unique<SampleSound>(s, mode);
        k->m_Channels = decoder->channels;
        k->m_Rate = decoder->rate;
        k->m_Frames = decoder->frames;
        k->m_Type = decoder->type;
        k->m_UserData = info.userData;
        if (isStream) {
            StreamSound* st = static_cast<StreamSound*>(k.get());
            // A stream reports the codec's format, MPEG for example, while its bits come from the
            // PCM it decodes to, here 16.
            k->m_Format = decoder->format;
            k->m_Bits = std::max(8, BytesOf(decoder->sampleFormat) * 8);
            st->m_Capacity = ringFrames;
            // The stream takes over both objects. The decoder's pointer to the source stays good
            // because only ownership moves, not the source.
            st->m_Source = std::move(source);
            st->m_Decoder = std::move(decoder);
        } else {
            SampleSound* sm = static_cast<SampleSound*>(k.get());
            sm->m_StoredFormat = decoder->sampleFormat;
            // Frame cap for trackers only; for other types the 0 tells FillSample to stop at the
            // end of the data or at the byte cap.
            const uint64_t cap =
                IsTrackerType(decoder->type) ? static_cast<uint64_t>(kMaxTrackerSampleSeconds * outRate) : 0;
            const Result r = FillSample(*sm, *decoder, intPath && sm->m_StoredFormat != kSoundFormatPcmFloat, cap);
            if (r != kOk)
                return r;
            k->m_Format = sm->m_StoredFormat;
            k->m_Bits = BytesOf(sm->m_StoredFormat) * 8;
            // The length is what was decoded.
            decoder.reset();
            // The read error matters only if nothing was decoded; otherwise the frames obtained
            // before it are kept as a shorter sample.
            if (source->error != kOk && sm->m_Frames == 0)
                return source->error;
        }
        made = std::move(k);
    }

    // Written as a negated comparison so that a NaN rate is refused as well as zero and negative
    // ones.
    if (made->m_Channels < 1 || made->m_Channels > kMaxChannels || !(made->m_Rate > 0.0f))
        return kErrFormat;
    // From here no failure return follows, so ownership can leave the unique_ptr. Looping is set
    // before the sound enters the shared lists, so whoever finds it there sees the right setting.
    KitSound* result = made.release();
    if (result->stream())
        static_cast<StreamSound*>(result)->setLoop((mode & kModeLoopNormal) != 0);
    {
        std::lock_guard<std::recursive_mutex> lock(s->mutex);
        s->sounds.push_back(result);
        ++s->soundsMade;
    }
    // Comes after the mutex is released and only for streams; samples are already fully decoded
    // and need no further filling.
    if (StreamSource* st = result->stream())
        s->streams.add(static_cast<StreamSound*>(st));
    *sound = result;
    return kOk;
}

// Waits on the stream set for at most timeoutMs; running out of time is reported as kErrNotReady.
Result System::waitStreamsIdle(unsigned timeoutMs)
{
    return m_Impl->streams.waitIdle(timeoutMs) ? kOk : kErrNotReady;
}

} // namespace AudioKit

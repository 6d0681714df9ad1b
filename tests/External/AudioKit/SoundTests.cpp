// Sounds made by System::createSound: decoding with libsndfile and
// libopenmpt, formats and lengths, locks, windows of files, raw and user PCM,
// user file callbacks, streams and release.
#include "tests/support/audio/AudioKitTestSupport.h"
#include "tests/support/audio/SoundFixtures.h"

#include <atomic>
#include <thread>

using namespace AudioKit;
using namespace AudioKitTest;

namespace {

// The structure is zeroed first, so settings a test does not mention stay off. The size field must
// be filled in because createSound refuses any other value.
CreateSoundExInfo Info()
{
    CreateSoundExInfo info{};
    info.size = sizeof(CreateSoundExInfo);
    return info;
}

// The bytes travel through the name argument, and a pointer tells nothing about their number, so
// the length goes in the info. The result is null when creation fails; the optional result pointer
// tells why. The caller releases the sound.
Sound* FromMemory(System* system, const std::vector<uint8_t>& bytes, unsigned mode, int type = 0, Result* result = nullptr)
{
    CreateSoundExInfo info = Info();
    info.length = static_cast<unsigned>(bytes.size());
    info.suggestedSoundType = type;
    Sound* sound = nullptr;
    const Result r = system->createSound(reinterpret_cast<const char*>(bytes.data()), mode | kModeOpenMemory, &info, &sound);
    if (result)
        *result = r;
    return sound;
}

// Steps the rig until the stream thread has caught up before every block.
void StepStreaming(Rig& rig, System* system, unsigned blocks, unsigned block = 1024)
{
    // Without the wait before each block, a step could outrun the stream thread and mix silence,
    // and the tests would then depend on timing. A failed wait ends only this helper, not the test
    // that called it.
    for (unsigned i = 0; i < blocks; ++i) {
        ASSERT_EQ(system->waitStreamsIdle(5000), kOk);
        rig.step(block);
    }
}

TEST(AudioKitSound, SixteenBitStereoWavPlaysSampleExactThroughTheWavOutput)
{
    const size_t frames = 20000;
    const std::vector<int16_t> signal = TestSignal16(frames, 2);
    // The file has the same rate as the output, so no resampling comes in between and each sample
    // can be compared exactly.
    const std::vector<uint8_t> wav = WriteSoundFile(FixturePath("exact.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, signal);
    ASSERT_FALSE(wav.empty());
    const std::string outPath = FixturePath("exact_out.wav");
    struct Case { const char* name; unsigned mode; };
    const Case cases[] = {{"sample", kModeCreateSample}, {"compressed sample", kModeCreateCompressedSample},
                          {"stream", kModeCreateStream}};
    for (const Case& c : cases) {
        System* system = nullptr;
        ASSERT_EQ(System_Create(&system), kOk);
        ASSERT_EQ(system->setOutput(kOutputWavFileManual), kOk);
        // The output file holds floats, because every 16-bit value divided by 32768 is exact in a
        // float; a 16-bit output would add a conversion of its own.
        ASSERT_EQ(system->setWavOutput(outPath.c_str(), true), kOk);
        ASSERT_EQ(system->setSoftwareFormat(48000, 2), kOk);
        ASSERT_EQ(system->init(100, 0, nullptr), kOk);
        Sound* sound = FromMemory(system, wav, c.mode | kMode2D | kModeLoopOff);
        ASSERT_NE(sound, nullptr) << c.name;
        Channel ch;
        ASSERT_EQ(system->playSound(kChannelFree, sound, false, &ch), kOk);
        // 24 blocks of 1024 are 24576 frames, 4576 more than the sound has, which leaves room to
        // see that it ends and that silence follows.
        for (int i = 0; i < 24; ++i) {
            ASSERT_EQ(system->waitStreamsIdle(5000), kOk);
            ASSERT_EQ(system->stepOutput(1024), kOk);
        }
        bool playing = true;
        ch.isPlaying(&playing);
        EXPECT_FALSE(playing) << c.name << ": a one-shot ends after its last frame";
        // The sound goes before the system, and the system closes before its file is read back.
        sound->release();
        system->close();
        system->release();

        SF_INFO info{};
        SNDFILE* f = sf_open(outPath.c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr);
        std::vector<float> out(static_cast<size_t>(info.frames) * 2);
        sf_readf_float(f, out.data(), info.frames);
        sf_close(f);
        // This guards the indexing below: a file that is too short stops the test here instead of
        // reading past the vector.
        ASSERT_GE(out.size(), frames * 2);
        size_t mismatches = 0;
        // Every mismatch is counted, but only the first five are printed, so a total failure does
        // not flood the log with 40000 lines.
        for (size_t i = 0; i < frames * 2; ++i)
            if (out[i] != static_cast<float>(signal[i]) / 32768.0f && mismatches++ < 5)
                ADD_FAILURE() << c.name << ": sample " << i << " is " << out[i] << ", written " << signal[i];
        EXPECT_EQ(mismatches, 0u) << c.name;
        for (size_t i = frames * 2; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0.0f) << c.name << ": silence after the end, sample " << i;
    }
}

TEST(AudioKitSound, FormatTableFromTheFileTypeAndSubtype)
{
    Rig rig;
    const size_t frames = 4800;
    const std::vector<int16_t> mono = TestSignal16(frames, 1);
    struct Case { const char* name; int sfFormat; int type; int format; int bits; };
    // Each row gives what is written and what a decoded sample must report. The lossy Vorbis and
    // MP3 files have no PCM width of their own and decode to 16 bits.
    const Case cases[] = {
        {"wav8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, kSoundTypeWav, kSoundFormatPcm8, 8},
        {"wav16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, kSoundTypeWav, kSoundFormatPcm16, 16},
        {"wav24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, kSoundTypeWav, kSoundFormatPcm24, 24},
        {"wav32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, kSoundTypeWav, kSoundFormatPcm32, 32},
        {"wavf", SF_FORMAT_WAV | SF_FORMAT_FLOAT, kSoundTypeWav, kSoundFormatPcmFloat, 32},
        {"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, kSoundTypeAiff, kSoundFormatPcm16, 16},
        {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, kSoundTypeFlac, kSoundFormatPcm16, 16},
        {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, kSoundTypeOggVorbis, kSoundFormatPcm16, 16},
        {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, kSoundTypeMpeg, kSoundFormatPcm16, 16},
    };
    for (const Case& c : cases) {
        // The fixture names carry no extension and the suggested type is 0, so the type has to be
        // recognised from the bytes themselves.
        const std::vector<uint8_t> bytes = WriteSoundFile(FixturePath(c.name), c.sfFormat, 1, 48000, mono);
        ASSERT_FALSE(bytes.empty()) << c.name;
        Result r = kOk;
        Sound* sound = FromMemory(rig.system, bytes, kModeCreateSample, 0, &r);
        ASSERT_NE(sound, nullptr) << c.name << " result " << r;
        int type = -1, format = -1, channels = -1, bits = -1;
        ASSERT_EQ(sound->getFormat(&type, &format, &channels, &bits), kOk);
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(format, c.format) << c.name;
        EXPECT_EQ(channels, 1) << c.name;
        EXPECT_EQ(bits, c.bits) << c.name;
        float frequency = 0.0f;
        sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
        EXPECT_EQ(frequency, 48000.0f) << c.name;
        // A stream of a compressed codec reports the codec.
        Sound* stream = FromMemory(rig.system, bytes, kModeCreateStream);
        ASSERT_NE(stream, nullptr) << c.name;
        stream->getFormat(&type, &format, nullptr, nullptr);
        EXPECT_EQ(type, c.type) << c.name;
        const bool mp3 = c.type == kSoundTypeMpeg, ogg = c.type == kSoundTypeOggVorbis;
        // Only MP3 and Vorbis streams differ from the sample. FLAC is compressed too, but its
        // stream still reports 16-bit PCM like the table.
        EXPECT_EQ(format, mp3 ? kSoundFormatMpeg : (ogg ? kSoundFormatCompressed : c.format)) << c.name;
        stream->release();
        sound->release();
    }
}

TEST(AudioKitSound, LockHandsOutBytesInTheReportedFormat)
{
    Rig rig;
    // 8-bit WAV is unsigned in the file; the sample holds signed bytes.
    const std::vector<int32_t> values = {INT32_MIN, -0x40000000, 0, 0x40000000, 0x7F000000};
    // The values above have zeros in their low 24 bits, so even the 8-bit file holds them without
    // loss and one list serves all four widths.
    struct Case { int sfFormat; int bytes; };
    const Case cases[] = {{SF_FORMAT_PCM_U8, 1}, {SF_FORMAT_PCM_16, 2}, {SF_FORMAT_PCM_24, 3}, {SF_FORMAT_PCM_32, 4}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = WriteSoundFileInt(FixturePath("lock.wav"), SF_FORMAT_WAV | c.sfFormat, 1, 22050, values);
        Sound* sound = FromMemory(rig.system, bytes, kModeCreateSample);
        ASSERT_NE(sound, nullptr);
        unsigned pcmBytes = 0;
        ASSERT_EQ(sound->getLength(&pcmBytes, kTimeUnitPcmBytes), kOk);
        // Five mono samples take 5, 10, 15 or 20 bytes; the 24-bit samples are packed in three
        // bytes without padding.
        ASSERT_EQ(pcmBytes, values.size() * c.bytes);
        void *p1 = nullptr, *p2 = nullptr;
        unsigned l1 = 0, l2 = 0;
        // Locking the whole sound does not wrap, so everything is in the first region and the
        // second is empty.
        ASSERT_EQ(sound->lock(0, pcmBytes, &p1, &p2, &l1, &l2), kOk);
        ASSERT_EQ(l1, pcmBytes);
        EXPECT_EQ(l2, 0u);
        const uint8_t* b = static_cast<const uint8_t*>(p1);
        for (size_t i = 0; i < values.size(); ++i) {
            int32_t v = 0;
            // The little-endian bytes are shifted to the top of a 32-bit value. For two bytes the
            // shifts are 16 and 24, so the bytes 00 40 give 0x40000000; a single byte is shifted
            // by 24, which brings its sign along.
            for (int k = 0; k < c.bytes; ++k)
                v |= static_cast<int32_t>(static_cast<uint32_t>(b[i * c.bytes + k]) << (8 * (4 - c.bytes + k)));
            EXPECT_EQ(v, values[i]) << c.bytes << "-byte sample " << i;
        }
        ASSERT_EQ(sound->unlock(p1, p2, l1, l2), kOk);
        sound->release();
    }
}

TEST(AudioKitSound, LockRegionsAndRefusals)
{
    Rig rig;
    const size_t frames = 1000;
    const std::vector<int16_t> signal = TestSignal16(frames, 2);
    const std::vector<uint8_t> wav = WriteSoundFile(FixturePath("regions.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, signal);
    Sound* sound = FromMemory(rig.system, wav, kModeCreateSample);
    ASSERT_NE(sound, nullptr);
    // Two channels of two bytes each; lock offsets and lengths are in bytes, while the length read
    // below is in frames.
    const unsigned frameBytes = 4;
    unsigned length = 0;
    ASSERT_EQ(sound->getLength(&length, kTimeUnitPcm), kOk);
    ASSERT_EQ(length, frames);
    unsigned ms = 0;
    sound->getLength(&ms, kTimeUnitMs);
    // 1000 frames at 48000 Hz are 20.83 ms, and the length is cut down to 20, not rounded up.
    EXPECT_EQ(ms, frames * 1000 / 48000);

    void *p1 = nullptr, *p2 = nullptr;
    unsigned l1 = 0, l2 = 0;
    // The request starts 10 frames before the end and asks for 20, so it wraps: 40 bytes at the
    // end of the sound, then 40 bytes at its start.
    ASSERT_EQ(sound->lock((length - 10) * frameBytes, 20 * frameBytes, &p1, &p2, &l1, &l2), kOk);
    EXPECT_EQ(l1, 10 * frameBytes);
    EXPECT_EQ(l2, 10 * frameBytes);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(std::memcmp(p1, &signal[(frames - 10) * 2], l1), 0) << "the first region is the end";
    EXPECT_EQ(std::memcmp(p2, &signal[0], l2), 0) << "the second region is the start";
    // Writes become the sound's samples at unlock.
    std::memset(p2, 0, l2);
    ASSERT_EQ(sound->unlock(p1, p2, l1, l2), kOk);
    // A fresh lock of the first frame reads back the zeros written through the second region,
    // which proves that the wrapped part was stored at the start.
    ASSERT_EQ(sound->lock(0, frameBytes, &p1, &p2, &l1, &l2), kOk);
    EXPECT_EQ(*static_cast<int16_t*>(p1), 0);
    ASSERT_EQ(sound->unlock(p1, p2, l1, l2), kOk);

    // The sound is 4000 bytes long, so 4000 is the first offset outside it and is refused just
    // like 4004 and the largest unsigned value.
    for (unsigned offset : {0xFFFFFFFFu, length * frameBytes, length * frameBytes + 4})
        EXPECT_EQ(sound->lock(offset, 4, &p1, &p2, &l1, &l2), kErrInvalidParam) << offset;
    // A refused lock also clears the pointer, so a caller is not left holding the one from the
    // lock before.
    EXPECT_EQ(p1, nullptr);
    Sound* stream = FromMemory(rig.system, wav, kModeCreateStream);
    ASSERT_NE(stream, nullptr);
    // A stream does not hold its whole data, so it has nothing to lock.
    EXPECT_EQ(stream->lock(0, 4, &p1, &p2, &l1, &l2), kErrInvalidParam);
    stream->release();
    sound->release();
}

TEST(AudioKitSound, Mp3LengthWithinOneFrameOfItsSource)
{
    Rig rig;
    const size_t frames = 44100;
    const std::vector<int16_t> signal = TestSignal16(frames, 1);
    // MP3 stores whole blocks of 1152 frames, so the encoded length need not match the source
    // exactly.
    const std::vector<uint8_t> mp3 = WriteSoundFile(FixturePath("len.mp3"), SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 44100, signal);
    ASSERT_FALSE(mp3.empty());
    for (unsigned mode : {kModeCreateSample, kModeCreateCompressedSample, kModeCreateStream}) {
        Sound* sound = FromMemory(rig.system, mp3, mode | kModeMpegSearch, kSoundTypeMpeg);
        ASSERT_NE(sound, nullptr) << mode;
        unsigned length = 0;
        ASSERT_EQ(sound->getLength(&length, kTimeUnitPcm), kOk);
        // The lengths are cast to signed values first; the unsigned difference of a sound shorter
        // than its source would wrap to a huge number.
        EXPECT_LE(std::abs(static_cast<long>(length) - static_cast<long>(frames)), 1152) << mode << ": " << length;
        sound->release();
    }
}

TEST(AudioKitSound, HandWrittenModRendersAndReportsItsDuration)
{
    Rig rig;
    const std::vector<uint8_t> mod = MakeMod();
    // The module must load both when its type has to be detected and when the caller names it.
    for (int type : {static_cast<int>(kSoundTypeUnknown), static_cast<int>(kSoundTypeMod)}) {
        Sound* sound = FromMemory(rig.system, mod, kModeCreateSample | kMode2D, type);
        ASSERT_NE(sound, nullptr) << type;
        int t = -1, format = -1, channels = -1, bits = -1;
        sound->getFormat(&t, &format, &channels, &bits);
        EXPECT_EQ(t, kSoundTypeMod);
        EXPECT_EQ(format, kSoundFormatPcmFloat);
        EXPECT_EQ(channels, 2);
        EXPECT_EQ(bits, 32);
        float frequency = 0.0f;
        sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
        EXPECT_EQ(frequency, 48000.0f) << "trackers render at the output rate";
        // 64 rows at speed 6 and 125 BPM, and the module's own end.
        unsigned ms = 0, length = 0;
        // At 125 BPM a tracker tick lasts 2.5 / 125 s, or 20 ms. 64 rows of 6 ticks are 384 ticks,
        // which gives 7680 ms; the tolerance of 150 covers the module's own end.
        sound->getLength(&ms, kTimeUnitMs);
        sound->getLength(&length, kTimeUnitPcm);
        EXPECT_NEAR(ms, 7680, 150);
        // The milliseconds must follow from the frame count with the fraction cut off. The ull
        // suffix does the product in 64 bits, so a longer length would not overflow it.
        EXPECT_EQ(ms, length * 1000ull / 48000);
        Channel ch;
        ASSERT_EQ(rig.system->playSound(kChannelFree, sound, false, &ch), kOk);
        // Clearing the capture makes frame 0 of the measurement the first frame of this voice,
        // also on the second pass.
        rig.captured.clear();
        rig.step(9600);
        EXPECT_GT(rig.rms(0, 0, 9600), 0.01);
        EXPECT_GT(rig.rms(1, 0, 9600), 0.01);
        sound->release();
    }
    // Suggesting a tracker type for a WAV, or a file type for the MOD, fails.
    const std::vector<uint8_t> wav = WriteSoundFile(FixturePath("nomod.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, TestSignal16(100, 1));
    // A suggested type is binding: the loader must not fall back to detection when the bytes turn
    // out to be of another kind.
    Result r = kOk;
    EXPECT_EQ(FromMemory(rig.system, wav, kModeCreateSample, kSoundTypeXm, &r), nullptr);
    EXPECT_EQ(r, kErrFormat);
    EXPECT_EQ(FromMemory(rig.system, mod, kModeCreateSample, kSoundTypeWav, &r), nullptr);
    EXPECT_EQ(r, kErrFormat);
    // A looping tracker stream goes on past its duration.
    Sound* stream = FromMemory(rig.system, mod, kModeCreateStream | kModeLoopNormal, kSoundTypeMod);
    ASSERT_NE(stream, nullptr);
    Channel ch;
    ASSERT_EQ(rig.system->playSound(kChannelFree, stream, false, &ch), kOk);
    // 400 blocks are 409600 frames, longer than the module's 7.68 s, so a stream that stopped at
    // its duration would no longer be playing.
    StepStreaming(rig, rig.system, 400, 1024);   // 8.5 s
    bool playing = false;
    ch.isPlaying(&playing);
    EXPECT_TRUE(playing);
    // Still playing is not enough: the capture is cleared and measured again, to show that the
    // loop is really heard after the end.
    rig.captured.clear();
    StepStreaming(rig, rig.system, 10, 1024);
    EXPECT_GT(rig.rms(0, 0, 10240), 0.01);
    stream->release();
}

TEST(AudioKitSound, CreationErrors)
{
    Rig rig;
    const std::vector<uint8_t> wav = WriteSoundFile(FixturePath("err.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, TestSignal16(100, 1));
    // The garbage follows a fixed formula, so every run tries the same bytes and the outcome does
    // not vary.
    std::vector<uint8_t> garbage(4000);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t>(i * 7919 >> 3);
    struct Case { const char* name; const std::vector<uint8_t>* bytes; int type; Result expected; };
    // The first three rows use a valid WAV, so only the suggested type can be what is refused. The
    // last row accepts a type that is not WAV for the same bytes.
    const Case cases[] = {
        {"console codec 9", &wav, kSoundTypeGcAdpcm, kErrFormat},
        {"console codec 22", &wav, kSoundTypeXma, kErrFormat},
        {"unsupported type", &wav, 3, kErrFormat},
        {"garbage", &garbage, 0, kErrFormat},
        {"garbage as mpeg", &garbage, kSoundTypeMpeg, kErrFormat},
        {"hardware queue type decodes in software", &wav, kSoundTypeAudioQueue, kOk},
    };
    for (const Case& c : cases) {
        Result r = -1;
        Sound* sound = FromMemory(rig.system, *c.bytes, kModeCreateSample, c.type, &r);
        EXPECT_EQ(r, c.expected) << c.name;
        // A sound and kOk come together or not at all: a failed creation must leave the pointer
        // null.
        EXPECT_EQ(sound != nullptr, c.expected == kOk) << c.name;
        if (sound)
            sound->release();
    }
    Sound* sound = nullptr;
    CreateSoundExInfo info = Info();
    info.size = 136;
    EXPECT_EQ(rig.system->createSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory, &info, &sound), kErrInvalidParam)
        << "the info's size field must be its sizeof";
    EXPECT_EQ(rig.system->createSound("/nonexistent/audiokit.wav", kModeCreateSample, nullptr, &sound), kErrFileNotFound);
    System* idle = nullptr;
    ASSERT_EQ(System_Create(&idle), kOk);
    // The file exists, having been written at the top of the test, so the refusal can only come
    // from the system not having been started.
    EXPECT_EQ(idle->createSound(FixturePath("err.wav").c_str(), kModeCreateSample, nullptr, &sound), kErrUninitialized);
    // The same pointer went through all three failing calls and must still be null.
    EXPECT_EQ(sound, nullptr);
    idle->release();
}

TEST(AudioKitSound, PathWindowPlaysExactlyItsWindow)
{
    Rig rig;
    const size_t frames = 3000;
    const std::vector<int16_t> signal = TestSignal16(frames, 1);
    const std::vector<uint8_t> wav = WriteSoundFile(FixturePath("inner.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, signal);
    // A resource file: other bytes (a second WAV) around the window.
    const std::vector<uint8_t> other = WriteSoundFile(FixturePath("other.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, TestSignal16(500, 2));
    // 777 filler bytes come first, so the window starts at an offset that is not aligned, and a
    // loader that ignored the offset would not find a WAV header at the start.
    std::vector<uint8_t> file(777, 0x55);
    const unsigned offset = static_cast<unsigned>(file.size());
    file.insert(file.end(), wav.begin(), wav.end());
    // A complete second WAV with another rate and channel count follows directly, so reading
    // beyond the window would bring in audible data.
    file.insert(file.end(), other.begin(), other.end());
    const std::string path = FixturePath("resource.bin");
    WriteBytes(path, file);

    for (unsigned mode : {kModeCreateSample, kModeCreateStream}) {
        CreateSoundExInfo info = Info();
        // Offset and length together describe the window in bytes, header included; the sound must
        // behave as if the inner file stood alone.
        info.fileOffset = offset;
        info.length = static_cast<unsigned>(wav.size());
        Sound* sound = nullptr;
        ASSERT_EQ(rig.system->createSound(path.c_str(), mode | kMode2D, &info, &sound), kOk);
        unsigned length = 0;
        sound->getLength(&length, kTimeUnitPcm);
        EXPECT_EQ(length, frames);
        Channel ch;
        ASSERT_EQ(rig.system->playSound(kChannelFree, sound, false, &ch), kOk);
        rig.captured.clear();
        // Four blocks are 4096 frames, which covers the 3000 of the window and leaves 1096 that
        // have to be silent.
        StepStreaming(rig, rig.system, 4);
        for (size_t i = 0; i < frames; ++i) {
            // A centred mono sound reaches each stereo side at the square root of one half, so
            // that both sides together keep its power.
            const float expected = static_cast<float>(signal[i]) / 32768.0f * std::sqrt(0.5f);
            ASSERT_NEAR(rig.at(i, 0), expected, 1e-6f) << mode << " frame " << i;
        }
        for (size_t i = frames; i < rig.frames(); ++i)
            ASSERT_EQ(rig.at(i, 0), 0.0f) << "nothing after the window, frame " << i;
        sound->release();
    }
    struct Bad { unsigned offset, length; };
    // The first window starts inside the file but is as long as all of it, the second starts one
    // byte past the end, and the third asks for 11 bytes where 10 are left. Each is refused rather
    // than shortened.
    for (const Bad& b : {Bad{offset, static_cast<unsigned>(file.size())}, Bad{static_cast<unsigned>(file.size()) + 1, 0},
                         Bad{static_cast<unsigned>(file.size()) - 10, 11}}) {
        CreateSoundExInfo info = Info();
        info.fileOffset = b.offset;
        info.length = b.length;
        Sound* sound = nullptr;
        EXPECT_EQ(rig.system->createSound(path.c_str(), kModeCreateSample, &info, &sound), kErrInvalidParam)
            << b.offset << "+" << b.length;
        EXPECT_EQ(sound, nullptr);
    }
}

TEST(AudioKitSound, RawPcmWithTheGivenLayout)
{
    Rig rig;
    const std::vector<int16_t> pcm = {1000, -1000, 2000, -2000, 32767, -32768};
    CreateSoundExInfo info = Info();
    // The length is in bytes: six 16-bit values are 12 bytes, and with two channels that makes the
    // 3 frames checked below.
    info.length = static_cast<unsigned>(pcm.size() * 2);
    info.format = kSoundFormatPcm16;
    info.numChannels = 2;
    info.defaultFrequency = 11025;
    // Raw data has no header, so format, channel count and rate must all come from the info.
    info.suggestedSoundType = kSoundTypeRaw;
    Sound* sound = nullptr;
    ASSERT_EQ(rig.system->createSound(reinterpret_cast<const char*>(pcm.data()), kModeOpenMemory | kModeCreateSample, &info, &sound), kOk);
    int type = 0, format = 0, channels = 0, bits = 0;
    sound->getFormat(&type, &format, &channels, &bits);
    EXPECT_EQ(type, kSoundTypeRaw);
    EXPECT_EQ(format, kSoundFormatPcm16);
    EXPECT_EQ(channels, 2);
    unsigned length = 0;
    sound->getLength(&length, kTimeUnitPcm);
    EXPECT_EQ(length, 3u);
    std::vector<float> out(6);
    // Reading through readFrames skips the mixer, so the floats must equal the 16-bit values over
    // 32768 exactly; the two extremes of the range are included.
    sound->readFrames(0, 3, out.data());
    for (size_t i = 0; i < pcm.size(); ++i)
        EXPECT_EQ(out[i], pcm[i] / 32768.0f);
    sound->release();
    // With zero channels there is no frame size to divide the bytes by, so the layout is refused.
    info.numChannels = 0;
    EXPECT_EQ(rig.system->createSound(reinterpret_cast<const char*>(pcm.data()), kModeOpenMemory | kModeOpenRaw, &info, &sound),
              kErrInvalidParam);
}

// ---- user file callbacks ------------------------------------------------------

struct FakeFile {
    std::vector<uint8_t> bytes;
    int openNotReady = 0;            // answers 54 to this many opens
    size_t starveAt = 0;             // reads at or past this offset answer 54 ...
    std::atomic<int> starveReads{0}; // ... this many times
    bool seekable = true;
    size_t position = 0;
    // The counters are atomic because a stream calls these callbacks from its own thread while the
    // test reads them. Opens counts only successful ones, so it can be compared with closes.
    std::atomic<int> opens{0}, closes{0}, seeks{0}, starved{0};
    std::atomic<bool> endSeen{false};
};

// The open callback gets just a name, so it finds its file here; the other callbacks get the file
// back as their handle. Each test sets it before creating a sound.
FakeFile* g_Fake = nullptr;

Result FakeOpen(const char* name, int, unsigned* size, void** handle, void** user)
{
    if (!name)
        return kErrInvalidParam;
    FakeFile* f = g_Fake;
    // An open that is not ready uses up one refusal and leaves the handle and the opens count
    // alone, so no close is due for it.
    if (f->openNotReady > 0) {
        --f->openNotReady;
        return kErrNotReady;
    }
    ++f->opens;
    f->position = 0;
    *size = static_cast<unsigned>(f->bytes.size());
    *handle = f;
    *user = f;
    return kOk;
}

Result FakeClose(void* handle, void*)
{
    if (!handle)
        return kErrInvalidParam;
    ++static_cast<FakeFile*>(handle)->closes;
    return kOk;
}

// A read that cannot be filled hands over what there is and names the reason in its result:
// kErrNotReady while data is still to come, kErrFileEof at the real end.
Result FakeRead(void* handle, void* buffer, unsigned bytes, unsigned* read, void*)
{
    FakeFile* f = static_cast<FakeFile*>(handle);
    *read = 0;
    size_t end = f->bytes.size();
    // Only a read that crosses starveAt starves. With starveAt 1000, a read of 200 at position 900
    // gets 100 bytes and kErrNotReady, and the next one gets 0 bytes until the count runs out.
    if (f->starveReads > 0 && f->position + bytes > f->starveAt) {
        end = f->starveAt;   // what has "arrived"
        // The position may already lie past starveAt, and the unsigned difference would wrap, so
        // that case counts as nothing available.
        const size_t n = end > f->position ? end - f->position : 0;
        std::memcpy(buffer, f->bytes.data() + f->position, n);
        *read = static_cast<unsigned>(n);
        f->position += n;
        --f->starveReads;
        ++f->starved;
        return kErrNotReady;
    }
    // The position cannot pass the size, as reads stop there and seeks beyond it are refused, so
    // this difference does not wrap.
    const size_t n = std::min<size_t>(bytes, end - f->position);
    std::memcpy(buffer, f->bytes.data() + f->position, n);
    f->position += n;
    *read = static_cast<unsigned>(n);
    // A read that ends exactly at the last byte is still kOk; only one that asks for more reports
    // the end.
    if (n < bytes) {
        f->endSeen = true;
        return kErrFileEof;
    }
    return kOk;
}

Result FakeSeek(void* handle, unsigned position, void*)
{
    FakeFile* f = static_cast<FakeFile*>(handle);
    // Refused seeks are counted too, which lets the tests show both that none was tried and that
    // one was not repeated.
    ++f->seeks;
    // A seek to exactly the size is allowed; the next read then reports the end of the file.
    if (!f->seekable || position > f->bytes.size())
        return kErrFileCouldNotSeek;
    f->position = position;
    return kOk;
}

// All four callbacks are set together. Tests change single fields of the returned info, such as
// the window offset or the decode buffer size.
CreateSoundExInfo FileCallbacks()
{
    CreateSoundExInfo info = Info();
    info.userOpen = &FakeOpen;
    info.userClose = &FakeClose;
    info.userRead = &FakeRead;
    info.userSeek = &FakeSeek;
    info.decodeBufferSize = 16384;
    info.suggestedSoundType = kSoundTypeWav;
    return info;
}

TEST(AudioKitSound, FileCallbacksThatAreNotReadyOpenOnTheThirdTry)
{
    Rig rig;
    FakeFile file;
    file.bytes = WriteSoundFile(FixturePath("cb.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, TestSignal16(2000, 1));
    // The first two opens refuse. createSound passes each refusal on instead of trying again
    // itself, so it takes three calls by the caller to get the sound.
    file.openNotReady = 2;
    g_Fake = &file;
    CreateSoundExInfo info = FileCallbacks();
    Sound* sound = nullptr;
    EXPECT_EQ(rig.system->createSound("download", kModeCreateSample, &info, &sound), kErrNotReady);
    EXPECT_EQ(sound, nullptr);
    EXPECT_EQ(rig.system->createSound("download", kModeCreateSample, &info, &sound), kErrNotReady);
    ASSERT_EQ(rig.system->createSound("download", kModeCreateSample, &info, &sound), kOk);
    unsigned length = 0;
    sound->getLength(&length, kTimeUnitPcm);
    EXPECT_EQ(length, 2000u);
    EXPECT_EQ(file.closes.load(), 1) << "a sample closes its file once decoded";
    // A sample whose download starves is not made: 54, and the file is closed.
    file.starveAt = 1000;
    // Two starved reads are allowed for, yet one creation must end with kErrNotReady and close the
    // file it had opened.
    file.starveReads = 2;
    Sound* partial = nullptr;
    EXPECT_EQ(rig.system->createSound("download", kModeCreateSample, &info, &partial), kErrNotReady);
    EXPECT_EQ(file.closes.load(), 2);
    sound->release();
    // A window offset the file cannot seek to fails once, with the file's answer.
    file.seekable = false;
    // Starving is switched off so that the seek is the only thing left to fail. A window at offset
    // 44 cannot be read from the start, so it needs one.
    file.starveReads = 0;
    info.fileOffset = 44;
    // The count is taken just before the call, because the earlier creations may have used seeks
    // of their own.
    const int seeks = file.seeks.load();
    EXPECT_EQ(rig.system->createSound("download", kModeCreateStream, &info, &partial), kErrFileCouldNotSeek);
    EXPECT_EQ(file.seeks.load(), seeks + 1) << "not retried";
    // Opens that answered kErrNotReady are not in the opens count, so the two match only if each
    // successful open was closed once, also on the failing paths.
    EXPECT_EQ(file.closes.load(), file.opens.load()) << "every opened file is closed";
    g_Fake = nullptr;
}

TEST(AudioKitSound, StreamResumesAfterAnUnderrunAndEndsOnlyAtTheEnd)
{
    Rig rig;
    FakeFile file;
    const size_t frames = 40000;
    const std::vector<int16_t> signal = TestSignal16(frames, 1);
    file.bytes = WriteSoundFile(FixturePath("under.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, signal);
    // Half of the file is about 20000 of the 40000 frames, enough to open the stream and play for
    // a while before it runs dry.
    file.starveAt = file.bytes.size() / 2;
    file.starveReads = 1000000;   // only the first half has arrived ...
    file.seekable = false;        // a streaming download
    g_Fake = &file;
    CreateSoundExInfo info = FileCallbacks();
    info.decodeBufferSize = 0;
    Sound* sound = nullptr;
    ASSERT_EQ(rig.system->createSound("download", kModeCreateStream | kMode2D, &info, &sound), kOk);
    // Starved reads during creation are dropped from the count, so the check below speaks only of
    // those after it.
    file.starved = 0;
    Channel ch;
    ASSERT_EQ(rig.system->playSound(kChannelFree, sound, false, &ch), kOk);
    rig.captured.clear();
    // 30 blocks are 30720 frames, past the half that has arrived, so the voice must go through a
    // dry spell.
    StepStreaming(rig, rig.system, 30);
    EXPECT_GT(file.starved.load(), 0);
    bool playing = false;
    ch.isPlaying(&playing);
    EXPECT_TRUE(playing) << "a starved stream waits";
    file.starveReads = 0;         // ... and the rest arrives after the ring ran dry
    // 40 more blocks are 40960 frames, more than the part still to be played, so the voice can
    // reach the end and stop.
    StepStreaming(rig, rig.system, 40);
    EXPECT_TRUE(file.endSeen.load());
    ch.isPlaying(&playing);
    EXPECT_FALSE(playing);
    // Every frame was heard, in order, with silence only where the reads starved.
    std::vector<float> heard;
    // Only the left side is compared; the right side is not looked at.
    for (size_t i = 0; i < rig.frames(); ++i)
        heard.push_back(rig.at(i, 0));
    // The index k walks through what was heard while i walks through the source, and their
    // distance is the silence inserted so far.
    size_t k = 0, gaps = 0;
    for (size_t i = 0; i < frames; ++i) {
        const float expected = static_cast<float>(signal[i]) / 32768.0f * std::sqrt(0.5f);
        // Only exact zeros that do not match the expected sample are skipped as a gap. A wrong
        // sample other than zero stops the loop and fails the comparison, so lost, repeated or
        // reordered frames are caught.
        while (k < heard.size() && std::fabs(heard[k] - expected) > 1e-6f && heard[k] == 0.0f) {
            ++k;
            ++gaps;
        }
        ASSERT_LT(k, heard.size()) << "frame " << i << " never played";
        ASSERT_NEAR(heard[k], expected, 1e-6f) << "frame " << i;
        ++k;
    }
    EXPECT_GT(gaps, 0u) << "the underrun was heard as silence";
    EXPECT_EQ(file.seeks.load(), 0) << "reads are served from what came in; the download is never asked to seek";
    sound->release();
    // The file stays open as long as the stream lives, and the release closes it exactly once.
    EXPECT_EQ(file.closes.load(), 1);
    g_Fake = nullptr;
}

// ---- user PCM -------------------------------------------------------------

struct UserPcm {
    // The fields are atomic because the callbacks may run on the stream thread while the test
    // reads them.
    std::atomic<int> reads{0}, positions{0};
    // It starts true and one read on the main thread turns it false for good, so it means
    // something only together with a read count above zero.
    std::atomic<bool> offMainThread{true};
    std::thread::id main;
    // The largest unsigned value marks that no position was set yet, which keeps it apart from a
    // real position of 0.
    std::atomic<unsigned> lastPosition{~0u};
    // This counts single floats, so a stereo frame adds two.
    std::atomic<uint64_t> produced{0};
};

// The user data is fetched through the sound, which must therefore carry it before the first read,
// even when that read happens inside createSound.
Result UserRead(Sound* sound, void* data, unsigned bytes)
{
    void* user = nullptr;
    sound->getUserData(&user);
    UserPcm* u = static_cast<UserPcm*>(user);
    ++u->reads;
    if (std::this_thread::get_id() == u->main)
        u->offMainThread = false;
    float* f = static_cast<float*>(data);
    // The byte count covers four-byte floats over all channels. Filling them with one constant
    // makes a gap or a repeated buffer boundary show up as a different value.
    for (unsigned i = 0; i < bytes / 4; ++i)
        f[i] = 0.25f;
    u->produced += bytes / 4;
    return kOk;
}

// It only records the call and its position; the constant signal has no position of its own to
// move.
Result UserSetPosition(Sound* sound, int, unsigned position, unsigned unit)
{
    void* user = nullptr;
    sound->getUserData(&user);
    UserPcm* u = static_cast<UserPcm*>(user);
    ++u->positions;
    u->lastPosition = position;
    return kOk;
}

CreateSoundExInfo UserInfo(UserPcm* u, unsigned frames, int channels)
{
    CreateSoundExInfo info = Info();
    // The length is in bytes: 44100 stereo frames of floats are 44100 * 2 * 4 = 352800.
    info.length = frames * channels * 4;
    info.format = kSoundFormatPcmFloat;
    info.numChannels = channels;
    info.defaultFrequency = 48000;
    info.pcmReadCallback = &UserRead;
    info.pcmSetPosCallback = &UserSetPosition;
    info.userData = u;
    return info;
}

TEST(AudioKitSound, UserPcmSampleIsReadWholeOnTheCallingThread)
{
    Rig rig;
    UserPcm u;
    // The thread id has to be stored before createSound, since a sample is read during that call.
    u.main = std::this_thread::get_id();
    CreateSoundExInfo info = UserInfo(&u, 44100, 2);
    Sound* sound = nullptr;
    ASSERT_EQ(rig.system->createSound("script clip", kModeOpenUser | kModeCreateSample, &info, &sound), kOk);
    EXPECT_FALSE(u.offMainThread.load());
    // The count is exact: the whole sound is read before createSound returns, and not a single
    // sample beyond it.
    EXPECT_EQ(u.produced.load(), 44100u * 2);
    unsigned length = 0, ms = 0;
    sound->getLength(&length, kTimeUnitPcm);
    sound->getLength(&ms, kTimeUnitMs);
    EXPECT_EQ(length, 44100u);
    // 44100 frames at 48000 Hz last 918.75 ms, cut down to 918.
    EXPECT_EQ(ms, 918u);
    void* user = nullptr;
    sound->getUserData(&user);
    EXPECT_EQ(user, &u);
    int type = 0, format = 0, channels = 0, bits = 0;
    sound->getFormat(&type, &format, &channels, &bits);
    EXPECT_EQ(format, kSoundFormatPcmFloat);
    EXPECT_EQ(bits, 32);
    EXPECT_EQ(channels, 2);
    unsigned memory = 0;
    sound->getMemoryInfo(0xFFFFFFFF, 0, &memory, nullptr);
    // Eight bytes are one stereo frame of floats. The check is a lower bound, so a sound may
    // report extra memory of its own.
    EXPECT_GE(memory, 44100u * 8) << "the decoded size";
    sound->release();
}

TEST(AudioKitSound, UserPcmStreamReadsOnTheStreamThreadAndSetsPositionOnLoop)
{
    Rig rig;
    UserPcm u;
    u.main = std::this_thread::get_id();
    // 3000 frames is no multiple of the 1024-frame block, so the loop point falls inside blocks
    // and at a different place each time.
    const unsigned frames = 3000;
    CreateSoundExInfo info = UserInfo(&u, frames, 1);
    Sound* sound = nullptr;
    ASSERT_EQ(rig.system->createSound("script stream", kModeOpenUser | kModeCreateStream | kModeLoopNormal | kMode2D, &info, &sound), kOk);
    Channel ch;
    ASSERT_EQ(rig.system->playSound(kChannelFree, sound, false, &ch), kOk);
    rig.captured.clear();
    StepStreaming(rig, rig.system, 12);   // 12288 frames: four times round
    EXPECT_GT(u.reads.load(), 0);
    EXPECT_TRUE(u.offMainThread.load()) << "a stream is read on the stream thread";
    // 12288 frames pass the end of a 3000-frame sound four times. The stream reads ahead of the
    // voice, so the check is a lower bound.
    EXPECT_GE(u.positions.load(), 3) << "each loop sets the position";
    EXPECT_EQ(u.lastPosition.load(), 0u);
    bool playing = false;
    ch.isPlaying(&playing);
    EXPECT_TRUE(playing);
    // The signal is constant across the loop point as well, so a late refill at the seam would
    // show up as a lower value.
    for (size_t i = 2; i < rig.frames(); ++i)
        ASSERT_NEAR(rig.at(i, 0), 0.25f * std::sqrt(0.5f), 1e-6f) << "no gap at the loop, frame " << i;
    unsigned position = 0;
    ASSERT_EQ(ch.getPosition(&position, kTimeUnitPcm), kOk);
    // 12288 % 3000 is 288: the voice reports where it is in the current round, not how many frames
    // it has played in total.
    EXPECT_EQ(position, 12288u % frames) << "the position inside the sound";
    sound->release();
}

// ---- streams and release ----------------------------------------------------

TEST(AudioKitSound, PlayingAStreamAgainRestartsItOnOneVoice)
{
    Rig rig;
    const size_t frames = 30000;
    // Each sample's value is its own frame number, so one output value tells which frame is being
    // heard. 30000 frames stay below the 16-bit limit of 32767.
    std::vector<int16_t> ramp(frames);
    for (size_t i = 0; i < frames; ++i)
        ramp[i] = static_cast<int16_t>(i);
    const std::vector<uint8_t> wav = WriteSoundFile(FixturePath("ramp.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, ramp);
    Sound* sound = FromMemory(rig.system, wav, kModeCreateStream | kMode2D);
    ASSERT_NE(sound, nullptr);
    Channel first, second;
    ASSERT_EQ(rig.system->playSound(kChannelFree, sound, false, &first), kOk);
    StepStreaming(rig, rig.system, 5);
    unsigned position = 0;
    first.getPosition(&position, kTimeUnitPcm);
    // Five blocks of 1024 are 5120 frames, well away from the start, so the restart below is a
    // visible change.
    EXPECT_EQ(position, 5120u);
    // A stream has one read position and cannot feed two voices, so the second play takes it over
    // from the first.
    ASSERT_EQ(rig.system->playSound(kChannelFree, sound, false, &second), kOk);
    bool playing = true;
    first.isPlaying(&playing);
    EXPECT_FALSE(playing) << "the earlier voice of the stream stopped";
    rig.captured.clear();
    StepStreaming(rig, rig.system, 1);
    // Frame 0 alone would also pass for silence, so frame 100, whose value is not zero, is checked
    // as well.
    EXPECT_NEAR(rig.at(0, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(rig.at(100, 0), 100.0f / 32768.0f * std::sqrt(0.5f), 1e-6f) << "it started again from its beginning";
    // A seek on the voice moves the stream.
    ASSERT_EQ(second.setPosition(20000, kTimeUnitPcm), kOk);
    rig.captured.clear();
    // The wait inside this step lets the stream thread refill from the new position first; frame
    // 10 of the capture must then be source frame 20010.
    StepStreaming(rig, rig.system, 1);
    EXPECT_NEAR(rig.at(10, 0), 20010.0f / 32768.0f * std::sqrt(0.5f), 1e-6f);
    second.getPosition(&position, kTimeUnitPcm);
    // The seek target and the one block played since add up to 20000 + 1024.
    EXPECT_EQ(position, 21024u);
    sound->release();
}

TEST(AudioKitSound, ReleaseStopsTheVoicesPlayingTheSound)
{
    Rig rig;
    const std::vector<uint8_t> wav = WriteSoundFile(FixturePath("rel.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, TestSignal16(48000, 1));
    for (unsigned mode : {kModeCreateSample, kModeCreateStream}) {
        Sound* sound = FromMemory(rig.system, wav, mode | kModeLoopNormal);
        ASSERT_NE(sound, nullptr);
        Channel a, b;
        ASSERT_EQ(rig.system->playSound(kChannelFree, sound, false, &a), kOk);
        // Only a sample gets a second voice, because playing a stream again would stop the first
        // one and hide what release does.
        if (mode == kModeCreateSample) {
            ASSERT_EQ(rig.system->playSound(kChannelFree, sound, false, &b), kOk);
        }
        StepStreaming(rig, rig.system, 2);
        ASSERT_EQ(sound->release(), kOk);
        bool playing = true;
        // The handle is dead after the release, but the output value is still written as false, so
        // a caller that ignores the result sees a stopped voice.
        EXPECT_EQ(a.isPlaying(&playing), kErrInvalidHandle);
        EXPECT_FALSE(playing);
        if (mode == kModeCreateSample) {
            EXPECT_EQ(b.isPlaying(&playing), kErrInvalidHandle);
        }
        rig.captured.clear();
        rig.step(1024);
        // The level has to be exactly zero: no tail of the looping sound may remain in the first
        // block after the release.
        EXPECT_EQ(rig.rms(0, 0, 1024), 0.0);
    }
    // Sounds left alive go with the system.
    Sound* leftover = FromMemory(rig.system, wav, kModeCreateStream);
    ASSERT_NE(leftover, nullptr);
}

TEST(AudioKitSound, ModeAndMemoryInfo)
{
    Rig rig;
    const std::vector<uint8_t> wav = WriteSoundFile(FixturePath("mode.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, TestSignal16(4410, 2));
    // The set mixes loop, 3D and loading flags, so the check below shows that each is kept,
    // whether or not it matters once the sound is decoded.
    const unsigned created = kModeSoftware | kMode3D | kModeCreateCompressedSample | kModeLoopNormal | kMode3DCustomRolloff |
                             kModeMpegSearch | kModeIgnoreTags;
    Sound* sound = FromMemory(rig.system, wav, created);
    ASSERT_NE(sound, nullptr);
    unsigned mode = 0;
    sound->getMode(&mode);
    // The memory flag is added by FromMemory and comes back with the others.
    EXPECT_EQ(mode, created | kModeOpenMemory);
    ASSERT_EQ(sound->setMode(kModeLoopOff), kOk);
    sound->getMode(&mode);
    // Loop modes replace one another: setting loop-off must clear loop-normal, while the 3D flag,
    // which was not named in the call, stays.
    EXPECT_EQ(mode & (kModeLoopOff | kModeLoopNormal), kModeLoopOff);
    EXPECT_TRUE(mode & kMode3D);
    Channel ch;
    ASSERT_EQ(rig.system->playSound(kChannelFree, sound, true, &ch), kOk);
    unsigned channelMode = 0;
    ch.getMode(&channelMode);
    // The comparison is exact, so the voice reports only the loop and 3D bits and none of the
    // flags that concern loading.
    EXPECT_EQ(channelMode, kModeLoopOff | kMode3D) << "a new voice takes the sound's mode";
    unsigned memory = 0;
    ASSERT_EQ(sound->getMemoryInfo(0xFFFFFFFF, 0, &memory, nullptr), kOk);
    // 4410 stereo frames of 16 bits are 17640 bytes.
    EXPECT_GE(memory, 4410u * 4) << "a compressed sample reports its decoded size";
    sound->release();
}

} // namespace

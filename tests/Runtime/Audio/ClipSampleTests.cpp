// Script sample access of clips: the float conversion tables, SetData and
// GetData on stored 8-, 16- and 24-bit samples with their messages, and
// clips made by script with their size checks.
#include "tests/Runtime/Audio/AudioTestFixture.h"
#include "tests/support/audio/SoundFixtures.h"

#include "Runtime/Audio/Utilities/Conversion.h"

#include <cstring>

using namespace AudioKitTest;

namespace
{
// The stored bytes of a sample clip, read through the kit's lock.
std::vector<uint8_t> StoredBytes(AudioClip& clip)
{
    unsigned length = 0;
    // The length is asked for in PCM bytes because lock counts in bytes; a frame count would cover
    // only half of a 16-bit mono clip.
    clip.GetSound()->getLength(&length, AudioKit::kTimeUnitPcmBytes);
    void* first = nullptr;
    void* second = nullptr;
    unsigned firstLength = 0, secondLength = 0;
    std::vector<uint8_t> bytes;
    // A refused lock gives an empty vector, which the size check in the 16-bit test catches before
    // any sample is indexed.
    if (clip.GetSound()->lock(0, length, &first, &second, &firstLength, &secondLength) != AudioKit::kOk)
        return bytes;
    // A lock that starts at 0 and covers the whole length does not wrap, so the first region holds
    // everything and the second adds nothing.
    bytes.assign(static_cast<uint8_t*>(first), static_cast<uint8_t*>(first) + firstLength);
    clip.GetSound()->unlock(first, second, firstLength, secondLength);
    return bytes;
}

// Writes raw bytes past SetData, so that GetData can be checked against known storage. The bytes
// must fit into the clip, since all of them are copied to the first region. ASSERT_EQ needs a void
// function and leaves only this helper when it fails; the calling test goes on.
void StoreBytes(AudioClip& clip, const std::vector<uint8_t>& bytes)
{
    void* first = nullptr;
    void* second = nullptr;
    unsigned firstLength = 0, secondLength = 0;
    ASSERT_EQ(clip.GetSound()->lock(0, unsigned(bytes.size()), &first, &second, &firstLength, &secondLength),
              AudioKit::kOk);
    std::memcpy(first, bytes.data(), bytes.size());
    clip.GetSound()->unlock(first, second, firstLength, secondLength);
}

int16_t Sample16(const std::vector<uint8_t>& bytes, size_t index)
{
    // Low byte first: {0x00, 0x40} gives 0x4000 = 16384, and {0x00, 0x80} gives 0x8000, which the
    // last cast turns into -32768.
    return int16_t(uint16_t(bytes[2 * index] | (bytes[2 * index + 1] << 8)));
}

class ClipSampleTest : public AudioTest
{
protected:
    // A silent sample clip of the given libsndfile PCM subformat.
    AudioClip* Silent(const char* name, int subformat, size_t frames, int channels = 1)
    {
        // The vector holds frames times channels samples, all 0, so whatever a test later finds in
        // the clip was written by the call it checks.
        const std::vector<uint8_t> bytes = WriteSoundFile(FixturePath(name), SF_FORMAT_WAV | subformat, channels,
                                                          44100, std::vector<int16_t>(frames * size_t(channels), 0));
        AudioClip* clip = MakeClip(bytes, AudioKit::kSoundTypeWav, 0, false);
        EXPECT_TRUE(clip->LoadSound()) << audio->GetLastErrorString();
        return clip;
    }
    AudioClip* NewClip()
    {
        // The clip has neither data nor a sound yet; InitFromScript is what fills it or refuses
        // to.
        return static_cast<AudioClip*>(
            Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
    int Count(const std::string& text, int logType)
    {
        int count = 0;
        // An entry counts when it contains the text and has exactly this log type. The && binds
        // tighter than +=, so each entry adds 0 or 1, and the same text logged at another level is
        // not counted.
        for (const LoggedEntry& entry : s_Entries)
            count += entry.message.find(text) != std::string::npos && entry.mode == logType;
        return count;
    }
};
} // namespace

TEST_F(ClipSampleTest, ConversionTablesSaturateAndRoundTrip)
{
    struct Case
    {
        // In the rows below, formats 1 to 4 are integers of that many bytes, low byte first, and 5
        // is a four-byte float.
        int format;
        float in;
        std::vector<uint8_t> stored;
        // What reading gives back need not equal the input: 1.0 in format 1 saturates to 127, and
        // 127 / 128 is 0.9921875.
        float back;
    };
    const Case cases[] = {
        {1, -1.0f, {0x80}, -1.0f},
        {1, 1.0f, {0x7F}, 0.9921875f}, // saturated, does not wrap to -128
        {1, 0.5f, {0x40}, 0.5f},
        {2, 0.5f, {0x00, 0x40}, 0.5f},
        {2, -1.0f, {0x00, 0x80}, -1.0f},
        {2, 0.99999f, {0xFF, 0x7F}, 32767.0f / 32768.0f},
        {2, 1.0f, {0xFF, 0x7F}, 32767.0f / 32768.0f},
        {2, -0.00001f, {0x00, 0x00}, 0.0f}, // truncation toward zero
        {3, -1.0f, {0x00, 0x00, 0x80}, -1.0f},
        {3, 1.0f, {0xFF, 0xFF, 0x7F}, 0.99999988f},
        {3, 0.25f, {0x00, 0x00, 0x20}, 0.25f},
        {4, 2.0f, {0xFF, 0xFF, 0xFF, 0x7F}, 1.0f},
        {4, -1.0f, {0x00, 0x00, 0x00, 0x80}, -1.0f},
        {5, 0.75f, {0x00, 0x00, 0x40, 0x3F}, 0.75f},
    };
    for (const Case& c : cases)
    {
        // The filler makes a byte that the conversion left unwritten show up in the comparison.
        uint8_t out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        ASSERT_TRUE(ConvertFromFloat(&c.in, 1, c.format, out));
        EXPECT_EQ(std::vector<uint8_t>(out, out + c.stored.size()), c.stored) << c.format << " " << c.in;
        float back = 9.0f;
        // Reads from the expected bytes and not from out, so a mistake made alike in both
        // directions cannot cancel itself.
        ASSERT_TRUE(ConvertToFloat(c.stored.data(), 1, c.format, &back));
        EXPECT_FLOAT_EQ(back, c.back) << c.format << " " << c.in;
    }
    // 7 and 12 are formats without a conversion: each call returns false, leaves its output as it
    // was and logs one error, which makes the two counted below.
    uint8_t untouched[4] = {1, 2, 3, 4};
    const float one = 1.0f;
    float result = 7.0f;
    EXPECT_FALSE(ConvertFromFloat(&one, 1, 7, untouched));
    EXPECT_FALSE(ConvertToFloat(untouched, 1, 12, &result));
    EXPECT_EQ(untouched[0], 1);
    EXPECT_EQ(result, 7.0f);
    EXPECT_EQ(Count("Conversion from this format NOT supported", kLogTypeError), 2);
}

TEST_F(ClipSampleTest, SetDataStoresSixteenBitSamplesAndGetDataReadsEachWidth)
{
    // The sound system comes up here; the clips that follow need it to load their sounds.
    audio->AfterLoad(0);
    AudioClip* clip16 = Silent("set16.wav", SF_FORMAT_PCM_16, 8);
    ASSERT_EQ(clip16->m_Format, AudioKit::kSoundFormatPcm16);
    const float values[] = {0.5f, -1.0f, 0.99999f, 1.0f};
    // The offset counts frames, so the four mono values land in samples 2 to 5 and the ones around
    // them stay 0. Scaled by 32768, 0.5 becomes 16384, 0.99999 becomes 32767.67 and is cut to
    // 32767, and 1.0 saturates at 32767.
    clip16->SetData(values, 4, 2);
    const std::vector<uint8_t> stored = StoredBytes(*clip16);
    ASSERT_EQ(stored.size(), 16u);
    const int16_t expected[] = {0, 0, 16384, -32768, 32767, 32767, 0, 0};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(Sample16(stored, i), expected[i]) << i;
    float read[4] = {};
    clip16->GetData(read, 4, 2);
    EXPECT_FLOAT_EQ(read[0], 0.5f);
    EXPECT_FLOAT_EQ(read[1], -1.0f);

    AudioClip* clip8 = Silent("get8.wav", SF_FORMAT_PCM_U8, 2);
    ASSERT_EQ(clip8->m_Format, AudioKit::kSoundFormatPcm8);
    // The file holds unsigned 8-bit samples but the loaded sound holds signed ones: 0x80 is -128
    // and reads as -1.0, where unsigned it would be silence.
    StoreBytes(*clip8, {0x80, 0x7F});
    float read8[2] = {};
    clip8->GetData(read8, 2, 0);
    EXPECT_FLOAT_EQ(read8[0], -1.0f);
    EXPECT_FLOAT_EQ(read8[1], 0.9921875f);

    AudioClip* clip24 = Silent("get24.wav", SF_FORMAT_PCM_24, 2);
    ASSERT_EQ(clip24->m_Format, AudioKit::kSoundFormatPcm24);
    // Two three-byte samples, low byte first: 0x800000 is the lowest value, -1.0, and 0x7FFFFF is
    // 8388607 / 8388608.
    StoreBytes(*clip24, {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F});
    float read24[2] = {};
    clip24->GetData(read24, 2, 0);
    EXPECT_FLOAT_EQ(read24[0], -1.0f);
    EXPECT_FLOAT_EQ(read24[1], 0.99999988f);
    // Writing 24 bits stores the inverse of the read.
    const float quarter[] = {0.25f, -0.25f};
    clip24->SetData(quarter, 2, 0);
    // 0.25 * 8388608 is 0x200000, and its negative in 24-bit two's complement is 0xE00000.
    EXPECT_EQ(StoredBytes(*clip24), (std::vector<uint8_t>{0x00, 0x00, 0x20, 0x00, 0x00, 0xE0}));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(s_Entries.empty()) << s_Entries.front().message;
}

TEST_F(ClipSampleTest, LongArraysWarnAndAnOffsetNearTheEndWrapsToTheStart)
{
    audio->AfterLoad(0);
    AudioClip* clip = Silent("wrap.wav", SF_FORMAT_PCM_16, 4);
    const float longer[] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    // Six values go to a clip of four frames: the first four are stored and the other two are the
    // ones reported as discarded.
    clip->SetData(longer, 6, 0);
    EXPECT_EQ(Count("Data too long to fit the audioclip: clip. 2 sample(s) discarded", kLogTypeWarning), 1);
    float read[6] = {9, 9, 9, 9, 9, 9};
    clip->GetData(read, 6, 0);
    EXPECT_EQ(Count("Data longer than the AudioClip: clip. 4 sample(s) copied", kLogTypeWarning), 1);
    EXPECT_FLOAT_EQ(read[3], 0.5f);
    EXPECT_EQ(read[4], 9.0f); // past the clip's length nothing is written

    // Frames 3 and then 0, 1: the second region continues the source.
    const float wrap[] = {-0.25f, 0.25f, -0.5f};
    clip->SetData(wrap, 3, 3);
    const std::vector<uint8_t> stored = StoredBytes(*clip);
    EXPECT_EQ(Sample16(stored, 3), -8192);
    EXPECT_EQ(Sample16(stored, 0), 8192);
    EXPECT_EQ(Sample16(stored, 1), -16384);
    // Frame 2 lies outside the wrapped write and keeps the 0.5 of the first SetData.
    EXPECT_EQ(Sample16(stored, 2), 16384);
    // Reading across the end with the exact request gives both regions in order.
    float across[3] = {};
    clip->GetData(across, 3, 3);
    EXPECT_FLOAT_EQ(across[0], -0.25f);
    EXPECT_FLOAT_EQ(across[1], 0.25f);
    EXPECT_FLOAT_EQ(across[2], -0.5f);

    // An offset outside the clip: the kit refuses the lock, and the entry is
    // the kit's text alone, for both directions.
    s_Entries.clear();
    clip->SetData(wrap, 1, 40);
    clip->GetData(across, 1, 40);
    // One entry for each direction. The clear above is needed because the two length warnings
    // would be counted as well.
    ASSERT_EQ(s_Entries.size(), 2u);
    for (const LoggedEntry& entry : s_Entries)
    {
        EXPECT_EQ(entry.message, (AudioKit::ErrorString)(AudioKit::kErrInvalidParam));
        EXPECT_EQ(entry.mode, kLogTypeError);
    }
}

TEST_F(ClipSampleTest, ScriptClipSizesStreamsAndRefusals)
{
    audio->AfterLoad(0);
    AudioClip* clip = NewClip();
    // The last argument asks for a stream. The 44100 samples are counted per channel, so two
    // channels at 44100 Hz last one second and not half of one.
    ASSERT_TRUE(clip->InitFromScript("made", 44100, 2, 44100, false, false));
    ASSERT_NE(clip->GetSound(), nullptr) << audio->GetLastErrorString();
    EXPECT_TRUE(clip->IsScriptCreated());
    EXPECT_EQ(clip->GetSampleCount(), 44100u);
    EXPECT_EQ(clip->GetFrequency(), 44100);
    EXPECT_EQ(clip->GetChannelCount(), 2);
    EXPECT_FLOAT_EQ(clip->GetLengthSeconds(), 1.0f);
    EXPECT_STREQ(clip->GetName(), "made");
    // Only these two mode bits are compared: the sound is made by the user's settings and is not a
    // stream.
    EXPECT_EQ(clip->GetSoundMode() & (AudioKit::kModeOpenUser | AudioKit::kModeCreateStream),
              unsigned(AudioKit::kModeOpenUser));
    // Without a managed reader the clip is silence; it still takes data.
    float frame[2] = {0.25f, -0.25f};
    // The length and the offset count frames, so a length of 1 moves two floats of this stereo
    // clip, and both come back below.
    clip->SetData(frame, 1, 100);
    float back[2] = {};
    clip->GetData(back, 1, 100);
    EXPECT_FLOAT_EQ(back[0], 0.25f);
    EXPECT_FLOAT_EQ(back[1], -0.25f);

    AudioClip* streamed = NewClip();
    ASSERT_TRUE(streamed->InitFromScript("streamed", 1000, 1, 22050, false, true));
    EXPECT_TRUE(streamed->IsStream());
    // On a stream each direction logs its own error and moves nothing.
    streamed->SetData(frame, 1, 0);
    streamed->GetData(back, 1, 0);
    EXPECT_EQ(Count("Cannot set data on streamed sample", kLogTypeError), 1);
    EXPECT_EQ(Count("Cannot get data from streamed sample", kLogTypeError), 1);

    struct Bad
    {
        int samples, channels, frequency;
    };
    // Zero and negative channels, a zero frequency, a negative length, and a length that is too
    // big only once multiplied: 0x7FFFFFFF samples times 2 channels no longer fits a signed 32-bit
    // number.
    const Bad bad[] = {{100, 0, 44100}, {100, -1, 44100}, {100, 1, 0}, {-5, 1, 44100}, {0x7FFFFFFF, 2, 44100}};
    for (const Bad& b : bad)
    {
        s_Entries.clear();
        AudioClip* refused = NewClip();
        EXPECT_FALSE(refused->InitFromScript("bad", b.samples, b.channels, b.frequency, false, false));
        EXPECT_EQ(refused->GetSound(), nullptr);
        EXPECT_EQ(Count("is not a valid clip", kLogTypeError), 1) << b.channels;
        // No sound, no channels: sample access does nothing and divides by nothing.
        refused->SetData(frame, 1, 0);
        refused->GetData(back, 1, 0);
        // The single entry is the one from InitFromScript; the two sample calls on the soundless
        // clip must add none.
        EXPECT_EQ(s_Entries.size(), 1u);
    }
}

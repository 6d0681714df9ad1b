// Audio clips: the sound-mode table, sounds from memory and from a resource
// file window, stream instances, lengths, and the load and restart paths.
#include "tests/Runtime/Audio/AudioTestFixture.h"
#include "tests/support/audio/SoundFixtures.h"

#include "Runtime/Serialize/FileCache.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <fstream>

using namespace AudioKitTest;

namespace
{
// The base follows the clip's 3D flag; the expected modes below add further bits to one of these
// two.
const unsigned kBase3D = 0x4008012;
const unsigned kBase2D = 0x400800A;

std::vector<uint8_t> Wav(const char* name, size_t frames)
{
    // One channel at 44100 frames a second, so 4410 frames last 0.1 seconds.
    return WriteSoundFile(FixturePath(name), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, TestSignal16(frames, 1));
}
} // namespace

TEST_F(AudioTest, SoundModeTableAndWhichClipsKeepTheirBytes)
{
    // This call brings the sound system up; before it, LoadSound fails.
    audio->AfterLoad(0);
    const std::vector<uint8_t> wav = Wav("mode.wav", 4410);
    const std::vector<uint8_t> mp3 = WriteSoundFile(FixturePath("mode.mp3"), SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III,
                                                    1, 44100, TestSignal16(44100, 1));
    const std::vector<uint8_t> ogg = WriteSoundFile(FixturePath("mode.ogg"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1,
                                                    44100, TestSignal16(44100, 1));
    // The mp3 and ogg rows need encoded data, so there is no point in going on with an empty file.
    ASSERT_FALSE(mp3.empty());
    ASSERT_FALSE(ogg.empty());
    struct Case
    {
        const char* name;
        const std::vector<uint8_t>* bytes;
        int type;
        int stream;
        bool threeD;
        unsigned mode;
        bool keepsBytes;
    };
    // The mp3 and ogg rows have the same stream value 1 and still differ: the type decides whether
    // 0x200 or 0x80 is added, and the row with 0x80 is the one that keeps its bytes.
    const Case cases[] = {
        {"3D sample", &wav, AudioKit::kSoundTypeWav, 0, true, kBase3D | 0x40 | 0x800, false},
        {"2D sample", &wav, AudioKit::kSoundTypeWav, 0, false, kBase2D | 0x40 | 0x800, false},
        {"mp3 compressed", &mp3, AudioKit::kSoundTypeMpeg, 1, true, kBase3D | 0x40 | 0x800 | 0x200, false},
        {"ogg stream from memory", &ogg, AudioKit::kSoundTypeOggVorbis, 1, true, kBase3D | 0x40 | 0x800 | 0x80, true},
    };
    for (const Case& c : cases)
    {
        AudioClip* clip = MakeClip(*c.bytes, c.type, c.stream, c.threeD);
        EXPECT_EQ(clip->GetSoundMode(), c.mode) << c.name;
        ASSERT_TRUE(clip->LoadSound()) << c.name << ": " << audio->GetLastErrorString();
        // A clip that streams from memory goes on reading its bytes while it plays, so they must
        // stay. The other clips drop theirs once the sound is made.
        EXPECT_EQ(clip->GetAudioData().empty(), !c.keepsBytes) << c.name;
        // Loading a stream already makes its first instance; the other clips have none.
        EXPECT_EQ(clip->GetStreamInstanceCount(), c.keepsBytes ? 1u : 0u) << c.name;
        EXPECT_EQ(clip->GetFrequency(), 44100) << c.name;
        EXPECT_EQ(clip->GetChannelCount(), 1) << c.name;
        EXPECT_FALSE(clip->CreateChannel().isNull()) << c.name;
    }
}

TEST_F(AudioTest, LengthOfAClipAndOfOneWithoutSound)
{
    audio->AfterLoad(0);
    AudioClip* clip = MakeClip(Wav("len.wav", 110250), AudioKit::kSoundTypeWav, 0);
    ASSERT_TRUE(clip->LoadSound());
    // 110250 frames / 44100 per second = 2.5 seconds.
    EXPECT_FLOAT_EQ(clip->GetLengthSeconds(), 2.5f);
    EXPECT_EQ(clip->GetSampleCount(), 110250u);
    EXPECT_EQ(clip->GetBitsPerSample(), 16);
    EXPECT_GT(clip->GetMemorySize(), 0u);

    // A clip with no bytes gets no sound, and its getters then answer 0 and its channel is null
    // rather than failing.
    AudioClip* empty = MakeClip({}, 0, 0);
    EXPECT_FALSE(empty->LoadSound());
    EXPECT_EQ(empty->GetLengthSeconds(), 0.0f);
    EXPECT_EQ(empty->GetSampleCount(), 0u);
    EXPECT_EQ(empty->GetMemorySize(), 0u);
    EXPECT_TRUE(empty->CreateChannel().isNull());
}

TEST_F(AudioTest, ThreeStreamPlaysMakeThreeInstancesAndAnEndedOneIsReused)
{
    audio->AfterLoad(0);
    const std::vector<uint8_t> ogg = WriteSoundFile(FixturePath("streams.ogg"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1,
                                                    44100, TestSignal16(44100, 1));
    AudioClip* clip = MakeClip(ogg, AudioKit::kSoundTypeOggVorbis, AudioClip::kCompressedInMemory);
    ASSERT_TRUE(clip->LoadSound());
    AudioKit::Channel channels[3];
    // The first play takes the instance that loading made, so three plays end with three
    // instances, not four.
    for (AudioKit::Channel& channel : channels)
    {
        channel = clip->CreateChannel();
        ASSERT_FALSE(channel.isNull());
    }
    EXPECT_EQ(clip->GetStreamInstanceCount(), 3u);
    // The first play ends: the next play takes its instance back.
    channels[0].stop();
    AudioKit::Channel again = clip->CreateChannel();
    EXPECT_FALSE(again.isNull());
    // Still three: the stopped play's instance was used again, and no fourth was made.
    EXPECT_EQ(clip->GetStreamInstanceCount(), 3u);
    bool playing = false, paused = false;
    channels[1].isPlaying(&playing);
    channels[1].getPaused(&paused);
    // A channel whose instance had been taken over would be neither playing nor paused.
    EXPECT_TRUE(playing || paused) << "a busy instance was taken";

    clip->ReleaseSounds();
    EXPECT_EQ(clip->GetStreamInstanceCount(), 0u);
    EXPECT_EQ(clip->GetSound(), nullptr);
}

TEST_F(AudioTest, ResourceFileClipStreamsItsWindowAndAWindowPastTheEndReadsNothing)
{
    audio->AfterLoad(0);
    const std::vector<uint8_t> wav = Wav("res.wav", 22050);
    const std::string path = FixturePath("level.resS");
    // The 100 filler bytes put the sound away from the start of the file, so a reader that ignored
    // the offset would meet them in place of the WAV header.
    std::vector<uint8_t> file(100, 0xEE);
    file.insert(file.end(), wav.begin(), wav.end());
    WriteBytes(path, file);

    AudioClip* clip = MakeClip({}, AudioKit::kSoundTypeWav, AudioClip::kStreamFromResource);
    clip->SetResource(path, 100, uint32_t(wav.size()));
    // Streaming from a file adds 0x80, as streaming from memory does, but leaves out 0x800.
    EXPECT_EQ(clip->GetSoundMode(), kBase3D | 0x40 | 0x80);
    const AudioKit::CreateSoundExInfo info = clip->GetSoundInfo();
    EXPECT_EQ(info.fileOffset, 100u);
    EXPECT_EQ(info.length, unsigned(wav.size()));
    ASSERT_TRUE(clip->LoadSound()) << audio->GetLastErrorString();
    // 22050 frames / 44100 = 0.5 seconds, so the length comes from the window's own header.
    EXPECT_FLOAT_EQ(clip->GetLengthSeconds(), 0.5f);
    EXPECT_FALSE(clip->CreateChannel().isNull());

    AudioClip* past = MakeClip({}, AudioKit::kSoundTypeWav, AudioClip::kStreamFromResource);
    past->SetName("past");
    // The size still fits the whole sound, but starting at 200 instead of 100 makes the window end
    // 100 bytes past the end of the file.
    past->SetResource(path, 200, uint32_t(wav.size()));
    EXPECT_FALSE(past->LoadSound());
    // The failure is logged once, and the message names both the clip and the file.
    ASSERT_EQ(s_Entries.size(), 1u);
    EXPECT_NE(s_Entries[0].message.find("'past'"), std::string::npos) << s_Entries[0].message;
    EXPECT_NE(s_Entries[0].message.find(path), std::string::npos);
    EXPECT_EQ(past->GetSound(), nullptr);
}

TEST_F(AudioTest, FailedCreationKeepsTheBytesAndTheNextRestartMakesTheSound)
{
    // No sound system yet: creation fails and the bytes stay.
    AudioClip* clip = MakeClip(Wav("late.wav", 4410), AudioKit::kSoundTypeWav, 0);
    EXPECT_FALSE(clip->LoadSound());
    EXPECT_FALSE(clip->GetAudioData().empty());
    audio->AfterLoad(0);
    // The restart makes sounds again from the bytes the clips still hold, which is why a failed
    // creation must not throw them away.
    audio->RestartSoundSystem();
    ASSERT_NE(clip->GetSound(), nullptr);
    EXPECT_TRUE(clip->GetAudioData().empty());
    EXPECT_FALSE(clip->CreateChannel().isNull());
}

TEST_F(AudioTest, BothLoadHooksLeaveOneSound)
{
    audio->AfterLoad(0);
    AudioClip* clip = MakeClip(Wav("hooks.wav", 4410), AudioKit::kSoundTypeWav, 0);
    // The threaded hook alone makes the sound; the later calls must return the same pointer, as a
    // second sound would leave earlier users with the wrong one.
    clip->AfterLoadThreaded();
    AudioKit::Sound* first = clip->GetSound();
    ASSERT_NE(first, nullptr);
    clip->AfterLoad(2); // after a threaded load: nothing more
    EXPECT_EQ(clip->GetSound(), first);
    clip->AfterLoad(0); // both hooks ran: the sound made by the first stays
    EXPECT_EQ(clip->GetSound(), first);
    EXPECT_FALSE(clip->CreateChannel().isNull());
}

TEST_F(AudioTest, ClipFieldsRoundTripThroughTheBinaryTransfer)
{
    // Five bytes are not a multiple of four, so the padding after the array is tested too. The
    // clip is never loaded, so its bytes are still there to be written.
    AudioClip* clip = MakeClip({1, 2, 3, 4, 5}, AudioKit::kSoundTypeOggVorbis, 1, false);
    clip->m_Format = 2;
    clip->m_UseHardware = true;
    dynamic_array<uint8_t> bytes(kMemSerializationTemp);
    WriteObjectToBytes(*clip, bytes, 0);
    AudioClip* read =
        static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ReadObjectFromBytes(*read, bytes, 0);
    EXPECT_STREQ(read->GetName(), "clip");
    EXPECT_EQ(read->m_Format, 2);
    EXPECT_EQ(read->m_Type, AudioKit::kSoundTypeOggVorbis);
    EXPECT_FALSE(read->m_3D);
    EXPECT_TRUE(read->m_UseHardware);
    EXPECT_EQ(read->m_Stream, 1);
    EXPECT_EQ(read->GetAudioData(), (std::vector<UInt8>{1, 2, 3, 4, 5}));
    // name (4 + 4 bytes), format, type, two bools aligned, stream, count, 5 bytes aligned.
    EXPECT_EQ(bytes.size(), 8u + 4 + 4 + 4 + 4 + 4 + 8);
}

TEST_F(AudioTest, AStreamedClipReadsItsResourceWindowInPlaceOfTheArray)
{
    audio->AfterLoad(0);
    const std::vector<uint8_t> wav = Wav("read.wav", 4410);
    const std::string path = FixturePath("read.resS");
    std::vector<uint8_t> file(16, 0);
    // The sound starts at byte 16, matching the offset written into the object's data below.
    file.insert(file.end(), wav.begin(), wav.end());
    WriteBytes(path, file);

    // The object's bytes: name "c", format, type, 3D, hardware, stream 2,
    // then "ri_size" and "ri_offset".
    dynamic_array<uint8_t> bytes(kMemSerializationTemp);
    // Writes the value with its lowest byte first.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    };
    put32(1);
    // The name's single letter and its three bytes of padding, written as one number.
    put32('c');
    put32(0);
    put32(AudioKit::kSoundTypeWav);
    // The lowest byte is m_3D and the next one m_UseHardware; the upper two are the padding.
    put32(0x0001); // m_3D true, m_UseHardware false, aligned
    put32(2);
    // For stream value 2 these two numbers stand where the byte count and the array would
    // otherwise be.
    put32(uint32_t(wav.size()));
    put32(16);

    ResourceImage streamed(path, true);
    AudioClip* clip =
        static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    // The third image is the one a streamed clip takes its path from; the first two are not needed
    // here.
    transfer.SetResourceImages(nullptr, nullptr, &streamed);
    transfer.GetCachedReader().BeginRead(reader, 0, bytes.size());
    clip->ReadBinary(transfer);
    // The end position equals the size, so the read used up the whole data and no array was
    // expected after the offset.
    EXPECT_EQ(transfer.GetCachedReader().EndRead(), bytes.size());
    EXPECT_EQ(clip->GetResourcePath(), path);
    EXPECT_EQ(clip->GetResourceOffset(), 16u);
    EXPECT_EQ(clip->GetResourceSize(), uint32_t(wav.size()));
    EXPECT_TRUE(clip->GetAudioData().empty());
    ASSERT_TRUE(clip->LoadSound()) << audio->GetLastErrorString();
    // 4410 frames / 44100 = 0.1 seconds, so the sound was found at its offset in the file.
    EXPECT_FLOAT_EQ(clip->GetLengthSeconds(), 0.1f);
    EXPECT_FALSE(clip->CreateChannel().isNull());
    EXPECT_TRUE(s_Entries.empty());
}

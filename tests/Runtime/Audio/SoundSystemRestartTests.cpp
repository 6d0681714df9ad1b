// Closing and restarting the sound system with sources, one-shots, a
// looping clip and a reverb zone in use: the close leaves no kit object of
// the engine's behind (counted through the kit), and sources play again,
// audibly, after the restart.
#include "tests/Runtime/Audio/AudioSourceTestFixture.h"

#include "Runtime/Audio/AudioReverbZone.h"

TEST_F(AudioSourceTest, CloseReleasesEveryKitObjectAndSourcesAreHeardAfterTheRestart)
{
    StartManual(44100);
    // FLAC kept compressed in memory streams, so the clip keeps its bytes
    // and can make its sound again after the restart.
    const std::vector<uint8_t> flac =
        AudioKitTest::WriteSoundFile(AudioKitTest::FixturePath("restart.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1,
                                     44100, std::vector<int16_t>(44100, 12000));
    AudioClip* clip = MakeClip(flac, AudioKit::kSoundTypeFlac, AudioClip::kCompressedInMemory, false);
    ASSERT_TRUE(clip->LoadSound()) << audio->GetLastErrorString();
    ASSERT_TRUE(clip->IsStream());
    AudioSource* source = MakeSource("looping", clip);
    source->SetLoop(true);
    AudioSource* other = MakeSource("shots", clip);
    AudioReverbZone* zone =
        static_cast<AudioReverbZone*>(ProduceObject<AudioReverbZone>(kMemBaseObject, kCreateObjectDefault));
    zone->AddToManager();
    ASSERT_FALSE(zone->GetReverb().isNull());
    source->Play(0);
    other->PlayOneShot(*clip, 1.0f);
    audio->Update();
    Kit().waitStreamsIdle(1000);
    Step(4096);
    AudioKit::System::ObjectCounts live{}, freed{};
    Kit().getObjectCounts(&live, nullptr);
    EXPECT_GE(live.groups, 6) << "master, additional, two per source";
    EXPECT_EQ(live.reverbs, 1);
    EXPECT_GE(live.channels, 2);

    audio->CloseSoundSystem();
    EXPECT_TRUE(audio->GetMasterGroup().isNull());
    EXPECT_TRUE(audio->GetAdditionalGroup().isNull());
    EXPECT_TRUE(zone->GetReverb().isNull());
    ASSERT_EQ(Kit().getObjectCounts(&live, &freed), AudioKit::kOk);
    EXPECT_EQ(live.sounds, 0) << "the clips released their sounds";
    EXPECT_EQ(freed.groups, 1) << "only the kit's own master group was left to the close";
    EXPECT_EQ(freed.dsps, 0);
    EXPECT_EQ(freed.reverbs, 0);
    EXPECT_EQ(freed.channels, 0);
    EXPECT_FALSE(source->IsPlaying());

    // The restart reopens the same WAV output: what it writes is the sound
    // after the restart.
    audio->RestartSoundSystem();
    ASSERT_TRUE(audio->IsSoundSystemRunning());
    EXPECT_FALSE(audio->GetMasterGroup().isNull());
    EXPECT_FALSE(zone->GetReverb().isNull()) << "the zone's reverb is made again";
    EXPECT_GT(clip->GetStreamInstanceCount(), 0u) << "the clip's sound is made again";
    source->Play(0);
    audio->Update();
    EXPECT_TRUE(source->IsPlaying());
    mixed = 0;
    for (int block = 0; block < 8; ++block)
    {
        Kit().waitStreamsIdle(1000);
        Step(1024);
    }
    zone->RemoveFromManager();
    const std::vector<float> out = Finish();
    ASSERT_GE(out.size(), size_t(8192 * 2));
    EXPECT_GT(Rms(out, 0, 1024, 4096), 0.1) << "the source is heard after the restart";
    DeleteObjectWithLabel(zone);
}

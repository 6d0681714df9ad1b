// The audio manager: settings, start-up over the kit, close and restart, the
// pause switch and the sound helpers.
#include "tests/Runtime/Audio/AudioTestFixture.h"
#include "tests/support/audio/SoundFixtures.h"

#include <SDL.h>

#include <cstdlib>

using namespace AudioKitTest;

// The fixture leaves the manager unstarted, so the system pointer is still null here. Tests that
// need sound call AfterLoad or StartSoundSystem themselves, and can change the settings before
// doing so.
TEST_F(AudioTest, FreshManagerHoldsTheDefaultSettings)
{
    EXPECT_EQ(audio->m_Volume, 1.0f);
    EXPECT_EQ(audio->m_RolloffScale, 1.0f);
    EXPECT_EQ(audio->m_SpeedOfSound, 347.0f);
    EXPECT_EQ(audio->m_DopplerFactor, 1.0f);
    EXPECT_EQ(audio->m_DefaultSpeakerMode, 2);
    EXPECT_EQ(audio->m_DSPBufferSize, 0);
    EXPECT_EQ(audio->GetSystem(), nullptr);
    EXPECT_FALSE(audio->IsPaused());
}

TEST_F(AudioTest, AfterLoadStartsTheSystemAndAppliesTheSettings)
{
    audio->m_Volume = 0.5f;
    audio->m_DopplerFactor = 2.0f;
    audio->m_RolloffScale = 3.0f;
    // Pause is set before the load to show that loading clears it. The three settings above, in
    // contrast, must survive and reach the kit.
    audio->SetPaused(true);
    audio->AfterLoad(0);
    ASSERT_TRUE(audio->IsSoundSystemRunning());
    // The streamed text is evaluated only when the check fails, that is when the list has an
    // entry, so front() is not reached on an empty list.
    EXPECT_TRUE(s_Entries.empty()) << s_Entries.front().message;
    EXPECT_FALSE(audio->IsPaused());
    EXPECT_EQ(audio->GetAppliedVolume(), 0.5f);
    // The volume is checked in two places, the value the manager remembers as applied and the one
    // the master group really holds, so the two cannot drift apart unnoticed.
    float volume = 0.0f;
    audio->GetMasterGroup().getVolume(&volume);
    EXPECT_EQ(volume, 0.5f);
    float doppler = 0, distance = 0, rolloff = 0;
    audio->GetSystem()->get3DSettings(&doppler, &distance, &rolloff);
    EXPECT_EQ(doppler, 2.0f);
    EXPECT_EQ(distance, 1.0f);
    EXPECT_EQ(rolloff, 3.0f);
    EXPECT_FALSE(audio->GetAdditionalGroup().isNull());
    // The script buffers: 4096 reader floats, block length x channels for filters.
    EXPECT_EQ(audio->GetScriptReaderCapacity(), 4096);
    // This check must stand beside the next one, because a capacity of 0 would also leave
    // remainder 0. With 1024-frame blocks and 2 channels, for example, 2048 % 1024 is 0.
    EXPECT_GT(audio->GetScriptFilterCapacity(), 0);
    EXPECT_EQ(audio->GetScriptFilterCapacity() % int(audio->GetDSPBufferLength()), 0);
}

// The first start runs with the size left at 0, to learn the block length the kit picks for
// itself. The second must then show a configured length in its place.
TEST_F(AudioTest, DSPBufferSizeIsSetOnlyWhenConfigured)
{
    audio->AfterLoad(0);
    ASSERT_TRUE(audio->IsSoundSystemRunning());
    unsigned kitOwn = 0;
    int buffers = 0;
    audio->GetSystem()->getDSPBufferSize(&kitOwn, &buffers);
    audio->CloseSoundSystem();

    // The size is picked to differ from the kit's own, or the check would pass even if the setting
    // were ignored. An own length of 512 gives 256, any other gives 512.
    audio->m_DSPBufferSize = 512 == kitOwn ? 256 : 512;
    ASSERT_TRUE(audio->StartSoundSystem());
    unsigned length = 0;
    audio->GetSystem()->getDSPBufferSize(&length, &buffers);
    EXPECT_EQ(length, unsigned(audio->m_DSPBufferSize));
    EXPECT_EQ(buffers, 4);
    EXPECT_EQ(audio->GetDSPBufferLength(), length);
}

TEST_F(AudioTest, SpeakerModeFollowsTheDriverExceptTheMatrixMode)
{
    struct Case
    {
        // Setting 6 comes out as the driver's 2, while 7, the matrix mode, passes through although
        // the driver still reports 2. Setting 1 is not raised to the driver's mode.
        int setting;
        int expectedKitMode;
    };
    // The dummy driver reports stereo.
    const Case cases[] = {{6, 2}, {7, 7}, {2, 2}, {1, 1}};
    for (const Case& c : cases)
    {
        // On the first pass nothing has been started yet, so closing must also work with a null
        // system. On later passes it ends the previous run, so that the new setting is used at the
        // next start.
        audio->CloseSoundSystem();
        audio->m_DefaultSpeakerMode = c.setting;
        ASSERT_TRUE(audio->StartSoundSystem()) << c.setting;
        EXPECT_EQ(audio->GetDriverSpeakerMode(), 2);
        int mode = -1;
        audio->GetSystem()->getSpeakerMode(&mode);
        EXPECT_EQ(mode, c.expectedKitMode) << "setting " << c.setting;
        // The active mode goes back to the setting, so a load does not restart.
        EXPECT_EQ(audio->GetActiveSpeakerMode(), c.setting);
    }
    EXPECT_TRUE(s_Entries.empty());
}

TEST_F(AudioTest, UnknownDriverNameStillStartsWithoutErrors)
{
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because a later setenv may invalidate the pointer getenv returned. After
    // that the pointer serves only to tell whether the variable was set at all.
    const std::string saved = previous != nullptr ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    audio->AfterLoad(0);
    if (previous != nullptr)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(audio->IsSoundSystemRunning());
    EXPECT_TRUE(s_Entries.empty()) << s_Entries.front().message;
}

TEST_F(AudioTest, CloseKeepsTheSystemHandleAndASecondCloseReleasesNothing)
{
    audio->AfterLoad(0);
    AudioKit::System* system = audio->GetSystem();
    ASSERT_NE(system, nullptr);
    const std::vector<int16_t> signal = TestSignal16(4410, 1);
    // A clip with a loaded sound is needed here, so that the null sound after the close shows the
    // close took it away.
    AudioClip* clip = MakeClip(WriteSoundFile(FixturePath("close.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, signal),
                               AudioKit::kSoundTypeWav, AudioClip::kDecompressOnLoad);
    ASSERT_TRUE(clip->LoadSound());

    audio->CloseSoundSystem();
    // A non-null system therefore does not mean that sound is running; IsSoundSystemRunning has to
    // be asked. The later start uses the same handle again.
    EXPECT_EQ(audio->GetSystem(), system);
    EXPECT_FALSE(audio->IsSoundSystemRunning());
    EXPECT_TRUE(audio->GetMasterGroup().isNull());
    EXPECT_TRUE(audio->GetAdditionalGroup().isNull());
    EXPECT_EQ(clip->GetSound(), nullptr);
    audio->CloseSoundSystem();
    EXPECT_EQ(audio->GetSystem(), system);
    // Without a running system the helpers make nothing.
    EXPECT_EQ(audio->PlaySound(nullptr, true), AudioKit::Channel());
    AudioKit::CreateSoundExInfo info{};
    info.size = sizeof info;
    EXPECT_EQ(audio->CreateSound("x", info, AudioKit::kModeOpenMemory, false), nullptr);

    ASSERT_TRUE(audio->StartSoundSystem());
    EXPECT_EQ(audio->GetSystem(), system);
}

TEST_F(AudioTest, FailedCreationKeepsTheKitErrorAndLogsNothing)
{
    audio->AfterLoad(0);
    const std::vector<uint8_t> junk(64, 0x5A);
    AudioKit::CreateSoundExInfo info{};
    info.size = sizeof info;
    info.length = unsigned(junk.size());
    EXPECT_EQ(audio->CreateSound(reinterpret_cast<const char*>(junk.data()), info,
                                 AudioKit::kModeOpenMemory | AudioKit::kModeSoftware, false),
              nullptr);
    // A failed creation is reported only through the null result and the stored error, so a caller
    // that wants a log entry must write it. The text ends in a space, as it does in the start-up
    // messages.
    EXPECT_EQ(audio->GetLastError(), AudioKit::kErrFormat);
    EXPECT_EQ(audio->GetLastErrorString(), "Unsupported file or audio format. ");
    EXPECT_TRUE(s_Entries.empty());
}

TEST_F(AudioTest, CreateSoundTurnsLoopOff)
{
    audio->AfterLoad(0);
    const std::vector<uint8_t> wav =
        WriteSoundFile(FixturePath("loop.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, TestSignal16(441, 1));
    AudioKit::CreateSoundExInfo info{};
    info.size = sizeof info;
    info.length = unsigned(wav.size());
    // The request asks for a normal loop on purpose: the mode read back must have that flag
    // replaced by loop off.
    AudioKit::Sound* sound = audio->CreateSound(reinterpret_cast<const char*>(wav.data()), info,
                                                AudioKit::kModeOpenMemory | AudioKit::kModeLoopNormal, false);
    ASSERT_NE(sound, nullptr);
    unsigned mode = 0;
    sound->getMode(&mode);
    EXPECT_TRUE(mode & AudioKit::kModeLoopOff);
    EXPECT_FALSE(mode & AudioKit::kModeLoopNormal);
    AudioKit::Channel channel = audio->PlaySound(sound, true);
    EXPECT_FALSE(channel.isNull());
    bool paused = false;
    channel.getPaused(&paused);
    EXPECT_TRUE(paused);
    // No clip holds this sound, so the test that created it releases it.
    sound->release();
}

TEST_F(AudioTest, DeviceListCallbackReselectsTheFirstDriver)
{
    audio->AfterLoad(0);
    AudioKit::System* system = audio->GetSystem();
    // Other callback types are ignored; a change of the list selects driver 0.
    EXPECT_EQ(AudioManager::OnDeviceListChanged(system, 1, nullptr, nullptr), AudioKit::kOk);
    EXPECT_EQ(AudioManager::OnDeviceListChanged(system, AudioKit::kSystemCallbackDeviceListChanged, nullptr, nullptr),
              AudioKit::kOk);
    int driver = -1;
    system->getDriver(&driver);
    EXPECT_EQ(driver, 0);
    EXPECT_TRUE(s_Entries.empty());
}

TEST_F(AudioTest, RestartRebuildsTheClipsSounds)
{
    audio->AfterLoad(0);
    const std::vector<uint8_t> ogg = WriteSoundFile(FixturePath("restart.ogg"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1,
                                                    44100, TestSignal16(44100, 1));
    AudioClip* clip = MakeClip(ogg, AudioKit::kSoundTypeOggVorbis, AudioClip::kCompressedInMemory);
    ASSERT_TRUE(clip->LoadSound());
    // LoadSound is not called again after this. Closing drops a clip's sound, so the one found
    // below must have been made by the restart itself.
    audio->RestartSoundSystem();
    EXPECT_TRUE(audio->IsSoundSystemRunning());
    ASSERT_NE(clip->GetSound(), nullptr);
    EXPECT_FALSE(clip->CreateChannel().isNull());
}

TEST_F(AudioTest, StartUpFailuresLogTheStepsMessageWithTheKitsText)
{
    // A block length the kit refuses ends start-up with an error.
    audio->m_DSPBufferSize = 8;
    EXPECT_FALSE(audio->StartSoundSystem());
    EXPECT_FALSE(audio->IsSoundSystemRunning());
    ASSERT_EQ(s_Entries.size(), 1u);
    EXPECT_EQ(s_Entries[0].message,
              "FMOD failed to set DSP Buffer size ... An invalid parameter was passed to this function. ");
    EXPECT_EQ(s_Entries[0].mode, kLogTypeError);
    EXPECT_EQ(audio->GetLastError(), AudioKit::kErrInvalidParam);
    EXPECT_EQ(audio->PlaySound(nullptr, false), AudioKit::Channel());

    // A speaker mode the kit refuses only warns, and start-up goes on.
    s_Entries.clear();
    // Size 0 skips the step that has just failed, so the start gets as far as the speaker mode. No
    // close is needed between a failed start and the next one.
    audio->m_DSPBufferSize = 0;
    audio->m_DefaultSpeakerMode = -1;
    EXPECT_TRUE(audio->StartSoundSystem());
    EXPECT_TRUE(audio->IsSoundSystemRunning());
    ASSERT_EQ(s_Entries.size(), 1u);
    EXPECT_EQ(s_Entries[0].message,
              "FMOD failed to set speaker mode ... The speaker mode is not one of the supported modes. ");
    EXPECT_EQ(s_Entries[0].mode, kLogTypeWarning);
}

TEST_F(AudioTest, EachStartUpStepFailingLogsItsMessageWithTheKitsText)
{
    struct Case
    {
        const char* operation;
        const char* message;
        bool noDriver;
    };
    // Some steps share a message, such as System_Create, init and setStreamBufferSize, so the
    // checks also print the operation's name. The setOutput step is reached only when no driver is
    // found, hence the flag on that row.
    const Case cases[] = {
        {"System_Create", "FMOD failed to initialize ... ", false},
        {"getNumDrivers", "FMOD failed to getting number of drivers fails ... ", false},
        {"setOutput", "FMOD failed to initialize nosound device... ", true},
        {"getDriver", "FMOD failed to get driver capabilities ... ", false},
        {"getDriverCaps", "FMOD failed to get driver capabilities ... ", false},
        {"setDSPBufferSize", "FMOD failed to set DSP Buffer size ... ", false},
        {"init", "FMOD failed to initialize ... ", false},
        {"setStreamBufferSize", "FMOD failed to initialize ... ", false},
        {"setCallback", "FMOD failed to setup system callbacks ... ", false},
        {"set3DRolloffCallback", "FMOD failed to setup channel callbacks ... ", false},
        {"getMasterChannelGroup", "FMOD failed to setup channel groups ... ", false},
        {"createChannelGroup", "FMOD failed to setup channel groups ... ", false},
    };
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous != nullptr ? previous : "";
    for (const Case& c : cases)
    {
        // A fresh manager each time, so that System_Create runs.
        SetManagerByIndex(kAudioManager, nullptr);
        DeleteObjectWithLabel(audio);
        audio = static_cast<AudioManager*>(
            Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kAudioManager, audio);
        // The block length is set only when configured, so without a size here the
        // setDSPBufferSize row would have nothing to fail.
        audio->m_DSPBufferSize = 1024;
        if (c.noDriver)
            setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        s_Entries.clear();
        AudioKit::Debug_FailOperation(c.operation, AudioKit::kErrInvalidHandle);
        EXPECT_FALSE(audio->StartSoundSystem()) << c.operation;
        // The forced failure is lifted and the driver variable restored before the ASSERT below,
        // which leaves the test when it fails and would otherwise carry both into later tests.
        AudioKit::Debug_FailOperation(nullptr, AudioKit::kOk);
        if (previous != nullptr)
            setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        EXPECT_FALSE(audio->IsSoundSystemRunning()) << c.operation;
        ASSERT_EQ(s_Entries.size(), 1u) << c.operation;
        EXPECT_EQ(s_Entries[0].message, std::string(c.message) + "An invalid object handle was used. ") << c.operation;
        EXPECT_EQ(s_Entries[0].mode, kLogTypeError);
        EXPECT_EQ(audio->GetLastError(), AudioKit::kErrInvalidHandle);
        // The passes do nothing on a failed start; a later start succeeds.
        audio->Update();
        audio->FixedUpdate();
        s_Entries.clear();
        // The retry uses the same manager, so a failed start must leave nothing behind that blocks
        // or spoils the next one.
        EXPECT_TRUE(audio->StartSoundSystem()) << c.operation;
        EXPECT_TRUE(audio->IsSoundSystemRunning());
        EXPECT_TRUE(s_Entries.empty()) << c.operation << ": " << s_Entries.front().message;
    }

    // The speaker mode only warns, and start-up goes on.
    audio->CloseSoundSystem();
    s_Entries.clear();
    AudioKit::Debug_FailOperation("setSpeakerMode", AudioKit::kErrInvalidHandle);
    EXPECT_TRUE(audio->StartSoundSystem());
    AudioKit::Debug_FailOperation(nullptr, AudioKit::kOk);
    ASSERT_EQ(s_Entries.size(), 1u);
    EXPECT_EQ(s_Entries[0].message, "FMOD failed to set speaker mode ... An invalid object handle was used. ");
    EXPECT_EQ(s_Entries[0].mode, kLogTypeWarning);
}

TEST_F(AudioTest, AnAudioDeviceAddedEventReselectsTheFirstDriverAtTheNextUpdate)
{
    audio->AfterLoad(0);
    ASSERT_TRUE(audio->IsSoundSystemRunning());
    AudioKit::System* system = audio->GetSystem();
    // The driver is first moved to 3, so that a return to 0 can only come from the event.
    ASSERT_EQ(system->setDriver(3), AudioKit::kOk);
    int driver = -1;
    system->getDriver(&driver);
    ASSERT_EQ(driver, 3);

    SDL_Event event{};
    event.type = SDL_AUDIODEVICEADDED;
    event.adevice.which = 0;
    // SDL_PushEvent returns 1 when the event was queued, 0 when it was filtered out and a negative
    // value on error. Queuing alone changes nothing, as the next check shows.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    system->getDriver(&driver);
    EXPECT_EQ(driver, 3) << "the event is delivered by the update";
    audio->Update();
    system->getDriver(&driver);
    EXPECT_EQ(driver, 0);
    EXPECT_TRUE(s_Entries.empty());
    // SDL's event queue is shared by the whole process, so device events still waiting are dropped
    // before another test can receive them.
    SDL_FlushEvent(SDL_AUDIODEVICEADDED);
}

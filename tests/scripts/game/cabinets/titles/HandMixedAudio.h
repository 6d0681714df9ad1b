// A test's own audio manager over the audio kit's WAV output that is mixed
// only by hand (kOutputWavFileManual): clips keep their lengths and nothing
// ends by itself until the test steps the output. Start makes it the
// process's audio manager, writing to <temp>/<name>-<pid>.wav, and fails the
// test fatally at the first step that does not succeed; Stop closes it,
// takes it out of the process and removes the file.
//
//   HandMixedAudio sound;
//   void SetUp() override { sound.Start("roadvane-music", false); }
//   void TearDown() override { sound.Stop(); }
#pragma once

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

class HandMixedAudio
{
public:
    // withFormat also sets the mixer's format to 44100 Hz stereo.
    void Start(const std::string& name, bool withFormat)
    {
        audio = static_cast<AudioManager*>(
            Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kAudioManager, audio);
        audio->AfterLoad(0);
        ASSERT_TRUE(audio->IsSoundSystemRunning());
        audio->CloseSoundSystem();
        AudioKit::System* system = audio->GetSystem();
        ASSERT_EQ(system->setOutput(AudioKit::kOutputWavFileManual), AudioKit::kOk);
        wavPath = (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()) + ".wav")).string();
        ASSERT_EQ(system->setWavOutput(wavPath.c_str(), true), AudioKit::kOk);
        if (withFormat)
        {
            ASSERT_EQ(system->setSoftwareFormat(44100, 2), AudioKit::kOk);
        }
        ASSERT_TRUE(audio->StartSoundSystem());
    }

    void Stop()
    {
        audio->CloseSoundSystem();
        SetManagerByIndex(kAudioManager, nullptr);
        DeleteObjectWithLabel(audio);
        std::filesystem::remove(wavPath);
    }

    AudioManager* audio = nullptr;
    std::string wavPath;
};

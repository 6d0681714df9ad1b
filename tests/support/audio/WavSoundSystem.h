// A sound system for one script test: the engine's audio manager writing
// into a WAV file that is mixed only by hand, so that sources really play,
// clips have their lengths and nothing ends by itself. The file goes with
// the test.
#pragma once

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameManager.h"

#include <filesystem>
#include <string>
#include <unistd.h>

class WavSoundSystem
{
public:
    // name: the start of the WAV file's name in the temporary folder.
    explicit WavSoundSystem(const std::string& name)
    {
        audio = static_cast<AudioManager*>(
            Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kAudioManager, audio);
        audio->AfterLoad(0);
        audio->CloseSoundSystem();
        AudioKit::System* system = audio->GetSystem();
        wavPath = (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()) + ".wav")).string();
        running = system->setOutput(AudioKit::kOutputWavFileManual) == AudioKit::kOk &&
                  system->setWavOutput(wavPath.c_str(), true) == AudioKit::kOk &&
                  system->setSoftwareFormat(44100, 2) == AudioKit::kOk && audio->StartSoundSystem();
    }
    ~WavSoundSystem()
    {
        audio->CloseSoundSystem();
        SetManagerByIndex(kAudioManager, nullptr);
        DeleteObjectWithLabel(audio);
        std::error_code ignored;
        std::filesystem::remove(wavPath, ignored);
    }
    WavSoundSystem(const WavSoundSystem&) = delete;
    WavSoundSystem& operator=(const WavSoundSystem&) = delete;

    bool running = false;

private:
    AudioManager* audio = nullptr;
    std::string wavPath;
};

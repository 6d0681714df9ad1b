// The frame-services fixture with an audio manager in its table slot and a
// log recorder: every error and warning entry is kept with its source file.
#pragma once

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Utilities/Log.h"
#include "tests/support/engine/FrameServicesFixture.h"

#include <string>
#include <vector>

// Brings up an audio manager for each test and keeps what is logged while the test runs. SetUp
// empties the entries and installs the callback before it produces the manager, so messages from
// its creation are caught too. TearDown deletes leftover clips and game objects, empties the table
// slot, deletes the manager and removes the callback last. The entries are static because the
// callback is a static function with no fixture object to write to.
struct LoggedEntry
{
    std::string message;
    int mode;
};

class AudioTest : public FrameServicesTest
{
protected:
    void SetUp() override
    {
        FrameServicesTest::SetUp();
        s_Entries.clear();
        SetLogCallback(RecordLog, true);
        audio = static_cast<AudioManager*>(
            Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kAudioManager, audio);
    }

    void TearDown() override
    {
        // Clips and listeners go before the manager that owns their sounds.
        std::vector<Object*> objects;
        Object::FindAllDerivedObjectPointers(AudioClip::kClassID, objects);
        Object::FindAllDerivedObjectPointers(GameObject::kClassID, objects);
        for (Object* object : objects)
            DeleteObjectWithLabel(object);
        SetManagerByIndex(kAudioManager, nullptr);
        DeleteObjectWithLabel(audio);
        SetLogCallback(nullptr, true);
        FrameServicesTest::TearDown();
    }

    static void RecordLog(const char* message, const char*, int logType)
    {
        s_Entries.push_back(LoggedEntry{message, logType});
    }

    AudioClip* MakeClip(const std::vector<uint8_t>& bytes, int type, int stream, bool threeD = true)
    {
        AudioClip* clip =
            static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName("clip");
        clip->m_Type = type;
        clip->m_Stream = stream;
        clip->m_3D = threeD;
        // The bytes are copied into a new vector, so the caller's array may go right after. No
        // sound is made here: tests call LoadSound or CreateChannel themselves.
        clip->SetAudioData(std::vector<UInt8>(bytes.begin(), bytes.end()));
        return clip;
    }

    static inline std::vector<LoggedEntry> s_Entries;
    AudioManager* audio = nullptr;
};

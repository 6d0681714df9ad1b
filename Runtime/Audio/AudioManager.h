// The project-wide audio manager: owns the audio kit's system, starts and
// stops it, holds the global audio settings, keeps the listener registry and
// runs the per-frame and per-fixed-step audio passes.
//
// Global manager, ClassID 11, manager-table slot 3. Main thread only; the
// kit enters OnDeviceListChanged and the sources' rolloff callback from
// System::update on the same thread.
//
// The registries are intrusive lists whose links live in the listeners,
// sources and reverb zones: registering, scheduling and moving an entry
// between lists never allocates.
#pragma once

#include "External/AudioKit/AudioKit.h"
#include "Runtime/Audio/ScriptAudioBuffers.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"

#include <string>

class AudioListener;
class AudioSource;
class Behaviour;
class WWW;
class GameObject;

class AudioManager : public GlobalGameManager
{
public:
    enum { kClassID = 11 };
    static const char* GetTypeString() { return "AudioManager"; }

    AudioManager(MemoryLabel label, ObjectCreationMode mode);
    ~AudioManager() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();

    void AfterLoad(int mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    bool StartSoundSystem();
    bool OpenOutput();
    void CloseSoundSystem();
    void RestartSoundSystem();
    // The process exits after the player's clean-up: the sound system's last
    // close leaves the output device to the exit rather than waiting for it
    // to drain. Sounds stop as they would at a close.
    void PrepareForProcessExit();

    void Update();
    void FixedUpdate();
    void SetPaused(bool paused);
    bool IsPaused() const { return m_IsPaused; }

    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    AudioListener* GetActiveListener() const;
    const List<AudioListener>& GetListeners() const { return m_Listeners; }
    void SetListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& forward,
                               const Vector3f& up);

    // Source registry: the active list; Schedule moves a source's first link
    // out and its second link, with the start delay, into the scheduled list.
    void AddSource(AudioSource& source);
    void RemoveSource(AudioSource& source);
    void ScheduleSource(AudioSource& source, uint32_t delayLow, uint32_t delayHigh, uint32_t extra);
    const List<AudioSource>& GetSources() const { return m_Sources; }
    const List<AudioSource>& GetPausedSources() const { return m_PausedSources; }
    const List<AudioSource>& GetScheduledSources() const { return m_ScheduledSources; }
    // Reverb zones: updated after the sources in each frame's pass.
    void AddReverbZone(ListNode<Behaviour>& zone) { m_ReverbZones.PushBack(&zone); }
    void RemoveReverbZone(ListNode<Behaviour>& zone) { zone.RemoveFromList(); }
    const List<Behaviour>& GetReverbZones() const { return m_ReverbZones; }

    // 1: the object or an ancestor has a Rigidbody (update in FixedUpdate);
    // 2: none has (update in Update).
    static int GetVelocityUpdateMode(GameObject& gameObject);

    // Makes a kit sound; null (with the last kit error kept) on failure.
    AudioKit::Sound* CreateSound(const char* nameOrData, AudioKit::CreateSoundExInfo info, unsigned mode,
                                 bool useHardware);
    // A kit sound reading a download through the file callbacks (a stream
    // while it arrives, else a sample of the complete bytes); null (with the
    // last kit error kept) on failure.
    AudioKit::Sound* CreateSoundFromWWW(WWW* www, bool threeD, int type, int format, int frequency, int channels,
                                        bool streaming);
    // A channel playing sound (paused when asked); null without a system or on failure.
    AudioKit::Channel PlaySound(AudioKit::Sound* sound, bool paused);

    // Called by the kit: re-selects driver 0 when the device list changed.
    static AudioKit::Result OnDeviceListChanged(AudioKit::System* system, int type, void* data1, void* data2);

    AudioKit::System* GetSystem() const { return m_System; }
    bool IsSoundSystemRunning() const { return m_System != nullptr && m_Running; }
    AudioKit::ChannelGroup GetMasterGroup() const { return m_MasterGroup; }
    AudioKit::ChannelGroup GetAdditionalGroup() const { return m_AdditionalGroup; }
    int GetActiveSpeakerMode() const { return m_ActiveSpeakerMode; }
    int GetDriverSpeakerMode() const { return m_DriverSpeakerMode; }
    unsigned GetDriverCaps() const { return m_DriverCaps; }
    float GetAppliedVolume() const { return m_AppliedVolume; }
    const std::string& GetLastErrorString() const { return m_LastErrorString; }
    AudioKit::Result GetLastError() const { return m_LastError; }
    // The block length and the channel counts the script buffers are sized from.
    unsigned GetDSPBufferLength() const { return m_DSPBufferLength; }
    int GetScriptFilterCapacity() const { return m_ScriptFilterCapacity; }
    int GetScriptReaderCapacity() const { return m_ScriptReaderCapacity; }
    // The managed arrays of script readers and script filters. Made when the
    // sound system starts while the managed runtime runs; EnsureScriptBuffers
    // (main thread) makes them for a runtime that started later.
    ScriptAudioBuffers& GetScriptBuffers() { return m_ScriptBuffers; }
    void EnsureScriptBuffers();

    // Settings.
    float m_Volume;
    float m_RolloffScale;
    float m_SpeedOfSound;
    float m_DopplerFactor;
    int m_DefaultSpeakerMode;
    int m_DSPBufferSize;

private:
    bool CheckStartStep(AudioKit::Result result, const char* message);
    void StoreError(AudioKit::Result result);
    void ApplySettings();

    float m_AppliedVolume;
    bool m_IsPaused;
    List<AudioListener> m_Listeners;
    List<AudioSource> m_Sources;
    List<AudioSource> m_PausedSources;
    List<AudioSource> m_ScheduledSources;
    List<Behaviour> m_ReverbZones;
    AudioKit::System* m_System;
    // The kit system is initialised (and must be closed) / every start-up
    // step succeeded (the passes run only then).
    bool m_Started;
    bool m_Running;
    AudioKit::ChannelGroup m_MasterGroup;
    AudioKit::ChannelGroup m_AdditionalGroup;
    int m_ActiveSpeakerMode;
    unsigned m_DriverCaps;
    int m_DriverSpeakerMode;
    std::string m_LastErrorString;
    AudioKit::Result m_LastError;
    unsigned m_DSPBufferLength;
    int m_ScriptReaderCapacity;
    int m_ScriptFilterCapacity;
    ScriptAudioBuffers m_ScriptBuffers;
};

template <class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    // The manager bases transfer nothing.
    transfer.Transfer(m_Volume, "m_Volume", 2048);
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_SpeedOfSound, "m_SpeedOfSound");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
}

// Slot 3 of the manager table; null before the global managers are loaded.
AudioManager& GetAudioManager();
AudioManager* GetAudioManagerPtr();
// The player's fixed step: the manager's FixedUpdate, once it is loaded.
void FixedUpdateAudio();

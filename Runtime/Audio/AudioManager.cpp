/*
 * Owns the kit system and drives listeners, sources and reverb zones through it. AfterLoad starts
 * the system, or restarts it when the speaker setting has changed, and then applies the volume and
 * 3D settings. Update releases scheduled starts, updates the registered components and ends with
 * the kit's own update. Sources pass between the active, paused and scheduled lists, and the list
 * a source is in decides how it is handled. m_Started means the kit was initialised and needs
 * closing, while m_Running means that the start steps after it succeeded too.
 */
#include "Runtime/Audio/AudioManager.h"

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
const char* const kSourceFile = "Runtime/Audio/AudioManager";
const char* const kCallbackSourceFile = "Runtime/Audio/AudioManager.Callbacks";
const int kRigidbodyClassID = 54;
const int kMaxChannels = 100;
const unsigned kStreamBufferBytes = 64000;
const int kScriptReaderCapacity = 4096;

// The phone's audio-session record handed to System::init; the kit reads
// nothing of it here.
struct AudioSessionRecord
{
    uint32_t audioCategory;
    uint8_t forceSpeakerOutput;
    uint8_t forceMixWithOthers;
};

// Returns a snapshot of raw pointers, so callers walk it at once and do not keep it. It reaches
// objects by class, including clips, for which the manager has no list.
std::vector<Object*> LiveObjects(int classID)
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(classID, objects);
    return objects;
}
} // namespace

AudioManager::AudioManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Volume(1.0f), m_RolloffScale(1.0f), m_SpeedOfSound(347.0f),
      m_DopplerFactor(1.0f), m_DefaultSpeakerMode(AudioKit::kSpeakerStereo), m_DSPBufferSize(0),
      m_AppliedVolume(1.0f), m_IsPaused(false), m_System(nullptr), m_Started(false), m_Running(false),
      m_ActiveSpeakerMode(AudioKit::kSpeakerStereo), m_DriverCaps(0), m_DriverSpeakerMode(AudioKit::kSpeakerStereo),
      m_LastError(AudioKit::kOk), m_DSPBufferLength(0), m_ScriptReaderCapacity(0), m_ScriptFilterCapacity(0)
{
}

AudioManager::~AudioManager()
{
    // The close still walks the reverb-zone list and needs the kit object, so the lists are
    // cleared and the system is released only afterwards.
    CloseSoundSystem();
    if (m_System != nullptr)
        m_System->release();
    m_System = nullptr;
    m_Listeners.Clear();
    m_Sources.Clear();
    m_PausedSources.Clear();
    m_ScheduledSources.Clear();
    m_ReverbZones.Clear();
}

void AudioManager::RegisterClass()
{
    if (!IsClassRegistered(GlobalGameManager::kClassID))
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "AudioManager", sizeof(AudioManager),
                          ProduceObject<AudioManager>, false);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

// The kit's text is named in parentheses: the log header defines a macro
// ErrorString.
void AudioManager::StoreError(AudioKit::Result result)
{
    m_LastError = result;
    m_LastErrorString = (AudioKit::ErrorString)(result);
}

bool AudioManager::CheckStartStep(AudioKit::Result result, const char* message)
{
    if (result == AudioKit::kOk)
        return true;
    // The error is stored before logging because the message is built from m_LastErrorString.
    StoreError(result);
    LogMessageString(std::string(message) + m_LastErrorString, 0, kSourceFile, 0, kLogModeError, 0, 0);
    return false;
}

bool AudioManager::StartSoundSystem()
{
    // A start that failed after the kit was initialised left it open: close
    // it, so this start can initialise it again.
    if (m_System != nullptr && m_Started && !m_Running)
    {
        m_System->close();
        m_Started = false;
    }
    AudioKit::Debug_SetLevel(0);
    if (m_System == nullptr)
    {
        AudioKit::System* system = nullptr;
        if (!CheckStartStep(AudioKit::System_Create(&system), "FMOD failed to initialize ... "))
            return false;
        // The kit object outlives a close, so a restart skips this creation and initialises the
        // same object again.
        m_System = system;
    }
    if (!OpenOutput())
        return false;
    // OpenOutput ends with the kit's init, so from here on the kit is open. If a later step fails,
    // m_Started stays true with m_Running false, and the next start or CloseSoundSystem closes the
    // kit.
    m_Started = true;
    if (!CheckStartStep(m_System->setStreamBufferSize(kStreamBufferBytes, AudioKit::kTimeUnitPcmBytes),
                        "FMOD failed to initialize ... "))
        return false;
    if (!CheckStartStep(m_System->setCallback(OnDeviceListChanged), "FMOD failed to setup system callbacks ... "))
        return false;
    if (!CheckStartStep(m_System->set3DRolloffCallback(AudioSource::RolloffCallback),
                        "FMOD failed to setup channel callbacks ... "))
        return false;
    if (!CheckStartStep(m_System->getMasterChannelGroup(&m_MasterGroup), "FMOD failed to setup channel groups ... "))
        return false;
    if (!CheckStartStep(m_System->createChannelGroup(nullptr, &m_AdditionalGroup),
                        "FMOD failed to setup channel groups ... "))
        return false;
    m_AdditionalGroup.setVolume(1.0f);
    // OpenOutput may have lowered the mode to the driver's; the setting is
    // what AfterLoad compares against, so a load does not restart the system.
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;

    unsigned blockLength = 0;
    int buffers = 0;
    m_System->getDSPBufferSize(&blockLength, &buffers);
    int rate = 0, format = 0, outputChannels = 0, maxInputChannels = 0, resampler = 0, bits = 0;
    m_System->getSoftwareFormat(&rate, &format, &outputChannels, &maxInputChannels, &resampler, &bits);
    m_DSPBufferLength = blockLength;
    m_ScriptReaderCapacity = kScriptReaderCapacity;
    // Room for one DSP block at the larger of the two channel counts: a block of 1024 with 2
    // output and 6 input channels gives 6144 values.
    m_ScriptFilterCapacity = int(blockLength) * std::max(outputChannels, maxInputChannels);
    // Set before EnsureScriptBuffers, which does nothing while the system is not running.
    m_Running = true;
    EnsureScriptBuffers();
    return true;
}

void AudioManager::EnsureScriptBuffers()
{
    // The buffers belong to a Mono domain, so nothing is made until the runtime has a root domain.
    // The call can be repeated: it returns early once the buffers exist.
    if (!IsSoundSystemRunning() || m_ScriptBuffers.IsCreated() || mono_get_root_domain() == nullptr)
        return;
    m_ScriptBuffers.Create(mono_domain_get(), uint32_t(m_ScriptReaderCapacity), uint32_t(m_ScriptFilterCapacity));
}

bool AudioManager::OpenOutput()
{
    int drivers = 0;
    if (!CheckStartStep(m_System->getNumDrivers(&drivers), "FMOD failed to getting number of drivers fails ... "))
        return false;
    // With no driver present the no-sound output is chosen, so the start can go on without a
    // device.
    if (drivers == 0 &&
        !CheckStartStep(m_System->setOutput(AudioKit::kOutputNoSound), "FMOD failed to initialize nosound device... "))
        return false;

    int driver = 0;
    AudioKit::Result result = m_System->getDriver(&driver);
    if (result == AudioKit::kOk)
        result = m_System->getDriverCaps(driver, &m_DriverCaps, nullptr, &m_DriverSpeakerMode);
    if (!CheckStartStep(result, "FMOD failed to get driver capabilities ... "))
        return false;

    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    // The modes are compared by enum order, and a setting above the driver's mode drops to the
    // driver's. Prologic is exempt, as it carries its surround mix over a stereo output.
    if (m_DriverSpeakerMode < m_ActiveSpeakerMode && m_DefaultSpeakerMode != AudioKit::kSpeakerPrologic)
        m_ActiveSpeakerMode = m_DriverSpeakerMode;
    result = m_System->setSpeakerMode(m_ActiveSpeakerMode);
    // Unlike the other steps, a refused speaker mode is only a warning and the start continues.
    if (result != AudioKit::kOk)
    {
        StoreError(result);
        LogMessageString(std::string("FMOD failed to set speaker mode ... ") + m_LastErrorString, 0, kSourceFile, 0,
                         kLogModeWarning, 0, 0);
    }

    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // Missing player settings count as not overriding the device's music, which asks for mixing
    // with other audio.
    const bool overrideMusic = settings != nullptr && settings->overrideIPodMusic;
    AudioSessionRecord session;
    session.audioCategory = overrideMusic ? 2 : 1;
    session.forceSpeakerOutput = 0;
    session.forceMixWithOthers = overrideMusic ? 0 : 1;

    // A size of 0 keeps the kit's own buffer size. Like the output and speaker mode above, the
    // size has to be set before init, which fixes the mixer's layout.
    if (m_DSPBufferSize != 0 &&
        !CheckStartStep(m_System->setDSPBufferSize(unsigned(m_DSPBufferSize), 4), "FMOD failed to set DSP Buffer size ... "))
        return false;
    return CheckStartStep(m_System->init(kMaxChannels, 0, &session), "FMOD failed to initialize ... ");
}

void AudioManager::AfterLoad(int mode)
{
    GlobalGameManager::AfterLoad(mode);
    // A failed start returns before ApplySettings, which uses m_System without a check. The pause
    // flag is cleared whether or not the start worked.
    if (!IsSoundSystemRunning())
    {
        StartSoundSystem();
        m_IsPaused = false;
        if (!IsSoundSystemRunning())
            return;
    }
    // A successful start leaves both modes equal, so they differ here only when a later load
    // brought in another speaker setting. The mode cannot change on an open kit, hence the full
    // restart.
    if (m_ActiveSpeakerMode != m_DefaultSpeakerMode)
    {
        RestartSoundSystem();
        if (!IsSoundSystemRunning())
            return;
    }
    ApplySettings();
}

void AudioManager::ApplySettings()
{
    m_AppliedVolume = m_Volume;
    AudioKit::ChannelGroup master;
    m_System->getMasterChannelGroup(&master);
    master.setVolume(m_AppliedVolume);
    // The middle argument is the kit's distance factor; at 1 a world unit counts as one metre for
    // the Doppler effect.
    m_System->set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

void AudioManager::Update()
{
    if (!IsSoundSystemRunning())
        return;
    // Scheduled starts, with one clock reading for all of them under the DSP
    // lock, so sources started in the same frame stay sample-aligned.
    m_System->lockDSP();
    unsigned clockHigh = 0, clockLow = 0;
    m_System->getDSPClock(&clockHigh, &clockLow);
    for (List<AudioSource>::Node* node = m_ScheduledSources.begin(); node != m_ScheduledSources.end();)
    {
        List<AudioSource>::Node* next = node->GetNext();
        AudioSource& source = *node->GetData();
        AudioKit::Channel channel = source.GetMainChannel();
        const uint64_t delay = source.GetScheduledDelay();
        // With a delay of 0 no start clock is set, and the channel starts as soon as it is
        // unpaused below.
        if (delay != 0)
        {
            // The two halves are joined before adding so that a carry is kept: clock
            // 0x00000000:0xFFFFFFF0 plus a delay of 0x20 gives high 1 and low 0x10.
            const uint64_t start = ((uint64_t(clockHigh) << 32) | clockLow) + delay;
            channel.setDelay(AudioKit::kDelayDspClockStart, unsigned(start >> 32), unsigned(start & 0xFFFFFFFFu));
        }
        // A source that a script paused after scheduling it stays paused here, though it still
        // moves to the active list.
        channel.setPaused(source.IsPausedByScript());
        // The manager node is separate from the scheduled node, so the source can join the active
        // list while this walk is still on the scheduled one. The scheduled list is emptied after
        // the unlock, which keeps the time under the lock short.
        m_Sources.PushBack(&source.GetManagerNode());
        node = next;
    }
    m_System->unlockDSP();
    while (!m_ScheduledSources.empty())
        m_ScheduledSources.front()->RemoveFromList();

    // The listeners feed the kit's listener, then the sources and zones place
    // their channels, then the kit runs its 3D stage and delivers callbacks.
    for (List<AudioListener>::Node* node = m_Listeners.begin(); node != m_Listeners.end();)
    {
        // The next node is read before the update, so a component that unlinks itself while
        // updating does not break the walk. The source and zone loops do the same.
        List<AudioListener>::Node* next = node->GetNext();
        node->GetData()->Update();
        node = next;
    }
    for (List<AudioSource>::Node* node = m_Sources.begin(); node != m_Sources.end();)
    {
        List<AudioSource>::Node* next = node->GetNext();
        node->GetData()->Update();
        node = next;
    }
    for (List<Behaviour>::Node* node = m_ReverbZones.begin(); node != m_ReverbZones.end();)
    {
        List<Behaviour>::Node* next = node->GetNext();
        node->GetData()->Update();
        node = next;
    }
    m_System->update();
}

// Lets listeners and sources that move with physics sample their position per fixed step. Reverb
// zones and the kit's own update are left to Update.
void AudioManager::FixedUpdate()
{
    if (!IsSoundSystemRunning())
        return;
    for (List<AudioListener>::Node* node = m_Listeners.begin(); node != m_Listeners.end();)
    {
        List<AudioListener>::Node* next = node->GetNext();
        node->GetData()->FixedUpdate();
        node = next;
    }
    for (List<AudioSource>::Node* node = m_Sources.begin(); node != m_Sources.end();)
    {
        List<AudioSource>::Node* next = node->GetNext();
        node->GetData()->FixedUpdate();
        node = next;
    }
}

void AudioManager::SetPaused(bool paused)
{
    m_IsPaused = paused;
    if (paused)
    {
        for (List<AudioSource>::Node* node = m_Sources.begin(); node != m_Sources.end();)
        {
            List<AudioSource>::Node* next = node->GetNext();
            AudioSource& source = *node->GetData();
            // Only a source whose main sound is playing goes to the paused list, so a resume does
            // not start sounds that were already stopped. One-shots are paused for each source in
            // the walk, whether or not its main sound plays.
            if (source.IsPlaying())
            {
                source.Pause();
                // The active and paused lists share the manager node, so this changes the node's
                // links; that is why the next node was read beforehand.
                m_PausedSources.PushBack(&source.GetManagerNode());
            }
            source.SetOneShotsPaused(true);
            node = next;
        }
        return;
    }
    // Play puts each source back into the active list.
    for (List<AudioSource>::Node* node = m_PausedSources.begin(); node != m_PausedSources.end();)
    {
        List<AudioSource>::Node* next = node->GetNext();
        node->GetData()->Play(0);
        node = next;
    }
    // Has to follow the Play loop: the resumed sources must be back in m_Sources for this walk to
    // reach their one-shots.
    for (List<AudioSource>::Node* node = m_Sources.begin(); node != m_Sources.end(); node = node->GetNext())
        node->GetData()->SetOneShotsPaused(false);
}

void AudioManager::CloseSoundSystem()
{
    // Tests m_Started rather than m_Running, so a kit left open by a start that failed halfway is
    // closed as well.
    if (m_System != nullptr && m_Started)
    {
        // Users go before what they use: sources are cleaned up first, then filters, zones and
        // groups, and the clips' sounds are released only when no source needs them. Each of these
        // calls needs an open kit, so the close comes last.
        for (Object* object : LiveObjects(AudioSource::kClassID))
            static_cast<AudioSource*>(object)->Cleanup();
        for (Object* object : LiveObjects(AudioListener::kClassID))
            static_cast<AudioListener*>(object)->ReleaseFilters();
        // Script filters let go of their DSPs before the kit frees them (a
        // stale handle would look like a DSP); the restart makes them again.
        for (Object* object : LiveObjects(MonoBehaviour::kClassID))
            if (AudioCustomFilterDSP* filter =
                    dynamic_cast<AudioCustomFilterDSP*>(static_cast<MonoBehaviour*>(object)->GetAudioCustomFilter()))
                filter->Cleanup();
        // Every live zone, and the registered ones even where the class is
        // not in the class list (zones made by code).
        for (Object* object : LiveObjects(AudioReverbZone::kClassID))
            static_cast<AudioReverbZone*>(object)->Cleanup();
        for (List<Behaviour>::Node* node = m_ReverbZones.begin(); node != m_ReverbZones.end(); node = node->GetNext())
            static_cast<AudioReverbZone*>(node->GetData())->Cleanup();
        if (!m_AdditionalGroup.isNull())
            m_AdditionalGroup.release();
        m_AdditionalGroup = AudioKit::ChannelGroup();
        // The kit keeps its master group until the close itself; the result
        // is not needed.
        if (!m_MasterGroup.isNull())
            m_MasterGroup.release();
        m_MasterGroup = AudioKit::ChannelGroup();
        for (Object* object : LiveObjects(AudioClip::kClassID))
            static_cast<AudioClip*>(object)->ReleaseSounds();
        m_System->close();
        m_Started = false;
    }
    // Runs even when the kit was not open, so the script buffers and sizes are reset after any
    // close. The next start fills them in again from the new output format.
    m_ScriptBuffers.Release();
    m_Running = false;
    m_DSPBufferLength = 0;
    m_ScriptReaderCapacity = 0;
    m_ScriptFilterCapacity = 0;
}

// Only passes the exit flag to the kit; the closing itself is still done by CloseSoundSystem.
void AudioManager::PrepareForProcessExit()
{
    if (m_System != nullptr)
        m_System->setExiting(true);
}

void AudioManager::RestartSoundSystem()
{
    CloseSoundSystem();
    StartSoundSystem();
    // The close released the clips' sounds, so they are loaded again before the sources, which
    // play them, are set up. Script filters are also remade before the sources and listeners that
    // may use their DSPs.
    for (Object* object : LiveObjects(AudioClip::kClassID))
        static_cast<AudioClip*>(object)->ReloadAfterRestart();
    // Script filters come back bypassed exactly when their behaviour is disabled.
    for (Object* object : LiveObjects(MonoBehaviour::kClassID))
    {
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(object);
        if (behaviour.SetupAudioCustomFilter() == nullptr)
            continue;
        if (AudioCustomFilterDSP* filter = dynamic_cast<AudioCustomFilterDSP*>(behaviour.GetAudioCustomFilter()))
            filter->SetBypass(!behaviour.GetEnabled());
    }
    for (Object* object : LiveObjects(AudioSource::kClassID))
        static_cast<AudioSource*>(object)->AfterLoad(0);
    // Only registered listeners are handled; one that is enabled later hangs its filters itself in
    // AddToManager.
    for (List<AudioListener>::Node* node = m_Listeners.begin(); node != m_Listeners.end(); node = node->GetNext())
        node->GetData()->ApplyFilters();
    for (List<Behaviour>::Node* node = m_ReverbZones.begin(); node != m_ReverbZones.end(); node = node->GetNext())
        static_cast<AudioReverbZone*>(node->GetData())->Init();
}

void AudioManager::AddListener(AudioListener& listener)
{
    // Joining at the back makes this the active listener, since GetActiveListener takes the last
    // one. When it leaves, the one added before it takes over.
    m_Listeners.PushBack(&listener.GetManagerNode());
}

void AudioManager::RemoveListener(AudioListener& listener)
{
    listener.GetManagerNode().RemoveFromList();
}

void AudioManager::AddSource(AudioSource& source)
{
    m_Sources.PushBack(&source.GetManagerNode());
}

void AudioManager::RemoveSource(AudioSource& source)
{
    // A source may be waiting in the scheduled list or sit in the active or paused one, so both
    // nodes are unlinked.
    source.GetManagerNode().RemoveFromList();
    source.GetScheduledNode().RemoveFromList();
}

void AudioManager::ScheduleSource(AudioSource& source, uint32_t delayLow, uint32_t delayHigh, uint32_t extra)
{
    // Out of the active list, the source gets no updates until Update starts its channel and puts
    // it back.
    source.GetManagerNode().RemoveFromList();
    // The delay is relative and in DSP clock units; Update adds the current clock to it. A high
    // half of 1 and a low half of 5 make 4294967301.
    source.SetScheduled((uint64_t(delayHigh) << 32) | delayLow, extra);
    m_ScheduledSources.PushBack(&source.GetScheduledNode());
}

AudioListener* AudioManager::GetActiveListener() const
{
    List<AudioListener>::Node* last = m_Listeners.back();
    return last != nullptr ? last->GetData() : nullptr;
}

void AudioManager::SetListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& forward,
                                         const Vector3f& up)
{
    // Listeners can call this while the kit is closed, for example after a failed start; the
    // attributes are then dropped. The kit's listener 0 is the one fed.
    if (!IsSoundSystemRunning())
        return;
    const AudioKit::Vector p{position.x, position.y, position.z};
    const AudioKit::Vector v{velocity.x, velocity.y, velocity.z};
    const AudioKit::Vector f{forward.x, forward.y, forward.z};
    const AudioKit::Vector u{up.x, up.y, up.z};
    m_System->set3DListenerAttributes(0, &p, &v, &f, &u);
}

int AudioManager::GetVelocityUpdateMode(GameObject& gameObject)
{
    // The results match AudioListener's kVelocityFixed (1) and kVelocityDynamic (2). The undecided
    // value 0 is not returned, so a caller that caches the result asks only once.
    if (gameObject.QueryComponentDerivedFrom(kRigidbodyClassID) != nullptr)
        return 1;
    Transform* transform = gameObject.QueryComponent<Transform>();
    // A rigidbody on an ancestor also moves this object, so the search goes up to the root. A
    // camera two levels below a rigidbody therefore gives 1.
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
    {
        GameObject* owner = parent->GetGameObjectPtr();
        if (owner != nullptr && owner->QueryComponentDerivedFrom(kRigidbodyClassID) != nullptr)
            return 1;
    }
    return 2;
}

AudioKit::Sound* AudioManager::CreateSound(const char* nameOrData, AudioKit::CreateSoundExInfo info, unsigned mode,
                                           bool useHardware)
{
    if (!IsSoundSystemRunning())
        return nullptr;
    if (mode & AudioKit::kModeCreateStream)
    {
        // MPEG streams are first offered to the platform's audio queue decoder. The info record is
        // a by-value copy, so these changes do not reach the caller. useHardware matters only for
        // streams, where it sets the queue's policy.
        if (info.suggestedSoundType == AudioKit::kSoundTypeMpeg)
            info.suggestedSoundType = AudioKit::kSoundTypeAudioQueue;
        info.audioQueuePolicy =
            useHardware ? AudioKit::kAudioQueuePolicyHardwareFirst : AudioKit::kAudioQueuePolicySoftwareOnly;
    }
    AudioKit::Sound* sound = nullptr;
    AudioKit::Result result = m_System->createSound(nameOrData, mode, &info, &sound);
    // A format error gets one more try with the kit's MPEG type, which also covers a stream the
    // audio queue refused. The pointer is cleared first so that nothing from the failed call is
    // taken for a sound.
    if (result == AudioKit::kErrFormat)
    {
        info.suggestedSoundType = AudioKit::kSoundTypeMpeg;
        sound = nullptr;
        result = m_System->createSound(nameOrData, mode, &info, &sound);
    }
    if (result != AudioKit::kOk || sound == nullptr)
    {
        // Success without a sound is recorded as an internal error, so the stored error does not
        // read as OK when null is returned.
        StoreError(result != AudioKit::kOk ? result : AudioKit::kErrInternal);
        return nullptr;
    }
    // A new sound starts without looping, whatever the mode argument said; looping has to be
    // turned on afterwards.
    sound->setMode(AudioKit::kModeLoopOff);
    return sound;
}

AudioKit::Channel AudioManager::PlaySound(AudioKit::Sound* sound, bool paused)
{
    // Failure is reported as a null channel, which callers have to check for. Passing paused as
    // true lets them set up the channel before it is heard.
    if (!IsSoundSystemRunning() || sound == nullptr)
        return AudioKit::Channel();
    AudioKit::Channel channel;
    const AudioKit::Result result = m_System->playSound(AudioKit::kChannelFree, sound, paused, &channel);
    if (result != AudioKit::kOk)
    {
        StoreError(result);
        return AudioKit::Channel();
    }
    return channel;
}

AudioKit::Result AudioManager::OnDeviceListChanged(AudioKit::System* system, int type, void*, void*)
{
    // The kit calls this for system events; types other than a device-list change are accepted and
    // ignored.
    if (type != AudioKit::kSystemCallbackDeviceListChanged)
        return AudioKit::kOk;
    int drivers = 0;
    AudioKit::Result result = system->getNumDrivers(&drivers);
    if (result != AudioKit::kOk)
        return result;
    // With no device left there is nothing to switch to, so the output stays as it is until
    // another change is reported.
    if (drivers == 0)
        return AudioKit::kOk;
    // Driver 0 is the system's default device, so playback follows the default after devices come
    // or go. A failure is logged and also returned to the kit.
    result = system->setDriver(0);
    if (result != AudioKit::kOk)
    {
        char text[256];
        std::snprintf(text, sizeof text, "FMOD failed to initialize default device...(%s)", (AudioKit::ErrorString)(result));
        LogMessage(text, 0, kCallbackSourceFile, 0, kLogModeError, 0, 0);
    }
    return result;
}

AudioManager& GetAudioManager()
{
    // Dereferences the manager without a check, so it is for callers that run while the manager
    // exists; others use GetAudioManagerPtr and test for null.
    return *static_cast<AudioManager*>(GetManagerByIndex(kAudioManager));
}

AudioManager* GetAudioManagerPtr()
{
    return static_cast<AudioManager*>(GetManagerByIndexOrNull(kAudioManager));
}

void FixedUpdateAudio()
{
    // Does nothing when there is no audio manager, so the fixed step can call it at any time.
    if (AudioManager* audio = GetAudioManagerPtr())
        audio->FixedUpdate();
}

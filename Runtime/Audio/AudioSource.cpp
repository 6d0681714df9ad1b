/*
 * Plays a source's sound on one main channel and its overlapping one-shots on channels of their
 * own, and keeps them all in step with the settings and the transform. Play and PlayOneShot set up
 * the dry and wet groups, get a channel, hang the filters on the wet group, store a back pointer
 * in the channel, send the settings and register the source with the manager. The manager's passes
 * then move the channels and drop finished one-shots. Stop undoes all of this except the groups,
 * and removal, a clip change and a fresh Play go through it.
 */
#include "Runtime/Audio/AudioSource.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
const char* const kSourceFile = "Runtime/Audio/AudioSource";
const int kRigidbodyClassID = 54;
// The deactivation that leaves a source's groups in place.
const int kDeactivateKeepGroups = 1;

AudioKit::Vector ToKit(const Vector3f& v)
{
    return AudioKit::Vector{v.x, v.y, v.z};
}

Vector3f NormalizeSafe(const Vector3f& v)
{
    // Very short vectors give zero instead of a division by almost nothing.
    const float length = Magnitude(v);
    if (length <= 1e-5f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return v / length;
}

void OnDidAddComponent(Object* receiver, int, MessageData&)
{
    // The new component may be a filter, so the wet group's DSPs are put in place again.
    static_cast<AudioSource*>(receiver)->ApplyFilters();
}

Keyframe Key(float time, float value)
{
    Keyframe key;
    key.time = time;
    key.value = value;
    key.inSlope = 0.0f;
    key.outSlope = 0.0f;
    return key;
}

void SetSingleKey(AnimationCurve& curve, float time, float value)
{
    const Keyframe key = Key(time, value);
    curve.Assign(&key, &key + 1);
}

// An empty curve gets its default keys; a single key is clamped to 0..1.
void CheckCurve(AnimationCurve& curve, const Keyframe* defaults, int count)
{
    if (curve.GetKeyCount() == 0)
        curve.Assign(defaults, defaults + count);
    // Not an else, so a one-key default passes through here too. A single key of 1.5 becomes 1;
    // curves with two or more keys are left as they are.
    if (curve.GetKeyCount() == 1)
    {
        Keyframe key = curve.GetKey(0);
        const float clamped = Clamp01(key.value);
        if (clamped != key.value)
        {
            key.value = clamped;
            curve.Assign(&key, &key + 1);
        }
    }
}
} // namespace

// Shared by all sources. Only the pointer is kept, so the table has to stay valid while it is
// installed. Null, for the table or for one of its entries, means that the step is left out.
const AudioSource::FilterHooks* AudioSource::s_FilterHooks = nullptr;
// While this is null, velocities come from the change in position, even for objects with a body.
AudioSource::BodyVelocityHook AudioSource::s_BodyVelocity = nullptr;

AudioSource::AudioSource(MemoryLabel label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode), m_PausedByScript(true), m_StartPosition(0), m_VelocityUpdateMode(kVelocityUndecided),
      m_LastPosition(0.0f, 0.0f, 0.0f), m_Node(this), m_ScheduledNode(this), m_ScheduledDelay(0), m_ScheduledExtra(0)
{
    // The fields have to be filled before AssignProps, which reads them back through the setters.
    SetDefaults();
    SetSingleKey(m_PanLevelCustomCurve, 0.0f, 1.0f);
    SetSingleKey(m_SpreadCustomCurve, 0.0f, 0.0f);
    AssignProps();
}

AudioSource::~AudioSource()
{
    // Every channel of the source carries its address as user data: stop them
    // so that no channel outlives the record or the source it points to.
    if (!m_Channel.isNull())
        m_Channel.stop();
    for (std::unique_ptr<OneShot>& shot : m_OneShots)
        shot->channel.stop();
    m_OneShots.clear();
    ReleaseGroups();
    m_Node.RemoveFromList();
    m_ScheduledNode.RemoveFromList();
}

void AudioSource::RegisterClass()
{
    // The parent class has to be known before this one names it as its base.
    if (!IsClassRegistered(AudioBehaviour::kClassID))
        AudioBehaviour::RegisterClass();
    Object::RegisterClass(kClassID, AudioBehaviour::kClassID, "AudioSource", sizeof(AudioSource),
                          ProduceObject<AudioSource>, false);
}

void AudioSource::InitializeClass()
{
    RegisterMessageCallback(kClassID, EngineMessages::kOnDidAddComponent, OnDidAddComponent,
                            EngineMessages::kOnDidAddComponent.parameterClassID);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

void AudioSource::SetFilterHooks(const FilterHooks* hooks)
{
    s_FilterHooks = hooks;
}

void AudioSource::SetDefaults()
{
    m_PlayOnAwake = true;
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    m_Loop = false;
    m_Mute = false;
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan = 0.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_BypassEffects = false;
    m_ConeInsideAngle = 360.0f;
    m_ConeOutsideAngle = 360.0f;
    m_ConeOutsideVolume = 1.0f;
}

void AudioSource::Reset()
{
    AudioBehaviour::Reset();
    SetDefaults();
    // An empty curve is the signal for CheckConsistency, called below, to fill in the defaults:
    // rolloff falling from 1 to 0, pan level 1 and spread 0.
    m_RolloffCustomCurve.Assign(nullptr, nullptr);
    m_PanLevelCustomCurve.Assign(nullptr, nullptr);
    m_SpreadCustomCurve.Assign(nullptr, nullptr);
    CheckConsistency();
}

void AudioSource::CheckConsistency()
{
    AudioBehaviour::CheckConsistency();
    m_Volume = Clamp01(m_Volume);
    m_Pitch = std::min(std::max(m_Pitch, -3.0f), 3.0f);
    m_Priority = std::min(std::max(m_Priority, 0), 255);
    m_DopplerLevel = std::min(std::max(m_DopplerLevel, 0.0f), 5.0f);
    if (m_MinDistance < 0.0f)
        m_MinDistance = 0.0f;
    // With a minimum of 0 the maximum becomes at least 0.000001, which matters because
    // UpdateChannel3D divides by it.
    if (m_MaxDistance < m_MinDistance + 0.000001f)
        m_MaxDistance = m_MinDistance + 0.000001f;
    const Keyframe rolloff[] = {Key(0.0f, 1.0f), Key(1.0f, 0.0f)};
    const Keyframe panLevel[] = {Key(0.0f, 1.0f)};
    const Keyframe spread[] = {Key(0.0f, 0.0f)};
    CheckCurve(m_RolloffCustomCurve, rolloff, 2);
    CheckCurve(m_PanLevelCustomCurve, panLevel, 1);
    CheckCurve(m_SpreadCustomCurve, spread, 1);
}

void AudioSource::AfterLoad(int mode)
{
    // The groups come before AssignProps because SetBypassEffects, which it calls, moves live
    // channels into them.
    const bool active = IsGameObjectActive();
    if (active)
        SetupGroups();
    AssignProps();
    // Starts the velocity measurement at the object's present place. Otherwise an object loaded at
    // x = 100 would seem, in its first pass, to have covered 100 units in one frame.
    if (active && (mode & (kDidLoadFromDisk | kInstantiateOrCreateFromCode | kActivateAwakeFromLoad)) != 0)
        if (Transform* transform = GetTransformPtr())
            m_LastPosition = transform->GetPosition();
    AudioBehaviour::AfterLoad(mode);
}

void AudioSource::AddToManager()
{
    // The IsPlaying test keeps a source that already sounds from being started again from the
    // beginning.
    if (m_PlayOnAwake && IsWorldRunning() && !IsPlaying() && IsGameObjectActive() && GetEnabled())
        Play(0);
}

void AudioSource::RemoveFromManager()
{
    Stop();
}

void AudioSource::Deactivate(int operation)
{
    // Returns before the base class is told, so nothing at all changes for this operation. For the
    // others the groups go, and SetupGroups makes them again when they are next needed.
    if (operation == kDeactivateKeepGroups)
        return;
    AudioBehaviour::Deactivate(operation);
    ReleaseGroups();
}

void AudioSource::Cleanup()
{
    // Stop takes the filter DSPs out of the sound path before the hook cleans up each component;
    // the groups are released last.
    Stop();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && s_FilterHooks != nullptr && s_FilterHooks->cleanup != nullptr)
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            if (Component* component = gameObject->GetComponentAtIndex(i))
                s_FilterHooks->cleanup(*component);
    ReleaseGroups();
}

void AudioSource::LogKitFailure(AudioKit::Result result)
{
    // Failures are only logged; the caller carries on, so it has to deal with a null handle
    // itself.
    if (result != AudioKit::kOk)
        LogMessage((AudioKit::ErrorString)(result), 0, kSourceFile, 0, kLogModeError, GetInstanceID(), 0);
}

AudioClip* AudioSource::GetAudioClip() const
{
    return m_AudioClip.Resolve();
}

// ---- properties -----------------------------------------------------------

void AudioSource::AssignProps()
{
    // Going through the setters limits the values and sends them to the main channel and to each
    // one-shot alike, so this is also how a new channel receives its settings.
    SetConeOutsideAngle(m_ConeOutsideAngle);
    SetConeInsideAngle(m_ConeInsideAngle);
    SetConeOutsideVolume(m_ConeOutsideVolume);
    SetBypassEffects(m_BypassEffects);
    SetDopplerLevel(m_DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(m_Priority);
    // The minimum goes first and does not raise the maximum; the next call does. With fields of 10
    // and 5 the kit is first given 10 and 5, then 10 and 10.
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    SetPan(m_Pan);
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetMute(m_Mute);
    AudioClip* clip = GetAudioClip();
    // Without a clip the mode is left alone, so a channel that plays a filter DSP keeps the 3D
    // mode Play gave it.
    if (clip != nullptr && !m_Channel.isNull())
        m_Channel.setMode(clip->m_3D ? AudioKit::kMode3D : AudioKit::kMode2D);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = Clamp01(volume);
    if (!m_Channel.isNull())
        m_Channel.setVolume(m_Volume);
    // A one-shot keeps its own scale under the source's volume: 0.5 with a scale of 0.8 gives 0.4.
    for (std::unique_ptr<OneShot>& shot : m_OneShots)
        shot->channel.setVolume(m_Volume * shot->volumeScale);
}

void AudioSource::SetPitch(float pitch)
{
    // Unclamped: the kit plays a negative frequency backwards.
    m_Pitch = pitch;
    // The frequency is the pitch times the clip's own rate: pitch 2 on a 44100 Hz clip gives
    // 88200. Without a clip there is no rate to scale, so the channel is left as it is.
    if (!m_Channel.isNull())
        if (AudioClip* clip = GetAudioClip())
            m_Channel.setFrequency(m_Pitch * float(clip->GetFrequency()));
    for (std::unique_ptr<OneShot>& shot : m_OneShots)
        if (AudioClip* clip = shot->clip.Resolve())
            shot->channel.setFrequency(m_Pitch * float(clip->GetFrequency()));
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    if (!m_Channel.isNull())
        m_Channel.setMode(loop ? AudioKit::kModeLoopNormal : AudioKit::kModeLoopOff);
    // One-shots do not follow the loop setting: a looping one would never finish, and
    // UpdateChannels would never drop it.
    for (std::unique_ptr<OneShot>& shot : m_OneShots)
        shot->channel.setMode(AudioKit::kModeLoopOff);
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    if (!m_Channel.isNull())
        m_Channel.setMute(mute);
    for (std::unique_ptr<OneShot>& shot : m_OneShots)
        shot->channel.setMute(mute);
}

void AudioSource::SetPriority(int priority)
{
    m_Priority = std::min(std::max(priority, 0), 255);
    if (!m_Channel.isNull())
        m_Channel.setPriority(m_Priority);
    for (std::unique_ptr<OneShot>& shot : m_OneShots)
        shot->channel.setPriority(m_Priority);
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::min(std::max(level, 0.0f), 5.0f);
    if (!m_Channel.isNull())
        m_Channel.set3DDopplerLevel(m_DopplerLevel);
    for (std::unique_ptr<OneShot>& shot : m_OneShots)
        shot->channel.set3DDopplerLevel(m_DopplerLevel);
}

void AudioSource::ApplyMinMaxDistance()
{
    if (!m_Channel.isNull())
        m_Channel.set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
    for (std::unique_ptr<OneShot>& shot : m_OneShots)
        shot->channel.set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = std::max(distance, 0.0f);
    ApplyMinMaxDistance();
}

void AudioSource::SetMaxDistance(float distance)
{
    // Equal distances are allowed here; CalculateRolloff handles the zero range.
    m_MaxDistance = std::max(distance, m_MinDistance);
    ApplyMinMaxDistance();
}

void AudioSource::SetPan(float pan)
{
    m_Pan = std::min(std::max(pan, -1.0f), 1.0f);
    if (!m_Channel.isNull())
        m_Channel.setPan(m_Pan);
    for (std::unique_ptr<OneShot>& shot : m_OneShots)
        shot->channel.setPan(m_Pan);
}

void AudioSource::SetBypassEffects(bool bypass)
{
    m_BypassEffects = bypass;
    // Takes effect on sounds that are already playing, by moving their channels between the dry
    // group and the wet one, which is the group ApplyFilters adds the DSPs to.
    if (!m_Channel.isNull())
        SetChannelGroup(m_Channel);
    for (std::unique_ptr<OneShot>& shot : m_OneShots)
        SetChannelGroup(shot->channel);
}

void AudioSource::ApplyConeSettings()
{
    if (!m_Channel.isNull())
        m_Channel.set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume);
    for (std::unique_ptr<OneShot>& shot : m_OneShots)
        shot->channel.set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume);
}

void AudioSource::SetConeInsideAngle(float angle)
{
    m_ConeInsideAngle = angle;
    ApplyConeSettings();
}

void AudioSource::SetConeOutsideAngle(float angle)
{
    m_ConeOutsideAngle = angle;
    ApplyConeSettings();
}

void AudioSource::SetConeOutsideVolume(float volume)
{
    m_ConeOutsideVolume = Clamp01(volume);
    ApplyConeSettings();
}

void AudioSource::SetOneShotsPaused(bool paused)
{
    for (std::unique_ptr<OneShot>& shot : m_OneShots)
        shot->channel.setPaused(paused);
}

// ---- groups and filters ---------------------------------------------------

void AudioSource::SetupGroups()
{
    // Can be called before each play: groups that exist are kept, and only missing ones are made.
    // Without a running system the handles stay null.
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || !manager->IsSoundSystemRunning())
        return;
    AudioKit::System* system = manager->GetSystem();
    if (m_DryGroup.isNull())
    {
        AudioKit::ChannelGroup group;
        const AudioKit::Result result = system->createChannelGroup("Dry Group", &group);
        LogKitFailure(result);
        m_DryGroup = result == AudioKit::kOk ? group : AudioKit::ChannelGroup();
    }
    if (m_WetGroup.isNull())
    {
        AudioKit::ChannelGroup group;
        const AudioKit::Result result = system->createChannelGroup("Wet Group", &group);
        LogKitFailure(result);
        m_WetGroup = result == AudioKit::kOk ? group : AudioKit::ChannelGroup();
    }
    AudioKit::ChannelGroup master = manager->GetMasterGroup();
    AudioKit::ChannelGroup parent;
    // Both groups are attached together, so the dry group's parent answers for the two of them.
    if (m_DryGroup.getParentGroup(&parent) == AudioKit::kOk && parent == master)
        return;
    LogKitFailure(master.addGroup(m_DryGroup));
    LogKitFailure(master.addGroup(m_WetGroup));
}

void AudioSource::SetChannelGroup(AudioKit::Channel channel)
{
    const AudioKit::ChannelGroup target = m_BypassEffects ? m_DryGroup : m_WetGroup;
    AudioKit::ChannelGroup current;
    // Skips channels that are already in the right group, and those whose group the kit cannot
    // report.
    if (channel.getChannelGroup(&current) != AudioKit::kOk || current == target)
        return;
    LogKitFailure(channel.setChannelGroup(target));
}

void AudioSource::ReleaseGroups()
{
    if (!m_DryGroup.isNull())
        LogKitFailure(m_DryGroup.release());
    // The handle is cleared even if the release failed, so a second call does nothing and
    // SetupGroups makes a new group.
    m_DryGroup = AudioKit::ChannelGroup();
    if (!m_WetGroup.isNull())
        LogKitFailure(m_WetGroup.release());
    m_WetGroup = AudioKit::ChannelGroup();
}

bool AudioSource::GetFilterDSPs(bool create, std::vector<AudioKit::DSP>& dsps)
{
    dsps.clear();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || s_FilterHooks == nullptr || s_FilterHooks->getDSP == nullptr)
        return false;
    // The DSPs are collected in component order, which decides which one Play takes as the sound
    // of a source without a clip. Stop passes create as false because it only needs the DSPs that
    // exist.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* component = gameObject->GetComponentAtIndex(i);
        if (component == nullptr)
            continue;
        const AudioKit::DSP dsp = s_FilterHooks->getDSP(*component, create);
        if (!dsp.isNull())
            dsps.push_back(dsp);
    }
    return !dsps.empty();
}

void AudioSource::ApplyFilters()
{
    if (m_WetGroup.isNull())
        return;
    std::vector<AudioKit::DSP> dsps;
    GetFilterDSPs(true, dsps);
    for (AudioKit::DSP dsp : dsps)
    {
        // This DSP is the sound of the main channel itself, not an effect on it, so it must not be
        // moved into the wet group.
        if (dsp == m_PlayedFilterDSP)
            continue;
        // Removing first lets this run on each play and each added component without putting the
        // same DSP in twice.
        LogKitFailure(dsp.remove());
        LogKitFailure(m_WetGroup.addDSP(dsp));
    }
}

// ---- playback -------------------------------------------------------------

void AudioSource::Play(uint64_t delay)
{
    // The delay counts samples at the output rate; ScriptPlay converts a script's value before it
    // gets here.
    if (!GetEnabled() || !IsGameObjectActive())
    {
        LogMessage("Can not play a disabled audio source", 0, kSourceFile, 0, kLogModeWarning, GetInstanceID(), 0);
        return;
    }
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || !manager->IsSoundSystemRunning())
        return;
    SetupGroups();

    AudioClip* clip = GetAudioClip();
    // Leaves before the old channel is touched, so a clip that is not ready does not cut off the
    // sound now playing.
    if (clip != nullptr && !clip->IsReadyToPlay())
        return;

    if (!m_Channel.isNull())
    {
        bool paused = false;
        if (m_Channel.getPaused(&paused) == AudioKit::kOk && paused)
        {
            // Resume where it was: no delay, the paused-by-script flag kept.
            AssignProps();
            m_Channel.setPaused(false);
            manager->AddSource(*this);
            return;
        }
        // A channel that is not paused is replaced. Stop ends the one-shots too and takes the
        // source off the manager's lists before the new start.
        Stop();
    }

    if (clip != nullptr)
        m_Channel = clip->CreateChannel();
    else
    {
        std::vector<AudioKit::DSP> dsps;
        if (GetFilterDSPs(true, dsps))
        {
            // Without a clip the first filter DSP becomes the sound source. Its user data stands
            // for the filter, which has to accept this source through the hook before the DSP is
            // played.
            AudioKit::DSP dsp = dsps.front();
            void* userData = nullptr;
            dsp.getUserData(&userData);
            // The table itself needs no null test here, because GetFilterDSPs returns true only
            // when hooks are installed.
            if (userData != nullptr && s_FilterHooks->setPlayingSource != nullptr &&
                s_FilterHooks->setPlayingSource(userData, this))
            {
                // Remembered before ApplyFilters runs below, which has to skip this DSP, and for
                // Stop, which has to detach it.
                m_PlayedFilterDSP = dsp;
                dsp.remove();
                AudioKit::Channel channel;
                const AudioKit::Result result =
                    manager->GetSystem()->playDSP(AudioKit::kChannelFree, dsp, true, &channel);
                LogKitFailure(result);
                m_Channel = result == AudioKit::kOk ? channel : AudioKit::Channel();
                if (!m_Channel.isNull())
                    LogKitFailure(m_Channel.setMode(AudioKit::kMode3D));
            }
            else
            {
                GameObject* gameObject = GetGameObjectPtr();
                char text[512];
                std::snprintf(text, sizeof text,
                              "Only custom filters can be played. Please add a custom filter or an audioclip to "
                              "the audiosource (%s).",
                              gameObject != nullptr ? gameObject->GetName() : "");
                LogMessage(text, 0, kSourceFile, 0, kLogModeWarning, GetInstanceID(), 0);
            }
        }
    }
    if (m_Channel.isNull())
        return;

    // The channel gets its filters, back pointer, group, settings and place before the manager is
    // asked to start it, so it does not begin with stale values.
    ApplyFilters();
    // The plain address has bit 0 clear, which tells GetSourceFromChannel that this is the main
    // channel and not a one-shot.
    m_Channel.setUserData(this);
    SetChannelGroup(m_Channel);
    AssignProps();
    UpdateChannel3D(m_Channel);
    m_Channel.setPosition(m_StartPosition, AudioKit::kTimeUnitPcm);
    // The 64-bit delay travels as two halves: 0x100000005 is passed as low 5 and high 1.
    manager->ScheduleSource(*this, uint32_t(delay & 0xFFFFFFFFu), uint32_t(delay >> 32), 0);
    // From here on IsPlaying answers true, even while the start is still being waited for.
    m_PausedByScript = false;
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    if (!GetEnabled() || !IsGameObjectActive())
    {
        LogMessage("Can not play a disabled audio source", 0, kSourceFile, 0, kLogModeWarning, GetInstanceID(), 0);
        return;
    }
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || !manager->IsSoundSystemRunning())
        return;
    SetupGroups();

    // A clip that cannot make a channel leaves nothing behind and no kit call
    // on a null channel.
    AudioKit::Channel channel = clip.CreateChannel();
    if (channel.isNull())
        return;
    // The record lives on the heap because its address goes into the channel: when the list grows
    // or shrinks the pointers move but the record does not.
    std::unique_ptr<OneShot> shot(new OneShot{channel, PPtr<AudioClip>(&clip), volumeScale, this});
    ApplyFilters();
    // Bit 0 is free in the aligned address and marks a one-shot: a record at 0x1000 is stored as
    // 0x1001.
    channel.setUserData(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(shot.get()) | 1u));

    Transform* transform = GetTransformPtr();
    const AudioKit::Vector position = ToKit(transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0));
    const AudioKit::Vector still{0.0f, 0.0f, 0.0f};
    channel.set3DAttributes(&position, &still);

    // The record has to be in the list before AssignProps, which reaches one-shot channels only
    // through it; the volume then includes this shot's scale.
    m_OneShots.push_back(std::move(shot));
    AssignProps();
    // Released only once its settings are in place. A one-shot takes no delay, so the source joins
    // the active list directly instead of being scheduled.
    channel.setPaused(false);
    manager->AddSource(*this);
}

void AudioSource::Stop()
{
    if (!m_Channel.isNull())
        m_Channel.stop();
    // Clearing the handle matters to IsPlaying, because m_PausedByScript can still be false from
    // the last Play.
    m_Channel = AudioKit::Channel();
    for (std::unique_ptr<OneShot>& shot : m_OneShots)
        shot->channel.stop();
    m_OneShots.clear();

    if (!m_PlayedFilterDSP.isNull())
    {
        // Undoes the clipless start: the DSP is detached, then its filter is told through the hook
        // that no source plays it any more.
        m_PlayedFilterDSP.remove();
        void* userData = nullptr;
        m_PlayedFilterDSP.getUserData(&userData);
        if (userData != nullptr && s_FilterHooks != nullptr && s_FilterHooks->setPlayingSource != nullptr)
            s_FilterHooks->setPlayingSource(userData, nullptr);
        m_PlayedFilterDSP = AudioKit::DSP();
    }
    std::vector<AudioKit::DSP> dsps;
    GetFilterDSPs(false, dsps);
    for (AudioKit::DSP dsp : dsps)
        LogKitFailure(dsp.remove());

    // Done even if nothing was playing, so a source that is only waiting for its start leaves the
    // lists as well.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveSource(*this);
}

void AudioSource::Pause()
{
    // Set even without a channel. Only the main channel is paused here; one-shots play on, and
    // SetOneShotsPaused is the call for them.
    m_PausedByScript = true;
    if (!m_Channel.isNull())
        m_Channel.setPaused(true);
}

bool AudioSource::IsPlaying()
{
    if (m_Channel.isNull())
        return false;
    bool playing = false;
    m_Channel.isPlaying(&playing);
    bool paused = false;
    // Asked before the flag is looked at: otherwise a channel the kit has dropped would still
    // count as playing after its sound ended.
    if (m_Channel.getPaused(&paused) != AudioKit::kOk)
        return false;
    // A source waiting for its scheduled start counts as playing.
    if (!m_PausedByScript)
        return true;
    // Reached after a Pause. The flag stays set when Play resumes the channel, so the kit's own
    // state decides.
    return playing && !paused;
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    // Clips are compared by instance ID, with 0 for none, so setting the same clip again does not
    // interrupt it. A different one stops the main sound and the one-shots.
    const int id = clip != nullptr ? clip->GetInstanceID() : 0;
    if (id == m_AudioClip.GetInstanceID())
        return;
    Stop();
    m_AudioClip = PPtr<AudioClip>(clip);
}

uint64_t AudioSource::ScriptDelayToOutputRate(uint64_t delayAt44100)
{
    if (delayAt44100 == 0)
        return 0;
    // Without a system the rate stays 44100 and the delay passes through unchanged. At an output
    // rate of 88200 a delay of 1000 becomes 2000.
    int rate = 44100;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager != nullptr && manager->GetSystem() != nullptr)
        manager->GetSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Truncated; a product past the 64-bit range (a script's absurd delay)
    // saturates instead of overflowing the conversion.
    const double converted = double(delayAt44100) * (double(rate) / 44100.0);
    return converted >= 18446744073709551616.0 ? UINT64_MAX : uint64_t(converted);
}

void AudioSource::ScriptPlay(uint64_t delayAt44100)
{
    Play(ScriptDelayToOutputRate(delayAt44100));
}

void AudioSource::ScriptPlayOneShot(AudioClip* clip, float volumeScale)
{
    if (clip != nullptr)
        PlayOneShot(*clip, volumeScale);
}

// ---- positioning and rolloff ------------------------------------------------

void AudioSource::Update()
{
    // Decided in whichever pass comes first and then kept. Update and FixedUpdate both make this
    // test, but only the one that matches the mode moves the channels, so they are not moved
    // twice.
    if (m_VelocityUpdateMode == kVelocityUndecided)
        m_VelocityUpdateMode = AudioManager::GetVelocityUpdateMode(GetGameObject());
    if (m_VelocityUpdateMode == kVelocityDynamic)
        UpdateChannels();
}

void AudioSource::FixedUpdate()
{
    if (m_VelocityUpdateMode == kVelocityUndecided)
        m_VelocityUpdateMode = AudioManager::GetVelocityUpdateMode(GetGameObject());
    if (m_VelocityUpdateMode == kVelocityFixed)
        UpdateChannels();
}

void AudioSource::UpdateChannels()
{
    if (!GetEnabled() || !IsGameObjectActive())
        return;
    // Every channel of the pass measures its velocity from the same last
    // place: the first channel's update must not leave the others at rest.
    const Vector3f previous = m_LastPosition;
    // The index does not advance after an erase, since the next entry slides into its place: if
    // entry 1 of three has finished, the third becomes entry 1 and is looked at next.
    for (size_t i = 0; i < m_OneShots.size();)
    {
        OneShot& shot = *m_OneShots[i];
        // Starts as true so that a failed query does not end the shot by itself; UpdateChannel3D
        // tests the handle again.
        bool playing = true;
        shot.channel.isPlaying(&playing);
        const Vector3f reached = m_LastPosition;
        // UpdateChannel3D overwrites m_LastPosition, so it is set back before each channel. If a
        // channel is not updated, the value reached so far is restored, and the pass still ends at
        // the new place.
        m_LastPosition = previous;
        const bool updated = playing && UpdateChannel3D(shot.channel);
        if (!updated)
            m_LastPosition = reached;
        if (updated)
        {
            ++i;
            continue;
        }
        shot.channel.stop();
        m_OneShots.erase(m_OneShots.begin() + std::ptrdiff_t(i));
    }
    if (!m_Channel.isNull())
    {
        bool paused = false;
        const AudioKit::Result result = m_Channel.getPaused(&paused);
        // A handle the kit no longer knows is cleared here, so later calls see a source without a
        // main channel.
        if (result == AudioKit::kErrInvalidHandle)
            m_Channel = AudioKit::Channel();
        else if (!paused)
        {
            const Vector3f reached = m_LastPosition;
            m_LastPosition = previous;
            if (!UpdateChannel3D(m_Channel))
                m_LastPosition = reached;
        }
    }
}

float AudioSource::EvaluateAtDistance(AnimationCurve& curve, float t)
{
    // A single key is a constant. Otherwise the input is held inside the curve's keys, so on a
    // curve from 0 to 1 a source at 1.6 times the maximum distance reads the value at 1.
    if (curve.GetKeyCount() == 1)
        return curve.GetKey(0).value;
    const std::pair<float, float> range = curve.GetRange();
    const float clamped = t < range.first ? range.first : std::min(t, range.second);
    return curve.Evaluate(clamped);
}

bool AudioSource::UpdateChannel3D(AudioKit::Channel channel)
{
    if (channel.isNull())
        return false;
    bool playing = false;
    // Returns false for a dead channel or a missing transform, which makes UpdateChannels drop a
    // one-shot. A true result means that m_LastPosition has moved on.
    if (channel.isPlaying(&playing) == AudioKit::kErrInvalidHandle)
        return false;
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return false;
    const Vector3f position = transform->GetPosition();

    Vector3f velocity;
    Component* body = s_BodyVelocity != nullptr ? GetGameObject().QueryComponentDerivedFrom(kRigidbodyClassID) : nullptr;
    if (body != nullptr)
        velocity = s_BodyVelocity(*body);
    else
    {
        const TimeManager* time = static_cast<TimeManager*>(GetManagerByIndexOrNull(kTimeManager));
        const float invDeltaTime = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
        // Distance covered times the inverse frame time: 0.5 units at 50 frames a second is 25
        // units a second. Without a time manager the factor is 0 and the source counts as still.
        velocity = (position - m_LastPosition) * invDeltaTime;
    }

    // The cone points along the object's local z axis, turned into world space.
    const AudioKit::Vector orientation =
        ToKit(NormalizeSafe(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f))));
    channel.set3DConeOrientation(&orientation);
    const AudioKit::Vector p = ToKit(position);
    const AudioKit::Vector v = ToKit(velocity);
    channel.set3DAttributes(&p, &v);

    AudioManager* manager = GetAudioManagerPtr();
    AudioListener* listener = manager != nullptr ? manager->GetActiveListener() : nullptr;
    // Without a listener there is no distance to measure, so the channel keeps its last pan level
    // and spread.
    if (listener != nullptr)
    {
        const float distance = Magnitude(position - listener->GetLastPosition());
        // The curves run over the share of the maximum distance: 250 units away with a maximum of
        // 500 is read at 0.5.
        const float t = distance / m_MaxDistance;
        channel.set3DPanLevel(EvaluateAtDistance(m_PanLevelCustomCurve, t));
        // The spread curve's 0 to 1 stands for 0 to 360 degrees, so 0.25 gives 90.
        if (GetAudioClip() != nullptr)
            channel.set3DSpread(EvaluateAtDistance(m_SpreadCustomCurve, t) * 360.0f);
    }
    m_LastPosition = position;
    return true;
}

float AudioSource::CalculateRolloff(float distance)
{
    const float minDistance = m_MinDistance;
    const float maxDistance = m_MaxDistance;
    switch (m_RolloffMode)
    {
    case kRolloffLogarithmic:
    {
        AudioManager* manager = GetAudioManagerPtr();
        const float scale = manager != nullptr ? manager->m_RolloffScale : 1.0f;
        float d = distance;
        // The scale stretches only the part beyond the minimum. With a minimum of 1 and a distance
        // of 4, scale 1 gives 1/4, while scale 2 makes the distance 7 and gives 1/7.
        if (d > minDistance && scale != 1.0f)
            d = minDistance + scale * (d - minDistance);
        // The lower bound avoids dividing by zero at the listener; inside the minimum distance the
        // clamp holds the result at 1.
        return Clamp01(minDistance / std::max(d, 0.000001f));
    }
    case kRolloffLinear:
        if (maxDistance - minDistance <= 0.0f)
            return 1.0f;
        // With distances of 1 and 5, a source 4 units away gets (5 - 4) / (5 - 1) = 0.25.
        return Clamp01((maxDistance - distance) / (maxDistance - minDistance));
    case kRolloffCustom:
        if (maxDistance <= 0.0f)
            return 1.0f;
        return Clamp01(m_RolloffCustomCurve.Evaluate(distance / maxDistance));
    default:
        return 1.0f;
    }
}

float AudioSource::RolloffCallback(AudioKit::Channel channel, float distance)
{
    AudioSource* source = GetSourceFromChannel(channel);
    // A channel that leads to no source is silent.
    return source != nullptr ? source->CalculateRolloff(distance) : 0.0f;
}

AudioSource* AudioSource::GetSourceFromChannel(AudioKit::Channel channel)
{
    void* userData = nullptr;
    if (channel.isNull() || channel.getUserData(&userData) != AudioKit::kOk || userData == nullptr)
        return nullptr;
    const uintptr_t word = reinterpret_cast<uintptr_t>(userData);
    // Reverses the tagging of PlayOneShot: bit 0 is cleared to get the record's address back, and
    // the record names its source.
    if (word & 1u)
        return reinterpret_cast<OneShot*>(word & ~uintptr_t(1))->source;
    return static_cast<AudioSource*>(userData);
}

// The component that makes sound: plays its AudioClip (or, without one, the
// output of a script filter) at its game object's place through the audio
// kit. One main channel driven by Play, Pause and Stop, and any number of
// one-shot channels from PlayOneShot that end by themselves; two private
// channel groups ("Dry Group", "Wet Group") under the master group; 3D
// positioning and distance rolloff each update.
//
// ClassID 82, base 180, version 3. Main thread only; the kit calls the
// rolloff callback from System::update on the main thread, after the source
// pass, so it reads the source's fields without locks.
#pragma once

#include "External/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/AnimationCurve.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

class AudioClip;

class AudioSource : public AudioBehaviour
{
public:
    enum { kClassID = 82 };
    static const char* GetTypeString() { return "AudioSource"; }

    enum { kVelocityUndecided = 0, kVelocityFixed = 1, kVelocityDynamic = 2 };
    enum { kRolloffLogarithmic = 0, kRolloffLinear = 1, kRolloffCustom = 2 };

    AudioSource(MemoryLabel label, ObjectCreationMode mode);
    ~AudioSource() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    // Registers the "OnDidAddComponent" handler.
    static void InitializeClass();

    void AfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int operation) override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    // Playback. The delay is in output-rate samples.
    void Play(uint64_t delay = 0);
    void PlayOneShot(AudioClip& clip, float volumeScale);
    void Stop();
    void Pause();
    bool IsPlaying();
    void SetAudioClip(AudioClip* clip);
    AudioClip* GetAudioClip() const;

    // The native side of the script calls: Play's delay is given in samples
    // at 44100 Hz and converted to the output rate; a null clip plays nothing.
    void ScriptPlay(uint64_t delayAt44100);
    // That conversion alone; a delay of 0 stays 0 without asking the kit.
    static uint64_t ScriptDelayToOutputRate(uint64_t delayAt44100);
    void ScriptPlayOneShot(AudioClip* clip, float volumeScale);

    void SetupGroups();
    void SetChannelGroup(AudioKit::Channel channel);
    void ReleaseGroups();
    bool GetFilterDSPs(bool create, std::vector<AudioKit::DSP>& dsps);
    void ApplyFilters();
    void Cleanup();

    // Positioning and rolloff.
    void UpdateChannels();
    bool UpdateChannel3D(AudioKit::Channel channel);
    float CalculateRolloff(float distance);
    static float RolloffCallback(AudioKit::Channel channel, float distance);
    // The source a channel belongs to: its own main channel, or a one-shot
    // record (user data with bit 0 set); null for other channels.
    static AudioSource* GetSourceFromChannel(AudioKit::Channel channel);

    // Property setters: store (clamped where the field has a range) and apply
    // to the main channel and every one-shot.
    void AssignProps();
    void SetVolume(float volume);
    void SetPitch(float pitch);
    void SetLoop(bool loop);
    void SetMute(bool mute);
    void SetPriority(int priority);
    void SetDopplerLevel(float level);
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    void SetPan(float pan);
    void SetBypassEffects(bool bypass);
    void SetPlayOnAwake(bool playOnAwake) { m_PlayOnAwake = playOnAwake; }
    void SetConeInsideAngle(float angle);
    void SetConeOutsideAngle(float angle);
    void SetConeOutsideVolume(float volume);
    void SetRolloffMode(int mode) { m_RolloffMode = mode; }

    float GetVolume() const { return m_Volume; }
    float GetPitch() const { return m_Pitch; }
    bool GetLoop() const { return m_Loop; }
    bool GetMute() const { return m_Mute; }
    int GetPriority() const { return m_Priority; }
    float GetDopplerLevel() const { return m_DopplerLevel; }
    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    float GetPan() const { return m_Pan; }
    int GetRolloffMode() const { return m_RolloffMode; }
    bool GetBypassEffects() const { return m_BypassEffects; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    float GetConeInsideAngle() const { return m_ConeInsideAngle; }
    float GetConeOutsideAngle() const { return m_ConeOutsideAngle; }
    float GetConeOutsideVolume() const { return m_ConeOutsideVolume; }
    AnimationCurve& GetRolloffCurve() { return m_RolloffCustomCurve; }
    AnimationCurve& GetPanLevelCurve() { return m_PanLevelCustomCurve; }
    AnimationCurve& GetSpreadCurve() { return m_SpreadCustomCurve; }

    AudioKit::Channel GetMainChannel() const { return m_Channel; }
    size_t GetOneShotCount() const { return m_OneShots.size(); }
    AudioKit::Channel GetOneShotChannel(size_t index) const { return m_OneShots[index]->channel; }
    AudioKit::ChannelGroup GetDryGroup() const { return m_DryGroup; }
    AudioKit::ChannelGroup GetWetGroup() const { return m_WetGroup; }
    bool IsPausedByScript() const { return m_PausedByScript; }
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    const Vector3f& GetLastPosition() const { return m_LastPosition; }
    // Sets paused on every one-shot channel (the application pause).
    void SetOneShotsPaused(bool paused);

    // The audio manager's lists: the first link sits in its active or its
    // application-paused list, the second in its scheduled list with the
    // start delay and one stored value.
    ListNode<AudioSource>& GetManagerNode() { return m_Node; }
    ListNode<AudioSource>& GetScheduledNode() { return m_ScheduledNode; }
    uint64_t GetScheduledDelay() const { return m_ScheduledDelay; }
    void SetScheduled(uint64_t delay, uint32_t extra)
    {
        m_ScheduledDelay = delay;
        m_ScheduledExtra = extra;
    }

    // The filter components' side, installed by the filter code: the DSP of
    // a component (made on demand when create is set; null for components
    // that filter nothing), the playing source of a script filter given by
    // its DSP's user data (null: not a script filter), and the release of a
    // component's filter DSP at sound-system shutdown. Without them no
    // component gives a DSP.
    struct FilterHooks
    {
        AudioKit::DSP (*getDSP)(Component& component, bool create);
        // True when the user data is a script filter (and it now records source).
        bool (*setPlayingSource)(void* dspUserData, AudioSource* source);
        void (*cleanup)(Component& component);
    };
    static void SetFilterHooks(const FilterHooks* hooks);

    // The linear velocity of a body component (ClassID 54), installed by
    // the physics side; without it a source on a body uses its position change.
    typedef Vector3f (*BodyVelocityHook)(Component& body);
    static void SetBodyVelocityHook(BodyVelocityHook hook) { s_BodyVelocity = hook; }

private:
    struct OneShot
    {
        AudioKit::Channel channel;
        // Held by instance ID: the clip may be destroyed under a playing one-shot.
        PPtr<AudioClip> clip;
        float volumeScale;
        AudioSource* source;
    };

    void SetDefaults();
    void ApplyConeSettings();
    void ApplyMinMaxDistance();
    void LogKitFailure(AudioKit::Result result);
    float EvaluateAtDistance(AnimationCurve& curve, float t);

    static const FilterHooks* s_FilterHooks;
    static BodyVelocityHook s_BodyVelocity;

    // Serialized.
    PPtr<AudioClip> m_AudioClip;
    bool m_PlayOnAwake;
    float m_Volume;
    float m_Pitch;
    bool m_Loop;
    bool m_Mute;
    int m_Priority;
    float m_DopplerLevel;
    float m_MinDistance;
    float m_MaxDistance;
    float m_Pan;
    SInt32 m_RolloffMode;
    bool m_BypassEffects;
    AnimationCurve m_RolloffCustomCurve;
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;

    // Run time.
    AudioKit::Channel m_Channel;
    std::vector<std::unique_ptr<OneShot>> m_OneShots;
    AudioKit::ChannelGroup m_DryGroup;
    AudioKit::ChannelGroup m_WetGroup;
    AudioKit::DSP m_PlayedFilterDSP;
    bool m_PausedByScript;
    unsigned m_StartPosition;
    float m_ConeInsideAngle;
    float m_ConeOutsideAngle;
    float m_ConeOutsideVolume;
    int m_VelocityUpdateMode;
    Vector3f m_LastPosition;
    ListNode<AudioSource> m_Node;
    ListNode<AudioSource> m_ScheduledNode;
    uint64_t m_ScheduledDelay;
    uint32_t m_ScheduledExtra;
};

template <class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", 2048);
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan, "Pan2D");
    // The enum is stored as a 32-bit value named "SInt32" in the type tree.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeTransfer>)
    {
        transfer.OpenNode("rolloffMode", "SInt32", &m_RolloffMode, 0);
        transfer.TransferBasicData(m_RolloffMode);
        transfer.CloseNode();
    }
    else
        transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
}

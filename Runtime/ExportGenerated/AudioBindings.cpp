// DovedArizez.AudioSource and AudioClip: the sources the cabinet scripts
// play their sounds through, and clips made and filled by scripts.
//
// A clip argument that is null or gone counts as no clip; only receivers
// raise NullReferenceException. Sample arrays are interleaved 32-bit floats;
// a clip without channels (made but not initialised) takes and gives none.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/ExportGenerated/BindingHelpers.h"
#include "Runtime/ExportGenerated/BindingUnits.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <new>
#include <string>

namespace
{

// The label, with the number below it, handed to MallocWithLabel for a new clip's memory. Both
// only accompany the allocation; nothing in these bindings branches on them.
const char kBaseClassUnit[] = "Runtime/ExportGenerated/zEroziVidode-armv7/BaseClass";
const int kConstructClipLine = 257;

// AudioSource ----------------------------------------------------------

void AudioSource_set_bypassEffects(MonoObject* self, ScriptingBool bypass)
{
    // Check and call fit in one expression because nothing here owns memory: when the receiver is
    // dead, the raise unwinds from inside the helper and SetBypassEffects is not reached. The
    // other one-line bindings in this unit rely on the same rule.
    GetNativeOrRaiseNull<AudioSource>(self)->SetBypassEffects(ToBool(bypass));
}
void AudioSource_set_playOnAwake(MonoObject* self, ScriptingBool playOnAwake)
{
    GetNativeOrRaiseNull<AudioSource>(self)->SetPlayOnAwake(ToBool(playOnAwake));
}
void AudioSource_set_loop(MonoObject* self, ScriptingBool loop)
{
    GetNativeOrRaiseNull<AudioSource>(self)->SetLoop(ToBool(loop));
}

void AudioSource_PlayOneShot(MonoObject* self, MonoObject* clip, float volumeScale)
{
    // No clip: nothing plays and nothing is raised, whatever the source.
    AudioClip* native = GetNative<AudioClip>(clip);
    if (native == nullptr)
        return;
    // The source is resolved only once there is a clip to play, so a dead source raises here and
    // not for a null clip. The clip goes by reference, which the check above makes valid.
    GetNativeOrRaiseNull<AudioSource>(self)->PlayOneShot(*native, volumeScale);
}

ScriptingBool AudioSource_get_isPlaying(MonoObject* self)
{
    // FromBool narrows the answer to exactly 1 or 0, the 8-bit boolean the runtime expects back.
    return FromBool(GetNativeOrRaiseNull<AudioSource>(self)->IsPlaying());
}
void AudioSource_Pause(MonoObject* self)
{
    GetNativeOrRaiseNull<AudioSource>(self)->Pause();
}
void AudioSource_Stop(MonoObject* self)
{
    GetNativeOrRaiseNull<AudioSource>(self)->Stop();
}

void AudioSource_Play(MonoObject* self, uint64_t delayAt44100)
{
    // The delay is converted first; a dead receiver raises afterwards.
    const uint64_t delay = AudioSource::ScriptDelayToOutputRate(delayAt44100);
    GetNativeOrRaiseNull<AudioSource>(self)->Play(delay);
}

void AudioSource_set_clip(MonoObject* self, MonoObject* clip)
{
    // The source is resolved before the clip, the reverse of PlayOneShot: a dead source raises
    // even when the clip is null too.
    AudioSource* source = GetNativeOrRaiseNull<AudioSource>(self);
    // A null or destroyed clip resolves to null and is still passed on, so a script can assign
    // null here without an exception.
    source->SetAudioClip(GetNative<AudioClip>(clip));
}
MonoObject* AudioSource_get_clip(MonoObject* self)
{
    AudioClip* clip = GetNativeOrRaiseNull<AudioSource>(self)->GetAudioClip();
    // A source without a clip gives the script null, not an exception.
    return clip != nullptr ? GetManagedWrapper(clip) : nullptr;
}
void AudioSource_set_pitch(MonoObject* self, float pitch)
{
    GetNativeOrRaiseNull<AudioSource>(self)->SetPitch(pitch);
}
float AudioSource_get_pitch(MonoObject* self)
{
    return GetNativeOrRaiseNull<AudioSource>(self)->GetPitch();
}
void AudioSource_set_volume(MonoObject* self, float volume)
{
    // The value is handed over as the script gave it; no range is enforced at this level, and the
    // same goes for the pitch.
    GetNativeOrRaiseNull<AudioSource>(self)->SetVolume(volume);
}
float AudioSource_get_volume(MonoObject* self)
{
    return GetNativeOrRaiseNull<AudioSource>(self)->GetVolume();
}

// AudioClip ------------------------------------------------------------

void AudioClip_Init_Internal(MonoObject* self, MonoString* name, int lengthSamples, int channels,
                             int frequency, ScriptingBool threeD, ScriptingBool stream)
{
    // Declared first so that it is destroyed last. The converted name is a std::string, and an
    // exception raised while it was alive would skip its destructor.
    ManagedExceptionOnExit raise;
    AudioClip* clip = GetNativeOrRecordNull<AudioClip>(self);
    // For a dead receiver the exception is already recorded. Skipping the call lets the function
    // run to its end, where the exception is raised.
    if (clip != nullptr)
        clip->InitFromScript(ScriptingStringToCpp(name), lengthSamples, channels, frequency, ToBool(threeD),
                             ToBool(stream));
}

// Builds the native clip and returns the managed object for it. The steps depend on each other:
// memory, constructor, instance ID, wrapper. The channels and length come later through
// Init_Internal; until then SetData and GetData do nothing.
MonoObject* AudioClip_Construct_Internal()
{
    void* memory = MallocWithLabel(sizeof(AudioClip), kMemBaseObject, kBaseClassUnit, kConstructClipLine);
    // Placement new must not run on a null pointer, so a failed allocation ends here and the
    // script gets null.
    if (memory == nullptr)
        return nullptr;
    AudioClip* clip = new (memory) AudioClip(kMemBaseObject, kCreateObjectDefault);
    // The ID has to exist before the wrapper is made, because a wrapper without a cached native
    // pointer finds its object through the instance ID.
    Object::AllocateInstanceID(clip);
    return GetManagedWrapper(clip);
}

// The whole frames the array holds for the clip: none without channels.
int FramesOf(MonoArray* data, const AudioClip& clip)
{
    const int channels = clip.GetChannelCount();
    // This test also protects the division below: zero channels would divide by zero, and a
    // negative count would turn into a huge unsigned divisor.
    if (data == nullptr || channels <= 0)
        return 0;
    // Integer division drops a trailing partial frame. With 2 channels, an array of 1000 floats
    // holds 500 frames, and one of 1001 floats also holds 500.
    return int(mono_array_length(data) / uintptr_t(channels));
}

void AudioClip_SetData(MonoObject* self, MonoArray* data, int offsetSamples)
{
    AudioClip* clip = GetNativeOrRaiseNull<AudioClip>(self);
    const int frames = FramesOf(data, *clip);
    // A null array, one shorter than a single frame, or a clip without channels gives 0 frames.
    // The call is then skipped silently, and no element address is taken from a null or empty
    // array.
    if (frames > 0)
        clip->SetData(mono_array_addr(data, float, 0), frames, unsigned(offsetSamples));
}

void AudioClip_GetData(MonoObject* self, MonoArray* data, int offsetSamples)
{
    AudioClip* clip = GetNativeOrRaiseNull<AudioClip>(self);
    const int frames = FramesOf(data, *clip);
    // The clip gets the address of the script's own array, so the samples land in the array the
    // script passed in. The count is in frames, not floats: 6 floats at 2 channels are passed as
    // 3.
    if (frames > 0)
        clip->GetData(mono_array_addr(data, float, 0), frames, unsigned(offsetSamples));
}

ScriptingBool AudioClip_get_isReadyToPlay(MonoObject* self)
{
    return FromBool(GetNativeOrRaiseNull<AudioClip>(self)->IsReadyToPlay());
}
int AudioClip_get_frequency(MonoObject* self)
{
    return GetNativeOrRaiseNull<AudioClip>(self)->GetFrequency();
}
int AudioClip_get_channels(MonoObject* self)
{
    return GetNativeOrRaiseNull<AudioClip>(self)->GetChannelCount();
}
int AudioClip_get_samples(MonoObject* self)
{
    return int(GetNativeOrRaiseNull<AudioClip>(self)->GetSampleCount());
}
float AudioClip_get_length(MonoObject* self)
{
    return GetNativeOrRaiseNull<AudioClip>(self)->GetLengthSeconds();
}

} // namespace

void AppendAudioBindings(std::vector<InternalCallBinding>& out)
{
    // Bind turns the function into an untyped pointer, so the compiler cannot compare its
    // parameters with the managed declaration. Changing a signature above means changing the
    // managed side as well.
    out.push_back(Bind("AudioClip", "Init_Internal", &AudioClip_Init_Internal));
    out.push_back(Bind("AudioClip", "Construct_Internal", &AudioClip_Construct_Internal));
    out.push_back(Bind("AudioClip", "SetData", &AudioClip_SetData));
    out.push_back(Bind("AudioClip", "GetData", &AudioClip_GetData));
    out.push_back(Bind("AudioClip", "get_isReadyToPlay", &AudioClip_get_isReadyToPlay));
    out.push_back(Bind("AudioClip", "get_frequency", &AudioClip_get_frequency));
    out.push_back(Bind("AudioClip", "get_channels", &AudioClip_get_channels));
    out.push_back(Bind("AudioClip", "get_samples", &AudioClip_get_samples));
    out.push_back(Bind("AudioClip", "get_length", &AudioClip_get_length));

    out.push_back(Bind("AudioSource", "set_bypassEffects", &AudioSource_set_bypassEffects));
    out.push_back(Bind("AudioSource", "set_playOnAwake", &AudioSource_set_playOnAwake));
    out.push_back(Bind("AudioSource", "set_loop", &AudioSource_set_loop));
    out.push_back(Bind("AudioSource", "PlayOneShot", &AudioSource_PlayOneShot));
    out.push_back(Bind("AudioSource", "get_isPlaying", &AudioSource_get_isPlaying));
    // The strings are the names the managed side calls, and they need not match the C++ names:
    // Pause and Stop carry the INTERNAL_CALL_ prefix, Play does not.
    out.push_back(Bind("AudioSource", "INTERNAL_CALL_Pause", &AudioSource_Pause));
    out.push_back(Bind("AudioSource", "INTERNAL_CALL_Stop", &AudioSource_Stop));
    out.push_back(Bind("AudioSource", "Play", &AudioSource_Play));
    out.push_back(Bind("AudioSource", "set_clip", &AudioSource_set_clip));
    out.push_back(Bind("AudioSource", "get_clip", &AudioSource_get_clip));
    out.push_back(Bind("AudioSource", "set_pitch", &AudioSource_set_pitch));
    out.push_back(Bind("AudioSource", "get_pitch", &AudioSource_get_pitch));
    out.push_back(Bind("AudioSource", "set_volume", &AudioSource_set_volume));
    out.push_back(Bind("AudioSource", "get_volume", &AudioSource_get_volume));
}

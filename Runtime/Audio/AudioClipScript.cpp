// Script-made clips, their managed reader callbacks and script sample access.
#include "Runtime/Audio/AudioClip.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/Utilities/Conversion.h"
#include "Runtime/Misc/SurvivingObjects.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{
const char* const kScriptSourceFile = "Runtime/Audio/AudioClip";

// Every message of this file goes through here, so they share one source name and carry the clip's
// instance ID.
void LogClip(const std::string& text, int mode, int instanceID)
{
    LogMessageString(text, 0, kScriptSourceFile, 0, mode, instanceID, 0);
}

// The kit callbacks receive only a sound, so the clip is recovered from the user data stored on
// it. A null sound, a failed query or unset user data gives null, and both callbacks then return
// without calling a script.
AudioClip* ClipOfSound(AudioKit::Sound* sound)
{
    void* userData = nullptr;
    if (sound == nullptr || sound->getUserData(&userData) != AudioKit::kOk)
        return nullptr;
    return static_cast<AudioClip*>(userData);
}

// Attaches a foreign thread for one managed call and detaches it after.
class ScopedScriptThread
{
public:
    explicit ScopedScriptThread(MonoDomain* domain)
    {
        // Attach only when there is a domain and the current thread cannot call scripts yet. A
        // thread that already can is usable as it is and must not be detached later.
        m_Attached = domain != nullptr && !CurrentThreadMayCallScripts();
        m_Usable = domain != nullptr && (!m_Attached || AttachManagedThread(domain) != 0);
        if (!m_Usable)
            m_Attached = false;
    }
    ~ScopedScriptThread()
    {
        // Detaches only what the constructor attached, since a thread that could call scripts
        // before must keep that ability.
        if (m_Attached)
            DetachManagedThread();
    }
    bool Usable() const { return m_Usable; }

private:
    bool m_Attached;
    bool m_Usable;
};
} // namespace

bool AudioClip::InitFromScript(const std::string& name, int sampleCount, int channels, int frequency, bool threeD,
                               bool stream)
{
    Reset();
    ReleaseSounds();
    // Negative counts become 0 and the product is taken in 64 bits, so it cannot wrap before the
    // check. At 4 bytes per float, 2 channels of 268435455 samples need 2147483640 bytes and pass;
    // one sample more per channel needs 2147483648 and is refused.
    const uint64_t bytes = uint64_t(channels > 0 ? channels : 0) * uint64_t(sampleCount > 0 ? sampleCount : 0) * 4u;
    // A sample count of 0 is accepted here, while channels and frequency must be at least 1.
    if (channels < 1 || frequency < 1 || sampleCount < 0 || bytes > 0x7FFFFFFFu)
    {
        char text[256];
        snprintf(text, sizeof text,
                 "AudioClip.Create of '%s' refused: %d sample(s), %d channel(s) at %d Hz is not a valid clip",
                 name.c_str(), sampleCount, channels, frequency);
        LogClip(text, kLogModeError, GetInstanceID());
        // A refused clip still takes the name, but is marked as not script-made.
        m_ScriptCreated = false;
        SetName(name.c_str());
        return false;
    }
    m_ScriptCreated = true;
    m_ScriptSampleCount = unsigned(sampleCount);
    m_ScriptStream = stream;
    m_Channels = channels;
    m_Frequency = frequency;
    m_Format = AudioKit::kSoundFormatPcmFloat;
    m_BitsPerSample = 32;
    m_3D = threeD;
    m_AudioData.clear();
    m_ResourcePath.clear();
    SetName(name.c_str());
    // Cached before LoadSound, because ReadFromScript delivers plain silence for as long as
    // m_ReaderMethod is null.
    CacheScriptCallbacks();
    LoadSound();
    DontDestroyOnLoadIfPlaying(this);
    // True says that the sizes were accepted. The result of LoadSound is not part of it, so
    // whether a sound exists is told by GetSound.
    return true;
}

// Looks up the managed methods once and keeps them with their domain, so the kit callbacks need no
// lookup by name on their own threads.
void AudioClip::CacheScriptCallbacks()
{
    // The domain is null while no script runtime is up, and that leaves both callbacks without a
    // method.
    m_ScriptDomain = mono_get_root_domain() != nullptr ? mono_domain_get() : nullptr;
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->EnsureScriptBuffers();
    // Cleared before the early return below, so a clip without a wrapper or domain never keeps
    // methods from an earlier call.
    m_ReaderMethod = nullptr;
    m_SetPositionMethod = nullptr;
    MonoObject* wrapper = static_cast<MonoObject*>(GetCachedScriptingObject());
    if (wrapper == nullptr || m_ScriptDomain == nullptr)
        return;
    MonoClass* klass = mono_object_get_class(wrapper);
    // The last argument is the parameter count. Mono returns null when the class has no such
    // method, and the matching callback then does nothing.
    m_ReaderMethod = mono_class_get_method_from_name(klass, "InvokePCMReaderCallback_Internal", 1);
    m_SetPositionMethod = mono_class_get_method_from_name(klass, "InvokePCMSetPositionCallback_Internal", 1);
}

// Fills the kit's buffer by letting the managed reader write into a shared array and copying that
// out part by part. Each failure still answers kOk, with silence in whatever was not delivered.
AudioKit::Result AudioClip::ReadFromScript(AudioKit::Sound* sound, void* data, unsigned bytes)
{
    AudioClip* clip = ClipOfSound(sound);
    // Whatever the script does not deliver is silence, never stale bytes.
    std::memset(data, 0, bytes);
    AudioManager* manager = GetAudioManagerPtr();
    if (clip == nullptr || manager == nullptr || clip->m_ReaderMethod == nullptr)
        return AudioKit::kOk;
    MonoDomain* domain = static_cast<MonoDomain*>(clip->m_ScriptDomain);
    // Declared before the lock, so it is destroyed after it: the mutex is free again before the
    // thread detaches.
    ScopedScriptThread thread(domain);
    MonoObject* wrapper = static_cast<MonoObject*>(clip->GetCachedScriptingObject());
    if (!thread.Usable() || wrapper == nullptr)
        return AudioKit::kOk;
    // The one reader array serves every clip: a request longer than it goes
    // to the script in parts of whole frames, one caller at a time.
    ScriptAudioBuffers& buffers = manager->GetScriptBuffers();
    std::lock_guard<std::mutex> lock(buffers.ReaderMutex());
    // Bytes beyond the last whole float are not requested from the script and stay zero.
    const uint32_t floats = bytes / 4u;
    const uint32_t channels = uint32_t(std::max(clip->m_Channels, 1));
    const uint32_t capacity = buffers.GetCapacity(ScriptAudioBuffers::kReader);
    // Rounded down to whole frames: a capacity of 4096 floats with 6 channels gives 4092, or 682
    // frames per call. A capacity below one frame is used as it is, and a capacity of 0 skips the
    // loop.
    const uint32_t part = capacity >= channels ? capacity - capacity % channels : capacity;
    float* out = static_cast<float*>(data);
    for (uint32_t done = 0; done < floats && part > 0;)
    {
        const uint32_t count = std::min(part, floats - done);
        MonoArray* array = buffers.Get(ScriptAudioBuffers::kReader, domain, count);
        if (array == nullptr)
            break;
        float* elements = mono_array_addr(array, float, 0);
        // The array still holds the last caller's samples, so it is zeroed for scripts that fill
        // only some of it.
        std::memset(elements, 0, size_t(count) * sizeof(float));
        void* arguments[] = {array};
        MonoObject* exception = nullptr;
        mono_runtime_invoke(static_cast<MonoMethod*>(clip->m_ReaderMethod), wrapper, arguments, &exception);
        if (exception != nullptr)
        {
            LogManagedException(exception, clip->GetInstanceID());
            // Parts already copied stay, and the rest of the buffer keeps its zeros.
            break;
        }
        std::memcpy(out + done, elements, size_t(count) * sizeof(float));
        done += count;
    }
    return AudioKit::kOk;
}

// Passes the position on as given, without looking at the sub-sound or time unit. It uses no
// shared array and therefore takes no reader lock.
AudioKit::Result AudioClip::SetPositionFromScript(AudioKit::Sound* sound, int, unsigned position, unsigned)
{
    AudioClip* clip = ClipOfSound(sound);
    if (clip == nullptr || clip->m_SetPositionMethod == nullptr)
        return AudioKit::kOk;
    ScopedScriptThread thread(static_cast<MonoDomain*>(clip->m_ScriptDomain));
    MonoObject* wrapper = static_cast<MonoObject*>(clip->GetCachedScriptingObject());
    if (!thread.Usable() || wrapper == nullptr)
        return AudioKit::kOk;
    // Mono takes value-type arguments by address, so the position needs a local that lives through
    // the call.
    int32_t value = int32_t(position);
    void* arguments[] = {&value};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(static_cast<MonoMethod*>(clip->m_SetPositionMethod), wrapper, arguments, &exception);
    if (exception != nullptr)
        LogManagedException(exception, clip->GetInstanceID());
    return AudioKit::kOk;
}

// Converts the caller's floats straight into the locked memory of the kit sound, in the clip's own
// sample format.
void AudioClip::SetData(const float* samples, int frameCount, unsigned offset)
{
    if (IsStream())
    {
        LogClip("Cannot set data on streamed sample", kLogModeError, GetInstanceID());
        return;
    }
    if (m_Sound == nullptr || samples == nullptr || frameCount <= 0 || m_Channels < 1)
        return;
    const int bytesPerSample = BytesPerSampleOfFormat(m_Format);
    if (bytesPerSample == 0)
    {
        // Say so once, as reading does, and touch nothing.
        ConvertFromFloat(samples, 0, m_Format, nullptr);
        return;
    }
    const unsigned total = GetSampleCount();
    unsigned frames = unsigned(frameCount);
    // The limit is the whole clip length, whatever the offset: 1200 frames for a clip of 1000 logs
    // 200 discarded and writes 1000.
    if (frames > total)
    {
        char text[512];
        snprintf(text, sizeof text, "Data too long to fit the audioclip: %s. %i sample(s) discarded", GetName(),
                 int(frames - total));
        LogClip(text, kLogModeWarning, GetInstanceID());
        frames = total;
    }
    // With 2 channels of 2 bytes a frame takes 4 bytes, so an offset of 100 frames locks from byte
    // 400. The 64-bit type keeps the offset product from wrapping before it is compared with the
    // 32-bit limit.
    const uint64_t frameBytes = uint64_t(m_Channels) * bytesPerSample;
    void* first = nullptr;
    void* second = nullptr;
    unsigned firstLength = 0, secondLength = 0;
    const uint64_t lockOffset = uint64_t(offset) * frameBytes;
    const AudioKit::Result result =
        lockOffset > 0xFFFFFFFFu ? AudioKit::Result(AudioKit::kErrInvalidParam)
                                 : m_Sound->lock(unsigned(lockOffset), unsigned(frames * frameBytes), &first, &second,
                                                 &firstLength, &secondLength);
    if (result != AudioKit::kOk)
    {
        LogClip((AudioKit::ErrorString)(result), kLogModeError, GetInstanceID());
        return;
    }
    // Counts single samples over all channels, not frames. The lock may return two pieces, and the
    // second takes the floats that follow the first.
    const size_t firstSamples = firstLength / bytesPerSample;
    ConvertFromFloat(samples, firstSamples, m_Format, first);
    if (second != nullptr && secondLength > 0)
        ConvertFromFloat(samples + firstSamples, secondLength / bytesPerSample, m_Format, second);
    // The kit gets back exactly the pointers and lengths that the lock returned.
    m_Sound->unlock(first, second, firstLength, secondLength);
}

// The reverse of SetData, with the same checks and lock arithmetic, converting from the locked
// memory into samples.
void AudioClip::GetData(float* samples, int frameCount, unsigned offset)
{
    if (IsStream())
    {
        LogClip("Cannot get data from streamed sample", kLogModeError, GetInstanceID());
        return;
    }
    if (m_Sound == nullptr || samples == nullptr || frameCount <= 0 || m_Channels < 1)
        return;
    const int bytesPerSample = BytesPerSampleOfFormat(m_Format);
    if (bytesPerSample == 0)
    {
        ConvertToFloat(nullptr, 0, m_Format, samples);
        return;
    }
    const unsigned total = GetSampleCount();
    unsigned frames = unsigned(frameCount);
    // Only as many frames as the clip has are requested; the tail of the caller's array beyond
    // them is not written.
    if (frames > total)
    {
        char text[512];
        snprintf(text, sizeof text, "Data longer than the AudioClip: %s. %i sample(s) copied", GetName(), int(total));
        LogClip(text, kLogModeWarning, GetInstanceID());
        frames = total;
    }
    const uint64_t frameBytes = uint64_t(m_Channels) * bytesPerSample;
    const uint64_t request = frames * frameBytes;
    void* first = nullptr;
    void* second = nullptr;
    unsigned firstLength = 0, secondLength = 0;
    const uint64_t lockOffset = uint64_t(offset) * frameBytes;
    const AudioKit::Result result =
        lockOffset > 0xFFFFFFFFu ? AudioKit::Result(AudioKit::kErrInvalidParam)
                                 : m_Sound->lock(unsigned(lockOffset), unsigned(request), &first, &second,
                                                 &firstLength, &secondLength);
    if (result != AudioKit::kOk)
    {
        LogClip((AudioKit::ErrorString)(result), kLogModeError, GetInstanceID());
        return;
    }
    // Two pieces are added up and compared with the request before either is converted, as the
    // second is written behind the first. If they exceed it, only a warning is logged and samples
    // stays untouched.
    if (second == nullptr || secondLength == 0)
        ConvertToFloat(first, firstLength / bytesPerSample, m_Format, samples);
    else if (uint64_t(firstLength) + secondLength > request)
    {
        char text[256];
        snprintf(text, sizeof text, "Array can not hold the number of samples (%d)",
                 int(uint64_t(firstLength) + secondLength - request));
        LogClip(text, kLogModeWarning, GetInstanceID());
    }
    else
    {
        ConvertToFloat(first, firstLength / bytesPerSample, m_Format, samples);
        ConvertToFloat(second, secondLength / bytesPerSample, m_Format, samples + firstLength / bytesPerSample);
    }
    // All three outcomes above end here, so a successful lock is always paired with an unlock.
    m_Sound->unlock(first, second, firstLength, secondLength);
}

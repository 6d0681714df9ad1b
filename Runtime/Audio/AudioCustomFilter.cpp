/*
 * Runs a script's audio filter method inside the kit's mixer, through a DSP whose read callback
 * copies each block into a managed array, invokes the method and copies the result out. The filter
 * object owns the DSP handle and passes itself as user data, checked by a magic number whenever it
 * comes back. A new DSP starts bypassed, and an atomic flag tells the mixer side whether scripts
 * may run. Hooks at the end let sources and listeners obtain and release built-in and script
 * filters alike; InstallAudioFilterHooks must run before they can take effect.
 */
#include "Runtime/Audio/AudioCustomFilter.h"

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>

namespace
{
const char* const kSourceFile = "Runtime/Audio/AudioCustomFilter";
// Set by the constructor and cleared by the destructor, so FromUserData can tell a live filter
// from other user data.
const uint32_t kFilterMagic = 0x46435355u;

void LogKit(const char* what, AudioKit::Result result, int instanceID)
{
    LogMessageString(std::string(what) + (AudioKit::ErrorString)(result), 0, kSourceFile, 0, kLogModeError,
                     instanceID, 0);
}
} // namespace

AudioCustomFilterDSP::AudioCustomFilterDSP(MonoBehaviour& behaviour)
    : m_Magic(kFilterMagic), m_Domain(nullptr), m_Behaviour(behaviour), m_PlayingSource(nullptr), m_Active(false)
{
    Init();
}

AudioCustomFilterDSP::~AudioCustomFilterDSP()
{
    // The DSP goes first, while the object is still whole, because its read callback uses this
    // object until the release returns.
    Cleanup();
    m_Magic = 0;
}

// Null for a null pointer or a wrong magic number, which callers treat as not being a script
// filter.
AudioCustomFilterDSP* AudioCustomFilterDSP::FromUserData(void* userData)
{
    AudioCustomFilterDSP* filter = static_cast<AudioCustomFilterDSP*>(userData);
    return filter != nullptr && filter->m_Magic == kFilterMagic ? filter : nullptr;
}

// May run repeatedly: an existing DSP is kept, while the script domain is taken afresh each time.
// Without an audio system the handle stays null and GetOrCreateDSP tries again later.
void AudioCustomFilterDSP::Init()
{
    if (m_DSP.isNull())
    {
        AudioManager* manager = GetAudioManagerPtr();
        if (manager != nullptr && manager->GetSystem() != nullptr)
        {
            AudioKit::DSPDescription description;
            std::memset(&description, 0, sizeof description);
            description.channels = 0;
            description.read = ReadCallback;
            description.userData = this;
            const AudioKit::Result result = manager->GetSystem()->createDSP(&description, &m_DSP);
            if (result != AudioKit::kOk)
            {
                LogKit("The script filter's DSP could not be made: ", result, m_Behaviour.GetInstanceID());
                // A failed creation must leave a null handle, since that is what the other methods
                // test.
                m_DSP = AudioKit::DSP();
            }
            else
                m_DSP.setBypass(true);
        }
    }
    m_Domain = mono_get_root_domain() != nullptr ? mono_domain_get() : nullptr;
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->EnsureScriptBuffers();
}

AudioKit::DSP AudioCustomFilterDSP::GetOrCreateDSP()
{
    if (m_DSP.isNull())
    {
        Init();
        // A DSP made late has to catch up with the behaviour's state: it is active only if the
        // behaviour is added to the manager. An existing DSP is returned unchanged.
        if (!m_DSP.isNull())
            SetBypass(!m_Behaviour.IsAddedToManager());
    }
    return m_DSP;
}

// Hands out the address of the member handle, not a copy, so the pointer is good only as long as
// this filter lives. ComponentFilterDSP casts it back.
void* AudioCustomFilterDSP::GetOrCreateUnit()
{
    return GetOrCreateDSP().isNull() ? nullptr : &m_DSP;
}

void AudioCustomFilterDSP::SetBypass(bool bypass)
{
    // Pairs with the acquire load in ReadCallback. The flag is stored even when there is no DSP to
    // bypass.
    m_Active.store(!bypass, std::memory_order_release);
    if (!m_DSP.isNull())
        m_DSP.setBypass(bypass);
}

void AudioCustomFilterDSP::Cleanup()
{
    if (m_DSP.isNull())
        return;
    // The source playing through this DSP is stopped while the DSP still exists.
    if (m_PlayingSource != nullptr)
        m_PlayingSource->Stop();
    m_PlayingSource = nullptr;
    // The kit takes the mixer lock to release, so no read callback of this
    // DSP is running once it returns, and none starts after.
    const AudioKit::Result result = m_DSP.release();
    // An invalid handle means the DSP is already gone, which is no error for a cleanup.
    if (result != AudioKit::kOk && result != AudioKit::kErrInvalidHandle)
        LogKit("The script filter's DSP could not be released: ", result, m_Behaviour.GetInstanceID());
    // With the handle null a second Cleanup returns at once, and GetOrCreateDSP can make a new
    // DSP.
    m_DSP = AudioKit::DSP();
}

AudioKit::Result AudioCustomFilterDSP::ReadCallback(AudioKit::DSPState* state, float* in, float* out,
                                                    unsigned length, int inChannels, int)
{
    // The output block already holds the input: returning early passes the
    // sound through.
    void* userData = nullptr;
    if (state == nullptr || state->instance.getUserData(&userData) != AudioKit::kOk)
        return AudioKit::kOk;
    AudioCustomFilterDSP* filter = FromUserData(userData);
    AudioManager* manager = GetAudioManagerPtr();
    if (filter == nullptr || manager == nullptr || !filter->m_Active.load(std::memory_order_acquire) ||
        filter->m_Domain == nullptr || inChannels < 1)
        return AudioKit::kOk;
    MonoDomain* domain = static_cast<MonoDomain*>(filter->m_Domain);
    const bool attachHere = !CurrentThreadMayCallScripts();
    // Once attached, the thread must reach the detach at the end, so the code below leaves its
    // loop with break and never returns early.
    if (attachHere && AttachManagedThread(domain) == 0)
        return AudioKit::kOk;
    MonoBehaviour& behaviour = filter->m_Behaviour;
    MonoObject* instance = behaviour.GetInstance();
    MonoMethod* method = instance != nullptr ? behaviour.GetMethod(kScriptAudioFilterRead) : nullptr;
    // The shared filter array holds a whole block of the configured length;
    // a longer block (which the kit does not make) goes over in parts of
    // whole frames.
    ScriptAudioBuffers& buffers = manager->GetScriptBuffers();
    const uint32_t count = uint32_t(length) * uint32_t(inChannels);
    const uint32_t capacity = buffers.GetCapacity(ScriptAudioBuffers::kFilter);
    // With a capacity of 2048 and 6 channels a part is 2046 floats. A block of 1024 frames, 6144
    // floats, then goes over as three parts of 2046 and one of 6. A capacity below one frame gives
    // 0 and skips the loop.
    const uint32_t part = capacity - capacity % uint32_t(inChannels);
    for (uint32_t done = 0; method != nullptr && done < count && part > 0;)
    {
        const uint32_t n = std::min(part, count - done);
        MonoArray* array = buffers.Get(ScriptAudioBuffers::kFilter, domain, n);
        if (array == nullptr)
            break;
        float* elements = mono_array_addr(array, float, 0);
        // The script edits the array in place: it receives the input here and its contents become
        // the output after the call.
        std::memcpy(elements, in + done, size_t(n) * sizeof(float));
        int32_t channels = inChannels;
        void* arguments[] = {array, &channels};
        MonoObject* exception = nullptr;
        mono_runtime_invoke(method, instance, arguments, &exception);
        if (exception != nullptr)
        {
            LogManagedException(exception, behaviour.GetInstanceID());
            // The parts not yet processed keep the input that the output block already holds.
            break;
        }
        std::memcpy(out + done, elements, size_t(n) * sizeof(float));
        done += n;
    }
    if (attachHere)
        DetachManagedThread();
    return AudioKit::kOk;
}

// ---- hooks ------------------------------------------------------------------

namespace
{
// Gives the DSP of a built-in or script filter, made on demand when create is set. Other
// components give a null handle.
AudioKit::DSP ComponentFilterDSP(Component& component, bool create)
{
    if (Object::IsDerivedFrom(component.GetClassID(), AudioFilter::kClassID))
    {
        AudioFilter& filter = static_cast<AudioFilter&>(component);
        return create ? filter.GetOrCreateDSP() : filter.GetDSP();
    }
    if (component.GetClassID() == MonoBehaviour::kClassID)
    {
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
        // The unit is an untyped pointer to a DSP handle. The cast below confirms which kind of
        // filter supplied it before it is read as one.
        void* unit = create ? behaviour.SetupAudioCustomFilter() : behaviour.GetAudioCustomFilterDSP();
        if (unit != nullptr && dynamic_cast<AudioCustomFilterDSP*>(behaviour.GetAudioCustomFilter()) != nullptr)
            return *static_cast<AudioKit::DSP*>(unit);
    }
    return AudioKit::DSP();
}

AudioKit::DSP ListenerFilterDSP(Component& component)
{
    return ComponentFilterDSP(component, true);
}

// False tells the caller that the user data does not belong to a script filter.
bool SetPlayingSource(void* userData, AudioSource* source)
{
    AudioCustomFilterDSP* filter = AudioCustomFilterDSP::FromUserData(userData);
    if (filter == nullptr)
        return false;
    filter->SetPlayingSource(source);
    return true;
}

// Releases the DSP of either kind of filter and leaves the component itself in place.
void CleanupComponent(Component& component)
{
    if (Object::IsDerivedFrom(component.GetClassID(), AudioFilter::kClassID))
        static_cast<AudioFilter&>(component).Cleanup();
    else if (component.GetClassID() == MonoBehaviour::kClassID)
        if (AudioCustomFilterDSP* filter =
                dynamic_cast<AudioCustomFilterDSP*>(static_cast<MonoBehaviour&>(component).GetAudioCustomFilter()))
            filter->Cleanup();
}

void CleanupListenerComponent(Component& component)
{
    // The listener's shutdown releases built-in filters only; script filters
    // are made again by the restart.
    if (Object::IsDerivedFrom(component.GetClassID(), AudioFilter::kClassID))
        static_cast<AudioFilter&>(component).Cleanup();
}

AudioCustomFilter* CreateCustomFilter(MonoBehaviour& behaviour)
{
    return new AudioCustomFilterDSP(behaviour);
}

// Has static storage because the source class is given its address rather than the hooks one by
// one.
const AudioSource::FilterHooks kSourceFilterHooks = {ComponentFilterDSP, SetPlayingSource, CleanupComponent};
} // namespace

void InstallAudioFilterHooks()
{
    AudioSource::SetFilterHooks(&kSourceFilterHooks);
    AudioListener::SetFilterHooks(ListenerFilterDSP, CleanupListenerComponent);
    // Read, changed in one field and written back, so script hooks installed by others are kept.
    ScriptComponentHooks hooks = GetScriptComponentHooks();
    hooks.createAudioCustomFilter = CreateCustomFilter;
    SetScriptComponentHooks(hooks);
}

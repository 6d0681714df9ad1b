// The kit system: handles, configuration, outputs, voices, groups, DSPs and
// reverbs. Mixing and the 3D stage are in Mixer.cpp.
#include "External/AudioKit/SystemImpl.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace AudioKit {

namespace {

// Handle layout: index (20 bits) | generation (24) | system slot (6) | slot generation (14).
constexpr int kSlots = 64;
constexpr uint64_t kIndexMask = 0xFFFFF;
constexpr uint64_t kGenMask = 0xFFFFFF;
constexpr uint64_t kSlotGenMask = 0x3FFF;

std::atomic<SystemImpl*> g_Systems[kSlots];
std::atomic<uint32_t> g_SlotGens[kSlots];
std::mutex g_RegistryMutex;
unsigned g_DebugLevel = 0;

uint32_t NextGen(uint32_t gen)
{
    gen = (gen + 1) & kGenMask;
    return gen == 0 ? 1 : gen;
}

bool Finite(float v) { return std::isfinite(v); }

// Locks the mixer state for one operation of the main thread.
struct StateLock {
    explicit StateLock(SystemImpl& s) : s(s) { s.mutex.lock(); }
    ~StateLock() { s.mutex.unlock(); }
    SystemImpl& s;
};

// Resolves a handle to its system and runs `g` under the state lock; `g`
// looks the object up and returns kErrInvalidHandle for a stale handle.
template <class G>
Result Locked(uint64_t id, G g)
{
    SystemImpl* s = SystemImpl::FromId(id);
    if (!s)
        return kErrInvalidHandle;
    StateLock lock(*s);
    return g(*s);
}

template <class F>
Result WithVoice(uint64_t id, F f)
{
    return Locked(id, [&](SystemImpl& s) -> Result {
        Voice* v = s.voiceFromId(id);
        return v ? f(s, *v) : kErrInvalidHandle;
    });
}

template <class F>
Result WithGroup(uint64_t id, F f)
{
    return Locked(id, [&](SystemImpl& s) -> Result {
        int index = -1;
        Group* g = s.groupFromId(id, &index);
        return g ? f(s, *g, index) : kErrInvalidHandle;
    });
}

template <class F>
Result WithDsp(uint64_t id, F f)
{
    return Locked(id, [&](SystemImpl& s) -> Result {
        int index = -1;
        DspUnit* d = s.dspFromId(id, &index);
        return d ? f(s, *d, index) : kErrInvalidHandle;
    });
}

template <class F>
Result WithReverb(uint64_t id, F f)
{
    return Locked(id, [&](SystemImpl& s) -> Result {
        ReverbSlot* r = s.reverbFromId(id);
        return r ? f(s, *r) : kErrInvalidHandle;
    });
}

// Finds the live entry of `items` that `id` names: the index must be in range,
// the entry live (`live` member) and its generation the handle's.
template <class T>
T* LiveEntry(std::vector<T>& items, uint64_t id, bool T::*live, int* index)
{
    const size_t i = id & kIndexMask;
    if (i >= items.size())
        return nullptr;
    T& item = items[i];
    if (!(item.*live) || item.gen != ((id >> 20) & kGenMask))
        return nullptr;
    if (index)
        *index = static_cast<int>(i);
    return &item;
}

// Default parameters of the SFX reverb (dry, room, room HF, decay time, decay
// HF ratio, reflections, reflections delay, reverb, reverb delay, diffusion,
// density, HF reference, room LF, LF reference).
const float kSfxReverbDefaults[14] = {0, -10000, 0, 1, 0.5f, -10000, 0.02f, 0, 0.04f, 100, 100, 5000, 0, 250};

} // namespace

// ---- handles ----------------------------------------------------------------

uint64_t SystemImpl::makeId(int index, uint32_t gen) const
{
    return (static_cast<uint64_t>(index) & kIndexMask) | ((static_cast<uint64_t>(gen) & kGenMask) << 20) |
           (static_cast<uint64_t>(slot) << 44) | ((static_cast<uint64_t>(slotGen) & kSlotGenMask) << 50);
}

SystemImpl* SystemImpl::FromId(uint64_t id)
{
    if (id == 0)
        return nullptr;
    const int slot = static_cast<int>((id >> 44) & 63);
    SystemImpl* s = g_Systems[slot].load(std::memory_order_acquire);
    if (!s || (g_SlotGens[slot].load(std::memory_order_acquire) & kSlotGenMask) != (id >> 50))
        return nullptr;
    return s;
}

Voice* SystemImpl::voiceFromId(uint64_t id)
{
    return LiveEntry(voices, id, &Voice::active, nullptr);
}

Group* SystemImpl::groupFromId(uint64_t id, int* index)
{
    return LiveEntry(groups, id, &Group::alive, index);
}

DspUnit* SystemImpl::dspFromId(uint64_t id, int* index)
{
    return LiveEntry(dsps, id, &DspUnit::alive, index);
}

ReverbSlot* SystemImpl::reverbFromId(uint64_t id)
{
    return LiveEntry(reverbs, id, &ReverbSlot::alive, nullptr);
}

SystemImpl::~SystemImpl() = default;

// ---- fault hook -------------------------------------------------------------

namespace {
std::mutex g_FaultMutex;
std::string g_FaultOperation;
Result g_FaultResult = kOk;

// The injected answer for operation, or kOk to run it.
Result InjectedFault(const char* operation)
{
    std::lock_guard<std::mutex> lock(g_FaultMutex);
    if (g_FaultResult == kOk || g_FaultOperation != operation)
        return kOk;
    return g_FaultResult;
}
} // namespace

void Debug_FailOperation(const char* operation, Result result)
{
    std::lock_guard<std::mutex> lock(g_FaultMutex);
    g_FaultOperation = operation != nullptr ? operation : "";
    g_FaultResult = operation != nullptr ? result : kOk;
}

#define AUDIOKIT_FAULT(name)                           \
    do {                                               \
        if (const Result fault = InjectedFault(name))  \
            return fault;                              \
    } while (0)

// ---- creation ---------------------------------------------------------------

Result System_Create(System** system)
{
    AUDIOKIT_FAULT("System_Create");
    if (!system)
        return kErrInvalidParam;
    *system = nullptr;
    std::lock_guard<std::mutex> lock(g_RegistryMutex);
    for (int slot = 0; slot < kSlots; ++slot) {
        if (g_Systems[slot].load() != nullptr)
            continue;
        System* s = new System();
        s->m_Impl = new SystemImpl(s);
        uint32_t gen = (g_SlotGens[slot].load() + 1) & kSlotGenMask;
        if (gen == 0)
            gen = 1;
        g_SlotGens[slot].store(gen);
        s->m_Impl->slot = slot;
        s->m_Impl->slotGen = gen;
        g_Systems[slot].store(s->m_Impl, std::memory_order_release);
        *system = s;
        return kOk;
    }
    return kErrMemory;
}

Result Debug_SetLevel(unsigned level)
{
    g_DebugLevel = level;
    return kOk;
}

Result System::release()
{
    SystemImpl* s = m_Impl;
    // Sounds still alive go with the system.
    for (;;) {
        Sound* sound = nullptr;
        {
            StateLock lock(*s);
            if (s->sounds.empty())
                break;
            sound = s->sounds.back();
        }
        sound->release();
    }
    s->streams.stop();
    if (s->initialised)
        close();
    s->releaseSdl();
    {
        std::lock_guard<std::mutex> lock(g_RegistryMutex);
        g_Systems[s->slot].store(nullptr);
        g_SlotGens[s->slot].store((s->slotGen + 1) & kSlotGenMask);
    }
    delete s;
    delete this;
    return kOk;
}

// ---- SDL reference and device events ------------------------------------

namespace {

// Runs on whichever thread pushes the event; update() delivers it.
int DeviceEventWatch(void* user, SDL_Event* event)
{
    if (event->type == SDL_AUDIODEVICEADDED || event->type == SDL_AUDIODEVICEREMOVED)
        static_cast<SystemImpl*>(user)->queueDeviceEvent();
    return 1;
}

} // namespace

bool SystemImpl::holdSdl()
{
    if (sdlHeld)
        return true;
    // Audio only: the shell owns video and drains the event queue itself.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    sdlHeld = true;
    // A watch sees device events whoever drains the queue.
    SDL_AddEventWatch(&DeviceEventWatch, this);
    return true;
}

void SystemImpl::releaseSdl()
{
    if (!sdlHeld)
        return;
    SDL_DelEventWatch(&DeviceEventWatch, this);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlHeld = false;
}

void SystemImpl::queueDeviceEvent()
{
    std::lock_guard<std::mutex> lock(eventMutex);
    ++pendingDeviceEvents;
}

// ---- configuration ----------------------------------------------------------

Result System::setOutput(int output)
{
    AUDIOKIT_FAULT("setOutput");
    if (m_Impl->initialised)
        return kErrInitialized;
    switch (output) {
    case kOutputAutoDetect: case kOutputNoSound: case kOutputWavFile: case kOutputNoSoundManual:
    case kOutputWavFileManual: case kOutputSdl:
        m_Impl->outputType = output;
        return kOk;
    default:
        return kErrInvalidParam;
    }
}

Result System::getOutput(int* output)
{
    if (!output)
        return kErrInvalidParam;
    *output = m_Impl->output ? (m_Impl->fellBack ? kOutputNoSound : m_Impl->output->kind()) : m_Impl->outputType;
    return kOk;
}

Result System::getNumDrivers(int* count)
{
    AUDIOKIT_FAULT("getNumDrivers");
    if (!count)
        return kErrInvalidParam;
    const int type = m_Impl->outputType;
    if (type != kOutputAutoDetect && type != kOutputSdl) {
        *count = 1;   // the silent and file outputs have one pseudo driver
        return kOk;
    }
    if (!m_Impl->holdSdl()) {
        *count = 0;
        return kOk;
    }
    const int n = SDL_GetNumAudioDevices(0);
    *count = n < 0 ? 1 : n;   // -1: the driver cannot list devices, one default device
    return kOk;
}

Result System::getDriver(int* driver)
{
    AUDIOKIT_FAULT("getDriver");
    if (!driver)
        return kErrInvalidParam;
    *driver = m_Impl->driver;
    return kOk;
}

Result System::setDriver(int driver)
{
    if (driver < 0)
        return kErrInvalidParam;
    m_Impl->driver = driver;
    SystemImpl* s = m_Impl;
    if (!s->initialised)
        return kOk;
    const int kind = s->output ? s->output->kind() : -1;
    if (kind != kOutputSdl && !s->fellBack)
        return kOk;
    // Reopen on the chosen device; the mix goes on from where it was.
    s->closeOutput();
    return s->openOutput();
}

Result System::getDriverCaps(int driver, unsigned* caps, int* controlPanelRate, int* speakerMode)
{
    AUDIOKIT_FAULT("getDriverCaps");
    if (driver < 0)
        return kErrInvalidParam;
    if (caps)
        *caps = 0;
    if (controlPanelRate)
        *controlPanelRate = 0;
    int mode = kSpeakerStereo;
    const int type = m_Impl->outputType;
    if ((type == kOutputAutoDetect || type == kOutputSdl) && m_Impl->holdSdl()) {
        SDL_AudioSpec spec{};
        if (driver < SDL_GetNumAudioDevices(0) && SDL_GetAudioDeviceSpec(driver, 0, &spec) == 0 && spec.channels > 0)
            mode = ChannelsSpeakerMode(spec.channels);
    }
    if (speakerMode)
        *speakerMode = mode;
    return kOk;
}

Result System::setSpeakerMode(int speakerMode)
{
    AUDIOKIT_FAULT("setSpeakerMode");
    if (m_Impl->initialised)
        return kErrInitialized;
    if (speakerMode < kSpeakerRaw || speakerMode > kSpeakerPrologic)
        return kErrInvalidSpeaker;
    m_Impl->speakerMode = speakerMode;
    return kOk;
}

Result System::getSpeakerMode(int* speakerMode)
{
    if (!speakerMode)
        return kErrInvalidParam;
    *speakerMode = m_Impl->speakerMode;
    return kOk;
}

Result System::setDSPBufferSize(unsigned length, int numBuffers)
{
    AUDIOKIT_FAULT("setDSPBufferSize");
    // The buffer count is ignored: the block length is also SDL's sample count.
    if (m_Impl->initialised)
        return kErrInitialized;
    if (length < 16 || length > 16384)
        return kErrInvalidParam;
    m_Impl->blockLength = length;
    return kOk;
}

Result System::getDSPBufferSize(unsigned* length, int* numBuffers)
{
    if (length)
        *length = m_Impl->blockLength;
    if (numBuffers)
        *numBuffers = 4;
    return kOk;
}

Result System::setSoftwareFormat(int sampleRate, int outputChannels)
{
    if (m_Impl->initialised)
        return kErrInitialized;
    if (sampleRate < 8000 || sampleRate > 192000 || outputChannels < 0 || outputChannels > kMaxChannels)
        return kErrInvalidParam;
    m_Impl->requestedRate = sampleRate;
    m_Impl->requestedChannels = outputChannels;
    return kOk;
}

Result System::getSoftwareFormat(int* sampleRate, int* format, int* outputChannels, int* maxInputChannels,
                                 int* resampleMethod, int* bits)
{
    SystemImpl* s = m_Impl;
    if (sampleRate)
        *sampleRate = s->initialised ? s->outRate : s->requestedRate;
    if (format)
        *format = kSoundFormatPcmFloat;
    if (outputChannels)
        *outputChannels = s->initialised ? s->outChannels
                                         : (s->requestedChannels ? s->requestedChannels : SpeakerModeChannels(s->speakerMode));
    if (maxInputChannels)
        *maxInputChannels = kMaxChannels;
    if (resampleMethod)
        *resampleMethod = kResamplerCubic;
    if (bits)
        *bits = 32;
    return kOk;
}

Result System::setStreamBufferSize(unsigned size, unsigned timeUnit)
{
    AUDIOKIT_FAULT("setStreamBufferSize");
    if (size == 0)
        return kErrInvalidParam;
    m_Impl->streamBufferSize = size;
    m_Impl->streamBufferUnit = timeUnit;
    return kOk;
}

Result System::getStreamBufferSize(unsigned* size, unsigned* timeUnit)
{
    if (size)
        *size = m_Impl->streamBufferSize;
    if (timeUnit)
        *timeUnit = m_Impl->streamBufferUnit;
    return kOk;
}

Result System::setWavOutput(const char* path, bool floatSamples)
{
    if (m_Impl->initialised)
        return kErrInitialized;
    if (!path || !*path)
        return kErrInvalidParam;
    m_Impl->wavPath = path;
    m_Impl->wavFloat = floatSamples;
    return kOk;
}

// ---- outputs ------------------------------------------------------------

Result SystemImpl::openOutput()
{
    const int wantChannels = requestedChannels ? requestedChannels : SpeakerModeChannels(speakerMode);
    std::unique_ptr<Output> out;
    Result result = kOk;
    fellBack = false;
    const char* wavEnv = std::getenv("DUZAD_AUDIO_WAV");
    if (wavEnv && *wavEnv) {
        out = std::make_unique<WavFileOutput>(false, wavEnv, false);
        result = out->open(this, requestedRate, wantChannels, blockLength);
    } else if (outputType == kOutputAutoDetect || outputType == kOutputSdl) {
        const char* name = nullptr;
        if (holdSdl() && driver > 0 && driver < SDL_GetNumAudioDevices(0))
            name = SDL_GetAudioDeviceName(driver, 0);
        out = std::make_unique<SdlOutput>(name);
        result = out->open(this, requestedRate, wantChannels, blockLength);
        if (result != kOk && outputType == kOutputAutoDetect) {
            out = std::make_unique<NullOutput>(false);
            result = out->open(this, requestedRate, wantChannels, blockLength);
            fellBack = true;
        }
    } else if (outputType == kOutputNoSound || outputType == kOutputNoSoundManual) {
        out = std::make_unique<NullOutput>(outputType == kOutputNoSoundManual);
        result = out->open(this, requestedRate, wantChannels, blockLength);
    } else {
        out = std::make_unique<WavFileOutput>(outputType == kOutputWavFileManual, wavPath, wavFloat);
        result = out->open(this, requestedRate, wantChannels, blockLength);
    }
    if (result != kOk)
        return result;
    StateLock lock(*this);
    output = std::move(out);
    outRate = output->rate();
    outChannels = output->channels();
    ensureBuffers();
    for (Voice& v : voices) {
        if (v.active) {
            if (v.dsp >= 0) {
                v.srcChannels = outChannels;
                v.frequency = static_cast<float>(outRate);
            }
            recomputeGains(v);
        }
    }
    ready = true;
    return kOk;
}

void SystemImpl::closeOutput()
{
    {
        StateLock lock(*this);
        ready = false;
    }
    // Not under the state lock: closing waits for a mixing thread that may be
    // waiting for it.
    if (output)
        output->close();
    StateLock lock(*this);
    output.reset();
}

void SystemImpl::ensureBuffers()
{
    const size_t n = static_cast<size_t>(blockLength) * static_cast<size_t>(outChannels);
    for (Group& g : groups)
        if (g.alive && g.buffer.size() != n)
            g.buffer.assign(n, 0.0f);
    dspIn.assign(n, 0.0f);
    dspOut.assign(n, 0.0f);
    voiceOut.assign(n, 0.0f);
    window.assign(4096u * kMaxChannels, 0.0f);
}

Result System::init(int maxChannels, unsigned flags, void* extraDriverData)
{
    AUDIOKIT_FAULT("init");
    SystemImpl* s = m_Impl;
    if (s->initialised)
        return kErrInitialized;
    if (maxChannels < 1 || maxChannels > 4095)
        return kErrInvalidParam;
    {
        StateLock lock(*s);
        s->maxChannels = maxChannels;
        s->voices.assign(static_cast<size_t>(maxChannels), Voice());
        s->snapshots.assign(static_cast<size_t>(maxChannels), Snapshot3D());
        s->master = s->allocGroup("Master");
        s->groups[s->master].parent = -1;
        s->initialised = true;
    }
    const Result result = s->openOutput();
    if (result != kOk) {
        StateLock lock(*s);
        s->groups[s->master].alive = false;
        s->groups[s->master].gen = NextGen(s->groups[s->master].gen);
        s->master = -1;
        s->voices.clear();
        s->initialised = false;
        return result;
    }
    return kOk;
}

Result System::close()
{
    SystemImpl* s = m_Impl;
    if (!s->initialised)
        return kErrUninitialized;
    s->closeOutput();
    {
        StateLock lock(*s);
        for (Voice& v : s->voices)
            if (v.active)
                s->freeVoice(v);
        for (Group& g : s->groups)
            if (g.alive) {
                g.alive = false;
                g.gen = NextGen(g.gen);
                g.children.clear();
                g.dsps.clear();
            }
        for (DspUnit& d : s->dsps)
            if (d.alive) {
                d.alive = false;
                d.gen = NextGen(d.gen);
            }
        for (ReverbSlot& r : s->reverbs)
            if (r.alive) {
                r.alive = false;
                r.gen = NextGen(r.gen);
            }
        s->master = -1;
        s->initialised = false;
    }
    s->releaseSdl();
    {
        std::lock_guard<std::mutex> lock(s->eventMutex);
        s->pendingDeviceEvents = 0;
    }
    return kOk;
}

Result System::update()
{
    SystemImpl* s = m_Impl;
    if (!s->initialised)
        return kErrUninitialized;
    s->update3D(-1);
    s->streams.wake();
    int events = 0;
    {
        std::lock_guard<std::mutex> lock(s->eventMutex);
        events = s->pendingDeviceEvents;
        s->pendingDeviceEvents = 0;
    }
    // Several device changes since the last update are one list change.
    if (events > 0 && s->systemCallback)
        s->systemCallback(this, kSystemCallbackDeviceListChanged, nullptr, nullptr);
    return kOk;
}

Result System::setCallback(SystemCallback callback)
{
    AUDIOKIT_FAULT("setCallback");
    m_Impl->systemCallback = callback;
    return kOk;
}

Result System::set3DRolloffCallback(Rolloff3DCallback callback)
{
    AUDIOKIT_FAULT("set3DRolloffCallback");
    StateLock lock(*m_Impl);
    m_Impl->rolloffCallback = callback;
    return kOk;
}

Result System::set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    if (!Finite(dopplerScale) || !Finite(distanceFactor) || !Finite(rolloffScale))
        return kErrInvalidFloat;
    if (dopplerScale < 0 || distanceFactor <= 0 || rolloffScale < 0)
        return kErrInvalidParam;
    StateLock lock(*m_Impl);
    m_Impl->dopplerScale = dopplerScale;
    m_Impl->distanceFactor = distanceFactor;
    m_Impl->rolloffScale = rolloffScale;
    return kOk;
}

Result System::get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale)
{
    if (dopplerScale)
        *dopplerScale = m_Impl->dopplerScale;
    if (distanceFactor)
        *distanceFactor = m_Impl->distanceFactor;
    if (rolloffScale)
        *rolloffScale = m_Impl->rolloffScale;
    return kOk;
}

Result System::set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                       const Vector* forward, const Vector* up)
{
    if (listener != 0)
        return kErrInvalidParam;
    StateLock lock(*m_Impl);
    if (position)
        m_Impl->listenerPos = *position;
    if (velocity)
        m_Impl->listenerVel = *velocity;
    if (forward)
        m_Impl->listenerForward = *forward;
    if (up)
        m_Impl->listenerUp = *up;
    return kOk;
}

Result System::get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward, Vector* up)
{
    if (listener != 0)
        return kErrInvalidParam;
    StateLock lock(*m_Impl);
    if (position)
        *position = m_Impl->listenerPos;
    if (velocity)
        *velocity = m_Impl->listenerVel;
    if (forward)
        *forward = m_Impl->listenerForward;
    if (up)
        *up = m_Impl->listenerUp;
    return kOk;
}

Result System::getDSPClock(unsigned* hi, unsigned* lo)
{
    if (!hi || !lo)
        return kErrInvalidParam;
    const uint64_t c = m_Impl->clock.load(std::memory_order_acquire);
    *hi = static_cast<unsigned>(c >> 32);
    *lo = static_cast<unsigned>(c & 0xFFFFFFFFu);
    return kOk;
}

Result System::lockDSP()
{
    if (m_Impl->output)
        m_Impl->output->lockDevice();
    m_Impl->mutex.lock();
    return kOk;
}

Result System::unlockDSP()
{
    m_Impl->mutex.unlock();
    if (m_Impl->output)
        m_Impl->output->unlockDevice();
    return kOk;
}

Result System::stepOutput(unsigned frames)
{
    if (!m_Impl->initialised || !m_Impl->output)
        return kErrUninitialized;
    return m_Impl->output->step(frames);
}

Result System::setCaptureCallback(CaptureCallback callback, void* userData)
{
    StateLock lock(*m_Impl);
    m_Impl->captureCallback = callback;
    m_Impl->captureUser = userData;
    return kOk;
}

// ---- voices -------------------------------------------------------------

int SystemImpl::pickVoice(int channelIndex)
{
    if (channelIndex >= 0) {
        if (channelIndex >= maxChannels)
            return -1;
        if (voices[channelIndex].active)
            freeVoice(voices[channelIndex]);
        return channelIndex;
    }
    int steal = -1;
    for (int i = 0; i < maxChannels; ++i) {
        const Voice& v = voices[i];
        if (!v.active)
            return i;
        // The least important voice: highest priority number, then the oldest.
        if (steal < 0 || v.priority > voices[steal].priority ||
            (v.priority == voices[steal].priority && v.serial < voices[steal].serial))
            steal = i;
    }
    freeVoice(voices[steal]);
    return steal;
}

void SystemImpl::freeVoice(Voice& v)
{
    v.active = false;
    v.gen = NextGen(v.gen);
    v.sound = nullptr;
    v.stream = nullptr;
    v.dsp = -1;
    v.userData = nullptr;
}

void SystemImpl::stopVoicesOfSound(Sound* sound)
{
    for (Voice& v : voices)
        if (v.active && v.sound == sound)
            freeVoice(v);
}

void SystemImpl::resetVoice(Voice& v)
{
    const uint32_t gen = v.gen;
    v = Voice();
    v.gen = gen;
    v.active = true;
    v.group = master;
    v.serial = ++voiceSerial;
}

Result System::playSound(int channelIndex, Sound* sound, bool paused, Channel* channel)
{
    SystemImpl* s = m_Impl;
    if (!sound || !channel || channelIndex < kChannelFree)
        return kErrInvalidParam;
    *channel = Channel();
    const int channels = sound->getChannels();
    if (channels < 1 || channels > kMaxChannels || !(sound->getDefaultFrequency() > 0.0f))
        return kErrFormat;
    StateLock lock(*s);
    if (!s->initialised)
        return kErrUninitialized;
    StreamSource* stream = sound->stream();
    if (stream)
        s->stopVoicesOfSound(sound);   // one voice at a time plays a stream
    const int index = s->pickVoice(channelIndex);
    if (index < 0)
        return kErrInvalidParam;
    Voice& v = s->voices[index];
    s->resetVoice(v);
    v.sound = sound;
    if (stream) {
        v.stream = stream;
        v.position = static_cast<double>(stream->start());
    }
    v.srcChannels = channels;
    v.length = sound->getLengthFrames();
    v.frequency = sound->getDefaultFrequency();
    v.priority = sound->getDefaultPriority();
    const unsigned mode = sound->getDefaultMode();
    v.loop = (mode & kModeLoopNormal) != 0;
    v.is3D = (mode & kMode3D) != 0;
    v.paused = paused;
    s->recomputeGains(v);
    *channel = s->channelHandle(index);
    return kOk;
}

Result System::playDSP(int channelIndex, DSP dsp, bool paused, Channel* channel)
{
    SystemImpl* s = m_Impl;
    if (!channel || channelIndex < kChannelFree)
        return kErrInvalidParam;
    *channel = Channel();
    StateLock lock(*s);
    if (!s->initialised)
        return kErrUninitialized;
    int dspIndex = -1;
    if (SystemImpl::FromId(dsp.id()) != s || !s->dspFromId(dsp.id(), &dspIndex))
        return kErrInvalidHandle;
    s->detachDsp(dspIndex);
    s->stopVoicesOfDsp(dspIndex);
    const int index = s->pickVoice(channelIndex);
    if (index < 0)
        return kErrInvalidParam;
    Voice& v = s->voices[index];
    s->resetVoice(v);
    v.dsp = dspIndex;
    v.srcChannels = s->outChannels;
    v.frequency = static_cast<float>(s->outRate);
    v.paused = paused;
    s->recomputeGains(v);
    *channel = s->channelHandle(index);
    return kOk;
}

Result System::getChannelsPlaying(int* count)
{
    if (!count)
        return kErrInvalidParam;
    StateLock lock(*m_Impl);
    int n = 0;
    for (const Voice& v : m_Impl->voices)
        n += v.active ? 1 : 0;
    *count = n;
    return kOk;
}

Result Channel::stop()
{
    return WithVoice(m_Id, [](SystemImpl& s, Voice& v) { s.freeVoice(v); return kOk; });
}

Result Channel::isPlaying(bool* playing)
{
    // A voice that ended has freed itself, so a valid handle is a playing voice.
    const Result r = WithVoice(m_Id, [](SystemImpl&, Voice&) { return kOk; });
    if (playing)
        *playing = r == kOk;
    return r;
}

Result Channel::setPaused(bool paused)
{
    int index = -1;
    Result r = WithVoice(m_Id, [&](SystemImpl& s, Voice& v) {
        index = static_cast<int>(&v - s.voices.data());
        if (paused || !v.is3D || v.computed3D)
            v.paused = paused;
        return kOk;
    });
    if (r != kOk || paused)
        return r;
    SystemImpl* s = SystemImpl::FromId(m_Id);
    // A 3D voice heard for the first time gets its 3D state first, so its
    // first block is already placed.
    s->update3D(index);
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { v.paused = false; return kOk; });
}

Result Channel::getPaused(bool* paused)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        if (!paused)
            return kErrInvalidParam;
        *paused = v.paused;
        return kOk;
    });
}

Result Channel::setVolume(float volume)
{
    if (!Finite(volume))
        return kErrInvalidFloat;
    return WithVoice(m_Id, [&](SystemImpl& s, Voice& v) {
        v.volume = volume < 0.0f ? 0.0f : volume;
        s.recomputeGains(v);
        return kOk;
    });
}

Result Channel::getVolume(float* volume)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { if (!volume) return kErrInvalidParam; *volume = v.volume; return kOk; });
}

Result Channel::setFrequency(float frequency)
{
    if (!Finite(frequency))
        return kErrInvalidFloat;
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        if (v.dsp < 0)
            v.frequency = frequency;   // negative plays backwards
        return kOk;
    });
}

Result Channel::getFrequency(float* frequency)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { if (!frequency) return kErrInvalidParam; *frequency = v.frequency; return kOk; });
}

Result Channel::setPan(float pan)
{
    if (!Finite(pan))
        return kErrInvalidFloat;
    return WithVoice(m_Id, [&](SystemImpl& s, Voice& v) {
        v.pan = pan < -1.0f ? -1.0f : (pan > 1.0f ? 1.0f : pan);
        s.recomputeGains(v);
        return kOk;
    });
}

Result Channel::getPan(float* pan)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { if (!pan) return kErrInvalidParam; *pan = v.pan; return kOk; });
}

Result Channel::setMute(bool mute)
{
    return WithVoice(m_Id, [&](SystemImpl& s, Voice& v) { v.mute = mute; s.recomputeGains(v); return kOk; });
}

Result Channel::getMute(bool* mute)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { if (!mute) return kErrInvalidParam; *mute = v.mute; return kOk; });
}

Result Channel::setPriority(int priority)
{
    if (priority < 0 || priority > 256)
        return kErrInvalidParam;
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { v.priority = priority; return kOk; });
}

Result Channel::getPriority(int* priority)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { if (!priority) return kErrInvalidParam; *priority = v.priority; return kOk; });
}

Result Channel::setMode(unsigned mode)
{
    return WithVoice(m_Id, [&](SystemImpl& s, Voice& v) {
        if (mode & kModeLoopNormal)
            v.loop = true;
        else if (mode & kModeLoopOff)
            v.loop = false;
        if (v.stream && (mode & (kModeLoopNormal | kModeLoopOff)))
            v.stream->setLoop(v.loop);   // a stream loops in its decoder
        if (mode & kMode3D)
            v.is3D = true;
        else if (mode & kMode2D)
            v.is3D = false;
        s.recomputeGains(v);
        return kOk;
    });
}

Result Channel::getMode(unsigned* mode)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        if (!mode)
            return kErrInvalidParam;
        *mode = (v.loop ? kModeLoopNormal : kModeLoopOff) | (v.is3D ? kMode3D : kMode2D);
        return kOk;
    });
}

Result Channel::setPosition(unsigned position, int timeUnit)
{
    if (timeUnit != kTimeUnitPcm)
        return kErrInvalidParam;
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        if (v.dsp >= 0)
            return kErrBadCommand;
        if (position >= v.length && !(position == 0 && v.length == 0))
            return kErrInvalidParam;
        if (v.stream) {
            v.position = static_cast<double>(v.stream->seek(position));
            v.positioned = true;
            return kOk;
        }
        v.position = position;
        v.positioned = true;
        return kOk;
    });
}

Result Channel::getPosition(unsigned* position, int timeUnit)
{
    if (timeUnit != kTimeUnitPcm || !position)
        return kErrInvalidParam;
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        const double p = v.position < 0.0 ? 0.0 : std::floor(v.position);
        if (v.stream) {
            const uint64_t frame = v.stream->soundFrame(static_cast<uint64_t>(p));
            *position = static_cast<unsigned>(std::min<uint64_t>(frame, 0xFFFFFFFFu));
            return kOk;
        }
        *position = static_cast<unsigned>(p);
        return kOk;
    });
}

Result Channel::setDelay(int delayType, unsigned delayHi, unsigned delayLo)
{
    if (delayType != kDelayDspClockStart)
        return kErrInvalidParam;
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        v.startClock = (static_cast<uint64_t>(delayHi) << 32) | delayLo;
        v.hasDelay = true;
        return kOk;
    });
}

Result Channel::getDelay(int delayType, unsigned* delayHi, unsigned* delayLo)
{
    if (delayType != kDelayDspClockStart || !delayHi || !delayLo)
        return kErrInvalidParam;
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        const uint64_t c = v.hasDelay ? v.startClock : 0;
        *delayHi = static_cast<unsigned>(c >> 32);
        *delayLo = static_cast<unsigned>(c & 0xFFFFFFFFu);
        return kOk;
    });
}

Result Channel::setChannelGroup(ChannelGroup group)
{
    return WithVoice(m_Id, [&](SystemImpl& s, Voice& v) {
        int index = -1;
        if (SystemImpl::FromId(group.id()) != &s || !s.groupFromId(group.id(), &index))
            return kErrInvalidHandle;
        v.group = index;
        return kOk;
    });
}

Result Channel::getChannelGroup(ChannelGroup* group)
{
    return WithVoice(m_Id, [&](SystemImpl& s, Voice& v) {
        if (!group)
            return kErrInvalidParam;
        *group = s.groupHandle(v.group);
        return kOk;
    });
}

Result Channel::setUserData(void* userData)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { v.userData = userData; return kOk; });
}

Result Channel::getUserData(void** userData)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { if (!userData) return kErrInvalidParam; *userData = v.userData; return kOk; });
}

Result Channel::getIndex(int* index)
{
    return WithVoice(m_Id, [&](SystemImpl& s, Voice& v) {
        if (!index)
            return kErrInvalidParam;
        *index = static_cast<int>(&v - s.voices.data());
        return kOk;
    });
}

Result Channel::set3DAttributes(const Vector* position, const Vector* velocity)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        if (position)
            v.pos = *position;
        if (velocity)
            v.vel = *velocity;
        return kOk;
    });
}

Result Channel::get3DAttributes(Vector* position, Vector* velocity)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        if (position)
            *position = v.pos;
        if (velocity)
            *velocity = v.vel;
        return kOk;
    });
}

Result Channel::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    if (!Finite(minDistance) || !Finite(maxDistance))
        return kErrInvalidFloat;
    if (minDistance < 0.0f || maxDistance < minDistance)
        return kErrInvalidParam;
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        v.minDistance = minDistance;
        v.maxDistance = maxDistance;
        return kOk;
    });
}

Result Channel::get3DMinMaxDistance(float* minDistance, float* maxDistance)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        if (minDistance)
            *minDistance = v.minDistance;
        if (maxDistance)
            *maxDistance = v.maxDistance;
        return kOk;
    });
}

Result Channel::set3DPanLevel(float level)
{
    if (!Finite(level))
        return kErrInvalidFloat;
    return WithVoice(m_Id, [&](SystemImpl& s, Voice& v) {
        v.panLevel = level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level);
        s.recomputeGains(v);
        return kOk;
    });
}

Result Channel::get3DPanLevel(float* level)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { if (!level) return kErrInvalidParam; *level = v.panLevel; return kOk; });
}

Result Channel::set3DSpread(float angle)
{
    if (!Finite(angle))
        return kErrInvalidFloat;
    if (angle < 0.0f || angle > 360.0f)
        return kErrInvalidParam;
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { v.spread = angle; return kOk; });
}

Result Channel::get3DSpread(float* angle)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { if (!angle) return kErrInvalidParam; *angle = v.spread; return kOk; });
}

Result Channel::set3DDopplerLevel(float level)
{
    if (!Finite(level))
        return kErrInvalidFloat;
    if (level < 0.0f || level > 5.0f)
        return kErrInvalidParam;
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { v.dopplerLevel = level; return kOk; });
}

Result Channel::get3DDopplerLevel(float* level)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { if (!level) return kErrInvalidParam; *level = v.dopplerLevel; return kOk; });
}

Result Channel::set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    if (!Finite(insideAngle) || !Finite(outsideAngle) || !Finite(outsideVolume))
        return kErrInvalidFloat;
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        v.coneInside = insideAngle;
        v.coneOutside = outsideAngle;
        v.coneOutsideVolume = outsideVolume < 0.0f ? 0.0f : (outsideVolume > 1.0f ? 1.0f : outsideVolume);
        return kOk;
    });
}

Result Channel::get3DConeSettings(float* insideAngle, float* outsideAngle, float* outsideVolume)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        if (insideAngle)
            *insideAngle = v.coneInside;
        if (outsideAngle)
            *outsideAngle = v.coneOutside;
        if (outsideVolume)
            *outsideVolume = v.coneOutsideVolume;
        return kOk;
    });
}

Result Channel::set3DConeOrientation(const Vector* orientation)
{
    if (!orientation)
        return kErrInvalidParam;
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { v.coneOrientation = *orientation; return kOk; });
}

Result Channel::get3DConeOrientation(Vector* orientation)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        if (!orientation)
            return kErrInvalidParam;
        *orientation = v.coneOrientation;
        return kOk;
    });
}

// ---- groups -------------------------------------------------------------

int SystemImpl::allocGroup(const char* name)
{
    int index = -1;
    for (size_t i = 0; i < groups.size(); ++i)
        if (!groups[i].alive) {
            index = static_cast<int>(i);
            break;
        }
    if (index < 0) {
        groups.emplace_back();
        index = static_cast<int>(groups.size() - 1);
    }
    Group& g = groups[index];
    const uint32_t gen = g.gen;
    g = Group();
    g.gen = gen;
    g.alive = true;
    g.name = name ? name : "";
    g.parent = master;
    if (master >= 0)
        groups[master].children.push_back(index);
    if (initialised || master < 0)
        g.buffer.assign(static_cast<size_t>(blockLength) * static_cast<size_t>(outChannels), 0.0f);
    return index;
}

void SystemImpl::detachGroup(int index)
{
    Group& g = groups[index];
    if (g.parent >= 0) {
        std::vector<int>& siblings = groups[g.parent].children;
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i] == index) {
                siblings.erase(siblings.begin() + static_cast<long>(i));
                break;
            }
    }
    g.parent = -1;
}

bool SystemImpl::isAncestor(int ancestor, int group) const
{
    for (int g = group; g >= 0; g = groups[g].parent)
        if (g == ancestor)
            return true;
    return false;
}

Result System::getMasterChannelGroup(ChannelGroup* group)
{
    AUDIOKIT_FAULT("getMasterChannelGroup");
    if (!group)
        return kErrInvalidParam;
    StateLock lock(*m_Impl);
    if (!m_Impl->initialised)
        return kErrUninitialized;
    *group = m_Impl->groupHandle(m_Impl->master);
    return kOk;
}

Result System::createChannelGroup(const char* name, ChannelGroup* group)
{
    AUDIOKIT_FAULT("createChannelGroup");
    if (!group)
        return kErrInvalidParam;
    *group = ChannelGroup();
    StateLock lock(*m_Impl);
    if (!m_Impl->initialised)
        return kErrUninitialized;
    *group = m_Impl->groupHandle(m_Impl->allocGroup(name));
    return kOk;
}

Result ChannelGroup::release()
{
    return WithGroup(m_Id, [](SystemImpl& s, Group& g, int index) {
        if (index == s.master)
            return kErrBadCommand;   // the master group lives until close
        // Its voices and child groups move to the master group.
        for (Voice& v : s.voices)
            if (v.active && v.group == index)
                v.group = s.master;
        const std::vector<int> children = g.children;
        for (int child : children) {
            s.detachGroup(child);
            s.groups[child].parent = s.master;
            s.groups[s.master].children.push_back(child);
        }
        g.children.clear();
        for (int d : g.dsps)
            s.dsps[d].group = -1;
        g.dsps.clear();
        s.detachGroup(index);
        g.alive = false;
        g.gen = NextGen(g.gen);
        return kOk;
    });
}

Result ChannelGroup::setVolume(float volume)
{
    if (!Finite(volume))
        return kErrInvalidFloat;
    return WithGroup(m_Id, [&](SystemImpl&, Group& g, int) { g.volume = volume < 0.0f ? 0.0f : volume; return kOk; });
}

Result ChannelGroup::getVolume(float* volume)
{
    return WithGroup(m_Id, [&](SystemImpl&, Group& g, int) { if (!volume) return kErrInvalidParam; *volume = g.volume; return kOk; });
}

Result ChannelGroup::setMute(bool mute)
{
    return WithGroup(m_Id, [&](SystemImpl&, Group& g, int) { g.mute = mute; return kOk; });
}

Result ChannelGroup::getMute(bool* mute)
{
    return WithGroup(m_Id, [&](SystemImpl&, Group& g, int) { if (!mute) return kErrInvalidParam; *mute = g.mute; return kOk; });
}

Result ChannelGroup::setPaused(bool paused)
{
    return WithGroup(m_Id, [&](SystemImpl&, Group& g, int) { g.paused = paused; return kOk; });
}

Result ChannelGroup::getPaused(bool* paused)
{
    return WithGroup(m_Id, [&](SystemImpl&, Group& g, int) { if (!paused) return kErrInvalidParam; *paused = g.paused; return kOk; });
}

Result ChannelGroup::addGroup(ChannelGroup child)
{
    return WithGroup(m_Id, [&](SystemImpl& s, Group& g, int index) {
        int childIndex = -1;
        if (SystemImpl::FromId(child.id()) != &s || !s.groupFromId(child.id(), &childIndex))
            return kErrInvalidHandle;
        if (childIndex == s.master || s.isAncestor(childIndex, index))
            return kErrInvalidParam;   // would make a cycle
        s.detachGroup(childIndex);
        s.groups[childIndex].parent = index;
        g.children.push_back(childIndex);
        return kOk;
    });
}

Result ChannelGroup::getParentGroup(ChannelGroup* parent)
{
    return WithGroup(m_Id, [&](SystemImpl& s, Group& g, int) {
        if (!parent)
            return kErrInvalidParam;
        *parent = s.groupHandle(g.parent);
        return kOk;
    });
}

Result ChannelGroup::getNumGroups(int* count)
{
    return WithGroup(m_Id, [&](SystemImpl&, Group& g, int) {
        if (!count)
            return kErrInvalidParam;
        *count = static_cast<int>(g.children.size());
        return kOk;
    });
}

Result ChannelGroup::getGroup(int index, ChannelGroup* child)
{
    return WithGroup(m_Id, [&](SystemImpl& s, Group& g, int) {
        if (!child || index < 0 || static_cast<size_t>(index) >= g.children.size())
            return kErrInvalidParam;
        *child = s.groupHandle(g.children[static_cast<size_t>(index)]);
        return kOk;
    });
}

Result ChannelGroup::getNumChannels(int* count)
{
    return WithGroup(m_Id, [&](SystemImpl& s, Group&, int index) {
        if (!count)
            return kErrInvalidParam;
        int n = 0;
        for (const Voice& v : s.voices)
            n += v.active && v.group == index ? 1 : 0;
        *count = n;
        return kOk;
    });
}

Result ChannelGroup::addDSP(DSP dsp)
{
    return WithGroup(m_Id, [&](SystemImpl& s, Group& g, int index) {
        int dspIndex = -1;
        if (SystemImpl::FromId(dsp.id()) != &s || !s.dspFromId(dsp.id(), &dspIndex))
            return kErrInvalidHandle;
        for (const Voice& v : s.voices)
            if (v.active && v.dsp == dspIndex)
                return kErrDspConnection;   // it is a voice's sound
        s.detachDsp(dspIndex);
        g.dsps.push_back(dspIndex);
        s.dsps[dspIndex].group = index;
        return kOk;
    });
}

Result ChannelGroup::getName(char* name, int length)
{
    return WithGroup(m_Id, [&](SystemImpl&, Group& g, int) {
        if (!name || length <= 0)
            return kErrInvalidParam;
        std::strncpy(name, g.name.c_str(), static_cast<size_t>(length) - 1);
        name[length - 1] = '\0';
        return kOk;
    });
}

// ---- DSPs ---------------------------------------------------------------

void SystemImpl::detachDsp(int index)
{
    DspUnit& d = dsps[index];
    if (d.group >= 0 && static_cast<size_t>(d.group) < groups.size()) {
        std::vector<int>& chain = groups[d.group].dsps;
        for (size_t i = 0; i < chain.size(); ++i)
            if (chain[i] == index) {
                chain.erase(chain.begin() + static_cast<long>(i));
                break;
            }
    }
    d.group = -1;
}

void SystemImpl::stopVoicesOfDsp(int index)
{
    for (Voice& v : voices)
        if (v.active && v.dsp == index)
            freeVoice(v);
}

namespace {

int AllocDsp(SystemImpl& s)
{
    for (size_t i = 0; i < s.dsps.size(); ++i)
        if (!s.dsps[i].alive)
            return static_cast<int>(i);
    s.dsps.emplace_back();
    return static_cast<int>(s.dsps.size() - 1);
}

} // namespace

Result System::createDSP(const DSPDescription* description, DSP* dsp)
{
    if (!description || !dsp)
        return kErrInvalidParam;
    *dsp = DSP();
    StateLock lock(*m_Impl);
    if (!m_Impl->initialised)
        return kErrUninitialized;
    const int index = AllocDsp(*m_Impl);
    DspUnit& d = m_Impl->dsps[index];
    const uint32_t gen = d.gen;
    d = DspUnit();
    d.gen = gen;
    d.alive = true;
    d.type = 0;
    d.description = *description;
    d.description.name[sizeof(d.description.name) - 1] = '\0';
    d.userData = description->userData;
    *dsp = m_Impl->dspHandle(index);
    return kOk;
}

Result System::createDSPByType(int type, DSP* dsp)
{
    if (!dsp)
        return kErrInvalidParam;
    *dsp = DSP();
    if (type != kDspTypeSfxReverb)
        return kErrUnsupported;
    StateLock lock(*m_Impl);
    if (!m_Impl->initialised)
        return kErrUninitialized;
    const int index = AllocDsp(*m_Impl);
    DspUnit& d = m_Impl->dsps[index];
    const uint32_t gen = d.gen;
    d = DspUnit();
    d.gen = gen;
    d.alive = true;
    d.type = type;
    // The SFX reverb passes the sound through; its parameters are kept.
    d.numParameters = 14;
    std::memcpy(d.parameters, kSfxReverbDefaults, sizeof(d.parameters));
    *dsp = m_Impl->dspHandle(index);
    return kOk;
}

Result DSP::release()
{
    // Under the mixer lock: never while a read callback of this system runs.
    return WithDsp(m_Id, [](SystemImpl& s, DspUnit& d, int index) {
        s.detachDsp(index);
        s.stopVoicesOfDsp(index);
        d.alive = false;
        d.gen = NextGen(d.gen);
        d.userData = nullptr;
        return kOk;
    });
}

Result DSP::remove()
{
    return WithDsp(m_Id, [](SystemImpl& s, DspUnit&, int index) {
        s.detachDsp(index);
        s.stopVoicesOfDsp(index);
        return kOk;
    });
}

Result DSP::setBypass(bool bypass)
{
    return WithDsp(m_Id, [&](SystemImpl&, DspUnit& d, int) { d.bypass = bypass; return kOk; });
}

Result DSP::getBypass(bool* bypass)
{
    return WithDsp(m_Id, [&](SystemImpl&, DspUnit& d, int) { if (!bypass) return kErrInvalidParam; *bypass = d.bypass; return kOk; });
}

Result DSP::setParameter(int index, float value)
{
    if (!Finite(value))
        return kErrInvalidFloat;
    return WithDsp(m_Id, [&](SystemImpl&, DspUnit& d, int) {
        if (index < 0 || index >= d.numParameters)
            return kErrInvalidParam;
        d.parameters[index] = value;
        return kOk;
    });
}

Result DSP::getParameter(int index, float* value)
{
    return WithDsp(m_Id, [&](SystemImpl&, DspUnit& d, int) {
        if (!value || index < 0 || index >= d.numParameters)
            return kErrInvalidParam;
        *value = d.parameters[index];
        return kOk;
    });
}

Result DSP::getNumParameters(int* count)
{
    return WithDsp(m_Id, [&](SystemImpl&, DspUnit& d, int) { if (!count) return kErrInvalidParam; *count = d.numParameters; return kOk; });
}

Result DSP::setUserData(void* userData)
{
    return WithDsp(m_Id, [&](SystemImpl&, DspUnit& d, int) { d.userData = userData; return kOk; });
}

Result DSP::getUserData(void** userData)
{
    return WithDsp(m_Id, [&](SystemImpl&, DspUnit& d, int) { if (!userData) return kErrInvalidParam; *userData = d.userData; return kOk; });
}

Result DSP::getType(int* type)
{
    return WithDsp(m_Id, [&](SystemImpl&, DspUnit& d, int) { if (!type) return kErrInvalidParam; *type = d.type; return kOk; });
}

// ---- reverbs ------------------------------------------------------------

Result System::createReverb(Reverb* reverb)
{
    if (!reverb)
        return kErrInvalidParam;
    *reverb = Reverb();
    StateLock lock(*m_Impl);
    if (!m_Impl->initialised)
        return kErrUninitialized;
    int index = -1;
    for (size_t i = 0; i < m_Impl->reverbs.size(); ++i)
        if (!m_Impl->reverbs[i].alive) {
            index = static_cast<int>(i);
            break;
        }
    if (index < 0) {
        m_Impl->reverbs.emplace_back();
        index = static_cast<int>(m_Impl->reverbs.size() - 1);
    }
    ReverbSlot& r = m_Impl->reverbs[index];
    const uint32_t gen = r.gen;
    r = ReverbSlot();
    r.gen = gen;
    r.alive = true;
    *reverb = m_Impl->reverbHandle(index);
    return kOk;
}

Result Reverb::release()
{
    return WithReverb(m_Id, [](SystemImpl&, ReverbSlot& r) { r.alive = false; r.gen = NextGen(r.gen); return kOk; });
}

Result Reverb::setActive(bool active)
{
    return WithReverb(m_Id, [&](SystemImpl&, ReverbSlot& r) { r.active = active; return kOk; });
}

Result Reverb::getActive(bool* active)
{
    return WithReverb(m_Id, [&](SystemImpl&, ReverbSlot& r) { if (!active) return kErrInvalidParam; *active = r.active; return kOk; });
}

Result Reverb::set3DAttributes(const Vector* position, float minDistance, float maxDistance)
{
    return WithReverb(m_Id, [&](SystemImpl&, ReverbSlot& r) {
        if (position)
            r.position = *position;
        r.minDistance = minDistance;
        r.maxDistance = maxDistance;
        return kOk;
    });
}

Result Reverb::get3DAttributes(Vector* position, float* minDistance, float* maxDistance)
{
    return WithReverb(m_Id, [&](SystemImpl&, ReverbSlot& r) {
        if (position)
            *position = r.position;
        if (minDistance)
            *minDistance = r.minDistance;
        if (maxDistance)
            *maxDistance = r.maxDistance;
        return kOk;
    });
}

Result Reverb::setProperties(const ReverbProperties* properties)
{
    if (!properties)
        return kErrInvalidParam;
    return WithReverb(m_Id, [&](SystemImpl&, ReverbSlot& r) { r.properties = *properties; return kOk; });
}

Result Reverb::getProperties(ReverbProperties* properties)
{
    if (!properties)
        return kErrInvalidParam;
    return WithReverb(m_Id, [&](SystemImpl&, ReverbSlot& r) { *properties = r.properties; return kOk; });
}

} // namespace AudioKit

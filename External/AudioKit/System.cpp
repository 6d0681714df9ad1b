// The kit system: handles, configuration and outputs. Voices are in
// SystemVoices.cpp, groups, DSPs and reverbs in SystemGroups.cpp, mixing and
// the 3D stage in Mixer.cpp.
#include "External/AudioKit/SystemAccess.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace AudioKit {

namespace {

// FromId reads these two tables without the mutex, so they are atomic; System_Create and
// System::release change them under g_RegistryMutex. An entry is null while its slot is free, and
// the generation tells handles of an earlier system in a slot from those of the present one.
std::atomic<SystemImpl*> g_Systems[kSlots];
std::atomic<uint32_t> g_SlotGens[kSlots];
std::mutex g_RegistryMutex;
unsigned g_DebugLevel = 0;

// SetWavOutputOverride's path, empty when there is none, and its clock.
std::mutex g_WavOverrideMutex;
// The string is a local static, so it is built on first use, even when that comes before this
// file's own statics are set up. Callers hold g_WavOverrideMutex for as long as they use the
// reference.
std::string& WavOverrideStore()
{
    static std::string path;
    return path;
}
SoundClock g_WavOverrideClock = nullptr;

// Copies the path and the clock under one lock, so both come from the same SetWavOutputOverride
// call and the copy stays valid after the lock is gone.
std::string WavOverride(SoundClock* clock = nullptr)
{
    std::lock_guard<std::mutex> lock(g_WavOverrideMutex);
    if (clock)
        *clock = g_WavOverrideClock;
    return WavOverrideStore();
}

// How long update waits for the stream thread's pass before mixing on the
// override's clock; a stream not filled by then plays what it holds.
const unsigned kClockStreamWaitMs = 2000;

// Finds the live entry of `items` that `id` names: the index must be in range,
// the entry live (`live` member) and its generation the handle's.
template <class T>
T* LiveEntry(std::vector<T>& items, uint64_t id, bool T::*live, int* index)
{
    const size_t i = id & kIndexMask;
    if (i >= items.size())
        return nullptr;
    T& item = items[i];
    // Liveness alone is not enough: an entry that was freed and taken again is live, and only the
    // generation, which moves on when an entry is freed, keeps an old handle from reaching the new
    // object.
    if (!(item.*live) || item.gen != ((id >> 20) & kGenMask))
        return nullptr;
    if (index)
        *index = static_cast<int>(i);
    // This points into the vector's storage, so it holds only until the vector grows or is
    // assigned anew, as init does with the voices.
    return &item;
}

} // namespace

// ---- handles ----------------------------------------------------------------

uint64_t SystemImpl::makeId(int index, uint32_t gen) const
{
    // Index 3, generation 2, slot 1 and slot generation 1 give 3 + (2 << 20) + (1 << 44) + (1 <<
    // 50) = 0x4100000200003. System_Create never hands out slot generation 0, so no id of a live
    // system is 0, the value FromId takes as "no handle".
    return (static_cast<uint64_t>(index) & kIndexMask) | ((static_cast<uint64_t>(gen) & kGenMask) << 20) |
           (static_cast<uint64_t>(slot) << 44) | ((static_cast<uint64_t>(slotGen) & kSlotGenMask) << 50);
}

SystemImpl* SystemImpl::FromId(uint64_t id)
{
    if (id == 0)
        return nullptr;
    const int slot = static_cast<int>((id >> 44) & 63);
    SystemImpl* s = g_Systems[slot].load(std::memory_order_acquire);
    // The acquire load of the pointer pairs with the release store in System_Create: whoever sees
    // the pointer also sees the slot's generation. The top bits of the id are compared unmasked,
    // so stray high bits make the handle fail.
    if (!s || (g_SlotGens[slot].load(std::memory_order_acquire) & kSlotGenMask) != (id >> 50))
        return nullptr;
    return s;
}

// Only the index and the entry's generation are checked here. The slot bits are FromId's part, so
// call this on the system that FromId returned for the same id.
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
} // namespace

// A fault stays armed until Debug_FailOperation replaces or clears it, so each later call with
// that operation name gets the same result, not just the first.
Result InjectedFault(const char* operation)
{
    std::lock_guard<std::mutex> lock(g_FaultMutex);
    if (g_FaultResult == kOk || g_FaultOperation != operation)
        return kOk;
    return g_FaultResult;
}

void Debug_FailOperation(const char* operation, Result result)
{
    std::lock_guard<std::mutex> lock(g_FaultMutex);
    g_FaultOperation = operation != nullptr ? operation : "";
    // A null operation disarms the hook: with kOk stored, InjectedFault returns before the name
    // matters.
    g_FaultResult = operation != nullptr ? result : kOk;
}

// ---- creation ---------------------------------------------------------------

Result System_Create(System** system)
{
    AUDIOKIT_FAULT("System_Create");
    if (!system)
        return kErrInvalidParam;
    *system = nullptr;
    // Held over the whole scan, so two threads creating systems cannot pick the same free slot.
    std::lock_guard<std::mutex> lock(g_RegistryMutex);
    for (int slot = 0; slot < kSlots; ++slot) {
        if (g_Systems[slot].load() != nullptr)
            continue;
        System* s = new System();
        s->m_Impl = new SystemImpl(s);
        // Release also moves the generation on by one, so a slot's first system has 1, its release
        // leaves 2 and the next system gets 3. A wrap to 0 is skipped.
        uint32_t gen = (g_SlotGens[slot].load() + 1) & kSlotGenMask;
        if (gen == 0)
            gen = 1;
        g_SlotGens[slot].store(gen);
        s->m_Impl->slot = slot;
        s->m_Impl->slotGen = gen;
        // Published last: the generation and the impl's own slot fields must be in place before
        // FromId can find the system.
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

void SetWavOutputOverride(const char* path, SoundClock clock)
{
    std::lock_guard<std::mutex> lock(g_WavOverrideMutex);
    WavOverrideStore() = path != nullptr ? path : "";
    g_WavOverrideClock = clock;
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
        // Called after the lock's scope has ended. The loop ends only because releasing a sound
        // takes it out of `sounds`.
        sound->release();
    }
    s->streams.stop();
    if (s->initialised)
        close();
    // close has done this already for an initialised system, and a second call does nothing. It
    // matters for a system that was never initialised but took SDL through getNumDrivers or
    // getDriverCaps.
    s->releaseSdl();
    {
        std::lock_guard<std::mutex> lock(g_RegistryMutex);
        // The slot is emptied and its generation moved on before the impl is deleted, so a later
        // lookup of an old handle gets null and not a pointer to freed memory.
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
    // SDL ignores the return value of an event watch; the event goes on to the queue either way.
    return 1;
}

} // namespace

bool SystemImpl::holdSdl()
{
    // SDL counts its subsystem references. The flag makes any number of calls here take one, which
    // releaseSdl gives back once.
    if (sdlHeld)
        return true;
    // Without a device to find, SDL's audio is not started at all: it would
    // find none, and its ALSA backend's hot-plug thread would hold up the
    // exit. A device that appears later is then not picked up.
    if (!SdlAudioReachable())
        return false;
    // Audio only: the shell owns video and drains the event queue itself.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    sdlHeld = true;
    // A watch sees device events whoever drains the queue.
    SDL_AddEventWatch(&DeviceEventWatch, this);
    return true;
}

bool SystemImpl::outputIsSdl() const
{
    // The override wins over the configured type. This tells which output is asked for, not which
    // is open: after a fall back to silence under auto-detect it still answers true.
    if (!WavOverride().empty())
        return false;
    return outputType == kOutputAutoDetect || outputType == kOutputSdl;
}

void SystemImpl::releaseSdl()
{
    if (!sdlHeld)
        return;
    // SDL finds a watch by its function and user pointer together, so both must match those given
    // in holdSdl. Once it is removed, no event can reach this object through it.
    SDL_DelEventWatch(&DeviceEventWatch, this);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlHeld = false;
}

void SystemImpl::queueDeviceEvent()
{
    // Takes only the event mutex, so the thread that pushes a device event does not wait for the
    // state lock here.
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

// Before an output is open this is the configured type, afterwards the kind in use. With
// auto-detect and no usable device, it changes from kOutputAutoDetect to kOutputNoSound after
// init.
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
    if (!m_Impl->outputIsSdl()) {
        *count = 1;   // the silent and file outputs have one pseudo driver
        return kOk;
    }
    // SDL that cannot be held counts as no drivers, not as an error; init under auto-detect can
    // still succeed with the silent output.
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
    // Only negative indices are refused. Whether the device exists is settled in openOutput, so an
    // index can be stored before init or before the device list is known.
    m_Impl->driver = driver;
    SystemImpl* s = m_Impl;
    if (!s->initialised)
        return kOk;
    const int kind = s->output ? s->output->kind() : -1;
    // Other outputs have no device to change. A system that fell back to silence is reopened too,
    // which gives SDL another try.
    if (kind != kOutputSdl && !s->fellBack)
        return kOk;
    // Reopen on the chosen device; the mix goes on from where it was.
    s->closeOutput();
    // If this fails the system stays initialised but has no output: stepOutput then answers
    // kErrUninitialized until a later setDriver or init opens one.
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
    if (m_Impl->outputIsSdl() && m_Impl->holdSdl()) {
        SDL_AudioSpec spec{};
        // When the index is past the list, the query fails or no channel count is given, stereo
        // stands and the call still returns kOk.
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
    // The check relies on the speaker modes being numbered in one run from kSpeakerRaw to
    // kSpeakerPrologic.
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
    // Always 4, whatever setDSPBufferSize was given, as that count is not stored.
    if (numBuffers)
        *numBuffers = 4;
    return kOk;
}

Result System::setSoftwareFormat(int sampleRate, int outputChannels)
{
    if (m_Impl->initialised)
        return kErrInitialized;
    // Zero channels is allowed and means "follow the speaker mode", which openOutput and
    // getSoftwareFormat resolve through SpeakerModeChannels.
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
    // Once initialised, the rate and channel count are those the output really opened with, which
    // can differ from the request.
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
    // These belong to one opening of an output, so what an earlier one left is cleared before the
    // new one is chosen.
    fellBack = false;
    outputClock = nullptr;
    clockFramesMixed = 0;
    SoundClock overrideClock = nullptr;
    const std::string wavOverride = WavOverride(&overrideClock);
    if (!wavOverride.empty()) {
        // On a clock the file is mixed by update, so it is a manual output.
        out = std::make_unique<WavFileOutput>(overrideClock != nullptr, wavOverride.c_str(), false);
        result = out->open(this, requestedRate, wantChannels, blockLength);
        // The clock is set only for an override file that opened; for all other outputs it stays
        // null and mixToClock returns at once.
        if (result == kOk)
            outputClock = overrideClock;
    } else if (outputType == kOutputAutoDetect || outputType == kOutputSdl) {
        const char* name = nullptr;
        // A name is looked up only for indices 1 and up that are in the list. With two devices,
        // driver 1 gets its name, while 0 and 5 leave it null and so ask for no particular device.
        if (holdSdl() && driver > 0 && driver < SDL_GetNumAudioDevices(0))
            name = SDL_GetAudioDeviceName(driver, 0);
        if (holdSdl()) {
            out = std::make_unique<SdlOutput>(name);
            result = out->open(this, requestedRate, wantChannels, blockLength);
        } else {
            result = kErrOutputInit;
        }
        // Only auto-detect falls back to silence; an explicit kOutputSdl hands its error to the
        // caller. `fellBack` is remembered for getOutput and setDriver.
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
    // The output was opened without the state lock and becomes the system's only here. On the
    // failure path above, `output` and the buffers are left as they were.
    StateLock lock(*this);
    output = std::move(out);
    outRate = output->rate();
    outChannels = output->channels();
    ensureBuffers();
    // The reverbs' lines follow the output's rate.
    for (DspUnit& d : dsps)
        if (d.alive && d.reverb && d.reverb->rate() != outRate) {
            // Preparing at the new rate comes first, then the unit's stored parameters are applied
            // again, so its settings survive a change of output.
            d.reverb->prepare(outRate);
            d.reverb->configure(SfxReverbSettings(d.parameters));
        }
    if (zoneReverb.prepared() && zoneReverb.rate() != outRate) {
        zoneReverb.prepare(outRate);
        updateZoneReverb();
    }
    for (Voice& v : voices) {
        if (v.active) {
            // A voice that plays a DSP has no sound with a rate of its own; its source is made in
            // the output's format and must follow the new channel count and rate.
            if (v.dsp >= 0) {
                v.srcChannels = outChannels;
                v.frequency = static_cast<float>(outRate);
            }
            recomputeGains(v);
        }
    }
    // Set last, once buffers, reverbs and gains all fit the new output.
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
    if (output) {
        if (exiting)
            output->closeForExit();
        else
            output->close();
    }
    StateLock lock(*this);
    output.reset();
    outputClock = nullptr;
}

void SystemImpl::ensureBuffers()
{
    // Counted in samples, not frames: a block of 1024 frames in stereo needs 2048 floats. Group
    // buffers that already have this size keep their contents; the shared work buffers are always
    // zeroed.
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
        // The master group must exist before openOutput, which sizes the buffers of live groups
        // through ensureBuffers. The lock's scope ends before that call because openOutput takes
        // the state lock itself.
        s->master = s->allocGroup("Master");
        s->groups[s->master].parent = -1;
        s->initialised = true;
    }
    const Result result = s->openOutput();
    if (result != kOk) {
        StateLock lock(*s);
        // Undoes the block above so that init can be tried again. The master's generation moves
        // on, so no handle to the failed attempt's group stays valid.
        s->groups[s->master].alive = false;
        s->groups[s->master].gen = NextGen(s->groups[s->master].gen);
        s->master = -1;
        s->voices.clear();
        s->initialised = false;
        return result;
    }
    return kOk;
}

Result System::setExiting(bool exiting)
{
    m_Impl->exiting = exiting;
    return kOk;
}

Result System::close()
{
    SystemImpl* s = m_Impl;
    if (!s->initialised)
        return kErrUninitialized;
    // Comes first, so that the output no longer mixes while voices, groups and DSPs are freed
    // below.
    s->closeOutput();
    {
        StateLock lock(*s);
        // Counted before anything is freed, as afterwards the counts would be zero.
        s->freedByLastClose = s->countObjects();
        // Sounds live until released or until the system goes.
        s->freedByLastClose.sounds = s->freedByLastClose.soundsMade = 0;
        for (Voice& v : s->voices)
            if (v.active)
                s->freeVoice(v);
        for (Group& g : s->groups)
            if (g.alive) {
                // The entry stays in the vector for reuse; moving its generation on is what makes
                // the handles given out so far fail.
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
        // Cleared after releaseSdl has removed the watch, or an event arriving in between would be
        // left over for the next init.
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
    {
        StateLock lock(*s);
        if (s->zoneReverb.prepared())
            s->updateZoneReverb();
    }
    // The stream thread is woken before the mix because mixToClock waits for its pass to finish.
    s->streams.wake();
    s->mixToClock();
    int events = 0;
    {
        std::lock_guard<std::mutex> lock(s->eventMutex);
        // The count is taken and reset in one step, and the callback runs with neither lock held.
        // Three events since the last update give one callback, and an event arriving during it is
        // kept for the next update.
        events = s->pendingDeviceEvents;
        s->pendingDeviceEvents = 0;
    }
    // Several device changes since the last update are one list change.
    if (events > 0 && s->systemCallback)
        s->systemCallback(this, kSystemCallbackDeviceListChanged, nullptr, nullptr);
    return kOk;
}

void SystemImpl::mixToClock()
{
    if (!outputClock || !output)
        return;
    const double seconds = outputClock();
    // Written as a negated comparison so that NaN is refused along with negative times; infinity
    // needs the second test. Neither may reach the integer conversion below.
    if (!(seconds >= 0.0) || !std::isfinite(seconds))
        return;
    // The target comes from the absolute time, so rounding errors do not add up over many updates.
    // At 48000 Hz, a clock at 0.5 s makes 24000 frames due; with 23200 mixed, 800 remain. A clock
    // that stands still or runs back mixes nothing.
    const double due = std::round(seconds * outRate);
    if (due <= static_cast<double>(clockFramesMixed))
        return;
    // The streams decode on their own thread at real-time speed; the mix
    // waits for its pass so that what a stream holds does not depend on
    // how fast the machine ran.
    streams.waitIdle(kClockStreamWaitMs);
    for (uint64_t left = static_cast<uint64_t>(due) - clockFramesMixed; left > 0;) {
        // The step length is an unsigned int while the backlog is 64-bit, so it is cut up: 2500000
        // frames go as 1048576, 1048576 and 402848.
        const unsigned n = left > (1u << 20) ? (1u << 20) : static_cast<unsigned>(left);
        if (output->step(n) != kOk)
            return;
        // Added after each step that succeeded, so when one fails the next update takes up at the
        // first frame not mixed.
        clockFramesMixed += n;
        left -= n;
    }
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
    // Must come before the range test: NaN compares false with everything and would pass it.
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
    // There is one listener, index 0. In the setter and the getter a null pointer skips that
    // attribute, so a caller can move the listener without touching its orientation.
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
    // One atomic load gives both halves, so they belong to the same moment: 0x100000005 comes out
    // as hi 1 and lo 5.
    const uint64_t c = m_Impl->clock.load(std::memory_order_acquire);
    *hi = static_cast<unsigned>(c >> 32);
    *lo = static_cast<unsigned>(c & 0xFFFFFFFFu);
    return kOk;
}

Result System::lockDSP()
{
    // The device lock is taken before the state mutex, since an SDL audio callback runs with the
    // device lock already held and the opposite order could deadlock. unlockDSP lets go in
    // reverse, and must be called on the same thread.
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
    // Frames stepped here are not added to clockFramesMixed, which counts only what mixToClock
    // asked for.
    return m_Impl->output->step(frames);
}

Result System::setCaptureCallback(CaptureCallback callback, void* userData)
{
    // The callback and its user data change under one lock, so a reader holding it never sees one
    // without the other.
    StateLock lock(*m_Impl);
    m_Impl->captureCallback = callback;
    m_Impl->captureUser = userData;
    return kOk;
}

} // namespace AudioKit

namespace AudioKit {

// Both callers hold the state lock, which keeps the lists from changing during the count. Freed
// entries stay in their vectors, so groups, DSPs, reverbs and voices are counted by their flags,
// not by size.
System::ObjectCounts SystemImpl::countObjects() const
{
    System::ObjectCounts counts{};
    counts.sounds = static_cast<int>(sounds.size());
    counts.soundsMade = soundsMade;
    for (const Group& g : groups)
        counts.groups += g.alive ? 1 : 0;
    for (const DspUnit& d : dsps)
        counts.dsps += d.alive ? 1 : 0;
    for (const ReverbSlot& r : reverbs)
        counts.reverbs += r.alive ? 1 : 0;
    for (const Voice& v : voices)
        counts.channels += v.active ? 1 : 0;
    return counts;
}

Result System::getObjectCounts(ObjectCounts* live, ObjectCounts* freedByLastClose)
{
    StateLock lock(*m_Impl);
    if (live)
        *live = m_Impl->countObjects();
    if (freedByLastClose)
        *freedByLastClose = m_Impl->freedByLastClose;
    return kOk;
}

} // namespace AudioKit

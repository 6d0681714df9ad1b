// AudioKit: the software mixer under the engine's audio subsystem.
//
// A `System` owns a pool of voices (`Channel`s), a tree of `ChannelGroup`s under
// the master group, DSP units (`DSP`) and reverbs (`Reverb`), and one output:
// an SDL2 audio device, a silent output or a WAV-file writer. The mixer runs on
// the output's thread (SDL's callback thread, or a paced thread of the silent
// and WAV outputs) and mixes float32 at the output rate; a manual output is
// mixed only when `System::stepOutput` is called, and the WAV output override
// on a clock (SetWavOutputOverride) by `System::update` on the caller's thread.
//
// Threads: every operation is meant to be called from the main thread, except
// the ones a DSP read callback makes on the mixer thread (DSP::getUserData and
// the other DSP queries). Each operation takes the mixer lock briefly;
// `System::lockDSP` holds it across several calls. `System::update` runs the 3D
// stage (listener-relative position, the rolloff callback, pan, doppler, cone)
// on the calling thread and hands the results to the mixer under the lock; it
// also delivers device-list events to the system callback and wakes the stream
// thread. The stream thread calls the user PCM and file callbacks of streams
// (Sound::getUserData is safe there); createSound calls those of samples on the
// calling thread.
//
// Handles (`Channel`, `ChannelGroup`, `DSP`, `Reverb`) are values holding an
// index plus a generation. A null, stale or released handle answers
// kErrInvalidHandle (36) and is never dereferenced. A one-shot voice that
// reaches its end frees itself at once; so does a voice that playSound steals.
//
// Sounds: `Sound` is the source a voice reads PCM frames from. The kit makes
// sounds with `System::createSound` (memory, a file window, raw PCM, user PCM
// callbacks or user file callbacks; decoded by libsndfile or libopenmpt) and
// frees them with `Sound::release`, which first stops the voices playing them.
// A sound made some other way must outlive the voices that play it. Streams
// are decoded by one stream thread per system into a ring buffer per sound;
// one voice plays a stream at a time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace AudioKit {

using Result = int;

// Result codes. 0 is success; the numbers below are the ones the callers test.
enum : Result {
    kOk = 0,
    kErrAlreadyLocked = 1,
    kErrBadCommand = 2,
    kErrChannelAlloc = 10,
    kErrDspConnection = 14,
    kErrDspNotFound = 16,
    kErrFileBad = 19,
    kErrFileCouldNotSeek = 20,
    kErrFileEof = 22,
    kErrFileNotFound = 23,
    kErrFormat = 25,
    kErrInitialized = 33,
    kErrInternal = 34,
    kErrInvalidFloat = 35,
    kErrInvalidHandle = 36,
    kErrInvalidParam = 37,
    kErrInvalidSpeaker = 39,
    kErrMemory = 44,
    kErrNeeds3D = 47,
    kErrNotReady = 54,
    kErrOutputAllocated = 55,
    kErrOutputCreateBuffer = 56,
    kErrOutputDriverCall = 57,
    kErrOutputFormat = 59,
    kErrOutputInit = 60,
    kErrOutputNoDrivers = 63,
    kErrPlugin = 64,
    kErrUninitialized = 75,
    kErrUnsupported = 76,
    kErrUpdate = 77,
};

// The standard text for a result code: codes 1 to 95 have their text, every
// other value gives "Unknown error.".
const char* ErrorString(Result result);

// Mode bits of sounds and channels.
enum : unsigned {
    kModeDefault = 0x0,
    kModeLoopOff = 0x1,
    kModeLoopNormal = 0x2,
    kMode2D = 0x8,
    kMode3D = 0x10,
    kModeSoftware = 0x40,
    kModeCreateStream = 0x80,
    kModeCreateSample = 0x100,
    kModeCreateCompressedSample = 0x200,
    kModeOpenUser = 0x400,
    kModeOpenMemory = 0x800,
    kModeOpenRaw = 0x1000,
    kModeMpegSearch = 0x8000,
    kModeIgnoreTags = 0x2000000,
    kMode3DCustomRolloff = 0x4000000,
};

// Sound types (suggested at creation, reported by Sound::getFormat).
enum : int {
    kSoundTypeUnknown = 0,
    kSoundTypeAiff = 2,
    kSoundTypeFlac = 7,
    kSoundTypeGcAdpcm = 9,       // a console codec: not supported
    kSoundTypeIt = 10,
    kSoundTypeMod = 12,
    kSoundTypeMpeg = 13,
    kSoundTypeOggVorbis = 14,
    kSoundTypeRaw = 16,
    kSoundTypeS3m = 17,
    kSoundTypeUser = 19,
    kSoundTypeWav = 20,
    kSoundTypeXm = 21,
    kSoundTypeXma = 22,          // a console codec: not supported
    kSoundTypeAudioQueue = 24,   // the phone's hardware MP3 queue: the software MP3 decoder here
};

// Sample formats. 1 to 5 are PCM; higher codes are compressed data that only a
// stream reports (samples hold decoded PCM).
enum : int {
    kSoundFormatNone = 0,
    kSoundFormatPcm8 = 1,        // signed 8-bit
    kSoundFormatPcm16 = 2,
    kSoundFormatPcm24 = 3,
    kSoundFormatPcm32 = 4,
    kSoundFormatAdpcm = 7,
    kSoundFormatMpeg = 10,
    kSoundFormatCompressed = 12, // any other compressed codec (Vorbis, Opus, companded, ...)
};

// Time units of lengths and positions.
enum : unsigned { kTimeUnitMs = 1, kTimeUnitPcmBytes = 4 };

enum : int {
    kChannelFree = -1,           // playSound/playDSP: any free voice
    kDelayDspClockStart = 1,     // setDelay: start when the DSP clock reaches the value
    kTimeUnitPcm = 2,            // positions in PCM frames of the sound
    kDspTypeSfxReverb = 17,      // createDSPByType: the SFX reverb (14 parameters, see DSP)
    kSystemCallbackDeviceListChanged = 0,
};

// Output types for System::setOutput.
enum : int {
    kOutputAutoDetect = 0,       // SDL audio, falling back to the silent output
    kOutputNoSound = 2,          // silent, mixed at real-time pace on its own thread
    kOutputWavFile = 10,         // WAV file (System::setWavOutput), real-time pace
    kOutputNoSoundManual = 11,   // silent, mixed only by System::stepOutput
    kOutputWavFileManual = 12,   // WAV file, mixed only by System::stepOutput (or on
                                 // the override's clock by System::update)
    kOutputSdl = 13,             // SDL audio only; init fails when no device opens
};

// Speaker modes: 0 raw and 7 (matrix-encoded 5.1) play as stereo.
enum : int {
    kSpeakerRaw = 0, kSpeakerMono = 1, kSpeakerStereo = 2, kSpeakerQuad = 3,
    kSpeakerSurround = 4, kSpeaker5Point1 = 5, kSpeaker7Point1 = 6, kSpeakerPrologic = 7,
};

enum : int { kSoundFormatPcmFloat = 5, kResamplerCubic = 3 };

// Audio-queue policy of the extended info: 0 hardware first, 1 software only.
enum : int { kAudioQueuePolicyHardwareFirst = 0, kAudioQueuePolicySoftwareOnly = 1 };

struct Vector {
    float x, y, z;
};

class System;
class Channel;

// Called from System::update on the main thread: the channel and its distance
// to the listener; the answer (0 to 1) is the channel's distance attenuation.
using Rolloff3DCallback = float (*)(Channel channel, float distance);
// Called from System::update: type 0 when the audio device list changed.
using SystemCallback = Result (*)(System* system, int type, void* data1, void* data2);
// Capture hook: every mixed block, on the mixing thread, before it is output.
using CaptureCallback = void (*)(const float* samples, unsigned frames, int channels, void* userData);

class Sound;
class StreamSource;

// User PCM callbacks (OPENUSER). `read` fills `bytes` bytes of PCM in the
// sound's format; `setPosition` is told where the next read starts (a stream
// calls it on every seek and loop). Either may run on the stream thread.
using SoundPcmReadCallback = Result (*)(Sound* sound, void* data, unsigned bytes);
using SoundPcmSetPosCallback = Result (*)(Sound* sound, int subSound, unsigned position, unsigned timeUnit);
// User file callbacks. Results: 0 success, 20 seek impossible, 22 end of file,
// 37 invalid parameter, 54 not ready (no data yet: at open the sound is not
// made; while streaming the voice plays silence and the read is retried).
// A read may hand over bytes with 54 or 22. 22 ends the file once the bytes
// read reach the size the open reported (or at once when that size is
// 0xFFFFFFFF, unknown); before that it counts as 54, so a file that is
// still arriving is read on. 0 bytes with result 0 is the end. Every byte read is kept while the sound lives, so the
// decoders' seeks never reach the seek callback, which is asked only for the
// file offset of the extended info (a failure there is not retried).
using FileOpenCallback = Result (*)(const char* name, int unicode, unsigned* fileSize, void** handle, void** userData);
using FileCloseCallback = Result (*)(void* handle, void* userData);
using FileReadCallback = Result (*)(void* handle, void* buffer, unsigned bytes, unsigned* bytesRead, void* userData);
using FileSeekCallback = Result (*)(void* handle, unsigned position, void* userData);

// Extended information for System::createSound. Zero it, set `size` to
// sizeof(CreateSoundExInfo) and fill what the source needs:
// - memory: `length` is the byte count of the data;
// - a path: `fileOffset` and `length` pick a window of the file (0 length: to
//   the end); the window must lie inside the file;
// - raw PCM (OPENRAW or type 16): `format` (1 to 5), `numChannels`, `defaultFrequency`;
// - user PCM (OPENUSER): `length` in bytes, `format`, `numChannels`, `defaultFrequency`
//   and the PCM callbacks;
// - user files: the four file callbacks; the name is handed to the open callback.
struct CreateSoundExInfo {
    int size;
    unsigned length;
    unsigned fileOffset;
    int numChannels;
    int defaultFrequency;
    int format;
    unsigned decodeBufferSize;   // stream ring length in frames (0: the kit's own)
    int suggestedSoundType;
    SoundPcmReadCallback pcmReadCallback;
    SoundPcmSetPosCallback pcmSetPosCallback;
    FileOpenCallback userOpen;
    FileCloseCallback userClose;
    FileReadCallback userRead;
    FileSeekCallback userSeek;
    void* userData;              // returned by Sound::getUserData
    int audioQueuePolicy;        // accepted; every MP3 is decoded in software
};

// A source of PCM frames for voices. `readFrames` fills `count` interleaved
// frames of `getChannels()` floats starting at `frame` (always inside
// [0, getLengthFrames())); it is called on the mixer thread under the lock.
//
// The operations below the reading interface belong to sounds made by
// System::createSound; a sound made some other way answers kErrBadCommand to
// the ones it cannot serve. They are called on the main thread (getUserData
// also from the kit's callbacks).
class Sound {
public:
    virtual ~Sound() = default;
    virtual int getChannels() const = 0;
    virtual float getDefaultFrequency() const = 0;
    virtual uint64_t getLengthFrames() const = 0;
    virtual void readFrames(uint64_t frame, unsigned count, float* out) = 0;
    virtual unsigned getDefaultMode() const { return kModeLoopOff | kMode2D; }
    virtual int getDefaultPriority() const { return 128; }
    // Non-null for a stream: the mixer reads it through this interface.
    virtual StreamSource* stream() { return nullptr; }

    // Loop (1 off, 2 normal) and 2D/3D (8, 0x10) bits for later plays; other bits are ignored.
    virtual Result setMode(unsigned mode) { return kErrBadCommand; }
    virtual Result getMode(unsigned* mode);
    // Type (kSoundType*), format (kSoundFormat*), channels and bits per sample.
    virtual Result getFormat(int* type, int* format, int* channels, int* bits);
    virtual Result getDefaults(float* frequency, float* volume, float* pan, int* priority);
    // Length in PCM frames (unit 2), milliseconds (1) or PCM bytes (4).
    virtual Result getLength(unsigned* length, unsigned timeUnit);
    // Byte regions of a sample: offset in [0, PCM bytes); when offset + length
    // passes the end the second region continues from the start. Writes become
    // audible at unlock. Streams answer kErrInvalidParam.
    virtual Result lock(unsigned offset, unsigned length, void** ptr1, void** ptr2, unsigned* len1, unsigned* len2)
    {
        return kErrBadCommand;
    }
    virtual Result unlock(void* ptr1, void* ptr2, unsigned len1, unsigned len2) { return kErrBadCommand; }
    virtual Result getUserData(void** userData) { return kErrBadCommand; }
    virtual Result getMemoryInfo(unsigned memoryBits, unsigned eventMemoryBits, unsigned* memoryUsed, void* details)
    {
        return kErrBadCommand;
    }
    // Stops the voices playing the sound, then frees it.
    virtual Result release() { return kErrBadCommand; }
};

class Channel {
public:
    Channel() = default;
    bool isNull() const { return m_Id == 0; }
    uint64_t id() const { return m_Id; }
    friend bool operator==(Channel a, Channel b) { return a.m_Id == b.m_Id; }

    Result stop();
    Result isPlaying(bool* playing);
    Result setPaused(bool paused);
    Result getPaused(bool* paused);
    Result setVolume(float volume);
    Result getVolume(float* volume);
    Result setFrequency(float frequency);
    Result getFrequency(float* frequency);
    Result setPan(float pan);
    Result getPan(float* pan);
    Result setMute(bool mute);
    Result getMute(bool* mute);
    Result setPriority(int priority);
    Result getPriority(int* priority);
    Result setMode(unsigned mode);
    Result getMode(unsigned* mode);
    Result setPosition(unsigned position, int timeUnit);
    Result getPosition(unsigned* position, int timeUnit);
    Result setDelay(int delayType, unsigned delayHi, unsigned delayLo);
    Result getDelay(int delayType, unsigned* delayHi, unsigned* delayLo);
    Result setChannelGroup(class ChannelGroup group);
    Result getChannelGroup(class ChannelGroup* group);
    Result setUserData(void* userData);
    Result getUserData(void** userData);
    Result getIndex(int* index);
    Result set3DAttributes(const Vector* position, const Vector* velocity);
    Result get3DAttributes(Vector* position, Vector* velocity);
    Result set3DMinMaxDistance(float minDistance, float maxDistance);
    Result get3DMinMaxDistance(float* minDistance, float* maxDistance);
    Result set3DPanLevel(float level);
    Result get3DPanLevel(float* level);
    Result set3DSpread(float angle);
    Result get3DSpread(float* angle);
    Result set3DDopplerLevel(float level);
    Result get3DDopplerLevel(float* level);
    Result set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
    Result get3DConeSettings(float* insideAngle, float* outsideAngle, float* outsideVolume);
    Result set3DConeOrientation(const Vector* orientation);
    Result get3DConeOrientation(Vector* orientation);

private:
    friend struct SystemImpl;
    explicit Channel(uint64_t id) : m_Id(id) {}
    uint64_t m_Id = 0;
};

class DSP;

class ChannelGroup {
public:
    ChannelGroup() = default;
    bool isNull() const { return m_Id == 0; }
    uint64_t id() const { return m_Id; }
    friend bool operator==(ChannelGroup a, ChannelGroup b) { return a.m_Id == b.m_Id; }

    Result release();
    Result setVolume(float volume);
    Result getVolume(float* volume);
    Result setMute(bool mute);
    Result getMute(bool* mute);
    Result setPaused(bool paused);
    Result getPaused(bool* paused);
    Result addGroup(ChannelGroup child);
    Result getParentGroup(ChannelGroup* parent);
    Result getNumGroups(int* count);
    Result getGroup(int index, ChannelGroup* child);
    Result getNumChannels(int* count);
    // Appends the DSP to the group's chain: units run in the order added, on
    // the group's mix before its volume. A DSP sits in one place at a time.
    Result addDSP(DSP dsp);
    Result getName(char* name, int length);

private:
    friend struct SystemImpl;
    explicit ChannelGroup(uint64_t id) : m_Id(id) {}
    uint64_t m_Id = 0;
};

struct DSPState;

// Read callback of a custom DSP, on the mixer thread. The output block already
// holds a copy of the input, so a callback that fails or returns early passes
// the sound through.
using DSPReadCallback = Result (*)(DSPState* state, float* inBuffer, float* outBuffer, unsigned length,
                                   int inChannels, int outChannels);

struct DSPDescription {
    char name[32];
    unsigned version;
    int channels;        // 0: whatever the mix has
    DSPReadCallback read;
    void* userData;
};

// A DSP unit: a custom read callback, or the SFX reverb, whose parameters
// are 0 dry level, 1 room, 2 room HF, 3 decay time, 4 decay HF ratio,
// 5 reflections level, 6 reflections delay, 7 reverb level, 8 reverb delay,
// 9 diffusion, 10 density, 11 HF reference, 12 room LF, 13 LF reference
// (levels in millibels, times in seconds, diffusion and density in percent,
// references in Hz; values outside a parameter's range act as its nearest
// end). With the room at -10000 it only applies the dry level.
class DSP {
public:
    DSP() = default;
    bool isNull() const { return m_Id == 0; }
    uint64_t id() const { return m_Id; }
    friend bool operator==(DSP a, DSP b) { return a.m_Id == b.m_Id; }

    Result release();
    Result remove();
    Result setBypass(bool bypass);
    Result getBypass(bool* bypass);
    Result setParameter(int index, float value);
    Result getParameter(int index, float* value);
    Result getNumParameters(int* count);
    Result setUserData(void* userData);
    Result getUserData(void** userData);
    Result getType(int* type);

private:
    friend struct SystemImpl;
    explicit DSP(uint64_t id) : m_Id(id) {}
    uint64_t m_Id = 0;
};

struct DSPState {
    DSP instance;
    void* pluginData;
};

// The reverb property record (80 bytes, in this order).
struct ReverbProperties {
    int Instance;
    int Environment;
    float EnvDiffusion;
    int Room;
    int RoomHF;
    int RoomLF;
    float DecayTime;
    float DecayHFRatio;
    float DecayLFRatio;
    int Reflections;
    float ReflectionsDelay;
    int Reverb;
    float ReverbDelay;
    float ModulationTime;
    float ModulationDepth;
    float HFReference;
    float LFReference;
    float Diffusion;
    float Density;
    unsigned Flags;
};
static_assert(sizeof(ReverbProperties) == 80, "reverb property record is 80 bytes");
static_assert(offsetof(ReverbProperties, Flags) == 76, "Flags is the last word");

// A 3D reverb around a position. Every active reverb weighs 1 at the
// listener within its minimum distance and 0 beyond its maximum (linear
// between); System::update blends the properties of the reverbs that weigh
// anything into the system's reverb, which acts on the whole mix. The record's
// Instance, Environment, EnvDiffusion, DecayLFRatio, modulation and Flags are
// kept but not used.
class Reverb {
public:
    Reverb() = default;
    bool isNull() const { return m_Id == 0; }
    uint64_t id() const { return m_Id; }

    Result release();
    Result setActive(bool active);
    Result getActive(bool* active);
    Result set3DAttributes(const Vector* position, float minDistance, float maxDistance);
    Result get3DAttributes(Vector* position, float* minDistance, float* maxDistance);
    Result setProperties(const ReverbProperties* properties);
    Result getProperties(ReverbProperties* properties);

private:
    friend struct SystemImpl;
    explicit Reverb(uint64_t id) : m_Id(id) {}
    uint64_t m_Id = 0;
};

struct SystemImpl;

class System {
public:
    Result release();

    // Before init.
    Result setOutput(int output);
    Result getOutput(int* output);
    Result getNumDrivers(int* count);
    Result getDriver(int* driver);
    Result setDriver(int driver);
    Result getDriverCaps(int driver, unsigned* caps, int* controlPanelRate, int* speakerMode);
    Result setSpeakerMode(int speakerMode);
    Result getSpeakerMode(int* speakerMode);
    Result setDSPBufferSize(unsigned length, int numBuffers);
    Result getDSPBufferSize(unsigned* length, int* numBuffers);
    Result setSoftwareFormat(int sampleRate, int outputChannels);
    Result getSoftwareFormat(int* sampleRate, int* format, int* outputChannels, int* maxInputChannels,
                             int* resampleMethod, int* bits);
    Result setStreamBufferSize(unsigned size, unsigned timeUnit);
    Result getStreamBufferSize(unsigned* size, unsigned* timeUnit);
    // Path and sample type of the WAV-file outputs (16-bit PCM unless floatSamples).
    Result setWavOutput(const char* path, bool floatSamples);

    // `extraDriverData` (the start-up record of the phone's audio session) is
    // accepted and ignored. A WAV output override (SetWavOutputOverride)
    // selects the WAV-file output with its path, at real-time pace or on
    // its clock.
    Result init(int maxChannels, unsigned flags, void* extraDriverData);
    Result close();
    // Marks the closes that follow as the last before the process exits: the
    // SDL output then leaves its device open and silent, for the exit to
    // release (SDL's close waits for the device to drain); the device is
    // closed after all should another one be opened. File outputs are closed
    // and flushed as always.
    Result setExiting(bool exiting);
    Result update();

    Result setCallback(SystemCallback callback);
    Result set3DRolloffCallback(Rolloff3DCallback callback);
    Result set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    Result get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale);
    Result set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                   const Vector* forward, const Vector* up);
    Result get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward, Vector* up);

    Result getMasterChannelGroup(ChannelGroup* group);
    Result createChannelGroup(const char* name, ChannelGroup* group);
    // `nameOrData` is a path, the data (OPENMEMORY), the name handed to the
    // user file callbacks, or ignored (OPENUSER). Needs an initialised system.
    Result createSound(const char* nameOrData, unsigned mode, CreateSoundExInfo* exInfo, Sound** sound);
    Result playSound(int channelIndex, Sound* sound, bool paused, Channel* channel);
    Result playDSP(int channelIndex, DSP dsp, bool paused, Channel* channel);
    Result getChannelsPlaying(int* count);
    Result createDSP(const DSPDescription* description, DSP* dsp);
    Result createDSPByType(int type, DSP* dsp);
    Result createReverb(Reverb* reverb);

    Result getDSPClock(unsigned* hi, unsigned* lo);
    Result lockDSP();
    Result unlockDSP();

    // Test hooks: mix `frames` frames now on a manual output; observe every mixed block.
    Result stepOutput(unsigned frames);
    // Test hook: wakes the stream thread and waits (at most timeoutMs) until it
    // has run one full pass over the streams begun after this call.
    Result waitStreamsIdle(unsigned timeoutMs);
    Result setCaptureCallback(CaptureCallback callback, void* userData);
    // Test hook: the kit objects alive now (sounds made by createSound, channel
    // groups including the master, DSPs, reverbs and playing voices), and the
    // ones the last close still found alive and freed itself. soundsMade
    // counts every sound createSound has made since the system was created.
    struct ObjectCounts {
        int sounds, groups, dsps, reverbs, channels, soundsMade;
    };
    Result getObjectCounts(ObjectCounts* live, ObjectCounts* freedByLastClose);

private:
    friend Result System_Create(System** system);
    friend struct SystemImpl;
    System() = default;
    ~System() = default;
    SystemImpl* m_Impl = nullptr;
};

Result System_Create(System** system);
Result Debug_SetLevel(unsigned level);

// A clock the WAV output override can follow: seconds from 0 at the start
// of the program's clock (a simulated clock's game time).
typedef double (*SoundClock)();

// The WAV file that every later init writes the mix to in place of the
// output that was set (the program's DUZAD_AUDIO_WAV); null or empty, the
// default, keeps the output that was set. The path is copied. Without a
// clock the file is mixed at real-time pace on its own thread. With one, it
// is mixed only by System::update, on the calling thread: each update first
// lets the stream thread finish a pass, then mixes until the file holds
// round(clock() x rate) frames, so frame n of the file is the sound of the
// clock's time n / rate, and a run on a simulated clock writes the same file
// every time. A clock reading that is not a number, negative or behind what
// the file holds mixes nothing.
void SetWavOutputOverride(const char* path, SoundClock clock = nullptr);

// Test hook: every later call of the named start-up operation answers
// `result` without doing anything, until the hook is set again (a null name
// or result 0 clears it). Names: "System_Create", "setOutput",
// "getNumDrivers", "getDriver", "getDriverCaps", "setSpeakerMode",
// "setDSPBufferSize", "init", "setStreamBufferSize", "setCallback",
// "set3DRolloffCallback", "getMasterChannelGroup", "createChannelGroup".
void Debug_FailOperation(const char* operation, Result result);

} // namespace AudioKit

// State of a kit system (private to the kit).
#pragma once

#include "External/AudioKit/AudioKit.h"
#include "External/AudioKit/Outputs.h"
#include "External/AudioKit/Panning.h"
#include "External/AudioKit/ReverbDsp.h"
#include "External/AudioKit/Sounds.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace AudioKit {

struct Voice {
    uint32_t gen = 1;
    bool active = false;
    Sound* sound = nullptr;
    StreamSource* stream = nullptr;   // the sound's stream interface, for a stream
    int dsp = -1;                 // index of the DSP a playDSP voice renders
    int srcChannels = 1;
    uint64_t length = 0;
    bool paused = false, mute = false, loop = false, is3D = false;
    float volume = 1.0f, frequency = 48000.0f, pan = 0.0f;
    int priority = 128;
    int group = 0;
    void* userData = nullptr;
    uint64_t serial = 0;
    double position = 0.0;
    bool started = false, positioned = false;
    bool hasDelay = false;
    uint64_t startClock = 0;
    Vector pos{}, vel{}, coneOrientation{0, 0, 1};
    float minDistance = 1.0f, maxDistance = 10000.0f, panLevel = 1.0f, spread = 0.0f, dopplerLevel = 1.0f;
    float coneInside = 360.0f, coneOutside = 360.0f, coneOutsideVolume = 1.0f;
    // Results of the 3D stage, handed over under the lock.
    bool computed3D = false;
    float attenuation = 1.0f, doppler = 1.0f, cone = 1.0f;
    float gains3D[kMaxChannels][kMaxChannels] = {};
    // What the mixer applies: source channel x output channel.
    float gains[kMaxChannels][kMaxChannels] = {};
};

struct Group {
    uint32_t gen = 1;
    bool alive = false;
    std::string name;
    float volume = 1.0f;
    bool mute = false, paused = false, effectivePaused = false;
    int parent = -1;
    std::vector<int> children;
    std::vector<int> dsps;
    std::vector<float> buffer;
};

struct DspUnit {
    uint32_t gen = 1;
    bool alive = false;
    int type = 0;                 // 0 custom
    DSPDescription description{};
    bool bypass = false;
    void* userData = nullptr;
    int group = -1;               // group whose chain holds it
    int numParameters = 0;
    float parameters[14] = {};
    std::unique_ptr<ReverbProcessor> reverb;   // the SFX reverb's network
};

struct ReverbSlot {
    uint32_t gen = 1;
    bool alive = false;
    bool active = true;
    Vector position{};
    float minDistance = 0.0f, maxDistance = 0.0f;
    ReverbProperties properties{};
};

struct Snapshot3D {
    int index;
    uint32_t gen;
    Vector pos, vel, coneOrientation;
    float minDistance, maxDistance, spread, dopplerLevel, coneInside, coneOutside, coneOutsideVolume;
    int srcChannels;
    // results
    float attenuation, doppler, cone;
    float gains3D[kMaxChannels][kMaxChannels];
};

struct SystemImpl final : MixSource {
    explicit SystemImpl(System* owner) : owner(owner) {}
    ~SystemImpl() override;

    void mix(float* out, unsigned frames, int channels) override;
    void lockState() override { mutex.lock(); }
    void unlockState() override { mutex.unlock(); }

    // Handles.
    uint64_t makeId(int index, uint32_t gen) const;
    static SystemImpl* FromId(uint64_t id);
    Voice* voiceFromId(uint64_t id);
    Group* groupFromId(uint64_t id, int* index = nullptr);
    DspUnit* dspFromId(uint64_t id, int* index = nullptr);
    ReverbSlot* reverbFromId(uint64_t id);
    Channel channelHandle(int index) { return Channel(makeId(index, voices[index].gen)); }
    ChannelGroup groupHandle(int index) { return index < 0 ? ChannelGroup() : ChannelGroup(makeId(index, groups[index].gen)); }
    DSP dspHandle(int index) { return DSP(makeId(index, dsps[index].gen)); }
    Reverb reverbHandle(int index) { return Reverb(makeId(index, reverbs[index].gen)); }

    // Voices.
    int pickVoice(int channelIndex);
    void freeVoice(Voice& voice);
    void resetVoice(Voice& voice);
    void recomputeGains(Voice& voice);
    void compute3D(Snapshot3D& s);
    void update3D(int onlyIndex);

    // Groups and DSPs.
    int allocGroup(const char* name);
    void detachGroup(int index);
    bool isAncestor(int ancestor, int group) const;
    void detachDsp(int index);
    void stopVoicesOfDsp(int index);
    void ensureBuffers();

    // Mixing (under the lock).
    void mixBlock(float* out, unsigned frames);
    void processGroup(int index, unsigned frames);
    void runDspChain(const std::vector<int>& chain, float* buffer, unsigned frames);
    bool mixVoice(Voice& voice, float* dst, unsigned frames);
    bool mixStreamVoice(Voice& voice, float* dst, unsigned frames);
    void stopVoicesOfSound(Sound* sound);
    void fetch(Voice& voice, int64_t first, unsigned count, float* window);
    void applyGains(const Voice& voice, const float* src, float* dst, unsigned frames);

    // Outputs and SDL.
    Result openOutput();
    void closeOutput();
    bool holdSdl();
    void releaseSdl();
    // Whether the output init opens is SDL's (or its silent fallback): not
    // for the silent and file types, nor when the WAV output override selects
    // the file. Where it is not, nothing asks SDL for devices, so SDL's audio,
    // with its device scan, never starts.
    bool outputIsSdl() const;
    void queueDeviceEvent();

    System* owner;
    int slot = 0;
    uint32_t slotGen = 0;
    std::recursive_mutex mutex;

    // Configuration.
    int outputType = kOutputAutoDetect;
    int driver = 0;
    int speakerMode = kSpeakerStereo;
    unsigned blockLength = 1024;
    int requestedRate = 48000;
    int requestedChannels = 0;
    unsigned streamBufferSize = 16384, streamBufferUnit = kTimeUnitPcm;
    std::string wavPath = "audiokit.wav";
    bool wavFloat = false;

    // Run state.
    bool initialised = false;
    bool ready = false;           // the mixer may run (under the lock)
    bool fellBack = false;        // auto output fell back to silence
    bool exiting = false;         // closes leave what the exit releases
    std::unique_ptr<Output> output;
    // The override's clock when the output follows one (update mixes), and
    // the frames written to the output since it opened.
    SoundClock outputClock = nullptr;
    uint64_t clockFramesMixed = 0;
    void mixToClock();
    int outRate = 48000, outChannels = 2;
    int maxChannels = 0;
    std::atomic<uint64_t> clock{0};
    uint64_t voiceSerial = 0;
    std::vector<Voice> voices;
    std::vector<Group> groups;
    std::vector<DspUnit> dsps;
    std::vector<ReverbSlot> reverbs;
    int master = -1;

    // The 3D reverbs' blend around the listener, on the master mix (set up
    // by the first createReverb, configured by update).
    ReverbProcessor zoneReverb;
    std::vector<ReverbSettings> zoneSettings;
    std::vector<float> zoneWeights;
    void updateZoneReverb();

    // 3D.
    Vector listenerPos{}, listenerVel{}, listenerForward{0, 0, 1}, listenerUp{0, 1, 0};
    float dopplerScale = 1.0f, distanceFactor = 1.0f, rolloffScale = 1.0f;
    Rolloff3DCallback rolloffCallback = nullptr;
    std::vector<Snapshot3D> snapshots;

    System::ObjectCounts freedByLastClose{};
    System::ObjectCounts countObjects() const;

    SystemCallback systemCallback = nullptr;
    CaptureCallback captureCallback = nullptr;
    void* captureUser = nullptr;

    // Mixer scratch.
    std::vector<float> window, dspIn, dspOut, voiceOut;

    // Sounds made by createSound (released with the system) and their stream thread.
    std::vector<Sound*> sounds;
    int soundsMade = 0;
    StreamThread streams;

    // SDL: one subsystem reference held for driver queries and device events.
    bool sdlHeld = false;
    std::mutex eventMutex;
    int pendingDeviceEvents = 0;
};

} // namespace AudioKit

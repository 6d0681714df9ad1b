// The kit's reverb processor (private to the kit): the SFX reverb DSP and the
// system's 3D reverb (the blend of the reverb zones around the listener) both
// run one.
//
// A mono send of the input passes the room filters (a high shelf at the HF
// reference, a low shelf at the LF reference, the room gain) into a pre-delay
// line. Early reflections are two sets of taps on that line, starting at the
// reflections delay. The late tail is an 8-line feedback delay network fed
// from the line at reflections delay + reverb delay through four series
// all-pass diffusers: a Householder matrix mixes the lines, and each line's
// gain and one-pole damping give the decay time below the HF reference and
// the decay time x HF ratio at it. Density scales the line lengths (lower
// density: longer lines, sparser echoes), diffusion the all-pass
// coefficients. Two sign patterns over the lines give a decorrelated left and
// right tail.
//
// Threads: prepare allocates and runs on the main thread; configure runs on
// the main thread under the mixer lock and allocates nothing; process runs on
// the mixer thread without allocation or locks. The same input and settings
// always give the same samples.
#pragma once

#include "External/AudioKit/AudioKit.h"

#include <vector>

namespace AudioKit {

// The reverb's settings in linear terms: levels are amplitude gains.
struct ReverbSettings {
    float dry = 1.0f;               // the direct sound's gain
    float room = 0.0f;              // the reverberated sound's gain; 0 turns the reverb off
    float roomHF = 1.0f;            // its gain at the HF reference
    float roomLF = 1.0f;            // its gain at the LF reference
    float decayTime = 1.0f;         // seconds for the tail to fall 60 dB below the HF reference
    float decayHFRatio = 0.5f;      // the decay time at the HF reference, relative to decayTime
    float reflections = 0.0f;       // the early reflections' gain, relative to room
    float reflectionsDelay = 0.02f; // seconds from the direct sound to the first reflection
    float reverb = 1.0f;            // the late tail's gain, relative to room
    float reverbDelay = 0.04f;      // seconds from the first reflection to the tail
    float diffusion = 1.0f;         // 0 to 1
    float density = 1.0f;           // 0 to 1
    float hfReference = 5000.0f;    // Hz
    float lfReference = 250.0f;     // Hz
};

// Millibels to an amplitude gain; -10000 and below are silence (0).
float MillibelsToGain(float millibels);
// The SFX reverb's 14 parameters (dry, room, room HF, decay time, decay HF
// ratio, reflections, reflections delay, reverb, reverb delay, diffusion,
// density, HF reference, room LF, LF reference), each clamped to its range.
ReverbSettings SfxReverbSettings(const float parameters[14]);
// A 3D reverb's property record (no dry level: the direct sound stays).
ReverbSettings ReverbSettingsFromProperties(const ReverbProperties& properties);
// The weighted blend of several settings. Weights are 0 to 1 each; the
// levels are scaled by the total weight up to 1, every other value is the
// weighted mean.
ReverbSettings BlendReverbSettings(const ReverbSettings* settings, const float* weights, int count);

class ReverbProcessor {
public:
    // Sizes every line for the sample rate and clears the state (allocates).
    void prepare(int sampleRate);
    bool prepared() const { return m_Rate > 0; }
    int rate() const { return m_Rate; }
    // Coefficients from the settings. A reverb that was off starts from silence.
    void configure(const ReverbSettings& settings);
    // True when the reverberated sound is heard (room above silence).
    bool active() const { return m_Active; }
    // In place over interleaved frames: the dry-scaled input plus the reverb
    // (left taps on even channels, right on odd, their mean on mono). Off, it
    // only applies the dry gain (and leaves the block untouched at 0 mB).
    void process(float* buffer, unsigned frames, int channels);
    void clear();

private:
    static constexpr int kLines = 8;
    static constexpr int kDiffusers = 4;
    static constexpr int kTaps = 6;

    struct Line {
        std::vector<float> buffer;
        unsigned length = 1, pos = 0;
        float gain = 0.0f, damping = 0.0f, state = 0.0f;
    };
    struct Diffuser {
        std::vector<float> buffer;
        unsigned length = 1, pos = 0;
    };

    int m_Rate = 0;
    bool m_Active = false;
    float m_Dry = 1.0f;
    // Room filters on the send.
    float m_Room = 0.0f, m_RoomHF = 1.0f, m_RoomLF = 1.0f, m_HFCoeff = 0.0f, m_LFCoeff = 0.0f;
    float m_HFState = 0.0f, m_LFState = 0.0f;
    // Pre-delay line (a power of two) with the early taps and the tail's start.
    std::vector<float> m_Pre;
    unsigned m_PreMask = 0, m_PreWrite = 0;
    unsigned m_TapL[kTaps] = {}, m_TapR[kTaps] = {};
    float m_TapGain[kTaps] = {};
    float m_Reflections = 0.0f;
    unsigned m_LateDelay = 0;
    Diffuser m_Diffusers[kDiffusers];
    float m_DiffusionCoeff = 0.0f;
    Line m_Lines[kLines];
    float m_LateGain = 0.0f;
};

} // namespace AudioKit

// The kit DSP that runs a script's OnAudioFilterRead: owned by its script
// component, bypassed while the component is disabled, read on the kit's
// mixer thread. A source without a clip may play it as its sound.
#pragma once

#include "External/AudioKit/AudioKit.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <atomic>

class AudioSource;

class AudioCustomFilterDSP : public AudioCustomFilter
{
public:
    explicit AudioCustomFilterDSP(MonoBehaviour& behaviour);
    ~AudioCustomFilterDSP() override;

    // The unit handed to the script component is the address of the DSP
    // handle (an AudioKit::DSP), stable for the filter's life.
    void* GetOrCreateUnit() override;
    void* GetUnit() override { return m_DSP.isNull() ? nullptr : &m_DSP; }
    void SetBypass(bool bypass) override;

    void Init();
    AudioKit::DSP GetDSP() const { return m_DSP; }
    AudioKit::DSP GetOrCreateDSP();
    // Stops a source that plays the filter and releases the DSP.
    void Cleanup();
    MonoBehaviour& GetBehaviour() const { return m_Behaviour; }
    AudioSource* GetPlayingSource() const { return m_PlayingSource; }
    void SetPlayingSource(AudioSource* source) { m_PlayingSource = source; }

    static AudioKit::Result ReadCallback(AudioKit::DSPState* state, float* in, float* out, unsigned length,
                                         int inChannels, int outChannels);
    // The filter behind a DSP's user data, or null when it is not one.
    static AudioCustomFilterDSP* FromUserData(void* userData);

private:
    uint32_t m_Magic;
    void* m_Domain;
    AudioKit::DSP m_DSP;
    MonoBehaviour& m_Behaviour;
    AudioSource* m_PlayingSource;
    // Mirrors the behaviour's enabled state for the mixer thread.
    std::atomic<bool> m_Active;
};

// Installs the filter hooks of sources and listeners and the script
// components' custom-filter factory (keeping the other script hooks).
void InstallAudioFilterHooks();

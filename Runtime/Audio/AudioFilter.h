// Built-in filter components: each owns one kit DSP of a fixed type that the
// source on its game object (or the listener) puts into its sound path.
// Abstract (ClassID 181); the reverb filter derives from it. Main thread only.
#pragma once

#include "External/AudioKit/AudioKit.h"
#include "Runtime/GameCode/Behaviour.h"

class AudioFilter : public Behaviour
{
public:
    enum { kClassID = 181 };
    // The DSP type that means "none".
    enum { kNoDSPType = 65536 };
    static const char* GetTypeString() { return "AudioFilter"; }

    AudioFilter(MemoryLabel label, ObjectCreationMode mode);
    ~AudioFilter() override;
    int GetClassID() const override { return kClassID; }

    void AfterLoad(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void CreateDSP();
    AudioKit::DSP GetOrCreateDSP();
    AudioKit::DSP GetDSP() const { return m_DSP; }
    void Cleanup();

protected:
    int m_DSPType;
    AudioKit::DSP m_DSP;
};

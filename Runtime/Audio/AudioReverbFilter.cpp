/*
 * Holds the reverb settings as plain fields and sends them to the kit's reverb DSP. Update is the
 * path that matters: ApplyPreset first copies a built-in record over the fields, then the values
 * go out by parameter index. While the preset index names a built-in record, values written by
 * hand to the copied fields are therefore lost at the next Update.
 */
#include "Runtime/Audio/AudioReverbFilter.h"

#include "Runtime/Audio/ReverbPresets.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <algorithm>

AudioReverbFilter::AudioReverbFilter(MemoryLabel label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = AudioKit::kDspTypeSfxReverb;
    // A virtual call in a constructor runs this class's own Reset, which gives each field its
    // first value, since none has an initialiser.
    Reset();
}

IMPLEMENT_OBJECT_SERIALIZE(AudioReverbFilter)

void AudioReverbFilter::Reset()
{
    m_DryLevel = 0.0f;
    m_Room = 0.0f;
    m_RoomHF = 0.0f;
    m_RoomRolloff = 10.0f;
    m_DecayTime = 1.0f;
    m_DecayHFRatio = 0.5f;
    m_ReflectionsLevel = -10000.0f;
    m_ReverbLevel = 0.0f;
    m_ReverbDelay = 0.04f;
    m_Diffusion = 100.0f;
    m_Density = 100.0f;
    m_HFReference = 5000.0f;
    m_RoomLF = 0.0f;
    m_LFReference = 250.0f;
    m_ReflectionsDelay = 0.0f;
    m_ReverbPreset = kReverbPresetUser;
}

void AudioReverbFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    // Out-of-range values move to the nearest limit: a decay time of 30 becomes 20, and 0 becomes
    // 0.1.
    m_DryLevel = std::clamp(m_DryLevel, -10000.0f, 0.0f);
    m_Room = std::clamp(m_Room, -10000.0f, 0.0f);
    m_RoomHF = std::clamp(m_RoomHF, -10000.0f, 0.0f);
    m_RoomRolloff = std::clamp(m_RoomRolloff, -10000.0f, 0.0f);
    m_DecayTime = std::clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = std::clamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_ReflectionsLevel = std::clamp(m_ReflectionsLevel, -10000.0f, 1000.0f);
    m_ReverbLevel = std::clamp(m_ReverbLevel, -10000.0f, 2000.0f);
    m_ReverbDelay = std::clamp(m_ReverbDelay, 0.0f, 0.1f);
    m_Diffusion = std::clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = std::clamp(m_Density, 0.0f, 100.0f);
    m_HFReference = std::clamp(m_HFReference, 20.0f, 20000.0f);
    m_RoomLF = std::clamp(m_RoomLF, -10000.0f, 0.0f);
    m_LFReference = std::clamp(m_LFReference, 20.0f, 10000.0f);
}

void AudioReverbFilter::ApplyPreset()
{
    // Negative indices count as user-defined, as 27 and above do.
    if (!IsReverbPreset(m_ReverbPreset))
        return;
    // The dry level is not among the copied values, so it stays the user's under a preset too.
    const AudioKit::ReverbProperties& preset = GetReverbPreset(m_ReverbPreset);
    m_Room = float(preset.Room);
    m_RoomHF = float(preset.RoomHF);
    m_RoomLF = float(preset.RoomLF);
    m_ReflectionsLevel = float(preset.Reflections);
    m_ReverbLevel = float(preset.Reverb);
    m_DecayTime = preset.DecayTime;
    m_DecayHFRatio = preset.DecayHFRatio;
    m_ReverbDelay = preset.ReverbDelay;
    m_Diffusion = preset.Diffusion;
    m_Density = preset.Density;
    m_HFReference = preset.HFReference;
    m_LFReference = preset.LFReference;
}

void AudioReverbFilter::Update()
{
    ApplyPreset();
    // The preset has already reached the fields by now, so a DSP that appears later gets current
    // values.
    if (m_DSP.isNull())
        return;
    // The SFX reverb's parameters 0 to 13; the room rolloff is kept only.
    const float values[14] = {m_DryLevel,         m_Room,        m_RoomHF,    m_DecayTime,  m_DecayHFRatio,
                              m_ReflectionsLevel, m_ReflectionsDelay, m_ReverbLevel, m_ReverbDelay, m_Diffusion,
                              m_Density,          m_HFReference, m_RoomLF,    m_LFReference};
    // The array position is the parameter index, so the order of the entries must not change:
    // values[3], the decay time, goes to parameter 3.
    for (int index = 0; index < 14; ++index)
        m_DSP.setParameter(index, values[index]);
}

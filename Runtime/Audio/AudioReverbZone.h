// A kit 3D reverb at its game object's position, between a minimum and a
// maximum distance, with a preset's properties or the zone's own. The audio
// manager updates the zones each frame, makes their reverbs again after a
// restart and releases them at close. ClassID 167; not in the class list.
#pragma once

#include "External/AudioKit/AudioKit.h"
#include "Runtime/GameCode/Behaviour.h"

class AudioReverbZone : public Behaviour
{
public:
    enum { kClassID = 167 };
    static const char* GetTypeString() { return "AudioReverbZone"; }

    AudioReverbZone(MemoryLabel label, ObjectCreationMode mode);
    ~AudioReverbZone() override;
    int GetClassID() const override { return kClassID; }

    void AddToManager() override;
    void RemoveFromManager() override;
    void Update() override { UpdateReverb(); }

    AudioKit::ReverbProperties GetReverbProperties(int preset) const;
    void UpdateReverb();
    void Init();
    void Cleanup();
    AudioKit::Reverb GetReverb() const { return m_Reverb; }

    float m_MinDistance;
    float m_MaxDistance;
    int m_ReverbPreset;
    int m_Room;
    int m_RoomHF;
    int m_RoomLF;
    float m_DecayTime;
    float m_DecayHFRatio;
    int m_Reflections;
    float m_ReflectionsDelay;
    int m_ReverbLevel;
    float m_ReverbDelay;
    float m_HFReference;
    float m_LFReference;
    float m_Diffusion;
    float m_Density;

private:
    AudioKit::Reverb m_Reverb;
    ListNode<Behaviour> m_Node;
};

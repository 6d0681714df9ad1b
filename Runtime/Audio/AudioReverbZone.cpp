/*
 * Ties a zone's kit reverb to its place in the manager's zone list. Joining the manager links the
 * node and calls Init, which makes the reverb if there is a system, activates it and sends its
 * first position and properties; Update sends them again. Leaving only deactivates the reverb,
 * while Cleanup releases it. A null handle means there is no reverb, and the methods test for that
 * before they use it.
 */
#include "Runtime/Audio/AudioReverbZone.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/ReverbPresets.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/Log.h"

namespace
{
const char* const kSourceFile = "Runtime/Audio/AudioReverbZone";
}

AudioReverbZone::AudioReverbZone(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_MinDistance(10.0f), m_MaxDistance(15.0f), m_ReverbPreset(1), m_Node(this)
{
    // The user values start as the OFF record's.
    const AudioKit::ReverbProperties& off = GetReverbPreset(0);
    // These values come into use only when m_ReverbPreset leaves the built-in range; the starting
    // index, 1, selects a preset.
    m_Room = off.Room;
    m_RoomHF = off.RoomHF;
    m_RoomLF = off.RoomLF;
    m_DecayTime = off.DecayTime;
    m_DecayHFRatio = off.DecayHFRatio;
    m_Reflections = off.Reflections;
    m_ReflectionsDelay = off.ReflectionsDelay;
    m_ReverbLevel = off.Reverb;
    m_ReverbDelay = off.ReverbDelay;
    m_HFReference = off.HFReference;
    m_LFReference = off.LFReference;
    m_Diffusion = off.Diffusion;
    m_Density = off.Density;
}

AudioReverbZone::~AudioReverbZone()
{
    // The node is a member, so it has to leave the manager's list before its memory goes.
    m_Node.RemoveFromList();
    Cleanup();
}

void AudioReverbZone::AddToManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
    {
        // The zone is linked even if Init then finds no system, so it stays in the list for a
        // later Init.
        manager->AddReverbZone(m_Node);
        Init();
    }
}

void AudioReverbZone::RemoveFromManager()
{
    m_Node.RemoveFromList();
    // The reverb is kept, so joining again only has to reactivate it.
    if (!m_Reverb.isNull())
        m_Reverb.setActive(false);
}

AudioKit::ReverbProperties AudioReverbZone::GetReverbProperties(int preset) const
{
    if (IsReverbPreset(preset))
        return GetReverbPreset(preset);
    // Starting from record 0 gives a defined value to any property the zone has no field for.
    AudioKit::ReverbProperties properties = GetReverbPreset(0);
    properties.Room = m_Room;
    properties.RoomHF = m_RoomHF;
    properties.RoomLF = m_RoomLF;
    properties.DecayTime = m_DecayTime;
    properties.DecayHFRatio = m_DecayHFRatio;
    properties.Reflections = m_Reflections;
    properties.ReflectionsDelay = m_ReflectionsDelay;
    properties.Reverb = m_ReverbLevel;
    properties.ReverbDelay = m_ReverbDelay;
    properties.HFReference = m_HFReference;
    properties.LFReference = m_LFReference;
    properties.Diffusion = m_Diffusion;
    properties.Density = m_Density;
    return properties;
}

void AudioReverbZone::UpdateReverb()
{
    if (m_Reverb.isNull())
        return;
    // A zone without a transform sits at the origin.
    Vector3f position(0.0f, 0.0f, 0.0f);
    if (GameObject* go = GetGameObjectPtr())
        if (Transform* transform = go->QueryComponent<Transform>())
            position = transform->GetPosition();
    const AudioKit::Vector kitPosition = {position.x, position.y, position.z};
    m_Reverb.set3DAttributes(&kitPosition, m_MinDistance, m_MaxDistance);
    const AudioKit::ReverbProperties properties = GetReverbProperties(m_ReverbPreset);
    m_Reverb.setProperties(&properties);
}

void AudioReverbZone::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    // Init can be called again: an existing reverb is kept, then activated and refreshed below.
    if (m_Reverb.isNull() && manager != nullptr && manager->GetSystem() != nullptr)
    {
        const AudioKit::Result result = manager->GetSystem()->createReverb(&m_Reverb);
        if (result != AudioKit::kOk)
        {
            LogMessageString(std::string("The reverb zone's reverb could not be made: ") +
                                 (AudioKit::ErrorString)(result),
                             0, kSourceFile, 0, kLogModeError, GetInstanceID(), 0);
            // Puts the handle back to null, so that the null tests hold and the next Init tries
            // again.
            m_Reverb = AudioKit::Reverb();
            return;
        }
    }
    if (m_Reverb.isNull())
        return;
    m_Reverb.setActive(true);
    UpdateReverb();
}

void AudioReverbZone::Cleanup()
{
    if (!m_Reverb.isNull())
        m_Reverb.release();
    // With a null handle a second Cleanup does nothing and Init makes a new reverb.
    m_Reverb = AudioKit::Reverb();
}

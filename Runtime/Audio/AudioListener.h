// AudioBehaviour: the base of the audio components the audio manager
// updates. AudioListener: the scene's ear; while enabled on an active game
// object it is registered with the audio manager, feeds the kit's 3D
// listener with its position, velocity and orientation and hangs its game
// object's filter DSPs on the master channel group.
//
// ClassIDs 180 (abstract) and 81. Main thread only.
#pragma once

#include "External/AudioKit/AudioKit.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"

class AudioBehaviour : public Behaviour
{
public:
    enum { kClassID = 180 };
    static const char* GetTypeString() { return "AudioBehaviour"; }

    AudioBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
};

class AudioListener : public AudioBehaviour
{
public:
    enum { kClassID = 81 };
    static const char* GetTypeString() { return "AudioListener"; }

    // Velocity update modes.
    enum { kVelocityUndecided = 0, kVelocityFixed = 1, kVelocityDynamic = 2 };

    AudioListener(MemoryLabel label, ObjectCreationMode mode);
    ~AudioListener() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    // Registers the "OnDidAddComponent" handler.
    static void InitializeClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
    }
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Puts the filter DSPs of the game object's components on the master
    // group, in component order; returns the game object's component count.
    int ApplyFilters();
    void ReleaseFilters();
    void UpdateAttributes();

    // The filter components' side: the DSP a component hangs on the mix (a
    // null DSP for components that filter nothing) and the release of a
    // built-in filter's DSP at sound-system shutdown. Installed by the filter
    // components; without them no component gives a DSP.
    typedef AudioKit::DSP (*FilterDSPProvider)(Component& component);
    typedef void (*FilterCleanup)(Component& component);
    static void SetFilterHooks(FilterDSPProvider provider, FilterCleanup cleanup);

    const Vector3f& GetLastPosition() const { return m_LastPosition; }
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    ListNode<AudioListener>& GetManagerNode() { return m_Node; }

private:
    static FilterDSPProvider s_FilterDSP;
    static FilterCleanup s_FilterCleanup;
    Vector3f m_LastPosition;
    int m_VelocityUpdateMode;
    ListNode<AudioListener> m_Node;
};

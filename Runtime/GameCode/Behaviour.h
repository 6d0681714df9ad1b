// Behaviour: the component that can be switched on and off, and the base of
// every component that takes part in the frame's script callbacks.
//
// A behaviour is in the behaviour managers' lists exactly while it is enabled
// and its game object is active: UpdateEnabledState keeps the two in line,
// calling the subclass's AddToManager or RemoveFromManager only when the
// membership changes. Each subclass owns its list nodes and chooses the
// managers and the execution order it registers with.
//
// ClassID 8, abstract. Main thread only.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"

#include <cstdint>

class Behaviour : public Component
{
public:
    enum { kClassID = 8 };
    static const char* GetTypeString() { return "Behaviour"; }

    Behaviour(MemoryLabel label, ObjectCreationMode mode);
    int GetClassID() const override { return kClassID; }

    // After loading or activation: join the managers when enabled on an
    // active game object.
    void AfterLoad(int mode) override;
    // Leaves the managers.
    void Deactivate(int operation) override;

    // The per-frame, per-fixed-step and late callbacks.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void SetEnabled(bool enabled);
    // Put the subclass's list nodes into the managers it needs, or take them out.
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsAddedToManager() const { return m_IsAdded; }
    // Brings the manager membership in line with active and the enabled flag.
    void UpdateEnabledState(bool active);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Component::Transfer(transfer);
        transfer.Transfer(m_Enabled, "m_Enabled", 257);
        transfer.Align();
    }
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    static void RegisterClass();
    // Create and delete the three behaviour managers.
    static void InitializeClass();
    static void CleanupClass();

private:
    uint8_t m_Enabled;
    bool m_IsAdded;
};

// DovedArizez.Behaviour::get_enabled and set_enabled.
bool Behaviour_get_enabled(Behaviour& behaviour);
void Behaviour_set_enabled(Behaviour& behaviour, bool enabled);

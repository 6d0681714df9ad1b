// A behaviour that pushes its object's Rigidbody with fixed forces and
// torques on every fixed step while it is enabled on an active object: in
// the fixed behaviour list at execution order -1, so before the scripts of
// the default order. Without a Rigidbody it does nothing; a kinematic body
// ignores the forces.
//
// ClassID 75, serialized version 1. Main thread only.
#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/LinkedList.h"

class ConstantForce : public Behaviour
{
public:
    enum
    {
        kClassID = 75
    };
    enum
    {
        kExecutionOrder = -1
    };
    ConstantForce(MemoryLabel label, ObjectCreationMode mode);
    ~ConstantForce() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    DECLARE_OBJECT_SERIALIZE(ConstantForce)

    void Reset() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    Vector3f m_Force;
    Vector3f m_RelativeForce;
    Vector3f m_Torque;
    Vector3f m_RelativeTorque;

private:
    ListNode<Behaviour> m_FixedUpdateNode;
};

template <class TransferFunction> void ConstantForce::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(1);
    Behaviour::Transfer(transfer);
    transfer.Transfer(m_Force, "m_Force");
    transfer.Transfer(m_RelativeForce, "m_RelativeForce");
    transfer.Transfer(m_Torque, "m_Torque");
    transfer.Transfer(m_RelativeTorque, "m_RelativeTorque");
}

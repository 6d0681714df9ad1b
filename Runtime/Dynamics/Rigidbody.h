// A dynamic body: makes its game object's colliders (and those of
// descendants that no nearer body claims) move under the simulation. It owns
// one kit actor, in the main scene while its game object is active and in the
// never-simulated inactive scene otherwise; pushes script and transform
// changes into the actor; takes part in the manager's write-back by hierarchy
// depth; and can have its pose interpolated (1) or extrapolated (2) between
// fixed steps.
//
// Without a kit, or when the kit refuses the actor, the body has no actor:
// setters only store, forces and moves do nothing, getters answer 0.
//
// ClassID 54, serialized version 2. Main thread only.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/PhysicsTypes.h"
#include "Runtime/Utilities/LinkedList.h"

struct InterpolationRecord;

class Rigidbody : public Component
{
public:
    enum
    {
        kClassID = 54
    };

    Rigidbody(MemoryLabel label, ObjectCreationMode mode);
    ~Rigidbody() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    DECLARE_OBJECT_SERIALIZE(Rigidbody)

    void AfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SupportedMessagesDidChange(int mask) override;
    void Deactivate(int operation) override;

    void SetMass(float mass);
    float GetMass() const;
    void SetDrag(float drag);
    float GetDrag() const { return m_Drag; }
    void SetAngularDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetUseGravity(bool on);
    bool GetUseGravity() const;
    void SetIsKinematic(bool on);
    bool GetIsKinematic() const;
    void SetConstraints(int bits);
    int GetConstraints() const { return m_Constraints; }
    void SetCollisionDetectionMode(int mode);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetInterpolation(int mode);
    int GetInterpolation() const { return m_Interpolate; }

    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& v);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& w);
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& p);
    void SetRotation(const Quaternionf& q);
    void MovePosition(const Vector3f& p);
    void MoveRotation(const Quaternionf& q);

    void AddForce(const Vector3f& force, int mode = 0);
    void AddRelativeForce(const Vector3f& force, int mode = 0);
    void AddTorque(const Vector3f& torque, int mode = 0);
    void AddRelativeTorque(const Vector3f& torque, int mode = 0);

    bool IsSleeping() const;

    // Makes sure the actor lives in the main scene (active) or the inactive one.
    void Create(bool active);
    // Releases the actor; with recreateColliders its colliders find a body
    // further up or become static.
    void ReleaseActor(bool recreateColliders);
    void UpdateMassDistribution();
    void UpdateInterpolationRecord();
    void UpdateDepthBucket();
    void SetPoseFromTransform();
    void TransformChanged(int flags);

    PhysicsKit::Actor* GetActor() const { return m_Actor; }
    bool IsInMainScene() const { return m_Actor != nullptr && m_InMainScene; }
    bool GetMovedThroughTransform() const { return m_MovedThroughTransform; }
    InterpolationRecord* GetInterpolationRecord() const { return m_Interpolation; }
    ListNode<Rigidbody>& GetDepthNode() { return m_DepthNode; }
    // Forgets the actor without touching the kit (the kit has gone).
    void ForgetActor();

private:
    void FlagTeleported();
    void DeleteInterpolationRecord();

    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool m_UseGravity;
    bool m_IsKinematic;
    UInt8 m_Interpolate;
    SInt32 m_Constraints;
    SInt32 m_CollisionDetection;

    PhysicsKit::Actor* m_Actor;
    bool m_InMainScene;
    int m_AppliedCollisionDetection;
    bool m_MovedThroughTransform;
    ListNode<Rigidbody> m_DepthNode;
    InterpolationRecord* m_Interpolation;
};

template <class TransferFunction> void Rigidbody::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Component::Transfer(transfer);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}

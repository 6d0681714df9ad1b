// Joints: a joint component ties its object's Rigidbody to another body
// (m_ConnectedBody) or, without one, to a fixed point in the world.
//
// Duzad::Joint (ClassID 57, abstract) keeps the anchor and axis in the
// object's local space, the break limits and the kit joint, and turns anchor
// and axis into the kit's per-actor frames: actor 0 is the own body, actor 1
// the connected body, or the world when there is none or it is inactive.
// The frames are computed once per kit joint; later refreshes keep the frames
// saved in the kit joint, so moving the objects afterwards does not move the
// anchor in the bodies' frames.
//
// Duzad::HingeJoint (ClassID 59, serialized version 1) is a revolute joint
// about the axis with an optional spring, motor and limits (degrees in the
// fields, radians in the kit). A joint the kit refuses leaves the component
// without a kit joint and logs one error with the component as context.
//
// When the kit breaks a joint, the joint-break report clears the component's
// kit joint; after the step "OnJointBreak" is sent and the component is
// destroyed. Main thread only.
#pragma once

#include "External/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/SerializeObject.h"

class Rigidbody;

struct JointSpring
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f; // degrees
    static const char* GetTypeString() { return "JointSpring"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring", 2048);
        transfer.Transfer(damper, "damper", 2048);
        transfer.Transfer(targetPosition, "targetPosition", 2048);
    }
};

struct JointMotor
{
    float targetVelocity = 0.0f; // degrees per second
    float force = 0.0f;
    bool freeSpin = false;
    static const char* GetTypeString() { return "JointMotor"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(targetVelocity, "targetVelocity", 2048);
        transfer.Transfer(force, "force");
        transfer.Transfer(freeSpin, "freeSpin", 256);
    }
};

// Angles in degrees; the bounces are restitutions 0..1. The hardness values
// are not serialized and stay 0.
struct JointLimits
{
    float min = 0.0f;
    float minBounce = 0.0f;
    float minHardness = 0.0f;
    float max = 0.0f;
    float maxBounce = 0.0f;
    float maxHardness = 0.0f;
    static const char* GetTypeString() { return "JointLimits"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min", 2048);
        transfer.Transfer(max, "max", 2048);
        transfer.Transfer(minBounce, "minBounce", 2048);
        transfer.Transfer(maxBounce, "maxBounce", 2048);
    }
};

namespace Duzad
{
class Joint : public Component
{
public:
    enum
    {
        kClassID = 57
    };
    Joint(MemoryLabel label, ObjectCreationMode mode);
    ~Joint() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();

    void AfterLoad(int mode) override;
    void CheckConsistency() override;
    // Anchor on top of the object's local bounds (or the origin); axis X.
    void Reset() override;
    void Deactivate(int operation) override;

    virtual void SetAxis(const Vector3f& axis) = 0;
    virtual void SetAnchor(const Vector3f& anchor) = 0;
    // The world anchor, and the axis and a normal at right angles to it as
    // world directions.
    virtual void GetWorldAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal);
    virtual void Create() = 0;

    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetAxis() const { return m_Axis; }
    void SetBreakForce(float force) { m_BreakForce = force; }
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakTorque(float torque) { m_BreakTorque = torque; }
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetConnectedBody(Rigidbody* body);
    Rigidbody* GetConnectedBody() const;

    PhysicsKit::Joint* GetKitJoint() const { return m_Joint; }
    // The kit released a broken joint: forget it without touching the kit.
    void ForgetKitJoint() { m_Joint = nullptr; }
    void ReleaseKitJoint();

protected:
    // Fills the description's per-actor anchors and/or normals and axes.
    void ApplyFrames(PhysicsKit::JointDesc& desc, bool anchors, bool axes);
    // Break limits, user data and the two actors; releases the kit joint
    // when an actor changed; frames when none were computed for it.
    // False when the object has no body with an actor.
    bool FinishCreate(PhysicsKit::JointDesc& desc);

    PhysicsKit::Joint* m_Joint;
    Vector3f m_Anchor;
    Vector3f m_Axis;
    bool m_FramesSetUp;
    float m_BreakForce;
    float m_BreakTorque;
    PPtr<Rigidbody> m_ConnectedBody;
};

class HingeJoint : public Joint
{
public:
    enum
    {
        kClassID = 59
    };
    HingeJoint(MemoryLabel label, ObjectCreationMode mode);
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    DECLARE_OBJECT_SERIALIZE(HingeJoint)

    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void Create() override;

    // The description Create gives the kit (without the actors' frames when
    // there is no kit joint to read them from).
    PhysicsKit::RevoluteJointDesc BuildDescription();

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    bool m_UseLimits;
    bool m_UseMotor;
    bool m_UseSpring;

private:
    void Refresh(bool anchors, bool axes);
};

template <class TransferFunction> void HingeJoint::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(1);
    Component::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", 2048);
    transfer.Transfer(m_Anchor, "m_Anchor", 2048);
    transfer.Transfer(m_Axis, "m_Axis", 2048);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
}
} // namespace Duzad

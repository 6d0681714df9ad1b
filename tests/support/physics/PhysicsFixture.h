// Test support for the physics components: the program's classes with the
// kit started as start-up does, a time manager and a physics manager in their
// slots, a minimal box collider (the collider classes are not built yet), a
// component that records the transform changes it hears, and helpers that
// step fixed time the way the player loop does.
#pragma once

#include "tests/support/engine/LogRecorder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A box of half extents size / 2 x the world scale around center.
class TestBoxCollider : public Collider
{
public:
    enum
    {
        kClassID = 210
    };
    TestBoxCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();

    void Create(Rigidbody* skip) override;
    void ScaleChanged() override;
    bool GetRelativeToParentPose(Transform& transform, Transform& bodyTransform,
                                 PhysicsKit::Pose& out) override
    {
        return ComputeRelativePose(transform, bodyTransform, center, out);
    }
    void SetGlobalPoseFromTransform() override { SetGlobalPoseFromCentre(center); }
    PhysicsKit::CcdSkeleton* CreateCCDSkeleton(float) override { return nullptr; }
    void TransformChanged(int flags) override
    {
        Collider::TransformChanged(flags);
        FollowTransformChange(flags);
    }

    Vector3f size{1.0f, 1.0f, 1.0f};
    Vector3f center{0.0f, 0.0f, 0.0f};
    int createCount = 0;
};

// Records every OnTransformChanged it receives (by its game object's name).
class TransformListener : public Component
{
public:
    enum
    {
        kClassID = 211
    };
    TransformListener(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static std::vector<std::string>& Heard();
};

// Records every trigger, collision and joint-break message it receives, in
// order, with what the argument says; optionally runs a reaction inside the
// dispatch.
class EventReceiver : public Component
{
public:
    enum
    {
        kClassID = 212
    };
    struct Heard
    {
        std::string object;  // the receiving game object's name
        std::string message; // "OnTriggerEnter" ...
        Collider* collider = nullptr; // trigger messages: the argument; controller hits: the hit collider
        int side = -1;                // collision messages: the record's receiver side
        Collider* otherCollider = nullptr;
        Rigidbody* otherBody = nullptr;
        Vector3f relativeVelocity{0.0f, 0.0f, 0.0f}; // controller hits: the hit normal
        float force = 0.0f; // OnJointBreak
    };
    EventReceiver(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // As a script handling every collision message: the kit reports its
    // object's contacts.
    int GetSupportedMessages() override { return kSupportsCollisionEnterExit | kSupportsCollisionStay; }
    static void RegisterClass();
    static void InitializeClass();
    static std::vector<Heard>& Log();
    // Called after recording each message, with the receiver.
    static void (*&Reaction())(EventReceiver&);
};

// A default-order fixed behaviour that turns its object's ConstantForce off
// the first time it runs: the force of that step shows which ran first.
class OrderProbe : public Behaviour
{
public:
    enum
    {
        kClassID = 214
    };
    OrderProbe(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_Node(this) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override { m_Node.RemoveFromList(); }

private:
    ListNode<Behaviour> m_Node;
};

class PhysicsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    GameObject& MakeObject(const char* name, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f),
                           Transform* parent = nullptr);
    Rigidbody& AddBody(GameObject& go);
    TestBoxCollider& AddBox(GameObject& go, const Vector3f& size = Vector3f(1.0f, 1.0f, 1.0f));
    TransformListener& AddListener(GameObject& go);
    EventReceiver& AddReceiver(GameObject& go);
    PhysicMaterial& MakeMaterial();
    // Advances the frame time to t and runs the fixed steps that are due,
    // as the player loop does; returns how many ran.
    int AdvanceTo(double t);

    TimeManager* time = nullptr;
    PhysicsManager* manager = nullptr;
    LogRecorder log;
};

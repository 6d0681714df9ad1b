// A capsule collider that moves its object by collide-and-slide: scripts
// call Move with a displacement; the kit's capsule controller sweeps through
// the scene, slides along what it touches, climbs steps up to m_StepOffset
// and refuses slopes steeper than m_SlopeLimit. Move then writes the new
// position into the Transform, keeps the collision flags (1 sides, 2 above,
// 4 below) and a velocity, and sends "OnControllerColliderHit" to the
// object for every shape it touched, in the kit's order.
//
// Its kit shape is the capsule of the actor the kit controller owns, so ray
// casts, triggers and contacts see it like any other collider. Components
// with a kit controller are listed in creation order; UpdateControllers
// runs once per frame after the scripts' Update.
//
// The serialized form has none of the Collider fields: a loaded controller
// has no material, is no trigger and is enabled.
//
// ClassID 143, serialized version 2. Main thread only.
#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Utilities/LinkedList.h"

#include <vector>

namespace PhysicsKit
{
class Controller;
}

// One touched shape of a move.
struct ControllerHitRecord
{
    Collider* collider = nullptr;
    Vector3f point{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 0.0f, 0.0f};
    Vector3f moveDirection{0.0f, 0.0f, 0.0f};
    float moveLength = 0.0f;
};

class CharacterController : public Collider
{
public:
    enum
    {
        kClassID = 143
    };
    CharacterController(MemoryLabel label, ObjectCreationMode mode);
    ~CharacterController() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    DECLARE_OBJECT_SERIALIZE(CharacterController)

    void AfterLoad(int mode) override;
    void Reset() override;
    // Radius and height from the object's local bounds when there are any.
    void ResetToContext() override;

    AABB GetBounds() override;
    void Create(Rigidbody* skip) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(int flags) override;
    bool GetRelativeToParentPose(Transform&, Transform&, PhysicsKit::Pose&) override { return false; }
    void SetGlobalPoseFromTransform() override {}

    // Moves by motion (world space); the collision flags, or 0 without a kit
    // controller.
    int Move(const Vector3f& motion);
    bool IsGrounded() const { return (m_CollisionFlags & 4u) != 0; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    uint32_t GetCollisionFlags() const { return m_CollisionFlags; }

    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    float GetSlopeLimit() const { return m_SlopeLimit; }
    float GetStepOffset() const { return m_StepOffset; }
    float GetSkinWidth() const { return m_SkinWidth; }
    float GetMinMoveDistance() const { return m_MinMoveDistance; }
    const Vector3f& GetCenter() const { return m_Center; }
    // Before the controller is made (the fields are loaded otherwise).
    void SetSlopeLimit(float degrees) { m_SlopeLimit = degrees; }
    void SetStepOffset(float offset) { m_StepOffset = offset; }
    void SetSkinWidth(float width) { m_SkinWidth = width; }
    void SetMinMoveDistance(float distance) { m_MinMoveDistance = distance; }
    void SetCenter(const Vector3f& center) { m_Center = center; }

    PhysicsKit::Controller* GetKitController() const { return m_Controller; }
    // The kit radius and height of the capsule at the current scale.
    void GetScaledCapsule(float& radius, float& height);
    // The capsule centre in world space.
    Vector3f GetWorldCenter();
    // The hit being delivered by Move, for native receivers; null outside.
    static const ControllerHitRecord* GetCurrentHit();

    // Per frame: the kit's update, then every listed controller's Transform
    // placed at its filtered position, with the transform messages of this
    // class switched off.
    static void UpdateControllers();
    // The kit's controller manager, made and released with the physics kit.
    static void CreateControllerManager();
    static void ReleaseControllerManager();

private:
    PhysicsKit::Controller* m_Controller;
    float m_MinMoveDistance;
    float m_SkinWidth;
    float m_SlopeLimit;
    float m_StepOffset;
    float m_Height;
    float m_Radius;
    Vector3f m_Center;
    bool m_DetectCollisions;
    Vector3f m_Velocity;
    uint32_t m_CollisionFlags;
    ListNode<CharacterController> m_ControllerNode;
};

template <class TransferFunction> void CharacterController::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Component::Transfer(transfer);
    transfer.Transfer(m_Height, "m_Height", 2048);
    transfer.Transfer(m_Radius, "m_Radius", 2048);
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", 2048);
    transfer.Transfer(m_StepOffset, "m_StepOffset", 2048);
    transfer.Transfer(m_SkinWidth, "m_SkinWidth", 2048);
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center");
}

// The managed hit handed to scripts: made by the scripting side once it
// declares the managed class; without it "OnControllerColliderHit" carries
// null and no managed object is made.
typedef void* (*ManagedControllerHitFunction)(CharacterController& controller,
                                              const ControllerHitRecord& hit);
void SetManagedControllerHitFunction(ManagedControllerHitFunction function);

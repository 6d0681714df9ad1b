// A collider whose kit shape is a capsule: m_Radius, the full height
// m_Height (caps included) and the axis m_Direction (0 X, 1 Y, 2 Z) in the
// object's local space, around m_Center. The radius scales with the larger
// of the X and Z scales and the height with the Y scale, whatever the
// direction.
//
// ClassID 136, serialized version 1. Main thread only.
#pragma once

#include "Runtime/Dynamics/Collider.h"

#include <vector>

class CapsuleCollider : public Collider
{
public:
    enum
    {
        kClassID = 136
    };
    CapsuleCollider(MemoryLabel label, ObjectCreationMode mode);
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    DECLARE_OBJECT_SERIALIZE(CapsuleCollider)

    void AfterLoad(int mode) override;
    void Reset() override;
    void ResetToContext() override;

    void Create(Rigidbody* skip) override;
    void ScaleChanged() override;
    bool GetRelativeToParentPose(Transform& transform, Transform& bodyTransform,
                                 PhysicsKit::Pose& out) override;
    void TransformChanged(int flags) override;
    void SetGlobalPoseFromTransform() override;
    AABB GetBounds() override;

    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    void SetDirection(int direction);
    int GetDirection() const { return m_Direction; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }

    // The kit's radius and height (between the cap centres) at the current
    // scale, each at least 0.00001.
    float GetScaledRadius();
    float GetScaledHeight();
    // The capsule's world pose: the kit's capsule lies along its local Y, so
    // the transform's rotation is followed by a fixed turn per direction.
    PhysicsKit::Pose GetWorldPose();
    // 10 points (the two tips and 8 around the cap centres) and 16 triangles.
    void BuildSkeleton(float scale, std::vector<Vector3f>& points, std::vector<uint32_t>& triangles) const;

private:
    Quaternionf GetWorldRotation();

    float m_Radius;
    float m_Height;
    int m_Direction;
    Vector3f m_Center;
};

template <class TransferFunction> void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(1);
    Collider::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center");
}

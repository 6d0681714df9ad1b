// A collider whose kit shape is a sphere of m_Radius around m_Center, scaled
// by the largest component of the transform's absolute lossy world scale.
//
// ClassID 135, serialized version 2. Main thread only.
#pragma once

#include "Runtime/Dynamics/Collider.h"

#include <vector>

class SphereCollider : public Collider
{
public:
    enum
    {
        kClassID = 135
    };
    SphereCollider(MemoryLabel label, ObjectCreationMode mode);
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    DECLARE_OBJECT_SERIALIZE(SphereCollider)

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
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }

    float GetScaledRadius();
    // The 6 points at +-radius x scale on each axis around the centre and
    // the 8 triangles of their octahedron.
    void BuildSkeleton(float scale, std::vector<Vector3f>& points, std::vector<uint32_t>& triangles) const;

private:
    float m_Radius;
    Vector3f m_Center;
};

template <class TransferFunction> void SphereCollider::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Collider::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Center, "m_Center");
}

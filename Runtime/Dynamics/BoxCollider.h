// A collider whose kit shape is a box: m_Size in the object's local space
// around m_Center, scaled by the transform's absolute lossy world scale.
//
// ClassID 65, serialized version 2. Main thread only.
#pragma once

#include "Runtime/Dynamics/Collider.h"

#include <vector>

class BoxCollider : public Collider
{
public:
    enum
    {
        kClassID = 65
    };
    BoxCollider(MemoryLabel label, ObjectCreationMode mode);
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    DECLARE_OBJECT_SERIALIZE(BoxCollider)

    void AfterLoad(int mode) override;
    void Reset() override;
    // Sizes the box to the object's local bounds when there are any.
    void ResetToContext() override;

    void Create(Rigidbody* skip) override;
    void ScaleChanged() override;
    bool GetRelativeToParentPose(Transform& transform, Transform& bodyTransform,
                                 PhysicsKit::Pose& out) override;
    void TransformChanged(int flags) override;
    void SetGlobalPoseFromTransform() override;

    void SetSize(const Vector3f& size);
    const Vector3f& GetSize() const { return m_Size; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }

    // The half extents given to the kit at the current scale.
    Vector3f GetScaledHalfExtents();
    // The continuous-collision skeleton: the 8 corners of the box scaled by
    // scale around the centre, and 12 outward-facing triangles.
    void BuildSkeleton(float scale, std::vector<Vector3f>& points, std::vector<uint32_t>& triangles) const;

private:
    Vector3f m_Size;
    Vector3f m_Center;
};

template <class TransferFunction> void BoxCollider::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Collider::Transfer(transfer);
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Center, "m_Center");
}

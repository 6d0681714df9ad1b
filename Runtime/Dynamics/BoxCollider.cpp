/*
 * Keeps a kit box shape in step with the collider's size and centre and the transform's scale.
 * Size and centre are stored in local space; both creation and resizing take their dimensions from
 * GetScaledHalfExtents, while the centre only affects the pose. The setters store their value even
 * when no shape exists, and Create picks it up later.
 */
#include "Runtime/Dynamics/BoxCollider.h"

#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"

BoxCollider::BoxCollider(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Size(1.0f, 1.0f, 1.0f), m_Center(0.0f, 0.0f, 0.0f)
{
}

void BoxCollider::RegisterClass()
{
    EnsureBaseRegistered(Collider::kClassID);
    Object::RegisterClass(kClassID, Collider::kClassID, "BoxCollider", sizeof(BoxCollider),
                          ProduceObject<BoxCollider>, false);
}

IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)

void BoxCollider::AfterLoad(int mode)
{
    // A shape that already exists is updated in place. The mass update comes after the new
    // dimensions so that it can see them.
    if (m_Shape != nullptr)
    {
        m_Shape->setDimensions(ToKit(GetScaledHalfExtents()));
        UpdateRigidbodyMass();
        TransformChanged(int(0x80000003u));
    }
    Collider::AfterLoad(mode);
}

void BoxCollider::Reset()
{
    Collider::Reset();
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void BoxCollider::ResetToContext()
{
    AABB bounds;
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && CalculateColliderLocalAABB(*go, bounds))
    {
        // The bounds hold half sizes, so an extent of 0.5 becomes a size of 1.
        m_Size = bounds.m_Extent * 2.0f;
        m_Center = bounds.m_Center;
    }
    else
    {
        m_Size = Vector3f(1.0f, 1.0f, 1.0f);
        m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    }
}

Vector3f BoxCollider::GetScaledHalfExtents()
{
    // The outer Abs keeps a negative size from reaching the kit: size (2, -4, 1) at scale (1, 1,
    // 3) gives (1, 2, 1.5).
    return Abs(Scale(m_Size * 0.5f, GetAbsoluteWorldScale()));
}

void BoxCollider::Create(Rigidbody* skip)
{
    // Drops the old shape first, so that calling Create again replaces it rather than adding a
    // second.
    if (m_Shape != nullptr)
        Cleanup();
    PhysicsKit::BoxShapeDesc desc;
    desc.dimensions = ToKit(GetScaledHalfExtents());
    FinishCreate(desc, skip);
}

void BoxCollider::ScaleChanged()
{
    if (m_Shape != nullptr)
        m_Shape->setDimensions(ToKit(GetScaledHalfExtents()));
}

bool BoxCollider::GetRelativeToParentPose(Transform& transform, Transform& bodyTransform, PhysicsKit::Pose& out)
{
    return ComputeRelativePose(transform, bodyTransform, m_Center, out);
}

void BoxCollider::TransformChanged(int flags)
{
    Collider::TransformChanged(flags);
    FollowTransformChange(flags);
}

void BoxCollider::SetGlobalPoseFromTransform()
{
    SetGlobalPoseFromCentre(m_Center);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    // An equal size returns early and spares the kit and the mass update.
    if (size == m_Size)
        return;
    m_Size = size;
    if (m_Shape == nullptr)
        return;
    m_Shape->setDimensions(ToKit(GetScaledHalfExtents()));
    UpdateRigidbodyMass();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    // The centre moves the shape without resizing it, so only the pose path runs.
    if (m_Shape != nullptr)
        TransformChanged(int(0x80000003u));
}

void BoxCollider::BuildSkeleton(float scale, std::vector<Vector3f>& points, std::vector<uint32_t>& triangles) const
{
    // Works in local space, without the transform's scale. Size 2 with scale 0.5 gives h = 0.5,
    // and corner 5 (bits 0 and 2) is then m_Center + (0.5, -0.5, 0.5).
    const Vector3f h = m_Size * (scale * 0.5f);
    points.clear();
    // Corner i has +x when bit 0 is set, +y for bit 1, +z for bit 2.
    for (int i = 0; i < 8; ++i)
        points.push_back(Vector3f((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z) + m_Center);
    static const uint32_t kTriangles[36] = {
        0, 2, 3, 0, 3, 1, // -z
        4, 5, 7, 4, 7, 6, // +z
        0, 4, 6, 0, 6, 2, // -x
        1, 3, 7, 1, 7, 5, // +x
        0, 1, 5, 0, 5, 4, // -y
        2, 6, 7, 2, 7, 3, // +y
    };
    triangles.assign(kTriangles, kTriangles + 36);
}

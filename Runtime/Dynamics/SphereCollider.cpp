/*
 * Supplies the sphere-specific part of a collider: a radius scaled by the Transform, a centre
 * offset, and the shape description handed to the base class. Create makes the shape through
 * FinishCreate, and later edits change that shape in place. Whatever affects its size goes through
 * GetScaledRadius, and whatever affects its place goes through TransformChanged with the centre.
 */
#include "Runtime/Dynamics/SphereCollider.h"

#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"

#include <algorithm>
#include <cmath>

namespace
{
// Smallest radius given to the kit, so a zero radius or scale still yields a valid sphere.
const float kMinimumSize = 0.00001f;
}

SphereCollider::SphereCollider(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Radius(0.5f), m_Center(0.0f, 0.0f, 0.0f)
{
}

void SphereCollider::RegisterClass()
{
    EnsureBaseRegistered(Collider::kClassID);
    Object::RegisterClass(kClassID, Collider::kClassID, "SphereCollider", sizeof(SphereCollider),
                          ProduceObject<SphereCollider>, false);
}

IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)

void SphereCollider::AfterLoad(int mode)
{
    // A live shape is brought up to date with the newly loaded fields before the base class runs.
    // Both low flag bits are set, which stands for a change of position and rotation together.
    if (m_Shape != nullptr)
    {
        m_Shape->setRadius(GetScaledRadius());
        UpdateRigidbodyMass();
        TransformChanged(int(0x80000003u));
    }
    Collider::AfterLoad(mode);
}

void SphereCollider::Reset()
{
    Collider::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void SphereCollider::ResetToContext()
{
    AABB bounds;
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && CalculateColliderLocalAABB(*go, bounds))
    {
        // Takes the largest half-size: extents (1, 2, 0.5) give radius 2. The corners of the box
        // may lie outside the sphere.
        m_Radius = std::max(bounds.m_Extent.x, std::max(bounds.m_Extent.y, bounds.m_Extent.z));
        m_Center = bounds.m_Center;
    }
    else
    {
        m_Radius = 0.5f;
        m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    }
}

float SphereCollider::GetScaledRadius()
{
    const Vector3f scale = GetAbsoluteWorldScale();
    // A sphere can't be stretched, so the largest axis decides: radius 0.5 with scale (1, 3, 2)
    // gives 1.5. A negative radius counts by its size.
    const float largest = std::max(scale.x, std::max(scale.y, scale.z));
    return std::max(std::fabs(m_Radius * largest), kMinimumSize);
}

void SphereCollider::Create(Rigidbody* skip)
{
    // An existing shape is removed first, so the collider never holds two.
    if (m_Shape != nullptr)
        Cleanup();
    PhysicsKit::SphereShapeDesc desc;
    desc.radius = GetScaledRadius();
    FinishCreate(desc, skip);
}

void SphereCollider::ScaleChanged()
{
    if (m_Shape != nullptr)
        m_Shape->setRadius(GetScaledRadius());
}

bool SphereCollider::GetRelativeToParentPose(Transform& transform, Transform& bodyTransform, PhysicsKit::Pose& out)
{
    return ComputeRelativePose(transform, bodyTransform, m_Center, out);
}

void SphereCollider::TransformChanged(int flags)
{
    Collider::TransformChanged(flags);
    FollowTransformChange(flags);
}

void SphereCollider::SetGlobalPoseFromTransform()
{
    SetGlobalPoseFromCentre(m_Center);
}

AABB SphereCollider::GetBounds()
{
    Transform* transform = GetTransformPtr();
    if (m_Shape == nullptr || transform == nullptr)
        return Collider::GetBounds();
    // The centre takes the full transform, but the half-size is the scaled radius on each axis,
    // since rotation doesn't change a sphere's box.
    const float r = GetScaledRadius();
    return AABB(transform->TransformPoint(m_Center), Vector3f(r, r, r));
}

void SphereCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    m_Shape->setRadius(GetScaledRadius());
    // A new size changes the inertia the body derives from its shapes.
    UpdateRigidbodyMass();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    // Moving the centre is handled like a Transform move, which places the shape again.
    if (m_Shape != nullptr)
        TransformChanged(int(0x80000003u));
}

void SphereCollider::BuildSkeleton(float scale, std::vector<Vector3f>& points,
                                   std::vector<uint32_t>& triangles) const
{
    // scale multiplies the radius only; the centre is not scaled. Radius 0.5 and scale 2 put the
    // points 1 unit from m_Center.
    const float r = m_Radius * scale;
    // 0 +x, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z.
    points = {Vector3f(r, 0, 0) + m_Center, Vector3f(-r, 0, 0) + m_Center, Vector3f(0, r, 0) + m_Center,
              Vector3f(0, -r, 0) + m_Center, Vector3f(0, 0, r) + m_Center, Vector3f(0, 0, -r) + m_Center};
    // Each triangle joins one x, one y and one z point. With a positive r, the winding makes (b -
    // a) x (c - a) point outward.
    static const uint32_t kTriangles[24] = {
        0, 2, 4, 4, 2, 1, 1, 2, 5, 5, 2, 0, // upper half
        0, 4, 3, 4, 1, 3, 1, 5, 3, 5, 0, 3, // lower half
    };
    triangles.assign(kTriangles, kTriangles + 24);
}

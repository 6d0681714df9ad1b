/*
 * Keeps a kit capsule in step with the collider's radius, height, direction, centre and transform.
 * Two conversions run through all of it: m_Height counts from tip to tip while the kit takes the
 * length between the cap centres, and the kit's capsule lies along Y while the collider may lie
 * along another axis. GetScaledRadius and GetScaledHeight do the first, DirectionTurn the second,
 * and a path that sends sizes or poses to the kit has to go through them.
 */
#include "Runtime/Dynamics/CapsuleCollider.h"

#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"

#include <algorithm>
#include <cmath>

namespace
{
// Floor for the radius and height given to the kit, so that neither reaches zero or goes negative.
const float kMinimumSize = 0.00001f;
const float kHalfPi = 1.57079632679489661923f;
const float kPi = 3.14159265358979323846f;

// The turn that lays the kit's Y-axis capsule along the collider's axis.
Quaternionf DirectionTurn(int direction)
{
    switch (direction)
    {
    case 0:
        // Takes +Y to -X. The sign does not matter, because a capsule looks the same from either
        // end.
        return AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), kHalfPi);
    case 2:
        return AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), kHalfPi);
    default:
        // A half turn leaves the capsule on the Y axis, upside down. Any direction other than 0 or
        // 2 ends up here, not just 1.
        return AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), kPi);
    }
}
} // namespace

CapsuleCollider::CapsuleCollider(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Radius(0.5f), m_Height(1.0f), m_Direction(1), m_Center(0.0f, 0.0f, 0.0f)
{
}

void CapsuleCollider::RegisterClass()
{
    EnsureBaseRegistered(Collider::kClassID);
    Object::RegisterClass(kClassID, Collider::kClassID, "CapsuleCollider", sizeof(CapsuleCollider),
                          ProduceObject<CapsuleCollider>, false);
}

IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)

void CapsuleCollider::AfterLoad(int mode)
{
    if (m_Shape != nullptr)
    {
        m_Shape->setRadius(GetScaledRadius());
        m_Shape->setHeight(GetScaledHeight());
        UpdateRigidbodyMass();
        TransformChanged(int(0x80000003u));
        // The same flag that SetDirection sends, needed because loading may have changed
        // m_Direction too.
        TransformChanged(Collider::kColliderChangeFlag);
    }
    Collider::AfterLoad(mode);
}

void CapsuleCollider::Reset()
{
    Collider::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void CapsuleCollider::ResetToContext()
{
    AABB bounds;
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && CalculateColliderLocalAABB(*go, bounds))
    {
        // The fit is measured along local Y, and the wider of x and z sets the radius: extents
        // (0.5, 1, 0.3) give radius 0.5 and height 2.
        m_Radius = std::max(bounds.m_Extent.x, bounds.m_Extent.z);
        m_Height = bounds.m_Extent.y * 2.0f;
        m_Center = bounds.m_Center;
    }
    else
    {
        m_Radius = 0.5f;
        m_Height = 1.0f;
        m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    }
}

float CapsuleCollider::GetScaledRadius()
{
    const Vector3f scale = GetAbsoluteWorldScale();
    // The caps stay round under uneven scale by taking the larger factor: radius 0.5 at scale (2,
    // 1, 3) becomes 1.5.
    return std::max(m_Radius * std::max(scale.x, scale.z), kMinimumSize);
}

float CapsuleCollider::GetScaledHeight()
{
    const Vector3f scale = GetAbsoluteWorldScale();
    const float r = m_Radius * std::max(scale.x, scale.z);
    const float full = std::max(std::fabs(m_Height * scale.y), kMinimumSize);
    // Takes both caps off the full height: height 4 and radius 0.5 at scale 1 leave 3. The default
    // height 1 with radius 0.5 leaves 0, which the floor turns into a near-sphere; a capsule
    // shorter than its two caps ends the same way.
    return std::max(full - 2.0f * r, kMinimumSize);
}

Quaternionf CapsuleCollider::GetWorldRotation()
{
    Transform* transform = GetTransformPtr();
    const Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf(0, 0, 0, 1);
    // The right-hand factor applies first: the capsule is laid along its local axis, then turned
    // with the object.
    return rotation * DirectionTurn(m_Direction);
}

PhysicsKit::Pose CapsuleCollider::GetWorldPose()
{
    Transform* transform = GetTransformPtr();
    // Without a transform the local centre serves as the world position, matching the identity
    // rotation in GetWorldRotation.
    const Vector3f position = transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
    return MakePose(GetWorldRotation(), position);
}

void CapsuleCollider::Create(Rigidbody* skip)
{
    // An existing shape is released first, so a repeated Create leaves just one.
    if (m_Shape != nullptr)
        Cleanup();
    PhysicsKit::CapsuleShapeDesc desc;
    desc.radius = GetScaledRadius();
    desc.height = GetScaledHeight();
    FinishCreate(desc, skip);
}

void CapsuleCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    // Both values are sent, since the height between the caps depends on the radius scale as well
    // as the y scale.
    m_Shape->setRadius(GetScaledRadius());
    m_Shape->setHeight(GetScaledHeight());
}

bool CapsuleCollider::GetRelativeToParentPose(Transform& transform, Transform& bodyTransform,
                                              PhysicsKit::Pose& out)
{
    // Passes a rotation of its own so that the direction turn is included. It must match
    // GetWorldRotation, or the capsule would lie differently on a body than it does alone.
    return ComputeRelativePose(bodyTransform, transform.GetRotation() * DirectionTurn(m_Direction),
                               transform.TransformPoint(m_Center), out);
}

void CapsuleCollider::TransformChanged(int flags)
{
    Collider::TransformChanged(flags);
    FollowTransformChange(flags);
}

void CapsuleCollider::SetGlobalPoseFromTransform()
{
    if (m_Shape != nullptr)
        m_Shape->setGlobalPose(GetWorldPose());
}

AABB CapsuleCollider::GetBounds()
{
    // Without a shape or a transform there is no capsule pose to measure, so the base class
    // answers.
    if (m_Shape == nullptr || GetTransformPtr() == nullptr)
        return Collider::GetBounds();
    const PhysicsKit::Pose pose = GetWorldPose();
    const Quaternionf q = FromKit(pose.q);
    const Vector3f p = FromKit(pose.p);
    const float half = GetScaledHeight() * 0.5f;
    const float r = GetScaledRadius();
    // The box starts as a point at the upper cap's centre, grows to the lower one, then widens by
    // the radius on each axis. An upright capsule at the origin with half = 1.5 and r = 0.5 spans
    // -2..2 in y and -0.5..0.5 in x and z.
    MinMaxBox box(p + RotateVectorByQuat(q, Vector3f(0.0f, half, 0.0f)),
                  p + RotateVectorByQuat(q, Vector3f(0.0f, half, 0.0f)));
    box.Encapsulate(p + RotateVectorByQuat(q, Vector3f(0.0f, -half, 0.0f)));
    box.m_Min = box.m_Min - Vector3f(r, r, r);
    box.m_Max = box.m_Max + Vector3f(r, r, r);
    return AABB(box);
}

void CapsuleCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    m_Shape->setRadius(GetScaledRadius());
    // The height between the caps depends on the radius too.
    m_Shape->setHeight(GetScaledHeight());
    UpdateRigidbodyMass();
}

void CapsuleCollider::SetHeight(float height)
{
    if (height == m_Height)
        return;
    m_Height = height;
    if (m_Shape == nullptr)
        return;
    // The radius does not depend on the height, so it need not be sent again.
    m_Shape->setHeight(GetScaledHeight());
    UpdateRigidbodyMass();
}

void CapsuleCollider::SetDirection(int direction)
{
    m_Direction = direction;
    // The direction lives in the pose, not in the kit's radius or height, so a change notice is
    // enough and neither size is sent.
    TransformChanged(Collider::kColliderChangeFlag);
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(int(0x80000003u));
}

void CapsuleCollider::BuildSkeleton(float scale, std::vector<Vector3f>& points,
                                    std::vector<uint32_t>& triangles) const
{
    const float r = m_Radius * scale;
    const float h = m_Height * scale * 0.5f;
    // 0 the upper tip, 1..4 the upper ring (+x, +z, -x, -z), 5..8 the lower
    // ring in the same order, 9 the lower tip.
    points = {Vector3f(0, r + h, 0), Vector3f(r, h, 0),   Vector3f(0, h, r),   Vector3f(-r, h, 0),
              Vector3f(0, h, -r),    Vector3f(r, -h, 0),  Vector3f(0, -h, r),  Vector3f(-r, -h, 0),
              Vector3f(0, -h, -r),   Vector3f(0, -(r + h), 0)};
    triangles.clear();
    for (uint32_t i = 0; i < 4; ++i)
    {
        // The modulo closes the ring: for i = 3, a = 4 and b wraps to 1, c = 8 and d wraps to 5.
        // Each turn adds four triangles, 16 in all, wound so that TriangleNormal points outwards;
        // changing the index order would turn faces inside out.
        const uint32_t a = 1 + i, b = 1 + (i + 1) % 4;
        const uint32_t c = 5 + i, d = 5 + (i + 1) % 4;
        triangles.insert(triangles.end(), {0, b, a});       // upper cap
        triangles.insert(triangles.end(), {a, b, d, a, d, c}); // side
        triangles.insert(triangles.end(), {9, c, d});       // lower cap
    }
}

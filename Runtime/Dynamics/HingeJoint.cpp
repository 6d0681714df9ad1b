/*
 * Turns a component's anchor, axis, limits, motor and spring into a revolute joint in the physics
 * kit. HingeJoint::Create builds a description, starting from the values saved in a live kit
 * joint, and hands it to Joint::FinishCreate, which settles the two actors and, when needed, the
 * frames. Create then loads the description into the live joint or makes a new one. The setters
 * take a shorter path through Refresh, which rewrites only the anchor or the axis frames. While
 * m_Joint is null, the next Create computes fresh frames.
 */
#include "Runtime/Dynamics/HingeJoint.h"

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/Log.h"

#include <cfloat>
#include <cmath>
#include <utility>

namespace
{
const char* const kJointRefused = "The physics kit refused this joint's settings; it has no effect.";

// For example, 90 degrees gives 0.25 * 2 * 3.1415927, about 1.5708.
float Radians(float degrees)
{
    return degrees / 360.0f * 2.0f * 3.1415927f;
}

// Only positive infinity, the default break limit, becomes the largest finite float; other values
// pass unchanged.
float KitLimit(float value)
{
    return std::isinf(value) && value > 0.0f ? FLT_MAX : value;
}

Rigidbody* BodyOf(Component& component)
{
    GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<Rigidbody>() : nullptr;
}

// A point and two directions of the world in the frame of transform (scale
// left out).
void ToLocal(Transform& transform, const Vector3f& anchor, const Vector3f& axis, const Vector3f& normal,
             PhysicsKit::Vec3& localAnchor, PhysicsKit::Vec3& localAxis, PhysicsKit::Vec3& localNormal)
{
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    // A conjugate undoes a rotation only for a unit quaternion, hence the normalisation first. The
    // position is subtracted from the anchor alone, since directions have no origin.
    const Quaternionf inverse = Conjugate(NormalizeOrIdentity(rotation));
    localAnchor = ToKit(RotateVectorByQuat(inverse, anchor - position));
    localAxis = ToKit(RotateVectorByQuat(inverse, axis));
    localNormal = ToKit(RotateVectorByQuat(inverse, normal));
}
} // namespace

namespace Duzad
{
Joint::Joint(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_Joint(nullptr), m_Anchor(0.0f, 0.0f, 0.0f), m_Axis(1.0f, 0.0f, 0.0f),
      m_FramesSetUp(false), m_BreakForce(INFINITY), m_BreakTorque(INFINITY)
{
}

Joint::~Joint()
{
    ReleaseKitJoint();
}

void Joint::RegisterClass()
{
    EnsureBaseRegistered(Component::kClassID);
    Object::RegisterClass(kClassID, Component::kClassID, "Joint", sizeof(Joint), nullptr, true);
}

void Joint::AfterLoad(int mode)
{
    Component::AfterLoad(mode);
    if (IsGameObjectActive())
        Create();
    else
        ReleaseKitJoint();
}

void Joint::CheckConsistency()
{
    Component::CheckConsistency();
    Rigidbody* own = BodyOf(*this);
    // A joint connected to its own body loses that reference and so ties the body to the world
    // instead.
    if (own != nullptr && m_ConnectedBody.GetInstanceID() == own->GetInstanceID())
        m_ConnectedBody = nullptr;
}

void Joint::Reset()
{
    Component::Reset();
    AABB bounds;
    GameObject* go = GetGameObjectPtr();
    // A bounds centre y of 0.5 with an extent of 1 puts the anchor at y = 1.5; x and z stay 0 even
    // when the bounds are off centre.
    if (go != nullptr && CalculateColliderLocalAABB(*go, bounds))
        m_Anchor = Vector3f(0.0f, bounds.m_Center.y + bounds.m_Extent.y, 0.0f);
    else
        m_Anchor = Vector3f(0.0f, 0.0f, 0.0f);
    m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
}

void Joint::Deactivate(int operation)
{
    ReleaseKitJoint();
    Component::Deactivate(operation);
}

void Joint::ReleaseKitJoint()
{
    if (m_Joint == nullptr)
        return;
    // The field is cleared before the kit call, so it is already null while the joint is released.
    // Later calls return early, which lets Deactivate and the destructor both come here.
    PhysicsKit::Joint* joint = m_Joint;
    m_Joint = nullptr;
    joint->getScene().releaseJoint(*joint);
}

void Joint::SetConnectedBody(Rigidbody* body)
{
    m_ConnectedBody = body;
}

Rigidbody* Joint::GetConnectedBody() const
{
    return m_ConnectedBody.Resolve();
}

void Joint::GetWorldAnchorAndAxes(Vector3f& worldAnchor, Vector3f& worldAxis, Vector3f& worldNormal)
{
    Vector3f axis = m_Axis;
    if (SqrMagnitude(axis) < 0.00001f)
        axis = Vector3f(1.0f, 0.0f, 0.0f);
    Transform* transform = GetTransformPtr();
    worldAnchor = transform != nullptr ? transform->TransformPoint(m_Anchor) : m_Anchor;
    // With anchor (0, 0.5, 0) and axis (1, 0, 0) the product is (0, 0, 0.5), which the steps below
    // scale to (0, 0, 1). An anchor at the origin or along the axis gives zero and needs the
    // fallback.
    Vector3f normal = Cross(-m_Anchor, axis);

    const float axisLength = Magnitude(axis);
    axis = axisLength > 0.00001f ? axis / axisLength : Vector3f(1.0f, 0.0f, 0.0f);
    normal = normal - axis * Dot(axis, normal);
    const float normalLength = Magnitude(normal);
    // Each fallback divides by the length of two axis components that cannot both be near zero:
    // |z| is above 0.707 in the first, and x * x + y * y is at least about 0.5 in the second. Axis
    // (1, 0, 0) gives the normal (0, 1, 0).
    if (normalLength >= 0.00001f)
        normal = normal / normalLength;
    else if (std::fabs(axis.z) > 0.70710677f)
    {
        const float k = 1.0f / std::sqrt(axis.y * axis.y + axis.z * axis.z);
        normal = Vector3f(0.0f, -axis.z * k, axis.y * k);
    }
    else
    {
        const float k = 1.0f / std::sqrt(axis.x * axis.x + axis.y * axis.y);
        normal = Vector3f(-axis.y * k, axis.x * k, 0.0f);
    }
    const Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf(0, 0, 0, 1);
    worldAxis = RotateVectorByQuat(rotation, axis);
    worldNormal = RotateVectorByQuat(rotation, normal);
}

void Joint::ApplyFrames(PhysicsKit::JointDesc& desc, bool anchors, bool axes)
{
    Vector3f anchor, axis, normal;
    GetWorldAnchorAndAxes(anchor, axis, normal);
    PhysicsKit::Vec3 localAnchor, localAxis, localNormal;
    if (Transform* own = GetTransformPtr())
    {
        ToLocal(*own, anchor, axis, normal, localAnchor, localAxis, localNormal);
        if (anchors)
            desc.localAnchor[0] = localAnchor;
        if (axes)
        {
            desc.localAxis[0] = localAxis;
            desc.localNormal[0] = localNormal;
        }
    }
    Rigidbody* connected = m_ConnectedBody.Resolve();
    Transform* other = connected != nullptr ? connected->GetTransformPtr() : nullptr;
    // Both sides describe the same world anchor and directions; without a connected body, side 1
    // stays in world coordinates.
    if (other != nullptr)
        ToLocal(*other, anchor, axis, normal, localAnchor, localAxis, localNormal);
    else
    {
        localAnchor = ToKit(anchor);
        localAxis = ToKit(axis);
        localNormal = ToKit(normal);
    }
    if (anchors)
        desc.localAnchor[1] = localAnchor;
    if (axes)
    {
        desc.localAxis[1] = localAxis;
        desc.localNormal[1] = localNormal;
    }
}

bool Joint::FinishCreate(PhysicsKit::JointDesc& desc)
{
    desc.maxForce = KitLimit(m_BreakForce);
    desc.maxTorque = KitLimit(m_BreakTorque);
    desc.userData = this;

    Rigidbody* own = BodyOf(*this);
    if (own == nullptr)
        return false;
    // The actor must exist and take its pose from the transform first, because ApplyFrames
    // measures the frames from the transforms.
    own->Create(own->IsGameObjectActive());
    own->SetPoseFromTransform();
    if (own->GetActor() == nullptr)
        return false;
    // A change of either actor releases the live joint, so that Create makes a new one between the
    // right actors rather than loading into the old one.
    bool changed = false;
    if (desc.actor[0] != own->GetActor())
    {
        desc.actor[0] = own->GetActor();
        changed = true;
    }

    Rigidbody* connected = m_ConnectedBody.Resolve();
    if (connected != nullptr && connected->IsGameObjectActive())
    {
        connected->Create(true);
        connected->SetPoseFromTransform();
        if (desc.actor[1] != connected->GetActor())
        {
            desc.actor[1] = connected->GetActor();
            ReleaseKitJoint();
        }
        else if (changed)
            ReleaseKitJoint();
    }
    else if (desc.actor[1] != nullptr)
    {
        desc.actor[1] = nullptr;
        ReleaseKitJoint();
    }
    else if (changed)
        ReleaseKitJoint();

    // A release above leaves m_Joint null, so a joint with new actors gets new frames.
    if (!m_FramesSetUp || m_Joint == nullptr)
    {
        ApplyFrames(desc, true, true);
        m_FramesSetUp = true;
    }
    return true;
}

// ------------------------------------------------------------ hinge joint

HingeJoint::HingeJoint(MemoryLabel label, ObjectCreationMode mode)
    : Joint(label, mode), m_UseLimits(false), m_UseMotor(false), m_UseSpring(false)
{
}

void HingeJoint::RegisterClass()
{
    EnsureBaseRegistered(Joint::kClassID);
    Object::RegisterClass(kClassID, Joint::kClassID, "HingeJoint", sizeof(HingeJoint),
                          ProduceObject<HingeJoint>, false);
}

IMPLEMENT_OBJECT_SERIALIZE(HingeJoint)

PhysicsKit::RevoluteJointDesc HingeJoint::BuildDescription()
{
    PhysicsKit::RevoluteJointDesc desc;
    // Reading the live joint first brings over its actors and frames, which FinishCreate compares
    // and may keep; the component's fields then overwrite motor, limits, spring and flags.
    if (m_Joint != nullptr && m_Joint->getType() == PhysicsKit::kJointRevolute)
        m_Joint->isRevoluteJoint()->saveToDesc(desc);

    desc.motor.velTarget = Radians(m_Motor.targetVelocity);
    desc.motor.maxForce = m_Motor.force;
    desc.motor.freeSpin = m_Motor.freeSpin;

    PhysicsKit::JointLimitDesc low{Radians(m_Limits.min), m_Limits.minBounce, m_Limits.minHardness};
    PhysicsKit::JointLimitDesc high{Radians(m_Limits.max), m_Limits.maxBounce, m_Limits.maxHardness};
    // The kit gets its limits in ascending order. A min of 30 and a max of -30 degrees become low
    // -0.524 and high 0.524 radians, and each bounce and hardness moves with its angle.
    if (low.value > high.value)
        std::swap(low, high);
    desc.limit.low = low;
    desc.limit.high = high;

    desc.spring.spring = m_Spring.spring;
    desc.spring.damper = m_Spring.damper;
    desc.spring.targetValue = Radians(m_Spring.targetPosition);

    // The values above are filled in even for a feature that is off; these flags alone tell the
    // kit which ones to use.
    desc.flags = (m_UseMotor ? uint32_t(PhysicsKit::kRevoluteMotorEnabled) : 0u) |
                 (m_UseLimits ? uint32_t(PhysicsKit::kRevoluteLimitEnabled) : 0u) |
                 (m_UseSpring ? uint32_t(PhysicsKit::kRevoluteSpringEnabled) : 0u);
    return desc;
}

void HingeJoint::Create()
{
    PhysicsKit::RevoluteJointDesc desc = BuildDescription();
    if (!FinishCreate(desc))
        return;
    // FinishCreate may have released the joint, so this test must follow it. A joint still present
    // has the same actors and can take the description in place.
    if (m_Joint != nullptr)
    {
        if (!m_Joint->isRevoluteJoint()->loadFromDesc(desc))
            ErrorStringObject(kJointRefused, GetInstanceID());
        return;
    }
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    m_Joint = scene->createJoint(desc);
    if (m_Joint == nullptr)
        ErrorStringObject(kJointRefused, GetInstanceID());
}

void HingeJoint::Refresh(bool anchors, bool axes)
{
    // Without a live joint the setters only store their value, and the next successful Create
    // works it into the frames.
    if (!IsGameObjectActive() || m_Joint == nullptr || m_Joint->isRevoluteJoint() == nullptr)
        return;
    PhysicsKit::RevoluteJointDesc desc;
    // The full description is read back first, so frames whose flag is false return to the kit as
    // they were. The others are measured from the transforms as they stand now.
    m_Joint->isRevoluteJoint()->saveToDesc(desc);
    ApplyFrames(desc, anchors, axes);
    if (!m_Joint->isRevoluteJoint()->loadFromDesc(desc))
        ErrorStringObject(kJointRefused, GetInstanceID());
}

void HingeJoint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    Refresh(true, false);
}

void HingeJoint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    // The axis and normal are replaced together, since the normal must stay at right angles to the
    // axis.
    Refresh(false, true);
}
} // namespace Duzad

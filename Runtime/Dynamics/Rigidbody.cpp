/*
 * Keeps a body's stored settings, its kit actor, its interpolation record and its place in the
 * manager's depth buckets in step. Create builds or moves the actor, and ReleaseActor undoes that
 * and detaches the colliders. The setters store a value and, when there is an actor, push it there
 * as well. Transform changes arrive as a message and end in TransformChanged, while script moves
 * go straight to the actor. m_MovedThroughTransform tells which of the two routes last moved a
 * kinematic body. AfterLoad runs these steps in an order that matters, because later ones need the
 * actor and its scene.
 */
#include "Runtime/Dynamics/Rigidbody.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Transform.h"

#include <algorithm>
#include <vector>

namespace
{
// Transform-change flag of moves made by physics-driven animation.
const int kAnimatePhysicsChange = 16;
// Passed to the kit's wakeUp when gravity is switched on.
const float kWakeUpCounter = 0.4f;
// Floor that CheckConsistency puts under the mass, so that a zero or negative value becomes a tiny
// positive one.
const float kMinimumMass = 0.0000001f;

// The cast is unchecked. It holds because InitializeClass registers this handler under this
// class's own ClassID, with an int payload that carries the change flags.
void TransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody*>(receiver)->TransformChanged(int(data.data));
}

// Sends ForceRecreateCollider to every component of the hierarchy below (and
// including) transform.
void SendForceRecreate(Transform& root)
{
    // An explicit stack replaces recursion, so a deep hierarchy costs heap and not call stack. A
    // parent gets the message before its children, and the last child pushed is visited first.
    std::vector<Transform*> pending{&root};
    while (!pending.empty())
    {
        Transform* t = pending.back();
        pending.pop_back();
        MessageData data;
        if (GameObject* go = t->GetGameObjectPtr())
            go->SendMessageToAllComponents(EngineMessages::kForceRecreateCollider, data);
        for (int i = 0; i < t->GetChildrenCount(); ++i)
            if (Transform* child = t->GetChild(i))
                pending.push_back(child);
    }
}
} // namespace

// No actor exists after construction; it first appears when AfterLoad calls Create.
Rigidbody::Rigidbody(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_Mass(1.0f), m_Drag(0.0f), m_AngularDrag(0.05f), m_UseGravity(true),
      m_IsKinematic(false), m_Interpolate(0), m_Constraints(0), m_CollisionDetection(0), m_Actor(nullptr),
      m_InMainScene(false), m_AppliedCollisionDetection(0), m_MovedThroughTransform(false), m_DepthNode(this),
      m_Interpolation(nullptr)
{
}

Rigidbody::~Rigidbody()
{
    // Passing false cleans up the attached colliders without rebuilding them. The depth node is
    // removed again below because ReleaseActor returns early when there is no actor.
    ReleaseActor(false);
    m_DepthNode.RemoveFromList();
}

void Rigidbody::RegisterClass()
{
    EnsureBaseRegistered(Component::kClassID);
    Object::RegisterClass(kClassID, Component::kClassID, "Rigidbody", sizeof(Rigidbody),
                          ProduceObject<Rigidbody>, false);
}

void Rigidbody::InitializeClass()
{
    // A program that registered a class of its own under this ClassID (test
    // stand-ins do) keeps it free of this class's handlers.
    const ClassRegistration* registration = Object::GetClassRegistration(kClassID);
    if (registration == nullptr || registration->factory != &ProduceObject<Rigidbody>)
        return;
    RegisterMessageCallback(kClassID, EngineMessages::kOnTransformChanged, TransformChangedMessage,
                            kMessageParameterInt);
}

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

// ---------------------------------------------------------------- lifecycle

void Rigidbody::Create(bool active)
{
    PhysicsKit::Scene* scene = active ? GetDynamicsScene() : GetInactiveDynamicsScene();
    if (scene == nullptr)
        return;
    // An actor already in the wanted scene is kept, so repeated calls are cheap and do not disturb
    // its colliders. It also means field changes don't reach that actor from here; AfterLoad uses
    // the setters for that.
    if (m_Actor != nullptr && m_InMainScene == active)
        return;

    PhysicsKit::BodyDesc body;
    if (PhysicsManager* manager = GetPhysicsManager())
        body.solverIterationCount = uint32_t(manager->GetSolverIterationCount());
    else
        body.solverIterationCount = 6;
    // Moving between scenes means building a new actor from the old one's saved state.
    // saveBodyToDesc fills the whole description, so the manager's iteration count is put back
    // afterwards. The old actor has to be saved before ReleaseActor clears m_Actor.
    if (m_Actor != nullptr)
    {
        const uint32_t solver = body.solverIterationCount;
        m_Actor->saveBodyToDesc(body);
        body.solverIterationCount = solver;
        ReleaseActor(true);
    }
    else
    {
        // A first actor starts from the stored fields. The unit inertia is the same placeholder
        // that UpdateMassDistribution uses for a body without solid shapes.
        body.massSpaceInertia = {1.0f, 1.0f, 1.0f};
        body.mass = m_Mass;
        body.linearDamping = m_Drag;
        body.angularDamping = m_AngularDrag;
        body.flags = (m_UseGravity ? 0u : uint32_t(PhysicsKit::kBodyDisableGravity)) |
                     (m_IsKinematic ? uint32_t(PhysicsKit::kBodyKinematic) : 0u) |
                     (uint32_t(m_Constraints) & PhysicsKit::kBodyFrozenMask);
    }

    PhysicsKit::ActorDesc actorDesc;
    actorDesc.body = &body;
    actorDesc.userData = this;
    m_Actor = scene->createActor(actorDesc);
    if (m_Actor == nullptr)
        return;
    // The back pointer leads from the kit's actor to this object, so it has to be valid for as
    // long as the actor lives.
    m_Actor->userData = this;
    m_InMainScene = active;
    if (active)
    {
        // The group follows from the messages the game object handles; without a game object the
        // mask counts as 0. SupportedMessagesDidChange repeats the mapping when the mask changes.
        GameObject* go = GetGameObjectPtr();
        m_Actor->setGroup(ActorGroupFromMessageMask(go != nullptr ? go->GetSupportedMessages() : 0));
    }
    // Has to come after m_InMainScene is set, since a record is made only for a body in the main
    // scene. When the actor was moved, ReleaseActor has already deleted the earlier record.
    UpdateInterpolationRecord();
}

void Rigidbody::ReleaseActor(bool recreateColliders)
{
    if (m_Actor == nullptr)
        return;
    // The colliders are copied out first, because cleaning them up can change the actor's shape
    // list while it is being walked. Up to 32 fit in the stack array; with 33 the vector takes
    // over.
    std::vector<Collider*> colliders;
    const int count = m_Actor->getNbShapes();
    Collider* stackColliders[32];
    Collider** list = stackColliders;
    if (size_t(count) * sizeof(Collider*) >= 2000 || count > 32)
    {
        colliders.resize(size_t(count));
        list = colliders.data();
    }
    for (int i = 0; i < count; ++i)
        list[i] = static_cast<Collider*>(m_Actor->getShapes()[i]->userData);
    for (int i = 0; i < count; ++i)
        if (list[i] != nullptr)
            list[i]->Cleanup();
    // m_Actor is cleared before the kit call and before colliders are rebuilt, so code reached
    // from either sees a body without an actor.
    PhysicsKit::Actor* actor = m_Actor;
    m_Actor = nullptr;
    actor->getScene().releaseActor(*actor);
    m_InMainScene = false;
    if (recreateColliders)
    {
        for (int i = 0; i < count; ++i)
        {
            // Inactive or disabled colliders stay without a shape. Passing this tells the collider
            // which body to leave out when it looks for one.
            Collider* collider = list[i];
            if (collider != nullptr && collider->IsGameObjectActive() && collider->GetEnabled())
                collider->Create(this);
        }
    }
    DeleteInterpolationRecord();
    // With no shapes left to rebuild, the stored mode counts as applied, and setting that same
    // mode again returns at once.
    m_AppliedCollisionDetection = m_CollisionDetection;
    m_DepthNode.RemoveFromList();
}

// Unlike ReleaseActor, this leaves the colliders alone, since their shapes belonged to the same
// kit.
void Rigidbody::ForgetActor()
{
    m_Actor = nullptr;
    m_InMainScene = false;
    DeleteInterpolationRecord();
    m_DepthNode.RemoveFromList();
}

void Rigidbody::AfterLoad(int mode)
{
    Component::AfterLoad(mode);
    // Everything below relies on the actor being in the right scene first. Create does nothing if
    // it is there already.
    Create(IsGameObjectActive());
    // Data that did not come from disk may have overwritten the fields of a live body, so each
    // setting is pushed into the actor again. SetIsKinematic also clears m_MovedThroughTransform,
    // so it has to run before SetPoseFromTransform, which sets it for a kinematic body.
    if ((mode & kDidLoadFromDisk) == 0)
    {
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetConstraints(m_Constraints);
    }
    UpdateInterpolationRecord();
    if (IsGameObjectActive())
        SetPoseFromTransform();
    if (!m_IsKinematic)
        m_MovedThroughTransform = false;
    // On activation, colliders in the whole subtree are told to rebuild, because this body may now
    // be the nearest one above them.
    if ((mode & kActivateAwakeFromLoad) != 0)
    {
        if (Transform* transform = GetTransformPtr())
            SendForceRecreate(*transform);
    }
    // Comes last because the bucket takes only a body whose actor is in the main scene.
    UpdateDepthBucket();
}

void Rigidbody::CheckConsistency()
{
    Component::CheckConsistency();
    m_Mass = std::max(m_Mass, kMinimumMass);
}

void Rigidbody::Reset()
{
    Component::Reset();
    // With an actor the setters are used so that field and actor change together; without one,
    // storing the defaults is enough. Both branches have to list the same values as the
    // constructor.
    if (m_Actor != nullptr)
    {
        SetMass(1.0f);
        SetAngularDrag(0.05f);
        SetDrag(0.0f);
        SetConstraints(0);
        SetIsKinematic(false);
        SetUseGravity(true);
        SetCollisionDetectionMode(0);
    }
    else
    {
        m_Mass = 1.0f;
        m_AngularDrag = 0.05f;
        m_Drag = 0.0f;
        m_Constraints = 0;
        m_IsKinematic = false;
        m_UseGravity = true;
        m_CollisionDetection = 0;
    }
    m_Interpolate = 0;
}

void Rigidbody::SupportedMessagesDidChange(int mask)
{
    if (m_Actor != nullptr)
        m_Actor->setGroup(ActorGroupFromMessageMask(mask));
}

void Rigidbody::Deactivate(int operation)
{
    Component::Deactivate(operation);
    // A game object that is merely switched off keeps its state in an actor in the inactive scene.
    // One about to be destroyed skips that move, and the destructor releases the actor.
    if (operation != kWillDestroyGameObjectDeactivate)
        Create(false);
    m_DepthNode.RemoveFromList();
}

// --------------------------------------------------------------- settings

void Rigidbody::SetMass(float mass)
{
    m_Mass = mass;
    // The mass can't just be set on the actor, since inertia and centre of mass depend on it and
    // on the shapes.
    UpdateMassDistribution();
}

float Rigidbody::GetMass() const
{
    return m_Actor != nullptr ? m_Actor->getMass() : 0.0f;
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->setLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->setAngularDamping(drag);
}

void Rigidbody::SetUseGravity(bool on)
{
    if (m_Actor != nullptr)
    {
        if (on)
        {
            m_Actor->clearBodyFlag(PhysicsKit::kBodyDisableGravity);
            // A sleeping body is not simulated, so without the wake-up it would stay in place
            // although gravity now applies.
            m_Actor->wakeUp(kWakeUpCounter);
        }
        else
            m_Actor->raiseBodyFlag(PhysicsKit::kBodyDisableGravity);
    }
    m_UseGravity = on;
}

bool Rigidbody::GetUseGravity() const
{
    // The kit stores the opposite flag, hence the negation. The answer comes from the actor and
    // not from m_UseGravity, so without an actor it is false even if the field is true.
    return m_Actor != nullptr ? !m_Actor->readBodyFlag(PhysicsKit::kBodyDisableGravity) : false;
}

void Rigidbody::SetIsKinematic(bool on)
{
    if (m_Actor != nullptr)
    {
        if (on)
            m_Actor->raiseBodyFlag(PhysicsKit::kBodyKinematic);
        else
            m_Actor->clearBodyFlag(PhysicsKit::kBodyKinematic);
    }
    m_IsKinematic = on;
    // Refreshed here, although the record depends on the interpolation mode and the scene and not
    // on the kinematic flag.
    UpdateInterpolationRecord();
    m_MovedThroughTransform = false;
}

bool Rigidbody::GetIsKinematic() const
{
    return m_Actor != nullptr ? m_Actor->readBodyFlag(PhysicsKit::kBodyKinematic) : false;
}

void Rigidbody::SetConstraints(int bits)
{
    // Bits outside the frozen mask are dropped, so they can't disturb other body flags. All frozen
    // flags are cleared before the wanted ones are raised; otherwise an axis left out of the new
    // set would stay locked.
    const int stored = bits & int(PhysicsKit::kBodyFrozenMask);
    if (m_Actor != nullptr)
    {
        m_Actor->clearBodyFlag(PhysicsKit::kBodyFrozenMask);
        if (stored != 0)
            m_Actor->raiseBodyFlag(uint32_t(stored));
    }
    m_Constraints = stored;
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    // Compared with the applied mode because loading may already have overwritten
    // m_CollisionDetection. If 2 was loaded while 0 is applied, the call with 2 still goes through
    // and rebuilds the colliders.
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    if (m_Actor == nullptr)
        return;
    // Gathered before any rebuild, since ReCreate replaces shapes in the list being walked.
    std::vector<Collider*> colliders;
    for (int i = 0; i < m_Actor->getNbShapes(); ++i)
        colliders.push_back(static_cast<Collider*>(m_Actor->getShapes()[i]->userData));
    for (Collider* collider : colliders)
        if (collider != nullptr)
            collider->ReCreate();
}

void Rigidbody::SetInterpolation(int mode)
{
    m_Interpolate = UInt8(mode);
    UpdateInterpolationRecord();
}

// --------------------------------------------------------- velocities, poses

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getLinearVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetVelocity(const Vector3f& v)
{
    if (m_Actor != nullptr)
        m_Actor->setLinearVelocity(ToKit(v));
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getAngularVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetAngularVelocity(const Vector3f& w)
{
    if (m_Actor != nullptr)
        m_Actor->setAngularVelocity(ToKit(w));
}

Vector3f Rigidbody::GetPosition() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getGlobalPosition()) : Vector3f(0.0f, 0.0f, 0.0f);
}

Quaternionf Rigidbody::GetRotation() const
{
    // Without an actor the answer is the identity rotation, not an all-zero quaternion.
    return m_Actor != nullptr ? FromKit(m_Actor->getGlobalOrientation())
                              : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

void Rigidbody::FlagTeleported()
{
    if (m_Interpolation != nullptr)
        m_Interpolation->teleported = true;
}

void Rigidbody::SetPosition(const Vector3f& p)
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        // The pose and the kinematic move target are set to the same point, so the two agree.
        // Clearing the flag records that a script, not the Transform, placed the body.
        m_Actor->setGlobalPosition(ToKit(p));
        m_Actor->moveGlobalPosition(ToKit(p));
        m_MovedThroughTransform = false;
    }
    else
    {
        // A dynamic body's jump is marked on its interpolation record. MovePosition sets the same
        // position without that mark.
        FlagTeleported();
        m_Actor->setGlobalPosition(ToKit(p));
    }
}

void Rigidbody::SetRotation(const Quaternionf& q)
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        m_Actor->setGlobalOrientation(ToKit(q));
        m_Actor->moveGlobalOrientation(ToKit(q));
        m_MovedThroughTransform = false;
    }
    else
    {
        FlagTeleported();
        m_Actor->setGlobalOrientation(ToKit(q));
    }
}

void Rigidbody::MovePosition(const Vector3f& p)
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        // A kinematic body gets only a move target here, whereas SetPosition also places it at
        // once.
        m_Actor->moveGlobalPosition(ToKit(p));
        m_MovedThroughTransform = false;
    }
    else
        m_Actor->setGlobalPosition(ToKit(p));
}

void Rigidbody::MoveRotation(const Quaternionf& q)
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        // Normalising gives the kit a unit quaternion even when the caller's has drifted or can't
        // be normalised.
        m_Actor->moveGlobalOrientation(ToKit(NormalizeOrIdentity(q)));
        m_MovedThroughTransform = false;
    }
    else
        m_Actor->setGlobalOrientation(ToKit(q));
}

// ------------------------------------------------------------------ forces

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    // Kinematic bodies ignore forces, and so do the three methods below. mode is cast unchecked,
    // so its values have to match the kit's ForceMode.
    if (m_Actor != nullptr && !m_IsKinematic)
        m_Actor->addForce(ToKit(force), PhysicsKit::ForceMode(mode), true);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    if (m_Actor != nullptr && !m_IsKinematic)
        m_Actor->addLocalForce(ToKit(force), PhysicsKit::ForceMode(mode), true);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !m_IsKinematic)
        m_Actor->addTorque(ToKit(torque), PhysicsKit::ForceMode(mode), true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !m_IsKinematic)
        m_Actor->addLocalTorque(ToKit(torque), PhysicsKit::ForceMode(mode), true);
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor != nullptr && m_Actor->isSleeping();
}

// --------------------------------------------------------------- internals

void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    // One shape that is not a trigger is enough to count as solid. Triggers alone, or no shapes,
    // give nothing to derive inertia from, so mass, centre offset and unit inertia are set by
    // hand.
    bool solid = false;
    for (int i = 0; i < m_Actor->getNbShapes(); ++i)
        if (!m_Actor->getShapes()[i]->getFlag(PhysicsKit::kShapeTriggerOnEnter))
            solid = true;
    if (solid)
    {
        m_Actor->updateMassFromShapes(0.0f, m_Mass);
        return;
    }
    m_Actor->setMass(m_Mass);
    m_Actor->setCMassOffsetLocalPose(PhysicsKit::Pose());
    m_Actor->setMassSpaceInertiaTensor({1.0f, 1.0f, 1.0f});
}

void Rigidbody::DeleteInterpolationRecord()
{
    delete m_Interpolation;
    m_Interpolation = nullptr;
}

void Rigidbody::UpdateInterpolationRecord()
{
    PhysicsManager* manager = GetPhysicsManager();
    if (m_Interpolate != 0 && IsInMainScene() && manager != nullptr)
    {
        // An existing record is kept, so changing between modes 1 and 2 does not restart it. A new
        // one starts as teleported, as it has no earlier pose to blend from.
        if (m_Interpolation == nullptr)
        {
            m_Interpolation = new InterpolationRecord();
            m_Interpolation->body = this;
            m_Interpolation->teleported = true;
            manager->GetInterpolationList().PushBack(&m_Interpolation->node);
        }
        return;
    }
    DeleteInterpolationRecord();
}

void Rigidbody::UpdateDepthBucket()
{
    // Removal comes first, so a body that no longer qualifies leaves its old bucket and one whose
    // depth changed is not listed twice.
    m_DepthNode.RemoveFromList();
    PhysicsManager* manager = GetPhysicsManager();
    Transform* transform = GetTransformPtr();
    if (IsInMainScene() && manager != nullptr && transform != nullptr)
        manager->AddToDepthBucket(transform->GetDepth(), m_DepthNode);
}

void Rigidbody::SetPoseFromTransform()
{
    Transform* transform = GetTransformPtr();
    if (m_Actor == nullptr || transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    const PhysicsKit::Pose pose = MakePose(NormalizeOrIdentity(rotation), position);
    m_Actor->setGlobalPose(pose);
    // A kinematic body also needs its move target set, or it would keep an older one. The flag
    // records that the Transform was the source.
    if (m_IsKinematic)
    {
        m_Actor->moveGlobalPose(pose);
        m_MovedThroughTransform = true;
    }
}

void Rigidbody::TransformChanged(int flags)
{
    if (m_Actor == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManager();
    // While the manager's collider transform messages are off, an awake dynamic body ignores
    // Transform changes. Kinematic and sleeping bodies still follow them.
    if (manager != nullptr && !manager->GetColliderTransformMessages() && !m_IsKinematic &&
        !m_Actor->isSleeping())
        return;
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    rotation = NormalizeOrIdentity(rotation);
    const bool animated = (flags & kAnimatePhysicsChange) != 0;

    // Chooses the narrowest update: full pose, rotation alone or position alone. A scale change
    // also takes the full pose. For example, flags 19 is 16 + 3: both low bits select this branch,
    // and 16 marks the move as animated.
    if ((flags & 3) == 3 || (flags & kScaleChanged) != 0)
    {
        const PhysicsKit::Pose pose = MakePose(rotation, position);
        if (m_IsKinematic)
        {
            // An animated kinematic body is given only the move target, so the simulation carries
            // it there instead of it being placed at once. The two branches below follow the same
            // rule.
            if (!animated)
                m_Actor->setGlobalPose(pose);
            m_Actor->moveGlobalPose(pose);
            m_MovedThroughTransform = true;
        }
        else
        {
            m_Actor->setGlobalPose(pose);
            FlagTeleported();
        }
    }
    else if ((flags & kRotationChanged) != 0)
    {
        if (m_IsKinematic)
        {
            if (!animated)
                m_Actor->setGlobalOrientation(ToKit(rotation));
            m_Actor->moveGlobalOrientation(ToKit(rotation));
            m_MovedThroughTransform = true;
        }
        else
        {
            m_Actor->setGlobalOrientation(ToKit(rotation));
            FlagTeleported();
        }
    }
    else if ((flags & kPositionChanged) != 0)
    {
        if (m_IsKinematic)
        {
            if (!animated)
                m_Actor->setGlobalPosition(ToKit(position));
            m_Actor->moveGlobalPosition(ToKit(position));
            m_MovedThroughTransform = true;
        }
        else
        {
            m_Actor->setGlobalPosition(ToKit(position));
            FlagTeleported();
        }
    }
}

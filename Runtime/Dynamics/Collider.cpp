/*
 * Ties a component to at most one kit shape, m_Shape, and keeps it in step with the object's
 * layer, material, body and Transform. FinishCreate puts the shape on the actor of the nearest
 * active body at or above the object or, if there is none, on an actor of its own. The setters for
 * material and trigger store their value first and touch the shape if there is one, so values set
 * earlier are used at creation. Changes that need a new shape run Cleanup before Create.
 */
#include "Runtime/Dynamics/Collider.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsEvents.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>

namespace
{
const char* const kIllegalParameters =
    "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.";
const char* const kCouldNotCreateActor =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

bool IsFinitePose(const PhysicsKit::Pose& pose)
{
    const float values[7] = {pose.q.x, pose.q.y, pose.q.z, pose.q.w, pose.p.x, pose.p.y, pose.p.z};
    for (float v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// A null result marks an actor that FinishCreate made for a single collider; Cleanup then releases
// the whole actor and not just the shape.
Rigidbody* BodyOfActor(const PhysicsKit::Actor& actor)
{
    return static_cast<Rigidbody*>(actor.userData);
}

void OnLayersChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Collider*>(receiver)->OnLayersChanged();
}

// Sent by a body that has just become active to every component below it.
// Only colliders that would exist at all are rebuilt: a disabled collider, or
// one on an inactive child, stays without a shape.
void ForceRecreateMessage(Object* receiver, int, MessageData&)
{
    Collider& collider = *static_cast<Collider*>(receiver);
    if (!collider.IsGameObjectActive() || !collider.GetEnabled())
        return;
    // ReCreate would do nothing without a shape; this pair also gives a collider whose creation
    // failed earlier another try.
    collider.Cleanup();
    collider.Create(nullptr);
}

void TransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Collider*>(receiver)->TransformChanged(int(data.data));
}
} // namespace

namespace
{
LocalAABBFunction g_LocalAABBFunction = nullptr;
}

void SetColliderLocalAABBFunction(LocalAABBFunction function)
{
    g_LocalAABBFunction = function;
}

bool CalculateColliderLocalAABB(GameObject& go, AABB& out)
{
    return g_LocalAABBFunction != nullptr && g_LocalAABBFunction(go, out);
}

Collider::Collider(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_Shape(nullptr), m_IsTrigger(false), m_Enabled(true)
{
}

// In a destructor the virtual call stops at this class, so a derived class with its own Cleanup
// has to call it from its own destructor, as CharacterController does.
Collider::~Collider()
{
    Cleanup();
}

void Collider::RegisterClass()
{
    EnsureBaseRegistered(Component::kClassID);
    Object::RegisterClass(kClassID, Component::kClassID, "Collider", sizeof(Collider), nullptr, true);
}

void Collider::InitializeClass()
{
    using namespace EngineMessages;
    RegisterMessageCallback(kClassID, kOnLayersChanged, OnLayersChangedMessage, 0);
    RegisterMessageCallback(kClassID, kForceRecreateCollider, ForceRecreateMessage, 0);
    RegisterMessageCallback(kClassID, kOnTransformChanged, TransformChangedMessage, kMessageParameterInt);
    // The colliders' events go out after every fixed step.
    SetPhysicsEventDispatcher(DispatchPhysicsEvents);
}

IMPLEMENT_OBJECT_SERIALIZE(Collider)

void Collider::AfterLoad(int mode)
{
    Component::AfterLoad(mode);
    if (!IsGameObjectActive() || !m_Enabled)
    {
        Cleanup();
        return;
    }
    // This is a load onto a live collider. Both setters get the value already stored, purely to
    // push it to the shape, so neither may return early on an unchanged value.
    if (m_Shape != nullptr)
    {
        SetMaterial(m_Material.Resolve());
        SetIsTrigger(m_IsTrigger);
    }
    CreateIfNeeded();
}

void Collider::Deactivate(int operation)
{
    Component::Deactivate(operation);
    Cleanup();
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    // Set before CreateIfNeeded, which reads it: switching off leaves the collider without a
    // shape, switching on builds one if the object is active.
    m_Enabled = enabled;
    Cleanup();
    CreateIfNeeded();
}

void Collider::CreateIfNeeded()
{
    if (m_Shape == nullptr && IsGameObjectActive() && m_Enabled)
        Create(nullptr);
}

uint16_t Collider::GetMaterialIndex()
{
    PhysicMaterial* material = m_Material.Resolve();
    // A missing material or a negative index falls back to 0; cast directly, -1 would become
    // 65535.
    if (material == nullptr || material->GetMaterialIndex() < 0)
        return 0;
    return uint16_t(material->GetMaterialIndex());
}

void Collider::SetMaterial(PhysicMaterial* material)
{
    m_Material = material;
    if (m_Shape != nullptr)
        m_Shape->setMaterial(GetMaterialIndex());
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManager();
    const bool raycastsHitTriggers = manager == nullptr || manager->GetRaycastsHitTriggers();
    m_Shape->setFlag(PhysicsKit::kShapeTriggerMask, trigger);
    // A trigger drops out of ray casts when the manager says rays do not hit triggers;
    // FinishCreate sets the same flags on a new shape.
    m_Shape->setFlag(PhysicsKit::kShapeDisableRaycasting, trigger && !raycastsHitTriggers);
    UpdateRigidbodyMass();
}

void Collider::UpdateRigidbodyMass()
{
    if (Rigidbody* body = GetAttachedRigidbody())
        body->UpdateMassDistribution();
}

// Reads the body the shape sits on now. FindNewAttachedRigidbody works out from the hierarchy
// which one it should sit on, and TransformChanged compares the two.
Rigidbody* Collider::GetAttachedRigidbody()
{
    return m_Shape != nullptr ? BodyOfActor(m_Shape->getActor()) : nullptr;
}

Rigidbody* Collider::FindNewAttachedRigidbody(Rigidbody* skip)
{
    Transform* transform = GetTransformPtr();
    for (Transform* t = transform; t != nullptr; t = t->GetParent())
    {
        GameObject* go = t->GetGameObjectPtr();
        if (go == nullptr)
            continue;
        Rigidbody* body = go->QueryComponent<Rigidbody>();
        // A body on an inactive object, or the one to skip, does not end the search; a body
        // further up can still be taken.
        if (body != nullptr && go->IsActive() && body != skip)
            return body;
    }
    return nullptr;
}

AABB Collider::GetBounds()
{
    if (m_Shape != nullptr)
    {
        const PhysicsKit::Bounds b = m_Shape->getWorldBounds();
        const Vector3f mn = FromKit(b.min), mx = FromKit(b.max);
        // From corners to centre and half sizes: min (1, 0, 0) and max (3, 4, 2) give centre (2,
        // 2, 1) and extent (1, 2, 1).
        return AABB((mn + mx) * 0.5f, (mx - mn) * 0.5f);
    }
    Transform* transform = GetTransformPtr();
    return AABB(transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f),
                Vector3f(0.0f, 0.0f, 0.0f));
}

Vector3f Collider::ClosestPointOnBounds(const Vector3f& point)
{
    if (m_Shape == nullptr)
    {
        Transform* transform = GetTransformPtr();
        return transform != nullptr ? transform->GetPosition() : point;
    }
    Vector3f closest;
    float sqrDistance;
    CalculateClosestPoint(point, GetBounds(), closest, sqrDistance);
    return closest;
}

bool Collider::Raycast(const Ray& ray, float distance, RaycastHit& hit)
{
    if (m_Shape == nullptr)
        return false;
    PhysicsKit::Ray kitRay{ToKit(ray.origin), ToKit(ray.direction)};
    PhysicsKit::RaycastHit kitHit;
    // fmin returns the other argument when one is NaN, so without the test a NaN distance would
    // turn into the longest ray. Infinity is cut to kMaxRayLength.
    const float length = std::isnan(distance) ? 0.0f : std::fmin(distance, PhysicsKit::kMaxRayLength);
    if (!m_Shape->raycast(kitRay, length, kitHit))
        return false;
    hit.point = FromKit(kitHit.worldImpact);
    hit.normal = FromKit(kitHit.worldNormal);
    hit.faceID = kitHit.faceID;
    hit.distance = kitHit.distance;
    hit.uv = Vector2f(kitHit.u, kitHit.v);
    hit.collider = this;
    return true;
}

void Collider::OnLayersChanged()
{
    if (m_Shape != nullptr)
        m_Shape->setGroup(uint16_t(GetGameObject().GetLayer()));
}

void Collider::SupportedMessagesDidChange(int mask)
{
    ApplyStaticActorGroup(mask);
}

void Collider::ApplyStaticActorGroup(int mask)
{
    // A body's actor may carry the shapes of several colliders, so one collider's message mask
    // does not decide its group.
    if (m_Shape == nullptr || BodyOfActor(m_Shape->getActor()) != nullptr)
        return;
    m_Shape->getActor().setGroup(ActorGroupFromMessageMask(mask));
}

// Adds the shared part to desc: flags, material, layer and back pointer. m_Shape has to be null on
// entry, since a shape it held would be overwritten without a release; on failure it stays null.
void Collider::FinishCreate(PhysicsKit::ShapeDesc& desc, Rigidbody* skip)
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    GameObject* go = GetGameObjectPtr();
    if (scene == nullptr || go == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManager();
    if (m_IsTrigger)
    {
        desc.flags |= PhysicsKit::kShapeTriggerMask;
        if (manager != nullptr && !manager->GetRaycastsHitTriggers())
            desc.flags |= PhysicsKit::kShapeDisableRaycasting;
    }
    Rigidbody* body = FindNewAttachedRigidbody(skip);
    desc.userData = this;
    desc.materialIndex = GetMaterialIndex();
    desc.group = uint16_t(go->GetLayer());

    if (body == nullptr)
    {
        PhysicsKit::ActorDesc actorDesc;
        actorDesc.shapes[0] = &desc;
        actorDesc.shapeCount = 1;
        Transform* transform = GetTransformPtr();
        if (transform != nullptr)
            actorDesc.globalPose = MakePose(transform->GetRotation(), transform->GetPosition());
        // The kit rejects an actor whose only shape it rejects; test the
        // shape alone first so that the two failures are told apart.
        if (!IsFinitePose(desc.localPose))
        {
            ErrorStringObject(kIllegalParameters, GetInstanceID());
            return;
        }
        PhysicsKit::Actor* actor = scene->createActor(actorDesc);
        // An actor can come back without a shape; it is released here because nothing would point
        // to it later.
        if (actor == nullptr || actor->getNbShapes() == 0)
        {
            if (actor != nullptr)
                scene->releaseActor(*actor);
            ErrorStringObject(kIllegalParameters, GetInstanceID());
            return;
        }
        m_Shape = actor->getShapes()[0];
        m_Shape->userData = this;
        SetGlobalPoseFromTransform();
        ApplyStaticActorGroup(go->GetSupportedMessages());
        return;
    }

    // Mode 0 makes no skeleton, mode 1 makes one, and mode 2 sets kShapeDynamicDynamicCcd as well.
    if (body->GetCollisionDetectionMode() != 0)
    {
        desc.ccdSkeleton = CreateCCDSkeleton(0.5f);
        if (body->GetCollisionDetectionMode() == 2)
            desc.flags |= PhysicsKit::kShapeDynamicDynamicCcd;
    }
    body->Create(body->IsGameObjectActive());
    PhysicsKit::Actor* actor = body->GetActor();
    if (actor == nullptr)
    {
        ErrorStringObject(kCouldNotCreateActor, GetInstanceID());
        return;
    }
    Transform* transform = GetTransformPtr();
    Transform* bodyTransform = body->GetTransformPtr();
    // Fills desc.localPose anew, since the shape is placed relative to the body and not to this
    // object. A false result leaves the collider without a shape.
    if (transform == nullptr || bodyTransform == nullptr ||
        !GetRelativeToParentPose(*transform, *bodyTransform, desc.localPose))
        return;
    m_Shape = actor->createShape(desc);
    if (m_Shape == nullptr)
    {
        ErrorStringObject(kIllegalParameters, GetInstanceID());
        return;
    }
    m_Shape->userData = this;
    // A trigger skips this step. For a solid shape the distribution is worked out again, with the
    // actor's current mass passed back in.
    if (!m_IsTrigger)
        actor->updateMassFromShapes(0.0f, actor->getMass());
}

void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    PhysicsKit::Shape* shape = m_Shape;
    m_Shape = nullptr;
    PhysicsKit::CcdSkeleton* skeleton = shape->getCcdSkeleton();
    PhysicsKit::Actor& actor = shape->getActor();
    // A body's actor stays, as other colliders may have shapes on it; an actor without a body
    // holds just this one.
    if (BodyOfActor(actor) != nullptr)
        actor.releaseShape(*shape);
    else
        actor.getScene().releaseActor(actor);
    // The skeletons are made by the mesh code, which releases them with its
    // meshes; nothing of this program makes one yet.
    (void)skeleton;
}

void Collider::ReCreate()
{
    // A collider without a shape stays so, which keeps disabled and inactive ones from being built
    // here.
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::TransformChanged(int flags)
{
    if (m_Shape == nullptr || (flags & kParentingChanged) == 0)
        return;
    // A move to another parent under the same body keeps the shape; a rebuild is due only when the
    // nearest body differs.
    if (GetAttachedRigidbody() != FindNewAttachedRigidbody(nullptr))
        ReCreate();
}

void Collider::FollowTransformChange(int flags)
{
    if (m_Shape == nullptr)
        return;
    Rigidbody* body = GetAttachedRigidbody();
    if (body != nullptr)
    {
        Transform* transform = GetTransformPtr();
        Transform* bodyTransform = body->GetTransformPtr();
        PhysicsKit::Pose pose;
        if (transform != nullptr && bodyTransform != nullptr &&
            GetRelativeToParentPose(*transform, *bodyTransform, pose))
            m_Shape->setLocalPose(pose);
        // On the body's own object a plain move leaves the shape in place relative to the body, so
        // mass is recomputed for colliders on other objects or after a scale or collider change.
        if (body->GetGameObjectPtr() != GetGameObjectPtr() ||
            (flags & (int(kScaleChanged) | int(kColliderChangeFlag))) != 0)
            UpdateRigidbodyMass();
    }
    else
        SetGlobalPoseFromTransform();
    if ((flags & kScaleChanged) != 0)
        ScaleChanged();
}

bool Collider::ComputeRelativePose(Transform& transform, Transform& bodyTransform, const Vector3f& centre,
                                   PhysicsKit::Pose& out)
{
    return ComputeRelativePose(bodyTransform, transform.GetRotation(), transform.TransformPoint(centre), out);
}

bool Collider::ComputeRelativePose(Transform& bodyTransform, const Quaternionf& worldRotation,
                                   const Vector3f& worldCentre, PhysicsKit::Pose& out)
{
    Vector3f bodyPosition;
    Quaternionf bodyRotation;
    bodyTransform.GetPositionAndRotation(bodyPosition, bodyRotation);
    // The conjugate equals the inverse for unit quaternions only, hence the normalizing.
    const Quaternionf inverse = Conjugate(NormalizeOrIdentity(bodyRotation));
    const Quaternionf rotation = inverse * worldRotation;
    // Scale is not divided out, so lengths stay in world units. With the body at (10, 0, 0) turned
    // 90 degrees about Y, a world centre of (10, 0, 2) becomes (-2, 0, 0).
    const Vector3f position = RotateVectorByQuat(inverse, worldCentre - bodyPosition);
    out = MakePose(rotation, position);
    if (!IsFinitePose(out))
    {
        ErrorString("Invalid parameter because it was infinity or nan.");
        return false;
    }
    return true;
}

Vector3f Collider::GetAbsoluteWorldScale()
{
    Transform* transform = GetTransformPtr();
    // Mirroring drops out: a scale of -2 on an axis counts as 2.
    return transform != nullptr ? Abs(transform->GetWorldScaleLossy()) : Vector3f(1.0f, 1.0f, 1.0f);
}

void Collider::SetGlobalPoseFromCentre(const Vector3f& centre)
{
    Transform* transform = GetTransformPtr();
    if (m_Shape == nullptr || transform == nullptr)
        return;
    // Scale reaches the pose through the centre alone; the rotation is the Transform's own.
    m_Shape->setGlobalPose(MakePose(transform->GetRotation(), transform->TransformPoint(centre)));
}

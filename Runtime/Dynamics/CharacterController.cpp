/*
 * Moves objects by sweeping a kit capsule through the scene and copying the result back into the
 * Transform. One controller manager and one hit report, held in function statics, serve all the
 * components, and the manager has to exist before Create can make a kit controller. Move runs the
 * sweep while the report collects hits, then sends them as messages, and last stores flags,
 * velocity and position. UpdateControllers places the Transforms at the kit's filtered positions.
 */
#include "Runtime/Dynamics/CharacterController.h"

#include "External/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
const float kMinimumSize = 0.00001f;
const char* const kControllerRefused =
    "The character controller could not be created: its skin width and step offset must not be negative.";

// The controller library's memory: straight on the C library, without the
// engine's memory manager or a memory label.
class ControllerManagerAllocator final : public PhysicsKit::UserAllocator
{
public:
    void* mallocDebug(size_t size, const char*, int) override { return std::malloc(size); }
    void* mallocDebug(size_t size, const char*, int, const char*, int) override { return std::malloc(size); }
    void* malloc(size_t size) override { return std::malloc(size); }
    void* malloc(size_t size, int) override { return std::malloc(size); }
    void* realloc(void* memory, size_t size) override { return std::realloc(memory, size); }
    void free(void* memory) override { std::free(memory); }
    void check() override {}
};

// Records what each move touches, for Move to deliver after the kit returns.
class ControllerHitReport final : public PhysicsKit::UserControllerHitReport
{
public:
    PhysicsKit::ControllerAction onShapeHit(const PhysicsKit::ControllerShapeHit& hit) override
    {
        // The report is shared by all controllers; userData, set in Create, leads back to the
        // component that moved.
        CharacterController* controller =
            hit.controller != nullptr ? static_cast<CharacterController*>(hit.controller->userData) : nullptr;
        GameObject* go = controller != nullptr ? controller->GetGameObjectPtr() : nullptr;
        if (go == nullptr || !go->WillHandleMessage(EngineMessages::kOnControllerColliderHit))
            return PhysicsKit::kControllerActionNone;
        ControllerHitRecord record;
        record.collider = hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr;
        record.point = Vector3f(float(hit.worldPos.x), float(hit.worldPos.y), float(hit.worldPos.z));
        record.normal = FromKit(hit.worldNormal);
        record.moveDirection = FromKit(hit.dir);
        record.moveLength = hit.length;
        records.push_back(record);
        return PhysicsKit::kControllerActionNone;
    }
    PhysicsKit::ControllerAction onControllerHit(const PhysicsKit::ControllersHit&) override
    {
        return PhysicsKit::kControllerActionNone;
    }
    std::vector<ControllerHitRecord> records;
};

struct ControllerManagerRecord
{
    PhysicsKit::ControllerManager* manager = nullptr;
    ControllerManagerAllocator* allocator = nullptr;
};

ControllerManagerRecord& Manager()
{
    static ControllerManagerRecord record;
    return record;
}

ControllerHitReport& HitReport()
{
    static ControllerHitReport report;
    return report;
}

// Membership follows m_Controller: Create links the node, while Cleanup, a refused creation and
// ReleaseControllerManager take it out.
List<CharacterController>& LiveControllers()
{
    static List<CharacterController> list;
    return list;
}

// Points into the hit list of the Move call that is delivering, so it must not be kept past the
// message.
const ControllerHitRecord* g_CurrentHit = nullptr;
ManagedControllerHitFunction g_ManagedHit = nullptr;

PhysicsKit::ExtendedVec3 Widen(const Vector3f& v)
{
    return {double(v.x), double(v.y), double(v.z)};
}

Vector3f Narrow(const PhysicsKit::ExtendedVec3& v)
{
    return Vector3f(float(v.x), float(v.y), float(v.z));
}

// The layers that a layer collides with, from the physics manager's matrix
// (the row of the lower layer of a pair counts).
uint32_t CollisionMaskOfLayer(int layer)
{
    PhysicsManager* manager = GetPhysicsManager();
    if (manager == nullptr || layer < 0 || layer >= 32)
        return 0xFFFFFFFFu;
    const std::vector<UInt32>& rows = manager->GetLayerCollisionMatrix();
    uint32_t mask = 0;
    for (int j = 0; j < 32; ++j)
    {
        // A pair is stored once, under its lower layer: layer 8 against 3 reads bit 8 of row 3,
        // and 3 against 8 reads the same bit. A row the matrix lacks counts as no collision.
        const int low = std::min(layer, j), high = std::max(layer, j);
        if (size_t(low) < rows.size() && ((rows[size_t(low)] >> high) & 1u) != 0)
            mask |= 1u << j;
    }
    return mask;
}
} // namespace

void SetManagedControllerHitFunction(ManagedControllerHitFunction function)
{
    g_ManagedHit = function;
}

CharacterController::CharacterController(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Controller(nullptr), m_MinMoveDistance(0.0f), m_SkinWidth(0.08f),
      m_SlopeLimit(45.0f), m_StepOffset(0.3f), m_Height(2.0f), m_Radius(0.3f), m_Center(0.0f, 0.0f, 0.0f),
      m_DetectCollisions(true), m_Velocity(0.0f, 0.0f, 0.0f), m_CollisionFlags(0), m_ControllerNode(this)
{
}

CharacterController::~CharacterController()
{
    // Before the base's destructor: the shape belongs to the kit controller.
    Cleanup();
    m_ControllerNode.RemoveFromList();
}

void CharacterController::RegisterClass()
{
    EnsureBaseRegistered(Collider::kClassID);
    Object::RegisterClass(kClassID, Collider::kClassID, "CharacterController", sizeof(CharacterController),
                          ProduceObject<CharacterController>, false);
}

IMPLEMENT_OBJECT_SERIALIZE(CharacterController)

void CharacterController::AfterLoad(int mode)
{
    if (IsGameObjectActive())
    {
        Create(nullptr);
        // Refused: the base would only ask again and log a second error.
        if (m_Controller == nullptr)
        {
            Component::AfterLoad(mode);
            return;
        }
    }
    Collider::AfterLoad(mode);
}

void CharacterController::Reset()
{
    Collider::Reset();
    m_Height = 2.0f;
    m_Radius = 0.3f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_SkinWidth = 0.08f;
    m_MinMoveDistance = 0.0f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void CharacterController::ResetToContext()
{
    AABB bounds;
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && CalculateColliderLocalAABB(*go, bounds))
    {
        const Vector3f max = bounds.m_Center + bounds.m_Extent;
        // Measured from the object's origin to the far corner, not across the box: a box centred
        // on the origin with half sizes 0.4, 0.9 and 0.3 gives radius 0.4 and height 1.8.
        SetRadius(std::max(max.x, max.z));
        SetHeight(2.0f * max.y);
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(2.0f);
    }
}

void CharacterController::GetScaledCapsule(float& radius, float& height)
{
    Transform* transform = GetTransformPtr();
    const Vector3f s = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    const float r = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    const float h = std::max(std::fabs(m_Height * s.y), kMinimumSize) - 2.0f * r;
    radius = std::max(r, kMinimumSize);
    height = std::max(h, kMinimumSize);
}

Vector3f CharacterController::GetWorldCenter()
{
    Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
}

// Without a manager, scene or game object this returns early and leaves m_Controller as it was.
// Nothing is returned, which is why AfterLoad tests the pointer.
void CharacterController::Create(Rigidbody*)
{
    PhysicsKit::ControllerManager* manager = Manager().manager;
    PhysicsKit::Scene* scene = GetDynamicsScene();
    GameObject* go = GetGameObjectPtr();
    if (manager == nullptr || scene == nullptr || go == nullptr)
        return;
    PhysicsKit::CapsuleControllerDesc desc;
    // The limit goes in as a cosine: 45 degrees gives about 0.707. Past 90 degrees the cosine is
    // negative and is held at 0, the value for a vertical wall.
    desc.slopeLimit = std::max(std::cos(m_SlopeLimit / 360.0f * 2.0f * 3.1415927f), 0.0f);
    desc.skinWidth = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    GetScaledCapsule(desc.radius, desc.height);
    desc.interactionFlag = PhysicsKit::kInteractionUseFilter;
    desc.callback = &HitReport();
    desc.userData = this;
    desc.position = Widen(GetWorldCenter());

    if (m_Controller != nullptr)
    {
        // The old shape goes with the old controller, so m_Shape is cleared too; a refusal below
        // then leaves no pointer to a released object.
        manager->releaseController(*m_Controller);
        m_Controller = nullptr;
        m_Shape = nullptr;
    }
    m_Controller = manager->createController(scene, desc);
    if (m_Controller == nullptr)
    {
        m_ControllerNode.RemoveFromList();
        ErrorStringObject(kControllerRefused, GetInstanceID());
        return;
    }
    PhysicsKit::Actor* actor = m_Controller->getActor();
    m_Shape = actor != nullptr && actor->getNbShapes() > 0 ? actor->getShapes()[0] : nullptr;
    if (m_Shape != nullptr)
    {
        m_Shape->userData = this;
        m_Shape->setGroup(uint16_t(go->GetLayer()));
    }
    m_Controller->setCollision(m_DetectCollisions);
    LiveControllers().PushBack(&m_ControllerNode);
}

// Does not call the base version, which would release the actor through the scene although it
// belongs to the kit controller. A second call returns at once, because m_Controller is null by
// then.
void CharacterController::Cleanup()
{
    if (m_Controller == nullptr)
        return;
    if (PhysicsKit::ControllerManager* manager = Manager().manager)
        manager->releaseController(*m_Controller);
    m_Controller = nullptr;
    m_ControllerNode.RemoveFromList();
    m_Shape = nullptr;
}

// Resizes the controller in place; slope limit, step offset and skin width are not handed over
// here and wait for the next Create.
void CharacterController::ScaleChanged()
{
    if (m_Controller == nullptr)
        return;
    float radius, height;
    GetScaledCapsule(radius, height);
    m_Controller->setRadius(radius);
    m_Controller->setHeight(height);
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    ScaleChanged();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    ScaleChanged();
}

void CharacterController::TransformChanged(int flags)
{
    // The base can run Cleanup and Create after a change of parent, so m_Controller is tested
    // after this call and not before.
    Collider::TransformChanged(flags);
    if (m_Controller == nullptr)
        return;
    if ((flags & kScaleChanged) != 0)
        ScaleChanged();
    if ((flags & kPositionChanged) != 0)
        m_Controller->setPosition(Widen(GetWorldCenter()));
}

AABB CharacterController::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    Transform* transform = GetTransformPtr();
    const Vector3f s = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    const float largest = std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
    const float extent = std::max(std::fabs(m_Radius * largest), kMinimumSize);
    return AABB(GetWorldCenter(), Vector3f(extent, extent, extent));
}

const ControllerHitRecord* CharacterController::GetCurrentHit()
{
    return g_CurrentHit;
}

int CharacterController::Move(const Vector3f& motion)
{
    if (m_Controller == nullptr)
        return 0;
    GameObject* go = GetGameObjectPtr();
    // Read before the sweep, as the velocity comes from the distance really covered and not from
    // the motion asked for.
    const PhysicsKit::ExtendedVec3 start = m_Controller->getDebugPosition();
    m_Controller->reportSceneChanged();
    uint32_t flags = 0;
    m_Controller->move(ToKit(motion), CollisionMaskOfLayer(go != nullptr ? go->GetLayer() : 0),
                       m_MinMoveDistance, flags, 1.0f, nullptr);

    const bool disabled = GetDisableImmediateDestruction();
    // Receivers run while hits holds raw Collider pointers and this object is in use, so immediate
    // destruction is held off. The earlier setting returns at both exits, which keeps it on for an
    // outer Move.
    SetDisableImmediateDestruction(true);
    std::vector<ControllerHitRecord> hits;
    // Takes the records away from the shared report, so a receiver that calls Move again collects
    // into an empty list and does not disturb this loop.
    hits.swap(HitReport().records);
    for (const ControllerHitRecord& hit : hits)
    {
        void* managed = g_ManagedHit != nullptr ? g_ManagedHit(*this, hit) : nullptr;
        MessageData data(kMessageParameterManagedObject, reinterpret_cast<intptr_t>(managed));
        // Saved for a nested Move: its delivery ends by putting back the outer call's hit.
        const ControllerHitRecord* outer = g_CurrentHit;
        g_CurrentHit = &hit;
        if (GetGameObjectPtr() != nullptr)
            SendEngineMessage(EngineMessages::kOnControllerColliderHit, data);
        g_CurrentHit = outer;
        if (m_Controller == nullptr)
        {
            // A receiver took the controller away: the move ends here.
            SetDisableImmediateDestruction(disabled);
            // m_CollisionFlags, m_Velocity and the Transform are not written on this path; the
            // caller still gets this sweep's flags.
            return int(flags);
        }
    }
    SetDisableImmediateDestruction(disabled);

    m_CollisionFlags = flags;
    const PhysicsKit::ExtendedVec3 end = m_Controller->getDebugPosition();
    // Subtracted in double before narrowing: near 100000 neighbouring floats lie about 0.0078
    // apart, so a step of 0.001 would be lost after rounding.
    const Vector3f change(float(end.x - start.x), float(end.y - start.y), float(end.z - start.z));
    TimeManager* time = GetTimeManager();
    // Distance per second: 0.1 units in a step of 0.02 seconds gives 5. Without a time manager the
    // plain displacement is stored.
    m_Velocity = change * (time != nullptr ? time->GetInvDeltaTime() : 1.0f);

    if (Transform* transform = GetTransformPtr())
    {
        // The kit tracks the capsule's centre, the Transform the object's origin. With m_Center
        // (0, 1, 0), no rotation and unit scale, a centre at height 5 puts the object at height 4.
        const Vector3f offset = GetWorldCenter() - transform->GetPosition();
        transform->SetPosition(Narrow(end) - offset);
    }
    return int(flags);
}

void CharacterController::UpdateControllers()
{
    PhysicsKit::ControllerManager* manager = Manager().manager;
    if (manager == nullptr)
        return;
    MessageHandler& handler = GetEngineMessageHandler();
    const int messageID = EngineMessages::kOnTransformChanged.messageID;
    // Without this, placing a Transform below would come back as a position change, and
    // TransformChanged would set the kit controller to the filtered position.
    handler.SetMessageHandled(kClassID, messageID, false);
    manager->updateControllers();
    List<CharacterController>& list = LiveControllers();
    for (ListNode<CharacterController>* n = list.begin(); n != list.end();)
    {
        ListNode<CharacterController>* next = n->GetNext();
        CharacterController& controller = *n->GetData();
        Transform* transform = controller.GetTransformPtr();
        if (controller.m_Controller != nullptr && transform != nullptr)
        {
            const Vector3f filtered = Narrow(controller.m_Controller->getFilteredPosition());
            const Vector3f position = transform->GetPosition();
            // Mapping -m_Center and taking away the position leaves the scaled and rotated offset
            // from the centre back to the origin, the reverse of the offset that Move subtracts.
            transform->SetPosition(filtered + (transform->TransformPoint(-controller.m_Center) - position));
        }
        n = next;
    }
    handler.SetMessageHandled(kClassID, messageID, true);
}

void CharacterController::CreateControllerManager()
{
    ControllerManagerRecord& record = Manager();
    if (record.manager != nullptr)
        return;
    // The manager gets its memory from this object, so it is made first and deleted last.
    record.allocator = new ControllerManagerAllocator();
    record.manager = PhysicsKit::createControllerManager(record.allocator);
}

void CharacterController::ReleaseControllerManager()
{
    ControllerManagerRecord& record = Manager();
    // Controllers still alive forget their kit objects, which go with the
    // manager.
    List<CharacterController>& list = LiveControllers();
    while (!list.empty())
    {
        // The loop ends because RemoveFromList shortens the list. The pointers are cleared so that
        // a later Cleanup returns early and does not touch released objects.
        CharacterController& controller = *list.begin()->GetData();
        controller.m_Controller = nullptr;
        controller.m_Shape = nullptr;
        controller.m_ControllerNode.RemoveFromList();
    }
    if (record.manager != nullptr)
        PhysicsKit::releaseControllerManager(record.manager);
    record.manager = nullptr;
    delete record.allocator;
    record.allocator = nullptr;
}

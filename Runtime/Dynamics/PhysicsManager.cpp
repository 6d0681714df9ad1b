/*
 * Keeps one process-wide set of kit objects in Kit() and gives PhysicsManager the code that
 * starts, steps, queries, rebuilds and releases them. InitializePhysics builds the SDK, cooking
 * and scenes, and CleanupPhysics takes them down again with the SDK last. In a fixed step,
 * FixedUpdate saves the old poses, simulates, writes the new poses to the transforms and then
 * dispatches events; Interpolate later blends the drawn pose between steps, and
 * RestoreInterpolatedPoses undoes that before the next steps. Settings live partly in the
 * manager's fields and partly in the SDK, so a new scene must be given them again through
 * AfterLoad. Queries convert to kit types, cast against the main scene and turn the hit shape back
 * into its Collider.
 */
#include "Runtime/Dynamics/PhysicsManager.h"

#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformSystem.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/KitMaterials.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsEvents.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Serialize/SerializationNameRegistry.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Written for the kit-held settings when there is no kit: the adapter's own
// defaults, and a skin width of 1.
const float kNoKitBounceThreshold = 2.0f;
const float kNoKitSleepVelocity = 0.15f;
const float kNoKitSleepAngularVelocity = 0.14f;
const float kNoKitMaxAngularVelocity = 7.0f;
const float kNoKitSkinWidth = 1.0f;

// Also the number of bits in one matrix row: ApplyLayerCollisionMatrix shifts a UInt32 by up to
// kLayerCount - 1, so a larger count would need a wider row type.
const int kLayerCount = 32;
// Shorter directions are refused before the division by their length, which would otherwise blow
// up or divide by zero.
const float kMinimumCastDirection = 0.00001f;
const float kInfiniteCapsuleDistance = 1000000.0f;
const int kMaxClothScenes = 32;

// The pointers are null whenever the object behind them does not exist, and the rest of the code
// tests them for that instead of keeping a separate started flag.
struct KitState
{
    PhysicsKit::Sdk* sdk = nullptr;
    PhysicsKit::Cooking* cooking = nullptr;
    PhysicsKit::Scene* mainScene = nullptr;
    PhysicsKit::Scene* inactiveScene = nullptr;
    KitMaterialTable* materials = nullptr;
    // The cloth-scene table: sized at scene creation; no component of this
    // program creates a cloth scene, so every entry stays empty.
    std::vector<void*> clothScenes;
    PhysicsEventDispatcher dispatcher = nullptr;
};

// A function-local static is built on first use, so callers in other translation units do not
// depend on static initialisation order.
KitState& Kit()
{
    static KitState state;
    return state;
}

// InitializePhysics hands the address of this object to the SDK, so it has to outlive the SDK;
// static storage sees to that. The same holds for the error stream below.
PhysicsKitAllocator& KitAllocator()
{
    static PhysicsKitAllocator allocator;
    return allocator;
}

ErrorStream& KitErrorStream()
{
    static ErrorStream stream;
    return stream;
}

// Serves both the first start and RecreateScene. The inactive scene is made only when there is
// none, because a rebuild replaces the main scene alone.
void CreateScenes()
{
    KitState& kit = Kit();
    PhysicsKit::SceneDesc desc;
    desc.gravity = {0.0f, -9.81f, 0.0f};
    if (kit.inactiveScene == nullptr)
        kit.inactiveScene = kit.sdk->createInactiveScene(desc);
    kit.mainScene = kit.sdk->createScene(desc);
    // On failure the material table stays null as well, and later steps, queries and material
    // updates return early on those null pointers.
    if (kit.mainScene == nullptr)
    {
        ErrorString("Couldn't create the physics scene");
        return;
    }
    PhysicsKit::Scene& scene = *kit.mainScene;
    scene.setGravity({0.0f, -9.81f, 0.0f});
    scene.setTiming(1.0f, 8, PhysicsKit::kTimeStepVariable);

    // One processor gives a table of 1, four give 4 * 4 = 16, and eight or more reach the cap of
    // 32.
    const int processors = GetProcessorCount();
    kit.clothScenes.assign(processors <= 1 ? 1 : size_t(std::min(4 * processors, kMaxClothScenes)), nullptr);

    // Actor groups 0, 1 and 2 ask for no reports, start and end of touch, and
    // start, end and continuing touch.
    const uint32_t groupFlags[3] = {0, 6, 14};
    // A pair gets the union of what both groups ask for: groups 0 and 1 give 0 | 6 = 6, groups 1
    // and 2 give 6 | 14 = 14. Only 0 with 0 reports nothing.
    for (uint16_t a = 0; a < 3; ++a)
        for (uint16_t b = 0; b < 3; ++b)
            scene.setActorGroupPairFlags(a, b, groupFlags[a] | groupFlags[b]);
    // Holds only until ApplyLayerCollisionMatrix runs, which sets every pair of layers, 3 with 3
    // included, from the matrix.
    scene.setGroupCollisionFlag(3, 3, false);

    // The table is bound to this scene, so each new main scene needs a new one. The second
    // material reuses the first description with one more flag set.
    kit.materials = new KitMaterialTable(scene);
    KitMaterialDesc material;
    kit.materials->createMaterial(material);
    material.flags |= kSecondExtraMaterialFlag;
    kit.materials->createMaterial(material);
}

// Leaves the inactive scene, cooking and SDK alone so that RecreateScene can go on using them.
// Report objects must be removed beforehand, since RemoveReports reaches them through the main
// scene.
void ReleaseMainScene()
{
    KitState& kit = Kit();
    kit.clothScenes.clear();
    if (kit.mainScene != nullptr)
        kit.sdk->releaseScene(*kit.mainScene);
    kit.mainScene = nullptr;
    delete kit.materials;
    kit.materials = nullptr;
}

// Returns just the materials that had a kit material, so that RecreateScene recreates those and no
// others. CleanupPhysics ignores the list because no scene follows.
std::vector<PhysicMaterial*> SaveAndReleaseMaterials()
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(PhysicMaterial::kClassID, objects);
    std::vector<PhysicMaterial*> materials;
    for (Object* object : objects)
    {
        PhysicMaterial* material = static_cast<PhysicMaterial*>(object);
        if (material->GetKitMaterial() == nullptr)
            continue;
        material->SaveAndRelease();
        materials.push_back(material);
    }
    return materials;
}

// Bodies and colliders that still hold kit objects when the kit goes away
// forget them, so that their later destruction touches nothing released.
void ForgetKitObjects()
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(Collider::kClassID, objects);
    for (Object* object : objects)
        static_cast<Collider*>(object)->ForgetShape();
    objects.clear();
    Object::FindAllDerivedObjectPointers(Rigidbody::kClassID, objects);
    for (Object* object : objects)
        static_cast<Rigidbody*>(object)->ForgetActor();
    // Cooked meshes go with the kit too; a later kit cooks them again.
    objects.clear();
    Object::FindAllDerivedObjectPointers(Mesh::kClassID, objects);
    for (Object* object : objects)
        static_cast<Mesh*>(object)->GetCollisionMeshData().ForgetKitMeshes();
}

// The cast relies on a shape's userData holding a Collider pointer, or null; anything else stored
// there would be read as a Collider here.
void FillHit(const PhysicsKit::RaycastHit& kitHit, RaycastHit& hit)
{
    hit.point = FromKit(kitHit.worldImpact);
    hit.normal = FromKit(kitHit.worldNormal);
    hit.faceID = kitHit.faceID;
    hit.distance = kitHit.distance;
    hit.uv = Vector2f(kitHit.u, kitHit.v);
    hit.collider = kitHit.shape != nullptr ? static_cast<Collider*>(kitHit.shape->userData) : nullptr;
}

// Rays pass "infinite" on; the kit caps every length to a finite one.
float RayLength(float distance)
{
    // The NaN test has to be explicit: std::min(NaN, max) compares false and hands the NaN back.
    // Infinity comes out as kMaxRayLength.
    return std::isnan(distance) ? 0.0f : std::min(distance, PhysicsKit::kMaxRayLength);
}

// The vector's direction is the axis and its length the speed in radians per second: a speed of 2
// over 0.01 s turns by 0.02 radians. A nearly still body gets the identity, which avoids dividing
// by a speed of zero.
Quaternionf RotationAbout(const Vector3f& w, float elapsed)
{
    const float speed = Magnitude(w);
    if (speed <= 0.00001f)
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    return AxisAngleToQuaternion(w / speed, speed * elapsed);
}
} // namespace

PhysicsKit::Sdk* GetPhysicsSdk()
{
    return Kit().sdk;
}
PhysicsKit::Scene* GetDynamicsScene()
{
    return Kit().mainScene;
}
// This scene is flushed in FixedUpdate but not simulated there, and it survives RecreateScene.
PhysicsKit::Scene* GetInactiveDynamicsScene()
{
    return Kit().inactiveScene;
}
KitMaterialTable* GetKitMaterialTable()
{
    return Kit().materials;
}
// Replaces the previous dispatcher; null turns dispatch off. The setting is untouched by scene
// rebuilds and by CleanupPhysics.
void SetPhysicsEventDispatcher(PhysicsEventDispatcher dispatcher)
{
    Kit().dispatcher = dispatcher;
}

PhysicsManager* GetPhysicsManager()
{
    return dynamic_pptr_cast<PhysicsManager>(GetManagerByIndexOrNull(kPhysicsManager));
}

// ------------------------------------------------------------ kit callbacks

void* PhysicsKitAllocator::allocate(size_t size)
{
    // The block is tagged with kMemPhysics, and deallocate must free it under the same label.
    return MallocAlignedWithLabel(size, 16, kMemPhysics, 0, __FILE__, __LINE__);
}

void PhysicsKitAllocator::deallocate(void* memory)
{
    if (memory != nullptr)
        FreeWithLabel(memory, kMemPhysics);
}

void ErrorStream::reportError(PhysicsKit::ErrorCode code, const char* message, const char* file, int line)
{
    // Rejected descriptions: the component that made them reports its own error.
    if (code == PhysicsKit::kDebugWarning)
        return;
    LogMessage(message, 0, file, line, kLogModeError, 0, 0);
}

PhysicsKit::AssertResponse ErrorStream::reportAssertViolation(const char* message, const char* file, int line)
{
    LogMessage(message, 0, file, line, kLogModeAssert, 0, 0);
    // The assertion is logged and the kit told to carry on, so a failed kit assertion does not
    // stop the program here.
    return PhysicsKit::AssertResponse::kContinue;
}

void ErrorStream::print(const char* message)
{
    LogMessage(message, 0, __FILE__, __LINE__, kLogModeLog, 0, 0);
}

// --------------------------------------------------------- kit start and end

namespace
{
// The flares' occlusion test: the physics manager's ray query.
bool FlareRayBlocked(const Ray& ray, float distance, int mask)
{
    PhysicsManager* physics = GetPhysicsManager();
    return physics != nullptr && physics->RaycastAny(ray, distance, mask);
}
} // namespace

void PhysicsManager::InitializePhysics()
{
    KitState& kit = Kit();
    // A second call does nothing while the SDK exists; after CleanupPhysics has cleared the
    // pointer, the kit can be started again.
    if (kit.sdk != nullptr)
        return;
    // Lets data stored under the first spelling reach the field that Transfer names
    // m_BounceThreshold, so it has to be registered before such data is read.
    RegisterFieldRename("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    kit.sdk = PhysicsKit::createSdk(PhysicsKit::kSdkVersion, &KitAllocator(), &KitErrorStream());
    if (kit.sdk == nullptr)
    {
        FatalErrorString("Couldn't load physics");
        return;
    }
    kit.cooking = PhysicsKit::initCooking(nullptr, &KitErrorStream());
    if (kit.cooking == nullptr)
        FatalErrorString("Couldn't load physics ");
    kit.sdk->setParameter(PhysicsKit::kParamReserved98, 0.0f);
    CreateScenes();
    CharacterController::CreateControllerManager();
    SetFlareOcclusionQuery(&FlareRayBlocked);
}

void PhysicsManager::CleanupPhysics()
{
    KitState& kit = Kit();
    if (kit.sdk == nullptr)
        return;
    // Clears the query only if it is still the one installed at start-up; a query set by other
    // code since then is kept.
    if (GetFlareOcclusionQuery() == &FlareRayBlocked)
        SetFlareOcclusionQuery(nullptr);
    // From here on the order matters. Controllers, materials, colliders, bodies and meshes let go
    // of their kit objects while the kit still exists, reports are removed while the main scene
    // can still be asked for them, and the SDK goes last because it releases the scenes.
    CharacterController::ReleaseControllerManager();
    SaveAndReleaseMaterials();
    ForgetKitObjects();
    RemoveReports();
    ReleaseMainScene();
    if (kit.inactiveScene != nullptr)
        kit.sdk->releaseScene(*kit.inactiveScene);
    kit.inactiveScene = nullptr;
    if (kit.cooking != nullptr)
        PhysicsKit::closeCooking(kit.cooking);
    kit.cooking = nullptr;
    PhysicsKit::releaseSdk(kit.sdk);
    kit.sdk = nullptr;
}

void PhysicsManager::InstallReports()
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    // Makes repeated calls harmless: the report objects of an earlier call are deleted rather than
    // leaked.
    RemoveReports();
    scene->setUserTriggerReport(new TriggerMessage());
    scene->setUserContactReport(new ContactMessage());
    scene->setUserNotify(new BrokenJointMessage());
}

void PhysicsManager::RemoveReports()
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    // Each report is read, detached from the scene and then deleted, so the scene never holds a
    // pointer to a deleted object. Deleting null is allowed, so a scene without reports passes
    // through unchanged.
    PhysicsKit::UserTriggerReport* triggers = scene->getUserTriggerReport();
    scene->setUserTriggerReport(nullptr);
    delete triggers;
    PhysicsKit::UserContactReport* contacts = scene->getUserContactReport();
    scene->setUserContactReport(nullptr);
    delete contacts;
    PhysicsKit::UserNotify* notify = scene->getUserNotify();
    scene->setUserNotify(nullptr);
    delete notify;
}

// ------------------------------------------------------------------ object

PhysicsManager::PhysicsManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Gravity(0.0f, -9.81f, 0.0f), m_SolverIterationCount(6),
      m_RaycastsHitTriggers(true), m_LayerCollisionMatrix(kLayerCount, 0xFFFFFFFFu),
      m_CollidersHandleTransformChanges(true), m_SmoothedClothDeltaTime(0.0f)
{
    // Without a kit the object still exists with its field defaults, but the list of collider
    // classes stays empty and SetColliderTransformMessages then switches nothing.
    PhysicsKit::Sdk* sdk = GetPhysicsSdk();
    if (sdk == nullptr)
        return;
    sdk->setParameter(PhysicsKit::kParamSkinWidth, 0.01f);
    sdk->setParameter(PhysicsKit::kParamContinuousCollision, 1.0f);
    sdk->setParameter(PhysicsKit::kParamCcdEpsilon, 0.01f);
    ApplyDefaultMaterial();
    InstallReports();
    Object::ListDerivedClassIDs(Collider::kClassID, m_ColliderClassIDs, true);
}

PhysicsManager::~PhysicsManager() = default;

void PhysicsManager::RegisterClass()
{
    EnsureBaseRegistered(GlobalGameManager::kClassID);
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "PhysicsManager", sizeof(PhysicsManager),
                          ProduceObject<PhysicsManager>, false);
}

template <class TransferFunction> void PhysicsManager::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");

    // Five settings live in the kit: written from it, read into it.
    PhysicsKit::Sdk* sdk = GetPhysicsSdk();
    // These locals carry the kit's values through the transfer in both directions. With no kit,
    // writing stores the constants and reading drops what was read.
    float bounceThreshold = kNoKitBounceThreshold;
    float sleepVelocity = kNoKitSleepVelocity;
    float sleepAngularVelocity = kNoKitSleepAngularVelocity;
    float maxAngularVelocity = kNoKitMaxAngularVelocity;
    float skinWidth = kNoKitSkinWidth;
    if (sdk != nullptr && !transfer.IsReading())
    {
        // The kit keeps the threshold with the opposite sign and the sleep speeds squared, so they
        // are converted on the way out and back: a stored 2 becomes -2 in the kit, and 0.15
        // becomes 0.0225.
        bounceThreshold = -sdk->getParameter(PhysicsKit::kParamBounceThreshold);
        sleepVelocity = std::sqrt(sdk->getParameter(PhysicsKit::kParamDefaultSleepLinearVelocitySquared));
        sleepAngularVelocity =
            std::sqrt(sdk->getParameter(PhysicsKit::kParamDefaultSleepAngularVelocitySquared));
        maxAngularVelocity = sdk->getParameter(PhysicsKit::kParamMaxAngularVelocity);
        skinWidth = sdk->getParameter(PhysicsKit::kParamSkinWidth);
    }
    transfer.Transfer(bounceThreshold, "m_BounceThreshold");
    transfer.Transfer(sleepVelocity, "m_SleepVelocity");
    transfer.Transfer(sleepAngularVelocity, "m_SleepAngularVelocity");
    transfer.Transfer(maxAngularVelocity, "m_MaxAngularVelocity");
    transfer.Transfer(skinWidth, "m_MinPenetrationForPenalty");
    if (sdk != nullptr && transfer.IsReading())
    {
        sdk->setParameter(PhysicsKit::kParamBounceThreshold, -bounceThreshold);
        sdk->setParameter(PhysicsKit::kParamDefaultSleepLinearVelocitySquared, sleepVelocity * sleepVelocity);
        sdk->setParameter(PhysicsKit::kParamDefaultSleepAngularVelocitySquared,
                          sleepAngularVelocity * sleepAngularVelocity);
        sdk->setParameter(PhysicsKit::kParamMaxAngularVelocity, maxAngularVelocity);
        sdk->setParameter(PhysicsKit::kParamSkinWidth, skinWidth);
    }

    // Goes through a local so that the raw value can be limited to 1..100 on reading: 0 becomes 1
    // and 250 becomes 100. Without a kit the field keeps its old value.
    SInt32 solverIterations = m_SolverIterationCount;
    transfer.Transfer(solverIterations, "m_SolverIterationCount");
    if (transfer.IsReading() && sdk != nullptr)
        m_SolverIterationCount = std::clamp(solverIterations, 1, 100);

    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    // Short stored matrices collide on the missing rows; rows past 32 are
    // not layers.
    if (transfer.IsReading())
        m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)

void PhysicsManager::AfterLoad(int mode)
{
    GlobalGameManager::AfterLoad(mode);
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    // The scene keeps its own copies of gravity and the layer flags, so loading fields is not
    // enough. RecreateScene calls AfterLoad for the same reason.
    scene->setGravity(ToKit(m_Gravity));
    ApplyLayerCollisionMatrix();
    // An instance that is not in the manager table leaves the shared default material alone.
    if (GetManagerByIndexOrNull(kPhysicsManager) == this)
        ApplyDefaultMaterial();
}

void PhysicsManager::Reset()
{
    GlobalGameManager::Reset();
    PhysicsKit::Sdk* sdk = GetPhysicsSdk();
    if (sdk == nullptr)
        return;
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    m_SolverIterationCount = 6;
    sdk->setParameter(PhysicsKit::kParamSkinWidth, 0.01f);
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    // The field is set even without a scene; AfterLoad passes it on once there is one.
    m_Gravity = gravity;
    if (PhysicsKit::Scene* scene = GetDynamicsScene())
        scene->setGravity(ToKit(gravity));
}

void PhysicsManager::SetLayerCollisionMatrix(const std::vector<UInt32>& rows)
{
    m_LayerCollisionMatrix = rows;
    // Keeps the matrix at exactly 32 rows, which ApplyLayerCollisionMatrix indexes without a
    // check. Two rows given leave rows 2 to 31 colliding with everything.
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    ApplyLayerCollisionMatrix();
}

void PhysicsManager::SetDefaultMaterial(PhysicMaterial* material)
{
    m_DefaultMaterial = material;
    ApplyDefaultMaterial();
}

size_t PhysicsManager::GetClothSceneTableSize() const
{
    return Kit().clothScenes.size();
}

// ------------------------------------------------------------------ steps

void PhysicsManager::FixedUpdate()
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    // Must come before simulate, because afterwards the actor holds the new pose and the old one
    // is lost. Only mode 1 blends from the old pose, so other modes do not store it. Clearing
    // teleported lets Interpolate move the body again.
    for (ListNode<InterpolationRecord>* n = m_InterpolationList.begin(); n != m_InterpolationList.end();
         n = n->GetNext())
    {
        InterpolationRecord& record = *n->GetData();
        record.teleported = false;
        PhysicsKit::Actor* actor = record.body->GetActor();
        if (record.body->GetInterpolation() == 1 && actor != nullptr)
        {
            record.prevPosition = FromKit(actor->getGlobalPosition());
            record.prevRotation = FromKit(actor->getGlobalOrientation());
        }
    }
    if (PhysicsKit::Scene* inactive = GetInactiveDynamicsScene())
        inactive->flushStream();

    TimeManager* time = GetTimeManager();
    scene->simulate(time != nullptr ? time->GetFixedDeltaTime() : 0.02f);
    scene->flushStream();
    // Waits for the step to finish; the write-back below must not read poses of a step still
    // running.
    scene->fetchResults(true);

    // The poses come from the actors, so the colliders need not react to these transform changes.
    // Handling is switched on again before events run, so that moves made by event handlers do
    // reach the colliders.
    SetColliderTransformMessages(false);
    WriteBackPoses();
    SetColliderTransformMessages(true);

    // Handlers run by the dispatcher may try to destroy objects that later events in the same pass
    // still refer to, so immediate destruction is off for its duration.
    SetDisableImmediateDestruction(true);
    if (PhysicsEventDispatcher dispatch = Kit().dispatcher)
        dispatch();
    SetDisableImmediateDestruction(false);
}

void PhysicsManager::WriteBackPoses()
{
    // Lower depths go first because moving a parent carries its children along; a child written
    // earlier would be shifted off its simulated pose. Sleeping bodies and bodies moved through
    // their transform keep the transform as it is.
    for (DepthBucket& bucket : m_DepthBuckets)
    {
        for (ListNode<Rigidbody>* n = bucket.begin(); n != bucket.end();)
        {
            // A body's move may relink others; take the next one first.
            ListNode<Rigidbody>* next = n->GetNext();
            Rigidbody& body = *n->GetData();
            PhysicsKit::Actor* actor = body.GetActor();
            Transform* transform = body.GetTransformPtr();
            if (actor != nullptr && transform != nullptr && !actor->isSleeping() &&
                !body.GetMovedThroughTransform())
            {
                const PhysicsKit::Pose pose = actor->getGlobalPose();
                transform->SetPositionAndRotation(FromKit(pose.p), FromKit(pose.q));
            }
            n = next;
        }
    }
}

// Interpolate leaves transforms at a drawn pose that differs from the simulated one. This puts the
// actor's real pose back, by way of PrepareFixedSteps, so that fixed-step code starts from it.
void PhysicsManager::RestoreInterpolatedPoses()
{
    for (ListNode<InterpolationRecord>* n = m_InterpolationList.begin(); n != m_InterpolationList.end();
         n = n->GetNext())
    {
        Rigidbody& body = *n->GetData()->body;
        PhysicsKit::Actor* actor = body.GetActor();
        Transform* transform = body.GetTransformPtr();
        if (actor == nullptr || transform == nullptr || actor->isSleeping())
            continue;
        const PhysicsKit::Pose pose = actor->getGlobalPose();
        transform->SetPositionAndRotationSilently(FromKit(pose.p), FromKit(pose.q));
    }
}

void PhysicsManager::Interpolate()
{
    TimeManager* time = GetTimeManager();
    if (time == nullptr || m_InterpolationList.empty())
        return;
    SetColliderTransformMessages(false);
    // Time since the last fixed step, and its share of a step: 0.005 s into a step of 0.02 s gives
    // t = 0.25. The share is kept within 0 and 1, and a step length of zero gives 1, the newest
    // pose, instead of a division by zero.
    const float elapsed = float(time->GetCurTime()) - float(time->GetFixedTime().m_CurFrameTime);
    const float fixedDelta = time->GetFixedDeltaTime();
    const float t = fixedDelta > 0.0f ? std::clamp(elapsed / fixedDelta, 0.0f, 1.0f) : 1.0f;
    for (ListNode<InterpolationRecord>* n = m_InterpolationList.begin(); n != m_InterpolationList.end();)
    {
        ListNode<InterpolationRecord>* next = n->GetNext();
        InterpolationRecord& record = *n->GetData();
        Rigidbody& body = *record.body;
        PhysicsKit::Actor* actor = body.GetActor();
        Transform* transform = body.GetTransformPtr();
        n = next;
        // A teleported body has no previous pose worth blending from, so it stays put until the
        // next fixed step records one. New records start out teleported for that reason.
        if (record.teleported || actor == nullptr || transform == nullptr || actor->isSleeping())
            continue;
        const Vector3f position = FromKit(actor->getGlobalPosition());
        const Quaternionf rotation = FromKit(actor->getGlobalOrientation());
        // Mode 1 draws between the last two simulated poses and so trails the simulation by up to
        // a step. Mode 2 runs ahead from the newest pose by its velocities: 10 units per second
        // for 0.005 s adds 0.05. It uses elapsed itself, which is not clamped.
        if (body.GetInterpolation() == 1)
            transform->SetPositionAndRotation(Lerp(record.prevPosition, position, t),
                                              Slerp(record.prevRotation, rotation, t));
        else if (body.GetInterpolation() == 2)
            transform->SetPositionAndRotation(
                position + FromKit(actor->getLinearVelocity()) * elapsed,
                NormalizeOrIdentity(RotationAbout(FromKit(actor->getAngularVelocity()), elapsed) * rotation));
    }
    SetColliderTransformMessages(true);
}

// Runs a full simulate, flush and fetch cycle with no time passing. Unlike FixedUpdate it writes
// no poses back and dispatches no events.
void PhysicsManager::SimulateZeroStep()
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    scene->simulate(0.0f);
    scene->flushStream();
    scene->fetchResults(true);
}

void PhysicsManager::UpdateCloth()
{
    TimeManager* time = GetTimeManager();
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // Zero means no sample yet, so the first delta is taken whole. After that each frame counts
    // for one percent: an average of 0.02 and a delta of 0.04 give 0.0202.
    m_SmoothedClothDeltaTime =
        m_SmoothedClothDeltaTime == 0.0f ? delta : 0.99f * m_SmoothedClothDeltaTime + 0.01f * delta;
    // No component of this program creates a cloth scene: every entry of the
    // table is empty, so there is nothing to step. The skinned renderers'
    // cloth pass then finds no renderer to feed and nothing to upload.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kClothPass);
    SkinnedMeshRenderer::UploadReadbackVertices();
}

void PhysicsManager::UpdateCharacterControllers()
{
    CharacterController::UpdateControllers();
}

void PhysicsManager::RecreateScene()
{
    KitState& kit = Kit();
    if (kit.sdk == nullptr || kit.mainScene == nullptr)
        return;
    // Actors and static shapes would be lost with the old scene, so the rebuild goes ahead only
    // when the scene holds neither.
    if (kit.mainScene->getNbActors() != 0 || kit.mainScene->getNbStaticShapes() != 0)
        return;
    const std::vector<PhysicMaterial*> materials = SaveAndReleaseMaterials();
    // Reports come off while the old scene still exists and are installed once the new one does.
    // Materials are recreated after that, as they need the new table, and AfterLoad comes last so
    // that the default material it applies has its kit material back.
    RemoveReports();
    ReleaseMainScene();
    CreateScenes();
    InstallReports();
    for (PhysicMaterial* material : materials)
    {
        material->RecreateSaved();
        material->AfterLoad(kDefaultAwakeFromLoad);
    }
    AfterLoad(kDefaultAwakeFromLoad);
}

// ---------------------------------------------------------------- queries

bool PhysicsManager::Raycast(const Vector3f& origin, const Vector3f& direction, float distance,
                             RaycastHit& hit, int layerMask)
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    PhysicsKit::Ray ray{ToKit(origin), ToKit(direction)};
    PhysicsKit::RaycastHit kitHit;
    // The mask is passed on bit for bit, so -1 selects all 32 layers. On a miss hit is left
    // untouched.
    if (scene->raycastClosestShape(ray, PhysicsKit::kAllShapes, kitHit, uint32_t(layerMask),
                                   RayLength(distance)) == nullptr)
        return false;
    FillHit(kitHit, hit);
    return true;
}

bool PhysicsManager::RaycastAny(const Ray& ray, float distance, int layerMask)
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    PhysicsKit::Ray kitRay{ToKit(ray.origin), ToKit(ray.direction)};
    return scene->raycastAnyShape(kitRay, PhysicsKit::kAllShapes, uint32_t(layerMask), RayLength(distance));
}

bool PhysicsManager::CapsuleCast(const Vector3f& p0, const Vector3f& p1, float radius,
                                 const Vector3f& direction, RaycastHit& hit, float distance, int layerMask)
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    // Multiplying a direction by infinity would give infinite components, and NaN for those that
    // are zero, so a large finite length stands in.
    if (std::isinf(distance))
        distance = kInfiniteCapsuleDistance;
    PhysicsKit::Capsule capsule{ToKit(p0), ToKit(p1), radius};
    PhysicsKit::SweepHit sweep;
    if (!scene->linearCapsuleSweep(capsule, ToKit(direction * distance), PhysicsKit::kAllShapes, sweep,
                                   uint32_t(layerMask)))
        return false;
    hit.collider = sweep.shape != nullptr ? static_cast<Collider*>(sweep.shape->userData) : nullptr;
    hit.point = FromKit(sweep.point);
    hit.normal = FromKit(sweep.normal);
    hit.faceID = sweep.faceID;
    // The sweep reports t as a fraction of the motion: 0.25 of a distance of 8 is a hit at 2. A
    // sweep has no surface coordinates to give, hence the zero uv below.
    hit.distance = sweep.t * distance;
    hit.uv = Vector2f(0.0f, 0.0f);
    return true;
}

bool Physics_Raycast(const Vector3f& origin, const Vector3f& direction, RaycastHit& hit, float distance,
                     int layerMask)
{
    hit.collider = nullptr;
    const float length = Magnitude(direction);
    PhysicsManager* manager = GetPhysicsManager();
    // Written as a negated comparison so that a NaN length is refused too. Scaling the direction
    // does not change the reach: (0, 0, 5) with distance 10 still casts 10 units.
    if (!(length > kMinimumCastDirection) || manager == nullptr)
        return false;
    return manager->Raycast(origin, direction / length, distance, hit, layerMask);
}

bool Physics_CapsuleCast(const Vector3f& p0, const Vector3f& p1, float radius, const Vector3f& direction,
                         RaycastHit& hit, float distance, int layerMask)
{
    hit.collider = nullptr;
    const float length = Magnitude(direction);
    PhysicsManager* manager = GetPhysicsManager();
    if (!(length > kMinimumCastDirection) || manager == nullptr)
        return false;
    return manager->CapsuleCast(p0, p1, radius, direction / length, hit, distance, layerMask);
}

// ------------------------------------------------------------- bookkeeping

void PhysicsManager::AddToDepthBucket(int depth, ListNode<Rigidbody>& node)
{
    // Depth 63 and everything deeper share the last bucket, where a parent is no longer sure to
    // come before its child; the message therefore starts at 63. Negative depths go to bucket 0.
    if (depth > 62)
        ErrorString(
            "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
    m_DepthBuckets[std::clamp(depth, 0, kDepthBucketCount - 1)].PushBack(&node);
}

void PhysicsManager::SetColliderTransformMessages(bool on)
{
    MessageHandler& handler = GetEngineMessageHandler();
    const int messageID = EngineMessages::kOnTransformChanged.messageID;
    // Handling is switched per class, not per collider, so it affects every collider of the listed
    // classes, and each switch-off must be paired with a switch-on.
    for (int classID : m_ColliderClassIDs)
        handler.SetMessageHandled(classID, messageID, on);
    m_CollidersHandleTransformChanges = on;
}

void PhysicsManager::ApplyLayerCollisionMatrix()
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    for (int i = 0; i < kLayerCount; ++i)
        for (int j = i; j < kLayerCount; ++j)
            scene->setGroupCollisionFlag(uint16_t(i), uint16_t(j),
                                         ((m_LayerCollisionMatrix[i] >> j) & 1u) != 0);
}

void PhysicsManager::ApplyDefaultMaterial()
{
    KitMaterialTable* table = GetKitMaterialTable();
    if (table == nullptr)
        return;
    // The entry at index 0 takes the chosen material's values only if that material has a kit
    // material. With none chosen, or one not yet created in the kit, it falls back to friction 0.6
    // and the description's other defaults.
    if (PhysicMaterial* material = m_DefaultMaterial.Resolve())
    {
        if (material->GetKitMaterial() != nullptr)
        {
            material->CopyToDefault();
            return;
        }
    }
    KitMaterialDesc desc;
    desc.dynamicFriction = 0.6f;
    desc.staticFriction = 0.6f;
    table->getMaterialFromIndex(0)->loadFromDesc(desc);
}

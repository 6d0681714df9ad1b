// The project-wide manager of the physics kit: starts and stops the kit, owns
// its scenes, holds the physics settings, steps the simulation once per fixed
// step, writes simulated poses back to the transforms (parents before
// children, through 64 depth buckets), interpolates the bodies that ask for
// it, and answers the scene queries.
//
// The kit objects are process-wide: started by the class's initialise
// callback (InitializePhysics) and released by its clean-up callback
// (CleanupPhysics). Without a kit every operation that needs it returns at
// once and queries find nothing.
//
// Global manager, ClassID 55, manager-table slot 10. The player calls its
// frame steps directly; the flares below it reach its ray query through the
// occlusion query the kit's start-up installs. Main thread only.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Dynamics/PhysicsTypes.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/LinkedList.h"

#include <vector>

class Rigidbody;
class PhysicMaterial;
class KitMaterialTable;
struct Ray;

// The pose a body had at the start of the last fixed step, for interpolation.
struct InterpolationRecord
{
    Vector3f prevPosition{0.0f, 0.0f, 0.0f};
    Quaternionf prevRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Rigidbody* body = nullptr;
    bool teleported = true;
    ListNode<InterpolationRecord> node{this};
};

class PhysicsManager : public GlobalGameManager
{
public:
    enum
    {
        kClassID = 55
    };
    enum
    {
        kDepthBucketCount = 64
    };
    typedef List<Rigidbody> DepthBucket;
    typedef List<InterpolationRecord> InterpolationList;

    PhysicsManager(MemoryLabel label, ObjectCreationMode mode);
    ~PhysicsManager() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    // The class callbacks: kit start-up and shutdown.
    static void InitializePhysics();
    static void CleanupPhysics();

    void AfterLoad(int mode) override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE(PhysicsManager)

    // The player's frame steps, and the scene's rebuild after a level is
    // unloaded.
    void UpdateCharacterControllers();
    void PrepareFixedSteps() { RestoreInterpolatedPoses(); }
    void UpdateCloth();
    void FixedUpdate();
    void Interpolate();
    void RebuildScene() { RecreateScene(); }
    void SimulateZeroStep();

    void RestoreInterpolatedPoses();
    void RecreateScene();
    // The trigger, contact and joint-break report objects of the main scene:
    // installed (replacing any installed before) and removed with deletion.
    static void InstallReports();
    static void RemoveReports();

    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    void SetRaycastsHitTriggers(bool on) { m_RaycastsHitTriggers = on; }
    const std::vector<UInt32>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    void SetLayerCollisionMatrix(const std::vector<UInt32>& rows);
    int GetDefaultMaterialInstanceID() const { return m_DefaultMaterial.GetInstanceID(); }
    void SetDefaultMaterial(PhysicMaterial* material);
    float GetSmoothedClothDeltaTime() const { return m_SmoothedClothDeltaTime; }

    // Closest hit along the ray (direction of unit length) against all shapes
    // of the layers in mask; fills hit (its collider among them) on a hit.
    bool Raycast(const Vector3f& origin, const Vector3f& direction, float distance, RaycastHit& hit,
                 int layerMask);
    bool RaycastAny(const Ray& ray, float distance, int layerMask);
    // The capsule between the two cap centres swept along direction x distance
    // (an infinite distance sweeps 1,000,000); the first hit.
    bool CapsuleCast(const Vector3f& p0, const Vector3f& p1, float radius, const Vector3f& direction,
                     RaycastHit& hit, float distance, int layerMask);

    void AddToDepthBucket(int depth, ListNode<Rigidbody>& node);
    const DepthBucket& GetDepthBucket(int index) const { return m_DepthBuckets[index]; }
    InterpolationList& GetInterpolationList() { return m_InterpolationList; }
    // Switches the colliders' OnTransformChanged handling for every collider
    // class; off while the manager itself moves transforms.
    void SetColliderTransformMessages(bool on);
    bool GetColliderTransformMessages() const { return m_CollidersHandleTransformChanges; }
    void ApplyLayerCollisionMatrix();
    void ApplyDefaultMaterial();
    size_t GetClothSceneTableSize() const;

private:
    void WriteBackPoses();

    Vector3f m_Gravity;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    int m_SolverIterationCount;
    bool m_RaycastsHitTriggers;
    std::vector<UInt32> m_LayerCollisionMatrix;

    InterpolationList m_InterpolationList;
    DepthBucket m_DepthBuckets[kDepthBucketCount];
    std::vector<int> m_ColliderClassIDs;
    bool m_CollidersHandleTransformChanges;
    float m_SmoothedClothDeltaTime;
};

// Slot 10 of the manager table; null when there is none.
PhysicsManager* GetPhysicsManager();

// The process-wide kit objects; null without a kit.
PhysicsKit::Sdk* GetPhysicsSdk();
PhysicsKit::Scene* GetDynamicsScene();
PhysicsKit::Scene* GetInactiveDynamicsScene();
KitMaterialTable* GetKitMaterialTable();

// Event dispatch after the fixed step's write-back (trigger, contact and
// joint-break messages); installed by the event code, none by default. It
// runs with the inside-physics-callbacks flag set.
typedef void (*PhysicsEventDispatcher)();
void SetPhysicsEventDispatcher(PhysicsEventDispatcher dispatcher);

// The script-facing queries: the hit's collider is cleared first; a direction
// of length 0.00001 or less returns false; otherwise it is normalised and the
// manager's cast made. False without a manager.
bool Physics_Raycast(const Vector3f& origin, const Vector3f& direction, RaycastHit& hit, float distance,
                     int layerMask);
bool Physics_CapsuleCast(const Vector3f& p0, const Vector3f& p1, float radius, const Vector3f& direction,
                         RaycastHit& hit, float distance, int layerMask);

// The kit's allocator and output stream, one of each per process.
class PhysicsKitAllocator : public PhysicsKit::Allocator
{
public:
    void* allocate(size_t size) override;
    void deallocate(void* memory) override;
};

class ErrorStream : public PhysicsKit::OutputStream
{
public:
    void reportError(PhysicsKit::ErrorCode code, const char* message, const char* file, int line) override;
    PhysicsKit::AssertResponse reportAssertViolation(const char* message, const char* file,
                                                     int line) override;
    void print(const char* message) override;
};

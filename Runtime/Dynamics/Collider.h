// The abstract base of the components that give a game object a shape in the
// physics scene. A collider owns one kit shape while its game object is
// active and it is enabled: on the actor of the nearest active Rigidbody on
// its game object or an ancestor, or else on a static actor of its own in the
// main scene. The base keeps the shared serialized state (material, trigger,
// enabled), decides where the shape goes (FinishCreate), and follows
// transform, layer, material, trigger and enable changes.
//
// Each collider class supplies Create (build its shape description, then
// FinishCreate), ScaleChanged, GetRelativeToParentPose and
// SetGlobalPoseFromTransform; the box, sphere and capsule classes finish
// TransformChanged with FollowTransformChange.
//
// ClassID 56, abstract. Main thread only.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/PhysicsTypes.h"
#include "Runtime/Math/AABB.h"

class PhysicMaterial;
class Rigidbody;
class Transform;
struct Ray;

class Collider : public Component
{
public:
    enum
    {
        kClassID = 56
    };
    // Added to the flags of a collider's own TransformChanged call for a
    // change of its centre or direction.
    enum
    {
        kColliderChangeFlag = int(0x80000000u)
    };

    Collider(MemoryLabel label, ObjectCreationMode mode);
    ~Collider() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    DECLARE_OBJECT_SERIALIZE(Collider)

    void AfterLoad(int mode) override;
    void SupportedMessagesDidChange(int mask) override;
    void Deactivate(int operation) override;

    virtual void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    virtual AABB GetBounds();
    // Builds the shape; skip names a body that must not receive it (one that
    // is releasing its actor).
    virtual void Create(Rigidbody* skip) = 0;
    virtual void ScaleChanged() = 0;
    virtual void Cleanup();
    virtual void ReCreate();
    // The shape's pose relative to the body transform's frame; false (with
    // the error logged) when not finite.
    virtual bool GetRelativeToParentPose(Transform& transform, Transform& bodyTransform,
                                         PhysicsKit::Pose& out) = 0;
    virtual void TransformChanged(int flags);
    virtual void SetGlobalPoseFromTransform() = 0;
    // The kit in this tree takes no skeleton meshes, so no collider makes one;
    // continuous collision of a body runs on swept spheres without it.
    virtual PhysicsKit::CcdSkeleton* CreateCCDSkeleton(float) { return nullptr; }

    void CreateIfNeeded();
    void SetMaterial(PhysicMaterial* material);
    int GetMaterialInstanceID() const { return m_Material.GetInstanceID(); }
    uint16_t GetMaterialIndex();
    void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }
    void UpdateRigidbodyMass();
    Rigidbody* GetAttachedRigidbody();
    Rigidbody* FindNewAttachedRigidbody(Rigidbody* skip);
    Vector3f ClosestPointOnBounds(const Vector3f& point);
    bool Raycast(const Ray& ray, float distance, RaycastHit& hit);
    void OnLayersChanged();

    PhysicsKit::Shape* GetShape() const { return m_Shape; }
    // Forgets the shape without touching the kit (the kit has gone).
    void ForgetShape() { m_Shape = nullptr; }

protected:
    // The common tail of Create: trigger flags, where the shape goes, the
    // shape itself and the body's mass.
    void FinishCreate(PhysicsKit::ShapeDesc& desc, Rigidbody* skip);
    // The box, sphere and capsule classes' part of TransformChanged.
    void FollowTransformChange(int flags);
    // Pose = (world rotation, centre in world space), in the body transform's
    // frame without scale; false with "Invalid parameter ..." when not finite.
    static bool ComputeRelativePose(Transform& transform, Transform& bodyTransform, const Vector3f& centre,
                                    PhysicsKit::Pose& out);
    // The same for a shape whose world rotation and centre are already known.
    static bool ComputeRelativePose(Transform& bodyTransform, const Quaternionf& worldRotation,
                                    const Vector3f& worldCentre, PhysicsKit::Pose& out);
    // The absolute lossy world scale of the transform; (1, 1, 1) without one.
    Vector3f GetAbsoluteWorldScale();
    // The shape's global pose from the transform and the centre.
    void SetGlobalPoseFromCentre(const Vector3f& centre);

    PhysicsKit::Shape* m_Shape;
    PPtr<PhysicMaterial> m_Material;
    bool m_IsTrigger;
    bool m_Enabled;

private:
    void ApplyStaticActorGroup(int mask);
};

template <class TransferFunction> void Collider::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Align();
}

// The object's renderer or mesh bounds in local space, which new colliders
// size themselves from. The rendering side installs the calculation; without
// one (or when it fails) colliders keep their reset sizes.
typedef bool (*LocalAABBFunction)(GameObject& go, AABB& out);
void SetColliderLocalAABBFunction(LocalAABBFunction function);
bool CalculateColliderLocalAABB(GameObject& go, AABB& out);

// The actor group that a game object's supported-message mask asks for: 2
// when a script handles OnCollisionStay, 1 for OnCollisionEnter/Exit, else 0.
inline uint16_t ActorGroupFromMessageMask(int mask)
{
    if ((mask & kSupportsCollisionStay) != 0)
        return 2;
    if ((mask & kSupportsCollisionEnterExit) != 0)
        return 1;
    return 0;
}

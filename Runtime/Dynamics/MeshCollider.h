// A collider whose kit shape is a mesh: its triangles as a triangle mesh (on
// static actors and kinematic bodies only, as the kit allows) or their
// convex hull. On an unscaled transform the shape uses the mesh's shared
// cooked mesh; on a scaled one, or once the mesh was edited after its shared
// mesh was cooked, the collider cooks a private copy with the scale baked in
// and owns it for as long as its shape lives.
//
// The collider enrols in the mesh's users, so that the mesh's deletion
// ("OnDidModifyMeshDelete") releases its shape.
//
// ClassID 64, serialized version 2. Main thread only.
#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Filters/Mesh/CollisionMeshData.h"
#include "Runtime/Utilities/LinkedList.h"

class Mesh;

class MeshCollider : public Collider
{
public:
    enum
    {
        kClassID = 64
    };
    MeshCollider(MemoryLabel label, ObjectCreationMode mode);
    ~MeshCollider() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    DECLARE_OBJECT_SERIALIZE(MeshCollider)

    void AfterLoad(int mode) override;
    // Takes the object's filter mesh when none is set; both flags off.
    void Reset() override;

    void Create(Rigidbody* skip) override;
    void ScaleChanged() override;
    void Cleanup() override;
    // A new shape on the same kit mesh, without cooking again.
    void ReCreate() override;
    bool GetRelativeToParentPose(Transform& transform, Transform& bodyTransform,
                                 PhysicsKit::Pose& out) override;
    void TransformChanged(int flags) override;
    void SetGlobalPoseFromTransform() override;

    void SetSharedMesh(Mesh* mesh);
    Mesh* GetSharedMesh() const;
    void SetConvex(bool convex);
    bool GetConvex() const { return m_Convex; }
    void SetSmoothSphereCollisions(bool on);
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }

    // Whether the shape stands on the mesh's shared cooked mesh (false: on a
    // private one, or no shape).
    bool UsesSharedMesh() const { return m_Shape != nullptr && m_UsesSharedMesh; }
    KitCollisionMesh GetKitMesh() const;

private:
    void CreateShapeFromCookedMesh(const KitCollisionMesh& mesh, Rigidbody* skip);
    // Releases the shape as the base does and returns the kit mesh it stood on.
    KitCollisionMesh ReleaseShape();

    bool m_SmoothSphereCollisions;
    bool m_Convex;
    PPtr<Mesh> m_Mesh;
    int m_CookedMeshInstanceID;
    bool m_UsesSharedMesh;
    ListNode<Object> m_MeshNode;
};

template <class TransferFunction> void MeshCollider::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Collider::Transfer(transfer);
    transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions");
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}

// The mesh of the object's mesh filter, which a new mesh collider takes. The
// mesh filter installs the lookup; without one a new collider has no mesh.
typedef Mesh* (*FilterMeshFunction)(GameObject& go);
void SetMeshColliderFilterMeshFunction(FilterMeshFunction function);

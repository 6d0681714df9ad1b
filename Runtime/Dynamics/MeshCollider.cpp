/*
 * Builds a collider's kit shape from a mesh and tracks who owns the cooked data under it. Create
 * resolves the mesh, takes the shared cooked mesh or cooks a private one, and passes it to
 * CreateShapeFromCookedMesh; the setters, scale changes and loading rebuild through Create.
 * m_UsesSharedMesh must be right before a shape is released, because Cleanup frees the kit mesh
 * only when it is private. ReCreate replaces the shape but keeps the kit mesh.
 */
#include "Runtime/Dynamics/MeshCollider.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
FilterMeshFunction g_FilterMesh = nullptr;

// The cast relies on InitializeClass registering this callback under MeshCollider's own class ID.
void MeshDeletedMessage(Object* receiver, int, MessageData&)
{
    static_cast<MeshCollider*>(receiver)->Cleanup();
}

bool MeshHasTriangles(const Mesh& mesh)
{
    return mesh.GetVertexCount() != 0 && mesh.GetPrimitiveCount() > 0;
}
} // namespace

void SetMeshColliderFilterMeshFunction(FilterMeshFunction function)
{
    g_FilterMesh = function;
}

MeshCollider::MeshCollider(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_SmoothSphereCollisions(false), m_Convex(false), m_CookedMeshInstanceID(0),
      m_UsesSharedMesh(false), m_MeshNode(this)
{
}

MeshCollider::~MeshCollider()
{
    // Must run here: once this destructor has finished, a virtual call from a base destructor no
    // longer reaches this override, and a private mesh would be left behind.
    Cleanup();
}

void MeshCollider::RegisterClass()
{
    EnsureBaseRegistered(Collider::kClassID);
    Object::RegisterClass(kClassID, Collider::kClassID, "MeshCollider", sizeof(MeshCollider),
                          ProduceObject<MeshCollider>, false);
}

void MeshCollider::InitializeClass()
{
    RegisterMessageCallback(kClassID, EngineMessages::kOnDidModifyMeshDelete, MeshDeletedMessage, 0);
}

IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)

void MeshCollider::AfterLoad(int mode)
{
    // Loading writes the fields directly, past the setters, so the live shape is compared with
    // them. If m_Convex was loaded as true while the shape is still a triangle mesh, the two
    // differ and SetConvex rebuilds. On a first load there is no shape and both tests are skipped.
    if (m_Shape != nullptr && m_Convex != (m_Shape->getType() == PhysicsKit::kShapeConvex))
        SetConvex(m_Convex);
    if (m_Shape != nullptr && m_SmoothSphereCollisions !=
                                  ((m_Shape->getMeshFlags() & PhysicsKit::kMeshSmoothSphereCollisions) != 0))
        SetSmoothSphereCollisions(m_SmoothSphereCollisions);
    SetSharedMesh(m_Mesh.Resolve());
    Collider::AfterLoad(mode);
}

void MeshCollider::Reset()
{
    Collider::Reset();
    GameObject* go = GetGameObjectPtr();
    if (m_Mesh.IsNull() && go != nullptr && g_FilterMesh != nullptr)
    {
        Mesh* filterMesh = g_FilterMesh(*go);
        if (filterMesh != nullptr && filterMesh != m_Mesh.Resolve())
        {
            m_Mesh = filterMesh;
            if (IsGameObjectActive())
                Create(nullptr);
        }
    }
    m_SmoothSphereCollisions = false;
    m_Convex = false;
}

Mesh* MeshCollider::GetSharedMesh() const
{
    return m_Mesh.Resolve();
}

void MeshCollider::SetSharedMesh(Mesh* mesh)
{
    // The same mesh as the one last resolved: nothing to rebuild.
    const int id = mesh != nullptr ? mesh->GetInstanceID() : 0;
    // Both IDs are needed: after a load m_Mesh already names the new mesh, and only
    // m_CookedMeshInstanceID still tells which mesh Create last worked from.
    if (id == m_CookedMeshInstanceID && m_Mesh.GetInstanceID() == id)
        return;
    m_Mesh = mesh;
    if (IsGameObjectActive() && m_Enabled)
        Create(nullptr);
}

void MeshCollider::SetConvex(bool convex)
{
    m_Convex = convex;
    if (m_Shape != nullptr)
        Create(nullptr);
}

void MeshCollider::SetSmoothSphereCollisions(bool on)
{
    m_SmoothSphereCollisions = on;
    if (m_Shape != nullptr)
        Create(nullptr);
}

KitCollisionMesh MeshCollider::GetKitMesh() const
{
    KitCollisionMesh mesh;
    if (m_Shape != nullptr)
    {
        mesh.convex = m_Shape->getConvexMesh();
        mesh.triangles = m_Shape->getTriangleMesh();
    }
    return mesh;
}

void MeshCollider::Create(Rigidbody* skip)
{
    // The node is tested too, since a collider can be enrolled in a mesh's users without having a
    // shape.
    if (m_Shape != nullptr || m_MeshNode.IsInList())
        Cleanup();
    Mesh* mesh = m_Mesh.Resolve();
    // Recorded before the early return, so setting the same empty mesh again does not start
    // another attempt.
    m_CookedMeshInstanceID = mesh != nullptr ? mesh->GetInstanceID() : 0;
    if (mesh == nullptr || !MeshHasTriangles(*mesh) || GetDynamicsScene() == nullptr)
        return;

    Transform* transform = GetTransformPtr();
    Matrix4x4f scaleAndSkew = Matrix4x4f::identity;
    const int type =
        transform != nullptr ? transform->GetWorldScaleMatrix(scaleAndSkew) : int(kNoScaleTransform);
    KitCollisionMesh kitMesh;
    // The shared mesh carries no scale, so a scaled transform needs its own cooked copy. Stale
    // shared data takes the same path even without scale.
    if ((type & (kUniformScaleTransform | kNonUniformScaleTransform)) != 0 ||
        mesh->GetCollisionMeshData().IsStale())
    {
        kitMesh = CreateCollisionMesh(*mesh, m_Convex, scaleAndSkew, type);
        m_UsesSharedMesh = false;
    }
    else
    {
        if (m_Convex)
            kitMesh.convex = mesh->GetSharedConvexMesh();
        else
            kitMesh.triangles = mesh->GetSharedTriangleMesh();
        m_UsesSharedMesh = true;
    }
    if (kitMesh.IsNull())
        return;
    // Enrolled before the shape is made, and still enrolled if none results; Cleanup undoes both.
    mesh->AddObjectUser(m_MeshNode);
    CreateShapeFromCookedMesh(kitMesh, skip);
    // A private mesh lives exactly as long as its shape.
    if (m_Shape == nullptr && !m_UsesSharedMesh)
        ReleaseCollisionMesh(kitMesh);
}

void MeshCollider::CreateShapeFromCookedMesh(const KitCollisionMesh& mesh, Rigidbody* skip)
{
    const uint32_t flags = m_SmoothSphereCollisions ? uint32_t(PhysicsKit::kMeshSmoothSphereCollisions) : 0u;
    if (mesh.convex != nullptr)
    {
        PhysicsKit::ConvexShapeDesc desc;
        desc.meshData = mesh.convex;
        desc.meshFlags = flags;
        FinishCreate(desc, skip);
    }
    else if (mesh.triangles != nullptr)
    {
        PhysicsKit::TriangleMeshShapeDesc desc;
        desc.meshData = mesh.triangles;
        desc.meshFlags = flags;
        FinishCreate(desc, skip);
    }
}

KitCollisionMesh MeshCollider::ReleaseShape()
{
    // Read first, because GetKitMesh finds the mesh through the shape that the base is about to
    // release.
    const KitCollisionMesh mesh = GetKitMesh();
    Collider::Cleanup();
    return mesh;
}

void MeshCollider::Cleanup()
{
    // Comes before the shape test so that a collider without a shape also leaves the mesh's user
    // list.
    m_MeshNode.RemoveFromList();
    if (m_Shape == nullptr)
        return;
    const bool shared = m_UsesSharedMesh;
    const KitCollisionMesh mesh = ReleaseShape();
    // The shape kept its mesh alive; a private one goes with it now.
    if (!shared)
        ReleaseCollisionMesh(mesh);
    m_UsesSharedMesh = false;
}

void MeshCollider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    // ReleaseShape goes to the base's Cleanup, not this class's, so the kit mesh survives and the
    // node stays enrolled. Ownership passes to the new shape; if none is made, a private mesh has
    // no holder left and is released here.
    const bool shared = m_UsesSharedMesh;
    const KitCollisionMesh mesh = ReleaseShape();
    m_UsesSharedMesh = shared;
    CreateShapeFromCookedMesh(mesh, nullptr);
    if (m_Shape == nullptr && !shared)
        ReleaseCollisionMesh(mesh);
}

void MeshCollider::ScaleChanged()
{
    // Scale is baked into the cooked vertices, so the pose cannot express it and the mesh has to
    // be chosen or cooked again.
    Create(nullptr);
}

bool MeshCollider::GetRelativeToParentPose(Transform& transform, Transform& bodyTransform,
                                           PhysicsKit::Pose& out)
{
    if (&transform == &bodyTransform)
    {
        out = PhysicsKit::Pose();
        return true;
    }
    // Only rotation and position go in; the transform's scale is already in the mesh.
    return ComputeRelativePose(bodyTransform, transform.GetRotation(), transform.GetPosition(), out);
}

void MeshCollider::TransformChanged(int flags)
{
    Collider::TransformChanged(flags);
    FollowTransformChange(flags);
}

void MeshCollider::SetGlobalPoseFromTransform()
{
    // Mesh vertices are relative to the transform itself, so there is no centre offset to add.
    SetGlobalPoseFromCentre(Vector3f(0.0f, 0.0f, 0.0f));
}

// The collision side of a mesh: the input the physics kit's cooking takes
// (every position and every sub-mesh's triangles as 16-bit indices, strips
// unrolled, vertices at exactly equal positions welded into one, the first
// kept), the cooking itself, and the shared kit meshes a Mesh keeps for
// colliders on unscaled transforms.
//
// The shared meshes are cooked on first use and never re-cooked: once one
// exists, editing the mesh's positions or indices marks the record stale and
// mesh colliders cook private copies from then on.
//
// Main thread only.
#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Mesh;
class MemoryStream;
namespace PhysicsKit
{
class ConvexMesh;
class TriangleMesh;
class Stream;
} // namespace PhysicsKit

// False for a mesh without vertices. remap receives each input vertex's
// index among the welded positions.
bool ExtractCollisionData(const Mesh& mesh, dynamic_array<Vector3f>& positions,
                          dynamic_array<uint16_t>& indices, dynamic_array<int>& remap);

// Cooks the mesh into stream: as a convex hull of its points, or as a
// triangle mesh. transformType holds TransformType bits: with a scale (2 or
// 4) every point is transformed by matrix first; with 8 (an odd number of
// negative scales) the triangles are flipped. A single triangle is cooked
// twice. False when the mesh has no vertices or the kit refuses the data.
bool CookCollisionMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType,
                       PhysicsKit::Stream& stream);

// A kit mesh made from a mesh: exactly one member is set on success, none on
// failure.
struct KitCollisionMesh
{
    PhysicsKit::ConvexMesh* convex = nullptr;
    PhysicsKit::TriangleMesh* triangles = nullptr;
    bool IsNull() const { return convex == nullptr && triangles == nullptr; }
};

// Cooks through a temporary stream and has the kit make the mesh from it.
// The caller owns the result. Empty without a kit.
KitCollisionMesh CreateCollisionMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix,
                                     int transformType);
// Releases a mesh made by CreateCollisionMesh (nothing for an empty one).
void ReleaseCollisionMesh(const KitCollisionMesh& mesh);

// What a Mesh keeps. Between PrepareForSave and AfterLoad a field may hold
// cooked data in an owned stream instead of a kit mesh.
struct CollisionMeshData
{
    PhysicsKit::ConvexMesh* convexMesh = nullptr;
    MemoryStream* convexStream = nullptr;
    PhysicsKit::TriangleMesh* triangleMesh = nullptr;
    MemoryStream* triangleStream = nullptr;
    bool stale = false;

    CollisionMeshData() = default;
    CollisionMeshData(const CollisionMeshData&) = delete;
    CollisionMeshData& operator=(const CollisionMeshData&) = delete;
    ~CollisionMeshData() { Cleanup(); }

    bool HasData() const
    {
        return convexMesh != nullptr || convexStream != nullptr || triangleMesh != nullptr ||
               triangleStream != nullptr;
    }
    // The mesh's positions or indices changed: stale when a shared kit mesh
    // exists (it keeps the old shape).
    void SetStale();
    bool IsStale() const { return stale; }
    // mode bit 0 clear with data present: stale. mode bit 1: the cooked
    // streams become kit meshes.
    void AfterLoad(int mode);
    // usageFlags 4: a triangle mesh is cooked into a kept stream; 2: a convex
    // one.
    void PrepareForSave(const Mesh& mesh, int usageFlags);
    // Releases both kit meshes and any cooked streams.
    void Cleanup();
    // The kit went away with its meshes: forget them without releasing.
    void ForgetKitMeshes()
    {
        convexMesh = nullptr;
        triangleMesh = nullptr;
    }

    PhysicsKit::ConvexMesh* GetSharedConvexMesh(const Mesh& mesh);
    PhysicsKit::TriangleMesh* GetSharedTriangleMesh(const Mesh& mesh);
};

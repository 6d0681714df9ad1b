/*
 * Turns a mesh's vertices and triangles into physics kit meshes and manages the ones a mesh shares
 * among its colliders. Positions are copied out and welded, scaled where asked, cooked into a
 * stream, and the kit then builds its object from that stream. The shared record makes its kit
 * meshes on first request through the same path, or from streams cooked at save time and consumed
 * after loading. Without a kit instance, creation yields an empty result and release does nothing.
 */
#include "Runtime/Filters/Mesh/CollisionMeshData.h"

#include "External/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/nxmemorystream.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/VertexWelding.h"

// The outputs may be partly filled when this returns false, so a caller has to discard them on
// failure.
bool ExtractCollisionData(const Mesh& mesh, dynamic_array<Vector3f>& positions,
                          dynamic_array<uint16_t>& indices, dynamic_array<int>& remap)
{
    const uint32_t count = mesh.GetVertexCount();
    const StrideIterator<Vector3f> source = mesh.GetVertexData().MakeVertexIterator();
    if (count == 0 || source.IsNull())
        return false;
    if (!positions.resize_no_init(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
        positions[i] = source[i];

    // The welder takes 32-bit indices; the mesh's are 16-bit, so widening
    // and narrowing back loses nothing.
    dynamic_array<uint32_t> triangles;
    mesh.GetTriangles(triangles);
    // Welding renumbers the triangles against the reduced positions, so it has to run before the
    // indices are narrowed.
    WeldVertices(positions, triangles, remap);
    if (!indices.resize_no_init(triangles.size()))
        return false;
    for (uint32_t i = 0; i < triangles.size(); ++i)
        indices[i] = uint16_t(triangles[i]);
    return true;
}

namespace
{
// The descriptors only point into positions and indices, so both arrays must stay alive and
// unresized until the cook call returns.
bool CookPoints(const dynamic_array<Vector3f>& positions, const dynamic_array<uint16_t>& indices, bool convex,
                int transformType, PhysicsKit::Stream& stream)
{
    if (convex)
    {
        PhysicsKit::ConvexMeshDesc desc;
        desc.numVertices = positions.size();
        // A hull is computed from the points alone, so the indices are not used on this path.
        desc.numTriangles = 0;
        desc.pointStrideBytes = sizeof(Vector3f);
        desc.triangleStrideBytes = 0;
        desc.points = positions.data();
        desc.triangles = nullptr;
        desc.flags = PhysicsKit::kConvexComputeConvex;
        return PhysicsKit::cookConvexMesh(desc, stream);
    }
    PhysicsKit::TriangleMeshDesc desc;
    desc.numVertices = positions.size();
    desc.numTriangles = indices.size() / 3;
    desc.pointStrideBytes = sizeof(Vector3f);
    desc.triangleStrideBytes = 3 * sizeof(uint16_t);
    desc.points = positions.data();
    desc.triangles = indices.data();
    desc.flags = PhysicsKit::kMesh16BitIndices;
    // An odd number of mirrored axes reverses the winding of the triangles, so the normals are
    // flipped to keep the faces pointing outwards.
    if ((transformType & kOddNegativeScaleTransform) != 0)
        desc.flags |= PhysicsKit::kMeshFlipNormals;
    return PhysicsKit::cookTriangleMesh(desc, stream);
}

KitCollisionMesh MeshFromStream(const MemoryStream& stream, bool convex)
{
    KitCollisionMesh result;
    PhysicsKit::Sdk* sdk = PhysicsKit::getSdk();
    if (sdk == nullptr)
        return result;
    if (convex)
        result.convex = sdk->createConvexMesh(stream);
    else
        result.triangles = sdk->createTriangleMesh(stream);
    return result;
}
} // namespace

bool CookCollisionMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType,
                       PhysicsKit::Stream& stream)
{
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> indices;
    dynamic_array<int> remap;
    if (!ExtractCollisionData(mesh, positions, indices, remap))
        return false;
    // Scale is baked into the points. Without a scale bit the matrix is ignored and the result
    // stays in mesh space, which is what lets unscaled colliders share one mesh.
    if ((transformType & (kUniformScaleTransform | kNonUniformScaleTransform)) != 0)
        for (uint32_t i = 0; i < positions.size(); ++i)
            positions[i] = matrix.MultiplyPoint3(positions[i]);
    // The kit takes no mesh of a single triangle: the same one twice serves.
    if (indices.size() == 3)
    {
        // The three indices are copied first because push_back may reallocate the array being
        // read. Indices 0 1 2 become 0 1 2 0 1 2, two triangles.
        const uint16_t first[3] = {indices[0], indices[1], indices[2]};
        for (uint16_t index : first)
            indices.push_back(index);
    }
    return CookPoints(positions, indices, convex, transformType, stream);
}

KitCollisionMesh CreateCollisionMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix,
                                     int transformType)
{
    // Checked before cooking, since the cooked data could not be turned into a mesh without the
    // kit.
    if (PhysicsKit::getSdk() == nullptr)
        return KitCollisionMesh();
    MemoryStream stream(nullptr, 0);
    if (!CookCollisionMesh(mesh, convex, matrix, transformType, stream))
        return KitCollisionMesh();
    return MeshFromStream(stream, convex);
}

void ReleaseCollisionMesh(const KitCollisionMesh& mesh)
{
    PhysicsKit::Sdk* sdk = PhysicsKit::getSdk();
    if (sdk == nullptr)
        return;
    if (mesh.convex != nullptr)
        sdk->releaseConvexMesh(*mesh.convex);
    if (mesh.triangles != nullptr)
        sdk->releaseTriangleMesh(*mesh.triangles);
}

void CollisionMeshData::SetStale()
{
    if (convexMesh != nullptr || triangleMesh != nullptr)
        stale = true;
}

void CollisionMeshData::AfterLoad(int mode)
{
    // Has to be tested before the streams are consumed below, because a stream counts as data too.
    if (HasData() && (mode & 1) == 0)
        stale = true;
    if ((mode & 2) == 0)
        return;
    if (triangleStream != nullptr)
    {
        // A kit mesh that already exists wins over the stream, which is deleted either way. If the
        // kit refuses the stream the pointer stays null and the shared getter cooks on demand.
        if (triangleMesh == nullptr)
            triangleMesh = MeshFromStream(*triangleStream, false).triangles;
        delete triangleStream;
        triangleStream = nullptr;
    }
    if (convexStream != nullptr)
    {
        if (convexMesh == nullptr)
            convexMesh = MeshFromStream(*convexStream, true).convex;
        delete convexStream;
        convexStream = nullptr;
    }
}

void CollisionMeshData::PrepareForSave(const Mesh& mesh, int usageFlags)
{
    const Matrix4x4f identity = Matrix4x4f::identity;
    if ((usageFlags & 4) != 0)
    {
        delete triangleStream;
        triangleStream = new MemoryStream(nullptr, 0);
        // A failed cook leaves a null stream rather than a partial one, so AfterLoad has nothing
        // to build from.
        if (!CookCollisionMesh(mesh, false, identity, kNoScaleTransform, *triangleStream))
        {
            delete triangleStream;
            triangleStream = nullptr;
        }
    }
    if ((usageFlags & 2) != 0)
    {
        delete convexStream;
        convexStream = new MemoryStream(nullptr, 0);
        if (!CookCollisionMesh(mesh, true, identity, kNoScaleTransform, *convexStream))
        {
            delete convexStream;
            convexStream = nullptr;
        }
    }
}

void CollisionMeshData::Cleanup()
{
    KitCollisionMesh kit;
    kit.convex = convexMesh;
    kit.triangles = triangleMesh;
    ReleaseCollisionMesh(kit);
    // Cleared after release so that a second call, such as the one from the destructor, finds
    // nothing to free.
    convexMesh = nullptr;
    triangleMesh = nullptr;
    delete convexStream;
    convexStream = nullptr;
    delete triangleStream;
    triangleStream = nullptr;
}

PhysicsKit::ConvexMesh* CollisionMeshData::GetSharedConvexMesh(const Mesh& mesh)
{
    // A failed creation leaves null here, so the next request tries again.
    if (convexMesh == nullptr)
        convexMesh = CreateCollisionMesh(mesh, true, Matrix4x4f::identity, kNoScaleTransform).convex;
    return convexMesh;
}

PhysicsKit::TriangleMesh* CollisionMeshData::GetSharedTriangleMesh(const Mesh& mesh)
{
    if (triangleMesh == nullptr)
        triangleMesh = CreateCollisionMesh(mesh, false, Matrix4x4f::identity, kNoScaleTransform).triangles;
    return triangleMesh;
}

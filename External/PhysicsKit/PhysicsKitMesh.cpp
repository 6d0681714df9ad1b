// Cooking, the cooked format, convex and triangle meshes and the
// continuous-collision skeleton handles.
//
// Cooked form (every value little-endian, whatever the host):
//   dword tag ("DZTM" triangle mesh, "DZCV" convex), dword version (1),
//   dword vertex count, dword triangle count (0 for a convex mesh),
//   vertex count x 3 floats, triangle count x 3 dword indices,
//   dword check (FNV-1a of everything before it), dword end tag ("DZEN").
// A reader checks the counts against sane limits before it allocates and the
// check word after it read, so a stream that holds fewer bytes than its counts
// claim (a read past the end copies nothing) never yields a mesh.

#include "External/PhysicsKit/PhysicsKitInternal.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <LinearMath/btConvexHullComputer.h>

#include <cmath>
#include <cstring>

namespace PhysicsKit
{

namespace
{

constexpr uint32_t kTagTriangleMesh = 0x4D545A44; // "DZTM"
constexpr uint32_t kTagConvexMesh = 0x56435A44;   // "DZCV"
constexpr uint32_t kTagEnd = 0x4E455A44;          // "DZEN"
constexpr uint32_t kCookedVersion = 1;
constexpr uint32_t kMaxVertices = 1u << 20;
constexpr uint32_t kMaxTriangles = 1u << 22;
constexpr uint32_t kHeaderBytes = 16;

uint32_t fnv1a(const uint8_t* data, size_t size, uint32_t hash = 2166136261u)
{
    for (size_t i = 0; i < size; ++i)
    {
        hash ^= data[i];
        hash *= 16777619u;
    }
    return hash;
}

void putDword(btAlignedObjectArray<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void putFloat(btAlignedObjectArray<uint8_t>& out, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    putDword(out, v);
}

uint32_t getDword(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float getFloat(const uint8_t* p)
{
    uint32_t v = getDword(p);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

bool readPoint(const void* base, uint32_t stride, uint32_t i, Vec3& r_p)
{
    const uint8_t* at = static_cast<const uint8_t*>(base) + size_t(i) * stride;
    float xyz[3];
    std::memcpy(xyz, at, sizeof(xyz));
    r_p = {xyz[0], xyz[1], xyz[2]};
    return isFinite(r_p);
}

uint32_t readIndex(const void* base, uint32_t stride, bool sixteen, uint32_t triangle, int corner)
{
    const uint8_t* at = static_cast<const uint8_t*>(base) + size_t(triangle) * stride;
    if (sixteen)
    {
        uint16_t v;
        std::memcpy(&v, at + 2 * corner, 2);
        return v;
    }
    uint32_t v;
    std::memcpy(&v, at + 4 * corner, 4);
    return v;
}

void finish(btAlignedObjectArray<uint8_t>& out, Stream& stream)
{
    putDword(out, fnv1a(&out[0], out.size()));
    putDword(out, kTagEnd);
    stream.storeBuffer(&out[0], uint32_t(out.size()));
}

// Reads one cooked record of the given tag: r_points and, for a triangle
// mesh, r_indices. False on any mismatch.
bool readCooked(const Stream& stream, uint32_t tag, btAlignedObjectArray<Vec3>& r_points,
                btAlignedObjectArray<uint32_t>& r_indices)
{
    uint8_t header[kHeaderBytes] = {};
    stream.readBuffer(header, kHeaderBytes);
    if (getDword(header) != tag || getDword(header + 4) != kCookedVersion)
        return false;
    uint32_t vertices = getDword(header + 8), triangles = getDword(header + 12);
    if (vertices == 0 || vertices > kMaxVertices || triangles > kMaxTriangles ||
        (tag == kTagTriangleMesh) != (triangles > 0))
        return false;
    size_t payload = size_t(vertices) * 12 + size_t(triangles) * 12;
    btAlignedObjectArray<uint8_t> data;
    data.resize(int(kHeaderBytes + payload + 8), 0);
    std::memcpy(&data[0], header, kHeaderBytes);
    stream.readBuffer(&data[kHeaderBytes], uint32_t(payload + 8));
    const uint8_t* trailer = &data[int(kHeaderBytes + payload)];
    if (getDword(trailer) != fnv1a(&data[0], kHeaderBytes + payload) || getDword(trailer + 4) != kTagEnd)
        return false;
    const uint8_t* p = &data[kHeaderBytes];
    r_points.resize(int(vertices));
    for (uint32_t i = 0; i < vertices; ++i, p += 12)
    {
        r_points[int(i)] = {getFloat(p), getFloat(p + 4), getFloat(p + 8)};
        if (!isFinite(r_points[int(i)]))
            return false;
    }
    r_indices.resize(int(triangles * 3));
    for (uint32_t i = 0; i < triangles * 3; ++i, p += 4)
    {
        r_indices[int(i)] = getDword(p);
        if (r_indices[int(i)] >= vertices)
            return false;
    }
    return true;
}

// The hull of the points: its vertices (when r_vertices is given), outward
// face planes and volume. False when the points span no volume.
bool computeHull(const btAlignedObjectArray<Vec3>& points, btAlignedObjectArray<Vec3>* r_vertices,
                 btAlignedObjectArray<btVector4>* r_planes, float* r_volume)
{
    btConvexHullComputer hull;
    hull.compute(&points[0].x, int(sizeof(Vec3)), points.size(), 0, 0);
    if (hull.vertices.size() < 4 || hull.faces.size() < 4)
        return false;
    btVector3 centre(0, 0, 0);
    for (int i = 0; i < hull.vertices.size(); ++i)
        centre += hull.vertices[i];
    centre /= btScalar(hull.vertices.size());
    double volume = 0;
    for (int f = 0; f < hull.faces.size(); ++f)
    {
        const btConvexHullComputer::Edge* start = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* e = start;
        btAlignedObjectArray<btVector3> ring;
        do
        {
            ring.push_back(hull.vertices[e->getSourceVertex()]);
            e = e->getNextEdgeOfFace();
        } while (e != start);
        if (ring.size() < 3)
            continue;
        btVector3 normal(0, 0, 0);
        for (int i = 1; i + 1 < ring.size(); ++i)
        {
            btVector3 n = (ring[i] - ring[0]).cross(ring[i + 1] - ring[0]);
            normal += n;
            volume += std::fabs(double((ring[0] - centre).dot(n))) / 6.0;
        }
        if (normal.length2() < 1e-20f)
            continue;
        normal.normalize();
        if (normal.dot(ring[0] - centre) < 0)
            normal = -normal;
        if (r_planes != nullptr)
            r_planes->push_back(btVector4(normal.x(), normal.y(), normal.z(), normal.dot(ring[0])));
    }
    if (!(volume > 0))
        return false;
    if (r_vertices != nullptr)
    {
        r_vertices->resize(0);
        for (int i = 0; i < hull.vertices.size(); ++i)
            r_vertices->push_back(fromBt(hull.vertices[i]));
    }
    if (r_volume != nullptr)
        *r_volume = float(volume);
    return true;
}

} // namespace

// ------------------------------------------------------------------- cooking

bool cookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream)
{
    bool sixteen = (desc.flags & kMesh16BitIndices) != 0;
    if (desc.points == nullptr || desc.triangles == nullptr || desc.numVertices == 0 ||
        desc.numTriangles == 0 || desc.numVertices > kMaxVertices || desc.numTriangles > kMaxTriangles ||
        desc.pointStrideBytes < 12 || desc.triangleStrideBytes < (sixteen ? 6u : 12u))
        return false;
    btAlignedObjectArray<uint8_t> out;
    putDword(out, kTagTriangleMesh);
    putDword(out, kCookedVersion);
    putDword(out, desc.numVertices);
    putDword(out, desc.numTriangles);
    for (uint32_t i = 0; i < desc.numVertices; ++i)
    {
        Vec3 p;
        if (!readPoint(desc.points, desc.pointStrideBytes, i, p))
            return false;
        putFloat(out, p.x);
        putFloat(out, p.y);
        putFloat(out, p.z);
    }
    bool flip = (desc.flags & kMeshFlipNormals) != 0;
    for (uint32_t t = 0; t < desc.numTriangles; ++t)
    {
        uint32_t v[3];
        for (int c = 0; c < 3; ++c)
        {
            v[c] = readIndex(desc.triangles, desc.triangleStrideBytes, sixteen, t, c);
            if (v[c] >= desc.numVertices)
                return false;
        }
        if (flip)
            std::swap(v[1], v[2]);
        for (uint32_t i : v)
            putDword(out, i);
    }
    finish(out, stream);
    return true;
}

bool cookConvexMesh(const ConvexMeshDesc& desc, Stream& stream)
{
    if (desc.points == nullptr || desc.numVertices < 3 || desc.numVertices > kMaxVertices ||
        desc.pointStrideBytes < 12)
        return false;
    btAlignedObjectArray<Vec3> points;
    for (uint32_t i = 0; i < desc.numVertices; ++i)
    {
        Vec3 p;
        if (!readPoint(desc.points, desc.pointStrideBytes, i, p))
            return false;
        points.push_back(p);
    }
    if ((desc.flags & kConvexComputeConvex) != 0)
    {
        btAlignedObjectArray<Vec3> hull;
        if (!computeHull(points, &hull, nullptr, nullptr))
            return false;
        points = hull;
    }
    btAlignedObjectArray<uint8_t> out;
    putDword(out, kTagConvexMesh);
    putDword(out, kCookedVersion);
    putDword(out, uint32_t(points.size()));
    putDword(out, 0);
    for (int i = 0; i < points.size(); ++i)
    {
        putFloat(out, points[i].x);
        putFloat(out, points[i].y);
        putFloat(out, points[i].z);
    }
    finish(out, stream);
    return true;
}

// -------------------------------------------------------------------- meshes

TriangleMeshImpl::~TriangleMeshImpl()
{
    delete m_bvh;
    delete m_array;
}

void TriangleMeshImpl::build()
{
    m_array =
        new btTriangleIndexVertexArray(int(m_indices.size() / 3), reinterpret_cast<int*>(&m_indices[0]),
                                       3 * sizeof(uint32_t), m_points.size(), &m_points[0].x, sizeof(Vec3));
    m_bvh = new btBvhTriangleMeshShape(m_array, true, true);
}

TriangleMesh* SdkImpl::createTriangleMesh(const Stream& stream)
{
    auto* mesh = new TriangleMeshImpl();
    btAlignedObjectArray<uint32_t> indices;
    if (!readCooked(stream, kTagTriangleMesh, mesh->m_points, mesh->m_indices))
    {
        delete mesh;
        report(kDebugWarning, "The stream holds no complete cooked triangle mesh", __FILE__, __LINE__);
        return nullptr;
    }
    mesh->build();
    m_triangleMeshes.push_back(mesh);
    return mesh;
}

ConvexMesh* SdkImpl::createConvexMesh(const Stream& stream)
{
    auto* mesh = new ConvexMeshImpl();
    btAlignedObjectArray<uint32_t> none;
    if (!readCooked(stream, kTagConvexMesh, mesh->m_points, none) ||
        !computeHull(mesh->m_points, nullptr, &mesh->m_planes, &mesh->m_volume))
    {
        delete mesh;
        report(kDebugWarning, "The stream holds no complete cooked convex mesh", __FILE__, __LINE__);
        return nullptr;
    }
    m_convexMeshes.push_back(mesh);
    return mesh;
}

void SdkImpl::releaseTriangleMesh(TriangleMesh& mesh)
{
    auto* impl = static_cast<TriangleMeshImpl*>(&mesh);
    if (m_triangleMeshes.findLinearSearch(impl) == m_triangleMeshes.size() || impl->m_released)
        return;
    impl->m_released = true;
    meshUnused(nullptr, impl);
}

void SdkImpl::releaseConvexMesh(ConvexMesh& mesh)
{
    auto* impl = static_cast<ConvexMeshImpl*>(&mesh);
    if (m_convexMeshes.findLinearSearch(impl) == m_convexMeshes.size() || impl->m_released)
        return;
    impl->m_released = true;
    meshUnused(impl, nullptr);
}

void SdkImpl::meshUnused(ConvexMeshImpl* convex, TriangleMeshImpl* triangles)
{
    if (convex != nullptr && convex->m_released && convex->m_refs == 0)
    {
        m_convexMeshes.remove(convex);
        delete convex;
    }
    if (triangles != nullptr && triangles->m_released && triangles->m_refs == 0)
    {
        m_triangleMeshes.remove(triangles);
        delete triangles;
    }
}

CcdSkeleton* SdkImpl::createCCDSkeleton(const SimpleTriangleMesh& mesh)
{
    if (mesh.points == nullptr || mesh.numVertices == 0 || mesh.pointStrideBytes < 12)
    {
        report(kDebugWarning, "Continuous-collision skeleton needs points", __FILE__, __LINE__);
        return nullptr;
    }
    auto* skeleton = new CcdSkeleton();
    m_skeletons.push_back(skeleton);
    return skeleton;
}

void SdkImpl::releaseCCDSkeleton(CcdSkeleton& skeleton)
{
    int index = m_skeletons.findLinearSearch(&skeleton);
    if (index == m_skeletons.size())
        return;
    m_skeletons.removeAtIndex(index);
    delete &skeleton;
}

void SdkImpl::releaseMeshes()
{
    for (int i = 0; i < m_convexMeshes.size(); ++i)
        delete m_convexMeshes[i];
    for (int i = 0; i < m_triangleMeshes.size(); ++i)
        delete m_triangleMeshes[i];
    for (int i = 0; i < m_skeletons.size(); ++i)
        delete m_skeletons[i];
    m_convexMeshes.clear();
    m_triangleMeshes.clear();
    m_skeletons.clear();
}

} // namespace PhysicsKit

/*
 * Gathers world-space geometry for a scene's named renderers and hands it to OcclusionKit to bake
 * visibility data. Static objects contribute bounding boxes, occluders contribute their triangles,
 * and both widen the box that the cell grid divides. Each renderer goes from its instance ID
 * through its transform chain and mesh to a flat list of corners. An object's position in the
 * request is its identity throughout: the baked user index, the owner of an occluder triangle and
 * the reference list stored in the scene must all agree on it. The scene is changed only after the
 * whole bake has succeeded.
 */
#include "tools/playerdata/VisibilityBake.h"

#include "External/OcclusionKit/OcclusionKit.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "tools/playerdata/BuiltinMeshes.h"
#include "tools/playerdata/BuiltinResources.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// The most nested transform chain followed before giving up (a loop).
const int kMaxTransformDepth = 256;

// Composes the local position, rotation and scale of the transform and its ancestors into one
// matrix. On false, out is left unwritten.
bool WorldMatrix(Transform& transform, Matrix4x4f& out)
{
    Matrix4x4f world;
    world.SetTRS(transform.GetLocalPosition(), transform.GetLocalRotation(), transform.GetLocalScale());
    Transform* parent = transform.GetParent();
    // Walks from the nearest parent to the root, each parent's matrix being the left operand. A
    // chain of 256 parents is accepted and one more gives false, which is also how a parent loop
    // ends.
    for (int depth = 0; parent != nullptr; ++depth)
    {
        if (depth >= kMaxTransformDepth)
            return false;
        Matrix4x4f local;
        local.SetTRS(parent->GetLocalPosition(), parent->GetLocalRotation(), parent->GetLocalScale());
        local *= world;
        world = local;
        parent = parent->GetParent();
    }
    out = world;
    return true;
}

// A renderer's geometry in world space: its triangles' corners.
struct WorldGeometry
{
    std::vector<Vector3f> corners; // three per triangle
};

// The mesh's positions and the triangles of the wanted sub-meshes (all when
// subsets is empty), from a mesh in memory or a built-in primitive.
bool MeshTriangles(int meshID, const std::vector<uint32_t>& subsets, std::vector<Vector3f>& positions,
                   std::vector<uint32_t>& indices)
{
    if (Mesh* mesh = dynamic_pptr_cast<Mesh>(Object::IDToPointer(meshID)))
    {
        VertexData& data = mesh->GetVertexData();
        const uint32_t count = mesh->GetVertexCount();
        positions.resize(count);
        StrideIterator<Vector3f> it = data.MakeVertexIterator();
        for (uint32_t i = 0; i < count; ++i)
            positions[i] = it[i];
        const int subMeshes = mesh->GetSubMeshCount();
        // The sub-meshes share one vertex array, so their index lists can simply be appended to
        // each other.
        std::vector<uint32_t> wanted = subsets;
        if (wanted.empty())
            for (int i = 0; i < subMeshes; ++i)
                wanted.push_back(uint32_t(i));
        for (uint32_t subset : wanted)
        {
            dynamic_array<UInt32> triangles(kMemSerializationTemp);
            if (int(subset) >= subMeshes || !mesh->GetTriangles(triangles, int(subset)))
                return false;
            indices.insert(indices.end(), triangles.begin(), triangles.end());
        }
    }
    else
    {
        // A primitive of the built-in resources, which are written after the
        // description.
        int fileIndex = -1, pathID = 0;
        // The primitive is recognised by the file its ID maps to, comparing the last path
        // component without regard to case. The tests that follow depend on their order, as pathID
        // is filled in just before MakePrimitiveSource uses it. A primitive with chosen subsets is
        // refused.
        const std::string path = GetPersistentManager().GetPathNameOfInstanceID(meshID);
        MeshSource source;
        const char* name = nullptr;
        if (CompareCaseInsensitive(PathLastComponent(path), PathLastComponent(kDefaultResourcesPath)) != 0 ||
            !GetPersistentManager().InstanceIDToFileIndexAndLocalID(meshID, fileIndex, pathID) ||
            !MakePrimitiveSource(pathID, source, name) || !subsets.empty())
            return false;
        positions.assign(source.positions.begin(), source.positions.end());
        indices.assign(source.indices.begin(), source.indices.end());
    }
    // Callers index positions without a check of their own, so an index out of range fails the
    // whole mesh.
    for (uint32_t index : indices)
        if (index >= positions.size())
            return false;
    // A mesh without triangles counts as a failure, which guarantees callers at least one corner.
    return !indices.empty();
}

// Fills out with the renderer's triangles in world space. The error is only the end of a sentence;
// the caller puts "static object 2 " or "occluder 0 " in front of it.
bool RendererGeometry(int rendererID, WorldGeometry& out, std::string& error)
{
    Renderer* renderer = dynamic_pptr_cast<Renderer>(Object::IDToPointer(rendererID));
    GameObject* go = renderer != nullptr ? renderer->GetGameObjectPtr() : nullptr;
    if (go == nullptr)
    {
        error = "names no renderer of a game object";
        return false;
    }
    Transform* transform = go->QueryComponent<Transform>();
    MeshFilter* filter = go->QueryComponent<MeshFilter>();
    Matrix4x4f world;
    if (transform == nullptr || !WorldMatrix(*transform, world))
    {
        error = "names a renderer without a usable transform";
        return false;
    }
    std::vector<Vector3f> positions;
    std::vector<uint32_t> indices;
    if (filter == nullptr ||
        !MeshTriangles(filter->GetSharedMesh().GetInstanceID(), renderer->GetSubsetIndices(), positions, indices))
    {
        error = "names a renderer without a mesh of triangles";
        return false;
    }
    out.corners.clear();
    // Indices are expanded into separate corners, so a vertex shared by several triangles is
    // transformed and stored once for each use.
    for (uint32_t index : indices)
        out.corners.push_back(world.MultiplyPoint3(positions[index]));
    return true;
}

void Store(const Vector3f& v, float out[3])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
} // namespace

bool BakeSceneVisibility(const VisibilityRequest& request, std::string& error)
{
    if (request.scene == nullptr)
    {
        error = "'visibility' belongs to a Scene";
        return false;
    }
    OcclusionKit::BakeInput input;
    // Starts inverted so that the first point sets both ends. Static objects and occluders both
    // grow this box, so the grid covers them all.
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    auto grow = [&](const Vector3f& p) {
        const float v[3] = {p.x, p.y, p.z};
        for (int axis = 0; axis < 3; ++axis)
        {
            lo[axis] = std::min(lo[axis], v[axis]);
            hi[axis] = std::max(hi[axis], v[axis]);
        }
    };
    std::vector<PPtr<Renderer>> objects;
    for (size_t i = 0; i < request.statics.size(); ++i)
    {
        WorldGeometry geometry;
        std::string why;
        if (!RendererGeometry(request.statics[i], geometry, why))
        {
            error = "static object " + std::to_string(i) + " " + why;
            return false;
        }
        OcclusionKit::BakeObject object;
        object.userIndex = uint32_t(i);
        // front() relies on RendererGeometry never succeeding with an empty list. The box is taken
        // from transformed corners, so it is aligned to the world axes even for a rotated object.
        Vector3f min = geometry.corners.front(), max = min;
        for (const Vector3f& p : geometry.corners)
        {
            min = Vector3f(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
            max = Vector3f(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
            grow(p);
        }
        Store(min, object.min);
        Store(max, object.max);
        input.objects.push_back(object);
        PPtr<Renderer> reference;
        reference.SetInstanceID(request.statics[i]);
        // Added once per static object in request order, so entry i here matches userIndex i in
        // the baked data.
        objects.push_back(reference);
    }
    for (size_t i = 0; i < request.occluders.size(); ++i)
    {
        WorldGeometry geometry;
        std::string why;
        if (!RendererGeometry(request.occluders[i], geometry, why))
        {
            error = "occluder " + std::to_string(i) + " " + why;
            return false;
        }
        // An occluder that is also a static object never hides itself.
        const auto self = std::find(request.statics.begin(), request.statics.end(), request.occluders[i]);
        // With statics [@3 @4] and occluders [@4] the owner is 1, the position of @4 among the
        // statics; an occluder that is not a static object gets -1.
        const int owner = self == request.statics.end() ? -1 : int(self - request.statics.begin());
        for (size_t c = 0; c + 2 < geometry.corners.size(); c += 3)
        {
            OcclusionKit::Triangle triangle;
            Store(geometry.corners[c], triangle.a);
            Store(geometry.corners[c + 1], triangle.b);
            Store(geometry.corners[c + 2], triangle.c);
            triangle.owner = owner;
            input.occluders.push_back(triangle);
            grow(geometry.corners[c]);
            grow(geometry.corners[c + 1]);
            grow(geometry.corners[c + 2]);
        }
    }
    // From here on at least one object has grown the bounds, so lo and hi hold real coordinates.
    if (input.objects.empty())
    {
        error = "'visibility' names no static object";
        return false;
    }
    for (int axis = 0; axis < 3; ++axis)
    {
        // Tested before the division below, which needs a count above zero.
        if (request.cells[axis] == 0)
        {
            error = "'visibility' needs at least one cell along each axis";
            return false;
        }
        // A flat scene has no extent along one axis; the minimum of 0.01 keeps its cell size above
        // zero. An extent of 20 over 4 cells gives cells of 5.
        const float extent = std::max(hi[axis] - lo[axis], 0.01f);
        input.origin[axis] = lo[axis];
        input.cellCount[axis] = request.cells[axis];
        input.cellSize[axis] = extent / float(request.cells[axis]);
    }
    const std::vector<uint8_t> bytes = OcclusionKit::BakeDataSet(input);
    if (bytes.empty())
    {
        error = "the visibility data do not fit the data format's limits";
        return false;
    }
    // The data and the reference list are set together, since the user indices in the data refer
    // to places in that list.
    request.scene->SetPVSData(bytes);
    request.scene->SetPVSObjects(objects);
    return true;
}

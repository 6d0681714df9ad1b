#include "Runtime/Filters/Mesh/CollisionMeshData.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Utilities/VertexWelding.h"

bool ExtractCollisionData(const Mesh& mesh, dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices,
                          dynamic_array<int>& remap)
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
    WeldVertices(positions, triangles, remap);
    if (!indices.resize_no_init(triangles.size()))
        return false;
    for (uint32_t i = 0; i < triangles.size(); ++i)
        indices[i] = uint16_t(triangles[i]);
    return true;
}

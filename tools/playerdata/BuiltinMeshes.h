// The nine primitive meshes of the built-in resources (sphere, cube,
// cylinder, plane, capsule and the "New-" variants), generated in code with
// normals, first UVs and tangents, one sub-mesh each.
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "tools/playerdata/BuiltinResources.h"

#include <cstdint>
#include <vector>

class Mesh;

// Vertex arrays of one mesh (empty arrays: channel absent) and its
// triangle list.
struct MeshSource
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uv;
    std::vector<Vector4f> tangents;
    std::vector<uint16_t> indices;
    // Where each sub-mesh after the first starts in indices (ascending);
    // empty: one sub-mesh of every index.
    std::vector<uint32_t> subMeshStarts;
};

// Tangents from the positions, normals and UVs (w: the handedness).
void ComputeTangents(MeshSource& source);
// Fills mesh with the source: its vertex data, index buffer, sub-meshes
// (each with its own bounds) and bounds.
void FillMeshFromSource(Mesh& mesh, const MeshSource& source);

// The primitive's source for a path ID of the table; false for others.
bool MakePrimitiveSource(int pathID, MeshSource& source, const char*& name);

// The built-in asset rows of the nine primitives, in ascending path ID.
void AppendBuiltinMeshAssets(std::vector<BuiltinAsset>& assets);

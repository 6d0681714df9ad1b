// Merges several meshes (one sub-mesh of each, under a matrix each) into one
// output mesh: all their vertices, the union of their channels, their skins
// with bone indices shifted past the bind poses placed before them, and one
// sub-mesh per input or a single merged one.
//
// When every input sub-mesh is a triangle strip the result is strips joined
// by degenerate triangles; otherwise strips are unrolled and the result is
// triangle lists. Inputs without a mesh are skipped. Errors are logged and
// leave the output as it was (only its skin caches are cleared).
#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/dynamic_array.h"

class Mesh;

struct MeshCombineItem
{
    Mesh* mesh = nullptr;
    int subMeshIndex = 0;
    Matrix4x4f transform = Matrix4x4f(Matrix4x4f::kIdentity);
};

// mergeAll: one sub-mesh for everything; applyTransforms: positions by each
// item's matrix, normals and tangents by its 3x3 with normalised columns
// (otherwise everything is copied and the matrices are ignored).
void CombineMeshes(const dynamic_array<MeshCombineItem>& items, Mesh& output, bool mergeAll, bool applyTransforms);

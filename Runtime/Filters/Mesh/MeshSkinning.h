// CPU skinning helpers shared by the mesh: smooth normals from triangles and
// the guarded normalisation the mesh, line and particle code use.
//
// The skinning jobs themselves come with the skinned renderer.
#pragma once

#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

// 1 / sqrt(x), or 0 for x = 0 (a zero vector stays zero instead of turning
// into NaNs).
float InvSqrtOrZero(float x);
// v scaled to unit length, or the zero vector when v is zero.
Vector3f NormalizeOrZero(const Vector3f& v);

// Per-vertex normals as the normalised sum of the unnormalised face normals
// (p1 - p0) x (p2 - p0) of the triangles using the vertex, so larger
// triangles weigh more. A vertex used by no triangle gets (0, 0, 0); a
// triangle with an index not below vertexCount is skipped.
void CalculateSmoothNormals(StrideIterator<Vector3f> positions, const uint32_t* triangles, uint32_t vertexCount,
                            uint32_t triangleCount, StrideIterator<Vector3f> normals);

// The input the physics kit's cooking takes from a mesh: every position, and
// every sub-mesh's triangles as 16-bit indices (strips unrolled), with
// vertices at exactly equal positions welded into one (the first kept).
#pragma once

#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Mesh;

// False for a mesh without vertices. remap receives each input vertex's
// index among the welded positions.
bool ExtractCollisionData(const Mesh& mesh, dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices,
                          dynamic_array<int>& remap);

// Merges vertices with exactly equal positions (and equal skin data, when
// given), found through a hash of the positions' bit patterns.
//
// remap receives, for every original vertex, the index of the vertex it was
// merged into. When nothing merges the function returns false and changes
// nothing but remap; otherwise positions (and skin) shrink to the kept
// vertices in first-seen order and every triangle index is rewritten.
// Triangle indices must lie below the vertex count and skin must have one
// entry per vertex; otherwise an error is reported and nothing changes.
#pragma once

#include "Runtime/Math/SkinningKernels.h" // BoneInfluence
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<BoneInfluence>* skin,
                  dynamic_array<uint32_t>& triangles, dynamic_array<int>& remap);
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint32_t>& triangles, dynamic_array<int>& remap);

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

#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// The skin data of one vertex: four weights and the bones they belong to.
struct BoneInfluence
{
    float weight[4];
    int32_t boneIndex[4];
};

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<BoneInfluence>* skin,
                  dynamic_array<uint32_t>& triangles, dynamic_array<int>& remap);
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint32_t>& triangles, dynamic_array<int>& remap);

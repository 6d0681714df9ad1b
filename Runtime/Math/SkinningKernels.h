// Skinning kernels: deform vertices by a blend of one, two or four bone
// matrices from a palette (built with MatrixTripleProductArray).
//
// Input and output share one layout and stride, parts back to back:
//   position 12 bytes, normal 12 (members with normals), pass-through block of
//   8 or 16 bytes (texture coordinates, copied as raw bytes), tangent 16
//   (members with tangents).
// Strides: 20 or 28 (positions), 32 or 40 (with normals), 48 or 56 (with
// normals and tangents).
//
// For each vertex the matrix M = sum of weight[j] * palette[boneIndex[j]] is
// blended first (weights used as given: not normalised, clamped or sorted; a
// zero weight still reads its bone), then each channel is transformed once:
// position as (M * (x, y, z, 1)).xyz, normal and tangent xyz by M's upper-left
// 3x3, tangent w copied. Nothing is renormalised and row 3 of the bone matrices
// is never used.
//
// Bone indices are not checked: every index must lie inside the palette (the
// skinning dispatcher validates mesh data). The kernels hold no state, allocate
// nothing, need only 4-byte alignment and write exactly count * stride bytes.
#pragma once

#include <cstdint>

class Matrix4x4f;

// Influence record of a vertex skinned by two bones.
struct TwoBoneInfluence
{
    float weight[2];
    int32_t boneIndex[2];
};

// Influence record of a vertex skinned by four bones.
struct BoneInfluence
{
    float weight[4];
    int32_t boneIndex[4];
};

static_assert(sizeof(TwoBoneInfluence) == 16, "two-bone records are 16 bytes");
static_assert(sizeof(BoneInfluence) == 32, "four-bone records are 32 bytes");

// Arguments: bone palette, first input vertex, input end (input + count *
// stride; the kernel stops when its input pointer reaches it), the first
// vertex's influence record (an int32 bone index, a TwoBoneInfluence or a
// BoneInfluence per vertex), first output vertex.
typedef void (*SkinVerticesKernel)(const Matrix4x4f* palette, const void* input, const void* inputEnd,
                                   const void* influences, void* output);

enum
{
    kSkinVerticesKernelCount = 18,
};

// Six members per bone count (1, 2, then 4 bones per vertex); within each six:
// positions with an 8- then a 16-byte block, positions and normals (8, 16),
// positions, normals and tangents (8, 16). Entry = 6 * group + 2 * channels +
// (block == 16).
extern const SkinVerticesKernel kSkinVerticesKernels[kSkinVerticesKernelCount];

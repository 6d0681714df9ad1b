/*
 * Skins vertices by a weighted sum of bone matrices and holds the allocation and normal helpers
 * used around that work. SkinMeshOnCPU offers a record to SkinMeshVectorised first; a false answer
 * means nothing was written, and SkinMeshGeneric then does the job. Both paths test the vertex
 * count, skin data and matrices before touching memory, but use bone indices unchecked.
 * AllocateBoneMatrices supplies the matrix block a record needs and ReleaseBoneMatrices takes it
 * back.
 */
#include "Runtime/Filters/Mesh/MeshSkinning.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/SkinningKernels.h"

#include <algorithm>
#include <cstring>

namespace
{
// The upper 3x4 part of the blended matrix, column-major (12 floats), summed
// in the record's bone order exactly as the vector kernels do, so both paths
// give the same bits.
template <int kBones>
inline void BlendMatrix(const Matrix4x4f* bones, const unsigned char* skin, int vertex, float* m)
{
    if constexpr (kBones == 1)
    {
        int32_t bone;
        // Copied out bytewise, so the skin data needs no particular alignment.
        std::memcpy(&bone, skin + size_t(vertex) * 4, 4);
        const float* b = bones[bone].GetPtr();
        // Drops every fourth float of the source: row 1 of the translation column moves from b[13]
        // to m[10].
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r)
                m[c * 3 + r] = b[c * 4 + r];
    }
    else if constexpr (kBones == 2)
    {
        TwoBoneInfluence in;
        std::memcpy(&in, skin + size_t(vertex) * sizeof(in), sizeof(in));
        const float* b0 = bones[in.boneIndex[0]].GetPtr();
        const float* b1 = bones[in.boneIndex[1]].GetPtr();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r)
            {
                // Weights are used as given: 0.5 and 0.25 would shrink the matrix to three
                // quarters, since nothing here divides by their sum.
                float v = b0[c * 4 + r] * in.weight[0];
                v += b1[c * 4 + r] * in.weight[1];
                m[c * 3 + r] = v;
            }
    }
    else
    {
        BoneInfluence in;
        std::memcpy(&in, skin + size_t(vertex) * sizeof(in), sizeof(in));
        // All four matrices are read even where a weight is 0, so unused slots still need a valid
        // bone index.
        const float* b[4] = {bones[in.boneIndex[0]].GetPtr(), bones[in.boneIndex[1]].GetPtr(),
                             bones[in.boneIndex[2]].GetPtr(), bones[in.boneIndex[3]].GetPtr()};
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r)
            {
                float v = b[0][c * 4 + r] * in.weight[0];
                v += b[1][c * 4 + r] * in.weight[1];
                v += b[2][c * 4 + r] * in.weight[2];
                v += b[3][c * 4 + r] * in.weight[3];
                m[c * 3 + r] = v;
            }
    }
}

// Reads the whole vector before writing, so in and out may be the same address. With no rotation
// and a translation of (5, 0, 0), the point (1, 2, 3) becomes (6, 2, 3), while a direction stays
// (1, 2, 3).
inline void Transform3(const float* m, const unsigned char* in, unsigned char* out, bool point)
{
    float v[3];
    std::memcpy(v, in, sizeof v);
    float o[3];
    for (int r = 0; r < 3; ++r)
    {
        // The order of these additions is part of the result: another grouping could round
        // differently and break bit equality with the vector kernels.
        float s = m[r] * v[0] + m[3 + r] * v[1];
        s = s + m[6 + r] * v[2];
        if (point)
            s = s + m[9 + r];
        o[r] = s;
    }
    std::memcpy(out, o, sizeof o);
}

enum Channels
{
    kPositions,
    kNormals,
    kNormalsAndTangents,
};

// Bone count and channels are template arguments, so their branches are settled at compile time,
// not per vertex. Input and output advance by their own strides, which may differ here, unlike in
// the vectorised path.
template <int kBones, int kChannels>
void SkinVertices(const SkinRecord& r)
{
    const unsigned char* in = static_cast<const unsigned char*>(r.inVertices);
    unsigned char* out = static_cast<unsigned char*>(r.outVertices);
    const unsigned char* skin = static_cast<const unsigned char*>(r.skinData);
    const Matrix4x4f* bones = r.boneMatrices;
    float m[12];
    for (int i = 0; i < r.vertexCount; ++i)
    {
        BlendMatrix<kBones>(bones, skin, i, m);
        Transform3(m, in, out, true);
        if constexpr (kChannels != kPositions)
            Transform3(m, in + r.normalOffset, out + r.normalOffset, false);
        if (r.copySize > 0)
            std::memcpy(out + r.copyOffset, in + r.copyOffset, size_t(r.copySize));
        if constexpr (kChannels == kNormalsAndTangents)
        {
            Transform3(m, in + r.tangentOffset, out + r.tangentOffset, false);
            // The fourth float of the tangent keeps its exact bits.
            std::memcpy(out + r.tangentOffset + 12, in + r.tangentOffset + 12, 4);
        }
        in += r.inStride;
        out += r.outStride;
    }
}

// Normals are tested first, so a record asking for tangents alone takes the positions-only case.
template <int kBones>
void SkinGeneric(const SkinRecord& r)
{
    if (!r.skinNormals)
        SkinVertices<kBones, kPositions>(r);
    else if (r.skinTangents)
        SkinVertices<kBones, kNormalsAndTangents>(r);
    else
        SkinVertices<kBones, kNormals>(r);
}

// One hint per 32 bytes: 100 bytes give four, at 0, 32, 64 and 96. Results do not depend on it.
void Prefetch(const void* start, size_t bytes)
{
    const char* p = static_cast<const char*>(start);
    for (size_t at = 0; at < bytes; at += 32)
        __builtin_prefetch(p + at);
}
} // namespace

void SkinMeshGeneric(SkinRecord& record)
{
    if (record.vertexCount <= 0 || record.skinData == nullptr || record.boneMatrices == nullptr)
        return;
    switch (record.bonesPerVertex)
    {
    case 1:
        SkinGeneric<1>(record);
        break;
    case 2:
        SkinGeneric<2>(record);
        break;
    case 4:
        SkinGeneric<4>(record);
        break;
    default:
        break;
    }
}

// Every false return comes before any write, so the caller can run the generic path on the same
// record. True does not mean vertices were skinned: an empty record that fits the layout also ends
// with true.
bool SkinMeshVectorised(SkinRecord& record)
{
    if (record.copySize != 8 && record.copySize != 16)
        return false;
    if (record.skinTangents && !record.skinNormals)
        return false;
    const int channels = !record.skinNormals ? 0 : record.skinTangents ? 2 : 1;
    // The kernels have a fixed layout: position, normal, the copied block,
    // tangent, with nothing in between.
    const int normalBytes = channels >= 1 ? 12 : 0;
    // With normals, tangents and 16 copied bytes this is 12 + 12 + 16 + 16 = 56, the copied block
    // starting at 24 and the tangent at 40.
    const int stride = 12 + normalBytes + record.copySize + (channels == 2 ? 16 : 0);
    if (record.inStride != stride || record.outStride != stride || record.copyOffset != 12 + normalBytes)
        return false;
    if (channels >= 1 && record.normalOffset != 12)
        return false;
    if (channels == 2 && record.tangentOffset != record.copyOffset + record.copySize)
        return false;

    int group;
    switch (record.bonesPerVertex)
    {
    case 1:
        group = 0;
        break;
    case 2:
        group = 1;
        break;
    case 4:
        group = 2;
        break;
    default:
        return true;
    }
    if (record.vertexCount <= 0 || record.skinData == nullptr || record.boneMatrices == nullptr)
        return true;
    Prefetch(record.boneMatrices, std::min<size_t>(size_t(record.boneCount) * 64, 4096));
    // Starts at the second vertex. The count test above keeps vertexCount - 1 from going negative,
    // which would turn huge as size_t; a single vertex prefetches nothing.
    Prefetch(static_cast<const char*>(record.inVertices) + record.inStride,
             std::min<size_t>(size_t(record.inStride) * size_t(record.vertexCount - 1), 512));
    // Each bone group has six kernels: three channel sets times two copy sizes. Two bones with
    // normals, tangents and 16 copied bytes give 6 + 4 + 1 = 11; the highest index is 17.
    const SkinVerticesKernel kernel = kSkinVerticesKernels[6 * group + 2 * channels + (record.copySize == 16)];
    const unsigned char* in = static_cast<const unsigned char*>(record.inVertices);
    kernel(record.boneMatrices, in, in + size_t(stride) * size_t(record.vertexCount), record.skinData,
           record.outVertices);
    return true;
}

void SkinMeshOnCPU(SkinRecord& record)
{
    if (!SkinMeshVectorised(record))
        SkinMeshGeneric(record);
}

// Overwrites the pointer without freeing, so a block the record already holds must be released
// first. The matrices are left for the caller to fill.
bool AllocateBoneMatrices(SkinRecord& record, int boneCount)
{
    record.boneMatrices = nullptr;
    if (boneCount <= 0)
        return false;
    record.boneMatrices = static_cast<Matrix4x4f*>(
        MallocAlignedWithLabel(size_t(boneCount) * sizeof(Matrix4x4f), 64, kMemSkinning, 0, __FILE__, __LINE__));
    return record.boneMatrices != nullptr;
}

void ReleaseBoneMatrices(SkinRecord& record)
{
    if (record.boneMatrices != nullptr)
        FreeWithLabel(record.boneMatrices, kMemSkinning);
    // With the pointer cleared, a second release does nothing and skinning the record is skipped.
    record.boneMatrices = nullptr;
}

// Also drops the bone pointer without freeing it, so ReleaseBoneMatrices has to come first.
void ClearSkinRecord(SkinRecord& record)
{
    std::memset(static_cast<void*>(&record), 0, sizeof(record));
}

void* AllocateSkinScratch(size_t bytes, size_t align)
{
    return MallocAlignedWithLabel(bytes, align, kMemSkinning, 0, __FILE__, __LINE__);
}

void FreeSkinScratch(void* block)
{
    // Must name the label AllocateSkinScratch allocated under.
    FreeWithLabel(block, kMemSkinning);
}

float InvSqrtOrZero(float x)
{
    return x == 0.0f ? 0.0f : InvSqrt(x);
}

// (3, 0, 4) has squared length 25 and is scaled by 0.2 to (0.6, 0, 0.8). Components near 1e-30
// square to zero in a float, so such a vector also becomes zero.
Vector3f NormalizeOrZero(const Vector3f& v)
{
    return v * InvSqrtOrZero(SqrMagnitude(v));
}

void CalculateSmoothNormals(StrideIterator<Vector3f> positions, const uint32_t* triangles, uint32_t vertexCount,
                            uint32_t triangleCount, StrideIterator<Vector3f> normals)
{
    // The sums start from zero, and positions are read afterwards, so the two streams must not
    // overlap.
    for (uint32_t i = 0; i < vertexCount; ++i)
        normals[i] = Vector3f(0.0f, 0.0f, 0.0f);
    for (uint32_t t = 0; t < triangleCount; ++t)
    {
        const uint32_t a = triangles[3 * t], b = triangles[3 * t + 1], c = triangles[3 * t + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue;
        const Vector3f p0 = positions[a];
        // Its length is twice the triangle's area: edges (2, 0, 0) and (0, 1, 0) give (0, 0, 2). A
        // degenerate triangle adds nothing, and reversed winding flips the sign.
        const Vector3f face = Cross(positions[b] - p0, positions[c] - p0);
        normals[a] = normals[a] + face;
        normals[b] = normals[b] + face;
        normals[c] = normals[c] + face;
    }
    // Needs its own pass, since a vertex's sum is complete only after the last triangle.
    for (uint32_t i = 0; i < vertexCount; ++i)
        normals[i] = NormalizeOrZero(normals[i]);
}

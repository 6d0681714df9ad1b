// CPU skinning: the skinning job record (SkinRecord), the generic kernels
// that define the results, the vectorised path over the maths library's
// kernels, the bone-matrix block of a job, and the smooth-normal helpers the
// mesh, line and particle code share.
//
// A job skins vertexCount vertices of one interleaved stream: position (3
// floats) at offset 0, then the normal (3 floats), the channels copied
// unchanged and the tangent (4 floats) last; the record gives the offsets and
// sizes, so input and output have the same layout. Per vertex the blended
// matrix M = sum of weight x bone matrix (one, two or four bones) moves the
// position (R x p + t), turns the normal and the tangent's xyz by R (not
// renormalised), keeps the tangent's w and copies the channels in between.
//
// Every bone index must be below the bone count: the skinned renderer checks
// the mesh before it prepares a job. Runs on the calling thread; a job touches
// only its record, its input and its output.
#pragma once

#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

class Matrix4x4f;

struct SkinRecord
{
    int bonesPerVertex;      // 1, 2 or 4; anything else skins nothing
    const void* skinData;    // int32 / TwoBoneInfluence / BoneInfluence per vertex
    int boneCount;
    const void* inVertices;  // first byte of the source vertices
    void* outVertices;       // first byte of the destination
    int inStride;
    int outStride;
    int copyOffset;          // first byte copied unchanged
    int copySize;            // bytes copied unchanged per vertex (multiple of 4)
    int normalOffset;
    int tangentOffset;
    bool skinNormals;
    bool skinTangents;
    int vertexCount;
    const VertexData* vertexData; // the mesh's vertex data
    Matrix4x4f* boneMatrices;     // boneCount column-major matrices, 64-byte aligned
    uint8_t flag;                 // always 0
};

// Vectorised when the record allows it, else generic.
void SkinMeshOnCPU(SkinRecord& record);
// The generic kernels: bones per vertex (1, 2, 4) x (positions; positions and
// normals; positions, normals and tangents). Without skinNormals only the
// positions and the copied bytes are written: tangent bytes stay as they are.
void SkinMeshGeneric(SkinRecord& record);
// True when it handled the record: copy size 8 or 16, no tangents without
// normals, and strides that match the kernels' fixed layout. A bones-per-
// vertex value other than 1, 2 or 4 is handled by skinning nothing. Results
// are bit-equal to SkinMeshGeneric.
bool SkinMeshVectorised(SkinRecord& record);

// The record's bone block: boneCount x 64 bytes, 64-byte aligned, under the
// skinning label; false (no block) when boneCount is not positive or memory
// is short.
bool AllocateBoneMatrices(SkinRecord& record, int boneCount);
void ReleaseBoneMatrices(SkinRecord& record);
// Every field zero.
void ClearSkinRecord(SkinRecord& record);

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

// Scratch memory of the skinning code: on the stack up to kStackBytes, else
// a temporary block; aligned to align bytes either way.
template <size_t kStackBytes, size_t kAlign>
class SkinScratch
{
public:
    explicit SkinScratch(size_t bytes);
    ~SkinScratch();
    SkinScratch(const SkinScratch&) = delete;
    SkinScratch& operator=(const SkinScratch&) = delete;
    void* Get() const { return m_Data; }
    bool OnStack() const { return m_Heap == nullptr; }

private:
    alignas(kAlign) unsigned char m_Stack[kStackBytes];
    void* m_Heap = nullptr;
    void* m_Data = nullptr;
};

void* AllocateSkinScratch(size_t bytes, size_t align);
void FreeSkinScratch(void* block);

template <size_t kStackBytes, size_t kAlign>
SkinScratch<kStackBytes, kAlign>::SkinScratch(size_t bytes)
{
    if (bytes <= kStackBytes)
        m_Data = m_Stack;
    else
        m_Data = m_Heap = AllocateSkinScratch(bytes, kAlign);
}

template <size_t kStackBytes, size_t kAlign>
SkinScratch<kStackBytes, kAlign>::~SkinScratch()
{
    if (m_Heap != nullptr)
        FreeSkinScratch(m_Heap);
}

// Quantised, bit-packed storage of meshes and of quaternion curves.
//
// All layouts keep their values in m_Data as one little-endian bit stream:
// value k of width B occupies bits k*B .. k*B+B-1, least significant first.
// Floats are quantised over [m_Start, m_Start + m_Range]; integers are
// stored unsigned; a quaternion takes 32 bits (3-bit header naming the
// dropped largest component and its sign, then the other three in 9 or 10
// bits).
//
// Unpacking checks what it reads: the item count must fit in the bytes and
// the bit size (values of 0 bits: at most 2^20 of them), and no bit size
// above 32 is accepted; a failed unpack returns false and writes nothing.
#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/AnimationCurve.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <string>
#include <vector>

class Mesh;

struct PackedFloatVector
{
    UInt32 m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    dynamic_array<UInt8> m_Data{kMemGeometry};
    UInt8 m_BitSize = 0;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

struct PackedIntVector
{
    UInt32 m_NumItems = 0;
    dynamic_array<UInt8> m_Data{kMemGeometry};
    UInt8 m_BitSize = 0;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

struct PackedQuatVector
{
    UInt32 m_NumItems = 0;
    dynamic_array<UInt8> m_Data{kMemGeometry};

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
    }
};

struct PackedBitVector
{
    // Packs elementCount elements of itemsPerElement floats, elementStride
    // bytes apart. With adaptive the bit size grows by ceil(log2(range));
    // the result is clamped to 0..32.
    static void PackFloats(PackedFloatVector& vector, const float* source, int itemsPerElement, int elementStride,
                           int elementCount, int bitSize, bool adaptive);
    // Unpacks elementCount elements (-1: all items / itemsPerElement) from
    // item firstItem on.
    static bool UnpackFloats(const PackedFloatVector& vector, float* destination, int itemsPerElement,
                             int elementStride, int firstItem = 0, int elementCount = -1);
    static void PackInts(PackedIntVector& vector, const uint32_t* values, int count);
    static bool UnpackInts(const PackedIntVector& vector, uint32_t* destination);
    static void PackIndices(PackedIntVector& vector, const uint16_t* values, int count);
    static bool UnpackIndices(const PackedIntVector& vector, uint16_t* destination);
    static void PackQuaternions(PackedQuatVector& vector, const Quaternionf* values, int count);
    static bool UnpackQuaternions(const PackedQuatVector& vector, Quaternionf* destination);
    // Whether vector's items fit in its bytes (bit size at most 32); a
    // vector of 0-bit values holds at most kMaxZeroBitItems.
    static constexpr uint32_t kMaxZeroBitItems = 1u << 20;
    static bool IsConsistent(uint32_t numItems, uint32_t byteCount, uint32_t bitSize);
};

struct CompressedMesh
{
    PackedFloatVector m_Vertices;
    PackedFloatVector m_UV;
    PackedFloatVector m_BindPoses;
    PackedFloatVector m_Normals;
    PackedFloatVector m_Tangents;
    PackedIntVector m_Weights;
    PackedIntVector m_NormalSigns;
    PackedIntVector m_TangentSigns;
    PackedIntVector m_BoneIndices;
    PackedIntVector m_Triangles;
    PackedIntVector m_Colors;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_BindPoses, "m_BindPoses");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
        transfer.Transfer(m_Colors, "m_Colors");
    }

    // Packs the mesh at level (1 to 3; any other level packs positions,
    // UVs, normals and tangents with 0 bits).
    static void Compress(CompressedMesh& record, Mesh& mesh, int level);
    // Rebuilds the mesh's vertices, indices, bind poses and skin; false
    // (reported, the mesh left as it was) when the record is inconsistent.
    static bool Decompress(const CompressedMesh& record, Mesh& mesh);
};

// A rotation curve of an animation clip: the transform path below the
// animated root (empty: the root itself) and its curve. hash caches the
// curve's binding (0: not computed) and is not saved.
struct QuaternionCurve
{
    std::string path;
    AnimationCurveQuat curve;
    int hash = 0;

    static const char* GetTypeString() { return "QuaternionCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

struct CompressedAnimationCurve
{
    std::string m_Path;
    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int m_PreInfinity = 0;
    int m_PostInfinity = 0;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }

    // Key times as centisecond deltas from min(0, first time); in-slopes
    // alone when every key's slopes are equal, else in- then out-slopes.
    static void CompressQuaternionCurve(CompressedAnimationCurve& record, const QuaternionCurve& curve);
    // The base is not added back: negative key times do not survive. False
    // (reported with owner's name and the path, curve untouched) when the
    // record does not hold what it claims: value and time counts differ,
    // fewer than 4 slope floats a key, a bit size above 32 or fewer bytes
    // than the items need.
    static bool DecompressQuaternionCurve(const CompressedAnimationCurve& record, QuaternionCurve& curve,
                                          const char* owner = nullptr);
};

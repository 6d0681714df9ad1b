/*
 * Skins vertex streams with one template, SkinVertices, instantiated for each bone count, channel
 * set and pass-through block size; the table at the end exposes the instances by index. For each
 * vertex, SkinMatrix reads the influence record and blends the palette matrices it names, and the
 * loop then applies that one matrix to the channels present. Layout choices are settled at compile
 * time, so the loop does not test them per vertex.
 */
#include "Runtime/Math/SkinningKernels.h"

#include <cstddef>

#include "Runtime/Math/Float4.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
// The values are ordered so that >= kPositionNormal means normals are present. They also serve as
// the channel number in the kernel table's index.
enum Channels
{
    kPosition = 0,
    kPositionNormal = 1,
    kPositionNormalTangent = 2,
};

inline Columns4 Weighted(const Matrix4x4f& bone, float weight)
{
    const Columns4 c = LoadColumns(bone.GetPtr());
    const Float4 w = Splat(weight);
    return Columns4{c.c0 * w, c.c1 * w, c.c2 * w, c.c3 * w};
}

inline void Accumulate(Columns4& sum, const Matrix4x4f& bone, float weight)
{
    const Columns4 c = LoadColumns(bone.GetPtr());
    const Float4 w = Splat(weight);
    sum.c0 += c.c0 * w;
    sum.c1 += c.c1 * w;
    sum.c2 += c.c2 * w;
    sum.c3 += c.c3 * w;
}

// The skinning matrix of vertex k, blended in the order of the record's bones.
template <int kBones>
inline Columns4 SkinMatrix(const Matrix4x4f* palette, const unsigned char* influences, size_t k)
{
    if constexpr (kBones == 1)
    {
        int32_t bone;
        // A one-bone record is a bare index with no weight, so the palette matrix is used
        // unscaled. Copying with memcpy avoids any alignment demand on the record stream.
        std::memcpy(&bone, influences + k * sizeof(int32_t), sizeof(bone));
        return LoadColumns(palette[bone].GetPtr());
    }
    else if constexpr (kBones == 2)
    {
        TwoBoneInfluence record;
        std::memcpy(&record, influences + k * sizeof(record), sizeof(record));
        Columns4 m = Weighted(palette[record.boneIndex[0]], record.weight[0]);
        Accumulate(m, palette[record.boneIndex[1]], record.weight[1]);
        return m;
    }
    else
    {
        static_assert(kBones == 4, "one, two or four bones per vertex");
        BoneInfluence record;
        std::memcpy(&record, influences + k * sizeof(record), sizeof(record));
        Columns4 m = Weighted(palette[record.boneIndex[0]], record.weight[0]);
        // Float addition depends on order, so rearranging these calls can change the last bits of
        // the result.
        Accumulate(m, palette[record.boneIndex[1]], record.weight[1]);
        Accumulate(m, palette[record.boneIndex[2]], record.weight[2]);
        Accumulate(m, palette[record.boneIndex[3]], record.weight[3]);
        return m;
    }
}

template <int kBones, int kChannels, int kBlockBytes>
void SkinVertices(const Matrix4x4f* palette, const void* input, const void* inputEnd, const void* influences, void* output)
{
    // Position, normal, an 8-byte block and tangent give 12 + 12 + 8 + 16 = 48.
    constexpr size_t kStride = 12 + (kChannels >= kPositionNormal ? 12 : 0) + kBlockBytes +
                               (kChannels == kPositionNormalTangent ? 16 : 0);
    const unsigned char* in = static_cast<const unsigned char*>(input);
    const unsigned char* records = static_cast<const unsigned char*>(influences);
    unsigned char* out = static_cast<unsigned char*>(output);

    const ptrdiff_t span = static_cast<const unsigned char*>(inputEnd) - in;
    // The signed span turns an end before the start into zero vertices rather than a huge unsigned
    // count. A trailing partial vertex is dropped: 100 bytes at stride 48 make 2.
    const size_t count = span > 0 ? static_cast<size_t>(span) / kStride : 0;

    for (size_t k = 0; k < count; ++k)
    {
        const Columns4 m = SkinMatrix<kBones>(palette, records, k);
        const unsigned char* vertex = in + k * kStride;
        unsigned char* target = out + k * kStride;

        TransformPoint3(m, vertex, target);
        size_t at = 12;
        if constexpr (kChannels >= kPositionNormal)
        {
            TransformDirection3(m, vertex + at, target + at);
            at += 12;
        }
        // Texture coordinates as raw bytes, whatever their bit patterns.
        std::memcpy(target + at, vertex + at, kBlockBytes);
        // The tangent offset depends on the block: 32 after an 8-byte one, 40 after a 16-byte one.
        at += kBlockBytes;
        if constexpr (kChannels == kPositionNormalTangent)
            TransformTangent(m, vertex + at, target + at);
    }
}

// Within a group the block size varies fastest, then the channel set. Callers index by this order,
// so it must not change on its own.
#define SKIN_GROUP(bones)                                                                                       \
    &SkinVertices<bones, kPosition, 8>, &SkinVertices<bones, kPosition, 16>,                                   \
        &SkinVertices<bones, kPositionNormal, 8>, &SkinVertices<bones, kPositionNormal, 16>,                   \
        &SkinVertices<bones, kPositionNormalTangent, 8>, &SkinVertices<bones, kPositionNormalTangent, 16>
} // namespace

// Four bones (group 2) with normals (channels 1) and a 16-byte block is entry 6 * 2 + 2 * 1 + 1 =
// 15. An extra group fails to compile until the count is raised; a missing one would leave null
// entries.
const SkinVerticesKernel kSkinVerticesKernels[kSkinVerticesKernelCount] = {
    SKIN_GROUP(1),
    SKIN_GROUP(2),
    SKIN_GROUP(4),
};

#undef SKIN_GROUP

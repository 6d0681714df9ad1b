// Skinning kernels: every table member over random bones, influences and
// vertices against a double-precision reference, plus the weight and layout
// contracts.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "tests/Runtime/Math/KernelReference.h"
#include "tests/Runtime/Math/MathTestHelpers.h"
#include "Runtime/Math/SkinningKernels.h"

namespace
{
// Describes one interleaved vertex: a 12-byte position, an optional 12-byte normal, an opaque
// block of blockBytes, then an optional 16-byte tangent. The offsets used to build the input and
// to check the output both come from here.
struct SkinLayout
{
    int bones;
    bool normals;
    bool tangents;
    int blockBytes;

    // With normals, tangents and an 8-byte block this gives 12 + 12 + 8 + 16 = 48.
    size_t Stride() const { return 12 + (normals ? 12 : 0) + blockBytes + (tangents ? 16 : 0); }
    // A one-bone record is a bare 32-bit index without a weight; the others hold all weights
    // followed by all indices.
    size_t RecordBytes() const { return bones == 1 ? 4 : bones == 2 ? sizeof(TwoBoneInfluence) : sizeof(BoneInfluence); }
    size_t BlockOffset() const { return 12 + (normals ? 12 : 0); }
};

// Decodes a table position, so it must agree with the order of kSkinVerticesKernels. Member 16
// gives 16 / 6 = 2, four bones; (16 % 6) / 2 = 2, normals and tangents; and an even number, an
// 8-byte block. The three entries of kBones limit member to 0 through 17.
SkinLayout SkinLayoutOf(int member)
{
    static const int kBones[] = {1, 2, 4};
    // 0 is position only, 1 adds normals and 2 adds tangents as well, so tangents never occur
    // without normals.
    const int channels = (member % 6) / 2;
    return SkinLayout{kBones[member / 6], channels >= 1, channels == 2, (member % 2) ? 16 : 8};
}

constexpr int kPaletteSize = 6;

// Keeps the inputs next to the output so that the expected vertices can be recomputed from exactly
// what the kernel was given.
struct SkinRun
{
    std::vector<Matrix4x4f> palette;
    std::vector<unsigned char> input;
    std::vector<unsigned char> influences;
    std::vector<unsigned char> output;
};

// Influences for vertex k: bone indices spread over the palette, one repeated
// index and one zero weight among them; weights are not normalised.
void WriteInfluence(const SkinLayout& layout, size_t k, std::mt19937& rng, unsigned char* record)
{
    std::uniform_real_distribution<float> weight(0.0f, 0.8f);
    // Returning here also means the code below has at least two bones, which the write to bones[1]
    // relies on.
    if (layout.bones == 1)
    {
        const int32_t bone = static_cast<int32_t>(rng() % kPaletteSize);
        std::memcpy(record, &bone, 4);
        return;
    }
    float weights[4];
    int32_t bones[4];
    for (int j = 0; j < layout.bones; ++j)
    {
        weights[j] = weight(rng);
        bones[j] = static_cast<int32_t>(rng() % kPaletteSize);
    }
    // The two special cases run on different periods: vertices 0, 3, 6 repeat an index, vertices
    // 1, 5, 9 get a zero last weight, and vertex 9 has both.
    if (k % 3 == 0)
        bones[1] = bones[0];
    if (k % 4 == 1)
        weights[layout.bones - 1] = 0.0f;
    // BlendedBone reads the record back with the same offsets: indices start at byte 8 for two
    // bones and at byte 16 for four.
    std::memcpy(record, weights, 4 * layout.bones);
    std::memcpy(record + 4 * layout.bones, bones, 4 * layout.bones);
}

SkinRun RunSkinning(int member, size_t count, std::mt19937& rng)
{
    const SkinLayout layout = SkinLayoutOf(member);
    SkinRun run;
    run.palette.resize(kPaletteSize);
    for (Matrix4x4f& bone : run.palette)
        FillFloats(rng, bone.m_Data, 16, -2.0f, 2.0f); // row 3 random: it must not matter

    const size_t stride = layout.Stride();
    run.input.resize(count * stride);
    run.influences.resize(count * layout.RecordBytes());
    for (size_t k = 0; k < count; ++k)
    {
        unsigned char* v = run.input.data() + k * stride;
        float channels[6];
        FillFloats(rng, channels, 6, -10.0f, 10.0f);
        // Six floats are drawn even when only the position is stored, so the normal's values are
        // simply dropped for layouts without one.
        std::memcpy(v, channels, layout.normals ? 24 : 12);
        FillBytes(rng, v + layout.BlockOffset(), layout.blockBytes);
        if (layout.tangents)
        {
            float tangent[4];
            FillFloats(rng, tangent, 3, -1.0f, 1.0f);
            tangent[3] = (k % 2) ? -1.0f : 1.0f;
            std::memcpy(v + layout.BlockOffset() + layout.blockBytes, tangent, sizeof(tangent));
        }
        WriteInfluence(layout, k, rng, run.influences.data() + k * layout.RecordBytes());
    }
    // Overwrites the block of the first vertex, so it has to follow the loop that fills it with
    // random bytes. It also needs count to be at least 1.
    size_t patternCount;
    const uint32_t* patterns = FragileBitPatterns(patternCount);
    std::memcpy(run.input.data() + layout.BlockOffset(), patterns, layout.blockBytes);
    (void)patternCount;

    // The guard bytes past the last vertex must be in place before the kernel runs, as the caller
    // checks them afterwards.
    run.output.assign(count * stride + kGuardBytes, kGuardByte);
    // The kernel receives no count; the end pointer of the input bounds the work.
    kSkinVerticesKernels[member](run.palette.data(), run.input.data(), run.input.data() + count * stride,
                                 run.influences.data(), run.output.data());
    return run;
}

// Blends the matrices once per vertex, and the caller then applies the result to position, normal
// and tangent alike. A repeated index is added once for each of its weights.
RefMatrix BlendedBone(const SkinRun& run, const SkinLayout& layout, size_t k)
{
    const unsigned char* record = run.influences.data() + k * layout.RecordBytes();
    if (layout.bones == 1)
    {
        int32_t bone;
        std::memcpy(&bone, record, 4);
        return ToRef(run.palette[bone].m_Data);
    }
    float weights[4];
    int32_t bones[4];
    std::memcpy(weights, record, 4 * layout.bones);
    std::memcpy(bones, record + 4 * layout.bones, 4 * layout.bones);
    RefMatrix blended;
    for (int j = 0; j < layout.bones; ++j)
        AddWeighted(blended, run.palette[bones[j]].m_Data, weights[j]);
    return blended;
}
} // namespace

TEST(SkinningKernels, EveryMemberMatchesTheReference)
{
    std::mt19937 rng(31);
    for (int member = 0; member < kSkinVerticesKernelCount; ++member)
    {
        const SkinLayout layout = SkinLayoutOf(member);
        for (size_t count : {size_t(1), size_t(23)})
        {
            SCOPED_TRACE(::testing::Message() << "member " << member << " (" << layout.bones << " bones, stride "
                                              << layout.Stride() << "), " << count << " vertices");
            const SkinRun run = RunSkinning(member, count, rng);
            const size_t stride = layout.Stride();
            for (size_t k = 0; k < count; ++k)
            {
                const RefMatrix m = BlendedBone(run, layout, k);
                const unsigned char* in = run.input.data() + k * stride;
                const unsigned char* out = run.output.data() + k * stride;
                float v[4];
                std::memcpy(v, in, 12);
                // The final argument is true for positions only; normals and tangents are
                // directions and must not pick up the translation. A failed ASSERT leaves the
                // whole test, so later members are not run.
                ASSERT_TRUE(MatchesReference(out, m, v, true)) << "position of vertex " << k;
                if (layout.normals)
                {
                    std::memcpy(v, in + 12, 12);
                    ASSERT_TRUE(MatchesReference(out + 12, m, v, false)) << "normal of vertex " << k;
                }
                const size_t block = layout.BlockOffset();
                // The block is opaque data that may not form valid floats, so it is compared as
                // bytes.
                ASSERT_EQ(std::memcmp(out + block, in + block, layout.blockBytes), 0) << "block of vertex " << k;
                if (layout.tangents)
                {
                    const size_t at = block + layout.blockBytes;
                    std::memcpy(v, in + at, 16);
                    ASSERT_TRUE(MatchesReference(out + at, m, v, false)) << "tangent of vertex " << k;
                    ASSERT_EQ(std::memcmp(out + at + 12, in + at + 12, 4), 0) << "tangent w of vertex " << k;
                }
            }
            EXPECT_TRUE(GuardIntact(run.output, count * stride)) << "bytes after the last vertex";
        }
    }
}

TEST(SkinningKernels, WeightsAreUsedAsGiven)
{
    // Positions, normals and tangents with an 8-byte block: members 4 (one
    // bone), 10 (two bones) and 16 (four bones), stride 48.
    Matrix4x4f palette[3];
    // The scale is uniform, so the bone stretches every direction by exactly 2 whatever the
    // rotation. The copy in palette[1] lets different indices stand for the same transform.
    palette[0].SetTRS(Vector3f(1.0f, -2.0f, 4.0f), AxisAngleToQuaternion(Normalize(Vector3f(1.0f, 1.0f, 0.0f)), 0.7f), Vector3f(2.0f, 2.0f, 2.0f));
    palette[1] = palette[0];
    palette[2].SetIdentity();
    // Floats 0 to 2 are the position, 3 to 5 a unit normal, 6 and 7 room for the block, and 8 to
    // 11 the tangent with w = -1.
    float vertex[12] = {0.5f, -1.5f, 2.0f, 0.0f, 0.6f, 0.8f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f};
    std::memcpy(vertex + 6, "uvUVuvUV", 8);
    const unsigned char* end = reinterpret_cast<const unsigned char*>(vertex) + sizeof(vertex);

    float oneBone[12], twoBones[12], fourBones[12], identity[12];
    const int32_t boneZero = 0;
    kSkinVerticesKernels[4](palette, vertex, end, &boneZero, oneBone);

    // 0.5 and 0.25 on two equal bones: 0.75 times the one-bone result, the
    // translation included; nothing rescales the weights.
    const TwoBoneInfluence two = {{0.5f, 0.25f}, {0, 1}};
    kSkinVerticesKernels[10](palette, vertex, end, &two, twoBones);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(twoBones[i], 0.75f * oneBone[i], 1e-5f) << "component " << i;

    // One bone index repeated four times blends with the sum of the weights.
    const BoneInfluence four = {{0.25f, 0.25f, 0.125f, 0.375f}, {1, 1, 1, 1}};
    // The weights add up to 0.25 + 0.25 + 0.125 + 0.375 = 1, and bone 1 equals bone 0, so the
    // one-bone result is expected.
    kSkinVerticesKernels[16](palette, vertex, end, &four, fourBones);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(fourBones[i], oneBone[i], 1e-5f) << "component " << i;

    // The input normal has length 1 because 0.36 + 0.64 = 1, so a length of 2 shows that the
    // kernel does not renormalise.
    EXPECT_NEAR(Magnitude(Vector3f(oneBone + 3)), 2.0f, 1e-5f) << "a bone scaled by 2 doubles the normal";
    EXPECT_EQ(oneBone[11], -1.0f) << "tangent w keeps its sign";
    EXPECT_EQ(std::memcmp(oneBone + 6, "uvUVuvUV", 8), 0);

    // An identity bone reproduces the vertex exactly.
    const int32_t boneTwo = 2;
    kSkinVerticesKernels[4](palette, vertex, end, &boneTwo, identity);
    // Comparing the block as floats works here because its ASCII bytes form ordinary finite
    // values, not NaNs.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(identity[i], vertex[i]) << "component " << i;
}

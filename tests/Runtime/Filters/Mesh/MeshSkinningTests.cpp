// The CPU skinning jobs: the generic kernels' results, the vectorised path's
// choice and its bit-equality with the generic form, tangents without
// normals, and the job record's memory.
#include "Runtime/Filters/Mesh/MeshSkinning.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/SkinningKernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// A vertex layout: which of normal and tangent are skinned and how many
// copied bytes lie between them.
struct Layout
{
    bool normals;
    bool tangents;
    int copyBytes;
    // Adds 12 bytes for the position, 12 for a normal and 16 for a tangent, so {true, true, 8}
    // gives 12 + 12 + 8 + 16 = 48.
    int Stride() const { return 12 + (normals ? 12 : 0) + copyBytes + (tangents ? 16 : 0); }
};

// Owns the buffers that its record points into. The record holds raw pointers, so a copied Job
// would still point at the buffers of the first one, and assigning a new input vector requires
// setting inVertices again.
struct Job
{
    std::vector<uint8_t> input, output;
    std::vector<uint8_t> skin;
    SkinRecord record;

    Job(const Layout& layout, int vertices, int bonesPerVertex, Matrix4x4f* bones, int boneCount)
    {
        ClearSkinRecord(record);
        const int stride = layout.Stride();
        input.assign(size_t(stride) * size_t(vertices), 0);
        // The 0xAB fill lets a test tell a byte that skinning left alone from one it wrote.
        output.assign(input.size(), 0xAB);
        record.bonesPerVertex = bonesPerVertex;
        record.boneCount = boneCount;
        record.boneMatrices = bones;
        record.vertexCount = vertices;
        record.inVertices = input.data();
        record.outVertices = output.data();
        record.inStride = record.outStride = stride;
        record.normalOffset = 12;
        record.skinNormals = layout.normals;
        record.skinTangents = layout.tangents;
        record.copyOffset = 12 + (layout.normals ? 12 : 0);
        record.copySize = layout.copyBytes;
        // Without tangents this offset equals the stride, one past the vertex: {true, false, 8}
        // has copyOffset 24 and tangentOffset 32. It has meaning when skinTangents is true.
        record.tangentOffset = record.copyOffset + layout.copyBytes;
    }
    // Must run before skinning, because the constructor leaves the record without skin data. The
    // bytes must suit bonesPerVertex: an int32_t index for one bone, a TwoBoneInfluence for two, a
    // BoneInfluence for four.
    void SetSkin(std::vector<uint8_t> bytes)
    {
        skin = std::move(bytes);
        record.skinData = skin.data();
    }
    // The offset is in bytes, while the returned pointer steps in floats: with a stride of 32,
    // In(1, 12)[1] is the float at byte 48.
    float* In(int vertex, int offset) { return reinterpret_cast<float*>(&input[size_t(vertex * record.inStride + offset)]); }
    float* Out(int vertex, int offset)
    {
        return reinterpret_cast<float*>(&output[size_t(vertex * record.outStride + offset)]);
    }
};

template <class T>
std::vector<uint8_t> Bytes(const std::vector<T>& values)
{
    std::vector<uint8_t> out(values.size() * sizeof(T));
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}
} // namespace

TEST(MeshSkinningTest, IdentityBoneLeavesTheVertexAndItsCopiedChannels)
{
    Matrix4x4f bone = Matrix4x4f::identity;
    const Layout layout{true, false, 8};
    Job job(layout, 1, 1, &bone, 1);
    job.SetSkin(Bytes(std::vector<int32_t>{0}));
    const float vertex[8] = {1.5f, -2.0f, 3.25f, 0.0f, 1.0f, 0.0f, 0.125f, 0.875f};
    std::memcpy(job.input.data(), vertex, sizeof vertex);
    SkinMeshOnCPU(job.record);
    EXPECT_EQ(std::memcmp(job.output.data(), vertex, sizeof vertex), 0);
}

TEST(MeshSkinningTest, TwoBonesBlendTheirTranslationsByWeight)
{
    Matrix4x4f bones[2] = {Translation(0, 0, 0), Translation(4, 0, 0)};
    // The vector kernels decline the 12-byte copy and take {true, true, 8}, so the same result is
    // asked of both paths.
    for (const Layout& layout : {Layout{false, false, 8}, Layout{true, false, 12}, Layout{true, true, 8}})
    {
        Job job(layout, 1, 2, bones, 2);
        // For x this gives 0.25 * 1 + 0.75 * (1 + 4) = 4. The weights sum to 1, so y and z keep 2
        // and 3.
        job.SetSkin(Bytes(std::vector<TwoBoneInfluence>{{{0.25f, 0.75f}, {0, 1}}}));
        job.In(0, 0)[0] = 1, job.In(0, 0)[1] = 2, job.In(0, 0)[2] = 3;
        SkinMeshOnCPU(job.record);
        EXPECT_FLOAT_EQ(job.Out(0, 0)[0], 4.0f) << layout.Stride();
        EXPECT_FLOAT_EQ(job.Out(0, 0)[1], 2.0f);
        EXPECT_FLOAT_EQ(job.Out(0, 0)[2], 3.0f);
    }
}

TEST(MeshSkinningTest, TangentsWithoutNormalsAreLeftUntouched)
{
    Matrix4x4f bone;
    // The bone turns as well as moves, since a direction such as a tangent would not react to a
    // translation.
    bone.SetTR(Vector3f(1, 0, 0), AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.0f));
    const Layout layout{false, true, 8};
    Job job(layout, 2, 1, &bone, 1);
    job.record.skinNormals = false; // the record asks for tangents only
    job.SetSkin(Bytes(std::vector<int32_t>{0, 0}));
    for (int v = 0; v < 2; ++v)
        for (int i = 0; i < job.record.inStride / 4; ++i)
            job.In(v, 0)[i] = float(i + 1);
    // A false return means the kernels declined the job and the generic form has to do it;
    // SkinMeshOnCPU makes that choice itself.
    EXPECT_FALSE(SkinMeshVectorised(job.record)) << "the vector kernels have no such layout";
    SkinMeshOnCPU(job.record);
    for (int v = 0; v < 2; ++v)
    {
        const uint8_t* tangent = job.output.data() + size_t(v * job.record.outStride + job.record.tangentOffset);
        for (int b = 0; b < 16; ++b)
            EXPECT_EQ(tangent[b], 0xAB) << "vertex " << v << " byte " << b;
        EXPECT_EQ(job.Out(v, 12)[0], job.In(v, 12)[0]) << "the copied channel is copied";
    }
}

// 10,000 random vertices over random bones: the vector kernels take copy
// sizes 8 and 16 and match the generic form bit for bit; other copy sizes
// stay generic.
TEST(MeshSkinningTest, VectorisedPathMatchesTheGenericFormBitForBit)
{
    const int kVertices = 10000;
    const int kBones = 12;
    std::mt19937 random(59);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> boneIndex(0, kBones - 1);
    // Raw aligned storage, so it has to go back through the aligned operator delete[] with the
    // same 64. The checks in the loop below are EXPECTs, which do not return early, so the release
    // at the end is reached.
    Matrix4x4f* bones = static_cast<Matrix4x4f*>(::operator new[](sizeof(Matrix4x4f) * kBones, std::align_val_t(64)));
    for (int b = 0; b < kBones; ++b)
    {
        const Vector3f axis = Normalize(Vector3f(value(random), value(random), value(random)));
        // C++ leaves the evaluation order of these arguments open, so the matrices may differ
        // between compilers. Both jobs share them, so the comparison does not depend on it.
        bones[b].SetTRS(Vector3f(value(random), value(random), value(random)),
                        AxisAngleToQuaternion(axis, value(random)),
                        Vector3f(1 + unit(random), 1 + unit(random), 1 + unit(random)));
    }
    struct Case
    {
        const char* name;
        Layout layout;
        bool vectorised;
    };
    const Case cases[] = {
        {"position, normal, UV (copy 8)", {true, false, 8}, true},
        {"position, normal, colour, UV (copy 12)", {true, false, 12}, false},
        {"position, two UV sets (copy 16)", {false, false, 16}, true},
        {"position, normal, UV, tangent", {true, true, 8}, true},
        {"position, normal, two UVs, tangent", {true, true, 16}, true},
        {"position, normal, colour, two UVs, tangent (copy 20)", {true, true, 20}, false},
    };
    for (const Case& c : cases)
        for (int bonesPerVertex : {1, 2, 4})
        {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << bonesPerVertex << " bones");
            Job vector(c.layout, kVertices, bonesPerVertex, bones, kBones);
            for (size_t i = 0; i < vector.input.size() / 4; ++i)
                reinterpret_cast<float*>(vector.input.data())[i] = value(random);
            if (bonesPerVertex == 1)
            {
                std::vector<int32_t> skin(kVertices);
                for (int32_t& index : skin)
                    index = boneIndex(random);
                vector.SetSkin(Bytes(skin));
            }
            else if (bonesPerVertex == 2)
            {
                std::vector<TwoBoneInfluence> skin(kVertices);
                for (TwoBoneInfluence& s : skin)
                {
                    s.weight[0] = unit(random);
                    s.weight[1] = 1 - s.weight[0];
                    s.boneIndex[0] = boneIndex(random);
                    s.boneIndex[1] = boneIndex(random);
                }
                vector.SetSkin(Bytes(skin));
            }
            else
            {
                std::vector<BoneInfluence> skin(kVertices);
                for (BoneInfluence& s : skin)
                    for (int j = 0; j < 4; ++j)
                    {
                        // The four weights sum to less than 1 and stay that way: draws of 0.5 give
                        // 0.125 each and 0.5 in total. A kernel that normalised weights on its own
                        // would break the match.
                        s.weight[j] = unit(random) * 0.25f;
                        s.boneIndex[j] = boneIndex(random);
                    }
                vector.SetSkin(Bytes(skin));
            }
            Job generic(c.layout, kVertices, bonesPerVertex, bones, kBones);
            // The assignment may reallocate the vector, so the record's pointer must be refreshed
            // next.
            generic.input = vector.input;
            generic.record.inVertices = generic.input.data();
            generic.SetSkin(vector.skin);

            // When this returns true it has also done the skinning, so the output is already
            // filled; the declined layouts still need the SkinMeshOnCPU call.
            EXPECT_EQ(SkinMeshVectorised(vector.record), c.vectorised);
            if (!c.vectorised)
                SkinMeshOnCPU(vector.record); // falls back to the generic form
            SkinMeshGeneric(generic.record);
            // Float addition is not associative, so the match depends on the vector kernels
            // keeping the generic form's order of operations and rounding. The copied channels are
            // compared too.
            EXPECT_EQ(std::memcmp(vector.output.data(), generic.output.data(), generic.output.size()), 0);
            EXPECT_NE(std::memcmp(generic.output.data(), generic.input.data(), 12), 0) << "something moved";
        }
    ::operator delete[](bones, std::align_val_t(64));
}

TEST(MeshSkinningTest, UnsupportedBoneCountsSkinNothing)
{
    Matrix4x4f bone = Matrix4x4f::identity;
    for (int bonesPerVertex : {0, 3, 5})
    {
        Job job(Layout{true, false, 8}, 4, bonesPerVertex, &bone, 1);
        // Gives 32 bytes per vertex, as much as a stored BoneInfluence.
        job.SetSkin(std::vector<uint8_t>(4 * 32, 0));
        SkinMeshOnCPU(job.record);
        EXPECT_EQ(job.output, std::vector<uint8_t>(job.output.size(), 0xAB)) << bonesPerVertex;
    }
}

TEST(MeshSkinningTest, BoneMatricesAreAlignedAndRecordsClear)
{
    SkinRecord record;
    // The record must read as zero over its full size, padding included, so clearing it field by
    // field might not be enough.
    std::memset(static_cast<void*>(&record), 0x5A, sizeof record);
    ClearSkinRecord(record);
    const std::vector<uint8_t> zero(sizeof record, 0);
    EXPECT_EQ(std::memcmp(&record, zero.data(), sizeof record), 0);
    for (int count : {1, 3, 31, 200})
    {
        ASSERT_TRUE(AllocateBoneMatrices(record, count));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(record.boneMatrices) % 64, 0u) << count;
        record.boneMatrices[count - 1] = Matrix4x4f::identity; // the whole block is usable
        ReleaseBoneMatrices(record);
        EXPECT_EQ(record.boneMatrices, nullptr);
    }
    EXPECT_FALSE(AllocateBoneMatrices(record, 0));
}

TEST(MeshSkinningTest, ScratchLivesOnTheStackUpToItsSize)
{
    SkinScratch<256, 32> small(256);
    EXPECT_TRUE(small.OnStack());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(small.Get()) % 32, 0u);
    // One byte past the limit: 256 bytes still fit on the stack, 257 do not.
    SkinScratch<256, 32> large(257);
    EXPECT_FALSE(large.OnStack());
    ASSERT_NE(large.Get(), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large.Get()) % 32, 0u);
    // Touches the full 257 bytes, so a memory checker would notice a block that is too small.
    std::memset(large.Get(), 1, 257);
}

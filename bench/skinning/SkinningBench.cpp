// CPU skinning over a 10,000-vertex mesh: vertices per second for one, two
// and four bones per vertex, for positions only, with normals, and with
// normals and tangents, through the generic kernels and the vectorised path.

#include <benchmark/benchmark.h>

#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "Runtime/Filters/Mesh/MeshSkinning.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/SkinningKernels.h"

namespace
{
// Both benchmarks size their buffers, their loops and their rate counter from this one count, so
// changing it keeps the reported figures consistent.
constexpr int kVertices = 10000;
constexpr int kBones = 32;

// Channels: 0 positions, 1 with normals, 2 with normals and tangents; one
// UV set (8 bytes) is copied in every case.
struct SkinFixture
{
    // The record holds raw pointers into these byte vectors and into bones. They must not be
    // resized once the constructor has filled the record, and the fixture has to outlive each
    // skinning call.
    std::vector<unsigned char> input, output, skin;
    Matrix4x4f* bones = nullptr;
    SkinRecord record;

    SkinFixture(int bonesPerVertex, int channels)
    {
        // The fixed seed gives both benchmarks the same mesh, matrices and influences for the same
        // arguments, so their rates can be compared case by case.
        std::mt19937 rng(123);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        std::uniform_int_distribution<int> bone(0, kBones - 1);
        // Bytes per vertex are 12 for the position, 12 for the normal, 8 for the UV set and 16 for
        // the tangent. Channels 0, 1 and 2 therefore give strides of 20, 32 and 48.
        const int stride = 12 + (channels >= 1 ? 12 : 0) + 8 + (channels == 2 ? 16 : 0);
        input.resize(size_t(stride) * kVertices);
        for (size_t i = 0; i + 4 <= input.size(); i += 4)
        {
            const float f = u(rng);
            std::memcpy(&input[i], &f, 4);
        }
        output.resize(input.size());
        // This is raw storage aligned to 64 bytes with no constructor run, so the loop below has
        // to write each matrix before it is read.
        bones = static_cast<Matrix4x4f*>(::operator new[](sizeof(Matrix4x4f) * kBones, std::align_val_t(64)));
        for (int b = 0; b < kBones; ++b)
        {
            bones[b].SetIdentity();
            // Only elements 0 to 11 are disturbed, by at most 0.1 each; elements 12 to 15 keep
            // their identity values.
            for (int e = 0; e < 12; ++e)
                bones[b].m_Data[e] += 0.1f * u(rng);
        }
        if (bonesPerVertex == 1)
        {
            // With one bone a vertex needs no weight, so its skin data is a bare 32-bit bone
            // index.
            skin.resize(4 * kVertices);
            for (int v = 0; v < kVertices; ++v)
            {
                const int32_t index = bone(rng);
                std::memcpy(&skin[size_t(v) * 4], &index, 4);
            }
        }
        else if (bonesPerVertex == 2)
        {
            std::vector<TwoBoneInfluence> two(kVertices);
            // The weights add up to one. The two indices are drawn independently and may name the
            // same bone.
            for (TwoBoneInfluence& t : two)
                t = {{0.5f, 0.5f}, {bone(rng), bone(rng)}};
            const unsigned char* bytes = reinterpret_cast<const unsigned char*>(two.data());
            skin.assign(bytes, bytes + two.size() * sizeof(TwoBoneInfluence));
        }
        else
        {
            std::vector<BoneInfluence> four(kVertices);
            for (BoneInfluence& f : four)
                f = {{0.25f, 0.25f, 0.25f, 0.25f}, {bone(rng), bone(rng), bone(rng), bone(rng)}};
            const unsigned char* bytes = reinterpret_cast<const unsigned char*>(four.data());
            skin.assign(bytes, bytes + four.size() * sizeof(BoneInfluence));
        }
        // Clearing has to come before the assignments, which it would otherwise undo.
        ClearSkinRecord(record);
        record.bonesPerVertex = bonesPerVertex;
        record.skinData = skin.data();
        record.boneCount = kBones;
        record.inVertices = input.data();
        record.outVertices = output.data();
        record.inStride = record.outStride = stride;
        record.normalOffset = 12;
        record.skinNormals = channels >= 1;
        record.skinTangents = channels == 2;
        // The copied UV set follows the last of position and normal, at 24 with normals and at 12
        // without.
        record.copyOffset = channels >= 1 ? 24 : 12;
        record.copySize = 8;
        // With channels 2 this is 24 + 8 = 32, and the 16 tangent bytes end exactly at the stride
        // of 48. In the other cases it equals the stride, outside the vertex, and skinTangents is
        // false.
        record.tangentOffset = record.copyOffset + 8;
        record.vertexCount = kVertices;
        record.boneMatrices = bones;
    }
    // The storage came from the aligned array form of operator new, so it must be released with
    // the same alignment.
    ~SkinFixture() { ::operator delete[](bones, std::align_val_t(64)); }
};

void BM_SkinGeneric(benchmark::State& state)
{
    SkinFixture fixture(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
    {
        SkinMeshGeneric(fixture.record);
        // The output is never read, so these two calls keep the compiler from dropping the writes
        // to it.
        benchmark::DoNotOptimize(fixture.output.data());
        benchmark::ClobberMemory();
    }
    // The library multiplies the value by the iteration count and divides by the elapsed time, so
    // one iteration's vertices are enough here.
    state.counters["vertices/s"] = benchmark::Counter(kVertices, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SkinVectorised(benchmark::State& state)
{
    SkinFixture fixture(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
    {
        // A refused layout ends the case with an error, so it can't report a rate for work that
        // was not done.
        if (!SkinMeshVectorised(fixture.record))
        {
            state.SkipWithError("the layout is not vectorised");
            break;
        }
        benchmark::DoNotOptimize(fixture.output.data());
        benchmark::ClobberMemory();
    }
    state.counters["vertices/s"] = benchmark::Counter(kVertices, benchmark::Counter::kIsIterationInvariantRate);
}

// Arguments: bones per vertex, channels (0 positions, 1 + normals, 2 +
// normals and tangents).
void SkinCases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"bones", "channels"});
    // The nested loops register nine cases for each benchmark, from one bone with positions only
    // to four bones with all channels.
    for (int bones : {1, 2, 4})
        for (int channels : {0, 1, 2})
            b->Args({bones, channels});
}
} // namespace

BENCHMARK(BM_SkinGeneric)->Apply(SkinCases);
BENCHMARK(BM_SkinVectorised)->Apply(SkinCases);

BENCHMARK_MAIN();

// Throughput of the matrix, vertex-transform and skinning kernels over 10,000
// elements: matrices per second and vertices per second.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Math/InterleavedTransformKernels.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Math/SkinningKernels.h"

namespace
{
constexpr int kElements = 10000;

std::vector<Matrix4x4f> RandomMatrices(int count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Matrix4x4f> matrices(count);
    for (Matrix4x4f& m : matrices)
        for (float& v : m.m_Data)
            v = u(rng);
    return matrices;
}

std::vector<unsigned char> RandomBytes(size_t count, unsigned seed)
{
    // Floats in [-1, 1) wherever a kernel reads a float; any bytes elsewhere.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<unsigned char> bytes(count);
    for (size_t i = 0; i + 4 <= count; i += 4)
    {
        const float f = u(rng);
        std::memcpy(&bytes[i], &f, 4);
    }
    return bytes;
}

void SetRate(benchmark::State& state, const char* name)
{
    state.counters[name] = benchmark::Counter(kElements, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_MatrixProduct4x4Array(benchmark::State& state)
{
    const std::vector<Matrix4x4f> left = RandomMatrices(kElements, 1);
    const std::vector<Matrix4x4f> right = RandomMatrices(kElements, 2);
    std::vector<Matrix4x4f> result(kElements);
    for (auto _ : state)
    {
        MatrixProduct4x4Array(left.data(), right.data(), result.data(), kElements);
        benchmark::ClobberMemory();
    }
    SetRate(state, "matrices/s");
}
BENCHMARK(BM_MatrixProduct4x4Array);

void BM_MatrixTripleProductArray(benchmark::State& state)
{
    const Matrix4x4f base = RandomMatrices(1, 3)[0];
    const std::vector<Matrix4x4f> first = RandomMatrices(kElements, 4);
    const std::vector<Matrix4x4f> second = RandomMatrices(kElements, 5);
    std::vector<Matrix4x4f> result(kElements);
    for (auto _ : state)
    {
        MatrixTripleProductArray(&base, first.data(), second.data(), result.data(), kElements);
        benchmark::ClobberMemory();
    }
    SetRate(state, "matrices/s");
}
BENCHMARK(BM_MatrixTripleProductArray);

// Argument: the table entry. The source vertex holds position, normal, a
// 20-byte block and a tangent (60 bytes), as a mesh with every channel would.
void BM_InterleavedTransform(benchmark::State& state)
{
    const int member = static_cast<int>(state.range(0));
    const int32_t stride = 60;
    const std::vector<unsigned char> source = RandomBytes(size_t(kElements) * stride, 6);
    std::vector<unsigned char> destination(size_t(kElements) * stride);
    const Matrix4x4f matrix = RandomMatrices(1, 7)[0];
    const InterleavedTransformKernel kernel = kInterleavedTransformKernels[member];
    for (auto _ : state)
    {
        kernel(source.data(), source.data() + source.size(), source.data() + 24, &matrix, destination.data(), stride,
               source.data() + 44);
        benchmark::ClobberMemory();
    }
    SetRate(state, "vertices/s");
}
// Positions with an 8-byte block; positions and normals with 12 bytes
// (colour and UV); positions, normals and tangents with 8 bytes.
BENCHMARK(BM_InterleavedTransform)->Arg(2)->Arg(9)->Arg(14);

// Argument: the table entry; all three are positions and normals with an
// 8-byte block (stride 32), for one, two and four bones.
void BM_SkinVertices(benchmark::State& state)
{
    const int member = static_cast<int>(state.range(0));
    const int bones = member < 6 ? 1 : member < 12 ? 2 : 4;
    const size_t stride = 32;
    const std::vector<Matrix4x4f> palette = RandomMatrices(64, 8);
    const std::vector<unsigned char> input = RandomBytes(size_t(kElements) * stride, 9);
    std::vector<unsigned char> output(input.size());

    std::mt19937 rng(10);
    const size_t recordBytes = bones == 1 ? 4 : bones == 2 ? sizeof(TwoBoneInfluence) : sizeof(BoneInfluence);
    std::vector<unsigned char> influences(size_t(kElements) * recordBytes);
    for (int k = 0; k < kElements; ++k)
    {
        unsigned char* record = &influences[size_t(k) * recordBytes];
        if (bones == 1)
        {
            const int32_t bone = static_cast<int32_t>(rng() % palette.size());
            std::memcpy(record, &bone, 4);
            continue;
        }
        for (int j = 0; j < bones; ++j)
        {
            const float weight = 1.0f / bones;
            const int32_t bone = static_cast<int32_t>(rng() % palette.size());
            std::memcpy(record + 4 * j, &weight, 4);
            std::memcpy(record + 4 * (bones + j), &bone, 4);
        }
    }

    const SkinVerticesKernel kernel = kSkinVerticesKernels[member];
    for (auto _ : state)
    {
        kernel(palette.data(), input.data(), input.data() + input.size(), influences.data(), output.data());
        benchmark::ClobberMemory();
    }
    SetRate(state, "vertices/s");
}
BENCHMARK(BM_SkinVertices)->Arg(2)->Arg(8)->Arg(14);
} // namespace

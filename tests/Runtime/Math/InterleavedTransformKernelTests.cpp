// Interleaved vertex-transform kernels: every table member over random data
// against a double-precision reference, plus the layout contracts (exact output
// size, raw pass-through bytes, tangent sign).

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "tests/Runtime/Math/KernelReference.h"
#include "tests/Runtime/Math/MathTestHelpers.h"
#include "Runtime/Math/InterleavedTransformKernels.h"

namespace
{
struct InterleavedLayout
{
    bool normals;
    bool tangents;
    int tailBytes;

    size_t DestinationStride() const { return 12 + (normals ? 12 : 0) + tailBytes + (tangents ? 16 : 0); }
};

InterleavedLayout InterleavedLayoutOf(int member)
{
    const int group = member / kInterleavedTransformGroupSize;
    return InterleavedLayout{group >= 1, group == 2, 4 * (member % kInterleavedTransformGroupSize)};
}

// Source vertices with the channels apart and junk between them, so a kernel
// reading the wrong offset shows. Offsets within the 80-byte source vertex:
constexpr int32_t kSourceStride = 80;
constexpr size_t kTailOffset = 28;    // after position and normal, 4 bytes of junk
constexpr size_t kTangentOffset = 56; // after a 20-byte tail block and 8 bytes of junk

struct InterleavedRun
{
    std::vector<unsigned char> source;
    std::vector<unsigned char> destination;
    Matrix4x4f matrix;
};

InterleavedRun RunInterleaved(int member, size_t count, std::mt19937& rng)
{
    InterleavedRun run;
    run.source.resize(count * kSourceStride);
    FillBytes(rng, run.source.data(), run.source.size());
    for (size_t k = 0; k < count; ++k)
    {
        unsigned char* v = run.source.data() + k * kSourceStride;
        float channels[6];
        FillFloats(rng, channels, 6, -10.0f, 10.0f);
        std::memcpy(v, channels, sizeof(channels));
        float tangent[4];
        FillFloats(rng, tangent, 3, -1.0f, 1.0f);
        tangent[3] = (k % 2) ? -1.0f : 1.0f;
        std::memcpy(v + kTangentOffset, tangent, sizeof(tangent));
    }
    // The first vertex's pass-through block holds bit patterns a float move
    // could alter.
    size_t patternCount;
    const uint32_t* patterns = FragileBitPatterns(patternCount);
    std::memcpy(run.source.data() + kTailOffset, patterns, patternCount * 4);

    // Row 3 is random too: it must never reach a transformed position.
    FillFloats(rng, run.matrix.m_Data, 16, -2.0f, 2.0f);

    const InterleavedLayout layout = InterleavedLayoutOf(member);
    run.destination.assign(count * layout.DestinationStride() + kGuardBytes, kGuardByte);
    kInterleavedTransformKernels[member](run.source.data(), run.source.data() + count * kSourceStride,
                                         run.source.data() + kTailOffset, &run.matrix, run.destination.data(),
                                         kSourceStride, run.source.data() + kTangentOffset);
    return run;
}

Vector3f ReadVector(const unsigned char* p)
{
    float f[3];
    std::memcpy(f, p, sizeof(f));
    return Vector3f(f);
}
} // namespace

TEST(InterleavedTransformKernels, EveryMemberMatchesTheReference)
{
    std::mt19937 rng(21);
    for (int member = 0; member < kInterleavedTransformKernelCount; ++member)
    {
        const InterleavedLayout layout = InterleavedLayoutOf(member);
        for (size_t count : {size_t(1), size_t(29)})
        {
            SCOPED_TRACE(::testing::Message() << "member " << member << ", " << count << " vertices");
            const InterleavedRun run = RunInterleaved(member, count, rng);
            const RefMatrix m = ToRef(run.matrix.m_Data);
            const size_t stride = layout.DestinationStride();
            for (size_t k = 0; k < count; ++k)
            {
                const unsigned char* in = run.source.data() + k * kSourceStride;
                const unsigned char* out = run.destination.data() + k * stride;
                float v[4];
                std::memcpy(v, in, 12);
                ASSERT_TRUE(MatchesReference(out, m, v, true)) << "position of vertex " << k;
                size_t at = 12;
                if (layout.normals)
                {
                    std::memcpy(v, in + 12, 12);
                    ASSERT_TRUE(MatchesReference(out + at, m, v, false)) << "normal of vertex " << k;
                    at += 12;
                }
                ASSERT_EQ(std::memcmp(out + at, in + kTailOffset, layout.tailBytes), 0) << "pass-through of vertex " << k;
                at += layout.tailBytes;
                if (layout.tangents)
                {
                    std::memcpy(v, in + kTangentOffset, 16);
                    ASSERT_TRUE(MatchesReference(out + at, m, v, false)) << "tangent of vertex " << k;
                    ASSERT_EQ(std::memcmp(out + at + 12, in + kTangentOffset + 12, 4), 0) << "tangent w of vertex " << k;
                }
            }
            EXPECT_TRUE(GuardIntact(run.destination, count * stride)) << "bytes after the last vertex";
        }
    }
}

TEST(InterleavedTransformKernels, TranslationScaleAndSign)
{
    // A vertex with a unit normal and a tangent of w = -1 through a uniform
    // scale of 2, a turn and a translation; row 3 holds junk.
    Matrix4x4f m;
    m.SetTRS(Vector3f(5.0f, 6.0f, 7.0f), AxisAngleToQuaternion(Vector3f::zAxis, kPI / 2), Vector3f(2.0f, 2.0f, 2.0f));
    m.Get(3, 0) = 3.0f;
    m.Get(3, 3) = -8.0f;
    const float vertex[] = {1.0f, 2.0f, 3.0f, 0.6f, 0.0f, 0.8f, 0.0f, 1.0f, 0.0f, -1.0f};
    unsigned char out[40];
    // Member 12: positions, normals and tangents, no pass-through block.
    kInterleavedTransformKernels[12](vertex, reinterpret_cast<const unsigned char*>(vertex) + sizeof(vertex), nullptr,
                                     &m, out, sizeof(vertex), vertex + 6);
    EXPECT_TRUE(VectorNear(ReadVector(out), Vector3f(5.0f - 4.0f, 6.0f + 2.0f, 7.0f + 6.0f), 1e-5f));
    EXPECT_NEAR(Magnitude(ReadVector(out + 12)), 2.0f, 1e-6f) << "normals are not renormalised";
    EXPECT_TRUE(VectorNear(ReadVector(out + 24), Vector3f(-2.0f, 0.0f, 0.0f), 1e-6f));
    float w;
    std::memcpy(&w, out + 36, 4);
    EXPECT_EQ(w, -1.0f);
}

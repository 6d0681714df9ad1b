// Vertex layouts, resizing, channel copies, the transfer and the strided
// vertex transform.
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Math/InterleavedTransformKernels.h"
#include "Runtime/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(VertexDataTest, LayoutsOfTheDefaultStreams)
{
    // One bit of the mask stands for one channel, in the order position, normal, colour, first UV,
    // second UV, tangent. An offset of -1 means the channel is absent.
    struct Case
    {
        uint32_t mask;
        uint32_t stride;
        int32_t offsets[6];
    };
    // The channels take 12, 12, 4, 8, 8 and 16 bytes and are packed without gaps in channel order.
    // For 1 | 8 | 32 the first UV follows the position at 12, the tangent comes at 12 + 8 = 20,
    // and the stride is 36.
    const Case cases[] = {
        {63, 60, {0, 12, 24, 28, 36, 44}},
        {3, 24, {0, 12, -1, -1, -1, -1}},
        {1 | 8 | 32, 36, {0, -1, -1, 12, -1, 20}},
        {4 | 16, 12, {-1, -1, 0, -1, 4, -1}},
    };
    for (const Case& c : cases)
    {
        VertexData data;
        data.Resize(10, c.mask);
        EXPECT_EQ(data.GetStream(0).stride, c.stride) << c.mask;
        EXPECT_EQ(data.GetVertexSize(), c.stride) << c.mask;
        EXPECT_EQ(data.GetDataSize(), c.stride * 10) << c.mask;
        EXPECT_EQ(data.GetChannelMask(), c.mask);
        for (int ch = 0; ch < 6; ++ch)
        {
            EXPECT_EQ(data.GetChannel(ch).offset, c.offsets[ch]) << c.mask << " channel " << ch;
            // An absent channel gives null iterators at both ends, so code that walks channels can
            // test for null instead of looking at the mask.
            EXPECT_EQ(data.GetChannelIterator(ch).IsNull(), c.offsets[ch] < 0);
            EXPECT_EQ(data.GetChannelEnd(ch).IsNull(), c.offsets[ch] < 0);
        }
        EXPECT_EQ(reinterpret_cast<uintptr_t>(data.GetDataPtr()) % 32, 0u) << "32-byte aligned block";
    }
}

TEST(VertexDataTest, ResizeKeepsValuesAndChannels)
{
    VertexData data;
    data.Resize(4, 1);
    for (uint32_t i = 0; i < 4; ++i)
        data.MakeVertexIterator()[i] = Vector3f(float(i), float(i) * 2, float(i) * 3);

    // Adding a channel: the positions stay.
    data.Resize(4, 1 | 2);
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(data.MakeVertexIterator()[i].y, float(i) * 2);
        data.MakeNormalIterator()[i] = Vector3f(0, 0, float(i));
    }
    // Growing the same set in place, then shrinking.
    data.Resize(9, 1 | 2);
    data.Resize(3, 1 | 2);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(data.MakeVertexIterator()[i].z, float(i) * 3);
        EXPECT_EQ(data.MakeNormalIterator()[i].z, float(i));
    }
    // Resizing to 0 keeps the channel set.
    data.Resize(0, 1 | 2);
    EXPECT_EQ(data.GetDataSize(), 0u);
    EXPECT_NE(data.GetDataPtr(), nullptr) << "a block of 16 bytes";
    EXPECT_EQ(data.GetChannelMask(), 3u);
    EXPECT_EQ(data.GetChannel(1).offset, 12);
}

TEST(VertexDataTest, TwoStreamLayoutRoundsOnlyBetweenStreams)
{
    // Each entry names the channels of one stream. Unused streams are reset with an empty mask, so
    // that the whole array of four is defined before Resize reads it.
    StreamInfo layout[4];
    layout[0].Reset(1, 16);     // positions
    layout[1].Reset(4 | 8, 16); // colour and first UV
    layout[2].Reset(0, 16);
    layout[3].Reset(0, 16);
    VertexData data;
    data.Resize(3, 1 | 4 | 8, layout);
    // Stream 0 ends at 36; stream 1 starts at 48 and holds 3 x 12 bytes.
    EXPECT_EQ(data.GetStream(1).offset, 48u);
    EXPECT_EQ(data.GetDataSize(), 84u) << "the end is not rounded up";
    // Within stream 1 the colour takes the first 4 bytes and the UV follows, so the offsets are 48
    // and 48 + 4 = 52 from the start of the block. Both channels step by that stream's stride of
    // 12.
    EXPECT_EQ(data.GetChannel(kChannelColor).offset, 48);
    EXPECT_EQ(data.GetChannel(kChannelTexCoord0).offset, 52);
    EXPECT_EQ(data.GetChannel(kChannelTexCoord0).stride, 12u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        data.MakeVertexIterator()[i] = Vector3f(float(i), 0, 0);
        data.MakeUVIterator(0)[i] = Vector2f(float(i), 1);
    }
    // A different count moves stream 1: the block is rebuilt, values kept.
    data.Resize(5, 1 | 4 | 8, data.GetStreams());
    EXPECT_EQ(data.GetStream(1).offset, 64u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(data.MakeVertexIterator()[i].x, float(i));
        EXPECT_EQ(data.MakeUVIterator(0)[i].x, float(i));
    }
    // The same channels and count in the default layout: everything moves
    // into stream 0 and keeps its value.
    data.Resize(5, 1 | 4 | 8);
    EXPECT_EQ(data.GetStream(1).channelMask, 0u);
    EXPECT_EQ(data.GetChannel(kChannelTexCoord0).offset, 16);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(data.MakeVertexIterator()[i].x, float(i)) << i;
        EXPECT_EQ(data.MakeUVIterator(0)[i], Vector2f(float(i), 1)) << i;
    }
}

TEST(VertexDataTest, ChannelInTwoStreamsTakesTheLater)
{
    StreamInfo layout[4];
    // Both streams list the normal. The channel must point into stream 1 with its stride of 12,
    // not at the copy in stream 0, where the stride would be 24.
    layout[0].Reset(1 | 2, 16);
    layout[1].Reset(2, 16);
    layout[2].Reset(0, 16);
    layout[3].Reset(0, 16);
    VertexData data;
    data.Resize(2, 3, layout);
    EXPECT_EQ(data.GetChannel(kChannelNormal).offset, int32_t(data.GetStream(1).offset));
    EXPECT_EQ(data.GetChannel(kChannelNormal).stride, 12u);
}

TEST(VertexDataTest, SwapExchangesEverything)
{
    VertexData a, b;
    a.Resize(5, 63);
    // Keeping the address shows that Swap hands the block over instead of copying it. The other
    // object ends up with a null pointer, unlike one resized to 0, which still has a block.
    uint8_t* block = a.GetDataPtr();
    a.Swap(b);
    EXPECT_EQ(a.GetDataPtr(), nullptr);
    EXPECT_EQ(a.GetChannelMask(), 0u);
    EXPECT_EQ(b.GetDataPtr(), block);
    EXPECT_EQ(b.GetVertexCount(), 5u);
    EXPECT_EQ(b.GetChannel(kChannelTangent).offset, 44);
}

namespace
{
// Reference: the transform written out plainly.
std::vector<uint8_t> Reference(const uint8_t* source, uint32_t stride, uint32_t mask, const Matrix4x4f& m,
                               uint32_t count, const VertexData& layout)
{
    // Builds tightly packed vertices in channel order, reading from the full source layout and
    // skipping channels outside the mask. The position is written without a test, so the mask must
    // contain bit 0.
    std::vector<uint8_t> out;
    for (uint32_t i = 0; i < count; ++i)
    {
        auto at = [&](int channel) { return source + layout.GetChannel(channel).offset + size_t(i) * stride; };
        // Appends raw bytes, so the result can be compared byte for byte with the kernel's output.
        auto push = [&](const void* p, size_t n) {
            const uint8_t* b = static_cast<const uint8_t*>(p);
            out.insert(out.end(), b, b + n);
        };
        Vector3f p;
        std::memcpy(&p, at(0), 12);
        const Vector3f tp = m.MultiplyPoint3(p);
        push(&tp, 12);
        if (mask & 2)
        {
            Vector3f n;
            std::memcpy(&n, at(1), 12);
            const Vector3f tn = m.MultiplyVector3(n);
            push(&tn, 12);
        }
        // Colour and UVs are copied unchanged; the matrix applies to position, normal and tangent.
        if (mask & 4)
            push(at(2), 4);
        if (mask & 8)
            push(at(3), 8);
        if (mask & 16)
            push(at(4), 8);
        if (mask & 32)
        {
            float t[4];
            std::memcpy(t, at(5), 16);
            const Vector3f xyz = m.MultiplyVector3(Vector3f(t[0], t[1], t[2]));
            // The fourth tangent component bypasses the matrix and is carried over as it was.
            const float packed[4] = {xyz.x, xyz.y, xyz.z, t[3]};
            push(packed, 16);
        }
    }
    return out;
}
} // namespace

TEST(VertexDataTest, TransformVerticesStridedMatchesThePlainTransform)
{
    VertexData data;
    const uint32_t count = 7;
    data.Resize(count, 63);
    // Fills the block with multiples of 0.25 from -2 to 2. With matrix entries from -1.5 to 2.5 in
    // steps of one, the products and sums are exact in float, so a different order of additions
    // causes no rounding difference in the byte comparison.
    for (uint32_t k = 0; k < data.GetDataSize() / 4; ++k)
    {
        const float value = float(int(k % 17) - 8) * 0.25f;
        std::memcpy(data.GetDataPtr() + k * 4, &value, 4);
    }
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = float(i % 5) - 1.5f;
    // Every channel combination with positions, including the two that have
    // no kernel (colour and second UV without the first; tangents without
    // normals).
    for (uint32_t mask = 1; mask < 64; mask += 2)
    {
        // Present channels point into the full 60-byte vertices and absent ones get a null
        // iterator, so the source stays the same for each mask. The tag argument serves to pass
        // the element type.
        auto it = [&](int channel, auto tag) {
            using T = decltype(tag);
            return (mask >> channel) & 1 ? StrideIterator<T>(data.GetChannelIterator(channel).GetPointer(), 60)
                                         : StrideIterator<T>();
        };
        // The output vertex holds the chosen channels alone: mask 5 gives 12 + 4 = 16 bytes.
        uint32_t size = 0;
        for (int c = 0; c < 6; ++c)
            if (mask & (1u << c))
                size += uint32_t(GetChannelByteSize(c));
        // The 0xCD filling makes bytes the transform failed to write stand out from the reference.
        std::vector<uint8_t> out(size * count, 0xCD);
        TransformVerticesStrided(it(0, Vector3f()), it(1, Vector3f()), it(2, ColorRGBA()), it(3, Vector2f()),
                                 it(4, Vector2f()), it(5, Vector4f()), out.data(), m, count);
        EXPECT_EQ(out, Reference(data.GetDataPtr(), 60, mask, m, count, data)) << "mask " << mask;
    }
}

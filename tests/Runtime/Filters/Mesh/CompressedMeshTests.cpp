// The bit-packed vectors and the quaternion-curve codec.
#include "Runtime/Filters/Mesh/CompressedMesh.h"

#include "tests/support/engine/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Checks the bit-packed vectors by reading their raw bits as well as by round trips, then the
// quaternion-curve record built on them. Bits reads a field lowest bit first, from any bit offset,
// so the tests can pin the exact layout and not only what the decoder makes of it. Most tests
// pack, check item counts and widths, unpack and compare; others alter the counts or widths of a
// packed vector and expect the unpacking to return false.
uint32_t Bits(const dynamic_array<UInt8>& data, int first, int count)
{
    uint32_t value = 0;
    for (int b = 0; b < count; ++b)
        if ((data[uint32_t((first + b) / 8)] >> ((first + b) % 8)) & 1)
            value |= 1u << b;
    return value;
}
} // namespace

TEST(PackedBitVectorTest, QuaternionHeaderAndWidths)
{
    const Quaternionf values[] = {Quaternionf(0, 0, 0, -1), Quaternionf(0.5f, 0.5f, 0.5f, 0.5f)};
    PackedQuatVector vector;
    // Each quaternion takes 32 bits: a 3-bit header and three components in 9 + 10 + 10 bits. The
    // header's low two bits name the dropped component and the third is its sign, so w (3) and
    // negative (4) give 7.
    PackedBitVector::PackQuaternions(vector, values, 2);
    ASSERT_EQ(vector.m_Data.size(), 8u);
    EXPECT_EQ(Bits(vector.m_Data, 0, 3), 7u) << "w dropped, negative";
    // (0.5, 0.5, 0.5, 0.5): the tie keeps x; y in 9 bits, z and w in 10.
    EXPECT_EQ(Bits(vector.m_Data, 32, 3), 0u);
    // A component v in -1 .. 1 is stored as (v + 1) / 2, so 0.5 becomes 0.75; 0.75 * 511 = 383.25
    // is cut to 383.
    EXPECT_EQ(Bits(vector.m_Data, 35, 9), uint32_t(0.75f * 511));
    EXPECT_EQ(Bits(vector.m_Data, 44, 10), uint32_t(0.75f * 1023));
    EXPECT_EQ(Bits(vector.m_Data, 54, 10), uint32_t(0.75f * 1023));

    Quaternionf decoded[2];
    ASSERT_TRUE(PackedBitVector::UnpackQuaternions(vector, decoded));
    EXPECT_NEAR(decoded[0].w, -1.0f, 1e-5f);
    EXPECT_NEAR(decoded[0].x, 0.0f, 2e-3f);
    // x was dropped and is rebuilt from the other three, so it carries their rounding errors.
    EXPECT_NEAR(decoded[1].x, 0.5f, 4e-3f);
    EXPECT_NEAR(decoded[1].y, 0.5f, 4e-3f);
}

TEST(PackedBitVectorTest, IndexWidths)
{
    // The width is the bit length of the largest value: 255 fits in 8 bits, 256 needs 9, and all
    // zeros need none.
    struct Case
    {
        std::vector<uint32_t> values;
        int bits;
    };
    const Case cases[] = {
        {{0, 255, 7}, 8},
        {{256, 1}, 9},
        {{0, 0}, 0},
        {{1}, 1},
        {{0xFFFFFFFFu, 3}, 32},
        {{0x80000000u}, 32},
    };
    for (const Case& c : cases)
    {
        PackedIntVector vector;
        PackedBitVector::PackInts(vector, c.values.data(), int(c.values.size()));
        EXPECT_EQ(vector.m_BitSize, c.bits);
        // The last byte is filled up: {256, 1} takes 2 * 9 = 18 bits, so 3 bytes.
        EXPECT_EQ(vector.m_Data.size(), (c.values.size() * c.bits + 7) / 8);
        std::vector<uint32_t> back(c.values.size());
        ASSERT_TRUE(PackedBitVector::UnpackInts(vector, back.data()));
        EXPECT_EQ(back, c.values);
    }
    const uint16_t indices[] = {3, 255, 0};
    PackedIntVector vector;
    PackedBitVector::PackIndices(vector, indices, 3);
    EXPECT_EQ(vector.m_BitSize, 8);
    uint16_t back[3];
    ASSERT_TRUE(PackedBitVector::UnpackIndices(vector, back));
    EXPECT_EQ(back[1], 255);
}

TEST(PackedBitVectorTest, FloatsQuantiseOverTheirRange)
{
    const float values[] = {-2.0f, 0.0f, 1.0f, 2.0f};
    PackedFloatVector vector;
    // One float per item, items 4 bytes apart, 4 items, 8 bits each, not adaptive.
    PackedBitVector::PackFloats(vector, values, 1, 4, 4, 8, false);
    EXPECT_EQ(vector.m_BitSize, 8);
    EXPECT_EQ(vector.m_Start, -2.0f);
    EXPECT_EQ(vector.m_Range, 4.0f);
    float back[4];
    ASSERT_TRUE(PackedBitVector::UnpackFloats(vector, back, 1, 4));
    // Eight bits split the range of 4 into 255 steps, so an error of one whole step is allowed.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(back[i], values[i], 4.0f / 255);

    // Adaptive: a range of 4 adds 2 bits; a range of 0 needs none and
    // every value decodes to the start.
    PackedBitVector::PackFloats(vector, values, 1, 4, 4, 8, true);
    EXPECT_EQ(vector.m_BitSize, 10);
    const float same[] = {0.25f, 0.25f, 0.25f};
    PackedBitVector::PackFloats(vector, same, 1, 4, 3, 16, true);
    EXPECT_EQ(vector.m_BitSize, 0);
    // Preset to another value, so that 0.25 can only come from the decoder.
    float flat[3] = {1, 1, 1};
    ASSERT_TRUE(PackedBitVector::UnpackFloats(vector, flat, 1, 4));
    EXPECT_EQ(flat[2], 0.25f);
    // A huge range is clamped to 32 bits.
    const float wide[] = {-1e30f, 1e30f};
    PackedBitVector::PackFloats(vector, wide, 1, 4, 2, 20, true);
    EXPECT_EQ(vector.m_BitSize, 32);
}

TEST(PackedBitVectorTest, InconsistentVectorsAreRefused)
{
    PackedIntVector ints;
    const uint32_t values[] = {1, 2, 3};
    PackedBitVector::PackInts(ints, values, 3);
    // Three 2-bit values fill one byte, while 100 of them would need 25.
    ints.m_NumItems = 100; // more than the bytes hold
    uint32_t out[100];
    EXPECT_FALSE(PackedBitVector::UnpackInts(ints, out));
    // The count is put back first, so the width of 33 is the only thing left to refuse.
    ints.m_NumItems = 3;
    ints.m_BitSize = 33;
    EXPECT_FALSE(PackedBitVector::UnpackInts(ints, out));
    // Zero-bit values need no bytes, but their count is bounded.
    EXPECT_TRUE(PackedBitVector::IsConsistent(1u << 20, 0, 0));
    EXPECT_FALSE(PackedBitVector::IsConsistent((1u << 20) + 1, 0, 0));

    PackedFloatVector floats;
    const float f[] = {1, 2};
    PackedBitVector::PackFloats(floats, f, 1, 4, 2, 8, false);
    float back[4];
    // Starting at item 1, two items would reach index 2, but only 0 and 1 exist.
    EXPECT_FALSE(PackedBitVector::UnpackFloats(floats, back, 1, 4, 1, 2)) << "past the last item";
    PackedQuatVector quats;
    quats.m_NumItems = 2; // no bytes
    Quaternionf q[2];
    EXPECT_FALSE(PackedBitVector::UnpackQuaternions(quats, q));
}

TEST(CompressedAnimationCurveTest, SlopesTimesAndValues)
{
    QuaternionCurve curve;
    curve.path = "Root/Arm";
    curve.curve.m_PreInfinity = 1;
    curve.curve.m_PostInfinity = 8;
    for (int i = 0; i < 3; ++i)
    {
        KeyframeTpl<Quaternionf> key;
        key.time = 0.5f * float(i);
        key.value = Quaternionf(0, 0, 0, 1);
        // In and out slopes start equal at every key, which lets the record store each slope once:
        // 3 keys * 4 floats = 12.
        key.inSlope = key.outSlope = Quaternionf(0.1f * float(i), 0, 0, 0);
        curve.curve.m_Curve.push_back(key);
    }
    CompressedAnimationCurve record;
    CompressedAnimationCurve::CompressQuaternionCurve(record, curve);
    EXPECT_EQ(record.m_Slopes.m_NumItems, 12u) << "equal slopes: 4 floats a key";
    EXPECT_EQ(record.m_Slopes.m_BitSize, 6);
    EXPECT_EQ(record.m_Times.m_NumItems, 3u);

    // The choice is made for the whole curve: one key whose slopes differ makes all three store
    // both, 3 * 8 = 24.
    curve.curve.m_Curve[1].outSlope.y = 0.5f;
    CompressedAnimationCurve::CompressQuaternionCurve(record, curve);
    EXPECT_EQ(record.m_Slopes.m_NumItems, 24u) << "one differing key: 8 a key";

    QuaternionCurve back;
    ASSERT_TRUE(CompressedAnimationCurve::DecompressQuaternionCurve(record, back));
    ASSERT_EQ(back.curve.m_Curve.size(), 3u);
    EXPECT_NEAR(back.curve.m_Curve[2].time, 1.0f, 1e-5f);
    // The slopes now span 0 .. 0.5 in 6 bits, a step of 0.5 / 63, just inside the tolerance.
    EXPECT_NEAR(back.curve.m_Curve[1].outSlope.y, 0.5f, 0.6f / 63);
    EXPECT_EQ(back.path, "Root/Arm");
    EXPECT_EQ(back.curve.m_PostInfinity, 8);

    // Negative times: the base is not added back.
    curve.curve.m_Curve[0].time = -0.25f;
    CompressedAnimationCurve::CompressQuaternionCurve(record, curve);
    ASSERT_TRUE(CompressedAnimationCurve::DecompressQuaternionCurve(record, back));
    EXPECT_NEAR(back.curve.m_Curve[0].time, 0.0f, 1e-6f);
    // Decoded times count from the first key here: 0.5 - (-0.25) = 0.75.
    EXPECT_NEAR(back.curve.m_Curve[1].time, 0.75f, 1e-5f);

    // Mismatched counts are refused.
    LogCapture log;
    // Two values against three times; the refusal must leave the curve empty and log exactly one
    // message.
    record.m_Values.m_NumItems = 2;
    QuaternionCurve untouched;
    EXPECT_FALSE(CompressedAnimationCurve::DecompressQuaternionCurve(record, untouched));
    EXPECT_TRUE(untouched.curve.m_Curve.empty());
    EXPECT_EQ(log.Messages().size(), 1u);
}

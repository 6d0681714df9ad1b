// The delta state packer: what each kind costs on the wire, how the
// previous state steers it, and reads that run out.
#include "Runtime/Network/DeltaStatePacker.h"

#include "External/NetworkKit/BitStream.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using NetworkKit::BitStream;

namespace
{
// Bits one value costs when written against previous (delta when
// newState).
template <class T, class... Extra>
size_t CostOf(T value, const std::vector<uint8_t>* previous, bool delta, Extra... extra)
{
    BitStream stream;
    std::vector<uint8_t> state;
    DeltaStatePacker packer(stream, delta ? &state : nullptr, previous ? previous->data() : nullptr,
                            previous ? previous->size() : 0, false);
    packer.Pack(value, extra...);
    return stream.GetNumberOfBitsUsed();
}
} // namespace

TEST(DeltaStatePackerTest, CostOfEachKind)
{
    std::vector<uint8_t> seven(4, 0);
    seven[0] = 7; // int 7 in the state buffer's own byte order
    EXPECT_EQ(CostOf<int32_t>(7, &seven, true), 1u) << "an unchanged int costs its change bit";
    EXPECT_EQ(CostOf<int32_t>(7, &seven, false), 32u) << "without delta the int travels";
    EXPECT_EQ(CostOf<int32_t>(8, &seven, true), 33u);
    EXPECT_EQ(CostOf<bool>(true, &seven, true), 1u);
    EXPECT_EQ(CostOf<bool>(true, nullptr, false), 1u);
    EXPECT_EQ(CostOf<uint8_t>(0, nullptr, true), 1u) << "zero against an empty state is unchanged";
    EXPECT_EQ(CostOf<uint8_t>(3, nullptr, true), 9u);
    EXPECT_EQ(CostOf<NetworkViewID>(NetworkViewID::Allocated(5), nullptr, true), 17u);
    EXPECT_EQ(CostOf(Vector3f(0, 1, 0), nullptr, true, 0.00001f), 35u);
}

TEST(DeltaStatePackerTest, SlowFloatDriftIsNeverSentAndTheStoredValueStays)
{
    const float maxDelta = 0.00001f;
    std::vector<uint8_t> state;
    {
        float first = 1.0f;
        BitStream stream;
        DeltaStatePacker packer(stream, &state, nullptr, 0, false);
        packer.Pack(first, maxDelta);
    }
    // Each exchange the value has moved 0.000009 from what the last one
    // left in effect.
    for (int exchange = 0; exchange < 20; ++exchange)
    {
        float stored = 0;
        std::memcpy(&stored, state.data(), 4);
        ASSERT_EQ(stored, 1.0f) << "the stored value moved before exchange " << exchange;
        float value = stored + 0.000009f;
        BitStream stream;
        std::vector<uint8_t> next;
        DeltaStatePacker packer(stream, &next, state.data(), state.size(), false);
        packer.Pack(value, maxDelta);
        EXPECT_FALSE(packer.HasChanged()) << exchange;
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u) << exchange;
        state = next;
    }
    // A move of maxDelta is sent.
    BitStream stream;
    std::vector<uint8_t> next;
    DeltaStatePacker packer(stream, &next, state.data(), state.size(), false);
    float moved = 1.0f + maxDelta;
    packer.Pack(moved, maxDelta);
    EXPECT_TRUE(packer.HasChanged());
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 33u);
}

TEST(DeltaStatePackerTest, BothSidesAgreeOverSeveralExchanges)
{
    std::vector<uint8_t> writerState, readerState;
    struct Values
    {
        bool flag;
        uint8_t byte;
        int32_t count;
        float weight;
        NetworkViewID id;
        std::string name;
        Vector3f position;
        Quaternionf rotation;
    };
    const Values exchanges[] = {
        {true, 3, 10, 0.5f, NetworkViewID::Scene(4, 1), std::string("ab\0c", 4), Vector3f(1, 2, 3),
         Quaternionf(0, 0, 0, 1)},
        {true, 3, 11, 0.5f, NetworkViewID::Scene(4, 1), std::string("ab\0d", 4), Vector3f(1, 2, 3),
         Quaternionf(0, 0, 0, 1)},
        {false, 9, 11, 0.75f, NetworkViewID::Allocated(60), std::string("ab\0d", 4), Vector3f(1, 5, 3),
         Quaternionf(0, 1, 0, 0)},
    };
    for (const Values& sent : exchanges)
    {
        Values w = sent;
        BitStream stream;
        std::vector<uint8_t> nextWriter;
        DeltaStatePacker writer(stream, &nextWriter, writerState.data(), writerState.size(), false);
        int32_t length = int32_t(w.name.size());
        writer.Pack(w.flag);
        writer.Pack(w.byte);
        writer.Pack(w.count);
        writer.Pack(w.weight, 0.01f);
        writer.Pack(w.id);
        writer.Pack(length);
        writer.Pack(w.name, length);
        writer.Pack(w.position, 0.00001f);
        writer.Pack(w.rotation, 0.0001f);
        EXPECT_TRUE(writer.HasChanged());

        Values r{};
        int32_t readLength = 0;
        std::vector<uint8_t> nextReader;
        DeltaStatePacker reader(stream, &nextReader, readerState.data(), readerState.size(), true);
        reader.Pack(r.flag);
        reader.Pack(r.byte);
        reader.Pack(r.count);
        reader.Pack(r.weight, 0.01f);
        reader.Pack(r.id);
        reader.Pack(readLength);
        reader.Pack(r.name, readLength);
        reader.Pack(r.position, 0.00001f);
        reader.Pack(r.rotation, 0.0001f);
        EXPECT_TRUE(reader.IsOk());
        EXPECT_EQ(r.flag, sent.flag);
        EXPECT_EQ(r.byte, sent.byte);
        EXPECT_EQ(r.count, sent.count);
        EXPECT_EQ(r.weight, sent.weight);
        EXPECT_EQ(r.id, sent.id);
        EXPECT_EQ(r.name, sent.name) << "a change after a zero byte travels";
        EXPECT_EQ(r.position.y, sent.position.y);
        EXPECT_EQ(r.rotation.y, sent.rotation.y);
        EXPECT_EQ(nextReader, nextWriter) << "both sides keep the same state";
        writerState = nextWriter;
        readerState = nextReader;
    }
}

TEST(DeltaStatePackerTest, EmptyPackerAndShortInput)
{
    BitStream stream;
    std::vector<uint8_t> state;
    EXPECT_FALSE(DeltaStatePacker(stream, &state, nullptr, 0, false).HasChanged());
    EXPECT_FALSE(DeltaStatePacker(stream, nullptr, nullptr, 0, false).HasChanged());

    // A read past the end of the stream clears ok; with delta the value
    // becomes the old one.
    const int32_t old = 42;
    std::vector<uint8_t> previous(4);
    std::memcpy(previous.data(), &old, 4);
    BitStream empty;
    std::vector<uint8_t> next;
    DeltaStatePacker reader(empty, &next, previous.data(), previous.size(), true);
    int32_t value = 0;
    reader.Pack(value);
    EXPECT_FALSE(reader.IsOk());
    EXPECT_EQ(value, 42);

    // A stored string length beyond the remaining state reads as empty.
    std::vector<uint8_t> badString(6, 0);
    badString[0] = 100;
    BitStream unchanged;
    unchanged.Write(false);
    std::vector<uint8_t> out;
    DeltaStatePacker stringReader(unchanged, &out, badString.data(), badString.size(), true);
    std::string text = "x";
    stringReader.Pack(text, 3);
    EXPECT_TRUE(stringReader.IsOk());
    EXPECT_EQ(text, "");
}

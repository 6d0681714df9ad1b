// The in-memory stream that carries cooked data: typed round trips, reads
// bounded by what the stream holds, and the growth rule.
#include "Runtime/Dynamics/nxmemorystream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

TEST(MemoryStream, TypedValuesRoundTripInOrder)
{
    MemoryStream stream(nullptr, 0);
    stream.storeByte(0xAB).storeWord(0xBEEF).storeDword(0xDEADBEEFu).storeFloat(-1.5f).storeDouble(3.25);
    EXPECT_EQ(stream.GetWritePosition(), 1u + 2u + 4u + 4u + 8u);
    EXPECT_EQ(stream.readByte(), 0xAB);
    EXPECT_EQ(stream.readWord(), 0xBEEF);
    EXPECT_EQ(stream.readDword(), 0xDEADBEEFu);
    EXPECT_EQ(stream.readFloat(), -1.5f);
    EXPECT_EQ(stream.readDouble(), 3.25);
    EXPECT_EQ(stream.GetReadPosition(), stream.GetWritePosition());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(stream.GetBuffer()) % 16, 0u) << "owned buffers are 16-byte aligned";
}

TEST(MemoryStream, ReadsThatCannotBeServedGiveZeroAndKeepThePosition)
{
    // A borrowed buffer: reads are bounded by its size.
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    MemoryStream borrowed(const_cast<uint8_t*>(bytes), sizeof(bytes));
    EXPECT_FALSE(borrowed.OwnsBuffer());
    EXPECT_EQ(borrowed.readWord(), 0x0201);
    EXPECT_EQ(borrowed.readDouble(), 0.0) << "8 bytes past a 6-byte buffer";
    EXPECT_EQ(borrowed.GetReadPosition(), 2u) << "position kept";
    EXPECT_EQ(borrowed.readDword(), 0x06050403u) << "what fits is still read";
    EXPECT_EQ(borrowed.readByte(), 0);
    EXPECT_EQ(borrowed.GetReadPosition(), 6u);

    // An owned buffer: reads are bounded by the bytes written, never by the
    // uninitialised rest of the capacity.
    MemoryStream owned(nullptr, 64);
    owned.storeWord(7);
    EXPECT_EQ(owned.readDword(), 0u) << "only 2 bytes written";
    EXPECT_EQ(owned.GetReadPosition(), 0u);
    EXPECT_EQ(owned.readWord(), 7);
    EXPECT_EQ(owned.readByte(), 0);
    uint8_t untouched = 0x5A;
    EXPECT_FALSE(owned.Read(&untouched, 1));
    EXPECT_EQ(untouched, 0x5A) << "nothing copied";
}

TEST(MemoryStream, GrowsBeforeAWriteReachesTheCapacity)
{
    struct Case
    {
        size_t capacity;
        size_t first;  // bytes written before the write under test
        size_t size;   // the write under test
        size_t after;  // the capacity after it
    };
    const Case cases[] = {
        {16, 0, 15, 16},          // stays below the capacity
        {16, 0, 16, 16 + 4096},   // exactly up to the capacity grows first
        {16, 8, 8, 16 + 4096},
        {0, 0, 1, 4096},          // an empty stream
        {16, 0, 4096, 16 + 4096}, // up to 4096 bytes: by 4096
        {16, 0, 5000, 16 + 10000} // more: by twice the write
    };
    for (const Case& c : cases)
    {
        MemoryStream stream(nullptr, c.capacity);
        std::vector<uint8_t> data(c.first + c.size);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i * 7 + 1);
        if (c.first > 0)
            ASSERT_TRUE(stream.Write(data.data(), c.first));
        ASSERT_TRUE(stream.Write(data.data() + c.first, c.size));
        EXPECT_EQ(stream.GetCapacity(), c.after) << "capacity " << c.capacity << ", write " << c.size;
        EXPECT_EQ(stream.GetWritePosition(), data.size());
        ASSERT_EQ(std::memcmp(stream.GetBuffer(), data.data(), data.size()), 0) << "bytes kept across growth";
    }

    // A borrowed buffer that grows moves its bytes into an owned one and
    // leaves the caller's buffer alone.
    uint8_t bytes[4] = {9, 9, 9, 9};
    MemoryStream borrowed(bytes, sizeof(bytes));
    borrowed.storeDword(0x01020304u);
    EXPECT_TRUE(borrowed.OwnsBuffer());
    EXPECT_EQ(borrowed.GetCapacity(), 4u + 4096u);
    EXPECT_EQ(bytes[0], 9);
    EXPECT_EQ(borrowed.readDword(), 0x01020304u);
}

// Network view identifiers: text and wire forms, and the batch allocator.
#include "Runtime/Network/NetworkViewID.h"

#include "External/NetworkKit/BitStream.h"

#include <gtest/gtest.h>

using NetworkKit::BitStream;

TEST(NetworkViewIDTest, TextForms)
{
    EXPECT_EQ(NetworkViewID::Scene(12, 3).ToString(), "SceneID: 12 Level Prefix: 3");
    EXPECT_EQ(NetworkViewID::Allocated(149).ToString(), "AllocatedID: 149");
}

TEST(NetworkViewIDTest, WireFormsTakeSixteenOrThirtyTwoBits)
{
    struct Case
    {
        NetworkViewID id;
        int bits; // 0: cannot be written
    };
    // Each limit stands next to the first value beyond it. The short form holds a scene number of
    // 10 bits and a prefix of 4 (1023, 15), or an allocated number of 14 bits (16383). The long
    // form holds 14 and 15 bits (16383, 32767), or 29 (536870911). What is left, 2 bits of 16 and
    // 3 of 32, tells the forms apart.
    const Case cases[] = {
        {NetworkViewID::Scene(1023, 15), 16},       {NetworkViewID::Scene(1024, 0), 32},
        {NetworkViewID::Scene(5, 16), 32},          {NetworkViewID::Scene(16383, 32767), 32},
        {NetworkViewID::Scene(16384, 0), 0},        {NetworkViewID::Scene(1, 32768), 0},
        {NetworkViewID::Allocated(16383), 16},      {NetworkViewID::Allocated(16384), 32},
        {NetworkViewID::Allocated(536870911), 32},  {NetworkViewID::Allocated(536870912), 0},
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        EXPECT_EQ(c.id.Write(stream), c.bits != 0) << c.id.ToString();
        // A refused identifier must leave the stream untouched, so 0 bits are expected for it.
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), size_t(c.bits)) << c.id.ToString();
        if (c.bits == 0)
            continue;
        NetworkViewID read;
        EXPECT_TRUE(read.Read(stream)) << c.id.ToString();
        EXPECT_EQ(read, c.id) << c.id.ToString();
    }
}

TEST(NetworkViewIDTest, ReadsNeedTheBitsTheirFormAnnounces)
{
    // Begins with a real number, so that the check for an empty identifier proves the failed read
    // cleared it.
    NetworkViewID id = NetworkViewID::Allocated(7);
    BitStream fifteen;
    fifteen.WriteBits(0, 15);
    EXPECT_FALSE(id.Read(fifteen));
    EXPECT_TRUE(id.IsNone()) << "a failed read leaves the identifier all zero";

    BitStream sixteenWide;
    sixteenWide.WriteBits(0x8000, 16);
    EXPECT_FALSE(id.Read(sixteenWide)) << "16 bits beginning with 1 announce a longer form";

    // The 64-bit form needs its bits but reads only its two leading ones,
    // and gives zero fields.
    BitStream longest;
    longest.WriteBits(0xC0000000u, 32);
    longest.WriteBits(0x12345678u, 32);
    EXPECT_TRUE(id.Read(longest));
    EXPECT_TRUE(id.IsNone());
    // 64 bits written less the 2 that were read.
    EXPECT_EQ(longest.GetNumberOfUnreadBits(), 62u);
    BitStream longestShort;
    longestShort.WriteBits(0xC0000000u, 32);
    EXPECT_FALSE(id.Read(longestShort));
}

TEST(ViewIDBatchAllocatorTest, OwnersOnServerAndClient)
{
    ViewIDBatchAllocator server;
    // The first argument is the batch size: number 149 lies in batch 149 / 50 = 2, number 49 in
    // batch 0 and number 150 in batch 3.
    server.Configure(50, 100, 0, 0);
    EXPECT_EQ(server.GrantBatch(1), 0);
    EXPECT_EQ(server.GrantBatch(1), 1);
    EXPECT_EQ(server.GrantBatch(2), 2);
    EXPECT_EQ(server.OwnerOf(NetworkViewID::Allocated(149)), 2) << "number 149 is in batch 2";
    EXPECT_EQ(server.OwnerOf(NetworkViewID::Allocated(49)), 1);
    EXPECT_EQ(server.OwnerOf(NetworkViewID::Allocated(150)), -1) << "a batch never granted";
    // Scene identifiers come from no batch and belong to the server, player 0.
    EXPECT_EQ(server.OwnerOf(NetworkViewID::Scene(3, 0)), 0);
    EXPECT_EQ(server.CountBatchesOf(1), 2);

    ViewIDBatchAllocator client;
    // The last argument is the client's own player number, which OwnerOf gives for numbers in
    // accepted batches.
    client.Configure(50, 100, 0, 4);
    client.AcceptBatch(3);
    EXPECT_EQ(client.OwnerOf(NetworkViewID::Allocated(150)), 4);
    EXPECT_EQ(client.OwnerOf(NetworkViewID::Allocated(500)), 0) << "anyone else's is the server's";
    ASSERT_EQ(client.GetAvailableRanges().size(), 1u);
    // First number and count: batch 3 begins at 3 * 50 = 150 and holds 50.
    EXPECT_EQ(client.GetAvailableRanges()[0], std::make_pair(150u, 50u));
}

// The network kit's bit stream, addresses and identities.
#include "External/NetworkKit/BitStream.h"
#include "External/NetworkKit/NetworkTypes.h"
#include "External/NetworkKit/RakPeerInterface.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace NetworkKit;

// Nine bits come ahead of the word (1 + 1 + 3 + 4), so the 32-bit value starts inside the second
// byte and must be split over byte boundaries when written and joined again when read.
TEST(BitStreamTest, BitsAndFieldsGoMostSignificantFirst)
{
    BitStream stream;
    stream.Write(true);
    stream.Write(false);
    stream.WriteBits(0x5, 3); // 101
    // The bits of 0xABC above the asked width are dropped. If they leaked through, they would
    // spoil the fields already packed into the first byte.
    stream.WriteBits(0xABC, 4); // low 4 bits: 1100
    stream.WriteUInt32(0x01020304);
    ASSERT_EQ(stream.GetNumberOfBitsUsed(), 41u);
    // 1 0 101 110|0 then 0x01020304 shifted by one bit.
    EXPECT_EQ(stream.GetData()[0], 0xAE) << "first byte";
    EXPECT_EQ(stream.GetData()[1], 0x00 | (0x01 >> 1)) << "second byte";
    // The second byte holds the last 0 of 1100 and the top seven bits of 0x01, so it is 0x00. Here
    // the remaining low 1 of 0x01 lands in the top bit, followed by the top seven bits of 0x02,
    // which gives 0x81.
    EXPECT_EQ(stream.GetData()[2], uint8_t((0x01 << 7) | (0x02 >> 1)));

    // Both start as the opposite of what was written, so a read that reports success but stores
    // nothing still fails the test.
    bool a = false, b = true;
    uint32_t three = 0, four = 0, word = 0;
    // The && chain runs left to right, so the reads follow the order and widths of the writes. The
    // stream carries no field markers, and a swapped read would return the wrong bits.
    EXPECT_TRUE(stream.Read(a) && stream.Read(b) && stream.ReadBits(three, 3) && stream.ReadBits(four, 4) &&
                stream.ReadUInt32(word));
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(three, 5u);
    EXPECT_EQ(four, 0xCu);
    EXPECT_EQ(word, 0x01020304u);
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
}

TEST(BitStreamTest, IntegersAndFloatsTravelInNetworkOrder)
{
    BitStream stream;
    stream.WriteInt32(-2);
    stream.WriteFloat(1.0f);
    stream.WriteUInt64(0x0102030405060708ull);
    // -2 is 0xFFFFFFFE in two's complement and 1.0f is 0x3F800000 in IEEE 754, each sent highest
    // byte first.
    const uint8_t expected[] = {0xFF, 0xFF, 0xFF, 0xFE, 0x3F, 0x80, 0x00, 0x00, 1, 2, 3, 4, 5, 6, 7, 8};
    // An assertion rather than an expectation, because the memcmp below reads this many bytes from
    // the stream.
    ASSERT_EQ(stream.GetNumberOfBytesUsed(), sizeof(expected));
    EXPECT_EQ(std::memcmp(stream.GetData(), expected, sizeof(expected)), 0);
    int32_t i = 0;
    float f = 0;
    uint64_t l = 0;
    EXPECT_TRUE(stream.ReadInt32(i) && stream.ReadFloat(f) && stream.ReadUInt64(l));
    EXPECT_EQ(i, -2);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(l, 0x0102030405060708ull);
}

TEST(BitStreamTest, ReadsPastTheEndFailAndLeaveTheValue)
{
    BitStream stream;
    stream.WriteBits(0x7, 3);
    uint32_t value = 99;
    // Four bits are asked for and three are there. The read fails as a whole instead of handing
    // out the three it has.
    EXPECT_FALSE(stream.ReadBits(value, 4));
    EXPECT_EQ(value, 99u);
    EXPECT_EQ(stream.GetReadOffset(), 0u) << "a failed read moves nothing";
    int32_t word = 5;
    EXPECT_FALSE(stream.ReadInt32(word));
    uint8_t bytes[2] = {1, 2};
    EXPECT_FALSE(stream.ReadBytes(bytes, 1));
    EXPECT_EQ(bytes[0], 1);
    // This works only because the failed reads above left the offset at 0. It uses up all three
    // bits, so the single-bit read after it finds nothing.
    EXPECT_TRUE(stream.ReadBits(value, 3));
    bool bit = false;
    EXPECT_FALSE(stream.Read(bit));
}

TEST(BitStreamTest, CompressedStringsAreLengthPrefixedAndBounded)
{
    BitStream stream;
    stream.Write(true); // unaligned on purpose
    EXPECT_TRUE(stream.WriteCompressedString("hello"));
    EXPECT_TRUE(stream.WriteCompressedString(std::string(kMaxCompressedStringLength, 'x')));
    EXPECT_FALSE(stream.WriteCompressedString(std::string(kMaxCompressedStringLength + 1, 'x')));
    bool bit = false;
    std::string a, b;
    EXPECT_TRUE(stream.Read(bit) && stream.ReadCompressedString(a) && stream.ReadCompressedString(b));
    EXPECT_EQ(a, "hello");
    EXPECT_EQ(b.size(), kMaxCompressedStringLength);

    // A length beyond the data fails without reading.
    BitStream truncated;
    // The prefix is a 12-bit length. It promises 10 characters where only 3 follow, and the failed
    // read also gives the prefix back, so the offset returns to 0.
    truncated.WriteBits(10, 12);
    truncated.WriteBytes("abc", 3);
    std::string c = "kept";
    EXPECT_FALSE(truncated.ReadCompressedString(c));
    EXPECT_EQ(c, "kept");
    EXPECT_EQ(truncated.GetReadOffset(), 0u);
}

TEST(SystemAddressTest, TextAndWireForms)
{
    SystemAddress address;
    EXPECT_TRUE(address.IsUnassigned());
    ASSERT_TRUE(address.FromString("127.0.0.1:50005"));
    // The address is held as a number with the first octet in the highest byte: 127 becomes 0x7F
    // and the final 1 the lowest byte.
    EXPECT_EQ(address.binaryAddress, 0x7F000001u);
    EXPECT_EQ(address.port, 50005);
    EXPECT_EQ(address.ToString(), "127.0.0.1:50005");
    EXPECT_EQ(address.ToString(false), "127.0.0.1");

    struct Case
    {
        const char* text;
        bool ok;
    };
    // A text without a port is accepted, but a colon must be followed by a whole number that fits
    // 16 bits. 65536 is the first value too large, just as 256 is for an octet.
    for (const Case& c : {Case{"10.0.0.2", true}, Case{"256.0.0.1", false}, Case{"1.2.3", false},
                          Case{"1.2.3.4:", false}, Case{"1.2.3.4:65536", false}, Case{"1.2.3.4:80x", false},
                          Case{"a.b.c.d", false}, Case{"", false}})
    {
        // Starting from a recognisable address shows up a parser that clears or half fills its
        // target before it finds the error.
        SystemAddress parsed(1, 2);
        EXPECT_EQ(parsed.FromString(c.text), c.ok) << c.text;
        if (!c.ok)
        {
            EXPECT_EQ(parsed, SystemAddress(1, 2)) << c.text << " changes nothing";
        }
    }

    BitStream stream;
    address.Write(stream);
    ASSERT_EQ(stream.GetNumberOfBitsUsed(), 48u);
    // 0x7F000001 complemented is 0x80FFFFFE. The port goes as it is: 50005 is 0xC355, so the bytes
    // are 0xC3 and 0x55.
    const uint8_t expected[] = {0x80, 0xFF, 0xFF, 0xFE, 50005 >> 8, 50005 & 255};
    EXPECT_EQ(std::memcmp(stream.GetData(), expected, 6), 0) << "the address goes complemented";
    SystemAddress read;
    EXPECT_TRUE(read.Read(stream));
    EXPECT_EQ(read, address);
    // The first read took all 48 bits, so a second one has to fail.
    EXPECT_FALSE(read.Read(stream));
}

TEST(RakNetGUIDTest, GeneratedIdentitiesDifferAndPrintAsSixteenHexDigits)
{
    EXPECT_TRUE(UNASSIGNED_RAKNET_GUID.IsUnassigned());
    const RakNetGUID a = RakNetGUID::Generate();
    const RakNetGUID b = RakNetGUID::Generate();
    EXPECT_FALSE(a.IsUnassigned());
    EXPECT_NE(a, b);
    RakNetGUID fixed;
    // The leading zero byte tests the padding: printed without it, the text would be two digits
    // short.
    fixed.g = 0x00AB00CD00EF0012ull;
    EXPECT_EQ(fixed.ToString(), "00AB00CD00EF0012");
    BitStream stream;
    fixed.Write(stream);
    RakNetGUID read;
    EXPECT_TRUE(read.Read(stream));
    EXPECT_EQ(read.g, fixed.g);
}

TEST(RPCFrameTest, FramesRoundTripAndMalformedFramesAreRefused)
{
    BitStream parameters;
    parameters.WriteBits(0x5, 3);
    const uint64_t time = 1234567;
    BitStream frame;
    WriteRPCFrame(frame, "__RPCRequestViewIDBatch", parameters, &time);
    RPCFrame parsed;
    ASSERT_TRUE(ParseRPCFrame(frame.GetData(), frame.GetNumberOfBytesUsed(), parsed));
    EXPECT_EQ(parsed.name, "__RPCRequestViewIDBatch");
    EXPECT_TRUE(parsed.hasTimestamp);
    EXPECT_EQ(parsed.timestamp, time);
    // The parameter length survives in bits. Rounded up to whole bytes, it would come back as 8
    // instead of 3.
    EXPECT_EQ(parsed.parameters.GetNumberOfBitsUsed(), 3u);

    // Every shorter prefix fails.
    for (size_t length = 0; length + 1 < frame.GetNumberOfBytesUsed(); ++length)
    {
        RPCFrame shortFrame;
        EXPECT_FALSE(ParseRPCFrame(frame.GetData(), length, shortFrame)) << length;
    }
    const uint8_t notACall[] = {12, 0, 0};
    EXPECT_FALSE(ParseRPCFrame(notACall, sizeof(notACall), parsed));
}

TEST(ClockTest, IsMonotonicInMilliseconds)
{
    const uint64_t a = GetTimeMS();
    const uint64_t b = GetTimeMS();
    // Two calls often fall in the same millisecond, so equal values are allowed.
    EXPECT_LE(a, b);
}

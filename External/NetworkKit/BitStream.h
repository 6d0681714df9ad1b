// The network kit's bit stream: the buffer every engine message and every
// remote procedure call is built in and parsed from.
//
// Bits are written most significant first within each byte. An n-bit field
// is the value's low n bits, most significant first; multi-byte integers and
// floats are written in network byte order (most significant byte first), so
// both ends agree whatever their own byte order. Every read checks the unread
// bits first: a read past the end fails, returns false and leaves the value
// and the read position as they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NetworkKit
{
// Longest string that WriteCompressedString accepts and ReadCompressedString
// takes.
const uint32_t kMaxCompressedStringLength = 4095;

class BitStream
{
public:
    BitStream() = default;
    // A stream whose content is a copy of the bytes, read from the start.
    BitStream(const uint8_t* data, size_t byteCount) { SetData(data, byteCount); }

    void Reset();
    void SetData(const uint8_t* data, size_t byteCount);
    void SetDataBits(const uint8_t* data, size_t bitCount);
    void ResetReadPointer() { m_ReadBit = 0; }

    const uint8_t* GetData() const { return m_Data.data(); }
    size_t GetNumberOfBitsUsed() const { return m_WriteBit; }
    size_t GetNumberOfBytesUsed() const { return (m_WriteBit + 7) / 8; }
    size_t GetReadOffset() const { return m_ReadBit; }
    size_t GetNumberOfUnreadBits() const { return m_WriteBit > m_ReadBit ? m_WriteBit - m_ReadBit : 0; }
    // Skips bits; false (nothing skipped) past the end.
    bool IgnoreBits(size_t bits);

    void Write(bool value);
    // The low bitCount (0 to 32) bits of value.
    void WriteBits(uint32_t value, int bitCount);
    void WriteBytes(const void* data, size_t byteCount);
    void WriteUInt8(uint8_t value) { WriteBits(value, 8); }
    void WriteUInt16(uint16_t value) { WriteBits(value, 16); }
    void WriteUInt32(uint32_t value) { WriteBits(value, 32); }
    void WriteInt32(int32_t value) { WriteBits(uint32_t(value), 32); }
    void WriteUInt64(uint64_t value);
    void WriteFloat(float value);
    // The bits of another stream, from its start.
    void WriteStream(const BitStream& other);
    // A 12-bit length, then the bytes; false (nothing written) when longer
    // than kMaxCompressedStringLength.
    bool WriteCompressedString(const std::string& text);

    bool Read(bool& value);
    bool ReadBits(uint32_t& value, int bitCount);
    bool ReadBytes(void* data, size_t byteCount);
    bool ReadUInt8(uint8_t& value);
    bool ReadUInt16(uint16_t& value);
    bool ReadUInt32(uint32_t& value) { return ReadBits(value, 32); }
    bool ReadInt32(int32_t& value);
    bool ReadUInt64(uint64_t& value);
    bool ReadFloat(float& value);
    bool ReadCompressedString(std::string& text);
    // count bits into out (replacing its content), from the read position.
    bool ReadStream(BitStream& out, size_t bitCount);

private:
    void WriteBit(bool bit);
    bool BitAt(size_t index) const { return (m_Data[index >> 3] >> (7 - (index & 7))) & 1; }

    std::vector<uint8_t> m_Data;
    size_t m_WriteBit = 0;
    size_t m_ReadBit = 0;
};
} // namespace NetworkKit

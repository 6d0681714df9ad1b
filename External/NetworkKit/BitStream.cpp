#include "External/NetworkKit/BitStream.h"

#include <cstring>

namespace NetworkKit
{
void BitStream::Reset()
{
    m_Data.clear();
    m_WriteBit = 0;
    m_ReadBit = 0;
}

void BitStream::SetData(const uint8_t* data, size_t byteCount)
{
    m_Data.assign(data, data + byteCount);
    m_WriteBit = byteCount * 8;
    m_ReadBit = 0;
}

void BitStream::SetDataBits(const uint8_t* data, size_t bitCount)
{
    SetData(data, (bitCount + 7) / 8);
    m_WriteBit = bitCount;
}

bool BitStream::IgnoreBits(size_t bits)
{
    if (bits > GetNumberOfUnreadBits())
        return false;
    m_ReadBit += bits;
    return true;
}

void BitStream::WriteBit(bool bit)
{
    if ((m_WriteBit >> 3) >= m_Data.size())
        m_Data.push_back(0);
    if (bit)
        m_Data[m_WriteBit >> 3] |= uint8_t(0x80u >> (m_WriteBit & 7));
    ++m_WriteBit;
}

void BitStream::Write(bool value) { WriteBit(value); }

void BitStream::WriteBits(uint32_t value, int bitCount)
{
    for (int i = bitCount - 1; i >= 0; --i)
        WriteBit((value >> i) & 1);
}

void BitStream::WriteBytes(const void* data, size_t byteCount)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if ((m_WriteBit & 7) == 0)
    {
        m_Data.resize(m_WriteBit / 8);
        m_Data.insert(m_Data.end(), bytes, bytes + byteCount);
        m_WriteBit += byteCount * 8;
        return;
    }
    for (size_t i = 0; i < byteCount; ++i)
        WriteBits(bytes[i], 8);
}

void BitStream::WriteUInt64(uint64_t value)
{
    WriteBits(uint32_t(value >> 32), 32);
    WriteBits(uint32_t(value), 32);
}

void BitStream::WriteFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    WriteBits(bits, 32);
}

void BitStream::WriteStream(const BitStream& other)
{
    for (size_t i = 0; i < other.m_WriteBit; ++i)
        WriteBit(other.BitAt(i));
}

bool BitStream::WriteCompressedString(const std::string& text)
{
    if (text.size() > kMaxCompressedStringLength)
        return false;
    WriteBits(uint32_t(text.size()), 12);
    WriteBytes(text.data(), text.size());
    return true;
}

bool BitStream::Read(bool& value)
{
    if (GetNumberOfUnreadBits() < 1)
        return false;
    value = BitAt(m_ReadBit++);
    return true;
}

bool BitStream::ReadBits(uint32_t& value, int bitCount)
{
    if (bitCount < 0 || bitCount > 32 || GetNumberOfUnreadBits() < size_t(bitCount))
        return false;
    uint32_t result = 0;
    for (int i = 0; i < bitCount; ++i)
        result = (result << 1) | uint32_t(BitAt(m_ReadBit++));
    value = result;
    return true;
}

bool BitStream::ReadBytes(void* data, size_t byteCount)
{
    if (byteCount > GetNumberOfUnreadBits() / 8)
        return false;
    uint8_t* bytes = static_cast<uint8_t*>(data);
    if ((m_ReadBit & 7) == 0)
    {
        if (byteCount > 0)
            std::memcpy(bytes, m_Data.data() + m_ReadBit / 8, byteCount);
        m_ReadBit += byteCount * 8;
        return true;
    }
    for (size_t i = 0; i < byteCount; ++i)
    {
        uint32_t byte = 0;
        ReadBits(byte, 8);
        bytes[i] = uint8_t(byte);
    }
    return true;
}

bool BitStream::ReadUInt8(uint8_t& value)
{
    uint32_t bits;
    if (!ReadBits(bits, 8))
        return false;
    value = uint8_t(bits);
    return true;
}

bool BitStream::ReadUInt16(uint16_t& value)
{
    uint32_t bits;
    if (!ReadBits(bits, 16))
        return false;
    value = uint16_t(bits);
    return true;
}

bool BitStream::ReadInt32(int32_t& value)
{
    uint32_t bits;
    if (!ReadBits(bits, 32))
        return false;
    value = int32_t(bits);
    return true;
}

bool BitStream::ReadUInt64(uint64_t& value)
{
    if (GetNumberOfUnreadBits() < 64)
        return false;
    uint32_t high = 0, low = 0;
    ReadBits(high, 32);
    ReadBits(low, 32);
    value = (uint64_t(high) << 32) | low;
    return true;
}

bool BitStream::ReadFloat(float& value)
{
    uint32_t bits;
    if (!ReadBits(bits, 32))
        return false;
    std::memcpy(&value, &bits, 4);
    return true;
}

bool BitStream::ReadCompressedString(std::string& text)
{
    const size_t start = m_ReadBit;
    uint32_t length = 0;
    if (!ReadBits(length, 12) || length > GetNumberOfUnreadBits() / 8)
    {
        m_ReadBit = start;
        return false;
    }
    std::string result(length, '\0');
    ReadBytes(result.data(), length);
    text = std::move(result);
    return true;
}

bool BitStream::ReadStream(BitStream& out, size_t bitCount)
{
    if (bitCount > GetNumberOfUnreadBits())
        return false;
    out.Reset();
    for (size_t i = 0; i < bitCount; ++i)
        out.WriteBit(BitAt(m_ReadBit++));
    return true;
}
} // namespace NetworkKit

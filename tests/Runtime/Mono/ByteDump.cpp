/*
 * Builds byte sequences for tests and renders them as spaced hex text, so that expected and actual
 * data can be compared and read.
 */
#include "tests/Runtime/Mono/ByteDump.h"

#include <cstdio>
#include <cstring>

namespace bytetest
{
std::string ByteDump(const uint8_t* data, size_t size)
{
    std::string text;
    // Two digits and a blank per byte, one more than needed because no blank precedes the first.
    text.reserve(size * 3);
    char digits[4];
    for (size_t i = 0; i < size; ++i)
    {
        std::snprintf(digits, sizeof(digits), "%02X", data[i]);
        if (i != 0)
            text += ' ';
        text += digits;
    }
    return text;
}

std::string ByteDump(const Bytes& bytes)
{
    return ByteDump(bytes.data(), bytes.size());
}

// Appends the lowest byte first on any host: 0x11223344 becomes 44 33 22 11.
void AppendWord(Bytes& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(uint8_t(value >> shift));
}

Bytes Words(std::initializer_list<uint32_t> words)
{
    Bytes bytes;
    for (uint32_t word : words)
        AppendWord(bytes, word);
    return bytes;
}

uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    // Copying the bytes avoids an aliasing violation; 1.0f gives 0x3F800000.
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes bytes;
    for (const Bytes& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}
} // namespace bytetest

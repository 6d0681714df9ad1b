// Byte blobs for the serialization tests: a readable dump ("03 00 00 00 ...")
// for messages and expected values, and builders for expected blobs made of
// little-endian words.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace bytetest
{
typedef std::vector<uint8_t> Bytes;

// Two hex digits per byte, separated by single spaces.
std::string ByteDump(const uint8_t* data, size_t size);
std::string ByteDump(const Bytes& bytes);

// The little-endian bytes of each 32-bit word, one after the other.
Bytes Words(std::initializer_list<uint32_t> words);
// The bit pattern of a float, for Words.
uint32_t FloatBits(float value);
// Appends the little-endian bytes of value.
void AppendWord(Bytes& bytes, uint32_t value);
Bytes Concat(std::initializer_list<Bytes> parts);
} // namespace bytetest

// Compares two blobs and shows both as dumps when they differ (GoogleTest).
#define EXPECT_BYTES(actual, expected)                                                                       \
    do                                                                                                       \
    {                                                                                                        \
        const ::bytetest::Bytes expectBytesActual = (actual);                                                \
        const ::bytetest::Bytes expectBytesExpected = (expected);                                            \
        EXPECT_EQ(expectBytesActual, expectBytesExpected)                                                    \
            << "actual   " << ::bytetest::ByteDump(expectBytesActual) << "\nexpected "                      \
            << ::bytetest::ByteDump(expectBytesExpected);                                                    \
    } while (0)

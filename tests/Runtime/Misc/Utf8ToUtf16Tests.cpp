/*
 * Checks the UTF-8 to UTF-16 conversion at two levels: the whole-text calls, which give a complete
 * result or none, and the cursor-based decoder beneath, which reports why it stopped. Inputs are
 * built from raw byte values, and failures print them in hex. The cases separate three outcomes
 * that callers must tell apart: illegal input, input that ends inside a sequence, and output
 * without room.
 */
#include "Runtime/Utilities/Utf8ToUtf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Takes ints so that values above 0x7F need no casts in the tables, and keeps zero bytes, at which
// a C string would end.
std::string Bytes(std::initializer_list<int> values)
{
    std::string text;
    for (int v : values)
        text.push_back(char(v));
    return text;
}

std::vector<uint16_t> Units(const dynamic_array<uint16_t>& array)
{
    return std::vector<uint16_t>(array.begin(), array.end());
}

std::string Hex(const std::string& bytes)
{
    std::string text;
    // Room for two digits, the blank and the terminator.
    char part[4];
    // Reading as unsigned char prevents sign extension, so 0xC3 prints as C3.
    for (unsigned char c : bytes)
    {
        std::snprintf(part, sizeof part, "%02X ", c);
        text += part;
    }
    return text;
}

struct WellFormedCase
{
    std::string input;
    std::vector<uint16_t> units;
};

TEST(Utf8ToUtf16, WellFormedSequencesConvertIncludingBoundaryValues)
{
    // Most rows sit where the encoded length changes or beside the surrogate range: DF BF is
    // U+07FF, the last two-byte value, and E0 A0 80 is U+0800, the first three-byte one. Above
    // U+FFFF a pair is needed: F0 9F 98 80 is U+1F600, less 0x10000 leaves 0xF600, whose upper ten
    // bits 0x3D give D83D and lower ten 0x200 give DE00.
    const WellFormedCase cases[] = {
        {"abc", {0x0061, 0x0062, 0x0063}},
        {Bytes({0xC3, 0xA9}), {0x00E9}},
        {Bytes({0xF0, 0x9F, 0x98, 0x80}), {0xD83D, 0xDE00}},
        {Bytes({0xC2, 0x80}), {0x0080}},
        {Bytes({0xDF, 0xBF}), {0x07FF}},
        {Bytes({0xE0, 0xA0, 0x80}), {0x0800}},
        {Bytes({0xED, 0x9F, 0xBF}), {0xD7FF}},
        {Bytes({0xEE, 0x80, 0x80}), {0xE000}},
        {Bytes({0xEF, 0xBF, 0xBF}), {0xFFFF}},
        {Bytes({0xF0, 0x90, 0x80, 0x80}), {0xD800, 0xDC00}},
        {Bytes({0xF4, 0x8F, 0xBF, 0xBF}), {0xDBFF, 0xDFFF}},
        {Bytes({0x00, 0x7F}), {0x0000, 0x007F}},
        {"x" + Bytes({0xC3, 0xA9}) + "y" + Bytes({0xF0, 0x9F, 0x98, 0x80}),
         {0x78, 0xE9, 0x79, 0xD83D, 0xDE00}},
        {"", {}},
    };
    for (const WellFormedCase& c : cases)
    {
        dynamic_array<uint16_t> array;
        EXPECT_TRUE(Utf8StringToUtf16Array(c.input, array)) << Hex(c.input);
        EXPECT_EQ(Units(array), c.units) << Hex(c.input);
    }
}

TEST(Utf8ToUtf16, IllegalSequencesFailTheWholeConversion)
{
    const std::string cases[] = {
        Bytes({0xED, 0xA0, 0x80}),                   // encoded surrogate
        Bytes({0xED, 0xBF, 0xBF}),                   // encoded surrogate
        Bytes({0xC0, 0x80}),                         // overlong
        Bytes({0xC1, 0xBF}),                         // overlong
        Bytes({0x80}),                               // lone continuation byte
        Bytes({0xBF}),                               // lone continuation byte
        Bytes({0xE0, 0x9F, 0x80}),                   // overlong
        Bytes({0xF0, 0x8F, 0xBF, 0xBF}),             // overlong
        Bytes({0xF4, 0x90, 0x80, 0x80}),             // above U+10FFFF
        Bytes({0xF5, 0x80, 0x80, 0x80}),             // lead beyond F4
        Bytes({0xC3, 0x41}),                         // trailing byte not a continuation
        Bytes({0xE2, 0x82, 0xC0}),                   // trailing byte not a continuation
        Bytes({0xF8, 0x88, 0x80, 0x80, 0x80}),       // five-byte form
        Bytes({0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}), // six-byte form
        "ok" + Bytes({0x80}) + "more",               // fails even after good text
    };
    for (const std::string& input : cases)
    {
        dynamic_array<uint16_t> array;
        // A leftover unit shows that failure empties the array, not merely that nothing was added.
        array.push_back(0x1234);
        EXPECT_FALSE(Utf8StringToUtf16Array(input, array)) << Hex(input);
        EXPECT_TRUE(array.empty()) << Hex(input);

        // The longest input has seven bytes and a byte yields at most one unit, so lack of room
        // cannot be the cause of a failure.
        uint16_t output[8] = {};
        // Starts at -1 so that the 0 checked below must have been written by the call.
        int count = -1;
        EXPECT_FALSE(Utf8ToUtf16Buffer(input.data(), int(input.size()), output, count)) << Hex(input);
        EXPECT_EQ(count, 0) << Hex(input);
    }
}

TEST(Utf8ToUtf16, IncompleteSequenceAtTheEndIsDroppedAndTheRestKept)
{
    const std::string cases[] = {
        "ab" + Bytes({0xE2, 0x82}),       // first two bytes of a three-byte sequence
        "ab" + Bytes({0xF0, 0x9F, 0x98}), // three of four
        "ab" + Bytes({0xC3}),
    };
    for (const std::string& input : cases)
    {
        dynamic_array<uint16_t> array;
        EXPECT_TRUE(Utf8StringToUtf16Array(input, array)) << Hex(input);
        EXPECT_EQ(Units(array), (std::vector<uint16_t>{0x61, 0x62})) << Hex(input);
    }

    // The same input given to the decoder itself, which reports the cut instead of hiding it. Its
    // cursor stays at 2, so a caller could continue from there once more bytes arrive.
    const std::string input = "ab" + Bytes({0xE2, 0x82});
    const uint8_t* source = reinterpret_cast<const uint8_t*>(input.data());
    const uint8_t* end = source + input.size();
    uint16_t output[4];
    uint16_t* target = output;
    EXPECT_EQ(DecodeUtf8ToUtf16(source, end, target, output + 4), kUtf8SourceExhausted);
    EXPECT_EQ(source - reinterpret_cast<const uint8_t*>(input.data()), 2) << "cursor rests on the lead byte";
    EXPECT_EQ(target - output, 2);
}

TEST(Utf8ToUtf16, DecoderStopsAtTheLeadByteWhenTheOutputIsFull)
{
    struct Case
    {
        std::string input;
        int room;
        int consumed;
        int written;
    };
    // Room is counted in UTF-16 units. In the last row the pair fills both units after four bytes,
    // and the remaining b still makes the result target exhausted.
    const Case cases[] = {
        {"ab", 1, 1, 1},
        {"ab", 0, 0, 0},
        {"a" + Bytes({0xF0, 0x9F, 0x98, 0x80}), 2, 1, 1}, // a pair needs two units
        {Bytes({0xF0, 0x9F, 0x98, 0x80}) + "b", 2, 4, 2},
    };
    for (const Case& c : cases)
    {
        const uint8_t* begin = reinterpret_cast<const uint8_t*>(c.input.data());
        const uint8_t* source = begin;
        // The fill value reveals a write beyond the permitted room. Room is at most 2, so
        // output[c.room] stays within the four elements.
        uint16_t output[4] = {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA};
        uint16_t* target = output;
        EXPECT_EQ(DecodeUtf8ToUtf16(source, begin + c.input.size(), target, output + c.room),
                  kUtf8TargetExhausted)
            << Hex(c.input) << " room " << c.room;
        EXPECT_EQ(source - begin, c.consumed) << Hex(c.input) << " room " << c.room;
        EXPECT_EQ(target - output, c.written) << Hex(c.input) << " room " << c.room;
        EXPECT_EQ(output[c.room], 0xAAAA) << "nothing written past the end";
    }

    // The illegal stop leaves the cursor on the offending lead byte.
    const std::string input = "a" + Bytes({0xC0, 0x80});
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(input.data());
    const uint8_t* source = begin;
    uint16_t output[4];
    uint16_t* target = output;
    EXPECT_EQ(DecodeUtf8ToUtf16(source, begin + input.size(), target, output + 4), kUtf8SourceIllegal);
    EXPECT_EQ(source - begin, 1);
    // The unit for the leading a remains in the output: unlike the whole-text calls, the decoder
    // does not take back what it wrote before the fault.
    EXPECT_EQ(target - output, 1);
}
} // namespace

/*
 * Decodes UTF-8 one sequence at a time: the lead byte gives the length, the whole sequence is
 * checked, and only then is its value built and written as one or two units.
 * Utf8StringToUtf16Array sizes the array for the worst case, converts through Utf8ToUtf16Buffer
 * and then shrinks it.
 */
#include "Runtime/Utilities/Utf8ToUtf16.h"

#include <climits>

namespace
{
// Trailing bytes announced by a lead byte. 0x80-0xBF count as single bytes
// here and are refused by the legality check.
int TrailingByteCount(uint8_t lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

bool IsLegalSequence(const uint8_t* sequence, int trailing)
{
    // This also keeps the trailing count within the four entries of kLeadPayloadMask.
    if (trailing > 3)
        return false;
    const uint8_t lead = sequence[0];
    for (int k = 1; k <= trailing; ++k)
        if (sequence[k] < 0x80 || sequence[k] > 0xBF)
            return false;
    if (trailing >= 1)
    {
        const uint8_t second = sequence[1];
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
            return false;
    }
    return !(lead >= 0x80 && lead <= 0xC1) && lead <= 0xF4;
}

const uint8_t kLeadPayloadMask[4] = {0x7F, 0x1F, 0x0F, 0x07};
} // namespace

Utf8ConversionResult DecodeUtf8ToUtf16(const uint8_t*& source, const uint8_t* sourceEnd, uint16_t*& target,
                                       uint16_t* targetEnd)
{
    while (source < sourceEnd)
    {
        const int trailing = TrailingByteCount(*source);
        // Must come before the legality check, which reads all trailing bytes and would otherwise
        // run past sourceEnd.
        if (sourceEnd - source < trailing + 1)
            return kUtf8SourceExhausted;
        if (!IsLegalSequence(source, trailing))
            return kUtf8SourceIllegal;

        uint32_t value = source[0] & kLeadPayloadMask[trailing];
        // Each trailing byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        for (int k = 1; k <= trailing; ++k)
            value = (value << 6) | (source[k] & 0x3F);

        if (value < 0x10000)
        {
            if (targetEnd - target < 1)
                return kUtf8TargetExhausted;
            *target++ = uint16_t(value);
        }
        else
        {
            // Room for both units is checked first, so half a surrogate pair is never written.
            if (targetEnd - target < 2)
                return kUtf8TargetExhausted;
            // For U+1F600 this leaves 0xF600, which splits into D83D and DE00.
            value -= 0x10000;
            *target++ = uint16_t(0xD800 + (value >> 10));
            *target++ = uint16_t(0xDC00 + (value & 0x3FF));
        }
        // The cursor moves only after the units are written, so a stop leaves it on the lead byte.
        source += trailing + 1;
    }
    return kUtf8ConversionOK;
}

bool Utf8ToUtf16Buffer(const char* bytes, int byteCount, uint16_t* output, int& unitCount)
{
    unitCount = 0;
    if (byteCount <= 0)
        return true;
    const uint8_t* source = reinterpret_cast<const uint8_t*>(bytes);
    uint16_t* target = output;
    // One unit per byte is enough: sequences of one to three bytes give one unit, and four bytes
    // give two.
    const Utf8ConversionResult result =
        DecodeUtf8ToUtf16(source, source + byteCount, target, output + byteCount);
    // Units before the bad sequence may already be in output, but unitCount stays 0.
    if (result == kUtf8SourceIllegal)
        return false;
    unitCount = int(target - output);
    return true;
}

bool Utf8StringToUtf16Array(const std::string& text, dynamic_array<uint16_t>& array)
{
    if (text.size() > size_t(INT_MAX) || !array.resize_no_init(uint32_t(text.size())))
    {
        array.clear();
        return false;
    }
    int units = 0;
    const bool converted = Utf8ToUtf16Buffer(text.data(), int(text.size()), array.data(), units);
    // Cuts the array to the units written; after a failed conversion units is 0, which empties it.
    array.resize_no_init(uint32_t(units));
    return converted;
}

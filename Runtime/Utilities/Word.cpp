/*
 * Small text helpers that share no mutable state: ASCII case folding and comparison, replacement,
 * printf-style formatting, number parsing, and the reading of statements, uniform names and
 * version strings. ToLower underlies both the lower-casing and the case-blind comparison.
 * FormatString hands its arguments to FormatStringV, while FormatStringTemp formats by itself so
 * that its text never passes through an ordinary std::string.
 */
#include "Runtime/Utilities/Word.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

char ToLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

char ToUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

std::string ToLowerString(const std::string& text)
{
    std::string lower(text);
    for (char& c : lower)
        c = ToLower(c);
    return lower;
}

int CompareCaseInsensitive(const std::string& a, const std::string& b)
{
    // Only the common length is compared in the loop; "ab" against "abC" gets past it and gives
    // -99, minus the code of 'c'.
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i)
    {
        // The unsigned casts make bytes above 0x7F sort after ASCII even where char is signed.
        const int ca = (unsigned char)ToLower(a[i]);
        const int cb = (unsigned char)ToLower(b[i]);
        if (ca != cb)
            return ca - cb;
    }
    // A shorter text compares as if it ended in a NUL byte.
    if (a.size() != b.size())
        return a.size() < b.size() ? -(unsigned char)ToLower(b[n]) : (unsigned char)ToLower(a[n]);
    return 0;
}

bool BeginsWith(const char* text, const char* prefix)
{
    // The comparison stops at the end of text, so a text shorter than the prefix simply fails; an
    // empty prefix matches.
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

void ReplaceAll(std::string& text, const std::string& find, const std::string& replacement, size_t start)
{
    // An empty find would match at every step and the loop below would never end.
    if (find.empty())
        return;
    for (size_t at = text.find(find, start); at != std::string::npos; at = text.find(find, at + replacement.size()))
        text.replace(at, find.size(), replacement);
}

namespace
{
const size_t kFormatBufferSize = 10240;
} // namespace

// The caller's va_list is used up here and needs a fresh va_start before it is read again.
std::string FormatStringV(const char* format, va_list arguments)
{
    char buffer[kFormatBufferSize];
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    return buffer;
}

std::string FormatString(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatStringV(format, arguments);
    va_end(arguments);
    return text;
}

TempString FormatStringTemp(const char* format, ...)
{
    char buffer[kFormatBufferSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return TempString(buffer, stl_allocator<char>(kMemMemoryProfilerStringTemp));
}

std::string FormatDecimalInt(int n)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%i", n);
    return buffer;
}

long ParseDecimalInt(const char* text)
{
    // atol skips leading white space and stops at the first other character: "12px" gives 12, and
    // no digits give 0.
    return std::atol(text);
}

// "-1.25x" builds 1, then adds 2 * 0.1 and 5 * 0.01, and returns -1.25 with length 5. Leading
// spaces are not skipped, so " 1" gives 0 with length 0.
float SimpleStringToFloat(const char* text, int* outLength)
{
    const char* p = text;
    double sign = 1.0;
    if (*p == '-' || *p == '+')
    {
        sign = *p == '-' ? -1.0 : 1.0;
        ++p;
    }
    double value = 0.0;
    while (*p >= '0' && *p <= '9')
        value = value * 10.0 + double(*p++ - '0');
    if (*p == '.')
    {
        ++p;
        double weight = 0.1;
        while (*p >= '0' && *p <= '9')
        {
            value += double(*p++ - '0') * weight;
            weight *= 0.1;
        }
    }
    if (outLength != nullptr)
        *outLength = int(p - text);
    return float(sign * value);
}

std::string ConcatStrings(const std::string& a, const std::string& b)
{
    return a + b;
}

// With "a;\r\nb" and position 0, position becomes 4 and the result is true. For "a;" the semicolon
// is found but nothing follows, so the result is false.
bool SkipToNextStatement(const std::string& text, size_t& position)
{
    const size_t semicolon = text.find(';', position);
    if (semicolon == std::string::npos)
    {
        position = text.size();
        return false;
    }
    position = semicolon + 1;
    while (position < text.size() && (text[position] == '\r' || text[position] == '\n'))
        ++position;
    return position < text.size();
}

bool IsArrayName(const char* name, int length, int count, bool* outEndsWithIndex)
{
    // The length test also keeps name + length - 3 from pointing before the name.
    const bool endsWithIndex = length >= 4 && std::strncmp(name + length - 3, "[0]", 3) == 0;
    if (outEndsWithIndex != nullptr)
        *outEndsWithIndex = endsWithIndex;
    return count >= 2 || endsWithIndex;
}

// "10.2.1b12" reads major 10, minor 2, fix 1, letter b and build 12, and packs to 0x10216012.
uint32_t VersionStringToNumber(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return 0;
    const size_t length = std::strlen(text);
    // Digits are taken without a check, as the packing only keeps each mod 10.
    auto digit = [&](size_t i) -> uint32_t { return i < length ? uint32_t(uint8_t(text[i]) - uint8_t('0')) : 0u; };

    size_t pos = 1;
    uint32_t major = digit(0);
    if (length > 1 && text[1] >= '0' && text[1] <= '8')
    {
        major = major * 10 + digit(1);
        pos = 2;
    }
    uint32_t minor = 0;
    uint32_t fix = 0;
    if (pos < length && text[pos] == '.')
    {
        minor = digit(pos + 1);
        pos += 2;
        if (pos < length && text[pos] == '.')
        {
            fix = digit(pos + 1);
            pos += 2;
        }
    }
    // A text that ends before the letter counts as a release, so "3.5.6" gives 0x03568000.
    const char letter = pos < length ? text[pos] : 'r';
    ++pos;
    // The values order builds as d, a, b, then f and r together; an unlisted letter stays at 0,
    // below them all.
    uint32_t letterValue = 0;
    switch (letter)
    {
    case 'a':
    case 'A':
        letterValue = 0x4000;
        break;
    case 'b':
    case 'B':
        letterValue = 0x6000;
        break;
    case 'd':
    case 'D':
        letterValue = 0x2000;
        break;
    case 'f':
    case 'F':
    case 'r':
    case 'R':
        letterValue = 0x8000;
        break;
    default:
        break;
    }
    uint32_t build = 0;
    for (int i = 0; i < 3 && pos < length; ++i, ++pos)
        build = build * 10 + digit(pos);

    // Each decimal digit gets four bits of its own, and the three build digits stay below the
    // letter bits.
    return ((major / 10) % 10) << 28 | (major % 10) << 24 | (minor % 10) << 20 | (fix % 10) << 16 | letterValue |
           ((build / 100) % 10) << 8 | ((build / 10) % 10) << 4 | (build % 10);
}

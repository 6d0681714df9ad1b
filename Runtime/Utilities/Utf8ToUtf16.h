// UTF-8 byte strings to UTF-16 code units.
//
// Every multi-byte sequence is checked against the well-formedness rules of
// UTF-8: overlong forms (leads C0, C1, E0 80-9F, F0 80-8F), encoded surrogates
// (ED A0-BF), values above U+10FFFF (F4 90-BF, leads F5-FF) and stray
// continuation bytes are refused. Code points above U+FFFF become surrogate
// pairs.
#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <string>

enum Utf8ConversionResult
{
    kUtf8ConversionOK = 0,
    kUtf8SourceExhausted = 1, // the input ends inside a sequence
    kUtf8TargetExhausted = 2, // no room left in the output
    kUtf8SourceIllegal = 3,   // a sequence that is not well-formed UTF-8
};

// Converts sequence by sequence and advances both cursors past what was
// converted. On a stop (results 1 to 3) the input cursor rests on the lead
// byte of the sequence that could not be converted. Every unit written is
// checked against targetEnd.
Utf8ConversionResult DecodeUtf8ToUtf16(const uint8_t*& source, const uint8_t* sourceEnd, uint16_t*& target,
                                       uint16_t* targetEnd);

// Converts byteCount bytes into output, which must have room for byteCount
// units (always enough). False with unitCount 0 when the input holds an
// illegal sequence; otherwise true with the number of units written (an
// incomplete sequence at the end is dropped).
bool Utf8ToUtf16Buffer(const char* bytes, int byteCount, uint16_t* output, int& unitCount);

// The whole string into array (sized to what was written; empty on failure).
// False when the string is not well-formed or the array cannot grow.
bool Utf8StringToUtf16Array(const std::string& text, dynamic_array<uint16_t>& array);

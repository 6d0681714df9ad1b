// Text helpers. Case handling is ASCII only; other bytes pass unchanged.
#pragma once

#include "Runtime/Allocator/STLAllocator.h"

#include <cstdarg>
#include <string>

// A text whose storage is temporary memory ("MemoryProfilerStringTemp"), for
// reports made while the heap may be exhausted.
typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char>> TempString;

char ToLower(char c);
char ToUpper(char c);
std::string ToLowerString(const std::string& text);
// The difference of the first unequal pair of lower-cased bytes, 0 when equal.
int CompareCaseInsensitive(const std::string& a, const std::string& b);
bool BeginsWith(const char* text, const char* prefix);
// From start on, replaces each occurrence of find, searching on after the
// inserted replacement. An empty find changes nothing.
void ReplaceAll(std::string& text, const std::string& find, const std::string& replacement, size_t start = 0);

// printf-style into a 10,240-byte buffer (the result is cut at 10,239 bytes).
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list arguments);
TempString FormatStringTemp(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string FormatDecimalInt(int n);
long ParseDecimalInt(const char* text);
// Optional sign, digits, optionally "." and more digits; no exponent.
// outLength (when given) receives the characters read.
float SimpleStringToFloat(const char* text, int* outLength = nullptr);
std::string ConcatStrings(const std::string& a, const std::string& b);

// Moves position past the next ";" and the CR and LF characters after it;
// true while position is still inside the text.
bool SkipToNextStatement(const std::string& text, size_t& position);
// Whether a shader uniform name stands for an array: count of 2 or more, or a
// name of at least 4 characters ending in "[0]" (reported in outEndsWithIndex).
bool IsArrayName(const char* name, int length, int count, bool* outEndsWithIndex);

// Packs "major.minor.fix<letter><build>" ("3.5.6f4" -> 0x03568004) so that
// versions compare as numbers.
uint32_t VersionStringToNumber(const char* text);

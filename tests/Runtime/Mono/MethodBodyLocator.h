// Finds a method's body in an assembly's bytes, for tests that damage one:
// the offsets move with every build of the assembly, so they are read from
// its metadata. Assumes an intact assembly; answers false for anything it
// cannot find.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct MethodBodyLocation
{
    size_t header = 0; // the body's first byte in the file
    size_t code = 0;   // its first instruction
    uint32_t codeSize = 0;
    bool fat = false;
    size_t extraSections = 0; // the first exception table of a fat body, or 0
};

bool FindMethodBody(const std::string& assembly, const std::string& typeName, const std::string& methodName,
                    MethodBodyLocation& location);

// Copying an object's serialized state through byte arrays, synchronously on
// the calling thread.
#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Object;

// Clears bytes and writes object into it with the given transfer flags.
// Reports "Error while writing serialized data." when the write fails.
void WriteObjectToBytes(Object& object, dynamic_array<uint8_t>& bytes, uint32_t flags);
// Reads object from all of bytes. Reports "Error while reading serialized
// data." when the read went past the end; the object keeps what was read.
void ReadObjectFromBytes(Object& object, const dynamic_array<uint8_t>& bytes, uint32_t flags);
// Writes source and reads destination from it (flags 0), then calls the
// destination's ClearAfterCopy and AfterLoad with mode 4.
void CopySerializedState(Object& source, Object& destination);

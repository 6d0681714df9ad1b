// Opens the files of a loadable streamed archive as serialized files.
//
// Every listed directory entry is handed to a MemoryStreamOpener with the
// archive's block array (blocks of kStreamBlockSize bytes), the entry's offset
// as base offset and the decoded size as length. The persistent manager is the
// opener of the engine (its OpenMemoryStream); tests use their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class DuzadWebStream;

class MemoryStreamOpener
{
public:
    virtual ~MemoryStreamOpener() = default;
    // Registers an in-memory serialized file under path; false on failure.
    virtual bool OpenMemoryStream(const std::string& path, uint8_t* const* blocks, size_t baseOffset,
                                  size_t length) = 0;
};

// Main thread. Returns the names of the entries that opened (nothing when the
// stream cannot be loaded yet); entries that fail to open are reported.
std::vector<std::string> OpenStreamFiles(DuzadWebStream& stream, MemoryStreamOpener& opener);

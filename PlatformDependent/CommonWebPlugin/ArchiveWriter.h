// Writes streamed archives: the container that DuzadWebStream reads.
//
// The files are packed behind a directory (file count, then name, offset and
// size of each, big-endian), each file at an offset that is a multiple of 8
// from the start of the decoded data. Level i is complete once the files up to
// and including levelEnds[i] are decoded. "DuzadWeb" archives hold the decoded
// data LZMA-compressed (liblzma's .lzma encoder, its unknown-size field set to
// the real size), "DuzadRaw" archives hold it as it is. Versions 1 to 3 differ
// only in the header's trailing fields; a version 1 header has no file size, so
// a stored version 1 archive ends with the last file of its last level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ArchiveFile
{
    std::string name;
    std::vector<uint8_t> bytes;
};

struct ArchiveDescription
{
    bool compressed = true; // "DuzadWeb", else "DuzadRaw"
    int32_t version = 3;
    std::string firstString = "1.0";
    std::string secondString = "3.5.6f4";
    int32_t storedValue = 0;
    int32_t levelsNeeded = 1;
    std::vector<ArchiveFile> files;
    std::vector<size_t> levelEnds; // index of the last file of each level
    uint32_t lzmaPreset = 6;
};

struct ArchiveLayout
{
    size_t headerSize = 0;
    size_t decodedSize = 0;
    std::vector<size_t> fileOffsets;   // from the start of the decoded data
    std::vector<int32_t> levelSizes;   // decoded size at which each level is complete
};

// Fills out with the archive; false (and an error text) on a bad description
// or an encoder failure.
bool WriteStreamedArchive(const ArchiveDescription& description, std::vector<uint8_t>& out, ArchiveLayout* layout,
                          std::string* error);

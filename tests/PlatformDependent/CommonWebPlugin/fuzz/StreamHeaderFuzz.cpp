// Streamed-archive headers come from downloads: any bytes must parse to 0, 1
// or 2 without reading outside them, and a valid header must be consistent
// (a stored one with a payload to read).
#include "PlatformDependent/CommonWebPlugin/DuzadWebStream.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy so that a read past the end is caught.
    std::vector<uint8_t> bytes(data, data + size);
    DuzadWebStreamHeader header;
    const int result = ParseStreamHeader(header, bytes.data(), bytes.data() + bytes.size());
    if (result < 0 || result > 2)
        std::abort();
    if (result == kStreamHeaderValid &&
        (header.headerSize < 0 || size_t(header.headerSize) > size || header.levelsNeeded < 0 ||
         header.levelsNeeded > header.levelCount || header.levels.size() != size_t(header.levelCount) ||
         (!header.compressed && StoredPayloadSize(header) <= 0)))
        std::abort();
    return 0;
}

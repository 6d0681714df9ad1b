// The directory of a streamed archive comes from a download: any decoded data
// must be read without leaving it, and every listed entry must lie inside it.
#include "PlatformDependent/CommonWebPlugin/FileStream.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    UncompressedFileStream stream(size);
    stream.Feed(data, size);
    const size_t directoryBytes = size < kStreamBlockSize ? size : kStreamBlockSize;
    const FileStream::DirectoryResult result = stream.ParseDirectory(stream.GetBlocks()[0], directoryBytes);
    if ((result == FileStream::kDirectoryRead) == stream.HasError())
        std::abort();
    for (const StreamFileEntry& entry : stream.GetFiles())
        if (entry.start < 0 || entry.end < entry.start || size_t(entry.end) > size)
            std::abort();
    return 0;
}

// Reads random bytes as a serialized file held in memory: the header, the
// metadata and the object and external tables, then queries every entry.
// The first byte chooses the options (bit 0: the built-in resources, which
// are not version-checked) and a base offset of 0 to 7 (bits 1-3); the file
// follows.
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Utilities/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
struct QuietConsole
{
    QuietConsole() : file(std::fopen("/dev/null", "w")) { SetConsoleStream(file); }
    ~QuietConsole()
    {
        SetConsoleStream(nullptr);
        if (file != nullptr)
            std::fclose(file);
    }
    FILE* file;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietConsole quiet;
    if (size == 0)
        return 0;
    const uint32_t options = (data[0] & 1) != 0 ? uint32_t(kTransferBuiltinResources) : 0u;
    const int baseOffset = (data[0] >> 1) & 7;
    std::vector<uint8_t> bytes(data + 1, data + size);
    bytes.resize(bytes.size() + 1); // a valid address even for an empty file
    uint8_t* block = bytes.data();

    SerializedFile file;
    if (!file.OpenMemory("fuzz.assets", &block, size - 1, baseOffset, options))
        return 0;
    // Every accepted entry lies inside the bytes given.
    for (const ObjectEntry& entry : file.GetObjects())
    {
        if (entry.byteStart < 0 || entry.byteSize < 0 ||
            size_t(entry.byteStart) + size_t(entry.byteSize) + size_t(baseOffset) > size - 1)
            std::abort();
        (void)file.IsAvailable(entry.pathID);
        (void)file.GetClassID(entry.pathID);
    }
    std::vector<int32_t> loadable;
    file.ListLoadableObjects(loadable);
    for (size_t k = 0; k < file.GetExternalCount(); ++k)
        (void)file.GetExternal(k).pathName.size();
    const int32_t highest = file.GetHighestPathID();
    file.MarkDeleted(highest);
    if (highest < INT32_MAX)
        file.MarkDeleted(highest + 1);
    return 0;
}

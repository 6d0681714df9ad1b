// Reads random bytes as the script fields of a managed object through the
// binary read of script fields: the first byte chooses the root class and the
// read options (loading-thread references, file references), the rest is the
// data, read over small blocks. Counts, strings and references in the data
// are outside input.
//
// Whatever was read must write, read into a new object and write again to
// the same bytes, and survive an identity remap with write-back unchanged.
#include "tests/Runtime/Mono/fuzz/ScriptFieldsFuzzEnvironment.h"
#include "Runtime/Serialize/TransferFlags.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!scriptfuzz::Start())
        std::abort();
    if (size == 0)
        return 0;
    const uint8_t options = data[0];
    ++data;
    --size;
    uint32_t flags = 0;
    if (options & 1)
        flags |= kTransferOnLoadingThread;
    if (options & 2)
        flags |= kTransferFileReferences;
    MonoClass* klass = scriptfuzz::RootClass((options >> 2) % scriptfuzz::kRootClassCount);

    MonoObject* object = scriptfuzz::NewRoot(klass);
    scriptfuzz::ReadFields(object, klass, data, size, flags);
    const std::vector<uint8_t> first = scriptfuzz::WriteFields(object, klass);

    MonoObject* again = scriptfuzz::NewRoot(klass);
    scriptfuzz::ReadFields(again, klass, first.data(), first.size(), 0);
    const std::vector<uint8_t> second = scriptfuzz::WriteFields(again, klass);
    Check(first == second);

    scriptfuzz::RemapAndDescribe(again, klass);
    Check(scriptfuzz::WriteFields(again, klass) == second);
    return 0;
}

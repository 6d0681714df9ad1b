// Reads random bytes as the serialized state of a mesh, then walks every
// channel element and every index the read mesh claims to have, so that a
// size the checks let through shows up as an out-of-bounds read under the
// sanitizers. An uncompressed mesh that was read must write back and read
// again to the same bytes.
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
void Quiet(const char*, const char*, int) {}

uint32_t Touch(const Mesh& mesh)
{
    uint32_t sum = 0;
    const VertexData& data = mesh.GetVertexData();
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        StrideIterator<void> it = data.GetChannelIterator(c);
        if (it.IsNull())
            continue;
        const uint8_t* base = static_cast<const uint8_t*>(it.GetPointer());
        for (uint32_t v = 0; v < data.GetVertexCount(); ++v)
            for (int b = 0; b < GetChannelByteSize(c); ++b)
                sum += base[size_t(v) * it.GetStride() + size_t(b)];
    }
    const dynamic_array<UInt8>& indices = mesh.GetIndexBuffer();
    for (int s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const SubMesh& subMesh = mesh.GetSubMesh(s);
        for (uint32_t i = 0; i < subMesh.indexCount; ++i)
            sum += indices[subMesh.firstByte + 2 * i] + indices[subMesh.firstByte + 2 * i + 1];
    }
    return sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialised = false;
    if (!initialised)
    {
        SetLogCallback(Quiet, true);
        static FILE* sink = std::fopen("/dev/null", "w");
        SetConsoleStream(sink);
        initialised = true;
    }
    dynamic_array<uint8_t> bytes(kMemSerializationTemp);
    bytes.assign(data, data + size);
    Mesh* mesh = static_cast<Mesh*>(ProduceObject<Mesh>(kMemGeometry, kCreateObjectFromLoadingThread));
    ReadObjectFromBytes(*mesh, bytes, 0);
    volatile uint32_t sink = Touch(*mesh);
    (void)sink;
    if (mesh->GetMeshCompression() == 0)
    {
        dynamic_array<uint8_t> first(kMemSerializationTemp), second(kMemSerializationTemp);
        WriteObjectToBytes(*mesh, first, 0);
        Mesh* again = static_cast<Mesh*>(ProduceObject<Mesh>(kMemGeometry, kCreateObjectFromLoadingThread));
        ReadObjectFromBytes(*again, first, 0);
        WriteObjectToBytes(*again, second, 0);
        if (first.size() != second.size() || std::memcmp(first.data(), second.data(), first.size()) != 0)
            std::abort();
        DeleteObjectWithLabel(again);
    }
    DeleteObjectWithLabel(mesh);
    return 0;
}

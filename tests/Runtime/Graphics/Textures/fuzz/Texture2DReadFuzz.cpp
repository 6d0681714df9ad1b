// The Texture2D read transfer over random bytes, split into small blocks as
// the loader's cache holds a file. A texture that keeps pixels must write
// back and read again to the same bytes.
#include "Runtime/Serialize/TransferUtility.h"
#include "tests/Runtime/Graphics/Textures/fuzz/FuzzTextureSupport.h"
#include "tests/support/fuzz/SplitBlocks.h"

#include <cstdlib>
#include <cstring>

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
    texturefuzz::SetUpOnce();
    Texture2D* texture = CreateTexture2DObject(kInstantiateOrCreateFromCode, kMemTexture);
    Check(texture != nullptr);
    {
        fuzzsupport::SplitBlocks blocks(data, size);
        MemoryCacherReadBlocks reader = blocks.MakeReader();
        BinaryReadTransfer transfer;
        transfer.GetCachedReader().BeginRead(reader, 0, size);
        texture->ReadBinary(transfer);
        transfer.GetCachedReader().EndRead();
    }
    texture->CheckConsistency();
    if (texture->GetRawImageData() != nullptr)
    {
        // What was accepted fits the size rules it was checked against.
        Check(texture->GetDataWidth() >= 0 && texture->GetDataWidth() <= 10000);
        Check(texture->GetImageCount() >= 1);
        dynamic_array<uint8_t> first;
        WriteObjectToBytes(*texture, first, 0);
        Texture2D* again = CreateTexture2DObject(kInstantiateOrCreateFromCode, kMemTexture);
        ReadObjectFromBytes(*again, first, 0);
        dynamic_array<uint8_t> second;
        WriteObjectToBytes(*again, second, 0);
        Check(first.size() == second.size());
        Check(first.size() == 0 || std::memcmp(first.data(), second.data(), first.size()) == 0);
        Object::DestroyObject(again);
    }
    Object::DestroyObject(texture);
    return 0;
}

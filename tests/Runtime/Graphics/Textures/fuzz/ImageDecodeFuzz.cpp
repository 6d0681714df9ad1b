// LoadImageIntoTexture over random bytes (JPEG, PNG or neither). The first
// byte picks the texture's state before the load: empty, or already sized
// like a small picture so that the decoder writes into its pixels directly.
#include "Runtime/Graphics/ImageDecoding.h"
#include "tests/Runtime/Graphics/Textures/fuzz/FuzzTextureSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    texturefuzz::SetUpOnce();
    if (size == 0)
        return 0;
    Texture2D* texture = CreateTexture2DObject(kInstantiateOrCreateFromCode, kMemTexture);
    if (texture == nullptr)
        std::abort();
    const uint8_t options = data[0];
    if (options & 1)
        texture->AllocatePixels(2, 2, (options & 2) ? 5 : 3, (options & 4) ? kAllocateMipMaps : 0, 1);
    LoadImageIntoTexture(*texture, data + 1, size - 1, false, (options & 8) != 0);
    // Whatever happened, the texture holds a consistent picture.
    if (texture->GetRawImageData() == nullptr && texture->IsReadable())
        std::abort();
    Object::DestroyObject(texture);
    return 0;
}

// The Material read transfer over random bytes, split into small blocks as
// the loader's cache holds a file. Whatever is accepted builds a sheet over
// the default shader, and writes back to bytes that read and write again to
// the same bytes.
#include "tests/support/gfx/RecordingGfxDevice.h"

#include "External/shaderlab/Library/properties.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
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

void SetUpOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Object::RecordMainThread();
    RegisterMaximumClassID(221);
    RegisterClassCallbacks(NamedObject::kClassID, NamedObject::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(Shader::kClassID, Shader::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(Duzad::Material::kClassID, Duzad::Material::RegisterClass, nullptr, nullptr);
    Object::InitializeAllClasses();
    GetDeviceCaps().ResetToDefaults();
    SetGfxDevice(new RecordingGfxDevice());
}

Duzad::Material* NewMaterial()
{
    Object* object = Object::Produce(Duzad::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    Check(object != nullptr);
    return static_cast<Duzad::Material*>(object);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetUpOnce();
    Duzad::Material* material = NewMaterial();
    {
        fuzzsupport::SplitBlocks blocks(data, size);
        MemoryCacherReadBlocks reader = blocks.MakeReader();
        BinaryReadTransfer transfer;
        transfer.GetCachedReader().BeginRead(reader, 0, size);
        material->ReadBinary(transfer);
        transfer.GetCachedReader().EndRead();
    }
    material->AfterLoad(kDidLoadFromDisk);
    Check(material->GetRenderQueue() == 2000); // the default shader's queue
    Check(material->GetPropertiesIfBuilt() != nullptr);

    dynamic_array<uint8_t> first;
    WriteObjectToBytes(*material, first, 0);
    Duzad::Material* copy = NewMaterial();
    ReadObjectFromBytes(*copy, first, 0);
    dynamic_array<uint8_t> second;
    WriteObjectToBytes(*copy, second, 0);
    Check(first.size() == second.size() && std::memcmp(first.data(), second.data(), first.size()) == 0);
    Object::DestroyObject(copy);
    Object::DestroyObject(material);
    return 0;
}

/*
 * Keeps a copy of what textures send to the device, and sets up and clears the state that the
 * texture tests share. CapturingDevice hands an upload to the recording base first and then copies
 * its bytes, so a test can check them after the texture has released its pixels. Set-up registers
 * the classes once per process, resets the global state and installs the fixture's device.
 * Tear-down destroys the objects listed in m_Owned while that device is still installed, and
 * removes it afterwards. Make enters its textures in that list.
 */
#include "tests/Runtime/Graphics/Textures/TextureTestSupport.h"

#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture3D.h"

#include <thread>

namespace texturetest
{
void CapturingDevice::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width,
                                      int height, int format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                                      int lightmapFormat, int colorSpace)
{
    RecordingGfxDevice::UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount,
                                        uploadFlags, skipMipLevels, lightmapFormat, colorSpace);
    bool locked = false;
    if (checkQueueLock)
    {
        // The question is whether another thread finds the queue locked during this upload, so the
        // probe gets its own thread. The join makes its answer ready before it is stored.
        std::thread probe([&] { locked = Texture2D::IsPendingUploadQueueLocked(); });
        probe.join();
    }
    uploads.push_back({texture, width, height, format, mipCount, uploadFlags, skipMipLevels,
                       std::vector<uint8_t>(data, data + dataSize), locked});
    // The hook runs last, so it already finds this upload in the list. It is tested first because
    // calling an empty std::function throws.
    if (duringUpload)
        duringUpload();
}

void CapturingDevice::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                                             int y, int width, int height, int format, int colorSpace)
{
    RecordingGfxDevice::UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format,
                                               colorSpace);
    // The entry has no place for the mip level or the offset, which reach the base's call record
    // only. The 1, 0, 0 and false are fixed fillers.
    subUploads.push_back({texture, width, height, format, 1, 0, 0, std::vector<uint8_t>(data, data + dataSize), false});
}

void RegisterTextureClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Object::RecordMainThread();
    // The highest class id is set before the classes are registered, and they are initialized once
    // all are known.
    RegisterMaximumClassID(221);
    RegisterClassCallbacks(NamedObject::kClassID, NamedObject::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(Texture::kClassID, Texture::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(Texture2D::kClassID, Texture2D::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(Cubemap::kClassID, Cubemap::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(Texture3D::kClassID, Texture3D::RegisterClass, nullptr, nullptr);
    Object::InitializeAllClasses();
}

void TextureTest::SetUp()
{
    RegisterTextureClasses();
    GetDeviceCaps().ResetToDefaults();
    Texture::ResetGlobalTextureState();
    SetGfxDevice(&device);
}

void TextureTest::TearDown()
{
    // A test may have destroyed an object itself. Its id then yields null and is skipped.
    for (int id : m_Owned)
        if (Object* object = Object::IDToPointer(id))
            Object::DestroyObject(object);
    m_Owned.clear();
    ResetBuiltinTextureSet();
    SetGfxDevice(nullptr);
    GetDeviceCaps().ResetToDefaults();
    Texture::ResetGlobalTextureState();
}

Texture2D* TextureTest::MakeFilled(int width, int height, int format, int flags)
{
    Texture2D* texture = Make<Texture2D>();
    // EXPECT is used because a fatal ASSERT returns without a value, which this function cannot
    // do.
    EXPECT_TRUE(texture->AllocatePixels(width, height, format, flags, 1));
    const size_t size = size_t(texture->GetCompleteImageSize());
    // The bytes run 3, 10, 17 and so on. As 7 is odd, the pattern repeats only after 256 bytes, so
    // shifted data shows up.
    for (size_t i = 0; i < size; ++i)
        texture->GetRawImageData()[i] = uint8_t(i * 7 + 3);
    return texture;
}

std::vector<std::string> TextureTest::CallsStartingWith(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (const std::string& call : device.Calls())
        if (call.compare(0, prefix.size(), prefix) == 0)
            out.push_back(call);
    return out;
}
} // namespace texturetest

// The texture tests' fixture: the texture classes registered (Texture3D
// too, which the player's class list leaves out), a recording device that
// also keeps the bytes of every upload, and helpers to make textures.
#pragma once

#include "tests/support/gfx/RecordingGfxDevice.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "tests/support/engine/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace texturetest
{
struct Upload
{
    TextureID texture;
    int width, height, format, mipCount;
    uint32_t flags;
    int skip;
    std::vector<uint8_t> bytes;
    bool queueLockedByAnotherThread; // seen from a helper thread during the upload
};

class CapturingDevice : public RecordingGfxDevice
{
public:
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, uint32_t uploadFlags, int skipMipLevels, int lightmapFormat,
                         int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, int format, int colorSpace) override;

    std::vector<Upload> uploads;
    std::vector<Upload> subUploads;
    bool checkQueueLock = false;
    std::function<void()> duringUpload;
};

void RegisterTextureClasses();

class TextureTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A texture of class T made from code, destroyed at tear-down.
    template <class T>
    T* Make()
    {
        const ClassRegistration* registration = Object::GetClassRegistration(T::kClassID);
        T* texture = static_cast<T*>(registration->factory(kMemTexture, kCreateObjectDefault));
        Object::AllocateInstanceID(texture);
        texture->Reset();
        m_Owned.push_back(texture->GetInstanceID());
        return texture;
    }
    Texture2D* MakeFilled(int width, int height, int format, int flags = 0);
    // Calls of the recording device that start with prefix.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;

    CapturingDevice device;
    std::vector<int> m_Owned;
};
} // namespace texturetest

#include "Runtime/Graphics/Texture3D.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/Log.h"

void Texture3D::RegisterClass()
{
    EnsureBaseRegistered(Texture2D::kClassID);
    Object::RegisterClass(kClassID, Texture2D::kClassID, "Texture3D", sizeof(Texture3D), ProduceObject<Texture3D>,
                          false);
}

bool Texture3D::AllocatePixels(int width, int height, int format, int flags, int depth)
{
    if (!::IsPowerOfTwo(uint32_t(width)) || !::IsPowerOfTwo(uint32_t(height)) || !::IsPowerOfTwo(uint32_t(depth)))
    {
        ErrorStringObject("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    return Texture2D::AllocatePixels(width, height, format, flags, depth);
}

void Texture3D::SendPixelsToDevice(bool force)
{
    GfxDevice* device = GetTextureDevice();
    if (device == nullptr)
        return;
    if (m_Data == nullptr)
    {
        ErrorStringObject("No Texture memory available to upload", GetInstanceID());
        return;
    }
    const int mipCount = m_MipMap ? MipLevelCount(m_GLWidth, m_GLHeight, m_ImageCount) : 1;
    device->UploadTexture3D(m_TexID, m_Data, m_CompleteImageSize * m_ImageCount, m_GLWidth, m_GLHeight, m_ImageCount, m_TextureFormat,
                            mipCount, (force || !m_Uploaded) ? 1u : 0u);
    PushSamplerSettings();
    m_Uploaded = true;
}

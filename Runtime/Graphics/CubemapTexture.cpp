/*
 * Narrows Texture2D to cubemaps: it accepts only square power-of-two faces, allocates six images
 * and uploads them in one device call. AllocatePixels has to succeed before SendPixelsToDevice,
 * which logs an error when there are no pixels.
 */
#include "Runtime/Graphics/CubemapTexture.h"

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/Log.h"

void Cubemap::RegisterClass()
{
    // The parent has to be registered first, since the next call refers to it.
    EnsureBaseRegistered(Texture2D::kClassID);
    Object::RegisterClass(kClassID, Texture2D::kClassID, "Cubemap", sizeof(Cubemap), ProduceObject<Cubemap>, false);
}

bool Cubemap::AllocatePixels(int width, int height, int format, int flags, int)
{
    if (!::IsPowerOfTwo(uint32_t(width)) || !::IsPowerOfTwo(uint32_t(height)))
    {
        ErrorStringObject("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    return Texture2D::AllocatePixels(width, width, format, flags, 6);
}

void Cubemap::SendPixelsToDevice(bool force)
{
    GfxDevice* device = GetTextureDevice();
    if (device == nullptr || !GetDeviceCaps().hasCubemaps)
        return;
    if (m_Data == nullptr)
    {
        ErrorStringObject("No Texture memory available to upload", GetInstanceID());
        return;
    }
    if (GetGLWidth() != GetGLHeight() || m_ImageCount != 6)
        ErrorStringObject("GetGLWidth() != GetGLHeight() || m_ImageCount != 6", GetInstanceID());
    const int mipCount = m_MipMap ? MipLevelCount(m_GLWidth, m_GLHeight, 1) : 1;
    // Until a first upload has set m_Uploaded, the flag is passed even without force.
    const uint32_t flags = (force || !m_Uploaded) ? 1u : 0u;
    device->UploadTextureCube(m_TexID, m_Data, m_CompleteImageSize * m_ImageCount, m_CompleteImageSize, m_GLWidth,
                              m_TextureFormat, mipCount, flags, UploadColorSpace());
    // Replaces the chosen wrap mode at each upload: with repeat, filtering at a face's border
    // would blend in texels from its opposite edge.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    PushSamplerSettings();
    m_Uploaded = true;
}

// RenderTexture: a texture the device renders into. It owns a colour and a
// depth render surface made on demand (first SetActive, GrabPixels or an
// explicit Create) and released on DestroySurfaces; size, formats, cube and
// sRGB mode change only while released. SetActive(null) returns to the back
// buffer; without render-texture support everything falls back to it.
//
// Colour format codes: 0 ARGB32 (4 bytes a pixel), 1 depth (4), 2 ARGB-half
// (8), 3 shadow-map depth (4), 4 RGB565 (2), 5 ARGB4444 (2), 6 ARGB1555
// (2), 7 the device default (4), 8 four bytes (4), 9 the device's default
// high-dynamic-range format (8). Depth formats: 0 none, 1 16-bit, 2 24-bit.
//
// Render textures sit below the cameras and the render manager: the back
// buffer's viewport, whether it is flipped and the current camera's pixel size
// come through seams (SetRenderTextureSceneHooks) that RenderManager's class
// start-up installs; without them SetActive(null) keeps the viewport. Main
// thread only.
#pragma once

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/LinkedList.h"

struct RenderSurfaceBase;

// What render textures ask of the cameras and the render manager.
struct RenderTextureSceneHooks
{
    // The render manager's window rectangle (x, y, width, height).
    bool (*getWindowRect)(int rect[4]) = nullptr;
    // Whether the device renders upside down, with the screen height.
    bool (*isRenderingFlipped)() = nullptr;
    // The current camera's pixel rectangle size; false without a camera.
    bool (*getCurrentCameraPixelSize)(float& width, float& height) = nullptr;
};
void SetRenderTextureSceneHooks(const RenderTextureSceneHooks& hooks);
const RenderTextureSceneHooks& GetRenderTextureSceneHooks();

enum RenderTextureFormat
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatRGB565 = 4,
    kRTFormatARGB4444 = 5,
    kRTFormatARGB1555 = 6,
    kRTFormatDefault = 7,
    kRTFormatFourBytes = 8,
    kRTFormatDefaultHDR = 9,
};

inline bool IsDepthColorFormat(int format)
{
    return format == kRTFormatDepth || format == kRTFormatShadowMap;
}

class RenderTexture : public Texture
{
public:
    enum { kClassID = 84 };
    RenderTexture(MemoryLabel label, ObjectCreationMode mode);
    ~RenderTexture() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    void AfterLoad(int mode) override;
    void CheckConsistency() override;
    size_t GetMemorySize() const override;

    int DimensionCode() const override { return m_IsCubemap ? 4 : 2; }
    bool CopyIntoImage(ImageBuffer&, int) const override { return false; }
    int ContentWidth() const override { return m_Width; }
    int ContentHeight() const override { return m_Height; }
    bool HasMipLevels() const override { return m_MipMap; }
    void PushSamplerSettings() override;
    void RestoreDeviceTexture() override {}

    bool Create();
    void DestroySurfaces();
    bool HasSurfaces() const { return m_ColorSurface != nullptr || m_DepthSurface != nullptr; }
    bool IsCreated() const { return HasSurfaces(); }

    // Null selects the back buffer. flags: bit 0 keeps the viewport, bits 1-2
    // and 3 go to the device's target flags. False when nothing changed.
    static bool SetActive(RenderTexture* texture, int face = 0, int flags = 0);
    static RenderTexture* GetActive();
    // Render textures usable: the device has them.
    static bool IsEnabled();
    // Back buffer active, then every render texture releases its surfaces.
    static void DestroyAllSurfaces();

    void GrabPixels(int x, int y, int width, int height);
    void SetFlippedTexelSize(bool flipped);
    static void ApplySRGBWrite(RenderTexture* texture);

    void ChangeWidth(int width);
    void ChangeHeight(int height);
    void ChangeColorFormat(int format);
    void ChangeDepthFormat(int format);
    void ChangeCubeFlag(bool cube);
    void ChangeSRGBFlag(bool on);
    void SetMipMap(bool mipMap) { m_MipMap = mipMap; }
    // Stores the flag as given (the pool decides it); only while released.
    void SetSRGBDirect(bool on)
    {
        if (!IsCreated())
            m_SRGB = on;
    }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    bool IsCubemap() const { return m_IsCubemap; }
    bool GetSRGB() const { return m_SRGB; }
    bool GetMipMap() const { return m_MipMap; }
    TextureID GetSecondaryTextureID() const { return m_SecondaryTexID; }
    RenderSurfaceBase* GetColorSurface() const { return m_ColorSurface; }
    RenderSurfaceBase* GetDepthSurface() const { return m_DepthSurface; }
    void SetSurfaceHint(bool hint) { m_SurfaceHint = hint; }
    bool GetSurfaceHint() const { return m_SurfaceHint; }

    // Bytes of the surfaces as the device accounts them.
    int MemoryFootprint() const;
    // The device's running total of created render-texture memory.
    static int GetCreatedMemoryTotal();

    DECLARE_OBJECT_SERIALIZE(RenderTexture)

private:
    void ResetUVScaleAndTexelSize();
    void ReleaseSurfaceMemory();

    int m_Width = 256;
    int m_Height = 256;
    int m_ColorFormat = 0;
    int m_DepthFormat = 2;
    bool m_IsCubemap = false;
    bool m_MipMap = false;
    bool m_SRGB = false;
    TextureID m_SecondaryTexID = 0;
    RenderSurfaceBase* m_ColorSurface = nullptr;
    RenderSurfaceBase* m_DepthSurface = nullptr;
    ListNode<RenderTexture> m_ListNode;
    bool m_DepthTexture = false;
    bool m_SurfaceHint = false;
    int m_AccountedMemory = 0;
};

template <class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    if (transfer.IsRemapping())
        return;
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_IsCubemap, "m_IsCubemap");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_SRGB, "m_SRGB");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

// Creates a render texture from code (instance ID, reset, after-load).
RenderTexture* CreateRenderTextureObject(int awakeMode);

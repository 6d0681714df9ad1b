/*
 * Lends render textures and takes them back, tracking them by instance ID and resolving the ID
 * again at each use. GetTempBuffer settles formats and size first, because the free list is
 * searched for an exact match, and creates a texture only when nothing fits. A lent ID sits in
 * m_Taken; ReleaseTempBuffer moves it to m_Free with the current frame, from which AgeTempBuffers
 * works out its wait.
 */
#include "Runtime/Graphics/RenderBufferManager.h"

#include "External/shaderlab/Library/pass.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>

namespace
{
RenderBufferManager* s_Manager = nullptr;

RenderTexture* Resolve(int instanceID)
{
    return dynamic_cast<RenderTexture*>(Object::IDToPointer(instanceID));
}

void Destroy(int instanceID)
{
    if (RenderTexture* texture = Resolve(instanceID))
        Object::DestroyObject(texture);
}
} // namespace

RenderBufferManager::~RenderBufferManager()
{
    DestroyAll();
}

RenderTexture* RenderBufferManager::GetTempBuffer(int width, int height, int depthFormat, int colorFormat, bool cube,
                                                  bool surfaceHint, int sRGBMode)
{
    GfxDevice* device = GetGfxDevicePtr();
    int hdr = device != nullptr ? device->GetDefaultHDRRenderTextureFormat() : 2;
    if (colorFormat == kRTFormatDefault)
        colorFormat = device != nullptr ? device->GetDefaultRenderTextureFormat() : 0;
    else if (colorFormat == kRTFormatDefaultHDR)
        colorFormat = hdr;
    bool sRGB = sRGBMode == 0 ? GetActiveColorSpace() == 1 : sRGBMode == 2;
    // Compares the resolved format, so asking for the HDR format directly turns sRGB off just as
    // the HDR default does, even in mode 2.
    if (colorFormat == hdr)
        sRGB = false;
    if (width < 1 || height < 1)
    {
        if (cube)
            return nullptr;
        const RenderTextureSceneHooks& hooks = GetRenderTextureSceneHooks();
        float cameraWidth = 0.0f, cameraHeight = 0.0f;
        if (hooks.getCurrentCameraPixelSize == nullptr || !hooks.getCurrentCameraPixelSize(cameraWidth, cameraHeight))
            return nullptr;
        // Only -1 is replaced, rounded to the nearest pixel: 1279.6 gives 1280. A size of 0 or -2
        // stays as it is and is refused below.
        if (width == -1)
            width = int(cameraWidth + 0.5f);
        if (height == -1)
            height = int(cameraHeight + 0.5f);
        if (width < 1 || height < 1)
            return nullptr;
    }
    // Cube faces must be square with a power-of-two side: 64 & 63 is 0 and passes, 96 & 95 is 64
    // and fails.
    if (cube && (width != height || (width & (width - 1)) != 0))
        return nullptr;

    for (auto entry = m_Free.begin(); entry != m_Free.end(); ++entry)
    {
        RenderTexture* texture = Resolve(entry->instanceID);
        if (texture == nullptr || texture->GetDepthFormat() != depthFormat || texture->GetColorFormat() != colorFormat ||
            texture->IsCubemap() != cube || texture->GetSRGB() != sRGB || texture->GetWidth() != width ||
            texture->GetHeight() != height)
            continue;
        m_Free.erase(entry);
        m_Taken.insert(texture->GetInstanceID());
        GLTextureSettings& settings = texture->GetSettingsForWriting();
        // Drops the sampler settings left by the previous borrower.
        settings = GLTextureSettings();
        settings.m_WrapMode = kTexWrapClamp;
        texture->SetSurfaceHint(surfaceHint);
        if (surfaceHint && device != nullptr)
        {
            device->NotifySurfaceReuse(texture->GetColorSurface());
            device->NotifySurfaceReuse(texture->GetDepthSurface());
        }
        return texture;
    }

    ++m_TempBufferCounter;
    RenderTexture* texture = CreateRenderTextureObject(0);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(4);
    char name[32];
    // The counter goes up with each creation attempt and not on reuse, so the names stay distinct.
    std::snprintf(name, sizeof(name), "TempBuffer %d", m_TempBufferCounter);
    texture->SetName(name);
    texture->ChangeWidth(width);
    texture->ChangeHeight(height);
    texture->ChangeColorFormat(colorFormat);
    texture->ChangeDepthFormat(depthFormat);
    texture->ChangeCubeFlag(cube);
    texture->SetSRGBDirect(sRGB);
    texture->SetSurfaceHint(surfaceHint);
    texture->AfterLoad(4);
    m_Taken.insert(texture->GetInstanceID());
    return texture;
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    // A second release of the same texture ends here with an error. Otherwise it would enter the
    // free list twice and could be lent to two borrowers at once.
    auto taken = m_Taken.find(texture->GetInstanceID());
    if (taken == m_Taken.end())
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer",
                          texture->GetInstanceID());
        return;
    }
    m_Taken.erase(taken);
    m_Free.push_back({m_FrameCounter, texture->GetInstanceID()});
}

void RenderBufferManager::AgeTempBuffers()
{
    ++m_FrameCounter;
    for (auto entry = m_Free.begin(); entry != m_Free.end();)
    {
        // A texture released on frame 10 survives frame 25 and is destroyed on frame 26. The
        // second test catches a stamp later than the counter, whose negative difference would
        // never exceed 15.
        if (m_FrameCounter - entry->frame > 15 || m_FrameCounter < entry->frame)
        {
            Destroy(entry->instanceID);
            entry = m_Free.erase(entry);
        }
        else
            ++entry;
    }
}

// Lent textures go too, so borrowers must not use their pointers afterwards.
void RenderBufferManager::DestroyAll()
{
    for (const FreeEntry& entry : m_Free)
        Destroy(entry.instanceID);
    m_Free.clear();
    for (int id : m_Taken)
        Destroy(id);
    m_Taken.clear();
    // Grab passes hold borrowed buffers until their camera ends.
    ShaderLab::ForgetGrabTextures();
}

void InitializeRenderBufferManager()
{
    if (s_Manager == nullptr)
        s_Manager = new RenderBufferManager();
}

// Deleting the manager destroys its textures through the destructor. A later
// GetRenderBufferManager call would create a new manager, while GetRenderBufferManagerPtr returns
// null.
void CleanupRenderBufferManager()
{
    delete s_Manager;
    s_Manager = nullptr;
}

RenderBufferManager& GetRenderBufferManager()
{
    InitializeRenderBufferManager();
    return *s_Manager;
}

RenderBufferManager* GetRenderBufferManagerPtr()
{
    return s_Manager;
}

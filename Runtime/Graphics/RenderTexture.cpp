/*
 * Creates, binds, measures and releases the colour and depth surfaces behind a render texture.
 * Size and formats are set while no surfaces exist; SetActive or GrabPixels then calls Create,
 * which checks them against the device, picks the texture ID each surface is bound to and adds the
 * size to a shared byte total. DestroySurfaces takes that size off again and leaves the object
 * ready for another Create. AfterLoad puts the texture on a shared list, which DestroyAllSurfaces
 * walks.
 */
#include "Runtime/Graphics/RenderTexture.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
RenderTextureSceneHooks s_SceneHooks;
List<RenderTexture> s_AllRenderTextures;
// Sum of m_AccountedMemory over the textures that hold surfaces; Create adds to it,
// ReleaseSurfaceMemory subtracts, and both publish it through the device's frame statistics.
int s_CreatedMemory = 0;

// Bytes a pixel, indexed by colour format code; a code outside the table counts as 4 in
// ColorBytes.
const int kColorBytes[11] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 4};
// Bytes a pixel, indexed by depth format code; the 24-bit format is counted as 4.
const int kDepthBytes[3] = {0, 2, 4};

int ColorBytes(int format)
{
    return format >= 0 && format < 11 ? kColorBytes[format] : 4;
}

int DepthBytes(int format)
{
    return format >= 0 && format < 3 ? kDepthBytes[format] : 0;
}

bool IsPOT(int value)
{
    // The sign test must come before the cast: -2147483648 turns into 2147483648 as unsigned,
    // which is a power of two.
    return value > 0 && IsPowerOfTwo(uint32_t(value));
}
} // namespace

void SetRenderTextureSceneHooks(const RenderTextureSceneHooks& hooks)
{
    s_SceneHooks = hooks;
}

const RenderTextureSceneHooks& GetRenderTextureSceneHooks()
{
    return s_SceneHooks;
}

RenderTexture::RenderTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode), m_ListNode(this)
{
    GfxDevice* device = GetTextureDevice();
    // The second texture ID is reserved for the object's whole life, across any number of Create
    // and DestroySurfaces cycles. Create binds it to the depth surface when depth can be sampled
    // next to colour.
    m_SecondaryTexID = device != nullptr ? device->CreateTextureID() : 0;
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

RenderTexture::~RenderTexture()
{
    // Surfaces go first, while the object is still whole: DestroySurfaces compares this pointer
    // with the active texture and updates the shared total.
    DestroySurfaces();
    m_ListNode.RemoveFromList();
    GfxDevice* device = GetTextureDevice();
    if (device != nullptr && m_SecondaryTexID != 0)
        device->FreeTextureID(m_SecondaryTexID);
}

void RenderTexture::RegisterClass()
{
    EnsureBaseRegistered(Texture::kClassID);
    Object::RegisterClass(kClassID, Texture::kClassID, "RenderTexture", sizeof(RenderTexture),
                          ProduceObject<RenderTexture>, false);
}

// Replaces format codes outside the known range with a usable one and logs the bad value, so
// loaded data can't carry it further. Colour falls back to 0, depth to 2.
void RenderTexture::CheckConsistency()
{
    Texture::CheckConsistency();
    if (m_ColorFormat < 0 || m_ColorFormat >= kRenderTextureFormatCodeCount)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "RenderTexture has an unknown color format %d; using 0",
                      m_ColorFormat);
        ErrorStringObject(message, GetInstanceID());
        m_ColorFormat = 0;
    }
    if (m_DepthFormat < 0 || m_DepthFormat > 2)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "RenderTexture has an unknown depth format %d; using 2",
                      m_DepthFormat);
        ErrorStringObject(message, GetInstanceID());
        m_DepthFormat = 2;
    }
}

// Brings loaded or fresh settings into a consistent state without making any surfaces. The order
// matters: sides are raised to at least 1, then a cube map takes its width as height, and only
// then is the wrap mode judged on the final size. A 128x100 cube map becomes 128x128 and may keep
// repeat; a flat 128x100 texture is switched to clamp.
void RenderTexture::AfterLoad(int mode)
{
    Texture::AfterLoad(mode);
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    if (IsDepthColorFormat(m_ColorFormat))
        m_MipMap = false;
    if (m_IsCubemap)
        m_Height = m_Width;
    if ((!IsPOT(m_Width) || !IsPOT(m_Height)) && m_TextureSettings.m_WrapMode == kTexWrapRepeat)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    if (IsDepthColorFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    // AfterLoad can run again on the same object, and the node must be linked only once.
    if (!m_ListNode.IsInList())
        s_AllRenderTextures.PushBack(&m_ListNode);
    ResetUVScaleAndTexelSize();
}

void RenderTexture::ResetUVScaleAndTexelSize()
{
    SetUVScale(1.0f, 1.0f);
    BroadcastUVScale();
    // A zero side would divide by zero, so the old texel size stays. At 256x128 the texel size is
    // 1/256 by 1/128.
    if (m_Width != 0 && m_Height != 0)
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
}

// Estimates the bytes from the current settings and the device's abilities; no surface needs to
// exist. A 256x256 texture in format 0 with depth format 2 gives 262144 for colour plus 262144 for
// depth, 524288 in all.
int RenderTexture::MemoryFootprint() const
{
    const DeviceCaps& caps = GetDeviceCaps();
    int colorBytes = ColorBytes(m_ColorFormat);
    // Where the device can store the depth formats as a real depth texture there is no colour
    // storage to count, only the depth surface.
    if ((m_ColorFormat == kRTFormatDepth && caps.hasDepthTexture) ||
        (m_ColorFormat == kRTFormatShadowMap && caps.hasDepthFormat3Texture))
        colorBytes = 0;
    long long color = (long long)m_Width * m_Height * colorBytes;
    // Six faces of colour, but the depth surface is counted once.
    if (m_IsCubemap)
        color *= 6;
    // A full mip chain adds about a third: 262144 grows by 87381 to 349525.
    if (caps.hasRenderTextureMips && m_MipMap)
        color += color / 3;
    long long total = color + (long long)m_Width * m_Height * DepthBytes(m_DepthFormat);
    // The sum is kept in 64 bits because it can pass the int range: 16384x16384 at 8 bytes is
    // 2147483648, one more than the cap returned here.
    return int(std::min<long long>(total, 0x7fffffff));
}

size_t RenderTexture::GetMemorySize() const
{
    return size_t(MemoryFootprint()) + sizeof(*this);
}

int RenderTexture::GetCreatedMemoryTotal()
{
    return s_CreatedMemory;
}

bool RenderTexture::IsEnabled()
{
    return GetGfxDevicePtr() != nullptr && GetDeviceCaps().hasRenderTextures;
}

void RenderTexture::ReleaseSurfaceMemory()
{
    // Subtracts the amount stored by Create rather than a new MemoryFootprint, since SetMipMap may
    // change the estimate while surfaces exist. Zeroing it makes a second call harmless to the
    // total.
    s_CreatedMemory -= m_AccountedMemory;
    m_AccountedMemory = 0;
}

// Makes the surfaces from the current settings, replacing those that exist. Each check that fails
// returns false with no surfaces held, and SetActive then falls back to the back buffer.
bool RenderTexture::Create()
{
    if (!IsEnabled())
        return false;
    GfxDevice& device = GetGfxDevice();
    const DeviceCaps& caps = GetDeviceCaps();
    DestroySurfaces();
    if (m_Width < 1 || m_Height < 1)
    {
        ErrorStringObject("RenderTexture.Create failed: width & height must be larger than 0", GetInstanceID());
        return false;
    }
    if (m_IsCubemap && (!IsPOT(m_Width) || m_Width != m_Height))
    {
        ErrorStringObject("RenderTexture.Create failed: cube maps must be power of two and width must match height",
                          GetInstanceID());
        return false;
    }
    if (!device.IsRenderTargetSizeSupported(m_Width, m_Height, m_ColorFormat, m_DepthFormat))
    {
        if (!IsPOT(m_Width) || !IsPOT(m_Height))
        {
            ErrorStringObject("RenderTexture.Create failed: requested size is too large.", GetInstanceID());
            return false;
        }
        if (caps.maxRenderTextureSize <= 3)
        {
            ErrorStringObject("RenderTexture.Create failed: maxRenderTextureSize is too small", GetInstanceID());
            return false;
        }
        // Halves both sides until the device accepts the size, never going below 4. With a limit
        // of 2048, 4096x2048 becomes 2048x1024. The smaller size is written to the members and
        // stays after release. The break ends the loop when 4x4 is refused as well.
        while (!device.IsRenderTargetSizeSupported(m_Width, m_Height, m_ColorFormat, m_DepthFormat))
        {
            int width = std::max(m_Width / 2, 4);
            int height = std::max(m_Height / 2, 4);
            if (width == m_Width && height == m_Height)
                break;
            m_Width = width;
            m_Height = height;
        }
    }
    // The range test guards the array index after it, because ChangeColorFormat stores any code
    // unchecked.
    if (m_ColorFormat < 0 || m_ColorFormat >= kRenderTextureFormatCodeCount ||
        !caps.supportsRenderTextureFormat[m_ColorFormat])
    {
        ErrorStringObject("RenderTexture.Create failed: format unsupported.", GetInstanceID());
        return false;
    }
    if ((!IsPOT(m_Width) || !IsPOT(m_Height)) && caps.npotSupport == 0)
    {
        ErrorStringObject("RenderTexture.Create failed: non-power-of-two sizes not supported.", GetInstanceID());
        return false;
    }
    if (m_IsCubemap && (!caps.supportsCubeRenderTargets || !caps.hasCubemaps || IsDepthColorFormat(m_ColorFormat)))
    {
        ErrorStringObject("RenderTexture.Create failed: cubemap not supported.", GetInstanceID());
        return false;
    }

    TextureID colorID = m_TexID;
    TextureID depthID = 0;
    m_DepthTexture = false;
    // For a depth format the main texture ID goes to the depth surface, so sampling this texture
    // reads depth. Otherwise colour keeps the main ID, and depth gets the secondary one if the
    // device can sample it separately.
    if ((m_ColorFormat == kRTFormatDepth && caps.hasDepthTexture) ||
        (m_ColorFormat == kRTFormatShadowMap && caps.hasDepthFormat3Texture))
    {
        colorID = 0;
        depthID = m_TexID;
    }
    else if (!m_IsCubemap && m_DepthFormat != 0 && caps.hasDepthStencilTexture && !caps.noSeparateDepthSurface)
    {
        depthID = m_SecondaryTexID;
        m_DepthTexture = true;
    }
    // Flag bits for the colour surface: 1 cube map, 2 mip levels, 4 sRGB. A cube map with sRGB and
    // no mips passes 5. Mips are dropped here for sizes that aren't powers of two.
    unsigned colorFlags = 0;
    if (m_IsCubemap)
        colorFlags |= 1;
    if (m_MipMap && caps.hasRenderTextureMips && IsPOT(m_Width) && IsPOT(m_Height))
        colorFlags |= 2;
    if (m_SRGB)
        colorFlags |= 4;
    m_ColorSurface = device.CreateRenderColorSurface(colorID, m_Width, m_Height, m_ColorFormat, colorFlags);
    m_DepthSurface = device.CreateRenderDepthSurface(depthID, m_Width, m_Height, m_DepthFormat,
                                                     m_ColorFormat == kRTFormatShadowMap ? 8u : 0u);
    // Only the loss of both surfaces counts as failure; one alone is accepted.
    if (m_ColorSurface == nullptr && m_DepthSurface == nullptr)
    {
        ErrorStringObject("RenderTexture.Create failed", GetInstanceID());
        return false;
    }
    m_AccountedMemory = MemoryFootprint();
    s_CreatedMemory += m_AccountedMemory;
    device.GetFrameStats().renderTextureBytes = s_CreatedMemory;
    if (m_SurfaceHint)
    {
        device.SetSurfaceHint(m_ColorSurface, 2, -4);
        device.SetSurfaceHint(m_DepthSurface, 2, -4);
    }
    m_ColorSpace = m_SRGB ? 1 : 0;
    // Has to follow the choice of m_DepthTexture above, which decides whether the secondary ID
    // gets sampler settings too.
    PushSamplerSettings();
    ResetUVScaleAndTexelSize();
    return true;
}

void RenderTexture::PushSamplerSettings()
{
    // Overwrites the stored anisotropy, not a temporary copy.
    if (IsDepthColorFormat(m_ColorFormat) || m_DepthTexture)
        m_TextureSettings.m_Aniso = 0;
    ApplySettingsTo(m_TexID, HasMipLevels());
    if (m_DepthTexture)
        ApplySettingsTo(m_SecondaryTexID, false);
}

void RenderTexture::DestroySurfaces()
{
    GfxDevice* device = GetGfxDevicePtr();
    // With no surfaces there is nothing accounted either, so repeated calls leave the total alone.
    if (device == nullptr || !HasSurfaces())
    {
        m_ColorSurface = m_DepthSurface = nullptr;
        return;
    }
    // The device must not keep pointing at a texture whose surfaces are about to go.
    if (device->GetActiveRenderTexture() == this)
    {
        ErrorStringObject("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
        device->SetActiveRenderTexture(nullptr);
    }
    device->DestroyRenderSurface(m_ColorSurface);
    device->DestroyRenderSurface(m_DepthSurface);
    ReleaseSurfaceMemory();
    device->GetFrameStats().renderTextureBytes = s_CreatedMemory;
}

RenderTexture* RenderTexture::GetActive()
{
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr ? device->GetActiveRenderTexture() : nullptr;
}

// Binds the texture's surfaces, creating them on first use. Without render-texture support, or
// when Create fails, the back buffer is bound instead, so a true result doesn't prove that the
// requested texture is active; GetActive tells.
bool RenderTexture::SetActive(RenderTexture* texture, int face, int flags)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return false;
    if (!IsEnabled())
        texture = nullptr;
    if (texture != nullptr && !texture->HasSurfaces() && !texture->Create())
        texture = nullptr;
    RenderSurfaceBase* color = texture != nullptr ? texture->m_ColorSurface : nullptr;
    RenderSurfaceBase* depth = texture != nullptr ? texture->m_DepthSurface : nullptr;
    // Read before the new targets are set, so that the comparison below sees the previous ones.
    RenderSurfaceBase* activeColor = device->GetActiveRenderColorSurface();
    RenderSurfaceBase* activeDepth = device->GetActiveRenderDepthSurface();
    // The ES devices take the face as their target index.
    device->SetRenderTargetsOnFace(1, &color, depth, face, face);
    // The targets were already passed on, so a new cube face still reaches the device; only the
    // viewport and projection steps are skipped. A null colour surface never takes this exit.
    if (color == activeColor && depth == activeDepth && color != nullptr)
        return false;
    device->SetActiveRenderTexture(texture);
    if ((flags & 1) == 0)
    {
        if (texture != nullptr)
            device->SetViewport(0, 0, texture->m_Width, texture->m_Height);
        else if (s_SceneHooks.getWindowRect != nullptr)
        {
            int rect[4] = {0, 0, 0, 0};
            if (s_SceneHooks.getWindowRect(rect))
            {
                // Measures y from the opposite edge. With a screen height of 480, y 20 and height
                // 400 turn into 480 - 20 - 400 = 60.
                if (s_SceneHooks.isRenderingFlipped != nullptr && s_SceneHooks.isRenderingFlipped())
                    rect[1] = device->GetFrameStats().screenHeight - rect[1] - rect[3];
                device->SetViewport(rect[0], rect[1], rect[2], rect[3]);
            }
        }
    }
    device->SetInvertProjectionMatrix(texture != nullptr && !device->UsesOpenGLTextureCoords());
    return true;
}

void RenderTexture::DestroyAllSurfaces()
{
    // Unbinding first keeps DestroySurfaces from reporting an active texture. The textures stay
    // listed and get new surfaces when next made active.
    SetActive(nullptr);
    for (ListNode<RenderTexture>* node = s_AllRenderTextures.begin(); node != s_AllRenderTextures.end();
         node = node->GetNext())
        node->GetData()->DestroySurfaces();
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    if (m_ColorSurface == nullptr)
    {
        if (m_DepthSurface != nullptr || !Create() || m_ColorSurface == nullptr)
            return;
    }
    // The part left of or below zero is cut off: y -10 with height 100 grabs 90 rows starting at
    // 0.
    if (y < 0)
        height += y;
    if (x < 0)
        width += x;
    GfxDevice& device = GetGfxDevice();
    device.GrabIntoRenderTexture(m_ColorSurface, m_DepthSurface, std::max(x, 0), std::max(y, 0),
                                 std::min(width, m_Width), std::min(height, m_Height));
    ++device.GetFrameStats().unusedCounters[0];
}

void RenderTexture::SetFlippedTexelSize(bool flipped)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr && device->UsesOpenGLTextureCoords())
        return;
    // Taking the absolute value first makes the result depend only on the flag, however often this
    // is called.
    float y = std::fabs(m_TexelSizeY);
    SetTexelSize(m_TexelSizeX, flipped ? y : -y);
}

void RenderTexture::ApplySRGBWrite(RenderTexture* texture)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    device->SetSRGBWrite(GetActiveColorSpace() == 1 && (texture == nullptr || texture->m_SRGB));
}

void RenderTexture::ChangeWidth(int width)
{
    // Refused while surfaces exist, since they were made with the old size. The other Change
    // methods keep the same rule.
    if (IsCreated())
    {
        ErrorStringObject("Resizing of render texture that is loaded not supported!", GetInstanceID());
        return;
    }
    m_Width = width;
    if (m_Width != 0 && m_Height != 0)
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
}

void RenderTexture::ChangeHeight(int height)
{
    if (IsCreated())
    {
        ErrorStringObject("Resizing of render texture that is loaded not supported!", GetInstanceID());
        return;
    }
    m_Height = height;
    if (m_Width != 0 && m_Height != 0)
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
}

void RenderTexture::ChangeColorFormat(int format)
{
    if (IsCreated())
    {
        ErrorStringObject("Changing format of render texture that is loaded not supported!", GetInstanceID());
        return;
    }
    m_ColorFormat = format;
}

void RenderTexture::ChangeDepthFormat(int format)
{
    if (IsCreated())
    {
        ErrorStringObject("Setting depth of render texture that is loaded not supported!", GetInstanceID());
        return;
    }
    m_DepthFormat = format;
}

void RenderTexture::ChangeCubeFlag(bool cube)
{
    if (IsCreated())
    {
        ErrorStringObject("Setting cubemap mode of render texture that is loaded not supported!", GetInstanceID());
        return;
    }
    m_IsCubemap = cube;
}

void RenderTexture::ChangeSRGBFlag(bool on)
{
    if (IsCreated())
    {
        ErrorStringObject("Changing srgb mode of render texture that is loaded not supported!", GetInstanceID());
        return;
    }
    GfxDevice* device = GetGfxDevicePtr();
    int hdr = device != nullptr ? device->GetDefaultHDRRenderTextureFormat() : 2;
    // The format is compared at the time of the call, so set the colour format before this flag; a
    // later ChangeColorFormat doesn't repeat the test.
    m_SRGB = on && GetActiveColorSpace() == 1 && m_ColorFormat != hdr;
}

IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)

RenderTexture* CreateRenderTextureObject(int awakeMode)
{
    // The object is made by the registered factory, so RegisterClass has to run before this.
    const ClassRegistration* registration = Object::GetClassRegistration(RenderTexture::kClassID);
    if (registration == nullptr || registration->factory == nullptr)
    {
        ErrorString("RenderTexture is not registered; cannot create a render texture");
        return nullptr;
    }
    RenderTexture* texture = dynamic_pptr_cast<RenderTexture>(registration->factory(kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    // The ID comes before AfterLoad, whose work includes listing the texture for
    // DestroyAllSurfaces. Surfaces are still not made at this point.
    Object::AllocateInstanceID(texture);
    texture->Reset();
    texture->AfterLoad(awakeMode);
    return texture;
}

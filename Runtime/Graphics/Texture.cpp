/*
 * Stores sampler settings per texture and quality settings for the whole process, and keeps the
 * graphics device in step with both. A setter on a texture stores its value and calls the virtual
 * PushSamplerSettings, which sends the settings under the texture's ID and then passes the mip
 * bias to the linked bindings. The global integers below feed every texture: the anisotropy limits
 * bound what is sent, and uploads read the mip skip. The global setters therefore store first and
 * then walk the live textures.
 */
#include "Runtime/Graphics/Texture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <vector>

namespace
{
int s_UserMinAniso = 1;
int s_UserMaxAniso = 16;
int s_AnisotropyMode = 1;
int s_MipSkip = 0;

void LiveTextures(std::vector<Object*>& out)
{
    out.clear();
    Object::FindAllDerivedObjectPointers(Texture::kClassID, out);
}
} // namespace

GfxDevice* GetTextureDevice()
{
    return GetGfxDevicePtr();
}

void GLTextureSettings::CheckConsistency()
{
    // m_Aniso is left as it is, because EffectiveAnisotropy bounds it whenever settings are sent.
    // A filter mode of 7 becomes 2.
    m_FilterMode = std::clamp(m_FilterMode, 0, 2);
    m_WrapMode = std::clamp(m_WrapMode, 0, 1);
}

void TextureSettings::SetAnisotropyRange(int minAniso, int maxAniso)
{
    if (minAniso <= 0)
        ErrorString("gUserMinAniso < 1");
    if (maxAniso > 16)
        ErrorString("gUserMaxAniso > 16");
    s_UserMinAniso = minAniso;
    s_UserMaxAniso = maxAniso;
}

void TextureSettings::GetAnisotropyRange(int& minAniso, int& maxAniso)
{
    minAniso = s_UserMinAniso;
    maxAniso = s_UserMaxAniso;
}

int GetTextureMipSkip()
{
    return s_MipSkip;
}

Texture::Texture(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    GfxDevice* device = GetTextureDevice();
    // ID 0 stands for no ID; the destructor tests for it before handing the ID back.
    m_TexID = device != nullptr ? device->CreateTextureID() : 0;
}

Texture::~Texture()
{
    GfxDevice* device = GetTextureDevice();
    if (device != nullptr && m_TexID != 0)
        device->FreeTextureID(m_TexID);
    m_TexEnvUsers.Clear();
}

void Texture::RegisterClass()
{
    EnsureBaseRegistered(NamedObject::kClassID);
    Object::RegisterClass(kClassID, NamedObject::kClassID, "Texture", sizeof(Texture), nullptr, true);
}

void Texture::CheckConsistency()
{
    m_TextureSettings.CheckConsistency();
}

void Texture::Reset()
{
    NamedObject::Reset();
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

int Texture::EffectiveAnisotropy() const
{
    if (m_TextureSettings.m_Aniso == 0 || m_TextureSettings.m_FilterMode == kTexFilterNearest)
        return 1;
    // std::clamp needs a lower bound no greater than the upper one, and SetAnisotropyRange stores
    // whatever pair it gets. The inner max turns limits of (9, 4) into 9..9.
    return std::clamp(m_TextureSettings.m_Aniso, s_UserMinAniso, std::max(s_UserMinAniso, s_UserMaxAniso));
}

int Texture::UploadColorSpace() const
{
    return GetActiveColorSpace() == kLinearColorSpace ? m_ColorSpace : 0;
}

void Texture::ApplySettingsTo(TextureID textureID, bool hasMipLevels)
{
    GfxDevice* device = GetTextureDevice();
    if (device == nullptr)
        return;
    device->SetTextureParams(textureID, DimensionCode(), m_TextureSettings.m_FilterMode, m_TextureSettings.m_WrapMode,
                             EffectiveAnisotropy(), hasMipLevels, UploadColorSpace());
}

void Texture::PushSamplerSettings()
{
    ApplySettingsTo(m_TexID, HasMipLevels());
    BroadcastMipBias();
}

void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    PushSamplerSettings();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    PushSamplerSettings();
}

void Texture::SetColorSpaceTag(int colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    m_ColorSpace = colorSpace;
    PushSamplerSettings();
}

void Texture::SetAnisoLevel(int aniso)
{
    if (m_TextureSettings.m_Aniso == aniso)
        return;
    m_TextureSettings.m_Aniso = aniso;
    PushSamplerSettings();
}

void Texture::SetUVScale(float x, float y)
{
    // Only stores the scale; linked bindings learn of it when BroadcastUVScale is called.
    m_UVScaleX = x;
    m_UVScaleY = y;
}

void Texture::AddTextureEnvironment(TextureEnvironmentLink& link)
{
    m_TexEnvUsers.PushBack(&link.m_TextureNode);
}

void Texture::BroadcastUVScale()
{
    for (ListNode<TextureEnvironmentLink>* node = m_TexEnvUsers.begin(); node != m_TexEnvUsers.end();)
    {
        // The next node is read before the callback, so a binding may unlink itself while it is
        // being told.
        ListNode<TextureEnvironmentLink>* next = node->GetNext();
        node->GetData()->TextureUVScaleChanged(m_UVScaleX, m_UVScaleY);
        node = next;
    }
}

void Texture::BroadcastMipBias()
{
    for (ListNode<TextureEnvironmentLink>* node = m_TexEnvUsers.begin(); node != m_TexEnvUsers.end();)
    {
        ListNode<TextureEnvironmentLink>* next = node->GetNext();
        node->GetData()->TextureMipBiasChanged(m_TextureSettings.m_MipBias);
        node = next;
    }
}

void Texture::SetAnisotropyMode(int mode)
{
    if (mode == s_AnisotropyMode)
        return;
    s_AnisotropyMode = mode;
    // The limits must be in place before the loop below, which reads them through
    // EffectiveAnisotropy. A trilinear texture with m_Aniso 4 is sent as 1 in mode 0, 4 in mode 1
    // and 9 in mode 2.
    if (mode == 0)
        TextureSettings::SetAnisotropyRange(1, 1);
    else if (mode == 2)
        TextureSettings::SetAnisotropyRange(9, 16);
    else
        TextureSettings::SetAnisotropyRange(1, 16);
    std::vector<Object*> textures;
    LiveTextures(textures);
    for (Object* object : textures)
        static_cast<Texture*>(object)->PushSamplerSettings();
}

int Texture::GetAnisotropyMode()
{
    return s_AnisotropyMode;
}

void Texture::SetTopMipSkip(int limit, bool reload)
{
    if (limit == s_MipSkip)
        return;
    // Stored before the reload, since the uploads read it through GetTextureMipSkip. Without
    // reload, a texture takes up the new value at its next upload.
    s_MipSkip = limit;
    if (reload)
        RestoreAllDeviceTextures();
}

void Texture::RestoreAllDeviceTextures()
{
    std::vector<Object*> textures;
    LiveTextures(textures);
    for (Object* object : textures)
        static_cast<Texture*>(object)->RestoreDeviceTexture();
}

void Texture::ResetGlobalTextureState()
{
    // Changes the variables alone; live textures are not sent to the device again.
    s_UserMinAniso = 1;
    s_UserMaxAniso = 16;
    s_AnisotropyMode = 1;
    s_MipSkip = 0;
}

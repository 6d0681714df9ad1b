// Texture: the abstract base of every texture asset (2D textures, cubemaps,
// 3D textures, render textures, video textures). Each texture owns a texture
// ID from the graphics device, made at construction and used directly as the
// GL texture name; code outside the renderer uploads into it by that name.
//
// The sampler settings (filter, wrap, anisotropy, mip bias) are pushed to the
// device only when they change. The anisotropic limits and the mip skip are
// global; changing them re-pushes or reloads every live texture. Main thread
// only, except construction (texture IDs are counted atomically).
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/LinkedList.h"

class GfxDevice;
class ImageBuffer;

// The device's name of a texture (as GfxDeviceTypes.h declares it; that
// header is not included here because it clashes with Transform.h).
typedef int TextureID;

// Serialized as a structure of this type name.
struct GLTextureSettings
{
    int m_FilterMode = 1; // 0 point, 1 bilinear, 2 trilinear
    int m_Aniso = 1;
    float m_MipBias = 0.0f;
    int m_WrapMode = 0; // 0 repeat, 1 clamp

    static const char* GetTypeString() { return "GLTextureSettings"; }
    // Filter mode into 0..2, wrap mode into 0..1.
    void CheckConsistency();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }
};

namespace TextureSettings
{
// Logs "gUserMinAniso < 1" for min <= 0 and "gUserMaxAniso > 16" for
// max > 16; the values are kept either way.
void SetAnisotropyRange(int minAniso, int maxAniso);
void GetAnisotropyRange(int& minAniso, int& maxAniso);
} // namespace TextureSettings

// The number of top mip levels every upload skips (texture quality).
int GetTextureMipSkip();

// One binding of a shader texture environment to a texture. The binding
// links itself into the texture's list and hears of UV scale and mip bias
// changes; the texture unlinks every binding when it goes away.
class TextureEnvironmentLink
{
public:
    TextureEnvironmentLink() : m_TextureNode(this) {}
    virtual ~TextureEnvironmentLink() = default;
    virtual void TextureUVScaleChanged(float x, float y) = 0;
    virtual void TextureMipBiasChanged(float bias) = 0;

    ListNode<TextureEnvironmentLink> m_TextureNode;
};

class Texture : public NamedObject
{
public:
    enum { kClassID = 27 };
    Texture(MemoryLabel label, ObjectCreationMode mode);
    // Hands the texture ID back and unlinks the texture-environment list.
    ~Texture() override;
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    static void RegisterClass();

    // Texture slots, in order.
    virtual int DimensionCode() const = 0;
    virtual bool CopyIntoImage(ImageBuffer& destination, int imageIndex) const = 0;
    virtual TextureID PixelExactTextureID() const { return m_TexID; }
    virtual int ContentWidth() const = 0;
    virtual int ContentHeight() const = 0;
    virtual int GetGLWidth() const { return ContentWidth(); }
    virtual int GetGLHeight() const { return ContentHeight(); }
    virtual bool HasMipLevels() const = 0;
    // The settings to the device's SetTextureParams, then BroadcastMipBias.
    virtual void PushSamplerSettings();
    virtual void RestoreDeviceTexture() = 0;

    // Store, and push only when the value changed.
    void SetFilterMode(int mode);
    void SetWrapMode(int mode);
    void SetColorSpaceTag(int colorSpace);
    void SetAnisoLevel(int aniso);
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettingsForWriting() { return m_TextureSettings; }

    TextureID GetTextureID() const { return m_TexID; }
    int GetColorSpace() const { return m_ColorSpace; }
    int GetLightmapFormat() const { return m_LightmapFormat; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    float GetUVScaleX() const { return m_UVScaleX; }
    float GetUVScaleY() const { return m_UVScaleY; }
    void SetUVScale(float x, float y);

    void AddTextureEnvironment(TextureEnvironmentLink& link);
    // Tells every linked binding the UV scale, or the mip bias.
    void BroadcastUVScale();
    void BroadcastMipBias();

    // 0 disables anisotropic filtering (1, 1), 2 forces it (9, 16), any
    // other mode enables it (1, 16); when the mode changed, every live
    // texture pushes its settings again.
    static void SetAnisotropyMode(int mode);
    static int GetAnisotropyMode();
    // When the limit changed: stores it; with reload every live texture
    // restores its device texture.
    static void SetTopMipSkip(int limit, bool reload);
    // Every live texture restores its device texture (after a lost context).
    static void RestoreAllDeviceTextures();
    // Back to the start-up state (tests): mode 1, limits (1, 16), skip 0.
    static void ResetGlobalTextureState();

protected:
    // 1 when m_Aniso is 0 or filtering is point, else m_Aniso clamped to the
    // global limits.
    int EffectiveAnisotropy() const;
    // m_ColorSpace when the active colour space is linear, else 0.
    int UploadColorSpace() const;
    // Pushes the settings of this texture to textureID.
    void ApplySettingsTo(TextureID textureID, bool hasMipLevels);
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }

    GLTextureSettings m_TextureSettings;
    TextureID m_TexID;
    int m_LightmapFormat = 0;
    int m_ColorSpace = 0;
    float m_UVScaleX = 1.0f;
    float m_UVScaleY = 1.0f;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    List<TextureEnvironmentLink> m_TexEnvUsers;
};

// The current device, or null where none exists (tools, loading without one).
GfxDevice* GetTextureDevice();

// What the shader values need of textures, until the texture classes exist
// in Runtime/Graphics: a texture's ID, dimension code, UV scale, texel size,
// GL size and mip bias, its list of the texture environments bound to it,
// and the device's default texture ID per dimension. The names are the ones
// the texture classes use, so the shader code compiles unchanged against
// them once they replace this header.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/LinkedList.h"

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

struct GLTextureSettings
{
    int m_FilterMode = kTexFilterBilinear;
    int m_Aniso = 1;
    float m_MipBias = 0.0f;
    int m_WrapMode = kTexWrapRepeat;
};

class Texture
{
public:
    Texture() = default;
    virtual ~Texture() { m_TexEnvUsers.Clear(); }
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    virtual int DimensionCode() const = 0;
    virtual int GetGLWidth() const = 0;
    virtual int GetGLHeight() const = 0;

    TextureID GetTextureID() const { return m_TexID; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    float GetUVScaleX() const { return m_UVScaleX; }
    float GetUVScaleY() const { return m_UVScaleY; }
    void SetUVScale(float x, float y)
    {
        m_UVScaleX = x;
        m_UVScaleY = y;
    }
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettingsForWriting() { return m_TextureSettings; }

    void AddTextureEnvironment(TextureEnvironmentLink& link) { m_TexEnvUsers.PushBack(&link.m_TextureNode); }
    // Tells every linked binding the UV scale, or the mip bias.
    void BroadcastUVScale();
    void BroadcastMipBias();

protected:
    GLTextureSettings m_TextureSettings;
    TextureID m_TexID = 0;
    float m_UVScaleX = 1.0f;
    float m_UVScaleY = 1.0f;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    List<TextureEnvironmentLink> m_TexEnvUsers;
};

// The device's default texture ID for a dimension code (2 to 5; 5 shares the
// 2D one), 0 where none exists.
TextureID FallbackTextureIDForDimension(int dimension);
// Installs the default IDs for 2D, 3D and cube (the built-in texture set).
void SetFallbackTextureIDs(TextureID tex2D, TextureID tex3D, TextureID texCube);

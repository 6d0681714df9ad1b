/*
 * Passes a texture's UV scale and mip bias on to the bindings in its list, and keeps the fallback
 * texture IDs that are looked up by dimension code.
 */
#include "Runtime/Shaders/TextureSeam.h"

namespace
{
// Entries for 2D, 3D, cube and a fourth equal to 2D (dimension code - 2).
TextureID s_FallbackIDs[4] = {0, 0, 0, 0};
} // namespace

void Texture::BroadcastUVScale()
{
    for (ListNode<TextureEnvironmentLink>* node = m_TexEnvUsers.begin(); node != m_TexEnvUsers.end();)
    {
        // Fetched before the call, because a binding may unlink its node while handling the
        // change.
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

TextureID FallbackTextureIDForDimension(int dimension)
{
    // Code 4 reads entry 2, the cube; codes outside 2 to 5 give 0.
    return dimension >= 2 && dimension <= 5 ? s_FallbackIDs[dimension - 2] : 0;
}

void SetFallbackTextureIDs(TextureID tex2D, TextureID tex3D, TextureID texCube)
{
    s_FallbackIDs[0] = tex2D;
    s_FallbackIDs[1] = tex3D;
    s_FallbackIDs[2] = texCube;
    s_FallbackIDs[3] = tex2D;
}

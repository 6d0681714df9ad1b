// GUITexture: a screen-space element that draws a texture into a rectangle
// of its camera's viewport. The transform's position and scale give the
// rectangle in viewport units, the pixel inset moves and grows it in pixels,
// and four border widths keep the texture's edges unstretched (a 3 x 3 grid
// of quads, the nine-slice mesh).
//
// This unit also holds DrawGUITexture, the engine's routine for drawing a
// texture into a screen rectangle (the immediate-mode GUI and the script
// call Graphics.DrawTexture use it), and small helpers the overlays share.
//
// Main thread only.
#pragma once

#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/PPtr.h"

#include <cstdint>

class Shader;
class Texture;
struct VertexChannelBindings;
namespace Duzad
{
class Material;
}
namespace ShaderLab
{
class PropertySheet;
}

// Each component clamped to 0..1, times 255, plus 0.5, truncated.
ColorRGBA ColorRGBAfToRGBA32(const ColorRGBAf& color);

// The built-in shader (ClassID 48) of that name from the built-in resources;
// null when it is missing. GetBuiltinResource<Font>(name) (ResourceManager.h)
// gives a built-in font the same way.
Shader* GetBuiltinResource(const char* name);

// Sets up pass `pass` of sub-shader 0 of shader with sheet and returns the
// channel bindings to draw with (null when the shader has no such pass).
const VertexChannelBindings* ApplyShaderPass(Shader* shader, int pass, const ShaderLab::PropertySheet* sheet);

// Screen rectangles here have y growing downwards (the immediate-mode GUI's
// convention); edges snap to whole pixels as floor(edge + 0.5). A null
// texture logs "DrawGUITexture: texture is null" and draws nothing. Without
// borders one quad is drawn, otherwise the nine-slice grid. material null:
// the built-in GUI texture material.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA color,
                    Duzad::Material* material = nullptr);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA color, Duzad::Material* material = nullptr);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA color,
                    Duzad::Material* material = nullptr);

// The texture scales a texture's pixel-exact binding needs: (1, 1) for a
// texture whose cached size is a power of two (or that is not 2D), else
// content size over GL size at the mip skip. Shared by the GUI texture's
// sheet and DrawGUITexture.
struct GUITextureScale
{
    float x = 1.0f;
    float y = 1.0f;
    bool pixelExact = false; // the scales apply (a 2D texture of another size)
};
GUITextureScale ComputeGUITextureScale(Texture& texture, int width, int height, int mipSkip);

class GUITexture : public GUIElement
{
public:
    enum { kClassID = 131 };

    GUITexture(MemoryLabel label, ObjectCreationMode mode);
    ~GUITexture() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void CleanupClass();
    DECLARE_OBJECT_SERIALIZE(GUITexture)

    void Reset() override;
    void AfterLoad(int mode) override;

    void Render(const Rectf& cameraRect) override;
    Rectf ComputeScreenRect(const Rectf& cameraRect) override;

    void SetTexture(Texture* texture);
    Texture* GetTexture() const;
    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    void SetBorders(int left, int right, int top, int bottom)
    {
        m_LeftBorder = left;
        m_RightBorder = right;
        m_TopBorder = top;
        m_BottomBorder = bottom;
    }

    // Builds the property sheet of the GUI shader with the texture bound.
    void RebuildSheet();
    ShaderLab::PropertySheet* GetSheet() const { return m_Sheet; }

    // The built-in GUI texture material, made on first use.
    static Duzad::Material* GetGUIMaterial();

private:
    void DrawRect(const Rectf& rect, Texture& texture);

    int m_LeftBorder;
    int m_RightBorder;
    int m_TopBorder;
    int m_BottomBorder;
    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color;
    Rectf m_PixelInset;
    ShaderLab::PropertySheet* m_Sheet;
    int m_CachedWidth;
    int m_CachedHeight;
    int m_CachedMipSkip;
};

template <class TransferFunction>
void GUITexture::Transfer(TransferFunction& transfer)
{
    GUIElement::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture", 2048);
    transfer.Transfer(m_Color, "m_Color", 2048);
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}

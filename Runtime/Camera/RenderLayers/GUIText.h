// GUIText: a screen-space element that draws a string. The transform's
// position gives the place on the screen (x and y in 0..1 of the camera's
// viewport, or rounded to whole pixels in pixel-correct mode); the text is
// laid out by TextMeshBuilder in its font and drawn as one quad per
// character through the dynamic vertex buffer with the text's material.
//
// A null font means the built-in default font "Arial.ttf"; a null material
// the font's default material. ClassID 132. Main thread only.
#pragma once

#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Serialize/PPtr.h"

#include <string>

class Font;
class TextMeshBuilder;
namespace Duzad
{
class Material;
}

class GUIText : public GUIElement
{
public:
    enum { kClassID = 132 };
    // 4 vertices per character must stay within 16-bit indices: longer
    // texts draw their first kMaxCharacters characters.
    enum { kMaxCharacters = 16383 };

    GUIText(MemoryLabel label, ObjectCreationMode mode);
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void CleanupClass();
    DECLARE_OBJECT_SERIALIZE(GUIText)

    void Reset() override;

    void Render(const Rectf& cameraRect) override;
    Rectf ComputeScreenRect(const Rectf& cameraRect) override;

    // Either may be null; logs when the default font or its material is
    // missing (and then gives neither).
    void ResolveFontAndMaterial(Font*& outFont, Duzad::Material*& outMaterial);
    Font* ResolveFont();
    Duzad::Material* ResolveMaterial();
    void StoreMaterial(Duzad::Material* material);
    // m_Material as it resolves (no font fallback).
    Duzad::Material* GetStoredMaterial() const;

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text)
    {
        m_Text = text;
        m_TruncationLogged = false;
    }
    void SetFont(Font* font);
    void SetMaterial(Duzad::Material* material) { StoreMaterial(material); }
    void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    void SetAnchor(int anchor) { m_Anchor = SInt16(anchor); }
    void SetAlignment(int alignment) { m_Alignment = SInt16(alignment); }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    void SetTabSize(float size) { m_TabSize = size; }
    int GetAnchor() const { return m_Anchor; }
    int GetAlignment() const { return m_Alignment; }
    const Vector2f& GetPixelOffset() const { return m_PixelOffset; }
    float GetLineSpacing() const { return m_LineSpacing; }
    float GetTabSize() const { return m_TabSize; }
    bool GetPixelCorrect() const { return m_PixelCorrect; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    int GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(int style) { m_FontStyle = style; }

    // The text layout as drawing and measuring use it, in font. Clears the
    // size and style overrides (with an error) on a font that is not dynamic.
    void SetupLayout(TextMeshBuilder& builder, Font& font);

    // The built-in default font, looked up once it loads; null (logged)
    // while it cannot.
    static Font* GetDefaultFont();

private:
    std::string m_Text;
    SInt16 m_Alignment;
    SInt16 m_Anchor;
    float m_LineSpacing;
    float m_TabSize;
    bool m_PixelCorrect;
    Vector2f m_PixelOffset;
    int m_FontSize;
    int m_FontStyle;
    PPtr<Font> m_Font;
    PPtr<Duzad::Material> m_Material;
    bool m_TruncationLogged;
};

// "DovedArizez.GUIText::get_material": the text's own copy of its material
// (made and stored on first use); the built-in font's material when the
// text resolves none.
Duzad::Material* GUIText_Get_Custom_PropMaterial(GUIText& text);

template <class TransferFunction>
void GUIText::Transfer(TransferFunction& transfer)
{
    GUIElement::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text", 2048);
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor", 2048);
    transfer.Transfer(m_Alignment, "m_Alignment", 2048);
    transfer.Transfer(m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Align();
}

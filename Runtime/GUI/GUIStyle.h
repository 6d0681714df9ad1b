// GUIStyle: how one kind of GUI control looks, the native copy of the managed
// style's values. Eight interaction states (off: normal, hover, active,
// focused; on: the same four) each give a background image and a text
// colour; offsets place the background, the content and the control; a font
// with size and style, an alignment, word wrap, text clipping and an image
// position lay out the content; fixed sizes may replace the measured ones.
//
// The style chooses the state to draw, finds its font (its own, the default
// font, the built-in "Arial.ttf"), measures through the text layout cache
// (TextMeshGenerator2) and draws during a repaint: the background stretched
// with fixed borders, then the image and the text, and for text fields a
// cursor, a selection or the underline of text being composed. Rectangles
// go through GUIDraw::DrawGUITexture, text meshes through the text material;
// all in the coordinates and under the clip GUIClip has set up.
//
// The global drawing state (enabled flag, the three colours, the default
// font and the GUI materials) lives for the whole run. Main thread only.
#pragma once

#include "Runtime/GUI/TextUtil.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>

class Font;
class Texture;
class TextMeshGenerator2;
namespace Duzad
{
class Material;
}

struct GUIStyleState
{
    int background = 0; // Texture2D instance ID; 0 for none
    ColorRGBAf textColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
};

struct GUIRectOffset
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

class GUIStyle
{
public:
    enum ImagePosition
    {
        kImageLeft = 0,
        kImageAbove = 1,
        kImageOnly = 2,
        kTextOnly = 3,
    };

    // The defaults of a new native record: no backgrounds, text colours
    // (0, 0, 0, 1), zero offsets, overflow and font; the rest zero until the
    // managed values are copied in.
    GUIStyle() = default;

    // The state whose background and text colour are drawn.
    const GUIStyleState& GetStyleState(bool hover, bool active, bool on, bool hasKeyboardFocus) const;
    // The style's font, else the default font, else the built-in font; null
    // (logged) when none exists.
    Font* GetFont() const;
    // The layout of text in rect for this style; null for image-only styles.
    TextMeshGenerator2* GetGenerator(const Rectf& rect, const UTF16String& text, Texture* image) const;
    float GetLineHeight() const;
    Rectf GetPaddedRect(const Rectf& rect) const;

    Vector2f CalcSize(const UTF16String& text, Texture* image) const;
    float CalcHeight(const UTF16String& text, Texture* image, float width) const;
    void CalcMinMaxWidth(const UTF16String& text, Texture* image, float& outMin, float& outMax) const;
    int GetCursorStringIndex(const Rectf& rect, const UTF16String& text, Texture* image,
                             const Vector2f& point) const;
    Vector2f GetCursorPixelPosition(const Rectf& rect, const UTF16String& text, Texture* image,
                                    int index) const;

    void Draw(const Rectf& rect, const UTF16String& text, Texture* image, bool hover, bool active, bool on,
              bool hasKeyboardFocus) const;
    void DrawWithTextSelection(const Rectf& rect, const UTF16String& text, Texture* image, bool hover,
                               bool active, bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition,
                               int firstSelected, int lastSelected, const ColorRGBAf& cursorColor,
                               const ColorRGBAf& selectionColor) const;
    void DrawCursor(const Rectf& rect, const UTF16String& text, Texture* image, int index,
                    const ColorRGBAf& cursorColor) const;

    GUIStyleState m_Normal, m_Hover, m_Active, m_Focused;
    GUIStyleState m_OnNormal, m_OnHover, m_OnActive, m_OnFocused;
    GUIRectOffset m_Border, m_Margin, m_Padding, m_Overflow;
    int m_Font = 0; // Font instance ID; 0 for none
    int m_Alignment = 0;
    bool m_WordWrap = false;
    int m_TextClipping = 0;
    int m_ImagePosition = 0;
    Vector2f m_ContentOffset;
    Vector2f m_ClipOffset;
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    int m_FontSize = 0;
    int m_FontStyle = 0;

private:
    Font* GetOwnFont() const;
    void ApplyFixedSize(Rectf& rect) const;
    void DrawBackground(const Rectf& rect, const GUIStyleState& state) const;
    void DrawContent(const Rectf& rect, const UTF16String& text, Texture* image,
                     const GUIStyleState& state) const;
    void DrawText(const Rectf& rect, TextMeshGenerator2& generator, const ColorRGBAf& color) const;
    void DrawCursorOrSelection(const Rectf& rect, const UTF16String& text, Texture* image, int first,
                               int last, const ColorRGBAf& cursorColor,
                               const ColorRGBAf& selectionColor) const;
    void DrawComposition(const Rectf& rect, const UTF16String& text, Texture* image, int first, int last,
                         const GUIStyleState& state) const;
    // The padded rect clipped as a text field's cursor and selection are
    // (with text clipping); true when the clip rect was changed.
    bool ClipForCursor(const Rectf& rect, Rectf& padded, Rectf& savedClip) const;
};

// The global drawing state.
bool GetGUIEnabled();
void SetGUIEnabled(bool enabled);
void SetGUIColors(const ColorRGBAf& color, const ColorRGBAf& backgroundColor, const ColorRGBAf& contentColor);
const ColorRGBAf& GetGUIColor();
const ColorRGBAf& GetGUIBackgroundColor();
const ColorRGBAf& GetGUIContentColor();
// font null: the built-in "Arial.ttf", or none when it is missing.
void SetGUIDefaultFont(Font* font);
int GetGUIDefaultFontInstanceID();
// Forgets the default and the cached built-in font and the materials, and
// restores enabled and the colours (tests; shutdown).
void ResetGUIStyleGlobals();

// The GUI materials, made on first use from the built-in shaders
// "Internal-GUITextureClip.shader" (blend: backgrounds, images, cursor and
// selection), "Internal-GUITextureBlit.shader" (blit) and
// "Internal-GUITextureClipText.shader" (text), with hide flags 13; making one
// makes sure the clip texture exists. Null when the shader is missing.
Duzad::Material* GetGUIBlendMaterial();
Duzad::Material* GetGUIBlitMaterial();
Duzad::Material* GetGUITextMaterial();

/*
 * Chooses how a GUI control looks from its interaction flags, lays out its text and image, and
 * draws them in immediate mode. The two full draw calls fix and snap the rectangle, pick one
 * state, and pass that state to DrawBackground and DrawContent; the text field path puts the
 * selection, cursor or underline between the two. Measuring, drawing and cursor queries mostly get
 * their text layout from GetGenerator, so they work on the same lines. The enabled flag, colours,
 * default font and material IDs sit in s_Globals and are read at the time of each call, so they
 * must be set before drawing. Code here that narrows the GUI clip rect puts the earlier one back
 * before the draw call ends.
 */
#include "Runtime/GUI/GUIStyle.h"

#include "External/shaderlab/Library/FastPropertyName.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIDrawTexture.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>

using Duzad::Material;

namespace
{
// Passed to every text layout request here, so measured and drawn text agree on the width of tabs.
const float kTabSize = 16.0f;
const int kMaterialHideFlags = 13;

// Fonts and materials are held as instance IDs, not pointers, with 0 for none. Each use resolves
// the ID again, so an object that has gone away shows up as null and can be replaced, where a
// stored pointer would dangle.
struct GUIStyleGlobals
{
    bool enabled = true;
    ColorRGBAf color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    ColorRGBAf backgroundColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    ColorRGBAf contentColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    int defaultFont = 0;
    int builtinFont = 0;
    int blendMaterial = 0;
    int blitMaterial = 0;
    int textMaterial = 0;
};
GUIStyleGlobals s_Globals;

ColorRGBAf Multiply(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

// Fades a control while the GUI is disabled: an alpha of 0.8 becomes 0.4, and the colour channels
// stay as they are. The flag is read on each call, so it affects only what is drawn after it
// changes.
ColorRGBAf HalfAlphaWhenDisabled(ColorRGBAf color)
{
    if (!s_Globals.enabled)
        color.a *= 0.5f;
    return color;
}

ColorRGBA ToBytes(const ColorRGBAf& color)
{
    return ColorRGBA::FromColorRGBAf(color);
}

// A state counts only when its background ID resolves to a texture. A state that sets nothing but
// a text colour is therefore passed over by GetStyleState, unless it is m_Normal, the last resort.
bool IsUsable(const GUIStyleState& state)
{
    return state.background != 0 && dynamic_instanceID_cast<Texture>(state.background) != nullptr;
}

// The image's stored size: the pixel data of a 2D texture, the content size
// of any other.
void ImageSize(Texture* image, float& width, float& height)
{
    if (Texture2D* texture = dynamic_cast<Texture2D*>(image))
    {
        width = float(texture->GetDataWidth());
        height = float(texture->GetDataHeight());
        return;
    }
    width = float(image->ContentWidth());
    height = float(image->ContentHeight());
}

// Turns an alignment into the share of free space placed left of and above the content. The values
// run row by row from the upper left: 5 gives (1.0, 0.5), the right edge at middle height.
void AlignmentFactors(int alignment, float& ax, float& ay)
{
    static const float kFactors[9][2] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.5f}, {0.5f, 0.5f},
                                         {1.0f, 0.5f}, {0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}};
    // Values outside 0 to 8 would read past the table, so they fall back to the upper left.
    if (alignment < 0 || alignment > 8)
    {
        ax = ay = 0.0f;
        return;
    }
    ax = kFactors[alignment][0];
    ay = kFactors[alignment][1];
}

// Looks the font up again only when the cached ID no longer resolves. A failed lookup stores 0,
// the mark for no font.
Font* BuiltinFont()
{
    if (Font* cached = dynamic_instanceID_cast<Font>(s_Globals.builtinFont))
        return cached;
    Font* font = GetBuiltinResource<Font>("Arial.ttf");
    s_Globals.builtinFont = font != nullptr ? font->GetInstanceID() : 0;
    return font;
}

// Returns the material whose ID is in slot, or creates one and writes its ID there. The slot is a
// reference into s_Globals, which is how the three getters share this code and still keep separate
// materials. On failure the slot is left alone, so a later call tries again.
Material* GUIMaterial(int& slot, const char* shaderName)
{
    if (Material* existing = dynamic_instanceID_cast<Material>(slot))
        return existing;
    Shader* shader = GetBuiltinResource<Shader>(shaderName);
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(*shader, kMaterialHideFlags);
    if (material == nullptr)
        return nullptr;
    slot = material->GetInstanceID();
    InitializeGUIClipTexture();
    return material;
}

void DrawWhiteRect(const Rectf& rect, const ColorRGBAf& color)
{
    GUIDraw::DrawGUITexture(rect, GetDefaultWhiteTexture(), ToBytes(color), GetGUIBlendMaterial());
}

bool TextIsEmpty(const UTF16String& text)
{
    return text.length() == 0;
}
} // namespace

bool GetGUIEnabled()
{
    return s_Globals.enabled;
}

void SetGUIEnabled(bool enabled)
{
    s_Globals.enabled = enabled;
}

void SetGUIColors(const ColorRGBAf& color, const ColorRGBAf& backgroundColor, const ColorRGBAf& contentColor)
{
    s_Globals.color = color;
    s_Globals.backgroundColor = backgroundColor;
    s_Globals.contentColor = contentColor;
}

// The three colour getters return references into s_Globals, so a reference that is kept shows the
// values of a later SetGUIColors. Copy the colour to restore it afterwards.
const ColorRGBAf& GetGUIColor()
{
    return s_Globals.color;
}

const ColorRGBAf& GetGUIBackgroundColor()
{
    return s_Globals.backgroundColor;
}

const ColorRGBAf& GetGUIContentColor()
{
    return s_Globals.contentColor;
}

// Only the ID is stored. If the font is destroyed later, GetFont finds that the ID no longer
// resolves and goes on to the built-in font.
void SetGUIDefaultFont(Font* font)
{
    if (font == nullptr)
        font = GetBuiltinResource<Font>("Arial.ttf");
    s_Globals.defaultFont = font != nullptr ? font->GetInstanceID() : 0;
}

int GetGUIDefaultFontInstanceID()
{
    return s_Globals.defaultFont;
}

// Only the IDs are dropped; the fonts and materials themselves are not destroyed here, and the GUI
// clip rect is not touched.
void ResetGUIStyleGlobals()
{
    s_Globals = GUIStyleGlobals();
}

Material* GetGUIBlendMaterial()
{
    return GUIMaterial(s_Globals.blendMaterial, "Internal-GUITextureClip.shader");
}

Material* GetGUIBlitMaterial()
{
    return GUIMaterial(s_Globals.blitMaterial, "Internal-GUITextureBlit.shader");
}

Material* GetGUITextMaterial()
{
    return GUIMaterial(s_Globals.textMaterial, "Internal-GUITextureClipText.shader");
}

// Later checks override earlier ones: hover first, then keyboard focus, then active. Each
// candidate must have a usable background, so a hovered and focused control whose focused state
// has no background still shows hover. The result refers to a member of this style and is valid
// only as long as the style is.
const GUIStyleState& GUIStyle::GetStyleState(bool hover, bool active, bool on, bool hasKeyboardFocus) const
{
    const GUIStyleState& h = on ? m_OnHover : m_Hover;
    const GUIStyleState& f = on ? m_OnFocused : m_Focused;
    const GUIStyleState& a = on ? m_OnActive : m_Active;
    const GUIStyleState* s = nullptr;
    if (hover && IsUsable(h))
        s = &h;
    // Focus falls back to the hover look even when the pointer is elsewhere, so a style with only
    // a hover background still shows which control has focus.
    if (hasKeyboardFocus)
    {
        if (IsUsable(f))
            s = &f;
        else if (IsUsable(h))
            s = &h;
    }
    // Active needs hover as well: a pressed control loses its active look while the pointer is
    // outside it.
    if (active && hover && IsUsable(a))
        s = &a;
    // An off control that is disabled, or has no usable candidate, uses m_Normal, which is
    // returned even without a background so that its text colour still applies.
    if (!on)
    {
        if (!s_Globals.enabled)
            s = &m_Normal;
        return s != nullptr && IsUsable(*s) ? *s : m_Normal;
    }
    // An on control goes to m_OnNormal first when disabled or without a candidate, and to m_Normal
    // only if that has no usable background either.
    if (s == nullptr || !IsUsable(*s) || !s_Globals.enabled)
        s = &m_OnNormal;
    return IsUsable(*s) ? *s : m_Normal;
}

// Null both when no font is set and when the ID no longer resolves.
Font* GUIStyle::GetOwnFont() const
{
    return m_Font != 0 ? dynamic_instanceID_cast<Font>(m_Font) : nullptr;
}

// Each step is tried only when the one before it fails to resolve, so a destroyed font leads to
// the next choice and not to missing text. Callers still have to handle null.
Font* GUIStyle::GetFont() const
{
    if (Font* own = GetOwnFont())
        return own;
    if (Font* fallback = dynamic_instanceID_cast<Font>(s_Globals.defaultFont))
        return fallback;
    if (Font* builtin = BuiltinFont())
        return builtin;
    LogString("Couldn't load default font or font material!");
    return nullptr;
}

// The size is not clamped: a width of 10 with 6 of padding on each side gives -2, so users of the
// result must cope with negative sizes.
Rectf GUIStyle::GetPaddedRect(const Rectf& r) const
{
    return Rectf(r.x + float(m_Padding.left), r.y + float(m_Padding.top),
                 r.width - float(m_Padding.left) - float(m_Padding.right),
                 r.height - float(m_Padding.top) - float(m_Padding.bottom));
}

// Without word wrap the layout does not depend on rect or image, and a wrap width of 0 is passed.
// With word wrap the padded width limits the lines.
TextMeshGenerator2* GUIStyle::GetGenerator(const Rectf& rect, const UTF16String& text, Texture* image) const
{
    if (m_ImagePosition == kImageOnly)
        return nullptr;
    Font* font = GetFont();
    if (!m_WordWrap)
        return &TextMeshGenerator2::Get(text, font, m_Alignment, 0.0f, kTabSize, m_FontSize, m_FontStyle);
    const Rectf padded = GetPaddedRect(rect);
    float wrapWidth = padded.width;
    // An image on the left takes its scaled width away from the text. With a padded rect of 100 by
    // 20 and an image of 64 by 40 the scale is min(1.56, 0.5) = 0.5, so the image takes 32 and the
    // text wraps at 68. Clamp01 keeps small images from being enlarged and negative sizes from
    // giving a negative scale.
    if (m_ImagePosition == kImageLeft && image != nullptr)
    {
        float iw, ih;
        ImageSize(image, iw, ih);
        if (iw > 0.0f && ih > 0.0f)
        {
            const float scale = Clamp01(std::min(padded.width / iw, padded.height / ih));
            wrapWidth = padded.width - std::floor(iw * scale + 0.5f);
        }
    }
    const bool ownFont = GetOwnFont() != nullptr;
    return &TextMeshGenerator2::Get(text, font, m_Alignment, wrapWidth, kTabSize, ownFont ? m_FontSize : 0,
                                    ownFont ? m_FontStyle : 0);
}

float GUIStyle::GetLineHeight() const
{
    Font* font = GetFont();
    return font != nullptr ? font->GetLineSpacing(m_FontSize) : 0.0f;
}

// Measures the content at its natural size, with the image unscaled, and adds the padding. A fixed
// width or height replaces its side completely, padding included: text 50 wide with 4 of padding
// on each side gives 58, but a fixed width of 120 gives 120.
Vector2f GUIStyle::CalcSize(const UTF16String& text, Texture* image) const
{
    // With both sides fixed the content cannot matter, so no layout is made.
    if (m_FixedWidth != 0.0f && m_FixedHeight != 0.0f)
        return Vector2f(m_FixedWidth, m_FixedHeight);
    float tw = 0.0f, th = 0.0f;
    if (!TextIsEmpty(text) && m_ImagePosition != kImageOnly)
        if (TextMeshGenerator2* generator = GetGenerator(Rectf(), text, image))
        {
            tw = generator->GetTextRect().width;
            th = generator->GetTextRect().height;
        }
    float iw = 0.0f, ih = 0.0f;
    if (image != nullptr && m_ImagePosition != kTextOnly)
        ImageSize(image, iw, ih);
    float width = 0.0f, height = 0.0f;
    switch (m_ImagePosition)
    {
    case kImageLeft:
        width = iw + tw;
        height = std::max(th, ih);
        break;
    case kImageAbove:
        width = std::max(tw, iw);
        height = th + ih;
        break;
    case kImageOnly:
        width = iw;
        height = ih;
        break;
    default:
        width = tw;
        height = th;
        break;
    }
    // An empty control keeps the height of one line, so that an empty text field, for example,
    // does not collapse to its padding.
    if (image == nullptr && TextIsEmpty(text) && m_ImagePosition != kImageOnly)
        height = GetLineHeight();
    width = m_FixedWidth != 0.0f ? m_FixedWidth : width + float(m_Padding.left + m_Padding.right);
    height = m_FixedHeight != 0.0f ? m_FixedHeight : height + float(m_Padding.top + m_Padding.bottom);
    return Vector2f(width, height);
}

// Measures the height for a given outer width, padding included, which matters when the text
// wraps. The fixed width is not looked at here, so a caller that wants it must pass it as width.
float GUIStyle::CalcHeight(const UTF16String& text, Texture* image, float width) const
{
    if (m_FixedHeight != 0.0f)
        return m_FixedHeight;
    float th = 0.0f;
    // The height of 1000 matters only for scaling a left image in GetGenerator: it is large enough
    // that for ordinary images the width sets the scale. Image-only styles get no generator, and
    // th stays 0.
    if (TextMeshGenerator2* generator = GetGenerator(Rectf(0.0f, 0.0f, width, 1000.0f), text, image))
        th = generator->GetTextRect().height;
    float iw = 0.0f, ih = 0.0f;
    if (image != nullptr)
        ImageSize(image, iw, ih);
    float height = th;
    switch (m_ImagePosition)
    {
    case kImageLeft:
        height = std::max(th, ih);
        break;
    case kImageAbove:
        height = th + ih;
        break;
    case kImageOnly:
        height = ih;
        break;
    default:
        break;
    }
    return height + float(m_Padding.top + m_Padding.bottom);
}

// Gives a layout the range in which the control may be sized. The text is measured on unwrapped
// lines, which is the maximum; with word wrap the minimum drops to 32 at most. For example,
// wrapped text 200 wide with a 16 wide image on its left and 4 of padding on each side gives 48 +
// 8 = 56 and 216 + 8 = 224.
void GUIStyle::CalcMinMaxWidth(const UTF16String& text, Texture* image, float& outMin, float& outMax) const
{
    if (m_FixedWidth != 0.0f)
    {
        outMin = outMax = m_FixedWidth;
        return;
    }
    const bool ownFont = GetOwnFont() != nullptr;
    const float tw = TextMeshGenerator2::Get(text, GetFont(), m_Alignment, 0.0f, kTabSize,
                                             ownFont ? m_FontSize : 0, ownFont ? m_FontStyle : 0)
                         .GetTextRect()
                         .width;
    outMax = tw;
    outMin = m_WordWrap ? std::min(tw, 32.0f) : tw;
    if (image != nullptr)
    {
        float iw, ih;
        ImageSize(image, iw, ih);
        switch (m_ImagePosition)
        {
        case kImageAbove:
            outMin = std::max(outMin, iw);
            outMax = std::max(outMax, iw);
            break;
        // The text is not drawn in this mode, so its width is thrown away and not combined with
        // the image's.
        case kImageOnly:
            outMin = outMax = iw;
            break;
        case kImageLeft:
            outMin += iw;
            outMax += iw;
            break;
        default:
            break;
        }
    }
    outMin += float(m_Padding.left + m_Padding.right);
    outMax += float(m_Padding.left + m_Padding.right);
}

// The inverse of GetCursorPixelPosition: the offsets added there are taken off the point here
// before the layout is asked. The rect is used as given, without fixed size or snapping, so it
// should be the one the text is drawn in.
int GUIStyle::GetCursorStringIndex(const Rectf& rect, const UTF16String& text, Texture* image,
                                   const Vector2f& point) const
{
    TextMeshGenerator2* generator = GetGenerator(rect, text, image);
    if (generator == nullptr)
        return 0;
    const Vector2f local(point.x - (m_ContentOffset.x + m_ClipOffset.x),
                         point.y - (m_ContentOffset.y + m_ClipOffset.y));
    return generator->GetCursorIndexAtPosition(GetPaddedRect(rect), local);
}

// The result includes m_ClipOffset. The drawing methods subtract it again, because DrawContent
// places the text by m_ContentOffset alone.
Vector2f GUIStyle::GetCursorPixelPosition(const Rectf& rect, const UTF16String& text, Texture* image,
                                          int index) const
{
    TextMeshGenerator2* generator = GetGenerator(rect, text, image);
    if (generator == nullptr)
        return Vector2f(0.0f, 0.0f);
    const Vector2f position = generator->GetCursorPosition(GetPaddedRect(rect), index);
    return Vector2f(position.x + m_ContentOffset.x + m_ClipOffset.x,
                    position.y + m_ContentOffset.y + m_ClipOffset.y);
}

// The position stays, so a control grows or shrinks at its right and bottom edges.
void GUIStyle::ApplyFixedSize(Rectf& rect) const
{
    if (m_FixedWidth != 0.0f)
        rect.width = m_FixedWidth;
    if (m_FixedHeight != 0.0f)
        rect.height = m_FixedHeight;
}

void GUIStyle::Draw(const Rectf& rect, const UTF16String& text, Texture* image, bool hover, bool active,
                    bool on, bool hasKeyboardFocus) const
{
    Rectf r = rect;
    ApplyFixedSize(r);
    // Snap the edges, so neighbouring controls meet without gaps.
    const float x0 = std::floor(r.x + 0.5f);
    const float y0 = std::floor(r.y + 0.5f);
    const float x1 = std::floor(r.x + r.width + 0.5f);
    const float y1 = std::floor(r.y + r.height + 0.5f);
    // The size comes from the snapped edges: x 10.4 with width 20.3 runs from 10 to 31 and becomes
    // 21 wide, and a neighbour starting at 30.7 also begins at 31.
    r = Rectf(x0, y0, x1 - x0, y1 - y0);
    const GUIStyleState& state = GetStyleState(hover, active, on, hasKeyboardFocus);
    DrawBackground(r, state);
    DrawContent(r, text, image, state);
}

void GUIStyle::DrawWithTextSelection(const Rectf& rect, const UTF16String& text, Texture* image, bool hover,
                                     bool active, bool on, bool hasKeyboardFocus,
                                     bool drawSelectionAsComposition, int firstSelected, int lastSelected,
                                     const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const
{
    Rectf r = rect;
    ApplyFixedSize(r);
    // Position and size are rounded separately here: x 10.4 with width 20.3 gives x 10 and width
    // 20, so the size does not change as the control moves by fractions of a pixel.
    r = Rectf(std::floor(r.x + 0.5f), std::floor(r.y + 0.5f), std::floor(r.width + 0.5f),
              std::floor(r.height + 0.5f));
    const GUIStyleState& state = GetStyleState(hover, active, on, hasKeyboardFocus);
    DrawBackground(r, state);
    // The selection goes over the background but under the content, so the text stays readable on
    // top of it. Without keyboard focus neither cursor nor selection is drawn.
    if (hasKeyboardFocus)
    {
        if (drawSelectionAsComposition)
        {
            DrawComposition(r, text, image, firstSelected, lastSelected, state);
            // Passing the same index twice takes the cursor branch, which puts a plain cursor at
            // the end of the composition.
            DrawCursorOrSelection(r, text, image, lastSelected, lastSelected, cursorColor, selectionColor);
        }
        else
            DrawCursorOrSelection(r, text, image, firstSelected, lastSelected, cursorColor, selectionColor);
    }
    DrawContent(r, text, image, state);
}

// Tinted by the GUI colour and the background colour, not by the content colour. A state without a
// resolvable texture draws nothing.
void GUIStyle::DrawBackground(const Rectf& r, const GUIStyleState& state) const
{
    Texture* background =
        state.background != 0 ? dynamic_instanceID_cast<Texture>(state.background) : nullptr;
    if (background == nullptr)
        return;
    const ColorRGBAf color = HalfAlphaWhenDisabled(Multiply(s_Globals.color, s_Globals.backgroundColor));
    // Overflow lets the image reach outside the control without changing its layout: x 10 and
    // width 100 with an overflow of 2 left and 3 right draws from 8 with width 105.
    const Rectf area(r.x - float(m_Overflow.left), r.y - float(m_Overflow.top),
                     r.width + float(m_Overflow.left + m_Overflow.right),
                     r.height + float(m_Overflow.top + m_Overflow.bottom));
    GUIDraw::DrawGUITexture(area, background, m_Border.left, m_Border.right, m_Border.top, m_Border.bottom,
                            ToBytes(color), GetGUIBlendMaterial());
}

// Works in three steps: size the text and scale the image to fit, align the two as one block in
// the padded rect, then place each inside the block. Text keeps its measured size; only the image
// shrinks.
void GUIStyle::DrawContent(const Rectf& r, const UTF16String& text, Texture* image,
                           const GUIStyleState& state) const
{
    const Rectf p = GetPaddedRect(r);
    TextMeshGenerator2* generator = nullptr;
    float tw = 0.0f, th = 0.0f;
    if (!TextIsEmpty(text) && m_ImagePosition != kImageOnly)
    {
        generator = GetGenerator(r, text, image);
        if (generator != nullptr)
        {
            tw = generator->GetTextRect().width;
            th = generator->GetTextRect().height;
        }
    }
    float iw = 0.0f, ih = 0.0f;
    if (image != nullptr && m_ImagePosition != kTextOnly)
        ImageSize(image, iw, ih);

    float blockWidth = 0.0f, blockHeight = 0.0f;
    // Rounds to whole pixels. An image without width is skipped; one scaled to 0 is later left out
    // by the test on imageRect.width.
    auto scaleImage = [&](float scale)
    {
        if (iw > 0.0f)
        {
            iw = std::floor(iw * scale + 0.5f);
            ih = std::floor(ih * scale + 0.5f);
        }
    };
    switch (m_ImagePosition)
    {
    case kImageLeft:
        // The text has first claim on the width. With 100 by 16 available, text 40 wide and an
        // image of 64 by 32, the scale is min(60 / 64, 16 / 32) = 0.5 and the image becomes 32 by
        // 16. If the text alone is wider than the rect, the ratio is negative and Clamp01 makes it
        // 0.
        if (iw > 0.0f)
            scaleImage(Clamp01(std::min((p.width - tw) / iw, p.height / ih)));
        blockWidth = iw + tw;
        blockHeight = std::max(ih, th);
        break;
    case kImageAbove:
        if (iw > 0.0f)
            scaleImage(Clamp01(std::min(p.width / iw, (p.height - th) / ih)));
        blockWidth = std::max(iw, tw);
        blockHeight = ih + th;
        break;
    case kImageOnly:
        if (iw > 0.0f)
            scaleImage(std::min(std::min(p.width / iw, p.height / ih), 1.0f));
        blockWidth = iw;
        blockHeight = ih;
        break;
    default:
        blockWidth = tw;
        blockHeight = th;
        break;
    }

    float ax, ay;
    AlignmentFactors(m_Alignment, ax, ay);
    // Free space is shared out by the alignment factor and the result is rounded: a block 41 wide,
    // centred in 100 from x 10, starts at floor(29.5 + 10 + 0.5) = 40. A block larger than the
    // rect gives negative free space, so centred content sticks out on both sides.
    const float cx = std::floor((p.width - blockWidth) * ax + p.x + m_ContentOffset.x + 0.5f);
    const float cy = std::floor((p.height - blockHeight) * ay + p.y + m_ContentOffset.y + 0.5f);

    // The state's text colour tints the text only; the image takes just the GUI and content
    // colours.
    const ColorRGBAf textColor =
        HalfAlphaWhenDisabled(Multiply(Multiply(state.textColor, s_Globals.color), s_Globals.contentColor));
    const ColorRGBAf imageColor = HalfAlphaWhenDisabled(Multiply(s_Globals.color, s_Globals.contentColor));

    Rectf imageRect, textRect;
    switch (m_ImagePosition)
    {
    case kImageLeft:
        imageRect = Rectf(cx, cy + (blockHeight - ih) * 0.5f, iw, ih);
        // The one pixel gap is there only when an image is beside the text; otherwise the text
        // starts at the block's edge.
        textRect = iw > 0.0f ? Rectf(cx + iw + 1.0f, cy + (blockHeight - th) * 0.5f, tw, th)
                             : Rectf(cx, cy + (blockHeight - th) * 0.5f, tw, th);
        break;
    case kImageAbove:
        imageRect = Rectf(std::floor(cx + (blockWidth - iw) * 0.5f + 0.5f), cy, iw, ih);
        textRect = Rectf(std::floor(cx + (blockWidth - tw) * 0.5f + 0.5f), cy + ih, tw, th);
        break;
    case kImageOnly:
        imageRect = Rectf(std::floor(cx + (blockWidth - iw) * 0.5f + 0.5f), cy, iw, ih);
        break;
    default:
        textRect = Rectf(cx, cy, tw, th);
        break;
    }

    // Text that does not fit is cut at the content rect through the clip
    // texture, inside the current clip.
    Rectf savedClip;
    bool clipped = false;
    if (m_TextClipping != 0 && (blockWidth > p.width || blockHeight > p.height))
    {
        savedClip = GetGUIClipRect();
        Rectf clip(p.x + m_ContentOffset.x + m_ClipOffset.x, p.y + m_ContentOffset.y + m_ClipOffset.y,
                   p.width, p.height);
        // Intersecting with the current clip means a control inside a clipped group can never draw
        // outside that group.
        clip.Intersect(savedClip);
        SetGUIClipRect(clip);
        clipped = true;
    }
    // The text is drawn before the image, so where they overlap the image is on top. Both are
    // drawn before the clip is restored, so the image is cut as well.
    if (generator != nullptr && generator->GetTextRect().width != 0.0f && textRect.width != 0.0f)
        DrawText(textRect, *generator, textColor);
    if (image != nullptr && imageRect.width != 0.0f)
        GUIDraw::DrawGUITexture(imageRect, image, ToBytes(imageColor), GetGUIBlendMaterial());
    if (clipped)
        SetGUIClipRect(savedClip);
}

// Draws an already laid out mesh. If the text material or the device is missing, the text is
// skipped without a message.
void GUIStyle::DrawText(const Rectf& rect, TextMeshGenerator2& generator, const ColorRGBAf& color) const
{
    Material* material = GetGUITextMaterial();
    GfxDevice* device = GetGfxDevicePtr();
    if (material == nullptr || device == nullptr)
        return;
    Font* font = generator.GetFont();
    // The material is shared by all GUI text, so colour and font texture must be set for each
    // draw, and before SetPass below; otherwise the values of the previous text would be used.
    material->SetColor(FastPropertyName("_Color"), color);
    if (font != nullptr)
        if (Texture* texture = font->GetTexture())
            material->SetTexture(FastPropertyName("_MainTex"), texture);

    const Matrix4x4f savedWorld(device->GetWorldMatrix());
    const Matrix4x4f savedView(device->GetViewMatrix());
    const Vector2f offset = generator.GetTextOffset(rect);
    const float gridScale = font != nullptr ? font->GetGridPixelScale() : 1.0f;
    // Scales the mesh down by the font's grid scale: a scale of 2 gives 0.5. A scale of 0 is
    // treated as 1 to avoid the division.
    const float k = gridScale != 0.0f ? 1.0f / gridScale : 1.0f;
    Matrix4x4f world;
    world.SetScale(Vector3f(k, k, 1.0f));
    // Elements 12 and 13 are the x and y translation. This matrix replaces the device's world
    // matrix and is not combined with it, so the caller's matrix has to be put back at the end.
    world[12] = offset.x;
    world[13] = offset.y;
    device->SetWorldMatrix(world.GetPtr());

    // The text mesh holds positions and one UV set; the text shader takes
    // its colour from "_Color".
    VertexChannelBindings channels;
    channels.Bind(1, 0); // Vertex <- position
    channels.Bind(4, 3); // TexCoord <- first UV
    channels.Bind(5, 3); // TexCoord0 <- first UV
    const int passes = material->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
    {
        material->SetPass(pass);
        generator.Render(channels);
    }
    device->SetViewMatrix(savedView.GetPtr());
    device->SetWorldMatrix(savedWorld.GetPtr());
}

// Returns in padded the area that multi-line selections and underlines use for their left and
// right limits, and with text clipping also makes it the clip rect. On true the caller must set
// savedClip again when done; on false savedClip is not filled and must not be used.
bool GUIStyle::ClipForCursor(const Rectf& rect, Rectf& padded, Rectf& savedClip) const
{
    padded = GetPaddedRect(rect);
    if (m_TextClipping == 0)
        return false;
    savedClip = GetGUIClipRect();
    padded.Intersect(savedClip);
    padded.x += m_ContentOffset.x + m_ClipOffset.x;
    padded.y += m_ContentOffset.y + m_ClipOffset.y;
    SetGUIClipRect(padded);
    return true;
}

// Draws a cursor one pixel wide and one line high. It sets no clip of its own, and draws nothing
// while the GUI is disabled.
void GUIStyle::DrawCursor(const Rectf& rect, const UTF16String& text, Texture* image, int index,
                          const ColorRGBAf& cursorColor) const
{
    if (!s_Globals.enabled)
        return;
    const ColorRGBAf color = Multiply(cursorColor, s_Globals.color);
    const Vector2f q = GetCursorPixelPosition(rect, text, image, index);
    Font* font = GetFont();
    const float h = font != nullptr ? font->GetLineSpacing(m_FontSize) : 0.0f;
    DrawWhiteRect(Rectf(q.x - m_ClipOffset.x, q.y - m_ClipOffset.y, 1.0f, h), color);
}

// Equal indices draw a cursor, different ones a selection. Unlike in DrawComposition the indices
// are not sorted, so first has to be the lower one: a is taken as the start and b as the end.
void GUIStyle::DrawCursorOrSelection(const Rectf& rect, const UTF16String& text, Texture* image, int first,
                                     int last, const ColorRGBAf& cursorColor,
                                     const ColorRGBAf& selectionColor) const
{
    if (!s_Globals.enabled)
        return;
    Font* font = GetFont();
    const float h = font != nullptr ? font->GetLineSpacing(m_FontSize) : 0.0f;
    Rectf p, savedClip;
    const bool clipped = ClipForCursor(rect, p, savedClip);
    if (first == last)
    {
        const ColorRGBAf color = Multiply(cursorColor, s_Globals.color);
        Vector2f q = GetCursorPixelPosition(rect, text, image, first);
        q.x -= m_ClipOffset.x;
        q.y -= m_ClipOffset.y;
        // A cursor at the end of text that reaches the right edge stays
        // inside the control.
        if (first == text.length() && rect.x + rect.width <= q.x)
            q.x -= 1.0f;
        DrawWhiteRect(Rectf(q.x, q.y, 1.0f, h), color);
    }
    else
    {
        const ColorRGBAf color = Multiply(selectionColor, s_Globals.color);
        Vector2f a = GetCursorPixelPosition(rect, text, image, first);
        Vector2f b = GetCursorPixelPosition(rect, text, image, last);
        a.x -= m_ClipOffset.x;
        a.y -= m_ClipOffset.y;
        b.x -= m_ClipOffset.x;
        b.y -= m_ClipOffset.y;
        if (a.y == b.y)
            DrawWhiteRect(Rectf(a.x, a.y, b.x - a.x + 1.0f, h), color);
        else
        {
            // A selection over several lines takes three rects: the rest of the first line, a full
            // width block, and the start of the last line. With a at (30, 10), b at (20, 58), h 16
            // and p from 5 with width 100, they are 75 wide at y 10, 100 by 32 at y 26, and 16
            // wide at y 58. For two adjoining lines the middle block has no height.
            DrawWhiteRect(Rectf(a.x, a.y, p.x + p.width - a.x, h), color);
            DrawWhiteRect(Rectf(p.x, a.y + h, p.width, b.y - a.y - h), color);
            // A selection that ends at the very start of a line would otherwise leave a sliver one
            // pixel wide there.
            if (b.x != p.x)
                DrawWhiteRect(Rectf(p.x, b.y, b.x - p.x + 1.0f, h), color);
        }
    }
    if (clipped)
        SetGUIClipRect(savedClip);
}

// Underlines the text between the two indices, line by line, in the state's text colour and not in
// the cursor colour.
void GUIStyle::DrawComposition(const Rectf& rect, const UTF16String& text, Texture* image, int first,
                               int last, const GUIStyleState& state) const
{
    if (!s_Globals.enabled)
        return;
    Font* font = GetFont();
    const float h = font != nullptr ? font->GetLineSpacing(m_FontSize) : 0.0f;
    // The line is 3 percent of the line height but at least one pixel thick: h 16 gives 1, h 50
    // gives 1.5.
    const float d = std::max(1.0f, 0.03f * h);
    const ColorRGBAf color = Multiply(Multiply(state.textColor, s_Globals.color), s_Globals.contentColor);
    Rectf p, savedClip;
    const bool clipped = ClipForCursor(rect, p, savedClip);
    // The indices may come in either order; the loop below needs a to be the earlier position.
    const int i0 = std::min(first, last);
    const int i1 = std::max(first, last);
    Vector2f a = GetCursorPixelPosition(rect, text, image, i0);
    Vector2f b = GetCursorPixelPosition(rect, text, image, i1);
    a.x -= m_ClipOffset.x;
    a.y -= m_ClipOffset.y;
    b.x -= m_ClipOffset.x;
    b.y -= m_ClipOffset.y;
    float x = a.x;
    float y = a.y;
    // A line height of 0 would never advance; such a font draws one line.
    const float step = std::ceil(h);
    // Each pass underlines one full line and moves down. With a.y 10, b.y 42 and h 16 it runs at
    // 10 and 26, and the last line at 42 is left to the call after the loop, which stops at b.x.
    // The 0.01 keeps a small rounding difference from adding another full line.
    while (y < b.y - 0.01f && step > 0.0f)
    {
        DrawWhiteRect(Rectf(x, y + 0.95f * h - d, p.x + p.width - x + 1.0f, d), color);
        x = p.x;
        y += step;
    }
    DrawWhiteRect(Rectf(x, y + 0.95f * h - d, b.x - x + 1.0f, d), color);
    if (clipped)
        SetGUIClipRect(savedClip);
}

/*
 * Draws the default skin's images in code and supplies the text from which its two script objects
 * are made. A table gives each image its path ID, size, colours and shape; AppendBuiltinSkinAssets
 * turns the rows into entries of the built-in asset list, and the maker behind them looks its row
 * up again, paints an RGBA buffer and copies it into a texture. The skin text names those textures
 * by path ID, so the table and the text must change together. WriteBuiltinResources makes the
 * images first and describes the skin afterwards, only when it has an engine assembly; without one
 * the images are still written.
 */
#include "tools/playerdata/BuiltinSkin.h"

#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "tools/playerdata/PlayerDataWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
// Fills and rims by state: normal controls are mid grey, hover lighter,
// active (pressed) darker, "on" tinted blue; tracks are dark.
constexpr SkinColor kGrey{96, 96, 96, 230};
// Fill of the hovered button, slider thumb and toggle, the last with and without its mark.
constexpr SkinColor kLight{128, 128, 128, 240};
// Fill of the pressed controls. The skin text gives a pressed button this same image whether it is
// on or off, so the blue tint disappears while it is held.
constexpr SkinColor kDark{64, 64, 64, 240};
// Only the button images use the two blues; a toggle that is on keeps the grey, light or dark fill
// of its state and differs by the mark drawn over it.
constexpr SkinColor kBlue{70, 100, 150, 240};
constexpr SkinColor kLightBlue{95, 130, 185, 240};
// An alpha of 200 out of 255 lets about a fifth of the background show through the slider and
// scrollbar tracks.
constexpr SkinColor kTrack{40, 40, 40, 200};
constexpr SkinColor kRim{20, 20, 20, 255};
// Besides the hover images, this rims "window on", which the skin text uses for the window's
// m_OnNormal state.
constexpr SkinColor kHighlight{200, 200, 200, 255};
// Used by "textfield on" alone, the image the skin text names for both the focused and the on
// state of text fields and text areas.
constexpr SkinColor kFocus{120, 170, 240, 255};

// One row per image: file name, path ID, width, height, fill, rim, corner radius, then the flags
// for the mark and the title bar. Path IDs must stay unique, because StyleOf stops at the first
// match, and must agree with the @ references in the skin text: @11006 there is the plain button
// here. In each row twice the radius fits within the shorter side, so opposite corners don't
// overlap.
const std::vector<SkinImageStyle> kStyles = {
    {"GameSkin/box.png", 11001, 16, 16, {50, 50, 50, 200}, {110, 110, 110, 255}, 3, false, false},
    {"GameSkin/button active.png", 11002, 16, 16, kDark, kRim, 4, false, false},
    {"GameSkin/button hover.png", 11003, 16, 16, kLight, kHighlight, 4, false, false},
    {"GameSkin/button on hover.png", 11004, 16, 16, kLightBlue, kHighlight, 4, false, false},
    {"GameSkin/button on.png", 11005, 16, 16, kBlue, kRim, 4, false, false},
    {"GameSkin/button.png", 11006, 16, 16, kGrey, kRim, 4, false, false},
    {"GameSkin/horizontal scrollbar thumb.png", 11007, 16, 8, kGrey, kRim, 3, false, false},
    {"GameSkin/horizontal scrollbar.png", 11008, 16, 8, kTrack, kRim, 3, false, false},
    {"GameSkin/horizontalslider.png", 11009, 16, 4, kTrack, kRim, 1, false, false},
    {"GameSkin/slider thumb active.png", 11010, 10, 12, kDark, kRim, 3, false, false},
    {"GameSkin/slider thumb.png", 11011, 10, 12, kGrey, kRim, 3, false, false},
    {"GameSkin/slidert humb hover.png", 11012, 10, 12, kLight, kHighlight, 3, false, false},
    {"GameSkin/toggle active.png", 11013, 14, 14, kDark, kRim, 2, false, false},
    {"GameSkin/toggle hover.png", 11014, 14, 14, kLight, kHighlight, 2, false, false},
    {"GameSkin/toggle on hover.png", 11015, 14, 14, kLight, kHighlight, 2, true, false},
    {"GameSkin/toggle on.png", 11016, 14, 14, kGrey, kRim, 2, true, false},
    {"GameSkin/toggle on active.png", 11017, 14, 14, kDark, kRim, 2, true, false},
    {"GameSkin/toggle.png", 11018, 14, 14, kGrey, kRim, 2, false, false},
    {"GameSkin/vertical scrollbar thumb.png", 11019, 8, 16, kGrey, kRim, 3, false, false},
    {"GameSkin/vertical scrollbar.png", 11020, 8, 16, kTrack, kRim, 3, false, false},
    {"GameSkin/verticalslider.png", 11021, 4, 16, kTrack, kRim, 1, false, false},
    {"GameSkin/window on.png", 11022, 32, 32, {60, 60, 60, 245}, kHighlight, 5, false, true},
    {"GameSkin/window.png", 11023, 32, 32, {45, 45, 45, 235}, {110, 110, 110, 255}, 5, false, true},
    {"GameSkin/textfield.png", 11024, 16, 16, {30, 30, 30, 230}, {90, 90, 90, 255}, 2, false, false},
    {"GameSkin/textfield on.png", 11025, 16, 16, {30, 30, 30, 240}, kFocus, 2, false, false},
    {"GameSkin/textfield hover.png", 11026, 16, 16, {38, 38, 38, 235}, kHighlight, 2, false, false},
};

// The default skin "GameSkin/GameSkin.guiskin" as a description of the
// built-in file's two script objects: the script of DovedArizez.GUISkin and
// the skin over the images above, with the built-in font.
const char kSkinDescription[] = R"(
object 12001 MonoScript
    m_Name "GUISkin"
    m_ClassName "GUISkin"
    m_Namespace "DovedArizez"
    m_AssemblyName "DovedArizez.dll"
object 11000 MonoBehaviour
    m_Enabled true
    m_Script @12001
    m_Name "GameSkin/GameSkin.guiskin"
    m_Font @10102
    m_box { m_Name "box" m_Normal { m_Background @11001 m_TextColor { r 0.8 g 0.8 b 0.8 a 1 } }
            m_Border { m_Left 6 m_Right 6 m_Top 6 m_Bottom 6 } m_Padding { m_Left 4 m_Right 4 m_Top 4 m_Bottom 4 }
            m_Margin { m_Left 4 m_Right 4 m_Top 4 m_Bottom 4 } m_Alignment 1 }
    m_button { m_Name "button"
            m_Normal { m_Background @11006 m_TextColor { r 0.9 g 0.9 b 0.9 a 1 } }
            m_Hover { m_Background @11003 m_TextColor { r 1 g 1 b 1 a 1 } }
            m_Active { m_Background @11002 m_TextColor { r 0.9 g 0.9 b 0.9 a 1 } }
            m_OnNormal { m_Background @11005 m_TextColor { r 0.9 g 0.9 b 0.9 a 1 } }
            m_OnHover { m_Background @11004 m_TextColor { r 1 g 1 b 1 a 1 } }
            m_OnActive { m_Background @11002 m_TextColor { r 0.9 g 0.9 b 0.9 a 1 } }
            m_Border { m_Left 6 m_Right 6 m_Top 6 m_Bottom 6 } m_Padding { m_Left 6 m_Right 6 m_Top 3 m_Bottom 3 }
            m_Margin { m_Left 4 m_Right 4 m_Top 4 m_Bottom 4 } m_Alignment 4 }
    m_toggle { m_Name "toggle"
            m_Normal { m_Background @11018 m_TextColor { r 0.9 g 0.9 b 0.9 a 1 } }
            m_Hover { m_Background @11014 m_TextColor { r 1 g 1 b 1 a 1 } }
            m_Active { m_Background @11013 m_TextColor { r 0.9 g 0.9 b 0.9 a 1 } }
            m_OnNormal { m_Background @11016 m_TextColor { r 0.9 g 0.9 b 0.9 a 1 } }
            m_OnHover { m_Background @11015 m_TextColor { r 1 g 1 b 1 a 1 } }
            m_OnActive { m_Background @11017 m_TextColor { r 0.9 g 0.9 b 0.9 a 1 } }
            m_Border { m_Left 14 m_Right 0 m_Top 14 m_Bottom 0 } m_Padding { m_Left 16 m_Right 0 m_Top 1 m_Bottom 0 }
            m_Margin { m_Left 4 m_Right 4 m_Top 4 m_Bottom 4 } m_Overflow { m_Left -1 m_Right 0 m_Top -1 m_Bottom 0 } }
    m_label { m_Name "label" m_Normal { m_TextColor { r 0.9 g 0.9 b 0.9 a 1 } }
            m_Padding { m_Left 0 m_Right 0 m_Top 3 m_Bottom 3 } m_Margin { m_Left 4 m_Right 4 m_Top 4 m_Bottom 4 }
            m_WordWrap true }
    m_textField { m_Name "textfield"
            m_Normal { m_Background @11024 m_TextColor { r 0.8 g 0.8 b 0.8 a 1 } }
            m_Hover { m_Background @11026 m_TextColor { r 0.9 g 0.9 b 0.9 a 1 } }
            m_Focused { m_Background @11025 m_TextColor { r 1 g 1 b 1 a 1 } }
            m_OnNormal { m_Background @11025 m_TextColor { r 1 g 1 b 1 a 1 } }
            m_Border { m_Left 3 m_Right 3 m_Top 3 m_Bottom 3 } m_Padding { m_Left 3 m_Right 3 m_Top 3 m_Bottom 3 }
            m_Margin { m_Left 4 m_Right 4 m_Top 4 m_Bottom 4 } m_StretchWidth true }
    m_textArea { m_Name "textarea"
            m_Normal { m_Background @11024 m_TextColor { r 0.8 g 0.8 b 0.8 a 1 } }
            m_Hover { m_Background @11026 m_TextColor { r 0.9 g 0.9 b 0.9 a 1 } }
            m_Focused { m_Background @11025 m_TextColor { r 1 g 1 b 1 a 1 } }
            m_OnNormal { m_Background @11025 m_TextColor { r 1 g 1 b 1 a 1 } }
            m_Border { m_Left 3 m_Right 3 m_Top 3 m_Bottom 3 } m_Padding { m_Left 3 m_Right 3 m_Top 3 m_Bottom 3 }
            m_Margin { m_Left 4 m_Right 4 m_Top 4 m_Bottom 4 } m_WordWrap true }
    m_window { m_Name "window"
            m_Normal { m_Background @11023 m_TextColor { r 0.9 g 0.9 b 0.9 a 1 } }
            m_OnNormal { m_Background @11022 m_TextColor { r 1 g 1 b 1 a 1 } }
            m_Border { m_Left 8 m_Right 8 m_Top 18 m_Bottom 8 } m_Padding { m_Left 8 m_Right 8 m_Top 20 m_Bottom 8 }
            m_Alignment 1 m_ContentOffset { x 0 y -18 } }
    m_horizontalSlider { m_Name "horizontalslider" m_Normal { m_Background @11009 }
            m_Border { m_Left 3 m_Right 3 m_Top 0 m_Bottom 0 } m_Padding { m_Left -1 m_Right -1 m_Top 0 m_Bottom 0 }
            m_Margin { m_Left 4 m_Right 4 m_Top 4 m_Bottom 4 } m_Overflow { m_Left 0 m_Right 0 m_Top -4 m_Bottom -4 }
            m_FixedHeight 12 m_ImagePosition 2 }
    m_horizontalSliderThumb { m_Name "horizontalsliderthumb" m_Normal { m_Background @11011 }
            m_Hover { m_Background @11012 } m_Active { m_Background @11010 }
            m_Border { m_Left 4 m_Right 4 m_Top 0 m_Bottom 0 } m_FixedWidth 10 m_FixedHeight 12 m_ImagePosition 2 }
    m_verticalSlider { m_Name "verticalslider" m_Normal { m_Background @11021 }
            m_Border { m_Left 0 m_Right 0 m_Top 3 m_Bottom 3 } m_Padding { m_Left 0 m_Right 0 m_Top -1 m_Bottom -1 }
            m_Margin { m_Left 4 m_Right 4 m_Top 4 m_Bottom 4 } m_Overflow { m_Left -4 m_Right -4 m_Top 0 m_Bottom 0 }
            m_FixedWidth 12 m_ImagePosition 2 m_StretchWidth false m_StretchHeight true }
    m_verticalSliderThumb { m_Name "verticalsliderthumb" m_Normal { m_Background @11011 }
            m_Hover { m_Background @11012 } m_Active { m_Background @11010 }
            m_Border { m_Left 0 m_Right 0 m_Top 4 m_Bottom 4 } m_FixedWidth 12 m_FixedHeight 10 m_ImagePosition 2
            m_StretchWidth false m_StretchHeight true }
    m_horizontalScrollbar { m_Name "horizontalscrollbar" m_Normal { m_Background @11008 }
            m_Border { m_Left 3 m_Right 3 m_Top 0 m_Bottom 0 } m_Margin { m_Left 4 m_Right 4 m_Top 1 m_Bottom 4 }
            m_FixedHeight 15 m_ImagePosition 2 }
    m_horizontalScrollbarThumb { m_Name "horizontalscrollbarthumb" m_Normal { m_Background @11007 }
            m_Border { m_Left 4 m_Right 4 m_Top 0 m_Bottom 0 } m_Padding { m_Left 0 m_Right 0 m_Top 3 m_Bottom 3 }
            m_FixedHeight 15 m_ImagePosition 2 }
    m_horizontalScrollbarLeftButton { m_Name "horizontalscrollbarleftbutton" m_ImagePosition 2 }
    m_horizontalScrollbarRightButton { m_Name "horizontalscrollbarrightbutton" m_ImagePosition 2 }
    m_verticalScrollbar { m_Name "verticalscrollbar" m_Normal { m_Background @11020 }
            m_Border { m_Left 0 m_Right 0 m_Top 3 m_Bottom 3 } m_Margin { m_Left 1 m_Right 4 m_Top 4 m_Bottom 4 }
            m_FixedWidth 15 m_ImagePosition 2 m_StretchWidth false m_StretchHeight true }
    m_verticalScrollbarThumb { m_Name "verticalscrollbarthumb" m_Normal { m_Background @11019 }
            m_Border { m_Left 0 m_Right 0 m_Top 4 m_Bottom 4 } m_Padding { m_Left 3 m_Right 3 m_Top 0 m_Bottom 0 }
            m_FixedWidth 15 m_ImagePosition 2 m_StretchWidth false m_StretchHeight true }
    m_verticalScrollbarUpButton { m_Name "verticalscrollbarupbutton" m_ImagePosition 2 }
    m_verticalScrollbarDownButton { m_Name "verticalscrollbardownbutton" m_ImagePosition 2 }
    m_ScrollView { m_Name "scrollview" }
)";

// The result points into the constant table, so it stays valid while the program runs and is not
// the caller's to free.
const SkinImageStyle* StyleOf(int pathID)
{
    for (const SkinImageStyle& style : kStyles)
        if (style.pathID == pathID)
            return &style;
    return nullptr;
}

// Distance of the pixel centre (x, y) outside the rounded rectangle's inner
// core: <= 0 inside the core, up to radius across the rounded corners.
float CornerDistance(const SkinImageStyle& style, int x, int y)
{
    // Measured from pixel centres: on a 16 x 16 image with radius 4, pixel (0, 0) has dx = dy = 4
    // - 0.5 = 3.5 and a distance of about 4.95, beyond the radius, while (1, 1) gives about 3.54.
    const float r = float(style.radius);
    const float px = float(x) + 0.5f, py = float(y) + 0.5f;
    // At most one of the first two terms is positive, depending on which side is nearer; the zero
    // covers the columns between the corners.
    const float dx = std::max({r - px, px - (float(style.width) - r), 0.0f});
    const float dy = std::max({r - py, py - (float(style.height) - r), 0.0f});
    // Along a straight side one of the two parts is zero, so the distance there is at most the
    // radius less 0.5 and only corner pixels can pass the radius.
    return std::sqrt(dx * dx + dy * dy);
}

// A check mark through the centre: a short stroke down to the bottom third,
// then a long one up to the right (y from the top).
bool OnCheck(const SkinImageStyle& style, int x, int y)
{
    // The mark scales with the image. At 14 x 14 the strokes meet at (5.88, 10.08).
    const float w = float(style.width), h = float(style.height);
    const float px = float(x) + 0.5f, py = float(y) + 0.5f;
    const float baseX = w * 0.42f, baseY = h * 0.72f;
    if (px >= w * 0.22f && px <= baseX)
        return std::fabs((py - baseY) + (px - baseX)) < 1.2f;
    // The slope is negative because y grows downwards. At 14 x 14 the column with px = 10.5 has
    // the stroke's middle at 10.08 - 1.4 * 4.62, about 3.6, and the 1.2 tolerance accepts the rows
    // centred on 2.5, 3.5 and 4.5.
    if (px > baseX && px <= w * 0.8f)
        return std::fabs((py - baseY) - (px - baseX) * -1.4f) < 1.2f;
    // Columns left of 22% or right of 80% of the width hold no part of the mark; at a width of 14
    // that leaves columns 3 to 10.
    return false;
}
} // namespace

// Returns the table itself, not a copy. It is filled during static initialisation, so code that
// runs in another file's static initialiser may find it still empty.
const std::vector<SkinImageStyle>& GetSkinImageStyles()
{
    return kStyles;
}

// Gives width * height * 4 bytes in RGBA order without padding, bottom row first, which is the
// layout MakeSkinImage copies as it stands.
std::vector<uint8_t> DrawSkinImage(const SkinImageStyle& style)
{
    // The zero fill matters: pixels skipped outside the rounded corners keep it and so are fully
    // transparent.
    std::vector<uint8_t> pixels(size_t(style.width) * size_t(style.height) * 4, 0);
    for (int top = 0; top < style.height; ++top)
        for (int x = 0; x < style.width; ++x)
        {
            // The shape is worked out from the top row down but stored from the bottom up. In a 14
            // x 14 image the top row goes to row 13, starting at byte 13 * 14 * 4 = 728 of 784.
            uint8_t* p = &pixels[(size_t(style.height - 1 - top) * size_t(style.width) + size_t(x)) * 4];
            const float d = CornerDistance(style, x, top);
            const float r = float(style.radius);
            if (style.radius > 0 && d > r)
                continue; // outside the rounded corner: transparent
            // The rim is the outermost row and column plus the last pixel of distance inside a
            // rounded corner: with radius 4, pixel (1, 1) at 3.54 is rim. The radius test is
            // needed here, since with radius 0 the distance 0 would exceed r - 1 = -1 and the
            // whole image would become rim.
            const bool edge = x == 0 || top == 0 || x == style.width - 1 || top == style.height - 1 ||
                              (style.radius > 0 && d > r - 1.0f);
            const SkinColor& color = edge ? style.rim : style.fill;
            p[0] = color.r, p[1] = color.g, p[2] = color.b, p[3] = color.a;
            // Row 0 is already rim, so this darkens rows 1 to 5. Integer division rounds down,
            // turning a fill of 45 into 33; alpha is left alone.
            if (!edge && style.titleBar && top < 6)
                for (int c = 0; c < 3; ++c)
                    p[c] = uint8_t(p[c] * 3 / 4);
            // Comes last so that the mark covers the fill, in opaque white, while the rim stays
            // unbroken.
            if (!edge && style.check && OnCheck(style, x, top))
                p[0] = p[1] = p[2] = p[3] = 255;
        }
    return pixels;
}

namespace
{
// BuiltinAssetMaker is a plain function pointer and can carry no style, so one maker serves every
// image and finds its row by path ID. A null result makes WriteBuiltinResources report the ID and
// write no file.
Object* MakeSkinImage(PlayerDataWriter& writer, int pathID)
{
    const SkinImageStyle* style = StyleOf(pathID);
    if (style == nullptr)
        return nullptr;
    Texture2D* texture = writer.Create<Texture2D>(pathID);
    // Passes 0 where the soft cookie passes kAllocateMipMaps, and accordingly no mip levels are
    // regenerated below.
    if (texture == nullptr || !texture->AllocatePixels(style->width, style->height, kTexFormatRGBA32, 0, 1))
        return nullptr;
    std::string name = style->fileName;
    // Strips folder and extension: "GameSkin/button on hover.png" becomes "button on hover". A
    // name without a slash would stay whole, because npos + 1 wraps to 0.
    name = name.substr(name.find('/') + 1);
    name = name.substr(0, name.rfind('.'));
    texture->SetName(name.c_str());
    const std::vector<uint8_t> pixels = DrawSkinImage(*style);
    // The size comes from the drawn buffer, so the texture's format must stay at four bytes per
    // pixel and its dimensions must be the style's own.
    std::memcpy(texture->GetRawImageData(), pixels.data(), pixels.size());
    GLTextureSettings& settings = texture->GetSettingsForWriting();
    // Clamping keeps bilinear filtering from blending an image's edge with the opposite one.
    settings.m_WrapMode = 1;   // clamp
    settings.m_FilterMode = 1; // bilinear
    texture->SetIsReadable(false);
    return texture;
}
} // namespace

// Rows are appended in table order; Assets sorts the combined list by path ID afterwards and keeps
// it for the rest of the run.
void AppendBuiltinSkinAssets(std::vector<BuiltinAsset>& assets)
{
    for (const SkinImageStyle& style : kStyles)
        assets.push_back({style.pathID, MakeSkinImage});
}

// The text defines script 12001 and skin 11000, which are not in the asset list. Its other
// references need the images and the font at 10102, which the asset loop has made by the time
// DescribeDefaultSkin reads it. The pointer is to static storage.
const char* GetDefaultSkinDescription()
{
    return kSkinDescription;
}

/*
 * Lays out a text with TextMeshBuilder and either measures it in pixels, as hit tests need, or
 * draws it through the device's dynamic vertex buffer. Both paths share SetupLayout and the same
 * two placement modes: pixel-correct text is snapped to whole pixels, other text is placed and
 * scaled in fractions of the screen. Font and material are resolved anew on each call, with the
 * built-in font as the fallback; its instance ID is shared by all text elements.
 */
#include "Runtime/Camera/RenderLayers/GUIText.h"

#include "External/shaderlab/Library/intshader.h"
#include "External/shaderlab/Library/pass.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>
#include <vector>

using Duzad::Material;

namespace
{
int s_DefaultFontID = 0;

void LogPlain(const char* message)
{
    LogMessage(message, 0, __FILE__, __LINE__, kLogModeLog, 0, 0);
}

Rectf WindowRect()
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? manager->GetWindowRect() : Rectf();
}
} // namespace

GUIText::GUIText(MemoryLabel label, ObjectCreationMode mode)
    : GUIElement(label, mode), m_Alignment(0), m_Anchor(0), m_LineSpacing(1.0f), m_TabSize(4.0f),
      m_PixelCorrect(true), m_PixelOffset(0, 0), m_FontSize(0), m_FontStyle(0), m_TruncationLogged(false)
{
}

IMPLEMENT_OBJECT_SERIALIZE(GUIText)

void GUIText::RegisterClass()
{
    EnsureBaseRegistered(GUIElement::kClassID);
    Object::RegisterClass(kClassID, GUIElement::kClassID, "GUIText", sizeof(GUIText), ProduceObject<GUIText>, false);
}

void GUIText::CleanupClass()
{
    s_DefaultFontID = 0;
}

void GUIText::Reset()
{
    GUIElement::Reset();
    m_Alignment = 0;
    m_Anchor = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelCorrect = true;
    m_PixelOffset = Vector2f(0, 0);
}

Font* GUIText::GetDefaultFont()
{
    // The font is remembered by ID and not by pointer, so when the ID no longer leads to a font it
    // is loaded again. A failed load stores 0, and the next call tries once more.
    if (Font* font = dynamic_pptr_cast<Font>(Object::IDToPointer(s_DefaultFontID)))
        return font;
    Font* font = GetBuiltinResource<Font>("Arial.ttf");
    s_DefaultFontID = font != nullptr ? font->GetInstanceID() : 0;
    return font;
}

void GUIText::SetFont(Font* font)
{
    m_Font = PPtr<Font>(font);
}

void GUIText::StoreMaterial(Material* material)
{
    m_Material = PPtr<Material>::FromInstanceID(material != nullptr ? material->GetInstanceID() : 0);
}

// On return the outputs are either both set or both null, so callers need no mixed case. The
// material is taken from the element, then from its own font, then from the default font.
void GUIText::ResolveFontAndMaterial(Font*& outFont, Material*& outMaterial)
{
    Font* font = m_Font.Resolve();
    Material* material = m_Material.Resolve();
    if (material == nullptr && font != nullptr)
        material = font->GetDefaultMaterialPPtr().Resolve();
    // One missing part is enough to need the default font together with its material. If either
    // cannot be had, a font or material already found is given up too.
    if (font == nullptr || material == nullptr)
    {
        Font* defaultFont = GetDefaultFont();
        if (defaultFont == nullptr)
        {
            LogPlain("Couldn't load default font!");
            outFont = nullptr;
            outMaterial = nullptr;
            return;
        }
        Material* defaultMaterial = defaultFont->GetDefaultMaterialPPtr().Resolve();
        if (defaultMaterial == nullptr)
        {
            LogPlain("Couldn't load default font material!");
            outFont = nullptr;
            outMaterial = nullptr;
            return;
        }
        if (font == nullptr)
            font = defaultFont;
        if (material == nullptr)
            material = defaultMaterial;
    }
    outFont = font;
    outMaterial = material;
}

Material* GUIText::GetStoredMaterial() const
{
    return m_Material.Resolve();
}

// Asks for a font alone, so ComputeScreenRect can measure a text for which no material is found.
Font* GUIText::ResolveFont()
{
    if (Font* font = m_Font.Resolve())
        return font;
    return GetDefaultFont();
}

Material* GUIText::ResolveMaterial()
{
    Font* font = nullptr;
    Material* material = nullptr;
    ResolveFontAndMaterial(font, material);
    return material;
}

void GUIText::SetupLayout(TextMeshBuilder& builder, Font& font)
{
    // The overrides are cleared in the element itself, so the error is logged once and not on
    // every draw, until an override is set again. Measuring can trigger this as well as drawing.
    if ((m_FontSize != 0 || m_FontStyle != 0) && !font.IsDynamic())
    {
        ErrorStringObject("Font size and style overrides are only supported for dynamic fonts.", GetInstanceID());
        m_FontSize = 0;
        m_FontStyle = 0;
    }
    builder.SetFont(&font);
    builder.SetText(m_Text);
    // A character takes four vertices, so 16383 characters make 65532, which keeps the indices
    // within the 16-bit type that Render fills.
    if (builder.GetLength() > kMaxCharacters)
    {
        if (!m_TruncationLogged)
        {
            ErrorStringObject("GUIText: the text is longer than 16383 characters; only the first 16383 are drawn.",
                              GetInstanceID());
            m_TruncationLogged = true;
        }
        // The kept characters are copied out first, because SetText replaces the text that
        // GetCharacter reads.
        std::vector<UInt16> kept(static_cast<size_t>(kMaxCharacters));
        for (int i = 0; i < kMaxCharacters; ++i)
            kept[size_t(i)] = builder.GetCharacter(i);
        builder.SetText(kept.data(), kMaxCharacters);
    }
    builder.alignment = m_Alignment;
    builder.anchor = m_Anchor;
    // Only text that is neither pixel-correct nor set in a grid font is laid out at a tenth of the
    // size.
    builder.characterSize = (!m_PixelCorrect && !font.IsGridFont()) ? 0.1f : 1.0f;
    builder.lineSpacing = m_LineSpacing;
    builder.tabWidth = m_TabSize * font.GetTabUnitWidth();
    builder.pixelCorrect = m_PixelCorrect;
    builder.fontSize = m_FontSize;
    builder.fontStyle = m_FontStyle;
}

Rectf GUIText::ComputeScreenRect(const Rectf& cameraRect)
{
    if (m_Text.empty())
        return Rectf();
    Font* font = ResolveFont();
    if (font == nullptr)
        return Rectf();
    TextMeshBuilder builder;
    SetupLayout(builder, *font);
    const AABB bounds = builder.GetBounds();
    const Vector3f c = bounds.m_Center;
    const Vector3f e = bounds.m_Extent;
    const OverlayTransformValues values = ReadOverlayTransform(*this);
    const Vector3f p = values.position;
    const Rectf window = WindowRect();
    const float W = window.width, H = window.height;
    if (m_PixelCorrect)
    {
        const float k = font->GetGridPixelScale();
        // Adding 0.5 before the floor rounds to the nearest pixel: W 800, p.x 0.5 and an offset of
        // 2.25 give 402.75, so x0 is 402. The bounds are divided by k because Render scales the
        // glyphs by 1 / k.
        const float x0 = std::floor(W * p.x + m_PixelOffset.x + 0.5f);
        const float y0 = std::floor(H * p.y + m_PixelOffset.y + 0.5f);
        const float cx = c.x / k + x0, cy = c.y / k + y0;
        const float hx = e.x / k, hy = e.y / k;
        return Rectf(cx - hx, cy - hy, 2.0f * hx, 2.0f * hy);
    }
    Vector3f s = values.lossyScale;
    // With a lossy scale of 1, a layout half-width of 4 becomes 0.2 of the screen, so in a window
    // 800 wide the rectangle is 2 * 0.2 * 800 = 320 pixels wide.
    s.x *= 0.05f;
    s.y *= 0.05f;
    // The centre is a fraction here, so the pixel offset is divided by the camera's size first: 8
    // pixels of 800 add 0.01. A camera rectangle of zero size drops the offset instead of dividing
    // by zero.
    const float cx = s.x * c.x + (cameraRect.width != 0.0f ? m_PixelOffset.x / cameraRect.width : 0.0f) + p.x;
    const float cy = s.y * c.y + (cameraRect.height != 0.0f ? m_PixelOffset.y / cameraRect.height : 0.0f) + p.y;
    const float hx = s.x * e.x, hy = s.y * e.y;
    return Rectf((cx - hx) * W, (cy - hy) * H, 2.0f * hx * W, 2.0f * hy * H);
}

void GUIText::Render(const Rectf& cameraRect)
{
    if (m_Text.empty())
        return;
    Font* font = nullptr;
    Material* material = nullptr;
    ResolveFontAndMaterial(font, material);
    GfxDevice* device = GetGfxDevicePtr();
    if (font == nullptr || material == nullptr || device == nullptr)
        return;
    Shader* shader = material->GetShader();
    TextMeshBuilder builder;
    SetupLayout(builder, *font);
    builder.CacheFont();
    const int count = builder.GetLength();
    if (count == 0)
        return;

    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    // Reserves one quad per character: 10 characters ask for 40 vertices and 60 indices.
    // ReleaseChunk then passes on the counts that Generate reports as written.
    if (!vbo.GetChunk(9, uint32_t(4 * count), uint32_t(6 * count), kDrawIndexedTriangles, &vertexMemory,
                      &indexMemory) ||
        vertexMemory == nullptr || indexMemory == nullptr)
        return;
    int vertexCount = 0, indexCount = 0;
    AABB bounds;
    builder.Generate(static_cast<TextVertex*>(vertexMemory), static_cast<UInt16*>(indexMemory), vertexCount,
                     indexCount, bounds);
    vbo.ReleaseChunk(uint32_t(vertexCount), uint32_t(indexCount));

    // Saved after the last early return, so each path that changes the device matrices also
    // reaches the restore at the end.
    SavedMatrices saved;
    SaveDeviceMatrices(saved);
    const OverlayTransformValues values = ReadOverlayTransform(*this);
    const Vector3f p = values.position;
    Matrix4x4f translation, scale;
    if (m_PixelCorrect)
    {
        // The rectangle starts at 0, 0, so the translation below counts from the viewport's corner
        // and leaves out cameraRect's x and y.
        LoadPixelProjection(Rectf(0, 0, cameraRect.width, cameraRect.height), *device, true, false);
        const float k = font->GetGridPixelScale();
        translation.SetTranslate(Vector3f(std::floor(p.x * cameraRect.width + m_PixelOffset.x + 0.5f),
                                          std::floor(p.y * cameraRect.height + m_PixelOffset.y + 0.5f), 0.0f));
        scale.SetScale(Vector3f(1.0f / k, 1.0f / k, 1.0f));
    }
    else
    {
        Matrix4x4f projection;
        // Both axes run from 0 to 1 across the viewport, so a position of (0.5, 0.5) is its
        // centre, and the pixel offset must be turned into a fraction.
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device->SetProjectionMatrix(projection);
        const Vector3f s = values.lossyScale;
        translation.SetTranslate(
            Vector3f(p.x + (cameraRect.width != 0.0f ? m_PixelOffset.x / cameraRect.width : 0.0f),
                     p.y + (cameraRect.height != 0.0f ? m_PixelOffset.y / cameraRect.height : 0.0f), 0.0f));
        scale.SetScale(Vector3f(0.05f * s.x, 0.05f * s.y, 1.0f));
    }
    // Translation times scale scales the glyphs about the text's origin and moves them afterwards;
    // the other order would scale the position too. The product takes the view matrix's place, so
    // the camera's own view has no effect on the text.
    Matrix4x4f textMatrix = translation;
    textMatrix *= scale;
    device->SetViewMatrix(textMatrix.GetPtr());

    ShaderLab::IntShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime != nullptr && !runtime->GetSubShaders().empty())
    {
        // Only the first subshader is used. Each pass draws the same chunk again, and a pass
        // without channel bindings is skipped. DrawChunk is given triangles, so 60 indices count
        // as 20.
        const int passes = runtime->GetSubShaders()[0]->GetPassCount();
        for (int pass = 0; pass < passes; ++pass)
            if (const VertexChannelBindings* channels = ApplyShaderPass(shader, pass, &material->GetProperties()))
                vbo.DrawChunk(*channels, indexCount / 3);
    }
    RestoreDeviceMatrices(saved);
}

Material* GUIText_Get_Custom_PropMaterial(GUIText& text)
{
    Material* material = text.ResolveMaterial();
    // Without a default font the resolution gives no material even when the
    // text holds one; the text's own material (the copy an earlier call
    // stored) is kept then, so repeated calls do not make a copy each.
    if (material == nullptr)
        material = text.GetStoredMaterial();
    // "Font.mat": the built-in font's material, listed under the font's key.
    if (material == nullptr)
        material = GetBuiltinResource<Material>("Arial.ttf");
    if (material == nullptr)
        return nullptr;
    Material* copy = Material::GetInstantiatedMaterial(material, &text, false);
    // Storing the copy makes it the element's own material, so the next call starts from it and
    // not from the shared one. When the same material comes back there is nothing to store.
    if (copy != nullptr && copy != material)
        text.StoreMaterial(copy);
    return copy;
}

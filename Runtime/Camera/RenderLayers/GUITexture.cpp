/*
 * Draws textures as screen-space rectangles, either as one quad or as a 3 x 3 grid that keeps the
 * borders unstretched. Two paths share the vertex layout, the grid writers, the pass helper and
 * the built-in material held in s_GUIMaterialID. DrawGUITexture binds its texture into the
 * material's own property sheet on each call. A GUITexture object keeps a sheet of its own, which
 * Render rebuilds when the texture's size or mip skip no longer matches the cached values. Both
 * paths fill and release a dynamic buffer chunk first, then draw it once for each shader pass that
 * applies.
 */
#include "Runtime/Camera/RenderLayers/GUITexture.h"

#include "External/shaderlab/Library/intshader.h"
#include "External/shaderlab/Library/pass.h"
#include "External/shaderlab/Library/properties.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>

using Duzad::Material;

namespace
{
const int kGUIHideFlags = 13;
// Interned when first used: the name table may be rebuilt after static
// initialisation (the shader globals start with graphics).
FastPropertyName MainTexName()
{
    return FastPropertyName("_MainTex");
}
// Held by instance ID: the object model may destroy it (tests, shutdown).
int s_GUIMaterialID = 0;

// Written straight into the vertex chunk, so field order and size must match the channels
// requested through kGUIChannels: 12 bytes of position, 4 of colour and 8 of texture coordinate.
// Change the struct and the mask together.
struct GUIVertex
{
    float x, y, z;
    ColorRGBA color;
    float u, v;
};
static_assert(sizeof(GUIVertex) == 24, "position, colour and first texture coordinate (channel mask 0xd)");

const uint32_t kGUIChannels = 0xd;

// The 54 indices of the 3 x 3 grid: each cell with lower-left vertex v gives
// (v, v+4, v+1) and (v+1, v+4, v+5).
void WriteNineSliceIndices(uint16_t* out)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            // Vertices are numbered row by row, four to a row. The centre cell (row 1, column 1)
            // has v = 5 and gives (5, 9, 6) and (6, 9, 10); the last cell has v = 10 and reaches
            // vertex 15.
            const uint16_t v = uint16_t(row * 4 + column);
            *out++ = v;
            *out++ = uint16_t(v + 4);
            *out++ = uint16_t(v + 1);
            *out++ = uint16_t(v + 1);
            *out++ = uint16_t(v + 4);
            *out++ = uint16_t(v + 5);
        }
}

float Snap(float edge)
{
    // Halves go up on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2. std::round would give
    // -3 for the latter, so edges would snap differently left and right of the origin.
    return std::floor(edge + 0.5f);
}

bool IsPowerOfTwo(int value)
{
    // A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is 64.
    // The first test keeps out zero, which would pass the second.
    return value > 0 && (value & (value - 1)) == 0;
}

// Writes the 16 vertices of a grid whose columns and rows are given.
void WriteGrid(GUIVertex* out, const float xs[4], const float us[4], const float ys[4], const float vs[4],
               ColorRGBA color)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            // Row-major order, as WriteNineSliceIndices expects. Both callers pass the bottom edge
            // as ys[0], so row 0 is the bottom row whichever way y grows.
            GUIVertex& v = out[row * 4 + column];
            v.x = xs[column];
            v.y = ys[row];
            v.z = 0.0f;
            v.color = color;
            v.u = us[column];
            v.v = vs[row];
        }
}

// Binds texture to the sheet's _MainTex with the pixel-exact scales; the
// vector of a texture that needs no correction becomes plain.
void BindMainTexture(ShaderLab::PropertySheet& sheet, Texture& texture, const GUITextureScale& scale,
                     const Vector4f& plainVector)
{
    const FastPropertyName kMainTex = MainTexName();
    sheet.SetTexture(kMainTex, &texture);
    // Looked up after SetTexture, so that the entry reflects the texture just set. The code below
    // then adjusts that entry in place.
    const ShaderLab::PropertySheet::TextureProperty* entry = sheet.FindTextureEntry(kMainTex);
    if (entry == nullptr)
        return;
    if (scale.pixelExact)
    {
        const float sx = scale.x * texture.GetUVScaleX();
        const float sy = scale.y * texture.GetUVScaleY();
        if (entry->texEnv != nullptr)
        {
            // Swaps in the texture's pixel-exact ID in place of the one SetTexture bound. The
            // scales are then given both to the texture environment and to the entry's vector, so
            // the two agree.
            entry->texEnv->SetTexture(texture.PixelExactTextureID(), texture.DimensionCode(), &texture,
                                      entry->scaleOffsetValue);
            entry->texEnv->TextureUVScaleChanged(sx, sy);
        }
        if (entry->scaleOffsetValue != nullptr)
            *entry->scaleOffsetValue = Vector4f(sx, sy, 0.0f, 0.0f);
    }
    else if (entry->scaleOffsetValue != nullptr)
        *entry->scaleOffsetValue = plainVector;
}

int CurrentMipSkip(const Texture& texture)
{
    // A texture without mip levels reports 0 whatever the global setting is, so a change of that
    // setting does not make Render rebuild its sheet.
    return texture.HasMipLevels() ? GetTextureMipSkip() : 0;
}
} // namespace

ColorRGBA ColorRGBAfToRGBA32(const ColorRGBAf& color)
{
    return ColorRGBA::FromColorRGBAf(color);
}

Shader* GetBuiltinResource(const char* name)
{
    // The class is checked before the cast because the lookup returns a plain Object, and
    // static_cast does no check of its own.
    Object* object = GetBuiltinResourceManager().GetResource(Shader::kClassID, name);
    return object != nullptr && Object::DerivesFromClassID(object, Shader::kClassID) ? static_cast<Shader*>(object)
                                                                                    : nullptr;
}

const VertexChannelBindings* ApplyShaderPass(Shader* shader, int pass, const ShaderLab::PropertySheet* sheet)
{
    // Any pass that cannot be set up yields null, and the drawing loops skip it. Only sub-shader 0
    // is considered, so pass counts used with this function must fit that one.
    if (shader == nullptr || shader->GetShaderLabShader() == nullptr)
        return nullptr;
    std::vector<ShaderLab::SubShader*>& subShaders = shader->GetShaderLabShader()->GetSubShaders();
    if (subShaders.empty() || pass < 0 || pass >= subShaders[0]->GetPassCount())
        return nullptr;
    return subShaders[0]->GetPass(pass)->ApplyPass(sheet);
}

GUITextureScale ComputeGUITextureScale(Texture& texture, int width, int height, int mipSkip)
{
    GUITextureScale scale;
    // width and height only decide whether a correction is needed; the scales below come from the
    // texture's current sizes. Both must be powers of two to skip it, so 64 x 100 is corrected.
    if (texture.DimensionCode() != kTexDim2D || (IsPowerOfTwo(width) && IsPowerOfTwo(height)))
        return scale;
    // The clamp keeps the shifts below defined, since shifting an int by a negative count or by 32
    // is not.
    const int skip = texture.HasMipLevels() ? std::min(std::max(mipSkip, 0), 31) : 0;
    const int glWidth = texture.GetGLWidth() >> skip;
    const int glHeight = texture.GetGLHeight() >> skip;
    // Both sizes are shifted as integers before dividing, so rounding matches the smaller level.
    // Content 101 in a GL width of 128 at skip 1 gives 50 / 64 = 0.78125, not 101 / 128. A GL size
    // shifted down to 0 gives 1 instead of a division by zero.
    scale.x = glWidth != 0 ? float(texture.ContentWidth() >> skip) / float(glWidth) : 1.0f;
    scale.y = glHeight != 0 ? float(texture.ContentHeight() >> skip) / float(glHeight) : 1.0f;
    scale.pixelExact = true;
    return scale;
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA color, Material* material)
{
    Material* guiMaterial = GUITexture::GetGUIMaterial();
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    if (material == nullptr)
        material = guiMaterial;
    GfxDevice* device = GetGfxDevicePtr();
    if (material == nullptr || device == nullptr)
        return;

    // Edges are snapped, not the size, so two rectangles with the same edge value meet on the same
    // pixel. With x = 10.4 and width 5.3 the edges are 10 and 16, making the drawn width 6.
    const float xL = Snap(screenRect.x);
    const float xR = Snap(screenRect.x + screenRect.width);
    const float yTop = Snap(screenRect.y);
    const float yBottom = Snap(screenRect.y + screenRect.height);
    const float uMin = sourceRect.x, uMax = sourceRect.x + sourceRect.width;
    const float vMin = sourceRect.y, vMax = sourceRect.y + sourceRect.height;
    const bool borders = leftBorder != 0 || rightBorder != 0 || topBorder != 0 || bottomBorder != 0;

    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    const uint32_t vertexCount = borders ? 16 : 4;
    const uint32_t indexCount = borders ? 54 : 6;
    if (!vbo.GetChunk(kGUIChannels, vertexCount, indexCount, kDrawIndexedTriangles, &vertexMemory, &indexMemory) ||
        vertexMemory == nullptr || indexMemory == nullptr)
        return;
    GUIVertex* vertices = static_cast<GUIVertex*>(vertexMemory);
    uint16_t* indices = static_cast<uint16_t*>(indexMemory);
    if (!borders)
    {
        // y grows downwards here, so yBottom is the larger value and takes vMin. The bottom-left,
        // top-left, bottom-right order of the first triangle matches the winding of the grid.
        const GUIVertex quad[4] = {{xL, yBottom, 0, color, uMin, vMin},
                                   {xR, yBottom, 0, color, uMax, vMin},
                                   {xL, yTop, 0, color, uMin, vMax},
                                   {xR, yTop, 0, color, uMax, vMax}};
        std::copy(quad, quad + 4, vertices);
        const uint16_t quadIndices[6] = {0, 2, 1, 1, 2, 3};
        std::copy(quadIndices, quadIndices + 6, indices);
    }
    else
    {
        const float w = float(texture->ContentWidth());
        const float h = float(texture->ContentHeight());
        // Borders count pixels on the screen and texels in the texture, so only the middle column
        // stretches. With edges 10 and 110, borders of 8 and a 32-texel texture with the full
        // source, xs is 10, 18, 102, 110 and us is 0, 0.25, 0.75, 1.
        const float xs[4] = {xL, xL + float(leftBorder), xR - float(rightBorder), xR};
        const float us[4] = {uMin, uMin + float(leftBorder) / w, uMax - float(rightBorder) / w, uMax};
        const float ys[4] = {yBottom, yBottom - float(bottomBorder), yTop + float(topBorder), yTop};
        const float vs[4] = {vMin, vMin + float(bottomBorder) / h, vMax - float(topBorder) / h, vMax};
        WriteGrid(vertices, xs, us, ys, vs, color);
        WriteNineSliceIndices(indices);
    }
    vbo.ReleaseChunk(vertexCount, indexCount);

    // The binding goes into the material's own sheet and outlasts this call, so it must be redone
    // before each draw. GUITexture objects draw with their own sheets and do not depend on it.
    ShaderLab::PropertySheet& sheet = material->GetProperties();
    const GUITextureScale scale =
        ComputeGUITextureScale(*texture, texture->ContentWidth(), texture->ContentHeight(), CurrentMipSkip(*texture));
    BindMainTexture(sheet, *texture, scale, Vector4f(texture->GetUVScaleX(), texture->GetUVScaleY(), 0.0f, 0.0f));

    Shader* shader = material->GetShader();
    const int passes = material->GetPassCount();
    // Each pass draws the same chunk again: 18 triangles for the nine cells, or 2 for the single
    // quad.
    for (int pass = 0; pass < passes; ++pass)
        if (const VertexChannelBindings* channels = ApplyShaderPass(shader, pass, &sheet))
            vbo.DrawChunk(*channels, borders ? 18 : 2);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA color, Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), leftBorder, rightBorder, topBorder, bottomBorder, color,
                   material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA color, Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0, color, material);
}

// The null sheet makes Render build one before its first draw if none has been built by then.
GUITexture::GUITexture(MemoryLabel label, ObjectCreationMode mode)
    : GUIElement(label, mode), m_LeftBorder(0), m_RightBorder(0), m_TopBorder(0), m_BottomBorder(0),
      m_Color(0.5f, 0.5f, 0.5f, 0.5f), m_PixelInset(0, 0, 0, 0), m_Sheet(nullptr), m_CachedWidth(0),
      m_CachedHeight(0), m_CachedMipSkip(GetTextureMipSkip())
{
}

GUITexture::~GUITexture()
{
    if (m_Sheet != nullptr)
        m_Sheet->Release();
}

IMPLEMENT_OBJECT_SERIALIZE(GUITexture)

void GUITexture::RegisterClass()
{
    EnsureBaseRegistered(GUIElement::kClassID);
    Object::RegisterClass(kClassID, GUIElement::kClassID, "GUITexture", sizeof(GUITexture),
                          ProduceObject<GUITexture>, false);
}

void GUITexture::CleanupClass()
{
    // Forgets the ID without destroying the material; the next GetGUIMaterial call makes a new
    // one.
    s_GUIMaterialID = 0;
}

Material* GUITexture::GetGUIMaterial()
{
    // Resolving the ID on each call detects a material destroyed meanwhile, and a new one is then
    // made. While the shader is missing the ID stays 0, so later calls try again.
    if (Material* material = PPtr<Material>::FromInstanceID(s_GUIMaterialID).Resolve())
        return material;
    s_GUIMaterialID = 0;
    Shader* shader = GetBuiltinResource("Internal-GUITexture.shader");
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(*shader, kGUIHideFlags);
    s_GUIMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

void GUITexture::Reset()
{
    // The texture reference, the sheet and the cached sizes are left as they are.
    GUIElement::Reset();
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
    m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    m_PixelInset = Rectf(0, 0, 0, 0);
}

void GUITexture::AfterLoad(int mode)
{
    GUIElement::AfterLoad(mode);
    // Loading writes m_Texture directly, without SetTexture, so the sheet has to be built here.
    // The cached size is not refreshed; Render compares it with the texture's and rebuilds if they
    // differ.
    RebuildSheet();
}

Texture* GUITexture::GetTexture() const
{
    return m_Texture.Resolve();
}

void GUITexture::SetTexture(Texture* texture)
{
    // The cached values must be set before RebuildSheet, which reads them to choose the scales.
    // With a null texture RebuildSheet returns early and keeps the old sheet, but Render draws
    // nothing.
    m_Texture = PPtr<Texture>(texture);
    if (texture != nullptr)
    {
        m_CachedWidth = texture->ContentWidth();
        m_CachedHeight = texture->ContentHeight();
        m_CachedMipSkip = CurrentMipSkip(*texture);
    }
    else
        m_CachedMipSkip = GetTextureMipSkip();
    RebuildSheet();
}

void GUITexture::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    RebuildSheet();
}

void GUITexture::RebuildSheet()
{
    // Called for its effect on s_GUIMaterialID, which is resolved two lines down.
    GetGUIMaterial();
    Texture* texture = m_Texture.Resolve();
    Material* material = PPtr<Material>::FromInstanceID(s_GUIMaterialID).Resolve();
    if (texture == nullptr || material == nullptr)
        return;
    Shader* shader = material->GetShader();
    if (shader == nullptr)
        return;
    // Released only after every check has passed, so an early return leaves m_Sheet pointing at a
    // sheet this object still owns.
    if (m_Sheet != nullptr)
        m_Sheet->Release();
    m_Sheet = shader->CreatePropertySheet();
    const GUITextureScale scale = ComputeGUITextureScale(*texture, m_CachedWidth, m_CachedHeight, m_CachedMipSkip);
    BindMainTexture(*m_Sheet, *texture, scale, Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
}

Rectf GUITexture::ComputeScreenRect(const Rectf& cameraRect)
{
    // Position is the centre and scale the size, both as fractions of the viewport; the inset is
    // added in pixels. For a viewport 800 wide, p.x = 0.5, s.x = 0.25, inset x 10 and width 20,
    // the left edge is 310, the right 530 and the width 220. With a scale of 0 the inset alone
    // sets the size. The origin of cameraRect is not added, which matches the projection in
    // Render.
    const OverlayTransformValues values = ReadOverlayTransform(*this);
    const Vector3f p = values.position;
    const Vector3f s = values.lossyScale;
    const Rectf& inset = m_PixelInset;
    Rectf rect;
    rect.x = inset.x + cameraRect.width * (p.x - 0.5f * s.x);
    rect.width = cameraRect.width * (p.x + 0.5f * s.x) + (inset.x + inset.width) - rect.x;
    rect.y = inset.y + cameraRect.height * (p.y - 0.5f * s.y);
    rect.height = cameraRect.height * (p.y + 0.5f * s.y) + (inset.y + inset.height) - rect.y;
    return rect;
}

void GUITexture::Render(const Rectf& cameraRect)
{
    Texture* texture = m_Texture.Resolve();
    GfxDevice* device = GetGfxDevicePtr();
    if (texture == nullptr || device == nullptr)
        return;
    const int width = texture->ContentWidth();
    const int height = texture->ContentHeight();
    const int mipSkip = CurrentMipSkip(*texture);
    // Size and mip skip decide the scales stored in the sheet, so a change in any of them makes it
    // stale. The cache is updated first because RebuildSheet works from it.
    if (width != m_CachedWidth || height != m_CachedHeight || mipSkip != m_CachedMipSkip || m_Sheet == nullptr)
    {
        m_CachedWidth = width;
        m_CachedHeight = height;
        m_CachedMipSkip = mipSkip;
        RebuildSheet();
    }
    // DrawRect has several early returns; saving and restoring around the call puts the matrices
    // back on each of them.
    SavedMatrices saved;
    SaveDeviceMatrices(saved);
    LoadPixelProjection(Rectf(0, 0, cameraRect.width, cameraRect.height), *device, true, false);
    DrawRect(ComputeScreenRect(cameraRect), *texture);
    RestoreDeviceMatrices(saved);
}

void GUITexture::DrawRect(const Rectf& rect, Texture& texture)
{
    Material* material = GetGUIMaterial();
    GfxDevice* device = GetGfxDevicePtr();
    // The sheet can still be null here, when RebuildSheet found no material or shader.
    if (material == nullptr || m_Sheet == nullptr || device == nullptr)
        return;
    const ColorRGBA color = ColorRGBAfToRGBA32(m_Color);
    const float xL = Snap(rect.x);
    const float xR = Snap(rect.x + rect.width);
    // y grows upwards here, unlike in DrawGUITexture, so the bottom edge is the smaller value and
    // the bottom border is added to it.
    const float yB = Snap(rect.y);
    const float yT = Snap(rect.y + rect.height);
    const float w = float(texture.ContentWidth());
    const float h = float(texture.ContentHeight());

    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    // The full grid is used even without borders. The outer cells then have no area and the centre
    // cell covers the whole rectangle.
    if (!vbo.GetChunk(kGUIChannels, 16, 54, kDrawIndexedTriangles, &vertexMemory, &indexMemory) ||
        vertexMemory == nullptr || indexMemory == nullptr)
        return;
    const float xs[4] = {xL, xL + float(m_LeftBorder), xR - float(m_RightBorder), xR};
    const float us[4] = {0.0f, float(m_LeftBorder) / w, 1.0f - float(m_RightBorder) / w, 1.0f};
    // With edges 20 and 84 and borders of 8, the rows lie at 20, 28, 76 and 84.
    const float ys[4] = {yB, yB + float(m_BottomBorder), yT - float(m_TopBorder), yT};
    const float vs[4] = {0.0f, float(m_BottomBorder) / h, 1.0f - float(m_TopBorder) / h, 1.0f};
    WriteGrid(static_cast<GUIVertex*>(vertexMemory), xs, us, ys, vs, color);
    WriteNineSliceIndices(static_cast<uint16_t*>(indexMemory));
    vbo.ReleaseChunk(16, 54);

    Shader* shader = material->GetShader();
    ShaderLab::IntShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaders().empty())
        return;
    // Counted on sub-shader 0, the one ApplyShaderPass draws from. The empty test above must come
    // first, as the index is not checked.
    const int passes = runtime->GetSubShaders()[0]->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
        if (const VertexChannelBindings* channels = ApplyShaderPass(shader, pass, m_Sheet))
            vbo.DrawChunk(*channels, 18);
}

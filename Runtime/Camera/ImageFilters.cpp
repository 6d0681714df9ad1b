/*
 * Keeps each camera's full-screen filters in component order and runs them over the rendered
 * picture through pooled render textures. The calls of a frame have a fixed order:
 * BorrowFrameTargets takes two targets, RunChain with afterOpaque set runs the opaque filters, and
 * RunChain without it runs the rest and hands the targets back. While a chain runs, file-level
 * statics hold its first source and final destination, which MakeFilterTargetCurrent reads to let
 * the two share depth. Blit and BlitCopy draw a textured quad with a material, and the hooks at
 * the end turn script components into entries of a camera's lists.
 */
#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderLoops/RenderLoopPrivate.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace
{
// Interned on each blit: the shader language's shutdown forgets the name
// table, and a name kept from before would no longer match the shaders'.
FastPropertyName MainTexName()
{
    return FastPropertyName("_MainTex");
}

// Held by instance ID: made once and kept, but found again should the
// object have gone (a test tearing every object down).
int s_BlitCopyMaterialID = 0;
// Set around each filter call. MakeFilterTargetCurrent shares depth only while it is true, so
// binding the same texture outside a filter takes the ordinary path.
bool s_InImageFilter = false;
// The two ends of the whole chain, not of the single filter: RunChain sets both before its loop
// and clears them afterwards.
RenderTexture* s_FilterSource = nullptr;
RenderTexture* s_FilterDestination = nullptr;
// Nothing resets this, so the error in BorrowFrameTargets is logged once per process and not again
// with each frame.
bool s_WarnedNoRenderTextures = false;

// Asked by both BorrowFrameTargets and RunChain, so when it is false nothing is borrowed and no
// chain runs.
bool FilterTexturesAvailable()
{
    return RenderTexture::IsEnabled() && GetDeviceCaps().npotSupport != 0;
}

bool IsLinearColorSpace()
{
    return GetActiveColorSpace() == kLinearColorSpace;
}

// Takes one texture from the pool, or returns null when the pool or the device is missing. The
// caller has to hand it back through ReturnToPool.
RenderTexture* BorrowChainTexture(bool withDepth, bool hdr, bool linear)
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    GfxDevice* device = GetGfxDevicePtr();
    if (pool == nullptr || device == nullptr)
        return nullptr;
    const int format =
        hdr ? device->GetDefaultHDRRenderTextureFormat() : device->GetDefaultRenderTextureFormat();
    // Low-range textures in linear colour space get 2; HDR textures get 1 whatever the colour
    // space.
    const int readWrite = linear && !hdr ? 2 : 1;
    RenderTexture* texture = pool->GetTempBuffer(-1, -1, withDepth ? 2 : 0, format, false, false, readWrite);
    // Blit looks at the sign of the source's vertical texel size to decide whether to flip v.
    // RunChain sets the mark again on a source after its filter has run.
    if (texture != nullptr)
        texture->SetFlippedTexelSize(true);
    return texture;
}

void ReturnToPool(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        pool->ReleaseTempBuffer(texture);
}

// Looks the kept ID up first. If the ID no longer leads to a material, a new one is made and its
// ID replaces the old; a missing shader gives an error and null, which BlitCopy handles.
Duzad::Material* BlitCopyMaterial()
{
    if (s_BlitCopyMaterialID != 0)
        if (Duzad::Material* material =
                dynamic_pptr_cast<Duzad::Material>(Object::IDToPointer(s_BlitCopyMaterialID)))
            return material;
    Shader* shader = GetBuiltinResource<Shader>("Internal-BlitCopy.shader");
    if (shader == nullptr)
    {
        ErrorString("The built-in shader \"Internal-BlitCopy.shader\" is missing: nothing is copied");
        return nullptr;
    }
    Duzad::Material* material = Duzad::Material::CreateMaterial(*shader, 13);
    s_BlitCopyMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

// The script hooks pass a plain component, so anything that is not a camera is ignored here.
void AttachScriptFilter(Component& camera, MonoBehaviour& behaviour, ImageFilterFunction filter, bool opaque,
                        bool transformsToLDR)
{
    if (Camera* target = dynamic_pptr_cast<Camera>(&camera))
        target->AttachImageEffect(behaviour, filter, opaque, transformsToLDR);
}

// The two flags are not needed: EraseFilter matches by component and function and searches both
// lists.
void DetachScriptFilter(Component& camera, MonoBehaviour& behaviour, ImageFilterFunction filter, bool, bool)
{
    if (Camera* target = dynamic_pptr_cast<Camera>(&camera))
        target->DetachImageEffect(behaviour, filter);
}
} // namespace

int FindComponentPosition(const Component* component)
{
    if (component == nullptr)
        return -1;
    const GameObject* gameObject = component->GetGameObjectPtr();
    if (gameObject == nullptr)
        return -1;
    return gameObject->GetComponentIndex(component);
}

bool IsInsideImageFilter()
{
    return s_InImageFilter;
}

// Scans from the back and inserts behind the last entry whose position is not greater than the new
// one. With entries at positions 1, 3, 3, a filter at 2 lands at index 1 and another at 3 goes to
// the end. A component without a game object counts as -1 and so goes ahead of those that have a
// position.
void ImageFilters::InsertFilter(const ImageFilterEntry& filter)
{
    std::vector<ImageFilterEntry>& filters =
        filter.afterOpaque ? m_AfterOpaqueFilters : m_AfterEverythingFilters;
    const int position = FindComponentPosition(filter.component);
    for (size_t i = filters.size(); i > 0; --i)
    {
        if (FindComponentPosition(filters[i - 1].component) <= position)
        {
            filters.insert(filters.begin() + std::ptrdiff_t(i), filter);
            return;
        }
    }
    filters.insert(filters.begin(), filter);
}

// Sweeps both lists because DetachImageEffect does not fill in afterOpaque; the entry it passes
// can't tell which list holds the filter.
void ImageFilters::EraseFilter(const ImageFilterEntry& filter)
{
    auto same = [&filter](const ImageFilterEntry& entry)
    { return entry.component == filter.component && entry.renderFunc == filter.renderFunc; };
    m_AfterOpaqueFilters.erase(std::remove_if(m_AfterOpaqueFilters.begin(), m_AfterOpaqueFilters.end(), same),
                               m_AfterOpaqueFilters.end());
    m_AfterEverythingFilters.erase(
        std::remove_if(m_AfterEverythingFilters.begin(), m_AfterEverythingFilters.end(), same),
        m_AfterEverythingFilters.end());
}

// Overwrites both target fields without returning what they held, so the previous frame must have
// ended with RunChain's final step. Without filters and without renderIntoTexture it borrows
// nothing.
void ImageFilters::BorrowFrameTargets(bool renderIntoTexture, bool hdr)
{
    if (!HasAny() && !renderIntoTexture)
        return;
    if (!FilterTexturesAvailable())
    {
        if (!s_WarnedNoRenderTextures)
        {
            ErrorString("can't use image filters (npot-RT are not supported or RT are disabled completely)");
            s_WarnedNoRenderTextures = true;
        }
        return;
    }
    const bool linear = IsLinearColorSpace();
    m_FirstTarget = BorrowChainTexture(true, hdr, linear);
    // The opaque chain can end in the second target, so one opaque filter with a low-range output
    // is enough to make that target low range.
    bool hdrSecond = hdr;
    for (const ImageFilterEntry& entry : m_AfterOpaqueFilters)
        if (entry.transformsToLDR)
            hdrSecond = false;
    m_SecondTarget = BorrowChainTexture(false, hdrSecond, linear);
}

// Tells where the picture is once the opaque filters are done. The test is the exact opposite of
// RunChain's choice of the second target as destination, plus the case of no opaque filters, so
// the two must be changed together. With one opaque and one later filter and both flags false, the
// answer is the second target.
RenderTexture* ImageFilters::GetPostOpaqueTarget(bool renderIntoTexture, bool compositeFromScreen) const
{
    if (m_AfterOpaqueFilters.empty() || (m_AfterEverythingFilters.empty() && !renderIntoTexture) ||
        (compositeFromScreen && !renderIntoTexture))
        return m_FirstTarget;
    return m_SecondTarget;
}

// Also clears the frame target field that held the same texture; otherwise RunChain's last step
// would return it to the pool a second time.
void ImageFilters::ReturnChainTexture(RenderTexture*& slot)
{
    if (slot == nullptr)
        return;
    ReturnToPool(slot);
    if (slot == m_FirstTarget)
        m_FirstTarget = nullptr;
    if (slot == m_SecondTarget)
        m_SecondTarget = nullptr;
    slot = nullptr;
}

// The replacement takes over the frame target field of the old texture, so the end of the frame
// returns the new one. A null texture stays null, and RunChain then borrows a fresh one.
RenderTexture* ImageFilters::SwapForLowRangeTexture(RenderTexture* texture, bool linear)
{
    if (texture == nullptr)
        return nullptr;
    RenderTexture* replacement = BorrowChainTexture(false, false, linear);
    if (texture == m_FirstTarget)
        m_FirstTarget = replacement;
    else if (texture == m_SecondTarget)
        m_SecondTarget = replacement;
    ReturnToPool(texture);
    return replacement;
}

// Each filter reads source and writes target; the texture just read becomes the spare that the
// next filter writes to. With three filters and no range change, the first target feeds a borrowed
// texture, that one feeds the first target again, and the first target feeds the destination. The
// call with afterOpaque false must come last in the frame, even without filters, since it gives
// the frame targets back.
void ImageFilters::RunChain(RenderTexture* finalTarget, bool renderIntoTexture, bool afterOpaque,
                            bool compositeFromScreen, bool hdr)
{
    if (!FilterTexturesAvailable())
        return;
    GfxDevice& device = GetGfxDevice();
    const bool linear = IsLinearColorSpace();
    // Stands when no filter runs and nothing is copied; otherwise it is replaced by the
    // destination below.
    m_LastTarget = device.GetActiveRenderTexture();

    std::vector<ImageFilterEntry>* filters;
    RenderTexture* source;
    RenderTexture* destination;
    if (afterOpaque)
    {
        filters = &m_AfterOpaqueFilters;
        source = m_FirstTarget;
        destination = (!m_AfterEverythingFilters.empty() && !compositeFromScreen) || renderIntoTexture
                          ? m_SecondTarget
                          : finalTarget;
    }
    else
    {
        filters = &m_AfterEverythingFilters;
        source = GetPostOpaqueTarget(renderIntoTexture, compositeFromScreen);
        destination = finalTarget;
    }
    s_FilterSource = source;
    s_FilterDestination = destination;

    // A copy: a filter's script may add or remove filters while it runs.
    const std::vector<ImageFilterEntry> chain = *filters;
    RenderTexture* spare = nullptr;
    // hdr stays as the frame began, while hdrNow drops to false at the first range-reducing filter
    // that is not the chain's last. Textures borrowed after that are low range.
    bool hdrNow = hdr;
    for (size_t i = 0; i < chain.size(); ++i)
    {
        const ImageFilterEntry& filter = chain[i];
        RenderTexture* target;
        RenderTexture* nextSource;
        if (i + 1 == chain.size())
        {
            // The last filter writes straight to the destination. The spare moves into source so
            // that the cleanup after the loop still sees it.
            target = destination;
            nextSource = spare;
        }
        else
        {
            target = spare;
            if (filter.transformsToLDR && hdrNow)
            {
                // The spare is still a high-range texture at this point, so it is exchanged before
                // the filter writes its low-range result.
                target = SwapForLowRangeTexture(spare, linear);
                hdrNow = false;
            }
            if (target == nullptr)
                target = BorrowChainTexture(false, hdrNow, linear);
            nextSource = target;
        }

        s_InImageFilter = true;
        if (filter.renderFunc != nullptr)
            filter.renderFunc(filter.component, source, target);
        s_InImageFilter = false;

        // After the change to low range the source is not kept for reuse. ReturnChainTexture sets
        // it to null, so spare becomes null and the next filter that needs an intermediate texture
        // borrows one.
        if (filter.transformsToLDR && hdr && !hdrNow)
            ReturnChainTexture(source);
        else if (source != nullptr)
            source->SetFlippedTexelSize(true);
        spare = source;
        source = nextSource;
    }

    bool copied = false;
    // With no later filters the picture would stay in the chain's texture, so it has to be copied
    // into the real target.
    if (!afterOpaque && renderIntoTexture && chain.empty())
    {
        BlitCopy(source, destination);
        copied = true;
    }
    if (!chain.empty() || copied)
        m_LastTarget = destination;

    // Intermediate textures go back now. The frame targets are left out because the opaque run
    // leaves them for the later run, and the final step returns them itself.
    if (spare != nullptr && spare != m_FirstTarget && spare != m_SecondTarget)
        ReturnToPool(spare);
    if (source != nullptr && source != spare && source != m_FirstTarget && source != m_SecondTarget)
        ReturnToPool(source);

    if (!afterOpaque)
    {
        ReturnToPool(m_FirstTarget);
        m_FirstTarget = nullptr;
        ReturnToPool(m_SecondTarget);
        // The second target now belongs to the pool again, so GetLastWrittenTarget must not hand
        // it out.
        if (m_LastTarget == m_SecondTarget)
            m_LastTarget = nullptr;
        m_SecondTarget = nullptr;
    }
    s_FilterSource = nullptr;
    s_FilterDestination = nullptr;
    // MakeFilterTargetCurrent applies the sRGB write state of each target; this keeps it from
    // carrying over into later drawing.
    device.SetSRGBWrite(false);
}

void MakeFilterTargetCurrent(RenderTexture* texture, int flags)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // Colour and depth bound together must agree in size, hence the comparison. When any condition
    // fails, the texture is bound with its own surfaces further down.
    if (s_InImageFilter && texture != nullptr && s_FilterSource != nullptr &&
        texture == s_FilterDestination && texture->GetWidth() == s_FilterSource->GetWidth() &&
        texture->GetHeight() == s_FilterSource->GetHeight() && RenderTexture::IsEnabled())
    {
        // The surfaces are fetched directly below, so both textures must have been created by
        // then.
        if (!texture->HasSurfaces())
            texture->Create();
        if (!s_FilterSource->HasSurfaces())
            s_FilterSource->Create();
        RenderSurfaceBase* color = texture->GetColorSurface();
        RenderSurfaceBase* depth = s_FilterSource->GetDepthSurface();
        if (color != nullptr)
        {
            device->SetRenderTargetsOnFace(1, &color, depth, 0, -1);
            device->SetActiveRenderTexture(texture);
            // Bit 0 of flags leaves the viewport as it is.
            if ((flags & 1) == 0)
                device->SetViewport(0, 0, texture->GetWidth(), texture->GetHeight());
            device->SetInvertProjectionMatrix(!device->UsesOpenGLTextureCoords());
            RenderTexture::ApplySRGBWrite(texture);
            return;
        }
    }
    RenderTexture::SetActive(texture, -1, flags);
    RenderTexture::ApplySRGBWrite(texture);
}

// Immediate mode attaches the current texture coordinate to the next vertex, so each coordinate
// precedes its corner. With maxV 1 and flipV set, the bottom corners get v 1 and the top ones v 0.
// A maxU or maxV below 1 shows just part of the texture.
void DrawUnitQuad(GfxDevice& device, bool flipV, float maxU, float maxV)
{
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    device.ImmediateTexCoordAll(0.0f, flipV ? maxV : 0.0f, 0.0f);
    device.ImmediateVertex(0.0f, 0.0f, 0.1f);
    device.ImmediateTexCoordAll(0.0f, flipV ? 0.0f : maxV, 0.0f);
    device.ImmediateVertex(0.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(maxU, flipV ? 0.0f : maxV, 0.0f);
    device.ImmediateVertex(1.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(maxU, flipV ? maxV : 0.0f, 0.0f);
    device.ImmediateVertex(1.0f, 0.0f, 0.1f);
    device.ImmediateEnd();
}

void ImageFilters::Blit(RenderTexture* source, RenderTexture* destination, Duzad::Material* material,
                        int pass, bool setRenderTarget)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // Happens before the material check, so the destination is current even when nothing can be
    // drawn.
    if (setRenderTarget)
        MakeFilterTargetCurrent(destination, 0);
    if (material == nullptr)
    {
        ErrorString("Graphics.Blit: no material to draw with");
        return;
    }
    bool flipV = false;
    // Without a source the material keeps the texture it already has, and v is not flipped.
    if (source != nullptr)
    {
        const FastPropertyName mainTex = MainTexName();
        if (material->HasProperty(mainTex))
            material->SetTexture(mainTex, source);
        flipV = source->GetTexelSizeY() < 0.0f;
    }

    // The quad needs its own projection; the caller's matrices are put back at the end, also after
    // an invalid pass number.
    SavedMatrices saved;
    SaveDeviceMatrices(saved);
    LoadUnitOrthoProjection(-1.0f, 100.0f, false);
    const int passes = material->GetPassCount();
    if (pass == -1)
    {
        for (int i = 0; i < passes; ++i)
        {
            material->SetPass(i, 0);
            DrawUnitQuad(*device, flipV, 1.0f, 1.0f);
        }
    }
    else if (pass < -1 || pass >= passes)
        ErrorString("Invalid pass number for Graphics.Blit");
    else
    {
        material->SetPass(pass, 0);
        DrawUnitQuad(*device, flipV, 1.0f, 1.0f);
    }
    RestoreDeviceMatrices(saved);
}

void ImageFilters::BlitCopy(RenderTexture* source, RenderTexture* destination)
{
    Duzad::Material* material = BlitCopyMaterial();
    if (material == nullptr)
    {
        // The target still changes without a material, so that later drawing goes where the caller
        // expects.
        MakeFilterTargetCurrent(destination, 0);
        return;
    }
    Blit(source, destination, material, -1, true);
}

ImageFilters& GetCameraImageFilters(Camera& camera)
{
    return camera.GetRenderLoop().GetImageFilters();
}

void Camera::AttachImageEffect(Component& component, ImageFilterRenderFunction renderFunc, bool afterOpaque,
                               bool transformsToLDR)
{
    ImageFilterEntry entry;
    entry.component = &component;
    entry.renderFunc = renderFunc;
    entry.afterOpaque = afterOpaque;
    entry.transformsToLDR = transformsToLDR;
    GetRenderLoop().GetImageFilters().InsertFilter(entry);
}

// Only the component and function matter for the match; the flags keep their defaults.
void Camera::DetachImageEffect(Component& component, ImageFilterRenderFunction renderFunc)
{
    ImageFilterEntry entry;
    entry.component = &component;
    entry.renderFunc = renderFunc;
    GetRenderLoop().GetImageFilters().EraseFilter(entry);
}

void InstallScriptImageFilterHooks(bool installed)
{
    // The hooks are replaced as a whole, so the current set is read first and written back with
    // two members changed.
    ScriptComponentHooks hooks = GetScriptComponentHooks();
    hooks.addImageFilter = installed ? &AttachScriptFilter : nullptr;
    hooks.removeImageFilter = installed ? &DetachScriptFilter : nullptr;
    SetScriptComponentHooks(hooks);
}

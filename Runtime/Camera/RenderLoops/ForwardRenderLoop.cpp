/*
 * Draws one queue range of a camera's items on the forward path in two phases that share
 * m_ObjectData, m_Passes and the light block. The first walks the items, picks a sub-shader and
 * lights for each, and writes a record per matching pass. After sorting, the second walks the
 * records and finds items, object data and light sets through the item index and a byte offset.
 * The render loop and item list whose addresses the first phase keeps must still be valid in the
 * second.
 */
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "External/shaderlab/Library/intshader.h"
#include "External/shaderlab/Library/pass.h"

#include <cmath>
#include <cstring>

namespace
{
enum
{
    kForwardPathIndex = 2,     // the runtime shader's ForwardBase entry
    kVertexPathIndex = 0,      // Vertex
    kVertexLMPathIndex = 1,    // VertexLM
    kSoftVegetationOption = 1, // the only option a pass may require
    kMaxCountedPasses = 2,     // counting stops here: two or more is multi-pass
};

const Matrix4x4f kIdentityMatrix(Matrix4x4f::kIdentity);

// Returns null for a missing shader, a negative index or one past the end, so a path table entry
// of -1 can be passed straight in and means no sub-shader.
ShaderLab::SubShader* SubShaderAt(const ShaderLab::IntShader* shader, int index)
{
    if (shader == nullptr || index < 0 || size_t(index) >= shader->GetSubShaders().size())
        return nullptr;
    return shader->GetSubShaders()[size_t(index)];
}

// The low 16 bits of the word are options the pass requires, and one unavailable bit rejects it.
// With soft vegetation on, 1 gives 1 & ~1 = 0 and passes, while 3 leaves 2 and fails; with it off,
// 1 fails too.
bool OptionsAvailable(int lightModeWord, bool softVegetation)
{
    const int required = lightModeWord & 0xffff;
    const int available = softVegetation ? kSoftVegetationOption : 0;
    return (required & ~available) == 0;
}

// An additive pass matches only when the object has additive lights, since it is drawn once per
// such light and its record would otherwise draw nothing. Vertex-lit modes never match here; the
// fallback tests those with VertexLitPassMatches.
bool ForwardPassMatches(const ShaderLab::Pass& pass, bool softVegetation, bool hasAdditiveLights)
{
    if (!OptionsAvailable(pass.GetLightModeWord(), softVegetation))
        return false;
    switch (pass.GetLightMode())
    {
    case ShaderLab::kLightModeAlways:
    case ShaderLab::kLightModeForwardBase:
        return true;
    case ShaderLab::kLightModeForwardAdd:
        return hasAdditiveLights;
    default:
        return false;
    }
}

int PixelLightCount()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr && quality->GetLevelCount() > 0 ? quality->GetCurrent().pixelLightCount : 0;
}

// Compares by content, so two objects whose lights were chosen separately can still share a run.
// Lights and harmonics must match exactly; only the two fades have a tolerance.
bool LightSetsDiffer(const ObjectLightSet& a, const ObjectLightSet& b)
{
    // The counts are compared first because the loop below indexes both light arrays with a's
    // counts; unequal counts could read past the end of b's.
    if (a.mainLight != b.mainLight || a.addLightCount != b.addLightCount ||
        a.vertexLightCount != b.vertexLightCount)
        return true;
    // Additive lights come first and vertex lights follow in the same array, so one loop covers
    // both: 2 additive and 3 vertex lights compare entries 0 to 4.
    const int lights = a.addLightCount + a.vertexLightCount;
    Light* const* la = a.GetAddLights();
    Light* const* lb = b.GetAddLights();
    for (int i = 0; i < lights; ++i)
        if (la[i] != lb[i])
            return true;
    for (int i = 0; i < 27; ++i)
        if (a.sh[i] != b.sh[i])
            return true;
    return std::fabs(a.lastAddLightFade - b.lastAddLightFade) >= 0.000001f ||
           std::fabs(a.lastVertexLightFade - b.lastVertexLightFade) >= 0.000001f;
}
} // namespace

bool ForwardDrawStateKeysDiffer(const ForwardDrawStateKey& a, const ForwardDrawStateKey& b)
{
    if (a.rendererType != b.rendererType || a.transformType != b.transformType || a.material != b.material ||
        a.shader != b.shader || a.subShaderIndex != b.subShaderIndex || a.lightMode != b.lightMode ||
        a.passIndex != b.passIndex || a.lightmapIndex != b.lightmapIndex)
        return true;
    // A key without lights differs from every key, even from another default one. DrawPasses
    // relies on this: resetting current to a default key forces the next record to start a new
    // run.
    if (a.lights == nullptr || b.lights == nullptr)
        return true;
    if (a.lights != b.lights && LightSetsDiffer(*a.lights, *b.lights))
        return true;
    // The LOD fade may vary by less than 1/16 within a run: 0.50 and 0.55 match, 0.50 and 0.57 do
    // not. DrawPasses compares with the key that started the run, so small steps between records
    // cannot add up past the limit.
    if (std::fabs(a.invScale - b.invScale) >= 0.000001f || std::fabs(a.lodFade - b.lodFade) >= 0.0625f)
        return true;
    return !(a.lightmapST.x == b.lightmapST.x && a.lightmapST.y == b.lightmapST.y &&
             a.lightmapST.z == b.lightmapST.z && a.lightmapST.w == b.lightmapST.w);
}

ForwardRenderLoop::ForwardRenderLoop() : m_Context(nullptr), m_Objects(nullptr), m_MaterialSetups(0)
{
    m_ObjectData.reserve(256);
    m_LightBlock.Append(8192);
    m_LightBlock.SetUsed(0);
    m_TempBlock.Append(8192);
    m_TempBlock.SetUsed(0);
    m_Batch.entries.reserve(128);
}

// Null for an index out of range and for a skipped object, which has no set of its own. The
// pointer leads into the light block, which the next Render call empties, so it must not be kept
// across calls.
const ObjectLightSet* ForwardRenderLoop::GetLightSet(size_t objectIndex) const
{
    if (objectIndex >= m_ObjectData.size() || m_ObjectData[objectIndex].subShaderIndex < 0)
        return nullptr;
    return reinterpret_cast<const ObjectLightSet*>(
        m_LightBlock.At(size_t(m_ObjectData[objectIndex].lightOffset)));
}

// Fills one ObjectPassInfo per item, skipped ones included, and zero or more records per item,
// then sorts and draws. The same loop object serves the opaque and the transparent call, so each
// call starts by emptying what the previous one left.
void ForwardRenderLoop::Render(RenderLoop& loop, RenderItems& objects, bool opaque, bool linear)
{
    m_Context = &loop;
    m_Objects = &objects;
    m_ObjectData.clear();
    m_Passes.clear();
    m_LightBlock.SetUsed(0);
    m_TempBlock.SetUsed(0);

    const bool softVegetation = LightRegistry::SoftVegetationEnabled();
    RenderSettings* settings = GetRenderSettings();
    const int pixelLights = PixelLightCount();
    const LightmapSettings* lightmaps = GetLightmapSettings();
    const bool dualLightmaps = lightmaps != nullptr && lightmaps->m_LightmapsMode == 1;
    const DeviceCaps& caps = GetDeviceCaps();
    const bool rgbm = caps.textureUnitLimit > 2 ? caps.extraUnitLighting : false;
    ColorRGBAf ambient(0.0f, 0.0f, 0.0f, 0.0f);
    if (settings != nullptr)
        ambient = linear ? GammaToActiveColorSpace(settings->m_AmbientLight) : settings->m_AmbientLight;

    for (size_t i = 0; i < objects.size(); ++i)
    {
        const RenderItem& item = objects[i];
        const VisibleItem* visible = item.visibleItem;
        BaseRenderer* renderer = visible != nullptr ? visible->renderer : nullptr;
        ObjectPassInfo info;
        if (visible != nullptr)
        {
            info.invScale = visible->geometry.invScale;
            info.lodFade = visible->lodFade;
        }
        // Taken before the lights are chosen: the set is appended at the block's current end, so
        // the used size now is where it will start. A skipped object appends nothing and shares
        // its offset with the next one.
        info.lightOffset = int32_t(m_LightBlock.GetUsed());

        const bool lightmapped = item.lightmapIndex < 254;
        const ShaderLab::IntShader* runtime =
            item.shader != nullptr ? item.shader->GetShaderLabShader() : nullptr;
        // The forward entry is tried first; a vertex-lit entry, chosen by whether the object is
        // lightmapped, is looked up only when that gives no sub-shader.
        int subIndex = runtime != nullptr ? runtime->GetPathTable(kForwardPathIndex) : -1;
        ShaderLab::SubShader* sub = SubShaderAt(runtime, subIndex);
        bool vertexFallback = false;
        bool noAdditivePass = false;
        if (sub != nullptr)
            noAdditivePass = !sub->HasForwardAdd();
        else
        {
            subIndex = runtime != nullptr
                           ? runtime->GetPathTable(lightmapped ? kVertexLMPathIndex : kVertexPathIndex)
                           : -1;
            sub = SubShaderAt(runtime, subIndex);
            vertexFallback = true;
        }
        // Nothing to draw it with (or its renderer left the scene): it keeps
        // its entry so that entries and items stay index for index.
        if (sub == nullptr || renderer == nullptr || item.material == nullptr)
        {
            info.subShaderIndex = -1;
            m_ObjectData.push_back(info);
            continue;
        }
        info.subShaderIndex = subIndex;
        m_ObjectData.push_back(info);

        if (settings != nullptr)
        {
            LitObject lit;
            lit.geometry = &visible->geometry;
            lit.renderer = renderer;
            lit.layer = renderer->GetLayer();
            settings->GetLights().ChooseForwardLights(lit, lightmapped, dualLightmaps, vertexFallback,
                                                      pixelLights, noAdditivePass, ambient, m_LightBlock,
                                                      m_TempBlock, caps.deviceLightLimit);
        }
        else
        {
            // No render settings: an unlit set (no lights, zero harmonics).
            const size_t at = m_LightBlock.Append(sizeof(ObjectLightSet));
            std::memset(m_LightBlock.At(at), 0, sizeof(ObjectLightSet));
        }
        const ObjectLightSet* lights =
            reinterpret_cast<const ObjectLightSet*>(m_LightBlock.At(size_t(info.lightOffset)));
        const bool hasAdditiveLights = lights->addLightCount != 0;

        // Passes are counted before any record is written because the multi-pass flag goes into
        // each record, the first included. A shader with a base and an additive pass counts 2 for
        // an object with an additive light; without one, only the base pass matches and the flag
        // stays off.
        int matching = 0;
        for (int p = 0; p < sub->GetPassCount() && matching < kMaxCountedPasses; ++p)
        {
            const ShaderLab::Pass& pass = *sub->GetPass(p);
            if (vertexFallback ? VertexLitPassMatches(pass, softVegetation, lightmapped, rgbm)
                               : ForwardPassMatches(pass, softVegetation, hasAdditiveLights))
                ++matching;
        }
        const bool multiPass = matching >= kMaxCountedPasses;
        bool first = true;
        for (int p = 0; p < sub->GetPassCount(); ++p)
        {
            const ShaderLab::Pass& pass = *sub->GetPass(p);
            // This must stay the same test as in the counting loop, or the flag would disagree
            // with the records.
            const bool matches = vertexFallback
                                     ? VertexLitPassMatches(pass, softVegetation, lightmapped, rgbm)
                                     : ForwardPassMatches(pass, softVegetation, hasAdditiveLights);
            if (!matches)
                continue;
            RenderPassRecord record;
            record.itemIndex = uint32_t(i);
            record.data = MakeForwardPassData(p, pass.GetLightMode(), first, multiPass);
            m_Passes.push_back(record);
            first = false;
        }
    }

    if (opaque)
        SortForwardOpaque(m_Passes, objects);
    else
        SortForwardTransparent(m_Passes, objects);

    // sRGB writing is on only in linear space, and then follows the camera's current target; a
    // null target counts as sRGB.
    bool sRGBWrite = false;
    if (linear)
    {
        RenderTexture* target = loop.GetCamera().GetCurrentRenderTarget();
        sRGBWrite = target != nullptr ? target->GetSRGB() : true;
    }
    DrawPasses(sRGBWrite);
}

// Walks the sorted records with a current key and a run length. The first record of a run sets up
// lights and material, and later ones only add to the batch queue. Three matching base passes of
// single-pass objects give run lengths 0, 1 and 2, one material set-up and three queue entries.
void ForwardRenderLoop::DrawPasses(bool sRGBWrite)
{
    if (m_Context == nullptr || m_Objects == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    RenderSettings* settings = GetRenderSettings();
    const LightmapSettings* lightmaps = GetLightmapSettings();
    const int deviceLightLimit = GetDeviceCaps().deviceLightLimit;
    RenderItems& objects = *m_Objects;
    m_MaterialSetups = 0;

    ResetShadowKeywords();
    device.SetViewMatrix(m_Context->GetWorldToCamera().GetPtr());
    device.SetSRGBWrite(sRGBWrite);

    ForwardDrawStateKey current;
    int runLength = 0;
    const VertexChannelBindings* channels = nullptr;
    CameraRenderables renderables(m_Context->GetFirstQueue(), m_Context->GetLastQueue());

    for (const RenderPassRecord& record : m_Passes)
    {
        const RenderItem& item = objects[record.itemIndex];
        const ObjectPassInfo& info = m_ObjectData[record.itemIndex];
        const VisibleItem* visible = item.visibleItem;
        BaseRenderer* renderer = visible != nullptr ? visible->renderer : nullptr;

        // Asked before the removed-renderer test, so an object that is no longer drawn still lets
        // the renderables due at its queue through.
        if (renderables.BeforeObject(item.queue))
        {
            BatchQueueFlush(m_Batch);
            renderables.DrawDue();
            // What the renderables set up is not ours to reuse.
            current = ForwardDrawStateKey();
            runLength = 0;
        }
        // A renderer removed while the frame draws is passed over.
        if (renderer == nullptr)
            continue;

        const ObjectLightSet* lights =
            reinterpret_cast<const ObjectLightSet*>(m_LightBlock.At(size_t(info.lightOffset)));
        const int lightMode = LightModeOf(record.data);
        const int passIndex = PassIndexOf(record.data);
        const bool multiPass = (record.data & kForwardMultiPassFlag) != 0;

        ForwardDrawStateKey key;
        key.rendererType = renderer->GetRendererType();
        key.transformType = visible->geometry.transformType;
        key.invScale = info.invScale;
        key.lodFade = info.lodFade;
        key.material = item.material;
        key.shader = item.shader;
        key.subShaderIndex = info.subShaderIndex;
        key.lightMode = lightMode;
        key.passIndex = passIndex;
        key.lights = lights;
        key.lightmapIndex = item.lightmapIndex == 255 ? -1 : int(item.lightmapIndex);
        key.lightmapST = LightmapScaleOffsetFor(*renderer);

        // Three cases start a new run: an additive pass, a pass of a multi-pass object without
        // static batching, and a changed key. A statically batched multi-pass object can therefore
        // still share a run.
        if (lightMode == ShaderLab::kLightModeForwardAdd ||
            (renderer->GetStaticBatchId() == 0 && multiPass) || ForwardDrawStateKeysDiffer(key, current))
        {
            // What is queued was added under the old state, so it is drawn before the lighting and
            // material changes below.
            BatchQueueFlush(m_Batch);
            current = key;
            runLength = 0;
        }
        else
            ++runLength;

        if (settings != nullptr)
            settings->ApplyAmbient();
        SetObjectScaleAndFade(device, info.lodFade, info.invScale);

        const ShaderLab::SubShader* sub = SubShaderAt(
            item.shader != nullptr ? item.shader->GetShaderLabShader() : nullptr, info.subShaderIndex);
        const ShaderLab::Pass* pass =
            sub != nullptr && passIndex < sub->GetPassCount() ? sub->GetPass(passIndex) : nullptr;

        // Draws the object once per additive light, directly instead of through the queue, which
        // the flush above has already emptied. Each light gets its own material set-up, counted
        // separately.
        if (lightMode == ShaderLab::kLightModeForwardAdd)
        {
            Light* const* additive = lights->GetAddLights();
            for (int j = 0; j < lights->addLightCount; ++j)
            {
                const bool last = j == lights->addLightCount - 1;
                // Only the last light of the set is faded; with three lights the factors are 1, 1
                // and lastAddLightFade.
                LightRegistry::ApplyAddPassLight(*additive[j], last ? lights->lastAddLightFade : 1.0f);
                const VertexChannelBindings* addChannels =
                    item.material->SetPassWithShader(passIndex, item.shader, info.subShaderIndex);
                ++m_MaterialSetups;
                if (addChannels != nullptr)
                {
                    device.SetWorldMatrixAndType(visible->geometry.worldMatrix.GetPtr(),
                                                 visible->geometry.transformType);
                    renderer->Render(item.subMeshIndex, addChannels);
                }
            }
            // The last bindings belong to an additive light. The next record of another mode has a
            // different key, so it starts a run and gets its own.
            channels = nullptr;
            continue;
        }

        if (runLength == 0)
        {
            switch (lightMode)
            {
            case ShaderLab::kLightModeAlways:
            {
                // Unlit passes clear the device lights and harmonics that an earlier run may have
                // left behind.
                device.DisableLights(0);
                const float zero[27] = {};
                LightRegistry::ApplySHVectors(zero);
                LightRegistry::ApplyLightmaps(lightmaps, key.lightmapIndex, key.lightmapST, false);
                break;
            }
            case ShaderLab::kLightModeVertex:
            case ShaderLab::kLightModeVertexLM:
            case ShaderLab::kLightModeVertexLMRGBM:
                device.SetWorldMatrix(kIdentityMatrix.GetPtr());
                LightRegistry::ApplyLightmaps(lightmaps, key.lightmapIndex, key.lightmapST, true);
                // The vertex fallback's set holds its lights right after the
                // header (it has no additive lights).
                LightRegistry::ApplyDeviceLights(lights->vertexLightCount, lights->GetAddLights(),
                                                 deviceLightLimit);
                break;
            case ShaderLab::kLightModeForwardBase:
                device.SetWorldMatrix(kIdentityMatrix.GetPtr());
                LightRegistry::ApplyBasePassLights(*lights);
                LightRegistry::ApplyLightmaps(lightmaps, key.lightmapIndex, key.lightmapST, false);
                break;
            default:
                break;
            }
            channels = item.material->SetPassWithShader(passIndex, item.shader, info.subShaderIndex);
            ++m_MaterialSetups;
        }
        // When the material set-up returned no bindings, channels stays null and the entire run is
        // skipped, not just its first record.
        if (channels != nullptr)
        {
            BatchPass batchPass;
            batchPass.identity = pass;
            batchPass.channels = channels;
            batchPass.allowsBatching = pass != nullptr && pass->GetKind() == ShaderLab::Pass::kNormal;
            BatchQueueAdd(m_Batch, *renderer, item.subMeshIndex, batchPass, visible->geometry.worldMatrix,
                          visible->geometry.transformType);
        }
    }

    // The last run has no following record to flush it. It goes out before DrawRemaining so that
    // the remaining renderables come after the objects.
    BatchQueueFlush(m_Batch);
    ResetShadowKeywords();
    renderables.DrawRemaining();
    device.SetSRGBWrite(false);
    device.SetViewMatrix(m_Context->GetWorldToCamera().GetPtr());
}

void RenderForwardPath(RenderLoop& loop, RenderItems& items, bool opaque, bool linear)
{
    loop.GetForwardLoop().Render(loop, items, opaque, linear);
}

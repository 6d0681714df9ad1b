/*
 * Collects the passes of a list of render items that suit the vertex-lit path, sorts them and
 * draws them with as few state changes as it can. RenderVertexLitLoop picks a sub-shader and a
 * light list for each drawable item and stores one record per matching pass. After the sort,
 * DrawPasses walks the records and compares each one's state key with the key that began the
 * current run. A differing key flushes the batch queue and applies lightmaps, lights and the pass,
 * while a matching one only adds geometry. The working storage is one static object, so a call
 * must finish before the next one starts.
 */
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"

#include "External/shaderlab/Library/intshader.h"
#include "External/shaderlab/Library/pass.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <cmath>
#include <cstring>

namespace
{
// One entry per render item, at the same index as the item. An item that yields no passes keeps
// subShaderIndex -1.
struct ObjectPassInfo
{
    float invScale = 1.0f;
    float lodFade = 0.0f;
    int32_t lightOffset = 0;
    int32_t subShaderIndex = -1;
};

// What consecutive passes compare to decide whether they may batch.
struct DrawStateKey
{
    // A default-made key matches nothing, because its lights pointer is null and KeysDiffer treats
    // that as a difference. Assigning DrawStateKey() therefore forces the next draw to apply its
    // state in full.
    int rendererType = -1;
    int transformType = -1;
    float invScale = 0.0f;
    float lodFade = 0.0f;
    const Duzad::Material* material = nullptr;
    const Shader* shader = nullptr;
    int subShaderIndex = -1;
    int passIndex = -1;
    // The object's vertex light list: int32 count, then the light pointers.
    const uint8_t* lights = nullptr;
    int lightmapIndex = -1;
    Vector4f lightmapST = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
};

// ChooseVertexLights writes an int32 count and an int32 pad before the
// pointers.
constexpr size_t kLightListHeaderBytes = sizeof(int32_t) * 2;

int32_t LightCount(const uint8_t* list)
{
    int32_t count = 0;
    std::memcpy(&count, list, sizeof(count));
    return count;
}

// The pointers start 8 bytes into the list, after the count and the pad. With 8-byte pointers, a
// list of three lights has them at bytes 8, 16 and 24.
Light* const* LightList(const uint8_t* list)
{
    return reinterpret_cast<Light* const*>(list + kLightListHeaderBytes);
}

// Tells whether a draw needs its own state set-up. Cheap fields are compared first, then the light
// lists by content, since two objects have separate lists even when the same lights reach them.
bool KeysDiffer(const DrawStateKey& a, const DrawStateKey& b)
{
    if (a.rendererType != b.rendererType || a.transformType != b.transformType || a.material != b.material ||
        a.shader != b.shader || a.subShaderIndex != b.subShaderIndex || a.passIndex != b.passIndex ||
        a.lightmapIndex != b.lightmapIndex)
        return true;
    if (a.lights == nullptr || b.lights == nullptr)
        return true;
    const int32_t count = LightCount(a.lights);
    if (count != LightCount(b.lights))
        return true;
    // Order counts: the same two lights listed the other way round make the keys differ.
    for (int32_t i = 0; i < count; ++i)
        if (LightList(a.lights)[i] != LightList(b.lights)[i])
            return true;
    // Small differences still share a run: fades 0.50 and 0.55 pass, while 0.50 and 0.5625 are
    // exactly 0.0625 apart and split it. The draws of a run use the scale and fade of its first
    // draw's key for this test, so small steps cannot add up: of fades 0.00, 0.05 and 0.10, the
    // third starts a new run.
    if (std::fabs(a.invScale - b.invScale) >= 0.000001f || std::fabs(a.lodFade - b.lodFade) >= 0.0625f)
        return true;
    return !(a.lightmapST.x == b.lightmapST.x && a.lightmapST.y == b.lightmapST.y &&
             a.lightmapST.z == b.lightmapST.z && a.lightmapST.w == b.lightmapST.w);
}

// The vertex-lit loop's state for one call (kept between calls for its
// capacity).
struct VertexLitLoopState
{
    // Both pointers refer to the caller's objects and mean something only during the call that set
    // them.
    RenderLoop* context = nullptr;
    std::vector<RenderItem>* objects = nullptr;
    std::vector<ObjectPassInfo> objectData;
    MemoryBlock lightBlock;
    MemoryBlock tempBlock;
    RenderPassRecords passes;
    BatchQueue batch;

    VertexLitLoopState()
    {
        objectData.reserve(256);
        // Append returns the offset of the new bytes. The block is asked for 8192 bytes once, then
        // marked empty again.
        lightBlock.SetUsed(lightBlock.Append(8192));
        lightBlock.SetUsed(0);
        tempBlock.SetUsed(tempBlock.Append(8192));
        tempBlock.SetUsed(0);
    }
    void DrawPasses(bool sRGBWrite);
};

// Built on the first call and shared by later ones. A nested RenderVertexLitLoop would clear the
// vectors that the outer call is still walking.
VertexLitLoopState& State()
{
    static VertexLitLoopState state;
    return state;
}

// Draws the sorted records. The first draw of a run applies the state, and the others reuse it
// along with the channel bindings that ApplyPass returned.
void VertexLitLoopState::DrawPasses(bool sRGBWrite)
{
    GfxDevice& device = GetGfxDevice();
    RenderLoop& loop = *context;
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
    DrawStateKey current;
    int runLength = 0;
    const VertexChannelBindings* previousChannels = nullptr;
    device.SetSRGBWrite(sRGBWrite);
    SetInsideVertexLitRenderLoop(true);
    CameraRenderables renderables(loop.GetFirstQueue(), loop.GetLastQueue());
    LightmapSettings* lightmaps = GetLightmapSettings();
    RenderSettings* settings = GetRenderSettings();
    const int lightLimit = GetDeviceCaps().deviceLightLimit;
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    for (const RenderPassRecord& record : passes)
    {
        RenderItem& item = (*objects)[record.itemIndex];
        const ObjectPassInfo& info = objectData[record.itemIndex];
        BaseRenderer* renderer = item.visibleItem != nullptr ? item.visibleItem->renderer : nullptr;
        // Collection does not test the material, so an item with a shader but no material still
        // has records and is dropped here.
        if (renderer == nullptr || item.material == nullptr || item.shader == nullptr)
            continue;
        if (renderables.BeforeObject(item.queue))
        {
            // Queued geometry must go out before the renderables, or it would be drawn after them
            // and break the queue order. Clearing the key afterwards makes the next object set up
            // its state again, whatever the renderables left on the device.
            BatchQueueFlush(batch);
            SetInsideVertexLitRenderLoop(false);
            renderables.DrawDue();
            SetInsideVertexLitRenderLoop(true);
            runLength = 0;
            current = DrawStateKey();
        }

        const CachedGeometry& geometry = item.visibleItem->geometry;
        DrawStateKey key;
        key.rendererType = renderer->GetRendererType();
        key.transformType = geometry.transformType;
        key.invScale = info.invScale;
        key.lodFade = info.lodFade;
        key.material = item.material;
        key.shader = item.shader;
        key.subShaderIndex = info.subShaderIndex;
        key.passIndex = PassIndexOf(record.data);
        // The record keeps an offset, and it becomes a pointer only here, when collection has
        // finished appending to the block.
        key.lights = lightBlock.At(size_t(info.lightOffset));
        key.lightmapIndex = renderer->GetLightmapIndex();
        key.lightmapST = LightmapScaleOffsetFor(*renderer);
        // Lightmaps go through texture stages: a new lightmap invalidates
        // the stage set-up kept between draws.
        if (key.lightmapIndex != current.lightmapIndex)
            device.InvalidateTextureCombinerCache();

        const bool multiPass = (record.data & kVertexLitMultiPassFlag) != 0;
        // Passes of a multi-pass object outside a static batch each start a new run, even if the
        // keys match. Statically batched renderers and single-pass objects rely on the key alone.
        if ((renderer->GetStaticBatchId() == 0 && multiPass) || KeysDiffer(key, current))
        {
            BatchQueueFlush(batch);
            current = key;
            runLength = 0;
        }
        else
            ++runLength;

        // The object's own matrix travels with its geometry to the batch queue, so the device's
        // world matrix stays at identity here.
        device.SetWorldMatrix(kIdentity);
        if (settings != nullptr)
            settings->ApplyAmbient();
        SetObjectScaleAndFade(device, info.lodFade, info.invScale);

        ShaderLab::IntShader* runtime = item.shader->GetShaderLabShader();
        if (runtime == nullptr || info.subShaderIndex < 0 ||
            size_t(info.subShaderIndex) >= runtime->GetSubShaders().size())
            continue;
        ShaderLab::SubShader* sub = runtime->GetSubShaders()[size_t(info.subShaderIndex)];
        const int passIndex = PassIndexOf(record.data);
        if (passIndex >= sub->GetPassCount())
            continue;
        BatchPass batchPass;
        batchPass.identity = sub->GetPass(passIndex);
        batchPass.allowsBatching = true;
        // With three records of equal keys, the first has runLength 0 and applies everything, and
        // the next two have 1 and 2 and only join the queue. If the first ApplyPass returned null,
        // the rest of the run is skipped as well.
        if (runLength > 0)
        {
            if (previousChannels != nullptr)
            {
                batchPass.channels = previousChannels;
                BatchQueueAdd(batch, *renderer, item.subMeshIndex, batchPass, geometry.worldMatrix,
                              geometry.transformType);
            }
            continue;
        }
        LightRegistry::ApplyLightmaps(lightmaps, key.lightmapIndex, key.lightmapST, true);
        const uint8_t* lights = key.lights;
        LightRegistry::ApplyDeviceLights(LightCount(lights), LightList(lights), lightLimit);
        // The material's sheet with the item's shader (the material's own,
        // or a replacement the camera renders with).
        ShaderLab::PropertySheet& sheet = item.material->GetProperties();
        previousChannels = sub->GetPass(passIndex)->ApplyPass(&sheet);
        if (previousChannels != nullptr)
        {
            batchPass.channels = previousChannels;
            BatchQueueAdd(batch, *renderer, item.subMeshIndex, batchPass, geometry.worldMatrix,
                          geometry.transformType);
        }
    }
    // The last run is still queued at this point. It is flushed while the loop flag and the sRGB
    // write setting it was queued under are still in force.
    BatchQueueFlush(batch);
    SetInsideVertexLitRenderLoop(false);
    device.SetSRGBWrite(false);
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
    renderables.DrawRemaining();
}
} // namespace

// Fills the shared state from the items, sorts the records and draws them. The items and the loop
// must outlive the call, because records refer to items by index.
void RenderVertexLitLoop(RenderLoop& loop, std::vector<RenderItem>& items, bool opaque, bool linear)
{
    GfxDevice& device = GetGfxDevice();
    device.InvalidateTextureCombinerCache();
    VertexLitLoopState& state = State();
    state.context = &loop;
    state.objects = &items;
    state.objectData.clear();
    state.passes.clear();
    state.lightBlock.SetUsed(0);
    state.tempBlock.SetUsed(0);

    const bool softVegetation = LightRegistry::SoftVegetationEnabled();
    RenderSettings* settings = GetRenderSettings();
    const LightmapSettings* lightmaps = GetLightmapSettings();
    const DeviceCaps& caps = GetDeviceCaps();
    // Needs at least three texture units as well as the extra-unit capability. The result only
    // feeds the pass matching below.
    const bool rgbm = caps.textureUnitLimit > 2 && caps.extraUnitLighting;
    const int lightmapCount = lightmaps != nullptr ? int(lightmaps->GetLightmaps().size()) : 0;

    for (size_t index = 0; index < items.size(); ++index)
    {
        RenderItem& item = items[index];
        // Added before any early exit, so that objectData stays parallel to items even when an
        // item is skipped.
        state.objectData.emplace_back();
        ObjectPassInfo& info = state.objectData.back();
        BaseRenderer* renderer = item.visibleItem != nullptr ? item.visibleItem->renderer : nullptr;
        ShaderLab::IntShader* runtime = item.shader != nullptr ? item.shader->GetShaderLabShader() : nullptr;
        if (renderer == nullptr || runtime == nullptr)
            continue;
        // Lightmapped only when the index names a lightmap that exists.
        const int lightmapIndex = renderer->GetLightmapIndex();
        // The fixed bound applies whatever the number of lightmaps: with 300 of them, index 253
        // counts as lightmapped and 254 does not.
        const bool lightmapped = lightmapIndex >= 0 && lightmapIndex < lightmapCount && lightmapIndex < 254;
        const int subShaderIndex = runtime->GetPathTable(lightmapped ? 1 : 0);
        if (subShaderIndex < 0 || size_t(subShaderIndex) >= runtime->GetSubShaders().size())
            continue;
        info.subShaderIndex = subShaderIndex;
        // Taken before the list is appended, so that it marks where this object's list begins.
        info.lightOffset = int32_t(state.lightBlock.GetUsed());
        LitObject object;
        object.geometry = &item.visibleItem->geometry;
        object.renderer = renderer;
        object.layer = renderer->GetLayer();
        if (settings != nullptr)
            settings->GetLights().ChooseVertexLights(object, lightmapped, state.lightBlock, state.tempBlock,
                                                     caps.deviceLightLimit);
        else
        {
            // No render settings: an empty light list.
            const size_t at = state.lightBlock.Append(kLightListHeaderBytes);
            // A zero count still needs a real header, because DrawPasses reads a count for every
            // record and KeysDiffer compares the lists.
            std::memset(state.lightBlock.At(at), 0, kLightListHeaderBytes);
        }
        info.invScale = item.visibleItem->geometry.invScale;
        info.lodFade = item.visibleItem->lodFade;

        ShaderLab::SubShader* sub = runtime->GetSubShaders()[size_t(subShaderIndex)];
        // Counting stops at two, since only "more than one" matters. If passes 0, 2 and 3 match,
        // the count ends at pass 2, and the loop below records all three as multi-pass, with pass
        // 0 alone marked first.
        int matching = 0;
        for (int p = 0; p < sub->GetPassCount() && matching < 2; ++p)
            if (VertexLitPassMatches(*sub->GetPass(p), softVegetation, lightmapped, rgbm))
                ++matching;
        const bool multiPass = matching >= 2;
        bool first = true;
        for (int p = 0; p < sub->GetPassCount(); ++p)
        {
            if (!VertexLitPassMatches(*sub->GetPass(p), softVegetation, lightmapped, rgbm))
                continue;
            RenderPassRecord record;
            record.itemIndex = uint32_t(index);
            record.data = MakeVertexLitPassData(p, first, multiPass);
            state.passes.push_back(record);
            first = false;
        }
    }
    // Sorting has to wait until every item is collected. DrawPasses takes the records in this
    // order, and only neighbours can share a run.
    if (opaque)
        SortVertexLitOpaque(state.passes, items);
    else
        SortVertexLitTransparent(state.passes, items);

    // Conversion on write happens only in linear rendering: a render texture decides by its own
    // sRGB flag, and drawing without a target turns it on.
    bool sRGBWrite = false;
    if (linear)
    {
        RenderTexture* target = loop.GetCamera().GetCurrentRenderTarget();
        sRGBWrite = target != nullptr ? target->GetSRGB() : true;
    }
    state.DrawPasses(sRGBWrite);
}

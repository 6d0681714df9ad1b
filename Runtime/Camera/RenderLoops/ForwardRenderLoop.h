// The forward rendering path's loop over one queue range of a camera's render
// items. Every object gets the passes of its shader's forward sub-shader: a
// base pass with its main light, ambient spherical harmonics and vertex
// lights, one additive pass per extra per-pixel light, and unlit ("ALWAYS")
// passes; a shader without a forward sub-shader falls back to its vertex-lit
// one ("VERTEX", "VERTEXLM"), lit through the device's lights.
//
// Render collects one pass record per matching pass, sorts them and draws
// them with DrawPasses. Consecutive passes whose state keys match skip the
// lighting and material set-up and go to the batch queue together; additive
// passes are drawn one by one.
//
// One per camera (owned by its RenderLoop); the record arrays and light
// blocks keep their storage between frames. Main thread only.
#pragma once

#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Camera/RenderLoops/RenderLoopPrivate.h"
#include "Runtime/GfxDevice/BatchRendering.h"

#include <cstdint>
#include <vector>

struct ObjectPassInfo
{
    float invScale = 1.0f;
    float lodFade = 0.999f;
    int32_t lightOffset = 0;     // byte offset of the object's ObjectLightSet in the light block
    int32_t subShaderIndex = -1; // -1: the object has no sub-shader and is not drawn
};

// What two consecutive passes are compared on.
struct ForwardDrawStateKey
{
    int rendererType = -1;
    int transformType = -1;
    float invScale = 0.0f;
    float lodFade = 0.0f;
    const void* material = nullptr;
    const void* shader = nullptr;
    int subShaderIndex = -1;
    int lightMode = 10;
    int passIndex = -1;
    const ObjectLightSet* lights = nullptr;
    int lightmapIndex = -1;
    Vector4f lightmapST = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
};
// True when the two keys differ by the loop's rules (see DrawPasses).
bool ForwardDrawStateKeysDiffer(const ForwardDrawStateKey& a, const ForwardDrawStateKey& b);

class ForwardRenderLoop
{
public:
    ForwardRenderLoop();
    ForwardRenderLoop(const ForwardRenderLoop&) = delete;
    ForwardRenderLoop& operator=(const ForwardRenderLoop&) = delete;

    // Collects, sorts and draws the passes of the items.
    void Render(RenderLoop& loop, RenderItems& objects, bool opaque, bool linear);
    // Draws the sorted pass records.
    void DrawPasses(bool sRGBWrite);

    // What the last Render collected (sorted).
    const std::vector<ObjectPassInfo>& GetObjectData() const { return m_ObjectData; }
    const RenderPassRecords& GetPasses() const { return m_Passes; }
    const ObjectLightSet* GetLightSet(size_t objectIndex) const;
    // Material passes set up by the last DrawPasses: consecutive passes with
    // equal keys share one.
    int GetMaterialSetupCount() const { return m_MaterialSetups; }

private:
    RenderLoop* m_Context;
    RenderItems* m_Objects;
    std::vector<ObjectPassInfo> m_ObjectData;
    MemoryBlock m_LightBlock;
    MemoryBlock m_TempBlock;
    RenderPassRecords m_Passes;
    BatchQueue m_Batch;
    int m_MaterialSetups;
};

// What the camera's SelectPath calls on the forward path: the forward loop of
// the render loop's camera.
void RenderForwardPath(RenderLoop& loop, RenderItems& items, bool opaque, bool linear);

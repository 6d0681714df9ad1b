/*
 * Holds the device-independent half of the graphics device: it caches render states, resolves
 * shader property values into plain numbers, screens program texts, and keeps frame statistics and
 * the live buffer list. The FromProperties-style methods evaluate their inputs and hand the result
 * to a virtual that the back end implements. The free functions work on one process-wide device
 * pointer, which SetGfxDevice replaces and InitializeGfxDevice sets at start-up together with the
 * colour space. Reload hooks and the combiner stage function are also process-wide, so they
 * outlast a change of device. After a lost context, the protected helpers recreate buffers and
 * call the hooks.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/Log.h"
#include "External/shaderlab/Library/ParseTree.h"

#include <GLES2/gl2.h>

#include <atomic>
#include <cstring>
#include <cstddef>

namespace
{
GfxDevice* s_GfxDevice = nullptr;
GfxResourceReloadHooks s_ReloadHooks;

// Process-wide: identifiers are never reused, whichever device made them.
std::atomic<int> s_TextureIDCounter{0};

// Indexed directly by the comparison code, so the order of entries is part of the contract. Codes
// 0 and 1 both give GL_NEVER; code 4 gives GL_LEQUAL.
const unsigned kGLCompare[kFuncCount] = {GL_NEVER, GL_NEVER,   GL_LESS,     GL_EQUAL, GL_LEQUAL,
                                         GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
// Indexed by the stencil operation code in the same way: 0 is GL_KEEP, 3 is GL_INCR (clamping), 6
// is GL_INCR_WRAP.
const unsigned kGLStencilOp[kStencilOpCount] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                                GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
} // namespace

unsigned GLCompareFunction(int code)
{
    // A negative or too large code falls back to GL_NEVER, so the test rejects everything instead
    // of reading past the table.
    return code >= 0 && code < kFuncCount ? kGLCompare[code] : GL_NEVER;
}

unsigned GLStencilOperation(int code)
{
    // The fallback GL_KEEP leaves the stencil buffer's contents as they are.
    return code >= 0 && code < kStencilOpCount ? kGLStencilOp[code] : GL_KEEP;
}

// Copies the counters of a default-constructed object over this one. The timing mark, the start
// time, the timed total and extraInt are not among them and survive a reset.
void FrameStats::ResetCounters()
{
    const FrameStats cleared;
    CopyCountersFrom(cleared);
}

// The single list of what counts as a counter: resetting, saving and restoring all go through it.
// A counter added to the struct but not here would be skipped by all three.
void FrameStats::CopyCountersFrom(const FrameStats& other)
{
    renderTargetChanges = other.renderTargetChanges;
    vertexBufferUploads = other.vertexBufferUploads;
    vertexUploadBytes = other.vertexUploadBytes;
    indexBufferUploads = other.indexBufferUploads;
    indexUploadBytes = other.indexUploadBytes;
    drawCalls = other.drawCalls;
    triangles = other.triangles;
    primitives = other.primitives;
    vertices = other.vertices;
    batches = other.batches;
    batchedDrawCalls = other.batchedDrawCalls;
    batchedTriangles = other.batchedTriangles;
    batchedVertices = other.batchedVertices;
    drawTime = other.drawTime;
    batchTime = other.batchTime;
    for (int i = 0; i < 5; ++i)
        unusedCounters[i] = other.unusedCounters[i];
    clearTime = other.clearTime;
}

void SetGfxResourceReloadHooks(const GfxResourceReloadHooks& hooks)
{
    s_ReloadHooks = hooks;
}

GfxDevice::GfxDevice()
{
    // The loop variable is a reference to the pointer, so this fills the array itself. Each slot
    // starts at the device's own empty table, whose locations are -1, and can be read without a
    // null check. The pointers aim into this object, which is deleted for copying.
    for (const BuiltinMatrixBindings*& bindings : m_MatrixBindings)
        bindings = &m_EmptyMatrixBindings;
}

GfxDevice::~GfxDevice()
{
    // The buffers belong to their meshes; only the links go.
    m_VertexBufferList.Clear();
}

// Looks the description up by value and makes an object only on a miss, so equal descriptions
// share one pointer. std::map does not move its nodes on insertion, so pointers handed out earlier
// stay valid. The device owns the object; callers must not delete it.
DeviceBlendState* GfxDevice::CreateBlendState(const BlendDesc& desc)
{
    auto found = m_CachedBlendStates.find(desc);
    if (found != m_CachedBlendStates.end())
        return &found->second;
    DeviceBlendState& state = m_CachedBlendStates[desc];
    state.sourceState = desc;
    return &state;
}

DeviceDepthState* GfxDevice::CreateDepthState(const DepthDesc& desc)
{
    auto found = m_CachedDepthStates.find(desc);
    if (found != m_CachedDepthStates.end())
        return &found->second;
    DeviceDepthState& state = m_CachedDepthStates[desc];
    state.sourceState = desc;
    // Translated once here, so the stored state already carries the GL constant: code 2 becomes
    // GL_LESS.
    state.depthFunc = GLCompareFunction(desc.depthFunc);
    return &state;
}

// Cached like the other states, with both faces translated to GL constants when the object is
// first made.
DeviceStencilState* GfxDevice::CreateStencilState(const StencilDesc& desc)
{
    auto found = m_CachedStencilStates.find(desc);
    if (found != m_CachedStencilStates.end())
        return &found->second;
    DeviceStencilState& state = m_CachedStencilStates[desc];
    state.sourceState = desc;
    state.stencilFuncFront = GLCompareFunction(desc.stencilFuncFront);
    state.stencilFailOpFront = GLStencilOperation(desc.stencilFailOpFront);
    state.depthFailOpFront = GLStencilOperation(desc.depthFailOpFront);
    // The description's stencil pass operation fills the depth pass slot: it is the one for a
    // fragment that passes both tests.
    state.depthPassOpFront = GLStencilOperation(desc.stencilPassOpFront);
    state.stencilFuncBack = GLCompareFunction(desc.stencilFuncBack);
    state.stencilFailOpBack = GLStencilOperation(desc.stencilFailOpBack);
    state.depthFailOpBack = GLStencilOperation(desc.depthFailOpBack);
    state.depthPassOpBack = GLStencilOperation(desc.stencilPassOpBack);
    return &state;
}

DeviceRasterState* GfxDevice::CreateRasterState(const RasterDesc& desc)
{
    auto found = m_CachedRasterStates.find(desc);
    if (found != m_CachedRasterStates.end())
        return &found->second;
    DeviceRasterState& state = m_CachedRasterStates[desc];
    state.sourceState = desc;
    return &state;
}

void GfxDevice::SetBlendStateFromProperty(const DeviceBlendState* state, const ShaderLab::FloatVal& alphaRef,
                                          const ShaderLab::PropertySheet* props)
{
    SetBlendState(state, alphaRef.Resolve(props));
}

void GfxDevice::SetWorldMatrixAndType(const float matrix[16], int transformType)
{
    SetWorldMatrix(matrix);
    // The two scale flags together form the mask 6, and the mirror flag is bit 3. A type of 10
    // (binary 1010) gives mode 2 with backface true; a type of 0 gives mode 0 and false.
    SetNormalizationBackface(transformType & (kUniformScaleTransform | kNonUniformScaleTransform),
                             (transformType & kOddNegativeScaleTransform) != 0);
}

void GfxDevice::SetInverseScale(float invScale)
{
    // Writes straight into the built-in value store through the returned reference; no back-end
    // method is called.
    m_BuiltinParamValues.GetVectorParam(kShaderVecScale) = Vector4f(0.0f, 0.0f, 0.0f, invScale);
}

void GfxDevice::SetMaterialFromProperties(const ShaderLab::VectorVal& ambient, const ShaderLab::VectorVal& diffuse,
                                          const ShaderLab::VectorVal& specular, const ShaderLab::VectorVal& emissive,
                                          const ShaderLab::FloatVal& shininess, const ShaderLab::PropertySheet* props)
{
    // These arrays live only until SetMaterial returns, so a back end that needs the values later
    // has to copy them.
    float ambientValues[4], diffuseValues[4], specularValues[4], emissiveValues[4];
    ambient.Evaluate(props, ambientValues);
    diffuse.Evaluate(props, diffuseValues);
    specular.Evaluate(props, specularValues);
    emissive.Evaluate(props, emissiveValues);
    SetMaterial(ambientValues, diffuseValues, specularValues, emissiveValues, shininess.Resolve(props));
}

void GfxDevice::SetColorFromProperty(const ShaderLab::VectorVal& color, const ShaderLab::PropertySheet* props)
{
    float values[4];
    color.Evaluate(props, values);
    SetColor(values);
}

namespace
{
bool StartsWith(const std::string& text, const char* prefix)
{
    // A text shorter than the prefix simply compares unequal; position 0 is valid even for an
    // empty string, so this cannot throw.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Headers of program kinds no device here runs, refused silently.
bool IsRetiredGLHeader(const std::string& text)
{
    for (const char* header : {"!!ARBvp1.0", "3.0-!!ARBvp1.0", "!!ARBfp1.0", "3.0-!!ARBfp1.0", "!!GLSL"})
        if (StartsWith(text, header))
            return true;
    return false;
}

bool IsOtherPlatformHeader(const std::string& text)
{
    for (const char* header : {"vs_1_1", "vs_2_0", "vs_3_0", "ps_2_0", "ps_3_0", "vs_dx11", "ps_dx11",
                               "vs_360", "ps_360", "sce_vp_rsx", "sce_fp_rsx", "agal_vs", "agal_ps"})
        if (StartsWith(text, header))
            return true;
    return false;
}

const char kATIfsMessage[] = "@TODO: found ATIfs1.0 shader; those are not supported anymore\n";
} // namespace

// Tests run from the most general answer to the fallback. With renderer 8 a "!!GLES" text is
// accepted, with renderer 7 it is refused. Text that matches no known header, the empty string
// included, counts as supported here; the base CreateGpuProgram is where it gets reported.
bool IsProgramSupported(const std::string& text)
{
    // Without a device the code is 0, which refuses "!!GLES" texts but still lets unrecognised
    // ones through.
    const int renderer = s_GfxDevice != nullptr ? s_GfxDevice->GetRenderer() : 0;
    if (renderer == 4)
        return true;
    if (IsRetiredGLHeader(text))
        return false;
    if (StartsWith(text, "!!GLES"))
        return renderer == 8 || renderer == 10;
    if (StartsWith(text, "!!ATIfs1.0"))
    {
        PrintConsole(kATIfsMessage);
        return false;
    }
    return !IsOtherPlatformHeader(text);
}

// This base version returns null on each path; what differs is the report. Known foreign headers
// are refused silently, two kinds of text print to the console, and the rest go to the error list
// if there is one.
GpuProgram* GfxDevice::CreateGpuProgram(ShaderLab::SubProgram&, const std::string& text,
                                        ShaderErrorList* errors)
{
    // The devices that run "!!GLES" texts make those programs themselves.
    if (IsRetiredGLHeader(text) || StartsWith(text, "!!GLES") || IsOtherPlatformHeader(text))
        return nullptr;
    if (StartsWith(text, "!!ATIfs1.0"))
    {
        PrintConsole(kATIfsMessage);
        return nullptr;
    }
    // Needs the exact text, not a prefix: "!!error" followed by anything else ends up as
    // unrecognised.
    if (text == "!!error")
        PrintConsole("Shader had programs with errors, disabling subshader\n");
    else if (text.empty())
    {
        // Quotes at most ten characters in the unrecognised case below, so "foo_program_text" is
        // reported as "foo_progra ...".
        if (errors != nullptr)
            errors->Add("Empty program string", 0, false, true);
    }
    else if (errors != nullptr)
        errors->Add("Unrecognized program string: " + text.substr(0, 10) + " ...", 0, false, true);
    return nullptr;
}

void GfxDevice::EnableFogFromProperties(int fogMode, const ShaderLab::FloatVal& fogStart,
                                        const ShaderLab::FloatVal& fogEnd, const ShaderLab::FloatVal& fogDensity,
                                        const ShaderLab::VectorVal& fogColor, const ShaderLab::PropertySheet* props)
{
    FogParams fog;
    fog.mode = fogMode;
    float c[4];
    fogColor.Evaluate(props, c);
    fog.color = ColorRGBAf(c[0], c[1], c[2], c[3]);
    fog.start = fogStart.Resolve(props);
    fog.end = fogEnd.Resolve(props);
    fog.density = fogDensity.Resolve(props);
    EnableFog(fog);
}

void GfxDevice::SetRenderTargetsOnFace(int count, RenderSurfaceBase** colorSurfaces, RenderSurfaceBase* depthSurface,
                                       int mipLevel, int face)
{
    // The face is dropped, so a back end that renders to single cube faces has to override this
    // method.
    SetRenderTargets(count, colorSurfaces, depthSurface, mipLevel);
}

bool GfxDevice::IsRenderTargetSizeSupported(int width, int height, int format, int depthFormat)
{
    const int limit = GetDeviceCaps().maxRenderTextureSize;
    // Each side is checked on its own, not the area: with a limit of 2048, 2048 x 2048 passes and
    // 2049 x 1 fails. The formats play no part.
    return width <= limit && height <= limit;
}

// fetch_add yields the value before the increment, so the + 1 makes the first identifier 1.
// Concurrent callers each get a different number.
TextureID GfxDevice::CreateTextureID()
{
    // fetch_add is sequentially consistent: a full barrier.
    return s_TextureIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

void GfxDevice::ResetFrameStats()
{
    m_Stats.ResetCounters();
}

// Holds one start time only: a second call before EndFrameTiming replaces the first start instead
// of nesting.
void GfxDevice::BeginFrameTiming()
{
    m_Stats.timingActive = true;
    m_Stats.timingStart = PlatformGetTimeSinceStartup();
}

void GfxDevice::EndFrameTiming()
{
    m_Stats.timingActive = false;
    // Adds to a running total that ResetFrameStats leaves alone: spans of 0.25 and 0.5 seconds
    // give 0.75. Without a matching begin it would count from the previous start.
    m_Stats.totalTimedSeconds += float(PlatformGetTimeSinceStartup() - m_Stats.timingStart);
}

// There is one saved slot, so a second save overwrites the first. The timing mark and start time
// are left out, so a timing in progress carries on across save and restore.
void GfxDevice::SaveFrameStats()
{
    m_SavedStats.CopyCountersFrom(m_Stats);
    m_SavedStats.totalTimedSeconds = m_Stats.totalTimedSeconds;
    m_SavedStats.extraInt = m_Stats.extraInt;
}

void GfxDevice::RestoreFrameStats()
{
    m_Stats.CopyCountersFrom(m_SavedStats);
    m_Stats.totalTimedSeconds = m_SavedStats.totalTimedSeconds;
    m_Stats.extraInt = m_SavedStats.extraInt;
}

void GfxDevice::RegisterVBO(VBO* vbo)
{
    // The node is embedded in the buffer, so linking takes no ownership, and the buffer must be
    // unlinked before it is destroyed.
    m_VertexBufferList.PushBack(&vbo->GetListNode());
}

void GfxDevice::RecreateSharedBuffers()
{
    // The next node is read after Recreate returns, so Recreate must not unlink its own buffer.
    for (ListNode<VBO>* node = m_VertexBufferList.begin(); node != m_VertexBufferList.end(); node = node->GetNext())
        node->GetData()->Recreate();
    // Handled apart from the list, and null until the back end has made it.
    if (m_DynamicVBO != nullptr)
        m_DynamicVBO->Recreate();
}

// The bits are independent: flags of 5 reload textures and render textures but not shaders.
void GfxDevice::ReloadResources(int flags)
{
    if ((flags & kReloadTextures) != 0 && s_ReloadHooks.reuploadAllTextures != nullptr)
        s_ReloadHooks.reuploadAllTextures();
    if ((flags & kReloadShaders) != 0 && s_ReloadHooks.rebuildAllShaderPrograms != nullptr)
        s_ReloadHooks.rebuildAllShaderPrograms();
    if ((flags & kReloadRenderTextures) != 0)
    {
        // Cleared before the hook runs, so the device no longer points at a render texture while
        // its surfaces are released. It happens even when no hook is installed.
        m_ActiveRenderTexture = nullptr;
        if (s_ReloadHooks.releaseAllRenderTextures != nullptr)
            s_ReloadHooks.releaseAllRenderTextures();
    }
}

GfxDevice& GetGfxDevice()
{
    // Dereferences without a check, so a device must be current; code that may run earlier uses
    // GetGfxDevicePtr.
    return *s_GfxDevice;
}

GfxDevice* GetGfxDevicePtr()
{
    return s_GfxDevice;
}

// Each of the player's device steps calls one member of the current device.
#define DEVICE_STEP(function, member)                                                                                  \
    void function()                                                                                                    \
    {                                                                                                                  \
        if (s_GfxDevice != nullptr)                                                                                    \
            s_GfxDevice->member();                                                                                     \
    }
// The generated functions return void, so HandleDeviceInvalidState discards the bool that
// HandleInvalidState gives.
DEVICE_STEP(BeginDeviceFrame, BeginFrame)
DEVICE_STEP(EndDeviceFrame, EndFrame)
DEVICE_STEP(ResetDeviceFrameStats, ResetFrameStats)
DEVICE_STEP(HandleDeviceInvalidState, HandleInvalidState)
DEVICE_STEP(FinishDeviceRendering, FinishRendering)
DEVICE_STEP(InvalidateDeviceState, InvalidateState)
#undef DEVICE_STEP

bool IsDeviceStateValid()
{
    return s_GfxDevice == nullptr || s_GfxDevice->IsValidState();
}

GfxDevice& GetRealGfxDevice()
{
    // Same device and same precondition as GetGfxDevice.
    return *s_GfxDevice;
}

namespace
{
TextureCombinerStageFunction s_CombinerStageFunction = nullptr;
}

void SetTextureCombinerStageFunction(TextureCombinerStageFunction function)
{
    s_CombinerStageFunction = function;
}

bool SetTextureCombinerStage(TextureCombiners* combiners, int stage, uint32_t colorWord, uint32_t alphaWord,
                             const ShaderLab::VectorVal& constantColor, int textureName, int matrixName)
{
    // The null test short-circuits the call. False therefore has two meanings, which
    // HasTextureCombinerStageFunction tells apart.
    return s_CombinerStageFunction != nullptr &&
           s_CombinerStageFunction(combiners, stage, colorWord, alphaWord, constantColor, textureName, matrixName);
}

bool HasTextureCombinerStageFunction()
{
    return s_CombinerStageFunction != nullptr;
}

namespace
{
bool s_InsideVertexLitLoop = false;
}

bool IsInsideVertexLitRenderLoop()
{
    return s_InsideVertexLitLoop;
}

void SetInsideVertexLitRenderLoop(bool inside)
{
    // A plain flag, not a depth count: setting false ends the state however often true was set
    // before.
    s_InsideVertexLitLoop = inside;
}

void SetGfxDevice(GfxDevice* device)
{
    // Only the pointer changes. The previous device is not destroyed, and whoever made it still
    // has to do that.
    s_GfxDevice = device;
}

bool InitializeGfxDevice(GfxDevice* device)
{
    SetGfxDevice(device);
    int colorSpace = 0;
    // The capability record must already be filled in, so the device has to be created before this
    // runs.
    if (GetDeviceCaps().hasSRGB)
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        // Missing player settings leave the colour space at 0, as does a device without sRGB
        // support.
        colorSpace = settings != nullptr ? settings->m_ActiveColorSpace : 0;
    }
    SetActiveColorSpace(colorSpace);
    // A null device is reported only here, after the colour space has been set regardless.
    return device != nullptr;
}
